/*
 * Edits the document backdrop (a checkerboard made from a style name and two colours, shown in a
 * preview) and the grid and selection colours kept in the editor state. The constructor publishes
 * the dialog through setwindow and loads the default backdrop into its public fields. FormShow
 * fills the controls from those fields and the editor state, and each colour or style change
 * redraws the preview. The confirming buttons write the fields and the editor state, then push the
 * tile to every open document through PushEditingOptionsToDocuments.
 */
#include "settings/setwindow.h"

#include "document/command_dialog.h"
#include "document/editor_state.h"
#include "document/newiconview.h"
#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/commands.h"
#include "framework/graphics.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "mainwindow/configuration_file.h"
#include "settings/settings_classes.h"
#include "skin/controls/color_box.h"
#include "skin/controls/combo_box.h"
#include "skin/controls/message_dialog.h"
#include "skin/controls/page_control.h"

#include <QPainter>

Tsetwindow* setwindow = nullptr;

namespace {

// Cell size in pixels for a style name, or 0 for any other text; the match is exact and
// case-sensitive, so callers trim first.
int CellOfStyle(const QString& style)
{
    struct TStyle {
        const char* Name;
        int Cell;
    };
    static const TStyle styles[] = {{"smaller", 4}, {"small", 5}, {"midle", 7}, {"big", 9}};
    for (const TStyle& s : styles)
        if (style == QLatin1String(s.Name))
            return s.Cell;
    return 0;
}

QImage Checkerboard(int cell, int cells, uint32_t color1, uint32_t color2)
{
    // The tile is cells by cells squares of cell pixels; a square is color1 when the sum of its
    // column and row is even. For cell 4 and cells 2, pixel (5,2) lies in square (1,0), so it
    // takes color2.
    QImage tile(cell * cells, cell * cells, QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y) {
        // The values are written straight into the ARGB32 scan line, so they must be 0xAARRGGBB.
        auto* row = reinterpret_cast<uint32_t*>(tile.scanLine(y));
        for (int x = 0; x < tile.width(); ++x)
            row[x] = ((x / cell + y / cell) % 2 == 0) ? color1 : color2;
    }
    return tile;
}

// The colour boxes hold the class library's colour values (0x00BBGGRR or a system colour).
uint32_t ArgbOfColor(TColor color)
{
    // ColorToRGB turns a system colour into a plain one; red and blue then swap places and alpha
    // is made opaque. For example, 0x0000FF (red) becomes 0xFFFF0000.
    const TColor rgb = ColorToRGB(color);
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

TColor ColorOfArgb(uint32_t argb)
{
    // The inverse of ArgbOfColor, dropping alpha: 0xFF008000 gives 0x008000, since green keeps its
    // place.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

} // namespace

// A two-by-two tile, so "big" gives 18 by 18 pixels; a null image tells callers the style is
// unknown.
QImage MakeBackdropTile(const QString& style, uint32_t color1, uint32_t color2)
{
    const int cell = CellOfStyle(style);
    return cell ? Checkerboard(cell, 2, color1, color2) : QImage();
}

namespace {

// The default backdrop is the "smaller" style in these two colours.
constexpr uint32_t kDefaultBackdropColor1 = 0xFFEBEBEB;
constexpr uint32_t kDefaultBackdropColor2 = 0xFFFFFFFF;

} // namespace

QImage DefaultBackdropTile()
{
    // Six cells of 4 pixels make a 24 by 24 tile; it repeats the same pattern as the 8 by 8
    // "smaller" tile.
    return Checkerboard(4, 6, kDefaultBackdropColor1, kDefaultBackdropColor2);
}

void PushEditingOptionsToDocuments(const QImage& tile)
{
    // The tile is stored even with no main form; only the refresh of open documents is skipped.
    SetEditingOptionsTile(tile);
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (!main)
        return;
    // Each MDI child refreshes by a click on its own Button9; children without an enabled one keep
    // their old backdrop.
    for (int i = 0; i < main->MDIChildCount(); ++i) {
        TForm* child = main->MDIChildren(i);
        auto* button = child ? qobject_cast<TControl*>(child->FindComponent(QStringLiteral("Button9"))) : nullptr;
        if (button && button->Enabled())
            ClickComponent(button);
    }
}

Tsetwindow::Tsetwindow(QWidget* owner) : TForm(owner)
{
    RegisterSettingsClasses();
    setwindow = this;
    // The documents always find a backdrop here.
    TakeDefaultBackdrop();
    LoadDefinition(QStringLiteral(":/settings/setwindow.wdf"));
}

Tsetwindow::~Tsetwindow()
{
    if (setwindow == this)
        setwindow = nullptr;
}

TsuiColorBox* Tsetwindow::Box(int n) const
{
    return qobject_cast<TsuiColorBox*>(FindComponent(QStringLiteral("suiColorBox%1").arg(n)));
}

uint32_t Tsetwindow::BoxColor(int n) const
{
    TsuiColorBox* box = Box(n);
    // A missing box reads as opaque black.
    return box ? ArgbOfColor(box->Selected()) : 0xFF000000u;
}

void Tsetwindow::SetBoxColor(int n, uint32_t argb)
{
    if (TsuiColorBox* box = Box(n))
        box->SetSelected(ColorOfArgb(argb));
}

QString Tsetwindow::StyleText() const
{
    auto* box = qobject_cast<TControl*>(FindComponent(QStringLiteral("suiComboBox1")));
    return box ? box->Text().trimmed() : QString();
}

QImage Tsetwindow::PreviewImage() const
{
    return preview_;
}

void Tsetwindow::FormCreate(TObject*)
{
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
    // The dialog opens at its first page, "Background Color".
    auto* pages = qobject_cast<TsuiPageControl*>(FindComponent(QStringLiteral("suiPageControl1")));
    auto* first = qobject_cast<TsuiTabSheet*>(FindComponent(QStringLiteral("suiTabSheet1")));
    if (pages && first)
        pages->SetActivePage(first);
    // The first colour starts as the system's scroll-bar grey, the second green.
    SetBoxColor(1, ArgbOfColor(0xFF000000u));
    SetBoxColor(2, 0xFF008000u);
    TakeMainWindowSkin(*this);
    // Runs after both colours are set, so the first preview uses them.
    DrawPreview();
}

void Tsetwindow::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
    // The dialog opens with what is in effect, so that OK at once changes nothing; OK on either
    // page stores the colours of both, so the page not opened must hold them too.
    LoadBackdrop();
    LoadGridAndSelectionColors();
}

void Tsetwindow::LoadBackdrop()
{
    // The style is set before the colours because DrawPreview reads the combo box text.
    if (auto* box = qobject_cast<TControl*>(FindComponent(QStringLiteral("suiComboBox1"))))
        box->SetText(BackdropStyle);
    SetBoxColor(1, BackdropColor1);
    SetBoxColor(2, BackdropColor2);
    DrawPreview();
}

void Tsetwindow::TakeDefaultBackdrop()
{
    BackgroundTile = DefaultBackdropTile();
    BackdropStyle = QStringLiteral("smaller");
    BackdropColor1 = kDefaultBackdropColor1;
    BackdropColor2 = kDefaultBackdropColor2;
}

void Tsetwindow::FormPaint(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tsetwindow::DrawPreview()
{
    auto* image = qobject_cast<TImage*>(FindComponent(QStringLiteral("Image2")));
    if (!image)
        return;
    // An unknown style leaves the previous preview as it was.
    const QImage tile = MakeBackdropTile(StyleText(), BoxColor(1), BoxColor(2));
    if (tile.isNull())
        return;
    // The white 120 by 87 frame is made once and reused; each redraw repaints only the inner
    // rectangle, where the brush repeats the tile.
    if (preview_.size() != QSize(120, 87)) {
        preview_ = QImage(120, 87, QImage::Format_ARGB32);
        preview_.fill(0xFFFFFFFF);
    }
    {
        // The painter ends with this block, before the image is converted.
        QPainter p(&preview_);
        p.fillRect(QRect(QPoint(6, 7), QPoint(112, 80)), QBrush(tile));
    }
    TBitmap bitmap;
    QImageToBitmap(preview_, bitmap);
    image->Picture()->Assign(&bitmap);
    image->Invalidate();
}

void Tsetwindow::suiComboBox1Change(TObject*)
{
    DrawPreview();
}

void Tsetwindow::suiColorBox1Change(TObject*)
{
    DrawPreview();
}

void Tsetwindow::suiColorBox2Change(TObject*)
{
    DrawPreview();
}

void Tsetwindow::suiTabSheet2Show(TObject*)
{
    // The editor state may have changed while the dialog was hidden, so the page reloads it each
    // time it is shown.
    LoadGridAndSelectionColors();
}

void Tsetwindow::LoadGridAndSelectionColors()
{
    TEditorState* state = EditorState();
    if (!state)
        return;
    // Box 5 holds the selection colour, box 3 GridColor2 and box 4 GridColor1;
    // TakeGridAndSelectionColors keeps the same mapping.
    SetBoxColor(5, state->SelectionColor);
    SetBoxColor(3, state->GridColor2);
    SetBoxColor(4, state->GridColor1);
}

void Tsetwindow::TakeGridAndSelectionColors()
{
    if (TEditorState* state = EditorState()) {
        state->SelectionColor = BoxColor(5);
        state->GridColor2 = BoxColor(3);
        state->GridColor1 = BoxColor(4);
    }
}

void Tsetwindow::suiButton1Click(TObject*)
{
    auto* box = qobject_cast<TsuiMessageDialog*>(FindComponent(QStringLiteral("suiMessageDialog1")));
    // Without the message dialog the changes are saved without asking; any answer other than 1
    // closes without saving.
    if (box) {
        box->SetIconType(suiWarning);
        box->SetText(QStringLiteral("Save changes to the Brelnova Studio parameter ?"));
        if (box->ShowModal() != 1) {
            Close();
            return;
        }
    }
    // A style typed by hand that names none of the four gives the default backdrop, and says so.
    BackgroundTile = MakeBackdropTile(StyleText(), BoxColor(1), BoxColor(2));
    // These values are overwritten by TakeDefaultBackdrop when the style proves unknown.
    BackdropStyle = StyleText();
    BackdropColor1 = BoxColor(1);
    BackdropColor2 = BoxColor(2);
    if (BackgroundTile.isNull()) {
        TakeDefaultBackdrop();
        if (box) {
            box->SetIconType(suiInformation);
            box->SetText(QStringLiteral("\"%1\" is not a backdrop style (big, midle, small or smaller): the documents "
                                        "take the default backdrop.")
                             .arg(StyleText()));
            box->ShowModal();
        }
    }
    TakeGridAndSelectionColors();
    PushEditingOptionsToDocuments(BackgroundTile);
    Close();
}

void Tsetwindow::suiButton10Click(TObject*)
{
    // movecolor1 to movecolor3 come from boxes 4, 3 and 5, the same order as GridColor1,
    // GridColor2 and SelectionColor; the backdrop goes back to the default.
    WriteConfiguration(QStringLiteral("default"), QStringLiteral("movecolor1"), EditColorToText(BoxColor(4)));
    WriteConfiguration(QStringLiteral("default"), QStringLiteral("movecolor2"), EditColorToText(BoxColor(3)));
    WriteConfiguration(QStringLiteral("default"), QStringLiteral("movecolor3"), EditColorToText(BoxColor(5)));
    TakeGridAndSelectionColors();
    TakeDefaultBackdrop();
    PushEditingOptionsToDocuments(BackgroundTile);
    Close();
}

void Tsetwindow::suiButton3Click(TObject*)
{
    if (TEditorState* state = EditorState()) {
        // Resets the grid and selection colours to fixed values without writing the configuration,
        // unlike suiButton10Click.
        state->GridColor1 = 0xFF8E8C8C;
        state->GridColor2 = 0xFFC0C0C0;
        state->SelectionColor = 0xFF000000;
    }
    TakeDefaultBackdrop();
    PushEditingOptionsToDocuments(BackgroundTile);
    Close();
}

void Tsetwindow::suiButton2Click(TObject*)
{
    Close();
}

void ShowEditingOptions()
{
    // The dialog is kept after closing, so later calls reuse it and FormShow reloads its values.
    if (!setwindow)
        new Tsetwindow(nullptr);
    // Modal: keys and strokes wait for it.
    setwindow->ShowModal();
}

#include "moc_setwindow.cpp"
