/*
 * Runs the text tool's options window. The constructor loads the window and marks it ready, and
 * FormCreate fills the size and opacity lists, the fill samples and the centre picker. Each
 * showing enables Timer1, whose single tick fills the font list, prepares the preview and draws
 * the first picture. After that, every change of a control goes through Edit1Change, which reads
 * and checks the boxes, renders the text, composites it over the checkerboard preview and keeps
 * only a cropped copy in TextImage. OK draws again and hands that copy to the active document, and
 * Cancel discards it.
 */
#include "document/iconset.h"

#include "document/command_dialog.h"
#include "document/editor_state.h"
#include "document/newiconview.h"
#include "document/selection.h"
#include "document/text_render.h"
#include "framework/beep.h"
#include "framework/bitmap.h"
#include "framework/combo_box.h"
#include "framework/exceptions.h"
#include "framework/graphics.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "framework/string_list.h"
#include "framework/sysutils.h"
#include "framework/timer.h"
#include "imaging/bitmap/bitmap32.h"
#include "imaging/bitmap/image32.h"
#include "platform/font_families.h"
#include "platform/help_viewer.h"
#include "platform/program_paths.h"
#include "skin/controls/check_box.h"
#include "skin/controls/color_box.h"

#include <QImage>
#include <cerrno>
#include <cstring>

Ticonset* iconset = nullptr;

namespace {

// False when there is no component of that name.
bool Checked(const TForm& form, const char* name)
{
    QObject* box = form.FindComponent(QLatin1String(name));
    return box && box->property("Checked").toBool();
}

// Packs the selected colour as 0xAARRGGBB, with black when the box is missing: clBlue with alpha
// 128 gives 0x800000FF.
ARGB ColourWithAlpha(const TForm& form, const char* box, int alpha)
{
    auto* colours = qobject_cast<TsuiCustomColorBox*>(form.FindComponent(QLatin1String(box)));
    const TColor c = ColorToRGB(colours ? colours->Selected() : clBlack);
    return ARGB(alpha & 0xFF) << 24 | ARGB(GetRValue(c)) << 16 | ARGB(GetGValue(c)) << 8 | GetBValue(c);
}

void ShowPicture(TImage* image, const QImage& picture)
{
    if (!image)
        return;
    TBitmap bitmap;
    QImageToBitmap(picture, bitmap);
    image->Picture()->Assign(&bitmap);
}

// A small sample of a fill: dark at the first colour's end, light at the second's.
QImage FillSample(int mode)
{
    QImage sample(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x) {
            // t runs from 0 to 1: along the columns, along the rows, or their average. Otherwise
            // it falls radially from the centre (11.5, 7.5), scaled by the half sizes, from 1
            // there to 0 at the ellipse's edge and beyond.
            double t = 0;
            if (mode == 1)
                t = x / 23.0;
            else if (mode == 2)
                t = y / 15.0;
            else if (mode == 3)
                t = (x / 23.0 + y / 15.0) / 2;
            else
                t = 1 - std::min(1.0, std::hypot((x - 11.5) / 12, (y - 7.5) / 8));
            // Mode 1 at x = 0 gives v = 40, and at x = 23 it gives 240; blue always stays 255.
            const int v = int(40 + 200 * t);
            sample.setPixel(x, y, qRgb(v, v, 255));
        }
    return sample;
}

// The picker's background: the centred fill over its 47 x 46 pixels.
QImage PickerBackground()
{
    QImage picture(47, 46, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The centre (23, 23) gets 240, and the corner (0, 0), about 32.5 pixels away, gets
            // about 62.
            const int v = int(60 + 180 * std::max(0.0, 1 - std::hypot(x - 23.0, y - 23.0) / 33));
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    return picture;
}

} // namespace

Ticonset::Ticonset(QWidget* owner) : TForm(owner)
{
    RegisterDocumentClasses();
    // The picture source is this window's, whoever asks for it.
    SetTextImageSource([] { return iconset ? static_cast<GpImage*>(iconset->TextImage) : nullptr; });
    LoadDefinition(QStringLiteral(":/document/iconset.wdf"));
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, true);
    // Set only after the definition has loaded, so change handlers fired while it loads return in
    // Edit1Change without rendering.
    ready_ = true;
}

Ticonset::~Ticonset()
{
    // The window owns TextImage and disposes of it here.
    GdipDisposeImage(TextImage);
    TextImage = nullptr;
    if (iconset == this)
        iconset = nullptr;
}

Ticonset& IconSet()
{
    if (!iconset)
        iconset = new Ticonset(nullptr);
    return *iconset;
}

namespace {
// The number of live TTextOptionsStayClosed guards; guards may nest, and any one of them is
// enough.
int textOptionsHeld = 0;
} // namespace

TTextOptionsStayClosed::TTextOptionsStayClosed() { ++textOptionsHeld; }
TTextOptionsStayClosed::~TTextOptionsStayClosed() { --textOptionsHeld; }

void ShowTextOptions()
{
    if (textOptionsHeld > 0)
        return;
    Ticonset& dialog = IconSet();
    TakeMainWindowSkin(dialog);
    dialog.Show();
    // Enabled on every showing; Timer1Timer turns it off again, so the font list and the preview
    // are refreshed once per showing.
    if (auto* timer = qobject_cast<TTimer*>(dialog.FindComponent(QStringLiteral("Timer1"))))
        timer->SetEnabled(true);
}

QString Ticonset::ComponentText(const char* name) const
{
    QObject* c = FindComponent(QLatin1String(name));
    return c ? c->property("Text").toString() : QString();
}

void Ticonset::FormCreate(TObject*)
{
    TakeMainWindowSkin(*this);
    FontStyle = 0;
    FillMode = 1;
    GradientCenterX = GradientCenterY = 200;
    QStringList sizes;
    // Sizes "1" to "39" followed by one empty item; the opacities below run from "255" down to
    // "0", 256 items.
    for (int n = 1; n <= 39; ++n)
        sizes << QString::number(n);
    sizes << QString();
    QStringList opacities;
    for (int n = 255; n >= 0; --n)
        opacities << QString::number(n);
    // Replaces a combo's items and then sets its text; a combo that is missing is skipped.
    auto fill = [&](const char* name, const QStringList& items, const QString& text) {
        if (auto* combo = qobject_cast<TCustomComboBox*>(FindComponent(QLatin1String(name)))) {
            combo->Items()->Clear();
            for (const QString& item : items)
                combo->Items()->Add(item);
            combo->SetText(text);
        }
    };
    // The text starts black and fades into blue, so each fill shows at once.
    if (auto* box = qobject_cast<TsuiCustomColorBox*>(FindComponent(QStringLiteral("suiColorBox1"))))
        box->SetSelected(clBlack);
    if (auto* box = qobject_cast<TsuiCustomColorBox*>(FindComponent(QStringLiteral("suiColorBox2"))))
        box->SetSelected(clBlue);
    fill("fontsize", sizes, QStringLiteral("32"));
    fill("ap1", opacities, QStringLiteral("255"));
    fill("ap2", opacities, QStringLiteral("255"));
    // Sample1 to Sample4 show fill modes 1 to 4; Sample5 shows mode 4's sample again.
    for (int mode = 1; mode <= 4; ++mode)
        ShowPicture(qobject_cast<TImage*>(FindComponent(QStringLiteral("Sample%1").arg(mode))), FillSample(mode));
    ShowPicture(qobject_cast<TImage*>(FindComponent(QStringLiteral("Sample5"))), FillSample(4));
    DrawPicker(28, 28);
}

void Ticonset::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Ticonset::FormClose(TObject*, TCloseAction&)
{
    // Closing ends the suspension started by suiTabControl1MouseMove.
    if (TEditorState* s = EditorState())
        s->ShortcutsSuspended = 0;
}

void Ticonset::suiTabControl1MouseMove(TObject*, TShiftState, int, int)
{
    // Typing here must not choose the main window's tools.
    if (TEditorState* s = EditorState())
        s->ShortcutsSuspended = 1;
}

// Repaints the whole background, then draws a 6 x 6 marker whose top-left corner is (x - 3, y -
// 3): a black one-pixel frame around a red 4 x 4 square. For (28, 28) the marker covers 25 to 30
// on each axis, and pixels outside 47 x 46 are clipped.
void Ticonset::DrawPicker(int x, int y)
{
    QImage picture = PickerBackground();
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 6; ++dx) {
            const int px = x - 3 + dx, py = y - 3 + dy;
            if (picture.rect().contains(px, py))
                picture.setPixel(px, py, (dx == 0 || dy == 0 || dx == 5 || dy == 5) ? qRgb(0, 0, 0) : qRgb(255, 0, 0));
        }
    ShowPicture(qobject_cast<TImage*>(FindComponent(QStringLiteral("okcan"))), picture);
}

void Ticonset::PreparePreview()
{
    // The preview bitmap takes the control's size and is tiled inside a one-pixel border. When
    // suiTabControl2 exists, the preview is centred across it: a tab 300 wide with a preview 100
    // wide gives a left of 100.
    auto* preview = qobject_cast<TImage32*>(FindComponent(QStringLiteral("up")));
    if (!preview)
        return;
    preview->BeginUpdate();
    preview->Bitmap()->SetSize(preview->Width(), preview->Height());
    FillWithTile(*preview->Bitmap(), Rect(1, 1, preview->Width() - 1, preview->Height() - 1));
    preview->EndUpdate();
    if (auto* tab = qobject_cast<TControl*>(FindComponent(QStringLiteral("suiTabControl2"))))
        preview->SetLeft((tab->Width() - preview->Width()) / 2);
    preview->Changed();
}

void Ticonset::Timer1Timer(TObject*)
{
    // The typed font name is kept across the refill of the list.
    if (auto* combo = qobject_cast<TCustomComboBox*>(FindComponent(QStringLiteral("suiComboBox1")))) {
        const QString text = combo->Text();
        combo->Items()->Clear();
        for (const QString& family : InstalledFontFamilies())
            combo->Items()->Add(family);
        combo->SetText(text);
    }
    if (auto* timer = qobject_cast<TTimer*>(FindComponent(QStringLiteral("Timer1"))))
        timer->SetEnabled(false);
    PreparePreview();
    // The first render, now that the font list is filled.
    Edit1Change(this);
}

void Ticonset::Edit1Change(TObject*)
{
    // The window definition sets texts while it loads; the first render waits for the timer.
    if (!ready_)
        return;
    // Every number is read and checked before anything is drawn. A StrToInt failure or a range
    // check therefore throws with TextImage and the preview as they were.
    TTextRenderChoice c;
    c.Text = ComponentText("Edit1");
    c.FontName = ComponentText("suiComboBox1");
    // The numbers are read first: a text that is no number keeps the previous picture.
    c.FontSize = StrToInt(ComponentText("fontsize"));
    // A glyph of thousands of pixels only takes time to draw into a picture 61 rows high.
    if (c.FontSize < 1 || c.FontSize > 999)
        throw Exception(QStringLiteral("The font size must be from 1 to 999"));
    const int alpha1 = StrToInt(ComponentText("ap1"));
    const int alpha2 = StrToInt(ComponentText("ap2"));
    // Only the low byte would reach the colour: 256 would draw nothing, 300 a faint text.
    for (const int alpha : {alpha1, alpha2})
        if (alpha < 0 || alpha > 255)
            throw Exception(QStringLiteral("The opacity must be from 0 to 255"));
    // Both boxes checked forces 3; otherwise the style set by the last check box click stays.
    if (Checked(*this, "suiCheckBox1") && Checked(*this, "suiCheckBox2"))
        FontStyle = 3;
    c.FontStyle = FontStyle;
    c.FillMode = FillMode;
    c.Color1 = ColourWithAlpha(*this, "suiColorBox1", alpha1);
    c.Color2 = ColourWithAlpha(*this, "suiColorBox2", alpha2);
    c.CenterX = GradientCenterX;
    c.CenterY = GradientCenterY;
    // Shapes are smoothed for the format the picture will land on.
    Tnewiconview* doc = ActiveDocument();
    c.Smooth = !doc || doc->FormatTable.Kind(doc->CurrentFormat()) == QLatin1String("XP");

    TRect box;
    // box receives the bounds used for cropping; picture may be null when nothing was drawn.
    GpBitmap* picture = RenderTextPicture(c, box);

    if (auto* preview = qobject_cast<TImage32*>(FindComponent(QStringLiteral("up")))) {
        preview->BeginUpdate();
        TBitmap32* b = preview->Bitmap();
        // The bitmap is resized only when the control's size has changed.
        if (b->Width() != preview->Width() || b->Height() != preview->Height())
            b->SetSize(preview->Width(), preview->Height());
        // The checkerboard is painted again on each render, so the previous text does not show
        // under the new one.
        FillWithTile(*b, Rect(1, 1, b->Width() - 1, b->Height() - 1));
        if (picture) {
            const QImage& from = *GdipImageData(picture);
            // The text is composited pixel by pixel, with its top-left corner at the preview's.
            for (int y = 0; y < from.height(); ++y)
                for (int x = 0; x < from.width(); ++x)
                    b->BlendPixelSafe(x, y, from.pixel(x, y));
        }
        preview->EndUpdate();
        preview->Changed();
    }

    // The old cropped picture goes first, and the full render goes after cropping, so only the
    // cropped copy is kept.
    GdipDisposeImage(TextImage);
    TextImage = CropTextPicture(picture, box);
    GdipDisposeImage(picture);
}

void Ticonset::SetFillMode(int mode, bool render)
{
    FillMode = mode;
    // suiRadioButton1 passes false: choosing the centred fill there draws nothing new, and the
    // picker renders as the centre moves.
    if (render)
        Edit1Change(this);
}

void Ticonset::suiRadioButton4Click(TObject*) { SetFillMode(1, true); }
void Ticonset::suiRadioButton5Click(TObject*) { SetFillMode(2, true); }
void Ticonset::suiRadioButton6Click(TObject*) { SetFillMode(3, true); }
void Ticonset::suiRadioButton7Click(TObject*) { SetFillMode(4, true); }
void Ticonset::suiRadioButton1Click(TObject*) { SetFillMode(4, false); }

void Ticonset::suiCheckBox1Click(TObject*)
{
    const bool bold = Checked(*this, "suiCheckBox1"), italic = Checked(*this, "suiCheckBox2");
    // Bold alone gives 1, italic alone 2, both 3 and neither 0.
    FontStyle = bold && italic ? 3 : italic ? 2 : bold ? 1 : 0;
    Edit1Change(this);
}

void Ticonset::suiCheckBox2Click(TObject* Sender)
{
    // Either box recomputes the style from both.
    suiCheckBox1Click(Sender);
}

void Ticonset::okcanMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    // A drag starts only while suiRadioButton1 is checked; with any other fill, a press leaves
    // PickingCenter false.
    if (Checked(*this, "suiRadioButton1"))
        PickingCenter = true;
}

void Ticonset::okcanMouseMove(TObject*, TShiftState, int X, int Y)
{
    // Moves after the button is released, or that never began on the picker, change nothing.
    if (!PickingCenter)
        return;
    DrawPicker(X, Y);
    // The centre is stored as picker coordinates, exactly as the mouse reports them.
    GradientCenterX = X;
    GradientCenterY = Y;
    Edit1Change(this);
}

void Ticonset::okcanMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    PickingCenter = false;
}

void Ticonset::suiButton1Click(TObject*)
{
    // The picture is drawn again from the boxes as they read now: a number refused while it was
    // typed must not leave the picture of an earlier one to be placed.
    Edit1Change(this);
    // Nothing drawn (an empty text, a font that draws no pixel): there is nothing to place.
    if (!TextImage) {
        MessageBeep(0);
        return;
    }
    // The picture is placed by clicking the active document's BitBtn17 by name; the window closes
    // only after that. An exception thrown in Edit1Change above stops both.
    ClickActiveDocument(QStringLiteral("BitBtn17"));
    Close();
}

void Ticonset::suiButton2Click(TObject*)
{
    // Cancel discards the picture, so nothing is left for a document to take.
    GdipDisposeImage(TextImage);
    TextImage = nullptr;
    Close();
}

void Ticonset::suiForm1TitleBarHelpBtnClick(TObject*, int)
{
    // Opens a help topic inside a file in the program folder; a failure throws with the text of
    // errno.
    if (!HtmlHelp(this, ProgramPath(QStringLiteral("dodozizozodazo.zed")) + QStringLiteral("::/2_1.htm#Text"), 1, 0))
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
}

#include "moc_iconset.cpp"
