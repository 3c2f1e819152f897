/*
 * Implements the colour-entry dialog. Its constructor loads the form definition and records the
 * dialog in a global pointer, which the destructor clears. On show, it hides the title bar's
 * minimise and maximise buttons. When the main window exists, it also copies that window's theme
 * file, UI style and "coloredit" text. The first button parses the edit's text as an HTML colour,
 * hands the red, green and blue values to the main window, then closes the dialog.
 */
#include "mainwindow/entercolor.h"

#include "mainwindow/colour_panel.h"
#include "mainwindow/iconmain.h"
#include "skin/file_theme.h"
#include "skin/form.h"
#include "skin/title_bar.h"
#include "skin/theme_manager.h"

// Points to the live dialog, or is null when none exists.
Tentercolor* entercolor = nullptr;

Tentercolor::Tentercolor(QWidget* owner) : TForm(owner)
{
    RegisterMainWindowClasses();
    entercolor = this;
    LoadDefinition(QStringLiteral(":/mainwindow/entercolor.wdf"));
}

// A dialog: its title bar closes, it neither shrinks nor grows.
static void KeepOnlyTheCloseButton(TForm& dialog)
{
    auto* form = qobject_cast<TsuiForm*>(dialog.FindComponent(QStringLiteral("suiForm1")));
    TsuiTitleBarCollection* buttons = form ? form->TitleBarButtons() : nullptr;
    if (!buttons)
        return;
    for (int i = 0; i < buttons->Count(); ++i)
        if (auto* button = dynamic_cast<TsuiTitleBarButton*>(buttons->Items(i)))
            if (button->ButtonType() == suiMax || button->ButtonType() == suiMin)
                button->SetVisible(false);
}

Tentercolor::~Tentercolor()
{
    // Clears the global only while it still names this dialog, so a newer dialog that replaced it
    // stays reachable.
    if (entercolor == this)
        entercolor = nullptr;
}

void Tentercolor::FormShow(TObject*)
{
    KeepOnlyTheCloseButton(*this);
    // Without the main window, the dialog keeps the theme and text that its definition gave it.
    if (!iconmain)
        return;
    if (auto* theme = qobject_cast<TsuiFileTheme*>(FindComponent(QStringLiteral("suiFileTheme1"))))
        theme->SetThemeFile(iconmain->MainThemeFile());
    if (auto* manager = qobject_cast<TsuiThemeManager*>(FindComponent(QStringLiteral("suiThemeManager1"))))
        manager->SetUIStyle(TsuiUIStyle(iconmain->MainUIStyle()));
    if (QObject* edit = FindComponent(QStringLiteral("Edit1")))
        edit->setProperty("Text", iconmain->EditText(QStringLiteral("coloredit")));
}

void Tentercolor::suiButton1Click(TObject*)
{
    QObject* edit = FindComponent(QStringLiteral("Edit1"));
    const QString text = edit ? edit->property("Text").toString() : QString();
    int r = 0, g = 0, b = 0;
    // Six characters that are not all hexadecimal raise the conversion error before anything is
    // set; the dialog stays open with the text to mend.
    if (ParseHtmlColor(text, r, g, b)) {
        // Writes the trimmed text back, so the edit shows exactly what was accepted.
        edit->setProperty("Text", text.trimmed());
        if (iconmain)
            iconmain->TakeTypedColour(r, g, b);
    }
    Close();
}

void Tentercolor::suiButton2Click(TObject*)
{
    // Closes without reading the edit or passing anything to the main window.
    Close();
}

#include "moc_entercolor.cpp"
