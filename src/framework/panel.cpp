/*
 * Draws a panel from the outside in: an optional two-pixel single border, the outer bevel, a gap
 * of BorderWidth, the inner bevel, and then the caption in the rectangle that is left. Frame3D
 * shrinks the rectangle it is given, so each later step lands inside the earlier ones. The setters
 * that change edge widths call Realign, because AdjustClientRect derives the children's area from
 * those same settings.
 */
#include "framework/panel.h"

#include "framework/canvas.h"

#include <QPainter>

// Draws width rings, each one pixel wide, with the top and left in topColor and the bottom and
// right in bottomColor. rect comes back shrunk by width on every side; for example, width 2 on
// (0,0,10,10) leaves (2,2,8,8).
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width)
{
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    for (int i = 0; i < width; ++i) {
        // Right and Bottom are exclusive, so the last pixel column and row sit one inside them.
        const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
        canvas->Pen()->SetColor(topColor);
        canvas->Polyline({{l, b}, {l, t}, {r, t}});
        canvas->Pen()->SetColor(bottomColor);
        canvas->Polyline({{r, t}, {r, b}, {l - 1, b}});
        InflateRect(rect, -1, -1);
    }
}

TCustomPanel::TCustomPanel(QWidget* parent) : TCustomControl(parent)
{
    SetBounds(0, 0, 185, 41);
    SetParentFont(true);
}

void TCustomPanel::SetBevelInner(TBevelCut b)
{
    bevelInner_ = b;
    Realign();
    update();
}

void TCustomPanel::SetBevelOuter(TBevelCut b)
{
    bevelOuter_ = b;
    Realign();
    update();
}

void TCustomPanel::SetBevelWidth(int w)
{
    // A width below 1 becomes 1.
    bevelWidth_ = std::max(1, w);
    Realign();
    update();
}

void TCustomPanel::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
    Realign();
    update();
}

void TCustomPanel::SetAlignment(TAlignment a)
{
    // Alignment moves only the caption, not the client area, so a repaint is enough and nothing is
    // realigned.
    alignment_ = a;
    update();
}

void TCustomPanel::TextChanged() { update(); }

void TCustomPanel::AdjustClientRect(TRect& rect) const
{
    TCustomControl::AdjustClientRect(rect);
    // For example, bsSingle with both bevels set and a bevel width of 2 gives 2 + 2 + 2 = 6 on
    // each side.
    int edge = borderStyle_ == bsSingle ? 2 : 0;
    if (bevelOuter_ != bvNone)
        edge += bevelWidth_;
    if (bevelInner_ != bvNone)
        edge += bevelWidth_;
    InflateRect(rect, -edge, -edge);
}

void TCustomPanel::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // Two one-pixel rings, which matches the 2 that AdjustClientRect reserves for bsSingle.
    if (borderStyle_ == bsSingle) {
        Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
        Frame3D(c, r, cl3DDkShadow, cl3DLight, 1);
    }
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        // bvSpace takes up the bevel width without drawing anything.
        if (cut == bvSpace) {
            InflateRect(r, -bevelWidth_, -bevelWidth_);
            return;
        }
        const bool raised = cut == bvRaised;
        Frame3D(c, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, bevelWidth_);
    };
    bevel(bevelOuter_);
    InflateRect(r, -BorderWidth(), -BorderWidth());
    bevel(bevelInner_);
    const QString text = Caption();
    if (text.isEmpty())
        return;
    QPainter& p = *c->Handle();
    p.setFont(Font()->ToQFont());
    // A disabled panel draws its caption in the button shadow colour.
    p.setPen(Enabled() ? QtFontColor() : ColorToQColor(clBtnShadow));
    const int h = alignment_ == taLeftJustify ? Qt::AlignLeft : alignment_ == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    p.drawText(QRect(r.Left, r.Top, r.Width(), r.Height()), h | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
}

#include "moc_panel.cpp"
