/*
 * Fetches the custom-field definitions of one module and turns the JSON answer into
 * TCustomFieldMetaData records. FromModule normalises the module id, makes the request while
 * holding FMutex and passes each array element to FromJSON, which reads the members through
 * tolerant helpers and maps the kind with KindFromText. Elements are parsed before they are
 * filtered by module, so one element without an id fails the whole call, whichever module it
 * belongs to.
 */
#include "shell/CustomFieldsMetadataClient.h"

#include "data/JSONHelpers.h"
#include "data/RecursiveEnumerator.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// A missing member and a JSON null both give an empty string; values that are not strings go
// through TextoJSON instead of raising a type error.
QString textoDefinicao(const json& item, const char* nome)
{
    const auto it = item.find(nome);
    if (it == item.end() || it->is_null())
        return {};
    return it->is_string() ? DeStringJSON(it->get<std::string>()) : TextoJSON(*it);
}

// padrao answers only for a missing or null member. Other text is compared after trimming and
// lower-casing, so " T " is true, while "yes" is false even when padrao is true.
bool logico(const json& item, const char* nome, bool padrao)
{
    const auto it = item.find(nome);
    if (it == item.end() || it->is_null())
        return padrao;
    if (it->is_boolean())
        return it->get<bool>();
    const QString t = textoDefinicao(item, nome).trimmed().toLower();
    return t == u"true"_s || t == u"t"_s || t == u"1"_s;
}

} // namespace

TCustomFieldsMetadataClient::TCustomFieldsMetadataClient(std::shared_ptr<TRestClientZinvo> RestClient)
    : TZinvoAPI(std::move(RestClient))
{
}

TCustomFieldKind TCustomFieldsMetadataClient::KindFromText(const QString& Kind)
{
    // The enumeration's names: "tp" and the parts of the text, each capitalised.
    QString nome = u"tp"_s;
    // Underscores are dropped and case is ignored in the comparison, so "CURRENCY" becomes
    // "tpCURRENCY" and still matches tpCurrency. Empty text leaves just "tp", which matches
    // nothing and ends as tpNumeric.
    for (const QString& parte : Kind.trimmed().split(u'_', Qt::SkipEmptyParts))
        nome += parte.left(1).toUpper() + parte.mid(1);
    static const std::pair<const char16_t*, TCustomFieldKind> nomes[] = {
        {u"tpNumeric", tpNumeric}, {u"tpCurrency", tpCurrency}, {u"tpText", tpText},
        {u"tpDate", tpDate},       {u"tpChoices", tpChoices},
    };
    for (const auto& [n, kind] : nomes)
        if (nome.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0)
            return kind;
    return tpNumeric;
}

TCustomFieldMetaData TCustomFieldsMetadataClient::FromJSON(const json& Item)
{
    TCustomFieldMetaData m;
    // An element that is not an object leaves the id empty, so the one check below refuses both
    // cases.
    if (Item.is_object())
        m.ID = textoDefinicao(Item, "id");
    if (m.ID.isEmpty())
        throw EValidationError(u"Definição de campo customizável inválida recebida do Zinvo Web."_s);
    m.ModuleID = NormalizarGUID(textoDefinicao(Item, "module_id"));
    m.Name = textoDefinicao(Item, "name");
    m.Kind = KindFromText(textoDefinicao(Item, "kind"));
    m.Required = logico(Item, "required", false);
    m.Active = logico(Item, "active", true);
    const auto choices = Item.find("choices");
    // Choices come as an array or as one text separated by semicolons: "A;;B" gives three entries,
    // the middle one empty. Empty text is not split, because that would yield a single empty
    // choice.
    if (choices != Item.end() && choices->is_array()) {
        for (const json& c : *choices)
            m.Choices << (c.is_string() ? DeStringJSON(c.get<std::string>()) : TextoJSON(c));
    } else {
        const QString t = textoDefinicao(Item, "choices");
        if (!t.isEmpty())
            m.Choices = t.split(u';');
    }
    const QString criacao = textoDefinicao(Item, "created_at");
    if (!criacao.isEmpty())
        m.CreatedAt = TStringHelperEx::ISO8601ToDateTime(criacao);
    return m;
}

QList<TCustomFieldMetaData> TCustomFieldsMetadataClient::FromModule(const QString& ModuleID)
{
    const QString modulo = NormalizarGUID(ModuleID);
    // Held until the return, so concurrent calls on the same object run one after another.
    std::lock_guard lock(FMutex);
    json resposta;
    ExecutarRequisicao([&] { resposta = Get({u"custom_fields"_s}, {{u"module_id"_s, modulo}}); });
    // An empty array is a valid answer and gives an empty list.
    if (!resposta.is_array())
        throw EValidationError(u"Resposta inválida do Zinvo Web ao ler os campos customizáveis."_s);
    QList<TCustomFieldMetaData> result;
    for (const json& item : resposta) {
        TCustomFieldMetaData m = FromJSON(item);
        // The service may answer more than asked for.
        if (m.ModuleID == modulo)
            result.append(std::move(m));
    }
    return result;
}
