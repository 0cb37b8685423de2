// The CVC statement close: the line rule over the period's receipts, and the period rule over the
// earliest open line the local server finds.
#include "CVCTeste.h"

#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/CVCFechamentoExtratoFechar.h"
#include "imports/DmCVCFechamentoExtratoClient.h"
#include "imports/CVCFechamentoExtratoItensFatura.h"
#include "imports/CVCFechamentoExtratoValidacao.h"
#include "imports/CVCFechamentoExtratoValidadorPeriodo.h"
#include "imports/DmFechamentoExtratoCVCDetalhes.h"
#include "imports/RegistrarImports.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced directly, so the text must be an amount Currency::parse
// accepts, with a dot as decimal mark. Cases below go down to four decimals, as in 500.0001.
Currency valorFechamento(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Filled by position in the case tables: {"R1", "100", 4, "-500"} is receipt R1, sale 100,
// movement type 4, value -500. Swapping the first two fields would still compile, since both are
// text.
struct TIrmaoTeste
{
    const char* Recibo;
    const char* Venda;
    int Tipo;
    const char* Valor;
};

// One row of the rule table, also filled by position. Venda stands last because it has a default:
// rows that leave it out belong to sale 100, and the test of lines without a sale passes an empty
// text there.
struct TCasoLinha
{
    const char* Nome;
    std::vector<TIrmaoTeste> Irmaos; // the other lines of the period
    int Tipo;
    const char* Situacao;
    bool ProdutoCancelado;
    const char* SaldoExtrato;
    const char* SaldoVenda;
    const char* SaldoOPFAX;
    bool Valido;
    const char* Venda = "100";
};

// The line under test is always in the list itself, as the close builds it.
bool rodarCaso(const TCasoLinha& c)
{
    // Has to outlive validacao, which receives its address and not the list itself.
    TCVCFechamentoExtratoRecibos recibos;
    // Siblings are loaded before the line under test, with their own receipt and sale, so a case
    // can place one outside the group that the rule looks at.
    for (const TIrmaoTeste& i : c.Irmaos)
        recibos.Adicionar(QString::fromLatin1(i.Recibo), QString::fromLatin1(i.Venda), valorFechamento(i.Valor), i.Tipo);
    // The line goes in under receipt R1 with its statement balance as value. A sibling therefore
    // counts for it when it also has R1 and the same sale, and a type 4 line finds itself as the
    // deletion of its own group.
    recibos.Adicionar(u"R1"_s, QString::fromLatin1(c.Venda), valorFechamento(c.SaldoExtrato), c.Tipo);
    TCVCFechamentoExtratoValidacao validacao(&recibos);
    TItemFechamentoExtrato item;
    item.NumeroRecibo = u"R1"_s;
    item.VendaNumero = QString::fromLatin1(c.Venda);
    item.SituacaoVenda = QString::fromLatin1(c.Situacao);
    item.TipoMovimento = c.Tipo;
    item.ProdutoCancelado = c.ProdutoCancelado;
    item.SaldoExtrato = valorFechamento(c.SaldoExtrato);
    item.SaldoVenda = valorFechamento(c.SaldoVenda);
    item.SaldoOPFAX = valorFechamento(c.SaldoOPFAX);
    return validacao.Valido(item);
}

TEST(CVCFechamentoLinha, RegraPorTipoDeMovimento)
{
    // After the sibling list the columns are type, sale status, product cancelled, statement
    // balance, sale balance, OPFAX balance and expected result. The numbers are picked to show
    // which pair is compared. For a type 3 line with a type 1 sibling, balances 80, 150, 150 pass
    // and 150, 80, 150 fail, so the sale balance is held against the OPFAX balance. When the OPFAX
    // balance is 0 the statement balance takes its place: 80, 80, 0 passes and 80, 150, 0 fails.
    const TCasoLinha casos[] = {
        // deletions rule every line of their receipt and sale, the deletion line itself included
        {"exclusao com venda aberta e produto ativo", {}, 4, "A", false, "-500", "500", "0", false},
        {"exclusao com venda cancelada", {}, 5, "C", false, "-500", "500", "0", true},
        {"exclusao com produto cancelado e saldo zero", {}, 6, "A", true, "-500", "0", "0", true},
        {"exclusao com produto cancelado e saldo aberto", {}, 6, "F", true, "-500", "10", "0", false},
        {"venda com irmao de exclusao", {{"R1", "100", 4, "-500"}}, 0, "F", false, "500", "500", "0", false},
        {"venda com irmao de exclusao e venda cancelada", {{"R1", "100", 4, "-500"}}, 0, "C", false, "500", "1", "0", true},
        // OPFAX entry
        {"lancamento OPFAX com produto ativo", {}, 1, "A", false, "300", "0", "300", true},
        {"lancamento OPFAX com produto cancelado", {}, 2, "F", true, "300", "0", "300", false},
        {"lancamento OPFAX estornado (13)", {{"R1", "100", 13, "-300"}}, 1, "F", true, "300", "0", "0", true},
        {"lancamento OPFAX estornado (14)", {{"R1", "100", 14, "-300"}}, 2, "F", true, "300", "0", "0", true},
        // OPFAX write-off
        {"baixa com lancamento OPFAX e saldo OPFAX igual", {{"R1", "100", 1, "150"}}, 3, "F", false, "80", "150", "150", true},
        {"baixa com lancamento OPFAX e saldo OPFAX diferente", {{"R1", "100", 1, "150"}}, 3, "F", false, "150", "80", "150", false},
        {"baixa com saldo OPFAX zero compara o extrato", {{"R1", "100", 1, "150"}}, 3, "F", false, "80", "80", "0", true},
        {"baixa com saldo OPFAX zero e extrato diferente", {{"R1", "100", 1, "150"}}, 3, "F", false, "80", "150", "0", false},
        {"baixa sem lancamento compara o extrato", {}, 3, "F", false, "80", "80", "150", true},
        {"baixa com exclusao da baixa de valor oposto", {{"R1", "100", 7, "-80.00"}}, 3, "A", false, "80.00", "1", "0", true},
        {"baixa com exclusao da baixa de outro valor", {{"R1", "100", 7, "-79.99"}}, 3, "A", false, "80.00", "1", "0", false},
        {"baixa com estorno da baixa", {{"R1", "100", 15, "-80"}}, 3, "A", false, "80", "1", "0", true},
        {"baixa de venda aberta", {}, 3, "A", false, "80", "80", "0", false},
        // deletion of a write-off
        {"exclusao de baixa", {}, 7, "A", false, "-80", "999", "0", true},
        // reversals
        {"estorno com produto cancelado e venda aberta", {}, 12, "A", true, "-200", "0", "0", false},
        {"estorno com venda cancelada", {}, 12, "C", false, "-200", "999", "5", true},
        {"estorno com produto cancelado, venda fechada, saldo zero", {}, 12, "F", true, "-200", "0", "0", true},
        {"estorno com produto ativo, venda fechada, saldo zero", {}, 12, "F", false, "-200", "0", "0", false},
        {"estorno com produto cancelado, venda fechada, saldo aberto", {}, 12, "F", true, "-200", "-200", "0", false},
        {"estorno OPFAX 14 como o estorno", {}, 14, "F", true, "-200", "0", "0", true},
        {"estorno OPFAX 13 so com venda cancelada", {}, 13, "F", true, "-200", "0", "0", false},
        {"estorno OPFAX 13 com venda cancelada", {}, 13, "C", false, "-200", "9", "0", true},
        {"estorno da baixa com venda aberta", {}, 15, "A", false, "-80", "9", "0", true},
        {"estorno da baixa com venda fechada", {}, 15, "F", false, "-80", "-80", "0", false},
        {"estorno da baixa com estorno OPFAX", {{"R1", "100", 13, "-80"}}, 15, "F", false, "-80", "9", "0", true},
        // commission recovery
        {"recuperacao com produto ativo e saldo zero", {}, 17, "F", false, "-50", "0", "0", false},
        {"recuperacao com produto cancelado e saldo zero", {}, 17, "A", true, "-50", "0", "0", true},
        {"recuperacao com produto cancelado e saldo aberto", {}, 17, "F", true, "-50", "5", "0", false},
        // default rule, pass-through included
        {"venda fechada com saldo igual ao extrato", {}, 0, "F", false, "500", "500", "0", true},
        {"venda aberta com saldo igual ao extrato", {}, 0, "A", false, "500", "500", "0", false},
        {"repasse fechado com saldo igual", {}, 19, "F", false, "500.0001", "500.0001", "0", true},
        {"repasse fechado com saldo diferente", {}, 19, "F", false, "500", "499.99", "0", false},
        {"repasse com estorno", {{"R1", "100", 12, "-500"}}, 19, "A", false, "500", "1", "0", true},
        {"codigo sem regra propria", {}, 9, "F", false, "500", "500", "0", true},
        // siblings must share receipt and sale
        {"estorno de outra venda nao conta", {{"R1", "200", 12, "-500"}}, 0, "F", false, "500", "1", "0", false},
        {"estorno de outro recibo nao conta", {{"R2", "100", 12, "-500"}}, 0, "F", false, "500", "1", "0", false},
        {"exclusao de outra venda nao conta", {{"R1", "200", 4, "-500"}}, 0, "F", false, "500", "500", "0", true},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the case name
    // tells which one failed.
    for (const TCasoLinha& c : casos)
        EXPECT_EQ(rodarCaso(c), c.Valido) << c.Nome;
}

TEST(CVCFechamentoLinha, SemVendaValeParaTodoTipo)
{
    // Runs 21 types against 3 statuses, 63 combinations, including codes that have no rule of
    // their own.
    for (int tipo = 0; tipo <= 20; ++tipo)
        for (const char* situacao : {"", "A", "C"}) {
            // Everything but the empty sale speaks against the line: a type 4 sibling shares its
            // receipt and empty sale, and the balances 10, -3 and 7 all differ. A valid result for
            // every type shows that the missing sale is decided before the rules by type.
            TCasoLinha c{"sem venda", {{"R1", "", 4, "1"}}, tipo, situacao, true, "10", "-3", "7", true, ""};
            EXPECT_TRUE(rodarCaso(c)) << tipo << situacao;
        }
}

// The index is rebuilt after the list changes: a lookup before and after an addition.
TEST(CVCFechamentoLinha, ListaRefeitaAposAlteracao)
{
    TCVCFechamentoExtratoRecibos recibos;
    recibos.Adicionar(u"R1"_s, u"100"_s, valorFechamento("10"), 0);
    // This lookup must stay ahead of the second Adicionar. Without it the index would first be
    // built with both lines present, and an index left stale by an addition would go unnoticed.
    EXPECT_FALSE(recibos.LocalizarEstorno(u"R1"_s, u"100"_s));
    recibos.Adicionar(u"R1"_s, u"100"_s, valorFechamento("-10"), 12);
    EXPECT_TRUE(recibos.LocalizarEstorno(u"R1"_s, u"100"_s));
    // Receipts are matched with case: r1 does not find the reversal stored under R1.
    EXPECT_FALSE(recibos.LocalizarEstorno(u"r1"_s, u"100"_s));
    // Clearing must drop the index as well as the lines, or the reversal found just before would
    // still be reported.
    recibos.Limpar();
    EXPECT_FALSE(recibos.LocalizarEstorno(u"R1"_s, u"100"_s));
    EXPECT_EQ(recibos.Count(), 0);
}

TEST(CVCFechamentoPeriodo, SegundaDaSemana)
{
    // The week starts on Monday, so the weekday decides how far to go back. 1 March 2025 is a
    // Saturday, five days after Monday 24 February; 1 January 2025 is a Wednesday, two days after
    // 30 December 2024.
    const std::pair<QDate, QDate> casos[] = {
        {QDate(2025, 1, 8), QDate(2025, 1, 6)},  // Wednesday
        {QDate(2025, 1, 6), QDate(2025, 1, 6)},  // Monday itself
        {QDate(2025, 1, 12), QDate(2025, 1, 6)}, // Sunday: six days back
        {QDate(2025, 3, 1), QDate(2025, 2, 24)}, // across a month
        {QDate(2025, 1, 1), QDate(2024, 12, 30)}, // across a year
    };
    for (const auto& [data, segunda] : casos)
        EXPECT_EQ(TCVCFechamentoExtratoValidadorPeriodo::SegundaDaSemana(data), segunda) << data.toString().toStdString();
}

// Fixture for the tests that write to the demo database. Its rows share the id prefix fech-teste-,
// which is how limpar finds them again, so a new helper must keep that prefix or its rows will
// outlive the test.
class CVCFechamentoServidor : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        // Cleans before the test as well as after it, so rows left by an interrupted run cannot
        // become the earliest open line.
        limpar();
        // The lower bound keeps statement lines dated before 2025 out of the search; a test that
        // needs another bound sets it again itself.
        definirInicio(u"2025-01-01"_s);
    }
    void TearDown() override
    {
        // A skipped test leaves rows and settings untouched, but the base TearDown runs either
        // way.
        if (!IsSkipped()) {
            limpar();
            TParamItem& item = GetParamManager().ParamByName(u"CVC_InicioValidacaoFechamento"_s);
            // Puts back the setting's default, not the value it held before the test.
            item.SetValueByCompany(financedemo::EmpresaCentral, item.DefaultValue());
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void limpar()
    {
        // The order matters. The first DELETE finds the entries through the items that carry a
        // test line, so it has to run while those items still exist. The third removes entries of
        // the helper fechar by their description, even when no item leads to them any more.
        executarDemo("DELETE FROM financeiro WHERE financeiro_id IN (SELECT financeiro_id FROM financeiro_item "
                     "WHERE cvc_extrato_id LIKE 'fech-teste-%'); "
                     "DELETE FROM financeiro_item WHERE cvc_extrato_id LIKE 'fech-teste-%'; "
                     "DELETE FROM financeiro WHERE descricao = 'Fechamento teste'; "
                     "DELETE FROM cvc_extrato WHERE cvc_extrato_id LIKE 'fech-teste-%'");
    }
    // Takes a QVariant so that a test can pass text or, with an empty QVariant, no start date at
    // all.
    static void definirInicio(const QVariant& v)
    {
        GetParamManager().ParamByName(u"CVC_InicioValidacaoFechamento"_s).SetValueByCompany(financedemo::EmpresaCentral, v);
    }
    // Inserts one statement line for the demo company. The id gives both the key and the receipt
    // number: "04" becomes fech-teste-04 with receipt 888004. The date is ISO text, and excluido
    // "1" marks the line as deleted.
    static void linha(const char* id, const char* data, int tipo = 0, const char* excluido = "0")
    {
        executarDemo(QByteArray("INSERT INTO cvc_extrato (cvc_extrato_id, empresa_id, numero_recibo, data_movimentacao, "
                                "tipo_movimento_id, excluido) VALUES ('fech-teste-") + id + "', '"
                     + financedemo::EmpresaCentral.toUtf8() + "', '8880" + id + "', '" + data + "', "
                     + QByteArray::number(tipo) + ", '" + excluido + "')");
    }
    // The line carried by an item of an entry, as a close leaves it.
    static void fechar(const char* id, bool cancelado = false)
    {
        // One statement does both inserts: the WITH part creates the entry and returns its
        // generated id, and the second INSERT hangs the item on it. What closes the line is the
        // item's cvc_extrato_id together with an entry that is not cancelled.
        executarDemo(QByteArray("WITH f AS (INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, "
                                "pessoa_id, valor, cancelado) VALUES ('") + financedemo::EmpresaCentral.toUtf8()
                     + "', 'Fechamento teste', '2025-03-10', 'D', '00aa557c-87a5-4b76-ba6a-36db40252006', 10, '"
                     + (cancelado ? "1" : "0") + "') RETURNING financeiro_id) "
                     "INSERT INTO financeiro_item (financeiro_id, empresa_id, pessoa_id, cliente_fornecedor, tipo, valor, "
                     "cvc_extrato_id) SELECT f.financeiro_id, '" + financedemo::EmpresaCentral.toUtf8()
                     + "', '00aa557c-87a5-4b76-ba6a-36db40252006', 'F', 'CVC', 10, 'fech-teste-" + id + "' FROM f");
    }
};

TEST_F(CVCFechamentoServidor, MenorDataEmAbertoEPeriodoProposto)
{
    linha("01", "2024-12-20");       // before the start setting: never blocks
    linha("02", "2025-01-03");       // closed
    fechar("02");
    linha("03", "2025-01-05", 0, "1"); // marked deleted
    linha("04", "2025-01-08");
    linha("05", "2025-01-20");
    // With false the search covers movement types in general; with true it is limited to type 19.
    TCVCFechamentoExtratoValidadorPeriodo periodo(false);
    EXPECT_EQ(periodo.MenorDataEmAberto(), QDate(2025, 1, 8));
    // The proposed start is the Monday of the week holding the earliest open line: 8 January 2025
    // is a Wednesday, so the 6th.
    EXPECT_EQ(periodo.DataInicioProximoPeriodo(), QDate(2025, 1, 6));
    EXPECT_TRUE(periodo.Valido(QDate(2025, 1, 8)));
    EXPECT_TRUE(periodo.Valido(QDate(2024, 6, 1)));
    EXPECT_FALSE(periodo.Valido(QDate(2025, 1, 9)));
    EXPECT_NO_THROW(periodo.Validar(QDate(2025, 1, 6)));
    try {
        periodo.Validar(QDate(2025, 1, 13));
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        // The message names the Monday of the open week, 06/01/2025, and not the 8th on which the
        // line falls. The line break in it is a carriage return plus line feed.
        EXPECT_EQ(e.message(), u"Existem períodos anteriores em aberto desde 06/01/2025.\r\nFeche-os antes de continuar."_s);
    }

    // Closing the line moves the earliest open date on; an entry cancelled afterwards frees it.
    fechar("04");
    // The validator is asked to look the date up again after the database changes; reading
    // MenorDataEmAberto without this step is not what the test relies on.
    periodo.Atualizar();
    EXPECT_EQ(periodo.MenorDataEmAberto(), QDate(2025, 1, 20));
    executarDemo("UPDATE financeiro SET cancelado = '1' WHERE financeiro_id = (SELECT financeiro_id FROM financeiro_item "
                 "WHERE cvc_extrato_id = 'fech-teste-04')");
    periodo.Atualizar();
    EXPECT_EQ(periodo.MenorDataEmAberto(), QDate(2025, 1, 8));
}

TEST_F(CVCFechamentoServidor, SomenteRepasseDaMaster)
{
    // The type 0 line is the earlier of the two on purpose: if the restriction to type 19 were
    // lost, the second validator would answer the 8th instead of the 12th.
    linha("11", "2025-01-08", 0);
    linha("12", "2025-01-12", 19); // a Sunday
    TCVCFechamentoExtratoValidadorPeriodo todos(false);
    EXPECT_EQ(todos.MenorDataEmAberto(), QDate(2025, 1, 8));
    TCVCFechamentoExtratoValidadorPeriodo repasse(true);
    EXPECT_EQ(repasse.MenorDataEmAberto(), QDate(2025, 1, 12));
    // Sunday 12 January belongs to the week that began on the 6th, so the proposal goes back six
    // days and not forward to the 13th.
    EXPECT_EQ(repasse.DataInicioProximoPeriodo(), QDate(2025, 1, 6));

    TDmCVCFechamentoExtratoMenorDataEmAbertoClient cliente(nullptr, true);
    // The object is built directly on the stack and not through a Criar factory, so
    // AfterConstruction is called by hand before its dataset is used.
    cliente.AfterConstruction();
    const TParams& params = cliente.cds->Params();
    ASSERT_EQ(params.Count(), 4);
    // The same name stands at positions 0 and 1 with different values, 19 and null, so the
    // parameters have to be read by position. A lookup by name could not tell the two apart.
    EXPECT_EQ(params[0].Name, u"TIPO_MOVIMENTO"_s);
    EXPECT_EQ(params[1].Name, u"TIPO_MOVIMENTO"_s);
    EXPECT_EQ(params[0].Value.toInt(), 19);
    EXPECT_TRUE(params[1].IsNull());
    EXPECT_EQ(params[2].Value.toString(), financedemo::EmpresaCentral);
    // This date is the start setting written by SetUpImportacao, so changing the fixture's default
    // start changes this expectation too.
    EXPECT_EQ(params[3].Value.toDate(), QDate(2025, 1, 1));
}

// The setting's default (empty) sets no lower bound; a start after every line leaves none open.
TEST_F(CVCFechamentoServidor, InicioDaValidacao)
{
    // With no lower bound every open line of the demo company competes, so this date must be older
    // than any other. 3 January 2001 is a Wednesday, which gives Monday 1 January as the proposed
    // start.
    linha("21", "2001-01-03");
    definirInicio(QVariant());
    EXPECT_EQ(TDmCVCFechamentoExtratoMenorDataEmAbertoClient::InicioValidacaoFechamento(), QDate());
    {
        TCVCFechamentoExtratoValidadorPeriodo periodo(false);
        EXPECT_EQ(periodo.MenorDataEmAberto(), QDate(2001, 1, 3));
        EXPECT_EQ(periodo.DataInicioProximoPeriodo(), QDate(2001, 1, 1));
    }
    // A start in 2199 lies after the lines, so none is open: the earliest date comes back invalid,
    // the proposal falls back to the Monday of the current week, and any start date is accepted.
    definirInicio(u"2199-01-01"_s);
    {
        TCVCFechamentoExtratoValidadorPeriodo periodo(false);
        EXPECT_FALSE(periodo.MenorDataEmAberto().isValid());
        EXPECT_EQ(periodo.DataInicioProximoPeriodo(),
                  TCVCFechamentoExtratoValidadorPeriodo::SegundaDaSemana(QDate::currentDate()));
        EXPECT_TRUE(periodo.Valido(QDate(2199, 6, 1)));
        EXPECT_NO_THROW(periodo.Validar(QDate(2199, 6, 1)));
    }
    // The setting has to hold an ISO date. Day-first text raises the validation error as soon as
    // the validator is constructed, instead of counting as no bound.
    definirInicio(u"10/01/2025"_s);
    EXPECT_THROW(TCVCFechamentoExtratoValidadorPeriodo(false), EValidationError);
}

} // namespace

namespace {

// Builds a statement line that belongs to a sale, has receipt 123456 and is dated 3 March 2025.
// IncluirItemAdicional is not set here, so a test of extra items has to turn it on itself.
TLinhaFechamentoExtrato linhaFatura(const char* id, const char* produto, const char* saldo, const char* saldoOpfax = "0",
                                   const char* opfax = "0")
{
    TLinhaFechamentoExtrato l;
    l.ExtratoID = QString::fromLatin1(id);
    l.NumeroRecibo = u"123456"_s;
    l.VendaProdutoID = QString::fromLatin1(produto);
    l.TemVenda = true;
    l.Saldo = valorFechamento(saldo);
    l.SaldoOPFAX = valorFechamento(saldoOpfax);
    l.OPFAX = valorFechamento(opfax);
    l.DataMovimentacao = QDate(2025, 3, 3);
    return l;
}

// The due date defaults to an invalid QDate, since matching goes by product, type and value; the
// due date matters for the extra items.
TItemFaturaFechamento itemFatura(const char* produto, const char* tipo, const char* valor, QDate vencimento = QDate())
{
    return TItemFaturaFechamento{QString::fromLatin1(produto), QString::fromLatin1(tipo), valorFechamento(valor), vencimento};
}

struct TCasoVinculo
{
    const char* Nome;
    QList<TLinhaFechamentoExtrato> Linhas;
    QList<TItemFaturaFechamento> Itens;
    QList<int> Esperado; // item of each line; empty: the not-found error
};

TEST(CVCFechamentoItensFatura, VinculoPorProdutoEValor)
{
    const TCasoVinculo casos[] = {
        {"saldo igual ao valor a gerar", {linhaFatura("e1", "p1", "300")}, {itemFatura("p1", "FAT", "300")}, {0}},
        {"saldo OPFAX igual ao valor a gerar", {linhaFatura("e1", "p1", "0", "300")},
         {itemFatura("p1", "FAT", "120"), itemFatura("p1", "FAT", "300")}, {1}},
        {"outro produto nao conta", {linhaFatura("e1", "p1", "300")}, {itemFatura("p2", "FAT", "300")}, {}},
        {"reembolso pelo OPFAX positivo", {linhaFatura("e1", "p1", "-120", "0", "120")}, {itemFatura("p1", "RMB", "-120")}, {0}},
        {"reembolso pelo OPFAX negativo", {linhaFatura("e1", "p1", "5", "0", "-120")}, {itemFatura("p1", "RMB", "-120")}, {0}},
        {"reembolso nunca pelo saldo", {linhaFatura("e1", "p1", "-120", "-120", "0")}, {itemFatura("p1", "RMB", "-120")}, {}},
        {"valor exato em quatro casas", {linhaFatura("e1", "p1", "300.0001")}, {itemFatura("p1", "FAT", "300")}, {}},
        {"primeiro item na ordem da fatura", {linhaFatura("e1", "p1", "300", "50")},
         {itemFatura("p1", "FAT", "50"), itemFatura("p1", "FAT", "300")}, {0}},
        // two lines of one product and value: each takes its own item
        {"duas linhas, dois itens", {linhaFatura("e1", "p1", "500"), linhaFatura("e2", "p1", "500")},
         {itemFatura("p1", "FAT", "500"), itemFatura("p1", "FAT", "500")}, {0, 1}},
        {"duas linhas, um item", {linhaFatura("e1", "p1", "500"), linhaFatura("e2", "p1", "500")},
         {itemFatura("p1", "FAT", "500")}, {}},
        {"entrada e estorno do mesmo produto", {linhaFatura("e1", "p1", "500"), linhaFatura("e2", "p1", "-500")},
         {itemFatura("p1", "FAT", "-500"), itemFatura("p1", "FAT", "500")}, {1, 0}},
        {"estorno de -200", {linhaFatura("e1", "p1", "-200")}, {itemFatura("p1", "FAT", "-200")}, {0}},
    };
    for (const TCasoVinculo& c : casos) {
        if (c.Esperado.isEmpty()) {
            // A single line without an item makes the whole call fail, even when another line
            // found its match, as in the case of two lines and one item.
            EXPECT_THROW(TCVCFechamentoExtratoItensFatura::Vincular(c.Linhas, c.Itens, u"cvc"_s, u"emp"_s), EValidationError)
                << c.Nome;
            continue;
        }
        const auto r = TCVCFechamentoExtratoItensFatura::Vincular(c.Linhas, c.Itens, u"cvc"_s, u"emp"_s);
        EXPECT_EQ(r.ItemDaLinha, c.Esperado) << c.Nome;
        // No line here asks for an extra item, so a link must not create one as a side effect.
        EXPECT_TRUE(r.Adicionais.isEmpty()) << c.Nome;
    }
}

TEST(CVCFechamentoItensFatura, MensagemDoItemNaoLocalizado)
{
    try {
        // One cent of difference is enough to miss the item. The message then shows the line's
        // receipt and balance, 50,00, and not the 49.99 found on the invoice.
        TCVCFechamentoExtratoItensFatura::Vincular({linhaFatura("e1", "p1", "50")}, {itemFatura("p1", "FAT", "49.99")},
                                                   u"cvc"_s, u"emp"_s);
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Item 123456 - R$ 50,00 não localizado na fatura."_s);
    }
}

TEST(CVCFechamentoItensFatura, ItensAdicionais)
{
    // The three lines separate the reasons for the item type. This one has a balance of 35 but no
    // sale and becomes CVC; the next has a sale but a zero balance and becomes CVC too; the last
    // has both and becomes FAT.
    TLinhaFechamentoExtrato semVenda = linhaFatura("e1", "", "35");
    semVenda.TemVenda = false;
    semVenda.IncluirItemAdicional = true;
    TLinhaFechamentoExtrato zerada = linhaFatura("e2", "p2", "0");
    zerada.IncluirItemAdicional = true;
    TLinhaFechamentoExtrato comSaldo = linhaFatura("e3", "p3", "35");
    comSaldo.IncluirItemAdicional = true;
    comSaldo.DataMovimentacao = QDate(2025, 3, 4);
    const QList<TLinhaFechamentoExtrato> linhas{semVenda, zerada, comSaldo};

    // Without invoice rows each falls due on its own movement date.
    auto r = TCVCFechamentoExtratoItensFatura::Vincular(linhas, {}, u"pessoa-cvc"_s, u"emp"_s);
    // An ASSERT, because the checks below index the list up to position 2.
    ASSERT_EQ(r.Adicionais.size(), 3);
    // A line that becomes an extra item is not linked to an invoice row, and -1 marks that. Code
    // using ItemDaLinha must test for it before indexing the invoice items.
    EXPECT_EQ(r.ItemDaLinha, (QList<int>{-1, -1, -1}));
    const QStringList tipos{r.Adicionais[0].TipoItem, r.Adicionais[1].TipoItem, r.Adicionais[2].TipoItem};
    EXPECT_EQ(tipos, (QStringList{u"CVC"_s, u"CVC"_s, u"FAT"_s}));
    EXPECT_EQ(r.Adicionais[0].Vencimento, QDate(2025, 3, 3));
    EXPECT_EQ(r.Adicionais[2].Vencimento, QDate(2025, 3, 4));
    // An empty product id arrives as an invalid QVariant and not as empty text.
    EXPECT_FALSE(r.Adicionais[0].ProdutoID.isValid());
    EXPECT_EQ(r.Adicionais[1].ProdutoID.toString(), u"p2"_s);
    EXPECT_EQ(r.Adicionais[2].ExtratoID.toString(), u"e3"_s);
    EXPECT_EQ(r.Adicionais[2].PessoaID, u"pessoa-cvc"_s);
    EXPECT_EQ(r.Adicionais[2].EmpresaID, u"emp"_s);
    EXPECT_EQ(r.Adicionais[2].ClienteFornecedor, u"F"_s);
    EXPECT_EQ(r.Adicionais[2].Moeda, u"BRL"_s);
    EXPECT_EQ(r.Adicionais[2].Valor, valorFechamento("35"));
    // The new ids are 36 characters long, lower case and different from one another.
    EXPECT_EQ(r.Adicionais[0].ID.size(), 36);
    EXPECT_EQ(r.Adicionais[0].ID, r.Adicionais[0].ID.toLower());
    EXPECT_NE(r.Adicionais[0].ID, r.Adicionais[1].ID);

    // With rows due 10 and 25 March every extra item falls due on the 25th.
    r = TCVCFechamentoExtratoItensFatura::Vincular(
        linhas, {itemFatura("x", "FAT", "1", QDate(2025, 3, 10)), itemFatura("x", "FAT", "1", QDate(2025, 3, 25))},
        u"pessoa-cvc"_s, u"emp"_s);
    for (const TItemAdicional& a : r.Adicionais)
        EXPECT_EQ(a.Vencimento, QDate(2025, 3, 25));
}

} // namespace

namespace {

// Inherits cleaning and start date from the server fixture, and adds lines with product, balance
// and OPFAX.
class CVCFechamentoDetalhes : public CVCFechamentoServidor
{
protected:
    static void linhaProduto(const char* id, int tipo, const char* produto, const char* saldo, const char* opfax = "0",
                             const char* recibo = "88800100")
    {
        executarDemo(QByteArray("INSERT INTO cvc_extrato (cvc_extrato_id, empresa_id, numero_recibo, data_movimentacao, "
                                "tipo_movimento_id, vendas_produtos_id, saldo, opfax) VALUES ('fech-teste-") + id + "', '"
                     + financedemo::EmpresaCentral.toUtf8() + "', '" + recibo + "', '2025-02-03', "
                     + QByteArray::number(tipo) + ", " + (produto ? "'" + QByteArray(produto) + "'" : QByteArray("NULL"))
                     + ", " + saldo + ", " + opfax + ")");
    }
    // Opens the list without a date condition, so it may hold more than the test's own lines. The
    // tests therefore locate rows by id and compare totals with RecordCount instead of a fixed
    // number.
    static std::unique_ptr<TDmFechamentoExtratoCVCDetalhes> abrir()
    {
        std::unique_ptr<TDmFechamentoExtratoCVCDetalhes> dm(TCustomDM::Criar<TDmFechamentoExtratoCVCDetalhes>());
        dm->cds->Open();
        return dm;
    }
};

TEST_F(CVCFechamentoDetalhes, ValorAFaturarEProdutos)
{
    linhaProduto("31", 1, "fech-vp-1", "500");
    linhaProduto("32", 3, "fech-vp-1", "-500");
    linhaProduto("33", 13, "fech-vp-2", "0", "-200", "88800200");
    linhaProduto("34", 0, "fech-vp-2", "70", "0", "88800201");
    linhaProduto("35", 17, nullptr, "-30", "0", "88800300");
    auto dm = abrir();
    ASSERT_TRUE(dm->cds->Locate(u"CVC_EXTRATO_ID"_s, u"fech-teste-31"_s));
    EXPECT_EQ(dm->Recibos().Count(), dm->cds->RecordCount());

    const TValorFaturar v1 = dm->ObterValorFaturar(u"fech-vp-1"_s);
    EXPECT_FALSE(v1.GerarSaldo);
    // The type 3 line of -500 does not reduce the amount: the expected value is the 500 of the
    // type 1 line, not a sum of 0.
    EXPECT_EQ(v1.Valor, valorFechamento("500"));
    const TValorFaturar v2 = dm->ObterValorFaturar(u"fech-vp-2"_s);
    EXPECT_TRUE(v2.GerarSaldo);
    EXPECT_EQ(v2.Valor, valorFechamento("-130")); // the reversal's OPFAX, not its balance
    // Both products' lines go in as items of their own here (no open sale balance): their
    // balances are in ItensAdicionais, so the close leaves them out of the supplier items; the
    // reversal's OPFAX stays there.
    EXPECT_EQ(v1.ItensAdicionais, valorFechamento("500"));
    EXPECT_EQ(v2.ItensAdicionais, valorFechamento("70"));
    // A product with no line in the period is not an error: it yields a zero value with GerarSaldo
    // set.
    const TValorFaturar nenhum = dm->ObterValorFaturar(u"fech-vp-nenhum"_s);
    EXPECT_TRUE(nenhum.GerarSaldo);
    EXPECT_EQ(nenhum.Valor, Currency());

    QStringList ids;
    // Products are listed once however many lines they have: fech-vp-1 has two. Lines without a
    // product share one empty entry, so a caller must be ready for an empty id.
    dm->PreencherIDsProdutosVendaAFaturar(ids);
    EXPECT_EQ(ids.count(u"fech-vp-1"_s), 1);
    EXPECT_EQ(ids.count(u"fech-vp-2"_s), 1);
    EXPECT_EQ(ids.count(QString()), 1);

    // Lines without a sale are valid; the one without product, and the commission recovery, go in
    // as items of their own.
    ASSERT_TRUE(dm->cds->Locate(u"CVC_EXTRATO_ID"_s, u"fech-teste-35"_s));
    EXPECT_TRUE(dm->VALIDO->AsBoolean());
    EXPECT_TRUE(dm->IncluirItemAdicionalNaFatura());
    ASSERT_TRUE(dm->cds->Locate(u"CVC_EXTRATO_ID"_s, u"fech-teste-33"_s));
    EXPECT_TRUE(dm->IsEstornoOPFAX());
    EXPECT_TRUE(dm->IncluirItemAdicionalNaFatura()); // active product, no open sale balance
    const auto linhas = dm->LinhasFechamento();
    EXPECT_EQ(linhas.size(), dm->cds->RecordCount());

    // Closed lines leave the period.
    fechar("31");
    // The dataset still holds the rows it read before the line was closed; only reopening it runs
    // the query again.
    dm->cds->Close();
    dm->cds->Open();
    EXPECT_FALSE(dm->cds->Locate(u"CVC_EXTRATO_ID"_s, u"fech-teste-31"_s));
}

TEST_F(CVCFechamentoDetalhes, ConferidoGravadoNaHoraForaDoFechamento)
{
    linhaProduto("41", 0, "fech-vp-4", "10");
    auto dm = abrir();
    ASSERT_TRUE(dm->cds->Locate(u"CVC_EXTRATO_ID"_s, u"fech-teste-41"_s));
    // Outside a close, posting the mark is enough to reach the database, with no separate apply
    // step. The query after it reads the table directly and not the dataset.
    dm->cds->Edit();
    dm->CONFERIDO->setAsString(u"1"_s);
    dm->cds->Post();
    EXPECT_EQ(valorDemo("SELECT conferido FROM cvc_extrato WHERE cvc_extrato_id = 'fech-teste-41'"), u"1"_s);

    // The integration is off for the test company: the close refuses and stays open until ended.
    try {
        dm->IniciarFechamento();
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Pessoa CVC não definida nas configurações."_s);
    }
    // The failed start leaves the closing state on. A caller of IniciarFechamento must therefore
    // call FinalizarFechamento on the error path too.
    EXPECT_TRUE(dm->Fechando());
    ASSERT_TRUE(dm->cds->Locate(u"CVC_EXTRATO_ID"_s, u"fech-teste-41"_s));
    dm->cds->Edit();
    // During a close the same edit stays in the dataset: the table still answers 1 although the
    // row was posted with 0.
    dm->CONFERIDO->setAsString(u"0"_s);
    dm->cds->Post();
    EXPECT_EQ(valorDemo("SELECT conferido FROM cvc_extrato WHERE cvc_extrato_id = 'fech-teste-41'"), u"1"_s);
    dm->FinalizarFechamento();
    EXPECT_FALSE(dm->Fechando());
    // Discards the 0 still held in the dataset after the close has ended.
    dm->cds->CancelUpdates();
}

TEST(CVCFechamentoFechar, DatasDaFaturaENumeros)
{
    // The issue date is the next weekday after the close, and the due date comes two days later,
    // moved off the weekend. Closing on Wednesday 5 March gives issue on Thursday the 6th; two
    // days on is Saturday the 8th, so it falls due on Monday the 10th.
    struct
    {
        QDate Fechamento, Emissao, Vencimento;
    } casos[] = {
        {QDate(2025, 3, 7), QDate(2025, 3, 10), QDate(2025, 3, 12)}, // Friday
        {QDate(2025, 3, 9), QDate(2025, 3, 10), QDate(2025, 3, 12)}, // Sunday
        {QDate(2025, 3, 5), QDate(2025, 3, 6), QDate(2025, 3, 10)},  // Wednesday: due over the weekend
        {QDate(2025, 3, 8), QDate(2025, 3, 10), QDate(2025, 3, 12)}, // Saturday
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TCVCFechamentoExtratoFechar::DataEmissao(c.Fechamento), c.Emissao) << qPrintable(c.Fechamento.toString(Qt::ISODate));
        EXPECT_EQ(TCVCFechamentoExtratoFechar::DataVencimento(c.Fechamento), c.Vencimento) << qPrintable(c.Fechamento.toString(Qt::ISODate));
    }
    // The format has a decimal comma, no thousands separator and no trailing zeros: 1000 stays
    // 1000 and -12.5 becomes -12,5. The mismatch message of the close shows its amounts in this
    // form.
    EXPECT_EQ(TCVCFechamentoExtratoFechar::NumeroGeral(valorFechamento("1000")), u"1000"_s);
    EXPECT_EQ(TCVCFechamentoExtratoFechar::NumeroGeral(valorFechamento("999.99")), u"999,99"_s);
    EXPECT_EQ(TCVCFechamentoExtratoFechar::NumeroGeral(valorFechamento("-12.5")), u"-12,5"_s);
}

class CVCFechamentoFecharServidor : public CVCFechamentoDetalhes
{
protected:
    // The same person that the helper fechar puts on its entries.
    static constexpr const char* PessoaCVC = "00aa557c-87a5-4b76-ba6a-36db40252006";
    void SetUpImportacao() override
    {
        CVCFechamentoDetalhes::SetUpImportacao();
        definirCVC(true, QString::fromLatin1(PessoaCVC));
    }
    void TearDown() override
    {
        // The integration must be switched off and the person emptied again, because
        // ConferidoGravadoNaHoraForaDoFechamento expects the refusal for a missing person. This
        // happens before the base TearDown restores the rest.
        if (!IsSkipped())
            definirCVC(false, QString());
        CVCFechamentoDetalhes::TearDown();
    }
    static void definirCVC(bool ativa, const QString& pessoa)
    {
        GetParamManager().ParamByName(u"CVC_Agencia"_s).SetValueByCompany(financedemo::EmpresaCentral, ativa);
        GetParamManager().ParamByName(u"PessoaCVC"_s).SetValueByCompany(financedemo::EmpresaCentral, pessoa);
    }
    // Like abrir, but limited to a period with both end dates included. The conditions are added
    // before Open because they shape the query, and their dates are given as dd/MM/yyyy text.
    static std::unique_ptr<TDmFechamentoExtratoCVCDetalhes> periodo(QDate inicio, QDate fim)
    {
        std::unique_ptr<TDmFechamentoExtratoCVCDetalhes> dm(TCustomDM::Criar<TDmFechamentoExtratoCVCDetalhes>());
        dm->cds->AddCondition(dm->DATA_MOVIMENTACAO, qcMajorOrEqual, inicio.toString(u"dd/MM/yyyy"_s));
        dm->cds->AddCondition(dm->DATA_MOVIMENTACAO, qcLessOrEqual, fim.toString(u"dd/MM/yyyy"_s));
        dm->cds->Open();
        return dm;
    }
    // Counts entries and not items: an invoice with two test lines gives 1. The result is text, so
    // it is compared with "0" or "1".
    static QString faturasCVC()
    {
        return valorDemo("SELECT count(DISTINCT financeiro_id) FROM financeiro_item WHERE cvc_extrato_id LIKE 'fech-teste-%'");
    }
};

TEST_F(CVCFechamentoFecharServidor, PeriodoFechadoNumaFaturaAoCVC)
{
    // Lines without a sale: each goes in as an item of its own.
    linhaProduto("51", 0, nullptr, "600", "0", "88800151");
    linhaProduto("52", 0, nullptr, "400", "0", "88800152");
    auto dm = periodo(QDate(2025, 2, 3), QDate(2025, 2, 7));
    ASSERT_EQ(dm->cds->RecordCount(), 2);

    {
        // The first attempt has a scope of its own, so its closing object is gone before the
        // second one is made on the same list.
        TCVCFechamentoExtratoFechar fechar(*dm, QDate(2025, 3, 7));
        QString id;
        try {
            // The second argument is the total the user expects. The lines add up to 600 + 400 =
            // 1000, one cent more than 999.99, so the close is refused.
            fechar.Fechar(id, valorFechamento("999.99"));
            ADD_FAILURE() << "sem erro";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"O valor calculado da fatura (1000) é diferente do valor do fechamento (999,99)."_s);
        }
        EXPECT_TRUE(id.isEmpty());
        // Unlike a bare IniciarFechamento, a failed Fechar ends the closing state itself. With the
        // id still empty and no invoice written, the same list can be closed again.
        EXPECT_FALSE(dm->Fechando());
        EXPECT_EQ(faturasCVC(), u"0"_s);
    }

    TCVCFechamentoExtratoFechar fechar(*dm, QDate(2025, 3, 7));
    QString id;
    fechar.Fechar(id, valorFechamento("1000"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(dm->Fechando());
    const QByteArray fid = id.toUtf8();
    EXPECT_EQ(faturasCVC(), u"1"_s);
    // The close on Friday 7 March gives issue on Monday the 10th and due date on Wednesday the
    // 12th, although the lines themselves are from February.
    EXPECT_EQ(valorDemo("SELECT pessoa_id || ' ' || emissao || ' ' || vencimento FROM financeiro WHERE financeiro_id = '"
                        + fid + "'"),
              QString::fromLatin1(PessoaCVC) + u" 2025-03-10 2025-03-12"_s);
    // Each statement line has its own item carrying its id; that link is what keeps the line out
    // of later periods.
    EXPECT_EQ(valorDemo("SELECT string_agg(cvc_extrato_id || '=' || valor, ',' ORDER BY cvc_extrato_id) FROM financeiro_item "
                        "WHERE financeiro_id = '" + fid + "'"),
              u"fech-teste-51=600.0000,fech-teste-52=400.0000"_s);

    // The period is closed: its lines leave the list and no longer hold the earliest open date.
    dm->cds->Close();
    dm->cds->Open();
    EXPECT_EQ(dm->cds->RecordCount(), 0);
    TCVCFechamentoExtratoValidadorPeriodo validador(false);
    // Were the two lines still open, the earliest open date would be 3 February and a start on the
    // 10th would be refused.
    EXPECT_TRUE(validador.Valido(QDate(2025, 2, 10)));
}

TEST_F(CVCFechamentoFecharServidor, ResumoPorDiaComAsLinhasDoPeriodo)
{
    linhaProduto("61", 0, nullptr, "600", "0", "88800161");
    linhaProduto("62", 0, nullptr, "-50", "0", "88800162");
    executarDemo("UPDATE cvc_extrato SET data_movimentacao = '2025-02-05' WHERE cvc_extrato_id = 'fech-teste-62'");
    linhaProduto("63", 0, nullptr, "25", "0", "88800163");
    executarDemo("UPDATE cvc_extrato SET data_movimentacao = '2025-02-05', comissao_calculada = 7 "
                 "WHERE cvc_extrato_id = 'fech-teste-63'");
    linhaProduto("64", 0, nullptr, "999", "0", "88800164");
    executarDemo("UPDATE cvc_extrato SET data_movimentacao = '2025-02-10' WHERE cvc_extrato_id = 'fech-teste-64'");

    std::unique_ptr<TDmCVCFechamentoExtratoClient> dm(TDmCVCFechamentoExtratoClient::Criar(nullptr, false));
    EXPECT_EQ(dm->ValidadorPeriodo().MenorDataEmAberto(), QDate(2025, 2, 3));
    dm->AdicionarCondicoes(QDate(2025, 2, 1), QDate(2025, 2, 7));
    dm->cds->Open();
    // The closing date is the end of the period asked for, not the day of its last line, which is
    // the 5th.
    EXPECT_EQ(dm->DataFechamento(), QDate(2025, 2, 7));
    ASSERT_EQ(dm->cds->RecordCount(), 2);
    // This reference to the detail list stays in use for the whole test: its rows follow the
    // current day of the summary, one on the 3rd and two on the 5th.
    TQueryDataSet& linhas = *dm->Detalhes()->cds;
    dm->cds->First();
    EXPECT_EQ(dm->DATA_MOVIMENTACAO->AsDate(), QDate(2025, 2, 3));
    EXPECT_EQ(dm->SALDO->AsCurrency(), valorFechamento("600"));
    EXPECT_EQ(linhas.RecordCount(), 1);
    dm->cds->Next();
    EXPECT_EQ(dm->DATA_MOVIMENTACAO->AsDate(), QDate(2025, 2, 5));
    // One summary row per day, with the balances added up: -50 + 25 = -25.
    EXPECT_EQ(dm->SALDO->AsCurrency(), valorFechamento("-25"));
    EXPECT_EQ(dm->COMISSAO_CALCULADA->AsCurrency(), valorFechamento("7"));
    EXPECT_EQ(linhas.RecordCount(), 2);
    EXPECT_TRUE(linhas.Locate(u"CVC_EXTRATO_ID"_s, u"fech-teste-63"_s));

    // The screen shows the close every day's lines, not only the current day's.
    TCVCFechamentoExtratoFechar fechar(*dm->Detalhes(), dm->DataFechamento());
    QString id;
    // The summary stands on the 5th, whose lines give -25. With the detail filter off the close
    // sees all three lines, 600 - 50 + 25 = 575, which is the total passed to it. The filter goes
    // back on afterwards so that the list follows the current day again.
    dm->cds->setFilterDetails(false);
    fechar.Fechar(id, valorFechamento("575"));
    dm->cds->setFilterDetails(true);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_item WHERE financeiro_id = '" + id.toUtf8() + "'"), u"3"_s);
    // 7 February 2025 is a Friday, so the invoice is issued on Monday the 10th and falls due on
    // Wednesday the 12th.
    EXPECT_EQ(valorDemo("SELECT emissao || ' ' || vencimento FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"),
              u"2025-02-10 2025-02-12"_s);

    // A refresh after the close empties the period; the earliest open date moves on to the 10th.
    dm->cds->Close();
    dm->cds->Open();
    EXPECT_EQ(dm->cds->RecordCount(), 0);
    EXPECT_EQ(linhas.RecordCount(), 0);
    dm->ValidadorPeriodo().Atualizar();
    EXPECT_EQ(dm->ValidadorPeriodo().MenorDataEmAberto(), QDate(2025, 2, 10));
    dm->AdicionarCondicoes(QDate(2025, 2, 8), QDate(2025, 2, 14));
    // The closing date follows the latest call to AdicionarCondicoes, even without opening the
    // summary again.
    EXPECT_EQ(dm->DataFechamento(), QDate(2025, 2, 14));
}

TEST_F(CVCFechamentoFecharServidor, ResumoDaMasterSomenteRepasse)
{
    linhaProduto("71", 0, nullptr, "600", "0", "88800171");
    linhaProduto("72", 19, nullptr, "40", "0", "88800172");
    std::unique_ptr<TDmCVCFechamentoExtratoClient> dm(TDmCVCFechamentoExtratoClient::Criar(nullptr, true));
    dm->AdicionarCondicoes(QDate(2025, 2, 3), QDate(2025, 2, 9));
    dm->cds->Open();
    ASSERT_EQ(dm->cds->RecordCount(), 1);
    EXPECT_EQ(dm->SALDO->AsCurrency(), valorFechamento("40"));
    EXPECT_TRUE(dm->Detalhes()->SomenteRepasse());
    ASSERT_EQ(dm->Detalhes()->cds->RecordCount(), 1);
    EXPECT_EQ(dm->Detalhes()->CVC_EXTRATO_ID->AsString(), u"fech-teste-72"_s);

    // A period without movement: both levels empty.
    dm->cds->Close();
    // Removes the first period's conditions, so that the new range is not combined with the old
    // one.
    dm->cds->ClearConditions();
    dm->AdicionarCondicoes(QDate(2025, 2, 10), QDate(2025, 2, 16));
    dm->cds->Open();
    EXPECT_TRUE(dm->cds->IsEmpty());
    // With no day to show, the detail list is still open and merely empty, so callers can read it
    // without checking first whether it is active.
    EXPECT_TRUE(dm->Detalhes()->cds->Active());
    EXPECT_TRUE(dm->Detalhes()->cds->IsEmpty());
}

} // namespace
