/*
 * Drives the product cancellation dialog as a clerk would, first over sales held in memory and
 * then over one saved in the demonstration database. A helper builds a line of 300 with a row of
 * 150 for each passenger given, and a fixture opens the dialog on that line and gathers the
 * messages that reach the screen's exception handler. The in-memory tests watch which controls
 * show and what the dialog's rows hold; the last one confirms with OK and reads the outcome back
 * by SQL. The sale is declared before the dialog in each test, so it outlives the dialog working
 * on it.
 */
#include "VendaMemoria.h"
#include "VendaServidorTeste.h"

#include "data/DataSetHelper.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/TratamentoExcecao.h"
#include "sales/VendaCancelamento.h"
#include "sales/ui/FormCancelarProduto.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Supplier id that fcpLinha puts on its lines: the tests expect the line to owe an open item to a
// supplier, so the field cannot stay empty.
const char* const FornecedorCancelamento = "e0000000-0000-4000-8000-000000000001";

// A line of an in-memory sale worth 300, owed by the client and to its supplier, with these
// passengers (none: a line without passengers).
void fcpLinha(TVendaMemoria& t, const char* tipo, std::initializer_list<const char*> passageiros)
{
    // The line is filled and posted before any passenger is appended, so the detail rows go under
    // a line that already exists.
    t.novaLinha(tipo);
    t.definir("FORNECEDOR_ID", FornecedorCancelamento);
    t.definir("PRODUTO", "Hotel Copacabana");
    t.definir("DOCUMENTO", "LOC1");
    // The flag is text and follows the list: {} gives "0" and the loop below adds no row, while
    // two names give "1" and two rows.
    t.definir("PASSAGEIROS", passageiros.size() == 0 ? "0" : "1");
    t.definir("TOTAL_PRODUTOS", "300");
    t.v().cdsVendasProdutos->Post();
    for (const char* nome : passageiros) {
        t.passageiro().cds->Append();
        t.pas("NOME_EMISSAO").setAsString(QString::fromLatin1(nome));
        t.pas("PASSAGEIRO_NOME").setAsString(QString::fromLatin1(nome));
        t.pas("VALOR").setAsCurrency(vmMoeda("150"));
        t.passageiro().cds->Post();
    }
    // The line's items follow its passengers' values at its next post.
    t.v().cdsVendasProdutos->Edit();
    // No field changes between Edit and Post. The pair is there to run the posting logic again
    // with the passengers in place, since the first Post ran before there were any.
    t.v().cdsVendasProdutos->Post();
}

// The dialog on screen, its errors collected instead of shown.
struct TDialogoCancelamento
{
    // The default callback answers that the sale is open, so a test passes its own only when the
    // answer matters, as ReativarPedeVendaAberta does.
    TDialogoCancelamento(TDmBaseVendaClient& venda, std::function<bool()> vendaAberta = [] { return true; })
        : f(venda, std::move(vendaAberta))
    {
        // Installed before the dialog is shown, so an error raised while it opens is gathered too.
        // The handler captures this and must therefore be taken out before the fixture is gone.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
        f.show();
        QApplication::setActiveWindow(&f);
        // Focus and typed keys need an active window. Waiting here, then focusing the grid and
        // emptying the event queue, lets a test send mouse and key events right away.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.GridPax()->setFocus();
        QApplication::processEvents();
    }
    // The body runs before the members are destroyed, so no handler refers to erros or f by the
    // time they go.
    ~TDialogoCancelamento() { SetTratadorExcecaoTela({}); }
    TDmVendaCancelamento& c() { return *f.Cancelamento(); }
    // A click on a row's "cancelled" cell, as the clerk does it.
    void clicarCancelado(int linha)
    {
        TGridColumn* coluna = f.GridView()->GetColumnByFieldName(u"cancelado"_s);
        ASSERT_TRUE(coluna);
        // CellRect is taken as a place in the site's viewport, which is why the click goes to that
        // viewport and not to the grid. A null rectangle ends this helper before a click at a
        // meaningless point; the calling test carries on.
        const QRect r = f.GridPax()->Site()->CellRect(linha, coluna);
        ASSERT_FALSE(r.isNull());
        QTest::mouseClick(f.GridPax()->Site()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
    }
    QList<bool> cancelados()
    {
        // One value for each row in dataset order: {true, false} means the first passenger is
        // cancelled and the second is not.
        QList<bool> r;
        TDataSetHelper::ForEach(*c().cds, [&] { r << c().cancelado->AsBoolean(); });
        return r;
    }
    QList<QDate> datas()
    {
        QList<QDate> r;
        // A null date becomes an invalid QDate, so a row without a date compares equal to QDate().
        TDataSetHelper::ForEach(*c().cds, [&] { r << (c().data->IsNull() ? QDate() : c().data->AsDate()); });
        return r;
    }

    TFormCancelarProduto f;
    QStringList erros;
};

} // namespace

// Two passengers: one cancelled from the grid, then all of them from the check box, with the
// supplier's fine kept negative, a date typed for everyone and the client's balance dropped.
TEST(FormCancelarProduto, ComPassageiros)
{
    TVendaMemoria t;
    fcpLinha(t, "OU", {"ANA LIMA", "BRUNO LIMA"});
    // The steps that drop the client's balance further down need one to drop, so the test stops
    // here if the line owes nothing.
    ASSERT_GT(t.v().SaldoProdutoAtualCliente(), Currency());
    TDialogoCancelamento d(t.v());
    TFormCancelarProduto& f = d.f;
    EXPECT_EQ(f.windowTitle(), u"Cancelamento: Hotel Copacabana - LOC1"_s);
    EXPECT_TRUE(f.LabelSelecione()->isVisible());
    EXPECT_TRUE(f.CheckBoxCancelarTodosPassageiros()->isVisible());
    EXPECT_FALSE(f.CheckBoxCancelarTodosPassageiros()->isChecked());
    EXPECT_FALSE(f.DataCancelamentoVisivel());
    EXPECT_EQ(f.LayoutGroupPassageiros()->title(), u"Passageiros:"_s);
    EXPECT_EQ(f.GridView()->DataController()->RecordCount(), 2);
    EXPECT_FALSE(f.LayoutGroupExcluirSaldoFornecedor()->isVisible());
    EXPECT_FALSE(f.CheckBoxCalcularComissao()->isVisible());
    EXPECT_FALSE(f.CheckBoxExcluirSaldoCliente()->isVisible()) << "no passenger cancelled yet";

    // Cancelling one of two passengers dates that row alone and leaves the "all" box unchecked,
    // yet one is enough for the client's balance to be offered.
    d.clicarCancelado(0);
    EXPECT_EQ(d.cancelados(), (QList<bool>{true, false})) << d.erros.join(u'\n').toStdString();
    EXPECT_EQ(d.datas(), (QList<QDate>{QDate::currentDate(), QDate()}));
    EXPECT_FALSE(f.CheckBoxCancelarTodosPassageiros()->isChecked());
    EXPECT_TRUE(f.CheckBoxExcluirSaldoCliente()->isVisible());
    // The box follows the rows both ways: two of two cancelled checks it, and taking one back
    // unchecks it.
    d.clicarCancelado(1);
    EXPECT_TRUE(f.CheckBoxCancelarTodosPassageiros()->isChecked()) << "every passenger is cancelled";
    d.clicarCancelado(1);
    EXPECT_FALSE(f.CheckBoxCancelarTodosPassageiros()->isChecked());

    // Checked while still hidden, so that the next step can show it being cleared: cancelling
    // everyone makes it visible and unchecked.
    f.CheckBoxCalcularComissao()->setChecked(true);
    f.CheckBoxCancelarTodosPassageiros()->setChecked(true);
    EXPECT_EQ(d.cancelados(), (QList<bool>{true, true}));
    EXPECT_TRUE(f.DataCancelamentoVisivel());
    EXPECT_TRUE(f.CheckBoxCalcularComissao()->isVisible());
    EXPECT_FALSE(f.CheckBoxCalcularComissao()->isChecked()) << "cancelling all leaves the commission goals";
    EXPECT_TRUE(f.LayoutGroupExcluirSaldoFornecedor()->isVisible());
    EXPECT_TRUE(f.CheckBoxExcluirSaldoFornecedor()->isVisible()) << "the line owes its supplier an open item";
    EXPECT_EQ(f.CheckBoxExcluirSaldoFornecedor()->text(), u"Excluir os itens a faturar em aberto para o fornecedor"_s);
    EXPECT_FALSE(f.MultaFornecedorVisivel());

    f.CheckBoxExcluirSaldoFornecedor()->setChecked(true);
    EXPECT_TRUE(f.MultaFornecedorVisivel());
    EXPECT_EQ(f.LabelMultaFornecedor()->palette().color(QPalette::WindowText),
              *TDmRepositorioDx::Instance().cxStyleVermelho.TextColor())
        << "the fine's caption is red";
    f.EditMultaFornecedor()->setFocus();
    // The clerk types a positive 150 and the module holds -150, so the sign is turned on the way
    // from the editor to Multa.
    QTest::keyClicks(f.EditMultaFornecedor(), u"150"_s);
    EXPECT_EQ(d.c().Multa(), vmMoeda("-150"));
    f.CheckBoxExcluirSaldoFornecedor()->setChecked(false);
    EXPECT_EQ(d.c().Multa(), Currency()) << "dropping nothing, the fine goes";
    EXPECT_FALSE(f.MultaFornecedorVisivel());

    // Two days ahead differs from today's date, which cancelling put in the rows, so finding it in
    // both rows proves that the editor overwrote them.
    const QDate outra = QDate::currentDate().addDays(2);
    f.EditDataCancelamento()->setData(outra);
    EXPECT_EQ(d.datas(), (QList<QDate>{outra, outra}));

    f.CheckBoxExcluirSaldoCliente()->setChecked(true);
    // What is dropped is the line's whole current balance, not an amount typed by the clerk;
    // unchecking brings it back to zero.
    EXPECT_EQ(d.c().SaldoExcluido(), t.v().SaldoProdutoAtualCliente());
    f.CheckBoxExcluirSaldoCliente()->setChecked(false);
    EXPECT_EQ(d.c().SaldoExcluido(), Currency());

    // Unchecking everyone clears the rows again.
    f.CheckBoxCancelarTodosPassageiros()->setChecked(false);
    EXPECT_EQ(d.cancelados(), (QList<bool>{false, false}));
    EXPECT_EQ(d.datas(), (QList<QDate>{QDate(), QDate()}));
    EXPECT_FALSE(f.LayoutGroupExcluirSaldoFornecedor()->isVisible());
    EXPECT_TRUE(d.erros.isEmpty()) << d.erros.join(u'\n').toStdString();
}

// A line without passengers: one "Produto" row with today's date, everyone cancelled without
// asking, and the stored commission choice shown; an own operation never offers the supplier's
// items or fine.
TEST(FormCancelarProduto, SemPassageirosEOperacaoPropria)
{
    // A new sale and dialog are made for each type, so nothing carries over. The flag propria then
    // turns round the expectations about the supplier.
    for (const char* tipo : {"OU", "OP"}) {
        SCOPED_TRACE(tipo);
        TVendaMemoria t;
        fcpLinha(t, "OU", {});
        // Only the type matters here: an own operation's register is not in memory.
        t.v().cdsVendasProdutos->Edit();
        // Changed and posted with events off, so the dataset's handlers do not react to the new
        // type.
        TDataSetHelper::DefinirValorSemEventos({&t.p("TIPO")}, QString::fromLatin1(tipo));
        TDataSetHelper::PostSemEventos(*t.v().cdsVendasProdutos);
        const bool propria = QLatin1String(tipo) == u"OP"_s;
        // The other caption of the supplier's box, with automatic supplier invoices.
        t.v().ItensFornecedor()->FaturaFornecedorAutomatica = [propria] { return !propria; };
        TDialogoCancelamento d(t.v());
        TFormCancelarProduto& f = d.f;
        ASSERT_EQ(d.c().cds->RecordCount(), 1);
        EXPECT_EQ(d.c().nome->DisplayLabel(), u"Produto"_s);
        EXPECT_EQ(d.c().nome->AsString(), u"Hotel Copacabana"_s);
        EXPECT_EQ(d.datas(), (QList<QDate>{QDate::currentDate()}));
        EXPECT_FALSE(f.CheckBoxCancelarTodosPassageiros()->isVisible());
        EXPECT_TRUE(f.CheckBoxCancelarTodosPassageiros()->isChecked());
        EXPECT_FALSE(f.LabelSelecione()->isVisible());
        EXPECT_TRUE(f.LayoutGroupPassageiros()->title().isEmpty());
        EXPECT_TRUE(f.GridPax()->isVisible());
        EXPECT_FALSE(f.DataCancelamentoVisivel()) << "the row holds the date";
        EXPECT_TRUE(f.CheckBoxCalcularComissao()->isVisible());
        EXPECT_TRUE(f.CheckBoxCalcularComissao()->isChecked()) << "the stored value, not the check box's opposite";
        EXPECT_EQ(f.LayoutGroupExcluirSaldoFornecedor()->isVisible(), !propria);
        if (!propria) {
            EXPECT_EQ(f.CheckBoxExcluirSaldoFornecedor()->text(), u"Excluir os itens da fatura fornecedor em aberto"_s);
        }
        // Checked in both passes, though the group is hidden for "OP". The fine stays hidden
        // there, so its visibility depends on the operation as well as on this box.
        f.CheckBoxExcluirSaldoFornecedor()->setChecked(true);
        EXPECT_EQ(f.MultaFornecedorVisivel(), !propria);
        EXPECT_TRUE(d.erros.isEmpty());
    }
}

// Bringing back a cancelled line of a closed sale asks whether to reopen it: declined, the box
// and the rows stay as they were.
TEST(FormCancelarProduto, ReativarPedeVendaAberta)
{
    TVendaMemoria t;
    fcpLinha(t, "OU", {"ANA LIMA"});
    // The cancelled state is built by hand while this flag is raised: status, date and dropped
    // balance on the line, and the date on the passenger, since the dialog works row by row.
    t.v().PermitirAlterarProduto = true;
    t.v().cdsVendasProdutos->Edit();
    t.p("STATUS").setAsInteger(VendaConsts::StatusProdutoCancelado);
    t.p("DATA_CANCELAMENTO").setAsDate(QDate::currentDate());
    // Takes the balance as it stands before the post. Once stored as dropped, the same function
    // returns zero, which the assertion below confirms.
    t.p("SALDO_EXCLUIDO").setAsCurrency(t.v().SaldoProdutoAtualCliente());
    t.v().cdsVendasProdutos->Post();
    t.passageiro().cds->Edit();
    t.pas("DATA_CANCELAMENTO").setAsDate(QDate::currentDate());
    t.passageiro().cds->Post();
    t.v().PermitirAlterarProduto = false;
    ASSERT_EQ(t.v().SaldoProdutoAtualCliente(), Currency()) << "the dropped balance leaves nothing owed";
    t.situacao("F");
    // The refusal runs first: it changes nothing, so the second pass starts from the same
    // cancelled line.
    for (const bool reabrir : {false, true}) {
        SCOPED_TRACE(reabrir);
        int perguntas = 0;
        TDialogoCancelamento d(t.v(), [&] {
            ++perguntas;
            return reabrir;
        });
        TFormCancelarProduto& f = d.f;
        ASSERT_TRUE(f.CheckBoxCancelarTodosPassageiros()->isChecked());
        EXPECT_TRUE(f.CheckBoxExcluirSaldoCliente()->isVisible());
        EXPECT_TRUE(f.CheckBoxExcluirSaldoCliente()->isChecked()) << "the balance dropped before";
        f.CheckBoxCancelarTodosPassageiros()->setChecked(false);
        // One question in either case: putting the box back after a refusal must not ask again.
        // Declined, the box is checked and the row still cancelled; accepted, both are cleared.
        EXPECT_EQ(perguntas, 1);
        EXPECT_EQ(f.CheckBoxCancelarTodosPassageiros()->isChecked(), !reabrir);
        EXPECT_EQ(d.cancelados(), (QList<bool>{!reabrir}));
    }
}

// A cancelled row without a date keeps the dialog open with its message.
TEST(FormCancelarProduto, LinhaCanceladaSemData)
{
    TVendaMemoria t;
    fcpLinha(t, "OU", {"ANA LIMA", "BRUNO LIMA"});
    TDialogoCancelamento d(t.v());
    d.clicarCancelado(0);
    // The click filled in today's date, so the test clears it straight in the dataset to reach a
    // row that is cancelled but undated.
    d.c().cds->First();
    d.c().cds->Edit();
    d.c().data->Clear();
    d.c().cds->Post();
    // The refusal shows in three ways: a false result, a message through the screen handler, and a
    // sale line that keeps its active status.
    EXPECT_FALSE(d.f.ActionOKExecute());
    EXPECT_EQ(d.erros, QStringList{u"Informe a data de cancelamento."_s});
    EXPECT_TRUE(d.f.isVisible());
    EXPECT_EQ(t.p("STATUS").AsInteger(), VendaConsts::StatusProdutoAtivo);
}

// OK hands the cancellation to the sale, which saves it: one passenger first, then everyone with
// a fine of 150 stored as -150 and the supplier's open items dropped.
TEST_F(VendaServidor, DialogoCancelamentoGrava)
{
    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    vendaSrvLinhaDoisPassageiros(t, "400");
    const QString linha = v.VP_VENDAS_PRODUTOS_ID->AsString();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    // Reads the stored row and not the client's copy: status, cancelled-passenger flag, fine, and
    // the count of the line's supplier items of type FAT. Casting to text and turning a null fine
    // into 0.00 lets the four values be compared as strings.
    const auto noServidor = [&] {
        return linhasDemo("SELECT status, passageiro_cancelado::text, coalesce(multa_fornecedor, 0)::numeric(19,2)::text, "
                          "(SELECT count(*) FROM financeiro_item i WHERE i.vendas_produtos_id = vp.vendas_produtos_id "
                          "AND i.cliente_fornecedor = 'F' AND i.tipo = 'FAT')::text FROM vendas_produtos vp "
                          "WHERE vendas_produtos_id = '" + linha.toUtf8() + "'")
            .value(0);
    };
    ASSERT_EQ(noServidor(), (QStringList{u"0"_s, u"false"_s, u"0.00"_s, u"1"_s})) << noServidor().join(u' ').toStdString();
    {
        // The block ends this dialog and takes out its handler before the next fixture installs
        // another.
        TDialogoCancelamento d(v);
        d.clicarCancelado(0);
        EXPECT_TRUE(d.f.ActionOKExecute()) << d.erros.join(u'\n').toStdString();
    }
    // With one passenger of two cancelled the line keeps status 0 and its supplier item; the flag
    // alone changes.
    EXPECT_EQ(noServidor(), (QStringList{u"0"_s, u"true"_s, u"0.00"_s, u"1"_s}));
    {
        // The line is found again by its key, so the second dialog does not depend on where the
        // save left the cursor.
        ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
        TDialogoCancelamento d(v);
        EXPECT_FALSE(d.f.CheckBoxCancelarTodosPassageiros()->isChecked());
        d.f.CheckBoxCancelarTodosPassageiros()->setChecked(true);
        d.f.CheckBoxExcluirSaldoFornecedor()->setChecked(true);
        d.f.EditMultaFornecedor()->setValue(psC("150"));
        EXPECT_TRUE(d.f.ActionOKExecute()) << d.erros.join(u'\n').toStdString();
    }
    EXPECT_EQ(noServidor(), (QStringList{u"1"_s, u"true"_s, u"-150.00"_s, u"0"_s}));
}
