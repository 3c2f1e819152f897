/*
 * A dialog for choosing a folder and installing the program's plug-ins into it. The folder lives
 * in the pluginsit edit. The first button fills it from a directory picker, the second checks it
 * and calls InstallPluginInto, and the third closes the dialog. PluginDialog keeps one instance
 * through the plugin pointer, and each show copies the main window's theme file and style.
 */
#include "mainwindow/plugin.h"

#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "mainwindow/dialog_skin.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/photoshop_exchange.h"
#include "platform/program_paths.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"

#include <QFileInfo>

Tplugin* plugin = nullptr;

Tplugin* PluginDialog()
{
    if (!plugin)
        new Tplugin(nullptr);
    return plugin;
}

Tplugin::Tplugin(QWidget* owner) : TForm(owner)
{
    RegisterMainWindowClasses();
    // Set before the definition loads, so a call to PluginDialog during loading returns this form.
    plugin = this;
    LoadDefinition(QStringLiteral(":/mainwindow/plugin.wdf"));
    // A dialog: its title bar only closes.
    KeepDialogTitleButtons(*this, false);
}

Tplugin::~Tplugin()
{
    // Only the registered instance clears the pointer.
    if (plugin == this)
        plugin = nullptr;
}

void Tplugin::FormCreate(TObject*)
{
    // Applies the theme at creation as well as on each show.
    FormShow(this);
}

void Tplugin::FormShow(TObject*)
{
    if (!iconmain)
        return;
    if (auto* theme = qobject_cast<TsuiFileTheme*>(FindComponent(QStringLiteral("suiFileTheme1"))))
        theme->SetThemeFile(iconmain->MainThemeFile());
    if (auto* manager = qobject_cast<TsuiThemeManager*>(FindComponent(QStringLiteral("suiThemeManager1"))))
        manager->SetUIStyle(TsuiUIStyle(iconmain->MainUIStyle()));
}

QString Tplugin::LocationText() const
{
    QObject* edit = FindComponent(QStringLiteral("pluginsit"));
    // Gives an empty string when the edit is missing.
    return edit ? edit->property("Text").toString() : QString();
}

void Tplugin::SetLocationText(const QString& text)
{
    if (QObject* edit = FindComponent(QStringLiteral("pluginsit")))
        edit->setProperty("Text", text);
}

void Tplugin::suiButton1Click(TObject*)
{
    QString folder = LocationText().trimmed();
    // After a pick, a path of other than three characters that lacks a trailing separator gets a
    // slash, so D:\plugins becomes D:\plugins/.
    if (!SelectDirectory(QStringLiteral("Select Directory"), QString(), folder))
        return;
    // A drive root ("C:\") already ends with its separator.
    if (folder.size() != 3 && !folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    SetLocationText(folder);
}

void Tplugin::suiButton2Click(TObject*)
{
    const QString folder = LocationText().trimmed();
    // The plug-ins go into a folder that exists; anything else would scatter files.
    if (folder.isEmpty() || !QFileInfo(LocalPath(folder)).isDir()) {
        MessageBox(QStringLiteral("Please select Photoshop plug-in location:"), QStringLiteral("Brelnova Studio"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    QString error;
    // On failure the error text it filled is shown and the dialog stays open.
    if (!InstallPluginInto(folder, error)) {
        MessageBox(error, QStringLiteral("Brelnova Studio"), MB_OK | MB_ICONWARNING);
        return;
    }
    MessageBox(QStringLiteral("Install Brelnova Studio to Adobe Photoshop Plug-Ins successfully."),
               QStringLiteral("Brelnova Studio"), MB_OK | MB_ICONINFORMATION);
    // The dialog closes only after a successful install.
    Close();
}

void Tplugin::suiButton3Click(TObject*)
{
    Close();
}

#include "moc_plugin.cpp"
