/*
 * Implements a small record-set model in which a data set holds typed fields and a current-record
 * cursor, data sources attach to a data set, and data links attach to a source to follow it.
 * Changes flow outward as events: TDataSet::DataEvent hands each event to every attached source,
 * and each source passes it to its links, which turn it into ActiveChanged, EditingChanged,
 * RecordChanged or UpdateData calls. Edits go through a per-set buffer. Edit or Append fill
 * buffer_ and enter dsEdit or dsInsert, field writes land only in that buffer, and Post first asks
 * links to push pending values (deUpdateRecord) before InternalWrite stores the row.
 * TMemoryDataSet keeps its records as in-memory rows of QVariants.
 */
#include "framework/data_link.h"

// ---- TField ----------------------------------------------------------------------------------

TField::TField(TDataSet* dataSet, int index, const QString& name, TFieldType type, int size)
    : dataSet_(dataSet), index_(index), name_(name), type_(type), size_(size)
{
}

bool TField::IsBlob() const
{
    return type_ == ftBlob || type_ == ftMemo || type_ == ftGraphic || type_ == ftTypedBinary;
}

// Reads through the owning data set by index, so while editing this is the unposted buffer value
// and otherwise the current record's stored value.
QVariant TField::Value() const
{
    return dataSet_->FieldValue(index_);
}

bool TField::IsNull() const
{
    // An invalid QVariant marks null, and a closed or empty data set also returns one, so every
    // field reads as null there.
    return !Value().isValid();
}

QByteArray TField::AsBytes() const
{
    return Value().toByteArray();
}

QString TField::AsString() const
{
    return Value().toString();
}

void TField::SetValue(const QVariant& value)
{
    // The limit is on the byte length of the value's QByteArray conversion, and a size of 0 or
    // less means no limit. A null value always passes. With size 4, "abcde" (5 bytes) throws.
    if (size_ > 0 && value.isValid() && value.toByteArray().size() > size_)
        throw EDatabaseError(QStringLiteral("Value of field '%1' is too long").arg(name_));
    dataSet_->SetFieldValue(this, value);
}

int64_t TField::WriteBlob(const QByteArray& value)
{
    // Overflow is reported by returning 0 instead of throwing. SetValue can still throw when the
    // data set is not in edit or insert mode.
    if (size_ > 0 && value.size() > size_)
        return 0;
    SetValue(QVariant(value));
    return value.size();
}

// ---- TDataSet --------------------------------------------------------------------------------

TDataSet::TDataSet(QObject* owner) : TComponent(owner) {}

TDataSet::~TDataSet()
{
    // Sources forget the data set before its fields go.
    const QList<TDataSource*> sources = sources_;
    // Walks a copy because each SetDataSet(nullptr) removes that source from sources_ during the
    // loop.
    for (TDataSource* source : sources)
        source->SetDataSet(nullptr);
}

TField* TDataSet::AddField(const QString& name, TFieldType type, int size)
{
    // Fields are fixed while the set is open. Each field's index is its position in fields_, and
    // FieldValue and the edit buffer address values by that index.
    if (Active())
        throw EDatabaseError(QStringLiteral("Cannot add a field to an open data set"));
    fields_.push_back(std::make_unique<TField>(this, int(fields_.size()), name, type, size));
    return fields_.back().get();
}

TField* TDataSet::Fields(int index) const
{
    // An out-of-range index gives null instead of throwing.
    return index >= 0 && index < FieldCount() ? fields_[size_t(index)].get() : nullptr;
}

TField* TDataSet::FindField(const QString& name) const
{
    // The match ignores case. With duplicate names, the field added first wins.
    for (const auto& field : fields_)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* field = FindField(name);
    if (!field)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed data set"));
}

void TDataSet::SetState(TDataSetState state)
{
    // Links are notified with deUpdateState only when the state really changes.
    if (state_ == state)
        return;
    state_ = state;
    DataEvent(deUpdateState, nullptr);
}

void TDataSet::SetActive(bool value)
{
    if (value == Active())
        return;
    // Opening or closing drops any pending buffer without writing it. On open the cursor goes to
    // record 0, or to -1 when there are no records.
    buffer_.clear();
    recNo_ = value && RecordCount() > 0 ? 0 : -1;
    SetState(value ? dsBrowse : dsInactive);
}

void TDataSet::First()
{
    CheckActive();
    // Leaving edit or insert mode posts the buffer first, so moving never discards typed values.
    if (state_ != dsBrowse)
        Post();
    recNo_ = RecordCount() > 0 ? 0 : -1;
    DataEvent(deDataSetScroll, nullptr);
}

void TDataSet::Next()
{
    CheckActive();
    if (state_ != dsBrowse)
        Post();
    // At the last record, or with no records, the cursor stays and no scroll event is sent.
    if (recNo_ + 1 < RecordCount()) {
        ++recNo_;
        DataEvent(deDataSetScroll, nullptr);
    }
}

void TDataSet::Prior()
{
    CheckActive();
    if (state_ != dsBrowse)
        Post();
    if (recNo_ > 0) {
        --recNo_;
        DataEvent(deDataSetScroll, nullptr);
    }
}

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // With no current record there is nothing to copy, so Edit starts a new row instead.
    if (recNo_ < 0) {
        Append();
        return;
    }
    // Copies the whole current row so unchanged fields keep their values when Post writes the
    // buffer back.
    buffer_.resize(FieldCount());
    for (int i = 0; i < FieldCount(); ++i)
        buffer_[i] = InternalRead(recNo_, i);
    SetState(dsEdit);
}

void TDataSet::Append()
{
    CheckActive();
    if (state_ != dsBrowse)
        Post();
    // A new row starts with every field null.
    buffer_ = QVector<QVariant>(FieldCount());
    SetState(dsInsert);
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Post()
{
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // Links flush their controls' pending values into the buffer before InternalWrite stores it.
    DataEvent(deUpdateRecord, nullptr);
    // An insert goes after the last record: with 3 records it writes record 3, and the cursor
    // moves there.
    const int record = state_ == dsInsert ? RecordCount() : recNo_;
    InternalWrite(record, buffer_);
    recNo_ = record;
    buffer_.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, nullptr);
}

void TDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // No storage call is needed because the buffer was never written.
    buffer_.clear();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, nullptr);
}

QVariant TDataSet::FieldValue(int field) const
{
    // While editing, reads come from the buffer so controls show unposted values. An index past
    // the buffer reads null.
    if (state_ == dsEdit || state_ == dsInsert)
        return field < buffer_.size() ? buffer_[field] : QVariant();
    if (!Active() || recNo_ < 0 || recNo_ >= RecordCount())
        return QVariant();
    return InternalRead(recNo_, field);
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value)
{
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError(QStringLiteral("Data set is not in edit or insert mode"));
    // The field must belong to this data set, since its index addresses buffer_ directly.
    buffer_[field->Index()] = value;
    DataEvent(deFieldChange, field);
}

void TDataSet::DataEvent(TDataEvent event, TField* field)
{
    // Walks a copy because a handler may attach or detach sources while the event is delivered.
    const QList<TDataSource*> sources = sources_;
    for (TDataSource* source : sources)
        source->DataEvent(event, field);
}

// ---- TMemoryDataSet --------------------------------------------------------------------------

QVariant TMemoryDataSet::InternalRead(int record, int field) const
{
    if (record < 0 || record >= records_.size())
        return QVariant();
    const QVector<QVariant>& values = records_[record];
    return field >= 0 && field < values.size() ? values[field] : QVariant();
}

void TMemoryDataSet::InternalWrite(int record, const QVector<QVariant>& values)
{
    // Writing at exactly the record count appends a row. Any other index outside the rows is
    // ignored.
    if (record == records_.size())
        records_.append(values);
    else if (record >= 0 && record < records_.size())
        records_[record] = values;
}

// ---- TDataSource -----------------------------------------------------------------------------

TDataSource::TDataSource(QObject* owner) : TComponent(owner) {}

TDataSource::~TDataSource()
{
    // Stops events from the data set first, then detaches every link, which recomputes each link's
    // state.
    SetDataSet(nullptr);
    const QList<TDataLink*> links = links_;
    for (TDataLink* link : links)
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    // Moves this source between the data sets' source lists, then tells links that the active
    // state may have changed.
    if (dataSet_)
        dataSet_->sources_.removeOne(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->sources_.append(this);
    DataEvent(deUpdateState, nullptr);
}

void TDataSource::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    DataEvent(deUpdateState, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, TField* field)
{
    const QList<TDataLink*> links = links_;
    // Rechecks membership so that a link removed by an earlier link's handler in the same delivery
    // gets no event.
    for (TDataLink* link : links)
        if (links_.contains(link))
            link->DataEvent(event, field);
}

// ---- TDataLink -------------------------------------------------------------------------------

TDataLink::~TDataLink()
{
    // Unregisters so the source never delivers to a destroyed link.
    if (dataSource_)
        dataSource_->links_.removeOne(this);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (dataSource_ == source)
        return;
    if (dataSource_)
        dataSource_->links_.removeOne(this);
    dataSource_ = source;
    if (dataSource_)
        dataSource_->links_.append(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    UpdateState();
}

bool TDataLink::Edit()
{
    // The result is editing_ after the call. DataSet()->Edit changes state, which reaches
    // UpdateState through deUpdateState.
    if (!readOnly_ && active_ && DataSet())
        DataSet()->Edit();
    return editing_;
}

void TDataLink::UpdateRecord()
{
    // updating_ makes DataEvent ignore the field-change events this link's own write causes. It is
    // reset on the exception path too.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::UpdateState()
{
    // Active needs a source whose state is not dsInactive. Editing also needs a writable link and
    // an edit or insert state. Each hook fires only when its flag flips.
    const bool active = dataSource_ && dataSource_->State() != dsInactive;
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    const bool editing = active_ && !readOnly_ &&
                         (dataSource_->State() == dsEdit || dataSource_->State() == dsInsert);
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField* field)
{
    switch (event) {
    case deUpdateState:
        UpdateState();
        break;
    case deFieldChange:
    case deRecordChange:
        // A link writing its own field hears nothing of it.
        if (active_ && !updating_)
            RecordChanged(field);
        break;
    case deDataSetChange:
    case deDataSetScroll:
        // Whole-record changes and scrolls reach RecordChanged with a null field, meaning every
        // field may differ.
        if (active_)
            RecordChanged(nullptr);
        break;
    case deUpdateRecord:
        // Post's deUpdateRecord lands here so the link writes its control value into the buffer
        // before the row is stored.
        if (active_)
            UpdateRecord();
        break;
    }
}

// ---- TFieldDataLink --------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const QString& name)
{
    if (fieldName_ == name)
        return;
    fieldName_ = name;
    // A new name re-resolves the field immediately.
    UpdateField();
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && field_ && DataSet() && DataSet()->Active();
}

void TFieldDataLink::UpdateField()
{
    SetField(nullptr);
    // FieldByName throws when the active data set has no field of that name.
    if (Active() && !fieldName_.isEmpty())
        SetField(DataSet()->FieldByName(fieldName_));
}

void TFieldDataLink::SetField(TField* field)
{
    if (field_ == field)
        return;
    field_ = field;
    // A different field changes both what may be edited and what is shown, so both hooks run.
    EditingChanged();
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged()
{
    // The field is resolved before the handler runs, so OnActiveChange sees the current field,
    // which is null when the link is inactive.
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::RecordChanged(TField* field)
{
    // A change to another field is ignored, while null means the whole record changed. After
    // OnDataChange the shown value matches the data, so modified_ clears.
    if (field && field != field_)
        return;
    if (OnDataChange)
        OnDataChange(this);
    modified_ = false;
}

void TFieldDataLink::UpdateData()
{
    // Only a modified value is pushed. OnUpdateData writes it through the field, and only when a
    // field is bound.
    if (!modified_)
        return;
    if (field_ && OnUpdateData)
        OnUpdateData(this);
    modified_ = false;
}

#include "moc_data_link.cpp"
