/*
 * Shows the records of a shared TRecordStore through m_view, the ids that pass the statuses and
 * the filter, in index or natural order. The current row is copied to m_curBuf and edits go to
 * m_editBuf; activeBuffer chooses between them, a peeked record and a calculation target. Post and
 * delete change the store first, then this view, then the other cursors on the store. Saving runs
 * Delta, DoApplyUpdates and Reconcile in that order, because m_lastDelta, filled by Delta, ties
 * the rows of the answer to record ids.
 */
#include "platform/ClientDataSet.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Two comparisons instead of a subtraction, which could overflow for distant 64-bit values.
template <typename T> int cmp3(T a, T b) { return (a > b) - (a < b); }

// Restores what a temporary read of another record changed, also on an error.
struct TPeekGuard
{
    const uint8_t*& peek;
    const uint8_t* saved;
    // saved takes the old pointer before the body replaces it, so guards can be nested.
    TPeekGuard(const uint8_t*& p, const uint8_t* v) : peek(p), saved(p) { peek = v; }
    ~TPeekGuard() { peek = saved; }
};

bool isEditing(TDataSetState s) { return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert; }

// The first four code units of a text, the later ones low, short texts padded with zeros: a
// smaller key means a text that sorts earlier by code unit; equal keys tell nothing.
uint64_t sortPrefix(const TStoredText& t)
{
    uint64_t p = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        // Latin-1 characters go through uint8_t so that those above 0x7F are not sign-extended.
        // "AB" gives 0x0041004200000000, below the 0x0041004200430000 of "ABC".
        const uint16_t u = i >= t.length ? 0 : t.latin1 ? uint8_t(t.latin1[i]) : uint16_t(t.utf16[i]);
        p = (p << 16) | u;
    }
    return p;
}

// A packet decimal (an expression the server cannot type more closely) read into a money slot.
bool isDecimalIntoMoney(TFieldType packetType, TSlotKind slot)
{
    return packetType == TFieldType::ftFMTBcd && slot == TSlotKind::Currency;
}

// Whether a packet column can be read into a slot made for def.
bool packetColumnFits(const TFieldDef& def, TFieldType packetType)
{
    // Compared by storage kind, not by declared type: two types kept in the same kind of slot can
    // stand for each other here.
    const TSlotKind k = TRecordLayout::slotKindOf(def.DataType);
    return k == TRecordLayout::slotKindOf(packetType) || isDecimalIntoMoney(packetType, k);
}

// The exact value of decimal text; nullopt when a digit past the fourth decimal is not zero or
// the value is beyond the range of money.
std::optional<Currency> exactCurrency(QByteArrayView text)
{
    // "12.340000" loses its last two zeros and is parsed as "12.3400"; "12.34001" has a non-zero
    // fifth decimal and gives nullopt. Nothing is rounded.
    const qsizetype dot = text.indexOf('.');
    if (dot >= 0 && text.size() - dot - 1 > Currency::Decimals) {
        for (qsizetype i = dot + 1 + Currency::Decimals; i < text.size(); ++i)
            if (text[i] != '0')
                return std::nullopt;
        text = text.first(dot + 1 + Currency::Decimals);
    }
    return Currency::parse(QString::fromLatin1(text));
}

// The flagged columns' decimals of every row of the packet, as money raw values in reading order
// (nulls skipped); a value that does not fit raises, naming the field.
std::vector<int64_t> decimalsIntoMoney(const TDataPacketReader& reader, const std::vector<bool>& toMoney,
                                       const QString& dataSetName)
{
    std::vector<int64_t> money;
    // A copy is walked, so the caller's reader is still at the first row for the real reading.
    TDataPacketReader probe = reader;
    const size_t cols = probe.fields().size();
    TPacketCell cell;
    for (int64_t r = 0; r < probe.rowCount(); ++r)
        for (size_t c = 0; c < cols; ++c) {
            // Cells are read in sequence, so the ones not wanted have to be read as well to reach
            // the next.
            probe.readCell(cell);
            if (!toMoney[c] || cell.null)
                continue;
            const std::optional<Currency> v = exactCurrency(cell.bytes);
            if (!v) {
                QString shown = QString::fromLatin1(cell.bytes);
                if (shown.size() > 40)
                    shown = shown.left(40) + u"…"_s;
                throw EDatabaseError(u"%1: o valor %2 do campo '%3' não cabe num valor monetário (até quatro casas "
                                     "decimais e até 922.337.203.685.477,5807); os dados não foram lidos."_s
                                         .arg(dataSetName, shown, probe.fields()[c].name));
            }
            money.push_back(v->raw());
        }
    return money;
}

// Which columns of the packet are decimals read into money slots of the layout.
std::vector<bool> decimalColumnsIntoMoney(const TDataPacketReader& reader, const TRecordLayout& layout)
{
    std::vector<bool> out;
    for (size_t c = 0; c < reader.fields().size(); ++c)
        out.push_back(isDecimalIntoMoney(reader.fields()[c].dataType, layout.kind(int(c))));
    return out;
}
} // namespace

TClientDataSet::TClientDataSet() = default;

TClientDataSet::~TClientDataSet()
{
    // Other cursors may keep the store alive after this one, so it must not go on listing this
    // object.
    if (m_store)
        m_store->detach(this);
}

// ---- structure -------------------------------------------------------------------------------

std::shared_ptr<TRecordStore> TClientDataSet::makeStore(const TFieldDefs& dataDefs) const
{
    TFieldDefs defs;
    for (const TFieldDef& d : dataDefs) {
        TFieldDef c = d;
        c.Kind = TFieldKind::fkData;
        // A money field over a computed decimal keeps money: the text is converted as it is read.
        if (c.DataType == TFieldType::ftFMTBcd && hasPersistentFields())
            if (const TField* f = FindField(c.Name);
                f && f->FieldKind() == TFieldKind::fkData &&
                (f->DataType() == TFieldType::ftCurrency || f->DataType() == TFieldType::ftBCD))
                c.DataType = f->DataType();
        defs.Add(c);
    }
    // These fields come after the data columns, so data slot i is also entry i of m_fieldDefs;
    // writeRows, Delta and Reconcile use one index for both. Having a store slot also lets them be
    // used in indexes and filter expressions.
    if (hasPersistentFields())
        for (int i = 0; i < FieldCount(); ++i)
            if (Fields(i)->FieldKind() == TFieldKind::fkInternalCalc && defs.IndexOf(Fields(i)->FieldName()) < 0) {
                TFieldDef c(Fields(i)->FieldName(), Fields(i)->DataType(), Fields(i)->Size());
                c.Kind = TFieldKind::fkInternalCalc;
                defs.Add(c);
            }
    return std::make_shared<TRecordStore>(defs);
}

void TClientDataSet::bindFields()
{
    const TFieldDefs& defs = m_store->fieldDefs();
    m_storeSize = m_store->recordSize();
    m_calcLayout.clear();
    m_hasCalc = m_hasInternalCalc = false;
    m_slotFieldsFor = -1;
    // The new number makes firstNullRequired rebuild its masks, and the -1 above does the same for
    // the slot map of fieldsEditedFromOriginal; both hold slots given out here.
    ++m_bindings;
    for (auto& fp : fieldStorage()) {
        TField& f = *fp;
        // A field ends with one of the two: a store slot for data and internally calculated
        // fields, a calculated slot for the rest. The other stays at -1, which the readers test.
        f.m_storeSlot = f.m_calcSlot = -1;
        if (f.FieldKind() == TFieldKind::fkData || f.FieldKind() == TFieldKind::fkInternalCalc) {
            f.m_storeSlot = defs.IndexOf(f.FieldName());
            if (f.m_storeSlot < 0)
                throw EDatabaseError(u"%1: campo '%2' não encontrado."_s.arg(displayName(), f.FieldName()));
            m_hasInternalCalc = m_hasInternalCalc || f.FieldKind() == TFieldKind::fkInternalCalc;
            // Without persistent fields the attributes come from the store's definitions;
            // persistent fields keep the ones set on them.
            if (!hasPersistentFields()) {
                const TFieldDef& d = defs[f.m_storeSlot];
                f.m_required = d.Required;
                f.m_readOnly = d.ReadOnly;
                f.m_providerFlags = d.ProviderFlags;
                f.m_origin = d.Origin;
                f.m_precision = d.Precision;
                f.m_scale = d.Scale;
            }
        } else {
            f.m_calcSlot = m_calcLayout.add(f.DataType());
            m_hasCalc = true;
        }
    }
    m_calcLayout.finalize();
    // Every buffer is a store record followed by the calculated part, so a calculated slot is read
    // from buf + m_storeSize.
    const size_t total = m_storeSize + m_calcLayout.size();
    m_curBuf.assign(total, 0);
    m_editBuf.assign(total, 0);
    m_peekBuf.assign(total, 0);
}

void TClientDataSet::CreateDataSet()
{
    Close();
    TFieldDefs defs = m_fieldDefs;
    // Definitions given by hand win; the persistent fields are consulted only when there are none.
    if (defs.isEmpty() && hasPersistentFields())
        for (int i = 0; i < FieldCount(); ++i)
            if (Fields(i)->FieldKind() == TFieldKind::fkData) {
                TFieldDef& d = defs.Add(Fields(i)->FieldName(), Fields(i)->DataType(), Fields(i)->Size(),
                                        Fields(i)->Required());
                d.Precision = Fields(i)->Precision();
                d.Scale = Fields(i)->Scale();
                d.ReadOnly = Fields(i)->ReadOnly();
                d.ProviderFlags = Fields(i)->ProviderFlags();
                d.Origin = Fields(i)->Origin();
            }
    if (defs.isEmpty())
        throw EDatabaseError(u"%1: não há definições de campos."_s.arg(displayName()));
    m_store = makeStore(defs);
    // Tells InternalOpen that the store is ready, so that Open does not ask the provider for
    // records.
    m_prepared = true;
    Open();
}

void TClientDataSet::EmptyDataSet()
{
    checkActive();
    // An open edit is dropped before its record goes, and the sent delta with it, as its ids would
    // no longer name these records.
    Cancel();
    m_sent.reset();
    m_store->empty();
    resetAllCursors();
}

void TClientDataSet::CopyDataFrom(const TClientDataSet& source)
{
    source.checkActive();
    Close();
    const TRecordStore& src = *source.m_store;
    TFieldDefs defs;
    for (const TFieldDef& d : src.fieldDefs())
        if (d.Kind == TFieldKind::fkData)
            defs.Add(d);
    m_store = makeStore(defs);
    const TRecordLayout& sl = src.layout();
    const TRecordLayout& dl = m_store->layout();
    m_store->reserve(src.naturalOrder().size());
    for (uint32_t id : src.naturalOrder()) {
        // Deleted records and discarded ones are left out. The rest enter as fetched rows, with
        // their current values and not as insertions.
        if (src.isGone(id) || src.status(id) == TUpdateStatus::usDeleted)
            continue;
        const uint8_t* from = src.record(id);
        uint8_t* to = m_store->record(m_store->appendFetched());
        for (int i = 0; i < defs.Count(); ++i) {
            if (TRecordLayout::isNull(from, i))
                continue;
            // Only slots of fixed size are copied byte for byte; strings and blobs are read from
            // one store and written to the other, since their content may lie outside the record.
            const TSlotKind k = sl.kind(i);
            if (k == TSlotKind::String)
                m_store->writeString(to, dl.offset(i), src.readString(from, sl.offset(i)), dl.room(i));
            else if (k == TSlotKind::Blob)
                m_store->writeBlob(to, dl.offset(i), src.readBlob(from, sl.offset(i)));
            else
                std::memcpy(to + dl.offset(i), from + sl.offset(i), TRecordLayout::slotBytes(k));
            TRecordLayout::setNull(to, i, false);
        }
    }
    m_prepared = true;
    Open();
}

bool TClientDataSet::HasDeletedRecords() const
{
    if (!m_store || m_store->changeCount() == 0)
        return false;
    // A pass over the status bytes: a save asks this per record of a master, and listing the
    // changes of a store of thousands of new records each time was most of the save's cost.
    for (uint32_t id = 0, n = m_store->allocatedCount(); id < n; ++id)
        if (m_store->statusByte(id) == uint8_t(TUpdateStatus::usDeleted))
            return true;
    return false;
}

void TClientDataSet::CloneCursor(TClientDataSet& source, bool reset, bool keepSettings)
{
    source.checkActive();
    // Remembered by id, because this cursor's own filter or index may put the record on another
    // row. When the record is not in the view, the cursor stays where Open left it.
    const uint32_t at = source.currentId();
    Close();
    m_store = source.m_store;
    m_prepared = true;
    // reset clears the settings and wins over keepSettings; with neither, the source's are taken
    // over; with keepSettings alone, this cursor's own stay. The event handlers are not touched in
    // any case.
    if (reset) {
        m_filter.clear();
        m_filtered = false;
        m_filterOptions = 0;
        m_indexFieldNames.clear();
        m_descFields.clear();
        m_caseInsFields.clear();
        m_statusFilter = usbDefault;
    } else if (!keepSettings) {
        m_filter = source.m_filter;
        m_filtered = source.m_filtered;
        m_filterOptions = source.m_filterOptions;
        m_indexFieldNames = source.m_indexFieldNames;
        m_descFields = source.m_descFields;
        m_caseInsFields = source.m_caseInsFields;
        m_statusFilter = source.m_statusFilter;
    }
    Open();
    const auto it = std::find(m_view.begin(), m_view.end(), at);
    if (it != m_view.end())
        setCursorPos(int(it - m_view.begin()));
}

// ---- open and close --------------------------------------------------------------------------

QByteArray TClientDataSet::DoGetRecords(int, int&)
{
    // A dataset without an override can open only on a store prepared beforehand, by
    // CreateDataSet, setData, CopyDataFrom or CloneCursor.
    throw EDatabaseError(u"%1: provedor de dados ou pacote de dados ausente."_s.arg(displayName()));
}

QByteArray TClientDataSet::DoRowRequest(const QByteArray&, int)
{
    throw EDatabaseError(u"%1: provedor de dados ausente."_s.arg(displayName()));
}

TReconcilePacket TClientDataSet::DoApplyUpdates(const TDeltaPacket&, int, QVariant&, int&)
{
    throw EDatabaseError(u"%1: provedor de dados ausente."_s.arg(displayName()));
}

void TClientDataSet::DoOpenCursor()
{
    int recsOut = 0;
    const QByteArray packet = DoGetRecords(-1, recsOut);
    if (packet.isEmpty())
        throw EDatabaseError(u"%1: o provedor não devolveu dados."_s.arg(displayName()));
    loadPacket(packet);
}

void TClientDataSet::InternalOpen()
{
    if (!m_prepared || !m_store)
        DoOpenCursor();
    // Rebuilt from the store on each opening, so the definitions describe the data columns
    // actually held, without the internally calculated ones.
    m_fieldDefs.Clear();
    for (const TFieldDef& d : m_store->fieldDefs())
        if (d.Kind == TFieldKind::fkData)
            m_fieldDefs.Add(d);
    createDefaultFields();
    bindFields();
    // Runs before the index keys and the view, which may sort or filter by internally calculated
    // fields. SIZE_MAX means that no fetched rows are waiting, and calcFetched then returns at
    // once.
    calcFetched(std::exchange(m_calcFetchedFrom, SIZE_MAX));
    // Attached once only: a cursor listed twice would hear each change twice.
    if (std::find(m_store->cursors().begin(), m_store->cursors().end(), this) == m_store->cursors().end())
        m_store->attach(this);
    rebuildIndexKeys();
    compileFilter();
    m_pos = -1;
    rebuildView();
}

void TClientDataSet::InternalClose()
{
    m_sent.reset();
    // The store lives on while another cursor holds it. Clearing m_prepared makes the next Open
    // fetch again.
    if (m_store)
        m_store->detach(this);
    m_store.reset();
    m_prepared = false;
    m_view.clear();
    m_pos = -1;
    m_filterExpr.reset();
    m_indexKeys.clear();
}

// ---- packets ---------------------------------------------------------------------------------

void TClientDataSet::readRows(TDataPacketReader& reader)
{
    const size_t cols = reader.fields().size();
    const std::vector<bool> toMoney = decimalColumnsIntoMoney(reader, m_store->layout());
    std::vector<size_t> moneyColumns;
    for (size_t c = 0; c < cols; ++c)
        if (toMoney[c])
            moneyColumns.push_back(c);
    // Converted before any row is stored: a value that does not fit fails the whole fetch.
    const std::vector<int64_t> money =
        moneyColumns.empty() ? std::vector<int64_t>{} : decimalsIntoMoney(reader, toMoney, displayName());
    // The smaller value is kept, so rows still waiting from an earlier read are calculated
    // together with these.
    m_calcFetchedFrom = std::min(m_calcFetchedFrom, m_store->naturalOrder().size());
    m_store->reserve(m_store->naturalOrder().size() + size_t(reader.rowCount()));
    // A row at a time: the packet's null bitmap becomes the record's, and only the filled cells
    // are written.
    std::vector<TPacketCell> cells(cols);
    size_t nextMoney = 0;
    for (int64_t r = 0; r < reader.rowCount(); ++r) {
        const uchar* nulls = reader.readRow(cells.data());
        // The values are taken in the row and column order in which decimalsIntoMoney stored them,
        // skipping the same nulls. With columns 2 and 5 flagged and column 2 null in the first
        // row, money[0] goes to column 5 of that row.
        for (size_t c : moneyColumns)
            if (!cells[c].null) {
                cells[c].i = money[nextMoney++];
                cells[c].bytes = {};
            }
        m_store->writeRow(m_store->record(m_store->appendFetched()), cells.data(), cols, nulls);
    }
}

void TClientDataSet::loadPacket(const QByteArray& packet)
{
    TDataPacketReader reader(packet);
    m_store = makeStore(TFieldDefs::fromPacketFields(reader.fields()));
    readRows(reader);
    // No cursor holds a record yet.
    m_store->shrinkToFit();
    m_prepared = true;
}

void TClientDataSet::setData(const QByteArray& packet)
{
    // Closing comes first because InternalClose drops the store and clears m_prepared, the two
    // things loadPacket sets. Open then uses the loaded rows.
    Close();
    loadPacket(packet);
    Open();
}

void TClientDataSet::AppendData(const QByteArray& packet)
{
    checkActive();
    CheckBrowseMode();
    TDataPacketReader reader(packet);
    const TFieldDefs& defs = m_store->fieldDefs();
    bool same = true;
    // Columns are matched by position: same name, letter case aside, and a storage kind that fits.
    // The count tested afterwards catches a packet with fewer columns than the dataset.
    for (size_t i = 0; i < reader.fields().size() && same; ++i)
        same = int(i) < defs.Count() && defs[int(i)].Kind == TFieldKind::fkData &&
               defs[int(i)].Name.compare(reader.fields()[i].name, Qt::CaseInsensitive) == 0 &&
               packetColumnFits(defs[int(i)], reader.fields()[i].dataType);
    if (!same || int(reader.fields().size()) != m_fieldDefs.Count())
        throw EDatabaseError(u"%1: os campos do pacote não conferem com os do dataset."_s.arg(displayName()));
    const int keep = m_pos;
    readRows(reader);
    // Only the rows just appended are calculated; the earlier ones keep their stored values,
    // possibly edited since.
    calcFetched(std::exchange(m_calcFetchedFrom, SIZE_MAX));
    resetAllCursors();
    if (keep >= 0 && keep < RecordCount())
        setCursorPos(keep);
}

void TClientDataSet::writeRows(TDataPacketWriter& w) const
{
    const TRecordLayout& l = m_store->layout();
    const int n = m_fieldDefs.Count();
    for (uint32_t id : m_store->naturalOrder()) {
        // Deleted records are not written, and changed ones go with their current values: a packet
        // carries no change log.
        if (m_store->isGone(id) || m_store->status(id) == TUpdateStatus::usDeleted)
            continue;
        const uint8_t* rec = m_store->record(id);
        // Exactly one cell per column, nulls included, in the order of the header; a skipped cell
        // would shift the ones after it.
        for (int i = 0; i < n; ++i) {
            if (TRecordLayout::isNull(rec, i)) {
                w.writeNull();
                continue;
            }
            const uint32_t off = l.offset(i);
            switch (l.kind(i)) {
            case TSlotKind::Bool: w.writeBool(rec[off] != 0); break;
            case TSlotKind::Int16:
            case TSlotKind::Int32:
            case TSlotKind::Int64: w.writeInt(TRecordLayout::getInteger(rec, l.kind(i), off)); break;
            case TSlotKind::Double: w.writeDouble(TRecordLayout::get<double>(rec, off)); break;
            case TSlotKind::Currency: w.writeCurrency(Currency::fromRaw(TRecordLayout::get<int64_t>(rec, off))); break;
            case TSlotKind::Date: w.writeDate(QDate::fromJulianDay(TRecordLayout::get<int32_t>(rec, off))); break;
            case TSlotKind::Time: w.writeTime(QTime::fromMSecsSinceStartOfDay(TRecordLayout::get<int32_t>(rec, off))); break;
            case TSlotKind::DateTime:
                w.writeDateTime(TRecordStore::slotToDateTime(TRecordLayout::get<int64_t>(rec, off)));
                break;
            case TSlotKind::String: {
                const TStoredText t = m_store->text(rec, off);
                // UTF-16 text is passed as a view on the stored characters; Latin-1 text has to be
                // converted first.
                if (t.utf16)
                    w.writeText(QStringView(t.utf16, t.length));
                else
                    w.writeText(t.toString());
                break;
            }
            case TSlotKind::Blob: w.writeBytes(m_store->readBlob(rec, off)); break;
            }
        }
    }
}

QByteArray TClientDataSet::Data() const
{
    checkActive();
    QByteArray out;
    TDataPacketWriter w(out);
    std::vector<TPacketField> fields;
    // m_fieldDefs lists data columns only, so calculated fields of both kinds stay out of the
    // packet and are worked out again after loading.
    for (const TFieldDef& d : m_fieldDefs)
        fields.push_back(d.toPacketField());
    w.writeHeader(fields);
    writeRows(w);
    w.finish();
    return out;
}

void TClientDataSet::SaveToFile(const QString& fileName) const
{
    const QByteArray data = Data();
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the former file whole.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw EDatabaseError(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(fileName, f.errorString()));
}

void TClientDataSet::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(u"Não foi possível abrir o arquivo \"%1\": %2"_s.arg(fileName, f.errorString()));
    setData(f.readAll());
}

// ---- view ------------------------------------------------------------------------------------

void TClientDataSet::rebuildIndexKeys()
{
    m_indexKeys.clear();
    if (!m_store)
        return;
    const QStringList desc = m_descFields.split(u';', Qt::SkipEmptyParts);
    const QStringList ci = m_caseInsFields.split(u';', Qt::SkipEmptyParts);
    auto listed = [](const QStringList& l, const QString& n) {
        return std::any_of(l.begin(), l.end(), [&](const QString& x) { return x.trimmed().compare(n, Qt::CaseInsensitive) == 0; });
    };
    // The names are separated by semicolons and matched without regard to case or outer spaces.
    // "CITY;NAME" with "name" among the descending fields sorts by CITY upwards, then NAME
    // downwards.
    for (const QString& raw : m_indexFieldNames.split(u';', Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed();
        // Only fields with a store slot can be indexed; a plain calculated field is not among
        // these definitions and raises.
        const int slot = m_store->fieldDefs().IndexOf(name);
        if (slot < 0)
            throw EDatabaseError(u"%1: campo '%2' não encontrado para o índice."_s.arg(displayName(), name));
        m_indexKeys.push_back({slot, m_store->layout().kind(slot), m_store->layout().offset(slot), listed(desc, name),
                               listed(ci, name)});
    }
}

int TClientDataSet::compareRecords(const uint8_t* a, const uint8_t* b) const
{
    for (const IndexKey& k : m_indexKeys) {
        // A null sorts before any value and two nulls are equal, so the next key decides. The sign
        // is turned for a descending key, which puts its nulls last.
        const bool na = TRecordLayout::isNull(a, k.slot), nb = TRecordLayout::isNull(b, k.slot);
        int c;
        if (na || nb)
            c = na == nb ? 0 : na ? -1 : 1;
        else if (k.kind == TSlotKind::String)
            c = m_store->text(a, k.offset).compare(m_store->text(b, k.offset), k.ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        else if (k.kind == TSlotKind::Double)
            c = cmp3(TRecordLayout::get<double>(a, k.offset), TRecordLayout::get<double>(b, k.offset));
        else if (k.kind == TSlotKind::Blob)
            c = cmp3(m_store->readBlob(a, k.offset), m_store->readBlob(b, k.offset));
        else
            c = cmp3(TRecordLayout::getInteger(a, k.kind, k.offset), TRecordLayout::getInteger(b, k.kind, k.offset));
        if (c != 0)
            return k.desc ? -c : c;
    }
    return 0;
}

const uint8_t* TClientDataSet::heldRecord(uint32_t id, std::vector<uint8_t>& copy) const
{
    // Gives a pointer that holds while other records are read. If the store may move its records,
    // the bytes are copied, and the caller's vector must live as long as the pointer.
    if (m_store->keepsRecordAddresses())
        return m_store->record(id);
    const uint8_t* rec = m_store->record(id);
    copy.assign(rec, rec + m_storeSize);
    return copy.data();
}

size_t TClientDataSet::sortedPosition(uint32_t id) const
{
    std::vector<uint8_t> copy;
    const uint8_t* rec = heldRecord(id, copy);
    // Finds the place after the last equal record. It needs a sorted view without the record
    // itself: with keys 10, 20, 20, 30 a new 20 gets position 3.
    auto it = std::upper_bound(m_view.begin(), m_view.end(), id, [&](uint32_t, uint32_t other) {
        return compareRecords(rec, m_store->record(other)) < 0;
    });
    return size_t(it - m_view.begin());
}

void TClientDataSet::compileFilter()
{
    // On the same store and with the same options, the present expression is first asked to take
    // the new text through rebind; a new one is compiled only if it refuses.
    if (m_filterExpr && m_store && m_filtered && &m_filterExpr->store() == m_store.get() &&
        m_filterOptions == m_filterExprOptions && m_filterExpr->rebind(m_filter))
        return;
    // An expression read over another store is dropped before anything may throw.
    if (m_filterExpr && &m_filterExpr->store() != m_store.get())
        m_filterExpr.reset();
    if (!m_store || !m_filtered || m_filter.trimmed().isEmpty()) {
        m_filterExpr.reset();
        return;
    }
    const TRecordStore& store = *m_store;
    // Names are looked up in the store, so a filter expression can use data and internally
    // calculated fields, but not the calculated ones kept outside the record.
    auto resolve = [&store](const QString& name, int& slot, TFieldType& type) {
        slot = store.fieldDefs().IndexOf(name);
        if (slot < 0)
            return false;
        type = store.fieldDefs()[slot].DataType;
        return true;
    };
    // A text refused here leaves the former expression in force, as the former text is.
    auto fresh = std::make_unique<TFilterExpression>(m_filter, store, resolve, m_filterOptions);
    m_filterExpr = std::move(fresh);
    m_filterExprOptions = m_filterOptions;
}

bool TClientDataSet::isVisible(uint32_t id)
{
    // Taken by the first question, whatever it asks: a handler run later may change the filter.
    const bool kept = std::exchange(m_filterKeptFor, TRecordStore::npos) == id;
    // m_statusFilter holds one bit per status number. A record marked as gone is hidden whatever
    // the bits say.
    const uint8_t sb = m_store->statusByte(id);
    if (sb == TRecordStore::usGone || !(m_statusFilter & (1u << sb)))
        return false;
    // With filtering off neither the expression nor OnFilterRecord is consulted; the statuses
    // above still count.
    if (!m_filtered)
        return true;
    std::vector<uint8_t> copy;
    const uint8_t* rec = m_store->record(id);
    // kept is true for a record InternalPost found unchanged in the slots the expression reads. It
    // skips the expression only; the event below is still asked.
    if (m_filterExpr && !kept && !m_filterExpr->matches(rec))
        return false;
    if (OnFilterRecord) {
        // The handler may read other records of the store.
        if (!m_store->keepsRecordAddresses())
            rec = heldRecord(id, copy);
        return handlerAccepts(rec);
    }
    return true;
}

bool TClientDataSet::handlerAccepts(const uint8_t* rec)
{
    TPeekGuard guard(m_peek, rec);
    const bool hadCalc = m_peekHasCalc;
    // rec holds the stored part alone, so calculated fields must read as null here instead of
    // being read past its end.
    m_peekHasCalc = false;
    const TDataSetState saved = State();
    // In this state activeBuffer has no buffer of its own, so the handler's reads go through
    // m_peek. The former state comes back on both ways out, and an exception passes on to the
    // caller.
    setStateQuiet(TDataSetState::dsFilter);
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        setStateQuiet(saved);
        m_peekHasCalc = hadCalc;
        throw;
    }
    setStateQuiet(saved);
    m_peekHasCalc = hadCalc;
    return accept;
}

void TClientDataSet::appendVisible(const std::vector<uint32_t>& ids)
{
    // The batch keeps raw record pointers, so it is used only when the store does not move
    // records; otherwise each id goes through isVisible.
    if (!m_filtered || !m_filterExpr || !m_store->keepsRecordAddresses()) {
        for (uint32_t id : ids)
            if (isVisible(id))
                m_view.push_back(id);
        return;
    }
    // The expression first, over batches of records, one term at a time; a handler then sees
    // only the records it kept, in their order, as isVisible would show them to it.
    constexpr size_t Batch = 256;
    TFilterRow rows[Batch];
    const TRecordStore& store = *m_store;
    for (size_t i = 0; i < ids.size();) {
        size_t n = 0;
        // n counts the rows taken and i the ids read, so ids of an unwanted status do not fill the
        // batch. With 600 ids of wanted status the batches hold 256, 256 and 88.
        for (; i < ids.size() && n < Batch; ++i) {
            const uint32_t id = ids[i];
            const uint8_t sb = store.statusByte(id);
            if (sb != TRecordStore::usGone && (m_statusFilter & (1u << sb)))
                rows[n++] = {store.record(id), id};
        }
        n = m_filterExpr->keepMatching(rows, n);
        for (size_t r = 0; r < n; ++r)
            if (!OnFilterRecord || handlerAccepts(rows[r].rec))
                m_view.push_back(rows[r].id);
    }
}

void TClientDataSet::rebuildView()
{
    // The record is remembered by id before the view is cleared, so that the cursor can be put on
    // it again wherever it lands.
    const uint32_t cur = currentId();
    const int oldPos = m_pos;
    m_view.clear();
    if (!m_store)
        return;
    // A filter holding a field = constant (a detail following its master's key) tests only the
    // records an index files under that constant.
    TEqualityKey key;
    std::vector<uint32_t> candidates;
    // The key is only one term of the filter, so the candidates still pass through the whole test
    // in appendVisible.
    if (m_filtered && m_filterExpr && m_filterExpr->equalityKey(key) && m_store->keyCandidates(key, candidates)) {
        appendVisible(candidates);
    } else {
        reserveGrowing(m_view, m_store->naturalOrder().size());
        appendVisible(m_store->naturalOrder());
    }
    if (!m_indexKeys.empty() && m_indexKeys.front().kind == TSlotKind::String && !m_indexKeys.front().ci) {
        // By a text: each row's first characters and record, read once, decide most comparisons
        // without reaching the record and the text pool; the same order as compareRecords.
        const IndexKey& k = m_indexKeys.front();
        struct TSortKey
        {
            uint64_t prefix;
            const uint8_t* rec;
            uint32_t id;
            bool null;
        };
        std::vector<TSortKey> keys;
        keys.reserve(m_view.size());
        // Where the store may move its records no pointer is kept, and the comparison below
        // fetches both records by id.
        const bool held = m_store->keepsRecordAddresses();
        for (uint32_t id : m_view) {
            const uint8_t* rec = m_store->record(id);
            const bool null = TRecordLayout::isNull(rec, k.slot);
            keys.push_back({null ? 0 : sortPrefix(m_store->text(rec, k.offset)), held ? rec : nullptr, id, null});
        }
        std::stable_sort(keys.begin(), keys.end(), [this, &k](const TSortKey& a, const TSortKey& b) {
            // Different prefixes settle the order. "MARIA" and "MARIO" share "MARI", so they fall
            // through to compareRecords, as do nulls; it applies the descending flag itself.
            if (!a.null && !b.null && a.prefix != b.prefix)
                return k.desc ? a.prefix > b.prefix : a.prefix < b.prefix;
            if (!a.rec)
                return compareRecords(m_store->record(a.id), m_store->record(b.id)) < 0;
            return compareRecords(a.rec, b.rec) < 0;
        });
        for (size_t i = 0; i < keys.size(); ++i)
            m_view[i] = keys[i].id;
    } else if (!m_indexKeys.empty()) {
        // Stable, so records with equal keys stay in natural order.
        std::stable_sort(m_view.begin(), m_view.end(), [this](uint32_t a, uint32_t b) {
            return compareRecords(m_store->record(a), m_store->record(b)) < 0;
        });
    }
    int pos = m_view.empty() ? -1 : 0;
    if (cur != TRecordStore::npos) {
        const auto it = std::find(m_view.begin(), m_view.end(), cur);
        // When the record has left the view, the cursor keeps its row number, limited to the last
        // row: from row 5 in a view that now has 4 rows it goes to row 3, and in an empty view to
        // -1.
        pos = it != m_view.end() ? int(it - m_view.begin()) : std::min(oldPos, int(m_view.size()) - 1);
    }
    m_pos = pos;
    loadCurrent();
}

void TClientDataSet::setIndexFieldNames(const QString& v)
{
    if (v == m_indexFieldNames)
        return;
    const QString previous = m_indexFieldNames;
    m_indexFieldNames = v;
    // On a closed dataset the names are only noted; they are checked against the store when it
    // opens.
    if (!Active())
        return;
    CheckBrowseMode();
    try {
        rebuildIndexKeys();
    } catch (...) {
        // A name that is not found puts back the former text and its keys. The view has not been
        // touched yet, so it still matches them.
        m_indexFieldNames = previous;
        rebuildIndexKeys();
        throw;
    }
    rebuildView();
    notify(TDataEvent::deDataSetChange);
}

void TClientDataSet::setIndexOption(QString& option, const QString& v)
{
    // option is m_descFields or m_caseInsFields itself. Names in it that are not in the index have
    // no effect, so no check is needed.
    option = v;
    if (Active()) {
        CheckBrowseMode();
        rebuildIndexKeys();
        rebuildView();
        notify(TDataEvent::deDataSetChange);
    }
}

void TClientDataSet::setIndexDescFields(const QString& v) { setIndexOption(m_descFields, v); }
void TClientDataSet::setIndexCaseInsFields(const QString& v) { setIndexOption(m_caseInsFields, v); }

void TClientDataSet::setStatusFilter(TUpdateStatusSet v)
{
    if (v == m_statusFilter)
        return;
    // The open record is settled while the former statuses are still in force, and only then does
    // the set change.
    if (Active())
        CheckBrowseMode();
    m_statusFilter = v;
    if (Active()) {
        rebuildView();
        notify(TDataEvent::deDataSetChange);
    }
}

void TClientDataSet::filterChanged()
{
    // Compiled before the view is rebuilt, so a refused text raises with the rows still as they
    // were.
    compileFilter();
    rebuildView();
    setEofBof(m_view.empty(), true);
    notify(TDataEvent::deDataSetChange);
}

void TClientDataSet::placeRecord(uint32_t id, int oldPos, bool inserted)
{
    // Views hear of a move as a removal and an insertion, each announced before it happens.
    const bool visible = isVisible(id);
    size_t q = 0;
    // Without an index an edited record that is still visible stays on its row, so only its
    // content is announced.
    if (visible && oldPos >= 0 && m_indexKeys.empty()) {
        m_pos = oldPos;
        loadCurrent();
        notify(TDataEvent::deRowChanged, oldPos);
        return;
    }
    // Among equal keys the record keeps its place: an edit that leaves its keys alone does not
    // move it, so walking the index while editing visits every row once. Its neighbours say so
    // without copying the index.
    if (visible && oldPos >= 0) {
        std::vector<uint8_t> copy;
        const uint8_t* rec = heldRecord(id, copy);
        const size_t p = size_t(oldPos);
        // Equality with a neighbour counts as in order. With keys 10, 20, 30, changing the 20 to
        // 25 or 30 leaves the row in place; 35 moves it to the end.
        if ((p == 0 || compareRecords(m_store->record(m_view[p - 1]), rec) <= 0) &&
            (p + 1 >= m_view.size() || compareRecords(rec, m_store->record(m_view[p + 1])) <= 0)) {
            m_pos = oldPos;
            loadCurrent();
            notify(TDataEvent::deRowChanged, oldPos);
            return;
        }
    }
    if (oldPos >= 0) {
        auto rest = m_view;
        rest.erase(rest.begin() + oldPos);
        if (visible) {
            // sortedPosition searches m_view and needs it without this record, so the shortened
            // copy takes its place for the search. The real view shrinks later, between the two
            // announcements.
            std::swap(rest, m_view);
            q = sortedPosition(id);
            std::swap(rest, m_view);
        }
        if (visible && q == size_t(oldPos)) {
            m_pos = oldPos;
            loadCurrent();
            notify(TDataEvent::deRowChanged, oldPos);
            return;
        }
        m_pos = -1; // views read the rows from the store while they move
        notify(TDataEvent::deRowAboutToRemove, oldPos);
        m_view.erase(m_view.begin() + oldPos);
        notify(TDataEvent::deRowRemoved, oldPos);
    }
    if (!visible) {
        // The cursor takes the row that moved into the gap, or the last one. An inserted record
        // that the filter hides comes with oldPos -1 and leaves the cursor on row 0.
        m_pos = m_view.empty() ? -1 : std::clamp(oldPos, 0, int(m_view.size()) - 1);
        loadCurrent();
        return;
    }
    if (!m_indexKeys.empty()) {
        q = sortedPosition(id);
    } else {
        // In natural order the record goes before the one that was current when the insertion
        // began, or to the end when appending or when that record is not in the view.
        const auto it = m_appending || m_insertBefore == TRecordStore::npos
                            ? m_view.end()
                            : std::find(m_view.begin(), m_view.end(), m_insertBefore);
        q = size_t(it - m_view.begin());
    }
    Q_UNUSED(inserted);
    m_pos = -1;
    // The row is announced at its final position, and the view grows only between the two
    // notifications.
    notify(TDataEvent::deRowAboutToInsert, int(q));
    m_view.insert(m_view.begin() + qsizetype(q), id);
    m_pos = int(q);
    loadCurrent();
    notify(TDataEvent::deRowInserted, int(q));
}

void TClientDataSet::broadcast(TStoreChange change, uint32_t id)
{
    // Alone on its store (most are): no copy of the list per post.
    if (const auto& all = m_store->cursors(); all.size() == 1 && all[0] == this)
        return;
    // A copy, because handlers run by the notifications may open or close cursors and so change
    // the store's list.
    const auto cursors = m_store->cursors();
    for (TClientDataSet* c : cursors)
        if (c != this)
            c->storeChanged(change, id);
}

void TClientDataSet::resetAllCursors(TStoreChange change)
{
    // Unlike broadcast, this includes the calling cursor.
    const auto cursors = m_store->cursors();
    for (TClientDataSet* c : cursors)
        c->storeChanged(change, 0);
}

void TClientDataSet::storeChanged(TStoreChange change, uint32_t id)
{
    if (!Active())
        return;
    if (change == TStoreChange::Merged) {
        // A view of the default statuses shows the same records before and after a merge, unless
        // a record filter event could read their statuses: it is not walked again.
        if (m_statusFilter == usbDefault && !OnFilterRecord) {
            loadCurrent();
            notify(TDataEvent::deDataSetChange);
            return;
        }
        change = TStoreChange::Reset;
    }
    // Without an index a new record belongs at its natural place, which the whole rebuild finds.
    if (change == TStoreChange::Reset || (change == TStoreChange::Inserted && m_indexKeys.empty())) {
        rebuildView();
        notify(TDataEvent::deDataSetChange);
        return;
    }
    // Read before the view changes, so the cursor can follow its own record and not the row
    // number.
    const uint32_t cur = currentId();
    const auto it = std::find(m_view.begin(), m_view.end(), id);
    const int p = it == m_view.end() ? -1 : int(it - m_view.begin());
    if (p < 0 && m_indexKeys.empty() && isVisible(id)) {
        // A record this view did not show (its filter or statuses) shows now: its place is the
        // natural order's.
        rebuildView();
        notify(TDataEvent::deDataSetChange);
        return;
    }
    // Removed first: the record may no longer be visible, and sortedPosition needs a view without
    // it.
    if (p >= 0)
        m_view.erase(m_view.begin() + p);
    if (isVisible(id)) {
        // Without an index p is not negative here, as a record newly shown has already returned
        // through the rebuild above.
        size_t q = size_t(p);
        if (!m_indexKeys.empty()) {
            // A record whose keys still sort where it stands keeps its place among equal keys:
            // editing rows while walking the index visits each of them once.
            std::vector<uint8_t> copy;
            const uint8_t* rec = heldRecord(id, copy);
            // The record has been taken out, so its former neighbours are now at p - 1 and p,
            // where placeRecord, with the record still in the view, looks at p - 1 and p + 1.
            const bool ficaNoLugar = p >= 0 &&
                                     (p == 0 || compareRecords(m_store->record(m_view[size_t(p - 1)]), rec) <= 0) &&
                                     (size_t(p) >= m_view.size() || compareRecords(rec, m_store->record(m_view[size_t(p)])) <= 0);
            if (!ficaNoLugar)
                q = sortedPosition(id);
        }
        m_view.insert(m_view.begin() + qsizetype(q), id);
    }
    const auto c = std::find(m_view.begin(), m_view.end(), cur);
    // The cursor stays on its record; if that has left the view, it keeps the row number, limited
    // to the rows there are.
    m_pos = c != m_view.end() ? int(c - m_view.begin()) : m_view.empty() ? -1 : std::clamp(m_pos, 0, int(m_view.size()) - 1);
    loadCurrent();
    notify(TDataEvent::deDataSetChange);
}

// ---- buffers and values ----------------------------------------------------------------------

void TClientDataSet::setCursorPos(int pos)
{
    // -1 is allowed and means no current record; a position past the end becomes the last row.
    m_pos = m_view.empty() ? -1 : std::clamp(pos, -1, int(m_view.size()) - 1);
    loadCurrent();
}

void TClientDataSet::loadCurrent()
{
    // Without a row the buffer keeps its old bytes; activeBuffer answers null for that case while
    // browsing, so they are not read as a record.
    if (m_pos < 0 || !m_store)
        return;
    // The fields read this copy, so a direct write to the store shows on the current row only
    // after loadCurrent runs again.
    std::memcpy(m_curBuf.data(), m_store->record(m_view[size_t(m_pos)]), m_storeSize);
    if (m_hasCalc && Active())
        calcInto(m_curBuf.data());
}

uint8_t* TClientDataSet::activeBuffer() const
{
    // A peeked record wins over every state, which is how filters and reads of other rows reach
    // the fields without moving the cursor.
    if (m_peek)
        return const_cast<uint8_t*>(m_peek);
    switch (State()) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert: return const_cast<uint8_t*>(m_editBuf.data());
    // During a calculation the target may be the current row, the edited row or a peeked one;
    // m_calcTarget says which.
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsInternalCalc: return m_calcTarget;
    case TDataSetState::dsBrowse: return m_pos >= 0 ? m_curBuf.data() : nullptr;
    default: return nullptr;
    }
}

QVariant TClientDataSet::getFieldValue(const TField& f) const
{
    const uint8_t* buf = activeBuffer();
    if (!buf)
        return {};
    if (f.m_storeSlot >= 0)
        return m_store->read(m_store->layout(), buf, f.m_storeSlot, f.DataType());
    // A peek without its calculated part gives no value for calculated fields, since the bytes
    // after the stored record were not prepared.
    if (f.m_calcSlot < 0 || (m_peek && !m_peekHasCalc))
        return {};
    return m_store->read(m_calcLayout, buf + m_storeSize, f.m_calcSlot, f.DataType());
}

TClientDataSet::TSlotLido TClientDataSet::slotDoCampo(const TField& f) const
{
    TSlotLido r;
    r.buf = activeBuffer();
    if (!r.buf)
        return r;
    r.layout = &m_store->layout();
    r.slot = f.m_storeSlot;
    if (r.slot < 0) {
        if (f.m_calcSlot < 0 || (m_peek && !m_peekHasCalc)) {
            r.buf = nullptr;
            return r;
        }
        // For a calculated field the buffer is moved past the stored record, so callers use layout
        // and slot in the same way for both kinds. A null buf means that there is no value.
        r.layout = &m_calcLayout;
        r.slot = f.m_calcSlot;
        r.buf += m_storeSize;
    }
    return r;
}

const uint8_t* TClientDataSet::plainBuffer() const
{
    // The short form of activeBuffer for stored fields. Null here means only that the state needs
    // the general way, or that there is no row; callers fall back instead of taking it for a null
    // field.
    if (m_peek)
        return nullptr;
    switch (State()) {
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert: return m_editBuf.data();
    case TDataSetState::dsBrowse: return m_pos >= 0 ? m_curBuf.data() : nullptr;
    default: return nullptr;
    }
}

namespace {
// The white space QString::trimmed takes away, and nothing else.
bool onlySpaces(const TStoredText& t)
{
    for (qsizetype i = 0; i < t.length; ++i)
        if (!(t.latin1 ? QChar(char16_t(uchar(t.latin1[i]))) : QChar(t.utf16[i])).isSpace())
            return false;
    return true;
}

// A slot read as money the way the QVariant conversion reads it; false for the kinds it does not.
bool moneyInSlot(const uint8_t* buf, const TRecordLayout& layout, int slot, Currency& out)
{
    const TSlotKind kind = layout.kind(slot);
    if (kind != TSlotKind::Currency && kind != TSlotKind::Double && kind != TSlotKind::Int16 &&
        kind != TSlotKind::Int32 && kind != TSlotKind::Int64)
        return false;
    const uint32_t off = layout.offset(slot);
    // A null slot is read as zero and still counts as answered; false means a kind that is not
    // read as money here.
    if (TRecordLayout::isNull(buf, slot))
        out = Currency();
    else if (kind == TSlotKind::Currency)
        out = Currency::fromRaw(TRecordLayout::get<int64_t>(buf, off));
    else if (kind == TSlotKind::Double)
        out = Currency::fromDouble(TRecordLayout::get<double>(buf, off));
    else
        out = Currency::fromUnits(TRecordLayout::getInteger(buf, kind, off));
    return true;
}
} // namespace

bool TClientDataSet::fieldCurrency(const TField& f, Currency& out) const
{
    // What getFieldValue and its conversion would give, without the QVariant: sums read money
    // fields row by row, reports read floating-point ones as money.
    TSlotLido s;
    // The first operand tries the quick way for stored fields; calculated ones and the peek and
    // calculation states go through slotDoCampo.
    if (f.m_storeSlot >= 0 && (s.buf = plainBuffer())) {
        s.layout = &m_store->layout();
        s.slot = f.m_storeSlot;
    } else {
        s = slotDoCampo(f);
    }
    if (!s.buf) {
        out = Currency();
        return true;
    }
    return moneyInSlot(s.buf, *s.layout, s.slot, out);
}

const TField* TClientDataSet::firstNullField(std::span<TField* const> fields) const
{
    const uint8_t* buf = plainBuffer();
    if (!buf)
        return TDataSet::firstNullField(fields);
    // The whole comparison is the condition: a stored field of this dataset is tested in the
    // buffer, any other is asked itself. The first null in the order given is returned.
    for (const TField* f : fields)
        if (f->DataSet() == this && f->m_storeSlot >= 0 ? TRecordLayout::isNull(buf, f->m_storeSlot) : f->IsNull())
            return f;
    return nullptr;
}

const TField* TClientDataSet::firstNullRequired(bool writableOnly)
{
    const std::span<TField* const> fields = writableOnly ? requiredWritableFields() : requiredFields();
    const uint8_t* buf = plainBuffer();
    if (!buf)
        return TDataSet::firstNullField(fields);
    TRequiredMask& m = m_requiredMasks[writableOnly ? 1 : 0];
    // One mask for the writable required fields and one for all required fields. Each is rebuilt
    // when the required fields change or bindFields has given out new slots.
    if (!m.built || m.generation != requiredGeneration() || m.bindings != m_bindings) {
        m.bytes.clear();
        m.allStored = true;
        for (const TField* f : fields) {
            if (f->DataSet() != this || f->m_storeSlot < 0) {
                m.allStored = false;
                break;
            }
            // The null flags open the record, eight slots to a byte, a set bit meaning null. Slot
            // 10 is bit 2 of byte 1, so all required fields are tested with one AND per byte.
            const uint32_t byte = uint32_t(f->m_storeSlot) >> 3;
            const uint8_t bit = uint8_t(1u << (f->m_storeSlot & 7));
            const auto it = std::find_if(m.bytes.begin(), m.bytes.end(), [byte](const auto& b) { return b.first == byte; });
            if (it == m.bytes.end())
                m.bytes.emplace_back(byte, bit);
            else
                it->second = uint8_t(it->second | bit);
        }
        m.generation = requiredGeneration();
        m.bindings = m_bindings;
        m.built = true;
    }
    // One required field without a store slot makes the mask incomplete, so the fields are then
    // asked one by one.
    if (!m.allStored)
        return firstNullField(fields);
    for (const auto& [byte, bits] : m.bytes)
        if (buf[byte] & bits)
            // Which one comes first is told in the fields' order.
            return firstNullField(fields);
    return nullptr;
}

void TClientDataSet::fieldCurrencies(std::span<TField* const> fields, Currency* out, bool* nulls) const
{
    const uint8_t* buf = plainBuffer();
    if (!buf) {
        TDataSet::fieldCurrencies(fields, out, nulls);
        return;
    }
    const TRecordLayout& layout = m_store->layout();
    for (size_t i = 0; i < fields.size(); ++i) {
        const TField& f = *fields[i];
        const int slot = f.m_storeSlot;
        // Fields of another dataset and calculated ones are asked themselves; the loop then goes
        // on with the quick reading.
        if (f.DataSet() != this || slot < 0) {
            out[i] = f.AsCurrency();
            if (nulls)
                nulls[i] = f.IsNull();
            continue;
        }
        // A null gives zero in out, so callers that must tell it from a real zero have to pass
        // nulls, which may be left out.
        const bool null = TRecordLayout::isNull(buf, slot);
        if (nulls)
            nulls[i] = null;
        // Money slots, nearly all a rule reads, at once; the other kinds as moneyInSlot reads them.
        if (layout.kind(slot) == TSlotKind::Currency)
            out[i] = null ? Currency() : Currency::fromRaw(TRecordLayout::get<int64_t>(buf, layout.offset(slot)));
        else if (!moneyInSlot(buf, layout, slot, out[i]))
            out[i] = f.AsCurrency();
    }
}

void TClientDataSet::setFieldCurrencies(std::span<TField* const> fields, const Currency* values)
{
    // Where the write runs no code (no validation, no OnChange, nothing calculated, no one
    // hearing the record change) it is only the value into the buffer. A write that runs code may
    // change any of it: the dataset is asked again after one.
    const auto calado = [this] {
        return Active() && isEditing(State()) && !m_hasCalc && !m_peek && (ControlsDisabled() || !hasDataObservers());
    };
    bool quieto = calado();
    for (size_t i = 0; i < fields.size(); ++i) {
        TField& f = *fields[i];
        // A field whose OnChange is silenced by m_semOnChange counts as quiet. One with a
        // validation, an active OnChange or a slot that is not money takes the full write.
        if (!quieto || f.DataSet() != this || f.m_storeSlot < 0 ||
            m_store->layout().kind(f.m_storeSlot) != TSlotKind::Currency || f.OnValidate ||
            (f.OnChange && f.m_semOnChange == 0)) {
            f.setAsCurrency(values[i]);
            quieto = calado();
            continue;
        }
        // The quick way still passes through writableBuffer, so the checks on state and read-only
        // fields hold here too.
        uint8_t* buf = writableBuffer(f);
        const TRecordLayout& layout = m_store->layout();
        TRecordLayout::put<int64_t>(buf, layout.offset(f.m_storeSlot), values[i].raw());
        TRecordLayout::setNull(buf, f.m_storeSlot, false);
        setModified(true);
        notify(TDataEvent::deRecordChange);
    }
}

std::optional<QString> TClientDataSet::fieldText(const TField& f) const
{
    // Lookups and filters read texts row by row: no QVariant built and formatted for each.
    const TSlotLido s = slotDoCampo(f);
    if (!s.buf)
        return u""_s;
    // nullopt means that this is not a text slot and the caller must convert the value itself; a
    // null field or a missing record is an empty text.
    if (s.layout->kind(s.slot) != TSlotKind::String)
        return std::nullopt;
    if (TRecordLayout::isNull(s.buf, s.slot))
        return u""_s;
    return m_store->readString(s.buf, s.layout->offset(s.slot));
}

bool TClientDataSet::storedText(const TField& f, TStoredText& text) const
{
    if (f.DataSet() != this || !isStringType(f.DataType()))
        return false;
    const TSlotLido s = slotDoCampo(f);
    // Emptied first: a null field or a missing record returns true with an empty text. A filled
    // one refers to the stored characters and is no copy.
    text = {};
    if (!s.buf)
        return true;
    if (s.layout->kind(s.slot) != TSlotKind::String)
        return false;
    if (!TRecordLayout::isNull(s.buf, s.slot))
        text = m_store->text(s.buf, s.layout->offset(s.slot));
    return true;
}

std::optional<bool> TClientDataSet::fieldTextBlank(const TField& f) const
{
    const TSlotLido s = slotDoCampo(f);
    // No record and a null count as blank, as does a text of spaces; nullopt leaves fields of
    // other kinds to the caller.
    if (!s.buf)
        return true;
    if (s.layout->kind(s.slot) != TSlotKind::String)
        return std::nullopt;
    if (TRecordLayout::isNull(s.buf, s.slot))
        return true;
    return onlySpaces(m_store->text(s.buf, s.layout->offset(s.slot)));
}

void TClientDataSet::blankTexts(std::span<TField* const> fields, std::vector<TField*>& out) const
{
    const uint8_t* buf = plainBuffer();
    if (!buf) {
        TDataSet::blankTexts(fields, out);
        return;
    }
    const TRecordLayout& layout = m_store->layout();
    for (TField* f : fields) {
        const int slot = f->m_storeSlot;
        // A null text slot is not listed here, unlike in fieldTextBlank: only a filled one that is
        // empty or all spaces is added.
        if (f->DataSet() != this || slot < 0 || layout.kind(slot) != TSlotKind::String)
            TDataSet::blankTexts({&f, 1}, out);
        else if (!TRecordLayout::isNull(buf, slot) && onlySpaces(m_store->text(buf, layout.offset(slot))))
            out.push_back(f);
    }
}

std::optional<QDate> TClientDataSet::fieldDate(const TField& f) const
{
    const TSlotLido s = slotDoCampo(f);
    if (!s.buf)
        return std::nullopt;
    const TSlotKind kind = s.layout->kind(s.slot);
    if (kind != TSlotKind::Date && kind != TSlotKind::DateTime)
        return std::nullopt;
    // An invalid QDate stands for a null field, while nullopt says that the question was not
    // answered here.
    if (TRecordLayout::isNull(s.buf, s.slot))
        return QDate();
    const uint32_t off = s.layout->offset(s.slot);
    if (kind == TSlotKind::Date)
        return QDate::fromJulianDay(TRecordLayout::get<int32_t>(s.buf, off));
    return TRecordStore::slotToDate(TRecordLayout::get<int64_t>(s.buf, off));
}

bool TClientDataSet::fieldIsNull(const TField& f) const
{
    if (f.m_storeSlot >= 0)
        if (const uint8_t* buf = plainBuffer())
            return TRecordLayout::isNull(buf, f.m_storeSlot);
    const uint8_t* buf = activeBuffer();
    if (!buf)
        return true;
    if (f.m_storeSlot >= 0)
        return TRecordLayout::isNull(buf, f.m_storeSlot);
    if (f.m_calcSlot < 0 || (m_peek && !m_peekHasCalc))
        return true;
    return TRecordLayout::isNull(buf + m_storeSize, f.m_calcSlot);
}

uint8_t* TClientDataSet::writableBuffer(const TField& f)
{
    const TDataSetState s = State();
    bool ok;
    // Data fields are written while editing, internally calculated ones also during their own
    // calculation, and the rest only inside dsCalcFields.
    switch (f.FieldKind()) {
    case TFieldKind::fkData: ok = isEditing(s); break;
    case TFieldKind::fkInternalCalc: ok = s == TDataSetState::dsInternalCalc || isEditing(s); break;
    default: ok = s == TDataSetState::dsCalcFields; break;
    }
    // A peeked record cannot be written by field access, except when calcInto is filling its
    // calculated part.
    if (!ok || (m_peek && s != TDataSetState::dsCalcFields))
        throw EDatabaseError(u"%1: o dataset não está em modo de edição ou inserção."_s.arg(displayName()));
    if (f.ReadOnly() && isEditing(s) && f.FieldKind() == TFieldKind::fkData)
        throw EDatabaseError(u"O campo '%1' não pode ser modificado."_s.arg(f.DisplayLabel()));
    return activeBuffer();
}

template <typename Put> void TClientDataSet::writeField(TField& f, const Put& put)
{
    if (!Active())
        throw EDatabaseError(u"%1: operação não permitida em um dataset fechado."_s.arg(displayName()));
    uint8_t* buf = writableBuffer(f);
    const bool stored = f.m_storeSlot >= 0;
    const TRecordLayout& layout = stored ? m_store->layout() : m_calcLayout;
    uint8_t* base = stored ? buf : buf + m_storeSize;
    const int slot = stored ? f.m_storeSlot : f.m_calcSlot;
    // Only a validation can refuse the value: the buffer is kept for it alone (a sale's rules
    // write thousands of values per change).
    const size_t total = m_storeSize + m_calcLayout.size();
    std::vector<uint8_t> backup;
    if (f.OnValidate)
        backup.assign(buf, buf + total);
    // The value goes into the buffer before OnValidate, so the handler reads it through the field.
    put(layout, base, slot);
    if (f.OnValidate) {
        try {
            f.OnValidate(f);
        } catch (...) {
            // The whole buffer is put back, calculated part included, because the handler may have
            // written other fields before raising.
            std::memcpy(buf, backup.data(), total);
            throw;
        }
    }
    if (isEditing(State())) {
        // Marked as modified before OnChange runs; the calculated fields follow, so they see what
        // the handler wrote, and observers are told last.
        setModified(true);
        if (f.OnChange && f.m_semOnChange == 0)
            f.OnChange(f);
        calculateFields();
        notify(TDataEvent::deRecordChange);
    }
}

void TClientDataSet::setFieldValue(TField& f, const QVariant& v)
{
    writeField(f, [&](const TRecordLayout& layout, uint8_t* base, int slot) {
        m_store->write(layout, base, slot, f.DataType(), v);
    });
}

void TClientDataSet::setFieldCurrency(TField& f, Currency v)
{
    // A money slot takes the value as the QVariant write stores it; any other converts.
    if (!Active() || f.m_storeSlot < 0 || m_store->layout().kind(f.m_storeSlot) != TSlotKind::Currency) {
        setFieldValue(f, QVariant::fromValue(v));
        return;
    }
    writeField(f, [v](const TRecordLayout& layout, uint8_t* base, int slot) {
        TRecordLayout::put<int64_t>(base, layout.offset(slot), v.raw());
        TRecordLayout::setNull(base, slot, false);
    });
}

void TClientDataSet::AtualizarValoresServidor(const std::vector<std::pair<const TField*, QVariant>>& Valores)
{
    // Refused while editing, because posting the edit buffer would write the old values over
    // these.
    if (!Active() || State() != TDataSetState::dsBrowse || IsEmpty())
        throw EDatabaseError(u"%1: valores do servidor só entram num registro em consulta."_s.arg(displayName()));
    const uint32_t id = currentId();
    const TRecordLayout& layout = m_store->layout();
    for (const auto& [f, v] : Valores) {
        if (!f || f->DataSet() != this || f->m_storeSlot < 0)
            throw EDatabaseError(u"%1: campo sem valor armazenado."_s.arg(displayName()));
        // Written to the original image as well as the current one, so the server's value does not
        // count as a change in the next delta.
        m_store->write(layout, m_store->record(id), f->m_storeSlot, f->DataType(), v);
        if (m_store->hasOriginal(id))
            m_store->write(layout, const_cast<uint8_t*>(m_store->original(id)), f->m_storeSlot, f->DataType(), v);
    }
    // The record was written directly, without modifyRecord, so the store has to be told, as
    // calcFetched does.
    m_store->recordWritten(id);
    // The fields read the current record's copy: it takes the new values at once.
    loadCurrent();
    notify(TDataEvent::deRecordChange);
}

TFieldValue TClientDataSet::fieldOldValue(const TField& f) const
{
    // On the dataset handed to OnReconcileError the values come from the refused row, not from a
    // store original.
    if (m_isReconcile)
        return f.m_storeSlot >= 0 && size_t(f.m_storeSlot) < m_recOld.size() ? TFieldValue{true, m_recOld[size_t(f.m_storeSlot)]}
                                                                              : TFieldValue{};
    const uint32_t id = State() == TDataSetState::dsInsert ? TRecordStore::npos : currentId();
    // A record not yet saved has no old value, which is told by an unassigned result and not by a
    // null.
    if (f.m_storeSlot < 0 || id == TRecordStore::npos || m_store->status(id) == TUpdateStatus::usInserted)
        return {};
    return {true, m_store->read(m_store->layout(), m_store->original(id), f.m_storeSlot, f.DataType())};
}

TFieldValue TClientDataSet::fieldNewValue(const TField& f) const
{
    if (m_isReconcile)
        return f.m_storeSlot >= 0 && size_t(f.m_storeSlot) < m_recNew.size() ? m_recNew[size_t(f.m_storeSlot)] : TFieldValue{};
    const uint8_t* buf = activeBuffer();
    if (!buf || f.m_storeSlot < 0)
        return {};
    const uint32_t id = State() == TDataSetState::dsInsert ? TRecordStore::npos : currentId();
    // In a new record each filled field counts as new and a null one as not assigned; in a fetched
    // record only a slot that differs from the original does.
    if (id == TRecordStore::npos || m_store->status(id) == TUpdateStatus::usInserted) {
        if (TRecordLayout::isNull(buf, f.m_storeSlot))
            return {};
        return {true, getFieldValue(f)};
    }
    if (slotEqual(buf, m_store->original(id), f.m_storeSlot))
        return {};
    return {true, getFieldValue(f)};
}

TFieldValue TClientDataSet::fieldCurValue(const TField&) const { return {}; }

std::optional<bool> TClientDataSet::fieldEditedFromOriginal(const TField& f) const
{
    // nullopt means that it cannot be told from the slots, so the caller has to compare the
    // values.
    if (m_isReconcile || m_peek || State() != TDataSetState::dsEdit || f.m_storeSlot < 0)
        return std::nullopt;
    const uint32_t id = currentId();
    if (id == TRecordStore::npos)
        return std::nullopt;
    // Equal doubles may differ in their bits (0.0 and -0.0).
    if (m_store->layout().kind(f.m_storeSlot) == TSlotKind::Double)
        return std::nullopt;
    if (m_store->status(id) == TUpdateStatus::usInserted)
        return !TRecordLayout::isNull(m_editBuf.data(), f.m_storeSlot);
    return !slotEqual(m_editBuf.data(), m_store->original(id), f.m_storeSlot);
}

bool TClientDataSet::fieldsEditedFromOriginal(TEditedFields& edited) const
{
    if (m_isReconcile || m_peek || State() != TDataSetState::dsEdit)
        return false;
    const uint32_t id = currentId();
    if (id == TRecordStore::npos)
        return false;
    const TRecordLayout& l = m_store->layout();
    // The map from slot to fields is kept until the fields change or bindFields sets the mark to
    // -1. A list per slot, because several fields may be bound to the same one.
    if (m_slotFieldsFor != FieldsVersion() || m_slotFields.size() != size_t(l.count())) {
        m_slotFields.assign(size_t(l.count()), {});
        m_unboundFields.clear();
        for (int i = 0; i < FieldCount(); ++i) {
            const int s = Fields(i)->m_storeSlot;
            if (s >= 0 && s < l.count())
                m_slotFields[size_t(s)].push_back(i);
            else
                m_unboundFields.push_back(i);
        }
        m_slotFieldsFor = FieldsVersion();
    }
    edited.changed.clear();
    edited.unknown = m_unboundFields;
    const uint8_t* buf = m_editBuf.data();
    const auto differs = [&](int s) {
        // Equal doubles may differ in their bits (0.0 and -0.0): the values tell.
        auto& into = l.kind(s) == TSlotKind::Double ? edited.unknown : edited.changed;
        into.insert(into.end(), m_slotFields[size_t(s)].begin(), m_slotFields[size_t(s)].end());
    };
    if (m_store->status(id) == TUpdateStatus::usInserted) {
        // A new record has no original to compare with, so each slot that is not null counts as
        // edited.
        for (int s = 0; s < l.count(); ++s)
            if (!TRecordLayout::isNull(buf, s))
                differs(s);
    } else {
        m_store->differingSlots(buf, m_store->original(id), m_editedSlots);
        // Each word covers 64 slots, and bits &= bits - 1 clears its lowest set bit, so only the
        // differing slots are visited. Bit 3 of word 1 is slot 67.
        for (size_t w = 0; w < m_editedSlots.size(); ++w)
            for (uint64_t bits = m_editedSlots[w]; bits; bits &= bits - 1)
                differs(int(w * 64) + std::countr_zero(bits));
    }
    // The fields were collected by slot; sorting gives the callers field order.
    std::sort(edited.changed.begin(), edited.changed.end());
    std::sort(edited.unknown.begin(), edited.unknown.end());
    return true;
}

bool TClientDataSet::slotEqual(const uint8_t* a, const uint8_t* b, int slot) const
{
    return m_store->slotEqual(a, b, slot);
}

void TClientDataSet::calculateFields()
{
    if (!m_hasCalc)
        return;
    const TDataSetState s = State();
    // The order follows activeBuffer: a running calculation first, except that its own target goes
    // before a peek, then the edited row, then the current one.
    uint8_t* target = s == TDataSetState::dsCalcFields ? m_calcTarget
                      : m_peek                          ? const_cast<uint8_t*>(m_peek)
                      : isEditing(s)                    ? m_editBuf.data()
                      : m_pos >= 0                      ? m_curBuf.data()
                                                        : nullptr;
    if (target)
        calcInto(target);
}

void TClientDataSet::calcInto(uint8_t* target)
{
    // Cleared first, so a field the handler leaves alone reads as null and not as the value of the
    // row calculated before.
    m_calcLayout.initRecord(target + m_storeSize);
    const TCalcScope scope(*this, TDataSetState::dsCalcFields, target);
    // Lookup fields are filled before OnCalcFields, so the handler can use them. A field whose
    // lookup dataset is closed stays null.
    for (auto& fp : fieldStorage()) {
        TField& f = *fp;
        if (!f.Lookup() || !f.LookupDataSet || f.KeyFields.isEmpty() || !f.LookupDataSet->Active())
            continue;
        QVariantList keys;
        for (TField* k : GetFieldList(f.KeyFields))
            keys.push_back(k->Value());
        // One key is passed as a bare value and several as a list, the two forms makeLocateKeys
        // accepts.
        const QVariant key = keys.size() == 1 ? keys.front() : QVariant(keys);
        m_store->write(m_calcLayout, target + m_storeSize, f.m_calcSlot, f.DataType(),
                       f.LookupDataSet->Lookup(f.LookupKeyFields, key, f.LookupResultField));
    }
    DoOnCalcFields();
}

void TClientDataSet::internalCalcFields()
{
    if (!m_hasInternalCalc)
        return;
    const TCalcScope scope(*this, TDataSetState::dsInternalCalc, m_editBuf.data());
    DoOnCalcFields();
}

TClientDataSet::TCalcScope::TCalcScope(TClientDataSet& ds, TDataSetState state, uint8_t* target)
    : m_ds(ds), m_saved(ds.State()), m_savedTarget(ds.m_calcTarget)
{
    // The former state and target are already in the members, so scopes can be nested, and the
    // destructor puts them back also after an exception.
    ds.m_calcTarget = target;
    ds.setStateQuiet(state);
}

TClientDataSet::TCalcScope::~TCalcScope()
{
    m_ds.setStateQuiet(m_saved);
    m_ds.m_calcTarget = m_savedTarget;
}

void TClientDataSet::calcFetched(size_t from)
{
    // Covers the SIZE_MAX mark as well, which is past the end of any list.
    if (!m_hasInternalCalc || !m_store || from >= m_store->naturalOrder().size())
        return;
    // The handler sees one whole record (calculated part included) and may set only the
    // internally calculated fields, which live in the record.
    std::vector<uint8_t> buffer(m_storeSize + m_calcLayout.size());
    const TCalcScope scope(*this, TDataSetState::dsInternalCalc, buffer.data());
    const std::vector<uint32_t>& order = m_store->naturalOrder();
    for (size_t i = from; i < order.size(); ++i) {
        uint8_t* rec = m_store->record(order[i]);
        std::memcpy(buffer.data(), rec, m_storeSize);
        m_calcLayout.initRecord(buffer.data() + m_storeSize);
        DoOnCalcFields();
        // Only the stored part goes back; the plain calculated values in the buffer are dropped
        // and worked out again when a row is loaded.
        std::memcpy(rec, buffer.data(), m_storeSize);
        m_store->recordWritten(order[i]);
    }
}

QVariant TClientDataSet::valueAt(int row, const TField& f)
{
    // The current row is read through the field, so an unsaved edit shows. While insertingAtCursor
    // holds, the row is read from the store instead.
    if (row == m_pos && !insertingAtCursor())
        return f.Value();
    if (row < 0 || row >= RecordCount())
        return {};
    // A stored field is read from the record itself, without copying the record.
    if (f.isStored() && f.DataSet() == this && !m_isReconcile)
        return m_store->read(m_store->layout(), m_store->record(m_view[size_t(row)]), f.m_storeSlot, f.DataType());
    std::memcpy(m_peekBuf.data(), m_store->record(m_view[size_t(row)]), m_storeSize);
    TPeekGuard guard(m_peek, m_peekBuf.data());
    const bool had = m_peekHasCalc;
    // The calculated part costs a run of the handler, so it is filled only when the field asked
    // for is not stored.
    m_peekHasCalc = m_hasCalc && !f.isStored();
    if (m_peekHasCalc)
        calcInto(m_peekBuf.data());
    const QVariant v = f.Value();
    m_peekHasCalc = had;
    return v;
}

std::optional<QDate> TClientDataSet::dateAt(int row, const TField& f) const
{
    // nullopt sends the caller to the general reading; that includes the current row, whose edited
    // value may differ from the store's.
    if (row == m_pos || row < 0 || row >= RecordCount() || !f.isStored() || f.DataSet() != this || m_isReconcile)
        return std::nullopt;
    const TRecordLayout& layout = m_store->layout();
    const TSlotKind kind = layout.kind(f.m_storeSlot);
    if (kind != TSlotKind::Date && kind != TSlotKind::DateTime)
        return std::nullopt;
    const uint8_t* rec = m_store->record(m_view[size_t(row)]);
    if (TRecordLayout::isNull(rec, f.m_storeSlot))
        return QDate();
    const uint32_t off = layout.offset(f.m_storeSlot);
    if (kind == TSlotKind::Date)
        return QDate::fromJulianDay(TRecordLayout::get<int32_t>(rec, off));
    return TRecordStore::slotToDate(TRecordLayout::get<int64_t>(rec, off));
}

bool TClientDataSet::storedTextAt(int row, const TField& f, TStoredText& text, bool& null) const
{
    // The text points into the store, so this answers only where records keep their addresses. On
    // false the caller has to use another way.
    if ((row == m_pos && !insertingAtCursor()) || row < 0 || row >= RecordCount() || !f.isStored() ||
        f.DataSet() != this || m_isReconcile || !m_store->keepsRecordAddresses() ||
        m_store->layout().kind(f.m_storeSlot) != TSlotKind::String)
        return false;
    const uint8_t* rec = m_store->record(m_view[size_t(row)]);
    // For a null the text is left as the caller passed it, so null has to be looked at first.
    null = TRecordLayout::isNull(rec, f.m_storeSlot);
    if (!null)
        text = m_store->text(rec, m_store->layout().offset(f.m_storeSlot));
    return true;
}

QString TClientDataSet::displayTextAt(int row, const TField& f)
{
    if (row == m_pos && !insertingAtCursor())
        return f.DisplayText();
    if (row < 0 || row >= RecordCount())
        return {};
    std::memcpy(m_peekBuf.data(), m_store->record(m_view[size_t(row)]), m_storeSize);
    TPeekGuard guard(m_peek, m_peekBuf.data());
    const bool had = m_peekHasCalc;
    // Unlike valueAt, the calculated part is filled whichever field is asked for, so whatever the
    // display text reads finds it ready.
    m_peekHasCalc = m_hasCalc;
    if (m_hasCalc)
        calcInto(m_peekBuf.data());
    const QString s = f.DisplayText();
    m_peekHasCalc = had;
    return s;
}

// ---- editing ---------------------------------------------------------------------------------

void TClientDataSet::InternalInitRecord(bool append)
{
    m_store->layout().initRecord(m_editBuf.data());
    m_calcLayout.initRecord(m_editBuf.data() + m_storeSize);
    // npos marks a record the store does not have yet; it gets its id when it is posted.
    m_editId = TRecordStore::npos;
    m_appending = append;
    // The current record is noted now, as the place to insert before, because the cursor may have
    // moved by the time of posting.
    m_insertBefore = append ? TRecordStore::npos : currentId();
}

void TClientDataSet::InternalEdit()
{
    // Copies the calculated part too: both buffers have the same size, given by bindFields.
    std::memcpy(m_editBuf.data(), m_curBuf.data(), m_editBuf.size());
    m_editId = currentId();
}

void TClientDataSet::InternalPost()
{
    if (State() == TDataSetState::dsInsert) {
        // The store takes the record first, then this view places it, and the other cursors hear
        // of it last, when they can already read it.
        const uint32_t id = m_store->insertRecord(m_editBuf.data(), m_appending ? TRecordStore::npos : m_insertBefore);
        placeRecord(id, -1, true);
        broadcast(TStoreChange::Inserted, id);
    } else {
        const int oldPos = m_pos;
        // A row of the view matched the expression; with its slots as they were it still does.
        bool kept = m_filterExpr && oldPos >= 0 && size_t(oldPos) < m_view.size() && m_view[size_t(oldPos)] == m_editId;
        // Compared before modifyRecord, while the store still holds the old values. With a filter
        // on STATUS, an edit of the name alone leaves kept true.
        if (kept) {
            const uint8_t* stored = m_store->record(m_editId);
            for (const int slot : m_filterExpr->slotsRead())
                kept = kept && slotEqual(m_editBuf.data(), stored, slot);
        }
        m_store->modifyRecord(m_editId, m_editBuf.data());
        // Set for the one call below and cleared after it, so that no later question about this
        // record skips the filter.
        m_filterKeptFor = kept ? m_editId : TRecordStore::npos;
        placeRecord(m_editId, oldPos, false);
        m_filterKeptFor = TRecordStore::npos;
        broadcast(TStoreChange::Modified, m_editId);
    }
}

// The edit lives only in m_editBuf, so reloading the current row is enough to drop it.
void TClientDataSet::InternalCancel() { loadCurrent(); }

void TClientDataSet::InternalDelete()
{
    const uint32_t id = currentId();
    if (id == TRecordStore::npos)
        return;
    const int p = m_pos;
    m_store->deleteRecord(id);
    // A deleted record stays on its row when the status filter shows deletions; then only its new
    // status is announced.
    if (isVisible(id)) {
        notify(TDataEvent::deRowChanged, p);
    } else {
        m_pos = -1;
        notify(TDataEvent::deRowAboutToRemove, p);
        m_view.erase(m_view.begin() + p);
        notify(TDataEvent::deRowRemoved, p);
        // The cursor goes to the record that followed the deleted one, or to the last row, or to
        // -1 in an empty view.
        m_pos = m_view.empty() ? -1 : std::min(p, int(m_view.size()) - 1);
    }
    loadCurrent();
    broadcast(TStoreChange::Removed, id);
}

void TClientDataSet::InternalRefresh()
{
    // The records are emptied and read again below, which would lose changes not yet applied.
    if (ChangeCount() > 0)
        throw EDatabaseError(u"%1: é preciso aplicar ou cancelar as alterações antes de atualizar os dados."_s.arg(displayName()));
    int recsOut = 0;
    const QByteArray packet = DoGetRecords(-1, recsOut);
    TDataPacketReader reader(packet);
    const TFieldDefs& defs = m_store->fieldDefs();
    bool same = int(reader.fields().size()) == m_fieldDefs.Count();
    // The columns must match by position before the old records go, because the new rows are read
    // into the existing store and its slots.
    for (size_t i = 0; same && i < reader.fields().size(); ++i)
        same = defs[int(i)].Name.compare(reader.fields()[i].name, Qt::CaseInsensitive) == 0 &&
               packetColumnFits(defs[int(i)], reader.fields()[i].dataType);
    if (!same)
        throw EDatabaseError(u"%1: a estrutura dos dados mudou; reabra o dataset."_s.arg(displayName()));
    // A decimal that does not fit fails here, before the records go.
    if (const std::vector<bool> toMoney = decimalColumnsIntoMoney(reader, m_store->layout());
        std::find(toMoney.begin(), toMoney.end(), true) != toMoney.end())
        decimalsIntoMoney(reader, toMoney, displayName());
    const int keep = m_pos;
    m_store->empty();
    m_pos = -1;
    readRows(reader);
    // Rows read again get their internally calculated fields as fetched rows do.
    calcFetched(std::exchange(m_calcFetchedFrom, SIZE_MAX));
    resetAllCursors();
    // The same row number, limited to the new last row; from -1 it goes to the first. With no rows
    // the minimum is -1.
    setCursorPos(keep < 0 ? 0 : std::min(keep, RecordCount() - 1));
}

// ---- bookmarks, locate -----------------------------------------------------------------------

TBookmark TClientDataSet::GetBookmark() const
{
    const uint32_t id = currentId();
    return id == TRecordStore::npos ? TBookmark() : TBookmark(m_store.get(), id);
}

bool TClientDataSet::BookmarkValid(const TBookmark& b) const
{
    // Bookmarks are valid across cursors that share a store. Store, range and gone mark are tested
    // before the search, which walks the view.
    if (b.isNull() || !m_store || b.store() != m_store.get() || b.record() >= m_store->allocatedCount() ||
        m_store->isGone(b.record()))
        return false;
    // A record loop asks this of the current record at every step.
    if (b.record() == currentId())
        return true;
    return std::find(m_view.begin(), m_view.end(), b.record()) != m_view.end();
}

int TClientDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    // A null bookmark sorts before any other, and two nulls are equal.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const auto pa = std::find(m_view.begin(), m_view.end(), a.record());
    const auto pb = std::find(m_view.begin(), m_view.end(), b.record());
    // The order is that of the rows in this view, not of the ids; a record that is not in the view
    // counts as being past the last row.
    return cmp3(pa - m_view.begin(), pb - m_view.begin());
}

void TClientDataSet::InternalGotoBookmark(const TBookmark& b)
{
    const auto it = std::find(m_view.begin(), m_view.end(), b.record());
    setCursorPos(int(it - m_view.begin()));
}

std::vector<TClientDataSet::LocateKey> TClientDataSet::makeLocateKeys(const std::vector<TField*>& fields,
                                                                      const QVariant& values) const
{
    QVariantList list;
    // A single field takes a bare value; given a list, even of one element, the list is unpacked.
    if (fields.size() == 1 && values.metaType().id() != QMetaType::QVariantList)
        list.push_back(values);
    else
        list = values.toList();
    if (list.size() != qsizetype(fields.size()))
        throw EDatabaseError(u"%1: número de valores não confere com o de campos da busca."_s.arg(displayName()));
    std::vector<LocateKey> keys;
    std::vector<uint8_t> scratch(m_storeSize);
    const TRecordLayout& l = m_store->layout();
    for (size_t i = 0; i < fields.size(); ++i) {
        const TField& f = *fields[i];
        if (f.m_storeSlot < 0)
            throw EDatabaseError(u"%1: o campo '%2' não pode ser usado na busca."_s.arg(displayName(), f.FieldName()));
        LocateKey k{f.m_storeSlot, l.kind(f.m_storeSlot), l.offset(f.m_storeSlot), isNullValue(list[qsizetype(i)]), 0, 0, {}};
        if (!k.null) {
            const QVariant& v = list[qsizetype(i)];
            if (k.kind == TSlotKind::String || k.kind == TSlotKind::Blob) {
                k.s = v.metaType().id() == qMetaTypeId<Currency>() ? v.value<Currency>().toString() : v.toString();
            } else {
                // Writing the value into a scratch record converts it exactly as a stored one. The
                // key of a date column becomes the same day number the records hold, and comparing
                // is then a matter of plain numbers.
                m_store->write(l, scratch.data(), k.slot, f.DataType(), v);
                if (k.kind == TSlotKind::Double)
                    k.d = TRecordLayout::get<double>(scratch.data(), k.offset);
                else
                    k.i = TRecordLayout::getInteger(scratch.data(), k.kind, k.offset);
            }
        }
        keys.push_back(std::move(k));
    }
    return keys;
}

int TClientDataSet::compareKey(const uint8_t* rec, const LocateKey& k, Qt::CaseSensitivity cs, bool partial) const
{
    const bool rn = TRecordLayout::isNull(rec, k.slot);
    // Nulls sort first, as in compareRecords, which the binary search in findRecord depends on. A
    // null key matches only null fields.
    if (rn || k.null)
        return rn == k.null ? 0 : rn ? -1 : 1;
    switch (k.kind) {
    case TSlotKind::String: {
        const TStoredText t = m_store->text(rec, k.offset);
        // A text that starts with the key counts as equal: "Mar" finds "Maria". In a sorted view
        // such texts stand together, so the binary search still works.
        if (partial && t.startsWith(k.s, cs))
            return 0;
        return t.compare(QStringView(k.s), cs);
    }
    case TSlotKind::Blob: {
        const int c = QString::fromUtf8(m_store->readBlob(rec, k.offset)).compare(k.s, cs);
        return (c > 0) - (c < 0);
    }
    case TSlotKind::Double: return cmp3(TRecordLayout::get<double>(rec, k.offset), k.d);
    default: return cmp3(TRecordLayout::getInteger(rec, k.kind, k.offset), k.i);
    }
}

int TClientDataSet::findRecord(const std::vector<TField*>& fields, const QVariant& values, TLocateOptions options)
{
    const std::vector<LocateKey> keys = makeLocateKeys(fields, values);
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = (options & loPartialKey) != 0;
    auto matches = [&](uint32_t id) {
        const uint8_t* rec = m_store->record(id);
        for (const LocateKey& k : keys)
            if (compareKey(rec, k, cs, partial) != 0)
                return false;
        return true;
    };
    // On an index that starts with the key fields the view is ordered by them: binary search.
    bool indexed = !keys.empty() && keys.size() <= m_indexKeys.size() && (!partial || keys.size() == 1);
    // The keys must be the first fields of the index in the same order. A search that ignores case
    // needs an index that ignores it too; an exact search can use either.
    for (size_t i = 0; indexed && i < keys.size(); ++i)
        indexed = m_indexKeys[i].slot == keys[i].slot &&
                  (keys[i].kind != TSlotKind::String || m_indexKeys[i].ci || cs == Qt::CaseSensitive);
    if (indexed) {
        auto order = [&](uint32_t id) {
            const uint8_t* rec = m_store->record(id);
            for (size_t i = 0; i < keys.size(); ++i) {
                int c = compareKey(rec, keys[i], m_indexKeys[i].ci ? Qt::CaseInsensitive : Qt::CaseSensitive, partial);
                // Turned for a descending key, so that a negative answer means "earlier in the
                // view" for both directions.
                if (c != 0)
                    return m_indexKeys[i].desc ? -c : c;
            }
            return 0;
        };
        auto it = std::partition_point(m_view.begin(), m_view.end(), [&](uint32_t id) { return order(id) < 0; });
        // On an index that ignores case, "ANA" and "ana" are equal in order, so an exact search
        // walks the equal rows until one really matches.
        for (; it != m_view.end() && order(*it) == 0; ++it)
            if (matches(*it))
                return int(it - m_view.begin());
        return -1;
    }
    // Without a usable index the rows are tried one by one, in view order; the result is a row
    // number, not a record id.
    for (size_t p = 0; p < m_view.size(); ++p)
        if (matches(m_view[p]))
            return int(p);
    return -1;
}

bool TClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    return Locate(GetFieldList(keyFields), keyValues, options);
}

bool TClientDataSet::Locate(const std::vector<TField*>& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const int p = findRecord(keyFields, keyValues, options);
    if (p < 0)
        return false;
    // The scroll events run only when the cursor really moves.
    if (p != m_pos) {
        DoBeforeScroll();
        setCursorPos(p);
        setEofBof(false, false);
        notify(TDataEvent::deDataSetScroll);
        DoAfterScroll();
    } else {
        // A hit on the current row after a walk past the end: the cursor is on a record again.
        setEofBof(false, false);
    }
    return true;
}

QVariant TClientDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    checkActive();
    // The search leaves the cursor where it is and does not settle an open edit, so it can be used
    // while another dataset calculates its lookup fields. The match is whole and case-sensitive.
    const int p = findRecord(GetFieldList(keyFields), keyValues, 0);
    if (p < 0)
        return {};
    QVariantList out;
    for (TField* f : GetFieldList(resultFields))
        out.push_back(f->isStored() ? m_store->read(m_store->layout(), m_store->record(m_view[size_t(p)]), f->m_storeSlot,
                                                    f->DataType())
                                    : valueAt(p, *f));
    // One result field gives its bare value and several give a list; a record not found gives an
    // invalid QVariant.
    return out.size() == 1 ? out.front() : QVariant(out);
}

// ---- change log ------------------------------------------------------------------------------

TUpdateStatus TClientDataSet::UpdateStatusAt(int row) const
{
    if (row == m_pos)
        return UpdateStatus();
    return row < 0 || row >= RecordCount() ? TUpdateStatus::usUnmodified : m_store->status(m_view[size_t(row)]);
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    // A record being inserted is not in the store yet, while currentId may still name another one.
    if (State() == TDataSetState::dsInsert)
        return TUpdateStatus::usInserted;
    const uint32_t id = currentId();
    return id == TRecordStore::npos ? TUpdateStatus::usUnmodified : m_store->status(id);
}

void TClientDataSet::setSavePoint(int v)
{
    checkActive();
    // The save point belongs to the store, so this cursor's open edit is dropped and every cursor
    // on the store is rebuilt.
    Cancel();
    m_store->setSavePoint(v);
    resetAllCursors();
}

void TClientDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    m_store->cancelUpdates();
    resetAllCursors();
}

void TClientDataSet::RevertRecord()
{
    checkActive();
    Cancel();
    // Read after Cancel, since cancelling an insertion leaves the cursor on an existing record,
    // and that is the one reverted.
    const uint32_t id = currentId();
    if (id == TRecordStore::npos)
        return;
    m_store->revertRecord(id);
    resetAllCursors();
}

void TClientDataSet::MergeChangeLog()
{
    checkActive();
    CheckBrowseMode();
    m_store->mergeChangeLog();
    resetAllCursors(TStoreChange::Merged);
}

TDeltaPacket TClientDataSet::Delta() const
{
    checkActive();
    TDeltaPacket d;
    const int n = m_fieldDefs.Count();
    for (const TFieldDef& def : m_fieldDefs)
        d.fields.push_back(def.toPacketField());
    const TRecordLayout& l = m_store->layout();
    // Row k of the packet is record m_lastDelta[k]. Reconcile and MarkDeltaSent depend on this
    // list, so it must be the one of the packet that was sent.
    m_lastDelta = m_store->changedRecords();
    for (uint32_t id : m_lastDelta) {
        TDeltaRow row;
        row.status = m_store->status(id);
        const uint8_t* cur = m_store->record(id);
        const uint8_t* orig = m_store->original(id);
        row.oldValues.resize(size_t(n));
        row.newValues.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const TFieldType type = m_fieldDefs[i].DataType;
            const bool blob = l.kind(i) == TSlotKind::Blob || isMemoType(type);
            if (row.status != TUpdateStatus::usInserted) {
                // A large text or blob goes with the old values only when blobs are included and
                // it is null or within m_blobLimit; otherwise its old value stays empty.
                const bool include = !blob || (m_includeBlobs && (TRecordLayout::isNull(orig, i) ||
                                                                  (l.kind(i) == TSlotKind::Blob ? m_store->blobSize(orig, l.offset(i))
                                                                                                : m_store->text(orig, l.offset(i)).length) <= m_blobLimit));
                if (include)
                    row.oldValues[size_t(i)] = m_store->read(l, orig, i, type);
            }
            // An insertion sends every column, a change only the columns that differ, a deletion
            // none. One edited column out of three gives three old values and one assigned new
            // value.
            if (row.status == TUpdateStatus::usInserted ||
                (row.status == TUpdateStatus::usModified && !slotEqual(cur, orig, i)))
                row.newValues[size_t(i)] = {true, m_store->read(l, cur, i, type)};
        }
        d.rows.push_back(std::move(row));
    }
    return d;
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    checkActive();
    CheckBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    QVariant ownerData;
    DoBeforeApplyUpdates(ownerData);
    int errorCount = 0;
    // The call to Delta fills m_lastDelta just before the answer arrives, and Reconcile reads the
    // row numbers against it.
    const TReconcilePacket answer = DoApplyUpdates(Delta(), maxErrors, ownerData, errorCount);
    Reconcile(answer);
    DoAfterApplyUpdates(ownerData);
    // The larger of the provider's count and the refused rows, so a refused row is reported even
    // if the count left it out.
    return std::max(errorCount, int(answer.rows.size()));
}

void TClientDataSet::MarkDeltaSent(const QString& key, int index)
{
    checkActive();
    auto sent = std::make_unique<TSentDelta>();
    sent->key = key;
    sent->index = index;
    // Held weakly, so a sent delta does not keep the store alive; MergeSentDelta finds out whether
    // it is still the same one.
    sent->store = m_store;
    const uint32_t size = m_store->recordSize();
    sent->ids = m_lastDelta;
    // The images stand one after another, so that of the k-th id starts at k times the record
    // size. They are taken from the store as it is now, so this must follow Delta before anything
    // else is edited.
    sent->images.reserve(m_lastDelta.size() * size);
    for (uint32_t id : m_lastDelta) {
        sent->status.push_back(m_store->status(id));
        const uint8_t* rec = m_store->record(id);
        sent->images.insert(sent->images.end(), rec, rec + size);
    }
    m_sent = std::move(sent);
}

QString TClientDataSet::SentDeltaKey() const { return m_sent ? m_sent->key : QString(); }

int TClientDataSet::SentDeltaIndex() const { return m_sent ? m_sent->index : -1; }

void TClientDataSet::MergeSentDelta()
{
    // Taken out first, so the sent delta is used up even when it no longer applies.
    const std::unique_ptr<TSentDelta> sent = std::move(m_sent);
    // After a close or a reload the store is another one, where the same ids would name other
    // records.
    if (!sent || !Active() || sent->store.lock() != m_store)
        return;
    CheckBrowseMode();
    const uint32_t size = m_store->recordSize();
    const int n = m_fieldDefs.Count();
    std::vector<TRecordStore::TSentRecord> accepted;
    accepted.reserve(sent->ids.size());
    for (size_t k = 0; k < sent->ids.size(); ++k) {
        const uint32_t id = sent->ids[k];
        if (id >= m_store->allocatedCount())
            continue;
        const uint8_t* image = sent->images.data() + k * size;
        // Only data columns are compared, as internally calculated ones are not sent. The answer
        // tells acceptSent whether the record was edited after the packet left.
        bool unchanged = true;
        for (int i = 0; i < n && unchanged; ++i)
            unchanged = slotEqual(m_store->record(id), image, i);
        accepted.push_back({id, sent->status[k], image, unchanged});
    }
    // The entries point into sent->images, which lives until the end of this method.
    m_store->acceptSent(accepted);
    m_lastDelta.clear();
    resetAllCursors();
}

bool TClientDataSet::Reconcile(const TReconcilePacket& packet)
{
    checkActive();
    CheckBrowseMode();
    m_sent.reset();
    // No rows in the answer means that the whole delta was saved.
    if (packet.rows.empty()) {
        // One pass over the change log: a saved batch of 100 000 rows merged one by one took minutes.
        std::vector<uint32_t> saved;
        saved.reserve(m_lastDelta.size());
        for (uint32_t id : m_lastDelta)
            if (id < m_store->allocatedCount() && !m_store->isGone(id))
                saved.push_back(id);
        m_store->mergeRecords(saved);
        m_lastDelta.clear();
        resetAllCursors(TStoreChange::Merged);
        return true;
    }
    // All row numbers are checked before anything changes, so a bad packet raises with the change
    // log as it was.
    for (const TReconcileRow& r : packet.rows)
        if (r.rowIndex < 0 || size_t(r.rowIndex) >= m_lastDelta.size())
            throw EPacketError(u"%1: pacote de reconciliação inválido (linha %2)."_s.arg(displayName()).arg(r.rowIndex));
    // A copy, because a handler that asks for Delta would replace m_lastDelta during the loop.
    const std::vector<uint32_t> delta = m_lastDelta;
    std::vector<bool> refused(delta.size(), false);
    const TRecordLayout& l = m_store->layout();
    const int n = m_fieldDefs.Count();
    try {
        for (const TReconcileRow& r : packet.rows) {
            const uint32_t id = delta[size_t(r.rowIndex)];
            refused[size_t(r.rowIndex)] = true;
            TClientDataSet rd;
            rd.setName(Name());
            for (const TFieldDef& def : m_fieldDefs) {
                TFieldDef c = def;
                // Lifted so that the temporary dataset accepts any refused value, nulls in
                // required columns included.
                c.Required = c.ReadOnly = false;
                rd.FieldDefs().Add(c);
            }
            rd.CreateDataSet();
            std::vector<QVariant> oldValues = r.oldValues;
            std::vector<TDeltaValue> newValues = r.newValues;
            // An answer without values has them taken from the store: the old ones from the
            // original image, the new ones from the current record.
            if (oldValues.empty())
                for (int i = 0; i < n; ++i)
                    oldValues.push_back(m_store->read(l, m_store->original(id), i, m_fieldDefs[i].DataType));
            if (newValues.empty())
                for (int i = 0; i < n; ++i)
                    newValues.push_back({true, m_store->read(l, m_store->record(id), i, m_fieldDefs[i].DataType)});
            auto addRow = [&](auto value) {
                rd.Append();
                for (int i = 0; i < n; ++i)
                    rd.Fields(i)->setValue(value(size_t(i)));
                rd.Post();
            };
            auto oldAt = [&](size_t i) { return i < oldValues.size() ? oldValues[i] : QVariant(); };
            auto newAt = [&](size_t i) { return i < newValues.size() && newValues[i].assigned ? newValues[i].value : QVariant(); };
            // An insertion gives one row with the new values, a deletion one with the old, a
            // change both, old first. The new values are therefore in the last row, which
            // raCorrect reads.
            if (r.updateKind != TUpdateKind::ukInsert)
                addRow(oldAt);
            if (r.updateKind != TUpdateKind::ukDelete)
                addRow(newAt);
            rd.First();
            // Turned on after the rows are written; from here the old and new values of its fields
            // come from the two lists.
            rd.m_isReconcile = true;
            rd.m_recOld = oldValues;
            rd.m_recNew = newValues;
            EReconcileError error(r.message, r.errorCode, r.context);
            TReconcileAction action = ProposedReconcileAction;
            if (OnReconcileError)
                OnReconcileError(rd, error, r.updateKind, action);
            if (action == TReconcileAction::raAbort)
                break;
            switch (action) {
            case TReconcileAction::raCancel: m_store->revertRecord(id); break;
            case TReconcileAction::raRefresh:
                // The local change is undone first, and then the record is asked for again by its
                // bookmark.
                m_store->revertRecord(id);
                DoRefreshRecord(TBookmark(m_store.get(), id));
                break;
            case TReconcileAction::raCorrect: {
                rd.m_isReconcile = false;
                rd.Last();
                std::vector<uint8_t> buf(m_store->record(id), m_store->record(id) + m_storeSize);
                // For a change, a field left null in the corrected row keeps the record's value;
                // for an insertion every column is taken.
                for (int i = 0; i < n; ++i)
                    if (r.updateKind == TUpdateKind::ukInsert || !rd.Fields(i)->IsNull())
                        m_store->write(l, buf.data(), i, m_fieldDefs[i].DataType, rd.Fields(i)->Value());
                m_store->modifyRecord(id, buf.data());
                break;
            }
            default: break; // skip and merge keep the change for the next apply
            }
        }
    } catch (...) {
        // Records may already have been reverted or corrected when something raises, so the
        // cursors are rebuilt before the exception goes on.
        resetAllCursors();
        throw;
    }
    // With the option on, the rows of the delta that were not refused leave the change log;
    // refused ones stay for the next apply.
    if (MergeAcceptedOnError) {
        std::vector<uint32_t> saved;
        for (size_t i = 0; i < delta.size(); ++i)
            if (!refused[i] && !m_store->isGone(delta[i]))
                saved.push_back(delta[i]);
        m_store->mergeRecords(saved);
    }
    resetAllCursors();
    // false says that the answer held refused rows, even if the handler has dealt with them all.
    return false;
}
