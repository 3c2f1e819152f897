// Keys go to the document the user sees. A document minimised is out of sight: with another one
// visible, that one becomes the active document and takes the keys; with none visible, the keys
// reach no document.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "document/createico.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/testing_forms.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "settings/settings_testing.h"

#include <QDir>

#include <functional>
#include <vector>

namespace {

class MinimisedDocumentKeys : public UserSession {
protected:
    // The program started with a.ico, one blue 32-pixel icon, whose document is then minimised
    // with its own button: no document is in sight.
    QString StartWithTheOneDocumentMinimised()
    {
        const QString a = session.Path(QStringLiteral("files/a.ico"));
        settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFF2040C0u, 32));
        QPoint minimise;
        Measure({a}, [&](InProcessProgram&) { minimise = MinimiseButton(ActiveDocumentWindow(*iconmain)); });
        EXPECT_GE(minimise.x(), 0) << "the document has no minimise button";
        StartProgram({a});
        const XWindowInfo main = Shown("Brelnova Studio");
        const auto area = [&] {
            return x.Grab(main.Left + workArea.left(), main.Top + workArea.top(), workArea.width(), workArea.height()).Pixels;
        };
        const std::vector<uint32_t> shown = area();
        Click(main, minimise);
        EXPECT_TRUE(WaitFor([&] { return area() != shown; })) << "the document was not minimised";
        return a;
    }
};

// The opaque pixels of the first image of an icon file (-1 when it holds no readable icon).
int OpaqueCount(const QString& file)
{
    TIconXP icon;
    try {
        icon.LoadFromFile(file);
    } catch (...) {
        return -1;
    }
    if (icon.Formats()->Count() < 1)
        return -1;
    const TIconXPFormat* image = icon.Formats()->GetItem(0);
    int opaque = 0;
    for (int i = 0; i < image->Width() * image->Height(); ++i)
        opaque += image->Pixels()[size_t(i)] >> 24 == 0xFF;
    return opaque;
}

// File > New with "Create a New Icon" answered OK, in this process.
void NewProjectHere()
{
    TDialogAnswererScope person([](TDialogRequest& r) {
        auto* dialog = qobject_cast<Tcreateico*>(r.Dialog);
        if (!dialog)
            return false;
        dialog->FormShow(dialog);
        ClickComponentByName(dialog, "iconsetok");
        r.Result = mrOk;
        return true;
    });
    ClickComponentByName(iconmain, "New1");
}

// Two documents, the new one in front minimised: Right and Ctrl+S act on a.ico, the one left in
// sight, which is written shifted without a dialog.
TEST_F(MinimisedDocumentKeys, TheDocumentLeftInSightTakesTheKeys)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    settingstest::WriteFile(a, settingstest::IconFileOfColour(0xFF2040C0u, 32));
    const QByteArray original = settingstest::ReadFile(a);
    QPoint ok, minimise;
    Measure({a}, [&](InProcessProgram& program) {
        program.WhileModal("New1", [&](TForm* dialog) { ok = CentreOf(dialog, "iconsetok"); });
        NewProjectHere();
        minimise = MinimiseButton(ActiveDocumentWindow(*iconmain));
    });
    ASSERT_GE(ok.x(), 0);
    ASSERT_GE(minimise.x(), 0) << "the new document has no minimise button";
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");

    x.Key("ctrl+n");
    const XWindowInfo create = InFront("Create a New Icon");
    ASSERT_TRUE(create.Id);
    Click(create, ok);
    ASSERT_TRUE(Gone(create, "OK"));
    ASSERT_TRUE(BackInFront(main));
    const auto area = [&] {
        return x.Grab(main.Left + workArea.left(), main.Top + workArea.top(), workArea.width(), workArea.height()).Pixels;
    };
    const std::vector<uint32_t> withBoth = area();
    Click(main, minimise);
    ASSERT_TRUE(WaitFor([&] { return area() != withBoth; })) << "the new document was not minimised";

    x.Key("Right");
    x.Key("ctrl+s");
    int opaque = -1;
    EXPECT_TRUE(WaitFor([&] {
        opaque = settingstest::ReadFile(a) != original ? OpaqueCount(a) : -1;
        return opaque >= 0;
    })) << "Ctrl+S did not write a.ico, the document in sight; shown: " << ShownTitles();
    EXPECT_LT(opaque, 32 * 32) << "Right did not shift a.ico";
    EXPECT_GT(opaque, 0);
    EXPECT_FALSE(Shown("Save").Id) << "Ctrl+S asked where to save the minimised project";
}

// The one document minimised: Ctrl+K and Right reach no document; its picture stays whole, as
// the save of its closing question shows.
TEST_F(MinimisedDocumentKeys, WithNoDocumentInSightKeysReachNone)
{
    const QString a = StartWithTheOneDocumentMinimised();
    ASSERT_FALSE(HasFailure());

    // Ctrl+K (Clear All) says there is no project to work on, as Ctrl+S says there is none to save.
    const std::set<unsigned long> before = ShownNow();
    x.Key("ctrl+k");
    const XWindowInfo told = NewInFront(before);
    ASSERT_TRUE(told.Id) << "Ctrl+K said nothing";
    x.Key("Return");
    ASSERT_TRUE(Gone(told, "Return"));
    x.Key("Right");
    // Exit asks about the document; Yes saves it.
    x.Key("ctrl+q");
    const XWindowInfo question = InFront("Warning");
    ASSERT_TRUE(question.Id);
    x.Key("y");
    ASSERT_TRUE(WaitFor([&] { return !session.Running(); })) << "the program did not end; shown: " << ShownTitles();
    EXPECT_EQ(OpaqueCount(a), 32 * 32) << "a key changed the minimised document";
}

// The one document minimised: Ctrl+S and F2 write nothing and ask for no file name; the program
// says there is nothing to save.
TEST_F(MinimisedDocumentKeys, WithNoDocumentInSightSaveWritesNothing)
{
    const QString a = StartWithTheOneDocumentMinimised();
    ASSERT_FALSE(HasFailure());
    const QByteArray original = settingstest::ReadFile(a);

    for (const char* key : {"ctrl+s", "F2"}) {
        SCOPED_TRACE(key);
        const std::set<unsigned long> before = ShownNow();
        x.Key(key);
        const XWindowInfo told = NewInFront(before);
        ASSERT_TRUE(told.Id) << "nothing was said";
        EXPECT_NE(told.Title.rfind("Save", 0), 0u) << "a Save dialog opened";
        x.Key("Return");
        ASSERT_TRUE(Gone(told, "Return"));
    }
    EXPECT_EQ(QDir(session.Path(QStringLiteral("files"))).entryList(QDir::Files), QStringList{"a.ico"});
    EXPECT_TRUE(settingstest::ReadFile(a) == original);
}

} // namespace
