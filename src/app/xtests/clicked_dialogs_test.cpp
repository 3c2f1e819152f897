// A window that a click opens takes the keyboard as one a key or a menu opens does, clicked
// through the X server: Text Options brought back by a click on the canvas (the colour picker
// hands back to the Text tool), the pencil size dialog by a double click on a pen width, the
// hot-spot dialog by the cursor builder's Test button, and Text Options over the project that a
// double click on a builder's frame opens. Each comes to the front, and Escape or Return typed at
// once closes it (the pencil size dialog, which has only OK, by either): the key reaches the
// window, not the document behind it. With the Text tool, a click on the canvas brings the text
// options to the front, open or closed, and what is typed goes into them.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "animation/editani.h"
#include "framework/commands.h"
#include "framework/forms.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "settings/settings_testing.h"

#include <chrono>
#include <optional>
#include <set>
#include <thread>

namespace {

using ClickedDialogs = UserSession;

// The rectangle of an icon file's first image (top row 0) that holds every pixel other than
// colour; null when the file holds no readable icon.
std::optional<QRect> PixelsNotOf(const QString& file, uint32_t colour)
{
    TIconXP icon;
    try {
        icon.LoadFromFile(file);
    } catch (...) {
        return std::nullopt;
    }
    if (icon.Formats()->Count() < 1)
        return std::nullopt;
    const TIconXPFormat* image = icon.Formats()->GetItem(0);
    const int w = image->Width(), h = image->Height();
    QRect other;
    // The image's rows are stored bottom row first.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image->Pixels()[size_t(y) * size_t(w) + size_t(x)] != colour)
                other |= QRect(x, h - 1 - y, 1, 1);
    return other;
}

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
    // Its only button, OK, is its Escape too: with the size bar focused, and with OK.
    for (const char* before : {"", "Tab"}) {
        DoubleClick(main, penWidth);
        if (*before)
            x.Key(before);
        EXPECT_TRUE(closesWith("Pencil size setting", "Escape")) << "after " << (*before ? before : "nothing");
        ASSERT_TRUE(BackInFront(main));
    }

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

    // The frame opened as a project: the Text tool chosen before opens no Text Options by itself
    // (they open when the tool is picked or clicked with).
    DoubleClick(builder, frame);
    EXPECT_FALSE(WaitFor([&] { return Shown("Text Options").Id != 0; }, std::chrono::seconds(5)))
        << "a double click on the builder's frame opened Text Options";
}

TEST_F(ClickedDialogs, ACanvasClickWithTheTextToolGivesTheTextOptionsTheKeyboard)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFFFFFFFFu, 48));
    const QByteArray original = settingstest::ReadFile(a);
    QPoint corner;
    Measure({a}, [&](InProcessProgram&) {
        TForm* document = ActiveDocumentWindow(*iconmain);
        ASSERT_TRUE(document);
        QWidget* canvas = Component(document, "iconview");
        ASSERT_TRUE(canvas);
        // Below the picture's top, where the text lands, so that a click that drew would show; and
        // left of the text options, which stand in the middle of the screen.
        corner = InWindow(canvas, QRect(canvas->width() / 8, canvas->height() * 7 / 8, 1, 1));
    });
    ASSERT_GE(corner.x(), 0);
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");
    x.Key("t");
    ASSERT_TRUE(InFront("Text Options").Id);

    // The options are open when the canvas is clicked. "i" would choose Filled Rectangle in the
    // main window; here it is the text.
    Click(main, corner);
    XWindowInfo options = InFront("Text Options");
    ASSERT_TRUE(options.Id) << "after a click on the canvas with the text options open";
    x.Key("ctrl+a");
    x.Type("i");
    x.Key("Escape");
    ASSERT_TRUE(Gone(options, "Escape"));
    ASSERT_TRUE(BackInFront(main));

    // Closed, a click on the canvas brings them back: the tool is still Text. Return places the
    // text typed before.
    Click(main, corner);
    options = InFront("Text Options");
    ASSERT_TRUE(options.Id) << "after a click on the canvas with the text options closed";
    x.Key("Return");
    ASSERT_TRUE(Gone(options, "Return"));
    ASSERT_TRUE(BackInFront(main));

    // Save writes the floating text with the picture: one narrow letter at the top left, not
    // "Text" across the picture, and nothing where the canvas was clicked.
    x.Key("ctrl+s");
    std::optional<QRect> other;
    ASSERT_TRUE(WaitFor([&] {
        other = settingstest::ReadFile(a) != original ? PixelsNotOf(a, 0xFFFFFFFFu) : std::nullopt;
        return other.has_value();
    })) << "a.ico was not saved, or saved as it was";
    ASSERT_FALSE(other->isEmpty());
    EXPECT_LT(other->right(), 16) << "other pixels from column " << other->left() << " to " << other->right();
    EXPECT_LT(other->bottom(), 36) << "other pixels from row " << other->top() << " to " << other->bottom();
}

} // namespace
