// The entry editor's "Comissões" page against the local server: the lines of the demo commission
// payable in their order, the red balance, the sale opened without saving the entry, printing
// with the proposed title (accepted, edited, cancelled, a failed preview) and the export, both
// under the finance edit right.
#include "ConjuntosPermissaoFinanceiro.h"
#include "EditorFinanceiroTeste.h"
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"
#include "VendaModuleTeste.h"

#include "billing/RegistrarBilling.h"
#include "data/Analytics.h"
#include "data/ParamManager.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Lets PostgreSQL derive the id: the md5 of a seed name cast to uuid is the record's key, so the
// tests refer to demo records by name and carry no literal uuids. The name is pasted into the SQL
// text, so pass plain literals without quotes.
QString idDemoComissoes(const char* nome) { return valorDemo("SELECT md5('" + QByteArray(nome) + "')::uuid::text"); }

// Every right, or every right but the finance edit right in the head office (the demo payable's
// company: asked of another company, or of none, it is granted).
class TAutorizacaoComissoes : public IAutorizacao
{
public:
    explicit TAutorizacaoComissoes(bool Editar) : FEditar(Editar) {}
    bool HasPermission(const QString& p, const QString& e) override
    {
        // Refuses only when all three tests fail: FEditar is false, the right asked is the edit
        // one and the company is EmpresaCentral. A screen that asked with an empty or different
        // company would be let through, and the no-right test would then fail.
        return FEditar || p != QLatin1String(TDmFinanceiro::PermissaoEditarLancamento) || e != financedemo::EmpresaCentral;
    }
    void CheckPermission(const QString& p, const QString& e) override
    {
        // The last test compares this message word for word with what reaches erros, so both texts
        // change together.
        if (!HasPermission(p, e))
            throw EValidationError(u"Você não tem permissão para executar esta tarefa."_s);
    }

private:
    bool FEditar;
};


// Fixture for the tests below: each one opens a demo entry through editar and checks the page
// inside the callback. What happens there is gathered in erros, analytics and proposto, which the
// tests clear themselves when they need to tell one step from the next.
class FinanceiroManComissoes : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // A skip raised in the base SetUp only leaves the base function, so it has to be tested
        // here too; otherwise the rest would run for a skipped test.
        if (IsSkipped())
            return;
        // A function static is initialised once per process, so billing is registered a single
        // time however many tests use the fixture.
        static const bool billing = [] {
            RegistrarBilling(GetParamManager());
            return true;
        }();
        Q_UNUSED(billing);
        prepararSessaoEditorFinanceiro(erros);
    }
    void TearDown() override
    {
        // Cleared before anything is destroyed, so that no screen exception raised later is handed
        // to a handler left over from this test.
        SetTratadorExcecaoTela({});
        // The file chooser is global, while the tests give it lambdas that refer to their own
        // local variables. It is emptied here so that it never outlives them, even when an
        // assertion ends a test early.
        EscolhaArquivoExportacao() = nullptr;
        // The form works on the module, so it goes first.
        form.reset();
        dm.reset();
        TFinanceCadastrosServerTest::TearDown();
    }

    // The editor on the entry, shown; acao runs while it is open.
    // A new module unless MesmoModulo (the opener's, as a list keeps it between editors).
    void editar(const QString& id, const std::function<void(TFormFinanceiroMan&)>& acao, bool Editar = true,
                bool MesmoModulo = false)
    {
        // The previous form still refers to the module, which the next lines may replace, so it is
        // destroyed before them.
        form.reset();
        // A request for the same module on the first call still creates one, since dm is then
        // null.
        if (!MesmoModulo || !dm)
            dm.reset(TCustomDM::Criar<TDmFinanceiro>());
        // Set on every call, also for a reused module, so the right in force is the one of this
        // call's Editar and not of an earlier one.
        dm->setAutorizacao(std::make_shared<TAutorizacaoComissoes>(Editar));
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{financedemo::EmpresaCentral}; };
        // The callback gives each new form the fixture's recorder; the events checked by the print
        // and export tests are read from it.
        editarComEditorFinanceiro(form, *dm, id, acao, u"-"_s,
                                  [this](TFormFinanceiroMan& f) { f.SetAnalytics(&analytics); });
    }
    static QStringList linhas(TFormFinanceiroMan& f)
    {
        // Reads through the grid's controller and not from the dataset, so the result has the
        // order and the records the grid holds. Each line is sale|description|balance, such as
        // "84001|Estorno de comissão - seguro cancelado|-46.40"; a line without a sale starts with
        // the bar.
        TGridDataController* dc = f.GridViewComissoes->DataController();
        TClientDataSet* ds = dc->DataSet();
        QStringList r;
        for (int i = 0; i < dc->RecordCount(); ++i)
            r << u"%1|%2|%3"_s.arg(dc->Value(i, ds->FindField(u"VENDA"_s)).toString(),
                                   dc->Value(i, ds->FindField(u"DESCRICAO"_s)).toString(),
                                   dc->Value(i, ds->FindField(u"SALDO"_s)).value<Currency>().toString(2));
        return r;
    }
    static int registroDaVenda(TFormFinanceiroMan& f, int venda)
    {
        // Gives the record index in the grid, or -1 when the sale is not listed. The index depends
        // on the grid's order, so look it up again for each opened editor.
        TGridDataController* dc = f.GridViewComissoes->DataController();
        for (int i = 0; i < dc->RecordCount(); ++i)
            if (dc->Value(i, dc->DataSet()->FindField(u"VENDA"_s)).toInt() == venda)
                return i;
        return -1;
    }
    // Answers the next title question: the text proposed is kept in proposto; null cancels.
    void responderTitulo(const std::optional<QString>& resposta)
    {
        // Emptied first, so a title kept from an earlier question can't pass for this one.
        proposto.reset();
        // Must be called before the action is triggered: the dialog blocks inside trigger, and the
        // zero timer fires in the dialog's own event loop. With the form as context, the timer is
        // dropped if the form is destroyed before it fires.
        QTimer::singleShot(0, form.get(), [this, resposta] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // Without a dialog nothing is recorded, and proposto staying empty is how a test sees
            // that no question was asked.
            if (!d)
                return;
            // Taken before setTextValue replaces the proposed text. The parts are window
            // title|label|text.
            proposto = d->windowTitle() + u'|' + d->labelText() + u'|' + d->textValue();
            if (!resposta) {
                d->reject();
                return;
            }
            d->setTextValue(*resposta);
            d->accept();
        });
    }

    // Declared before form because members are destroyed in reverse order, which again removes the
    // form ahead of its module.
    std::unique_ptr<TDmFinanceiro> dm;
    std::unique_ptr<TFormFinanceiroMan> form;
    TAnalyticsEventosEditor analytics;
    QStringList erros;
    std::optional<QString> proposto;
};

TEST_F(FinanceiroManComissoes, PaginaMostraAsLinhasDoPagamentoPorDataComSaldoNegativoEmVermelho)
{
    editar(idDemoComissoes("comissoes-demo-marcos"), [&](TFormFinanceiroMan& f) {
        QTabWidget* paginas = f.cxPageControl();
        ASSERT_TRUE(paginas->isTabVisible(paginas->indexOf(f.TabComissoes)));
        // Oldest sale first; the reversal's balance is negative.
        EXPECT_EQ(linhas(f), (QStringList{u"84006|Comissão de 5% sobre a passagem aérea|115.50"_s,
                                           u"84003|Comissão de 8% sobre a passagem aérea|576.00"_s,
                                           u"84001|Estorno de comissão - seguro cancelado|-46.40"_s}));
        TQueryDataSet& ds = *f.Financeiro()->cdsComissoesDetalhes;
        // The first line: its sale's date, the product line's document and product.
        ds.First();
        EXPECT_EQ(ds.FieldByName(u"VENDAS_ID"_s).AsString(), idDemoComissoes("vendas-demo-84006"));
        // The demo sale is dated relative to the current day, so the expected date is computed and
        // not fixed.
        EXPECT_EQ(ds.FieldByName(u"DATA_VENDA"_s).AsDate(), QDate::currentDate().addDays(-31));
        EXPECT_EQ(ds.FieldByName(u"DOCUMENTO"_s).AsString(), u"DM840061"_s);
        EXPECT_EQ(ds.FieldByName(u"PRODUTO"_s).AsString(), u"Passagem Aérea"_s);
        EXPECT_EQ(ds.FieldByName(u"VALOR_RETIDO"_s).AsCurrency(), Currency());

        TGridTableView* v = f.GridViewComissoes;
        TGridColumn* venda = v->GetColumnByFieldName(u"VENDAS_ID"_s);
        // The column with the sale's uuid may be missing or hidden; both are accepted, as long as
        // the user doesn't see it.
        EXPECT_TRUE(!venda || !venda->Visible());
        EXPECT_FALSE(v->OptionsData.Editing);
        EXPECT_TRUE(v->OptionsSelection.MultiSelect);
        // The footer sums the balances.
        TGridSummary& resumo = v->DataController()->Summary();
        ASSERT_EQ(resumo.FooterSummaryItemCount(), 1);
        EXPECT_EQ(resumo.FooterSummaryItem(0)->Column(), v->GetColumnByFieldName(u"SALDO"_s));
        // 115.50 + 576.00 - 46.40 = 645.10, that is 64510 cents: the reversal is subtracted from
        // the total.
        EXPECT_EQ(resumo.FooterSummaryValue(0).value<Currency>(), Currency::fromCents(64510));

        // Styles are compared by address, so the handler has to return the repository's shared
        // object and not a copy with the same colours.
        const TGridStyle* vermelho = &TDmRepositorioDx::Instance().cxStyleVermelho;
        for (int venda : {84006, 84003, 84001}) {
            SCOPED_TRACE(venda);
            TGridRowInfo linha;
            linha.Index = linha.RecordIndex = registroDaVenda(f, venda);
            const TGridStyle* estilo = nullptr;
            // Calls the style event directly, without painting. estilo starts null, and for a
            // balance that isn't negative the handler must leave it so; of the three sales only
            // 84001, at -46.40, gets the red style.
            v->Styles.OnGetContentStyle(v, linha, v->GetColumnByFieldName(u"DESCRICAO"_s), estilo);
            EXPECT_EQ(estilo, venda == 84001 ? vermelho : nullptr);
        }

        // The tool bar comes with the page.
        paginas->setCurrentWidget(f.TabComissoes);
        // A widget counts as visible only when its parents are too, so the page has to be the
        // current one before this check.
        EXPECT_TRUE(f.BarraComissoes->isVisible());
        ASSERT_TRUE(f.ActionExportarComissoes->menu());
        EXPECT_EQ(f.ActionExportarComissoes->menu()->actions(), QList<QAction*>{f.ActionExportarComissoesExcel});
        EXPECT_EQ(f.ActionExportarComissoesExcel->text(), u"Excel"_s);
        EXPECT_EQ(f.ActionImprimirComissoes->text(), u"Imprimir"_s);
    });
    // Screen exceptions end up in erros instead of failing the test by themselves, hence this
    // check after the editor has closed.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u"\n"_s).toStdString();
}

TEST_F(FinanceiroManComissoes, GradeVoltaComOLayoutGuardadoEUmSoTotal)
{
    // The layouts of this test in a folder of its own.
    QTemporaryDir pasta;
    // A null value means the variable was not set, which is different from set but empty; the end
    // of the test uses this to remove it or put it back.
    const QByteArray anterior = qgetenv("APPDATA");
    qputenv("APPDATA", QFile::encodeName(pasta.path()));
    const QString id = idDemoComissoes("comissoes-demo-marcos");
    editar(id, [&](TFormFinanceiroMan& f) {
        f.GridViewComissoes->GetColumnByFieldName(u"DESCRICAO"_s)->SetWidth(311);
        f.GridViewComissoes->GetColumnByFieldName(u"DOCUMENTO"_s)->SetVisible(false);
    });
    // Closes the first editor completely. The loop then opens the entry with a new form and a new
    // module, so the width of 311 and the hidden column can only come from the stored layout.
    form.reset();
    // The second round loads a layout left by an editor that had itself restored one. A footer
    // total added on top of a restored one would show up here as a count above 1.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        editar(id, [&](TFormFinanceiroMan& f) {
            EXPECT_EQ(f.GridViewComissoes->GetColumnByFieldName(u"DESCRICAO"_s)->Width(), 311);
            EXPECT_FALSE(f.GridViewComissoes->GetColumnByFieldName(u"DOCUMENTO"_s)->Visible());
            EXPECT_EQ(f.GridViewComissoes->DataController()->Summary().FooterSummaryItemCount(), 1);
        });
        // The form has to be gone before APPDATA is put back, so that it can't write its layout
        // outside the temporary folder.
        form.reset();
    }
    if (anterior.isNull())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", anterior);
}

TEST_F(FinanceiroManComissoes, OutroPagamentoNaoTemLinhasEUmaContaComumNaoMostraAPagina)
{
    // After the demo payable, on the same module: the other payable's lines, none.
    editar(idDemoComissoes("comissoes-demo-marcos"), [&](TFormFinanceiroMan& f) { EXPECT_EQ(linhas(f).size(), 3); });
    // The last argument keeps the module that has just shown three lines, so lines left over from
    // the first payable would be seen here. The page stays visible with its dataset open and
    // empty.
    editar(idDemoComissoes("editor-comissao-lucia"), [&](TFormFinanceiroMan& f) {
        EXPECT_TRUE(f.cxPageControl()->isTabVisible(f.cxPageControl()->indexOf(f.TabComissoes)));
        EXPECT_TRUE(f.Financeiro()->cdsComissoesDetalhes->Active());
        EXPECT_TRUE(linhas(f).isEmpty());
    }, true, true);
    editar(idDemoComissoes("editor-avulso-fornecedor"), [&](TFormFinanceiroMan& f) {
        EXPECT_FALSE(f.cxPageControl()->isTabVisible(f.cxPageControl()->indexOf(f.TabComissoes)));
        EXPECT_FALSE(f.Financeiro()->cdsComissoesDetalhes->Active());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u"\n"_s).toStdString();
}

TEST_F(FinanceiroManComissoes, DuploCliqueAbreAVendaSemSalvarOLancamento)
{
    TVendaModuleTeste& vendas = TVendaModuleTeste::Registrado();
    // The module is shared by the tests of the process, so sales recorded by earlier ones are
    // removed first.
    vendas.VendasEditadas.clear();
    const QString id = idDemoComissoes("comissoes-demo-marcos");
    const QString descricao = valorDemo("SELECT descricao FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'");
    // The update stamp is compared as well as the description, since it would also reveal a save
    // that left the description as it was.
    const QString carimbo = valorDemo("SELECT atualizado_em FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'");
    editar(id, [&](TFormFinanceiroMan& f) {
        f.EditDescricao->setText(u"Comissão alterada e não salva"_s);
        TGridTableView* v = f.GridViewComissoes;
        TGridDataController* dc = v->DataController();
        const int r = registroDaVenda(f, 84003);
        ASSERT_GE(r, 0);
        // The focused record and the row passed to the event point at the same line, as they do
        // after a real double click.
        dc->SetFocusedRecordIndex(r);
        TGridRowInfo linha;
        linha.Index = linha.RecordIndex = r;
        bool tratado = false;
        v->OnCellDblClick(v, linha, v->GetColumnByFieldName(u"DESCRICAO"_s), tratado);
        EXPECT_TRUE(tratado);
        EXPECT_EQ(vendas.VendasEditadas, QStringList{idDemoComissoes("vendas-demo-84003")});
        // Still being edited, unsaved.
        EXPECT_EQ(f.EditDescricao->text(), u"Comissão alterada e não salva"_s);
        // Ends the pending edit before the editor closes, so the two database reads below show the
        // effect of the double click alone.
        f.Financeiro()->cdsFinanceiro->Cancel();
    });
    EXPECT_EQ(valorDemo("SELECT descricao FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"), descricao);
    EXPECT_EQ(valorDemo("SELECT atualizado_em FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"), carimbo);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u"\n"_s).toStdString();
}

TEST_F(FinanceiroManComissoes, LinhaDeSaldoSemVendaVemSemVendaENaoAbreNada)
{
    TVendaModuleTeste& vendas = TVendaModuleTeste::Registrado();
    vendas.VendasEditadas.clear();
    const QString id = idDemoComissoes("editor-comissao-lucia");
    // Person and company are copied from the entry itself, and no sale is given, which is the case
    // under test. RETURNING hands back the new line's id for the removal.
    const QString linha = valorDemo(
        "INSERT INTO vendas_comissao (financeiro_id, pessoa_id, descricao, empresa_id, valor, valor_retido, saldo, "
        "saldo_financeiro_id) SELECT financeiro_id, pessoa_id, 'Saldo do pagamento anterior', empresa_id, 20, 0, 20, "
        "financeiro_id FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "' RETURNING vendas_comissao_id");
    // Gone also when a check below fails.
    const std::shared_ptr<void> apagar(nullptr, [linha](void*) {
        // A shared_ptr runs its deleter even for a null pointer, which a unique_ptr would not do.
        // The id is captured by value, so it is still valid when the scope ends.
        executarDemo("DELETE FROM vendas_comissao WHERE vendas_comissao_id = '" + linha.toUtf8() + "'");
    });
    editar(id, [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(linhas(f), QStringList{u"|Saldo do pagamento anterior|20.00"_s});
        TGridTableView* v = f.GridViewComissoes;
        v->DataController()->SetFocusedRecordIndex(0);
        TGridRowInfo info;
        info.Index = info.RecordIndex = 0;
        bool tratado = false;
        v->OnCellDblClick(v, info, v->GetColumnByFieldName(u"DESCRICAO"_s), tratado);
        EXPECT_TRUE(vendas.VendasEditadas.isEmpty());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u"\n"_s).toStdString();
}

TEST_F(FinanceiroManComissoes, ImprimeComOTituloPropostoOuEditadoCancelarNaoImprime)
{
    // The title is expected to end in the current month: in March 2025 it would be "Comissões -
    // Marcos Vieira - 03/2025".
    const QString emissao = QDate::currentDate().toString(u"MM/yyyy"_s);
    const QString padrao = u"Comissões - Marcos Vieira - "_s + emissao;
    editar(idDemoComissoes("comissoes-demo-marcos"), [&](TFormFinanceiroMan& f) {
        EXPECT_EQ(f.TituloRelatorioComissoes(), padrao);
        // The salesperson of the entry's person, when it has one, names the report.
        f.Financeiro()->VENDEDOR_NOME->setAsString(u"Patrícia Nunes"_s);
        EXPECT_EQ(f.TituloRelatorioComissoes(), u"Comissões - Patrícia Nunes - "_s + emissao);
        // Cleared again so that the cases below are offered the title with the person's name, as
        // padrao expects.
        f.Financeiro()->VENDEDOR_NOME->Clear();

        struct Caso
        {
            const char* Nome;
            // No value means the question is cancelled; a value equal to padrao stands for
            // accepting the proposal unchanged.
            std::optional<QString> Resposta;
            bool Falhar;
        };
        const Caso casos[] = {{"aceito", padrao, false},
                              {"editado", u"Comissões do Marcos"_s, false},
                              {"cancelado", std::nullopt, false},
                              {"falha na visualização", u"Comissões com falha"_s, true}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.Nome);
            analytics.eventos.clear();
            erros.clear();
            QStringList visualizados;
            // Stands in for the preview window. It refers to variables of the current round, so
            // each round installs its own.
            f.OnVisualizarComissoes = [&](TPrintControlWrapper& impressao, const QString& titulo) {
                EXPECT_EQ(impressao.Orientation(), QPageLayout::Landscape);
                // Counts only the data rows of the print, since it may also hold rows of other
                // kinds; the demo payable has three lines.
                int dados = 0;
                for (const auto& l : impressao.Linhas())
                    dados += l.Tipo == TPrintControlWrapper::TLinhaImpressa::lpDados;
                EXPECT_EQ(dados, 3);
                visualizados << titulo;
                // Thrown after the title is noted, so the failing case also shows that the preview
                // was reached.
                if (c.Falhar)
                    throw EValidationError(u"Impressora indisponível."_s);
            };
            responderTitulo(c.Resposta);
            f.ActionImprimirComissoes->trigger();
            // When no dialog appeared, value_or gives an empty text and the comparison fails,
            // instead of an exception ending the test.
            EXPECT_EQ(proposto.value_or(QString()),
                      u"Título do Relatório|Informe o título para este relatório|"_s + padrao);
            if (!c.Resposta) {
                EXPECT_TRUE(visualizados.isEmpty());
                EXPECT_TRUE(analytics.eventos.isEmpty());
                EXPECT_TRUE(erros.isEmpty());
                continue;
            }
            EXPECT_EQ(visualizados, QStringList{*c.Resposta});
            // The event is expected in the failing case too: a preview that throws still counts as
            // a print, with its message in erros.
            EXPECT_EQ(analytics.eventos, QStringList{u"Impressão|%1|1|%2"_s.arg(f.windowTitle(), *c.Resposta)});
            EXPECT_EQ(erros, c.Falhar ? QStringList{u"Impressora indisponível."_s} : QStringList());
        }
        // The handler refers to variables that no longer exist after the loop, so it is removed
        // while the form is still alive.
        f.OnVisualizarComissoes = nullptr;
    });
}

TEST_F(FinanceiroManComissoes, ExportaParaExcelComOEvento)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"comissoes.xlsx"_s);
    editar(idDemoComissoes("comissoes-demo-marcos"), [&](TFormFinanceiroMan& f) {
        QStringList pedidos;
        // Answers in place of the file dialog and notes the extension asked for, so the export
        // writes a real file in the temporary folder.
        EscolhaArquivoExportacao() = [&](const TPedidoArquivoExportacao& p) {
            pedidos << p.Extensao;
            return arquivo;
        };
        f.ActionExportarComissoesExcel->trigger();
        EXPECT_EQ(pedidos, QStringList{u".xlsx"_s});
        EXPECT_TRUE(QFile::exists(arquivo));
        EXPECT_EQ(analytics.eventos, QStringList{u"Consulta Exportada|%1|1|Excel"_s.arg(f.windowTitle())});
        // Cancelling the file records nothing.
        analytics.eventos.clear();
        // An empty path is the answer of a user who cancels the dialog.
        EscolhaArquivoExportacao() = [](const TPedidoArquivoExportacao&) { return QString(); };
        f.ActionExportarComissoesExcel->trigger();
        EXPECT_TRUE(analytics.eventos.isEmpty());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u"\n"_s).toStdString();
}

TEST_F(FinanceiroManComissoes, SemDireitoDeEditarNaoExportaNemImprime)
{
    editar(
        idDemoComissoes("comissoes-demo-marcos"),
        [&](TFormFinanceiroMan& f) {
            int arquivos = 0, visualizacoes = 0;
            EscolhaArquivoExportacao() = [&](const TPedidoArquivoExportacao&) {
                ++arquivos;
                // Even if the export got as far as asking, the empty path would stop it from
                // writing a file; the counter still shows that it asked.
                return QString();
            };
            f.OnVisualizarComissoes = [&](TPrintControlWrapper&, const QString&) { ++visualizacoes; };
            // Armed only as a detector: if the title question opened, this would answer it and
            // fill proposto, so the test would fail and not hang on a modal dialog.
            responderTitulo(u"não deve perguntar"_s);
            for (QAction* a : {f.ActionExportarComissoesExcel, f.ActionImprimirComissoes}) {
                SCOPED_TRACE(a->objectName().toStdString());
                // Cleared for each action, so each has to report the refusal itself, exactly once.
                erros.clear();
                a->trigger();
                EXPECT_EQ(erros, QStringList{u"Você não tem permissão para executar esta tarefa."_s});
            }
            // With no dialog there was no event loop for the timer to run in. It is let run here,
            // finds no dialog and leaves proposto empty; only after that does the next check mean
            // anything.
            QApplication::processEvents();
            EXPECT_FALSE(proposto.has_value());
            EXPECT_EQ(arquivos, 0);
            EXPECT_EQ(visualizacoes, 0);
            EXPECT_TRUE(analytics.eventos.isEmpty());
            f.OnVisualizarComissoes = nullptr;
        },
        false);
}

} // namespace
