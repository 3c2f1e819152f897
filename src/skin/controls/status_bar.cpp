/*
 * Draws a skinned status bar docked at the bottom of its form. It shows either one simple text or
 * a row of panels, plus a size grip when the form is sizeable. TStatusPanel items live in a
 * TStatusPanels collection that repaints the bar on any change. The bar colour comes from the
 * theme lookup for its style and optional file theme, which is watched with free notifications.
 * Painting goes to an offscreen buffer that is copied to the canvas at the end. A left press in
 * the grip starts a system resize of the window, or else a manual resize that MouseMove tracks
 * until the left button is released.
 */
#include "skin/controls/status_bar.h"

#include "framework/canvas.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/forms.h"
#include "skin/menus.h"
#include "skin/theme_lookup.h"

#include <QCursor>
#include <QWindow>

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const QString& v)
{
    text_ = v;
    Changed(false);
}

void TStatusPanel::SetWidth(int v)
{
    width_ = v;
    // Width changes pass true and other property changes pass false; TStatusPanels::Update ignores
    // its argument and repaints the whole bar.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment v)
{
    alignment_ = v;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel v)
{
    bevel_ = v;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle v)
{
    style_ = v;
    Changed(false);
}

void TStatusPanel::Assign(TPersistent* source)
{
    // A source that is not a panel falls back to the base Assign.
    auto* src = dynamic_cast<TStatusPanel*>(source);
    if (!src) {
        TCollectionItem::Assign(source);
        return;
    }
    text_ = src->text_;
    width_ = src->width_;
    alignment_ = src->alignment_;
    bevel_ = src->bevel_;
    style_ = src->style_;
    // A single Changed call after all fields are copied.
    Changed(true);
}

TStatusPanels::TStatusPanels(TsuiStatusBar* bar)
    : TCollection(CollectionItemFactory<TStatusPanel>()), bar_(bar)
{
}

void TStatusPanels::Update(TCollectionItem*)
{
    // The bar may be null; the repaint is only scheduled through update.
    if (bar_)
        bar_->update();
}

// ---------------------------------------------------------------------------------------------

TsuiStatusBar::TsuiStatusBar(QWidget* parent) : TCustomControl(parent), panels_(std::make_unique<TStatusPanels>(this))
{
    InstallSkinFontSubstitutes();
    SetControlStyle((ControlStyle() & ~TControlStyle(csAcceptsControls)) | csOpaque);
    SetFillsBackground(false);
    SetBounds(Left(), Top(), 200, 19);
    SetAlign(alBottom);
    // The first style comes from the parent through StartUIStyle, and SetUIStyle then applies its
    // colour.
    style_ = StartUIStyle(parent);
    SetUIStyle(style_);
}

TsuiStatusBar::~TsuiStatusBar()
{
    // The panels are released in the destructor body, before the base destructors run.
    panels_.reset();
}

void TsuiStatusBar::SetFileTheme(TsuiFileTheme* fileTheme)
{
    // The notification registration changes only when the theme differs, but the style is
    // reapplied every time.
    if (fileTheme != fileTheme_) {
        if (fileTheme_)
            RemoveFreeNotification(fileTheme_);
        fileTheme_ = fileTheme;
        if (fileTheme_)
            FreeNotification(fileTheme_);
    }
    SetUIStyle(style_);
}

void TsuiStatusBar::Notification(QObject* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fileTheme_) {
        fileTheme_ = nullptr;
        // Losing the file theme falls back to DeepBlue, not to the previous style.
        SetUIStyle(DeepBlue);
    }
}

void TsuiStatusBar::SetUIStyle(TsuiUIStyle style)
{
    style_ = style;
    SetPanelColor(ThemeColor(fileTheme_, style, ThemeItem::FormBackgroundColor));
    update();
}

void TsuiStatusBar::SetSimplePanel(bool v)
{
    simplePanel_ = v;
    update();
}

void TsuiStatusBar::SetSimpleText(const QString& v)
{
    simpleText_ = v;
    update();
}

void TsuiStatusBar::SetSizeGrip(bool v)
{
    sizeGrip_ = v;
    update();
}

void TsuiStatusBar::SetUseSystemFont(bool v)
{
    useSystemFont_ = v;
    update();
}

bool TsuiStatusBar::FormSizeable() const
{
    TForm* form = ParentForm();
    return form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin);
}

bool TsuiStatusBar::FormMaximized() const
{
    TForm* form = ParentForm();
    return form && form->WindowState() == wsMaximized;
}

TRect TsuiStatusBar::PanelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panels_->Items(i)->Width();
    // The last panel reaches to the end of the bar.
    const int right = index == panels_->Count() - 1 ? Width() : left + panels_->Items(index)->Width();
    // Each panel starts at the sum of the widths before it, and its right edge is pulled in by 2
    // pixels, never past its left. With widths 50 and 80 on a 200-wide bar, the second and last
    // panel spans 50..198.
    return Rect(left, 2, std::max(left, right - 2), Height());
}

// A 15x15 square in the bottom-right corner; a 200x19 bar gives (184,3)-(199,18).
TRect TsuiStatusBar::GripRect() const { return Rect(Width() - 16, Height() - 16, Width() - 1, Height() - 1); }

// Uses the same conditions the painting uses to draw the grip lines, so the cursor and the press
// match what is shown.
bool TsuiStatusBar::GripActive() const { return sizeGrip_ && FormSizeable() && !FormMaximized(); }

void TsuiStatusBar::Paint()
{
    TsuiOffscreen buffer(Width(), Height());
    TCanvas* c = buffer.Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Font()->Assign(Font());
    if (useSystemFont_) {
        // The system menu font and the button-text colour replace the bar's own font.
        SetSystemMenuFont(c->Font());
        c->Font()->SetColor(clBtnText);
    }

    auto drawText = [&](const TRect& r, const QString& text, TAlignment alignment) {
        // Status texts show "&" as it is.
        c->Brush()->SetStyle(bsClear);
        const int w = c->TextWidth(text), h = c->TextHeight(text);
        const int inner = r.Width() - 4;
        // The inner width leaves 2 pixels on each side. For a 100-wide panel and 40-wide text,
        // right-justified text starts at left + 58, and centred text at left + 30.
        const int x = r.Left + 2 + (alignment == taRightJustify ? inner - w : alignment == taCenter ? (inner - w) / 2 : 0);
        // Text is clipped 1 pixel inside the rectangle and centred vertically.
        c->TextRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), x, r.Top + (r.Height() - h) / 2, text);
    };
    auto bevel = [&](const TRect& r, TStatusPanelBevel b) {
        if (b == pbNone)
            return;
        // Lowered means shadow on the top and left and highlight on the bottom and right; raised
        // is the reverse.
        const bool lowered = b == pbLowered;
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetColor(lowered ? clBtnShadow : clBtnHighlight);
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right, r.Top);
        c->Pen()->SetColor(lowered ? clBtnHighlight : clBtnShadow);
        c->MoveTo(r.Right - 1, r.Top + 1);
        c->LineTo(r.Right - 1, r.Bottom - 1);
        c->LineTo(r.Left, r.Bottom - 1);
    };

    // The simple text is used when SimplePanel is set or there are no panels.
    if (simplePanel_ || panels_->Count() == 0) {
        drawText(Rect(0, 2, Width(), Height()), simpleText_, taLeftJustify);
    } else {
        for (int i = 0; i < panels_->Count(); ++i) {
            TStatusPanel* panel = panels_->Items(i);
            const TRect r = PanelRect(i);
            bevel(r, panel->Bevel());
            // Owner-draw panels still get their bevel, but the text is left to the OnDrawPanel
            // handler, which receives the panel rectangle.
            if (panel->Style() == psOwnerDraw)
                Fire(OnDrawPanel, this, panel, r);
            else
                drawText(r, panel->Text(), panel->Alignment());
        }
    }

    // The grip corner is filled whenever the form is sizeable, even with the grip hidden, covering
    // any panel text there.
    if (FormSizeable()) {
        const TRect g = GripRect();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(g);
        if (sizeGrip_ && !FormMaximized()) {
            const int L = g.Left, T = g.Top, R = g.Right, B = g.Bottom;
            c->Pen()->SetStyle(psSolid);
            c->Pen()->SetWidth(1);
            c->Pen()->SetColor(clInactiveCaption);
            c->MoveTo(L + 1, B);
            c->LineTo(R, T + 1);
            // Three more diagonals, 4 pixels apart, follow the first one from the bottom edge to
            // the right edge.
            for (int i = 0; i < 3; ++i) {
                c->MoveTo(L + 4 * i + 5, B);
                c->LineTo(R, T + 1 + 4 * i + 4);
            }
            // On a bar taller than 19, the strip above the grip is also filled, down from y 3.
            if (Height() > 19)
                c->FillRect(Rect(Width() - 16, 3, Width() - 1, Height() - 16));
        }
    }
    buffer.CopyTo(Canvas());
}

void TsuiStatusBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !GripActive() || !PtInRect(GripRect(), {x, y}))
        return;
    TForm* form = ParentForm();
    bool systemResize = false;
    // MDI frames, windows without a handle, or a refused startSystemResize fall back to manual
    // sizing.
    if (!form->MdiFrame())
        if (QWindow* w = form->window()->windowHandle())
            systemResize = w->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
    if (!systemResize) {
        sizing_ = true;
        // The start point is kept in global coordinates because the bar moves with the form's
        // bottom edge while it is resized.
        sizeStart_ = mapToGlobal(QPoint(x, y));
        sizeStartSize_ = QSize(form->Width(), form->Height());
    }
}

void TsuiStatusBar::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    setCursor(GripActive() && PtInRect(GripRect(), {x, y}) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    if (!sizing_)
        return;
    if (TForm* form = ParentForm()) {
        const QPoint d = mapToGlobal(QPoint(x, y)) - sizeStart_;
        // The new size is the start size plus the mouse travel; from 400x300, a move of (30,-10)
        // gives 430x290.
        form->SetBounds(form->Left(), form->Top(), sizeStartSize_.width() + d.x(), sizeStartSize_.height() + d.y());
    }
}

void TsuiStatusBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only the left button's release ends manual sizing.
    if (button == mbLeft)
        sizing_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

bool TsuiStatusBar::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("Panels"), Qt::CaseInsensitive) == 0) {
        if (value.Kind != TDefValue::vkCollection)
            reader.Error(QStringLiteral("Collection expected"));
        // The panel list is cleared and rebuilt between BeginUpdate and EndUpdate, and each item's
        // properties are read straight into the newly added panel.
        panels_->BeginUpdate();
        panels_->Clear();
        for (const TDefValue::TItem& item : value.CollectionItems)
            reader.ReadProperties(panels_->Add(), item.Properties);
        panels_->EndUpdate();
        return true;
    }
    return TCustomControl::ReadDefinitionProperty(name, value, reader);
}

bool TsuiStatusBar::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnHint", OnHint, h, "TObject*") || TCustomControl::BindEvent(name, h);
}

#include "moc_status_bar.cpp"
