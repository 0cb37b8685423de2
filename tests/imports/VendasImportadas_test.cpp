// The one runner of the web API's imported sales: every folder data/vendas-importadas/<case>/
// holds the API's answer (input.json) and the value objects it converts into (expected.json, or
// {"erro": message} for an answer that is refused). An optional "parceiro.txt" names the kind
// of the integration's partner.
#include "support/PastasTeste.h"

#include "imports/ZinvoAPIParser.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// Turns each recorded API answer into value objects with the parser, flattens them into JSON and
// compares the text with the expected file of the same folder. The folder names are the test
// parameters: they are listed at registration, and each run reads its input and optional partner
// kind, converts, and then compares or re-records. A refused answer becomes a JSON object with
// just its error message, so failures are compared in the same way. A separate test checks the
// parser's text lookups without any files.
std::string textoStd(const QString& t) { return t.toStdString(); }
// Amounts are compared as text with two decimals, so the expected files hold strings such as
// "10.00" and not floating-point numbers.
std::string moeda(Currency c) { return textoStd(c.toString(2)); }
// An invalid or unset date becomes an empty string, and a valid one is cut to whole seconds.
std::string dataHora(const QDateTime& d) { return d.isValid() ? textoStd(d.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s)) : std::string(); }

// Holds the two fields shared by payer, supplier, representative and passenger; callers add the
// fields of their own kind to the result.
json pessoa(const TPessoaImportacao& p) { return {{"Identificador", textoStd(p.Identificador)}, {"Nome", textoStd(p.Nome)}}; }

// Values without a case of their own are written as dpNone.
const char* destino(TDestinoProduto d)
{
    switch (d) {
    case TDestinoProduto::dpNational: return "dpNational";
    case TDestinoProduto::dpInternational: return "dpInternational";
    case TDestinoProduto::dpCruise: return "dpCruise";
    default: return "dpNone";
    }
}

// The first cast that matches decides the class name and its specific fields; the fields common to
// all products follow. A product class without a branch here is recorded as TProdutoOutro and its
// own fields do not show, so a new class needs a branch.
json produto(const TProduto& p)
{
    json j;
    if (auto* a = dynamic_cast<const TProdutoAereo*>(&p)) {
        j["Classe"] = "TProdutoAereo";
        json trechos = json::array();
        for (const TTrecho& t : a->Trechos)
            trechos.push_back({{"CodigoCiaAerea", textoStd(t.CodigoCiaAerea)}, {"NumeroVoo", t.NumeroVoo},
                               {"DataPartida", dataHora(t.DataPartida)}, {"DataChegada", dataHora(t.DataChegada)},
                               {"Origem", textoStd(t.Origem)}, {"Destino", textoStd(t.Destino)}, {"Classe", textoStd(t.Classe)}});
        j["Trechos"] = trechos;
    } else if (auto* h = dynamic_cast<const TProdutoHotel*>(&p)) {
        // This assignment replaces the whole object, so the class branches have to run before the
        // common fields are added below.
        j = {{"Classe", "TProdutoHotel"}, {"Acomodacao", textoStd(h->Acomodacao)}, {"Regime", textoStd(h->Regime)},
             {"Categoria", textoStd(h->Categoria)}};
    } else if (auto* l = dynamic_cast<const TProdutoLocacao*>(&p)) {
        j = {{"Classe", "TProdutoLocacao"}, {"Categoria", textoStd(l->Categoria)}, {"LocalRetirada", textoStd(l->LocalRetirada)},
             {"LocalDevolucao", textoStd(l->LocalDevolucao)}};
    } else if (auto* k = dynamic_cast<const TProdutoPacote*>(&p)) {
        j = {{"Classe", "TProdutoPacote"}, {"Nome", textoStd(k->Nome)}};
    } else if (auto* c = dynamic_cast<const TProdutoCruzeiro*>(&p)) {
        j = {{"Classe", "TProdutoCruzeiro"}, {"NumeroCabine", textoStd(c->NumeroCabine)}, {"NomeNavio", textoStd(c->NomeNavio)},
             {"CategoriaCabine", textoStd(c->CategoriaCabine)}};
    } else if (dynamic_cast<const TProdutoSeguro*>(&p)) {
        j["Classe"] = "TProdutoSeguro";
    } else if (dynamic_cast<const TProdutoTransporte*>(&p)) {
        j["Classe"] = "TProdutoTransporte";
    } else {
        j["Classe"] = "TProdutoOutro";
    }
    j["Documento"] = textoStd(p.Documento);
    j["MoedaOrigem"] = textoStd(p.MoedaOrigem);
    // Written as it is and not through the two-decimal helper, so further decimals of the rate
    // stay visible in the comparison.
    j["Cambio"] = p.Cambio;
    j["Descricao"] = textoStd(p.Descricao);
    j["Observacoes"] = textoStd(p.Observacoes);
    j["ValorComissaoMoedaFinal"] = moeda(p.ValorComissaoMoedaFinal);
    j["Over"] = moeda(p.Over);
    j["TaxaCCDU"] = moeda(p.TaxaCCDU);
    j["TaxaCCRAV"] = moeda(p.TaxaCCRAV);
    j["DataInicial"] = dataHora(p.DataInicial);
    j["DataFinal"] = dataHora(p.DataFinal);
    j["Destino"] = destino(p.Destino);
    // A product without a status gives null, which keeps it apart from a status whose texts are
    // empty.
    j["Status"] = p.Status ? json{{"Produto", textoStd(p.Status->Produto)}, {"Pagamento", textoStd(p.Status->Pagamento)},
                                  {"Descricao", textoStd(p.Status->Descricao)}}
                           : json();
    json fornecedor = pessoa(p.Fornecedor);
    fornecedor["CNPJ"] = textoStd(p.Fornecedor.CNPJ);
    // The representative is nested in the supplier, and its CNPJ is added afterwards because the
    // shared helper does not write it.
    fornecedor["Representante"] = pessoa(p.Fornecedor.Representante);
    fornecedor["Representante"]["CNPJ"] = textoStd(p.Fornecedor.Representante.CNPJ);
    j["Fornecedor"] = fornecedor;
    json passageiros = json::array();
    for (const auto& x : p.Passageiros) {
        json q = pessoa(*x);
        q.update({{"Documento", textoStd(x->Documento)}, {"CPF", textoStd(x->CPF)}, {"ValorMoedaOrigem", moeda(x->ValorMoedaOrigem)},
                  {"TaxaPrincipal", moeda(x->TaxaPrincipal)}, {"TaxaDU", moeda(x->TaxaDU)}, {"TaxaRAV", moeda(x->TaxaRAV)},
                  {"OutrasTaxas", moeda(x->OutrasTaxas)}, {"TaxaServicoOculta", moeda(x->TaxaServicoOculta)},
                  {"CentroCusto", textoStd(x->CentroCusto)}});
        passageiros.push_back(q);
    }
    j["Passageiros"] = passageiros;
    json pagamentos = json::array();
    for (const auto& x : p.Pagamentos) {
        // Casting a reference throws if the payment is not a card, so each payment in the recorded
        // cases has to be a card payment.
        const auto& c = dynamic_cast<const TPagamentoCartao&>(*x);
        pagamentos.push_back({{"CartaoNumero", textoStd(c.CartaoNumero)}, {"Autorizacao", textoStd(c.Autorizacao)},
                              {"Parcelas", c.Parcelas}, {"ValorReferenteMoedaOrigem", moeda(c.ValorReferenteMoedaOrigem)},
                              {"Referente", c.Referente == TPagamentoReferente::prTaxaRAV ? "prTaxaRAV" : "prValorProduto"}});
    }
    j["Pagamentos"] = pagamentos;
    return j;
}

// Only the exact text tpFornecedor changes the partner type. Any other text, or none, leaves the
// default of the sale.
json converter(const QByteArray& entrada, const QString& parceiro)
{
    TVendaVO venda;
    if (parceiro == u"tpFornecedor"_s)
        venda.PessoaIntegracao.Tipo = TTipoIntegracao::tpFornecedor;
    // Reading the JSON and converting it are both covered, so a refusal at either step gives the
    // same kind of result. Whatever was already filled in the sale is dropped, and only the
    // message is returned.
    try {
        TZinvoAPIParser(venda).Converter(ZinvoApi::TVendasZinvoApi::FromJSON(entrada));
    } catch (const Exception& e) {
        return {{"erro", textoStd(e.message())}};
    }
    json produtos = json::array();
    for (const auto& p : venda.Produtos)
        produtos.push_back(produto(*p));
    return {{"ZinvoAPIVendaID", textoStd(venda.ZinvoAPIVendaID)},
            {"Data", textoStd(venda.Data.toString(u"yyyy-MM-dd"_s))},
            {"Pagante", pessoa(venda.Pagante)},
            {"Produtos", produtos}};
}

// A file that cannot be opened reads as empty. That makes parceiro.txt optional, while a missing
// expected.json is caught later as invalid JSON.
QByteArray lerArquivoVenda(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each folder becomes a test by itself, so adding a case takes no change in the code.
std::vector<std::string> casosVendas()
{
    std::vector<std::string> r;
    for (const QString& c : QDir(PastaDadosTeste() + u"/vendas-importadas"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        r.push_back(textoStd(c));
    return r;
}

class VendasImportadas : public ::testing::TestWithParam<std::string>
{
};

} // namespace

TEST_P(VendasImportadas, Conversao)
{
    const QString pasta = PastaDadosTeste() + u"/vendas-importadas/"_s + QString::fromStdString(GetParam()) + u'/';
    // Trimming lets parceiro.txt end with a line break and still match the partner kind exactly.
    const json obtido = converter(lerArquivoVenda(pasta + u"input.json"_s), QString::fromUtf8(lerArquivoVenda(pasta + u"parceiro.txt"_s)).trimmed());
    // If the variable is set, even to an empty value, the current result overwrites expected.json
    // and the test ends without comparing. The rewritten files have to be read through before they
    // are kept.
    if (qEnvironmentVariableIsSet("ZINVO_REGRAVAR_CASOS")) {
        QFile f(pasta + u"expected.json"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(obtido.dump(2) + "\n"));
        return;
    }
    // With exceptions turned off, bad or empty text gives a discarded value, which the next line
    // reports as a failure of this case.
    const json esperado = json::parse(lerArquivoVenda(pasta + u"expected.json"_s).toStdString(), nullptr, false);
    ASSERT_FALSE(esperado.is_discarded()) << "expected.json";
    // Both sides are dumped with the same indentation, so the layout of the file does not matter.
    // Key order does, because ordered_json keeps it, and a number written as 1 differs from 1.0.
    EXPECT_EQ(obtido.dump(2), esperado.dump(2));
}

INSTANTIATE_TEST_SUITE_P(Pastas, VendasImportadas, ::testing::ValuesIn(casosVendas()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "a-b" becomes "a_b". Folders must therefore differ in
                             // more than such characters, or two tests would get the same name.
                             // The cast is needed because isalnum is undefined for negative char
                             // values, which the bytes of accented letters can be.
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// Kinds and destinations by their texts: the one names the enumerations know, anything else the
// fallback.
TEST(VendasImportadasTipos, TiposEDestinos)
{
    // The unknown "train" and an empty text both end as tpOther, so a kind the parser does not
    // know is not an error.
    const std::vector<std::pair<QString, TTipoProdutoAPI>> tipos = {
        {u"flight"_s, TTipoProdutoAPI::tpFlight}, {u"car"_s, TTipoProdutoAPI::tpCar},
        {u"bus"_s, TTipoProdutoAPI::tpBus},       {u"transfer"_s, TTipoProdutoAPI::tpTransfer},
        {u"cruise"_s, TTipoProdutoAPI::tpCruise}, {u"Hotel"_s, TTipoProdutoAPI::tpHotel},
        {u"train"_s, TTipoProdutoAPI::tpOther},  {QString(), TTipoProdutoAPI::tpOther},
    };
    for (const auto& [texto, tipo] : tipos)
        EXPECT_EQ(TZinvoAPIParser::TipoProduto(texto), tipo) << textoStd(texto);
    EXPECT_EQ(TZinvoAPIParser::Destino(u"international"_s), TDestinoProduto::dpInternational);
    EXPECT_EQ(TZinvoAPIParser::Destino(u"national"_s), TDestinoProduto::dpNational);
    // An unknown destination likewise gives dpNone and raises nothing.
    EXPECT_EQ(TZinvoAPIParser::Destino(u"moon"_s), TDestinoProduto::dpNone);
}
