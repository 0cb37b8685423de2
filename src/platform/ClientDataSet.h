#pragma once

#include "platform/DataSet.h"
#include "platform/FilterExpression.h"
#include "platform/RecordStore.h"

#include <QByteArray>
#include <memory>
#include <optional>

// The in-memory client dataset: records in a shared store with a change log, a cursor with
// local filter, status filter and index order, deltas for saving and reconcile of the answer,
// data packets for loading, caching and incremental fetch. Cursor clones share the store.
//
// A server-backed descendant overrides DoOpenCursor/DoGetRecords (fetch), DoRowRequest and
// DoApplyUpdates (save); Open, Refresh and ApplyUpdates go through them.
class TClientDataSet : public TDataSet
{
public:
    TClientDataSet();
    ~TClientDataSet() override;

    // Structure and data.
    void CreateDataSet();  // empty, from FieldDefs (or from the persistent fields)
    void EmptyDataSet();   // every record and the change log go
    QByteArray Data() const;                 // data packet of the current values
    void setData(const QByteArray& packet);  // closes, loads and opens
    void AppendData(const QByteArray& packet); // more rows of the same fields, as fetched
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);
    // Copies the current values of source's records (its change log is not copied).
    void CopyDataFrom(const TClientDataSet& source);
    virtual void CloneCursor(TClientDataSet& source, bool reset, bool keepSettings = false);
    // Whether both cursors show the same records (one cloned from the other, or both from a third).
    bool SharesRecordsWith(const TClientDataSet& other) const { return m_store && m_store == other.m_store; }

    const QString& ProviderName() const { return m_providerName; }
    void setProviderName(const QString& v) { m_providerName = v; }

    // Cursor.
    int RecordCount() const override { return int(m_view.size()); }
    TBookmark GetBookmark() const override;
    bool BookmarkValid(const TBookmark& b) const override;
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0) override;
    // Locate by fields already found: no field list to parse.
    bool Locate(const std::vector<TField*>& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) override;

    // Index order: fields "A;B"; of them, DescFields sort descending and CaseInsFields ignore case.
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString& v);
    const QString& IndexDescFields() const { return m_descFields; }
    void setIndexDescFields(const QString& v);
    const QString& IndexCaseInsFields() const { return m_caseInsFields; }
    void setIndexCaseInsFields(const QString& v);

    // Change log.
    TUpdateStatusSet StatusFilter() const { return m_statusFilter; }
    void setStatusFilter(TUpdateStatusSet v);
    TUpdateStatus UpdateStatus() const; // of the current record
    TUpdateStatus UpdateStatusAt(int row) const; // of a visible row (0-based), without moving to it
    int ChangeCount() const { return m_store ? m_store->changeCount() : 0; }
    // Whether a record deleted here waits to be saved (as many steps as there are changes).
    bool HasDeletedRecords() const;
    int SavePoint() const { return m_store ? m_store->savePoint() : 0; }
    void setSavePoint(int v);
    void CancelUpdates();
    void RevertRecord();
    void MergeChangeLog();
    // Values the server gave a saved record (its number, its stamps) written into the current
    // record as if fetched so: no events, no change logged. Browse state, stored fields only; a
    // record with pending changes gets them in its original image too, so they stay changes.
    void AtualizarValoresServidor(const std::vector<std::pair<const TField*, QVariant>>& Valores);
    // The changes as a delta: old values as fetched; new values assigned for changed fields
    // (every field of an inserted record). Blob values that did not change travel only while
    // IncludeBlobsInDelta, and only up to BlobLimitInDelta bytes each.
    TDeltaPacket Delta() const;
    bool IncludeBlobsInDelta() const { return m_includeBlobs; }
    void setIncludeBlobsInDelta(bool v, qint64 limit = 20 * 1024 * 1024) { m_includeBlobs = v; m_blobLimit = limit; }
    qint64 BlobLimitInDelta() const { return m_blobLimit; }

    // Saving: Delta -> DoApplyUpdates -> Reconcile. Returns the number of refused rows.
    virtual int ApplyUpdates(int maxErrors);
    // Applies the answer to the last Delta: no rows means everything was saved (the changes
    // are merged). Each refused row reaches OnReconcileError; its action is honoured. The
    // server applies all or nothing, so with refused rows no other change is merged unless
    // MergeAcceptedOnError is set. Returns true when nothing was refused.
    bool Reconcile(const TReconcilePacket& packet);
    bool MergeAcceptedOnError = false;

    // An apply whose answer may be lost: the rows of the last Delta are remembered as sent under
    // the apply's key and the delta's place in it. When the answer comes at last (the apply sent
    // again), MergeSentDelta takes exactly those rows as saved; what was changed since stays in
    // the change log, now over the saved values. Reconcile drops the mark, as do closing and
    // emptying the dataset.
    void MarkDeltaSent(const QString& key, int index);
    QString SentDeltaKey() const;
    int SentDeltaIndex() const;
    void MergeSentDelta();
    void ForgetSentDelta() { m_sent.reset(); }
    // The action a handler finds proposed.
    TReconcileAction ProposedReconcileAction = TReconcileAction::raAbort;

    TReconcileErrorEvent OnReconcileError;
    std::function<void(TClientDataSet&, QVariant& ownerData)> BeforeApplyUpdates, AfterApplyUpdates;

    // For views: values of any visible row without moving the cursor (calculated fields and
    // OnGetText included).
    QVariant valueAt(int row, const TField& f);
    QString displayTextAt(int row, const TField& f);
    // The text valueAt gives for a stored text field, as stored (sorting and grouping read one
    // per row); it stays readable until the store changes. null tells a null value. False,
    // setting nothing, when valueAt must be asked (the row being edited, another kind of field,
    // a row out of range, records packed).
    bool storedTextAt(int row, const TField& f, TStoredText& text, bool& null) const;
    // The date AsDate gives a stored date or date-time field at a row in view, without moving the
    // cursor (a walk over many rows reads only days); nullopt where valueAt must be asked (the row
    // under the cursor, another kind of field, a row out of range).
    std::optional<QDate> dateAt(int row, const TField& f) const;
    int currentRow() const { return m_pos; }

    QVariant getFieldValue(const TField& f) const override;
    void setFieldValue(TField& f, const QVariant& v) override;
    bool fieldIsNull(const TField& f) const override;
    TFieldValue fieldOldValue(const TField& f) const override;
    TFieldValue fieldNewValue(const TField& f) const override;
    TFieldValue fieldCurValue(const TField& f) const override;
    // Whether a stored field of the record being edited differs from the record as fetched (any
    // value but Null differs in a record inserted since), without building either value; nullopt
    // where the buffers cannot tell (not editing, calculated or floating-point fields).
    std::optional<bool> fieldEditedFromOriginal(const TField& f) const override;
    // The same for every field at once, with one pass over the record: changed, the indexes of
    // the fields it tells differ (ascending); unknown, those it leaves to their values. Every
    // other field is as fetched. False, with nothing filled, outside an edit.
    struct TEditedFields
    {
        std::vector<int> changed, unknown;
    };
    bool fieldsEditedFromOriginal(TEditedFields& edited) const;
    bool fieldCurrency(const TField& f, Currency& out) const override;
    std::optional<QString> fieldText(const TField& f) const override;
    std::optional<QDate> fieldDate(const TField& f) const override;
    std::optional<bool> fieldTextBlank(const TField& f) const override;
    void setFieldCurrency(TField& f, Currency v) override;
    const TField* firstNullField(std::span<TField* const> fields) const override;
    const TField* firstNullRequired(bool writableOnly) override;
    void fieldCurrencies(std::span<TField* const> fields, Currency* out, bool* nulls = nullptr) const override;
    void setFieldCurrencies(std::span<TField* const> fields, const Currency* values) override;
    void blankTexts(std::span<TField* const> fields, std::vector<TField*>& out) const override;
    // The text AsString gives a text field of this dataset, as stored (a filter handler tests one
    // per record), readable until the store changes; false where AsString must be asked.
    bool storedText(const TField& f, TStoredText& text) const;

    // Store notifications from a sibling cursor. Merged: pending records became saved ones (and
    // deleted ones went), values untouched.
    enum class TStoreChange { Inserted, Modified, Removed, Reset, Merged };
    void storeChanged(TStoreChange change, uint32_t id);

protected:
    virtual void DoOpenCursor();
    virtual QByteArray DoGetRecords(int count, int& recsOut);
    virtual QByteArray DoRowRequest(const QByteArray& row, int requestType);
    virtual TReconcilePacket DoApplyUpdates(const TDeltaPacket& delta, int maxErrors, QVariant& ownerData,
                                            int& errorCount);
    virtual void DoBeforeApplyUpdates(QVariant& ownerData) { if (BeforeApplyUpdates) BeforeApplyUpdates(*this, ownerData); }
    virtual void DoAfterApplyUpdates(QVariant& ownerData) { if (AfterApplyUpdates) AfterApplyUpdates(*this, ownerData); }
    // After a refused row was cancelled with raRefresh; a server-backed dataset re-reads it.
    virtual void DoRefreshRecord(const TBookmark&) {}

    // Loads a packet as the dataset's records (replacing the store of this cursor).
    void loadPacket(const QByteArray& packet);

    void InternalOpen() override;
    void InternalClose() override;
    int cursorPos() const override { return m_pos; }
    void setCursorPos(int pos) override;
    void InternalGotoBookmark(const TBookmark& b) override;
    void InternalInitRecord(bool append) override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalRefresh() override;
    void filterChanged() override;
    void calculateFields() override;
    void internalCalcFields() override;

private:
    // Where a field's value stands in the state's buffer; no buffer when it reads as Null.
    struct TSlotLido
    {
        const uint8_t* buf = nullptr;
        const TRecordLayout* layout = nullptr;
        int slot = -1;
    };
    TSlotLido slotDoCampo(const TField& f) const;
    // A record being inserted is no row yet: the cursor's row keeps showing what is stored.
    bool insertingAtCursor() const { return State() == TDataSetState::dsInsert && m_pos >= 0; }
    struct IndexKey
    {
        int slot;
        TSlotKind kind;
        uint32_t offset;
        bool desc;
        bool ci;
    };
    struct LocateKey
    {
        int slot;
        TSlotKind kind;
        uint32_t offset;
        bool null;
        int64_t i;
        double d;
        QString s;
    };

    std::shared_ptr<TRecordStore> makeStore(const TFieldDefs& dataDefs) const;
    void bindFields();
    void rebuildView();
    void rebuildIndexKeys();
    void setIndexOption(QString& option, const QString& v);
    void compileFilter();
    bool isVisible(uint32_t id);
    // What OnFilterRecord says of a record, shown to it as the current one.
    bool handlerAccepts(const uint8_t* rec);
    // The visible ones of ids, in their order, appended to the view.
    void appendVisible(const std::vector<uint32_t>& ids);
    int compareRecords(const uint8_t* a, const uint8_t* b) const;
    // A record that stays readable while others are read: its own buffer, or a copy when the store
    // packs its records.
    const uint8_t* heldRecord(uint32_t id, std::vector<uint8_t>& copy) const;
    size_t sortedPosition(uint32_t id) const;
    void placeRecord(uint32_t id, int oldPos, bool inserted);
    void loadCurrent();
    void calcInto(uint8_t* target);
    uint8_t* activeBuffer() const;
    uint8_t* writableBuffer(const TField& f);
    // The buffer a stored field of the current state reads from; null where the general path must
    // answer (a peeked record, calculated states).
    const uint8_t* plainBuffer() const;
    // A field write: `put` writes the slot; checks before, validation and events after.
    template <typename Put> void writeField(TField& f, const Put& put);
    void broadcast(TStoreChange change, uint32_t id);
    void resetAllCursors(TStoreChange change = TStoreChange::Reset);
    void readRows(class TDataPacketReader& reader);
    // Internally calculated fields of the records fetched since position `from` of the natural
    // order, as a fetch computes them (OnCalcFields in the internal-calculation state).
    void calcFetched(size_t from);
    // A calculation state on a target buffer for the scope's life; state and target come back.
    struct TCalcScope
    {
        TCalcScope(TClientDataSet& ds, TDataSetState state, uint8_t* target);
        ~TCalcScope();
        TCalcScope(const TCalcScope&) = delete;
        TCalcScope& operator=(const TCalcScope&) = delete;
        TClientDataSet& m_ds;
        const TDataSetState m_saved;
        uint8_t* const m_savedTarget;
    };
    void writeRows(class TDataPacketWriter& writer) const;
    std::vector<LocateKey> makeLocateKeys(const std::vector<TField*>& fields, const QVariant& values) const;
    int compareKey(const uint8_t* rec, const LocateKey& k, Qt::CaseSensitivity cs, bool partial) const;
    int findRecord(const std::vector<TField*>& fields, const QVariant& values, TLocateOptions options);
    bool slotEqual(const uint8_t* a, const uint8_t* b, int slot) const;
    uint32_t currentId() const { return m_pos >= 0 && m_pos < int(m_view.size()) ? m_view[size_t(m_pos)] : TRecordStore::npos; }

    std::shared_ptr<TRecordStore> m_store;
    mutable std::vector<uint64_t> m_editedSlots;
    // The fields bound to each slot and those bound to none, for fieldsEditedFromOriginal.
    mutable std::vector<std::vector<int>> m_slotFields;
    mutable std::vector<int> m_unboundFields;
    mutable int m_slotFieldsFor = -1; // fields version; -1 after binding
    unsigned m_bindings = 0;          // grows at each binding of the fields to slots
    // The null bits of the required fields (all of them, the writable ones), by byte of the
    // record's bitmap: a post tests a few bytes instead of dozens of fields.
    struct TRequiredMask
    {
        std::vector<std::pair<uint32_t, uint8_t>> bytes;
        bool allStored = false; // every field has a slot of its own; otherwise asked one by one
        unsigned generation = 0, bindings = 0;
        bool built = false;
    };
    TRequiredMask m_requiredMasks[2];
    bool m_prepared = false; // the store is ready; opening does not fetch
    QString m_providerName;
    std::vector<uint32_t> m_view;
    int m_pos = -1;
    TRecordLayout m_calcLayout;
    uint32_t m_storeSize = 0;
    bool m_hasCalc = false;
    bool m_hasInternalCalc = false;
    mutable std::vector<uint8_t> m_curBuf;
    std::vector<uint8_t> m_editBuf;
    std::vector<uint8_t> m_peekBuf;
    const uint8_t* m_peek = nullptr;      // a record read for a view or a filter
    bool m_peekHasCalc = false;
    uint8_t* m_calcTarget = nullptr;
    uint32_t m_editId = TRecordStore::npos;
    uint32_t m_insertBefore = TRecordStore::npos;
    bool m_appending = false;

    QString m_indexFieldNames, m_descFields, m_caseInsFields;
    std::vector<IndexKey> m_indexKeys;
    std::unique_ptr<TFilterExpression> m_filterExpr;
    // A record posted without a change to what the expression reads: it still matches.
    uint32_t m_filterKeptFor = UINT32_MAX;
    TFilterOptions m_filterExprOptions = 0; // the options m_filterExpr was compiled with
    TUpdateStatusSet m_statusFilter = usbDefault;

    bool m_includeBlobs = false;
    qint64 m_blobLimit = 20 * 1024 * 1024;
    mutable std::vector<uint32_t> m_lastDelta;
    struct TSentDelta
    {
        QString key;
        int index = -1;
        std::weak_ptr<TRecordStore> store;
        std::vector<uint32_t> ids;
        std::vector<TUpdateStatus> status;
        std::vector<uint8_t> images; // the sent records' buffers, one after another
    };
    std::unique_ptr<TSentDelta> m_sent;
    // First fetched record whose internally calculated fields wait for the fields to be bound.
    size_t m_calcFetchedFrom = SIZE_MAX;

    // A reconcile dataset answers OldValue/NewValue from the refused row.
    bool m_isReconcile = false;
    std::vector<QVariant> m_recOld;
    std::vector<TDeltaValue> m_recNew;
};
