// The finance of the sale editor against the local server with the payment screens registered:
// which payment kinds and actions it offers, payments entered, deleted and restored, refunds,
// the supplier items and their invoices, the ad-hoc entries and the commissions.
#include "VendaManTelaTeste.h"
#include "FormsTestSupport.h"
#include "VendaPagamentosTeste.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "payments/VendaPagamentoData.h"
#include "payments/ui/FormAdicionarReembolso.h"
#include "payments/ui/FormContaPagamentoGeral.h"
#include "payments/ui/FormVendaFaturaFornecedor.h"
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/RegistrarTelasPagamentos.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaLookupDataClient.h"
#include "sales/VendaEditorFinanceiroIntf.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormVendaMan.h"
#include "sales/ui/FormVendaManFinanceiro.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using F = TFormaPagamentoVenda;

namespace {

// Accepts a Currency variant or text, so it also serves for grid cell values. Text that does not
// parse gives a default Currency, so a bad value fails the comparison of the test instead of
// throwing.
Currency moedaDoRodape(const QVariant& v)
{
    return v.userType() == qMetaTypeId<Currency>() ? v.value<Currency>() : Currency::parse(v.toString()).value_or(Currency());
}

// The style a record of a view is drawn with.
const TGridStyle* estiloDe(TGridTableView* v, int registro)
{
    // The style handler works on rows while the tests know records, so the record index is turned
    // into a row index first; sorting and group rows make the two differ.
    const TGridRowInfo linha = v->DataController()->Row(v->DataController()->GetRowIndexByRecordIndex(registro, true));
    // Starts null and is filled by reference. Null after the call therefore means that the handler
    // chose no style, which the tests expect of an ordinary record.
    const TGridStyle* s = nullptr;
    // The handler is called directly, without painting, and for the first column only: a style
    // given to another column alone would not be seen here.
    v->Styles.OnGetContentStyle(v, linha, v->Columns(0), s);
    return s;
}

// The editor shown (not modal) over a saved sale as the list holds it.
struct TEditorFinanceiro
{
    // Criar lets a test supply its own sale module class and Direitos a fixed set of rights; both
    // go straight to the sale helper before the form sees the module.
    explicit TEditorFinanceiro(const QString& VendaID, const std::function<TDmBaseVendaClient*()>& Criar = {},
                               std::shared_ptr<TAutorizacaoFalsa> Direitos = nullptr)
        : t(std::move(Direitos), Criar)
    {
        // The module must stand on the sale before the form receives it. This is an EXPECT because
        // the fatal assertions of Google Test return from the function and cannot be used in a
        // constructor; a sale not found is reported and the construction goes on.
        EXPECT_TRUE(t.v().cdsVendas->TryGetRecordByPK(VendaID));
        form.SetDataModule(&t.v());
        form.show();
        // Handles the events queued by show() before the test reads grids and actions.
        QApplication::processEvents();
    }
    ~TEditorFinanceiro() { form.close(); }
    TVendaManFinanceiro& f() { return *form.Financeiro(); }
    TDmBaseVendaClient& v() { return t.v(); }
    // The captions of the visible items of the "Novo" menu, sections included.
    QString itensNovo()
    {
        // The texts are joined in menu order, so a comparison checks the order of the kinds as
        // well as their presence. A section header counts as an entry when it is visible.
        QStringList itens;
        for (QAction* a : f().MenuAdicionarPagamento()->menu()->actions())
            if (a->isVisible())
                itens << a->text();
        return itens.join(u'|');
    }
    // Declared before the form on purpose: members are destroyed in reverse order, so the form
    // goes first, while the module it was given still exists.
    TVendaTeste t;
    TFormVendaMan form;
};

// Errors and message dialogs are diverted into lists for the whole test, so nothing waits for a
// user. A test sets respostaDialogo before an action and afterwards reads mensagens and erros to
// learn what the screen asked or refused.
class VendaManFinanceiro : public VendaManTela
{
protected:
    void SetUp() override
    {
        VendaManTela::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked again here
        // before anything is installed.
        if (IsSkipped())
            return;
        // The switch is static and outlives a test. It is turned off here and again in TearDown,
        // so the one test that enables it does not change the others.
        TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
        ColetarErrosTela(erros);
        // Each dialog is logged as "title|message", or as the title alone when the message is
        // empty. The answer is read from respostaDialogo when the dialog appears, so a test may
        // change it between two actions without installing a new responder.
        resposta = std::make_unique<TRespostaAutomaticaDialogo>([this](TDialogoMensagem& d) {
            QString texto = d.LabelTitulo() ? d.LabelTitulo()->text() : QString();
            if (d.LabelMensagem() && !d.LabelMensagem()->text().isEmpty())
                texto += u'|' + d.LabelMensagem()->text();
            mensagens << texto;
            return respostaDialogo;
        });
    }
    void TearDown() override
    {
        // The responder and the error handler refer to members of this fixture, so both are
        // removed before it goes away. After a skip they were never installed and there is nothing
        // to undo.
        if (!IsSkipped()) {
            resposta.reset();
            SetTratadorExcecaoTela({});
            TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
        }
        VendaManTela::TearDown();
    }
    // A saved two-line sale whose lines owe the given client balances.
    static QString venda(TVendaDuasLinhas& s, const char* saldoA, const char* saldoB)
    {
        // A null amount leaves its line without a client item, which is not the same as an item of
        // zero. For example venda(s, "600", nullptr) gives 600 to line a and adds nothing to line
        // b; a negative amount is money owed to the client.
        for (const auto& [linha, valor] : {std::pair{s.a, saldoA}, std::pair{s.b, saldoB}})
            if (valor) {
                // AdicionarItemCliente is not told the line, so the product dataset has to stand
                // on it first.
                s.v().cdsVendasProdutos->FindRecordByPK(linha);
                s.v().AdicionarItemCliente(psC(valor), u"SAL"_s);
            }
        // Whatever the caller put in the module before calling is written by this same call: the
        // intermediary, or a cheque payment. Such changes therefore have to be made before
        // venda(), not after it.
        EXPECT_EQ(s.v().ApplyUpdates(), 0);
        atualizarVendedores();
        return s.v().ID->AsString();
    }
    // In the open payment form: pay that much of the first product and nothing of the others, then OK.
    static void pagar(TFormBaseEditDx& e, const char* valor)
    {
        // The cast is unchecked, so this may be used only in a hook where the payment form is the
        // editor that opens.
        TDmVendaPagamento& m = *static_cast<TFormVendaPagamento&>(e).Pagamento();
        bool primeiro = true;
        TDataSetHelper::ForEach(*m.cdsSaldo, [&] {
            m.cdsSaldo->Edit();
            // The other products get an explicit zero, so an amount already standing there cannot
            // add to the payment. With balances of 600 and 400, pagar(e, "100") leaves 100 on the
            // first row of the dataset and 0 on the second.
            m.cdsSaldoValorPago->setAsCurrency(primeiro ? psC(valor) : Currency());
            m.cdsSaldo->Post();
            primeiro = false;
        });
        // If the form refuses the data it may stay open, so a caller that expects this has to
        // cancel it afterwards.
        e.ActionOkExecute();
    }
    // The client grid focused on the one record that passes, alone selected.
    static bool focarPagamento(TGridTableView* g, const std::function<bool(TDmVendaFinanceiroCliente&)>& Condicao,
                               TDmVendaFinanceiroCliente& p)
    {
        // The condition gets the data module, not the row: it reads the fields of the record that
        // the focus has just moved to. So p must be the module behind this grid, and the focus has
        // to change before the condition is tested.
        TGridDataController& dc = *g->DataController();
        for (int linha = 0; linha < dc.RowCount(); ++linha) {
            // Group rows carry no record, so the condition would be judging some other row's
            // fields.
            if (!dc.Row(linha).IsData())
                continue;
            dc.SetFocusedRowIndex(linha);
            if (Condicao(p)) {
                // The payment actions work on the selection and not just on the focus, so rows
                // selected earlier are dropped first. When nothing passes, the function returns
                // false and the focus stays on the last data row tried.
                dc.ClearSelection();
                dc.ChangeRowSelection(linha, true);
                return true;
            }
        }
        return false;
    }
    static QString visiveis(std::initializer_list<QAction*> acoes)
    {
        // The names come out in the order of the argument list, not that of the tool bar, so an
        // expected text has to follow the order in which the caller passes the actions.
        QStringList nomes;
        for (QAction* a : acoes)
            if (a->isVisible())
                nomes << a->objectName();
        return nomes.join(u' ');
    }

    QStringList erros, mensagens;
    // Google Test builds a new fixture for each test, so a test that leaves mrCancel here does not
    // affect the next one.
    TModalResult respostaDialogo = mrOk;
    std::unique_ptr<TRespostaAutomaticaDialogo> resposta;
};

} // namespace

// Which kinds the "Novo" menu offers by the sale's state and balances, and the intermediary.
TEST_F(VendaManFinanceiro, MenuNovoPorSaldoESituacao)
{
    const QString agencia = u"Pagamento para a Agência:|Boleto|Cartão de Crédito/Débito|Cheque|Crédito na Agência|"
                            u"Depósito em Conta|Dinheiro|Faturar|Outros"_s;
    // Ends with a bar because in every case that uses it the agency's list follows directly; the
    // pieces that come after the agency's list start with one instead.
    const QString fornecedor = u"Pagamento para o Fornecedor:|Cartão de Crédito|Cheque|Crédito no Fornecedor|Outros|"_s;
    struct Caso
    {
        const char* nome;
        // Null means that the line gets no client item at all, as venda() treats it.
        const char *saldoA, *saldoB;
        bool fechada, intermediario;
        bool novo;
        QString itens;
    };
    const Caso casos[] = {
        {"zero balances", nullptr, nullptr, false, false, false, QString()},
        {"positive", "600", "400", false, false, true, fornecedor + agencia},
        {"positive with intermediary", "600", nullptr, false, true, true,
         fornecedor + agencia + u"|Retido pelo Intermediário"_s},
        {"negative only", "-50", nullptr, false, false, true, u"Devolução|Faturar|Gerar Conta a Pagar"_s},
        {"both signs", "100", "-50", false, false, true,
         fornecedor + agencia + u"|Devolução|Faturar|Gerar Conta a Pagar"_s},
        {"closed", "600", nullptr, true, false, false, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TVendaDuasLinhas s;
        // Set before venda(), whose ApplyUpdates saves it together with the balances.
        if (c.intermediario)
            s.v().cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).setAsString(vendaSrvPessoa("Agencia", "J"));
        const QString id = venda(s, c.saldoA, c.saldoB);
        // Closed directly on the server after saving and before the editor opens, so the editor
        // reads the sale as closed. The balance of 600 is still there, which shows that the state
        // alone hides the menu.
        if (c.fechada)
            valorDemo("UPDATE vendas SET situacao = 'F' WHERE id = " + q(id) + " RETURNING id");
        TEditorFinanceiro e(id);
        // The button and its items are checked apart: with no kind to offer the whole menu button
        // must be hidden, not just left empty.
        EXPECT_EQ(e.f().MenuAdicionarPagamento()->isVisible(), c.novo);
        EXPECT_EQ(e.itensNovo().toStdString(), c.itens.toStdString());
        if (c.intermediario) {
            // Cleared, the intermediary's kind goes.
            e.v().cdsVendas->Edit();
            e.v().cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).Clear();
            // The actions are recalculated by hand after the field is cleared. The balance is
            // still 600, so cash must stay on offer while the intermediary's kind goes.
            e.form.AtualizarAcoesPagamento();
            EXPECT_FALSE(e.f().Acao(F::fpvRetidoIntermediario)->isVisible());
            EXPECT_TRUE(e.f().Acao(F::fpvDinheiro)->isVisible());
        }
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
}

// One unconverted cheque: its entry can be generated or the cheque sent to the supplier, not
// edited; a converted payment is edited. "Restaurar" only while deleted payments are shown.
TEST_F(VendaManFinanceiro, AcoesDoPagamento)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    // The cheque is built in the module and not through the payment form, so that it is saved as a
    // payment still without a finance entry.
    pg.cds->Append();
    pg.CLIENTE_FORNECEDOR->setAsString(u"C"_s);
    pg.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Cheque));
    pg.PESSOA_ID->setAsString(s.pagante);
    pg.VALOR->setAsCurrency(psC("100"));
    pg.cds->FieldByName(u"CHEQUE_NUMERO"_s).setAsInteger(777);
    pg.cds->FieldByName(u"BANCO"_s).setAsString(u"237"_s);
    pg.cds->FieldByName(u"CPF_CNPJ"_s).setAsString(u"11122233396"_s);
    pg.cds->FieldByName(u"VENCIMENTO"_s).setAsDate(QDate(2027, 5, 5));
    // The share is handed over while the payment row is still being inserted, and Post follows.
    // The whole 100 goes to line a, and the second amount of the share stays zero.
    v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, QString());
    pg.cds->Post();
    // The cheque above and the balances of 500 and 400 are saved together by the ApplyUpdates
    // inside venda().
    const QString id = venda(s, "500", "400");
    TEditorFinanceiro e(id);
    TVendaManFinanceiro& f = e.f();
    // Evaluated anew at each call, so the same lambda describes the bar before and after a change.
    const auto acoes = [&] {
        return visiveis({f.ActionEditarPagamento(), f.ActionGerarLancamento(), f.ActionEnviadoAoFornecedor(),
                         f.ActionExcluirPagamento(), f.ActionRestaurarPagamento()})
            .toStdString();
    };
    TDmVendaFinanceiroCliente& p = *e.v().PagamentosCliente();
    ASSERT_TRUE(focarPagamento(e.form.GridViewCliente(), [](TDmVendaFinanceiroCliente& l) {
        return l.pagamento_nao_convertido->AsBoolean();
    }, p));
    f.AtualizarAcoesPagamentoCliente();
    EXPECT_EQ(acoes(), "ActionGerarLancamento ActionEnviadoAoFornecedor ActionExcluirPagamento");
    // No update call follows the click on the check box: the box itself has to refresh the
    // actions, and the next line depends on that.
    f.CheckBoxMostrarPagamentosExcluidos()->setChecked(true);
    EXPECT_EQ(acoes(), "ActionGerarLancamento ActionEnviadoAoFornecedor ActionExcluirPagamento ActionRestaurarPagamento");
    f.CheckBoxMostrarPagamentosExcluidos()->setChecked(false);

    // A double click asks first; declined, nothing is generated.
    respostaDialogo = mrCancel;
    f.DuploCliqueCliente();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(u"Pagamento sem lançamento gerado"_s)) << mensagens[0].toStdString();
    // Counts on the server, so an entry written before the question was asked would be noticed as
    // well.
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro WHERE venda_id = " + q(id)).value(0), u"0"_s);
    respostaDialogo = mrOk;

    // Generated, the entry opens in the entry editor (cancelled here) and the row is a payment.
    QStringList abertos;
    // Takes the place of the modal entry editor. Returning false is the answer of a cancelled
    // editor; the entry must exist all the same, because it was generated before the editor
    // opened.
    f.OnEditarLancamento = [&](TDmFinanceiro& fin) {
        abertos << fin.FINANCEIRO_ID->AsString();
        return false;
    };
    f.ActionGerarLancamento()->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    const QStringList entradas = consultar("SELECT financeiro_id FROM financeiro WHERE venda_id = " + q(id));
    ASSERT_EQ(entradas.size(), 1);
    // Compares the whole lists: the editor opened once, and for the very entry that was written.
    EXPECT_EQ(abertos, entradas);
    // The row is looked up again, now by its entry, because it no longer counts as unconverted and
    // the list may have been read again.
    ASSERT_TRUE(focarPagamento(e.form.GridViewCliente(), [&](TDmVendaFinanceiroCliente& l) {
        return l.financeiro_id->AsString() == entradas[0];
    }, p));
    f.AtualizarAcoesPagamentoCliente();
    EXPECT_EQ(acoes(), "ActionEditarPagamento ActionExcluirPagamento");
}

// Cash from the "Novo" menu is saved with the sale and listed; two payments, both settled, are
// deleted after one question (declining keeps them) and restored again.
TEST_F(VendaManFinanceiro, PagamentosNovosExcluidosERestaurados)
{
    TVendaDuasLinhas s;
    const QString id = venda(s, "600", "400");
    TEditorFinanceiro e(id);
    TVendaManFinanceiro& f = e.f();
    for (const char* valor : {"100", "150"}) {
        // The hook is set before the trigger because the form is worked while it is open, inside
        // the trigger call. The amount is captured by value, so each pass enters its own.
        AoAbrirEditor([valor](TFormBaseEditDx& p) { pagar(p, valor); });
        f.Acao(F::fpvDinheiro)->trigger();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    // The cast fixes two decimals and the columns come back joined by a bar: "100.00|0|t" is an
    // entry of 100, not deleted and with a settlement date. Cash is settled as soon as it is
    // saved.
    const QByteArray sql = "SELECT valor::numeric(19,2), cancelado, liquidacao IS NOT NULL FROM financeiro WHERE venda_id = " +
                           q(id) + " ORDER BY valor";
    EXPECT_EQ(consultar(sql), (QStringList{u"100.00|0|t"_s, u"150.00|0|t"_s}));
    TGridDataController& dc = *e.form.GridViewCliente()->DataController();
    TDmVendaFinanceiroCliente& p = *e.v().PagamentosCliente();
    // The rows listed belong to the two entries.
    const auto entradasListadas = [&] {
        // RecordCount includes records hidden by the filter, so each one is tested for it. One
        // entry can fill several rows, one per product it pays, hence the check for duplicates;
        // sorting makes the list comparable with the ordered query.
        QStringList ids;
        for (int r = 0; r < dc.RecordCount(); ++r)
            if (const QString id = dc.Value(r, p.financeiro_id).toString();
                dc.PassesFilter(r) && !id.isEmpty() && !ids.contains(id))
                ids << id;
        ids.sort();
        return ids;
    };
    EXPECT_EQ(entradasListadas(), consultar("SELECT financeiro_id FROM financeiro WHERE venda_id = " + q(id) +
                                            " ORDER BY financeiro_id"));
    // The payment rows (the rest of the balance has no entry).
    const auto selecionarPagamentos = [&] {
        // Value takes a record index and the selection a row index, so the record is reached
        // through the row. Rows of the open balance are left out because they have no entry to
        // delete.
        dc.ClearSelection();
        for (int linha = 0; linha < dc.RowCount(); ++linha)
            if (dc.Row(linha).IsData() && !dc.Value(dc.Row(linha).RecordIndex, p.financeiro_id).toString().isEmpty())
                dc.ChangeRowSelection(linha, true);
    };

    // "Editar Movimentação" of a payment with its account movement needs both finance rights
    // in the sale's company.
    {
        const QString empresa = financedemo::EmpresaCentral;
        // A right is written as permission, bar, company. The same permission held for another
        // company must not count, which is what the last case below checks.
        const QString editar = QString::fromLatin1(TVendaManFinanceiro::PermissaoEditarFinanceiro) + u'|' + empresa;
        const QString liquidado = QString::fromLatin1(TVendaManFinanceiro::PermissaoEditarLiquidado) + u'|' + empresa;
        const QString outra = QString::fromLatin1(TVendaManFinanceiro::PermissaoEditarLiquidado) + u"|outra"_s;
        struct Caso
        {
            QSet<QString> direitos;
            bool visivel;
        };
        const Caso casos[] = {{{editar, liquidado}, true}, {{editar}, false}, {{liquidado}, false}, {{editar, outra}, false}};
        for (const Caso& c : casos) {
            QSet<QString> direitos = c.direitos;
            // Every case also gets the rights to see the sales of other sellers and the finance
            // tab. The case's own pair of finance rights is then what decides whether the action
            // is visible.
            direitos << QString::fromLatin1(TDmBaseVendaClient::PermissaoConsultarVendasOutrosVendedores) + u'|' + empresa
                     << QString::fromLatin1(TFormVendaMan::PermissaoVerAbaFinanceiro) + u'|' + empresa;
            // A second editor with its own module and rights over the same saved sale; the first
            // one stays open and is used again below.
            TEditorFinanceiro m(id, {}, std::make_shared<TAutorizacaoFalsa>(direitos));
            TDmVendaFinanceiroCliente& pm = *m.v().PagamentosCliente();
            ASSERT_TRUE(focarPagamento(m.form.GridViewCliente(), [](TDmVendaFinanceiroCliente& l) {
                return !l.conta_movimento_id->AsString().isEmpty();
            }, pm));
            m.f().AtualizarEditarMovimentacao();
            EXPECT_EQ(m.f().ActionEditarMovimentacao()->isVisible(), c.visivel) << QStringList(c.direitos.values()).join(u',').toStdString();
        }
    }

    // Declined first: one question for the two payments, and the server rows must read exactly as
    // before.
    selecionarPagamentos();
    respostaDialogo = mrCancel;
    f.ActionExcluirPagamento()->trigger();
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_EQ(consultar(sql), (QStringList{u"100.00|0|t"_s, u"150.00|0|t"_s}));

    mensagens.clear();
    // The selection is built again instead of trusting the one left by the declined attempt.
    selecionarPagamentos();
    respostaDialogo = mrOk;
    f.ActionExcluirPagamento()->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(u"A seleção possui um ou mais pagamentos liquidados."_s)) << mensagens[0].toStdString();
    // Deleting only marks the entries: they stay in the table with cancelado set, which is what
    // makes restoring them possible.
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro WHERE venda_id = " + q(id) + " AND cancelado = '0'").value(0),
              u"0"_s);
    // Hidden while deleted payments are not shown; then restored.
    EXPECT_TRUE(entradasListadas().isEmpty());
    f.CheckBoxMostrarPagamentosExcluidos()->setChecked(true);
    EXPECT_TRUE(f.ActionRestaurarPagamento()->isVisible());
    dc.ClearSelection();
    int excluidos = 0;
    // The flag may come out of the grid as a number or as a boolean, so "1" and "true" are both
    // accepted. The pattern is anchored at both ends, so a longer text such as "10" does not pass.
    for (int linha = 0; linha < dc.RowCount(); ++linha)
        if (dc.Row(linha).IsData() &&
            dc.Value(dc.Row(linha).RecordIndex, p.cancelado).toString().contains(QRegularExpression(u"^(1|true)$"_s))) {
            dc.ChangeRowSelection(linha, true);
            ++excluidos;
        }
    // At least two and not exactly two, since a payment may take more than one row. With nothing
    // selected the restore below would prove nothing, so the test stops here.
    ASSERT_GE(excluidos, 2);
    f.ActionRestaurarPagamento()->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro WHERE venda_id = " + q(id) + " AND cancelado = '0'").value(0),
              u"2"_s);
}

// A client refund to invoice and a supplier refund with its payable, from the product menu.
TEST_F(VendaManFinanceiro, ReembolsosClienteEFornecedor)
{
    TVendaDuasLinhas s;
    const QString id = venda(s, "600", "400");
    TEditorFinanceiro e(id);
    QStringList abertos;
    e.f().OnEditarLancamento = [&](TDmFinanceiro& fin) {
        abertos << fin.FINANCEIRO_ID->AsString();
        return false;
    };
    // Only arms the hook; the dialog is worked later, inside the next trigger. The arguments are
    // copied because this lambda has returned by then.
    const auto reembolso = [](const char* valor, bool gerar) {
        AoAbrirModal([=](QWidget* w) {
            auto* d = qobject_cast<TFormAdicionarReembolso*>(w);
            ASSERT_TRUE(d);
            d->EditValor()->setValue(psC(valor));
            (gerar ? d->RadioGerarConta() : d->RadioFaturar())->setChecked(true);
            d->ActionOKExecute();
            // When OK is refused the dialog is still open. Cancelling it lets the trigger return,
            // so the test fails on its checks instead of hanging in the modal dialog.
            if (d->isVisible())
                d->ActionCancelarExecute();
        });
    };
    reembolso("150", false);
    e.form.ActionReembolsoCliente()->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    // The 150 entered is stored as -150, a balance in the client's favour. It waits to be
    // invoiced, so no entry is opened in the editor.
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'C' AND i.tipo = 'RMB' AND i.valor = -150"), u"1"_s);
    EXPECT_TRUE(abertos.isEmpty());

    reembolso("80", true);
    e.form.ActionReembolsoFornecedor()->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    // With the payable requested the item is already tied to an entry. That entry holds the
    // positive amount, 80.00, and is the one handed to the entry editor.
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'RMB' AND i.financeiro_id IS NOT NULL"), u"1"_s);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(consultar("SELECT valor::numeric(19,2) FROM financeiro WHERE financeiro_id = " + q(abertos[0])),
              QStringList{u"80.00"_s});
}

// The supplier bar: a group row offers neither edit nor delete; the ad-hoc payment is disabled,
// not hidden, without an item waiting for its invoice; the ad-hoc payment starts on the row's
// supplier, the down payment on the product's.
TEST_F(VendaManFinanceiro, FornecedorAcoesEPreselecao)
{
    TVendaDuasLinhas s;
    const QString id = venda(s, "600", "400");
    // Written directly on the server as a negative supplier amount. Without a financeiro_id the
    // item counts as waiting for its invoice, and it has to exist before the editor opens to be
    // listed.
    const auto item = [&](const QString& linha, const QString& pessoa, const char* valor) {
        return valorDemo("INSERT INTO financeiro_item (vendas_produtos_id, cliente_fornecedor, tipo, valor, pessoa_id, "
                         "vencimento, produto) VALUES (" + q(linha) + ", 'F', 'FAT', " + valor + ", " + q(pessoa) +
                         ", '2027-07-01', 'Pacote') RETURNING financeiro_item_id");
    };
    item(s.a, s.fornecedorA, "-200");
    TEditorFinanceiro e(id);
    TVendaManFinanceiro& f = e.f();
    e.form.cxPageControl()->setCurrentWidget(e.form.TabFinanceiro());
    TGridTableView* g = e.form.GridViewFornecedor();
    TGridDataController& dc = *g->DataController();
    ASSERT_EQ(dc.RecordCount(), 1);
    SelecionarPrimeiraLinha(g);
    f.AtualizarAcoesFornecedor();
    EXPECT_TRUE(f.ActionGerarPagamentoAvulsoSinal()->isEnabled());
    EXPECT_EQ(visiveis({f.ActionGerarPagamentoAvulsoSinal(), f.ActionEditarItemFornecedor()}).toStdString(),
              "ActionGerarPagamentoAvulsoSinal ActionEditarItemFornecedor");
    // There is no invoice to open while the item has no entry.
    EXPECT_FALSE(f.ActionAbrirFaturaFornecedor()->isVisible());
    // Row 0 is the group header and the single item lies below it, so this moves the focus off the
    // item that the helper had selected.
    dc.SetFocusedRowIndex(0);
    ASSERT_TRUE(dc.Row(0).IsGroup());
    f.AtualizarAcoesFornecedor();
    EXPECT_FALSE(f.ActionEditarItemFornecedor()->isVisible());
    EXPECT_FALSE(f.ActionExcluirItemFornecedor()->isVisible());

    // The ad-hoc payment and the down payment: the supplier they preselect, then cancelled.
    QStringList preselecionados;
    // Notes the supplier the form was told to preselect and its title. The two uses differ only in
    // where that supplier comes from.
    const auto capturar = [&] {
        AoAbrirEditor([&](TFormBaseEditDx& ed) {
            auto& fat = static_cast<TFormVendaFaturaFornecedor&>(ed);
            preselecionados << fat.FFornecedorIDSelecionar + u'/' + fat.windowTitle();
        });
    };
    // Back to the item: the focus was left on the group row, which has no supplier of its own.
    SelecionarPrimeiraLinha(g);
    capturar();
    f.ActionGerarPagamentoAvulsoSinal()->trigger();
    // The down payment of the other line, from the products grid's pop-up menu.
    e.v().cdsVendasProdutos->FindRecordByPK(s.b);
    // The supplier grid still stands on the item of supplier A while the product dataset is now on
    // line b. Getting supplier B below shows that the down payment follows the product and not the
    // supplier row.
    capturar();
    QAction* sinal = nullptr;
    // The item is found by its caption, so a changed caption stops the test at the assertion
    // below.
    for (QAction* a : e.form.PopupMenuProduto()->actions())
        if (a->text() == u"Sinal Fornecedor"_s)
            sinal = a;
    ASSERT_TRUE(sinal);
    sinal->trigger();
    EXPECT_EQ(preselecionados, (QStringList{s.fornecedorA + u"/Gerar Pagamento Avulso ou Sinal"_s,
                                            s.fornecedorB + u"/Gerar Pagamento Avulso ou Sinal"_s}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();

    // Invoiced by hand, nothing waits any more: disabled and still there.
    const QString entrada = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, "
                                      "valor) VALUES (" + q(financedemo::EmpresaCentral) + ", 'Fatura', '2027-06-30', 'D', " +
                                      q(s.fornecedorA) + ", 200) RETURNING financeiro_id");
    valorDemo("UPDATE financeiro_item SET financeiro_id = " + q(entrada) + " WHERE vendas_produtos_id = " + q(s.a) +
              " AND cliente_fornecedor = 'F' RETURNING financeiro_item_id");
    // The link was made on the server behind the editor's back, so the lists are read again before
    // the action is judged.
    e.form.AtualizarPagamentos();
    SelecionarPrimeiraLinha(g);
    f.AtualizarAcoesFornecedor();
    EXPECT_FALSE(f.ActionGerarPagamentoAvulsoSinal()->isEnabled());
    EXPECT_TRUE(f.ActionGerarPagamentoAvulsoSinal()->isVisible());
}

namespace {

// A sale module whose supplier refresh runs a step first (the server producing the invoice).
class TVendaAguardandoFatura : public TDmBaseVendaClient
{
public:
    using TDmBaseVendaClient::TDmBaseVendaClient;
    // The count goes up before the step runs, and the step runs before the real refresh. What the
    // step writes in call n is therefore already read by that same call n.
    void AtualizarFinanceiroFornecedor() override
    {
        ++atualizacoes;
        if (antes)
            antes(atualizacoes);
        TDmBaseVendaClient::AtualizarFinanceiroFornecedor();
    }
    // Opening the editor may refresh too, so a test sets this to zero just before the part it
    // measures.
    int atualizacoes = 0;
    std::function<void(int)> antes;
};

} // namespace

// With automatic supplier invoices the editor waits for the server's invoice: produced during the
// second round it opens; never produced, the alert comes after the tenth round.
TEST_F(VendaManFinanceiro, AguardaFaturaFornecedorAutomatica)
{
    TVendaDuasLinhas s;
    const QString id = venda(s, "600", "400");
    const QString item = valorDemo("INSERT INTO financeiro_item (vendas_produtos_id, cliente_fornecedor, tipo, valor, "
                                   "pessoa_id, vencimento, produto) VALUES (" + q(s.a) + ", 'F', 'FAT', -200, " +
                                   q(s.fornecedorA) + ", '2027-07-01', 'Pacote') RETURNING financeiro_item_id");
    // The invoice exists from the start, marked as made by the system but not tied to the item.
    // Producing it later in the test is only a matter of setting the item's financeiro_id.
    const QString entrada = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, "
                                      "valor, gerado_sistema) VALUES (" + q(financedemo::EmpresaCentral) +
                                      ", 'Fatura', '2027-06-30', 'D', " + q(s.fornecedorA) + ", 200, true) RETURNING financeiro_id");
    TConfiguracaoFaturaFornecedorAutomatica::Habilitar();
    TVendaAguardandoFatura* venda = nullptr;
    // The factory keeps a typed pointer to the module so that the test can reach its counter and
    // step. The local name hides the fixture's venda() helper from here on, which is why the sale
    // was saved before.
    TEditorFinanceiro e(id, [&] { return venda = TCustomDM::Criar<TVendaAguardandoFatura>(); });
    ASSERT_TRUE(venda);
    TVendaManFinanceiro& f = e.f();
    // Ten milliseconds between rounds keeps the full wait of ten rounds near a tenth of a second.
    f.IntervaloMs = 10;
    QStringList abertos;
    f.OnEditarLancamento = [&](TDmFinanceiro& fin) {
        abertos << fin.FINANCEIRO_ID->AsString();
        return false;
    };
    TQueryDataSet& ds = *e.v().FinanceiroFornecedorVenda()->cds;

    // Never produced: ten rounds after the first refresh, then the alert, nothing opened.
    venda->atualizacoes = 0;
    // AbrirFaturaFornecedor takes no argument and works on the current item, so the dataset is
    // placed on it before each call.
    ASSERT_TRUE(ds.Locate(u"FINANCEIRO_ITEM_ID"_s, item));
    try {
        // Called directly and not through its action, so the alert may arrive as an exception; it
        // is put in the same list as the errors of the screen.
        f.AbrirFaturaFornecedor();
    } catch (const EValidationAlert& x) {
        erros << x.message();
    }
    // One refresh before waiting plus one in each of the ten rounds.
    EXPECT_EQ(venda->atualizacoes, 11);
    EXPECT_EQ(erros, QStringList{u"Esta fatura ainda está sendo processada, tente novamente em alguns segundos."_s});
    EXPECT_TRUE(abertos.isEmpty());
    // The wait cursor must be taken back on the alert path too, or the application would keep
    // showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Produced as the second waiting round refreshes: opened.
    erros.clear();
    venda->atualizacoes = 0;
    // Refresh 1 is the one before waiting, 2 is the first round and 3 the second. The link is
    // written during call 3 and read by that call, so the waiting ends there and the count stays
    // at 3.
    venda->antes = [&](int n) {
        if (n == 3)
            valorDemo("UPDATE financeiro_item SET financeiro_id = " + q(entrada) + " WHERE financeiro_item_id = " +
                      q(item) + " RETURNING financeiro_item_id");
    };
    ASSERT_TRUE(ds.Locate(u"FINANCEIRO_ITEM_ID"_s, item));
    f.AbrirFaturaFornecedor();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    EXPECT_EQ(venda->atualizacoes, 3);
    EXPECT_EQ(abertos, QStringList{entrada});
}

// The ad-hoc entries of the sale: a receivable of 100 and a payable of 30 read 70 in the footer,
// the payable in red; deleting asks and marks it deleted, then it shows grey only with
// "Mostrar Excluídos" and cannot be deleted again; a new entry opens as "avulso_venda".
TEST_F(VendaManFinanceiro, LancamentosAvulsos)
{
    TVendaDuasLinhas s;
    const QString id = venda(s, "600", "400");
    // The amount is written as both the original and the final value. Movement "C" is a receivable
    // and "D" a payable, the sign by which the footer adds or subtracts.
    const auto lancamento = [&](const char* movimento, const char* valor) {
        const QString entrada = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, valor, "
                         "valor_final, venda_id, tipo) VALUES (" + q(financedemo::EmpresaCentral) + ", 'Avulso', "
                         "'2027-06-30', '" + movimento + "', " + q(s.pagante) + ", " + valor + ", " + valor + ", " + q(id) +
                         ", 'avulso_venda') RETURNING financeiro_id");
        // Its category line, as the entry editor writes it.
        const bool pagar = QByteArrayView(movimento) == "D";
        // The category line uses its own letters: a payable is "D" here too, but a receivable is
        // "R", not the "C" of the entry.
        valorDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                  q(entrada) + ", " + q(pagar ? Despesa : Receita) + ", '" + (pagar ? "D" : "R") + "', " + valor +
                  ") RETURNING financeiro_categoria_id");
        return entrada;
    };
    lancamento("C", "100");
    const QString pagar = lancamento("D", "30");
    TEditorFinanceiro e(id);
    TVendaManFinanceiro& f = e.f();
    e.form.cxPageControl()->setCurrentWidget(e.form.TabFinanceiro());
    TGridTableView* g = e.form.GridViewFinanceiro();
    TGridDataController& dc = *g->DataController();
    ASSERT_EQ(dc.RecordCount(), 2);
    TGridSummary& soma = dc.Summary();
    ASSERT_EQ(soma.FooterSummaryItemCount(), 2);
    // 100 received less 30 paid gives 70; a plain sum of the stored amounts would read 130, as
    // both are positive.
    EXPECT_EQ(moedaDoRodape(soma.FooterSummaryValue(0)), psC("70"));
    EXPECT_EQ(moedaDoRodape(soma.FooterSummaryValue(1)), psC("70"));
    TDmFinanceiro& fin = *f.Lancamentos();
    // The record is searched by its entry, since the order of the list is not assumed. There are
    // just two, so the receivable is the other index.
    int registro = -1;
    for (int r = 0; r < dc.RecordCount(); ++r)
        if (dc.Value(r, fin.FINANCEIRO_ID).toString() == pagar)
            registro = r;
    ASSERT_GE(registro, 0);
    // Styles are compared by address: the handler has to return the shared style object of the
    // repository, not a copy with the same colours.
    EXPECT_EQ(estiloDe(g, registro), &TDmRepositorioDx::Instance().cxStyleVermelho);
    EXPECT_EQ(estiloDe(g, registro == 0 ? 1 : 0), nullptr);
    // Two selected entries must be refused before any question. The single message counted further
    // down confirms that this attempt asked nothing.
    dc.ClearSelection();
    dc.SelectAll();
    f.ActionExcluirLancamento()->trigger();
    EXPECT_EQ(erros.join(u'|').toStdString(), "Selecione apenas uma conta a pagar/receber para excluir.");
    erros.clear();
    ASSERT_TRUE(fin.cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, pagar));
    // Locate moves the dataset, and the focused record of the grid follows it; the row to select
    // is derived from there.
    const int linha = dc.GetRowIndexByRecordIndex(dc.FocusedRecordIndex(), true);
    dc.ClearSelection();
    dc.ChangeRowSelection(linha, true);
    f.AtualizarAcoesLancamentos();
    EXPECT_EQ(visiveis({f.ActionEditarLancamento(), f.ActionExcluirLancamento()}).toStdString(),
              "ActionEditarLancamento ActionExcluirLancamento");

    respostaDialogo = mrCancel;
    f.ActionExcluirLancamento()->trigger();
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_EQ(consultar("SELECT cancelado FROM financeiro WHERE financeiro_id = " + q(pagar)), QStringList{u"0"_s});
    respostaDialogo = mrOk;
    f.ActionExcluirLancamento()->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    EXPECT_EQ(consultar("SELECT cancelado FROM financeiro WHERE financeiro_id = " + q(pagar)), QStringList{u"1"_s});
    const auto mostrados = [&] {
        int n = 0;
        // The deleted entry is still among the records and only the filter hides it, so
        // RecordCount would stay at 2 where this gives 1.
        for (int r = 0; r < dc.RecordCount(); ++r)
            n += dc.PassesFilter(r) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(mostrados(), 1);
    f.CheckBoxMostrarLancamentosAvulsosExcluidos()->setChecked(true);
    ASSERT_EQ(mostrados(), 2);
    // Searched again, because the index found before the deletion may no longer be that of the
    // same entry.
    int excluido = -1;
    for (int r = 0; r < dc.RecordCount(); ++r)
        if (dc.Value(r, fin.FINANCEIRO_ID).toString() == pagar)
            excluido = r;
    ASSERT_GE(excluido, 0);
    ASSERT_TRUE(fin.cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, pagar));
    dc.ClearSelection();
    dc.ChangeRowSelection(dc.GetRowIndexByRecordIndex(excluido, true), true);
    f.AtualizarAcoesLancamentos();
    EXPECT_FALSE(f.ActionExcluirLancamento()->isVisible());
    // Grey takes precedence over the red that this payable had before it was deleted.
    EXPECT_EQ(estiloDe(g, excluido), &TDmRepositorioDx::Instance().cxStyleCinza);

    // A new payable opens in the entry editor as the sale's; cancelled, nothing is written.
    QString tipo, movimento, venda;
    // The fields are read while the editor is open, before anything is typed, so they show what
    // the sale itself filled in.
    AoAbrirEditor([&](TFormBaseEditDx& ed) {
        TQueryDataSet& d = *ed.DataSet();
        tipo = d.FieldByName(u"TIPO"_s).AsString();
        movimento = d.FieldByName(u"MOVIMENTO"_s).AsString();
        venda = d.FieldByName(u"VENDA_ID"_s).AsString();
    });
    f.ActionContaAPagar()->trigger();
    EXPECT_EQ(tipo, u"avulso_venda"_s);
    EXPECT_EQ(movimento, u"D"_s);
    EXPECT_EQ(venda, id);
    // Still the two entries made at the start; the deleted one counts too, since it was only
    // marked.
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro WHERE venda_id = " + q(id)).value(0), u"2"_s);
}

// Kinds that need no more than the amount: each entered from the menu is saved with the sale and
// listed under the agency's payments.
TEST_F(VendaManFinanceiro, PagamentosPorTipoDoMenu)
{
    const F formas[] = {F::fpvDinheiro, F::fpvFaturar, F::fpvOutros};
    // Each kind gets a sale of its own, so the single item of 120 found below cannot come from an
    // earlier pass.
    for (F forma : formas) {
        SCOPED_TRACE(int(forma));
        TVendaDuasLinhas s;
        const QString id = venda(s, "600", "400");
        TEditorFinanceiro e(id);
        erros.clear();
        AoAbrirEditor([](TFormBaseEditDx& p) { pagar(p, "120"); });
        e.f().Acao(forma)->trigger();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
        // The sale has two lines, but pagar() puts the whole amount on one, so exactly one item is
        // expected. The absolute value leaves the sign out of the check, as it is not the subject
        // here.
        EXPECT_EQ(s.contar("i.cliente_fornecedor = 'C' AND abs(i.valor) = 120"), u"1"_s);
        TGridDataController& dc = *e.form.GridViewCliente()->DataController();
        TDmVendaFinanceiroCliente& p = *e.v().PagamentosCliente();
        QStringList valores;
        for (int r = 0; r < dc.RecordCount(); ++r)
            if (dc.PassesFilter(r))
                valores << moedaDoRodape(dc.Value(r, p.valor)).toString(2);
        EXPECT_TRUE(valores.contains(u"120.00"_s)) << valores.join(u',').toStdString();
    }
}

// Every other kind of the "Novo" menu, its own data filled in the open form: saved with the sale,
// written with its kind and listed under its side's group.
TEST_F(VendaManFinanceiro, PagamentosDeCadaFormaSalvosEListados)
{
    using TPreencher = std::function<void(TDmVendaPagamento&)>;
    // Builds the filler for kinds that need just an account and a due date. The account is
    // captured by copy because the filler is stored in the table and runs long after this call.
    const auto conta = [](const QString& Conta) {
        return [Conta](TDmVendaPagamento& m) {
            m.cdsContaID->setAsString(Conta);
            m.cdsVencimento->setAsDate(QDate(2027, 3, 10));
        };
    };
    struct Caso
    {
        F forma;
        const char* formaID;
        // "C" for a payment to the agency and "F" for one to the supplier. It decides whether a
        // supplier item is prepared, which side is expected on the server and which groups the
        // grid shows.
        const char* lado;
        TPreencher preencher;
    };
    const Caso casos[] = {
        {F::fpvBoleto, FormaPagamentoVendaID::Boleto, "C", conta(ContaBoleto)},
        {F::fpvDeposito, FormaPagamentoVendaID::Deposito, "C", conta(financedemo::ContaBBMatriz)},
        {F::fpvCartaoAgencia, FormaPagamentoVendaID::CartaoDebito, "C",
         [](TDmVendaPagamento& m) {
             m.cdsContaID->setAsString(financedemo::ContaBBMatriz);
             m.cdsCartaoTipo->setAsInteger(int(TTipoCartao::tcDebito));
             m.cds->FieldByName(u"CartaoOperadora"_s).setAsString(u"Visa"_s);
         }},
        {F::fpvCheque, FormaPagamentoVendaID::Cheque, "C",
         [](TDmVendaPagamento& m) {
             m.cds->FieldByName(u"ChequeBanco"_s).setAsString(u"237"_s);
             m.cdsChequeNumero->setAsInteger(501);
             m.cdsVencimento->setAsDate(QDate(2027, 3, 10));
         }},
        {F::fpvCreditoAgencia, FormaPagamentoVendaID::Credito, "C", [](TDmVendaPagamento&) {}},
        {F::fpvCartaoFornecedor, FormaPagamentoVendaID::CartaoCredito, "F", [](TDmVendaPagamento&) {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.forma));
        TVendaDuasLinhas s;
        const QString id = venda(s, "600", "400");
        // The line's product, new on the server, reaches the shared lookup.
        TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
        produtos->cdsProduto->Close();
        produtos->OpenLookups();
        // A payment to the supplier needs an amount owed to him, here 200, of which the form then
        // pays 120. The agency's kinds work on the client balances alone.
        if (QByteArrayView(c.lado) == "F")
            valorDemo("INSERT INTO financeiro_item (empresa_id, vendas_produtos_id, cliente_fornecedor, tipo, valor, "
                      "pessoa_id, vencimento, produto) VALUES (" + q(financedemo::EmpresaCentral) + ", " + q(s.a) +
                      ", 'F', 'FAT', -200, " + q(s.fornecedorA) + ", '2027-07-01', 'Pacote') RETURNING financeiro_item_id");
        TEditorFinanceiro e(id);
        erros.clear();
        mensagens.clear();
        bool aberto = false;
        AoAbrirEditor([&](TFormBaseEditDx& p) {
            aberto = true;
            // The kind's own data goes in first, because pagar() ends by pressing OK.
            c.preencher(*static_cast<TFormVendaPagamento&>(p).Pagamento());
            pagar(p, "120");
            // A refused form is cancelled so that the trigger returns and the checks below can
            // report the reason.
            if (p.isVisible())
                p.ActionCancelarExecute();
        });
        ASSERT_TRUE(e.f().Acao(c.forma)->isVisible());
        e.f().Acao(c.forma)->trigger();
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
        // Its items on the server: paid by that kind, as an entry or as the payment's own row.
        EXPECT_EQ(consultar("SELECT DISTINCT coalesce(p.forma_pagamento_id, f.forma_pagamento_id, i.forma_pagamento_id), "
                            "coalesce(p.cliente_fornecedor, 'C') FROM financeiro_item i JOIN vendas_produtos vp ON "
                            "vp.vendas_produtos_id = i.vendas_produtos_id LEFT JOIN financeiro f ON f.financeiro_id = "
                            "i.financeiro_id LEFT JOIN financeiro_item_pagamento p ON p.financeiro_item_pagamento_id = "
                            "i.financeiro_item_pagamento_id WHERE vp.vendas_id = " + q(id) +
                            " AND (i.financeiro_id IS NOT NULL OR i.financeiro_item_pagamento_id IS NOT NULL)"),
                  QStringList{QString::fromLatin1(c.formaID) + u'|' + QString::fromLatin1(c.lado)})
            << consultar("SELECT i.cliente_fornecedor || ' ' || i.tipo || ' ' || i.valor || ' ' || coalesce(i.financeiro_id, '-') || ' ' || coalesce(i.financeiro_item_pagamento_id, '-') FROM financeiro_item i JOIN vendas_produtos vp ON vp.vendas_produtos_id = i.vendas_produtos_id WHERE vp.vendas_id = " + q(id)).join(u'/').toStdString();
        // Listed under its side's group.
        TGridDataController& dc = *e.form.GridViewCliente()->DataController();
        TDmVendaFinanceiroCliente& p = *e.v().PagamentosCliente();
        QStringList listados;
        // Only the row of 120 is of interest, as the open balances are listed too. Joining the
        // sides also catches duplicates: two rows would give "C,C" and fail.
        for (int r = 0; r < dc.RecordCount(); ++r)
            if (dc.PassesFilter(r) && moedaDoRodape(dc.Value(r, p.valor)).abs() == psC("120"))
                listados << dc.Value(r, p.cliente_fornecedor).toString();
        EXPECT_EQ(listados.join(u',').toStdString(), c.lado);
        // The account column names the account, never its key.
        if (TGridColumn* conta = e.form.GridViewCliente()->GetColumnByFieldName(u"conta_id"_s))
            for (int r = 0; r < dc.RecordCount(); ++r) {
                const QString id = dc.Value(r, p.conta_id).toString();
                // Rows without an account, such as an open balance, have no name to compare.
                if (id.isEmpty())
                    continue;
                EXPECT_EQ(dc.DisplayText(r, conta),
                          valorDemo("SELECT descricao FROM conta WHERE conta_id = " + q(id)));
            }
        // The group rows read as the side's caption alone, not the raw column's.
        auto* grade = e.form.findChild<TGrid*>(u"GridCliente"_s);
        ASSERT_TRUE(grade);
        QStringList grupos;
        // A group text may go on with a part in brackets, which is cut off: "Pagamento para a
        // Agência (...)" becomes the caption alone. A raw column name in front of it would remain
        // and fail the comparison.
        for (int linha = 0; linha < dc.RowCount(); ++linha)
            if (dc.Row(linha).IsGroup())
                grupos << grade->Site()->GroupRowText(e.form.GridViewCliente(), &dc, linha, true).section(u" ("_s, 0, 0);
        // A supplier payment leaves the client balances of 600 and 400 open, so the agency's group
        // is there beside the supplier's. The names are listed in sorted order to match the sorted
        // rows.
        const QStringList esperados = QByteArrayView(c.lado) == "F"
                                          ? QStringList{u"Pagamento para a Agência"_s, u"Pagamento para o Fornecedor"_s}
                                          : QStringList{u"Pagamento para a Agência"_s};
        grupos.sort();
        EXPECT_EQ(grupos.join(u',').toStdString(), esperados.join(u',').toStdString());
    }
}

// "Editar Movimentação" of a settled cash payment: the date changed in the reduced payment form
// is saved on its movement and the payments read again; cancelled, the movement stays.
TEST_F(VendaManFinanceiro, EditarMovimentacaoGrava)
{
    TVendaDuasLinhas s;
    const QString id = venda(s, "600", "400");
    TEditorFinanceiro e(id);
    TVendaManFinanceiro& f = e.f();
    AoAbrirEditor([](TFormBaseEditDx& p) { pagar(p, "100"); });
    f.Acao(F::fpvDinheiro)->trigger();
    ASSERT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    const QByteArray sql = "SELECT m.data::text FROM conta_movimento m JOIN financeiro f ON f.financeiro_id = m.financeiro_id "
                           "WHERE f.venda_id = " + q(id);
    const QStringList antes = consultar(sql);
    ASSERT_EQ(antes.size(), 1);
    // The date is taken from the stored movement and not from the clock, so a test running over
    // midnight still compares with the right day.
    const QDate original = QDate::fromString(antes[0], Qt::ISODate);
    TDmVendaFinanceiroCliente& p = *e.v().PagamentosCliente();
    struct Caso
    {
        bool gravar;
        int dias;
        QDate esperada;
    };
    // Cancelled first, then saved, with different offsets. From 1 March, cancelling must leave 1
    // March and saving must give 3 March; a 4 March would betray that the cancelled change was
    // kept.
    const Caso casos[] = {{false, 3, original}, {true, 2, original.addDays(2)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gravar);
        // Located afresh in each pass, because saving reads the payments again.
        ASSERT_TRUE(focarPagamento(e.form.GridViewCliente(), [](TDmVendaFinanceiroCliente& l) {
            return !l.conta_movimento_id->AsString().isEmpty();
        }, p));
        f.AtualizarEditarMovimentacao();
        ASSERT_TRUE(f.ActionEditarMovimentacao()->isVisible());
        bool aberto = false;
        AoAbrirEditor([&](TFormBaseEditDx& ed) {
            aberto = true;
            auto& m = static_cast<TFormContaPagamentoGeral&>(ed);
            const QDate nova = original.addDays(c.dias);
            m.EditData()->setData(nova);
            // The signal is sent by hand, as an edit by the user would do, so that what the form
            // connects to it runs with the new date.
            emit m.EditData()->dateChanged(nova);
            c.gravar ? m.ActionOkExecute() : m.ActionCancelarExecute();
        });
        f.ActionEditarMovimentacao()->trigger();
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
        EXPECT_EQ(consultar(sql), QStringList{c.esperada.toString(Qt::ISODate)});
        // The list shows the movement's date.
        ASSERT_TRUE(focarPagamento(e.form.GridViewCliente(), [](TDmVendaFinanceiroCliente& l) {
            return !l.conta_movimento_id->AsString().isEmpty();
        }, p));
        // The server was checked above; this checks that the module behind the list has the new
        // date as well.
        EXPECT_EQ(p.liquidacao->AsDate(), c.esperada);
    }
}

// "Gerar Pagamento Avulso ou Sinal" confirmed: the supplier's payable is written for the item,
// opened in the entry editor, and the item no longer waits for its invoice.
TEST_F(VendaManFinanceiro, PagamentoAvulsoConfirmadoGeraContaDoFornecedor)
{
    TVendaDuasLinhas s;
    const QString id = venda(s, "600", "400");
    const QString item = valorDemo("INSERT INTO financeiro_item (empresa_id, vendas_produtos_id, cliente_fornecedor, tipo, "
                                   "valor, pessoa_id, vencimento, produto) VALUES (" + q(financedemo::EmpresaCentral) + ", " +
                                   q(s.a) + ", 'F', 'FAT', -200, " + q(s.fornecedorA) +
                                   ", '2027-07-01', 'Pacote') RETURNING financeiro_item_id");
    TEditorFinanceiro e(id);
    TVendaManFinanceiro& f = e.f();
    e.form.cxPageControl()->setCurrentWidget(e.form.TabFinanceiro());
    TGridTableView* g = e.form.GridViewFornecedor();
    SelecionarPrimeiraLinha(g);
    f.AtualizarAcoesFornecedor();
    ASSERT_TRUE(f.ActionGerarPagamentoAvulsoSinal()->isEnabled());
    QStringList abertos;
    f.OnEditarLancamento = [&](TDmFinanceiro& fin) {
        abertos << fin.FINANCEIRO_ID->AsString();
        return false;
    };
    // Accepts the form as it opens, so the supplier and the item to pay have to be preselected
    // already.
    AoAbrirEditor([](TFormBaseEditDx& ed) { ed.ActionOkExecute(); });
    f.ActionGerarPagamentoAvulsoSinal()->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    const QStringList entradas = consultar("SELECT financeiro_id FROM financeiro_item WHERE financeiro_item_id = " + q(item));
    ASSERT_EQ(entradas.size(), 1);
    // A null financeiro_id comes back as an empty text, so a single row alone does not show that
    // the item was linked.
    ASSERT_FALSE(entradas[0].isEmpty());
    // The item's -200 becomes a payable of 200.00: the direction is now in the movement "D" and
    // the amount is positive.
    EXPECT_EQ(consultar("SELECT tipo, movimento, valor::numeric(19,2), pessoa_id FROM financeiro WHERE financeiro_id = " +
                        q(entradas[0])),
              QStringList{u"fatura_fornecedor|D|200.00|"_s + s.fornecedorA});
    EXPECT_EQ(abertos, entradas);
    SelecionarPrimeiraLinha(g);
    f.AtualizarAcoesFornecedor();
    // Read from the editor's own dataset without any reload by the test, so the confirmation
    // itself has to refresh the supplier items. The action is disabled because this was the only
    // item waiting.
    EXPECT_EQ(e.v().FinanceiroFornecedorVenda()->cds->FieldByName(u"FINANCEIRO_ID"_s).AsString(), entradas[0]);
    EXPECT_FALSE(f.ActionGerarPagamentoAvulsoSinal()->isEnabled());
}
