// Record access by key of TQueryDataSet.
#include "data/QueryDataSet.h"

#include "data/RecursiveEnumerator.h"

using namespace Qt::StringLiterals;

namespace {

QString registroNaoEncontrado(const QString& valor) { return u"Registro não encontrado: %1"_s.arg(valor); }

} // namespace

ERecordNotFoundError::ERecordNotFoundError(const QString& Value) : EQueryDataSetError(registroNaoEncontrado(Value))
{
}

// Replaces both the rows and the conditions the dataset had. Closing it also closes its details,
// through DoAfterClose.
void TQueryDataSet::GetRecordsByField(TField* Field, const QVariant& Value)
{
    verificar(Field, "TQueryDataSet::GetRecordsByField: field not given");
    Close();
    ClearConditions();
    AddCondition(Field, qcEqual, Value, false);
    Open();
}

// Returns false, with the dataset open and empty, when nothing matches; more than one match is an
// error of the caller's choice of field and raises.
bool TQueryDataSet::GetSingleRecordByField(TField* Field, const QVariant& Value)
{
    verificar(Field, "TQueryDataSet::GetSingleRecordByField: field not given");
    verificar(Value.isValid() && !Value.isNull(), "TQueryDataSet::GetSingleRecordByField: no value");
    GetRecordsByField(Field, Value);
    verificar(RecordCount() <= 1, "TQueryDataSet::GetSingleRecordByField", u"Não deveria retornar mais que um registro."_s);
    return RecordCount() == 1;
}

bool TQueryDataSet::TryGetRecordByPK(const QVariant& Value)
{
    verificarPK("TQueryDataSet::TryGetRecordByPK");
    return GetSingleRecordByField(FPKField, Value);
}

// The raising form of TryGetRecordByPK, for a key that must exist.
void TQueryDataSet::GetRecordByPK(const QVariant& Value)
{
    if (!TryGetRecordByPK(Value))
        throw ERecordNotFoundError(Value.toString());
}

bool TQueryDataSet::LocateRecordByPk(const QString& ID)
{
    verificar(!ID.isEmpty(), "TQueryDataSet::LocateRecordByPk: no key");
    verificarPK("TQueryDataSet::LocateRecordByPk");
    // GUID keys are brought to the form NormalizarGUID gives before being compared as text; other
    // keys are used as given.
    const QString chave = FPKField->Size() == TamanhoGUID ? NormalizarGUID(ID) : ID;
    // Keys are unique: on that record already, there is nothing to search (and Locate would not
    // move either).
    if (State() == TDataSetState::dsBrowse && !IsEmpty() && !FPKField->IsNull() && FPKField->AsString() == chave)
        return true;
    return Locate(std::vector<TField*>{FPKField}, chave);
}

void TQueryDataSet::FindRecordByPK(const QString& ID)
{
    if (LocateRecordByPk(ID))
        return;
    // One second chance: the callback may reload the dataset, and only when it returns true is the
    // key searched again. Without a callback the first miss is final.
    if (RecarregarAoNaoEncontrar && RecarregarAoNaoEncontrar() && LocateRecordByPk(ID))
        return;
    throw Exception(registroNaoEncontrado(Name() + u" - "_s + ID));
}

void TQueryDataSet::FindRecordByField(TField* Field, const QVariant& Valor)
{
    verificar(Field, "TQueryDataSet::FindRecordByField: field not given");
    if (!Locate(Field->FieldName(), Valor))
        throw Exception(registroNaoEncontrado(Name() + u" - "_s + Field->FieldName() + u'=' + Valor.toString()));
}

// Collects the keys in row order. The cursor is left on the last row visited, so a caller that
// needs its position must save it.
QStringList TQueryDataSet::Keys()
{
    verificarPK("TQueryDataSet::Keys");
    QStringList keys;
    DisableControls();
    try {
        // Record numbers start at 1. Each move also runs DoAfterScroll, which is why
        // FetchAllDetails turns detail filtering off beforehand.
        for (int i = 1; i <= RecordCount(); ++i) {
            setRecNo(i);
            keys << FPKField->AsString();
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return keys;
}
