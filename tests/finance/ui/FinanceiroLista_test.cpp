// "Contas a Pagar/Receber" against the local server: the default search, the type and situation
// filters, the user's own entries, the balance and its colour, the refusals of the search, the row
// limit, the actions on the selection (boletos and cheques through the registered billing classes,
// the settlement and the delete) and the settlement dialog's layout rules.
#include "FinanceServerTest.h"
#include "VendaModuleTeste.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "registers/EmpresaDisponiveis.h"
#include "finance/ContaDataClient.h"
#include "finance/DocumentosCobrancaIntf.h"
#include "billing/CobrancaBoleto.h"
#include "billing/RegistrarBilling.h"
#include "DocumentosCobrancaGravados.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroLimiteConsulta.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "finance/ui/FormLiquidarLancamentos.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "support/FiltrosNaLargura.h"
#include <QDir>

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Gives the text as an SQL literal with its quotes already on, in UTF-8 bytes, so callers paste it
// straight between commas or after "=" and must not add quotes of their own.
QByteArray lisSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// One message dialog as responder met it. The message is kept as plain text, which is why the
// tests compare it with line breaks ("\n\n") and not with HTML tags.
struct TPerguntaLista
{
    QString titulo, texto;
    QStringList botoes;
};

// The tests share one server database, so each test works with a person and a description of its
// own and reads the list through them. The usual path is: store rows with lancamento, show the
// form with abrirLista, narrow it with soDestaLista, mark rows with selecionar, trigger an action,
// then check the grid, the recorded dialogs or the tables.
class FinanceiroLista : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp ends only that function, so the state is tested again
        // here before anything is written to the server. TearDown does the same.
        TFinanceCadastrosServerTest::SetUp();
        if (IsSkipped())
            return;
        // The same unique text is the person's name, the description of each entry made by
        // lancamento and the search text of soDestaLista.
        marca = nomeUnico("Lista");
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + lisSql(marca) + ", 'F') RETURNING pessoa_id");
        TAppRegistry& r = TAppRegistry::Instance();
        // Other tests of this program may have taken the companies' service away.
        if (!r.TryGet<IEmpresaDisponiveis>())
            r.Add<IEmpresaDisponiveis>(std::make_shared<TEmpresasDisponiveis>(), true);
        // From here on the list's billing actions reach classes that only record what they were
        // given, in static members which the tests read afterwards.
        r.AddClass<TCobrancaBoletoGravada>();
        // Has to be asked before the recording cheque class goes in: TearDown puts
        // TImpressaoCheque back only if it was registered at this point.
        chequeDoBilling = r.FindClass(TImpressaoCheque::staticMetaObject) != nullptr;
        r.AddClass<TImpressaoChequeGravada>();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The hook is static and outlives the test, while the function stored in it may hold
        // references to that test's local variables.
        TFormLiquidarLancamentos::Exibir = nullptr;
        // The form goes before the module, because it was given only a raw pointer to it.
        form.reset();
        dm.reset();
        TAppRegistry& r = TAppRegistry::Instance();
        r.RemoveClass(TCobrancaBoletoGravada::staticMetaObject);
        r.RemoveClass(TImpressaoChequeGravada::staticMetaObject);
        // Restores the registration found by SetUp, so that later tests in the same program see
        // the cheque class again.
        if (chequeDoBilling)
            r.AddClass<TImpressaoCheque>();
        // Nothing of this test stays open for the lists of the next ones.
        executarDemo("UPDATE financeiro SET cancelado = '1' WHERE pessoa_id = " + lisSql(pessoa));
    }

    // A stored entry of this test's person; extra SQL columns and values may follow.
    QString lancamento(const char* movimento, const QByteArray& valor, int diasVencimento, const QByteArray& colunas = "",
                       const QByteArray& valores = "", QString cadastradoPor = QString())
    {
        // Entries belong to the demo user unless told otherwise; passing another id makes an entry
        // that counts as registered by someone else.
        if (cadastradoPor.isEmpty())
            cadastradoPor = LocalTestServer::instance().demoUserId();
        // The extra columns and values are pasted in as they are, so both must begin with a comma
        // and match in number: ", moeda" goes with ", 'USD'". Due dates are relative to the
        // server's current_date, so -1 is yesterday and 5 is five days ahead. The entry is always
        // stored for EmpresaCentral with valor equal to valor_final.
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento, pessoa_id, "
            "cadastrado_por" + colunas + ") VALUES (" + lisSql(EmpresaCentral) + ", " + lisSql(marca) +
            ", current_date + " + QByteArray::number(diasVencimento) + ", current_date - 20, " + valor + ", " + valor +
            ", '" + movimento + "', " + lisSql(pessoa) + ", " + lisSql(cadastradoPor) + valores +
            ") RETURNING financeiro_id");
        // Each entry gets one category row for its whole value: movement 'C' takes the category of
        // type 'R', anything else the one of type 'D'.
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     lisSql(id) + ", " + (movimento[0] == 'C' ? "'2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R'"
                                                              : "'2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704', 'D'") +
                     ", " + valor + ")");
        return id;
    }

    // The list shown with its default search.
    void abrirLista(std::shared_ptr<IAutorizacao> autorizacao = {})
    {
        // Replaces the module of an earlier call, so a test that opens the list twice must destroy
        // the old form first; it would still point to the old module.
        dm = moduloFinanceiro();
        dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        form = std::make_unique<TFormFinanceiroCon>();
        form->SetStoreGrid(false);
        // Only the form's authorisation can be chosen by the test; the module always gets the
        // unrestricted one. It is set before the form is shown, so the default search already
        // follows it.
        if (autorizacao)
            form->SetAutorizacao(std::move(autorizacao));
        form->SetDataModule(dm.get());
        form->resize(1200, 600);
        form->show();
        // Keeps processing events for up to 5 seconds until the dataset is open, since the default
        // search need not be finished when show returns.
        QTRY_VERIFY_WITH_TIMEOUT(dm->cdsFinanceiro->Active(), 5000);
    }

    void pesquisar()
    {
        // Goes through the action, as a click would, and then lets pending events run so the grid
        // is up to date when the caller reads it.
        form->ActionPesquisar->trigger();
        QCoreApplication::processEvents();
    }

    // This test's listed entries, in the grid's order.
    QStringList listados() const
    {
        // Walks the display positions and maps each to its record index, because sorting changes
        // positions and not record numbers. Rows of other people are passed over, so leftovers of
        // other tests and the demo data do not disturb the comparison.
        QStringList r;
        const TGridDataController* dc = form->GridView->DataController();
        for (int p = 0; p < dc->PositionCount(); ++p) {
            const int registro = dc->RecordAtPosition(p);
            if (dc->Value(registro, dm->PESSOA_ID).toString() == pessoa)
                r << dc->Value(registro, dm->FINANCEIRO_ID).toString();
        }
        return r;
    }

    // Selects by key and not by position, so the current sort does not matter. Records are visited
    // in record order, whatever the order of ids, and the last match ends up focused. The final
    // count fails if an id is not in the list or is given twice.
    void selecionar(const QStringList& ids)
    {
        TGridDataController* dc = form->GridView->DataController();
        dc->ClearSelection();
        for (int r = 0; r < dc->RecordCount(); ++r)
            if (ids.contains(dc->Value(r, dm->FINANCEIRO_ID).toString())) {
                dc->SetFocusedRecordIndex(r);
                dc->ChangeRecordSelection(r, true);
            }
        ASSERT_EQ(dc->SelectedRecordCount(), ids.size());
    }

    // Search by this test's description only.
    void soDestaLista(int situacao, int tipo = TFormFinanceiroCon::tfTodos)
    {
        // Both dates are emptied because the default period ends today and would hide entries due
        // later. The situation is given as a combo index, the type as a combo value, so the two
        // arguments are not interchangeable.
        form->EditPesquisar->setText(marca);
        form->ComboSituacao->setCurrentIndex(situacao);
        form->ComboTipo->setValue(tipo);
        form->PeriodoFrame->SetDataInicio(QDate());
        form->PeriodoFrame->SetDataFim(QDate());
        pesquisar();
    }

    // Answers message dialogs in the order they appear: each one is added to perguntas, then the
    // button with the next text in respostas is clicked. Once the answers run out, or if no button
    // has that text, the dialog just returns mrOk. With {"Não"}, the first dialog gets a click on
    // "Não" and a second one gets mrOk. Callers keep the returned object in a local variable for
    // as long as dialogs are expected.
    TRespostaAutomaticaDialogo responder(QStringList respostas)
    {
        return TRespostaAutomaticaDialogo([this, respostas](TDialogoMensagem& d) mutable -> TModalResult {
            TPerguntaLista p{d.LabelTitulo()->text(), QTextDocumentFragment::fromHtml(d.LabelMensagem()->text()).toPlainText(), {}};
            for (QPushButton* b : d.Botoes())
                p.botoes << b->text();
            perguntas.push_back(p);
            // Takes the answer off the lambda's own copy of the list, which is why the lambda is
            // mutable.
            const QString resposta = respostas.isEmpty() ? QString() : respostas.takeFirst();
            QPushButton* b = resposta.isEmpty() ? nullptr : d.Botao(resposta);
            if (!b)
                return mrOk;
            // The result is read only after the click, since the button's own handling decides it.
            b->click();
            return TModalResult(d.result());
        });
    }

    // For count queries; a result that is not a number reads as 0.
    static int quantos(const QByteArray& sql) { return valorDemo(sql).toInt(); }

    QString marca, pessoa;
    bool chequeDoBilling = false;
    // Declared before form, so that even without TearDown the form is destroyed first: members go
    // in reverse order of declaration.
    std::unique_ptr<TDmFinanceiro> dm;
    std::unique_ptr<TFormFinanceiroCon> form;
    // Grows over the whole test. A test that checks the exact number of dialogs in a later step
    // has to clear it or count the earlier ones too.
    std::vector<TPerguntaLista> perguntas;
};

TEST_F(FinanceiroLista, PesquisaPadraoSituacoesTiposEUsuario)
{
    // Each entry has its own reason to be listed or left out, and those expected together have
    // different due dates, so ordering by due date gives exactly one result.
    const QString ontem = lancamento("C", "100", -1);
    const QString anteontem = lancamento("D", "40", -2);
    const QString futuro = lancamento("C", "10", 5);
    const QString liquidado = lancamento("C", "20", -3, ", liquidacao", ", current_date");
    const QString excluido = lancamento("C", "30", -3, ", cancelado", ", '1'");
    // lancamento stores for EmpresaCentral only, so this entry is created there and then moved to
    // the other company.
    const QString outraEmpresa = valorDemo("UPDATE financeiro SET empresa_id = " + lisSql(EmpresaPraia) +
                                           " WHERE financeiro_id = " + lisSql(lancamento("C", "50", -4)) +
                                           " RETURNING financeiro_id");
    const QString fornecedor = lancamento("D", "70", -5, ", tipo", ", 'fatura_fornecedor'");
    const QString avulso = lancamento("D", "80", -6, ", tipo", ", 'avulso_fornecedor'");
    // Registered under the test person's id, which is not the demo user's; it is the row that must
    // vanish at the end, when only the user's own entries are shown.
    const QString deOutro = lancamento("C", "60", -7, "", "", pessoa);

    abrirLista();
    EXPECT_EQ(form->ComboSituacao->currentText(), u"Em aberto"_s);
    EXPECT_EQ(form->ComboDataDe->currentText(), u"Vencimento"_s);
    EXPECT_EQ(form->PeriodoFrame->DataFim(), QDate::currentDate());
    EXPECT_EQ(form->PeriodoFrame->DataLimite(), QDate::currentDate().addMonths(60));
    EXPECT_EQ(form->ComboTipo->count(), 9);
    // Fixes the position of a type in the combo as well as its caption; the count above guards the
    // number of types.
    EXPECT_EQ(form->ComboTipo->itemText(6), u"Faturas fornecedores"_s);
    // Open, of the current company, due up to today, by due date.
    EXPECT_EQ(listados(), (QStringList{deOutro, avulso, fornecedor, anteontem, ontem}));
    Q_UNUSED(futuro)
    Q_UNUSED(outraEmpresa)

    soDestaLista(TFormFinanceiroCon::sfTodas, TFormFinanceiroCon::tfFaturasFornecedores);
    // The supplier invoice type also takes in entries of type avulso_fornecedor.
    EXPECT_EQ(listados(), (QStringList{avulso, fornecedor}));
    soDestaLista(TFormFinanceiroCon::sfExcluido);
    EXPECT_EQ(listados(), QStringList{excluido});
    soDestaLista(TFormFinanceiroCon::sfLiquidado);
    EXPECT_EQ(listados(), QStringList{liquidado});
    soDestaLista(TFormFinanceiroCon::sfTodas);
    // "All situations" still leaves cancelled entries out; they are listed only when asked for by
    // their own situation.
    EXPECT_FALSE(listados().contains(excluido));
    // Settled and due later too, but only of the current company.
    EXPECT_EQ(listados().size(), 7);

    // Without the right to see others' entries: only those the user registered.
    form.reset();
    // The same default search for a user with fewer rights, on a new form and a new module.
    abrirLista(std::make_shared<TAutorizacaoFalsa>());
    // Same order as the first list, less deOutro, the only one of those five that the demo user
    // did not register.
    EXPECT_EQ(listados(), (QStringList{avulso, fornecedor, anteontem, ontem})) << listados().join(u' ').toStdString() << " "
                                                                              << deOutro.toStdString();
}

TEST_F(FinanceiroLista, TotalComPagarNegativoEmVermelhoECores)
{
    // Payables count as negative in the total: 30 received less 100 to pay gives -70. The
    // cancelled 55 would turn that into -15 if it were counted.
    const QString pagar = lancamento("D", "100", -1);
    const QString receber = lancamento("C", "30", -1, ", liquidacao", ", current_date");
    const QString cancelado = lancamento("C", "55", -1, ", cancelado", ", '1'");
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfTodas);
    // The footer sums what the grid shows, so the rows are checked before the total.
    ASSERT_EQ(listados().size(), 2);
    const TGridSummary& s = form->GridView->DataController()->Summary();
    ASSERT_EQ(s.FooterSummaryItemCount(), 1);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), Currency::fromUnits(-70));
    EXPECT_EQ(s.FooterSummaryText(0), u"-R$ 70,00"_s);
    const TGridStyle* estilo = nullptr;
    // Calls the footer's style handler directly, as the grid does when drawing; it hands back a
    // shared style of the repository, so comparing addresses is enough.
    s.FooterSummaryItem(0)->OnGetFooterStyle(s.FooterSummaryValue(0), estilo);
    EXPECT_EQ(estilo, &TDmRepositorioDx::Instance().cxStyleVermelho);

    // Open payable red bold, settled receivable plain, cancelled grey.
    soDestaLista(TFormFinanceiroCon::sfExcluido);
    const TGridDataController* dc = form->GridView->DataController();
    const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    ASSERT_EQ(listados(), QStringList{cancelado});
    EXPECT_EQ(form->EstiloRegistro(dc->RecordAtPosition(0)), &r.cxStyleCinza);
    soDestaLista(TFormFinanceiroCon::sfTodas);
    // Styles are asked for by record index, so each position is mapped first. The settled
    // receivable must give a null style, meaning the grid's normal look.
    for (int p = 0; p < dc->PositionCount(); ++p) {
        const int registro = dc->RecordAtPosition(p);
        const QString id = dc->Value(registro, dm->FINANCEIRO_ID).toString();
        EXPECT_EQ(form->EstiloRegistro(registro), id == pagar ? &r.cxStyleVermelhoNegrito : nullptr);
    }
    Q_UNUSED(receber)
}

TEST_F(FinanceiroLista, RecusasDaPesquisaELimiteDeLinhas)
{
    // With no text, all situations, all types and no dates, nothing narrows the search, and it has
    // to be refused with a message.
    abrirLista();
    form->EditPesquisar->clear();
    form->ComboSituacao->setCurrentIndex(TFormFinanceiroCon::sfTodas);
    form->ComboTipo->setValue(int(TFormFinanceiroCon::tfTodos));
    form->PeriodoFrame->SetDataInicio(QDate());
    form->PeriodoFrame->SetDataFim(QDate());
    {
        const TRespostaAutomaticaDialogo r = responder({});
        pesquisar();
    }
    ASSERT_EQ(perguntas.size(), 1u);
    EXPECT_EQ(perguntas[0].texto, u"Utilize ao menos um filtro para pesquisar."_s);

    form->ComboSituacao->setCurrentIndex(TFormFinanceiroCon::sfEmAberto);
    form->PeriodoFrame->SetDataFim(TFinanceiroLimiteConsulta::DataLimite().addDays(1));
    // The conditions are built here without running a search, so those left by the last one are
    // removed first.
    dm->cdsFinanceiro->ClearConditions();
    // One day past the limit is enough for the refusal, and the situation filter is set so that
    // the missing-filter message does not come first.
    EXPECT_EQ(mensagemFinanceira([&] { form->AdicionarCondicoes(); }), u"Data final fora do limite permitido."_s);
    // The limit is 60 months ahead. 29 February 2024 plus five years falls in a year without that
    // day, so it becomes 28 February 2029; 31 January keeps its day.
    EXPECT_EQ(TFinanceiroLimiteConsulta::DataLimite(QDate(2024, 2, 29)), QDate(2029, 2, 28));
    EXPECT_EQ(TFinanceiroLimiteConsulta::DataLimite(QDate(2026, 1, 31)), QDate(2031, 1, 31));

    // 30 000 rows: the base's warning with that figure.
    executarDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id) "
                 "SELECT " + lisSql(EmpresaCentral) + ", " + lisSql(marca) + ", current_date, 1, 1, 'C', " + lisSql(pessoa) +
                 " FROM generate_series(1, 30001)");
    // Drops the refusal recorded above. soDestaLista also empties the end date that lies beyond
    // the limit, so the search can run.
    perguntas.clear();
    {
        const TRespostaAutomaticaDialogo r = responder({});
        soDestaLista(TFormFinanceiroCon::sfEmAberto);
    }
    // 30001 rows match, one more than the list takes, so the last is cut off and the warning
    // appears.
    EXPECT_EQ(dm->cdsFinanceiro->RecordCount(), TFormFinanceiroCon::LimiteRegistrosFinanceiro);
    ASSERT_FALSE(perguntas.empty());
    EXPECT_EQ(perguntas.back().texto, u"Essa consulta retornou muitos registros. Serão exibidos os 30000 primeiros."_s);
}

TEST_F(FinanceiroLista, AcoesDaSelecaoChegamAsClassesDeCobranca)
{
    // The process id in the name keeps two runs on the same machine from writing to the same file.
    TCobrancaBoletoGravada::arquivo = QDir::tempPath() + u"/zinvo-boletos-%1.pdf"_s.arg(QCoreApplication::applicationPid());
    const QString r1 = lancamento("C", "10", -1);
    const QString r2 = lancamento("C", "20", -2);
    const QString p1 = lancamento("D", "30", -3);
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfEmAberto);

    // Boletos and carnês are for receivables and cheques for payables, so a selection with both
    // kinds offers none of the three. The actions' visibility is refreshed by hand before it is
    // read.
    selecionar({r1, p1});
    form->AtualizarAcoesSelecao();
    EXPECT_FALSE(form->ActionGerarBoletos->isVisible());
    EXPECT_FALSE(form->ActionGerarCarne->isVisible());
    EXPECT_FALSE(form->ActionImprimirCheque->isVisible());

    selecionar({r1, r2});
    form->AtualizarAcoesSelecao();
    EXPECT_TRUE(form->ActionGerarBoletos->isVisible());
    form->ActionGerarCarne->trigger();
    // Both lists are sorted before comparing, because the order in which the selected rows reach
    // the billing class is not part of what is tested.
    QStringList esperados{r1, r2};
    esperados.sort();
    QStringList chaves = TCobrancaBoletoGravada::chaves;
    chaves.sort();
    EXPECT_EQ(chaves, esperados);
    // Both actions lead to the same billing class; the type passed along is what tells a carnê
    // from plain boletos.
    EXPECT_EQ(TCobrancaBoletoGravada::tipo, TTipoImpressaoCobranca::ticCarne);
    EXPECT_EQ(TCobrancaBoletoGravada::visualizacoes, 1);
    EXPECT_TRUE(QFile(TCobrancaBoletoGravada::arquivo).size() > 0);

    selecionar({p1});
    form->AtualizarAcoesSelecao();
    EXPECT_TRUE(form->ActionImprimirCheque->isVisible());
    form->ActionImprimirCheque->trigger();
    EXPECT_EQ(TImpressaoChequeGravada::impressos, QStringList{p1});
    // The cheque class must get the list's own module and not a new one, as it works on the rows
    // selected there.
    EXPECT_EQ(TImpressaoChequeGravada::financeiro, dm.get());
    // While the actions run, the dataset is narrowed to the selected rows; afterwards all three
    // entries must be back.
    EXPECT_EQ(dm->cdsFinanceiro->RecordCount(), 3) << "the filter of the selection is gone";
}

TEST_F(FinanceiroLista, ExcluirTresComLiquidadoRecorrenteNumaGravacao)
{
    const QString a = lancamento("C", "10", -1);
    const QString b = lancamento("C", "20", -2);
    // Settled and recurring at once, so this single row causes both questions, while a and b cause
    // none.
    const QString c = lancamento("C", "30", -3, ", liquidacao, tipo_recorrencia, periodicidade", ", current_date, 2, 3");
    // The account movement that belongs to the settlement; without it the last check would pass
    // even if the settlement were not removed.
    executarDemo("INSERT INTO conta_movimento (financeiro_id, conta_id, data, valor, valor_origem) VALUES (" + lisSql(c) +
                 ", " + lisSql(ContaBBMatriz) + ", current_date, 30, 30)");
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfTodas);
    selecionar({a, b, c});
    {
        // The answers follow the order of the questions: first the settlement, then the repeated
        // entries. If the questions changed places, the texts would no longer match a button.
        const TRespostaAutomaticaDialogo r = responder({u"Remover liquidação e excluir"_s, u"Excluir apenas estes"_s});
        form->ActionExcluir->trigger();
    }
    ASSERT_EQ(perguntas.size(), 2u) << perguntas.back().titulo.toStdString() << " " << perguntas.back().texto.toStdString();
    EXPECT_EQ(perguntas[0].texto, u"A seleção possui contas liquidadas.\n\nDeseja remover a liquidação e excluir?"_s);
    EXPECT_EQ(perguntas[1].texto, u"A seleção possui lançamentos que se repetem em outras datas."_s);
    // Deleting from the list marks the rows as cancelled and keeps them in the table, whereas the
    // account movement is really removed.
    EXPECT_EQ(quantos("SELECT count(*) FROM financeiro WHERE cancelado = '1' AND financeiro_id IN (" + lisSql(a) + ", " +
                      lisSql(b) + ", " + lisSql(c) + ")"), 3);
    EXPECT_EQ(quantos("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + lisSql(c)), 0);
}

TEST_F(FinanceiroLista, LiquidarDaListaEMoedasDiferentes)
{
    const QString a = lancamento("C", "10", -1);
    const QString b = lancamento("C", "25", -2);
    const QString dolar = lancamento("C", "5", -3, ", moeda", ", 'USD'");
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfEmAberto);

    int dialogos = 0;
    // Stands in for showing the dialog and plays the user: prepare, pick an account, validate,
    // confirm, return mrOk. The date is left as Preparar set it, and the check on liquidacao =
    // current_date relies on that.
    TFormLiquidarLancamentos::Exibir = [&](TFormLiquidarLancamentos& d) {
        ++dialogos;
        d.Preparar();
        EXPECT_FALSE(d.FLiquidarUsandoDadosVenda);
        EXPECT_FALSE(d.FMostrarContasCartao) << "receivables only";
        // A negative row means the card account is not offered at all.
        EXPECT_LT(d.ComboConta->RowOf(ContaCartaoCorporativo), 0);
        d.ComboConta->setValue(ContaBBMatriz);
        d.ValidarEntradas();
        d.AoConfirmar();
        return mrOk;
    };
    const TRespostaAutomaticaDialogo r = responder({});
    // The first entry has the default currency and the second USD. The refusal must come before
    // the dialog is opened, so dialogos stays at 0.
    selecionar({a, dolar});
    form->ActionLiquidar->trigger();
    EXPECT_EQ(dialogos, 0);
    ASSERT_EQ(perguntas.size(), 1u);
    EXPECT_TRUE(perguntas.back().texto.contains(u"Não é possível liquidar múltiplos lançamentos de moedas diferentes."_s))
        << perguntas.back().texto.toStdString();

    // Same currency now: the dialog opens once and no message is added, so perguntas still holds
    // only the refusal from before.
    selecionar({a, b});
    form->ActionLiquidar->trigger();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(perguntas.size(), 1u) << perguntas.back().texto.toStdString();
    EXPECT_EQ(quantos("SELECT count(*) FROM financeiro WHERE liquidacao = current_date AND financeiro_id IN (" + lisSql(a) +
                      ", " + lisSql(b) + ")"), 2);
    // Each entry gets its own movement in the chosen account, not one movement for the sum.
    EXPECT_EQ(quantos("SELECT count(*) FROM conta_movimento WHERE conta_id = " + lisSql(ContaBBMatriz) +
                      " AND financeiro_id IN (" + lisSql(a) + ", " + lisSql(b) + ")"), 2);
}

TEST_F(FinanceiroLista, AbrirVendaSoComUmaLinhaDeVendaEReleALista)
{
    // This module object is shared with other tests, so the list of edited sales is emptied before
    // use.
    TVendaModuleTeste& modulo = TVendaModuleTeste::Registrado();
    modulo.VendasEditadas.clear();
    // The id is computed from a fixed key, so the test finds the demo sale without searching for
    // it.
    const QString venda = valorDemo("SELECT md5('documentos-venda')::uuid::text");
    const QString daVenda = lancamento("C", "10", -1, ", venda_id, tipo", ", " + lisSql(venda) + ", 'pagamento_venda'");
    const QString avulso = lancamento("C", "20", -2);
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfEmAberto);

    // Exactly one row, linked to a sale.
    for (const QStringList& selecao : {QStringList{avulso}, QStringList{daVenda, avulso}}) {
        selecionar(selecao);
        form->AtualizarAcoesSelecao();
        EXPECT_FALSE(form->ActionAbrirVenda->isVisible()) << selecao.join(u' ').toStdString();
    }
    selecionar({daVenda});
    form->AtualizarAcoesSelecao();
    ASSERT_TRUE(form->ActionAbrirVenda->isVisible());

    // The sale's editor changed the entry: the list shows it as saved.
    modulo.AoEditar = [&] {
        executarDemo("UPDATE financeiro SET documento = 'VND-9' WHERE financeiro_id = " + lisSql(daVenda));
    };
    form->ActionAbrirVenda->trigger();
    // The function holds references to local variables of this test, and the module lives on after
    // it.
    modulo.AoEditar = nullptr;
    EXPECT_EQ(modulo.VendasEditadas, QStringList{venda});
    // The row is found again by key, since reloading may have moved the dataset's cursor.
    ASSERT_TRUE(dm->cdsFinanceiro->LocateRecordByPk(daVenda));
    EXPECT_EQ(dm->DOCUMENTO->AsString(), u"VND-9"_s);
    EXPECT_EQ(listados().size(), 2);
}

// Invoices open from the list by key, each in an editor on a module of
// its own (the program crashed on a double-click on a supplier invoice).
TEST_F(FinanceiroLista, FaturasAbremPelaChaveNoProprioEditor)
{
    // Both invoices are due in the future; they are listed because soDestaLista searches without
    // dates.
    const QString fatura = lancamento("D", "300", 5, ", tipo", ", 'fatura_fornecedor'");
    const QString faturaCliente = lancamento("C", "80", 6, ", tipo", ", 'fatura_cliente'");
    // The invoice editor's web-API client and invoice details come from the billing library.
    static const bool billing = [] {
        RegistrarBilling(GetParamManager());
        return true;
    }();
    Q_UNUSED(billing);
    TAppRegistry& registro = TAppRegistry::Instance();
    // The editor class is added only if it is missing, and removed only if it was added here. The
    // guard does this on any way out of the test, including a failed ASSERT.
    const bool registrar = !registro.FindClass(TFormFinanceiroMan::staticMetaObject);
    if (registrar)
        registro.AddClass<TFormFinanceiroMan>();
    const auto desfazer = qScopeGuard([&] {
        if (registrar)
            registro.RemoveClass(TFormFinanceiroMan::staticMetaObject);
    });
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfEmAberto);
    for (const QString& id : {fatura, faturaCliente}) {
        selecionar({id});
        QString aberto, descricao;
        bool proprio = false;
        // AbrirRegistro does not return until the editor is closed, so the checks must come from
        // inside its event loop. Every 20 ms the timer looks for a visible editor, notes what it
        // shows and closes it with mrCancel.
        QTimer vigia;
        vigia.setInterval(20);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* editor = qobject_cast<TFormFinanceiroMan*>(w);
                if (!editor || !editor->isVisible())
                    continue;
                aberto = editor->DataSet()->FieldByName(u"FINANCEIRO_ID"_s).AsString();
                descricao = editor->DataSet()->FieldByName(u"DESCRICAO"_s).AsString();
                // The editor must have a module, and not the list's; moving or closing its dataset
                // would otherwise disturb the list.
                proprio = editor->DataModule() && editor->DataModule() != dm.get();
                editor->SetModalResult(mrCancel);
            }
        });
        vigia.start();
        auto r = responder({});
        form->AbrirRegistro(nullptr);
        vigia.stop();
        // If no editor was ever seen, aberto is still empty and this fails.
        EXPECT_EQ(aberto, id);
        EXPECT_EQ(descricao, marca);
        EXPECT_TRUE(proprio);
        EXPECT_TRUE(perguntas.empty()) << (perguntas.empty() ? std::string() : perguntas.front().texto.toStdString());
    }
}

TEST_F(FinanceiroLista, ReenviarRemessaPerguntaERestauraSoOsAguardandoRetorno)
{
    const QByteArray carteira = "'d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01'", fintech = "'d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02'";
    const QByteArray colunas = ", conta_boleto_id, boleto_emitido, cobranca_situacao, cobranca_situacao_anterior";
    // The last two values are the current and the previous cobranca_situacao. Situation 2 is the
    // one awaiting the bank's return; restoring turns this 2 back into 1.
    const QString aguardando = lancamento("C", "10", -1, colunas, ", " + carteira + ", '1', 2, 1");
    const QString registrado = lancamento("C", "20", -2, colunas, ", " + carteira + ", '1', 3, 2");
    // Same situations as aguardando but on the other billing account, so only the account can
    // explain a different outcome.
    const QString aguardandoFintech = lancamento("C", "30", -3, colunas, ", " + fintech + ", '1', 2, 1");
    const QString pagar = lancamento("D", "40", -4);
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfEmAberto);

    // Selects the rows and refreshes the actions in one go; the result is valid only for that
    // selection.
    const auto visivel = [&](const QStringList& selecao) {
        selecionar(selecao);
        form->AtualizarAcoesSelecao();
        return form->ActionReenviarRemessa->isVisible();
    };
    EXPECT_TRUE(visivel({aguardando}));
    EXPECT_TRUE(visivel({aguardando, registrado}));
    EXPECT_FALSE(visivel({registrado})) << "none awaits the bank's return";
    EXPECT_FALSE(visivel({aguardando, pagar})) << "a payable among them";
    EXPECT_FALSE(visivel({aguardandoFintech})) << "one row of a hosted billing account";
    // The account is looked at only when a single row is selected; with two rows it is enough that
    // one is in situation 2.
    EXPECT_TRUE(visivel({aguardandoFintech, registrado}));

    // Ordered by value (10, 20, 30), the text gives aguardando, registrado and aguardandoFintech
    // in turn: "2,3,2" at the start.
    const auto situacoes = [&] {
        return valorDemo("SELECT string_agg(cobranca_situacao::text, ',' ORDER BY valor) FROM financeiro WHERE financeiro_id IN (" +
                         lisSql(aguardando) + ", " + lisSql(registrado) + ", " + lisSql(aguardandoFintech) + ")");
    };
    // "Não" changes nothing; "Sim" restores the previous state of the bank-wallet one only.
    for (const QString& resposta : {u"Não"_s, u"Sim"_s}) {
        ASSERT_TRUE(visivel({aguardando, registrado, aguardandoFintech}));
        perguntas.clear();
        {
            const TRespostaAutomaticaDialogo r = responder({resposta});
            form->ActionReenviarRemessa->trigger();
        }
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].titulo, u"Alterar a situação"_s);
        EXPECT_EQ(perguntas[0].texto,
                  u"Restaurar a situação dos títulos que estão aguardando retorno?\n\nUtilize esta opção somente caso não "
                  "tenha enviado a remessa para o banco. Caso já tenha enviado, processe o retorno do banco."_s);
        // Only the first figure changes. The third entry is also in situation 2 with a previous 1,
        // but its account is the hosted one, so it stays at 2.
        EXPECT_EQ(situacoes(), resposta == u"Sim"_s ? u"1,3,2"_s : u"2,3,2"_s) << resposta.toStdString();
    }
}

TEST_F(FinanceiroLista, FiltrosCabemNaLarguraDaTela)
{
    abrirLista();
    // The helper returns the filters that do not fit, so an empty list is the pass and a failure
    // shows which ones stick out.
    for (const int largura : {1280, 1024})
        EXPECT_EQ(FiltrosForaDaLargura(*form, largura), QStringList()) << largura;
}

TEST_F(FinanceiroLista, NumeroOrdenadoPelasPartes)
{
    const QStringList numeros{u"1200-3"_s, u"95-1"_s, u"930-2"_s, u"95-0"_s};
    QStringList ids;
    // All with the same due date and value, so nothing but the number can decide the order.
    for (const QString& n : numeros)
        ids << lancamento("C", "10", -1, ", numero", ", " + lisSql(n));
    abrirLista();
    soDestaLista(TFormFinanceiroCon::sfEmAberto);
    // The list opens sorted by due date; each column's sort is cleared so that the number is the
    // only key.
    for (int i = 0; i < form->GridView->ColumnCount(); ++i)
        form->GridView->Columns(i)->SetSortOrder(soNone);
    ASSERT_NE(form->GridViewColumnNumero, nullptr);
    // Expected 95-0, 95-1, 930-2, 1200-3. Compared as text it would be 1200-3, 930-2, 95-0, 95-1.
    form->GridViewColumnNumero->SetSortOrder(soAscending);
    // By the number, then the check digit; as texts "1200-3" would come first.
    EXPECT_EQ(listados(), (QStringList{ids[3], ids[1], ids[2], ids[0]}));
    form->GridViewColumnNumero->SetSortOrder(soDescending);
    EXPECT_EQ(listados(), (QStringList{ids[0], ids[2], ids[1], ids[3]}));
}

TEST_F(FinanceiroLista, DemonstracaoTemLancamentosEmCadaSituacao)
{
    // Demo rows have ids computed from a readable key, so the table below can name them without
    // looking anything up.
    const auto demo = [](const char* chave) {
        return valorDemo(QByteArray("SELECT md5('") + chave + "')::uuid::text");
    };
    // Other tests leave many cancelled rows behind: the base's warning is answered.
    const TRespostaAutomaticaDialogo avisos = responder({});
    abrirLista();
    // The ids listed for a word of the demo entries' descriptions.
    const auto ids = [&](int situacao, int tipo, const QString& palavra) {
        // Sets the filters as soDestaLista does, but with a word of the demo data, and reads the
        // keys from the dataset. listados would not do here: it keeps only rows of this test's
        // person, and the demo entries belong to others.
        form->EditPesquisar->setText(palavra);
        form->ComboSituacao->setCurrentIndex(situacao);
        form->ComboTipo->setValue(tipo);
        form->PeriodoFrame->SetDataInicio(QDate());
        form->PeriodoFrame->SetDataFim(QDate());
        pesquisar();
        QStringList r;
        TDataSetHelper::ForEach(*dm->cdsFinanceiro, [&] { r << dm->FINANCEIRO_ID->AsString(); });
        return r;
    };
    // Each case must find its entry with the given situation, type and word; other rows may be
    // listed too, since only the presence of the key is checked. The overdue receivable serves
    // twice, once as overdue and once as without an issued boleto.
    const struct
    {
        int situacao, tipo;
        const char16_t* palavra;
        const char* chave;
    } casos[] = {
        {TFormFinanceiroCon::sfEmAtraso, TFormFinanceiroCon::tfReceber, u"Chapada", "lista-receber-atrasado"},
        {TFormFinanceiroCon::sfEmAtraso, TFormFinanceiroCon::tfPagar, u"esgoto", "lista-pagar-atrasado"},
        {TFormFinanceiroCon::sfExcluido, TFormFinanceiroCon::tfTodos, u"duplicidade", "lista-pagar-excluido"},
        {TFormFinanceiroCon::sfLiquidado, TFormFinanceiroCon::tfReceber, u"Traslado", "lista-receber-liquidado"},
        {TFormFinanceiroCon::sfBoletoNaoEmitido, TFormFinanceiroCon::tfTodos, u"Chapada", "lista-receber-atrasado"},
        {TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfFaturasCartao, u"feira", "lista-fatura-cartao-fechada"},
        {TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfComissoes, u"Comissões", "editor-comissao-lucia"},
        {TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfFaturasClientes, u"viagem", "documentos-fatura-cliente"},
        {TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfFaturasFornecedores, u"avulso", "editor-avulso-fornecedor"},
        {TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfAvulsosVendas, u"taxa", "editor-avulso-venda"},
        {TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfPagamentosVendas, u"entrada", "editor-pagamento-venda"},
    };
    for (const auto& c : casos)
        EXPECT_TRUE(ids(c.situacao, c.tipo, QString::fromUtf16(c.palavra)).contains(demo(c.chave))) << c.chave;
    // Of the two instalments only the one whose boleto is issued leaves "Boleto não emitido".
    const QStringList jalapao = ids(TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfTodos, u"Jalapão"_s);
    const QStringList semBoleto = ids(TFormFinanceiroCon::sfBoletoNaoEmitido, TFormFinanceiroCon::tfTodos, u"Jalapão"_s);
    EXPECT_TRUE(jalapao.contains(demo("lista-boleto-aguardando")));
    EXPECT_FALSE(semBoleto.contains(demo("lista-boleto-aguardando")));

    // The remittance can be resent for the bank-wallet entry, not for the hosted billing one.
    TGridDataController* dc = form->GridView->DataController();
    // Selects one demo entry and returns its record index, or -1 if it is not listed. The index
    // holds only until the next search, which fills the grid anew.
    const auto selecionarDemo = [&](const char* chave) {
        dc->ClearSelection();
        for (int r = 0; r < dc->RecordCount(); ++r)
            if (dc->Value(r, dm->FINANCEIRO_ID).toString() == demo(chave)) {
                dc->SetFocusedRecordIndex(r);
                dc->ChangeRecordSelection(r, true);
                return r;
            }
        return -1;
    };
    // Called for the search it makes; the returned ids are not needed here.
    ids(TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfReceber, u"Jalapão"_s);
    ASSERT_GE(selecionarDemo("lista-boleto-aguardando"), 0);
    form->AtualizarAcoesSelecao();
    EXPECT_TRUE(form->ActionReenviarRemessa->isVisible());
    ids(TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfReceber, u"Arraial"_s);
    ASSERT_GE(selecionarDemo("lista-boleto-fintech"), 0);
    form->AtualizarAcoesSelecao();
    EXPECT_FALSE(form->ActionReenviarRemessa->isVisible());

    // The closed card invoice is drawn underlined.
    ids(TFormFinanceiroCon::sfEmAberto, TFormFinanceiroCon::tfFaturasCartao, u"feira"_s);
    const int fechada = selecionarDemo("lista-fatura-cartao-fechada");
    ASSERT_GE(fechada, 0);
    // Uses the index returned just above, with no search in between. The style's font is optional,
    // so its presence is checked before it is read.
    const TGridStyle* estilo = form->EstiloRegistro(fechada);
    ASSERT_NE(estilo, nullptr);
    ASSERT_TRUE(estilo->Font().has_value());
    EXPECT_TRUE(estilo->Font()->underline());
}

// Tests the settlement dialog alone, without the list. Each block makes a new dialog, sets its F
// fields, calls Preparar, which reads them, then acts on the controls. What the list would use is
// in FDadosLiquidacao after AoConfirmar.
class LiquidarLancamentosDialogo : public TFinanceCadastrosServerTest
{
};

TEST_F(LiquidarLancamentosDialogo, ContaCartaoMoedaEValidacao)
{
    // A credit-card account: no date, the card method forced, instalments shown.
    {
        TFormLiquidarLancamentos d;
        d.FMoedaLiquidacao = u"BRL"_s;
        d.FMostrarContasCartao = true;
        // Preselects the account, so no account is picked in this block; the id still has to
        // arrive in FDadosLiquidacao at the end.
        d.FContaPrevisao = ContaCartaoCorporativo;
        d.Preparar();
        EXPECT_TRUE(d.ContaCartao());
        EXPECT_FALSE(d.ItemVisivel(d.EditData));
        // The method is hidden from the user, yet it must hold the card value, because it is part
        // of the settlement.
        EXPECT_EQ(d.ComboFormaPagamento->Value().toString(), QString::fromLatin1(TDmFormaPagamento::CartaoCredito));
        EXPECT_FALSE(d.ItemVisivel(d.ComboFormaPagamento));
        EXPECT_TRUE(d.ItemVisivel(d.SpinParcelas));
        EXPECT_EQ(d.SpinParcelas->maximum(), 99);
        EXPECT_FALSE(d.ItemVisivel(d.GrupoDadosLiquidacao));
        EXPECT_FALSE(d.ItemVisivel(d.CheckDadosVenda));
        d.SpinParcelas->setValue(3);
        d.ValidarEntradas();
        d.AoConfirmar();
        EXPECT_EQ(d.FDadosLiquidacao.Parcelas, 3);
        EXPECT_EQ(d.FDadosLiquidacao.ContaID, ContaCartaoCorporativo);
    }
    // An account in another currency: both rates, the reference one captioned.
    {
        TFormLiquidarLancamentos d;
        d.FMoedaLiquidacao = u"BRL"_s;
        d.Preparar();
        EXPECT_FALSE(d.ItemVisivel(d.EditCambio));
        // The visible items follow the account at once: the rates appear when its currency differs
        // from FMoedaLiquidacao and go away again when it matches.
        d.ComboConta->setValue(ContaDolar);
        EXPECT_TRUE(d.ItemVisivel(d.EditCambio));
        EXPECT_TRUE(d.ItemVisivel(d.EditCambioReferencia));
        EXPECT_EQ(d.LabelCambioReferencia->text(), u"Valor de 1 USD em BRL:"_s);
        d.ComboConta->setValue(ContaBBMatriz);
        EXPECT_FALSE(d.ItemVisivel(d.EditCambio));
        EXPECT_FALSE(d.ItemVisivel(d.EditCambioReferencia));
        // With the rates hidden, confirming must give 0 for both, even after an account in another
        // currency was chosen for a moment.
        d.AoConfirmar();
        EXPECT_EQ(d.FDadosLiquidacao.Cambio, 0.0);
        EXPECT_EQ(d.FDadosLiquidacao.CambioReferencia, 0.0);
    }
    // The checks on OK, in order.
    {
        TFormLiquidarLancamentos d;
        d.FMoedaLiquidacao = u"BRL"_s;
        d.Preparar();
        // Date and account are both missing here, and the message names the date, so the date is
        // checked first.
        d.EditData->setData(QDate());
        EXPECT_EQ(mensagemFinanceira([&] { d.ValidarEntradas(); }), u"Informe a data de liquidação."_s);
        d.EditData->setData(QDate::currentDate());
        EXPECT_EQ(mensagemFinanceira([&] { d.ValidarEntradas(); }), u"Informe uma conta."_s);
        d.ComboConta->setValue(ContaBBMatriz);
        ASSERT_TRUE(d.ItemVisivel(d.ComboFormaPagamento));
        // Choosing cheque swaps one group of fields for another: the cheque data appears and the
        // settlement data goes.
        d.ComboFormaPagamento->setValue(QString::fromLatin1(TDmFormaPagamento::Cheque));
        EXPECT_TRUE(d.ItemVisivel(d.GrupoCheque));
        EXPECT_FALSE(d.ItemVisivel(d.GrupoDadosLiquidacao));
        EXPECT_EQ(mensagemFinanceira([&] { d.ValidarEntradas(); }),
                  u"Número do cheque é obrigatório para a forma de pagamento cheque."_s);
        d.EditChequeNumero->setText(u"12a"_s);
        EXPECT_EQ(mensagemFinanceira([&] { d.ValidarEntradas(); }), u"Número do cheque deve possuir somente números."_s);
        d.EditChequeNumero->setText(u"4510"_s);
        d.EditBanco->setText(u"341"_s);
        // Called without mensagemFinanceira, so a refusal here would make the test fail.
        d.ValidarEntradas();
        d.AoConfirmar();
        // The number is typed as text and delivered as an integer, which is why "12a" had to be
        // refused above.
        EXPECT_EQ(d.FDadosLiquidacao.NumeroCheque, 4510);
        EXPECT_EQ(d.FDadosLiquidacao.Banco, u"341"_s);
        EXPECT_EQ(d.FDadosLiquidacao.FormaPagamentoID, QString::fromLatin1(TDmFormaPagamento::Cheque));
        // Debit and credit both bring back the settlement data, but the authorisation field
        // belongs to credit only.
        d.ComboFormaPagamento->setValue(QString::fromLatin1(TDmFormaPagamento::CartaoDebito));
        EXPECT_TRUE(d.ItemVisivel(d.GrupoDadosLiquidacao));
        EXPECT_FALSE(d.ItemVisivel(d.EditAutorizacao));
        d.ComboFormaPagamento->setValue(QString::fromLatin1(TDmFormaPagamento::CartaoCredito));
        EXPECT_TRUE(d.ItemVisivel(d.EditAutorizacao));
    }
    // Sale-data mode: only date and account; unchecked, the normal items come back.
    {
        TFormLiquidarLancamentos d;
        d.FMoedaLiquidacao = u"BRL"_s;
        d.FLiquidarUsandoDadosVenda = true;
        d.FContaPrevisao = ContaBBMatriz;
        d.Preparar();
        EXPECT_TRUE(d.CheckDadosVenda->isChecked());
        EXPECT_TRUE(d.ItemVisivel(d.CheckDadosVenda));
        EXPECT_FALSE(d.ItemVisivel(d.ComboFormaPagamento));
        EXPECT_FALSE(d.ItemVisivel(d.SpinParcelas));
        // Passes without a payment method: the account comes from FContaPrevisao and the date from
        // Preparar.
        d.ValidarEntradas();
        // Unchecking writes back to FLiquidarUsandoDadosVenda, so whoever opened the dialog can
        // see that the user left this mode.
        d.CheckDadosVenda->setChecked(false);
        EXPECT_FALSE(d.FLiquidarUsandoDadosVenda);
        EXPECT_TRUE(d.ItemVisivel(d.ComboFormaPagamento));
    }
}

} // namespace

#include "FinanceiroLista_test.moc"
