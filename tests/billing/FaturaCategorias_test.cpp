/*
 * Checks how TFaturaCategorias turns the signed amounts of one invoice into category lines. A case
 * feeds it amounts by nature, reads the signed total, then has AdicionarCategorias write the lines
 * into a dataset that was opened empty. The helper linhas() turns those lines into text for
 * comparison, and mensagem() does the same for a validation error. Settings come from a hash held
 * by the test object, so a case can redirect or blank a category before the lines are written.
 */
#include "MoedaTeste.h"
#include "support/QtPrinters.h"
#include "FinanceiroFalso.h"

#include "billing/FaturaCategorias.h"
#include "billing/FaturaClienteDataClient.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"

#include <gtest/gtest.h>

#include <QHash>
#include <memory>

using namespace Qt::StringLiterals;

namespace {


// The category lines of one supplier or client invoice, with its settings in a table of our own:
// each setting names the category of the same name unless a case sets it otherwise.
struct TCategoriasTeste
{
    // The order matters: the module needs the fake finance object, its callbacks must be in place
    // before lines are inserted, and the category object is built last on the finished module. The
    // callbacks capture this, so the object has to stay where it was constructed.
    explicit TCategoriasTeste(TCategoriasConfig config = TDmFaturaFornecedorClient::Configuracao())
    {
        dm.reset(TDmFinanceiroCategoriaClient::Criar(nullptr, &financeiro));
        // Whatever id is asked for is found, so cases can use made-up categories such as Extra
        // without a category table behind them.
        dm->LocalizarCategoriaFinanceiro = [](const QString& id) -> std::optional<TCategoriaFinanceiroDados> {
            return TCategoriaFinanceiroDados{id, u"D"_s, u"Grupo"_s, u"Categoria "_s + id};
        };
        // Gives an inserted line its invoice id, since no real invoice exists here to supply one.
        dm->cds->AfterInsert = [this](TDataSet&) { dm->FINANCEIRO_ID->setAsString(u"F1"_s); };
        dm->cds->OpenEmpty();
        categorias = std::make_unique<TFaturaCategorias>(*dm, std::move(config));
        // The hash is read when the setting is asked for, so a case may still change it after
        // construction. The fallback to the name applies to a missing entry alone: an entry
        // holding a blank or null string is returned as it is, which is how the blank category
        // case works.
        categorias->LerParametro = [this](const QString& p) { return parametros.value(p, p); };
    }
    // "categoria=valor origem" of every line, in order.
    QStringList linhas()
    {
        // Walks the dataset itself and leaves its cursor at the end, so nothing may rely on the
        // current line afterwards.
        QStringList l;
        for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
            l << dm->CATEGORIA_FINANCEIRO_ID->AsString() + u'=' + dm->VALOR->AsCurrency().toString(2) + u' ' +
                     dm->ORIGEM->AsString();
        return l;
    }

    // Members are destroyed in reverse order: the category object goes before the module it refers
    // to, and the module before the fake whose address it was given. Keep this declaration order.
    TFinanceiroFalso financeiro{u"C"_s};
    std::unique_ptr<TDmFinanceiroCategoriaClient> dm;
    std::unique_ptr<TFaturaCategorias> categorias;
    QHash<QString, QString> parametros;
};

// An empty result means that nothing was thrown. Any other exception type passes through and fails
// the test.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(FaturaCategorias, CreditoEDebitoDoFornecedorEmLinhasProprias)
{
    TCategoriasTeste t;
    t.categorias->AdicionarValor(moeda("100"));
    // The sign picks the category and the line holds the absolute value: -30 becomes 30.00 under
    // the payment category, while the total keeps the sign, 100 - 30 = 70.
    t.categorias->AdicionarValor(moeda("-30"));
    EXPECT_EQ(t.categorias->ValorTotal(), moeda("70"));
    t.categorias->AdicionarCategorias(coFatura);
    EXPECT_EQ(t.linhas(), (QStringList{u"CategoriaPadraoRbtoFornecedor=100.00 fatura"_s,
                                       u"CategoriaPadraoPgtoFornecedor=30.00 fatura"_s}));
}

TEST(FaturaCategorias, TaxaDeCartaoFicaForaDoTotal)
{
    TCategoriasTeste t;
    t.categorias->AdicionarValor(moeda("100"));
    t.categorias->AdicionarValorTaxaCartao(moeda("5"));
    EXPECT_EQ(t.categorias->ValorTotal(), moeda("100"));
    t.categorias->AdicionarCategorias(coFatura);
    EXPECT_EQ(t.linhas(), (QStringList{u"CategoriaPadraoRbtoFornecedor=100.00 fatura"_s,
                                       u"CategoriaPadraoTaxaCartao=5.00 fatura"_s}));
}

TEST(FaturaCategorias, NaturezasNaMesmaCategoriaSomamNumaLinha)
{
    TCategoriasTeste t;
    // Two natures now resolve to one category id, so they must share a line: 100 + 12.5 = 112.50.
    t.parametros[u"CategoriaPadraoLeiKandir"_s] = u"CategoriaPadraoRbtoFornecedor"_s;
    t.categorias->AdicionarValor(moeda("100"));
    t.categorias->AdicionarValorLeiKandir(moeda("12.5"));
    t.categorias->AdicionarCategorias(coFatura);
    EXPECT_EQ(t.linhas(), QStringList{u"CategoriaPadraoRbtoFornecedor=112.50 fatura"_s});
}

TEST(FaturaCategorias, OrdemDasLinhasEOrigemDoReembolso)
{
    struct Caso
    {
        const char* nome;
        TFinanceiroCategoriaOrigem origem;
        const char* origemReembolso;
        const char* origemDemais;
    };
    const Caso casos[] = {
        {"invoice: refunds apart", coFatura, "fatura_reembolso", "fatura"},
        {"other origin: refunds keep it", coVenda, "venda", "venda"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new object per case, so neither totals nor lines carry over from the previous origin.
        TCategoriasTeste t(TDmFaturaClienteClient::Configuracao());
        const QString r = QString::fromLatin1(c.origemReembolso), o = QString::fromLatin1(c.origemDemais);
        // The amounts go in deliberately out of step with the expected lines: the order of the
        // lines follows the nature, not the order of the calls. Refunds split by sign too, 7 to
        // the receivable category and -6 to the other as 6.00.
        t.categorias->AdicionarValorTaxaCartao(moeda("2"));
        t.categorias->AdicionarValorLeiKandir(moeda("3"));
        t.categorias->AdicionarValor(moeda("-4"));
        t.categorias->AdicionarValor(moeda("50"));
        t.categorias->AdicionarValorReembolso(moeda("-6"));
        t.categorias->AdicionarValorReembolso(moeda("7"));
        // A listed category keeps its own origin, comes after the computed lines and stays out of
        // ValorTotal, which is 50 and not 58. The one with value zero produces no line.
        t.categorias->AdicionarCategoriaALista({u"Extra"_s, moeda("8"), coManual});
        t.categorias->AdicionarCategoriaALista({u"Zerada"_s, moeda("0"), coManual});
        // 7 + 50 + 3 - 6 - 4
        EXPECT_EQ(t.categorias->ValorTotal(), moeda("50"));
        t.categorias->AdicionarCategorias(c.origem);
        EXPECT_EQ(t.linhas(), (QStringList{u"CategoriaReembolsoCliReceber=7.00 "_s + r, u"CategoriaReembolso=6.00 "_s + r,
                                           u"CategoriaFinanceiroPadrao=50.00 "_s + o,
                                           u"CategoriaPagamentoCliente=4.00 "_s + o,
                                           u"CategoriaPadraoLeiKandir=3.00 "_s + o,
                                           u"CategoriaPadraoTaxaCartao=2.00 "_s + o, u"Extra=8.00 manual"_s}));
    }
}

TEST(FaturaCategorias, ZerarTotaisComecaOutraFaturaELinhaExistenteSoma)
{
    TCategoriasTeste t;
    t.categorias->AdicionarValor(moeda("40"));
    t.categorias->ZerarTotais();
    EXPECT_EQ(t.categorias->ValorTotal(), Currency());
    // A zero value counts as a debit of nothing: no line.
    t.categorias->AdicionarValor(moeda("0"));
    t.categorias->AdicionarValor(moeda("10"));
    // Writing does not reset the totals, so the second call adds the same 10 to the line already
    // there, giving 20.00. The 40 from before ZerarTotais does not come back.
    t.categorias->AdicionarCategorias(coFatura);
    t.categorias->AdicionarCategorias(coFatura);
    EXPECT_EQ(t.linhas(), QStringList{u"CategoriaPadraoRbtoFornecedor=20.00 fatura"_s});
}

TEST(FaturaCategorias, CategoriaEmBrancoDaAMensagemDaConfiguracao)
{
    struct Caso
    {
        const char* nome;
        TCategoriasConfig config;
        const char* parametro;
        const char* explicacao;
    };
    const Caso casos[] = {
        {"supplier", TDmFaturaFornecedorClient::Configuracao(), "CategoriaPadraoRbtoFornecedor",
         "Verifique nas configurações do sistema se todas as categorias para a fatura fornecedor estão configuradas."},
        {"client", TDmFaturaClienteClient::Configuracao(), "CategoriaFinanceiroPadrao",
         "Verifique nas configurações do sistema se todas as categorias para a fatura cliente estão configuradas."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TCategoriasTeste t(c.config);
        // Three spaces are as good as no category: the value is judged by its content, not by its
        // length.
        t.parametros[QString::fromLatin1(c.parametro)] = u"   "_s;
        t.categorias->AdicionarValor(moeda("10"));
        EXPECT_EQ(mensagem([&] { t.categorias->AdicionarCategorias(coFatura); }).toStdString(),
                  QString(u"Categorias para faturamento ou reembolso não definidas."_s + u'|' + QString::fromUtf8(c.explicacao))
                      .toStdString());
        // A blank category of a nature without value is no fault.
        TCategoriasTeste s(c.config);
        s.parametros[QString::fromLatin1(c.parametro)] = QString();
        // A negative amount needs the debit category, which still has its name, so the blank
        // credit category is not missed.
        s.categorias->AdicionarValor(moeda("-10"));
        EXPECT_NO_THROW(s.categorias->AdicionarCategorias(coFatura));
    }
}
