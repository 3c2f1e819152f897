// A window that a click opens takes the keyboard as one a key or a menu opens does, clicked
// through the X server: Text Options brought back by a click on the canvas (the colour picker
// hands back to the Text tool), the pencil size dialog by a double click on a pen width, the
// hot-spot dialog by the cursor builder's Test button, and Text Options over the project that a
// double click on a builder's frame opens. Each comes to the front, and Escape or Return typed at
// once closes it: the key reaches the window, not the document behind it.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "animation/editani.h"
#include "framework/commands.h"
#include "framework/forms.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "settings/settings_testing.h"

#include <chrono>
#include <set>
#include <thread>

namespace {

using ClickedDialogs = UserSession;

TEST_F(ClickedDialogs, AWindowAClickOpensTakesTheKeyboard)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFF2040C0u, 32));
    QPoint canvas, penWidth, test, frame;
    MenuPlace toBuilder;
    Measure({a}, [&](InProcessProgram&) {
        TForm* document = ActiveDocumentWindow(*iconmain);
        ASSERT_TRUE(document);
        canvas = CentreOf(document, "iconview");
        penWidth = CentreOf(iconmain, "tool_16");
        toBuilder = MenuItemPlace(iconmain, "NewANIProjectFromCurrentImage1");
        ASSERT_TRUE(ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1"));
        ASSERT_TRUE(editani && editani->isVisible());
        test = CentreOf(editani, "suiButton3");
        frame = CentreOf(editani, "Image1");
    });
    for (const QPoint& p : {canvas, penWidth, test, frame})
        ASSERT_GE(p.x(), 0);
    ASSERT_GE(toBuilder.Item.x(), 0);
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");
    // The key that closes the window comes at once, as a person types on.
    const auto closesWith = [&](const char* title, const char* key) {
        const XWindowInfo window = InFront(title);
        if (!window.Id)
            return false;
        x.Key(key);
        return Gone(window, key);
    };

    // The Text tool, its options closed; the colour picker's click hands back to it.
    x.Key("t");
    ASSERT_TRUE(closesWith("Text Options", "Escape"));
    ASSERT_TRUE(BackInFront(main));
    x.Key("c");
    Click(main, canvas);
    EXPECT_TRUE(closesWith("Text Options", "Escape")) << "after a click on the canvas";
    ASSERT_TRUE(BackInFront(main));

    DoubleClick(main, penWidth);
    EXPECT_TRUE(closesWith("Pencil size setting", "Return")) << "after a double click on a pen width";
    ASSERT_TRUE(BackInFront(main));

    // The cursor builder with the document's picture as its frame.
    std::set<unsigned long> before;
    for (const XWindowInfo& w : x.Windows())
        before.insert(w.Id);
    const XWindowInfo menu = DroppedBy([&] { Click(main, toBuilder.Button); });
    ASSERT_TRUE(menu.Id);
    Click(menu, toBuilder.Item);
    XWindowInfo builder;
    ASSERT_TRUE(WaitFor([&] {
        for (const XWindowInfo& w : x.Windows())
            if (!before.count(w.Id) && x.ActiveWindow() == w.Id)
                builder = w;
        return builder.Id != 0;
    })) << "the cursor builder did not come to the front";
    // Where the window stands once placed: it may move after it first shows.
    ASSERT_TRUE(WaitFor([&] {
        const XWindowInfo was = builder;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const XWindowInfo& w : x.Windows())
            if (w.Id == was.Id)
                builder = w;
        return builder.Left == was.Left && builder.Top == was.Top;
    }));
    Click(builder, test);
    EXPECT_TRUE(closesWith("Set Hot Spot", "Escape")) << "after a click on the builder's Test";
    ASSERT_TRUE(BackInFront(builder));

    // The frame opened as a project shows the Text tool's options over it.
    DoubleClick(builder, frame);
    EXPECT_TRUE(closesWith("Text Options", "Escape")) << "after a double click on the builder's frame";
}

} // namespace
