/*
 * Drives the sale editor against the demonstration database, from opening a saved sale to closing,
 * reopening, printing, importing and editing its lines. Many tests save a sale through one module
 * and read it by key in another, so the editor starts from stored data. Modal editors are driven
 * by a hook set before the call that opens them, and questions by an automatic answer that must
 * stay alive meanwhile. Outcomes are mostly read back by SQL, which shows what was stored and not
 * what the client holds. Handlers, services and forms registered for the whole process are taken
 * out by destructors.
 */
#include "FormsTestSupport.h"
#include "VendaServidorTeste.h"

#include "data/Ajuda.h"
#include "data/ParamManager.h"
#include "data/ShellUtils.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/DmVendedor.h"
#include "registers/ui/FrameAnexoS3.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/ImportacaoVendaIntf.h"
#include "sales/VendaEditorServicosIntf.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormProdutoVendaComPaxMan.h"
#include "sales/ui/FormVendaMan.h"
#include "sales/ui/ProdutoVendaHelper.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Errors the editor would show, collected.
struct TErrosTela
{
    // There is one screen handler for the whole process. A second object of this kind would
    // replace this one's handler, and its destructor clears the handler without bringing the
    // former back, so a test keeps one alive at a time.
    TErrosTela()
    {
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                // The clause for EAbort stands first, so that a silent abort is not gathered by
                // the wider clause after it.
                std::rethrow_exception(e);
            } catch (const EAbort&) {
                // Given up on purpose: the program shows nothing either.
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    ~TErrosTela() { SetTratadorExcecaoTela({}); }
    QStringList erros;
};

// The editor shown (not modal) over a saved sale as the list holds it, its errors collected.
struct TEditorAberto
{
    // Direitos sets the user's rights on the sale module, and Empresas tells the form which
    // companies the user may choose. The latter is assigned before SetDataModule, so the form
    // already has it when it receives the sale.
    explicit TEditorAberto(const QString& VendaID, std::shared_ptr<TAutorizacaoFalsa> Direitos = nullptr,
                           std::function<QStringList(const QString&)> Empresas = {})
        : t(std::move(Direitos))
    {
        EXPECT_TRUE(t.v().cdsVendas->TryGetRecordByPK(VendaID));
        form.EmpresasComPermissao = std::move(Empresas);
        form.SetDataModule(&t.v());
        // Shown without a modal loop, so the test's own code goes on running while the editor is
        // open.
        form.show();
        QApplication::processEvents();
        // Opening must raise nothing. A test can then compare the gathered errors with exactly
        // those its own steps cause.
        EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    }
    ~TEditorAberto() { form.close(); }
    // The order of the members matters. They are destroyed in reverse, so the form goes first,
    // then the error handler, and last the sale module to which the form holds a pointer.
    TVendaTeste t;
    TErrosTela tela;
    TFormVendaMan form;
};

class FormVendaMan : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        // A skip in the base SetUp returns to this one without ending it, so it has to be asked
        // for here before anything is registered.
        if (IsSkipped())
            return;
        // The registers the editor looks things up in have to be in place before a test opens one.
        registrarCompartilhados(
            {&TDmVendedor::staticMetaObject, &TDmProduto::staticMetaObject, &TDmEmpresaLookupClient::staticMetaObject,
             &TDmVendaRepositorio::staticMetaObject, &TDmProdutoRepositorio::staticMetaObject});
    }
    // A saved sale of two lines, as the sales list holds it: the header without its details.
    // Without revenue unless asked (an agency commission on each line).
    QString salvarVenda(bool ComReceita = false)
    {
        // This module is gone when the method returns. The id is all that is handed on, so a test
        // that opens the sale has to read it from the server.
        TVendaDuasLinhas s;
        if (ComReceita)
            for (const QString& linha : {s.a, s.b}) {
                // A commission of 60 on each of the two lines gives both some revenue. Without it
                // both count as products with zero revenue, and closing the sale asks about them.
                EXPECT_TRUE(s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
                s.v().cdsVendasProdutos->Edit();
                s.t.p("VALOR_COMISSAO").setAsCurrency(psC("60"));
                s.v().cdsVendasProdutos->Post();
            }
        // As the two-line sale leaves them: without the automatic balances.
        for (TQueryDataSet* ds : {s.v().ItensCliente()->cds, s.v().ItensFornecedor()->cds})
            TDataSetHelper::ForEachSemFiltro(*ds, [ds](bool&) { ds->Delete(); });
        // The balance items were deleted just above, before this first save, so they are not sent
        // to the server. A result of 0 means that no record was refused.
        EXPECT_EQ(s.v().ApplyUpdates(), 0);
        // The lookup may have been read before this sale's salesperson existed, so it is loaded
        // again once the save is done.
        atualizarVendedores();
        return s.v().ID->AsString();
    }
    // The salespeople written straight in the schema reach the shared lookup the editor copies.
    static void atualizarVendedores()
    {
        TDmVendedor* vendedores = GetLookup().Obter<TDmVendedor>();
        // Closing drops the rows already held, so that OpenLookups has to read the table again.
        vendedores->cds->Close();
        vendedores->OpenLookups();
    }
};

TEST(FormVendaManPeriodo, Texto)
{
    // The expected texts have the day first and slashes, so the test sets the Brazilian locale and
    // does not rely on the machine's.
    const TLocaleBrasil local;
    struct Caso
    {
        QDate embarque, retorno;
        QString esperado;
    };
    // Without a departure there is no text, even when a return is given. A departure alone keeps a
    // blank at its end, and a return is added after it with a hyphen and no further blank.
    const Caso casos[] = {
        {{}, {}, QString()},
        {{}, QDate(2027, 7, 9), QString()},
        {QDate(2027, 7, 1), {}, u"01/07/2027 "_s},
        {QDate(2027, 7, 1), QDate(2027, 7, 9), u"01/07/2027 -09/07/2027"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TFormVendaMan::TextoPeriodo(c.embarque, c.retorno), c.esperado);
}

// The list's sale opens with its details, the clerk changes the notes and the date and saves; the
// sale read back from the database has them, and the payer got the sale's salesperson.
TEST_F(FormVendaMan, AbreAlteraEGrava)
{
    const QString id = salvarVenda();
    const QString pagante = valorDemo("SELECT pagante_id FROM vendas WHERE id = '" + id.toUtf8() + "'");
    const QString vendedor = valorDemo("SELECT vendedor_id FROM vendas WHERE id = '" + id.toUtf8() + "'");
    // The payer's salesperson is written even when he already has it.
    valorDemo("UPDATE pessoa SET vendedor_id = '" + vendedor.toUtf8() + "' WHERE pessoa_id = '" + pagante.toUtf8() +
              "' RETURNING pessoa_id");
    TVendaTeste t;
    ASSERT_TRUE(t.v().cdsVendas->TryGetRecordByPK(id));
    TErrosTela tela;
    TFormVendaMan form;
    form.SetDataModule(&t.v());
    bool viu = false;
    // EditarRegistro keeps the editor open until the hook's last call saves and closes it, so the
    // hook is registered first. The flag viu proves that it ran; otherwise the expectations inside
    // could be passed over in silence.
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormVendaMan&>(e);
        viu = true;
        EXPECT_EQ(f.windowTitle(), u"Venda"_s);
        EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 2);
        EXPECT_EQ(f.LabelNumero()->text(), t.v().NUMERO->AsString());
        for (QWidget* aba : {f.TabObservacoes(), f.TabFinanceiro(), f.cxTabSheetComissoes(), f.TabAnexos()})
            EXPECT_TRUE(f.AbaVisivel(aba)) << aba->objectName().toStdString();
        EXPECT_TRUE(f.TotalReceitasVisivel());
        // isVisibleTo asks whether the button would show within the form, so the result does not
        // depend on the form itself being on the screen. An open sale offers closing and not
        // reopening.
        EXPECT_TRUE(f.ButtonFecharVenda()->isVisibleTo(&f));
        EXPECT_FALSE(f.ButtonReabrirVenda()->isVisibleTo(&f));
        EXPECT_EQ(f.ComboVendedor()->Value().toString().toStdString(), vendedor.toStdString());
        f.MemoObservacoes()->setPlainText(u"Cliente pediu quarto com vista."_s);
        f.EditDataVenda()->setDate(QDate(2026, 12, 10));
        f.ActionOkExecute();
    });
    // True here means saved; the test of a sale without products gets false from the same call.
    EXPECT_TRUE(form.EditarRegistro(true));
    EXPECT_TRUE(viu);
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    EXPECT_EQ(valorDemo("SELECT observacoes FROM vendas WHERE id = '" + id.toUtf8() + "'"),
              u"Cliente pediu quarto com vista."_s);
    EXPECT_EQ(valorDemo("SELECT data_venda::text FROM vendas WHERE id = '" + id.toUtf8() + "'"), u"2026-12-10"_s);
    EXPECT_EQ(vendaSrvVendedorDaPessoa(pagante), vendedor);
}

// A sale without products is refused on the grid; nothing reaches the database and the payer
// keeps the salesperson he had.
TEST_F(FormVendaMan, SemProdutoRecusado)
{
    // The payer is new, so he has no salesperson and no sales. That makes the empty string and the
    // count of 0 at the end exact.
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString vendedor = vendaSrvVendedor();
    atualizarVendedores();
    TVendaTeste t;
    // Fills the header in the client's memory without applying it, so a row for this payer on the
    // server could only come from the editor's save.
    vendaSrvNovaVenda(t.v(), vendedor, pagante);
    TErrosTela tela;
    TFormVendaMan form;
    form.SetDataModule(&t.v());
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        // OK is refused and the editor is still open when the hook ends. The call below then
        // returns false.
        e.ActionOkExecute();
        EXPECT_TRUE(e.isVisible());
    });
    EXPECT_FALSE(form.EditarRegistro(true));
    EXPECT_EQ(tela.erros.join(u'|').toStdString(), "Adicione ao menos um produto.");
    EXPECT_EQ(vendaSrvVendedorDaPessoa(pagante), QString());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas WHERE pagante_id = '" + pagante.toUtf8() + "'"), u"0"_s);
}

// A sale whose salesperson left still shows him.
TEST_F(FormVendaMan, VendedorInativoAparece)
{
    const QString id = salvarVenda();
    const QString vendedor = valorDemo("SELECT vendedor_id FROM vendas WHERE id = '" + id.toUtf8() + "'");
    // The salesperson is made inactive after the sale is saved, and the lookup is read again
    // afterwards, so the editor opens with a register in which he is no longer active. RETURNING
    // gives valorDemo a value to read from an UPDATE.
    valorDemo("UPDATE vendedor SET ativo = false WHERE vendedor_id = '" + vendedor.toUtf8() + "' RETURNING vendedor_id");
    atualizarVendedores();
    TEditorAberto e(id);
    TFormVendaMan& form = e.form;
    EXPECT_EQ(form.ComboVendedor()->Value().toString().toStdString(), vendedor.toStdString());
    // Having the value is not enough: the combo must also have a row for it, and RowOf gives a
    // negative number when there is none.
    EXPECT_GE(form.ComboVendedor()->RowOf(vendedor), 0);
    // A seller is picked from the list: the filters' "[ Todos ]" is no choice here.
    form.ComboVendedor()->showPopup();
    // Looked for while the list is open, so that the rows offered to the clerk are the ones
    // searched.
    EXPECT_EQ(form.ComboVendedor()->findText(u"[ Todos ]"_s), -1);
    form.ComboVendedor()->hidePopup();
}

// A sale whose salesperson is no longer in the salespeople register (removed, or imported data)
// still shows him and saves as it is.
TEST_F(FormVendaMan, VendedorForaDoCadastroAparece)
{
    const QString id = salvarVenda();
    const QByteArray vendedor = valorDemo("SELECT vendedor_id FROM vendas WHERE id = '" + id.toUtf8() + "'").toUtf8();
    // Read from the person, whose row stays when the salesperson's is deleted below. It is the
    // name the combo is expected to show.
    const QString nome = valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + vendedor + "'");
    valorDemo("DELETE FROM vendedor WHERE vendedor_id = '" + vendedor + "' RETURNING vendedor_id");
    atualizarVendedores();
    {
        TEditorAberto e(id);
        TFormVendaMan& form = e.form;
        EXPECT_EQ(form.ComboVendedor()->Value().toString().toStdString(), vendedor.toStdString());
        EXPECT_GE(form.ComboVendedor()->RowOf(QString::fromUtf8(vendedor)), 0);
        EXPECT_EQ(form.ComboVendedor()->currentText().toStdString(), nome.toStdString());
        // The changed note gives the save something to write. Comparing vendedor_id afterwards
        // shows that saving did not blank or replace a salesperson missing from the register.
        form.MemoObservacoes()->setPlainText(u"Revisada."_s);
        form.ActionOkExecute();
        EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
        EXPECT_FALSE(form.isVisible()) << "saved and closed";
    }
    EXPECT_EQ(valorDemo("SELECT observacoes FROM vendas WHERE id = '" + id.toUtf8() + "'"), u"Revisada."_s);
    EXPECT_EQ(valorDemo("SELECT vendedor_id FROM vendas WHERE id = '" + id.toUtf8() + "'").toUtf8(), vendedor);
}

// The demonstration's sales of its saleswoman open with her in the combo of active salespeople.
TEST_F(FormVendaMan, VendedoraDasVendasDemonstracaoNoCadastro)
{
    // This is an SQL expression and not a value: it is joined to the queries without quotes, and
    // the server works out the id.
    const QByteArray lucia = "md5('documentos-vendedora-lucia')::uuid::text";
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendedor WHERE ativo AND vendedor_id = " + lucia), u"1"_s);
    EXPECT_NE(valorDemo("SELECT count(*) FROM vendas WHERE vendedor_id = " + lucia), u"0"_s);
}

// Tabs, the revenue total and the footer follow the user's rights.
TEST_F(FormVendaMan, PermissoesDasAbas)
{
    const QString id = salvarVenda();
    const QString empresa = financedemo::EmpresaCentral;
    struct Caso
    {
        QStringList direitos;
        bool financeiro, comissoes, receitas, fechar;
    };
    // Starting from no rights, each case adds those of one area and expects the rest to stay
    // hidden. The commissions case grants two rights and gains both the tab and the revenue total.
    const Caso casos[] = {
        {{}, false, false, false, false},
        {{QString::fromLatin1(TFormVendaMan::PermissaoVerAbaFinanceiro)}, true, false, false, false},
        {{QString::fromLatin1(TFormVendaMan::PermissaoVerAbaComissoes),
          QString::fromLatin1(TDmBaseVendaClient::PermissaoVisualizarComissoes)},
         false, true, true, false},
        {{QString::fromLatin1(TDmBaseVendaClient::PermissaoFecharVenda)}, false, false, false, true},
    };
    for (const Caso& c : casos) {
        // A right is held as its name, a bar and the company, so each name is tied to the company
        // of the sale being opened.
        QSet<QString> direitos;
        for (const QString& d : c.direitos)
            direitos << d + u'|' + empresa;
        // Viewing the sale of another salesperson.
        direitos << QString::fromLatin1(TDmBaseVendaClient::PermissaoConsultarVendasOutrosVendedores) + u'|' + empresa;
        // Each case gets an editor of its own, built with the rights just put together.
        TEditorAberto e(id, std::make_shared<TAutorizacaoFalsa>(direitos));
        TFormVendaMan& form = e.form;
        EXPECT_EQ(form.AbaVisivel(form.TabFinanceiro()), c.financeiro) << c.direitos.join(u',').toStdString();
        EXPECT_EQ(form.AbaVisivel(form.cxTabSheetComissoes()), c.comissoes) << c.direitos.join(u',').toStdString();
        EXPECT_EQ(form.TotalReceitasVisivel(), c.receitas) << c.direitos.join(u',').toStdString();
        EXPECT_EQ(form.ButtonFecharVenda()->isVisibleTo(&form), c.fechar) << c.direitos.join(u',').toStdString();
        // Printing is offered in all four cases, so it hangs on none of the rights tried here.
        EXPECT_TRUE(form.ButtonImprimir()->isVisibleTo(&form));
        }
}

// What the product bar offers for the focused line and the selection.
// The news link shows for a week after the news date, and opens its help page.
TEST(FormVendaManNovidades, UmaSemanaAposAData)
{
    // The clock is fixed so that the edge can be tested to the minute. With noon on the tenth as
    // now, noon on the third is exactly seven days back and no longer recent, while 12:01 that day
    // still is.
    const QDateTime agora(QDate(2027, 3, 10), QTime(12, 0));
    struct Caso { QVariant data; bool recente; } casos[] = {
        {QDate(2027, 3, 10), true},
        {QDate(2027, 3, 4), true},
        {QDateTime(QDate(2027, 3, 3), QTime(12, 0)), false},
        {QDateTime(QDate(2027, 3, 3), QTime(12, 1)), true},
        {QDate(2018, 7, 1), false},
        {QVariant(), false},
        {u"2027-03-09"_s, true},
        {u"09/03/2027"_s, true},
        {u"02/03/2027"_s, false},
        {u"texto"_s, false},
    };
    // Text is accepted in both year-first and day-first form. A null value or a word that is no
    // date counts as not recent and raises nothing.
    for (const Caso& c : casos)
        EXPECT_EQ(TFormVendaMan::NovidadesRecentes(c.data, agora), c.recente) << c.data.toString().toStdString();
}

TEST_F(FormVendaMan, LinkDeNovidades)
{
    ASSERT_TRUE(GetParamManager().HasParam(u"DataAtualizacaoNFV"_s));
    // The parameter belongs to the whole process, so its value is kept and put back at the end for
    // the tests that follow.
    const QVariant antes = GetParamManager().GetParamValue(u"DataAtualizacaoNFV"_s);
    const QString id = salvarVenda();
    {
        TEditorAberto e(id);
        EXPECT_FALSE(e.form.BarItemNovidades()->isVisibleTo(&e.form)) << "news of 2018";
    }
    // Today's date makes the news recent. A second editor is opened to judge it, since the first
    // one was opened under the old date.
    GetParamManager().SetParamValue(u"DataAtualizacaoNFV"_s, QDate::currentDate());
    {
        TEditorAberto e(id);
        QToolButton* link = e.form.BarItemNovidades();
        EXPECT_TRUE(link->isVisibleTo(&e.form));
        EXPECT_EQ(link->text(), u"O que mudou?"_s);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

        QTemporaryDir pasta;
        // In place of a browser the click starts a small shell script, which appends the address
        // it receives to a file. Both files sit in a temporary directory that is removed with
        // pasta.
        const QString abertos = pasta.filePath(u"abertos"_s), abridor = pasta.filePath(u"abrir"_s);
        QFile script(abridor);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$1\" >> '" + abertos.toUtf8() + "'\n");
        // Closing writes the script out before it is run; the permission to execute it is set
        // next, since a newly written file does not have it.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The opener is global too. It is kept here and put back as soon as the wait is over,
        // ahead of the assertions on the file.
        const QString opener = TShellUtils::Opener();
        TShellUtils::SetOpener(abridor);
        link->click();
        QFile lidos(abertos);
        // The script runs as a separate process, so its file appears some time after the click.
        // The loop looks up to 100 times with 20 ms between, about two seconds, and stops as soon
        // as the file exists.
        for (int i = 0; i < 100 && !lidos.exists(); ++i)
            QThread::msleep(20);
        TShellUtils::SetOpener(opener);
        ASSERT_TRUE(lidos.open(QIODevice::ReadOnly));
        // echo ends its output with a line break, which trimmed takes off before the comparison.
        EXPECT_EQ(QString::fromUtf8(lidos.readAll()).trimmed(), TAjuda::GerarURL(u"vendas-desktop-novidades-nfv.html"_s));
        EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
    }
    GetParamManager().SetParamValue(u"DataAtualizacaoNFV"_s, antes);
}

TEST_F(FormVendaMan, AcoesProduto)
{
    const QString id = salvarVenda();
    TEditorAberto e(id);
    TVendaTeste& t = e.t;
    TFormVendaMan& form = e.form;
    TGridDataController& dc = *form.GridViewProdutos()->DataController();
    // Lists the names of the visible actions in a fixed order, so one comparison checks those that
    // must show and also those that must not.
    const auto visiveis = [&] {
        QStringList v;
        for (QAction* a : {form.ActionEditarProduto(), form.ActionExcluirProduto(), form.ActionRestaurarProduto(),
                           form.SubItemCancelamentoReembolso(), form.ActionCancelarProduto(),
                           form.ActionEditarCancelamento(), form.ActionReembolsoCliente(),
                           form.ActionReembolsoFornecedor(), form.ActionSinalFornecedor()})
            if (a->isVisible())
                v << a->objectName();
        return v.join(u' ').toStdString();
    };
    // What an active line of an open sale offers: restoring and editing a cancellation are
    // missing, as the line is neither deleted nor cancelled.
    const QString linhaAtiva = u"ActionEditarProduto ActionExcluirProduto SubItemCancelamentoReembolso "
                               u"ActionCancelarProduto ActionReembolsoCliente ActionReembolsoFornecedor "
                               u"ActionSinalFornecedor"_s;
    EXPECT_EQ(visiveis(), linhaAtiva.toStdString());
    // The grid's pop-up menu: cancellation, refunds, down payment, in groups; a right click opens it.
    QStringList itens;
    // Hidden actions are listed as well, which is why "Editar Cancelamento" appears here though
    // this line does not offer it. Separators become "-", so the grouping is compared too.
    for (QAction* a : form.PopupMenuProduto()->actions())
        itens << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(itens.join(u'|').toStdString(),
              "Cancelar|Editar Cancelamento|-|Reembolso Cliente|Reembolso Fornecedor|-|Sinal Fornecedor");
    // Sends the context menu event straight to the grid's viewport, at the middle of the row. The
    // event takes the point twice, once within the viewport and once on the screen.
    const auto cliqueDireito = [&](int linha) {
        const QPoint p = form.cxGridProdutos()->Site()->RowRect(linha).center();
        QWidget* area = form.cxGridProdutos()->Site()->viewport();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, p, area->mapToGlobal(p));
        QApplication::sendEvent(area, &ev);
    };
    cliqueDireito(0);
    EXPECT_TRUE(form.PopupMenuProduto()->isVisible());
    form.PopupMenuProduto()->hide();
    // A right click on another line selects that line alone.
    cliqueDireito(1);
    EXPECT_EQ(dc.SelectedRecordCount(), 1);
    EXPECT_TRUE(dc.IsRowSelected(1));
    EXPECT_TRUE(form.PopupMenuProduto()->isVisible());
    form.PopupMenuProduto()->hide();
    // Two rows selected: nothing that works on one line.
    dc.SelectAll();
    // The test changes the selection and the data behind the form's back, so it asks for the
    // actions to be worked out again after each change.
    form.AtualizarAcoesProduto();
    EXPECT_EQ(visiveis(), std::string());
    // ... and no empty menu at the mouse.
    cliqueDireito(0);
    EXPECT_FALSE(form.PopupMenuProduto()->isVisible());
    // Both lines are still selected from SelectAll. Clearing first leaves one line selected once
    // the first is focused and chosen.
    dc.ClearSelection();
    dc.SetFocusedRecordIndex(0);
    dc.ChangeRecordSelection(0, true);
    // A passenger cancelled: the cancellation is edited, the line is not deleted.
    const auto definir = [](TQueryDataSet& ds, const char* campo, const QVariant& valor) {
        // Edit is called from the browse state alone, so a dataset already being edited keeps its
        // pending values. The field is written without events and is not posted.
        if (ds.State() == TDataSetState::dsBrowse)
            ds.Edit();
        TDataSetHelper::DefinirValorSemEventos({&ds.FieldByName(QString::fromLatin1(campo))}, valor);
    };
    definir(*t.v().cdsVendasProdutos, "PASSAGEIRO_CANCELADO", true);
    form.AtualizarAcoesProduto();
    EXPECT_EQ(visiveis(), "ActionEditarProduto SubItemCancelamentoReembolso ActionEditarCancelamento "
                          "ActionReembolsoCliente ActionReembolsoFornecedor ActionSinalFornecedor");
    // Gives up the unposted flag, so the next step shows the effect of the sale's situation alone.
    t.v().cdsVendasProdutos->Cancel();
    // A deleted sale: the refunds and the cancellation sub-menu go (its "Cancelar" with it).
    definir(*t.v().cdsVendas, "SITUACAO", u"C"_s);
    form.AtualizarAcoesProduto();
    // "Cancelar" is still listed because each action is asked for its own visibility, and it was
    // the sub-menu holding it that went.
    EXPECT_EQ(visiveis(), "ActionEditarProduto ActionCancelarProduto");
    form.AtualizarBotoesRodape();
    EXPECT_FALSE(form.ButtonImprimir()->isVisibleTo(&form));
}

// Printing says plainly that it is not there yet.
TEST_F(FormVendaMan, ImpressaoIndisponivel)
{
    const QString id = salvarVenda();
    TEditorAberto e(id);
    TErrosTela& tela = e.tela;
    TFormVendaMan& form = e.form;
    // Without card, bank slip or invoiced payment the sale prints its own documents only.
    QStringList itens;
    QAction* venda = nullptr;
    // Separators and hidden items are left out. The item to trigger is taken by its whole text, so
    // "Venda Detalhada" is not mistaken for "Venda".
    for (QAction* a : form.PopupMenuImpressao()->actions())
        if (!a->isSeparator() && a->isVisible()) {
            itens << a->text();
            if (a->text() == u"Venda"_s)
                venda = a;
        }
    EXPECT_EQ(itens.join(u'|').toStdString(),
              "Recibo|Recibo com Contrato|Venda|Venda Detalhada|Voucher|Impressão Múltipla");
    ASSERT_TRUE(venda);
    venda->trigger();
    // With no printer registered the message arrives as an exception through the screen handler,
    // which is why it is found among the gathered errors.
    EXPECT_EQ(tela.erros, QStringList{TFormVendaMan::MensagemImpressaoIndisponivel()});
}

// With a printer registered the chosen document goes to it, and the grids keep their keys.
TEST_F(FormVendaMan, ImpressaoRegistradaRecebeODocumento)
{
    // Stands in for a printer and notes the kind of each document it is asked for, so the test can
    // tell that a single request came, with the right kind.
    class TImpressaoGravada : public IVendaImpressao
    {
    public:
        void Imprimir(TDmBaseVendaClient&, TTipoImpressaoVenda Tipo, QWidget*) override { tipos.push_back(Tipo); }
        std::vector<TTipoImpressaoVenda> tipos;
    };
    auto impressao = std::make_shared<TImpressaoGravada>();
    TAppRegistry::Instance().Add<IVendaImpressao>(impressao, true);
    // The destructor takes the printer out even when an assertion leaves the test early; otherwise
    // a later test would find it. Declared before the editor, it runs after the editor has closed.
    struct TRemover
    {
        ~TRemover() { TAppRegistry::Instance().Remove<IVendaImpressao>(); }
    } remover;
    const QString id = salvarVenda();
    TEditorAberto e(id);
    const QString chaves = e.form.GridViewCliente()->DataController()->KeyFieldNames();
    for (QAction* a : e.form.PopupMenuImpressao()->actions())
        if (a->text() == u"Venda"_s)
            a->trigger();
    EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'|').toStdString();
    EXPECT_EQ(impressao->tipos, std::vector<TTipoImpressaoVenda>{TTipoImpressaoVenda::tiVenda});
    EXPECT_EQ(e.form.GridViewCliente()->DataController()->KeyFieldNames(), chaves);
}

// Deleting asks first and saves at once; the line leaves the grid until "Mostrar Excluídos";
// restoring brings it back. A closed sale asks to be reopened first, and no stops everything.
TEST_F(FormVendaMan, ExcluirERestaurarProduto)
{
    const QString id = salvarVenda();
    QStringList perguntas;
    // The answering function captures this by reference, so assigning to it changes the reply to
    // the questions that follow.
    TModalResult resposta = mrCancel;
    TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        // A dialog without a title adds an empty string, so the length of the list still equals
        // the number of questions.
        perguntas << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString());
        return resposta;
    });
    TEditorAberto e(id);
    TVendaTeste& t = e.t;
    TErrosTela& tela = e.tela;
    TFormVendaMan& form = e.form;
    TGridDataController& dc = *form.GridViewProdutos()->DataController();
    // Kept before anything is deleted, because the current line may be another one afterwards.
    // Every later check of the stored status goes by this key.
    const QString linha = t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    const auto status = [&] {
        return valorDemo("SELECT status FROM vendas_produtos WHERE vendas_produtos_id = '" + linha.toUtf8() + "'").toStdString();
    };
    form.ActionExcluirProduto()->trigger();
    EXPECT_EQ(perguntas.join(u'|').toStdString(), "Confirma a exclusão deste produto?");
    EXPECT_EQ(status(), "0");
    resposta = mrOk;
    form.ActionExcluirProduto()->trigger();
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    // The stored status runs through the whole test: 0 while the deletion is declined, 2 once it
    // is accepted, still 2 when the restoring is declined, and 0 again at the end.
    EXPECT_EQ(status(), "2");
    EXPECT_EQ(dc.RowCount(), 1);
    form.CheckBoxMostrarProdutosExcluidos()->setChecked(true);
    EXPECT_EQ(dc.RowCount(), 2);
    ASSERT_TRUE(t.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
    // The grid was rebuilt with both lines showing, so the old selection is dropped and the
    // deleted line is focused by key instead of by a remembered position.
    dc.ClearSelection();
    dc.SetFocusedRecordIndex(dc.FindRecordIndexByKey(linha));
    dc.ChangeRecordSelection(dc.FocusedRecordIndex(), true);
    form.AtualizarAcoesProduto();
    EXPECT_TRUE(form.ActionRestaurarProduto()->isVisible());
    EXPECT_FALSE(form.ActionExcluirProduto()->isVisible());
    // Closed: the reopen question comes first; no leaves the line deleted.
    t.v().cdsVendas->Edit();
    // The sale is closed in the client's copy only, without events or a post. The Cancel below
    // therefore makes it open again and the server is not involved.
    TDataSetHelper::DefinirValorSemEventos({t.v().SITUACAO}, u"F"_s);
    perguntas.clear();
    resposta = mrCancel;
    form.ActionRestaurarProduto()->trigger();
    EXPECT_EQ(perguntas.join(u'|').toStdString(), "A venda está fechada");
    EXPECT_EQ(status(), "2");
    t.v().cdsVendas->Cancel();
    perguntas.clear();
    // The answer is still mrCancel. The line comes back all the same, because restoring a line of
    // an open sale asks nothing.
    form.ActionRestaurarProduto()->trigger();
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join(u'|').toStdString();
    EXPECT_EQ(status(), "0");
}

// A product type chosen in "Novo:" whose form is cancelled leaves the combo empty and saves
// nothing.
TEST_F(FormVendaMan, NovoProdutoCanceladoNaoGrava)
{
    const QString id = salvarVenda();
    // The product type is inserted straight in the database, under a name made unique so that it
    // does not clash with one left by an earlier run.
    const QString produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                      TSQLUtils::FormatarTexto(nomeUnico("Traslado")).toUtf8() +
                                      ", 'OU', '0') RETURNING id");
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    // The shared products were read before the insert, so they are closed and loaded again;
    // without that the combo would not list the new type.
    produtos->cdsProduto->Close();
    produtos->OpenLookups();
    TEditorAberto e(id);
    TVendaTeste& t = e.t;
    TErrosTela& tela = e.tela;
    TFormVendaMan& form = e.form;
    ASSERT_GE(form.ComboProduto()->RowOf(produto), 0);
    bool abriu = false;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        abriu = true;
        e.ActionCancelarExecute();
    });
    // Setting the value is enough to open the new line's form, and the hook registered just before
    // cancels it. By the time this call returns the combo is expected to be empty again.
    form.ComboProduto()->setValue(produto);
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    EXPECT_TRUE(form.ComboProduto()->Value().toString().isEmpty());
    // The count is checked on both sides: the client must not keep an appended line, and the
    // server must not have received one.
    EXPECT_EQ(t.v().cdsVendasProdutos->RecordCount(), 2);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE vendas_id = '" + id.toUtf8() + "'").toStdString(), "2");
}

} // namespace

namespace {

// "Fechar" closes the sale through the sale module and the footer offers "Reabrir"; reopening
// brings "Fechar" back. Each step is saved by the module.
TEST_F(FormVendaMan, FecharEReabrir)
{
    // Saved with revenue on both lines, so closing has nothing to ask. That is why the list of
    // messages must be empty after the first click.
    const QString id = salvarVenda(true);
    QStringList mensagens;
    TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        mensagens << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString());
        return mrOk;
    });
    TEditorAberto e(id);
    const auto situacao = [&] { return valorDemo("SELECT situacao FROM vendas WHERE id = '" + id.toUtf8() + "'").toStdString(); };
    ASSERT_TRUE(e.form.ButtonFecharVenda()->isVisibleTo(&e.form));
    e.form.ButtonFecharVenda()->click();
    EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(situacao(), "F");
    EXPECT_FALSE(e.form.ButtonFecharVenda()->isVisibleTo(&e.form));
    EXPECT_TRUE(e.form.ButtonReabrirVenda()->isVisibleTo(&e.form));
    // A question raised by reopening would be answered with mrOk. The test does not look at the
    // messages of this step, only at its outcome.
    e.form.ButtonReabrirVenda()->click();
    EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
    EXPECT_EQ(situacao(), "A");
    EXPECT_TRUE(e.form.ButtonFecharVenda()->isVisibleTo(&e.form));
    EXPECT_FALSE(e.form.ButtonReabrirVenda()->isVisibleTo(&e.form));
}

} // namespace

namespace {

// "Empresa:" shows only with more than one company to choose; a company the user may not choose
// shows its name instead.
TEST_F(FormVendaMan, EmpresaPelasEmpresasDisponiveis)
{
    const QString id = salvarVenda();
    const QString central = financedemo::EmpresaCentral;
    // A company other than the sale's. Offered alone, it makes the case where the user may not
    // choose the company the sale already has.
    const QString outra = u"00000000-0000-4000-8000-00000000e999"_s;
    struct Caso
    {
        QStringList empresas;
        bool combo, rotulo;
    };
    // One company, the sale's own, shows neither control; two show the combo; one that is not the
    // sale's shows the label with the name.
    const Caso casos[] = {
        {{central}, false, false},
        {{central, outra}, true, false},
        {{outra}, false, true},
    };
    for (const Caso& c : casos) {
        // The form asks this function for the companies and passes the module's id, which must be
        // that of the sales. The rights are left null, as this test is about the companies alone.
        TEditorAberto e(id, nullptr, [&](const QString& modulo) {
            EXPECT_EQ(modulo.toStdString(), TDmBaseVendaClient::ModuleIDVendas);
            return c.empresas;
        });
        const std::string caso = c.empresas.join(u',').toStdString();
        EXPECT_EQ(e.form.ItemEmpresaVisivel(), c.combo) << caso;
        EXPECT_EQ(e.form.LabelEmpresaVisivel(), c.rotulo) << caso;
        if (c.rotulo) {
            EXPECT_EQ(e.form.LabelEmpresa()->text().toStdString(), e.t.v().LOJA_NOME->AsString().toStdString());
        }
    }
}

} // namespace

namespace {

// Fixed ids for the three integrations, so that the expected lists of calls can be written out in
// full.
const QString IntegracaoSul = u"1b7e4c2a-9d3f-4a61-8e05-7c2b9f4d6a11"_s;
const QString IntegracaoAerea = u"2c8f5d3b-0e4a-4b72-9f16-8d3c0a5e7b22"_s;
const QString IntegracaoPraia = u"3d9a6e4c-1f5b-4c83-a027-9e4d1b6f8c33"_s;

// The imports library as the editor sees it: integrations by company and an import that runs
// what the test gives it, every call recorded.
class TImportacaoTeste : public IImportacaoVenda
{
public:
    struct TIntegracao
    {
        QString id, descricao, empresa;
    };
    // An integration without a company serves them all. Asked for the central company, it gives
    // the central one and the one with no company and leaves out the third. The order is that of
    // the list given, so sorting by description is up to the editor.
    QList<TIntegracaoVenda> IntegracoesAtivas(const QStringList& Empresas) override
    {
        empresasPedidas << Empresas.join(u',');
        QList<TIntegracaoVenda> ativas;
        for (const TIntegracao& i : integracoes)
            if (i.empresa.isEmpty() || Empresas.contains(i.empresa))
                ativas << TIntegracaoVenda{i.id, i.descricao};
        return ativas;
    }
    void Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID, QWidget*) override
    {
        // Noted before the test's function runs, so the call counts even if that function raises.
        importadas << IntegracaoID;
        if (aoImportar)
            aoImportar(Venda);
    }
    void AtualizarVinculoVenda(const QString& IntegracaoID, const QString& VendaID, const QString& VendaAPIID) override
    {
        // The three ids are joined into one string, so a test can check what was linked, and how
        // many times, with one comparison.
        vinculos << IntegracaoID + u'|' + VendaID + u'|' + VendaAPIID;
    }

    QList<TIntegracao> integracoes;
    std::function<void(TDmBaseVendaClient&)> aoImportar;
    QStringList empresasPedidas, importadas, vinculos;
};

// A service registered while it lives; what was registered before comes back.
template<class I>
struct TRegistroTemporario
{
    // The service already there is read in the initializer, before the body puts the new one in
    // its place. It is null when there was none, and the destructor then just removes.
    explicit TRegistroTemporario(const std::shared_ptr<I>& Servico) : anterior(TAppRegistry::Instance().TryGet<I>())
    {
        TAppRegistry::Instance().Add<I>(Servico, true);
    }
    ~TRegistroTemporario()
    {
        if (anterior)
            TAppRegistry::Instance().Add<I>(anterior, true);
        else
            TAppRegistry::Instance().Remove<I>();
    }
    // A copy would have a destructor of its own and would put the former service back a second
    // time, too early.
    TRegistroTemporario(const TRegistroTemporario&) = delete;
    TRegistroTemporario& operator=(const TRegistroTemporario&) = delete;
    std::shared_ptr<I> anterior;
};

struct TImportacaoRegistrada
{
    explicit TImportacaoRegistrada(QList<TImportacaoTeste::TIntegracao> Integracoes = {})
    {
        importacao->integracoes = std::move(Integracoes);
    }
    // Declared before registro, whose initializer takes it. Members are destroyed in reverse, so
    // the service leaves the registry before this pointer is let go.
    std::shared_ptr<TImportacaoTeste> importacao = std::make_shared<TImportacaoTeste>();
    TRegistroTemporario<IImportacaoVenda> registro{importacao};
};

// "Texto" per item, a disabled one marked.
std::string itensMenu(const QMenu* Menu)
{
    // Gives the whole menu as one line. The mark on a disabled item tells the notice apart from an
    // integration that can be chosen.
    QStringList itens;
    for (const QAction* a : Menu->actions())
        itens << a->text() + (a->isEnabled() ? QString() : u" [inativo]"_s);
    return itens.join(u'|').toStdString();
}

const std::string SemIntegracao = "(Nenhuma integração cadastrada) [inativo]";

// The import menu lists the integrations of the sale's company and those of no company, by
// description; with none (or no imports library at all) one disabled item says so.
TEST_F(FormVendaMan, MenuImportacaoPelaEmpresaDaVenda)
{
    const QString id = salvarVenda();
    {
        // This first block runs with no imports library registered; the cases below repeat the
        // empty menu with a library that has nothing for this company.
        TEditorAberto e(id);
        EXPECT_EQ(itensMenu(e.form.PopupMenuIntegracao()), SemIntegracao);
        EXPECT_EQ(e.form.ButtonImportar()->menu(), e.form.PopupMenuIntegracao());
    }
    struct Caso
    {
        const char* nome;
        QList<TImportacaoTeste::TIntegracao> integracoes;
        std::string menu;
    };
    // In the last case the central company's integration is listed first but expected second,
    // since the menu goes by description and not by the order received.
    const Caso casos[] = {
        {"nenhuma", {}, SemIntegracao},
        {"só de outra empresa", {{IntegracaoPraia, u"Receptivo Praia"_s, financedemo::EmpresaPraia}}, SemIntegracao},
        {"da empresa e sem empresa, por descrição",
         {{IntegracaoSul, u"Operadora Sul"_s, financedemo::EmpresaCentral},
          {IntegracaoPraia, u"Receptivo Praia"_s, financedemo::EmpresaPraia},
          {IntegracaoAerea, u"Consolidadora Aérea"_s, QString()}},
         "Consolidadora Aérea|Operadora Sul"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TImportacaoRegistrada r(c.integracoes);
        TEditorAberto e(id);
        EXPECT_EQ(itensMenu(e.form.PopupMenuIntegracao()), c.menu);
        // A list of one element also proves that the library was asked once, and for the sale's
        // company alone.
        EXPECT_EQ(r.importacao->empresasPedidas, QStringList{financedemo::EmpresaCentral});
    }
}

// A closed sale or one without salesperson is refused before the integration is asked anything.
TEST_F(FormVendaMan, ImportacaoRecusadaAntesDeImportar)
{
    const QString id = salvarVenda();
    struct Caso
    {
        const char* campo;
        QVariant valor;
        QString mensagem;
    };
    const Caso casos[] = {
        {"SITUACAO", u"F"_s, u"Só é possível adicionar produtos em vendas abertas."_s},
        {"VENDEDOR_ID", QVariant(), u"Informe o vendedor."_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        TImportacaoRegistrada r({{IntegracaoSul, u"Operadora Sul"_s, QString()}});
        TEditorAberto e(id);
        TQueryDataSet& venda = *e.t.v().cdsVendas;
        venda.Edit();
        // The field is changed in the client and left unposted, so the editor has to judge the
        // sale as it stands when the item is chosen. The Cancel at the end drops the change.
        TDataSetHelper::DefinirValorSemEventos({&venda.FieldByName(QString::fromLatin1(c.campo))}, c.valor);
        // The first action is taken without a further check below, so the list must not be empty;
        // the single integration of this case gives exactly one.
        ASSERT_EQ(e.form.PopupMenuIntegracao()->actions().size(), 1);
        e.form.PopupMenuIntegracao()->actions().constFirst()->trigger();
        EXPECT_EQ(e.tela.erros, QStringList{c.mensagem});
        EXPECT_TRUE(r.importacao->importadas.isEmpty());
        venda.Cancel();
    }
}

// An import that brings no product saves nothing, even when it touched the sale; one that brings
// a line saves the sale with the payer it brought, and the web API hears which sale its booking
// became.
TEST_F(FormVendaMan, ImportacaoGravaSoComProdutoNovo)
{
    const QString id = salvarVenda();
    const auto sql = [&](const char* campo) {
        // Reads one column of the sale as text, with null turned into an empty string. This is how
        // a note that was not saved can be compared with QString().
        return valorDemo(QByteArray("SELECT coalesce(") + campo + "::text, '') FROM vendas WHERE id = '" + id.toUtf8() + "'");
    };
    const QString paganteAntes = sql("pagante_id");
    TImportacaoRegistrada r({{IntegracaoSul, u"Operadora Sul"_s, QString()}});
    TEditorAberto e(id);
    TDmBaseVendaClient& v = e.t.v();
    // The first import edits the header and adds no line. The note then stays in the client as a
    // pending change while the server still has none.
    r.importacao->aoImportar = [](TDmBaseVendaClient& Venda) {
        Venda.cdsVendas->Edit();
        Venda.cdsVendas->FieldByName(u"OBSERVACOES"_s).setAsString(u"Reserva sem serviços"_s);
    };
    e.form.PopupMenuIntegracao()->actions().constFirst()->trigger();
    EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
    EXPECT_EQ(r.importacao->importadas, QStringList{IntegracaoSul});
    EXPECT_EQ(sql("observacoes"), QString());
    EXPECT_EQ(v.cdsVendas->FieldByName(u"OBSERVACOES"_s).AsString(), u"Reserva sem serviços"_s);
    // Drops the pending note; otherwise the save made by the second import would carry it along.
    v.CancelUpdates();

    const QString novoPagante = vendaSrvPessoa("Pagante da reserva");
    const QString vendaAPI = u"4e0b7f5d-2a6c-4d94-b138-0f5e2c7a9d44"_s;
    r.importacao->aoImportar = [&](TDmBaseVendaClient& Venda) {
        TQueryDataSet& linhas = *Venda.cdsVendasProdutos;
        // In this order: a supply chosen fills its supplier.
        std::vector<std::pair<QString, QVariant>> copia;
        for (const char* campo : {"PRODUTO_ID", "FORNECIMENTO_ID", "FORNECEDOR_ID", "TIPO", "PASSAGEIROS"})
            copia.emplace_back(QString::fromLatin1(campo), linhas.FieldByName(QString::fromLatin1(campo)).Value());
        Venda.cdsVendas->Edit();
        Venda.PAGANTE_ID->setAsString(novoPagante);
        // The values were copied above because Append moves to a new blank row, from which the
        // existing line can no longer be read.
        linhas.Append();
        for (const auto& [campo, valor] : copia)
            linhas.FieldByName(campo).setValue(valor);
        linhas.FieldByName(u"DATA_INICIO"_s).setAsDate(QDate(2027, 8, 3));
        linhas.FieldByName(u"TOTAL_PRODUTOS"_s).setAsCurrency(psC("250"));
        // These two ids on the line say where it came from. After the save they are expected back
        // in the link, as integration, sale and booking.
        linhas.FieldByName(u"INTEGRACAO_ID"_s).setAsString(IntegracaoSul);
        linhas.FieldByName(u"ZINVO_API_VENDA_ID"_s).setAsString(vendaAPI);
        linhas.Post();
    };
    e.form.PopupMenuIntegracao()->actions().constFirst()->trigger();
    EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
    // The two lines saved at the start and the imported one make three.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE vendas_id = '" + id.toUtf8() + "'"), u"3"_s);
    EXPECT_NE(novoPagante, paganteAntes);
    EXPECT_EQ(sql("pagante_id"), novoPagante);
    // The payer was changed in the dataset by the import, so the screen has to follow it as well
    // as the database.
    EXPECT_EQ(e.form.FramePagante()->PessoaID(), novoPagante);
    EXPECT_EQ(r.importacao->vinculos, QStringList{IntegracaoSul + u'|' + id + u'|' + vendaAPI});
}

// A company the sale takes rebuilds the import menu and moves the attachments; one it refuses
// (a closed sale) puts the combo back and leaves everything as it was.
TEST_F(FormVendaMan, TrocaDeEmpresa)
{
    const QString id = salvarVenda();
    const QString central = financedemo::EmpresaCentral;
    const QString praia = financedemo::EmpresaPraia;
    struct Caso
    {
        const char* situacao;
        QString empresa;
        std::string menu;
        QStringList erros;
    };
    // The same choice is made in both cases. The open sale moves to the other company and to its
    // menu; the closed one gives a message and keeps company, combo, menu and attachments.
    const Caso casos[] = {
        {"A", praia, "Receptivo Praia", {}},
        {"F", central, "Operadora Sul", {u"Não é possível trocar a empresa de vendas fechadas."_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        TImportacaoRegistrada r({{IntegracaoSul, u"Operadora Sul"_s, central}, {IntegracaoPraia, u"Receptivo Praia"_s, praia}});
        TEditorAberto e(id, nullptr, [&](const QString&) { return QStringList{central, praia}; });
        TDmBaseVendaClient& v = e.t.v();
        ASSERT_TRUE(e.form.ItemEmpresaVisivel());
        ASSERT_EQ(itensMenu(e.form.PopupMenuIntegracao()), "Operadora Sul");
        v.cdsVendas->Edit();
        TDataSetHelper::DefinirValorSemEventos({v.SITUACAO}, QString::fromLatin1(c.situacao));
        ASSERT_GE(e.form.ComboEmpresa()->RowOf(praia), 0);
        // The signal alone is sent, as if the clerk had picked the row. After a refusal the combo
        // must again show the sale's own company.
        emit e.form.ComboEmpresa()->activated(e.form.ComboEmpresa()->RowOf(praia));
        EXPECT_EQ(e.tela.erros, c.erros);
        EXPECT_EQ(v.EMPRESA_ID->AsString(), c.empresa);
        EXPECT_EQ(e.form.ComboEmpresa()->Value().toString(), c.empresa);
        EXPECT_EQ(itensMenu(e.form.PopupMenuIntegracao()), c.menu);
        EXPECT_EQ(e.form.AnexoFrame()->property("EmpresaID").toString(), c.empresa);
        // The change of company is pending in the client. Giving it up leaves the stored sale with
        // the central company, which the next case starts from.
        v.CancelUpdates();
    }
}

// The payer's salesperson travels in the sale's own save: when the server refuses that save, and
// when the clerk then cancels, the person keeps the salesperson he had.
TEST_F(FormVendaMan, VendedorDoPaganteMantidoSemGravacao)
{
    const QString id = salvarVenda();
    const QString pagante = valorDemo("SELECT pagante_id FROM vendas WHERE id = '" + id.toUtf8() + "'");
    // Two new salespeople: one is stored on the payer beforehand and the other is chosen in the
    // editor. The payer must end with the first.
    const QString antigo = vendaSrvVendedor();
    const QString novo = vendaSrvVendedor();
    executarDemo("UPDATE pessoa SET vendedor_id = '" + antigo.toUtf8() + "' WHERE pessoa_id = '" + pagante.toUtf8() + "'");
    atualizarVendedores();
    // The trigger refuses updates of this sale alone, so others in the database can still be
    // saved. An earlier trigger of the same name is dropped first, which lets the statement run
    // again after an interrupted test.
    executarDemo("CREATE OR REPLACE FUNCTION teste_recusar_venda() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.id = '" + id.toUtf8() + "' THEN RAISE EXCEPTION 'venda recusada no teste'; END IF; "
                 "RETURN NEW; END $$; DROP TRIGGER IF EXISTS teste_recusar_venda ON vendas; "
                 "CREATE TRIGGER teste_recusar_venda BEFORE UPDATE ON vendas FOR EACH ROW "
                 "EXECUTE FUNCTION teste_recusar_venda()");
    // Takes the trigger out when the test ends, also when an assertion ends it early.
    struct TSemGatilho
    {
        ~TSemGatilho() { executarDemo("DROP TRIGGER IF EXISTS teste_recusar_venda ON vendas"); }
    } semGatilho;
    TVendaTeste t;
    ASSERT_TRUE(t.v().cdsVendas->TryGetRecordByPK(id));
    TErrosTela tela;
    TFormVendaMan form;
    form.SetDataModule(&t.v());
    QString depoisDaFalha;
    bool viu = false;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormVendaMan&>(e);
        viu = true;
        ASSERT_GE(f.ComboVendedor()->RowOf(novo), 0);
        emit f.ComboVendedor()->activated(f.ComboVendedor()->RowOf(novo));
        EXPECT_EQ(t.v().VENDEDOR_ID->AsString(), novo);
        f.ActionOkExecute();
        EXPECT_TRUE(f.isVisible());
        // Read between the refused save and the cancel. Together with the check at the end it
        // covers both moments at which the person could have been changed.
        depoisDaFalha = vendaSrvVendedorDaPessoa(pagante);
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(form.EditarRegistro(true));
    EXPECT_TRUE(viu);
    // The refusal must reach the clerk once, and with the text raised by the trigger, so an
    // unrelated error does not pass for it.
    ASSERT_EQ(tela.erros.size(), 1) << tela.erros.join(u'\n').toStdString();
    EXPECT_TRUE(tela.erros.constFirst().contains(u"venda recusada no teste"_s)) << tela.erros.constFirst().toStdString();
    EXPECT_EQ(depoisDaFalha, antigo);
    EXPECT_EQ(vendaSrvVendedorDaPessoa(pagante), antigo);
    EXPECT_NE(valorDemo("SELECT vendedor_id FROM vendas WHERE id = '" + id.toUtf8() + "'"), novo);
}

// Titles of the questions and messages shown, each answered with the given result.
struct TDialogosRespondidos
{
    explicit TDialogosRespondidos(TModalResult Resposta)
        : resposta(Resposta), respostas([this](TDialogoMensagem& d) {
              // The three lists grow together, so the same position in each belongs to the same
              // dialog.
              titulos << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString());
              textos << (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
              QStringList botoes;
              for (const QPushButton* b : d.Botoes())
                  botoes << b->text();
              // The local list hides the member of the same name, hence this->.
              this->botoes << botoes.join(u',');
              return resposta;
          })
    {
    }
    // The answering object comes last among the members. The lists exist before it can answer, and
    // it is destroyed before them.
    TModalResult resposta;
    QStringList titulos, textos, botoes;
    TRespostaAutomaticaDialogo respostas;
};

// Products without revenue: the close asks once, naming them; no leaves the sale open without a
// word, yes closes it.
TEST_F(FormVendaMan, FecharComProdutoSemReceita)
{
    struct Caso
    {
        TModalResult resposta;
        const char* situacao;
    };
    // Each answer gets a newly saved sale, since accepting closes it.
    for (const Caso& c : {Caso{mrCancel, "A"}, Caso{mrOk, "F"}}) {
        SCOPED_TRACE(c.situacao);
        const QString id = salvarVenda();
        TDialogosRespondidos dialogos(c.resposta);
        TEditorAberto e(id);
        const QString produto = e.t.v().cdsVendasProdutos->FieldByName(u"PRODUTO"_s).AsString();
        ASSERT_FALSE(produto.isEmpty());
        e.form.ButtonFecharVenda()->click();
        EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
        // One title for two lines shows that the question is put once for the sale and not for
        // each product.
        EXPECT_EQ(dialogos.titulos, QStringList{u"Existem produtos com receita zero"_s});
        // Both lines carry the same product and no document, and arg fills each %1 in the pattern
        // with the same name. The name is escaped because the label's text is HTML.
        EXPECT_EQ(dialogos.textos.value(0).toStdString(),
                  (u"%1 (Sem documento)<br>%1 (Sem documento)<br><br>Fechar a venda mesmo assim?"_s.arg(produto.toHtmlEscaped()))
                      .toStdString());
        EXPECT_EQ(dialogos.botoes.value(0), u"Fechar Venda,Cancelar"_s) << "the question has its way back";
        EXPECT_EQ(valorDemo("SELECT situacao FROM vendas WHERE id = '" + id.toUtf8() + "'").toStdString(), c.situacao);
        // The footer follows what happened: reopening is offered when the sale was closed and not
        // when the question was declined.
        EXPECT_EQ(e.form.ButtonReabrirVenda()->isVisibleTo(&e.form), c.resposta == mrOk);
    }
}

// A booked-package line whose client balance is not settled: the close names it with a link to
// the help article, and the sale stays open and editable.
TEST_F(FormVendaMan, FecharComSaldoDivergente)
{
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString fornecedor = vendaSrvPessoa("Operadora", "J");
    const QString produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                      TSQLUtils::FormatarTexto(nomeUnico("Pacote CVC")).toUtf8() +
                                      ", 'CV', '0') RETURNING id");
    QString id;
    {
        // A block of its own, so the module that saved the sale is gone before the editor reads
        // it.
        TVendaTeste s;
        vendaSrvNovaVenda(s.v(), vendaSrvVendedor(), pagante);
        s.v().cdsVendasProdutos->Append();
        s.p("PRODUTO_ID").setAsString(produto);
        // The supply goes in before the supplier, because choosing a supply fills its supplier.
        s.p("FORNECIMENTO_ID").setAsString(psFornecimento(produto, fornecedor));
        s.p("FORNECEDOR_ID").setAsString(fornecedor);
        s.p("TIPO").setAsString(u"CV"_s);
        s.p("PASSAGEIROS").setAsString(u"0"_s);
        // The document is set so that the message can be expected to name the line as (LOC77).
        s.p("DOCUMENTO").setAsString(u"LOC77"_s);
        s.p("DATA_INICIO").setAsDate(QDate(2027, 9, 1));
        s.p("TOTAL_PRODUTOS").setAsCurrency(psC("300"));
        s.v().cdsVendasProdutos->Post();
        ASSERT_EQ(s.v().ApplyUpdates(), 0);
        id = s.v().ID->AsString();
        atualizarVendedores();
    }
    // Accepting the question about zero revenue lets the closing go on to the balances, where it
    // is refused. With mrCancel it would stop at the first dialog.
    TDialogosRespondidos dialogos(mrOk);
    TEditorAberto e(id);
    const QString nome = e.t.v().cdsVendasProdutos->FieldByName(u"PRODUTO"_s).AsString();
    e.form.ButtonFecharVenda()->click();
    EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
    EXPECT_EQ(dialogos.titulos,
              (QStringList{u"Existem produtos com receita zero"_s, u"Não é possível fechar a venda"_s}));
    // The second dialog. If there were none, value gives an empty string and the checks below fail
    // without reading past the end of the list.
    const QString texto = dialogos.textos.value(1);
    EXPECT_TRUE(texto.contains(u"<A href=\"%1\">Clique aqui</A> para saber mais."_s.arg(
                    TAjuda::GerarURL(u"erro-produto-saldo-divergente"_s))))
        << texto.toStdString();
    // The line totals 300 and nothing has been settled, so the whole amount is expected as the
    // difference.
    EXPECT_TRUE(texto.endsWith(u"<br><br>%1 (LOC77): R$ 300.00"_s.arg(nome.toHtmlEscaped()))) << texto.toStdString();
    EXPECT_EQ(valorDemo("SELECT situacao FROM vendas WHERE id = '" + id.toUtf8() + "'"), u"A"_s);
    EXPECT_TRUE(e.form.ButtonFecharVenda()->isVisibleTo(&e.form));
    EXPECT_TRUE(e.t.v().Aberta());
    // Still editable: a note typed now is saved.
    e.form.MemoObservacoes()->setPlainText(u"Conferir pagamento do pacote."_s);
    // Saves with the editor left open, which shows that the refused closing did not lock the sale.
    e.form.SalvarEContinuar();
    EXPECT_EQ(valorDemo("SELECT observacoes FROM vendas WHERE id = '" + id.toUtf8() + "'"), u"Conferir pagamento do pacote."_s);
}

// A document that walks the sale's lines leaves the products grid with the row focused and
// selected before it.
TEST_F(FormVendaMan, ImpressaoMantemLinhasSelecionadas)
{
    // A printer that moves the dataset's cursor through every line and leaves it on the last, as a
    // document listing the products would.
    class TImpressaoPercorre : public IVendaImpressao
    {
    public:
        void Imprimir(TDmBaseVendaClient& Venda, TTipoImpressaoVenda, QWidget*) override
        {
            TQueryDataSet& linhas = *Venda.cdsVendasProdutos;
            for (linhas.First(); !linhas.Eof(); linhas.Next())
                ++lidas;
            linhas.Last();
        }
        int lidas = 0;
    };
    auto impressao = std::make_shared<TImpressaoPercorre>();
    const TRegistroTemporario<IVendaImpressao> impressoraRegistrada(impressao);
    const QString id = salvarVenda();
    TEditorAberto e(id);
    TGridDataController& dc = *e.form.GridViewProdutos()->DataController();
    ASSERT_EQ(dc.RecordCount(), 2);
    // Rows are compared by key and not by position, so the checks hold even if the grid is rebuilt
    // in between.
    const auto chave = [&](int registro) { return dc.Value(registro, e.t.v().VP_VENDAS_PRODUTOS_ID).toString(); };
    // The row the walk does not end on.
    e.t.v().cdsVendasProdutos->Last();
    const QString ultima = e.t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    // With two records, takes the one that is not the dataset's last: 1 if record 0 is the last,
    // otherwise 0. If the walk's end were chosen, a lost focus could go unseen.
    const int registro = chave(0) == ultima ? 1 : 0;
    dc.ClearSelection();
    dc.SetFocusedRecordIndex(registro);
    dc.ChangeRecordSelection(registro, true);
    const QString focada = chave(dc.FocusedRecordIndex());
    ASSERT_NE(focada, ultima);
    e.form.ImprimirMantendoGrids(TTipoImpressaoVenda::tiVenda);
    // Shows that the walk really took place; without it, keeping the focus would prove nothing.
    EXPECT_EQ(impressao->lidas, 2);
    EXPECT_EQ(chave(dc.FocusedRecordIndex()), focada);
    ASSERT_EQ(dc.SelectedRecordCount(), 1);
    EXPECT_EQ(chave(dc.SelectedRecordIndexes().front()), focada);
}

} // namespace

namespace {

// The forms by type, as the program registers them, taken out at the end.
struct TFormulariosPorTipo
{
    TFormulariosPorTipo() { TProdutoVendaHelper::RegistrarFormularios(); }
    ~TFormulariosPorTipo()
    {
        // Every registered form class is removed one by one, so the tests that follow do not find
        // them.
        for (const QMetaObject* classe : TProdutoVendaHelper::Formularios())
            TProdutoVendaHelper::RemoverForm(*classe);
    }
};

} // namespace

// A sale opened from the list (its header read, its details not yet): the line editor shows the
// passengers of the line with their values.
TEST_F(FormVendaMan, PassageirosDaLinhaAoAbrirDaLista)
{
    // Declared before the editor, so the forms are registered when a line is opened and stay so
    // until the editor has closed.
    TFormulariosPorTipo formularios;
    const QString id = valorDemo("SELECT id FROM vendas WHERE numero = 81001");
    ASSERT_FALSE(id.isEmpty());
    TEditorAberto e(id);
    TVendaTeste& t = e.t;
    TQueryDataSet& passageiros = *t.v().Produto()->FPassageiro->cds;
    // Moving to the line is what brings its passengers into the detail dataset. The next check
    // tells "not read" apart from "read but empty".
    ASSERT_TRUE(t.v().cdsVendasProdutos->Locate(u"DOCUMENTO"_s, u"LOC7KQ"_s));
    ASSERT_TRUE(passageiros.Active()) << "the passengers were not read";
    EXPECT_EQ(passageiros.RecordCount(), 2);
    TGridDataController& dc = *e.form.GridViewProdutos()->DataController();
    // The grid's position is looked up by key, as it need not match the dataset's.
    const int linha = dc.FindRecordIndexByKey(t.v().cdsVendasProdutos->FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString());
    ASSERT_GE(linha, 0);
    dc.ClearSelection();
    dc.SetFocusedRecordIndex(linha);
    dc.ChangeRecordSelection(linha, true);
    // Starts at -1, which no record count can be, so an editor that did not open or was of another
    // class shows in the result.
    int naGrade = -1;
    AoAbrirEditor([&](TFormBaseEditDx& ed) {
        if (auto* f = qobject_cast<TFormProdutoVendaComPaxMan*>(&ed))
            naGrade = f->GridViewPassageiros->DataController()->RecordCount();
        // Cancelled whatever the class of the form, because trigger does not return while the
        // editor is open.
        ed.ActionCancelarExecute();
    });
    e.form.ActionEditarProduto()->trigger();
    EXPECT_EQ(naGrade, 2);
    EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
}

// The demonstration's air, insurance and package lines carry their destination, and their
// passengers a person or the name issued, which the line editors require, and the lines their
// totals: a line opened and confirmed without a change is accepted and leaves the sale's total.
TEST_F(FormVendaMan, LinhasDemonstracaoConfirmadasSemMudanca)
{
    // The lines of the demonstration's sales (other tests add their own).
    const QByteArray linhas = "SELECT vendas_produtos_id FROM vendas_produtos WHERE vendas_id IN (SELECT id FROM vendas "
                              "WHERE numero IN (76001, 76002, 81001, 90001, 90002, 97001, 98001, 98002) "
                              "OR numero BETWEEN 84001 AND 84012)";
    // The three counts are preconditions on the data: a missing destination, an unnamed passenger
    // or a zero total would make the editor refuse or change a line.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE tipo IN ('PA', 'SV', 'PT') AND destino IS NULL "
                        "AND vendas_produtos_id IN (" + linhas + ")"),
              u"0"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros WHERE pessoa_id IS NULL "
                        "AND coalesce(trim(nome_emissao), '') = '' AND vendas_produtos_id IN (" + linhas + ")"),
              u"0"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE total_produtos = 0 AND valor_unitario > 0 "
                        "AND vendas_produtos_id IN (" + linhas + ")"),
              u"0"_s);
    TFormulariosPorTipo formularios;
    const QString id = valorDemo("SELECT id FROM vendas WHERE numero = 81001");
    ASSERT_FALSE(id.isEmpty());
    TEditorAberto e(id);
    TVendaTeste& t = e.t;
    for (const QString& documento : {u"LOC7KQ"_s, u"APL-55120"_s}) {
        SCOPED_TRACE(documento.toStdString());
        ASSERT_TRUE(t.v().cdsVendasProdutos->Locate(u"DOCUMENTO"_s, documento));
        TGridDataController& dc = *e.form.GridViewProdutos()->DataController();
        const int linha = dc.FindRecordIndexByKey(t.v().cdsVendasProdutos->FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString());
        ASSERT_GE(linha, 0);
        dc.ClearSelection();
        dc.SetFocusedRecordIndex(linha);
        dc.ChangeRecordSelection(linha, true);
        bool aberto = false;
        AoAbrirEditor([&](TFormBaseEditDx& ed) {
            aberto = true;
            // If OK is refused the editor is still open, so it is cancelled to let trigger return.
            // The refusal remains among the gathered errors, where the check below finds it.
            ed.ActionOkExecute();
            if (ed.isVisible())
                ed.ActionCancelarExecute();
        });
        e.form.ActionEditarProduto()->trigger();
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(e.tela.erros.isEmpty()) << e.tela.erros.join(u'\n').toStdString();
        // Emptied so that an error of the first line is not counted again for the second.
        e.tela.erros.clear();
    }
    // Read after both lines were confirmed. A line that worked out its values anew and differently
    // would move this total.
    EXPECT_EQ(t.v().cdsVendas->FieldByName(u"VALOR_FINAL"_s).AsCurrency(), psC("2150"));
}

// The sales list's module holds every sale listed, with their lines once one is opened: what the
// open sale asks of its lines (the lines without revenue, an own-operation line) is of its own
// lines only.
TEST_F(FormVendaMan, LinhasDeOutrasVendasDaListaNaoContam)
{
    TVendaTeste t;
    TQueryDataSet& vendas = *t.v().cdsVendas;
    vendas.Open();
    ASSERT_GT(vendas.RecordCount(), 1);
    // Finding this sale makes sure the list holds it. The next call moves on to the sale under
    // test, which has to be the current one when its lines are asked about.
    ASSERT_TRUE(vendas.Locate(u"NUMERO"_s, 88001));
    ASSERT_TRUE(vendas.Locate(u"NUMERO"_s, 81001));
    // Reads the details of all the sales and then those of their lines, so rows of other sales are
    // in memory. Without them the test could not tell a count limited to the open sale from one
    // over everything.
    vendas.FetchAllDetails(true);
    t.v().cdsVendasProdutos->FetchAllDetails(true);
    ASSERT_EQ(t.v().cdsVendasProdutos->RecordCount(), 2);
    const QStringList semReceita = t.v().ProdutosSemReceita();
    // Both lines of this sale lack revenue. A larger number would mean that lines of other sales
    // were counted, and the loop below checks each entry by its document.
    EXPECT_EQ(semReceita.size(), 2) << semReceita.join(u", "_s).toStdString();
    for (const QString& linha : semReceita)
        EXPECT_TRUE(linha.contains(u"LOC7KQ"_s) || linha.contains(u"APL-55120"_s)) << linha.toStdString();
    // Sale 88001, listed too, has an own-operation line; this one has none.
    EXPECT_FALSE(t.v().ExisteProdutoOperacaoPropria());
}
