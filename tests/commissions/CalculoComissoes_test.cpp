// The commission calculation over lines, plans and roles held in memory: the goal reached and
// its band, the rule of each line, the explanations, the situations and the summary's sums.
#include "commissions/DmPlanoComissao.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ZinvoLib.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"

#include <QDate>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace calculo_teste {

const QString Vendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString Intermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);
// Neither of the two system roles, so funcao() sets both its flags to 0.
const QString Gerente = u"00000000-0000-4000-8000-0000000000f1"_s;
const QString Plano = u"00000000-0000-4000-8000-0000000000a1"_s;
// The people's ids differ in their last four digits, which linha() and funcao() use as short
// names, such as "0001".
const QString Ana = u"00000000-0000-4000-8000-000000000001"_s;
const QString Bruno = u"00000000-0000-4000-8000-000000000002"_s;
const QString Iris = u"00000000-0000-4000-8000-000000000003"_s;
const QString Empresa = u"00000000-0000-4000-8000-0000000000e1"_s;
const QString Aereo = u"00000000-0000-4000-8000-0000000000b1"_s;
const QString Seguro = u"00000000-0000-4000-8000-0000000000b2"_s;
// The month picks the goal: March is index 2 of META_MES. The date is fixed, so the results do not
// change with the day the tests run.
const QDate Fechamento(2026, 3, 20);

// The parse result is used unchecked, so the text must be a valid number with a decimal point.
Currency moeda(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

// Defaults for designated initializers: a case names only what it changes. Left alone, the rule
// pays the salesperson 1 % of the total.
struct TRegraTeste
{
    QString Funcao = Vendedor;
    // "V" is a fixed amount and "P" a percentage; regra() writes Valor to the field that goes with
    // it.
    QString Tipo = u"P"_s;
    const char* Valor = "1";
    // One or more field names separated by semicolons, as in "ValorTotal;Desconto". The same list
    // serves the plain and the intermediary variant.
    QString Sobre = u"ValorTotal"_s;
    // When set, a line that has an intermediary is paid by ValorIntermediario in place of Valor.
    bool Diferenciar = false;
    const char* ValorIntermediario = "0";
};

struct TLinhaTeste
{
    const char* Total = "1000";
    const char* Desconto = "0";
    QString Produto = Aereo;
    QDate Emissao = QDate(2026, 3, 10);
    // Who earns the commission on the line. VendedorID is who sold it, and the two differ for a
    // role paid on other people's sales.
    QString Pessoa = Ana;
    QString VendedorID = Ana;
    // Empty leaves the column unset, which is a sale without intermediary.
    QString IntermediarioID;
};

// A plan, one role with its people, the open lines; then the calculation without the server.
class Cenario
{
public:
    Cenario()
    {
        dm.reset(TCustomDM::Criar<TDmPlanoComissao>());
        funcoes.reset(TCustomDM::Criar<TDmFuncaoPessoa>());
        // The datasets are opened empty instead of being queried, which is what lets the scenario
        // run without a server.
        for (TQueryDataSet* ds : funcoes->QueryDataSets())
            ds->OpenEmpty();
        // Details are filtered in memory by their current master row, so the position of the
        // master decides what the helpers below add to and what the calculation sees.
        funcoes->cdsFuncaoPessoa->setFilterDetails(true);
        funcoes->cdsFuncaoPessoaPessoa->setFilterDetails(true);
        // The data module is handed a plain pointer and does not own the roles; the order of the
        // members at the end of the class keeps it valid.
        dm->SetFuncaoLookup(funcoes.get());
        for (TQueryDataSet* ds : {dm->cdsPlanoComissao, dm->cdsPlanoComissaoMeta, dm->cdsPlanoComissaoProduto,
                                  dm->cdsPlanoComissaoPessoa, dm->cdsComissoesEmAberto})
            ds->OpenEmpty();
        for (TQueryDataSet* ds : {dm->cdsPlanoComissao, dm->cdsPlanoComissaoMeta, dm->cdsPlanoComissaoProduto})
            ds->setFilterDetails(true);
        dm->cdsPlanoComissao->Append();
        dm->PLANO_COMISSAO_ID->setAsString(Plano);
        dm->PLANO_DESCRICAO->setAsString(u"Plano Teste"_s);
        dm->cdsPlanoComissao->Post();
    }

    // A band with its general row; the rules go on the general row.
    void faixa(const char* Percentual, const std::vector<TRegraTeste>& Regras = {TRegraTeste{}})
    {
        // The band is appended under the current plan. No product row is added here: the band's
        // general row has to be there and current after Post(), because regra() appends to the
        // current product row.
        dm->cdsPlanoComissao->First();
        dm->cdsPlanoComissaoMeta->Append();
        dm->META_PERCENTUAL_ATINGIDO->setAsString(QString::fromLatin1(Percentual));
        dm->cdsPlanoComissaoMeta->Post();
        for (const TRegraTeste& r : Regras)
            regra(r);
    }
    // A row of its own for the product in the current band.
    void produto(const QString& Produto, const std::vector<TRegraTeste>& Regras)
    {
        // Call it after faixa(). The new row becomes the current one, so the rules that follow
        // belong to the product and no longer to the general row.
        dm->cdsPlanoComissaoProduto->Append();
        dm->PRODUTO_PRODUTO_ID->setAsString(Produto);
        dm->cdsPlanoComissaoProduto->Post();
        for (const TRegraTeste& r : Regras)
            regra(r);
    }
    void regra(const TRegraTeste& r)
    {
        dm->cdsPlanoComissaoPessoa->Append();
        dm->REGRA_FUNCAO_PESSOA_ID->setAsString(r.Funcao);
        dm->REGRA_TIPO_COMISSAO->setAsString(r.Tipo);
        (r.Tipo == u"V"_s ? dm->REGRA_VALOR : dm->REGRA_PERCENTUAL)->setAsString(QString::fromLatin1(r.Valor));
        dm->REGRA_PERCENTUAL_SOBRE->setAsString(r.Sobre);
        dm->REGRA_DIFERENCIAR_INTERMEDIARIO->setAsString(r.Diferenciar ? u"1"_s : u"0"_s);
        dm->REGRA_PERCENTUAL_COM_INTERMEDIARIO->setAsString(QString::fromLatin1(r.ValorIntermediario));
        // Both variants share the same base fields, so a test tells them apart by the percentage
        // alone.
        dm->REGRA_PERCENTUAL_INTERMEDIARIO_SOBRE->setAsString(r.Sobre);
        dm->cdsPlanoComissaoPessoa->Post();
    }

    // Sobre lists whom the role is paid over: an id and whether it is a company's. Call this
    // before pessoa(), which takes the current role as its master.
    void funcao(const QString& ID, const QString& Nome, const std::vector<std::pair<QString, bool>>& Sobre = {})
    {
        TDmFuncaoPessoa& f = *funcoes;
        f.cdsFuncaoPessoa->Append();
        f.FUNCAO_PESSOA_ID->setAsString(ID);
        f.DESCRICAO->setAsString(Nome);
        for (TField* flag : {f.VENDEDOR, f.INTERMEDIARIO}) {
            // The two flags are read-only fields, so they are unlocked before being derived from
            // the role's id.
            flag->setReadOnly(false);
            flag->setAsString((flag == f.VENDEDOR ? ID == Vendedor : ID == Intermediario) ? u"1"_s : u"0"_s);
        }
        // The details follow the new role, as a scroll to it would do.
        f.cdsFuncaoPessoa->DoFilterDetail(f.cdsFuncaoPessoaSobre);
        f.cdsFuncaoPessoa->DoFilterDetail(f.cdsFuncaoPessoaPessoa);
        for (const auto& [pessoa, empresa] : Sobre) {
            f.cdsFuncaoPessoaSobre->Append();
            f.SOBRE_FUNCAO_PESSOA_SOBRE_ID->setAsString(GerarGUID());
            f.SOBRE_FUNCAO_PESSOA_ID->setAsString(ID);
            f.SOBRE_PESSOA_ID->setAsString(pessoa);
            f.SOBRE_PESSOA_NOME->setAsString(pessoa.right(4));
            f.SOBRE_EMPRESA->setAsString(empresa ? u"1"_s : u"0"_s);
            f.cdsFuncaoPessoaSobre->Post();
        }
        // The role stays in insert state while its details are added and is posted last.
        f.cdsFuncaoPessoa->Post();
    }
    // A null Meta adds no row of goals, an invalid Inicio leaves the start date unset, and
    // ComPlano false leaves the person without a plan.
    void pessoa(const QString& ID, const QString& Nome, const char* Meta, const QDate& Inicio = {}, bool ComPlano = true)
    {
        TDmFuncaoPessoa& f = *funcoes;
        f.cdsFuncaoPessoaPessoa->Append();
        // Kept in a variable because the row of goals refers to the person's row by this id.
        const QString fpp = GerarGUID();
        f.FPP_FUNCAO_PESSOA_PESSOA_ID->setAsString(fpp);
        f.FPP_FUNCAO_PESSOA_ID->setAsString(f.FUNCAO_PESSOA_ID->AsString());
        f.FPP_PESSOA_ID->setAsString(ID);
        f.FPP_NOME->setAsString(Nome);
        if (ComPlano) {
            f.FPP_PLANO_COMISSAO_ID->setAsString(Plano);
            f.FPP_PLANO->setAsString(u"Plano Teste"_s);
        }
        if (Inicio.isValid())
            f.FPP_DATA_INICIO->setAsDate(Inicio);
        f.cdsFuncaoPessoaPessoa->Post();
        if (Meta) {
            f.cdsMetas->Append();
            f.META_ID->setAsString(GerarGUID());
            f.META_FUNCAO_PESSOA_PESSOA_ID->setAsString(fpp);
            f.META_ANO->setAsInteger(Fechamento.year());
            // The other months get a goal that would show at once if one were read by mistake:
            // 8550 is 85.5 % of 10000 but only 8.55 % of 99999.
            for (TField* mes : f.META_MES)
                mes->setAsCurrency(moeda("99999"));
            f.META_MES[Fechamento.month() - 1]->setAsCurrency(moeda(Meta));
            f.cdsMetas->Post();
        }
    }
    void linha(const TLinhaTeste& l)
    {
        TQueryDataSet& ds = *dm->cdsComissoesEmAberto;
        // The open lines are a read-only dataset; it is unlocked for this one insert and locked
        // again after Post().
        ds.setReadOnly(false);
        ds.Append();
        // The number only has to differ from line to line. It gives each line a sale of its own,
        // so two lines are never two products of one sale.
        const int n = ds.RecordCount() + 1;
        ds.FieldByName(u"VENDAS_ID"_s).setAsString(u"venda-%1"_s.arg(n));
        ds.FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsString(u"linha-%1"_s.arg(n));
        ds.FieldByName(u"NUMERO"_s).setAsInteger(1000 + n);
        ds.FieldByName(u"PRODUTO_ID"_s).setAsString(l.Produto);
        ds.FieldByName(u"PRODUTO"_s).setAsString(l.Produto == Aereo ? u"Passagem Aérea"_s : u"Seguro"_s);
        ds.FieldByName(u"EMISSAO"_s).setAsDate(l.Emissao);
        ds.FieldByName(u"VENDEDOR_ID"_s).setAsString(l.VendedorID);
        ds.FieldByName(u"VENDEDOR"_s).setAsString(l.VendedorID.right(4));
        if (!l.IntermediarioID.isEmpty())
            ds.FieldByName(u"INTERMEDIARIO_ID"_s).setAsString(l.IntermediarioID);
        ds.FieldByName(u"EMPRESA_ID"_s).setAsString(Empresa);
        ds.FieldByName(u"PESSOA_COMISSAO_ID"_s).setAsString(l.Pessoa);
        // Amounts start at zero and not null; the three that the tests rely on are set after the
        // loop.
        for (const char* f : {"TOTAL_PRODUTOS", "TOTAL_TAXAS", "TAXA_DU", "TAXA_SERVICO", "FEE_AGENCIA", "TAXA_RAV",
                              "VALOR_COMISSAO", "VALOR_OVER", "VALOR_COMISSAO_INTERMEDIARIO", "VALOR_OVER_INTERMEDIARIO",
                              "TAXA_CC_DU", "TAXA_CC_RAV", "ABATIMENTOS", "DESCONTO_TAXA_RAV", "DESCONTO_TAXA_DU",
                              "VALOR_RETIDO"})
            ds.FieldByName(QString::fromLatin1(f)).setAsCurrency(Currency());
        ds.FieldByName(u"VALOR_TOTAL"_s).setAsCurrency(moeda(l.Total));
        ds.FieldByName(u"DESCONTO"_s).setAsCurrency(moeda(l.Desconto));
        // A fixed revenue gives the share of revenue a known divisor: a commission of 50 is 25 %
        // of 200.
        ds.FieldByName(u"RECEITAS"_s).setAsCurrency(moeda("200"));
        ds.FieldByName(u"STATUS"_s).setAsInteger(0);
        ds.Post();
        ds.setReadOnly(true);
    }

    // Runs the calculation; the message of a failure, empty when none.
    QString calcular(const QString& Funcao = Vendedor, const QString& CamposMeta = u"ValorTotal"_s)
    {
        try {
            // Old results go first, then the goal's fields are loaded, since the calculation
            // measures the goal with them. All three steps are inside the try, so a failure in any
            // of them comes back as its message.
            dm->LimparResultado();
            dm->CarregarCamposMeta(Funcao, CamposMeta);
            dm->CalcularComissoesEmAberto(Funcao, Fechamento, false);
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }
    // Moves the summary to the person and tells whether there is a row. Call it before resumo()
    // and before reading the commission rows, as both follow the summary's current row.
    bool resumoDe(const QString& Pessoa) { return dm->cdsResumo->Locate(u"PESSOA_ID"_s, Pessoa); }
    TField& resumo(const char* Campo) { return dm->cdsResumo->FieldByName(QString::fromLatin1(Campo)); }
    TDmComissoesVendas& comissoes() { return *dm->VendasComissao(); }

    // Declared before the data module and so destroyed after it, because the module keeps a
    // pointer to these roles.
    std::unique_ptr<TDmFuncaoPessoa> funcoes;
    std::unique_ptr<TDmPlanoComissao> dm;
};

class CalculoComissoes : public testing::Test
{
protected:
    // The lookup is global, so one registration serves every test of the suite.
    static void SetUpTestSuite() { GetLookup().Registrar<TDmBaseVendaClient>(); }
    // The commission rows belong to the current company.
    void SetUp() override { GetParamManager().SetCompanyID(Empresa); }
};

// The share is cut at two decimals before the band is chosen, while the commission is taken on the
// full amount and rounded. With 8549.99 of 10000 the share is 85.49, the band is 80, and 2 % gives
// 170.9998, which is 171.00.
TEST_F(CalculoComissoes, TheAchievedShareIsTruncatedAndPicksTheHighestBandNotAboveIt)
{
    struct TCaso
    {
        const char* caso;
        const char* meta;
        const char* atingido;
        const char* percentual;
        int faixa; // index of bands 0, 80, 100; -1 none
        const char* comissao;
    };
    // The case of 2900 guards the arithmetic: in binary floating point 0.29 times 100 falls just
    // below 29, and cutting it would give 28.99.
    const TCaso casos[] = {
        {"85.50 %: the band of 80", "10000", "8550", "85.5", 1, "171"},
        {"85.499 % is 85.49, not 85.5", "10000", "8549.99", "85.49", 1, "171"},
        {"exactly 80", "10000", "8000", "80", 1, "160"},
        {"below 80: the band of 0", "10000", "7999.99", "79.99", 0, "80"},
        {"the whole goal", "10000", "10000", "100", 2, "300"},
        {"above every band", "10000", "25000", "250", 2, "750"},
        {"29 % of 10 000 (2 900)", "10000", "2900", "29", 0, "29"},
    };
    const char* bandas[] = {"0", "80", "100"};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new scenario for each case, so that no band, goal or line is carried over.
        Cenario s;
        s.faixa("0", {TRegraTeste{.Valor = "1"}});
        s.faixa("80", {TRegraTeste{.Valor = "2"}});
        s.faixa("100", {TRegraTeste{.Valor = "3"}});
        s.funcao(Vendedor, u"Vendedor"_s);
        s.pessoa(Ana, u"Ana"_s, c.meta);
        s.linha({.Total = c.atingido});
        ASSERT_EQ(s.calcular(), QString());
        ASSERT_TRUE(s.resumoDe(Ana));
        EXPECT_EQ(s.resumo("VALOR_META").AsCurrency(), moeda(c.atingido));
        EXPECT_EQ(s.resumo("PERCENTUAL_META").AsCurrency(), moeda(c.percentual));
        const QString faixa = s.resumo("PLANO_COMISSAO_META_ID").AsString();
        bool achou = false;
        // The summary keeps only the band's id. The search runs without the detail filter, which
        // could hide the band, and the percentage is read only once the row is found.
        s.dm->cdsPlanoComissaoMeta->ExecutarSemFiltro([&] {
            achou = s.dm->cdsPlanoComissaoMeta->LocateRecordByPk(faixa) &&
                    s.dm->META_PERCENTUAL_ATINGIDO->AsCurrency() == moeda(bandas[c.faixa]);
        });
        EXPECT_TRUE(achou) << faixa.toStdString();
        EXPECT_EQ(s.resumo("VALOR_COMISSAO").AsCurrency(), moeda(c.comissao));
        EXPECT_EQ(s.resumo("SITUACAO").AsInteger(), 0);
    }
}

// A goal of zero gives a share of zero instead of a division by zero. What follows depends on the
// plan: with a band of 0 the lines are paid and a warning is left; when the lowest band is 80,
// there is none to use and the result is an error.
TEST_F(CalculoComissoes, AZeroGoalWarnsWithAZeroBandAndIsAnErrorWithoutOne)
{
    for (const bool faixaZero : {true, false}) {
        SCOPED_TRACE(faixaZero);
        Cenario s;
        if (faixaZero)
            s.faixa("0");
        s.faixa("80", {TRegraTeste{.Valor = "2"}});
        s.funcao(Vendedor, u"Vendedor"_s);
        s.pessoa(Ana, u"Ana"_s, "0");
        s.linha({.Total = "500"});
        s.linha({.Total = "300"});
        ASSERT_EQ(s.calcular(), QString());
        ASSERT_TRUE(s.resumoDe(Ana));
        EXPECT_EQ(s.resumo("PERCENTUAL_META").AsCurrency(), Currency());
        TQueryDataSet& rows = *s.comissoes().cdsVendasComissao;
        ASSERT_EQ(rows.RecordCount(), 2);
        if (faixaZero) {
            EXPECT_EQ(s.resumo("SITUACAO").AsInteger(), 2);
            EXPECT_EQ(s.resumo("ULTIMO_ERRO").AsString(), u"Meta do mês não definida."_s);
            // The band's default rule pays 1 % of 500 and of 300, which is 5 + 3.
            EXPECT_EQ(s.resumo("VALOR_COMISSAO").AsCurrency(), moeda("8"));
        } else {
            EXPECT_EQ(s.resumo("SITUACAO").AsInteger(), 1);
            EXPECT_EQ(s.resumo("ULTIMO_ERRO").AsString(), u"Faixa de meta (0,00) não encontrada no plano."_s);
            // An error does not drop the lines: each keeps a row of value zero, marked as not
            // calculated, with the reason in its description.
            for (rows.First(); !rows.Eof(); rows.Next()) {
                EXPECT_EQ(s.comissoes().VALOR->AsCurrency(), Currency());
                EXPECT_EQ(s.comissoes().CALCULADA->AsString(), u"0"_s);
                EXPECT_TRUE(s.comissoes().DESCRICAO->AsString().endsWith(u"cálculo: Faixa de meta (0,00) não encontrada no plano."_s))
                    << s.comissoes().DESCRICAO->AsString().toStdString();
            }
        }
    }
}

TEST_F(CalculoComissoes, EachLineIsExplainedByTheRuleItFollows)
{
    struct TCaso
    {
        const char* caso;
        // Builds only the bands and rules. The role, the person and the line are added by the
        // loop, after the plan.
        std::function<void(Cenario&)> montar;
        TLinhaTeste linha;
        const char* valor;
        const char* calculo; // the explanation after "cálculo: "
        bool calculada = true;
    };
    // 2.5 % of 1000 - 100 is 22.5. The lambda that captures this rule by reference runs within the
    // test, while the rule still exists.
    const TRegraTeste descontada{.Valor = "2.5", .Sobre = u"ValorTotal;Desconto"_s};
    // A discount is subtracted even when it stands alone: 1 % of -100 is -1, though the text shows
    // the amount without a sign. A zero percentage still counts as calculated, unlike a role that
    // has no rule.
    const TCaso casos[] = {
        {"a percentage over a total less a discount", [&](Cenario& s) { s.faixa("0", {descontada}); },
         {.Total = "1000", .Desconto = "100"}, "22.5",
         "2,50% sobre Valor Total (R$ 1000,00) - Desconto (R$ 100,00)."},
        {"only subtracted fields start without a sign",
         [](Cenario& s) { s.faixa("0", {TRegraTeste{.Valor = "1", .Sobre = u"Desconto"_s}}); },
         {.Total = "1000", .Desconto = "100"}, "-1", "1,00% sobre Desconto (R$ 100,00)."},
        {"a fixed value", [](Cenario& s) { s.faixa("0", {TRegraTeste{.Tipo = u"V"_s, .Valor = "35.5"}}); }, {}, "35.5",
         "valor fixo de comissão."},
        {"a zero percentage gives nothing and says nothing",
         [](Cenario& s) { s.faixa("0", {TRegraTeste{.Valor = "0"}}); }, {}, "0", ""},
        {"a product's own row without the role's rule falls back to the general row",
         [](Cenario& s) {
             s.faixa("0", {TRegraTeste{.Valor = "4"}});
             // The product's row holds only the intermediary's 9 %. The salesperson's line finds
             // no rule there and takes the general 4 %, so 100 gives 4 and not 9 or 0.
             s.produto(Aereo, {TRegraTeste{.Funcao = Intermediario, .Valor = "9"}});
         },
         {.Total = "100"}, "4", "4,00% sobre Valor Total (R$ 100,00)."},
        {"a product's own rule goes first",
         [](Cenario& s) {
             s.faixa("0", {TRegraTeste{.Valor = "4"}});
             // The product's fixed 12 wins over the general 4 %, which would have given 4.
             s.produto(Aereo, {TRegraTeste{.Tipo = u"V"_s, .Valor = "12"}});
         },
         {.Total = "100"}, "12", "valor fixo de comissão."},
        {"the intermediary variant with an intermediary",
         [](Cenario& s) { s.faixa("0", {TRegraTeste{.Valor = "3", .Diferenciar = true, .ValorIntermediario = "1"}}); },
         {.Total = "1000", .IntermediarioID = Iris}, "10",
         " venda com Intermediário 1,00% sobre Valor Total (R$ 1000,00)."},
        {"the plain variant without an intermediary",
         [](Cenario& s) { s.faixa("0", {TRegraTeste{.Valor = "3", .Diferenciar = true, .ValorIntermediario = "1"}}); },
         {.Total = "1000"}, "30", "3,00% sobre Valor Total (R$ 1000,00)."},
        {"no rule for the role",
         [](Cenario& s) { s.faixa("0", {TRegraTeste{.Funcao = Intermediario}}); }, {}, "0",
         "Regras para a função Vendedor não encontradas no plano.", false},
        // 0.33499996 is held at four places (0.3350) before it goes to cents.
        {"the amount is held at four places, then rounded to cents",
         [](Cenario& s) { s.faixa("0", {TRegraTeste{.Valor = "3.333333"}}); }, {.Total = "10.05"}, "0.34",
         "3,33% sobre Valor Total (R$ 10,05)."},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        Cenario s;
        c.montar(s);
        s.funcao(Vendedor, u"Vendedor"_s);
        // A goal far above the lines used here keeps the share near zero, with the band of 0 as
        // the only one in the plan. It also gives the descriptions the same beginning in every
        // case.
        s.pessoa(Ana, u"Ana"_s, "1000000");
        s.linha(c.linha);
        ASSERT_EQ(s.calcular(), QString());
        ASSERT_TRUE(s.resumoDe(Ana));
        TDmComissoesVendas& cv = s.comissoes();
        ASSERT_EQ(cv.cdsVendasComissao->RecordCount(), 1);
        // In the last case, rounding straight to cents would give 0.33; through 0.3350 the result
        // is 0.34.
        EXPECT_EQ(cv.VALOR->AsCurrency(), moeda(c.valor));
        EXPECT_EQ(cv.CALCULADA->AsString(), c.calculada ? u"1"_s : u"0"_s);
        const QString descricao = cv.DESCRICAO->AsString();
        // Only the beginning and the end of the description are compared, since the share reached
        // in between changes with each line's total.
        EXPECT_TRUE(descricao.startsWith(u"Plano: Plano Teste, meta do mês: R$ 1000000,00, meta atingida: "_s))
            << descricao.toStdString();
        EXPECT_TRUE(descricao.endsWith(u", cálculo: "_s + QString::fromUtf8(c.calculo))) << descricao.toStdString();
        EXPECT_EQ(s.resumo("VALOR_COMISSAO").AsCurrency(), moeda(c.valor));
        EXPECT_EQ(s.resumo("SITUACAO").AsInteger(), c.calculada ? 0 : 1);
    }
}

// Ana starts on 5 March. Her line of the 4th counts for the goal but earns nothing; the one of the
// 5th is already paid, so the start date itself is included.
TEST_F(CalculoComissoes, TheRowCarriesTheLineAndTheSummaryItsSums)
{
    Cenario s;
    s.faixa("0", {TRegraTeste{.Valor = "10"}});
    s.funcao(Vendedor, u"Vendedor"_s);
    s.pessoa(Ana, u"Ana"_s, "10000", QDate(2026, 3, 5));
    s.linha({.Total = "1000", .Emissao = QDate(2026, 3, 4)});
    s.linha({.Total = "500", .Emissao = QDate(2026, 3, 5)});
    s.linha({.Total = "250.55", .Emissao = QDate(2026, 3, 19)});
    s.pessoa(Bruno, u"Bruno"_s, "10000");
    s.linha({.Total = "10", .Pessoa = Bruno, .VendedorID = Bruno});
    std::vector<int> progresso;
    s.dm->FOnProgress = [&progresso](int p) { progresso.push_back(p); };
    ASSERT_EQ(s.calcular(), QString());
    // With two people the steps are 50 and 100, and the end of the run reports 100 once more.
    EXPECT_EQ(progresso, (std::vector<int>{50, 100, 100})) << "per person, then the end";
    ASSERT_TRUE(s.resumoDe(Ana));
    EXPECT_EQ(s.resumo("VALOR_META").AsCurrency(), moeda("1750.55")) << "the line before the start counts for the goal";
    // 1750.55 of 10000 is 17.5055 %, cut to 17.50.
    EXPECT_EQ(s.resumo("PERCENTUAL_META").AsCurrency(), moeda("17.5"));
    // The sum of the rounded rows: 50.00 for the line of 500 and 25.06 for the one of 250.55,
    // whose 10 % is 25.055.
    EXPECT_EQ(s.resumo("VALOR_COMISSAO").AsCurrency(), moeda("75.06"));
    EXPECT_EQ(s.resumo("SALDO").AsCurrency(), moeda("75.06"));
    EXPECT_EQ(s.resumo("PESSOA").AsString(), u"Ana"_s);
    EXPECT_EQ(s.resumo("FUNCAO").AsString(), u"Vendedor"_s);
    // The calculation leaves the row unmarked.
    EXPECT_FALSE(s.resumo("GERAR").AsBoolean());
    TDmComissoesVendas& cv = s.comissoes();
    TQueryDataSet& rows = *cv.cdsVendasComissao;
    ASSERT_EQ(rows.RecordCount(), 2) << "no row before the start date";
    rows.First();
    EXPECT_EQ(cv.VALOR->AsCurrency(), moeda("50"));
    EXPECT_EQ(cv.PESSOA_ID->AsString(), Ana);
    EXPECT_EQ(cv.FUNCAO_PESSOA_ID->AsString(), Vendedor);
    EXPECT_EQ(rows.FieldByName(u"DATA_VENDA"_s).AsDate(), QDate(2026, 3, 5));
    // This id ties a commission row to its summary row.
    EXPECT_EQ(rows.FieldByName(u"RESUMO_ID"_s).AsString(), s.resumo("RESUMO_ID").AsString());
    EXPECT_EQ(rows.FieldByName(u"PERCENTUAL_RECEITA"_s).AsCurrency(), moeda("25")) << "50 of revenues 200";
    // The line retains nothing, so the balance equals the value.
    EXPECT_EQ(cv.SALDO->AsCurrency(), moeda("50"));
    EXPECT_EQ(cv.DESCRICAO->AsString(),
              u"Plano: Plano Teste, meta do mês: R$ 10000,00, meta atingida: 17,50% (R$ 1750,55), cálculo: 10,00% sobre "
              u"Valor Total (R$ 500,00)."_s);
    // The lines must come out of the run unfiltered, or the next reader would see only some of
    // them.
    EXPECT_FALSE(s.dm->cdsComissoesEmAberto->Filtered());
}

TEST_F(CalculoComissoes, PeopleWithoutPlanOrOwnLinesAndSalespeopleOutsideTheRole)
{
    Cenario s;
    s.faixa("0", {TRegraTeste{.Valor = "1"}, TRegraTeste{.Funcao = Gerente, .Valor = "0.5"}});
    s.funcao(Vendedor, u"Vendedor"_s);
    // The last argument keeps Ana in the role but without a plan, which must end in the same error
    // as Bruno, who is not in the role at all.
    s.pessoa(Ana, u"Ana"_s, "1000", {}, false);
    s.linha({.Total = "100"});
    // Bruno sells without being in the role: he comes in without a plan.
    s.linha({.Total = "300", .Pessoa = Bruno, .VendedorID = Bruno});
    ASSERT_EQ(s.calcular(), QString());
    ASSERT_EQ(s.dm->cdsResumo->RecordCount(), 2);
    for (const QString& p : {Ana, Bruno}) {
        SCOPED_TRACE(p.toStdString());
        ASSERT_TRUE(s.resumoDe(p));
        EXPECT_EQ(s.resumo("SITUACAO").AsInteger(), 1);
        EXPECT_EQ(s.resumo("ULTIMO_ERRO").AsString(), u"Plano não definido."_s);
        // The goal reached is summed even when there is no plan to pay by.
        EXPECT_EQ(s.resumo("VALOR_META").AsCurrency(), moeda(p == Ana ? "100" : "300"));
    }
    int linhas = 0;
    // Without the filter the rows of both people are counted together; with it, only those of the
    // current summary row.
    s.comissoes().cdsVendasComissao->ExecutarSemFiltro([&] { linhas = s.comissoes().cdsVendasComissao->RecordCount(); });
    EXPECT_EQ(linhas, 2) << "zero rows for the user to see";
    ASSERT_TRUE(s.resumoDe(Bruno));
    EXPECT_EQ(s.comissoes().cdsVendasComissao->RecordCount(), 1) << "the rows follow their summary";
    EXPECT_EQ(s.comissoes().PESSOA_ID->AsString(), Bruno);

    // A role over a salesperson and a company: the manager is paid on both; the one whose lines
    // are all someone else's leaves the summary.
    Cenario g;
    g.faixa("0", {TRegraTeste{.Funcao = Gerente, .Valor = "0.5"}});
    // The role is paid over one salesperson, Ana, and over a whole company.
    g.funcao(Gerente, u"Gerente"_s, {{Ana, false}, {Empresa, true}});
    g.pessoa(Iris, u"Iris"_s, "1000");
    g.pessoa(Bruno, u"Bruno"_s, "1000");
    g.linha({.Total = "1000", .Pessoa = Iris, .VendedorID = Ana});
    // Bruno is not in the role's list as a salesperson, so this sale reaches Iris through the
    // company.
    g.linha({.Total = "2000", .Pessoa = Iris, .VendedorID = Bruno});
    ASSERT_EQ(g.calcular(Gerente), QString());
    ASSERT_EQ(g.dm->cdsResumo->RecordCount(), 1);
    ASSERT_TRUE(g.resumoDe(Iris));
    // 0.5 % of 1000 + 2000. A sale that came in both ways and was counted twice would give more.
    EXPECT_EQ(g.resumo("VALOR_COMISSAO").AsCurrency(), moeda("15"));
    // Bruno is in the role, but no line names him as the one to be paid.
    EXPECT_FALSE(g.resumoDe(Bruno));
    EXPECT_EQ(g.dm->cdsResumoDetalhes->RecordCount(), 2) << "Iris's commissioned-over list";
}

TEST_F(CalculoComissoes, AnErrorReplacesTheWarningAndAComputedLineKeepsIt)
{
    Cenario s;
    s.faixa("0", {TRegraTeste{.Valor = "1"}});
    s.produto(Seguro, {TRegraTeste{.Funcao = Intermediario}});
    // The general row of the band holds the salesperson's rule; the insurance has a row of its
    // own, but no rule for the role: the general rule applies to it.
    s.funcao(Vendedor, u"Vendedor"_s);
    s.pessoa(Ana, u"Ana"_s, "0");
    s.linha({.Total = "100"});
    ASSERT_EQ(s.calcular(), QString());
    ASSERT_TRUE(s.resumoDe(Ana));
    // The goal of zero left a warning, and a line that is then calculated normally must not clear
    // it.
    EXPECT_EQ(s.resumo("SITUACAO").AsInteger(), 2);

    Cenario e;
    // The general row has a rule for the intermediary only. The insurance line therefore fails,
    // while the air ticket is paid by its product's own rule.
    e.faixa("0", {TRegraTeste{.Funcao = Intermediario}});
    e.produto(Aereo, {TRegraTeste{.Valor = "1"}});
    e.funcao(Vendedor, u"Vendedor"_s);
    e.pessoa(Ana, u"Ana"_s, "0");
    // The failing line comes first, so the test also shows that a line calculated later does not
    // take the error away.
    e.linha({.Total = "100", .Produto = Seguro});
    e.linha({.Total = "100"});
    ASSERT_EQ(e.calcular(), QString());
    ASSERT_TRUE(e.resumoDe(Ana));
    EXPECT_EQ(e.resumo("SITUACAO").AsInteger(), 1);
    EXPECT_EQ(e.resumo("ULTIMO_ERRO").AsString(), u"Regras para a função Vendedor não encontradas no plano."_s);
    // Only the air ticket pays, 1 % of 100; the error on the other line does not cancel it.
    EXPECT_EQ(e.resumo("VALOR_COMISSAO").AsCurrency(), moeda("1"));
}

// A rule not found marks one person's row, but a product row not found ends the whole run with an
// exception. What was already calculated for other people is then discarded.
TEST_F(CalculoComissoes, ABandWithoutGeneralRowStopsTheRunAndLeavesNothingToRecord)
{
    Cenario s;
    s.faixa("0", {TRegraTeste{.Valor = "1"}});
    s.funcao(Vendedor, u"Vendedor"_s);
    s.pessoa(Ana, u"Ana"_s, "1000");
    s.pessoa(Bruno, u"Bruno"_s, "1000");
    s.linha({.Total = "100", .Pessoa = Ana, .VendedorID = Ana});
    s.linha({.Total = "100", .Produto = Seguro, .Pessoa = Bruno, .VendedorID = Bruno});
    // The general row becomes the air tickets' row: the insurance finds no row at all.
    s.dm->cdsPlanoComissaoProduto->First();
    s.dm->cdsPlanoComissaoProduto->Edit();
    s.dm->PRODUTO_PRODUTO_ID->setAsString(Aereo);
    s.dm->cdsPlanoComissaoProduto->Post();
    int progresso = -1;
    s.dm->FOnProgress = [&progresso](int p) { progresso = p; };
    EXPECT_EQ(s.calcular(), u"Registro não encontrado."_s);
    EXPECT_EQ(s.dm->cdsResumo->RecordCount(), 0);
    EXPECT_EQ(s.comissoes().cdsVendasComissao->RecordCount(), 0) << "Ana's row was computed first";
    // Ana is the first of two people, so the run had reported 50 when Bruno's line stopped it.
    EXPECT_EQ(progresso, 50);
    // Both datasets must have their controls enabled again on the way out of the exception, or
    // they would stay frozen for whoever displays them.
    EXPECT_FALSE(s.dm->cdsResumo->ControlsDisabled());
    EXPECT_FALSE(s.comissoes().cdsVendasComissao->ControlsDisabled());

    // A list with nothing but a blank counts as empty, and is refused even after the failed run
    // before it.
    EXPECT_EQ(s.calcular(Vendedor, u" "_s), u"Campos para cálculo da Meta não definidos."_s);
}

// Measured by the discount alone, the goal reached is negative. The plan has a band of 0, but it
// is not used: the result is an error.
TEST_F(CalculoComissoes, ANegativeGoalBaseIsAnErrorInReais)
{
    Cenario s;
    s.faixa("0");
    s.funcao(Vendedor, u"Vendedor"_s);
    s.pessoa(Ana, u"Ana"_s, "1000");
    s.linha({.Total = "100", .Desconto = "1234.56"});
    ASSERT_EQ(s.calcular(Vendedor, u"Desconto"_s), QString());
    ASSERT_TRUE(s.resumoDe(Ana));
    EXPECT_EQ(s.resumo("VALOR_META").AsCurrency(), moeda("-1234.56"));
    // 1234.56 of 1000 is 123.456 %; rounding down would have given -123.46.
    EXPECT_EQ(s.resumo("PERCENTUAL_META").AsCurrency(), moeda("-123.45")) << "truncated toward zero";
    EXPECT_EQ(s.resumo("SITUACAO").AsInteger(), 1);
    // This message groups the thousands and puts the sign before "R$", unlike the amounts in the
    // row descriptions.
    EXPECT_EQ(s.resumo("ULTIMO_ERRO").AsString(), u"Valor da meta atingida (-R$ 1.234,56) é negativo."_s);
    // The line still gets its row, marked as not calculated.
    EXPECT_EQ(s.comissoes().CALCULADA->AsString(), u"0"_s);
}

} // namespace calculo_teste
