// The payment controllers, conversion, entry edits and refunds of a sale saved on the local
// server, with their forms driven offscreen.
#include "BillingWebTest.h"
#include "FormsTestSupport.h"
#include "VendaPagamentosTeste.h"

#include "data/DataSetHelper.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/TratamentoExcecao.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroLiquidado.h"
#include "payments/EdicaoPagamentoVenda.h"
#include "payments/FormaPagamentoVendaHelper.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/VendaPagamentoData.h"
#include "payments/ui/ControlePagamentoVenda.h"
#include "payments/ui/ControleReembolso.h"
#include "payments/ui/FormAdicionarReembolso.h"
#include "payments/ui/FormVendaFaturaFornecedor.h"
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/FormVendaPagamentoFormas.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "payments/FaturaAvulsa.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "payments/ui/PagamentoVendaHelper.h"
#include "payments/ui/RegistrarTelasPagamentos.h"
#include "registers/DmProduto.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using F = TFormaPagamentoVenda;

namespace {

class ControlePagamentoVenda : public VendaPagamentos
{
protected:
    void SetUp() override
    {
        VendaPagamentos::SetUp();
        if (IsSkipped())
            return;
        RegistrarTelasPagamentos();
        reiniciarWebApiTeste();
        TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetTratadorExcecaoTela({});
            TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
            encerrarWebApiTeste();
        }
        VendaPagamentos::TearDown();
    }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }

    // Each line of the sale gets its open balance again (the fixture removed them).
    static void saldos(TVendaDuasLinhas& s)
    {
        for (const auto& [linha, valor] : {std::pair{s.a, "600"}, std::pair{s.b, "400"}}) {
            s.v().cdsVendasProdutos->FindRecordByPK(linha);
            s.v().AdicionarItemCliente(psC(valor), u"SAL"_s);
        }
        ASSERT_EQ(s.v().ApplyUpdates(), 0);
    }
    // In the open payment form: pay that much of the first product, then OK.
    static void pagar(TFormBaseEditDx& e, const char* valor)
    {
        TDmVendaPagamento& m = *static_cast<TFormVendaPagamento&>(e).Pagamento();
        m.cdsSaldo->First();
        m.cdsSaldo->Edit();
        m.cdsSaldoValorPago->setAsCurrency(psC(valor));
        m.cdsSaldo->Post();
        e.ActionOkExecute();
    }
    // A supplier refund of 80.00 on line A with its payable generated (the dialog set up by
    // escolher before OK): the item of -80.00 in that entry, which opens in the entry editor (a
    // supplier invoice: closing the editor still refreshes the sale). The entry's id.
    static QString reembolsoFornecedorPagar(TVendaDuasLinhas& s,
                                            const std::function<void(TFormAdicionarReembolsoFornecedor&)>& escolher)
    {
        TDmBaseVendaClient& v = s.v();
        v.cdsVendasProdutos->FindRecordByPK(s.a);
        reembolso("80", true, [&](TFormAdicionarReembolso& d) {
            escolher(static_cast<TFormAdicionarReembolsoFornecedor&>(d));
            d.ActionOKExecute();
        });
        TControleReembolsoFornecedor fornecedor(v);
        const TReembolsoResult r = fornecedor.Adicionar();
        EXPECT_TRUE(r.OK);
        EXPECT_EQ(r.Valor, psC("-80"));
        if (r.FinanceiroID.isEmpty()) {
            ADD_FAILURE() << "no payable";
            return {};
        }
        EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'RMB' AND i.valor = -80 AND i.financeiro_id = " +
                           q(r.FinanceiroID)),
                  u"1"_s);
        EXPECT_EQ(TEdicaoPagamentoVenda::Editar<TEdicaoPagamentoVendaFornecedor>(v, r.FinanceiroID,
                                                                                  [](TDmFinanceiro&) { return false; }),
                  TResultadoEdicao::reEditado);
        return r.FinanceiroID;
    }
    // In the open payment form: pay that much of the balance row of that product line.
    static void pagarLinha(TFormBaseEditDx& e, const QString& produto, const char* valor)
    {
        TDmVendaPagamento& m = *static_cast<TFormVendaPagamento&>(e).Pagamento();
        ASSERT_TRUE(m.cdsSaldo->Locate(m.cdsSaldoProdutoID->FieldName(), produto));
        m.cdsSaldo->Edit();
        m.cdsSaldoValorPago->setAsCurrency(psC(valor));
        m.cdsSaldo->Post();
    }
    // The refund dialog: value, settlement (Faturar or the entry), then acao (OK by default).
    static void reembolso(const char* valor, bool gerar, std::function<void(TFormAdicionarReembolso&)> acao = {})
    {
        AoAbrirModal([=](QWidget* w) {
            auto* d = qobject_cast<TFormAdicionarReembolso*>(w);
            ASSERT_TRUE(d);
            if (valor)
                d->EditValor()->setValue(psC(valor));
            (gerar ? d->RadioGerarConta() : d->RadioFaturar())->setChecked(true);
            if (acao)
                acao(*d);
            else
                d->ActionOKExecute();
            if (d->isVisible())
                d->ActionCancelarExecute();
        });
    }
    QStringList erros;
};

} // namespace

// Payment-form rules come before the type rules; a refund to invoice below zero is a return.
TEST_F(ControlePagamentoVenda, FormaDaLinhaEFormularioPorTipo)
{
    namespace ID = FormaPagamentoVendaID;
    const struct {
        const char* forma;
        const char* lado;
        const char* tipo;
        const char* valor;
        F esperado;
    } casos[] = {
        {ID::OutrosFornecedor, "F", "FAT", "10", F::fpvOutrosFornecedor},
        {ID::CartaoCredito, "F", "FAT", "10", F::fpvCartaoFornecedor},
        {ID::Cheque, "F", "FAT", "10", F::fpvChequeDiretoFornecedor},
        {ID::Credito, "F", "RMB", "10", F::fpvCreditoFornecedor},
        {ID::Credito, "C", "FAT", "10", F::fpvCreditoAgencia},
        {"", "C", "REI", "10", F::fpvRetidoIntermediario},
        {"", "C", "RMB", "-10", F::fpvReembolso},
        {"", "C", "FAT", "-10", F::fpvDevolucaoFaturar},
        {"", "C", "FAT", "0", F::fpvFaturar},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFormaPagamentoVendaHelper::FormaPagamentoVenda(QString::fromLatin1(c.forma), QString::fromLatin1(c.lado),
                                                                  QString::fromLatin1(c.tipo), psC(c.valor)),
                  c.esperado)
            << c.forma << c.tipo << c.valor;

    EXPECT_EQ(TPagamentoVendaHelper::NomeFormVendaPagamento(F::fpvChequeDiretoFornecedor, TAcaoPagamento::apInserir),
              u"TFormVendaPagamentoChequesFornecedor"_s);
    EXPECT_EQ(TPagamentoVendaHelper::NomeFormVendaPagamento(F::fpvChequeDiretoFornecedor, TAcaoPagamento::apEditar),
              u"TFormVendaPagamentoChequeFornecedor"_s);
    // Every kind's form is registered and made by name, told its kind.
    for (int i = 0; i < QuantidadeFormasPagamentoVenda; ++i) {
        const F forma = F(i);
        std::unique_ptr<TFormVendaPagamento> f(TPagamentoVendaHelper::CriarForm(forma, TAcaoPagamento::apEditar));
        EXPECT_EQ(QString::fromLatin1(f->metaObject()->className()),
                  TPagamentoVendaHelper::NomeFormVendaPagamento(forma, TAcaoPagamento::apEditar));
    }
}

// Cash of 100.00 through its form: one entry and one save; Cancel writes nothing. The entry then
// deleted in the entry editor cancels its item in the sale's save; on a deleted sale it cannot
// come back.
TEST_F(ControlePagamentoVenda, NovoDinheiroEEdicaoDoLancamento)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    saldos(s);
    {
        TControlePagamentoVenda c(v);
        const int antes = s.t.conexao.gravacoes;
        AoAbrirEditor([](TFormBaseEditDx&) {});
        EXPECT_FALSE(c.Novo(F::fpvDinheiro, s.a));
        EXPECT_EQ(s.t.conexao.gravacoes, antes);
        AoAbrirEditor([](TFormBaseEditDx& e) { pagar(e, "100"); });
        ASSERT_TRUE(c.Novo(F::fpvDinheiro, s.a));
        EXPECT_EQ(s.t.conexao.gravacoes - antes, 1);
        EXPECT_EQ(c.FormaDePagamento(), F::fpvDinheiro);
        EXPECT_EQ(c.PaganteID(), s.pagante);
    }
    const QString venda = v.ID->AsString();
    const QStringList entradas = consultar("SELECT financeiro_id, valor::numeric(19,2), forma_pagamento_id FROM financeiro "
                                           "WHERE venda_id = " + q(venda));
    ASSERT_EQ(entradas.size(), 1);
    const QString id = entradas[0].section(u'|', 0, 0);
    EXPECT_EQ(entradas[0].section(u'|', 1), u"100.00|"_s + QString::fromLatin1(FormaPagamentoVendaID::Dinheiro));
    EXPECT_EQ(consultar("SELECT sum(valor)::numeric(19,2) FROM financeiro_item WHERE financeiro_id = " + q(id)).value(0),
              u"100.00"_s);

    // Cancelling the entry editor writes nothing.
    v.AtualizarFinanceiroCliente();
    EXPECT_EQ(TEdicaoPagamentoVenda::Editar<TEdicaoPagamentoVendaCliente>(v, id, [](TDmFinanceiro&) { return false; }),
              TResultadoEdicao::reEdicaoCancelada);

    // Deleted in the entry editor: the row of that entry is the current one, as the sale editor has it.
    TDmVendaFinanceiroCliente& l = *v.PagamentosCliente();
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*l.cds, [&] { return l.financeiro_id->AsString() == id; }));
    int antesDepois = 0;
    TEdicaoPagamentoVendaCliente edicao(v, [](TDmFinanceiro& f) {
        TFinanceiroLiquidado::ExcluirRegistro(f, false);
        return true;
    });
    edicao.FBeforeApplyUpdates = [&] { ++antesDepois; };
    edicao.FAfterApplyUpdates = [&] { ++antesDepois; };
    EXPECT_EQ(edicao.Editar(id), TResultadoEdicao::reExcluido);
    EXPECT_EQ(antesDepois, 2);
    EXPECT_EQ(consultar("SELECT cancelado FROM financeiro WHERE financeiro_id = " + q(id)).value(0), u"1"_s);

    // The sale deleted: restoring the entry is refused and nothing is saved.
    v.cdsVendas->Edit();
    v.SITUACAO->setAsString(QString::fromLatin1(VendaConsts::SituacaoExcluida));
    const int antes = s.t.conexao.gravacoes;
    EXPECT_THROW(TEdicaoPagamentoVenda::Editar<TEdicaoPagamentoVendaCliente>(v, id, [](TDmFinanceiro& f) {
                     f.cdsFinanceiro->PermitirAlterarRegistroExcluido = true;
                     f.cdsFinanceiro->MarcarRegistroComoAtivo();
                     return true;
                 }),
                 EValidationError);
    EXPECT_EQ(s.t.conexao.gravacoes, antes);
    EXPECT_EQ(consultar("SELECT cancelado FROM financeiro WHERE financeiro_id = " + q(id)).value(0), u"1"_s);
    v.cdsVendas->Cancel();
}

// One sale paid in every way through the controllers and their forms, each saved on its own and
// the sale saved after them, then read back: cash 100.00; 150.00 in three monthly cheques; a
// boleto of 200.00 in two instalments; an agency credit card of 300.00 in three instalments at
// 3.5 %; 200.00 to invoice; 100.00 on the supplier's card; a supplier down payment ("Sinal") of
// 50.00. The items of each payment add up to it, each card instalment's fee line is its items'
// fee, the card's security code is stored nowhere and every payment is listed once.
TEST_F(ControlePagamentoVenda, VendaPagaDeTodasAsFormas)
{
    // The supplier card's fee rules are read from the shared products lookup: it must know this
    // test's product, made after an earlier test may have loaded it (dropped before the sale holds it).
    descartarCompartilhado<TDmProduto>();
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    saldos(s);
    v.cdsVendasProdutos->FindRecordByPK(s.a);
    v.AdicionarItemFornecedor(psC("-500"), u"FAT"_s, TPessoaSaldo::psFornecedor, u"Hotel"_s, false, QDate(2027, 7, 1));
    v.cdsVendasProdutos->FindRecordByPK(s.b);
    v.AdicionarItemFornecedor(psC("-300"), u"FAT"_s, TPessoaSaldo::psFornecedor, u"Locadora"_s, false, QDate(2027, 7, 1));
    ASSERT_EQ(v.ApplyUpdates(), 0);
    const QString venda = v.ID->AsString();
    const QDate vencimento(2027, 3, 10);
    const auto ok = [&](TFormBaseEditDx& e) {
        e.ActionOkExecute();
        EXPECT_FALSE(e.isVisible()) << erros.join(u"; "_s).toStdString();
    };

    struct Passo
    {
        F forma;
        bool linhaA;
        std::function<void(TFormBaseEditDx&)> preencher;
    };
    const Passo passos[] = {
        {F::fpvDinheiro, true, [&](TFormBaseEditDx& e) { pagarLinha(e, s.a, "100"); }},
        {F::fpvCheque, true,
         [&](TFormBaseEditDx& e) {
             auto& f = static_cast<TFormVendaPagamentoCheque&>(e);
             pagarLinha(e, s.a, "150");
             f.EditVencimento()->setData(vencimento);
             f.EditNumero()->setText(u"1001"_s);
             emit f.EditNumero()->textEdited(u"1001"_s);
             f.SpinParcelas()->setValue(3);
             f.ComboPeriodo()->setValue(2);
         }},
        {F::fpvBoleto, false,
         [&](TFormBaseEditDx& e) {
             auto& f = static_cast<TFormVendaPagamentoBoleto&>(e);
             pagarLinha(e, s.b, "200");
             // The head office has several billing accounts: none is chosen for the clerk.
             EXPECT_EQ(f.Pagamento()->cdsContaID->AsString(), QString());
             f.Pagamento()->cdsContaID->setAsString(ContaBoleto);
             f.EditVencimento()->setData(vencimento);
             f.Pagamento()->cdsParcelas->setAsInteger(2);
             f.Pagamento()->cdsPeriodo->setAsInteger(2);
         }},
        {F::fpvCartaoAgencia, true,
         [&](TFormBaseEditDx& e) {
             auto& f = static_cast<TFormVendaPagamentoCartaoCreditoAgencia&>(e);
             TDmVendaPagamento& m = *f.Pagamento();
             pagarLinha(e, s.a, "300");
             f.ComboTipo()->setValue(0);
             m.cdsContaID->setAsString(financedemo::ContaBBMatriz);
             f.EditVencimento()->setData(vencimento);
             m.cdsTaxaCartaoAgencia->setAsCurrency(psC("3.5"));
             m.cdsParcelas->setAsInteger(3);
             f.FrameCartao()->RadioInformar()->setChecked(true);
             f.FrameCartao()->ComboOperadora()->setCurrentText(u"Visa"_s);
             f.FrameCartao()->EditUltimosDigitos()->setText(u"4242"_s);
             emit f.FrameCartao()->EditUltimosDigitos()->textEdited(u"4242"_s);
         }},
        {F::fpvFaturar, false, [&](TFormBaseEditDx& e) { pagarLinha(e, s.b, "200"); }},
        {F::fpvCartaoFornecedor, true, [&](TFormBaseEditDx& e) { pagarLinha(e, s.a, "-100"); }},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(int(p.forma));
        erros.clear();
        bool aberto = false;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            aberto = true;
            p.preencher(e);
            ok(e);
        });
        TControlePagamentoVenda c(v);
        EXPECT_TRUE(c.Novo(p.forma, p.linhaA ? s.a : s.b));
        EXPECT_TRUE(aberto);
        EXPECT_EQ(c.FormaDePagamento(), p.forma);
    }
    ASSERT_EQ(v.ApplyUpdates(), 0);

    // The down payment to line B's supplier, through "Gerar Fatura".
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormVendaFaturaFornecedor&>(e);
        EXPECT_TRUE(f.RadioSinal()->isChecked());
        pagarLinha(e, s.b, "-50");
        ok(e);
    });
    v.cdsVendasProdutos->FindRecordByPK(s.b);
    const QString sinal = TFaturaFornecedorAvulsa::Gerar(v, TFormVendaFaturaFornecedor::FuncaoEditarItens(QString()), s.b,
                                                         TOpcaoGerar::ogSinal);
    ASSERT_FALSE(sinal.isEmpty());
    EXPECT_EQ(consultar("SELECT tipo, movimento, valor::numeric(19,2), descricao FROM financeiro WHERE financeiro_id = " +
                        q(sinal)),
              QStringList{u"fatura_fornecedor|D|50.00|Sinal"_s});

    // Read back: every entry of the sale, by payment method, with its items' sum.
    const auto forma = [](const char* id) { return QString::fromLatin1(id); };
    const QStringList entradas = consultar(
        "SELECT f.forma_pagamento_id, f.valor::numeric(19,2), (SELECT sum(i.valor)::numeric(19,2) FROM financeiro_item i "
        "WHERE i.financeiro_id = f.financeiro_id) FROM financeiro f WHERE f.venda_id = " + q(venda) +
        " AND f.cancelado = '0' ORDER BY 1, f.vencimento, f.valor");
    EXPECT_EQ(entradas.size(), 1 + 3 + 2 + 3) << entradas.join(u'\n').toStdString();
    QMap<QString, QStringList> porForma;
    for (const QString& l : entradas)
        porForma[l.section(u'|', 0, 0)] << l.section(u'|', 1);
    EXPECT_EQ(porForma.value(forma(FormaPagamentoVendaID::Dinheiro)), QStringList{u"100.00|100.00"_s});
    EXPECT_EQ(porForma.value(forma(FormaPagamentoVendaID::Cheque)),
              (QStringList{u"50.00|50.00"_s, u"50.00|50.00"_s, u"50.00|50.00"_s}));
    EXPECT_EQ(porForma.value(forma(FormaPagamentoVendaID::Boleto)), (QStringList{u"100.00|100.00"_s, u"100.00|100.00"_s}));
    EXPECT_EQ(consultar("SELECT DISTINCT conta_boleto_id FROM financeiro WHERE venda_id = " + q(venda) +
                        " AND forma_pagamento_id = " + q(forma(FormaPagamentoVendaID::Boleto))),
              QStringList{ContaBoleto});
    EXPECT_EQ(porForma.value(forma(FormaPagamentoVendaID::CartaoCredito)),
              (QStringList{u"100.00|100.00"_s, u"100.00|100.00"_s, u"100.00|100.00"_s}));
    EXPECT_EQ(consultar("SELECT cheque_numero FROM financeiro_dados_pagamento d JOIN financeiro f USING (financeiro_id) "
                        "WHERE f.venda_id = " + q(venda) + " AND d.cheque_numero IS NOT NULL ORDER BY 1"),
              (QStringList{u"1001"_s, u"1002"_s, u"1003"_s}));
    // Each card instalment: its fee line is its items' fee (3.5 % of 100.00), its card data kept
    // without a security code.
    const QStringList taxas = consultar(
        "SELECT (SELECT sum(c.valor)::numeric(19,2) FROM financeiro_categoria c WHERE c.financeiro_id = f.financeiro_id "
        "AND c.categoria_financeiro_id = " + q(TaxaCartao) + "), (SELECT sum(i.taxa_cartao_agencia)::numeric(19,2) FROM "
        "financeiro_item i WHERE i.financeiro_id = f.financeiro_id), d.cartao_operadora, d.cartao_ultimos_digitos FROM financeiro f JOIN financeiro_dados_pagamento d USING (financeiro_id) "
        "WHERE f.venda_id = " + q(venda) + " AND f.forma_pagamento_id = " + q(forma(FormaPagamentoVendaID::CartaoCredito)));
    EXPECT_EQ(taxas, (QStringList(3, u"3.50|3.50|Visa|4242"_s)));
    // Invoiced later: one item of 200.00 without entry; the supplier's card: its record and the
    // client's and supplier's items of 100.00.
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'C' AND i.tipo = 'FAT' AND i.financeiro_id IS NULL AND "
                       "i.financeiro_item_pagamento_id IS NULL AND i.valor = 200"),
              u"1"_s);
    EXPECT_EQ(consultar("SELECT p.cliente_fornecedor, p.forma_pagamento_id, sum(i.valor)::numeric(19,2) FROM "
                        "financeiro_item_pagamento p JOIN financeiro_item i USING (financeiro_item_pagamento_id) JOIN "
                        "vendas_produtos vp USING (vendas_produtos_id) WHERE vp.vendas_id = " + q(venda) +
                        " GROUP BY 1, 2, i.cliente_fornecedor ORDER BY 3"),
              (QStringList{u"F|%1|-100.00"_s.arg(forma(FormaPagamentoVendaID::CartaoCredito)),
                           u"F|%1|100.00"_s.arg(forma(FormaPagamentoVendaID::CartaoCredito))}));

    // Loaded again, the sale lists each payment once: cash, 3 cheques, 2 boletos, 3 card
    // instalments, the invoice item, the supplier card.
    TVendaTeste lida;
    ASSERT_TRUE(lida.v().AbrirVenda(venda));
    lida.v().AtualizarFinanceiroCliente();
    TDmVendaFinanceiroCliente& l = *lida.v().PagamentosCliente();
    QStringList linhas;
    TDataSetHelper::ForEach(*l.cds, [&] {
        if (l.tipo->AsString() == u"FAT"_s)
            linhas << l.valor->AsString();
    });
    EXPECT_EQ(linhas.size(), 1 + 3 + 2 + 3 + 1 + 1) << linhas.join(u' ').toStdString();
    Currency total;
    TDataSetHelper::ForEach(*l.cds, [&] {
        if (l.tipo->AsString() == u"FAT"_s)
            total = total + l.valor->AsCurrency();
    });
    EXPECT_EQ(total, psC("1050"));
}

// A client refund of 150.00 to invoice is an item of -150.00 with no entry; a supplier refund of
// 80.00 paid with its payable generated; the dialogs refuse a zero value, preset "Receber" for
// suppliers and name the product without a dash when it has no document.
TEST_F(ControlePagamentoVenda, ReembolsosClienteEFornecedor)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    v.cdsVendasProdutos->FindRecordByPK(s.a);
    const QString produto = v.cdsVendasProdutos->FieldByName(u"PRODUTO"_s).AsString();

    // Zero refused; the caption and the client's payment radios.
    reembolso("0", false, [&](TFormAdicionarReembolso& d) {
        EXPECT_EQ(d.windowTitle(), u"Reembolso Cliente: %1"_s.arg(produto));
        EXPECT_EQ(d.RadioGerarConta()->text(), u"Gerar conta a pagar"_s);
        EXPECT_FALSE(d.ActionOKExecute());
    });
    TControleReembolsoCliente cancelado(v);
    EXPECT_FALSE(cancelado.Adicionar().OK);
    EXPECT_EQ(erros, QStringList{TFormAdicionarReembolso::MensagemValor});

    reembolso("150", false);
    TControleReembolsoCliente cliente(v);
    const TReembolsoResult r = cliente.Adicionar();
    EXPECT_TRUE(r.OK);
    EXPECT_EQ(r.Valor, psC("-150"));
    EXPECT_TRUE(r.FinanceiroID.isEmpty());
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'C' AND i.tipo = 'RMB' AND i.valor = -150 AND i.financeiro_id IS NULL"),
              u"1"_s);

    reembolsoFornecedorPagar(s, [](TFormAdicionarReembolsoFornecedor& f) {
        EXPECT_TRUE(f.RadioReceber()->isChecked());
        EXPECT_EQ(f.RadioGerarConta()->text(), u"Gerar conta a receber"_s);
        f.RadioPagar()->setChecked(true);
        EXPECT_EQ(f.RadioGerarConta()->text(), u"Gerar conta a pagar"_s);
    });
    EXPECT_TRUE(web().requestBodies(u"POST"_s, u"api/v1/invoices"_s).isEmpty()) << "invoiced by hand";
}

// With automatic invoicing on, the supplier refund's payable is asked of the web API (due on the
// issue date, described "Reembolso Fornecedor", the item's value) and opens in the entry editor.
TEST_F(ControlePagamentoVenda, ReembolsoFornecedorComFaturaAutomatica)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    TConfiguracaoFaturaFornecedorAutomatica::Habilitar();
    const QString id = reembolsoFornecedorPagar(
        s, [](TFormAdicionarReembolsoFornecedor& f) { f.RadioPagar()->setChecked(true); });
    ASSERT_FALSE(id.isEmpty());
    const QList<QByteArray> pedidos = web().requestBodies(u"POST"_s, u"api/v1/invoices"_s);
    ASSERT_EQ(pedidos.size(), 1);
    const auto corpo = nlohmann::json::parse(pedidos[0].toStdString());
    EXPECT_EQ(corpo.value("description", std::string()), "Reembolso Fornecedor");
    EXPECT_EQ(corpo.value("issue_date", std::string()), QDate::currentDate().toString(Qt::ISODate).toStdString());
    ASSERT_EQ(corpo["items"].size(), 1u);
    EXPECT_EQ(corpo["items"][0].value("value", 0.0), -80.0);
    EXPECT_EQ(consultar("SELECT tipo FROM financeiro WHERE financeiro_id = " + q(id)).value(0), u"fatura_fornecedor"_s);
}

// The client refund's entry fails (the web API answers 500): the dialog stays with the message; OK
// again leaves exactly one refund item, now invoiced.
TEST_F(ControlePagamentoVenda, ReembolsoComFalhaNaoDuplicaItem)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    v.cdsVendasProdutos->FindRecordByPK(s.a);
    web().failNext(500, 1, u"invoices"_s);
    reembolso("150", true, [&](TFormAdicionarReembolso& d) {
        EXPECT_FALSE(d.ActionOKExecute());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(erros.size(), 1);
        EXPECT_TRUE(d.ActionOKExecute());
    });
    TControleReembolsoCliente cliente(v);
    const TReembolsoResult r = cliente.Adicionar();
    EXPECT_TRUE(r.OK);
    EXPECT_FALSE(r.FinanceiroID.isEmpty());
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'C' AND i.tipo = 'RMB'"), u"1"_s);
}

// Recorded client cheques without entry: "Gerar Lançamento" turns one into its cheque entry over its
// items (the record gone); "Enviado ao Fornecedor" turns the other into a supplier cheque, saved at once.
TEST_F(ControlePagamentoVenda, GerarLancamentoEEnviadoAoFornecedor)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    QStringList registros;
    for (const int numero : {555, 556}) {
        pg.cds->Append();
        pg.CLIENTE_FORNECEDOR->setAsString(u"C"_s);
        pg.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Cheque));
        pg.PESSOA_ID->setAsString(s.pagante);
        pg.VALOR->setAsCurrency(psC("100"));
        pg.cds->FieldByName(u"CHEQUE_NUMERO"_s).setAsInteger(numero);
        pg.cds->FieldByName(u"BANCO"_s).setAsString(u"237"_s);
        pg.cds->FieldByName(u"CPF_CNPJ"_s).setAsString(u"11122233396"_s);
        pg.cds->FieldByName(u"VENCIMENTO"_s).setAsDate(QDate(2027, 5, 5));
        v.AdicionarPagamentoFaturar({{numero == 555 ? s.a : s.b, psC("100"), Currency()}}, QString());
        pg.cds->Post();
        registros << pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    }
    ASSERT_EQ(v.ApplyUpdates(), 0);
    const auto irPara = [&](const QString& registro) {
        v.AtualizarFinanceiroCliente();
        TDmVendaFinanceiroCliente& l = *v.PagamentosCliente();
        return TDataSetHelper::LocalizarPor(
            *l.cds, [&] { return l.financeiro_item_pagamento_id->AsString().trimmed() == registro; });
    };

    ASSERT_TRUE(irPara(registros[0]));
    const int antes = s.t.conexao.gravacoes;
    const QString id = TConversorPagamentosVenda::GerarLancamentoPagamento(v);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(s.t.conexao.gravacoes - antes, 1);
    EXPECT_EQ(consultar("SELECT valor::numeric(19,2), vencimento, forma_pagamento_id FROM financeiro WHERE financeiro_id = " +
                        q(id)),
              QStringList{u"100.00|2027-05-05|"_s + QString::fromLatin1(FormaPagamentoVendaID::Cheque)});
    EXPECT_EQ(consultar("SELECT cheque_numero, banco FROM financeiro_dados_pagamento WHERE financeiro_id = " + q(id)),
              QStringList{u"555|237"_s});
    EXPECT_EQ(s.contar("i.financeiro_id = " + q(id) + " AND i.valor = 100"), u"1"_s);
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = " +
                        q(registros[0])).value(0),
              u"0"_s);

    ASSERT_TRUE(irPara(registros[1]));
    TConversorPagamentosVenda::MarcarPagamentoComoEnviadoAoFornecedor(v);
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = " +
                        q(registros[1])).value(0),
              u"0"_s);
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro_item_pagamento p JOIN financeiro_item i USING "
                        "(financeiro_item_pagamento_id) JOIN vendas_produtos vp USING (vendas_produtos_id) WHERE "
                        "p.cliente_fornecedor = 'F' AND p.cheque_numero = 556 AND vp.vendas_id = " + q(v.ID->AsString()))
                  .value(0)
                  .toInt() > 0,
              true);
}

// A payment gathered into a client invoice is deleted by leaving the invoice: its item goes, the
// invoice stays, not cancelled and unsettled.
TEST_F(ControlePagamentoVenda, PagamentoEmFaturaClienteExcluido)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    TDadosReembolso r;
    r.ProdutoID = s.a;
    r.PessoaID = s.pagante;
    r.Valor = psC("-45");
    r.Emissao = QDate::currentDate();
    const TItemPagamento item = v.AdicionarReembolsoCliente(r);
    const QString fatura = TVendaFinanceiroCliente::GerarLancamentoReembolso(v, item);
    ASSERT_FALSE(fatura.isEmpty());
    ASSERT_EQ(v.ApplyUpdates(), 0);
    v.AtualizarFaturaItem();
    v.AtualizarFinanceiroCliente();
    TDmVendaFinanceiroCliente& l = *v.PagamentosCliente();
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*l.cds, [&] { return l.financeiro_id->AsString() == fatura; }));
    ASSERT_TRUE(l.IsFaturaCliente());
    TVendaFinanceiroCliente::ExcluirPagamentos(v, {l.id->AsString()});
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id = " + q(item.ID)).value(0), u"0"_s);
    EXPECT_EQ(consultar("SELECT cancelado || '|' || coalesce(liquidacao::text, '') FROM financeiro WHERE financeiro_id = " +
                        q(fatura))
                  .value(0),
              u"0|"_s);
}
