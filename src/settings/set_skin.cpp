/*
 * Lets the user pick the main window's skin: one of twelve bundled skin files, one of four
 * built-in styles, or any skin file chosen from disk. Choices 1 to 12 become a path under the
 * program folder through SkinFileOf, and UseSkinFile checks that the file exists and applies it
 * through the main window. A failed apply puts back the file name recorded before. Negative
 * choices go straight to the main window's ApplySkin without a file. The chooser is made once by
 * ShowSkinChooser and shown modally again on each later call.
 */
#include "settings/set_skin.h"

#include "document/command_dialog.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/exceptions.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "mainwindow/iconmain.h"
#include "platform/help_viewer.h"
#include "platform/program_paths.h"
#include "settings/settings_classes.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

Tset_skin* set_skin = nullptr;

namespace {

const char* const kSkinFiles[12] = {"Longhorn", "msn", "relone", "MediaPlayer", "SportsBlack", "BrownGlass",
                                    "DeepCyan", "DeepGreen", "xpgreen", "xporange", "xpsilver", "OneBlue"};

} // namespace

Tset_skin::Tset_skin(QWidget* owner) : TForm(owner)
{
    RegisterSettingsClasses();
    set_skin = this;
    LoadDefinition(QStringLiteral(":/settings/set_skin.wdf"));
}

Tset_skin::~Tset_skin()
{
    if (set_skin == this)
        set_skin = nullptr;
}

QString Tset_skin::SkinFileOf(int choice)
{
    // Choice 1 gives the first name of kSkinFiles inside "suk\" with ".sui" added; 0, negative
    // choices and anything above 12 give an empty string.
    return choice >= 1 && choice <= 12 ? QStringLiteral("suk\\%1.sui").arg(QLatin1String(kSkinFiles[choice - 1])) : QString();
}

void Tset_skin::FormCreate(TObject*)
{
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, true);
    // Panels suiImagePanel1 to 16 take sample1.bmp to sample16.bmp in the same order; a panel not
    // in the definition is skipped.
    for (int n = 1; n <= 16; ++n) {
        auto* image = qobject_cast<TImage*>(FindComponent(QStringLiteral("suiImagePanel%1").arg(n)));
        const QString sample = ProgramPath(QStringLiteral("suk/samples/sample%1.bmp").arg(n));
        // A sample missing from the installation leaves its panel empty; the choice still works.
        if (image && QFileInfo::exists(sample))
            image->Picture()->LoadFromFile(sample);
    }
    TakeMainWindowSkin(*this);
}

void Tset_skin::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tset_skin::UseSkinFile(const QString& file)
{
    if (!iconmain)
        return;
    // A skin file that is not there or not a skin leaves the look and the recorded file as they
    // were, and says so.
    const QString local = LocalPath(file);
    if (!QFileInfo(local).isFile()) {
        ShowMessage(QStringLiteral("The skin file %1 cannot be found.").arg(local));
        return;
    }
    // The new name is recorded before ApplySkin(5) runs, and the old one is kept so that it can be
    // restored if the apply throws.
    const QString before = iconmain->SkinFileName;
    iconmain->SkinFileName = file;
    try {
        iconmain->ApplySkin(5);
    } catch (const Exception& e) {
        iconmain->SkinFileName = before;
        ShowMessage(QStringLiteral("%1 is not a skin file the program can use (%2).").arg(local, e.Message()));
    }
}

void Tset_skin::suiButton3Click(TObject*)
{
    if (iconmain) {
        // Choices -4 to -1 are built-in styles and call ApplySkin with 0 to 3; 0 or any other
        // value applies nothing, and OK still closes.
        if (SkinChoice >= 1 && SkinChoice <= 12) {
            UseSkinFile(ProgramFolder() + SkinFileOf(SkinChoice));
        } else if (SkinChoice >= -4 && SkinChoice <= -1) {
            iconmain->ApplySkin(SkinChoice + 4);
        }
    }
    Close();
}

void Tset_skin::suiButton1Click(TObject*)
{
    // The window closes whether the dialog is answered, cancelled or missing from the definition.
    auto* dialog = qobject_cast<TOpenDialog*>(FindComponent(QStringLiteral("OpenDialog2")));
    if (dialog) {
        dialog->SetInitialDir(ProgramFolder() + QStringLiteral("suk/"));
        if (dialog->Execute())
            UseSkinFile(dialog->FileName());
    }
    Close();
}

void Tset_skin::suiButton2Click(TObject*)
{
    Close();
}

void Tset_skin::suiForm1TitleBarHelpBtnClick(TObject*, int)
{
    const QString path = ProgramFolder() + QStringLiteral("dodozizozodazo.zed::/8_1.htm");
    // A failed help call ends in an EOSError that carries errno and its text.
    if (!HtmlHelp(this, path, HH_DISPLAY_TOC, 0))
        throw EOSError(QStringLiteral("System Error.  Code: %1.\n%2").arg(errno).arg(QString::fromLocal8Bit(std::strerror(errno))));
}

void ShowSkinChooser()
{
    // The constructor stores itself in set_skin, so the object made here is the one kept and shown
    // on every later call.
    if (!set_skin)
        new Tset_skin(nullptr);
    set_skin->ShowModal();
}

#include "moc_set_skin.cpp"
