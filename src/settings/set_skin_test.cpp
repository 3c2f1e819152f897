/*
 * Tests the skin chooser against a program folder that holds copies of the twelve bundled skin
 * files. Each test drives the chooser through its buttons and radio buttons, with a dialog
 * answerer in place of the user. It then checks the main window's recorded skin file, its style,
 * its loaded theme and any messages shown. The checks cover every choice in turn, OK with nothing
 * chosen, a file taken from the open dialog, Cancel, and missing or damaged files.
 */
#include "settings/set_skin.h"

#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "platform/program_paths.h"
#include "settings/testing_settings_program.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QSet>

namespace {

class SkinChooser : public SettingsProgram {
protected:
    void SetUp() override
    {
        SettingsProgram::SetUp();
        QDir(dir.path()).mkpath("suk");
        for (int n = 1; n <= 12; ++n) {
            // SkinFileOf gives "suk\Name.sui"; section after the first backslash leaves
            // "Name.sui", the name used both in the test assets and in the copy.
            const QString file = Tset_skin::SkinFileOf(n).section('\\', 1);
            ASSERT_TRUE(QFile::copy(TestDataPath("../assets/suk/" + file), QDir(dir.path()).filePath("suk/" + file))) << file.toStdString();
        }
        chooser = new Tset_skin(nullptr);
    }
    // The radio buttons and buttons that do not show whole, each clipped by its parents, with
    // the pixels they lose.
    QStringList CutOff() const
    {
        QStringList names = {"suiButton1", "suiButton2", "suiButton3"};
        for (int n = 1; n <= 16; ++n)
            names << QString("suiRadioButton%1").arg(n);
        QStringList cut;
        for (const QString& name : names) {
            auto* control = qobject_cast<QWidget*>(chooser->FindComponent(name));
            QRect shown = control->rect();
            for (QWidget* w = control; w != chooser; w = w->parentWidget())
                shown = shown.translated(w->pos()) & w->parentWidget()->rect();
            if (shown.size() != control->size())
                cut << QString("%1 %2").arg(name).arg(control->height() - shown.height());
        }
        return cut;
    }
    static QString ThemeFile(TForm* form)
    {
        return qobject_cast<TsuiFileTheme*>(form->FindComponent("suiFileTheme1"))->ThemeFile();
    }
    Tset_skin* chooser = nullptr;
};

TEST_F(SkinChooser, EachSkinIsAppliedFromTheChooser)
{
    QSet<QByteArray> looks;
    // Seventeen rounds: the first sixteen each choose a radio button, and every round first checks
    // the layout in the look chosen before it, so the last round only checks.
    for (int n = 1; n <= 17; ++n) {
        // Shown in the look chosen last, every skin's caption shows whole.
        chooser->Show();
        EXPECT_EQ(CutOff().join(", ").toStdString(), "") << "after " << n - 1;
        if (n == 17)
            break;
        ASSERT_TRUE(ClickComponentByName(chooser, QString("suiRadioButton%1").arg(n)));
        chooser->suiButton3Click(nullptr);
        EXPECT_FALSE(chooser->isVisible());
        // Radio buttons 1 to 12 are skin files; 13 to 16 give SkinChoice -4 to -1 and SkinStyle 1
        // to 4, for example button 14 gives -3 and style 2.
        if (n <= 12) {
            EXPECT_EQ(chooser->SkinChoice, n);
            EXPECT_EQ(iconmain->SkinStyle, 0) << n;
            EXPECT_EQ(iconmain->SkinFileName, ProgramFolder() + Tset_skin::SkinFileOf(n));
            EXPECT_EQ(ThemeFile(iconmain), LocalPath(iconmain->SkinFileName));
            auto* theme = qobject_cast<TsuiFileTheme*>(iconmain->FindComponent("suiFileTheme1"));
            ASSERT_TRUE(theme->IsLoaded()) << n;
            // Every skin file is a look of its own.
            QFile f(LocalPath(iconmain->SkinFileName));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The file contents are collected as a set, so twelve entries at the end mean no two
            // skin files have the same bytes.
            looks.insert(f.readAll());
        } else {
            EXPECT_EQ(chooser->SkinChoice, n - 17);
            EXPECT_EQ(iconmain->SkinStyle, n - 12) << n;
        }
    }
    EXPECT_EQ(looks.size(), 12);
}

TEST_F(SkinChooser, OkWithoutAChoiceChangesNothingAndTheChoiceIsKept)
{
    const QString before = iconmain->SkinFileName;
    const int style = iconmain->SkinStyle;
    // OK before any radio button is clicked must leave the file name and the style as they were.
    chooser->suiButton3Click(nullptr);
    EXPECT_EQ(iconmain->SkinFileName, before);
    EXPECT_EQ(iconmain->SkinStyle, style);

    ClickComponentByName(chooser, "suiRadioButton14");
    chooser->suiButton3Click(nullptr);
    // The menu changes the style to 1, so that reopening and pressing OK can show the kept choice
    // coming back as style 2.
    ClickComponentByName(iconmain, "MacOS1");
    ASSERT_EQ(iconmain->SkinStyle, 1);
    // Opened again from the menu, OK at once applies the previous choice again.
    TDialogAnswererScope scope([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkForm)
            return false;
        chooser->suiButton3Click(nullptr);
        r.Result = 1;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "FromOutsideFile1"));
    EXPECT_EQ(iconmain->SkinStyle, 2);
}

TEST_F(SkinChooser, MoreTakesAnyFileAndCancelChangesNothing)
{
    const QString other = QDir(dir.path()).filePath("suk/DeepCyan.sui");
    const QString before = iconmain->SkinFileName;
    QString folder;
    bool accept = false;
    TDialogAnswererScope scope([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkOpen)
            return false;
        auto* dialog = qobject_cast<TOpenDialog*>(r.Dialog);
        folder = dialog->InitialDir();
        dialog->SetFileName(other);
        // A result of 0 stands for Cancel in the open dialog, and 1 for accepting the file set
        // just before.
        r.Result = accept ? 1 : 0;
        return true;
    });
    chooser->Show();
    chooser->suiButton1Click(nullptr);
    EXPECT_EQ(iconmain->SkinFileName, before);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(folder, ProgramFolder() + "suk/");

    accept = true;
    chooser->suiButton1Click(nullptr);
    EXPECT_EQ(iconmain->SkinFileName, other);
    EXPECT_EQ(ThemeFile(iconmain), other);
}

} // namespace

namespace {

TEST_F(SkinChooser, AMissingOrDamagedSkinFileIsReportedAndChangesNothing)
{
    const QString damaged = QDir(dir.path()).filePath("suk/damaged.sui");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a skin at all");
    }
    // Removing this file makes choice 12 point at a skin file that does not exist.
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath("suk/OneBlue.sui")));
    const QString before = iconmain->SkinFileName;
    const QString themeBefore = ThemeFile(iconmain);
    QStringList said;
    TDialogAnswererScope scope([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkOpen) {
            qobject_cast<TOpenDialog*>(r.Dialog)->SetFileName(damaged);
            r.Result = 1;
            return true;
        }
        if (r.Kind != TDialogRequest::dkMessageBox)
            return false;
        said << r.Text;
        r.Result = 1;
        return true;
    });
    chooser->suiButton1Click(nullptr);
    // Exactly one message is expected for the damaged file, and a second one for the missing file.
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(damaged + " is not a skin file the program can use")) << said[0].toStdString();

    ClickComponentByName(chooser, "suiRadioButton12");
    chooser->suiButton3Click(nullptr);
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1], "The skin file " + LocalPath(ProgramFolder() + Tset_skin::SkinFileOf(12)) + " cannot be found.");
    EXPECT_EQ(iconmain->SkinFileName, before);
    EXPECT_EQ(ThemeFile(iconmain), themeBefore);
}

} // namespace
