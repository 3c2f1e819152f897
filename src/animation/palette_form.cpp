/*
 * A modal grid of palette swatches. LoadPalette copies up to 256 colours into a 256-entry table,
 * then sizes the grid and the form from the colour count. FindColorCell maps a colour to the row
 * and column of the nearest swatch. DrawColorCell paints each cell from the table through
 * CellColor. PickPaletteColor ties these together: with no palette or an empty one it beeps and
 * returns the given colour; otherwise it loads the palette, preselects the nearest cell, shows the
 * form modally and returns the current cell's colour on OK.
 */
#include "animation/palette_form.h"

#include "animation/animation_skin.h"
#include "document/command_dialog.h"
#include "controls/controls_classes.h"
#include "controls/draw_grid.h"
#include "framework/beep.h"
#include "framework/canvas.h"
#include "framework/graphics.h"
#include "framework/palette.h"
#include "framework/panel.h"

#include <algorithm>
#include <cstring>

TPaletteForm::TPaletteForm(QWidget* owner) : TForm(owner)
{
    RegisterAnimationClasses();
    // Every byte becomes 128, so each unfilled entry reads back through CellColor as mid-grey
    // 0x808080.
    std::memset(table_, 128, sizeof(table_));
    LoadDefinition(QStringLiteral(":/animation/palette_form.wdf"));
    if (auto* grid = FindPart<TRxDrawGrid>(this, QStringLiteral("ColorGrid")))
        grid->OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) { ColorGridDrawCell(s, c, r, rect, st); };
}

// Up to 16 colours use 8 columns of 31-pixel cells; more colours use 16 columns of 18-pixel cells.
int TPaletteForm::Columns() const { return count_ > 16 ? 16 : 8; }

int TPaletteForm::Rows() const
{
    // Up to 16 colours always give 2 rows, so 2 × 8 = 16 cells.
    if (count_ <= 16)
        return 2;
    // This rounds up to whole rows: 17 colours give 1 + 1 = 2 rows, and 256 give 16.
    return count_ / 16 + (count_ % 16 > 0 ? 1 : 0);
}

int TPaletteForm::CellSize() const { return count_ > 16 ? 18 : 31; }

void TPaletteForm::LoadPalette(const std::vector<uint32_t>& palette)
{
    count_ = int(std::min<size_t>(palette.size(), 256));
    // The table is cleared again so that a shorter palette leaves no colours from an earlier load.
    std::memset(table_, 128, sizeof(table_));
    for (int i = 0; i < count_; ++i) {
        // Each entry is read as 0x00RRGGBB and stored as red, green, blue: 0x00FF8000 gives 255,
        // 128, 0.
        table_[i][0] = uint8_t(palette[size_t(i)] >> 16);
        table_[i][1] = uint8_t(palette[size_t(i)] >> 8);
        table_[i][2] = uint8_t(palette[size_t(i)]);
        table_[i][3] = 0;
    }
    loaded_ = true;
    auto* grid = FindPart<TRxDrawGrid>(this, QStringLiteral("ColorGrid"));
    auto* gridPanel = FindPart<TPanel>(this, QStringLiteral("GridPanel"));
    auto* rightPanel = FindPart<TPanel>(this, QStringLiteral("RightPanel"));
    if (!grid || !gridPanel || !rightPanel)
        return;
    grid->SetColCount(Columns());
    grid->SetRowCount(Rows());
    grid->SetDefaultColWidth(CellSize());
    grid->SetDefaultRowHeight(CellSize());
    const int border = gridPanel->BorderWidth();
    // The grid's frame, plus the cells, plus the panel border on both sides, plus the right panel.
    // For 256 colours the cells alone take 16 × 18 = 288 pixels.
    SetClientWidth(grid->Width() - grid->ClientWidth() + Columns() * CellSize() + 2 * border + rightPanel->Width());
    SetClientHeight(grid->Height() - grid->ClientHeight() + Rows() * CellSize() + 2 * border);
    grid->Invalidate();
}

void TPaletteForm::FindColorCell(TColor color, int& row, int& col) const
{
    row = col = -1;
    if (count_ == 0)
        return;
    const TColor rgb = ColorToRGB(color);
    TPaletteEntries entries;
    entries.reserve(size_t(count_));
    for (int i = 0; i < count_; ++i)
        entries.push_back(qRgb(table_[i][0], table_[i][1], table_[i][2]));
    // A TColor keeps red in its low byte, as CellColor builds it, so the bytes are swapped into
    // qRgb's red, green, blue order.
    const int index = NearestColorIndex(entries, qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    if (index < count_) {
        // Row-major order: with 16 columns, index 20 falls on row 1, column 4.
        row = index / Columns();
        col = index % Columns();
    }
}

TColor TPaletteForm::CellColor(int row, int col) const
{
    // With 8 columns, row 1, column 7 is index 15. Indices past count_ but within 255 still give
    // the table's grey.
    const int index = row * Columns() + col;
    if (index < 0 || index > 255)
        return TColor(0x808080);
    return TColor(table_[index][0] | (table_[index][1] << 8) | (table_[index][2] << 16));
}

void TPaletteForm::FormCreate(TObject*)
{
    if (auto* grid = FindPart<TRxDrawGrid>(this, QStringLiteral("ColorGrid"))) {
        grid->Canvas()->Brush()->SetStyle(bsSolid);
        grid->Canvas()->Pen()->SetColor(clBlack);
    }
}

void TPaletteForm::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void TPaletteForm::ColorGridDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State)
{
    DrawColorCell(ARow, ACol, Rect, State.testFlag(gdFocused));
}

void TPaletteForm::DrawColorCell(int row, int col, TRect rect, bool focused)
{
    auto* grid = FindPart<TRxDrawGrid>(this, QStringLiteral("ColorGrid"));
    if (!grid)
        return;
    TCanvas* canvas = grid->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(rect);
    // The cell is cleared to the button face, a 2-pixel bevel is drawn inside a 1-pixel margin,
    // and then the colour fills it. The focused cell also gets a focus rectangle one more pixel
    // in.
    InflateRect(rect, -1, -1);
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 2);
    canvas->Brush()->SetColor(CellColor(row, col));
    canvas->FillRect(rect);
    if (focused) {
        canvas->Brush()->SetColor(Color());
        canvas->Pen()->SetColor(Color());
        InflateRect(rect, -1, -1);
        canvas->DrawFocusRect(rect);
    }
}

TColor PickPaletteColor(const std::vector<uint32_t>* palette, TColor color)
{
    if (!palette || palette->empty()) {
        MessageBeep(0);
        return color;
    }
    // The form is local, so it is destroyed when the function returns.
    TPaletteForm form;
    form.LoadPalette(*palette);
    int row = -1, col = -1;
    form.FindColorCell(color, row, col);
    auto* grid = FindPart<TRxDrawGrid>(&form, QStringLiteral("ColorGrid"));
    // The grid is preselected only when FindColorCell found a cell; -1 means no cell.
    if (grid && row >= 0 && col >= 0) {
        grid->SetRow(row);
        grid->SetCol(col);
    }
    if (grid)
        form.SetActiveControl(grid);
    // On OK the result is the colour of the grid's current cell; otherwise the colour passed in
    // comes back unchanged.
    if (form.ShowModal() == mrOk && grid)
        return form.CellColor(grid->Row(), grid->Col());
    return color;
}

#include "moc_palette_form.cpp"
