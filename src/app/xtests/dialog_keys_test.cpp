// Dialog keys as users know them, typed through the X server: Return presses a dialog's default
// button and Escape its Cancel, also with a spin edit focused ("Resize"), and the arrows move among
// the radio buttons of "Create a New Icon". None of these keys reaches the document behind the
// dialog, whose picture the main window's arrow keys would shift.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/forms.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/iconmain.h"
#include "settings/settings_testing.h"

#include <QFile>
#include <QVariant>

#include <initializer_list>
#include <iterator>

namespace {

using DialogKeys = UserSession;

// The first image of an icon file: its size and the rectangle its opaque pixels cover (empty when
// the file does not hold a readable icon).
struct IconPicture {
    QSize Size;
    QRect Opaque;
    int OpaqueCount = 0;
};

IconPicture ReadIcon(const QString& file)
{
    IconPicture picture;
    TIconXP icon;
    try {
        icon.LoadFromFile(file);
    } catch (...) {
        return picture;
    }
    if (icon.Formats()->Count() < 1)
        return picture;
    const TIconXPFormat* image = icon.Formats()->GetItem(0);
    picture.Size = QSize(image->Width(), image->Height());
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
            if (image->Pixels()[size_t(y) * size_t(image->Width()) + size_t(x)] >> 24 == 0xFF) {
                picture.Opaque |= QRect(x, y, 1, 1);
                ++picture.OpaqueCount;
            }
    return picture;
}

TEST_F(DialogKeys, ReturnEscapeAndArrowsThroughTheXServer)
{
    // One opaque 32 by 32 picture: a shift by an arrow key, or a resize, shows in its opaque part.
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    const QString made = session.Path(QStringLiteral("files/made.ico"));
    settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFF2040C0u, 32));
    const QByteArray original = settingstest::ReadFile(a);

    MenuPlace resize;
    int height = 0;
    Measure({a}, [&](InProcessProgram& program) {
        resize = MenuItemPlace(iconmain, "Resize1");
        // The height it opens with stays, and the picture is scaled to it as well.
        ASSERT_TRUE(program.WhileModal("Resize1", [&](TForm* dialog) {
            if (QWidget* edit = Component(dialog, "height"))
                height = edit->property("Value").toInt();
        }));
    });
    ASSERT_GE(resize.Item.x(), 0) << "Edit, Resize... not found";
    ASSERT_GT(height, 0);
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");
    const auto openResize = [&] {
        const XWindowInfo menu = DroppedBy([&] { Click(main, resize.Button); });
        if (!menu.Id)
            return XWindowInfo();
        Click(menu, resize.Item);
        return InFront("Resize");
    };
    const auto openCreate = [&] {
        x.Key("ctrl+n");
        return InFront("Create a New Icon");
    };
    // Types text into the field that has the focus in the dialog, its own text selected first
    // (none: nothing typed), presses keys, and sees the last of them close the dialog.
    const auto typeInto = [&](const XWindowInfo& dialog, const std::string& text, std::initializer_list<const char*> keys) {
        if (!dialog.Id)
            return false;
        if (!text.empty()) {
            x.Key("ctrl+a");
            x.Type(text);
        }
        for (const char* key : keys)
            x.Key(key);
        return Gone(dialog, *std::prev(keys.end())) && BackInFront(main);
    };

    // Resize opens with its width focused. Escape leaves the picture as it is; Return scales it to
    // the width typed, the caret moved meanwhile.
    ASSERT_TRUE(typeInto(openResize(), "8", {"Escape"}));
    ASSERT_TRUE(typeInto(openResize(), "16", {"Left", "Return"}));
    // "Create a New Icon" opens with 48 * 48 checked: Down checks 64 * 64 and Return makes that
    // icon. Opened again, Down checks the next size, which Escape makes nothing of.
    ASSERT_TRUE(typeInto(openCreate(), "", {"Down", "Return"}));
    ASSERT_TRUE(typeInto(openCreate(), "", {"Down", "Escape"}));

    // The 64 by 64 icon is the document in front: Save asks where.
    x.Key("ctrl+s");
    ASSERT_TRUE(typeInto(InFront("Save As"), made.toStdString(), {"Return"})) << "the new icon is not in front";
    ASSERT_TRUE(WaitFor([&] { return !ReadIcon(made).Size.isEmpty(); })) << "the new icon was not saved";
    EXPECT_EQ(ReadIcon(made).Size, QSize(64, 64));
    // Closed, it leaves a.ico in front, which Save writes without asking.
    x.Key("ctrl+w");
    ASSERT_TRUE(typeInto(InFront("Warning"), "", {"n"}));
    x.Key("ctrl+s");
    IconPicture saved;
    ASSERT_TRUE(WaitFor([&] {
        saved = settingstest::ReadFile(a) != original ? ReadIcon(a) : IconPicture();
        return !saved.Size.isEmpty();
    })) << "a.ico was not saved, or saved as it was";
    // Scaled once to 16 wide, not first to 8 as well, and shifted by no arrow key.
    const QRect scaled(0, 0, 16, std::min(height, 32));
    EXPECT_EQ(saved.Size, QSize(32, 32));
    EXPECT_EQ(saved.Opaque, scaled);
    EXPECT_EQ(saved.OpaqueCount, scaled.width() * scaled.height());
}

} // namespace
