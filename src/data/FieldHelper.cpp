/*
 * Answers questions about a field's change and its earlier value, and makes conditional
 * assignments. Alterado is the base: ValorAtual and the AlteradoOu... methods build on it, adding
 * the insert state where it matters. The methods reach the record through the field's own dataset,
 * so they speak of whichever record is current there.
 */
#include "data/FieldHelper.h"

#include "data/DataSetHelper.h"
#include "data/JSONHelpers.h"
#include "data/VariantCompare.h"
#include "platform/ClientDataSet.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString textoDe(const QVariant& v)
{
    // Null becomes empty text. Currency needs its own branch because QVariant has no built-in text
    // conversion for it.
    if (isNullValue(v))
        return {};
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    return v.toString();
}

TDataSetState estado(const TField& f) { return f.DataSet()->State(); }

} // namespace

// Tries three sources in turn: the edit buffers, when the dataset can answer from them; a client
// dataset's state and update status; and, for other datasets, whether a new value was assigned.
bool TFieldHelper::Alterado(const TField& f)
{
    // Every text field is asked this at each post: the buffers answer first, with no cast and
    // no value built.
    if (f.DataSet()->State() == TDataSetState::dsEdit)
        if (const std::optional<bool> editado = f.DataSet()->fieldEditedFromOriginal(f))
            return *editado;
    const auto* cds = dynamic_cast<const TClientDataSet*>(f.DataSet());
    if (!cds)
        return f.NewValue().assigned;
    switch (cds->State()) {
    case TDataSetState::dsBrowse:
        switch (cds->UpdateStatus()) {
        case TUpdateStatus::usUnmodified: return false;
        case TUpdateStatus::usModified: {
            const TFieldValue novo = f.NewValue();
            // The status covers the whole record, so the field itself is compared: rewriting 10
            // over 10 is not a change.
            return novo.assigned && !ValoresIguais(f.OldValue().value, novo.value);
        }
        // An inserted record has no original to compare with, so having a value assigned is
        // enough.
        case TUpdateStatus::usInserted: return f.NewValue().assigned;
        case TUpdateStatus::usDeleted: break;
        }
        throw Exception(u"UpdateStatus não suportado."_s);
    case TDataSetState::dsEdit:
        return !ValoresIguais(f.Value(), f.OldValue().value);
    default:
        // Includes a client dataset in insert state, which is why the callers that care about
        // inserting test for it themselves.
        return false;
    }
}

bool TFieldHelper::AlteradoOuPreenchido(const TField& f)
{
    // Defaults filled in by the new record count too, since only null is tested.
    if (estado(f) == TDataSetState::dsInsert)
        return !f.IsNull();
    return Alterado(f);
}

bool TFieldHelper::AlteradoOuInserindo(const TField& f)
{
    return Alterado(f) || estado(f) == TDataSetState::dsInsert;
}

QVariant TFieldHelper::ValorAtual(const TField& f)
{
    return Alterado(f) ? f.NewValue().value : f.OldValue().value;
}

bool TFieldHelper::ValorAnteriorVazio(const TField& f)
{
    // A record being inserted has no earlier value, so OldValue is not consulted.
    if (estado(f) == TDataSetState::dsInsert)
        return true;
    const TFieldValue antigo = f.OldValue();
    return !antigo.assigned || isNullValue(antigo.value);
}

bool TFieldHelper::ValorAnteriorBooleano(const TField& f)
{
    if (ValorAnteriorVazio(f))
        return false;
    const QVariant v = f.OldValue().value;
    // Text counts as true only for "true" in any case or "1", with spaces trimmed.
    // QVariant::toBool would also take other text, such as "N", as true.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(u"true"_s, Qt::CaseInsensitive) == 0 || s == u"1"_s;
    }
    return v.toBool();
}

bool TFieldHelper::EstaEm(const TField& f, const std::vector<TField*>& campos)
{
    return std::find(campos.begin(), campos.end(), &f) != campos.end();
}

void TFieldHelper::DefinirSeDiferenteDeZero(TField& f, double valor)
{
    // Zero leaves the field's present content alone; it neither writes 0 nor clears it.
    if (valor != 0)
        f.setAsFloat(valor);
}

void TFieldHelper::DefinirSeDiferenteDeZero(TField& f, Currency valor)
{
    if (!valor.isZero())
        f.setAsCurrency(valor);
}

void TFieldHelper::DefinirSeNulo(TField& f, const QVariant& valor)
{
    if (f.IsNull())
        f.setValue(valor);
}

void TFieldHelper::DefinirNulo(TField& f) { f.Clear(); }

QDateTime TFieldHelper::DataOuPadrao(const TField& f, const QDateTime& padrao)
{
    return f.IsNull() ? padrao : f.AsDateTime();
}

QStringList TFieldHelper::Valores(TField& f)
{
    return TDataSetHelper::ValoresCampo(*f.DataSet(), f);
}

void TFieldHelper::DefinirValorJSON(TField& f, const QString& chave, const QVariant& valor)
{
    const std::string texto = ParaStringJSON(textoDe(valor));
    // The value is stored as a JSON string whatever its type: the number 5 becomes "5". The whole
    // memo text is rebuilt and assigned back.
    f.setAsString(DefinirValorJSONEmTexto(f.AsString(), chave, nlohmann::ordered_json(texto)));
}
