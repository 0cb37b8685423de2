/*
 * Runs the life cycle of a dataset as a state machine: each public operation settles a pending
 * edit where needed, fires its Before event, calls the descendant's Internal step, updates state
 * and the Eof/Bof flags, then fires its After event. Records live in the descendant; the field
 * list, the flags and the observers live here. Two caches, the name index and the required-field
 * lists, are rebuilt lazily when the version or size of the field list no longer matches. Views
 * learn of changes through notify, which holds messages back while controls are disabled.
 */
#include "platform/DataSet.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TDataSet::TDataSet() = default;
TDataSet::~TDataSet()
{
    // Views that outlive their dataset (a grid freed after its form's data module) let go of it.
    const auto ids = m_destroyObservers;
    // The ids are a copy and each is looked up again, so a callback that removes another observer
    // neither disturbs the loop nor gets the removed one called. The call bypasses notify, so
    // disabled controls do not hold this message back.
    for (int id : ids)
        if (const auto it = m_observers.find(id); it != m_observers.end())
            it->second(TDataEvent::deDataSetDestroy, -1);
}

namespace {

// Equal for names that compare equal blind to case: each code unit folded as the comparison folds
// it (surrogates, folded by pairs there, count as one constant).
uint32_t foldedNameHash(QStringView name)
{
    uint32_t h = 2166136261u;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        // ASCII letters skip the Unicode lookup: 'A' (65) becomes 97, the same unit as 'a'.
        if (u < 0x80)
            u = u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
        else if (c.isSurrogate())
            u = 0xFFFF;
        else
            u = char16_t(QChar::toCaseFolded(char32_t(u)));
        h = (h ^ u) * 16777619u;
    }
    return h;
}

} // namespace

void TDataSet::indexFieldNames() const
{
    // The capacity stays a power of two, so a mask can replace the modulo, and at least twice the
    // field count, so an empty slot always ends a probe. Up to 8 fields use 16 slots; 9 fields
    // need 18 and get 32.
    size_t capacity = 16;
    while (capacity < m_fields.size() * 2)
        capacity *= 2;
    m_nameSlots.assign(capacity, {0u, 0});
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const uint32_t h = foldedNameHash(m_fields[i]->FieldName());
        // Hash 37 in 16 slots starts at 37 & 15 = 5; if that is taken it tries 6, and after 15 it
        // wraps to 0.
        size_t at = h & (capacity - 1);
        while (m_nameSlots[at].second != 0)
            at = (at + 1) & (capacity - 1);
        m_nameSlots[at] = {h, int(i) + 1};
    }
    m_namesFor = m_fieldsVersion;
    m_namesCount = m_fields.size();
}

TField* TDataSet::FindField(const QString& name) const
{
    // Descendants can reach the list through fieldStorage without raising the version, so the
    // count is compared too and catches a change of size made that way.
    if (m_namesFor != m_fieldsVersion || m_namesCount != m_fields.size())
        indexFieldNames();
    // Fields of one name sit along the probe in their order: the first one is found first.
    const uint32_t h = foldedNameHash(name);
    const size_t mask = m_nameSlots.size() - 1;
    for (size_t at = h & mask; m_nameSlots[at].second != 0; at = (at + 1) & mask) {
        // Different names can share a slot run or even a full hash, so a hash match only selects a
        // candidate and the name comparison below decides.
        if (m_nameSlots[at].first != h)
            continue;
        TField* f = m_fields[size_t(m_nameSlots[at].second - 1)].get();
        // Most names are asked as written: the exact comparison is the cheap one.
        if (f->FieldName().size() == name.size() &&
            (f->FieldName() == name || f->FieldName().compare(name, Qt::CaseInsensitive) == 0))
            return f;
    }
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw EDatabaseError(u"%1: campo '%2' não encontrado."_s.arg(displayName(), name));
    return *f;
}

std::vector<TField*> TDataSet::GetFieldList(const QString& names) const
{
    std::vector<TField*> out;
    // "A; B;" gives A and B: the empty part is dropped and blanks are trimmed. One missing name
    // throws, so the caller gets no partial list.
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        out.push_back(&FieldByName(n.trimmed()));
    return out;
}

TField* TDataSet::CreateField(const QString& name, TFieldType type, int size, TFieldKind kind)
{
    Q_ASSERT(!Active());
    // The first explicit field replaces whatever default fields are present. From then on
    // createDefaultFields and freeDefaultFields do nothing, so these fields survive Open and
    // Close.
    if (!m_persistent)
        m_fields.clear();
    m_persistent = true;
    ++m_fieldsVersion;
    // The list owns the field. Growing it moves the unique_ptr, not the TField, so the returned
    // pointer holds until the field is removed or the dataset is destroyed.
    m_fields.push_back(std::make_unique<TField>(this, name, type, size, kind));
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    return m_fields.back().get();
}

void TDataSet::RemoveField(TField* field)
{
    Q_ASSERT(!Active());
    const auto it = std::find_if(m_fields.begin(), m_fields.end(), [field](const auto& f) { return f.get() == field; });
    Q_ASSERT_X(it != m_fields.end(), "TDataSet::RemoveField", "field of another dataset");
    if (it == m_fields.end())
        return;
    m_fields.erase(it);
    // m_persistent stays true even when the last field goes, so the next Open does not create
    // default fields.
    ++m_fieldsVersion;
    // Indexes must match positions again: removing index 1 of four turns 2 and 3 into 1 and 2.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
}

void TDataSet::createDefaultFields()
{
    if (m_persistent)
        return;
    m_fields.clear();
    ++m_fieldsVersion;
    for (const TFieldDef& d : m_fieldDefs) {
        auto f = std::make_unique<TField>(this, d.Name, d.DataType, d.Size, d.Kind);
        f->m_index = int(m_fields.size());
        m_fields.push_back(std::move(f));
    }
}

void TDataSet::freeDefaultFields()
{
    if (!m_persistent) {
        m_fields.clear();
        // The required lists keep raw pointers into m_fields; the new version makes them be found
        // again before use.
        ++m_fieldsVersion;
    }
}

QString TDataSet::displayName() const { return m_name.isEmpty() ? u"DataSet"_s : m_name; }

void TDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(u"%1: operação não permitida em um dataset fechado."_s.arg(displayName()));
}

void TDataSet::setState(TDataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    notify(TDataEvent::deStateChange);
}

void TDataSet::notify(TDataEvent e, int info)
{
    if (m_disableCount > 0) {
        // Event and info are dropped; EnableControls later sends a single deDataSetChange in their
        // place.
        m_changedWhileDisabled = true;
        return;
    }
    // Most datasets have no view: every write of a value notifies.
    if (m_observers.empty())
        return;
    // A copy: an observer may remove itself.
    std::vector<TDataObserver> observers;
    observers.reserve(m_observers.size());
    for (const auto& [id, o] : m_observers)
        observers.push_back(o);
    for (const TDataObserver& o : observers)
        o(e, info);
}

int TDataSet::addDataObserver(TDataObserver observer, bool notifyDestroy)
{
    if (notifyDestroy)
        m_destroyObservers.push_back(m_nextObserver);
    m_observers.emplace(m_nextObserver, std::move(observer));
    // Ids come from a counter that removal does not turn back, so a stale id cannot hit a newer
    // observer.
    return m_nextObserver++;
}

void TDataSet::removeDataObserver(int id)
{
    m_observers.erase(id);
    std::erase(m_destroyObservers, id);
}

void TDataSet::EnableControls()
{
    Q_ASSERT(m_disableCount > 0);
    // After two DisableControls, the first call here goes from 2 to 1 and stays silent; the second
    // reaches 0 and notifies if something was held back.
    if (m_disableCount > 0 && --m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notify(TDataEvent::deDataSetChange);
    }
}

void TDataSet::Open()
{
    if (Active())
        return;
    DoBeforeOpen();
    try {
        InternalOpen();
    } catch (...) {
        // The state is still inactive here, and InternalOpen may have stopped halfway, so a
        // descendant's InternalClose must cope with a partial open.
        InternalClose();
        freeDefaultFields();
        throw;
    }
    // Assigned directly, not through setState, so views hear nothing until the cursor and flags
    // are in place.
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    const int n = RecordCount();
    setCursorPos(n > 0 ? 0 : -1);
    m_bof = true;
    m_eof = n == 0;
    notify(TDataEvent::deDataSetChange);
    DoAfterOpen();
    DoAfterScroll();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    DoBeforeClose();
    // Close itself neither posts nor cancels a pending edit. Active() is already false when
    // InternalClose runs, while default fields still exist until it returns.
    m_state = TDataSetState::dsInactive;
    m_modified = false;
    InternalClose();
    freeDefaultFields();
    m_eof = m_bof = true;
    notify(TDataEvent::deDataSetChange);
    DoAfterClose();
}

void TDataSet::First()
{
    checkActive();
    // A modified record is posted first; if that throws, the cursor has not moved.
    CheckBrowseMode();
    DoBeforeScroll();
    const int n = RecordCount();
    setCursorPos(n > 0 ? 0 : -1);
    m_bof = true;
    m_eof = n == 0;
    notify(TDataEvent::deDataSetScroll);
    DoAfterScroll();
}

void TDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    DoBeforeScroll();
    const int n = RecordCount();
    // An empty dataset gives n - 1 = -1, the position that means no record.
    setCursorPos(n - 1);
    m_eof = true;
    m_bof = n == 0;
    notify(TDataEvent::deDataSetScroll);
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    // A zero distance still settles a pending edit, but leaves Eof and Bof as they were.
    if (distance == 0)
        return 0;
    DoBeforeScroll();
    const int n = RecordCount();
    const int pos = cursorPos();
    int target = pos + distance;
    // Landing on the last record leaves Eof false; overstepping sets it, so a loop until Eof still
    // handles that record. With 5 records at position 3, MoveBy(4) aims at 7, stops at 4, sets Eof
    // and returns 1.
    m_eof = m_bof = false;
    if (n == 0) {
        m_eof = m_bof = true;
        return 0;
    }
    if (target >= n) {
        target = n - 1;
        m_eof = true;
    } else if (target < 0) {
        target = 0;
        m_bof = true;
    }
    // Next on the last record ends here: Eof is now true, but there is no notification and no
    // AfterScroll.
    if (target == pos)
        return 0;
    setCursorPos(target);
    notify(TDataEvent::deDataSetScroll);
    DoAfterScroll();
    return target - pos;
}

int TDataSet::RecNo() const
{
    if (!Active() || m_state == TDataSetState::dsInsert)
        return 0;
    return cursorPos() + 1;
}

void TDataSet::setRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    const int n = RecordCount();
    // This also protects the clamp below, whose upper bound must not be less than its lower.
    if (n == 0)
        return;
    // With 10 records, 0 goes to position 0 and 15 to position 9.
    const int target = std::clamp(recNo, 1, n) - 1;
    if (target == cursorPos())
        return;
    DoBeforeScroll();
    setCursorPos(target);
    m_eof = m_bof = false;
    notify(TDataEvent::deDataSetScroll);
    DoAfterScroll();
}

void TDataSet::GotoBookmark(const TBookmark& b)
{
    checkActive();
    CheckBrowseMode();
    // Checked after the pending edit is settled, since a post can change the records, and before
    // any scroll event fires.
    if (!BookmarkValid(b))
        throw EDatabaseError(u"%1: registro não encontrado."_s.arg(displayName()));
    DoBeforeScroll();
    InternalGotoBookmark(b);
    m_eof = m_bof = false;
    notify(TDataEvent::deDataSetScroll);
    DoAfterScroll();
}

void TDataSet::Append() { beginInsert(true); }
void TDataSet::Insert() { beginInsert(false); }

void TDataSet::beginInsert(bool append)
{
    checkActive();
    CheckBrowseMode();
    if (m_readOnly)
        throw EDatabaseError(u"%1: não é possível modificar um dataset somente leitura."_s.arg(displayName()));
    DoBeforeInsert();
    DoBeforeScroll();
    InternalInitRecord(append);
    // OnNewRecord handlers run with the fresh buffer ready and the state already dsInsert, so they
    // can fill in defaults.
    setState(TDataSetState::dsInsert);
    DoOnNewRecord();
    // Defaults set by OnNewRecord do not count as changes: a new record left otherwise untouched
    // is cancelled by CheckBrowseMode, not posted.
    m_modified = false;
    calculateFields();
    notify(TDataEvent::deRecordChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Edit()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    // With no record to edit, the call becomes an insert, so callers may find dsInsert afterwards.
    if (IsEmpty()) {
        Append();
        return;
    }
    if (m_readOnly)
        throw EDatabaseError(u"%1: não é possível modificar um dataset somente leitura."_s.arg(displayName()));
    DoBeforeEdit();
    InternalEdit();
    setState(TDataSetState::dsEdit);
    m_modified = false;
    calculateFields();
    DoAfterEdit();
}

void TDataSet::checkRequired()
{
    // fieldFlagsChanged sets m_requiredFor to -1, which no version equals, since versions start at
    // 0 and are raised from there.
    if (m_requiredFor != m_fieldsVersion || m_requiredCount != m_fields.size())
        findRequiredFields();
    if (const TField* f = firstNullRequired(true))
        throw EDatabaseError(u"O campo '%1' deve ter um valor."_s.arg(f->DisplayLabel()));
}

std::span<TField* const> TDataSet::requiredFields()
{
    if (m_requiredFor != m_fieldsVersion || m_requiredCount != m_fields.size())
        findRequiredFields();
    return m_requiredFields;
}

std::span<TField* const> TDataSet::requiredWritableFields()
{
    if (m_requiredFor != m_fieldsVersion || m_requiredCount != m_fields.size())
        findRequiredFields();
    return m_requiredWritable;
}

const TField* TDataSet::firstNullRequired(bool writableOnly)
{
    return firstNullField(writableOnly ? requiredWritableFields() : requiredFields());
}

void TDataSet::findRequiredFields()
{
    // Every post asks: the few required fields are kept apart from the hundreds of a record.
    m_requiredFields.clear();
    m_requiredWritable.clear();
    for (const auto& f : m_fields)
        if (f->Required()) {
            m_requiredFields.push_back(f.get());
            // A required field that is read-only or not fkData stays in the full list but does not
            // block a post through checkRequired.
            if (!f->ReadOnly() && f->FieldKind() == TFieldKind::fkData)
                m_requiredWritable.push_back(f.get());
        }
    m_requiredFor = m_fieldsVersion;
    m_requiredCount = m_fields.size();
    // Lets a descendant notice that anything it derived from the lists is out of date.
    ++m_requiredGeneration;
}

const TField* TDataSet::firstNullField(std::span<TField* const> fields) const
{
    for (const TField* f : fields)
        if (f->IsNull())
            return f;
    return nullptr;
}

void TDataSet::blankTexts(std::span<TField* const> fields, std::vector<TField*>& out) const
{
    for (TField* f : fields)
        if (!f->IsNull())
            if (const std::optional<bool> branco = f->DataSet()->fieldTextBlank(*f); !branco || *branco)
                out.push_back(f);
}

void TDataSet::fieldCurrencies(std::span<TField* const> fields, Currency* out, bool* nulls) const
{
    // The caller provides room for fields.size() entries in out, and in nulls when it is given.
    for (size_t i = 0; i < fields.size(); ++i) {
        out[i] = fields[i]->AsCurrency();
        if (nulls)
            nulls[i] = fields[i]->IsNull();
    }
}

void TDataSet::setFieldCurrencies(std::span<TField* const> fields, const Currency* values)
{
    // Writes go in list order; if one throws, the earlier ones stay written.
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->setAsCurrency(values[i]);
}

void TDataSet::Post()
{
    checkActive();
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        throw EDatabaseError(u"%1: o dataset não está em modo de edição ou inserção."_s.arg(displayName()));
    DoBeforePost();
    // Each retry recalculates and checks again, but BeforePost has fired once, outside the loop.
    // Exceptions other than EDatabaseError bypass OnPostError.
    for (;;) {
        try {
            internalCalcFields();
            checkRequired();
            InternalPost();
            break;
        } catch (EDatabaseError& e) {
            // Without a handler the action stays daFail and the original exception is rethrown. On
            // any failure the state remains edit or insert, so the user's values can be corrected
            // and posted again.
            TDataAction action = TDataAction::daFail;
            if (OnPostError)
                OnPostError(*this, e, action);
            if (action == TDataAction::daRetry)
                continue;
            if (action == TDataAction::daAbort)
                throw EAbort(e.message());
            throw;
        }
    }
    setState(TDataSetState::dsBrowse);
    m_modified = false;
    notify(TDataEvent::deRecordChange);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    DoBeforeCancel();
    InternalCancel();
    setState(TDataSetState::dsBrowse);
    m_modified = false;
    notify(TDataEvent::deRecordChange);
    DoAfterCancel();
}

void TDataSet::Delete()
{
    checkActive();
    // A record being inserted is not among the stored ones yet, so deleting it means cancelling,
    // without the delete events.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw EDatabaseError(u"%1: não é possível executar esta operação em um dataset vazio."_s.arg(displayName()));
    if (m_readOnly)
        throw EDatabaseError(u"%1: não é possível modificar um dataset somente leitura."_s.arg(displayName()));
    DoBeforeDelete();
    DoBeforeScroll();
    // The cursor moves to the record that followed; only deleting the last one ends the walk, so
    // "while not Eof: Delete or Next" visits every record.
    const bool eraUltimo = cursorPos() >= RecordCount() - 1;
    InternalDelete();
    setState(TDataSetState::dsBrowse);
    m_modified = false;
    const int n = RecordCount();
    // Of 3 records, deleting index 2 gives 2 >= 2 and sets Eof although two remain; deleting index
    // 1 leaves it false. The test must precede InternalDelete, which changes the count.
    m_eof = n == 0 || eraUltimo;
    m_bof = n == 0;
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::CheckBrowseMode()
{
    checkActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert) {
        // A failed Post throws out of here, which stops the navigation or filter change that
        // called it.
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    const int n = RecordCount();
    m_eof = n == 0;
    m_bof = n == 0;
    notify(TDataEvent::deDataSetChange);
    DoAfterRefresh();
}

void TDataSet::setFilter(const QString& v)
{
    if (v == m_filter)
        return;
    const QString previous = m_filter;
    m_filter = v;
    // While closed or unfiltered, the text is merely stored.
    if (Active() && m_filtered) {
        try {
            CheckBrowseMode();
            filterChanged();
        } catch (...) {
            // The settling of the pending edit is inside the try as well, so a failed post also
            // restores the old text.
            m_filter = previous;
            throw;
        }
    }
}

void TDataSet::setFiltered(bool v)
{
    if (v == m_filtered)
        return;
    if (Active())
        CheckBrowseMode();
    m_filtered = v;
    if (Active()) {
        try {
            filterChanged();
        } catch (...) {
            m_filtered = !v;
            // Restoring the flag is not enough: the descendant may have applied part of the new
            // filter, so it is told again under the old setting.
            filterChanged();
            throw;
        }
    }
    DoFilteredChanged();
}

void TDataSet::setFilterOptions(TFilterOptions v)
{
    if (v == m_filterOptions)
        return;
    m_filterOptions = v;
    if (Active() && m_filtered) {
        CheckBrowseMode();
        filterChanged();
    }
}
