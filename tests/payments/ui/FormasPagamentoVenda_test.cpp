// The payment edit forms of a sale over an in-memory sale: the columns of a new and of an edited
// payment, the colours of the rows, the check of a payment without value, the captions by kind,
// the after-show hook, and the supplier form's choice of whom the payment goes to.
#include "PagamentosTelaTeste.h"
#include "VendaPagamentoTeste.h"

#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/FormVendaPagamentoFornecedor.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "forms/ui/Grid.h"

#include <QComboBox>
#include <QGroupBox>

using F = TFormaPagamentoVenda;

namespace {

using FormasPagamentoVenda = TPagamentosTelaTest;

// With open amounts of 300 and 200, a new payment starts at a total of 500 and a balance of 0, so
// the form proposes to pay everything. Lowering the first row to 120 gives 120 + 200 = 320 paid
// and 180 left.
TEST_F(FormasPagamentoVenda, NovoMostraGerarESaldoEditadoOculta)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.cliente(s.b, "SAL", "200");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvDinheiro, QString());
    // The lambda runs while the form is open. isVisible() in Qt also needs every ancestor to be
    // shown, so the visibility checks only mean something in here.
    abrir<>(*m, true, [&](TFormVendaPagamento& f) {
        EXPECT_EQ(f.windowTitle(), u"Dinheiro"_s);
        EXPECT_TRUE(f.Novo());
        TGridColumn* gerar = f.GridViewProdutos()->GetColumnByFieldName(u"Gerar"_s);
        TGridColumn* valor = f.GridViewProdutos()->GetColumnByFieldName(u"ValorPago"_s);
        // The columns are looked up by field name and dereferenced below. A failing ASSERT leaves
        // just the lambda, and the code after abrir still runs.
        ASSERT_TRUE(gerar && valor);
        EXPECT_TRUE(gerar->Visible());
        EXPECT_TRUE(gerar->Caption().isEmpty());
        EXPECT_EQ(valor->Caption(), u"Valor"_s);
        EXPECT_FALSE(valor->ReadOnly());
        EXPECT_TRUE(f.GridViewProdutos()->GetColumnByFieldName(u"Produto"_s)->ReadOnly());
        EXPECT_EQ(f.GridViewProdutos()->FocusedColumn(), valor);
        EXPECT_TRUE(f.LabelSaldo()->isVisible());
        EXPECT_TRUE(f.GrupoTotais()->isVisible());
        // Expected texts go through the same formatter as the labels, so the test fixes the
        // amounts and not the currency format.
        EXPECT_EQ(f.LabelTotal()->text(), TFormatoNumero::Moeda().Formatar(vpC("500")));
        EXPECT_EQ(f.LabelSaldo()->text(), TFormatoNumero::Moeda().Formatar(Currency()));
        // The totals follow what is typed.
        m->cdsSaldo->First();
        // The value is changed in the module's dataset, not in the grid. The labels read next show
        // that the form follows the posted record.
        m->cdsSaldo->Edit();
        m->cdsSaldoValorPago->setAsCurrency(vpC("120"));
        m->cdsSaldo->Post();
        EXPECT_EQ(f.LabelTotal()->text(), TFormatoNumero::Moeda().Formatar(vpC("320")));
        EXPECT_EQ(f.LabelSaldo()->text(), TFormatoNumero::Moeda().Formatar(vpC("180")));
        EXPECT_EQ(f.AjudaURI(), u"formas-de-pagamento-da-venda"_s);
    });
    // The same module is opened again without another NovoPagamento, so what differs here comes
    // from opening through EditarRegistro instead of NovoRegistro.
    abrir<>(*m, false, [&](TFormVendaPagamento& f) {
        EXPECT_FALSE(f.Novo());
        EXPECT_FALSE(f.GridViewProdutos()->GetColumnByFieldName(u"Gerar"_s)->Visible());
        EXPECT_FALSE(f.LabelSaldo()->isVisible());
        EXPECT_FALSE(f.LabelSaldoTitulo()->isVisible());
        EXPECT_TRUE(f.LabelTotal()->isVisible());
    });
}

TEST_F(FormasPagamentoVenda, LinhasZeradasCinzaENegativasVermelhas)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.cliente(s.b, "SAL", "200");
    // A line the client is owed on: its row pays a negative value.
    s.cliente(s.op, "SAL", "-40");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvDinheiro, QString());
    abrir<>(*m, true, [&](TFormVendaPagamento& f) {
        TGridDataController* dc = f.GridViewProdutos()->DataController();
        ASSERT_EQ(dc->RecordCount(), 3);
        // The row is found by its product, so the test does not depend on the order of the
        // records.
        ASSERT_TRUE(m->cdsSaldo->Locate(u"ProdutoID"_s, s.b));
        m->cdsSaldo->Edit();
        m->cdsSaldoValorPago->setAsCurrency(Currency());
        m->cdsSaldo->Post();
        TDmRepositorioDx& r = TDmRepositorioDx::Instance();
        QStringList cores;
        for (int i = 0; i < dc->RecordCount(); ++i) {
            const Currency v = dc->Value(i, m->cdsSaldoValorPago).value<Currency>();
            // Styles are compared by address, so a row must use the repository's own style
            // objects. A null style means the row was left with no special colour.
            const TGridStyle* e = estilo(f, i);
            cores << v.toString() + u'=' + (e == &r.cxStyleCinza ? u"cinza"_s : e == &r.cxStyleVermelho ? u"vermelho"_s
                                                                                  : e ? u"outro"_s : u"normal"_s);
        }
        // Sorting removes the row order from the comparison. It sorts as text, where '-' comes
        // before the digits, hence -40, 0, 300.
        cores.sort();
        EXPECT_EQ(cores, (QStringList{u"-40=vermelho"_s, u"0=cinza"_s, u"300=normal"_s}));
    });
}

TEST_F(FormasPagamentoVenda, TotalZeroComSaldoRecusado)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvDinheiro, QString());
    abrir<>(*m, true, [&](TFormVendaPagamento& f) {
        m->cdsSaldo->First();
        m->cdsSaldo->Edit();
        m->cdsSaldoValorPago->setAsCurrency(Currency());
        m->cdsSaldo->Post();
        // The precondition of the refusal: nothing is paid while 300 is still open.
        ASSERT_EQ(m->Total(), Currency());
        f.ActionOkExecute();
        // The refusal is read from the list filled by the fixture's exception handler. value(0)
        // gives an empty string when nothing was refused, so the check fails without reading past
        // the end.
        EXPECT_EQ(erros.value(0), u"Informe o valor dos produtos."_s);
        // controles is filled in step with erros, so index 0 is the control named by that same
        // refusal.
        EXPECT_EQ(controles.value(0), f.GridProdutos());
        EXPECT_TRUE(f.isVisible());
    });
    // Nothing open and nothing paid: this check lets it through.
    TVendaPagamentoMemoria vazia;
    auto n = vazia.modulo();
    n->NovoPagamento(F::fpvDinheiro, QString());
    ASSERT_EQ(n->Saldo(), Currency());
    // The refusal of the first half is still in the list and would make the check below fail.
    erros.clear();
    abrir<>(*n, true, [&](TFormVendaPagamento& f) {
        f.ActionOkExecute();
        // Looks for this one message only, as other checks of the form may still refuse the
        // payment.
        EXPECT_FALSE(erros.contains(u"Informe o valor dos produtos."_s));
    });
}

TEST_F(FormasPagamentoVenda, TitulosPorFormaEAposExibir)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvRetidoIntermediario, QString());
    // Lives outside the lambdas because the hook raises it while the form is shown, and it is read
    // again after the form has closed.
    int chamadas = 0;
    abrir<>(
        *m, true, [&](TFormVendaPagamento& f) {
            EXPECT_EQ(f.windowTitle(), u"Retido pelo Intermediário"_s);
            // Handles pending events first, so that a hook call queued by the showing of the form
            // has run before it is counted.
            QApplication::processEvents();
            EXPECT_EQ(chamadas, 1);
            EXPECT_EQ(f.FramePagante()->MensagemValidacao, TFormVendaPagamento::MensagemPagante);
        },
        F::fpvRetidoIntermediario,
        [&](TFormVendaPagamento& f) {
            // Installed by the callback that abrir runs before NovoRegistro. Set from the other
            // callback, it would come after the form is already open.
            f.FOnAfterShow = [&](TFormVendaPagamento&, TDmVendaPagamento& p) {
                ++chamadas;
                EXPECT_EQ(&p, m.get());
            };
        });
    EXPECT_EQ(chamadas, 1) << "once";
    auto n = s.modulo();
    n->NovoPagamento(F::fpvDevolucaoContaPagar, QString());
    // The kind is given twice, to the module by NovoPagamento and to the form by abrir. The two
    // must agree, and abrir takes fpvDinheiro when it is left out.
    abrir<>(
        *n, true, [&](TFormVendaPagamento& f) {
            EXPECT_EQ(f.windowTitle(), u"Gerar Conta a Pagar"_s);
            // The ampersand is Qt's mnemonic mark: the label shows "Pessoa:" with the s as
            // shortcut.
            EXPECT_EQ(f.LabelPagante()->text(), u"Pe&ssoa:"_s);
        },
        F::fpvDevolucaoContaPagar);
}

TEST_F(FormasPagamentoVenda, FornecedorUnicoPreselecionadoEFocoAdiante)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->NovoPagamento(F::fpvOutrosFornecedor, QString());
    // The form type must be named, since abrir does not deduce it from the lambda and would
    // otherwise create the base payment form.
    abrir<TFormVendaPagamentoFornecedor>(
        *m, true,
        [&](TFormVendaPagamentoFornecedor& f) {
            EXPECT_EQ(f.windowTitle(), u"Pagamento Fornecedor"_s);
            ASSERT_EQ(f.ComboFornecedor()->count(), 1);
            EXPECT_EQ(f.ComboFornecedor()->currentIndex(), 0);
            EXPECT_EQ(f.ComboFornecedor()->currentText(), u"Hotel A"_s);
            EXPECT_NE(QApplication::focusWidget(), f.ComboFornecedor()) << "the focus moved on";
            // Preselecting also has to write the supplier to the payment data, not just show it in
            // the combo.
            EXPECT_EQ(s.t.v().DadosPagamento()->PESSOA_ID->AsString(), QString::fromLatin1(VpFornecedorA));
        },
        F::fpvOutrosFornecedor);
}

// Each of the two suppliers has one item, so a grid without the filter would show 2 rows instead
// of 1.
TEST_F(FormasPagamentoVenda, FornecedorEscolhidoFiltraSaldos)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    s.item(s.fo(), s.b, "FAT", "-120", VpRepresentanteB);
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->NovoPagamento(F::fpvOutrosFornecedor, QString());
    abrir<TFormVendaPagamentoFornecedor>(
        *m, true,
        [&](TFormVendaPagamentoFornecedor& f) {
            ASSERT_EQ(f.ComboFornecedor()->count(), 2);
            EXPECT_EQ(f.Configurador()->ItemAtual().ID, QString::fromLatin1(VpFornecedorA)) << "preselected";
            EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 1);
            // Switches to whichever entry is not current, 0 to 1 or 1 to 0, so the order of the
            // suppliers in the combo does not matter.
            f.ComboFornecedor()->setCurrentIndex(f.ComboFornecedor()->currentIndex() == 0 ? 1 : 0);
            // Read after the switch, so it is the newly chosen supplier that the payment data must
            // now hold.
            const TFornecedorRepresentante outro = f.Configurador()->ItemAtual();
            EXPECT_EQ(s.t.v().DadosPagamento()->PESSOA_ID->AsString(), outro.ID);
            EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 1);
        },
        F::fpvOutrosFornecedor,
        [](TFormVendaPagamentoFornecedor& f) { f.FFornecedorIDSelecionar = QString::fromLatin1(VpFornecedorA); });
}

} // namespace
