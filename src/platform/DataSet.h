#pragma once

#include "platform/Bookmark.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "platform/FieldDefs.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <span>
#include <optional>
#include <vector>

// A cursor over records with fields, states and events. The record source is the descendant's:
// it implements the Internal* steps and the value access; this class sequences the operations
// and their events the way every dataset behaves.
class TDataSet
{
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const QString& Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }

    // Structure. Fields created before opening are persistent: the dataset then shows exactly
    // them (data fields are matched to the definitions by name); otherwise one field per
    // definition is created on open and freed on close.
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    const TFieldDefs& FieldDefs() const { return m_fieldDefs; }
    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int i) const { return m_fields[size_t(i)].get(); }
    TField* FindField(const QString& name) const;
    TField& FieldByName(const QString& name) const; // EDatabaseError when missing
    std::vector<TField*> GetFieldList(const QString& names) const; // "A;B"
    TField* CreateField(const QString& name, TFieldType type, int size = 0,
                        TFieldKind kind = TFieldKind::fkData);
    // Frees a persistent field of a closed dataset; the fields after it move up one place.
    void RemoveField(TField* field);
    // Changes whenever fields are created or freed: what is worked out from the field list holds
    // while it stays the same.
    int FieldsVersion() const { return m_fieldsVersion; }

    TDataSetState State() const { return m_state; }
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void setActive(bool v) { v ? Open() : Close(); }
    void Open();
    void Close();
    bool Modified() const { return m_modified; }
    bool CanModify() const { return !m_readOnly; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool v) { m_readOnly = v; }

    // Navigation over the visible records.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    virtual int RecordCount() const = 0;
    // 1-based position; 0 without a current record.
    int RecNo() const;
    void setRecNo(int recNo);

    virtual TBookmark GetBookmark() const = 0;
    void GotoBookmark(const TBookmark& b);
    virtual bool BookmarkValid(const TBookmark& b) const = 0;
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const = 0;

    // Fields "A;B" with one value, or a QVariantList of values for several fields.
    virtual bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0) = 0;
    // Value of resultFields ("A;B" gives a QVariantList) in the first matching record; Null when
    // none. The cursor does not move.
    virtual QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) = 0;

    void Append();
    void Insert();
    void Edit();
    void Post();
    virtual void Cancel();
    void Delete();
    // Posts a pending edit, or cancels an unmodified one; descendants add their own records.
    virtual void CheckBrowseMode();
    void Refresh();
    // EDatabaseError unless the dataset is open.
    void checkActive() const;

    // While disabled (nested), views get no notification; the last EnableControls resets them.
    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Local filter: an expression and/or OnFilterRecord, applied while Filtered.
    const QString& Filter() const { return m_filter; }
    void setFilter(const QString& v);
    bool Filtered() const { return m_filtered; }
    virtual void setFiltered(bool v);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void setFilterOptions(TFilterOptions v);

    // Views (grids, item models): called with each notification while controls are enabled.
    using TDataObserver = std::function<void(TDataEvent, int info)>;
    // notifyDestroy: the observer also gets deDataSetDestroy when the dataset is freed (a view
    // that may outlive it); other observers must be removed before what they use dies.
    int addDataObserver(TDataObserver observer, bool notifyDestroy = false);
    void removeDataObserver(int id);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert,
        BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
        AfterDelete, BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh, OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnPostError;
    TFilterRecordEvent OnFilterRecord;

    // Field value access for TField (the current record in the state's buffer).
    virtual QVariant getFieldValue(const TField& f) const = 0;
    virtual void setFieldValue(TField& f, const QVariant& v) = 0;
    virtual bool fieldIsNull(const TField& f) const = 0;
    virtual TFieldValue fieldOldValue(const TField& f) const = 0;
    virtual TFieldValue fieldNewValue(const TField& f) const = 0;
    virtual TFieldValue fieldCurValue(const TField& f) const = 0;
    // Whether a field of the record being edited differs from the record as fetched, where the
    // dataset can tell without building values; nullopt elsewhere.
    virtual std::optional<bool> fieldEditedFromOriginal(const TField&) const { return std::nullopt; }
    // A money field's value read straight from the record (Null reads as zero), where the dataset
    // can do it without building a QVariant.
    // False, out untouched, elsewhere (an out value: an optional returned spills per read).
    virtual bool fieldCurrency(const TField&, Currency&) const { return false; }
    // A text field's value read straight from the record (Null reads as empty), where the dataset
    // can do it without building a QVariant; nullopt elsewhere.
    virtual std::optional<QString> fieldText(const TField&) const { return std::nullopt; }
    // A date or date-time field's calendar date read straight from the record (Null reads as an
    // invalid date), without the local time a date-time value asks the time zone for; nullopt
    // elsewhere.
    virtual std::optional<QDate> fieldDate(const TField&) const { return std::nullopt; }
    // Whether a text field holds only white space (Null or empty included), read straight from the
    // record without building the text; nullopt elsewhere.
    virtual std::optional<bool> fieldTextBlank(const TField&) const { return std::nullopt; }
    // A money value written as setFieldValue writes its QVariant (checks, events and all), where
    // the dataset can do it without building one.
    virtual void setFieldCurrency(TField& f, Currency v) { setFieldValue(f, QVariant::fromValue(v)); }
    // Several fields of the current record asked at once, as IsNull and AsCurrency answer field by
    // field: the first Null one (nullptr for none), and the money values into out (a post checks
    // dozens of required fields; a sale's rules read a row's figures together).
    virtual const TField* firstNullField(std::span<TField* const> fields) const;
    // With nulls, whether each is Null as well.
    virtual void fieldCurrencies(std::span<TField* const> fields, Currency* out, bool* nulls = nullptr) const;
    // Money values into several fields of the current record, as setFieldCurrency writes them one
    // after the other (a rule writes a row's figures together).
    virtual void setFieldCurrencies(std::span<TField* const> fields, const Currency* values);
    // The text fields of the list that are not Null and hold only white space, or whose blankness
    // fieldTextBlank cannot tell, appended to out: a post asks it of every text of the record.
    virtual void blankTexts(std::span<TField* const> fields, std::vector<TField*>& out) const;
    // The first Null of the required fields, or of the writable data ones only, as firstNullField
    // finds it; nullptr for none.
    virtual const TField* firstNullRequired(bool writableOnly);

protected:
    virtual void DoBeforeOpen() { if (BeforeOpen) BeforeOpen(*this); }
    virtual void DoAfterOpen() { if (AfterOpen) AfterOpen(*this); }
    virtual void DoBeforeClose() { if (BeforeClose) BeforeClose(*this); }
    virtual void DoAfterClose() { if (AfterClose) AfterClose(*this); }
    virtual void DoBeforeInsert() { if (BeforeInsert) BeforeInsert(*this); }
    virtual void DoAfterInsert() { if (AfterInsert) AfterInsert(*this); }
    virtual void DoBeforeEdit() { if (BeforeEdit) BeforeEdit(*this); }
    virtual void DoAfterEdit() { if (AfterEdit) AfterEdit(*this); }
    virtual void DoBeforePost() { if (BeforePost) BeforePost(*this); }
    virtual void DoAfterPost() { if (AfterPost) AfterPost(*this); }
    virtual void DoBeforeCancel() { if (BeforeCancel) BeforeCancel(*this); }
    virtual void DoAfterCancel() { if (AfterCancel) AfterCancel(*this); }
    virtual void DoBeforeDelete() { if (BeforeDelete) BeforeDelete(*this); }
    virtual void DoAfterDelete() { if (AfterDelete) AfterDelete(*this); }
    virtual void DoBeforeScroll() { if (BeforeScroll) BeforeScroll(*this); }
    virtual void DoAfterScroll() { if (AfterScroll) AfterScroll(*this); }
    virtual void DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(*this); }
    virtual void DoAfterRefresh() { if (AfterRefresh) AfterRefresh(*this); }
    virtual void DoOnNewRecord() { if (OnNewRecord) OnNewRecord(*this); }
    virtual void DoOnCalcFields() { if (OnCalcFields) OnCalcFields(*this); }
    virtual void DoFilteredChanged() {}

    // Steps of the descendant.
    virtual void InternalOpen() = 0;  // structure and records; fields are bound by bindFields()
    virtual void InternalClose() = 0;
    virtual int cursorPos() const = 0; // 0-based, -1 without a record
    virtual void setCursorPos(int pos) = 0;
    virtual void InternalGotoBookmark(const TBookmark& b) = 0;
    virtual void InternalInitRecord(bool append) = 0; // fresh edit buffer
    virtual void InternalEdit() = 0;                  // current record into the edit buffer
    virtual void InternalPost() = 0;                  // edit buffer into the records
    virtual void InternalCancel() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() = 0;
    virtual void filterChanged() = 0;
    // Fills the calculated part of the current buffer (lookups, OnCalcFields).
    virtual void calculateFields() = 0;
    virtual void internalCalcFields() = 0;

    void setState(TDataSetState s);
    void setStateQuiet(TDataSetState s) { m_state = s; }
    void notify(TDataEvent e, int info = -1);
    void createDefaultFields();
    void freeDefaultFields();
    bool hasPersistentFields() const { return m_persistent; }
    void checkRequired();
    // The fields marked required, in their order, found again when the fields or their flags change.
    std::span<TField* const> requiredFields();
    std::span<TField* const> requiredWritableFields();
    // Grows each time the required lists are found again.
    unsigned requiredGeneration() const { return m_requiredGeneration; }
    void setModified(bool v) { m_modified = v; }
    bool hasDataObservers() const { return !m_observers.empty(); }
    void setEofBof(bool eof, bool bof) { m_eof = eof; m_bof = bof; }
    QString displayName() const;
    std::vector<std::unique_ptr<TField>>& fieldStorage() { return m_fields; }

    TFieldDefs m_fieldDefs;
    QString m_filter;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;

private:
    friend class TField;
    void beginInsert(bool append);
    void fieldFlagsChanged() { m_requiredFor = -1; }
    void findRequiredFields();
    void indexFieldNames() const;

    QString m_name;
    std::vector<std::unique_ptr<TField>> m_fields;
    int m_fieldsVersion = 0;
    // The fields marked required and, of them, the writable data ones a post checks; found again
    // when the fields or their flags change.
    std::vector<TField*> m_requiredFields, m_requiredWritable;
    int m_requiredFor = -1;        // the fields version they were found for
    size_t m_requiredCount = 0;    // and the number of fields
    unsigned m_requiredGeneration = 0;
    // The fields by a hash of their names blind to case (open addressing: hash and index + 1,
    // 0 empty), built again when the fields change: rules find fields by name thousands of
    // times per change.
    mutable std::vector<std::pair<uint32_t, int>> m_nameSlots;
    mutable int m_namesFor = -1;     // the fields version it was built for
    mutable size_t m_namesCount = 0; // and the number of fields
    bool m_persistent = false;
    TDataSetState m_state = TDataSetState::dsInactive;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    std::map<int, TDataObserver> m_observers;
    std::vector<int> m_destroyObservers;
    int m_nextObserver = 1;
};
