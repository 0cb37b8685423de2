// Details, dependencies and lookups of TQueryDataSet.
#include "data/QueryDataSet.h"

#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/LookupItem.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {


// Runs work with the dataset's views quiet, also when it fails.
template <typename Work>
void semControles(TDataSet& ds, Work&& work)
{
    ds.DisableControls();
    try {
        work();
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

} // namespace

// Raises whenever ok is false. Where Qt assertions are enabled, Q_ASSERT_X stops the program
// first; elsewhere the caller gets EAssertionFailed. An empty message falls back to the text of
// what.
void TQueryDataSet::verificar(bool ok, const char* what, const QString& message)
{
    if (ok)
        return;
    const QString texto = message.isEmpty() ? QString::fromLatin1(what) : message;
    Q_ASSERT_X(false, what, qPrintable(texto));
    throw EAssertionFailed(texto);
}

// Tests the key before calling verificar, so the message with Identificacao is only put together
// when the check fails.
void TQueryDataSet::verificarPK(const char* what) const
{
    if (!FPKField)
        verificar(false, what, u"PKField não definido: "_s + Identificacao());
}

// ---- links ------------------------------------------------------------------------------------

void TQueryDataSet::linkDetail(TQueryDataSet* Detail)
{
    // A detail hangs from one master at a time; RemoveDetail has to release it before another
    // master can take it.
    verificar(!Detail->FMaster, "TQueryDataSet::AddDetail: the detail already has a master");
    Detail->FMaster = this;
    FDetails.append(Detail);
}

void TQueryDataSet::AddDetail(TQueryDataSet* Detail, const QString& FKParam)
{
    verificar(Detail, "TQueryDataSet::AddDetail: detail not given");
    verificar(!FKParam.isEmpty(), "TQueryDataSet::AddDetail: parameter not given");
    // A pointer to the detail's own parameter is kept. prepareDetail later reads its Name to fill
    // in the master's key.
    Detail->FForeignKeyParam = &Detail->Params().ParamByName(FKParam);
    linkDetail(Detail);
}

void TQueryDataSet::AddDetail(TQueryDataSet* Detail, TField* FKField)
{
    verificar(Detail, "TQueryDataSet::AddDetail: detail not given");
    if (FKField) {
        Detail->FForeignKeyField = FKField;
    } else {
        // With no field given, the detail's field named like the master's key is taken: a master
        // keyed by PESSOA_ID links to the detail's PESSOA_ID. The master's key field must
        // therefore be set before this call.
        verificarPK("TQueryDataSet::AddDetail");
        Detail->FForeignKeyField = Detail->FindField(FPKField->FieldName());
    }
    linkDetail(Detail);
    verificar(Detail->FForeignKeyField, "TQueryDataSet::AddDetail: the detail has no foreign-key field");
}

// The filter goes while the dataset is still linked, so a detail released from a filtering master
// does not keep showing one key's rows only.
void TQueryDataSet::RemoveDetail(TQueryDataSet* ADetail)
{
    verificar(ADetail && ADetail->FMaster == this, "TQueryDataSet::RemoveDetail: not a detail of this dataset");
    if (FFilterDetails)
        DoNotFilterDetail(ADetail);
    FDetails.removeOne(ADetail);
    ADetail->FMaster = nullptr;
}

TQueryDataSet* TQueryDataSet::GetDetail(int Index) const
{
    verificar(Index >= 0 && Index < FDetails.size(), "TQueryDataSet::GetDetail: index out of range");
    return FDetails[Index];
}

void TQueryDataSet::ForEachDetails(const std::function<void(TQueryDataSet&)>& Proc)
{
    // Walks the list itself, not a copy: Proc must not add or remove details.
    for (TQueryDataSet* d : std::as_const(FDetails))
        Proc(*d);
}

void TQueryDataSet::ForEachDependency(const std::function<void(TQueryDataSet&)>& Proc)
{
    for (TQueryDataSet* d : std::as_const(FDependencies))
        Proc(*d);
}

void TQueryDataSet::AddDependency(TQueryDataSet* DataSet)
{
    verificar(DataSet, "TQueryDataSet::AddDependency: dataset not given");
    // Duplicates are accepted, and RemoveDependency takes off one occurrence per call: a dataset
    // added twice must be removed twice.
    FDependencies.append(DataSet);
}

void TQueryDataSet::RemoveDependency(TQueryDataSet* DataSet) { FDependencies.removeOne(DataSet); }

// Datasets without a master, or opened empty, need no link and pass.
void TQueryDataSet::checkDetailLink() const
{
    if (!FMaster || FOpenedEmpty)
        return;
    // The inequality of the two bools is an exclusive or: a detail with both links fails just like
    // one with none.
    verificar(bool(FForeignKeyField) != bool(FForeignKeyParam),
              "TQueryDataSet: a detail needs either a foreign-key field or a foreign-key parameter");
    // Without a condition, a detail linked by field would bring rows of other masters too.
    if (FForeignKeyField)
        verificar(!FWhere.isEmpty(), "TQueryDataSet: a detail by foreign-key field opens with its condition");
    if (FForeignKeyParam)
        verificar(!FForeignKeyParam->IsNull(), "TQueryDataSet: the foreign-key parameter has no value");
}

// ---- fetching details -------------------------------------------------------------------------

void TQueryDataSet::checkDetailsUnchanged(const QList<TQueryDataSet*>& details) const
{
    for (const TQueryDataSet* d : details) {
        verificar(d && d->FMaster == this, "TQueryDataSet: not a detail of this dataset");
        // Modified covers the edit in progress and ChangeCount the changes posted but not yet
        // applied; a closed detail has nothing to lose.
        if (d->Active() && (d->Modified() || d->ChangeCount() > 0))
            throw EQueryDataSetError(
                u"Detalhe %1 do Dataset %2 possui modificações que seriam descartadas pelo FetchDetails."_s.arg(
                    d->Identificacao(), Identificacao()));
    }
}

// Leaves the detail closed with the master's key in its condition or parameter, ready for the
// caller's Open. The exception is a master with no saved record to fetch for, where the detail is
// opened empty here.
void TQueryDataSet::prepareDetail(TQueryDataSet* D)
{
    verificar(bool(D->FForeignKeyField) != bool(D->FForeignKeyParam),
              "TQueryDataSet: a detail needs either a foreign-key field or a foreign-key parameter");
    verificar(Active(), "TQueryDataSet: details are fetched for an open master");
    verificarPK("TQueryDataSet");
    // A record still being inserted has no detail rows on the server, and an empty master has no
    // key to ask for.
    if (State() == TDataSetState::dsInsert || IsEmpty()) {
        D->OpenEmpty();
        return;
    }
    D->Close();
    // Conditions of an earlier fetch must go first, or the new key would be added to that of the
    // previous master record.
    D->ClearConditions();
    if (D->FForeignKeyField)
        D->AddCondition(D->FForeignKeyField, qcEqual, FPKField->Value(), false);
    else {
        // A provider's text may name the key twice (PESSOA_ID as payer and as passenger): every
        // parameter of that name gets it, or the last one sent, empty, would win on the server.
        const QString nome = D->FForeignKeyParam->Name;
        for (int i = 0; i < D->Params().Count(); ++i)
            if (TParam& p = D->Params()[i]; p.Name.compare(nome, Qt::CaseInsensitive) == 0)
                p.Value = FPKField->Value();
    }
}

// Unlike FetchDetails, this leaves FFilterDetails and the other details as they are.
void TQueryDataSet::FetchDetail(TQueryDataSet* ADetail)
{
    checkDetailsUnchanged({ADetail});
    prepareDetail(ADetail);
    ADetail->Open();
}

void TQueryDataSet::FetchDetails() { FetchDetails(FDetails); }

void TQueryDataSet::FetchDetails(const QList<TQueryDataSet*>& ADetails)
{
    // Every detail is checked before any is closed: none loses its rows for another's changes.
    checkDetailsUnchanged(ADetails);
    // The rows about to be fetched belong to the current record alone, so no filter by key is
    // needed. This clears the filter of every linked detail, not just of those in ADetails.
    setFilterDetails(false);
    for (TQueryDataSet* d : ADetails)
        prepareDetail(d);
    for (TQueryDataSet* d : ADetails)
        d->Open();
}

void TQueryDataSet::FetchAllDetails(bool AFilterDetails) { FetchAllDetails(FDetails, AFilterDetails); }

// Brings the detail rows of all master rows in one query per detail, and leaves it to the filter
// to show those of the current one. With master keys A and B, a detail opens with the rows of
// both; on A, and with AFilterDetails true, only A's rows are visible.
void TQueryDataSet::FetchAllDetails(const QList<TQueryDataSet*>& ADetails, bool AFilterDetails,
                                    const std::function<void(TQueryDataSet&)>& ProcAditionalConditions)
{
    verificarPK("TQueryDataSet");
    checkDetailsUnchanged(ADetails);
    // Collecting the keys walks the rows; the details are not filtered on the way.
    FFilterDetails = false;
    for (TQueryDataSet* d : ADetails) {
        d->Close();
        d->ClearConditions();
        // A detail linked by parameter takes a single key, so it cannot be fetched for all rows:
        // it stays closed.
        if (!d->FForeignKeyField)
            continue;
        // No master rows means no keys for the IN condition.
        if (IsEmpty()) {
            d->OpenEmpty();
            continue;
        }
        d->AddCondition(d->FForeignKeyField, this, FPKField, false, qcIn);
        // Runs between the key condition and Open, so what it adds narrows the same query.
        if (ProcAditionalConditions)
            ProcAditionalConditions(*d);
        d->Open();
    }
    setFilterDetails(AFilterDetails);
}

// The recursive call goes down whether or not the detail itself was open. Filters are cleared
// last, when the details are already closed.
void TQueryDataSet::CloseDetails()
{
    for (TQueryDataSet* d : std::as_const(FDetails)) {
        d->Close();
        d->CloseDetails();
    }
    setFilterDetails(false);
}

// ---- filtering details ------------------------------------------------------------------------

void TQueryDataSet::ForEachSemFiltrarDetalhes(const std::function<void()>& Proc)
{
    // A pending edit here or in a detail is posted by the walk's first move, and its rules may
    // move or refilter: that walk is left as it always was.
    const bool pendente = State() != TDataSetState::dsBrowse ||
                          std::any_of(FDetails.begin(), FDetails.end(), [](const TQueryDataSet* d) {
                              return d->Active() && d->State() != TDataSetState::dsBrowse;
                          });
    // Nothing to suspend, nothing to walk, or an edit pending: the plain walk does.
    if (!FFilterDetails || pendente || IsEmpty()) {
        TDataSetHelper::ForEach(*this, Proc);
        return;
    }
    const TBookmark inicio = GetBookmark();
    // While this is false DoAfterScroll returns early, so a walk over 500 rows with 3 details
    // avoids 1500 calls of DoFilterDetail.
    FFilterDetails = false;
    try {
        TDataSetHelper::ForEach(*this, Proc);
    } catch (...) {
        // On failure the details are filtered by the row where the cursor stopped, without calling
        // AfterFilterDetails, and the exception goes on.
        FFilterDetails = true;
        filterAllDetails();
        throw;
    }
    FFilterDetails = true;
    // Back on the starting record, the details still carry its filter and nothing is redone. On
    // another row, or when the starting one is gone, they must follow the new current record.
    if (!BookmarkValid(inicio) || CompareBookmarks(GetBookmark(), inicio) != 0) {
        filterAllDetails();
        if (AfterFilterDetails)
            AfterFilterDetails(*this);
    }
}

void TQueryDataSet::setFilterDetails(bool v)
{
    FFilterDetails = v;
    if (v)
        filterAllDetails();
    else
        for (TQueryDataSet* d : std::as_const(FDetails))
            DoNotFilterDetail(d);
}

// Does not look at FFilterDetails: the callers decide whether filtering applies.
void TQueryDataSet::filterAllDetails()
{
    for (TQueryDataSet* d : std::as_const(FDetails))
        DoFilterDetail(d);
}

// Shows in the detail only the rows of the master's current record. Closed details are skipped.
void TQueryDataSet::DoFilterDetail(TQueryDataSet* Detail)
{
    if (!Detail->Active())
        return;
    semControles(*Detail, [&] {
        // The row being inserted into an empty master is a row: its details follow its key.
        if (IsEmpty() && State() != TDataSetState::dsInsert) {
            // A condition no row meets: an empty master shows no detail rows, although the detail
            // may still hold some.
            Detail->setFilter(u"1 = 0"_s);
            Detail->setFiltered(true);
        } else if (Detail->FForeignKeyField) {
            verificarPK("TQueryDataSet");
            const QString chave = FPKField->AsString();
            // Setting a filter again is skipped only if it is on, for the same field and key, and
            // its text is still the one written here. The text matters: after key K1 the master
            // may become empty and the filter "1 = 0"; back on K1 the key matches FChaveMestre,
            // but the text does not, so the filter is rebuilt.
            if (!(Detail->Filtered() && Detail->FCampoFiltroMestre == Detail->FForeignKeyField &&
                  chave == Detail->FChaveMestre && Detail->Filter() == Detail->FFiltroMestre)) {
                Detail->setFilter(FiltroChave(*Detail->FForeignKeyField, chave));
                Detail->setFiltered(true);
                Detail->FChaveMestre = chave;
                // Read back from the detail rather than taken from FiltroChave, so the next
                // comparison is with what Filter() really returns.
                Detail->FFiltroMestre = Detail->Filter();
                Detail->FCampoFiltroMestre = Detail->FForeignKeyField;
            }
        }
    });
}

// Quotes inside the key are doubled so they do not end the literal: field PESSOA_ID and key D'1
// give PESSOA_ID='D''1'.
QString TQueryDataSet::FiltroChave(const TField& ForeignKey, const QString& Chave)
{
    return ForeignKey.FieldName() + u"='"_s + QString(Chave).replace(u'\'', u"''"_s) + u'\'';
}

// The remembered key may stay: with the filter text emptied, the comparison in DoFilterDetail
// fails and the next filtering writes it again.
void TQueryDataSet::DoNotFilterDetail(TQueryDataSet* Detail)
{
    Detail->setFilter(QString());
    if (Detail->Active())
        Detail->setFiltered(false);
}

// ---- hooks ------------------------------------------------------------------------------------

void TQueryDataSet::DoAfterScroll()
{
    TWhereDataSet::DoAfterScroll();
    if (!FFilterDetails)
        return;
    // The event comes after all details are filtered, so its handler sees each of them on the
    // current record.
    filterAllDetails();
    if (AfterFilterDetails)
        AfterFilterDetails(*this);
}

void TQueryDataSet::DoAfterClose()
{
    TWhereDataSet::DoAfterClose();
    // The details close before they are unfiltered, so a pending detail edit is not posted by
    // a master that is closing.
    FFilterDetails = false;
    CloseDetails();
}

void TQueryDataSet::DoOnNewRecord()
{
    // The key comes before the details are handled below, since their filter is built from it.
    // Keys of another size are left to the caller.
    if (FPKField && FPKField->Size() == TamanhoGUID && FAutoGeneratePKID)
        FPKField->setAsString(GerarGUID());
    // The new row is tied to the record the master is on at this moment.
    if (FMaster && FForeignKeyField && FMaster->FPKField && FMaster->Active())
        FForeignKeyField->setValue(FMaster->FPKField->Value());
    // Filtered details move to the new key. Otherwise they are fetched again, which in insert
    // state opens them empty, and which raises if one of them has unsaved changes.
    if (FFilterDetails)
        filterAllDetails();
    else if (!FDetails.isEmpty())
        FetchDetails();
    // Called last, so that code run by the base class finds the keys filled and the details in
    // place.
    TWhereDataSet::DoOnNewRecord();
}

// Pending edits are settled from the innermost detail outwards, before the master's own.
void TQueryDataSet::CheckBrowseMode()
{
    for (TQueryDataSet* d : std::as_const(FDetails))
        if (d->Active())
            d->CheckBrowseMode();
    TWhereDataSet::CheckBrowseMode();
}

void TQueryDataSet::Cancel()
{
    // The cancel itself must not filter the details by a row that is going away.
    const bool filtrar = FFilterDetails;
    FFilterDetails = false;
    auto restaurar = [&] {
        FFilterDetails = filtrar;
        if (filtrar)
            filterAllDetails();
    };
    try {
        // Must precede the base Cancel, which discards the row whose key tells the inserted
        // details apart.
        if (State() == TDataSetState::dsInsert)
            RemoverDetalhesInseridos();
        TWhereDataSet::Cancel();
    } catch (...) {
        restaurar();
        throw;
    }
    // The details are filtered again by whatever record is current after the cancel.
    restaurar();
}

// Deletes the detail rows that were added under the current key and never saved; rows fetched from
// the server stay. Each Delete runs the detail's own DoBeforeDelete, which does the same one level
// down.
void TQueryDataSet::RemoverDetalhesInseridos()
{
    if (!FPKField)
        return;
    const QString chave = FPKField->AsString();
    for (TQueryDataSet* d : std::as_const(FDetails)) {
        if (!d->Active() || !d->FForeignKeyField)
            continue;
        semControles(*d, [&] {
            // Drops the edit in progress, which First would otherwise post.
            d->Cancel();
            d->First();
            // Delete brings the following row into the current position, so Next is called only
            // after a row that stays; calling it after both would skip rows.
            while (!d->Eof()) {
                if (d->UpdateStatus() == TUpdateStatus::usInserted && d->FForeignKeyField->AsString() == chave)
                    d->Delete();
                else
                    d->Next();
            }
        });
    }
}

// ---- lookups ----------------------------------------------------------------------------------

void TQueryDataSet::AddLookup(TField* ForeignKeyField, TField* FieldToUpdate, TField* LookupResultField,
                              const std::function<bool()>& Condition)
{
    verificar(ForeignKeyField && FieldToUpdate && LookupResultField, "TQueryDataSet::AddLookup: field not given");
    const auto* lookup = dynamic_cast<const TQueryDataSet*>(LookupResultField->DataSet());
    verificar(lookup, "TQueryDataSet::AddLookup: the result field must belong to a TQueryDataSet");
    verificar(lookup->FPKField, "TQueryDataSet::AddLookup", u"PKField não definido: "_s + lookup->Identificacao());
    // The hook goes in once per key field. Installed again for a second lookup, it could be saved
    // as its own original handler, and lookupChanged would call itself without end.
    const bool instalado = std::any_of(FLookupItems.begin(), FLookupItems.end(),
                                       [&](const auto& i) { return i->ForeignKeyField == ForeignKeyField; });
    if (!instalado) {
        if (ForeignKeyField->OnChange) {
            if (!FOriginalOnChange)
                FOriginalOnChange = std::make_unique<std::map<TField*, std::function<void(TField&)>>>();
            FOriginalOnChange->emplace(ForeignKeyField, ForeignKeyField->OnChange);
        }
        // Takes the place of the handler saved above, which lookupChanged still calls. Assigning
        // OnChange after AddLookup would disconnect the lookups of this field.
        ForeignKeyField->OnChange = [this](TField& f) { lookupChanged(f); };
    }
    auto item = std::make_unique<TLookupItem>();
    item->Condition = Condition;
    item->FieldToUpdate = FieldToUpdate;
    item->ForeignKeyField = ForeignKeyField;
    item->LookupResultField = LookupResultField;
    FLookupItems.push_back(std::move(item));
}

bool TQueryDataSet::lookupApplies(const TLookupItem& item) const { return !item.Condition || item.Condition(); }

void TQueryDataSet::lookupChanged(TField& key)
{
    // The original handler runs first, so the conditions of the items below see what it changed.
    if (FOriginalOnChange)
        if (const auto it = FOriginalOnChange->find(&key); it != FOriginalOnChange->end() && it->second)
            it->second(key);
    for (const auto& item : FLookupItems) {
        if (item->ForeignKeyField != &key || !lookupApplies(*item))
            continue;
        // The cast needs no check here: AddLookup refused result fields of any other dataset
        // class.
        auto* lookup = static_cast<TQueryDataSet*>(item->LookupResultField->DataSet());
        // Locate moves the lookup dataset, and the result is read from the row it stops on. An
        // empty or unknown key clears the target, so no value of the previous key remains.
        if (!key.AsString().isEmpty() && lookup->Locate(lookup->FPKField->FieldName(), key.Value()))
            item->FieldToUpdate->setValue(item->LookupResultField->Value());
        else
            item->FieldToUpdate->Clear();
    }
}

// Called by DoBeforePost. Checks the keys that exist in their lookup dataset, but only on a new
// record or when the key was touched: an old record whose lookup row is no longer there can still
// be saved.
void TQueryDataSet::ValidarLookups()
{
    for (const auto& item : FLookupItems) {
        if (!lookupApplies(*item))
            continue;
        const TField& key = *item->ForeignKeyField;
        const bool alterado = State() == TDataSetState::dsInsert || TFieldHelper::AlteradoOuPreenchido(key);
        // An empty key passes; whether the field may be empty is decided by the check of required
        // fields.
        if (!alterado || key.AsString().isEmpty())
            continue;
        auto* lookup = static_cast<TQueryDataSet*>(item->LookupResultField->DataSet());
        bool encontrado = false;
        // The search moves the lookup dataset's cursor, so its views are kept quiet meanwhile.
        semControles(*lookup, [&] { encontrado = lookup->LocateRecordByPk(key.AsString()); });
        if (!encontrado)
            throw EValidationError(u"%1 inválido."_s.arg(key.DisplayLabel()));
    }
}
