/*
 * Two caption controls drawn with Qt text routines. TCustomLabel paints itself onto its canvas,
 * while TStaticText draws its text after the windowed control's own painting. Setters store a
 * property and call update(). Setters that change how much room the text needs call AdjustSize
 * first when AutoSize is on. AutoSizeExtent gives the caption's measured size. TextFlags turns
 * alignment, layout, wrapping and accelerator settings into one set of Qt flags, used both to
 * measure and to paint.
 */
#include "framework/label.h"

#include "framework/canvas.h"

#include <QFontMetrics>
#include <QPainter>

// A new label starts at 65 x 17, sizes itself to its caption and takes its parent's colour.
TCustomLabel::TCustomLabel(QWidget* parent) : TGraphicControl(parent)
{
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
    SetParentColor(true);
}

void TCustomLabel::SetAlignment(TAlignment a)
{
    alignment_ = a;
    update();
}

void TCustomLabel::SetLayout(TTextLayout l)
{
    layout_ = l;
    update();
}

void TCustomLabel::SetWordWrap(bool v)
{
    wordWrap_ = v;
    if (AutoSize())
        AdjustSize();
    update();
}

void TCustomLabel::SetTransparent(bool v)
{
    transparent_ = v;
    update();
}

void TCustomLabel::SetShowAccelChar(bool v)
{
    showAccelChar_ = v;
    if (AutoSize())
        AdjustSize();
    update();
}

int TCustomLabel::TextFlags() const
{
    // Horizontal alignment comes from alignment_ and vertical alignment from layout_; any other
    // value falls back to left and top.
    int f = alignment_ == taRightJustify ? Qt::AlignRight : alignment_ == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    f |= layout_ == tlCenter ? Qt::AlignVCenter : layout_ == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
    if (wordWrap_)
        f |= Qt::TextWordWrap;
    // With this flag, "&x" draws an underlined x and "&&" draws one ampersand.
    f |= showAccelChar_ ? Qt::TextShowMnemonic : 0;
    return f;
}

QSize TCustomLabel::AutoSizeExtent() const
{
    QString text = Caption();
    if (!showAccelChar_)
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QFontMetrics fm(Font()->ToQFont());
    // An empty caption still measures one line high, as the framework does.
    if (text.isEmpty())
        return QSize(wordWrap_ ? Width() : 0, fm.height());
    // A wrapped label measures inside its current width, at least 1, so only the height grows with
    // the lines; an unwrapped one measures inside a 100000-wide box, which keeps it on one line.
    // Only left and top alignment are kept, so the box the text needs starts at the origin.
    const QRect r = fm.boundingRect(QRect(0, 0, wordWrap_ ? std::max(1, Width()) : 100000, 100000),
                                    TextFlags() & ~(Qt::AlignRight | Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter),
                                    Caption());
    // A wrapped label keeps its width and takes the text's height.
    return QSize(wordWrap_ ? Width() : r.width(), r.height());
}

void TCustomLabel::Paint()
{
    QPainter& p = *Canvas()->Handle();
    // A transparent label fills nothing, so what lies beneath shows through.
    if (!transparent_)
        p.fillRect(rect(), QtColor());
    p.setFont(Font()->ToQFont());
    const QRect r = rect();
    if (!Enabled()) {
        // Disabled text: white shadow one pixel down-right, grey text over it.
        p.setPen(ColorToQColor(clBtnHighlight));
        p.drawText(r.translated(1, 1), TextFlags(), Caption());
        p.setPen(ColorToQColor(clBtnShadow));
    } else {
        p.setPen(QtFontColor());
    }
    // When the label is disabled, the pen set above makes this the grey text over the shadow.
    p.drawText(r, TextFlags(), Caption());
}

TStaticText::TStaticText(QWidget* parent) : TWinControl(parent)
{
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
    SetParentColor(true);
}

QSize TStaticText::AutoSizeExtent() const
{
    const QFontMetrics fm(Font()->ToQFont());
    // A border adds 2 pixels on each side: a caption 40 wide and 15 high gives 44 x 19.
    const int edge = borderStyle_ == bsNone ? 0 : 2;
    return QSize(fm.horizontalAdvance(Caption()) + 2 * edge, fm.height() + 2 * edge);
}

void TStaticText::PaintControl()
{
    TWinControl::PaintControl();
    QPainter& p = *Canvas()->Handle();
    p.setFont(Font()->ToQFont());
    p.setPen(Enabled() ? QtFontColor() : ColorToQColor(clBtnShadow));
    const int h = alignment_ == taRightJustify ? Qt::AlignRight : alignment_ == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    // Static text is always drawn top-aligned and never wraps.
    p.drawText(rect(), h | Qt::AlignTop | (showAccelChar_ ? Qt::TextShowMnemonic : 0), Caption());
}

#include "moc_label.cpp"
