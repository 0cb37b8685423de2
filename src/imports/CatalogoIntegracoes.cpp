/*
 * Reads the JSON catalogue into TIntegration entries and offers the checks and conversions to
 * apply to them. Reading judges only the JSON shape: one wrong type makes LerCatalogo fail as a
 * whole, while absent texts, flags and lists become empty, false and none. Whether the texts make
 * sense is left to ValidarEstrutura, entry by entry. The conversions from text to enum give a
 * default for an unknown text, so they tell a wrong value from a right one only after that check.
 */
#include "imports/CatalogoIntegracoes.h"

#include "data/ValidationError.h"

#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace CatalogoIntegracoes
{
namespace
{
[[noreturn]] void falhaLeitura()
{
    throw Exception(MarshallingError);
}

// Treats an absent member and a JSON null alike. The pointer leads into Objeto and lasts no longer
// than it. On a value that is no object, find also reports nothing, which is why readers call
// comoObjeto or objeto first; otherwise a wrong type would pass for missing members.
const json* membro(const json& Objeto, const char* Nome)
{
    const auto it = Objeto.find(Nome);
    return it == Objeto.end() || it->is_null() ? nullptr : &*it;
}

QString texto(const json& Objeto, const char* Nome)
{
    const json* v = membro(Objeto, Nome);
    if (!v)
        return {};
    if (!v->is_string())
        falhaLeitura();
    return QString::fromStdString(v->get<std::string>());
}

bool flag(const json& Objeto, const char* Nome)
{
    const json* v = membro(Objeto, Nome);
    if (!v)
        return false;
    if (!v->is_boolean())
        falhaLeitura();
    return v->get<bool>();
}

// Unlike texto and flag, an absent member is a failure here, so the nested sections must be
// present even when all their texts are missing.
const json& objeto(const json& Objeto, const char* Nome)
{
    const json* v = membro(Objeto, Nome);
    if (!v || !v->is_object())
        falhaLeitura();
    return *v;
}

// The array's elements, each checked to be an object by the caller's reader.
template<typename F>
void paraCada(const json& Objeto, const char* Nome, F&& Ler)
{
    const json* v = membro(Objeto, Nome);
    if (!v)
        return;
    if (!v->is_array())
        falhaLeitura();
    for (const json& e : *v)
        Ler(e);
}

const json& comoObjeto(const json& v)
{
    if (!v.is_object())
        falhaLeitura();
    return v;
}

// The version is required and must be a number. It is rounded, not cut, so a product just under a
// whole number does not lose a unit: 1.7 gives 17000. A value such as 0.00004 gives 0, which
// VersaoCompativel treats as no version.
qint64 versao(const json& Objeto)
{
    const json* v = membro(Objeto, "version");
    if (!v || !v->is_number())
        falhaLeitura();
    const double d = v->get<double>();
    // Far beyond any format version; kept out of the fixed point's range.
    if (!std::isfinite(d) || std::fabs(d) > 1e12)
        falhaLeitura();
    return qint64(std::llround(d * 10000.0));
}

TIntegration lerEntrada(const json& e)
{
    comoObjeto(e);
    TIntegration r;
    r.id = texto(e, "id");
    r.version = versao(e);
    const json& reg = objeto(e, "register");
    const json& aut = objeto(reg, "authentication");
    // The values are taken by position, so their order must follow the field order of
    // TAuthenticationConfig; all are strings and a swap would still compile. The same holds for
    // the person details and the filters below.
    r.register_.authentication = {texto(aut, "user_description"), texto(aut, "pass_description"), texto(aut, "help_uri"),
                                  texto(aut, "help_description")};
    r.register_.default_description = texto(reg, "default_description");
    r.register_.help_uri = texto(reg, "help_uri");
    r.register_.kind = texto(reg, "kind");
    r.register_.deprecated = flag(reg, "deprecated");
    const json& pessoa = objeto(reg, "person_details");
    r.register_.person_details = {texto(pessoa, "name"), texto(pessoa, "cnpj")};
    paraCada(reg, "additional_fields", [&](const json& c) {
        comoObjeto(c);
        TAdditionalField f;
        f.group_caption = texto(c, "group_caption");
        paraCada(c, "group_messages", [&](const json& m) {
            // A null inside the array fails, unlike a null member, which counts as absent.
            if (!m.is_string())
                falhaLeitura();
            f.group_messages << QString::fromStdString(m.get<std::string>());
        });
        f.field_name = texto(c, "field_name");
        f.field_description = texto(c, "field_description");
        f.field_default_value = texto(c, "field_default_value");
        f.type = texto(c, "type");
        r.register_.additional_fields.push_back(std::move(f));
    });
    const json& imp = objeto(e, "import");
    paraCada(imp, "filters", [&](const json& f) {
        comoObjeto(f);
        r.import.filters.push_back({texto(f, "type"), texto(f, "description")});
    });
    r.import.information_message = texto(imp, "information_message");
    r.import.deprecated_message = texto(imp, "deprecated_message");
    r.import.deprecated_message_uri_link = texto(imp, "deprecated_message_uri_link");
    r.import.document_description = texto(imp, "document_description");
    r.import.help_uri = texto(imp, "help_uri");
    r.import.user_auth = flag(imp, "user_auth");
    return r;
}
} // namespace

std::vector<TIntegration> LerCatalogo(const QByteArray& Corpo)
{
    const QByteArray t = Corpo.trimmed();
    if (t.isEmpty())
        falhaLeitura();
    // The last argument turns off the parser's exceptions. Bad JSON comes back as a discarded
    // value and ends in the same "Marshalling error" as a wrong shape.
    const json j = json::parse(t.constData(), t.constData() + t.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        falhaLeitura();
    std::vector<TIntegration> r;
    // An object without "integrations" gives an empty catalogue, not an error.
    paraCada(j, "integrations", [&](const json& e) { r.push_back(lerEntrada(e)); });
    return r;
}

// "date" has no branch of its own and shares the default with unknown texts.
TFilterType TipoFiltro(const QString& Tipo)
{
    if (Tipo == u"document")
        return TFilterType::ftDocument;
    if (Tipo == u"file")
        return TFilterType::ftFile;
    return TFilterType::ftDate;
}

// "agent" is the kind that reaches the default, together with texts ValidarEstrutura would refuse.
TTipoIntegracao TipoIntegracao(const QString& Kind)
{
    if (Kind == u"vendor")
        return TTipoIntegracao::tpFornecedor;
    if (Kind == u"searcher")
        return TTipoIntegracao::tpBuscador;
    return TTipoIntegracao::tpRepresentanteVendas;
}

TTipoCampo TipoCampo(const QString& Tipo)
{
    if (Tipo == u"password")
        return TTipoCampo::tcSenha;
    if (Tipo == u"token")
        return TTipoCampo::tcToken;
    return TTipoCampo::tcTexto;
}

bool TIntegration::VersaoCompativel(bool VersaoInterna) const
{
    // 17000 stands for 1.7: version 1.7 passes and 1.7001, kept as 17001, does not. With
    // VersaoInterna the number is not looked at.
    return VersaoInterna || (version != 0 && version <= 17000);
}

void TIntegration::ValidarEstrutura() const
{
    // This throws, so the checks below stop at the first fault and their order decides which field
    // is named. An entry without id is reported with empty brackets.
    const auto recusar = [&](const QString& Campo) {
        throw EValidationError(MensagemIntegracaoInvalida.arg(id, Campo));
    };
    if (id.isEmpty())
        recusar(u"id"_s);
    if (register_.default_description.isEmpty())
        recusar(u"default_description"_s);
    if (import.help_uri.isEmpty())
        recusar(u"import.help_uri"_s);
    // The comparison is exact, case included: "Agent" is refused. An empty kind is refused here
    // too.
    static const QStringList kinds{u"agent"_s, u"vendor"_s, u"searcher"_s};
    if (!kinds.contains(register_.kind))
        recusar(u"register.kind"_s);
    // At least one filter is needed, whereas a list of additional fields may be empty.
    if (import.filters.empty())
        recusar(u"import.filters"_s);
    static const QStringList filtros{u"date"_s, u"document"_s, u"file"_s};
    for (const TFilter& f : import.filters)
        if (!filtros.contains(f.type))
            recusar(u"import.filter.type"_s);
    static const QStringList campos{u"text"_s, u"password"_s, u"token"_s};
    for (const TAdditionalField& c : register_.additional_fields)
        if (!campos.contains(c.type))
            recusar(u"register.additional_field.type"_s);
}

} // namespace CatalogoIntegracoes
