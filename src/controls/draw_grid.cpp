/*
 * Extends a draw grid with painting of its own: cell backgrounds and selection colours, raised or
 * sunken edges on fixed cells, and a single focus rectangle round the current row. When
 * fixedButtons_ is on, fixed cells act as push buttons, tracked through pressed_, down_ and
 * tracking_ across MouseDown, MouseMove and MouseUp, and a release over the same cell fires
 * OnFixedCellClick. Column widths are saved and restored through an ini link to a form placement
 * store. Editor hooks pass alignment, style, pick list, key acceptance, length limit and show
 * vetoes to events, and Escape cancels an edit without writing its text back.
 */
#include "controls/draw_grid.h"

#include "controls/storage/form_placement.h"
#include "controls/storage/placement_store.h"
#include "framework/canvas.h"
#include "framework/forms.h"
#include "framework/string_list.h"
#include "controls/control_text.h"

#include <QMouseEvent>

namespace {

// One-pixel edge lines of a cell, as the platform's inner edges draw them: the left and top
// sides in one colour, the right and bottom sides in the other.
struct EdgeSides {
    bool left, top, right, bottom;
};

// Draws one-pixel lines along the chosen sides, with the two colours swapped when sunken. Empty
// rectangles draw nothing.
void DrawInnerEdge(TCanvas* c, const TRect& r, bool sunken, EdgeSides sides)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const TColor light = sunken ? cl3DDkShadow : clBtnHighlight;
    const TColor dark = sunken ? cl3DLight : clBtnShadow;
    c->Brush()->SetStyle(bsSolid);
    // Right and bottom first, then left and top over their corners.
    c->Brush()->SetColor(dark);
    if (sides.right)
        c->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
    if (sides.bottom)
        c->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    c->Brush()->SetColor(light);
    if (sides.left)
        c->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom - (sides.bottom ? 1 : 0)));
    if (sides.top)
        c->FillRect(Rect(r.Left, r.Top, r.Right - (sides.right ? 1 : 0), r.Top + 1));
}

} // namespace

// The link's handlers capture this. The destructor drops the link before the grid's members go.
TRxDrawGrid::TRxDrawGrid(QWidget* parent) : TDrawGrid(parent), link_(std::make_unique<TIniLink>())
{
    SetDefaultRowHeight(18);
    SetOptions(TGridOptions(goFixedVertLine) | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected | goColSizing);
    link_->SaveHandler = [this](TIniLink* l) { StoreLinkSave(l); };
    link_->LoadHandler = [this](TIniLink* l) { StoreLinkLoad(l); };
}

TRxDrawGrid::~TRxDrawGrid()
{
    // Clears the focus event so a focus change during teardown does not call a handler on a dying
    // grid.
    OnChangeFocus = nullptr;
    link_.reset();
}

TFormPlacement* TRxDrawGrid::IniStorage() const { return link_->Store(); }
void TRxDrawGrid::SetIniStorage(TFormPlacement* placement) { link_->SetStore(placement); }

void TRxDrawGrid::SetFixedButtons(bool v)
{
    if (fixedButtons_ == v)
        return;
    fixedButtons_ = v;
    update();
}

bool TRxDrawGrid::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnColumnSized", OnColumnSized, h, "TObject*")
        || BindEventTo(name, "OnRowSized", OnRowSized, h, "TObject*")
        || BindEventTo(name, "OnEditChange", OnEditChange, h, "TObject*")
        || BindEventTo(name, "OnCancelEdit", OnCancelEdit, h, "TObject*")
        || BindEventTo(name, "OnChangeFocus", OnChangeFocus, h, "TObject*")
        || BindEventTo(name, "OnEditButtonClick", OnEditButtonClick, h, "TObject*")
        || BindEventTo(name, "OnAcceptEditKey", OnAcceptEditKey, h, "TObject*,QChar&,bool&")
        || BindEventTo(name, "OnGetEditLimit", OnGetEditLimit, h, "TObject*,int&")
        || BindEventTo(name, "OnShowEditor", OnShowEditor, h, "TObject*,int,int,bool&")
        || BindEventTo(name, "OnFixedCellClick", OnFixedCellClick, h, "TObject*,int,int")
        || BindEventTo(name, "OnCheckButton", OnCheckButton, h, "TObject*,int,int,bool&")
        || BindEventTo(name, "OnGetEditAlign", OnGetEditAlign, h, "TObject*,int,int,TAlignment&")
        || BindEventTo(name, "OnGetPicklist", OnGetPicklist, h, "TObject*,int,int,TStrings*")
        || BindEventTo(name, "OnGetEditStyle", OnGetEditStyle, h, "TObject*,int,int,TEditStyle&")
        || TDrawGrid::BindEvent(name, h);
}

// ---- storage -------------------------------------------------------------------------------------

void TRxDrawGrid::StoreLinkSave(TIniLink* link)
{
    TObject* store = link->StoreObject();
    // Storage is skipped for an unnamed grid or when no store is attached.
    if (Name().isEmpty() || !store)
        return;
    // The section is the link's root section followed by the grid's default storage section.
    SaveGridColumnWidths(this, store, link->RootSection() + DefaultStorageSection(this));
}

void TRxDrawGrid::StoreLinkLoad(TIniLink* link)
{
    TObject* store = link->StoreObject();
    if (Name().isEmpty() || !store)
        return;
    RestoreGridColumnWidths(this, store, link->RootSection() + DefaultStorageSection(this));
}

// ---- painting ------------------------------------------------------------------------------------

void TRxDrawGrid::Paint()
{
    // The framework paints the lines and walks the cells; the cells' default drawing is ours.
    savedDefaultDrawing_ = DefaultDrawing();
    SetDefaultDrawingQuiet(false);
    try {
        TDrawGrid::Paint();
    } catch (...) {
        // Restores the user's setting before passing any exception on.
        SetDefaultDrawingQuiet(savedDefaultDrawing_);
        throw;
    }
    SetDefaultDrawingQuiet(savedDefaultDrawing_);
    const TGridOptions o = Options();
    // Row selection without range selection gets one rectangle round the row instead of one per
    // cell. The rectangle is drawn only when the grid has focus and the row is not a fixed row.
    if (savedDefaultDrawing_ && GridFocused() && (o & goRowSelect) && !(o & goRangeSelect) && Row() >= FixedRows()) {
        // One focus rectangle round the cells of the current row after the fixed columns.
        const int first = std::max(FixedCols(), LeftCol());
        TRect box = CellRect(first, Row());
        // Widens the box cell by cell until it reaches the first column with no visible width.
        for (int c = first + 1; c < ColCount(); ++c) {
            const TRect r = CellRect(c, Row());
            if (r.Width() <= 0)
                break;
            box.Right = r.Right;
        }
        if (box.Width() > 0 && box.Height() > 0) {
            if (!(o & goHorzLine))
                box.Bottom += GridLineWidth();
            TCanvas* c = Canvas();
            c->Font()->SetColor(Font()->Color());
            c->Brush()->SetColor(Color());
            c->DrawFocusRect(box);
        }
    }
}

// The hook through which the base drawing and the user's handler paint a cell's content.
void TRxDrawGrid::DrawCellContent(int col, int row, const TRect& rect, TGridDrawState state)
{
    TDrawGrid::DrawCell(col, row, rect, state);
}

void TRxDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    TCanvas* c = Canvas();
    const TGridOptions o = Options();
    const bool fixed = state & gdFixed;
    TRect r = rect;
    if (savedDefaultDrawing_) {
        c->Font()->Assign(Font());
        // In row selection, missing grid lines are covered by the cell so the highlight runs
        // unbroken across the row.
        if ((o & goRowSelect) && !fixed) {
            if (!(o & goVertLine))
                r.Right += GridLineWidth();
            if (!(o & goHorzLine))
                r.Bottom += GridLineWidth();
        }
        c->Brush()->SetStyle(bsSolid);
        // A selected cell is highlighted, except the focused cell unless goDrawFocusSelected or
        // goRowSelect is set.
        if ((state & gdSelected) && (!(state & gdFocused) || (o & (goDrawFocusSelected | goRowSelect)))) {
            c->Brush()->SetColor(clHighlight);
            c->Font()->SetColor(clHighlightText);
        } else {
            c->Brush()->SetColor(fixed ? FixedColor() : Color());
        }
        c->FillRect(r);
    }
    // A fixed cell is drawn pressed only while it is the tracked button and the mouse is down over
    // it.
    const bool pressed = fixedButtons_ && fixed && Ctl3D() && !IsLoading() && down_ && savedDefaultDrawing_
        && pressed_ == TGridCoord{col, row};
    TRect content = r;
    if (pressed) {
        // A pressed cell's content moves one line width right and down to look pushed in.
        content.Left += GridLineWidth();
        content.Top += GridLineWidth();
    }
    // Restores the user's setting only for the content call, so the base drawing sees it, then
    // turns it off again.
    SetDefaultDrawingQuiet(savedDefaultDrawing_);
    try {
        DrawCellContent(col, row, content, state);
    } catch (...) {
        SetDefaultDrawingQuiet(false);
        throw;
    }
    SetDefaultDrawingQuiet(false);
    if (savedDefaultDrawing_ && fixed && Ctl3D()) {
        const bool v = o & goFixedVertLine, h = o & goFixedHorzLine;
        if (v || h) {
            TRect edge = r;
            // Where only one kind of fixed line is on, the edge reaches over the missing line's
            // gap.
            if (h && !v)
                edge.Right += GridLineWidth();
            if (v && !h)
                edge.Bottom += GridLineWidth();
            DrawInnerEdge(c, edge, pressed, {v, h, v, h});
        }
    }
    // The per-cell focus rectangle is left out when the editor is always shown, and in row
    // selection, where Paint draws it for the whole row.
    if (savedDefaultDrawing_ && (state & gdFocused) && !((o & goEditing) && (o & goAlwaysShowEditor)) && !(o & goRowSelect))
        c->DrawFocusRect(r);
}

void TRxDrawGrid::InvalidateRowCells(int row)
{
    for (int c = 0; c < ColCount(); ++c)
        InvalidateCell(c, row);
}

// ---- fixed cells as buttons ------------------------------------------------------------------------

bool TRxDrawGrid::IsFixedCell(int col, int row) const
{
    // Negative coordinates, as from a point outside the cells, are never fixed cells.
    return col >= 0 && row >= 0 && (col < FixedCols() || row < FixedRows());
}

void TRxDrawGrid::CheckFixedButton(int col, int row, bool& enabled)
{
    // Cells that are not fixed can never be enabled buttons, whatever a handler would say.
    if (col < 0 || row < 0 || !IsFixedCell(col, row)) {
        enabled = false;
        return;
    }
    // The caller's value, true by default, is passed to the handler, which may set it false.
    Fire(OnCheckButton, this, col, row, enabled);
}

void TRxDrawGrid::FixedCellClicked(int col, int row) { Fire(OnFixedCellClick, this, col, row); }

void TRxDrawGrid::TrackButton(int x, int y)
{
    const TGridCoord cell = MouseCoord(x, y);
    const bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
    // The button is down only while the pointer is inside the client area and over the pressed
    // cell.
    const bool down = inside && cell == pressed_;
    if (down != down_) {
        down_ = down;
        // Both cells are repainted when the state flips: the one under the pointer and the pressed
        // one.
        InvalidateCell(cell.X, cell.Y);
        InvalidateCell(pressed_.X, pressed_.Y);
    }
}

void TRxDrawGrid::StopButtonTracking()
{
    if (!tracking_)
        return;
    // Coordinates of -1 are outside the client area, so the button is drawn up before tracking
    // ends.
    TrackButton(-1, -1);
    tracking_ = false;
}

void TRxDrawGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Closes any open editor before the press is handled.
    HideEdit();
    if (CanFocus() || !ParentForm()) {
        if (!GridFocused())
            SetFocus();
        // If focus could not be taken while the form is active, the press is ignored.
        if (!GridFocused() && ParentForm() && ParentForm()->isActiveWindow())
            return;
    }
    const TGridCoord cell = MouseCoord(x, y);
    const bool fixedCell = cell.X >= 0 && IsFixedCell(cell.X, cell.Y);
    // On a button cell a double-click is not a double-click. It goes on as a normal press.
    if (button == mbLeft && (shift & ssDouble) && !(fixedButtons_ && fixedCell)) {
        DblClick();
        return;
    }
    TGridState sizing = gsNormal;
    int index = -1;
    // Column and row sizing at cell borders takes precedence over the buttons.
    if (!SizingAt(x, y, sizing, index) && fixedCell && fixedButtons_) {
        if (button == mbRight && (Options() & (goRowMoving | goColMoving))) {
            rightMove_ = true;
            // With row or column moving on, a right press on a fixed cell is handed on as a left
            // press so the base grid starts a move. rightMove_ makes the matching release a left
            // release too.
            TDrawGrid::MouseDown(mbLeft, (shift & ~TShiftState(ssRight)) | ssLeft, x, y);
            return;
        }
        if (button == mbLeft) {
            bool enabled = true;
            CheckFixedButton(cell.X, cell.Y, enabled);
            if (enabled) {
                tracking_ = true;
                pressed_ = cell;
                down_ = false;
                TrackButton(x, y);
            } else {
                // A cell the handler disabled beeps and takes no further part in the press.
                DefaultBeep();
            }
            return;
        }
    }
    TDrawGrid::MouseDown(button, shift, x, y);
}

void TRxDrawGrid::MouseMove(TShiftState shift, int x, int y)
{
    if (tracking_)
        TrackButton(x, y);
    TDrawGrid::MouseMove(shift, x, y);
}

void TRxDrawGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (tracking_ && pressed_.X >= 0 && pressed_.Y >= 0) {
        const TGridCoord cell = MouseCoord(x, y);
        // The pressed cell is copied because StopButtonTracking repaints through pressed_, and
        // pressed_ is reset afterwards.
        const TGridCoord pressed = pressed_;
        StopButtonTracking();
        const bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
        // The click fires only if the release is inside the client area and over the same cell,
        // and the cell still exists after any change of size.
        if (inside && cell == pressed && pressed.X < ColCount() && pressed.Y < RowCount())
            FixedCellClicked(pressed.X, pressed.Y);
        pressed_ = {-1, -1};
    }
    if (rightMove_ && button == mbRight) {
        rightMove_ = false;
        TDrawGrid::MouseUp(mbLeft, shift, x, y);
        return;
    }
    TDrawGrid::MouseUp(button, shift, x, y);
}

void TRxDrawGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The platform sends a double-click event in place of the second press. On a button cell it is
    // turned back into a press.
    const QPoint p = e->position().toPoint();
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    if (e->button() == Qt::LeftButton && fixedButtons_ && cell.X >= 0 && IsFixedCell(cell.X, cell.Y)) {
        // A second press on a button cell is a press again, not a double-click.
        CancelMouseState();
        MouseDown(mbLeft, ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        return;
    }
    TDrawGrid::mouseDoubleClickEvent(e);
}

void TRxDrawGrid::TopLeftChanged()
{
    // Scrolling moves cells under the pointer, so any tracked press ends.
    StopButtonTracking();
    // Repaints the current row so the row focus rectangle drawn in Paint follows the scroll.
    if ((Options() & goRowSelect) && DefaultDrawing())
        InvalidateRowCells(Row());
    TDrawGrid::TopLeftChanged();
}

void TRxDrawGrid::ColWidthsChanged()
{
    // Column or row resizing also ends tracking. The event fires after the base has applied the
    // change.
    StopButtonTracking();
    TDrawGrid::ColWidthsChanged();
    Fire(OnColumnSized, this);
}

void TRxDrawGrid::RowHeightsChanged()
{
    StopButtonTracking();
    TDrawGrid::RowHeightsChanged();
    Fire(OnRowSized, this);
}

void TRxDrawGrid::focusInEvent(QFocusEvent* e)
{
    TDrawGrid::focusInEvent(e);
    Fire(OnChangeFocus, this);
}

void TRxDrawGrid::focusOutEvent(QFocusEvent* e)
{
    StopButtonTracking();
    TDrawGrid::focusOutEvent(e);
    Fire(OnChangeFocus, this);
}

// ---- editing -------------------------------------------------------------------------------------

TInplaceEdit* TRxDrawGrid::CreateEditor()
{
    // The editor's changes are forwarded through EditorTextChanged.
    auto* ed = new TRxInplaceEdit(this);
    ed->OnChange = [this](TObject*) { EditorTextChanged(); };
    return ed;
}

void TRxDrawGrid::EditorTextChanged()
{
    // With the editor always shown, its text is written back to the cell on each change instead of
    // raising OnEditChange.
    if (Options() & goAlwaysShowEditor) {
        UpdateText();
        return;
    }
    if (EditorShowing())
        EditChanged();
}

void TRxDrawGrid::EditChanged() { Fire(OnEditChange, this); }

void TRxDrawGrid::EditButtonClicked() { Fire(OnEditButtonClick, this); }

bool TRxDrawGrid::CanEditShow()
{
    bool result = TDrawGrid::CanEditShow();
    // The handler is asked only when the base allows the editor. A veto also leaves editor mode.
    if (result && OnShowEditor) {
        Fire(OnShowEditor, this, Col(), Row(), result);
        if (!result)
            LeaveEditorMode();
    }
    return result;
}

bool TRxDrawGrid::CanEditAcceptKey(QChar key)
{
    bool accept = TDrawGrid::CanEditAcceptKey(key);
    // The handler gets the base answer and may reverse it either way.
    if (OnAcceptEditKey)
        Fire(OnAcceptEditKey, this, key, accept);
    return accept;
}

int TRxDrawGrid::GetEditLimit()
{
    int limit = TDrawGrid::GetEditLimit();
    // The base limit is passed in, so a handler that does nothing keeps it.
    Fire(OnGetEditLimit, this, limit);
    return limit;
}

void TRxDrawGrid::SetEditText(int col, int row, const QString& value)
{
    // A cancelled edit leaves the cell as it was.
    if (!cancelling_)
        TDrawGrid::SetEditText(col, row, value);
}

void TRxDrawGrid::KeyDown(WORD& key, TShiftState shift)
{
    if (!CanGridAcceptKey(key, shift)) {
        key = 0;
        return;
    }
    // Escape with no Ctrl, on a shown editor that is not always shown, cancels the edit.
    // cancelling_ makes SetEditText drop the text that hiding the editor writes back.
    if (key == VK_ESCAPE && !(shift & ssCtrl) && EditorMode() && EditorShowing() && !(Options() & goAlwaysShowEditor)) {
        cancelling_ = true;
        try {
            HideEditor();
            Fire(OnCancelEdit, this);
        } catch (...) {
            // Resets the flag before passing an exception on, so later edits are not dropped.
            cancelling_ = false;
            throw;
        }
        cancelling_ = false;
        key = 0;
        return;
    }
    TDrawGrid::KeyDown(key, shift);
}

TAlignment TRxDrawGrid::CellEditAlignment(int col, int row)
{
    // Left alignment unless a handler changes it.
    TAlignment a = taLeftJustify;
    Fire(OnGetEditAlign, this, col, row, a);
    return a;
}

TEditStyle TRxDrawGrid::CellEditStyle(int col, int row)
{
    // A plain editor unless a handler chooses another style.
    TEditStyle s = esSimple;
    Fire(OnGetEditStyle, this, col, row, s);
    return s;
}

// The handler fills the list passed in for the given cell.
void TRxDrawGrid::FillPickList(int col, int row, TStrings* list) { Fire(OnGetPicklist, this, col, row, list); }

#include "moc_draw_grid.cpp"
