/*
 * An in-place cell editor for a grid that can show a button on its right edge. With the ellipsis
 * style a click on that button goes to the grid's EditButtonClicked; with the pick-list style it
 * opens a drop-down list that the grid fills for the current cell. TPopupListbox is a frameless
 * top-level list that never takes the focus, so keys keep arriving at the editor, which passes
 * them on to the list while it is open. A mouse release in the list calls back into ListMouseUp,
 * which closes the list and takes the selected string when the release landed inside it. The flags
 * listVisible_, pressed_ and tracking_ are shared by the mouse, key and paint handlers.
 */
#include "controls/inplace_edit.h"

#include "controls/draw_grid.h"
#include "framework/canvas.h"
#include "framework/string_list.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

// ---- TPopupListbox ---------------------------------------------------------------------------------

TPopupListbox::TPopupListbox(TRxInplaceEdit* editor) : TCustomListBox(nullptr), editor_(editor)
{
    // KeyPress reads the time through Clock, so the type-ahead timeout depends only on what this
    // returns.
    Clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // A window of its own over everything that never takes the focus from the editor.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The inner list widget takes no focus, so keystrokes stay with the editor's line edit and
    // reach the list only through TRxInplaceEdit::KeyDown.
    ListWidget()->setFocusPolicy(Qt::NoFocus);
    ListWidget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetParentFont(false);
    // The list starts hidden; DropDown shows it.
    TControl::SetVisible(false);
}

void TPopupListbox::KeyPress(QChar& key)
{
    TCustomListBox::KeyPress(key);
    // Backspace and Escape (27) reset the type-ahead buffer instead of extending it.
    if (key == QLatin1Char('\b') || key == QChar(27)) {
        searchText_.clear();
        return;
    }
    // Only characters from 32 to 255 extend the search; control characters and wider code points
    // are left to the base handling alone.
    if (key.unicode() < 32 || key.unicode() > 255)
        return;
    const qint64 now = Clock();
    // A pause of more than 4000 ms starts a new search: typing "a" then "b" within 4 s searches
    // for "ab", but "b" typed 5 s later searches for "b".
    if (now - lastKeyTime_ > 4000)
        searchText_.clear();
    lastKeyTime_ = now;
    // The buffer stops growing at 32 characters, but each further key still reruns the search.
    if (searchText_.size() < 32)
        searchText_ += key;
    // The first item whose text starts with the buffer, ignoring case, is selected; with no match
    // the selection stays as it was.
    for (int i = 0; i < Count(); ++i) {
        if (Items()->Strings(i).startsWith(searchText_, Qt::CaseInsensitive)) {
            SetItemIndex(i);
            break;
        }
    }
    // The key is consumed so that nothing further acts on it.
    key = QChar();
}

void TPopupListbox::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomListBox::MouseUp(button, shift, x, y);
    // x and y are in list coordinates; ListMouseUp uses them to tell whether the release landed
    // inside the list.
    editor_->ListMouseUp(x, y);
}

// ---- TRxInplaceEdit --------------------------------------------------------------------------------

TRxInplaceEdit::TRxInplaceEdit(TRxDrawGrid* grid) : TInplaceEdit(grid)
{
    // The button is as wide as a scroll bar, which matches the drop button of a combo box.
    buttonWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    SetFillsBackground(true);
}

TRxDrawGrid* TRxInplaceEdit::RxGrid() const { return static_cast<TRxDrawGrid*>(Grid()); }

void TRxInplaceEdit::SetAlignment(TAlignment a)
{
    if (a == alignment_)
        return;
    alignment_ = a;
    // Horizontal alignment is mapped to Qt flags, and the text is always centred vertically.
    LineEdit()->setAlignment((a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TRxInplaceEdit::SetEditStyle(TEditStyle style)
{
    if (style == editStyle_)
        return;
    editStyle_ = style;
    if (style == esPickList) {
        // The pick list is created on first use and then kept for later cells.
        if (!pickList_) {
            pickList_ = new TPopupListbox(this);
            // It is reparented with its own window flags, so it stays a top-level tool window
            // while the editor owns it.
            pickList_->setParent(this, pickList_->windowFlags());
            pickList_->SetItemHeight(11);
        }
        activeList_ = pickList_;
    } else {
        // Only the pick-list style has a list, so for any other style DropDown and CloseUp return
        // at once.
        activeList_ = nullptr;
    }
    // The line edit's width depends on whether a button is shown.
    BoundsChanged();
    update();
}

void TRxInplaceEdit::UpdateContents()
{
    TRxDrawGrid* g = RxGrid();
    // Alignment and style are fetched for the current cell on every refresh, so the editor follows
    // the grid's cursor.
    SetAlignment(g->CellEditAlignment(g->Col(), g->Row()));
    SetEditStyle(g->CellEditStyle(g->Col(), g->Row()));
    // The cell's text is not an edit of the cell.
    TNotifyEvent change = std::move(OnChange);
    OnChange = nullptr;
    try {
        TInplaceEdit::UpdateContents();
    } catch (...) {
        OnChange = std::move(change);
        throw;
    }
    OnChange = std::move(change);
}

TRect TRxInplaceEdit::ButtonRect() const
{
    // An empty rectangle makes OverButton false and makes PaintControl skip the button.
    if (editStyle_ == esSimple)
        return {};
    return Rect(Width() - buttonWidth_, 0, Width(), Height());
}

void TRxInplaceEdit::BoundsChanged()
{
    // The line edit stops at the button's left edge, clamped at 0 when the editor is narrower than
    // the button.
    const int right = editStyle_ == esSimple ? Width() : std::max(Width() - buttonWidth_, 0);
    LineEdit()->setGeometry(0, 0, right, Height());
    LineEdit()->setTextMargins(2, 0, 0, 0);
}

bool TRxInplaceEdit::OverButton(int x, int y) const
{
    const TRect b = ButtonRect();
    // The test is half-open: the right and bottom edges lie outside the button.
    return b.Width() > 0 && x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
}

void TRxInplaceEdit::TrackButton(int x, int y)
{
    const bool pressed = OverButton(x, y);
    // The control repaints only when the pressed state flips, not on every move over the button.
    if (pressed != pressed_) {
        pressed_ = pressed;
        update();
    }
}

void TRxInplaceEdit::StopTracking()
{
    if (!tracking_)
        return;
    // (-1, -1) is never over the button, so this clears the pressed look.
    TrackButton(-1, -1);
    tracking_ = false;
}

void TRxInplaceEdit::PaintControl()
{
    TInplaceEdit::PaintControl();
    const TRect r = ButtonRect();
    if (r.Width() <= 0)
        return;
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    // Draws a one-pixel bevel: the right and bottom edges in br, then the left and top edges in
    // tl, each stopping one pixel short so that the corners keep br.
    auto frame = [&](const TRect& f, TColor tl, TColor br) {
        c->Brush()->SetColor(br);
        c->FillRect(Rect(f.Right - 1, f.Top, f.Right, f.Bottom));
        c->FillRect(Rect(f.Left, f.Bottom - 1, f.Right, f.Bottom));
        c->Brush()->SetColor(tl);
        c->FillRect(Rect(f.Left, f.Top, f.Left + 1, f.Bottom - 1));
        c->FillRect(Rect(f.Left, f.Top, f.Right - 1, f.Top + 1));
    };
    if (pressed_) {
        // Pushed flat: one frame in the shadow colour.
        c->Brush()->SetColor(clBtnShadow);
        c->FrameRect(r);
    } else {
        // The raised look is an outer bevel in light and dark shadow plus an inner bevel one pixel
        // in, in highlight and shadow.
        frame(r, cl3DLight, cl3DDkShadow);
        frame(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), clBtnHighlight, clBtnShadow);
    }
    // When pressed, the glyph moves 1 px right and 1 px down.
    const int shift = pressed_ ? 1 : 0;
    if (editStyle_ == esEllipsis) {
        // The gap between the dots comes from the button width: a width of 16 gives (16-12)/2 = 2,
        // and the result is clamped to 1..3.
        const int g = std::clamp((buttonWidth_ - 12) / 2, 1, 3);
        // Three 2-px dots and two gaps span 6+2g pixels; for a width of 16 and g 2 the first dot
        // starts at Left+(16-6-4)/2 = Left+3.
        int x = r.Left + (buttonWidth_ - 6 - 2 * g) / 2 + shift;
        const int y = r.Top + (ClientHeight() - 2) / 2 + shift;
        c->Brush()->SetColor(clBlack);
        for (int i = 0; i < 3; ++i, x += g + 2)
            c->FillRect(Rect(x, y, x + 2, y + 2));
    } else {
        // The drop-down arrow, greyed while there is no list to drop.
        const int cx = r.Left + r.Width() / 2 + shift, cy = r.Top + r.Height() / 2 + shift;
        c->Brush()->SetColor(activeList_ ? clBlack : clBtnShadow);
        // Four rows narrow by one pixel on each side, at widths 7, 5, 3 and 1, forming a downward
        // triangle centred on cx.
        for (int i = 0; i < 4; ++i)
            c->FillRect(Rect(cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i));
    }
}

void TRxInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A press on the button while the list is open closes it without accepting; otherwise tracking
    // starts and the list drops if there is one. The base handler runs in both cases.
    if (button == mbLeft && OverButton(x, y)) {
        if (listVisible_) {
            CloseUp(false);
        } else {
            tracking_ = true;
            TrackButton(x, y);
            if (activeList_)
                DropDown();
        }
    }
    TInplaceEdit::MouseDown(button, shift, x, y);
}

void TRxInplaceEdit::MouseMove(TShiftState shift, int x, int y)
{
    if (tracking_) {
        TrackButton(x, y);
        if (listVisible_) {
            // The cursor is mapped through global coordinates into the list's own coordinates.
            const QPoint inList = activeList_->mapFromGlobal(mapToGlobal(QPoint(x, y)));
            if (activeList_->rect().contains(inList)) {
                // Dragging from the button into the list picks as a combo box does.
                StopTracking();
                QWidget* viewport = activeList_->ListWidget()->viewport();
                const QPointF at = viewport->mapFromGlobal(mapToGlobal(QPoint(x, y)));
                // A synthetic press in the list's viewport selects the row under the cursor and
                // hands the drag to the list, so the later release arrives at
                // TPopupListbox::MouseUp.
                QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(viewport, &press);
            }
        }
    }
    // The cursor is an arrow over the button and the control's own cursor elsewhere.
    setCursor(OverButton(x, y) ? Qt::ArrowCursor : CursorShape(Cursor()));
    TInplaceEdit::MouseMove(shift, x, y);
}

void TRxInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // pressed_ is read before StopTracking clears it, so the ellipsis click fires only if the
    // release happened over the button.
    const bool wasPressed = pressed_;
    StopTracking();
    if (button == mbLeft && editStyle_ == esEllipsis && wasPressed)
        RxGrid()->EditButtonClicked();
    TInplaceEdit::MouseUp(button, shift, x, y);
}

void TRxInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A double click on the button is swallowed and never reaches the line edit.
    if (OverButton(p.x(), p.y()))
        return;
    TInplaceEdit::mouseDoubleClickEvent(e);
}

void TRxInplaceEdit::DoExit()
{
    // Leaving the editor closes the list without taking its selection.
    CloseUp(false);
    TInplaceEdit::DoExit();
}

bool TRxInplaceEdit::DropDownKeys(WORD key, TShiftState shift)
{
    // Enter accepts and Escape cancels, but only while the list is open and Alt is up; Alt+Up or
    // Alt+Down toggles the list and accepts when it closes.
    if ((key == VK_RETURN || key == VK_ESCAPE) && listVisible_ && !(shift & ssAlt)) {
        CloseUp(key == VK_RETURN);
        return true;
    }
    if ((key == VK_UP || key == VK_DOWN) && (shift & ssAlt)) {
        if (listVisible_)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    return false;
}

void TRxInplaceEdit::KeyDown(WORD& key, TShiftState shift)
{
    if (editStyle_ == esPickList) {
        if (DropDownKeys(key, shift)) {
            key = 0;
            return;
        }
        if (listVisible_) {
            // Everything else goes to the open list.
            QKeyEvent forward(QEvent::KeyPress, VirtualKeyToQtKey(key), Qt::NoModifier,
                              key >= 'A' && key <= 'Z' ? QString(QChar(key).toLower())
                              : (key >= '0' && key <= '9') || key == VK_SPACE ? QString(QChar(key))
                                                                            : QString());
            QApplication::sendEvent(activeList_->ListWidget(), &forward);
            key = 0;
            return;
        }
    } else if (editStyle_ == esEllipsis && key == VK_RETURN && shift == TShiftState(ssCtrl)) {
        RxGrid()->EditButtonClicked();
        key = 0;
        return;
    }
    TInplaceEdit::KeyDown(key, shift);
}

void TRxInplaceEdit::DropDown()
{
    if (!activeList_ || listVisible_)
        return;
    TPopupListbox* list = activeList_;
    // The list's colour and font are copied from the editor on every drop-down.
    list->SetColor(Color());
    list->Font()->Assign(Font());
    list->Items()->Clear();
    TRxDrawGrid* g = RxGrid();
    // The grid refills the items for the current cell each time.
    g->FillPickList(g->Col(), g->Row(), list->Items());
    const int count = list->Count();
    // A standard list box's rows are as high as its font needs, whatever item height it is
    // given; the list is sized by the rows it really has.
    QListWidget* lw = list->ListWidget();
    const int rowHeight = count > 0 ? std::max(lw->sizeHintForRow(0), 1) : list->ItemHeight();
    // At most 8 rows are shown, plus 4 px: 12 items in 16-px rows give 8*16+4 = 132.
    const int height = std::min(count, 8) * rowHeight + 4;
    // The item whose text equals the editor's text exactly is preselected; with no match nothing
    // is selected.
    list->SetItemIndex(-1);
    for (int i = 0; i < count; ++i)
        if (list->Items()->Strings(i) == Text()) {
            list->SetItemIndex(i);
            break;
        }
    int width = Width();
    const QFontMetrics fm(list->Font()->ToQFont());
    int textWidth = 0;
    for (int i = 0; i < count; ++i)
        textWidth = std::max(textWidth, fm.horizontalAdvance(list->Items()->Strings(i)) + 8);
    width = std::max(width, textWidth + 4);
    // More than 8 items bring a scroll bar, so the list widens by its width.
    if (count > 8)
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    lw->setVerticalScrollBarPolicy(count > 8 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QPoint at = mapToGlobal(QPoint(0, Height()));
    const QScreen* screen = this->screen();
    // screen bottom() is the last pixel row, so this tests whether the list would run past the
    // screen; if it would, the list opens above the editor.
    if (screen && at.y() + height > screen->geometry().bottom() + 1)
        at = mapToGlobal(QPoint(0, -height));
    list->setGeometry(at.x(), at.y(), width, height);
    // Both the framework's visible flag and the Qt widget are switched on.
    list->TControl::SetVisible(true);
    list->show();
    list->raise();
    listVisible_ = true;
    update();
    // Keeping focus in the line edit makes keys pass through KeyDown while the list is open.
    if (!LineEdit()->hasFocus())
        LineEdit()->setFocus();
}

void TRxInplaceEdit::CloseUp(bool accept)
{
    if (!listVisible_ || !activeList_)
        return;
    QString taken;
    // The selection is read before the list is hidden.
    const bool picked = activeList_->ItemIndex() >= 0;
    if (picked)
        taken = activeList_->Items()->Strings(activeList_->ItemIndex());
    activeList_->TControl::SetVisible(false);
    activeList_->hide();
    listVisible_ = false;
    update();
    // The text changes only on acceptance, with an item selected and the grid allowing edits; it
    // is then marked modified and selected in full.
    if (accept && picked && RxGrid()->CanEditModify()) {
        SetText(taken);
        SetModified(true);
        SelectAll();
    }
}

void TRxInplaceEdit::ListMouseUp(int x, int y)
{
    if (!activeList_)
        return;
    // A release inside the list's bounds accepts; a release outside cancels.
    CloseUp(x >= 0 && y >= 0 && x < activeList_->Width() && y < activeList_->Height());
}

#include "moc_inplace_edit.cpp"
