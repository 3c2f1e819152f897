// What acts is the picture in sight, with keys and clicks through the X server: a filter dialog
// leaves a document that goes out of sight as it was, Select All shows the selection tool and its
// move is undone by Ctrl+Z, and Tab brings no document forward. Every picture is read back from
// the file the program saves.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "document/createico.h"
#include "document/newiconview.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/set_color.h"
#include "settings/settings_testing.h"
#include "skin/controls/track_bar.h"

#include <QCoreApplication>
#include <QDir>

#include <set>
#include <vector>

namespace {

class PictureInSight : public UserSession {
protected:
    // Exit, its question answered Yes: the program saves the document and ends.
    void ExitSaving()
    {
        x.Key("ctrl+q");
        const XWindowInfo question = InFront("Warning");
        ASSERT_TRUE(question.Id) << ShownTitles();
        x.Key("y");
        ASSERT_TRUE(WaitFor([&] { return !session.Running(); })) << "the program did not end; shown: " << ShownTitles();
    }
};

// The pixels of the first image of an icon file, bottom row first (empty when it holds none).
std::vector<uint32_t> FirstImage(const QString& file, int* side = nullptr)
{
    TIconXP icon;
    try {
        icon.LoadFromFile(file);
    } catch (...) {
        return {};
    }
    if (icon.Formats()->Count() < 1)
        return {};
    const TIconXPFormat* image = icon.Formats()->GetItem(0);
    if (side)
        *side = image->Width();
    return std::vector<uint32_t>(image->Pixels().begin(), image->Pixels().end());
}

// How many pixels of the image are not colour.
int Others(const std::vector<uint32_t>& pixels, uint32_t colour)
{
    int n = 0;
    for (uint32_t p : pixels)
        n += p != colour;
    return n;
}

// File > New with "Create a New Icon" answered with its 32 px size, in this process.
void NewProjectOf32Here()
{
    TDialogAnswererScope person([](TDialogRequest& r) {
        auto* dialog = qobject_cast<Tcreateico*>(r.Dialog);
        if (!dialog)
            return false;
        dialog->FormShow(dialog);
        ClickComponentByName(dialog, "iconsize32");
        ClickComponentByName(dialog, "iconsetok");
        r.Result = mrOk;
        return true;
    });
    ClickComponentByName(iconmain, "New1");
}

// Filters > Color > Colorize on a.ico, its hue bar dragged, then the document minimised by its
// own button: the dialog goes, and Exit's Yes saves a.ico as it was, without the effect.
TEST_F(PictureInSight, AFilterLeavesTheDocumentThatLeftSightAsItWas)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    constexpr uint32_t kBlue = 0xFF2040C0u;
    settingstest::WriteFile(a, settingstest::IconFileOfColour(kBlue, 32));
    QPoint minimise, handle, colorize;
    MenuPlace color;
    Measure({a}, [&](InProcessProgram&) {
        minimise = MinimiseButton(ActiveDocumentWindow(*iconmain));
        color = MenuItemPlace(iconmain, "Color2");
        colorize = ItemInItsMenu(iconmain, "Co1");
        ASSERT_TRUE(ActiveDocumentWindow(*iconmain));
        ASSERT_TRUE(ClickComponentByName(iconmain, "Co1"));
        ASSERT_TRUE(set_color);
        ASSERT_TRUE(set_color->isVisible());
        // The hue bar's handle stands in its middle, at 0 of -180 to 180.
        ASSERT_EQ(set_color->Slider(1)->Position(), (set_color->Slider(1)->Min() + set_color->Slider(1)->Max()) / 2);
        handle = CentreInWindow(set_color->Slider(1));
        set_color->Close();
    });
    ASSERT_FALSE(HasFailure());
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");

    // Filters > Color > Colorize.
    ASSERT_GE(color.Item.x(), 0);
    ASSERT_GE(colorize.x(), 0);
    const XWindowInfo filters = DroppedBy([&] { Click(main, color.Button); });
    ASSERT_TRUE(filters.Id);
    const XWindowInfo colors = DroppedBy([&] { Click(filters, color.Item); });
    ASSERT_TRUE(colors.Id);
    Click(colors, colorize);
    const XWindowInfo dialog = InFront("Filters - Color - Colorize");
    ASSERT_TRUE(dialog.Id) << ShownTitles();
    const QPoint from(dialog.Left + handle.x(), dialog.Top + handle.y());
    x.Drag(from.x(), from.y(), from.x() + 120, from.y());

    Click(main, minimise);
    EXPECT_TRUE(Gone(dialog, "the document minimised")) << "the dialog stayed with no picture in sight";
    ExitSaving();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint32_t> saved = FirstImage(a);
    ASSERT_EQ(saved.size(), 32u * 32u);
    EXPECT_EQ(Others(saved, kBlue), 0) << "the effect landed in the document out of sight";
}

// With Line chosen, Ctrl+A: the palette shows the Selection button chosen instead of Line; a drag
// moves the picture and offers Undo at once; Ctrl+Z puts the picture back, and Exit's Yes saves it
// whole.
TEST_F(PictureInSight, SelectAllShowsItsToolAndItsMoveIsUndone)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    constexpr uint32_t kBlue = 0xFF2040C0u;
    settingstest::WriteFile(a, settingstest::IconFileOfColour(kBlue, 32));
    QPoint selection, line, undo, canvas;
    int cell = 0;
    Measure({a}, [&](InProcessProgram&) {
        selection = CentreOf(iconmain, "tool_0");
        line = CentreOf(iconmain, "tool_2");
        undo = CentreOf(iconmain, "ToolButton5");
        TForm* document = ActiveDocumentWindow(*iconmain);
        ASSERT_TRUE(document);
        canvas = CentreOf(document, "iconview");
        cell = qobject_cast<Tnewiconview*>(document)->Zoom;
    });
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(cell, 1);
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");
    const auto look = [&](QPoint at) {
        return x.Grab(main.Left + at.x() - 6, main.Top + at.y() - 6, 12, 12).Pixels;
    };

    x.Key("l");
    ASSERT_TRUE(BackInFront(main));
    const auto selectionBefore = look(selection), lineBefore = look(line), undoGrey = look(undo);
    x.Key("ctrl+a");
    EXPECT_TRUE(WaitFor([&] { return look(selection) != selectionBefore; })) << "the Selection button is not shown chosen";
    EXPECT_NE(look(line), lineBefore) << "Line is still shown chosen";

    x.Drag(main.Left + canvas.x(), main.Top + canvas.y(), main.Left + canvas.x() + 4 * cell, main.Top + canvas.y() + 3 * cell);
    EXPECT_TRUE(WaitFor([&] { return look(undo) != undoGrey; })) << "the move offers no Undo";
    x.Key("ctrl+z");
    EXPECT_TRUE(WaitFor([&] { return look(undo) == undoGrey; })) << "Undo is still offered after the move was undone";

    ExitSaving();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint32_t> saved = FirstImage(a);
    ASSERT_EQ(saved.size(), 32u * 32u);
    EXPECT_EQ(Others(saved, kBlue), 0) << "the picture was saved moved";
}

// Project 1 as the program opens it and a 32 px project in front of it: Tab, again and again, from
// the colour panel's B box leaves the 32 px project in front, and the pencil click after it lands
// there, as Save As shows.
TEST_F(PictureInSight, TabBringsNoDocumentForward)
{
    QPoint ok, size32, bBox, pencil, canvas;
    Measure({}, [&](InProcessProgram& program) {
        program.WhileModal("New1", [&](TForm* dialog) {
            ok = CentreOf(dialog, "iconsetok");
            size32 = CentreOf(dialog, "iconsize32");
        });
        NewProjectOf32Here();
        bBox = CentreOf(iconmain, "colorb");
        pencil = CentreOf(iconmain, "tool_1");
        TForm* document = ActiveDocumentWindow(*iconmain);
        ASSERT_TRUE(document);
        canvas = CentreOf(document, "iconview");
    });
    ASSERT_FALSE(HasFailure());
    for (const QPoint& p : {ok, size32, bBox, pencil, canvas})
        ASSERT_GE(p.x(), 0);
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    x.Key("ctrl+n");
    const XWindowInfo create = InFront("Create a New Icon");
    ASSERT_TRUE(create.Id);
    Click(create, size32);
    Click(create, ok);
    ASSERT_TRUE(Gone(create, "OK"));
    ASSERT_TRUE(BackInFront(main));

    Click(main, bBox);
    for (int i = 0; i < 12; ++i)
        x.Key("Tab");
    Click(main, pencil);
    Click(main, canvas);

    const QString file = session.Path(QStringLiteral("files/tabbed.ico"));
    QDir().mkpath(session.Path(QStringLiteral("files")));
    x.Key("F2");
    const XWindowInfo save = InFront("Save");
    ASSERT_TRUE(save.Id) << ShownTitles();
    x.Key("ctrl+a");
    x.Type(file.toStdString());
    x.Key("Return");
    ASSERT_TRUE(WaitFor([&] { return !FirstImage(file).empty(); })) << "nothing was saved; shown: " << ShownTitles();
    int side = 0;
    const std::vector<uint32_t> saved = FirstImage(file, &side);
    EXPECT_EQ(side, 32) << "Save As wrote the document Tab brought forward";
    EXPECT_EQ(Others(saved, 0u), 1) << "the pencil click did not land in the document in front";
}

} // namespace
