/*
 * Helpers the small dialogs share: taking a dialog off the main-form role, trimming the skinned
 * title bar, copying the main window's skin, reaching the document in sight, tiling a checkerboard
 * into a bitmap and reading an ARGB colour from the editor state's edits. Each function stands
 * alone. The skin and colour helpers read the editor state and do nothing, or return 0, when there
 * is none. The title-bar and skin helpers look up their components by fixed object names, so a
 * dialog that lacks one is left unchanged.
 */
#include "document/command_dialog.h"

#include "document/editor_state.h"
#include "document/front_document.h"
#include "document/newiconview.h"
#include "framework/application.h"
#include "framework/commands.h"
#include "framework/forms.h"
#include "framework/sysutils.h"
#include "imaging/bitmap/bitmap32.h"
#include "skin/file_theme.h"
#include "skin/form.h"
#include "skin/theme_manager.h"
#include "skin/title_bar.h"

#include <QImage>

void KeepAsSecondaryWindow(TForm& form)
{
    // The main form is cleared only when it is this form; any other main form is kept.
    if (Application->MainForm() == &form)
        Application->SetMainForm(nullptr);
}

void KeepDialogTitleButtons(TForm& dialog, bool help)
{
    auto* form = qobject_cast<TsuiForm*>(dialog.FindComponent(QStringLiteral("suiForm1")));
    TsuiTitleBarCollection* buttons = form ? form->TitleBarButtons() : nullptr;
    if (!buttons)
        return;
    // hasHelp notes a help button that already exists, so repeated calls never add a second one.
    bool hasHelp = false;
    for (int i = 0; i < buttons->Count(); ++i)
        if (auto* button = dynamic_cast<TsuiTitleBarButton*>(buttons->Items(i))) {
            if (button->ButtonType() == suiMax || button->ButtonType() == suiMin)
                button->SetVisible(false);
            hasHelp = hasHelp || button->ButtonType() == suiHelp;
        }
    if (help && !hasHelp)
        if (auto* button = dynamic_cast<TsuiTitleBarButton*>(buttons->Add()))
            button->SetButtonType(suiHelp);
}

void TakeMainWindowSkin(TForm& form)
{
    TEditorState* s = EditorState();
    if (!s)
        return;
    if (auto* theme = qobject_cast<TsuiFileTheme*>(form.FindComponent(QStringLiteral("suiFileTheme1"))))
        theme->SetThemeFile(s->MainThemeFile());
    if (auto* manager = qobject_cast<TsuiThemeManager*>(form.FindComponent(QStringLiteral("suiThemeManager1"))))
        manager->SetUIStyle(TsuiUIStyle(s->MainUIStyle()));
}

Tnewiconview* ActiveDocument()
{
    return DocumentInSight();
}

bool ClickActiveDocument(const QString& control)
{
    TForm* doc = DocumentWindowInSight(EditorState());
    return doc && RunCommandByName(doc->objectName(), control);
}

void FillWithTile(TBitmap32& bitmap, const TRect& area)
{
    // The tile is loaded once per process. If the resource cannot be read, the image is null and
    // every pixel becomes opaque white.
    static const QImage tile = QImage(QStringLiteral(":/document/checker.png")).convertToFormat(QImage::Format_ARGB32);
    // The area is clipped to the bitmap, so an area lying wholly outside writes nothing but still
    // signals Changed. Tile lookup uses bitmap coordinates modulo the tile size: with a 16-wide
    // tile, x = 20 reads tile column 4. OR-ing 0xFF000000 makes every pixel opaque.
    const int x1 = std::max(area.Left, 0), y1 = std::max(area.Top, 0);
    const int x2 = std::min(area.Right, bitmap.Width()), y2 = std::min(area.Bottom, bitmap.Height());
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            *bitmap.PixelAddress(x, y) = tile.isNull() ? 0xFFFFFFFF
                                                       : tile.pixel(x % tile.width(), y % tile.height()) | 0xFF000000;
    bitmap.Changed();
}

uint32_t EditorColor(const QString& prefix)
{
    TEditorState* s = EditorState();
    if (!s)
        return 0;
    // Each channel's edit is named prefix plus a letter: "up" + "r" reads "upr". Only the low byte
    // of the number is kept, so 300 becomes 44.
    auto part = [&](const char* c) { return uint32_t(StrToInt(s->EditText(prefix + QLatin1String(c)))) & 0xFF; };
    // Packed as ARGB: a 255, r 0, g 128, b 0 gives 0xFF008000.
    return part("a") << 24 | part("r") << 16 | part("g") << 8 | part("b");
}
