/*
 * Gives a dataset extra fields defined per module in metadata, whose values are stored as pairs of
 * a JSON object in that module's memo field. Configurar binds a memo to a module while the dataset
 * is closed, loads the definitions and creates the fields. Values then flow both ways:
 * PopularCampos fills the fields from the memos during internal calculation, and a field's change
 * handler rewrites its memo through AtualizarJSON. FIsAtualizandoJSON keeps the second path from
 * setting off the first.
 */
#include "data/QueryDataSetCustomFields.h"

#include "data/AppRegistry.h"
#include "data/DataSetUtils.h"
#include "data/JSONHelpers.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"

#include <algorithm>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Text and choices share the wide string type, which is also the fallback for a value outside the
// enum.
TFieldType tipoDoCampo(TCustomFieldKind kind)
{
    switch (kind) {
    case tpNumeric: return TFieldType::ftLargeint;
    case tpCurrency: return TFieldType::ftCurrency;
    case tpDate: return TFieldType::ftDate;
    case tpText:
    case tpChoices: break;
    }
    return TFieldType::ftWideString;
}

// The memo value of a field by its type; none for a null field.
std::optional<json> valorDoCampo(const TField& f)
{
    if (f.IsNull())
        return std::nullopt;
    switch (f.DataType()) {
    case TFieldType::ftLargeint: return json(f.AsLargeInt());
    case TFieldType::ftCurrency: return TJSONCurrency(f.AsCurrency()).ToJSON();
    // A date is given midnight as its time so that it can go through the same conversion as a
    // date-time.
    case TFieldType::ftDate: return TJSONDateTime(QDateTime(f.AsDate(), QTime(0, 0))).ToJSON();
    case TFieldType::ftDateTime: return TJSONDateTime(f.AsDateTime()).ToJSON();
    default: return json(ParaStringJSON(f.AsString()));
    }
}

} // namespace

TQueryDataSetCustomFields::TQueryDataSetCustomFields(TQueryDataSet* DataSet) : FDataSet(DataSet)
{
    Q_ASSERT(DataSet);
}

TQueryDataSetCustomFields::~TQueryDataSetCustomFields() = default;

void TQueryDataSetCustomFields::Configurar(TField* JSONField, const QString& GUIDModuleID)
{
    Q_ASSERT_X(!FDataSet->Active(), "TQueryDataSetCustomFields::Configurar",
               "DataSet não pode estar ativo para configurar os campos customizáveis.");
    Q_ASSERT_X(JSONField, "TQueryDataSetCustomFields::Configurar", "memo field not given");
    Q_ASSERT_X(!GUIDModuleID.trimmed().isEmpty(), "TQueryDataSetCustomFields::Configurar", "module id not given");
    // Release builds usually compile the assertions out, so the same conditions are tested again
    // and the call then binds nothing.
    if (FDataSet->Active() || !JSONField || GUIDModuleID.trimmed().isEmpty())
        return;
    JSONField->setVisible(false);
    // The insert below may replace the memo of a module already bound, so the whole map is kept
    // for the rollback. FMetadatas needs no copy, because CarregarMetadados assigns it only on
    // success.
    const QMap<QString, TField*> antes = FModulesFields;
    FModulesFields.insert(NormalizarGUID(GUIDModuleID), JSONField);
    try {
        CarregarMetadados();
    } catch (...) {
        // Nothing bound when the definitions cannot be read.
        FModulesFields = antes;
        throw;
    }
    CriarCampos();
    // Ordinary fields get nullptr. The explicit this-> is needed because the JSONField parameter
    // hides the method of that name.
    FDataSet->CustomFieldMemo = [this](const TField& f) { return IsCustomField(f) ? this->JSONField(f) : nullptr; };
}

void TQueryDataSetCustomFields::Recarregar()
{
    Q_ASSERT(!FDataSet->Active());
    // Removal must come first: CriarCampos skips an ID the dataset already has, so a changed name
    // or kind would not be picked up.
    RemoverCampos();
    CarregarMetadados();
    CriarCampos();
}

void TQueryDataSetCustomFields::CarregarMetadados()
{
    const auto metadata = TAppRegistry::Instance().Get<ICustomFieldsMetadata>();
    // Filled aside and moved into FMetadatas at the end, so an exception leaves the previous
    // definitions in place.
    QMap<QString, TCustomFieldMetaData> novos;
    for (auto it = FModulesFields.cbegin(); it != FModulesFields.cend(); ++it)
        for (TCustomFieldMetaData& m : metadata->FromModule(it.key())) {
            // The ID serves as both field name and map key, so it must be unique across all bound
            // modules, not just within one.
            if (novos.contains(m.ID))
                throw EValidationError(u"O campo customizável %1 está definido mais de uma vez."_s.arg(m.ID));
            novos.insert(m.ID, std::move(m));
        }
    FMetadatas = std::move(novos);
}

void TQueryDataSetCustomFields::CriarCampos()
{
    if (FModulesFields.isEmpty())
        return;
    QList<TCustomFieldMetaData> definicoes = FMetadatas.values();
    // values() comes in ID order, and the stable sort keeps that order for definitions with the
    // same CreatedAt.
    std::stable_sort(definicoes.begin(), definicoes.end(),
                     [](const auto& a, const auto& b) { return a.CreatedAt < b.CreatedAt; });
    for (const TCustomFieldMetaData& d : definicoes) {
        // Inactive definitions get no field but stay in FMetadatas. The FindField test lets a
        // second Configurar call add only the new module's fields.
        if (!d.Active || FDataSet->FindField(d.ID))
            continue;
        const TFieldType tipo = tipoDoCampo(d.Kind);
        // Only strings need a size: tpChoices gives ftWideString with 100, tpDate gives ftDate
        // with 0.
        TField* f = FDataSet->CreateField(d.ID, tipo, tipo == TFieldType::ftWideString ? 100 : 0,
                                          TFieldKind::fkInternalCalc);
        f->setRequired(false);
        f->setDisplayLabel(d.Name);
        f->OnChange = [this](TField& campo) { AtualizarJSON(campo); };
        // Not a column of the server: no part in updates, WHERE clauses or keys.
        f->setProviderFlags(0);
        if (d.Kind == tpChoices)
            f->setTag(TagChoices);
        FFields.push_back(f);
    }
}

void TQueryDataSetCustomFields::RemoverCampos()
{
    for (TField* f : FFields)
        FDataSet->RemoveField(f);
    FFields.clear();
}

bool TQueryDataSetCustomFields::IsCustomField(const TField& Field) const
{
    // Compares addresses, so a field of another dataset with the same name does not match.
    return std::find(FFields.begin(), FFields.end(), &Field) != FFields.end();
}

// Throws for a field without a definition, but returns nullptr when its module has no memo bound.
TField* TQueryDataSetCustomFields::JSONField(const TField& Field) const
{
    const auto it = FMetadatas.constFind(Field.FieldName());
    if (it == FMetadatas.cend())
        throw EQueryDataSetError(u"Campo customizável não definido: %1"_s.arg(Field.FieldName()));
    return FModulesFields.value(it->ModuleID, nullptr);
}

TField* TQueryDataSetCustomFields::campoCustomizado(const QString& Nome, const QString& ModuleID) const
{
    for (TField* f : FFields)
        if (f->FieldName() == Nome && FMetadatas.value(Nome).ModuleID == ModuleID)
            return f;
    return nullptr;
}

bool TQueryDataSetCustomFields::PodePopularCampos() const
{
    return !FFields.empty() && FDataSet->State() == TDataSetState::dsInternalCalc && !FIsAtualizandoJSON;
}

void TQueryDataSetCustomFields::PopularCampos()
{
    if (!PodePopularCampos())
        return;
    for (TField* memo : FModulesFields)
        PopularCamposDoModulo(memo);
}

void TQueryDataSetCustomFields::PopularCamposDoModulo(TField* Memo)
{
    const QString modulo = FModulesFields.key(Memo);
    // A key gone from the memo leaves no stale value behind.
    for (TField* f : FFields)
        if (FMetadatas.value(f->FieldName()).ModuleID == modulo)
            f->Clear();
    // The lookup yields nullptr for a key that is not a field of this module, such as one whose
    // definition is inactive.
    TDataSetUtils::ConverterJSONParaCampos(Memo->AsString(),
                                           [&](const QString& nome) { return campoCustomizado(nome, modulo); });
}

// Builds the text pair by pair instead of dumping the whole object, so that each numeric currency
// value, not just the one changed, is written by TJSONCurrency. With keys a and b, primeiro is
// true only for a, so a single comma is written, before b.
QString TQueryDataSetCustomFields::TextoMemo(const json& Objeto) const
{
    Q_ASSERT(Objeto.is_object());
    QString texto = u"{"_s;
    bool primeiro = true;
    for (const auto& [chave, valor] : Objeto.items()) {
        if (!primeiro)
            texto += u',';
        primeiro = false;
        // Dumping the key as a JSON string adds the quotes and escapes special characters.
        texto += DeStringJSON(json(chave).dump()) + u':';
        const auto m = FMetadatas.constFind(DeStringJSON(chave));
        if (m != FMetadatas.cend() && m->Kind == tpCurrency && valor.is_number())
            texto += TJSONCurrency(TJSONCurrency::AsCurrency(valor)).Texto();
        else
            texto += TextoJSON(valor);
    }
    return texto + u'}';
}

void TQueryDataSetCustomFields::AtualizarJSON(TField& Field)
{
    FIsAtualizandoJSON = true;
    // The destructor lowers the flag on every way out, including the early return and the
    // exceptions below; a flag left raised would stop PopularCampos for good.
    struct Restaurar
    {
        bool& flag;
        ~Restaurar() { flag = false; }
    } restaurar{FIsAtualizandoJSON};
    TField* memo = JSONField(Field);
    if (!memo)
        return;
    std::optional<json> objeto = ObjetoJSONDeTexto(memo->AsString());
    if (!objeto)
        throw EConvertError(u"O texto JSON não é um objeto."_s);
    // A null field is passed as nullopt, not as a JSON null.
    DefinirParJSON(*objeto, Field.FieldName(), valorDoCampo(Field));
    // The flag is still raised here, so a PopularCampos call set off by this assignment returns
    // without touching the fields.
    memo->setAsString(TextoMemo(*objeto));
}
