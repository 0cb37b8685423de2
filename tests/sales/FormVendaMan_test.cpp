#include "FormsTestSupport.h"
#include "VendaServidorTeste.h"

#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/DmVendedor.h"
#include "sales/VendaEditorServicosIntf.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormVendaMan.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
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
    TErrosTela()
    {
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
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
    explicit TEditorAberto(const QString& VendaID, std::shared_ptr<TAutorizacaoFalsa> Direitos = nullptr,
                           std::function<QStringList(const QString&)> Empresas = {})
        : t(std::move(Direitos))
    {
        EXPECT_TRUE(t.v().cdsVendas->TryGetRecordByPK(VendaID));
        form.EmpresasComPermissao = std::move(Empresas);
        form.SetDataModule(&t.v());
        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    }
    ~TEditorAberto() { form.close(); }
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
        if (IsSkipped())
            return;
        registrarCompartilhados(
            {&TDmVendedor::staticMetaObject, &TDmProduto::staticMetaObject, &TDmEmpresaLookupClient::staticMetaObject,
             &TDmVendaRepositorio::staticMetaObject, &TDmProdutoRepositorio::staticMetaObject});
    }
    // A saved sale of two lines, as the sales list holds it: the header without its details.
    QString salvarVenda()
    {
        TVendaDuasLinhas s;
        EXPECT_EQ(s.v().ApplyUpdates(), 0);
        atualizarVendedores();
        return s.v().ID->AsString();
    }
    // The salespeople written straight in the schema reach the shared lookup the editor copies.
    static void atualizarVendedores()
    {
        TDmVendedor* vendedores = GetLookup().Obter<TDmVendedor>();
        vendedores->cds->Close();
        vendedores->OpenLookups();
    }
};

TEST(FormVendaManPeriodo, Texto)
{
    const TLocaleBrasil local;
    struct Caso
    {
        QDate embarque, retorno;
        QString esperado;
    };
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
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormVendaMan&>(e);
        viu = true;
        EXPECT_EQ(f.windowTitle(), u"Venda"_s);
        EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 2);
        EXPECT_EQ(f.LabelNumero()->text(), t.v().NUMERO->AsString());
        for (QWidget* aba : {f.TabObservacoes(), f.TabFinanceiro(), f.cxTabSheetComissoes(), f.TabAnexos()})
            EXPECT_TRUE(f.AbaVisivel(aba)) << aba->objectName().toStdString();
        EXPECT_TRUE(f.TotalReceitasVisivel());
        EXPECT_TRUE(f.ButtonFecharVenda()->isVisibleTo(&f));
        EXPECT_FALSE(f.ButtonReabrirVenda()->isVisibleTo(&f));
        EXPECT_EQ(f.ComboVendedor()->Value().toString().toStdString(), vendedor.toStdString());
        f.MemoObservacoes()->setPlainText(u"Cliente pediu quarto com vista."_s);
        f.EditDataVenda()->setDate(QDate(2026, 12, 10));
        f.ActionOkExecute();
    });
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
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString vendedor = vendaSrvVendedor();
    atualizarVendedores();
    TVendaTeste t;
    vendaSrvNovaVenda(t.v(), vendedor, pagante);
    TErrosTela tela;
    TFormVendaMan form;
    form.SetDataModule(&t.v());
    AoAbrirEditor([&](TFormBaseEditDx& e) {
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
    valorDemo("UPDATE vendedor SET ativo = false WHERE vendedor_id = '" + vendedor.toUtf8() + "' RETURNING vendedor_id");
    atualizarVendedores();
    TEditorAberto e(id);
    TFormVendaMan& form = e.form;
    EXPECT_EQ(form.ComboVendedor()->Value().toString().toStdString(), vendedor.toStdString());
    EXPECT_GE(form.ComboVendedor()->RowOf(vendedor), 0);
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
    const Caso casos[] = {
        {{}, false, false, false, false},
        {{QString::fromLatin1(TFormVendaMan::PermissaoVerAbaFinanceiro)}, true, false, false, false},
        {{QString::fromLatin1(TFormVendaMan::PermissaoVerAbaComissoes),
          QString::fromLatin1(TDmBaseVendaClient::PermissaoVisualizarComissoes)},
         false, true, true, false},
        {{QString::fromLatin1(TDmBaseVendaClient::PermissaoFecharVenda)}, false, false, false, true},
    };
    for (const Caso& c : casos) {
        QSet<QString> direitos;
        for (const QString& d : c.direitos)
            direitos << d + u'|' + empresa;
        // Viewing the sale of another salesperson.
        direitos << QString::fromLatin1(TDmBaseVendaClient::PermissaoConsultarVendasOutrosVendedores) + u'|' + empresa;
        TEditorAberto e(id, std::make_shared<TAutorizacaoFalsa>(direitos));
        TFormVendaMan& form = e.form;
        EXPECT_EQ(form.AbaVisivel(form.TabFinanceiro()), c.financeiro) << c.direitos.join(u',').toStdString();
        EXPECT_EQ(form.AbaVisivel(form.cxTabSheetComissoes()), c.comissoes) << c.direitos.join(u',').toStdString();
        EXPECT_EQ(form.TotalReceitasVisivel(), c.receitas) << c.direitos.join(u',').toStdString();
        EXPECT_EQ(form.ButtonFecharVenda()->isVisibleTo(&form), c.fechar) << c.direitos.join(u',').toStdString();
        EXPECT_TRUE(form.ButtonImprimir()->isVisibleTo(&form));
        }
}

// What the product bar offers for the focused line and the selection.
TEST_F(FormVendaMan, AcoesProduto)
{
    const QString id = salvarVenda();
    TEditorAberto e(id);
    TVendaTeste& t = e.t;
    TFormVendaMan& form = e.form;
    TGridDataController& dc = *form.GridViewProdutos()->DataController();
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
    const QString linhaAtiva = u"ActionEditarProduto ActionExcluirProduto SubItemCancelamentoReembolso "
                               u"ActionCancelarProduto ActionReembolsoCliente ActionReembolsoFornecedor "
                               u"ActionSinalFornecedor"_s;
    EXPECT_EQ(visiveis(), linhaAtiva.toStdString());
    // Two rows selected: nothing that works on one line.
    dc.SelectAll();
    form.AtualizarAcoesProduto();
    EXPECT_EQ(visiveis(), std::string());
    dc.ClearSelection();
    dc.SetFocusedRecordIndex(0);
    dc.ChangeRecordSelection(0, true);
    // A passenger cancelled: the cancellation is edited, the line is not deleted.
    const auto definir = [](TQueryDataSet& ds, const char* campo, const QVariant& valor) {
        if (ds.State() == TDataSetState::dsBrowse)
            ds.Edit();
        TDataSetHelper::DefinirValorSemEventos({&ds.FieldByName(QString::fromLatin1(campo))}, valor);
    };
    definir(*t.v().cdsVendasProdutos, "PASSAGEIRO_CANCELADO", true);
    form.AtualizarAcoesProduto();
    EXPECT_EQ(visiveis(), "ActionEditarProduto SubItemCancelamentoReembolso ActionEditarCancelamento "
                          "ActionReembolsoCliente ActionReembolsoFornecedor ActionSinalFornecedor");
    t.v().cdsVendasProdutos->Cancel();
    // A deleted sale: the refunds and the cancellation sub-menu go (its "Cancelar" with it).
    definir(*t.v().cdsVendas, "SITUACAO", u"C"_s);
    form.AtualizarAcoesProduto();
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
    EXPECT_EQ(tela.erros, QStringList{TFormVendaMan::MensagemImpressaoIndisponivel()});
}

// With a printer registered the chosen document goes to it, and the grids keep their keys.
TEST_F(FormVendaMan, ImpressaoRegistradaRecebeODocumento)
{
    class TImpressaoGravada : public IVendaImpressao
    {
    public:
        void Imprimir(TDmBaseVendaClient&, TTipoImpressaoVenda Tipo, QWidget*) override { tipos.push_back(Tipo); }
        std::vector<TTipoImpressaoVenda> tipos;
    };
    auto impressao = std::make_shared<TImpressaoGravada>();
    TAppRegistry::Instance().Add<IVendaImpressao>(impressao, true);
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
    TModalResult resposta = mrCancel;
    TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        perguntas << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString());
        return resposta;
    });
    TEditorAberto e(id);
    TVendaTeste& t = e.t;
    TErrosTela& tela = e.tela;
    TFormVendaMan& form = e.form;
    TGridDataController& dc = *form.GridViewProdutos()->DataController();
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
    EXPECT_EQ(status(), "2");
    EXPECT_EQ(dc.RowCount(), 1);
    form.CheckBoxMostrarProdutosExcluidos()->setChecked(true);
    EXPECT_EQ(dc.RowCount(), 2);
    ASSERT_TRUE(t.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
    dc.ClearSelection();
    dc.SetFocusedRecordIndex(dc.FindRecordIndexByKey(linha));
    dc.ChangeRecordSelection(dc.FocusedRecordIndex(), true);
    form.AtualizarAcoesProduto();
    EXPECT_TRUE(form.ActionRestaurarProduto()->isVisible());
    EXPECT_FALSE(form.ActionExcluirProduto()->isVisible());
    // Closed: the reopen question comes first; no leaves the line deleted.
    t.v().cdsVendas->Edit();
    TDataSetHelper::DefinirValorSemEventos({t.v().SITUACAO}, u"F"_s);
    perguntas.clear();
    resposta = mrCancel;
    form.ActionRestaurarProduto()->trigger();
    EXPECT_EQ(perguntas.join(u'|').toStdString(), "A venda está fechada");
    EXPECT_EQ(status(), "2");
    t.v().cdsVendas->Cancel();
    perguntas.clear();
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
    const QString produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                      TSQLUtils::FormatarTexto(nomeUnico("Traslado")).toUtf8() +
                                      ", 'OU', '0') RETURNING id");
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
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
    form.ComboProduto()->setValue(produto);
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    EXPECT_TRUE(form.ComboProduto()->Value().toString().isEmpty());
    EXPECT_EQ(t.v().cdsVendasProdutos->RecordCount(), 2);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE vendas_id = '" + id.toUtf8() + "'").toStdString(), "2");
}

} // namespace

namespace {

// "Fechar" closes the sale through the sale module and the footer offers "Reabrir"; reopening
// brings "Fechar" back. Each step is saved by the module.
TEST_F(FormVendaMan, FecharEReabrir)
{
    const QString id = salvarVenda();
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
    const QString outra = u"00000000-0000-4000-8000-00000000e999"_s;
    struct Caso
    {
        QStringList empresas;
        bool combo, rotulo;
    };
    const Caso casos[] = {
        {{central}, false, false},
        {{central, outra}, true, false},
        {{outra}, false, true},
    };
    for (const Caso& c : casos) {
        TEditorAberto e(id, nullptr, [&](const QString& modulo) {
            EXPECT_EQ(modulo.toStdString(), TDmBaseVendaClient::ModuleIDVendas);
            return c.empresas;
        });
        const std::string caso = c.empresas.join(u',').toStdString();
        EXPECT_EQ(e.form.ItemEmpresaVisivel(), c.combo) << caso;
        EXPECT_EQ(e.form.LabelEmpresaVisivel(), c.rotulo) << caso;
        if (c.rotulo)
            EXPECT_EQ(e.form.LabelEmpresa()->text().toStdString(), e.t.v().LOJA_NOME->AsString().toStdString());
    }
}

} // namespace
