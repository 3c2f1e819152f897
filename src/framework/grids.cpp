/*
 * Implements a scrollable grid of cells with fixed heading rows and columns, keyboard and mouse
 * navigation, range selection, resizing of cells by dragging their lines, and an editor laid over
 * the current cell. All geometry comes from an Axis snapshot built by ColAxis or RowAxis from the
 * current extents and scroll position; it gives cell positions, hit tests, counts of whole cells
 * shown and the last useful scroll position. Setters change state, then call UpdateScrollRanges,
 * which shows or hides the scroll bars and clamps topRow_ and leftCol_. FocusCell moves the
 * current cell, keeps the selection and scrolls the cell into view, and UpdateEdit makes the
 * editor follow it. The editor loads text through GetEditText and writes it back through
 * SetEditText; TDrawGrid turns these virtual hooks into events.
 */
#include "framework/grids.h"

#include "framework/canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

namespace {
// F2's key code is taken as the one after F1's; KeyDown uses it to open the editor.
constexpr WORD VK_F2 = VK_F1 + 1;
} // namespace

// One direction of the grid: the cells' extents, how many are fixed, the first scrolled cell
// shown and the span [start, end) of the cell area they are laid out in.
struct TCustomGrid::Axis {
    // start and end bound the pixel span [start, end), lw is the grid line drawn after every cell,
    // and first is leftCol_ or topRow_.
    int start = 0, end = 0, lw = 0, count = 0, fixed = 0, first = 0;
    // Points into the grid's width or height vector, so an Axis is only valid until the extents or
    // counts change.
    const std::vector<int>* ext = nullptr;

    // No bounds check: callers keep i below count, and ResizeExtents keeps the vector's size equal
    // to count.
    int Ext(int i) const { return (*ext)[size_t(i)]; }
    // Pixel where the scrolled cells begin. For example, start 0 with two fixed cells of 20 and lw
    // 1 gives 42.
    int FixedBoundary() const
    {
        int p = start;
        for (int i = 0; i < fixed; ++i)
            p += Ext(i) + lw;
        return p;
    }
    // Where cell i begins; INT_MIN for a scrolled cell before the first shown.
    int Pos(int i) const
    {
        // Fixed cells are laid out from start whatever the scroll position.
        if (i < fixed) {
            int p = start;
            for (int k = 0; k < i; ++k)
                p += Ext(k) + lw;
            return p;
        }
        // The INT_MIN result is checked by CellRect and SizingAt.
        if (i < first)
            return INT_MIN;
        // For example, with one fixed cell, every width 64, lw 1 and first 3, cell 5 begins at 65
        // + 2 × 65 = 195. A cell may begin past end; CellRect drops it.
        int p = FixedBoundary();
        for (int k = first; k < i; ++k)
            p += Ext(k) + lw;
        return p;
    }
    // The cell whose extent or line holds p, -1 when none.
    int CellAt(int p) const
    {
        // end is exclusive.
        if (p < start || p >= end)
            return -1;
        int pos = start;
        for (int i = 0; i < fixed; ++i) {
            // The line after a cell counts as part of that cell, so a click on a line hits the
            // cell before it.
            if (p < pos + Ext(i) + lw)
                return i;
            pos += Ext(i) + lw;
        }
        // Only scrolled cells from first on are tested, stopping once a cell begins at or past
        // end; a point after the last cell gives -1.
        for (int i = first; i < count && pos < end; ++i) {
            if (p < pos + Ext(i) + lw)
                return i;
            pos += Ext(i) + lw;
        }
        return -1;
    }
    // Cells from `from` on that are shown whole.
    int FullCells(int from) const
    {
        // Counts from FixedBoundary whatever `from` is, so `from` must be the first scrolled cell
        // shown. A cell counts only if its extent, not its trailing line, fits. For example,
        // boundary 65, end 300, widths 64, lw 1: cells end at 129, 194 and 259, the next at 324 is
        // past end, so 3.
        int n = 0;
        int pos = FixedBoundary();
        for (int i = from; i < count; ++i) {
            if (pos + Ext(i) > end)
                break;
            ++n;
            pos += Ext(i) + lw;
        }
        return n;
    }
    // The first scrolled cell that shows `last` whole as the last cell (or alone when it does
    // not fit).
    int FirstShowing(int last) const
    {
        // Room left for scrolled cells.
        const int space = end - FixedBoundary();
        int acc = 0;
        int result = last;
        // Walks back from `last`, adding a cell's line only once the cell has fitted, so the line
        // after `last` itself is never counted.
        for (int i = last; i >= fixed; --i) {
            acc += Ext(i);
            if (acc > space)
                break;
            result = i;
            acc += lw;
        }
        // Never returns a fixed cell, even when `last` is one.
        return std::max(result, fixed);
    }
    // Largest useful first cell: the one that still shows the final cell whole. With no scrolled
    // cells it is fixed.
    int LastFirst() const { return count > fixed ? FirstShowing(count - 1) : fixed; }
};

// ---- TInplaceEdit --------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TCustomEdit(grid), grid_(grid)
{
    // The edit starts borderless and hidden and takes the grid's font. Move shows it, and its
    // coordinates are the grid's own, the same as CellRect.
    SetBorderStyle(bsNone);
    SetParentFont(true);
    SetAutoSelect(true);
    TControl::SetVisible(false);
    SetParent(grid);
}

// Loads the grid's current cell. The length limit comes from GetEditLimit, and clearing Modified
// keeps the loaded text from counting as a change.
void TInplaceEdit::UpdateContents()
{
    SetMaxLength(grid_->GetEditLimit());
    SetText(grid_->GetEditText(grid_->Col(), grid_->Row()));
    SetModified(false);
}

void TInplaceEdit::Move(const TRect& rect)
{
    SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    // Lays out the inner widget right away instead of waiting for a resize event.
    BoundsChanged();
    TControl::SetVisible(true);
    // Raised above the grid's other children, the scroll bars among them.
    raise();
}

void TInplaceEdit::Deselect() { SetSelLength(0); }

void TInplaceEdit::BoundsChanged() { PlaceInner(); }

void TInplaceEdit::resizeEvent(QResizeEvent* e)
{
    TCustomEdit::resizeEvent(e);
    BoundsChanged();
}

// Zeroing the key keeps the edit from also acting on a key the grid has handled.
void TInplaceEdit::SendToGrid(WORD& key, TShiftState shift)
{
    grid_->GridKeyDown(key, shift);
    key = 0;
}

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift)
{
    // Runs first, so its handlers can zero the key, which then falls to the default case.
    TCustomEdit::KeyDown(key, shift);
    const QLineEdit* le = LineEdit();
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        // These keys always move to another cell or leave the editor, so the grid handles them.
        SendToGrid(key, shift);
        break;
    case VK_LEFT:
        // Left and Right move the caret inside the text and only reach the grid at the edge of the
        // text with nothing selected.
        if (le->cursorPosition() == 0 && !le->hasSelectedText())
            SendToGrid(key, shift);
        break;
    case VK_RIGHT:
        if (le->cursorPosition() == le->text().size() && !le->hasSelectedText())
            SendToGrid(key, shift);
        break;
    case VK_TAB:
        if (!(shift & ssAlt))
            SendToGrid(key, shift);
        break;
    default:
        break;
    }
}

void TInplaceEdit::KeyPress(QChar& key)
{
    TCustomEdit::KeyPress(key);
    if (key.isNull())
        return;
    // A printable character the grid refuses is dropped.
    if (key.unicode() >= 32 && !grid_->CanEditAcceptKey(key)) {
        key = QChar();
        return;
    }
    // Return goes to the grid's KeyPress, which toggles the editor.
    if (key == QLatin1Char('\r')) {
        grid_->GridKeyPress(key);
        key = QChar();
        return;
    }
    // Escape and Tab were already passed to the grid by KeyDown, so their characters must not
    // reach the edit.
    if (key == QChar(27) || key == QLatin1Char('\t')) {
        key = QChar();
        return;
    }
    if (!grid_->CanEditModify())
        key = QChar();
}

// ---- TCustomGrid -----------------------------------------------------------------------------------

TCustomGrid::TCustomGrid(QWidget* parent) : TCustomControl(parent)
{
    // Double-clicks come through MouseDown (ssDouble); the grid fires DblClick from there.
    SetControlStyle(TControlStyle(csCaptureMouse) | csOpaque | csClickEvents);
    // Paint fills the whole client area itself.
    SetFillsBackground(false);
    SetTabStop(true);
    SetColor(clWindow);
    // These vectors must always be sized to the column and row counts, because Axis::Ext indexes
    // them unchecked.
    colWidths_.assign(size_t(colCount_), defaultColWidth_);
    rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    hNative_ = new QScrollBar(Qt::Horizontal, this);
    vNative_ = new QScrollBar(Qt::Vertical, this);
    // Moving a bar scrolls the grid. SetTopRow sets the bar back to the same value, which neither
    // emits again nor passes its early return.
    connect(vNative_, &QScrollBar::valueChanged, this, [this](int v) { SetTopRow(v); });
    connect(hNative_, &QScrollBar::valueChanged, this, [this](int v) { SetLeftCol(v); });
    for (QScrollBar* b : {hNative_, vNative_}) {
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QScrollBar::rangeChanged, this, [this] {
            // Range changes made inside UpdateScrollRanges are ignored; that method calls
            // ScrollBarsChanged once when it is done.
            if (!updatingRanges_)
                ScrollBarsChanged();
        });
    }
    // Moves without a pressed button reach MouseMove, which sets the sizing cursor over lines.
    setMouseTracking(true);
    SetBounds(Left(), Top(), 320, 120);
    UpdateScrollRanges();
}

TCustomGrid::~TCustomGrid() = default;

QScrollBar* TCustomGrid::NativeScrollBar(Qt::Orientation o) const { return o == Qt::Vertical ? vNative_ : hNative_; }

TCustomGrid::Axis TCustomGrid::ColAxis() const
{
    const TRect area = CellArea();
    Axis a;
    a.start = area.Left;
    a.end = area.Right;
    a.lw = gridLineWidth_;
    a.count = colCount_;
    a.fixed = fixedCols_;
    a.first = leftCol_;
    a.ext = &colWidths_;
    return a;
}

TCustomGrid::Axis TCustomGrid::RowAxis() const
{
    const TRect area = CellArea();
    Axis a;
    a.start = area.Top;
    a.end = area.Bottom;
    a.lw = gridLineWidth_;
    a.count = rowCount_;
    a.fixed = fixedRows_;
    a.first = topRow_;
    a.ext = &rowHeights_;
    return a;
}

// Existing extents are kept, and added cells get the default.
void TCustomGrid::ResizeExtents()
{
    colWidths_.resize(size_t(colCount_), defaultColWidth_);
    rowHeights_.resize(size_t(rowCount_), defaultRowHeight_);
}

void TCustomGrid::SetColCount(int v)
{
    // At least one column. The editor is hidden first so its text goes back to the cell it was
    // loaded for.
    v = std::max(v, 1);
    if (v == colCount_)
        return;
    HideEdit();
    colCount_ = v;
    ResizeExtents();
    // Leaves at least one scrolled column, since FocusCell clamps the current column into the
    // scrolled range.
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    FocusCell(std::min(col_, colCount_ - 1), row_, true);
    UpdateScrollRanges();
}

void TCustomGrid::SetRowCount(int v)
{
    v = std::max(v, 1);
    if (v == rowCount_)
        return;
    HideEdit();
    rowCount_ = v;
    ResizeExtents();
    fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
    FocusCell(col_, std::min(row_, rowCount_ - 1), true);
    UpdateScrollRanges();
}

void TCustomGrid::SetFixedCols(int v)
{
    // Unlike the count setters this one has no early return. leftCol_ is raised so the first
    // scrolled column is never a fixed one.
    fixedCols_ = std::clamp(v, 0, colCount_ - 1);
    leftCol_ = std::max(leftCol_, fixedCols_);
    FocusCell(std::max(col_, fixedCols_), row_, true);
    UpdateScrollRanges();
}

void TCustomGrid::SetFixedRows(int v)
{
    fixedRows_ = std::clamp(v, 0, rowCount_ - 1);
    topRow_ = std::max(topRow_, fixedRows_);
    FocusCell(col_, std::max(row_, fixedRows_), true);
    UpdateScrollRanges();
}

void TCustomGrid::SetFixedColor(TColor c)
{
    fixedColor_ = c;
    update();
}

void TCustomGrid::SetDefaultColWidth(int v)
{
    defaultColWidth_ = std::max(v, 0);
    // Replaces every column width, including widths set one by one.
    colWidths_.assign(size_t(colCount_), defaultColWidth_);
    UpdateScrollRanges();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int v)
{
    defaultRowHeight_ = std::max(v, 0);
    rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    UpdateScrollRanges();
    RowHeightsChanged();
}

int TCustomGrid::ColWidths(int col) const
{
    // Out-of-range columns report the default instead of failing.
    return col >= 0 && col < colCount_ ? colWidths_[size_t(col)] : defaultColWidth_;
}

void TCustomGrid::SetColWidths(int col, int width)
{
    // Out-of-range columns are ignored, negative widths become 0 and an unchanged width does
    // nothing. UpdateEdit then moves the editor to the new cell rectangle.
    if (col < 0 || col >= colCount_)
        return;
    width = std::max(width, 0);
    if (colWidths_[size_t(col)] == width)
        return;
    colWidths_[size_t(col)] = width;
    UpdateScrollRanges();
    UpdateEdit();
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const
{
    return row >= 0 && row < rowCount_ ? rowHeights_[size_t(row)] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= rowCount_)
        return;
    height = std::max(height, 0);
    if (rowHeights_[size_t(row)] == height)
        return;
    rowHeights_[size_t(row)] = height;
    UpdateScrollRanges();
    UpdateEdit();
    RowHeightsChanged();
}

void TCustomGrid::SetDefaultDrawing(bool v)
{
    defaultDrawing_ = v;
    update();
}

void TCustomGrid::SetGridLineWidth(int v)
{
    gridLineWidth_ = std::max(v, 0);
    UpdateScrollRanges();
}

void TCustomGrid::SetOptions(TGridOptions o)
{
    if (o == options_)
        return;
    options_ = o;
    // In row-select mode the selection spans every scrolled column of the current row.
    if (options_ & goRowSelect)
        selection_ = {fixedCols_, row_, colCount_ - 1, row_};
    // Turning editing off also leaves editor mode, and always-show turns it on.
    if (!(options_ & goEditing))
        HideEditor();
    else if (options_ & goAlwaysShowEditor)
        SetEditorMode(true);
    update();
}

void TCustomGrid::SetScrollBars(TScrollStyle s)
{
    scrollBars_ = s;
    UpdateScrollRanges();
}

void TCustomGrid::SetCtl3D(bool v)
{
    ctl3D_ = v;
    update();
}

TRect TCustomGrid::CellArea() const
{
    const int b = BorderWidth();
    // The cell area is the client area minus the border and any visible scroll bar, never narrower
    // than nothing.
    const int right = Width() - b - (vNative_ && !vNative_->isHidden() ? vNative_->width() : 0);
    const int bottom = Height() - b - (hNative_ && !hNative_->isHidden() ? hNative_->height() : 0);
    return Rect(b, b, std::max(right, b), std::max(bottom, b));
}

int TCustomGrid::VisibleColCount() const
{
    const Axis a = ColAxis();
    // Scrolled columns shown whole from leftCol_.
    return a.FullCells(leftCol_);
}

int TCustomGrid::VisibleRowCount() const
{
    const Axis a = RowAxis();
    return a.FullCells(topRow_);
}

void TCustomGrid::UpdateScrollRanges()
{
    // Returns while the bars don't exist or a pass is running, because showing and placing bars
    // can lead back here.
    if (!hNative_ || !vNative_ || updatingRanges_)
        return;
    updatingRanges_ = true;
    // Twice: showing one bar can make the other one needed.
    for (int pass = 0; pass < 2; ++pass) {
        const bool wantV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
        const bool wantH = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
        // A bar shows only when the style asks for it and the last cell cannot be shown with the
        // first scrolled cell in front.
        vNative_->setVisible(wantV && RowAxis().LastFirst() > fixedRows_);
        hNative_->setVisible(wantH && ColAxis().LastFirst() > fixedCols_);
        const int b = BorderWidth();
        const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int vw = vNative_->isHidden() ? 0 : ext, hh = hNative_->isHidden() ? 0 : ext;
        // Bars sit inside the border. The vertical bar is shortened by the horizontal bar's height
        // when that bar shows, and the horizontal bar by the vertical bar's width.
        vNative_->setGeometry(Width() - b - ext, b, ext, std::max(Height() - 2 * b - hh, 0));
        hNative_->setGeometry(b, Height() - b - ext, std::max(Width() - 2 * b - vw, 0), ext);
    }
    // Layout changes can lower the last useful position, for example when the grid grows, so the
    // scroll position is clamped again.
    const int lastTop = RowAxis().LastFirst(), lastLeft = ColAxis().LastFirst();
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(lastTop, fixedRows_));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(lastLeft, fixedCols_));
    // The bar's values are row indices directly, and a page is the number of whole rows shown.
    vNative_->setRange(fixedRows_, lastTop);
    vNative_->setPageStep(std::max(VisibleRowCount(), 1));
    // The resulting valueChanged reaches SetTopRow with topRow_ already equal, so nothing more
    // happens.
    vNative_->setValue(topRow_);
    hNative_->setRange(fixedCols_, lastLeft);
    hNative_->setPageStep(std::max(VisibleColCount(), 1));
    hNative_->setValue(leftCol_);
    updatingRanges_ = false;
    ScrollBarsChanged();
    update();
}

void TCustomGrid::SetTopRow(int r)
{
    // Clamped to the scrolled rows, up to the first row that still shows the last row whole.
    r = std::clamp(r, fixedRows_, std::max(RowAxis().LastFirst(), fixedRows_));
    if (r == topRow_)
        return;
    topRow_ = r;
    vNative_->setValue(r);
    update();
    // Moves the editor with its cell, or hides it when the cell scrolls out; TopLeftChanged fires
    // afterwards.
    UpdateEdit();
    TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int c)
{
    c = std::clamp(c, fixedCols_, std::max(ColAxis().LastFirst(), fixedCols_));
    if (c == leftCol_)
        return;
    leftCol_ = c;
    hNative_->setValue(c);
    update();
    UpdateEdit();
    TopLeftChanged();
}

void TCustomGrid::SetSelection(const TGridRect& r)
{
    // Stored as given, without clamping to the grid.
    selection_ = r;
    update();
}

TRect TCustomGrid::CellRect(int col, int row) const
{
    // Gives an empty rectangle for a cell outside the grid, scrolled away before the first shown,
    // or starting past the area. The rectangle is clipped at the area's end and leaves out the
    // cell's line.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return {};
    const Axis ca = ColAxis(), ra = RowAxis();
    const int x = ca.Pos(col), y = ra.Pos(row);
    if (x == INT_MIN || y == INT_MIN || x >= ca.end || y >= ra.end)
        return {};
    return Rect(x, y, std::min(x + colWidths_[size_t(col)], ca.end), std::min(y + rowHeights_[size_t(row)], ra.end));
}

bool TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    // On failure col and row are left untouched; MouseCoord reports -1, -1 instead.
    const int c = ColAxis().CellAt(x), r = RowAxis().CellAt(y);
    if (c < 0 || r < 0)
        return false;
    col = c;
    row = r;
    return true;
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const
{
    TGridCoord g{-1, -1};
    if (!MouseToCell(x, y, g.X, g.Y))
        return {-1, -1};
    return g;
}

void TCustomGrid::InvalidateCell(int col, int row)
{
    const TRect r = CellRect(col, row);
    // The line after the cell is repainted too.
    if (r.Width() > 0 && r.Height() > 0)
        update(r.Left, r.Top, r.Width() + gridLineWidth_, r.Height() + gridLineWidth_);
}

void TCustomGrid::InvalidateRow(int row)
{
    const TRect area = CellArea();
    const TRect r = CellRect(0, row);
    if (r.Height() > 0)
        update(area.Left, r.Top, area.Width(), r.Height() + gridLineWidth_);
}

// Overridable hooks with neutral defaults: draw nothing, allow every cell, accept every key, no
// text and a length limit of 0.
void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}
bool TCustomGrid::SelectCell(int, int) { return true; }
void TCustomGrid::TopLeftChanged() {}
void TCustomGrid::ColWidthsChanged() {}
void TCustomGrid::RowHeightsChanged() {}
void TCustomGrid::ScrollBarsChanged() {}
bool TCustomGrid::CanGridAcceptKey(WORD, TShiftState) { return true; }
bool TCustomGrid::CanEditAcceptKey(QChar) { return true; }
QString TCustomGrid::GetEditText(int, int) { return QString(); }
void TCustomGrid::SetEditText(int, int, const QString&) {}
int TCustomGrid::GetEditLimit() { return 0; }

// Focus inside the editor still counts as the grid's, for painting and for showing the editor.
bool TCustomGrid::GridFocused() const { return hasFocus() || (editor_ && editor_->isAncestorOf(QApplication::focusWidget())); }

void TCustomGrid::Paint()
{
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // The background is painted here because the control does not fill it.
    c->FillRect(ClientRect());
    const bool focused = GridFocused();
    const Axis ca = ColAxis(), ra = RowAxis();
    // Fixed cells, then scrolled cells from the first shown until one begins at or past the area's
    // end.
    auto shown = [](const Axis& a) {
        std::vector<int> cells;
        for (int i = 0; i < a.fixed; ++i)
            cells.push_back(i);
        int pos = a.FixedBoundary();
        for (int i = a.first; i < a.count && pos < a.end; ++i) {
            cells.push_back(i);
            pos += a.Ext(i) + a.lw;
        }
        return cells;
    };
    const std::vector<int> rows = shown(ra), cols = shown(ca);
    for (int row : rows) {
        for (int col : cols) {
            const TRect r = CellRect(col, row);
            // Cells of zero width or height are skipped.
            if (r.Width() <= 0 || r.Height() <= 0)
                continue;
            TGridDrawState state;
            // Fixed cells are only marked fixed, never selected or focused.
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            const bool current = col == col_ && row == row_;
            if (fixed) {
                state |= gdFixed;
            } else {
                if (col >= selection_.Left && col <= selection_.Right && row >= selection_.Top && row <= selection_.Bottom)
                    state |= gdSelected;
                if (current && focused)
                    state |= gdFocused;
            }
            // Lines in the gap after each cell.
            const bool vline = fixed ? bool(options_ & goFixedVertLine) : bool(options_ & goVertLine);
            const bool hline = fixed ? bool(options_ & goFixedHorzLine) : bool(options_ & goHorzLine);
            if (gridLineWidth_ > 0) {
                c->Brush()->SetStyle(bsSolid);
                // Lines of fixed cells are black and others silver. Each line reaches to the
                // bottom and right corner so crossing lines join.
                c->Brush()->SetColor(fixed ? clBlack : clSilver);
                if (vline)
                    c->FillRect(Rect(r.Right, r.Top, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_));
                if (hline)
                    c->FillRect(Rect(r.Left, r.Bottom, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_));
            }
            // Reset for every cell, since the cell before may have set the highlight text colour.
            c->Font()->Assign(Font());
            c->Brush()->SetStyle(bsSolid);
            if (defaultDrawing_) {
                // Selected cells are highlighted, except the focused one unless
                // goDrawFocusSelected or goRowSelect is set. Without default drawing the brush is
                // only set up for DrawCell.
                if ((state & gdSelected) && (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)))) {
                    c->Brush()->SetColor(clHighlight);
                    c->Font()->SetColor(clHighlightText);
                } else {
                    c->Brush()->SetColor(fixed ? fixedColor_ : Color());
                }
                c->FillRect(r);
            } else {
                c->Brush()->SetColor(fixed ? fixedColor_ : Color());
            }
            DrawCell(col, row, r, state);
            // The focus rectangle is drawn after DrawCell so it stays on top. It is not drawn in
            // row-select mode or when the editor is always shown over the cell.
            if (defaultDrawing_ && (state & gdFocused) && !(options_ & goRowSelect)
                && (options_ & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor))
                c->DrawFocusRect(r);
        }
    }
}

void TCustomGrid::Resize()
{
    TCustomControl::Resize();
    UpdateScrollRanges();
    UpdateEdit();
}

void TCustomGrid::SetBounds(int left, int top, int width, int height)
{
    TCustomControl::SetBounds(left, top, width, height);
}

void TCustomGrid::MakeVisible(int col, int row)
{
    // Fixed rows never scroll. A row above the top becomes the top row; a row below the whole rows
    // shown becomes the last shown, for example topRow_ 1 with 5 rows shown and row 8 gives
    // FirstShowing(8).
    if (row >= fixedRows_) {
        if (row < topRow_)
            SetTopRow(row);
        else if (const int vis = std::max(VisibleRowCount(), 1); row >= topRow_ + vis)
            SetTopRow(RowAxis().FirstShowing(row));
    }
    if (col >= fixedCols_) {
        if (col < leftCol_)
            SetLeftCol(col);
        else if (const int vis = std::max(VisibleColCount(), 1); col >= leftCol_ + vis)
            SetLeftCol(ColAxis().FirstShowing(col));
    }
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor)
{
    // The current cell is always a scrolled cell. SelectCell may veto only a real move, and a veto
    // changes nothing.
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (col != col_ || row != row_) {
        if (!SelectCell(col, row))
            return;
        // Writes the editor's text back before the current cell changes.
        HideEdit();
    }
    col_ = col;
    row_ = row;
    // Moving the anchor, or having no range select, collapses the selection to the cell; row
    // select then widens it to the row.
    if (moveAnchor || !(options_ & goRangeSelect))
        selection_ = {col, row, col, row};
    if (options_ & goRowSelect)
        selection_ = {fixedCols_, row, colCount_ - 1, row};
    MakeVisible(col, row);
    // In editor mode the editor follows the current cell.
    UpdateEdit();
    update();
}

bool TCustomGrid::EditorShowing() const { return editor_ && !editor_->isHidden(); }

bool TCustomGrid::CanEditShow()
{
    // Editing must be on with row select off, editor mode on, and either always-show set or the
    // grid focused.
    return (options_ & (goRowSelect | goEditing)) == goEditing && editorMode_
        && ((options_ & goAlwaysShowEditor) || GridFocused());
}

// Overridable factory; UpdateEdit calls it the first time an editor is needed.
TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

void TCustomGrid::SetEditorMode(bool v)
{
    if (v)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor()
{
    // Sets the mode only; the editor appears if CanEditShow allows it.
    editorMode_ = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor()
{
    // Leaves editor mode. HideEdit alone keeps the mode, so the editor returns at the next cell.
    editorMode_ = false;
    HideEdit();
}

void TCustomGrid::UpdateText()
{
    // Writes to the cell the text was loaded for, which may no longer be the current one.
    if (editor_ && inplaceCol_ >= 0 && inplaceRow_ >= 0)
        SetEditText(inplaceCol_, inplaceRow_, editor_->Text());
}

void TCustomGrid::HideEdit()
{
    if (!EditorShowing())
        return;
    // Checked before hiding so focus can go back to the grid, where keys keep working.
    const bool hadFocus = editor_->isAncestorOf(QApplication::focusWidget());
    UpdateText();
    // Cleared so the next showing loads the cell again.
    inplaceCol_ = inplaceRow_ = -1;
    editor_->TControl::SetVisible(false);
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    update();
}

void TCustomGrid::UpdateEdit()
{
    // Called after nearly every change, and does nothing outside editor mode.
    if (!editorMode_)
        return;
    if (!CanEditShow()) {
        if (EditorShowing())
            HideEdit();
        return;
    }
    if (!editor_)
        editor_ = CreateEditor();
    const TRect r = CellRect(col_, row_);
    if (r.Width() <= 0 || r.Height() <= 0) {
        // Scrolled out of view: the editor waits, its text kept.
        if (EditorShowing())
            editor_->TControl::SetVisible(false);
        return;
    }
    if (inplaceCol_ != col_ || inplaceRow_ != row_) {
        // When the current cell has moved under a shown editor, the old cell's text is written
        // back before the new one loads.
        if (EditorShowing())
            UpdateText();
        inplaceCol_ = col_;
        inplaceRow_ = row_;
        editor_->UpdateContents();
        editor_->SelectAll();
    }
    const bool wasShowing = EditorShowing();
    editor_->Move(r);
    // Focus is taken only on first showing, so repositioning never steals it.
    if (!wasShowing && GridFocused())
        editor_->SetFocus();
}

bool TCustomGrid::SizingAt(int x, int y, TGridState& state, int& index) const
{
    const Axis ca = ColAxis(), ra = RowAxis();
    // A line is taken within 2 pixels of it, inside the fixed band that shows the headings.
    auto lineNear = [](const Axis& a, const std::vector<int>& cells, int p) {
        for (int i : cells) {
            const int pos = a.Pos(i);
            if (pos == INT_MIN)
                continue;
            // The edge is the middle of the cell's line. For example, pos 0, extent 64 and lw 1
            // give edge 64, taken from 62 to 66.
            const int edge = pos + a.Ext(i) + a.lw / 2;
            if (p >= edge - 2 && p <= edge + 2)
                return i;
        }
        return -1;
    };
    auto cellsOf = [](const Axis& a) {
        std::vector<int> v;
        int pos = a.FixedBoundary();
        for (int i = 0; i < a.fixed; ++i)
            v.push_back(i);
        for (int i = a.first; i < a.count && pos < a.end; ++i) {
            v.push_back(i);
            pos += a.Ext(i) + a.lw;
        }
        return v;
    };
    // Column lines are taken only in the band of fixed rows. With no fixed rows that band is
    // empty, so there is no sizing.
    if ((options_ & goColSizing) && y >= ra.start && y < ra.FixedBoundary()) {
        const int i = lineNear(ca, cellsOf(ca), x);
        if (i >= 0) {
            state = gsColSizing;
            index = i;
            return true;
        }
    }
    if ((options_ & goRowSizing) && x >= ca.start && x < ca.FixedBoundary()) {
        const int i = lineNear(ra, cellsOf(ra), y);
        if (i >= 0) {
            state = gsRowSizing;
            index = i;
            return true;
        }
    }
    return false;
}

void TCustomGrid::CancelMouseState()
{
    gridState_ = gsNormal;
    sizingIndex_ = -1;
}

bool TCustomGrid::WantsKey(WORD key, TShiftState shift) const
{
    // The navigation keys from Page Up through Down, without Ctrl or Alt.
    return !(shift & (TShiftState(ssCtrl) | ssAlt)) && key >= VK_PRIOR && key <= VK_DOWN;
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift)
{
    // Handlers run first and may zero the key; CanGridAcceptKey can then refuse it.
    TCustomControl::KeyDown(key, shift);
    if (key == 0)
        return;
    if (!CanGridAcceptKey(key, shift)) {
        key = 0;
        return;
    }
    // A page is the number of whole rows shown.
    const int page = std::max(VisibleRowCount(), 1);
    const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
    switch (key) {
    case VK_UP: FocusCell(col_, row_ - 1, !extend); break;
    case VK_DOWN: FocusCell(col_, row_ + 1, !extend); break;
    case VK_LEFT: FocusCell(col_ - 1, row_, !extend); break;
    case VK_RIGHT: FocusCell(col_ + 1, row_, !extend); break;
    case VK_PRIOR: FocusCell(col_, row_ - page, !extend); break;
    case VK_NEXT: FocusCell(col_, row_ + page, !extend); break;
    case VK_HOME:
        // Ctrl+Home and Ctrl+End go to the first scrolled row or the last row; without Ctrl they
        // go to a column. These collapse the selection.
        if (shift & ssCtrl)
            FocusCell(col_, fixedRows_, true);
        else
            FocusCell(fixedCols_, row_, true);
        break;
    case VK_END:
        if (shift & ssCtrl)
            FocusCell(col_, rowCount_ - 1, true);
        else
            FocusCell(colCount_ - 1, row_, true);
        break;
    case VK_TAB:
        if (options_ & goTabs) {
            // Tab wraps to the next row, and FocusCell clamps the row. For example, Tab at the
            // last cell moves to the first scrolled column of that same row.
            if (shift & ssShift)
                FocusCell(col_ > fixedCols_ ? col_ - 1 : colCount_ - 1, col_ > fixedCols_ ? row_ : row_ - 1, true);
            else
                FocusCell(col_ < colCount_ - 1 ? col_ + 1 : fixedCols_, col_ < colCount_ - 1 ? row_ : row_ + 1, true);
        }
        break;
    case VK_F2:
        if (options_ & goEditing)
            ShowEditor();
        break;
    default:
        // Other keys are left unchanged for the window, and handled keys are not zeroed.
        return;
    }
    if (extend && key != VK_HOME && key != VK_END && key != VK_TAB) {
        // The selection spans from its anchor to the new current cell.
        selection_.Left = std::min(selection_.Left, col_);
        selection_.Right = std::max(selection_.Right, col_);
        selection_.Top = std::min(selection_.Top, row_);
        selection_.Bottom = std::max(selection_.Bottom, row_);
    }
}

void TCustomGrid::KeyPress(QChar& key)
{
    TCustomControl::KeyPress(key);
    if (key.isNull())
        return;
    // Return opens and closes the editor of a grid that edits; a grid that does not leaves it to
    // its window, whose default button it presses.
    if (!(options_ & goAlwaysShowEditor) && key == QLatin1Char('\r') && (EditorShowing() || (options_ & goEditing))) {
        if (EditorShowing())
            HideEditor();
        else
            ShowEditor();
        key = QChar();
        return;
    }
    // A typed character starts editing and goes into the editor, replacing the selected text.
    if ((options_ & goEditing) && !EditorShowing() && (key == QLatin1Char('\b') || key.unicode() >= 32)
        && (key == QLatin1Char('\b') || CanEditAcceptKey(key))) {
        ShowEditor();
        if (EditorShowing()) {
            // The character goes to the inner edit as a key event of its own, so it replaces the
            // text AutoSelect selected.
            QKeyEvent press(QEvent::KeyPress, key == QLatin1Char('\b') ? Qt::Key_Backspace : 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(editor_->focusProxy() ? editor_->focusProxy() : editor_, &press);
        }
        key = QChar();
    }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The grid takes focus before anything else.
    if (CanFocus() && !GridFocused())
        SetFocus();
    // A double-click only fires DblClick; the current cell stays.
    if (button == mbLeft && (shift & ssDouble)) {
        DblClick();
        return;
    }
    if (button == mbLeft) {
        TGridState sizing = gsNormal;
        int index = -1;
        if (SizingAt(x, y, sizing, index)) {
            HideEdit();
            gridState_ = sizing;
            sizingIndex_ = index;
            // The pointer position and size at the start are kept, and MouseMove sizes from them.
            sizingOrigin_ = sizing == gsColSizing ? x : y;
            sizingStart_ = sizing == gsColSizing ? ColWidths(index) : RowHeights(index);
        } else {
            int col = 0, row = 0;
            // Clicks on fixed cells select nothing.
            if (MouseToCell(x, y, col, row) && col >= fixedCols_ && row >= fixedRows_) {
                const bool again = col == col_ && row == row_;
                if ((shift & ssShift) && (options_ & goRangeSelect)) {
                    FocusCell(col, row, false);
                    selection_.Left = std::min(selection_.Left, col);
                    selection_.Right = std::max(selection_.Right, col);
                    selection_.Top = std::min(selection_.Top, row);
                    selection_.Bottom = std::max(selection_.Bottom, row);
                } else {
                    FocusCell(col, row, true);
                    // A click chooses its cell also when that cell was already the current one,
                    // as it is when the grid opens or after the keyboard moved there.
                    if (again)
                        SelectCell(col, row);
                }
                // Lets MouseMove extend the selection while the button is held.
                gridState_ = gsSelecting;
                if (again && (options_ & goEditing))
                    ShowEditor();
            }
        }
    }
    // Runs last, so mouse-down handlers see the new current cell.
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y)
{
    if (gridState_ == gsColSizing || gridState_ == gsRowSizing) {
        const int delta = (gridState_ == gsColSizing ? x : y) - sizingOrigin_;
        // For example, start size 64, origin 130 and pointer at 150 give 84, never below 0.
        const int size = std::max(sizingStart_ + delta, 0);
        if (gridState_ == gsColSizing)
            SetColWidths(sizingIndex_, size);
        else
            SetRowHeights(sizingIndex_, size);
    } else if (gridState_ == gsSelecting && (shift & ssLeft) && (options_ & goRangeSelect) && !(options_ & goRowSelect)) {
        int col = 0, row = 0;
        if (MouseToCell(x, y, col, row) && col >= fixedCols_ && row >= fixedRows_) {
            const TGridRect anchor = selection_;
            // The anchor is the selection's corner opposite the current cell. For example,
            // selected columns 2 to 5 with col_ 5 give ax 2.
            const int ax = anchor.Left == col_ ? anchor.Right : anchor.Left;
            const int ay = anchor.Top == row_ ? anchor.Bottom : anchor.Top;
            if (SelectCell(col, row)) {
                // Set directly, not through FocusCell, so the selection is not collapsed and the
                // editor is not hidden.
                col_ = col;
                row_ = row;
                selection_ = {std::min(ax, col), std::min(ay, row), std::max(ax, col), std::max(ay, row)};
                MakeVisible(col, row);
                update();
            }
        }
    } else if (!(shift & (ssLeft | ssRight | ssMiddle))) {
        TGridState sizing = gsNormal;
        int index = -1;
        // With no button held, the cursor shows a split over a sizable line and the control's own
        // cursor elsewhere.
        if (SizingAt(x, y, sizing, index))
            setCursor(CursorShape(sizing == gsColSizing ? crHSplit : crVSplit));
        else
            setCursor(CursorShape(Cursor()));
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Ends any sizing or drag selection.
    if (button == mbLeft)
        CancelMouseState();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::wheelEvent(QWheelEvent* e)
{
    bool handled = false;
    const QPoint g = e->globalPosition().toPoint();
    // OnMouseWheel handlers may take the wheel first.
    Fire(OnMouseWheel, this, ShiftStateFromQt(e->modifiers(), e->buttons()), e->angleDelta().y(), TPoint{g.x(), g.y()}, handled);
    if (!handled && !vNative_->isHidden())
        SetTopRow(topRow_ - e->angleDelta().y() / 120);
    // Accepted even when unused, so the wheel does not reach the parent.
    e->accept();
}

void TCustomGrid::focusInEvent(QFocusEvent* e)
{
    TCustomControl::focusInEvent(e);
    // Showing the editor depends on focus, and the repaint shows the focused cell.
    UpdateEdit();
    update();
}

void TCustomGrid::focusOutEvent(QFocusEvent* e)
{
    TCustomControl::focusOutEvent(e);
    // Repaints only; the editor is left as it is.
    update();
}

// ---- TDrawGrid -------------------------------------------------------------------------------------

bool TDrawGrid::BindEvent(const QString& name, const TMethodRef& h)
{
    // Each event is tried with its handler's parameter list, and the first matching name binds;
    // names no event here claims go to the base class.
    return BindEventTo(name, "OnDrawCell", OnDrawCell, h, "TObject*,int,int,TRect,TGridDrawState")
        || BindEventTo(name, "OnSelectCell", OnSelectCell, h, "TObject*,int,int,bool&")
        || BindEventTo(name, "OnTopLeftChanged", OnTopLeftChanged, h, "TObject*")
        || BindEventTo(name, "OnGetEditText", OnGetEditText, h, "TObject*,int,int,QString&")
        || BindEventTo(name, "OnSetEditText", OnSetEditText, h, "TObject*,int,int,QString")
        || TCustomGrid::BindEvent(name, h);
}

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    // Handlers draw over a cell the default drawing has already filled and prepared the brush for.
    Fire(OnDrawCell, this, col, row, rect, state);
}

bool TDrawGrid::SelectCell(int col, int row)
{
    // Selecting is allowed unless a handler clears the flag.
    bool canSelect = true;
    Fire(OnSelectCell, this, col, row, canSelect);
    return canSelect;
}

void TDrawGrid::TopLeftChanged()
{
    TCustomGrid::TopLeftChanged();
    Fire(OnTopLeftChanged, this);
}

QString TDrawGrid::GetEditText(int col, int row)
{
    // Empty when no handler is bound.
    QString value;
    Fire(OnGetEditText, this, col, row, value);
    return value;
}

void TDrawGrid::SetEditText(int col, int row, const QString& value)
{
    Fire(OnSetEditText, this, col, row, value);
}

#include "moc_grids.cpp"
