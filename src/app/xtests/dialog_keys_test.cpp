// Dialog keys as users know them, typed through the X server: Return presses a dialog's default
// button and Escape its Cancel, also with a spin edit focused ("Resize"), and the arrows move among
// the radio buttons of "Create a New Icon". None of these keys reaches the document behind the
// dialog, whose picture the main window's arrow keys would shift. Escape closes every dialog and
// window that only shows something, writing nothing; a window the work area shows in front of the
// document (the snapshot) keeps the keys from the document behind it.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/forms.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "settings/settings_testing.h"

#include <QFile>
#include <QListWidget>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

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

class DialogKeys : public UserSession {
protected:
    // Ctrl+S, and the picture of file once Save has written it other than it was (empty when it
    // was not written, or written as it was).
    IconPicture SavedWithCtrlS(const QString& file, const QByteArray& before)
    {
        x.Key("ctrl+s");
        IconPicture saved;
        WaitFor([&] {
            saved = settingstest::ReadFile(file) != before ? ReadIcon(file) : IconPicture();
            return !saved.Size.isEmpty();
        });
        return saved;
    }
};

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
    const IconPicture saved = SavedWithCtrlS(a, original);
    ASSERT_FALSE(saved.Size.isEmpty()) << "a.ico was not saved, or saved as it was";
    // Scaled once to 16 wide, not first to 8 as well, and shifted by no arrow key.
    const QRect scaled(0, 0, 16, std::min(height, 32));
    EXPECT_EQ(saved.Size, QSize(32, 32));
    EXPECT_EQ(saved.Opaque, scaled);
    EXPECT_EQ(saved.OpaqueCount, scaled.width() * scaled.height());
}

// A screen area, pixel by pixel, as the user sees it.
std::vector<uint32_t> Seen(const XDisplay& x, const XWindowInfo& window, QPoint centre, int side)
{
    return x.Grab(window.Left + centre.x() - side / 2, window.Top + centre.y() - side / 2, side, side).Pixels;
}

// The snapshot's sheet writes the project's name in magenta.
bool ShowsSnapshot(const XDisplay& x, const XWindowInfo& main, const QRect& workArea)
{
    const XScreenPicture area = x.Grab(main.Left + workArea.left(), main.Top + workArea.top(), workArea.width(),
                                       workArea.height());
    int magenta = 0;
    for (uint32_t p : area.Pixels)
        magenta += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) > 200;
    return magenta > 20;
}

// Edit > Icon Snapshot covers the document without being modal. The arrows, a tool letter and the
// menu's shortcuts typed then (Clear All, Save As) reach neither the hidden document nor the tools:
// the shortcuts say why; Escape closes the snapshot, and the keys reach the main window and the
// document again.
TEST_F(DialogKeys, TheSnapshotInFrontKeepsTheKeysFromTheDocumentBehindIt)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFF2040C0u, 32));
    const QByteArray original = settingstest::ReadFile(a);
    MenuPlace snapshot;
    QPoint lineTool, filledRectangleTool;
    Measure({a}, [&](InProcessProgram&) {
        snapshot = MenuItemPlace(iconmain, "N34");
        lineTool = CentreOf(iconmain, "tool_2");
        filledRectangleTool = CentreOf(iconmain, "tool_5");
    });
    ASSERT_GE(snapshot.Item.x(), 0) << "Edit, Icon Snapshot... not found";
    ASSERT_GE(lineTool.x(), 0);
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");
    const auto tools = [&] {
        std::vector<uint32_t> seen = Seen(x, main, lineTool, 16);
        const std::vector<uint32_t> other = Seen(x, main, filledRectangleTool, 16);
        seen.insert(seen.end(), other.begin(), other.end());
        return seen;
    };
    const std::vector<uint32_t> toolsBefore = tools();

    const XWindowInfo menu = DroppedBy([&] { Click(main, snapshot.Button); });
    ASSERT_TRUE(menu.Id);
    Click(menu, snapshot.Item);
    ASSERT_TRUE(WaitFor([&] { return ShowsSnapshot(x, main, workArea); })) << "the snapshot did not show";
    for (const char* key : {"Right", "i"})
        x.Key(key);
    // The menu's shortcuts for the document say why they do not act on it.
    for (const char* key : {"ctrl+k", "F2"})
        ASSERT_TRUE(SaysWhyNot(key, main));
    ASSERT_TRUE(ShowsSnapshot(x, main, workArea)) << "Escape at the message closed the snapshot";
    // Escape reaches the snapshot, not a Save As opened over it.
    x.Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !ShowsSnapshot(x, main, workArea); })) << "Escape left the snapshot open";
    EXPECT_FALSE(Shown("Save As").Id) << "F2 reached the menu behind the snapshot";
    EXPECT_TRUE(tools() == toolsBefore) << "a key chose another tool behind the snapshot";

    // The main window and the document in front again take the keys (the format list, focused
    // again, keeps the arrows): "i" chooses Filled Rectangle, Clear All empties the picture and
    // Save writes it.
    ASSERT_TRUE(BackInFront(main));
    x.Key("i");
    EXPECT_TRUE(WaitFor([&] { return tools() != toolsBefore; })) << "a tool letter did not reach the main window";
    x.Key("ctrl+k");
    const IconPicture saved = SavedWithCtrlS(a, original);
    ASSERT_FALSE(saved.Size.isEmpty()) << "a.ico was not saved, or saved as it was";
    EXPECT_EQ(saved.OpaqueCount, 0);
}

// Escape closes each dialog and each window that only shows something, as its Cancel, Quit or
// Close (or its close box) does; Return closes the windows without buttons too. File Associations
// writes nothing when its question is closed with Escape.
TEST_F(DialogKeys, EscapeClosesEveryDialog)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFF2040C0u, 32));
    MenuPlace properties, associations, tip, about, colours;
    QPoint replaceColours, formatItem, listProperties, printTool;
    Measure({a}, [&](InProcessProgram&) {
        properties = MenuItemPlace(iconmain, "Properties1");
        associations = MenuItemPlace(iconmain, "FileAssociations1");
        tip = MenuItemPlace(iconmain, "Tipoftheday1");
        about = MenuItemPlace(iconmain, "About1");
        colours = MenuItemPlace(iconmain, "Color2");
        replaceColours = ItemInItsMenu(iconmain, "ReplaceColors1");
        printTool = CentreOf(iconmain, "ToolButton56");
        TForm* document = ActiveDocumentWindow(*iconmain);
        ASSERT_TRUE(document);
        auto* list = Component(document, "MyListBox1")->findChild<QListWidget*>();
        ASSERT_TRUE(list && list->count() == 1);
        formatItem = InWindow(list->viewport(), list->visualRect(list->model()->index(0, 0)));
        listProperties = ItemInItsMenu(document, "Properties1");
    });
    for (const MenuPlace& place : {properties, associations, tip, about, colours})
        ASSERT_GE(place.Item.x(), 0);
    for (const QPoint& place : {replaceColours, formatItem, listProperties, printTool})
        ASSERT_GE(place.x(), 0);
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");
    const auto fromMenu = [&](const MenuPlace& place) {
        const XWindowInfo menu = DroppedBy([&] { Click(main, place.Button); });
        if (menu.Id)
            Click(menu, place.Item);
        return menu.Id != 0;
    };
    const struct {
        const char* Name;
        std::function<XWindowInfo()> Open;
        std::vector<const char*> Keys; // each closes it
    } windows[] = {
        {"Edit, Properties",
         [&] { return fromMenu(properties) ? InFront("Icon Properties") : XWindowInfo(); },
         {"Escape", "Return"}},
        {"the format list's Properties",
         [&] {
             const XWindowInfo popup = DroppedBy([&] { Click(main, formatItem, 3); });
             if (!popup.Id)
                 return XWindowInfo();
             Click(popup, listProperties);
             return InFront("Icon Properties");
         },
         {"Escape", "Return"}},
        {"About",
         [&] {
             const std::set<unsigned long> before = ShownNow();
             return fromMenu(about) ? NewInFront(before) : XWindowInfo();
         },
         {"Escape", "Return"}},
        {"Tip of the Day", [&] { return fromMenu(tip) ? InFront("Welcome - Tip") : XWindowInfo(); }, {"Escape"}},
        {"Live Update",
         [&] {
             x.Key("F6");
             return InFront("Live Update");
         },
         {"Escape"}},
        {"Print with Preview",
         [&] {
             Click(main, printTool);
             return InFront("Brelnova Studio - Print");
         },
         {"Escape"}},
        {"Replace Colors",
         [&] {
             const XWindowInfo menu = DroppedBy([&] { Click(main, colours.Button); });
             const XWindowInfo submenu = menu.Id ? DroppedBy([&] { Click(menu, colours.Item); }) : XWindowInfo();
             if (!submenu.Id)
                 return XWindowInfo();
             Click(submenu, replaceColours);
             return InFront("Replace colors");
         },
         {"Escape"}},
        {"File Associations", [&] { return fromMenu(associations) ? InFront("File Associations") : XWindowInfo(); },
         {"Escape"}},
    };
    for (const auto& window : windows)
        for (const char* key : window.Keys) {
            SCOPED_TRACE(std::string(window.Name) + ", " + key);
            const XWindowInfo opened = window.Open();
            ASSERT_TRUE(opened.Id);
            x.Key(key);
            ASSERT_TRUE(Gone(opened, key));
            ASSERT_TRUE(BackInFront(main));
        }

    // File Associations opens with its first type focused: Space ticks it, Return presses Update,
    // and Escape closes the question it asks, then the dialog; no association is written.
    ASSERT_TRUE(fromMenu(associations));
    const XWindowInfo dialog = InFront("File Associations");
    ASSERT_TRUE(dialog.Id);
    const std::set<unsigned long> before = ShownNow();
    x.Key("space");
    x.Key("Return");
    const XWindowInfo question = NewInFront(before);
    ASSERT_TRUE(question.Id) << "Update asked nothing";
    x.Key("Escape");
    ASSERT_TRUE(Gone(question, "Escape"));
    ASSERT_TRUE(BackInFront(dialog));
    x.Key("Escape");
    ASSERT_TRUE(Gone(dialog, "Escape"));
    EXPECT_FALSE(session.Registry().contains("RozazuviDodiro"));
}

} // namespace
