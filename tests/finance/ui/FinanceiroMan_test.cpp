// The finance entry editor against the local server: what each kind shows and its title, the
// read-only entry, the company picker, the movement to focus, the date and movement checks, the
// save in one call and a refused one, delete and restore, the linked sale, one editor per module,
// the description's length and the days overdue; the category lines, apportionment and recurrence.
#include "ConjuntosPermissaoFinanceiro.h"
#include "FinanceServerTest.h"
#include "EditorFinanceiroTeste.h"
#include "FormsTestSupport.h"
#include "VendaModuleTeste.h"

#include "billing/FaturaClienteDataClient.h"
#include "billing/RegistrarBilling.h"
#include "data/DataSetHelper.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/CentroCustoModule.h"
#include "finance/ui/DmCentroCustoRepositorio.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "finance/ui/FormParcelasAdicionais.h"
#include "finance/ui/FormPercentualMan.h"
#include "finance/ui/FormSaldoPendentePagamento.h"
#include "finance/ui/FiltroSelecaoDeCategorias.h"
#include "data/ParamManager.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "payments/ui/RegistrarTelasPagamentos.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ui/FrameLookupV2.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"

#include <QApplication>
#include <QFile>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Gives the id of a demo row from its readable name: the server hashes the name with md5 and reads
// the 32 hex digits as a uuid. It fits only rows whose id was made by that same hash. The name
// goes into the SQL text as it stands, so it must hold no quote.
QString idDemo(const char* nome) { return valorDemo("SELECT md5('" + QByteArray(nome) + "')::uuid::text"); }

// A user who may do everything, in every company.
class TAutorizacaoTotal : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};

// The user holds the finance edit right in the head office only.
class TAutorizacaoSoCentral : public IAutorizacao
{
public:
    bool HasPermission(const QString& Permissao, const QString& Empresa) override
    {
        // Three ways to a yes: any permission other than the edit right, an empty company, or the
        // head office. The edit right asked for another company, such as EmpresaPraia, is the one
        // case refused.
        return Permissao != QLatin1String(TDmFinanceiro::PermissaoEditarLancamento) || Empresa.isEmpty() ||
               Empresa == financedemo::EmpresaCentral;
    }
    // Does nothing on purpose: this class refuses through HasPermission alone, and no exception
    // comes from here.
    void CheckPermission(const QString&, const QString&) override {}
};

// Holds one module and one editor for each test. Most tests go through editar(), which shows the
// editor and runs the checks in a callback while it is open; what the server kept is checked after
// it returns. An ASSERT inside a callback leaves that callback only, and the test body goes on
// after it.
class FinanceiroMan : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // A skip in the base SetUp does not stop this one from running, so it has to leave by
        // itself before it touches the session.
        if (IsSkipped())
            return;
        // SetUp runs once for each test, but the initialiser of a static local runs once in the
        // process, so the billing registration is not repeated.
        static const bool billing = [] {
            RegistrarBilling(GetParamManager());
            return true;
        }();
        Q_UNUSED(billing);
        // Hands erros to the session set-up. Tests read the list at the end: an empty one means
        // that no error was reported, and a test that expects an error checks the list or clears
        // it.
        prepararSessaoEditorFinanceiro(erros);
    }
    void TearDown() override
    {
        // Goes first, so that no exception handler set for this test is called while the editor
        // and the module are taken down, or after this object is gone.
        SetTratadorExcecaoTela({});
        form.reset();
        form.reset();
        // The module goes after the editor that is bound to it.
        dm.reset();
        // Runs the statements in list order. A row that refers to another must be deleted before
        // it, which is why dependent rows are put in with prepend and copied entries are appended.
        for (const QString& sql : limpeza)
            executarDemo(sql.toUtf8());
        TFinanceCadastrosServerTest::TearDown();
    }

    // Replaces the module, and closes the editor, so that a test can choose its user. autorizacao
    // answers the permission questions and empresas is the list the company picker works from;
    // they are separate, so a test that limits one has to limit the other to match.
    void novoModulo(std::shared_ptr<IAutorizacao> autorizacao = std::make_shared<TAutorizacaoTotal>(),
                    QStringList empresas = {financedemo::EmpresaCentral, financedemo::EmpresaPraia})
    {
        // The editor goes before the module it is bound to, as in the program.
        form.reset();
        dm.reset(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::move(autorizacao));
        // Returns the same companies whatever permission is asked about. The list is captured by
        // value, since the function is called long after novoModulo has returned.
        dm->EmpresasComPermissao = [empresas](const QString&) { return empresas; };
    }
    // The editor over the module, on the entry of that id, shown; acao runs while it is open.
    void editar(const QString& id, const std::function<void(TFormFinanceiroMan&)>& acao, const QString& movimento = {})
    {
        // A module is made only when there is none. A test that needs other rights calls
        // novoModulo first, and a test that opens a second entry resets form and dm before it to
        // start from a fresh module.
        if (!dm)
            novoModulo();
        // An empty movimento is passed on as "-". A real movement id makes the editor open on the
        // movements tab with that movement focused; an id that matches no movement leaves it on
        // the categories.
        editarComEditorFinanceiro(form, *dm, id, acao, movimento.isEmpty() ? u"-"_s : movimento);
    }
    // A copy of a demo entry of this test, with its own id.
    QString copiaDe(const QString& id, const QString& ajustes = {})
    {
        const QString novo = NovoGUID();
        // The row passes through a temporary table, where the id is changed and the numbers are
        // emptied. The column list of the insert is read from pg_attribute, so a new column in
        // financeiro needs no change here. Ordering by attnum keeps that list in step with SELECT
        // *, and attisdropped leaves out fts_document, dropped just before. The category lines
        // follow with new ids, as they refer to the new entry.
        executarDemo(u"CREATE TEMP TABLE t_copia AS SELECT * FROM financeiro WHERE financeiro_id = '%1'; "
                     "ALTER TABLE t_copia DROP COLUMN fts_document; "
                     "UPDATE t_copia SET financeiro_id = '%2', numero = NULL, fatura_numero = NULL%3; "
                     "DO $c$ BEGIN EXECUTE 'INSERT INTO financeiro (' || (SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) "
                     "FROM pg_attribute WHERE attrelid = 't_copia'::regclass AND attnum > 0 AND NOT attisdropped) || ') SELECT * FROM t_copia'; END $c$; "
                     "DROP TABLE t_copia; "
                     "INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor, origem) "
                     "SELECT gen_random_uuid()::text, '%2', categoria_financeiro_id, tipo, valor, origem "
                     "FROM financeiro_categoria WHERE financeiro_id = '%1';"_s
                         .arg(id, novo, ajustes.isEmpty() ? QString() : u", "_s + ajustes)
                         .toUtf8());
        // Queued as soon as the copy exists, so it is removed even when a later check ends the
        // test early.
        limpeza << u"DELETE FROM financeiro WHERE financeiro_id = '%1'"_s.arg(novo);
        return novo;
    }
    static bool paginaVisivel(TFormFinanceiroMan& f, QWidget* pagina)
    {
        // Asks the tab and not the page widget: a page that is not the current one is hidden
        // although its tab can be chosen.
        return f.cxPageControl()->isTabVisible(f.cxPageControl()->indexOf(pagina));
    }

    // Declared before form, because members are destroyed in reverse order and the editor has to
    // go before its module.
    std::unique_ptr<TDmFinanceiro> dm;
    std::unique_ptr<TFormFinanceiroMan> form;
    // Errors reported while the test runs. Many tests end by checking that it is empty, and print
    // its content when it is not.
    QStringList erros;
    // SQL run by TearDown from first to last. Use prepend for what must go before the entries,
    // such as their movements, and for triggers and functions the test created.
    QStringList limpeza;
};

// ---- kinds -------------------------------------------------------------------------------------------

TEST_F(FinanceiroMan, CadaTipoMostraSuasPaginasETitulo)
{
    // One kind of entry and what its editor must show. Parcelas stands for two controls that go
    // together, the instalments action and the button with the options of OK.
    struct Caso
    {
        const char* Entrada;
        const char* Titulo;
        bool Itens, Rateios, Comissoes, Recorrencia, Parcelas, Excluir;
    };
    // The flags follow the order of the fields. The card invoice, for instance, has false, false,
    // false, false, true, false: no items, apportionment, commissions or recurrence, instalments
    // allowed, and no delete button.
    const Caso casos[] = {
        {"financeiro-demo-2", "Conta a Pagar", false, true, false, true, true, true},
        {"financeiro-demo-1", "Conta a Receber", false, true, false, true, true, true},
        {"documentos-fatura-cliente", "Conta a Receber - Fatura Cliente", true, true, false, false, false, false},
        {"editor-avulso-fornecedor", "Conta a Pagar - Pagamento Avulso", true, true, false, false, false, true},
        {"documentos-fatura-cartao", "Conta a Pagar - Fatura Cartão de Crédito", false, false, false, false, true, false},
        {"editor-comissao-lucia", "Conta a Pagar - Comissões", false, true, true, true, false, true},
        {"editor-pagamento-venda", "Conta a Receber", true, true, false, false, false, true},
        {"editor-avulso-venda", "Conta a Receber", false, true, false, false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Entrada);
        // Each case gets a new editor and a new module, so nothing shown for one kind is left over
        // for the next.
        form.reset();
        dm.reset();
        editar(idDemo(c.Entrada), [&](TFormFinanceiroMan& f) {
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.Titulo));
            EXPECT_EQ(paginaVisivel(f, f.TabItens), c.Itens);
            EXPECT_EQ(paginaVisivel(f, f.TabRateios), c.Rateios);
            EXPECT_EQ(paginaVisivel(f, f.TabComissoes), c.Comissoes);
            // isVisibleTo(&f) tells whether the control shows whenever the form does, so the
            // answer does not depend on whether the form itself is on the screen at that moment.
            EXPECT_EQ(f.GroupRecorrencia->isVisibleTo(&f), c.Recorrencia);
            EXPECT_EQ(f.ActionParcelas->isVisible(), c.Parcelas);
            EXPECT_EQ(f.ButtonOkOpcoes->isVisibleTo(&f), c.Parcelas);
            EXPECT_EQ(f.ButtonExcluir()->isVisibleTo(&f), c.Excluir);
            // The restore group belongs to cancelled entries, and none of these is one;
            // RestaurarComissaoExcluidaSoMostraAMensagem covers the case where it shows.
            EXPECT_FALSE(f.LayoutGroupRestaurar()->isVisibleTo(&f));
            // A card invoice shows its charges instead of its category lines.
            const bool cartao = dm->IsFaturaCartao();
            // The card invoice differs in two ways: another tab is in front, and the categories
            // tab is hidden altogether. Both are checked, since a hidden tab does not by itself
            // say which page is current.
            EXPECT_EQ(f.TabGroup->currentWidget(), cartao ? f.TabItensFatura : f.TabCategorias);
            EXPECT_EQ(f.TabGroup->isTabVisible(f.TabGroup->indexOf(f.TabCategorias)), !cartao);
        });
    }
}

TEST_F(FinanceiroMan, FaturaClienteCarregaOsDetalhesESituacao)
{
    editar(idDemo("documentos-fatura-cliente"), [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.LabelSituacao->text(), u"Aberta"_s);
        EXPECT_TRUE(f.EditFaturaNumero->isVisibleTo(&f));
        EXPECT_EQ(f.EditFaturaNumero->text(), u"8105"_s);
        // The cast gives null when the editor holds another kind of invoice module, or none, so it
        // is checked before the counts are read through it.
        auto* fatura = qobject_cast<TDmFaturaClienteClient*>(f.Fatura());
        ASSERT_NE(fatura, nullptr);
        EXPECT_EQ(fatura->FaturaProdutos()->cdsFaturaProdutos->RecordCount(), 2);
        EXPECT_EQ(fatura->FaturaDetalhes()->cdsFaturaDetalhes->RecordCount(), 2);
        // A row count alone would pass with blank rows; a filled id shows that the product data
        // really came in.
        EXPECT_FALSE(fatura->FaturaProdutos()->FATURA_PRODUTOS_ID->AsString().isEmpty());
    });
}

// Uses the module without an editor. The id belongs to a card invoice, which has no client
// products, and the datasets must come back open with zero rows instead of staying closed, because
// code that reads a closed dataset behaves differently from code that reads an empty one.
TEST_F(FinanceiroMan, FaturaSemProdutosAbreOsDetalhesVazios)
{
    TDmFaturaClienteClient fatura;
    fatura.AfterConstruction();
    fatura.CarregarDetalhes(idDemo("documentos-fatura-cartao"));
    EXPECT_TRUE(fatura.FaturaProdutos()->cdsFaturaProdutos->Active());
    EXPECT_EQ(fatura.FaturaProdutos()->cdsFaturaProdutos->RecordCount(), 0);
    EXPECT_EQ(fatura.FaturaDetalhes()->cdsFaturaDetalhes->RecordCount(), 0);
}

// Goes through VisualizarRegistro instead of editar(), which opens entries for change. The
// read-only state has to reach the detail datasets and the person frame, as well as the title.
TEST_F(FinanceiroMan, SomenteLeituraNaoAlteraCategoriasMovimentosNemPessoa)
{
    novoModulo();
    form = std::make_unique<TFormFinanceiroMan>();
    form->SetDataModule(dm.get());
    // The checks are inside the callback, so without this flag the test would pass if the editor
    // did not open at all.
    bool executou = false;
    // Registered before the call that opens the editor, because VisualizarRegistro runs it and
    // returns afterwards.
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        executou = true;
        auto& f = static_cast<TFormFinanceiroMan&>(e);
        EXPECT_EQ(f.windowTitle(), u"Conta a Pagar - Somente Leitura"_s);
        EXPECT_TRUE(dm->Categorias()->cds->ReadOnly());
        EXPECT_TRUE(dm->Movimentacoes()->cds->ReadOnly());
        EXPECT_FALSE(f.FramePessoa->isEnabled());
        // Disabled controls are not the only guard: a category chosen by a direct call is refused
        // with this message too.
        EXPECT_EQ(mensagemFinanceira([&] { f.CategoriaEscolhida(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705"_s); }),
                  u"Não é possível alterar um registro aberto somente para leitura."_s);
    });
    form->VisualizarRegistro(idDemo("financeiro-demo-2"));
    EXPECT_TRUE(executou);
}

TEST_F(FinanceiroMan, EmpresaSemPermissaoMostraSoAEmpresaDoLancamento)
{
    // The entry belongs to the beach company. A user limited to the head office still has to see
    // which company it is in, so the list holds that one company and the picker is hidden, as
    // there is nothing to choose. With rights in both companies, the same entry lists two and
    // shows the picker.
    const QString praia = idDemo("financeiro-demo-3");
    novoModulo(std::make_shared<TAutorizacaoSoCentral>(), {financedemo::EmpresaCentral});
    editar(praia, [](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.EmpresasListadas(), QStringList{financedemo::EmpresaPraia});
        EXPECT_FALSE(f.ComboEmpresa->isVisibleTo(&f));
    });
    form.reset();
    dm.reset();
    novoModulo(std::make_shared<TAutorizacaoTotal>(), {financedemo::EmpresaCentral, financedemo::EmpresaPraia});
    editar(praia, [](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.EmpresasListadas().size(), 2);
        EXPECT_TRUE(f.ComboEmpresa->isVisibleTo(&f));
    });
}

TEST_F(FinanceiroMan, EditarComMovimentacaoAbreNaAbaDeMovimentacoes)
{
    // Takes whichever linked movement has the lowest id, so the choice is the same in each run.
    // Column 0 is the movement and column 1 is its entry.
    const QList<QStringList> mov =
        linhasDemo("SELECT conta_movimento_id, financeiro_id FROM conta_movimento WHERE financeiro_id IS NOT NULL "
                   "ORDER BY conta_movimento_id LIMIT 1");
    ASSERT_EQ(mov.size(), 1);
    editar(mov[0][1], [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.TabGroup->currentWidget(), f.TabMovimentacoes);
        TGridDataController* dc = f.GridViewMovimentacoes->DataController();
        ASSERT_GE(dc->FocusedRecordIndex(), 0);
        // Compares the id in the focused row and not its position, so the check holds whatever
        // order the grid sorts in.
        EXPECT_EQ(dc->Value(dc->FocusedRecordIndex(), dm->Movimentacoes()->CONTA_MOVIMENTO_ID).toString(), mov[0][0]);
    }, mov[0][0]);
    form.reset();
    dm.reset();
    // A fresh GUID matches no movement. The same entry then opens on its categories, which shows
    // that the tab follows the movement found and not merely the presence of a parameter.
    editar(mov[0][1], [&](TFormFinanceiroMan& f) { EXPECT_EQ(f.TabGroup->currentWidget(), f.TabCategorias); },
           NovoGUID());
}

// The movements list shows what a clerk reads from it: the payment method and the value as money.
TEST_F(FinanceiroMan, MovimentacoesMostramFormaDePagamentoEValorEmDinheiro)
{
    // The movement must have a payment method, otherwise an empty name in the grid would be right
    // and the check below would say nothing.
    const QList<QStringList> mov =
        linhasDemo("SELECT m.conta_movimento_id, m.financeiro_id FROM conta_movimento m "
                   "WHERE m.financeiro_id IS NOT NULL AND m.forma_pagamento_id IS NOT NULL "
                   "ORDER BY m.conta_movimento_id LIMIT 1");
    ASSERT_EQ(mov.size(), 1);
    editar(mov[0][1], [&](TFormFinanceiroMan& f) {
        TGridDataController* dc = f.GridViewMovimentacoes->DataController();
        const int linha = dc->FocusedRecordIndex();
        ASSERT_GE(linha, 0);
        QStringList visiveis;
        for (int i = 0; i < f.GridViewMovimentacoes->ColumnCount(); ++i)
            if (f.GridViewMovimentacoes->Columns(i)->Visible())
                visiveis << f.GridViewMovimentacoes->Columns(i)->Caption();
        EXPECT_TRUE(visiveis.contains(u"Forma de Pagamento"_s)) << visiveis.join(u", "_s).toStdString();
        TGridColumn* forma = f.GridViewMovimentacoes->GetColumnByFieldName(u"FORMA_PAGAMENTO_NOME"_s);
        ASSERT_TRUE(forma);
        EXPECT_FALSE(dc->DisplayText(linha, forma).isEmpty());
        TGridColumn* valor = f.GridViewMovimentacoes->GetColumnByFieldName(u"VALOR_ORIGEM_ABSOLUTO"_s);
        ASSERT_TRUE(valor);
        const QString texto = dc->DisplayText(linha, valor);
        // No sign, points only among the digits before the comma, and exactly two decimals:
        // "3.200,00" matches, while "-3.200,00" and "3200" do not. The column is the absolute
        // value, so a payment shows without its minus.
        EXPECT_TRUE(QRegularExpression(u"^[0-9.]+,[0-9]{2}$"_s).match(texto).hasMatch()) << "[" << texto.toStdString() << "]";
    }, mov[0][0]);
}

// ---- validation -------------------------------------------------------------------------------------------

TEST_F(FinanceiroMan, DatasDeEmissaoEVencimento)
{
    const QString msg = u"A data de emissão do lançamento não pode ser maior do que a data de vencimento ou liquidação."_s;
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        const QDate vencimento = dm->VENCIMENTO->AsDate();
        // The limit itself: issue and due date on the same day are accepted, and one day more is
        // refused just below.
        dm->EMISSAO->setAsDate(vencimento);
        EXPECT_EQ(mensagemFinanceira([&] { f.ValidarEntradas(); }), QString());
        dm->EMISSAO->setAsDate(vencimento.addDays(1));
        EXPECT_EQ(mensagemFinanceira([&] { f.ValidarEntradas(); }), msg);
    });
    // Stored that way: unchanged dates pass.
    form.reset();
    dm.reset();
    // The copy is stored with its issue date one day after the due date, which the editor would
    // not accept as a new input. Correcting the description alone must still be possible, so the
    // dates are judged only once they have been changed; moving the issue date by another day
    // brings the refusal back.
    const QString torto = copiaDe(idDemo("financeiro-demo-2"), u"emissao = vencimento + 1"_s);
    editar(torto, [&](TFormFinanceiroMan& f) {
        dm->DESCRICAO->setAsString(u"Aluguel da loja - corrigido"_s);
        EXPECT_EQ(mensagemFinanceira([&] { f.ValidarEntradas(); }), QString());
        dm->EMISSAO->setAsDate(dm->EMISSAO->AsDate().addDays(1));
        EXPECT_EQ(mensagemFinanceira([&] { f.ValidarEntradas(); }), msg);
    });
}

TEST_F(FinanceiroMan, VencimentoAntesDaEmissaoLevaAEmissaoEAvisaNumBalao)
{
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        const QDate emissao = dm->EMISSAO->AsDate();
        // Moving the due date to three days before the issue date drags the issue date along to
        // the same day, and the balloon on the issue field tells the user so. The movement of the
        // field is done by the module, the balloon is shown by the editor.
        dm->VENCIMENTO->setAsDate(emissao.addDays(-3));
        EXPECT_EQ(dm->EMISSAO->AsDate(), emissao.addDays(-3));
        EXPECT_EQ(THintUtils::ControleDoBalao(), static_cast<QWidget*>(f.DateEmissao));
        EXPECT_EQ(THintUtils::TextoDoBalao(), u"Emissão atualizada para a mesma data do vencimento."_s);
        // The balloon is reached through static functions, so one left open would still be there
        // for the next check.
        THintUtils::CloseHint();
    });
}

TEST_F(FinanceiroMan, LiquidacaoSemMovimentacaoPedeUmaMovimentacao)
{
    // Without a forecast account no payment form opens by itself.
    editar(copiaDe(idDemo("financeiro-demo-2"), u"conta_id = NULL"_s), [&](TFormFinanceiroMan& f) {
        // Setting the date is enough to ask for movements, which shows a balloon; it is closed
        // here so that only the message of the check remains to be looked at.
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        THintUtils::CloseHint();
        EXPECT_EQ(mensagemFinanceira([&] { f.ValidarEntradas(); }), u"É necessário adicionar uma movimentação."_s);
    });
}

// ---- save, delete, restore ------------------------------------------------------------------------------

TEST_F(FinanceiroMan, OkGravaOLancamentoESuasCategorias)
{
    // Works on a copy because this test really saves; the demo entry itself stays as other tests
    // expect it.
    const QString id = copiaDe(idDemo("financeiro-demo-2"));
    editar(id, [&](TFormFinanceiroMan& f) {
        dm->DESCRICAO->setAsString(u"Aluguel com reajuste"_s);
        dm->Categorias()->cds->First();
        dm->Categorias()->cds->Edit();
        // The first line becomes 3000 and a second of 200 is added, so the lines still add up to
        // the 3200 of the entry. A different sum would bring in the check of the total, which is
        // not what this test is about.
        dm->Categorias()->VALOR->setAsCurrency(Currency::fromUnits(3000));
        dm->Categorias()->cds->Post();
        dm->Categorias()->Adicionar(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706"_s, QString(), coManual, Currency::fromUnits(200));
        dm->Categorias()->cds->Post();
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible());
    });
    // The editor object outlives editar(), so its result can be read after it has closed.
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(valorDemo(u"SELECT descricao FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()),
              u"Aluguel com reajuste"_s);
    // Count and sum come in one string, so a line lost, doubled or saved with its old value each
    // shows as a difference from 2/3200.00.
    EXPECT_EQ(valorDemo(u"SELECT count(*) || '/' || sum(valor)::numeric(19,2) FROM financeiro_categoria WHERE financeiro_id = '%1'"_s
                            .arg(id)
                            .toUtf8()),
              u"2/3200.00"_s);
}

TEST_F(FinanceiroMan, RecusaDoServidorMantemOEditorAbertoComAsAlteracoes)
{
    const QString id = copiaDe(idDemo("financeiro-demo-2"));
    // The trigger refuses an update only when the new description is 'recusar', so other updates
    // of the table go through while it exists.
    executarDemo(u"CREATE OR REPLACE FUNCTION demo.t_recusar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.descricao = 'recusar' THEN RAISE EXCEPTION 'Lançamento recusado pelo teste.'; END IF; "
                 "RETURN NEW; END $$; "
                 "CREATE TRIGGER t_recusar BEFORE UPDATE ON financeiro FOR EACH ROW EXECUTE FUNCTION demo.t_recusar();"_s
                     .toUtf8());
    // Put in front so that the trigger is gone before the copy is deleted. The trigger is dropped
    // before the function because the server will not drop a function that a trigger still uses.
    limpeza.prepend(u"DROP TRIGGER IF EXISTS t_recusar ON financeiro; DROP FUNCTION IF EXISTS demo.t_recusar();"_s);
    editar(id, [&](TFormFinanceiroMan& f) {
        dm->DESCRICAO->setAsString(u"recusar"_s);
        f.ActionOkExecute();
        EXPECT_TRUE(f.isVisible());
        // After a refusal the user must be able to correct and try again: no modal result, the
        // dataset still in edit and the typed text still in the field, while the server keeps the
        // old description.
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
        EXPECT_EQ(dm->DESCRICAO->AsString(), u"recusar"_s);
    });
    EXPECT_FALSE(erros.isEmpty());
    EXPECT_EQ(valorDemo(u"SELECT descricao FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()),
              u"Aluguel da loja"_s);
}

TEST_F(FinanceiroMan, RestaurarComissaoExcluidaSoMostraAMensagem)
{
    // A commission entry that is already cancelled, which is what makes the restore group and its
    // text appear.
    const QString id = copiaDe(idDemo("editor-comissao-lucia"), u"cancelado = '1'"_s);
    QString titulo;
    editar(id, [&](TFormFinanceiroMan& f) {
        EXPECT_TRUE(f.LayoutGroupRestaurar()->isVisibleTo(&f));
        EXPECT_EQ(f.LabelExcluido()->text(), u"Lançamento de comissão excluído."_s);
        // Answers the dialogs that open while this object is alive, and keeps the title to be
        // checked after the editor has closed.
        const TRespostaAutomaticaDialogo ok([&](TDialogoMensagem& d) -> TModalResult {
            titulo = d.LabelTitulo()->text();
            return mrOk;
        });
        // For a commission the restore action stops at the message. The entry is still cancelled
        // right after it, and the OK that follows must not restore it on the server either.
        f.ActionRestaurar()->trigger();
        EXPECT_TRUE(dm->IsCancelado());
        f.ActionOkExecute();
    });
    EXPECT_TRUE(titulo.contains(u"Restaurar comissão"_s)) << titulo.toStdString();
    EXPECT_EQ(valorDemo(u"SELECT cancelado FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()), u"1"_s);
}

TEST_F(FinanceiroMan, VendaVinculadaGravaAntesAbreEReleOLancamento)
{
    TVendaModuleTeste* modulo = &TVendaModuleTeste::Registrado();
    // The test module is shared by the whole run, so ids recorded by an earlier test are cleared
    // before anything is counted.
    modulo->VendasEditadas.clear();
    const QString id = copiaDe(idDemo("editor-pagamento-venda"));
    QString descricaoNoServidor;
    // Runs at the point where the sale editor would be open. Reading the description there shows
    // that the entry was saved before the sale opened, and changing documento on the server shows
    // whether the entry is read again afterwards.
    modulo->AoEditar = [&] {
        descricaoNoServidor = valorDemo(u"SELECT descricao FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8());
        executarDemo(u"UPDATE financeiro SET documento = 'VND-1' WHERE financeiro_id = '%1'"_s.arg(id).toUtf8());
    };
    editar(id, [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.LabelVendaNumero->text(), u"81001"_s);
        EXPECT_TRUE(f.LabelVendaNumero->isVisibleTo(&f));
        dm->DESCRICAO->setAsString(u"Venda 81001 - entrada revista"_s);
        f.AbrirVenda();
        // After the sale closes, the editor is on the same entry, holds the documento written
        // meanwhile and is back in edit, so the user can go on working.
        EXPECT_EQ(dm->FINANCEIRO_ID->AsString(), id);
        EXPECT_EQ(dm->DOCUMENTO->AsString(), u"VND-1"_s);
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(modulo->VendasEditadas, QStringList{idDemo("documentos-venda")});
    EXPECT_EQ(descricaoNoServidor, u"Venda 81001 - entrada revista"_s);
    // The sale's editor took the entry away: the entry's editor closes.
    modulo->AoEditar = [&] { executarDemo(u"DELETE FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()); };
    form.reset();
    dm.reset();
    editar(id, [&](TFormFinanceiroMan& f) {
        f.AbrirVenda();
        EXPECT_FALSE(f.isVisible());
    });
    // The function refers to locals of this test, and the module lives on after it, so it must not
    // be left set.
    modulo->AoEditar = nullptr;
}

TEST_F(FinanceiroMan, UmEditorPorModulo)
{
    novoModulo();
    auto primeiro = std::make_unique<TFormFinanceiroMan>();
    primeiro->SetDataModule(dm.get());
    auto segundo = std::make_unique<TFormFinanceiroMan>();
    // A module takes one editor at a time, since its callbacks can serve a single form. Binding a
    // second one fails at once instead of silently taking the callbacks from the first.
    EXPECT_THROW(segundo->SetDataModule(dm.get()), EAssertionFailed);
    primeiro.reset();
    // Destroying the first editor empties the callbacks, which would otherwise point into a dead
    // form, and so frees the module for the next one.
    EXPECT_FALSE(dm->OnLiquidacaoAlterada);
    EXPECT_FALSE(dm->OnFecharTela);
    EXPECT_NO_THROW(segundo->SetDataModule(dm.get()));
    EXPECT_TRUE(dm->OnLiquidacaoAlterada);
}

TEST_F(FinanceiroMan, DescricaoLongaContinuaEditavelInteira)
{
    novoModulo();
    const int tamanho = dm->DESCRICAO->Size();
    ASSERT_GT(tamanho, 10);
    // Five characters short of the column and therefore five over the editor's usual limit, which
    // is the column size less ten. With a size of 200, this text has 195 characters and the limit
    // is 190.
    const QString longa = QString(tamanho - 5, u'x');
    const QString id = copiaDe(idDemo("financeiro-demo-2"), u"descricao = '%1'"_s.arg(longa));
    editar(id, [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.EditDescricao->text(), longa);
        // QLineEdit cuts a text longer than its maxLength, so for a longer stored text the limit
        // has to grow; otherwise opening and saving the entry would shorten it.
        EXPECT_GE(f.EditDescricao->maxLength(), longa.size());
    });
    form.reset();
    dm.reset();
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) { EXPECT_EQ(f.EditDescricao->maxLength(), tamanho - 10); });
}

// Three outcomes: the lateness of a settled entry stops at its settlement, so one paid on its due
// day two days ago has 0 days and not 2; an overdue entry counts its days; and an entry that is
// not late gets an empty label, which is different from 0.
TEST_F(FinanceiroMan, DiasDeAtraso)
{
    // Settled on its due day, two days ago.
    editar(idDemo("documentos-pagar-guia"), [](TFormFinanceiroMan& f) { EXPECT_EQ(f.LabelDiasAtraso->text(), u"0 dias de atraso"_s); });
    form.reset();
    dm.reset();
    editar(idDemo("financeiro-demo-3"), [](TFormFinanceiroMan& f) { EXPECT_EQ(f.LabelDiasAtraso->text(), u"3 dias de atraso"_s); });
    form.reset();
    dm.reset();
    editar(idDemo("financeiro-demo-2"), [](TFormFinanceiroMan& f) { EXPECT_TRUE(f.LabelDiasAtraso->text().isEmpty()); });
}

// ---- categories, apportionment, recurrence ---------------------------------------------------------------

TEST_F(FinanceiroMan, CategoriaNovaPropostaComOSaldoNuncaNegativo)
{
    const QString despesa = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706"_s;
    // Linha is the amount of the existing line and Proposta is what the new line must offer. Both
    // cases give 100, from 3200 - 3100 and from 3200 - 3300 with its sign removed.
    struct Caso { const char* Nome; Currency Linha; Currency Proposta; };
    // Final value 3200: a line of 3100 leaves 100 to propose, one of 3300 is 100 over.
    const Caso casos[] = {{"abaixo", Currency::fromUnits(3100), Currency::fromUnits(100)},
                          {"acima", Currency::fromUnits(3300), Currency::fromUnits(100)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        form.reset();
        dm.reset();
        editar(copiaDe(idDemo("financeiro-demo-2")), [&](TFormFinanceiroMan& f) {
            TDmFinanceiroCategoriaClient& cat = *dm->Categorias();
            cat.cds->First();
            cat.cds->Edit();
            cat.VALOR->setAsCurrency(c.Linha);
            cat.cds->Post();
            // Set after the line is posted, so that the final value is 3200 whatever the change of
            // the line did to it.
            dm->VALOR_FINAL->setAsCurrency(Currency::fromUnits(3200));
            Currency proposta;
            bool abriu = false;
            // The proposal is read while the category's own editor is open. The callback does not
            // confirm it, so the new line is only looked at here.
            AoAbrirEditor([&](TFormBaseEditDx&) {
                abriu = true;
                proposta = cat.VALOR->AsCurrency();
            });
            f.CategoriaEscolhida(despesa);
            EXPECT_TRUE(abriu);
            EXPECT_EQ(proposta, c.Proposta);
            // The picker is emptied after the choice and is ready for another category.
            EXPECT_TRUE(f.FrameCategoria->CategoriaID().isEmpty());
        });
    }
}

TEST_F(FinanceiroMan, GradeDasCategoriasVoltaComOLayoutGuardado)
{
    // The layouts of this test in a folder of its own.
    QTemporaryDir pasta;
    // A null array means that the variable was not set, an empty one that it was set to nothing;
    // the end of the test treats the two differently to put back exactly what was there.
    const QByteArray anterior = qgetenv("APPDATA");
    qputenv("APPDATA", QFile::encodeName(pasta.path()));
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        // An unusual width, so that reading 217 later can only come from the stored layout and not
        // from a default.
        f.GridViewCategorias->GetColumnByFieldName(u"VALOR"_s)->SetWidth(217);
    });
    // Taking the editor down is what ends its use of the grid, and the next editor has to find the
    // width again. The module stays, so the layout is carried by the stored file and not by the
    // form.
    form.reset();
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.GridViewCategorias->GetColumnByFieldName(u"VALOR"_s)->Width(), 217);
        // The net total of the footer is set up by the editor and the layout is read back on top
        // of it; a layout that brought its own copy would make this 2.
        EXPECT_EQ(f.GridViewCategorias->DataController()->Summary().FooterSummaryItemCount(), 1);
    });
    form.reset();
    // Opened again, still one net total.
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.GridViewCategorias->DataController()->Summary().FooterSummaryItemCount(), 1);
    });
    // The editor goes while APPDATA still points to the temporary folder, so that a layout written
    // on closing does not land among the real ones.
    form.reset();
    if (anterior.isNull())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", anterior);
}

TEST_F(FinanceiroMan, RodapeDasCategoriasMostraOValorLiquido)
{
    // The same two lines, 100 and 10, are put in both entries. The receivable gives 100 - 10 = 90
    // and the payable gives 10 - 100 = -90: a line counts as plus when it goes the way of the
    // entry and as minus when it goes against it.
    const struct { const char* Entrada; Currency Total; } casos[] = {
        {"financeiro-demo-1", Currency::fromUnits(90)}, {"financeiro-demo-2", Currency::fromUnits(-90)}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Entrada);
        form.reset();
        dm.reset();
        editar(copiaDe(idDemo(c.Entrada)), [&](TFormFinanceiroMan& f) {
            TDmFinanceiroCategoriaClient& cat = *dm->Categorias();
            // The copied lines are removed first, so that the total comes from the two lines added
            // here alone.
            while (!cat.cds->IsEmpty())
                cat.cds->Delete();
            cat.Adicionar(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s, QString(), coManual, Currency::fromUnits(100));
            cat.cds->Post();
            cat.Adicionar(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706"_s, QString(), coManual, Currency::fromUnits(10));
            cat.cds->Post();
            EXPECT_EQ(f.TotalCategorias(), c.Total);
        });
    }
}

TEST_F(FinanceiroMan, CentroDeCustoPresenteEditadoEmpresaPresenteAdicionada)
{
    // Sets Brazilian number formats for the life of the object; the expected texts have a comma as
    // the decimal sign.
    const TLocaleBrasil locale;
    const QString id = idDemo("financeiro-demo-2");
    editar(id, [&](TFormFinanceiroMan& f) {
        // Called before the apportionment datasets are read, as showing the page does in use.
        f.RateiosShow();
        TQueryDataSet* cc = dm->cdsFinanceiroCentroCusto;
        ASSERT_EQ(cc->RecordCount(), 2);
        // Percentages of the cost centres with four decimals.
        const QString texto = f.GridViewCentroCusto->DataController()->DisplayText(
            0, f.GridViewCentroCusto->GetColumnByFieldName(u"PERCENTUAL"_s));
        EXPECT_TRUE(QRegularExpression(u"^\\d+,\\d{4}%$"_s).match(texto).hasMatch()) << texto.toStdString();
        // Starts with a state the callback cannot report for an open editor, so a form that did
        // not open makes the check fail.
        TDataSetState estado = TDataSetState::dsInactive;
        QString centro;
        AoAbrirEditor([&](TFormBaseEditDx&) {
            estado = cc->State();
            centro = dm->CC_CENTRO_CUSTO_ID->AsString();
        });
        // This cost centre is already among the two of the entry. Choosing it opens the existing
        // row for change, so the count stays at 2 and no duplicate arises.
        f.CentroCustoEscolhido(u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801"_s);
        EXPECT_EQ(estado, TDataSetState::dsEdit);
        EXPECT_EQ(centro, u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801"_s);
        EXPECT_EQ(cc->RecordCount(), 2);

        TQueryDataSet* rateio = dm->cdsFinanceiroRateio;
        // Companies behave differently from cost centres: the same company chosen twice is an
        // insert both times, and the entry ends with two rows of 10% for it.
        for (int i = 0; i < 2; ++i) {
            AoAbrirEditor([&](TFormBaseEditDx& p) {
                EXPECT_EQ(rateio->State(), TDataSetState::dsInsert);
                dm->RT_PERCENTUAL->setAsCurrency(Currency::fromUnits(10));

                p.ActionOkExecute();
            });
            f.EmpresaRateioEscolhida(financedemo::EmpresaCentral);
        }
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        EXPECT_EQ(rateio->RecordCount(), 2);
        // The empty picker may hold a null or an empty text, and either counts as cleared.
        EXPECT_TRUE(f.ComboEmpresaRateio->Value().isNull() || f.ComboEmpresaRateio->Value().toString().isEmpty());
    });
}

// The cost-centre picker of the page bound to the cost-centre register, as the program binds it,
// lists the cost centres instead of failing on the register's data module.
TEST_F(FinanceiroMan, RateiosComOCadastroDeCentrosDeCustoListaOsCentros)
{
    // Registers the repository once in the process, however often the test is repeated.
    static const bool registrado = [] {
        GetLookup().Registrar<TDmCentroCustoRepositorio>();
        return true;
    }();
    Q_UNUSED(registrado);
    // Outlives every editor of the run, as the registered module does in the program.
    static TCentroCustoModule modulo;
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        // The module is set before the page is shown, because the list is filled when the page is
        // prepared. A failure to fill it would show in erros, and a missing centre as a negative
        // row.
        f.FrameCentroCusto->SetEntityModule(&modulo);
        f.RateiosShow();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        EXPECT_EQ(f.FrameCentroCusto->Module(), &modulo);
        EXPECT_GE(f.FrameCentroCusto->Combo->RowOf(u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801"_s), 0);
    });
}

// A share of 33,3333% of 3.200,00 is 1.066,6656: both apportionment grids show the share with four
// decimals and the amount in cents.
TEST_F(FinanceiroMan, RateiosMostramOPercentualComQuatroCasasEOValorEmCentavos)
{
    const TLocaleBrasil locale;
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        f.RateiosShow();
        // Lets one body check two grids: each case has its view, its percentage field and the call
        // that adds a row by opening its editor.
        struct Caso
        {
            const char* grade;
            TGridTableView* view;
            TField* percentual;
            std::function<void()> adicionar;
        };
        const Caso casos[] = {
            {"empresas", f.GridViewRateio, dm->RT_PERCENTUAL,
             [&] { f.EmpresaRateioEscolhida(financedemo::EmpresaPraia); }},
            {"centros de custo", f.GridViewCentroCusto, dm->CC_PERCENTUAL,
             [&] { f.CentroCustoEscolhido(u"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b803"_s); }},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.grade);
            // Registered before adicionar, which opens the percentage editor; the hook then fills
            // in the share and confirms.
            AoAbrirEditor([&](TFormBaseEditDx& p) {
                c.percentual->setAsFloat(33.3333);
                p.ActionOkExecute();
            });
            c.adicionar();
            EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
            TGridDataController* dc = c.view->DataController();
            // The row just added is the last one of the grid, after those that the demo entry
            // already has.
            const int linha = dc->RecordCount() - 1;
            ASSERT_GE(linha, 0);
            EXPECT_EQ(dc->DisplayText(linha, c.view->GetColumnByFieldName(u"PERCENTUAL"_s)), u"33,3333%"_s);
            // 3200 x 0.333333 = 1066.6656, which is shown rounded to 1.066,67. The share keeps its
            // four decimals, as rounding it to 33,33% would suggest an amount of 1.066,56.
            EXPECT_EQ(dc->DisplayText(linha, c.view->GetColumnByFieldName(u"VALOR"_s)), u"1.066,67"_s);
        }
    });
}

TEST_F(FinanceiroMan, GrupoDeRecorrencia)
{
    editar(copiaDe(idDemo("financeiro-demo-2")), [&](TFormFinanceiroMan& f) {
        // Reads type, periodicity and number of instalments together, in that order, so that each
        // click can be checked as one state.
        const auto valores = [&] {
            return std::tuple(dm->TIPO_RECORRENCIA->AsInteger(), dm->PERIODICIDADE->AsInteger(), dm->PARCELAS->AsInteger());
        };
        EXPECT_FALSE(f.RadioRecorrente->isVisibleTo(&f));
        f.CheckRepetir->click();
        // Ticking the box gives a complete choice at once: type 1, periodicity 3 and no
        // instalments, with the quantity hidden because type 1 does not use it.
        EXPECT_EQ(valores(), std::tuple(1, 3, 0));
        EXPECT_TRUE(f.RadioRecorrente->isChecked());
        EXPECT_TRUE(f.ComboPeriodicidade->isVisibleTo(&f));
        EXPECT_FALSE(f.SpinQuantidade->isVisibleTo(&f));
        f.RadioParcelado->click();
        EXPECT_EQ(std::get<0>(valores()), 2);
        // Switching to instalments raises the quantity from 0 to 2, the minimum of the spin box; a
        // single instalment would not be a repetition.
        EXPECT_EQ(std::get<2>(valores()), 2);
        EXPECT_TRUE(f.SpinQuantidade->isVisibleTo(&f));
        EXPECT_EQ(f.SpinQuantidade->minimum(), 2);
        EXPECT_EQ(f.SpinQuantidade->maximum(), 200);
        f.CheckRepetir->click();
        // Unticking takes type and periodicity back to 0 and hides both controls, so the entry
        // does not keep half of a recurrence.
        EXPECT_EQ(std::get<0>(valores()), 0);
        EXPECT_EQ(std::get<1>(valores()), 0);
        EXPECT_FALSE(f.ComboPeriodicidade->isVisibleTo(&f));
        EXPECT_FALSE(f.SpinQuantidade->isVisibleTo(&f));
        EXPECT_EQ(f.ComboPeriodicidade->count(), 7);
    });
}

} // namespace

namespace {

TEST_F(FinanceiroMan, ParcelasGravaOLancamentoComAsParcelasEFecha)
{
    // A description of its own, with part of a new GUID, lets the test find and delete the rows
    // the save creates, whose ids it does not know.
    const QString descricao = u"Parcelas pelo editor %1"_s.arg(NovoGUID().left(8));
    const QString id = copiaDe(idDemo("financeiro-demo-2"), u"descricao = '%1'"_s.arg(descricao));
    limpeza.prepend(u"DELETE FROM financeiro WHERE descricao LIKE '%1%%'"_s.arg(descricao));
    editar(id, [&](TFormFinanceiroMan& f) {
        bool pediu = false;
        AoAbrirModal([&](QWidget* w) {
            auto* dialogo = qobject_cast<TFormParcelasAdicionais*>(w);
            ASSERT_NE(dialogo, nullptr);
            pediu = true;
            // One further instalment besides the entry itself, which is why two rows with this
            // description are expected on the server below.
            dialogo->EditQuantidade()->setValue(1);
            dialogo->ButtonOk()->click();
        });
        f.ActionParcelas->trigger();
        EXPECT_TRUE(pediu);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(valorDemo(u"SELECT count(*) FROM financeiro WHERE descricao LIKE '%1%%'"_s.arg(descricao).toUtf8()), u"2"_s);
    // The pending instalments are emptied after the save, so a second save could not create them
    // again.
    EXPECT_TRUE(dm->cdsParcelas->IsEmpty());
}

// The sale editor's own entries: the editor posts, the sale saves later; the details stay open.
TEST_F(FinanceiroMan, PelaVendaSemAplicarNemFecharDetalhes)
{
    const QString id = copiaDe(idDemo("editor-avulso-venda"));
    novoModulo();
    // Loads the entry into the module before the editor exists, as this editor works on a dataset
    // that is already open.
    dm->cdsFinanceiro->GetRecordByPK(id);
    form = std::make_unique<TFormFinanceiroMan>();
    form->SetCloseDetails(false);
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        dm->DESCRICAO->setAsString(u"Taxa de emissão revista"_s);
        e.ActionOkExecute();
    });
    // With false the editor stops at posting. The new text is in the dataset as a pending change,
    // the category dataset is still open, and the server has the old text until someone else
    // saves.
    EXPECT_TRUE(form->EditarRegistro(dm.get(), false));
    EXPECT_EQ(dm->DESCRICAO->AsString(), u"Taxa de emissão revista"_s);
    EXPECT_TRUE(dm->cdsFinanceiro->ChangeCount() > 0);
    EXPECT_TRUE(dm->Categorias()->cds->Active());
    EXPECT_EQ(valorDemo(u"SELECT descricao FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()),
              u"Venda 81001 - taxa de emissão"_s);
}

// ---- settling ---------------------------------------------------------------------------------------------

// The entry editor settling an entry: the payment form the movements open in, found by its name.
class FinanceiroManLiquidacao : public FinanceiroMan
{
protected:
    void SetUp() override
    {
        FinanceiroMan::SetUp();
        if (IsSkipped())
            return;
        // The payment form is found by name, so its registration must come before any test sets a
        // settlement date.
        RegistrarTelasPagamentos();
    }
    // A copy of the rent payable settled today with one movement paying valor of it.
    QString liquidadoCom(const char* valor)
    {
        // Entry and movement are dated yesterday, so a test that sets the settlement to today
        // makes a real change of date, and one that leaves it alone does not.
        const QString id = copiaDe(idDemo("financeiro-demo-2"), u"liquidacao = current_date - 1"_s);
        const QString mov = NovoGUID();
        // Both amounts are negative because the entry is payable: "3200" is stored as -3200.
        executarDemo(u"INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, data, "
                     "descricao, valor, valor_origem) VALUES ('%1', '%2', '%3', '%4', current_date - 1, 'Aluguel', -%5, -%5)"_s
                         .arg(mov, id, financedemo::ContaCaixaMatriz, QString::fromLatin1(TDmFormaPagamento::Dinheiro),
                              QString::fromLatin1(valor))
                         .toUtf8());
        // Placed in front, so the movement is gone before the delete of its entry that copiaDe has
        // queued.
        limpeza.prepend(u"DELETE FROM conta_movimento WHERE conta_movimento_id = '%1'"_s.arg(mov));
        return id;
    }
    // The payment form of the next movement: confirmed with OK or cancelled.
    void formPagamento(bool confirmar, int* aberturas = nullptr)
    {
        // Applies to the next editor that opens. When it does not confirm, the callback returns
        // without doing anything and the form counts as cancelled. aberturas is kept as a pointer,
        // so the counter has to live until the form has opened.
        AoAbrirEditor([confirmar, aberturas](TFormBaseEditDx& p) {
            // The form comes from a lookup by name, so its class is checked by name as well;
            // another screen in its place would fail here.
            EXPECT_STREQ(p.metaObject()->className(), "TFormContaPagamentoGeral");
            if (aberturas)
                ++*aberturas;
            if (confirmar)
                p.ActionOkExecute();
        });
    }
    bool abaMovimentacoes(TFormFinanceiroMan& f) { return f.TabGroup->isTabVisible(f.TabGroup->indexOf(f.TabMovimentacoes)); }
    // A copy of a demo entry of 100,00 (one category line), settled today and paid pago by one
    // movement (none: open), under a description of its own; the entries its save writes go with it.
    QString pagoEmParte(const char* entrada, const char* pago)
    {
        // The same description goes to the entries that a partial payment creates, which lets the
        // clean-up find them without their ids.
        const QString descricao = u"Saldo %1"_s.arg(NovoGUID().left(8));
        const QString id = copiaDe(idDemo(entrada), u"valor = 100, valor_final = 100, descricao = '%1'"_s.arg(descricao));
        // Keeps the category line with the lowest id and sets it to 100, so that the lines add up
        // to the new final value. A difference there would mix with the payment balance that these
        // tests measure.
        executarDemo(u"DELETE FROM financeiro_categoria WHERE financeiro_id = '%1' AND financeiro_categoria_id <> "
                     "(SELECT min(financeiro_categoria_id) FROM financeiro_categoria WHERE financeiro_id = '%1'); "
                     "UPDATE financeiro_categoria SET valor = 100 WHERE financeiro_id = '%1'"_s.arg(id).toUtf8());
        limpeza.prepend(u"DELETE FROM financeiro WHERE descricao LIKE '%1%'"_s.arg(descricao));
        // Put in front last and so run first: the movements go before the entries they belong to,
        // and the subquery needs those entries still in place.
        limpeza.prepend(u"DELETE FROM conta_movimento WHERE financeiro_id IN (SELECT financeiro_id FROM financeiro "
                        "WHERE descricao LIKE '%1%')"_s.arg(descricao));
        if (!pago)
            return id;
        // The sign of a movement follows the entry: 'C' is money coming in and stays positive,
        // anything else gets a minus. A pago of "90" becomes 90 for the receivable and -90 for the
        // payable.
        const bool receber = valorDemo(u"SELECT movimento FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()) == u"C"_s;
        executarDemo(u"UPDATE financeiro SET liquidacao = current_date WHERE financeiro_id = '%1'; "
                     "INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, data, "
                     "descricao, valor, valor_origem) VALUES (gen_random_uuid()::text, '%1', '%2', '%3', current_date, "
                     "'Pagamento', %4%5, %4%5)"_s
                         .arg(id, financedemo::ContaCaixaMatriz, QString::fromLatin1(TDmFormaPagamento::Dinheiro),
                              receber ? QString() : u"-"_s, QString::fromLatin1(pago))
                         .toUtf8());
        return id;
    }
    // A setting of the session for one test, put back afterwards.
    void parametro(const QString& nome, const QVariant& valor)
    {
        // Reads the old value before writing the new one and queues its return. Use it once for
        // each setting in a test: the undo steps run in the order they were added, so a second
        // call would bring back the value of the first.
        const QVariant anterior = GetParamManager().GetParamValue(nome);
        restaurar.push_back([nome, anterior] { GetParamManager().SetParamValue(nome, anterior); });
        GetParamManager().SetParamValue(nome, valor);
    }
    void TearDown() override
    {
        // Settings and registrations are put back before the base TearDown closes the editor and
        // the module.
        for (auto& r : restaurar)
            r();
        FinanceiroMan::TearDown();
    }
    // A copy of a demo invoice with copies of its items, under a mark of its own that the
    // invoices and items its save writes carry too, and that takes them all away afterwards.
    QString copiaFatura(const char* entrada)
    {
        // The mark is a suffix such as " #1A2B3C4D" after the original description. A new invoice
        // or a split item takes over the description, so the suffix leads to it even when it no
        // longer belongs to the copied invoice.
        const QString marca = u" #%1"_s.arg(NovoGUID().left(8));
        // Without a forecast account the payment form does not open by itself when the settlement
        // date is set, and the test can add the payment with its own amount.
        const QString id = copiaDe(idDemo(entrada), u"conta_id = NULL, descricao = descricao || '%1'"_s.arg(marca));
        executarDemo(u"INSERT INTO financeiro_item (financeiro_id, empresa_id, pessoa_id, descricao, produto, "
                     "cliente_fornecedor, tipo, moeda, valor, vencimento, emissao) SELECT '%1', empresa_id, pessoa_id, "
                     "descricao || '%2', produto, cliente_fornecedor, tipo, moeda, valor, vencimento, emissao "
                     "FROM financeiro_item WHERE financeiro_id = '%3'"_s
                         .arg(id, marca, idDemo(entrada))
                         .toUtf8());
        limpeza.prepend(u"DELETE FROM financeiro WHERE descricao LIKE '%%1'"_s.arg(marca));
        // The pattern becomes '% #1A2B3C4D' and matches the end of the description. It also
        // reaches items that a partial payment has freed from any invoice; these run before the
        // delete of the invoices.
        limpeza.prepend(u"DELETE FROM financeiro_item WHERE descricao LIKE '%%1'"_s.arg(marca));
        return id;
    }
    // Saved, the "Saldo" dialog answered with its partial-payment option.
    static void salvarComoPagamentoParcial(TFormFinanceiroMan& f)
    {
        // Registered before the save, which opens the dialog and waits for it. The cast makes sure
        // that it is the balance dialog and not some other window.
        AoAbrirModal([](QWidget* w) {
            auto* d = qobject_cast<TFormSaldoPendentePagamento*>(w);
            ASSERT_NE(d, nullptr);
            d->RadioParcial->setChecked(true);
            d->ActionOKExecute();
        });
        f.ActionOkExecute();
    }
    // The question asked on the save, answered with Yes.
    QStringList salvarRespondendoSim(TFormFinanceiroMan& f)
    {
        QStringList perguntas;
        const TRespostaAutomaticaDialogo sim([&](TDialogoMensagem& d) -> TModalResult {
            // Title and message are joined because a question may be in either label; the checks
            // then look for the text without caring which one holds it.
            perguntas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
            return mrYes;
        });
        f.ActionOkExecute();
        return perguntas;
    }
    // Undo steps of one test, kept as functions because they put back different things: session
    // settings, registrations and modules.
    std::vector<std::function<void()>> restaurar;
};

TEST_F(FinanceiroManLiquidacao, LiquidacaoComContaAbreOPagamentoECancelarLimpaAData)
{
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        EXPECT_FALSE(abaMovimentacoes(f));
        EXPECT_TRUE(f.ComboConta->isVisibleTo(&f));
        int aberturas = 0;
        formPagamento(false, &aberturas);
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        EXPECT_EQ(aberturas, 1);
        // Cancelling the first payment takes the settlement date away again, since a settled entry
        // without a movement is not allowed. Tab, movements and forecast account must all be as
        // they were before.
        EXPECT_TRUE(dm->LIQUIDACAO->IsNull());
        EXPECT_FALSE(abaMovimentacoes(f));
        EXPECT_FALSE(dm->Movimentacoes()->ExisteMovimentacao());
        EXPECT_TRUE(f.ComboConta->isVisibleTo(&f));

        // Confirmed: the tab shows, the forecast account hides and the balance is what is left.
        formPagamento(true, &aberturas);
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        // The counter goes on from the cancelled attempt, so 2 means that the second date opened
        // the form exactly once.
        EXPECT_EQ(aberturas, 2);
        EXPECT_FALSE(dm->LIQUIDACAO->IsNull());
        EXPECT_TRUE(abaMovimentacoes(f));
        EXPECT_EQ(f.TabGroup->currentWidget(), f.TabMovimentacoes);
        EXPECT_FALSE(f.ComboConta->isVisibleTo(&f));
        EXPECT_TRUE(dm->Movimentacoes()->ExisteMovimentacao());
        // The label shows two decimals in the format of the locale but without the thousands
        // separator, so the expected text is built in the same way: 1234.5 gives "1234,50" where
        // the comma is the decimal sign.
        EXPECT_EQ(f.LabelSaldo->text(), QLocale().toString(dm->GetSaldoPagamento().toDouble(), 'f', 2).remove(QLocale().groupSeparator()));
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManLiquidacao, CancelarOSegundoMovimentoMantemOPrimeiro)
{
    editar(idDemo("financeiro-demo-2"), [&](TFormFinanceiroMan& f) {
        formPagamento(true);
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        ASSERT_TRUE(dm->Movimentacoes()->ExisteMovimentacao());
        const int antes = dm->Movimentacoes()->cds->RecordCount();
        formPagamento(false);
        f.ContaMovimentacaoEscolhida(financedemo::ContaCaixaMatriz);
        // Cancelling a further movement discards that one alone. The settlement date stays because
        // a movement is left, unlike the case where the only one is cancelled.
        EXPECT_EQ(dm->Movimentacoes()->cds->RecordCount(), antes);
        EXPECT_FALSE(dm->LIQUIDACAO->IsNull());
        EXPECT_TRUE(abaMovimentacoes(f));
        EXPECT_TRUE(f.ComboContaMovimentacao->Value().isNull()) << "the picker is empty again";
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManLiquidacao, SemContaPrevisaoMostraOBalaoNoSeletorDeConta)
{
    const QString id = copiaDe(idDemo("financeiro-demo-2"), u"conta_id = NULL"_s);
    editar(id, [&](TFormFinanceiroMan& f) {
        // With no forecast account there is nothing to propose a payment on, so the tab opens and
        // the balloon points to the account picker instead of a form opening.
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        EXPECT_TRUE(abaMovimentacoes(f));
        EXPECT_EQ(THintUtils::ControleDoBalao(), static_cast<QWidget*>(f.ComboContaMovimentacao));
        EXPECT_EQ(THintUtils::TextoDoBalao(), u"Informe as movimentações."_s);
        THintUtils::CloseHint();
    });
}

TEST_F(FinanceiroManLiquidacao, LiquidadoAntesRecusaNovoMovimentoSalvoSeADataMudou)
{
    const QString id = liquidadoCom("3200");
    editar(id, [&](TFormFinanceiroMan& f) {
        EXPECT_TRUE(abaMovimentacoes(f));
        const int antes = dm->Movimentacoes()->cds->RecordCount();
        // Settled in full before this edit, so a further movement is refused. Once the settlement
        // date changes, the settlement is part of this edit and the payment form opens again.
        EXPECT_EQ(mensagemFinanceira([&] { f.AdicionarMovimentacao(financedemo::ContaCaixaMatriz); }),
                  u"Não é possível adicionar movimentações em um lançamento liquidado."_s);
        EXPECT_EQ(dm->Movimentacoes()->cds->RecordCount(), antes);
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        int aberturas = 0;
        formPagamento(false, &aberturas);
        EXPECT_EQ(mensagemFinanceira([&] { f.AdicionarMovimentacao(financedemo::ContaCaixaMatriz); }), QString());
        EXPECT_EQ(aberturas, 1);
        EXPECT_EQ(dm->Movimentacoes()->cds->RecordCount(), antes);
        EXPECT_FALSE(dm->LIQUIDACAO->IsNull()) << "the earlier movement keeps the date";
    });
    // Paid in part before: a further payment is taken.
    form.reset();
    dm.reset();
    // With 3000 paid of 3200 an amount is still open, so a payment is accepted although the
    // settlement date has not been touched.
    editar(liquidadoCom("3000"), [&](TFormFinanceiroMan& f) {
        int aberturas = 0;
        formPagamento(false, &aberturas);
        EXPECT_EQ(mensagemFinanceira([&] { f.AdicionarMovimentacao(financedemo::ContaCaixaMatriz); }), QString());
        EXPECT_EQ(aberturas, 1);
    });
}

TEST_F(FinanceiroManLiquidacao, LimparALiquidacaoPerguntaENaoMantemOsMovimentos)
{
    const QString id = liquidadoCom("3200");
    editar(id, [&](TFormFinanceiroMan& f) {
        QStringList perguntas;
        {
            // In a block of its own, so that the answer No ends there and the answer Yes can take
            // over for the second attempt.
            const TRespostaAutomaticaDialogo nao([&](TDialogoMensagem& d) -> TModalResult {
                perguntas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
                return mrNo;
            });
            // Clearing the date would leave movements without a settlement, so the user is asked
            // first. No puts the date back and keeps the movements; Yes removes them and hides the
            // tab.
            dm->LIQUIDACAO->Clear();
        }
        EXPECT_EQ(perguntas, QStringList{u"É necessário remover todas as movimentações. Confirma?"_s});
        EXPECT_FALSE(dm->LIQUIDACAO->IsNull());
        EXPECT_TRUE(dm->Movimentacoes()->ExisteMovimentacao());
        EXPECT_TRUE(abaMovimentacoes(f));
        {
            const TRespostaAutomaticaDialogo sim([&](TDialogoMensagem&) -> TModalResult { return mrYes; });
            dm->LIQUIDACAO->Clear();
        }
        EXPECT_TRUE(dm->LIQUIDACAO->IsNull());
        EXPECT_FALSE(dm->Movimentacoes()->ExisteMovimentacao());
        EXPECT_FALSE(abaMovimentacoes(f));
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManLiquidacao, DialogoDoSaldoPorTipoEValorPago)
{
    TLocaleBrasil brasil;
    const QString desconto = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706"_s;
    parametro(u"CategoriaPadraoDesconto"_s, desconto);
    // Tipo is the type the category list is filtered by. A null Parcial means that no partial
    // option is offered, and Preselecionada that the configured discount category is already
    // chosen.
    struct Caso
    {
        const char *Entrada, *Pago, *Titulo;
        bool Radios;
        const char *Tipo, *Parcial;
        bool Preselecionada;
    };
    // Received 90 of 100: 10 is missing, which can be a discount (D) or a partial payment.
    // Received 110: the extra 10 can only be an addition (R), so there are no options to choose
    // from. Paid 90 of 100: the missing 10 is a gain (R). The configured category is filled in
    // just for the D case.
    const Caso casos[] = {
        {"financeiro-demo-1", "90", "Existe um saldo de R$ 10,00. Selecione a opção desejada:", true, "D",
         "Este é um pagamento parcial. Desejo gerar uma nova conta a receber com o saldo.", true},
        {"financeiro-demo-1", "110", "Existe um valor adicional de R$ 10,00. Selecione uma categoria para a adição do acréscimo:",
         false, "R", nullptr, false},
        {"financeiro-demo-2", "90", "Existe um saldo de R$ 10,00. Selecione a opção desejada:", true, "R",
         "Este é um pagamento parcial. Desejo gerar uma nova conta a pagar com o saldo.", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Entrada) + " " + c.Pago);
        form.reset();
        dm.reset();
        editar(pagoEmParte(c.Entrada, c.Pago), [&](TFormFinanceiroMan& f) {
            // Built directly on the module instead of being reached through a save, so its state
            // after Preparar can be looked at without confirming anything.
            TFormSaldoPendentePagamento d(&f, *dm);
            d.Preparar();
            EXPECT_EQ(d.windowTitle(), u"Saldo"_s);
            EXPECT_EQ(d.GroupSaldo->title(), QString::fromUtf8(c.Titulo));
            EXPECT_EQ(d.RadioDesconto->isVisibleTo(&d), c.Radios);
            EXPECT_EQ(d.RadioParcial->isVisibleTo(&d), c.Radios);
            EXPECT_TRUE(d.RadioDesconto->isChecked());
            if (c.Parcial) {
                EXPECT_EQ(d.RadioParcial->text(), QString::fromUtf8(c.Parcial));
            }
            EXPECT_EQ(d.FrameCategoria->Filtro()->Tipo(), QString::fromLatin1(c.Tipo));
            EXPECT_EQ(d.FrameCategoria->CategoriaID(), c.Preselecionada ? desconto : QString());
            d.RadioParcial->setChecked(true);
            // A partial payment books no difference, so the category has no use and is locked.
            EXPECT_FALSE(d.FrameCategoria->isEnabled());
        });
    }
}

TEST_F(FinanceiroManLiquidacao, DescontoSemCategoriaERegistroDaCategoriaPadrao)
{
    const QString desconto = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706"_s;
    // Empties the setting for this test; parametro also puts back the old value after AoConfirmar
    // has written a new one below.
    parametro(u"CategoriaPadraoDesconto"_s, QString());
    editar(pagoEmParte("financeiro-demo-1", "90"), [&](TFormFinanceiroMan& f) {
        TFormSaldoPendentePagamento d(&f, *dm);
        d.Preparar();
        EXPECT_EQ(mensagemFinanceira([&] { d.ValidarEntradas(); }), u"Selecione uma categoria"_s);
        d.FrameCategoria->SetCategoriaID(desconto);
        EXPECT_EQ(mensagemFinanceira([&] { d.ValidarEntradas(); d.AoConfirmar(); }), QString());
        EXPECT_EQ(GetParamManager().GetParamValue(u"CategoriaPadraoDesconto"_s).toString(), desconto);
        // The missing 10 is booked as a discount, so the final value drops from 100 to the 90 that
        // was received.
        EXPECT_EQ(dm->VALOR_FINAL->AsCurrency(), Currency::fromUnits(90));
        // Set already: another choice leaves the setting alone.
        dm->Categorias()->cds->Last();
        // Takes back the first confirmation, its discount line and the lowered final value, so
        // that the dialog finds the same balance of 10 a second time.
        dm->Categorias()->cds->Delete();
        dm->VALOR_FINAL->setAsCurrency(Currency::fromUnits(100));
        d.Preparar();
        EXPECT_EQ(d.FrameCategoria->CategoriaID(), desconto);
        const QString outra = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705"_s;
        d.FrameCategoria->SetCategoriaID(outra);
        EXPECT_EQ(mensagemFinanceira([&] { d.ValidarEntradas(); d.AoConfirmar(); }), QString());
        // The first choice became the default because none was set. A later choice applies to its
        // own entry and leaves the default as it is.
        EXPECT_EQ(GetParamManager().GetParamValue(u"CategoriaPadraoDesconto"_s).toString(), desconto);
    });
}

TEST_F(FinanceiroManLiquidacao, PagamentoParcialGravaUmLancamentoComOSaldo)
{
    // Null asks for an entry that is not settled: the payment is made inside the edit, as the
    // partial payment belongs to the settlement being saved.
    const QString id = pagoEmParte("financeiro-demo-2", nullptr);
    const QString descricao = valorDemo(u"SELECT descricao FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8());
    editar(id, [&](TFormFinanceiroMan& f) {
        // Settled in this edit with 90,00 of the 100,00.
        AoAbrirEditor([](TFormBaseEditDx& p) {
            // Negative because the entry is payable. The form proposes an amount, and this
            // replaces it before the confirmation.
            p.DataSet()->FieldByName(u"VALOR_ORIGEM"_s).setAsCurrency(Currency::fromUnits(-90));
            p.ActionOkExecute();
        });
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        ASSERT_TRUE(dm->Movimentacoes()->ExisteMovimentacao());
        // Closed without OK first: the editor stays open, the entry as it was.
        AoAbrirModal([](QWidget* w) { w->close(); });
        f.ActionOkExecute();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dm->STATUS_PAGAMENTO->AsInteger(), spNormal);
        ASSERT_NE(f.FormSaldo(), nullptr);
        salvarComoPagamentoParcial(f);
        EXPECT_FALSE(f.isVisible()) << erros.join(u'\n').toStdString();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // The entry keeps what was paid, settled; the balance is an open entry of its own.
    EXPECT_EQ(valorDemo(u"SELECT string_agg(valor_final::numeric(10,2)::text || (liquidacao IS NULL)::text, ' ' ORDER BY "
                        "valor_final) FROM financeiro WHERE descricao LIKE '%1 %' AND cancelado IS DISTINCT FROM '1'"_s
                            .arg(descricao)
                            .toUtf8()),
              u"10.00true 90.00false"_s);
}

// An invoice settled in this edit with one payment of valor on the head office's cash.
static void pagarNaEdicao(TFormFinanceiroMan& f, TDmFinanceiro& dm, Currency valor)
{
    dm.LIQUIDACAO->setAsDate(QDate::currentDate());
    THintUtils::CloseHint();
    // Setting the date may already have opened a payment where a forecast account exists. A
    // movement is added only when there is none, so that a single payment results. The caller
    // gives valor its sign: positive when receiving, negative when paying.
    if (!dm.Movimentacoes()->ExisteMovimentacao()) {
        AoAbrirEditor([valor](TFormBaseEditDx& p) {
            p.DataSet()->FieldByName(u"VALOR_ORIGEM"_s).setAsCurrency(valor);
            p.ActionOkExecute();
        });
        f.ContaMovimentacaoEscolhida(financedemo::ContaCaixaMatriz);
    }
    // Leaves this helper only; the calling test goes on and reports its own failures after it.
    ASSERT_TRUE(dm.Movimentacoes()->ExisteMovimentacao());
}

TEST_F(FinanceiroManLiquidacao, FaturaClienteAutomaticaPagaEmParteRecusaExcessoEPergunta)
{
    // The flag gerado_sistema is what makes the client invoice an automatic one, and clearing the
    // account leaves the payment to pagarNaEdicao.
    const QString id = copiaDe(idDemo("documentos-fatura-cliente"), u"gerado_sistema = true, conta_id = NULL"_s);
    editar(id, [&](TFormFinanceiroMan& f) {
        ASSERT_TRUE(dm->IsFaturaClienteAutomatica());
        const Currency total = dm->VALOR_FINAL->AsCurrency();
        // Above the categories: the error, no question.
        pagarNaEdicao(f, *dm, total + Currency::fromUnits(50));
        QStringList perguntas;
        {
            // Stays in force for both saves, so the list shows that the first one asked nothing
            // and the second one asked once.
            const TRespostaAutomaticaDialogo nao([&](TDialogoMensagem& d) -> TModalResult {
                perguntas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
                return mrNo;
            });
            f.ActionOkExecute();
            EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join(u'\n').toStdString();
            ASSERT_EQ(erros.size(), 1);
            EXPECT_EQ(erros.first(), u"O valor das movimentações não pode ser maior que o valor das categorias.|"
                                     u"Adicione uma categoria com o valor do saldo para efetuar a liquidação."_s);
            // The expected error is taken out, so that the check at the end speaks for the second
            // save alone.
            erros.clear();
            // Below: the question; No keeps the editor open, the entry unsettled on the server.
            dm->Movimentacoes()->cds->Edit();
            // The same movement is lowered from 50 above the total to 50 below it, which turns the
            // refusal into a question.
            dm->Movimentacoes()->VALOR_ORIGEM->setAsCurrency(total - Currency::fromUnits(50));
            dm->Movimentacoes()->cds->Post();
            f.ActionOkExecute();
        }
        EXPECT_EQ(perguntas.size(), 1);
        if (!perguntas.isEmpty()) {
            EXPECT_TRUE(perguntas.first().contains(u"O saldo será movido para a próxima fatura."_s)) << perguntas.first().toStdString();
        }
        EXPECT_TRUE(f.isVisible());
        EXPECT_NE(dm->STATUS_PAGAMENTO->AsInteger(), spParcialGerado);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(valorDemo(u"SELECT coalesce(liquidacao::text, '-') FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()),
              u"-"_s);
}

TEST_F(FinanceiroManLiquidacao, FaturaCartaoPagaEmPartePerguntaAntesDeLevarOSaldo)
{
    const QString id = copiaDe(idDemo("documentos-fatura-cartao"), u"conta_id = NULL"_s);
    limpeza.prepend(u"DELETE FROM conta_movimento WHERE financeiro_id = '%1'"_s.arg(id));
    // The invoice's lines come from its card purchases, none added by hand.
    executarDemo(u"UPDATE financeiro_categoria SET origem = 'fatura' WHERE financeiro_id = '%1'"_s.arg(id).toUtf8());
    editar(id, [&](TFormFinanceiroMan& f) {
        ASSERT_TRUE(dm->IsFaturaCartao());
        const Currency total = dm->VALOR_FINAL->AsCurrency();
        // Leaves 100 unpaid: for an invoice of 500 the movement is -400.
        pagarNaEdicao(f, *dm, -(total - Currency::fromUnits(100)));
        QStringList perguntas;
        const TRespostaAutomaticaDialogo nao([&](TDialogoMensagem& d) -> TModalResult {
            perguntas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
            return mrNo;
        });
        f.ActionOkExecute();
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_TRUE(perguntas.first().contains(u"O saldo pendente será lançado na próxima fatura. Continuar?"_s))
            << perguntas.first().toStdString();
        EXPECT_TRUE(f.isVisible());
        // The balance would be booked as a second movement after a Yes. With No there must still
        // be just the payment.
        EXPECT_EQ(dm->Movimentacoes()->cds->RecordCount(), 1);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManLiquidacao, FaturaClienteAutomaticaPagaEmParteGravaSoOsItensPagosESuasQuatroLinhas)
{
    const QString id = copiaFatura("parcial-fatura-automatica");
    editar(id, [&](TFormFinanceiroMan& f) {
        ASSERT_TRUE(dm->IsFaturaClienteAutomatica());
        // The items are 1000 and a refund of 200, less debits of 100 and 50, which makes 1050. A
        // payment of 700 therefore leaves 350 for later.
        pagarNaEdicao(f, *dm, Currency::fromUnits(700));
        const QStringList perguntas = salvarRespondendoSim(f);
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_TRUE(perguntas.first().contains(u"O saldo será movido para a próxima fatura."_s)) << perguntas.first().toStdString();
        EXPECT_FALSE(f.isVisible()) << erros.join(u'\n').toStdString();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(valorDemo(u"SELECT valor_final::numeric(10,2) || ' ' || status_pagamento || ' ' || (liquidacao = current_date) "
                        "FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()),
              u"700.00 2 true"_s);
    // 1 000 cut to 850 beside the two debits; the refund of 200 and the rest of 150 are free for
    // the next invoice.
    const QString itens = u"SELECT string_agg(tipo || ' ' || valor::numeric(10,2), '; ' ORDER BY tipo, valor) FROM "
                          "financeiro_item WHERE descricao LIKE (SELECT '%' || substring(descricao from ' #.*$') FROM "
                          "financeiro WHERE financeiro_id = '%1') AND financeiro_id %2"_s;
    // 850 - 100 - 50 = 700, exactly what was paid: both debits stay and the large item is cut to
    // fill the rest.
    EXPECT_EQ(valorDemo(itens.arg(id, u"= '%1'"_s.arg(id)).toUtf8()), u"FAT -100.00; FAT 850.00; RMB -50.00"_s);
    EXPECT_EQ(valorDemo(itens.arg(id, u"IS NULL"_s).toUtf8()), u"FAT 150.00; RMB 200.00"_s);
    // Each generated line is its items' total.
    EXPECT_EQ(valorDemo(u"SELECT string_agg(tipo || ' ' || origem || ' ' || valor::numeric(10,2), '; ' ORDER BY origem, tipo) "
                        "FROM financeiro_categoria WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()),
              u"D fatura 100.00; R fatura 850.00; D fatura_reembolso 50.00; R fatura_reembolso 0.00"_s);
}

TEST_F(FinanceiroManLiquidacao, FaturaClienteManualPagaEmParteLevaOSaldoAUmaNovaFatura)
{
    const QString id = copiaFatura("parcial-fatura-manual");
    editar(id, [&](TFormFinanceiroMan& f) {
        ASSERT_TRUE(dm->IsFaturaCliente());
        // Only this flag separates the two client invoice tests. A manual invoice opens the
        // balance dialog and gets a new invoice, where the automatic one asks a question and frees
        // its items.
        ASSERT_FALSE(dm->IsFaturaClienteAutomatica());
        pagarNaEdicao(f, *dm, Currency::fromUnits(1500));
        salvarComoPagamentoParcial(f);
        EXPECT_FALSE(f.isVisible()) << erros.join(u'\n').toStdString();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    const QString marca = u"(SELECT substring(descricao from ' #.*$') FROM financeiro WHERE financeiro_id = '%1')"_s.arg(id);
    const QString nova = valorDemo(u"SELECT string_agg(financeiro_id, ',') FROM financeiro WHERE financeiro_id <> '%1' AND "
                                   "descricao LIKE '%' || %2"_s.arg(id, marca).toUtf8());
    ASSERT_FALSE(nova.isEmpty());
    // The ids come joined by commas, so a comma would mean that more than one new invoice was
    // made.
    ASSERT_FALSE(nova.contains(u','));
    const QString lancamento = u"SELECT valor_final::numeric(10,2) || ' ' || status_pagamento || ' ' || coalesce(liquidacao = "
                               "current_date, false) || ' ' || tipo || ' ' || (numero LIKE '%-1') FROM financeiro WHERE "
                               "financeiro_id = '%1'"_s;
    EXPECT_EQ(valorDemo(lancamento.arg(id).toUtf8()), u"1500.00 2 true fatura_cliente true"_s);
    // Leaves out the last part, the check on the number, which is stated for the paid invoice
    // alone. The items came to 2150, and 2150 - 1500 gives the 650 here.
    EXPECT_EQ(valorDemo(lancamento.arg(nova).toUtf8()).section(u' ', 0, 3), u"650.00 2 false fatura_cliente"_s);
    // 800 and 700 of the 1 200 paid; the rest of 500 and the refund in the new invoice.
    const QString itens = u"SELECT string_agg(tipo || ' ' || valor::numeric(10,2), '; ' ORDER BY tipo, valor) FROM "
                          "financeiro_item WHERE descricao LIKE '%' || %1 AND financeiro_id = '%2'"_s;
    // The payment of 1500 covers the item of 800 in full and 700 of the next one. The remaining
    // 500 is a new item, which moves to the new invoice with the untouched refund of 150.
    EXPECT_EQ(valorDemo(itens.arg(marca, id).toUtf8()), u"FAT 700.00; FAT 800.00"_s);
    EXPECT_EQ(valorDemo(itens.arg(marca, nova).toUtf8()), u"FAT 500.00; RMB 150.00"_s);
    EXPECT_EQ(valorDemo(u"SELECT string_agg(origem || ' ' || valor::numeric(10,2), '; ' ORDER BY origem) FROM "
                        "financeiro_categoria WHERE financeiro_id = '%1'"_s.arg(nova).toUtf8()),
              u"fatura 500.00; fatura_reembolso 150.00"_s);
}

TEST_F(FinanceiroManLiquidacao, FaturaCartaoPagaEmParteLancaOSaldoNoCartaoDaCompra)
{
    // The corporate card's invoice of this month, with its purchase; nothing of this edit is saved
    // (the save of such a balance into the card's next invoice is the card invoices' own).
    const QString id = idDemo("financeiro-demo-fatura-cartao-0");
    // A picture of the demo invoice on the server before the edit, with value, open state and
    // number of movements. It is compared at the end, because this test works on the demo row
    // itself and must leave it as it was.
    const QString antes = valorDemo(u"SELECT valor_final || ' ' || (liquidacao IS NULL) || ' ' || (SELECT count(*) FROM "
                                    "conta_movimento WHERE financeiro_id = '%1') FROM financeiro WHERE financeiro_id = '%1'"_s
                                        .arg(id)
                                        .toUtf8());
    editar(id, [&](TFormFinanceiroMan& f) {
        ASSERT_TRUE(dm->IsFaturaCartao());
        // The balance needs the invoice's purchases: they are fetched when not held.
        dm->cdsFaturaCartaoDetalhes->Close();
        const Currency total = dm->VALOR_FINAL->AsCurrency();
        // The forecast account would open the payment form on the card itself.
        dm->CONTA_ID->Clear();
        pagarNaEdicao(f, *dm, -(total - Currency::fromUnits(100)));
        QStringList perguntas;
        {
            const TRespostaAutomaticaDialogo sim([&](TDialogoMensagem& d) -> TModalResult {
                perguntas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
                return mrYes;
            });
            // What the editor's OK does before it sends the entry.
            EXPECT_EQ(mensagemFinanceira([&] { dm->cdsFinanceiro->Post(); }), QString());
        }
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_TRUE(perguntas.first().contains(u"O saldo pendente será lançado na próxima fatura. Continuar?"_s));
        EXPECT_EQ(f.cxPageControl()->currentWidget(), f.cxTabSheetDetalhes());
        // The balance: a purchase on the card of the invoice's purchases, on its due date; the
        // invoice is settled by what was paid and that.
        TDmFinanceiroContaMovimento& m = *dm->Movimentacoes();
        ASSERT_EQ(m.cds->RecordCount(), 2);
        // Moves the dataset to the movement on the corporate card, and the checks that follow read
        // the fields of that row.
        ASSERT_TRUE(TDataSetHelper::LocalizarPor(*m.cds, [&m] { return m.CONTA_ID->AsString() == financedemo::ContaCartaoCorporativo; }));
        EXPECT_EQ(m.VALOR_ORIGEM->AsCurrency(), -Currency::fromUnits(100));
        EXPECT_EQ(m.DATA->AsDate(), dm->VENCIMENTO->AsDate());
        EXPECT_EQ(m.FORMA_PAGAMENTO_ID->AsString(), u"348e3bd9-7e6a-47cf-a387-8e685996a56f"_s);
        EXPECT_EQ(dm->VALOR_FINAL->AsCurrency(), total);
        // The payment is -(total - 100) and the balance movement -100, together -total, so nothing
        // is left open and the final value does not have to change.
        EXPECT_EQ(dm->GetSaldoPagamento(), Currency());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(valorDemo(u"SELECT valor_final || ' ' || (liquidacao IS NULL) || ' ' || (SELECT count(*) FROM conta_movimento "
                        "WHERE financeiro_id = '%1') FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id).toUtf8()),
              antes);
}

TEST_F(FinanceiroManLiquidacao, AbrirFaturaAbreAFaturaDoCartaoDaMovimentacao)
{
    // The finance module, with its permission set as the program's catalogue registers it, for
    // this test only.
    TAppRegistry& registro = TAppRegistry::Instance();
    // Kept so that the end of the test can put back what was registered, or remove the entry when
    // there was nothing.
    const auto conjuntosAntes = registro.TryGet<IModulePermissionSets>();
    registro.Add<IModulePermissionSets>(
        std::shared_ptr<IModulePermissionSets>(&ConjuntosPermissaoFinanceiro(), [](IModulePermissionSets*) {}), true);
    const bool semModulos = ModuleManager().ModuleCount() == 0;
    // Registered here, it goes with the test even beside modules an earlier test left (they are
    // registered again when asked for): a later test expects no finance module.
    const bool registrouFinanceiro = !TFinanceiroModule::Instancia();
    if (registrouFinanceiro)
        ModuleManager().RegisterModule(std::unique_ptr<TModule>(TModule::Criar<TFinanceiroModule>()));
    // Takes the flags by value, as it runs in TearDown when the locals are gone. Clear drops every
    // module, so it is called only when the list was empty at the start or the finance module was
    // added here.
    restaurar.push_back([conjuntosAntes, semModulos, registrouFinanceiro] {
        if (semModulos || registrouFinanceiro)
            ModuleManager().Clear();
        if (conjuntosAntes)
            TAppRegistry::Instance().Add<IModulePermissionSets>(conjuntosAntes, true);
        else
            TAppRegistry::Instance().Remove<IModulePermissionSets>();
    });
    ASSERT_NE(TFinanceiroModule::Instancia(), nullptr);
    // A movement of a cash payment has no card invoice: nothing to open.
    editar(liquidadoCom("3200"), [&](TFormFinanceiroMan& f) { EXPECT_FALSE(f.ActionAbrirFatura->isVisible()); });
    form.reset();
    dm.reset();
    QString aberta, fatura;
    editar(idDemo("financeiro-demo-compras-cartao"), [&](TFormFinanceiroMan& f) {
        ASSERT_TRUE(f.ActionAbrirFatura->isVisible());
        // The invoice of the movement the grid is on.
        dm->Movimentacoes()->cds->Last();
        fatura = dm->Movimentacoes()->FATURA_CARTAO_ID->AsString();
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            // Id and title are joined, so one comparison covers both the invoice that opened and
            // that it opened as a card invoice.
            aberta = e.DataSet()->FieldByName(u"FINANCEIRO_ID"_s).AsString() + u' ' + e.windowTitle();
        });
        f.ActionAbrirFatura->trigger();
    });
    EXPECT_EQ(aberta, fatura + u" Conta a Pagar - Fatura Cartão de Crédito"_s);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManLiquidacao, DataEscolhidaNoCalendarioGravaEPassaOFocoAsObservacoes)
{
    editar(liquidadoCom("3200"), [&](TFormFinanceiroMan& f) {
        f.DateLiquidacao->setFocus();
        const QDate ontem = QDate::currentDate().addDays(-1);
        f.DateLiquidacao->calendarWidget()->setSelectedDate(ontem);
        // setSelectedDate does not emit clicked, so the signal is sent by hand to stand for the
        // user's click on the day.
        emit f.DateLiquidacao->calendarWidget()->clicked(ontem);
        EXPECT_EQ(dm->LIQUIDACAO->AsDate(), ontem);
        // Lets events that are still queued run, so that the focus is looked at after it has
        // settled.
        QApplication::processEvents();
        EXPECT_TRUE(f.MemoObservacoes->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        // Typed, the date leaves the focus where it is.
        f.DateLiquidacao->setFocus();
        // Changes the date without a click in the calendar. Someone typing is still in the field,
        // so the focus must not jump away.
        f.DateLiquidacao->setData(QDate::currentDate());
        QApplication::processEvents();
        EXPECT_TRUE(f.DateLiquidacao->hasFocus());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

} // namespace
