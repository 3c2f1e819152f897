/*
 * A list box whose strings live in a TStringList, mirrored row by row into a QListWidget. Any
 * change to the strings rebuilds the widget's rows through the list's OnChange. syncing_ is set
 * while the code itself changes the selection, so Click is raised only for changes the widget
 * makes on its own. In the owner-draw styles a delegate paints rows through DrawItem and asks
 * MeasureItem for row heights. An ItemIndex set while loading waits in pendingIndex_ until Loaded.
 */
#include "framework/list_box.h"

#include "framework/application.h"
#include "framework/canvas.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/string_list.h"

#include <QListWidget>
#include <QScrollBar>

TCustomListBox::TCustomListBox(QWidget* parent)
    : TWinControl(parent), list_(new QListWidget), items_(std::make_unique<TStringList>())
{
    // The paint callback gives DrawItem a canvas bound to the row's painter. The size callback
    // returns itemHeight_, which only lbOwnerDrawVariable lets OnMeasureItem change per row.
    delegate_ = new TOwnerDrawDelegate(
        list_,
        [this](QPainter* p, int index, const QRect& r, TOwnerDrawState state) {
            WithItemCanvas(this, p, state, [&](TCanvas*) {
                DrawItem(index, Bounds(r.x(), r.y(), r.width(), r.height()), state);
            });
        },
        [this](int index) {
            int h = itemHeight_;
            if (style_ == lbOwnerDrawVariable)
                MeasureItem(index, h);
            return h;
        });
    list_->setItemDelegate(delegate_);
    // Uniform sizes are off, so the view asks the delegate for each row's height.
    list_->setUniformItemSizes(false);
    SetInnerWidget(list_);
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentFont(true);
    SetColor(clWindow);
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
    // Click is raised from the widget's selection signal, guarded by RunGuarded, and only when
    // syncing_ is clear.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!syncing_)
            RunGuarded([this] { Click(); }, this);
    });
    // Clicks are reported through the selection signal, so csClickEvents is taken out of the
    // control style.
    SetControlStyle(ControlStyle() & ~TControlStyle(csClickEvents));
}

// items_ is destroyed after this body runs. Detaching OnChange keeps anything the list does while
// it goes from reaching ItemsChanged on this control.
TCustomListBox::~TCustomListBox() { items_->OnChange = nullptr; }

TStrings* TCustomListBox::Items() const { return items_.get(); }
int TCustomListBox::Count() const { return items_->Count(); }

void TCustomListBox::ItemsChanged()
{
    // The current row is remembered before the rows are cleared. It is restored only if it still
    // exists and the box is single-select: row 3 with two strings left gives no current row, and a
    // multi-select box loses its selection.
    const int index = list_->currentRow();
    syncing_ = true;
    list_->clear();
    for (int i = 0; i < items_->Count(); ++i)
        list_->addItem(items_->Strings(i));
    if (index >= 0 && index < list_->count() && !multiSelect_)
        list_->setCurrentRow(index);
    syncing_ = false;
}

void TCustomListBox::SetStyle(TListBoxStyle s)
{
    style_ = s;
    // The delegate paints only in the owner-draw styles.
    delegate_->Active = s != lbStandard;
    list_->setUniformItemSizes(s == lbOwnerDrawFixed);
    // The rows are laid out again so heights are asked anew for the new style.
    list_->doItemsLayout();
    list_->viewport()->update();
}

void TCustomListBox::Invalidate()
{
    TWinControl::Invalidate();
    list_->viewport()->update();
}

int TCustomListBox::ItemIndex() const { return list_->currentRow(); }

void TCustomListBox::Loaded()
{
    TWinControl::Loaded();
    // The definition sets ItemIndex before Items; it takes effect once both are there.
    const int i = pendingIndex_;
    // -2 means nothing is pending; -1 is a real value that clears the selection.
    pendingIndex_ = -2;
    if (i != -2)
        ApplyItemIndex(i);
}

void TCustomListBox::SetItemIndex(int i)
{
    // While loading, the index is held until Loaded, because the items may not be there yet.
    if (IsLoading()) {
        pendingIndex_ = i;
        return;
    }
    ApplyItemIndex(i);
}

void TCustomListBox::ApplyItemIndex(int i)
{
    syncing_ = true;
    // Any index outside the rows, -1 included, leaves no current row and no selection: 5 with
    // three rows clears it.
    if (i < 0 || i >= list_->count()) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
    } else {
        list_->setCurrentRow(i);
    }
    syncing_ = false;
}

void TCustomListBox::SetItemHeight(int h)
{
    // Zero or negative heights are ignored.
    if (h <= 0)
        return;
    itemHeight_ = h;
    list_->doItemsLayout();
}

void TCustomListBox::SetMultiSelect(bool v)
{
    multiSelect_ = v;
    // A single-select box uses SingleSelection. A multi-select box uses ExtendedSelection when
    // extendedSelect_ is set, otherwise MultiSelection.
    list_->setSelectionMode(!v ? QAbstractItemView::SingleSelection
                               : extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::MultiSelection);
}

void TCustomListBox::SetExtendedSelect(bool v)
{
    extendedSelect_ = v;
    // The selection mode is recomputed, since it depends on both flags.
    SetMultiSelect(multiSelect_);
}

bool TCustomListBox::Sorted() const { return items_->Sorted(); }
void TCustomListBox::SetSorted(bool v) { items_->SetSorted(v); }

int TCustomListBox::TopIndex() const
{
    // The top index is the row at viewport point (1,1), or 0 when no row is there, as in an empty
    // box.
    const QModelIndex i = list_->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

void TCustomListBox::SetTopIndex(int i)
{
    // An index with no row is ignored.
    if (QListWidgetItem* item = list_->item(i))
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TCustomListBox::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
    list_->setFrameShape(s == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

bool TCustomListBox::Selected(int index) const
{
    QListWidgetItem* item = list_->item(index);
    // An index with no row raises EListError rather than returning false.
    if (!item)
        throw EListError(QString::fromLatin1(FrameworkText::ListIndexError).arg(index));
    return item->isSelected();
}

void TCustomListBox::SetSelected(int index, bool v)
{
    QListWidgetItem* item = list_->item(index);
    if (!item)
        throw EListError(QString::fromLatin1(FrameworkText::ListIndexError).arg(index));
    // A selection set from code does not raise Click.
    syncing_ = true;
    item->setSelected(v);
    syncing_ = false;
}

// A single-select box reports -1, not its selection count.
int TCustomListBox::SelCount() const { return multiSelect_ ? int(list_->selectedItems().size()) : -1; }

void TCustomListBox::Clear() { items_->Clear(); }

int TCustomListBox::ItemAtPos(const TPoint& pos, bool existing) const
{
    // The point is in control coordinates and is mapped into the widget's viewport first. Past the
    // last row, existing gives -1; otherwise it gives the row count, the place after the last row.
    const QPoint vp = list_->viewport()->mapFrom(this, QPoint(pos.X, pos.Y));
    const QModelIndex i = list_->indexAt(vp);
    if (i.isValid())
        return i.row();
    return existing ? -1 : list_->count();
}

TRect TCustomListBox::ItemRect(int index) const
{
    QListWidgetItem* item = list_->item(index);
    if (!item)
        return {};
    // The item's rectangle is relative to the viewport and is moved back into control coordinates.
    // An index with no row gives an empty rectangle.
    const QRect r = list_->visualItemRect(item).translated(list_->viewport()->mapTo(this, QPoint(0, 0)));
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // OnDrawItem, when set, draws everything. Otherwise a row with a valid index gets the default
    // text drawing.
    if (OnDrawItem)
        Fire(OnDrawItem, this, index, rect, state);
    else if (index >= 0 && index < items_->Count())
        DrawDefaultItem(Canvas(), rect, items_->Strings(index));
}

void TCustomListBox::MeasureItem(int index, int& height)
{
    // height arrives as itemHeight_ and keeps that value unless the handler changes it.
    if (OnMeasureItem)
        Fire(OnMeasureItem, this, index, height);
}

void TCustomListBox::ColorChanged()
{
    // The widget paints its row background from the palette's Base role, so the control colour is
    // copied there.
    QPalette pal = list_->palette();
    pal.setColor(QPalette::Base, QtColor());
    list_->setPalette(pal);
    TWinControl::ColorChanged();
}

bool TCustomListBox::BindEvent(const QString& name, const TMethodRef& h)
{
    // Each event name is checked against its handler signature in turn; names not matched go to
    // TWinControl.
    return BindEventTo(name, "OnDrawItem", OnDrawItem, h, "TWinControl*,int,TRect,TOwnerDrawState")
        || BindEventTo(name, "OnMeasureItem", OnMeasureItem, h, "TWinControl*,int,int&")
        || TWinControl::BindEvent(name, h);
}

bool TCustomListBox::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // The property name is matched without regard to case.
    if (name.compare(QLatin1String("Items.Strings"), Qt::CaseInsensitive) == 0) {
        items_->SetStrings(reader.StringListValue(value));
        return true;
    }
    return TWinControl::ReadDefinitionProperty(name, value, reader);
}

#include "moc_list_box.cpp"
