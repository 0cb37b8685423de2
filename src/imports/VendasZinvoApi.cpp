/*
 * Translates between the JSON of the imported-sales resources and plain structs. Small readers
 * fetch one member each by name and check its kind; the object readers combine them, and the
 * public FromJSON functions start from a parsed body or an already decoded object and descend
 * through data, payments and products. Errors of shape end in one exception raised by
 * erroMapeamento, so a caller gets either a whole result or none. Nothing is shared between calls
 * except one constant null value.
 */
#include "imports/VendasZinvoApi.h"

#include "data/JSONHelpers.h"
#include "platform/Exception.h"

#include <cmath>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace ZinvoApi {
namespace {

[[noreturn]] void erroMapeamento() { throw Exception(u"Marshalling error"_s); }

// A member, or null when absent.
const json& membro(const json& o, const char* nome)
{
    // Static, because the function returns a reference: a missing member must refer to something
    // that outlives the call.
    static const json nulo;
    const auto it = o.find(nome);
    return it == o.end() ? nulo : *it;
}

// Text and whole numbers are accepted, so 42 and "42" both give "42"; 1.5, true, an array or an
// object raises the mapping error. A null and an empty string cannot be told apart afterwards.
QString texto(const json& o, const char* nome)
{
    const json& v = membro(o, nome);
    if (v.is_null())
        return {};
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    // Ids may come as numbers.
    if (v.is_number_integer())
        return QString::fromStdString(v.dump());
    erroMapeamento();
}

int inteiro(const json& o, const char* nome)
{
    const json& v = membro(o, nome);
    if (v.is_null())
        return 0;
    if (v.is_number_integer()) {
        // Read in 64 bits first, so that a value such as 3000000000 is refused instead of being
        // cut down to an int.
        const qint64 n = v.get<qint64>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            erroMapeamento();
        return int(n);
    }
    // A whole number written with a decimal point is still accepted: 12.0 gives 12, while 12.5
    // raises the error.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d != std::floor(d) || std::abs(d) > std::numeric_limits<int>::max())
            erroMapeamento();
        return int(d);
    }
    erroMapeamento();
}

double real(const json& o, const char* nome)
{
    const json& v = membro(o, nome);
    if (v.is_null())
        return 0;
    if (!v.is_number())
        erroMapeamento();
    return v.get<double>();
}

Currency moeda(const json& o, const char* nome)
{
    const json& v = membro(o, nome);
    if (v.is_null())
        return {};
    if (!v.is_number())
        erroMapeamento();
    // A number that Currency cannot take is reported like a member of the wrong kind, so callers
    // have one error to handle.
    try {
        return TJSONCurrency::AsCurrency(v);
    } catch (const EConvertError&) {
        erroMapeamento();
    }
}

// The object of a member; nullptr when absent or null.
const json* objeto(const json& o, const char* nome)
{
    // The pointer leads into the caller's JSON tree and is valid only as long as that tree is.
    const json& v = membro(o, nome);
    if (v.is_null())
        return nullptr;
    if (!v.is_object())
        erroMapeamento();
    return &v;
}

// Reads an array of objects through ler, keeping its order. Absent or null gives an empty vector,
// but a single element that is no object, even a null, fails the whole list.
template<class T, class F>
std::vector<T> lista(const json& o, const char* nome, F ler)
{
    std::vector<T> r;
    const json& v = membro(o, nome);
    if (v.is_null())
        return r;
    if (!v.is_array())
        erroMapeamento();
    r.reserve(v.size());
    for (const json& item : v) {
        if (!item.is_object())
            erroMapeamento();
        r.push_back(ler(item));
    }
    return r;
}

// Presence is kept apart from content: {} gives a value whose members are empty, while null or no
// member gives nullopt.
template<class T, class F>
std::optional<T> opcional(const json& o, const char* nome, F ler)
{
    const json* v = objeto(o, nome);
    return v ? std::optional<T>(ler(*v)) : std::nullopt;
}

json lerObjeto(const QByteArray& Corpo)
{
    // The last argument turns off the parser's own exceptions; bad text comes back as a discarded
    // value, which the next check turns into the mapping error.
    json j = json::parse(Corpo.constData(), Corpo.constData() + Corpo.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        erroMapeamento();
    return j;
}

// Serves both supplier and representative, which are the same type under two names. The values are
// matched by position, so their order must follow the declaration of the struct.
TFornecedorProdutoApi lerPessoa(const json& o)
{
    return {texto(o, "Identificador"), texto(o, "Nome"), texto(o, "CNPJ")};
}

TTrechoAPI lerTrecho(const json& o)
{
    TTrechoAPI t;
    t.CodigoCiaAerea = texto(o, "CodigoCiaAerea");
    t.NumeroVoo = inteiro(o, "NumeroVoo");
    // Dates of legs and products stay text here; a malformed one raises no error in this reader.
    t.DataPartida = texto(o, "DataPartida");
    t.DataChegada = texto(o, "DataChegada");
    t.Origem = texto(o, "Origem");
    t.Destino = texto(o, "Destino");
    t.Classe = texto(o, "Classe");
    return t;
}

TPassageiroProdutoApi lerPassageiro(const json& o)
{
    TPassageiroProdutoApi p;
    p.Identificador = texto(o, "Identificador");
    p.Nome = texto(o, "Nome");
    p.Documento = texto(o, "Documento");
    p.CPF = texto(o, "CPF");
    p.Taxa = moeda(o, "Taxa");
    p.TaxaDU = moeda(o, "TaxaDU");
    p.TaxaRAV = moeda(o, "TaxaRAV");
    p.TaxaEmbarque = moeda(o, "TaxaEmbarque");
    p.OutrasTaxas = moeda(o, "OutrasTaxas");
    p.TaxaDeServicoOculta = moeda(o, "TaxaDeServicoOculta");
    p.Valor = moeda(o, "Valor");
    p.CentroCusto = texto(o, "CentroCusto");
    return p;
}

TProdutoZinvoAPI lerProduto(const json& o)
{
    TProdutoZinvoAPI p;
    p.Id = inteiro(o, "Id");
    p.Tipo = texto(o, "Tipo");
    p.Documento = texto(o, "Documento");
    p.MoedaOrigem = texto(o, "MoedaOrigem");
    p.Cambio = real(o, "Cambio");
    p.Comissao = moeda(o, "Comissao");
    p.Over = moeda(o, "Over");
    p.TaxaCCDU = moeda(o, "TaxaCCDU");
    p.TaxaCCRAV = moeda(o, "TaxaCCRAV");
    p.Descricao = texto(o, "Descricao");
    p.DataInicial = texto(o, "DataInicial");
    p.DataFinal = texto(o, "DataFinal");
    p.Observacoes = texto(o, "Observacoes");
    p.Destino = texto(o, "Destino");
    p.Status = opcional<TStatusProdutoAPI>(o, "Status", [](const json& s) {
        return TStatusProdutoAPI{texto(s, "Produto"), texto(s, "Pagamento"), texto(s, "Descricao")};
    });
    p.Hotel = opcional<TProdutoHotelAPI>(o, "Hotel", [](const json& h) {
        return TProdutoHotelAPI{texto(h, "Acomodacao"), texto(h, "Regime"), texto(h, "Categoria")};
    });
    // Filled by position, and the fields are all strings: a changed order here or in the struct
    // would still compile and swap the values silently.
    p.Carro = opcional<TProdutoLocacaoAPI>(o, "Carro", [](const json& c) {
        return TProdutoLocacaoAPI{texto(c, "Categoria"), texto(c, "LocalRetirada"), texto(c, "LocalDevolucao")};
    });
    p.Pacote = opcional<TProdutoPacoteAPI>(o, "Pacote", [](const json& c) { return TProdutoPacoteAPI{texto(c, "Nome")}; });
    p.Cruzeiro = opcional<TProdutoCruzieroAPI>(o, "Cruzeiro", [](const json& c) {
        return TProdutoCruzieroAPI{texto(c, "NumeroCabine"), texto(c, "NomeNavio"), texto(c, "CategoriaCabine")};
    });
    p.Trechos = lista<TTrechoAPI>(o, "Trechos", lerTrecho);
    p.Fornecedor = opcional<TFornecedorProdutoApi>(o, "Fornecedor", lerPessoa);
    p.Representante = opcional<TRepresentanteProdutoApi>(o, "Representante", lerPessoa);
    p.Passageiros = lista<TPassageiroProdutoApi>(o, "Passageiros", lerPassageiro);
    return p;
}

TPagamentoComProdutos lerPagamento(const json& o)
{
    TPagamentoComProdutos p;
    p.CartaoNumero = texto(o, "CartaoNumero");
    p.Autorizacao = texto(o, "Autorizacao");
    p.Parcelas = inteiro(o, "Parcelas");
    p.Referente = texto(o, "Referente");
    p.Produtos = lista<TProdutoPagamento>(o, "Produtos", [](const json& s) {
        return TProdutoPagamento{inteiro(s, "Id"), moeda(s, "Valor")};
    });
    return p;
}

} // namespace

// Writes only the filters that are set, as an absent key and not as null. With a date of 5 March
// 2024 the result holds "date": "2024-03-05" beside the integration id.
json TImportedSalesFilter::ToJSON() const
{
    json j = {{"integration_id", integration_id.toStdString()}};
    if (document)
        j["document"] = document->toStdString();
    if (date)
        j["date"] = date->toString(u"yyyy-MM-dd"_s).toStdString();
    if (file)
        j["file"] = file->toStdString();
    return j;
}

json TImportedSalesUpdate::ToJSON() const
{
    // The nested braces matter: a list of pairs that start with a string becomes a JSON object,
    // here one object inside another.
    return {{"imported_sale", {{"sale_id", sale_id.toStdString()}}}};
}

std::optional<TImportedSalesInfo> TImportedSalesInfo::FromJSON(const QByteArray& Corpo)
{
    // A blank body means that there is no information yet to read and is no error; other text must
    // be a JSON object.
    if (Corpo.trimmed().isEmpty())
        return std::nullopt;
    const json j = lerObjeto(Corpo);
    TImportedSalesInfo r;
    r.process_status = texto(j, "process_status");
    r.warnings = lista<TImportedSalesWarnings>(j, "warnings", [](const json& w) {
        return TImportedSalesWarnings(texto(w, "kind"), texto(w, "message"));
    });
    return r;
}

TDetalhesVendasZinvoApi TDetalhesVendasZinvoApi::FromResposta(const TAsyncProcessResponse& Resposta)
{
    TDetalhesVendasZinvoApi r;
    // The response is kept whole beside the sales read from it, so the caller still has the state
    // of the process.
    r.Processo = Resposta;
    r.imported_sales = LerVendas(Resposta.Json);
    return r;
}

std::vector<TDetalheVendaZinvoApi> TDetalhesVendasZinvoApi::LerVendas(const json& Resposta)
{
    // Needed because a search by name in a non-object finds nothing: without this check an array
    // would pass as an answer with no sales.
    if (!Resposta.is_object())
        erroMapeamento();
    return lista<TDetalheVendaZinvoApi>(Resposta, "imported_sales", [](const json& v) {
        return TDetalheVendaZinvoApi{texto(v, "id"),       texto(v, "date"),     texto(v, "integration_id"),
                                     texto(v, "passenger"), texto(v, "document"), texto(v, "sale_id")};
    });
}

TVendasZinvoApi TVendasZinvoApi::FromJSON(const QByteArray& Corpo)
{
    return FromJSON(lerObjeto(Corpo));
}

TVendasZinvoApi TVendasZinvoApi::FromJSON(const json& Objeto)
{
    if (!Objeto.is_object())
        erroMapeamento();
    TVendasZinvoApi r;
    r.id = texto(Objeto, "id");
    // Without "data" the sale is returned with its id and empty contents, not refused.
    if (const json* d = objeto(Objeto, "data")) {
        const QString data = texto(*d, "Data");
        // Only the first ten characters count: "2024-03-05T10:30:00" is read as 2024-03-05. An
        // empty text leaves the date null, whereas an impossible one such as "2024-02-30" raises
        // the error.
        if (!data.isEmpty()) {
            // A date value travels as "yyyy-mm-dd", possibly with the time of day after it.
            r.data.Data = QDate::fromString(data.left(10), u"yyyy-MM-dd"_s);
            if (!r.data.Data.isValid())
                erroMapeamento();
        }
        r.data.Pagante = opcional<TPaganteVendaApi>(*d, "Pagante", [](const json& p) {
            return TPaganteVendaApi{texto(p, "Identificador"), texto(p, "Nome")};
        });
        r.data.Pagamentos = lista<TPagamentoComProdutos>(*d, "Pagamentos", lerPagamento);
        r.data.Produtos = lista<TProdutoZinvoAPI>(*d, "Produtos", lerProduto);
    }
    return r;
}

} // namespace ZinvoApi
