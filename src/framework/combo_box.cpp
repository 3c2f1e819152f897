/*
 * Wraps a QComboBox as the framework's TCustomComboBox. FieldCombo hands popup opening and closing
 * to DropDown and CloseUp, and hands the closed field of an owner-drawn fixed list to PaintField.
 * A TOwnerDrawDelegate draws list rows through DrawItem and sizes them through MeasureItem. The
 * framework's string list holds the items, and ItemsChanged rebuilds the Qt list from it after
 * each change. Code that changes the Qt widget sets syncing_ around the change, so the activated
 * and editTextChanged handlers do not report it as a user's Select or Change.
 */
#include "framework/combo_box.h"

#include "framework/application.h"
#include "framework/canvas.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/string_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// The Qt combo box with the framework's hooks: drop-down and close-up, and the owner-drawn field.
class FieldCombo : public QComboBox {
public:
    explicit FieldCombo(TCustomComboBox* owner) : owner_(owner) {}
    // Set by SetStyle for the owner-drawn styles. It affects painting only while the combo is not
    // editable.
    bool OwnerDrawn = false;
    // Set while the edit takes Enter or loses the focus: Qt then activates a matching item,
    // which is no choice from the list.
    bool EditCommitting = false;

    // DropDown fires before the list opens, so a handler can still change the items it will show.
    void showPopup() override
    {
        owner_->DropDown();
        QComboBox::showPopup();
    }
    // CloseUp fires only after Qt has hidden the list.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        owner_->CloseUp();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool commit = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // The rollback keeps a true value set by an outer call and restores the old value on
        // return. Enter marks the activation that Qt raises while handling this key.
        QScopedValueRollback<bool> guard(EditCommitting, EditCommitting || commit);
        QComboBox::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // Losing the focus can make Qt activate the item that matches the typed text. The flag
        // stays true for the whole base call, so that activation is ignored.
        QScopedValueRollback<bool> guard(EditCommitting, true);
        QComboBox::focusOutEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        // An editable combo shows its own line edit, so owner drawing of the field applies only to
        // fixed lists.
        if (!OwnerDrawn || isEditable()) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // With the text cleared, the style draws only the frame and button. The field's contents
        // come from PaintField alone.
        opt.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        owner_->PaintField(&p, field);
    }

private:
    TCustomComboBox* owner_;
};

} // namespace

TCustomComboBox::TCustomComboBox(QWidget* parent)
    : TWinControl(parent), combo_(new FieldCombo(this)), items_(std::make_unique<TStringList>())
{
    // The paint callback wraps DrawItem in WithItemCanvas for that painter and state. The size
    // callback starts from itemHeight_, and only csOwnerDrawVariable lets MeasureItem change it.
    delegate_ = new TOwnerDrawDelegate(
        combo_,
        [this](QPainter* p, int index, const QRect& r, TOwnerDrawState state) {
            WithItemCanvas(this, p, state, [&](TCanvas*) {
                DrawItem(index, Bounds(r.x(), r.y(), r.width(), r.height()), state);
            });
        },
        [this](int index) {
            int h = itemHeight_;
            if (style_ == csOwnerDrawVariable)
                MeasureItem(index, h);
            return h;
        });
    combo_->setItemDelegate(delegate_);
    SetInnerWidget(combo_);
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetParentFont(true);
    SetColor(clWindow);
    SetStyle(csDropDown);
    // From here on, every change to the item list rebuilds the Qt list through ItemsChanged.
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
    // Typed text stays out of the list, as the framework's combo keeps it.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    // Select then Change, in that order, for a real choice from the list. Activations raised by
    // the code itself (syncing_) or by Enter and focus loss in the edit (EditCommitting) are
    // dropped.
    connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (syncing_ || static_cast<FieldCombo*>(combo_)->EditCommitting)
            return;
        RunGuarded(
            [this] {
                Select();
                Change();
            },
            this);
    });
    connect(combo_, &QComboBox::editTextChanged, this, [this](const QString&) {
        // Only text typed while the line edit has the focus counts, so setEditText calls made
        // elsewhere do not fire OnChange.
        if (!syncing_ && combo_->lineEdit() && combo_->lineEdit()->hasFocus())
            RunGuarded([this] { Change(); }, this);
    });
}

// items_ is destroyed after this body runs. With the callback cleared, no change notice from it
// can reach ItemsChanged on a half-destroyed control.
TCustomComboBox::~TCustomComboBox() { items_->OnChange = nullptr; }

TStrings* TCustomComboBox::Items() const { return items_.get(); }

// Example: in an editable combo showing "abc", replacing the items rebuilds the list, leaves no
// row selected and puts "abc" back. In a fixed list at index 3, a new list of two items leaves
// index -1.
void TCustomComboBox::ItemsChanged()
{
    const QString text = combo_->currentText();
    const int index = combo_->currentIndex();
    syncing_ = true;
    combo_->clear();
    for (int i = 0; i < items_->Count(); ++i)
        combo_->addItem(items_->Strings(i));
    // The framework keeps the edit's text when the list changes and selects nothing.
    if (combo_->isEditable()) {
        combo_->setCurrentIndex(-1);
        combo_->setEditText(text);
    } else {
        combo_->setCurrentIndex(index < combo_->count() ? index : -1);
    }
    syncing_ = false;
}

// csDropDown and csSimple make the combo editable. The owner-drawn styles switch on both the
// delegate and FieldCombo's field painting.
void TCustomComboBox::SetStyle(TComboBoxStyle s)
{
    style_ = s;
    const bool editable = s == csDropDown || s == csSimple;
    syncing_ = true;
    combo_->setEditable(editable);
    // A line edit exists only while the combo is editable, so a limit set earlier is applied again
    // once it does. A limit of 0 leaves the new edit's own limit in place.
    if (editable && combo_->lineEdit() && maxLength_ > 0)
        combo_->lineEdit()->setMaxLength(maxLength_);
    syncing_ = false;
    const bool ownerDrawn = s == csOwnerDrawFixed || s == csOwnerDrawVariable;
    delegate_->Active = ownerDrawn;
    static_cast<FieldCombo*>(combo_)->OwnerDrawn = ownerDrawn;
    combo_->update();
}

int TCustomComboBox::ItemIndex() const { return combo_->currentIndex(); }

// pendingIndex_ uses -2 for "nothing stored", because -1 is a valid request for no selection. It
// is reset before ApplyItemIndex runs.
void TCustomComboBox::Loaded()
{
    TWinControl::Loaded();
    // The definition sets ItemIndex before Items; it takes effect once both are there.
    const int i = pendingIndex_;
    pendingIndex_ = -2;
    if (i != -2)
        ApplyItemIndex(i);
}

void TCustomComboBox::SetItemIndex(int i)
{
    // While loading, the list may still be empty. The index is kept and applied by Loaded.
    if (IsLoading()) {
        pendingIndex_ = i;
        return;
    }
    ApplyItemIndex(i);
}

// Example: with 3 items, i = 5 selects nothing but keeps the edit text, while i = -1 also clears
// the text of an editable combo.
void TCustomComboBox::ApplyItemIndex(int i)
{
    syncing_ = true;
    combo_->setCurrentIndex(i >= 0 && i < combo_->count() ? i : -1);
    if (i < 0 && combo_->isEditable())
        combo_->setEditText(QString());
    syncing_ = false;
}

void TCustomComboBox::SetItemHeight(int h)
{
    // A height of zero or less is ignored, so the delegate never measures a row as empty.
    if (h > 0)
        itemHeight_ = h;
}

int TCustomComboBox::DropDownCount() const { return combo_->maxVisibleItems(); }
// The popup always shows at least one row.
void TCustomComboBox::SetDropDownCount(int n) { combo_->setMaxVisibleItems(std::max(1, n)); }
bool TCustomComboBox::Sorted() const { return items_->Sorted(); }
void TCustomComboBox::SetSorted(bool v) { items_->SetSorted(v); }

void TCustomComboBox::SetMaxLength(int n)
{
    // 0 means no limit: the line edit is then given 32767.
    maxLength_ = std::max(0, n);
    if (combo_->lineEdit())
        combo_->lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

bool TCustomComboBox::DroppedDown() const { return combo_->view() && combo_->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool v)
{
    if (v)
        combo_->showPopup();
    else
        combo_->hidePopup();
}

// Clearing the items triggers ItemsChanged through OnChange. SetItemIndex(-1) then clears an
// editable combo's text, or stores -1 while loading.
void TCustomComboBox::Clear()
{
    items_->Clear();
    SetItemIndex(-1);
}

QString TCustomComboBox::GetText() const { return combo_->currentText(); }

// The framework's text is pushed to Qt under syncing_, so no OnChange or OnSelect fires back.
void TCustomComboBox::TextChanged()
{
    const QString t = TWinControl::GetText();
    syncing_ = true;
    if (combo_->isEditable()) {
        combo_->setEditText(t);
    } else {
        // A fixed list shows the text only when it names an item.
        combo_->setCurrentIndex(combo_->findText(t, Qt::MatchFixedString));
    }
    syncing_ = false;
}

void TCustomComboBox::ColorChanged()
{
    QPalette pal = combo_->palette();
    // The Base role is the field's background, so the control's colour fills the edit area.
    pal.setColor(QPalette::Base, QtColor());
    combo_->setPalette(pal);
    TWinControl::ColorChanged();
}

void TCustomComboBox::Change() { Fire(OnChange, this); }
void TCustomComboBox::Select() { Fire(OnSelect, this); }
void TCustomComboBox::DropDown() { Fire(OnDropDown, this); }
void TCustomComboBox::CloseUp() { Fire(OnCloseUp, this); }

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // A handler replaces the default drawing completely. Without one, an index of -1 (for example
    // a field with nothing selected) draws nothing.
    if (OnDrawItem)
        Fire(OnDrawItem, this, index, rect, state);
    else if (index >= 0 && index < items_->Count())
        DrawDefaultItem(Canvas(), rect, items_->Strings(index));
}

void TCustomComboBox::MeasureItem(int index, int& height)
{
    if (OnMeasureItem)
        Fire(OnMeasureItem, this, index, height);
}

void TCustomComboBox::PaintField(QPainter* painter, const QRect& r)
{
    // The field is always marked odComboBoxEdit, and odSelected and odFocused are added only while
    // the combo has the focus.
    const TOwnerDrawState state = TOwnerDrawState(odComboBoxEdit) | (combo_->hasFocus() ? TOwnerDrawState(odSelected | odFocused) : TOwnerDrawState());
    WithItemCanvas(this, painter, state, [&](TCanvas*) {
        DrawItem(combo_->currentIndex(), Bounds(r.x(), r.y(), r.width(), r.height()), state);
    });
}

bool TCustomComboBox::BindEvent(const QString& name, const TMethodRef& h)
{
    // The first entry whose name matches binds the handler. Names not listed here go to
    // TWinControl.
    return BindEventTo(name, "OnChange", OnChange, h, "TObject*")
        || BindEventTo(name, "OnSelect", OnSelect, h, "TObject*")
        || BindEventTo(name, "OnDropDown", OnDropDown, h, "TObject*")
        || BindEventTo(name, "OnCloseUp", OnCloseUp, h, "TObject*")
        || BindEventTo(name, "OnDrawItem", OnDrawItem, h, "TWinControl*,int,TRect,TOwnerDrawState")
        || BindEventTo(name, "OnMeasureItem", OnMeasureItem, h, "TWinControl*,int,int&")
        || TWinControl::BindEvent(name, h);
}

bool TCustomComboBox::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // The definition's item list is matched without regard to case and replaces the items as a
    // whole, which rebuilds the Qt list.
    if (name.compare(QLatin1String("Items.Strings"), Qt::CaseInsensitive) == 0) {
        items_->SetStrings(reader.StringListValue(value));
        return true;
    }
    return TWinControl::ReadDefinitionProperty(name, value, reader);
}

#include "moc_combo_box.cpp"
