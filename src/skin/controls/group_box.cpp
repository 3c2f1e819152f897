/*
 * A panel that frames its children with a line broken by a caption. ApplyStyle pushes the style
 * and file theme to the children through ContainerApplyUIStyle and takes the border and font
 * colours from the theme. AdjustClientRect keeps children clear of the frame and caption, and
 * Paint draws the frame and caption into an offscreen buffer before copying it to the canvas.
 */
#include "skin/controls/group_box.h"

#include "framework/canvas.h"
#include "skin/skin_drawing.h"
#include "skin/theme_lookup.h"

#include <QFontMetrics>
#include <cstdlib>

TsuiCustomGroupBox::TsuiCustomGroupBox(QWidget* parent) : TsuiCustomPanel(parent)
{
    SetBounds(Left(), Top(), 185, 105);
    SetParentColor(true);
    style_ = StartUIStyle(parent);
    // The style is applied at creation with no file theme attached yet.
    ApplyStyle(style_, fileTheme_);
}

void TsuiCustomGroupBox::SetFileTheme(TsuiFileTheme* fileTheme)
{
    if (fileTheme != fileTheme_) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    SetUIStyle(style_);
}

void TsuiCustomGroupBox::Notification(QObject* AComponent, TOperation Operation)
{
    TsuiCustomPanel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        // Children are reset to DeepBlue with no theme, and then SetUIStyle applies DeepBlue to
        // the box itself.
        ContainerApplyUIStyle(this, DeepBlue, nullptr);
        SetUIStyle(DeepBlue);
    }
}

void TsuiCustomGroupBox::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    ApplyStyle(style, fileTheme_);
    update();
}

void TsuiCustomGroupBox::ApplyStyle(TsuiUIStyle style, TsuiFileTheme* fileTheme)
{
    ContainerApplyUIStyle(this, style, fileTheme);
    borderColor_ = ThemeColor(fileTheme, style, ThemeItem::ControlBorderColor);
    Font()->SetColor(ThemeColor(fileTheme, style, ThemeItem::ControlFontColor));
}

void TsuiCustomGroupBox::SetGroupCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TsuiCustomGroupBox::SetBorderColor(TColor c)
{
    borderColor_ = c;
    update();
}

// The top inset follows the font. A Height of -11 gives 11 + 5 = 16 pixels; the other sides are
// inset 3 pixels.
void TsuiCustomGroupBox::AdjustClientRect(TRect& rect) const
{
    rect.Left += 3;
    rect.Right -= 3;
    rect.Bottom -= 3;
    rect.Top += std::abs(Font()->Height()) + 5;
}

void TsuiCustomGroupBox::FontChanged()
{
    TsuiCustomPanel::FontChanged();
    // The client rect depends on the font height, so children are realigned after a font change.
    Realign();
    update();
}

void TsuiCustomGroupBox::EnabledChanged()
{
    TsuiCustomPanel::EnabledChanged();
    update();
}

void TsuiCustomGroupBox::Paint()
{
    TsuiOffscreen buffer(Width(), Height());
    TCanvas* c = buffer.Canvas();
    const TRect R = ClientRect();
    if (Transparent()) {
        PaintPanel(c);
    } else {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(R);
    }
    c->Font()->Assign(Font());
    const int h = std::abs(Font()->Height());
    // The frame's top line runs through the middle of the caption; with h = 13 it lies 7 pixels
    // below R.Top.
    const int y = h / 2 + R.Top + 1;
    const int captionWidth = caption_.isEmpty() ? 0 : MnemonicTextExtent(Font(), caption_).cx;
    c->Pen()->SetColor(borderColor_);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    // The frame is drawn from just right of the left corner, down the left side, along the bottom,
    // up the right side, and back left. It stops at the caption's end plus 6 pixels, leaving a gap
    // from R.Left + 2 for the caption at x 5. With no caption the line closes at R.Left.
    c->MoveTo(R.Left + 2, y);
    c->LineTo(R.Left, y);
    c->LineTo(R.Left, R.Bottom - 1);
    c->LineTo(R.Right - 1, R.Bottom - 1);
    c->LineTo(R.Right - 1, y);
    c->LineTo(caption_.isEmpty() ? R.Left : R.Left + captionWidth + 6, y);
    if (!caption_.isEmpty()) {
        // A clear brush keeps the caption from painting a box over the background behind it.
        c->Brush()->SetStyle(bsClear);
        if (!Enabled())
            c->Font()->SetColor(0x808080);
        DrawMnemonicTextAt(c, 5, 0, caption_);
    }
    buffer.CopyTo(Canvas());
}

#include "moc_group_box.cpp"
