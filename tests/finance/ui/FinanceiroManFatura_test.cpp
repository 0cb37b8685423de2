// The entry editor's invoice items page and invoice operations against the local server and its
// web API: columns by kind, ticks, footer and context menu, value and conference edits, added
// items, fees, export; the settled-invoice answer, moves, ad-hoc billing, reprocessing, the
// invalid-invoice message, navigation, a failed save, closing, and card charges between invoices.
#include "BillingWebTest.h"
#include "ConjuntosPermissaoFinanceiro.h"
#include "EditorFinanceiroTeste.h"
#include "FormsTestSupport.h"
#include "RegistersServerTest.h"
#include "VendaModuleTeste.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/ControleFatura.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/AlterarTaxasCCComissoesIntf.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/GridBandedTableView.h"
#include "forms/FormatoNumero.h"
#include "data/DataSetHelper.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ParametrosCadastro.h"
#include "data/ShellUtils.h"
#include "shell/EsperaProcesso.h"

#include <QAction>
#include <QGroupBox>
#include <QMap>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Demo rows take their id from a name: the md5 of the name has 32 hex digits, which the cast turns
// into a uuid. The name is spliced into the SQL inside quotes with no escaping, so pass a plain
// literal that has no quote in it.
QString idDemoFatura(const char* nome) { return valorDemo("SELECT md5('" + QByteArray(nome) + "')::uuid::text"); }

// Everything but closing a client invoice.
class TAutorizacaoSemFechar : public IAutorizacao
{
public:
    bool HasPermission(const QString& p, const QString&) override
    {
        // The second argument is ignored, so the refusal holds whatever value the caller passes
        // with the permission.
        return p != u"{66487711-8091-406F-BB92-08572B2CB8C6}"_s;
    }
    void CheckPermission(const QString& p, const QString& e) override
    {
        // The check asks HasPermission, so both ways of consulting the permission agree: one
        // answers false and the other raises the error with this text.
        if (!HasPermission(p, e))
            throw EValidationError(u"Você não tem permissão para executar esta tarefa."_s);
    }
};


class TTaxasContadas : public IAlterarTaxasCCComissoes
{
public:
    // Counts the request and opens no window. A test keeps its own shared_ptr to the object it
    // registers, so it can read the count after the action has run.
    bool Alterar(const QString&, const QString&, QWidget*) override
    {
        ++chamadas;
        return false;
    }
    int chamadas = 0;
};

// Shared ground for these tests: each editar call builds a data module and an editor on an entry
// that already exists in the database, and the helpers below move through its items or read the
// stored rows back. Comparing the editor's datasets with the stored rows is how the tests tell an
// edit kept on the client from one that has reached the server.
class FinanceiroManFatura : public TBillingWebTest
{
protected:
    void SetUp() override
    {
        TBillingWebTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so it has to be looked at here;
        // without this return the preparation below would still run.
        if (IsSkipped())
            return;
        registrarCadastros();
        // The session is handed the erros list, and the tests read from it the messages of errors
        // raised by editor actions. An error in a triggered action therefore shows up as an entry
        // there and not as an exception in the test body.
        prepararSessaoEditorFinanceiro(erros);
    }
    void TearDown() override
    {
        // The screen handler is cleared first, while the fixture's members still exist. GoogleTest
        // runs TearDown after a skipped or failed SetUp too; the resets below then work on empty
        // pointers, which is harmless.
        SetTratadorExcecaoTela({});
        // The form was built on *dm, so it has to go before the module it refers to.
        form.reset();
        dm.reset();
        TBillingWebTest::TearDown();
    }

    // The editor on the entry, shown on its items page; acao runs while it is open.
    void editar(const QString& id, const std::function<void(TFormFinanceiroMan&)>& acao,
                std::shared_ptr<IAutorizacao> autorizacao = std::make_shared<TAutorizacaoLivre>())
    {
        // A test may call editar several times, in a loop for example. The earlier form goes first
        // because the next line destroys the module that form was using.
        form.reset();
        dm = novoModuloEditorFinanceiro(std::move(autorizacao));
        editarComEditorFinanceiro(
            form, *dm, id,
            [&](TFormFinanceiroMan& f) {
                // The items page is made current before the check below, so acao starts with the
                // items prepared and need not change the page itself.
                f.cxPageControl()->setCurrentWidget(f.TabItens);
                EXPECT_TRUE(f.ItensPreparados());
                // An ASSERT that fails inside acao leaves just that lambda. The rest of editar and
                // the checks written after the call still run, so values filled in by acao need a
                // sensible start value outside it.
                acao(f);
            },
            u"-"_s, [this](TFormFinanceiroMan& f) { f.SetAnalytics(&analytics); });
    }
    // An invoice of new items of a new person, made automatic when asked.
    static QString fatura(const QString& pessoa, const QStringList& valores, QStringList* itens, const char* lado,
                          bool automatica, int dias = 10)
    {
        // The tests count on itens coming back in the order of valores: with {10, 20}, ids[1] is
        // the item worth 20. Two invoices for the same person are kept apart by dias, such as 10
        // for the first and 40 for the second.
        const QString id = NovaFatura(pessoa, valores, itens, lado, dias);
        // The flag is set straight in the table before an editor loads the invoice. It changes
        // what the editor does: a value edit on an automatic invoice is stored at once, and the
        // remove action is not offered. RETURNING 1 makes the UPDATE give back a row.
        if (automatica)
            Consultar("UPDATE financeiro SET gerado_sistema = true WHERE financeiro_id = '" + id.toUtf8() + "' RETURNING 1");
        return id;
    }
    // Looks the items up through the current dm at each call. Every editar call replaces dm, so a
    // reference kept from one editor must not be used in the next.
    TDmFaturaItemClient& itens() { return *dm->FaturaItem(); }
    // A missing item is recorded as a fatal failure, but the ASSERT returns from this helper
    // alone; the caller goes on with the cursor wherever it was.
    void ir(const QString& item) { ASSERT_TRUE(itens().cds->LocateRecordByPk(item)); }
    void focar(TFormFinanceiroMan& f, const QString& item)
    {
        // Sets both positions: the focused row of the grid and the current record of the items
        // dataset. Menu handlers and actions may look at either, so a test that is about "the
        // focused item" needs the two to agree.
        TGridDataController* dc = f.GridViewItens->DataController();
        dc->SetFocusedRecordIndex(dc->FindRecordIndexByKey(item));
        ir(item);
    }
    void marcar(const QString& item)
    {
        // A tick is an ordinary field edit on the item's record, posted to the client dataset.
        // Moving to the item first matters, since Edit works on the current record.
        ir(item);
        itens().cds->Edit();
        itens().SELECIONADO->setAsInteger(1);
        itens().cds->Post();
    }
    static QString valorItem(const QString& item)
    {
        // Reads the stored value, bypassing the editor's datasets. The cast to two decimals fixes
        // the text form, so 25 comes back as "25.00" and can be compared as a string. With no
        // matching row the result is an empty string.
        return Consultar("SELECT valor::numeric(19,2) FROM financeiro_item WHERE financeiro_item_id = '" + item.toUtf8() +
                         "'")
            .value(0);
    }
    static QString faturaDoItem(const QString& item)
    {
        // Tells which invoice owns the item in the database now; the tests on moving, adding and
        // ad-hoc billing use it to prove that a move was really stored, or that a refused one was
        // not.
        return Consultar("SELECT financeiro_id FROM financeiro_item WHERE financeiro_item_id = '" + item.toUtf8() + "'")
            .value(0);
    }
    // Formats the footer total as currency, so 60 is compared as "R$ 60,00".
    static QString rodape(TFormFinanceiroMan& f) { return TFormatoNumero::Moeda().Formatar(f.TotalRodapeItens()); }

    // The module is declared before the form, so if both are still alive at destruction the form
    // goes first, the same order TearDown follows.
    std::unique_ptr<TDmFinanceiro> dm;
    std::unique_ptr<TFormFinanceiroMan> form;
    TAnalyticsEventosEditor analytics;
    QStringList erros;
};

// Builds the reply for a dialog guard: it writes down what the dialog said, then answers with
// resposta. The list is captured by reference, so it must outlive the guard that holds this
// function; the tests declare it just before the guard's block.
TDialogoMensagem::TRespostaAutomatica responder(QStringList& textos, TModalResult resposta)
{
    return [&textos, resposta](TDialogoMensagem& d) -> TModalResult {
        // Title and message become one entry joined by a space: "Fatura sem itens" and its text
        // give "Fatura sem itens Essa fatura não contém mais itens, ...". For a dialog without a
        // title, trimmed() drops the leading space, leaving the bare message.
        textos << QString(d.LabelTitulo()->text() + u' ' + d.LabelMensagem()->text()).trimmed();
        return resposta;
    };
}

} // namespace

// ---- the page by kind ----------------------------------------------------------------------------------

TEST_F(FinanceiroManFatura, ColunasPassageirosEValorConferidoPorTipoDeFatura)
{
    struct Caso
    {
        const char* Entrada;
        bool Conferido, CentroCusto;
        int Passageiros;
        const char* ValorConferido; // empty: not shown
        bool Proxima;
    };
    const Caso casos[] = {
        // Sales 90001 and 90002: two passengers on the ticket, one on the stay and the refund.
        {"faturas-cliente-retencao", false, true, 4, "", true},
        {"editor-itens-fornecedor", true, false, 3, "R$ 1.080,00", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Entrada);
        editar(idDemoFatura(c.Entrada), [&](TFormFinanceiroMan& f) {
            TGridColumn* conferido = f.GridViewItens->GetColumnByFieldName(u"CONFERIDO"_s);
            // The null test lets a column that does not exist count as not shown, so a kind of
            // invoice may either hide the column or lack it.
            EXPECT_EQ(conferido && conferido->Visible(), c.Conferido);
            TGridColumn* centro = f.GridViewItens->GetColumnByFieldName(u"CENTRO_CUSTO"_s);
            EXPECT_EQ(centro && centro->Visible(), c.CentroCusto);
            EXPECT_EQ(centro && centro->VisibleForCustomization(), false) << "not offered, editable or hidden";
            // The tick column leads.
            EXPECT_EQ(f.GridViewItens->VisibleColumns().front()->FieldName(), u"SELECIONADO"_s);
            ASSERT_NE(f.GridViewPassageiros, nullptr);
            EXPECT_EQ(f.GridViewPassageiros->DataController()->DataSet()->RecordCount(), c.Passageiros);
            // Qt compares a null and an empty string as equal, so the empty text in the first case
            // means the label has to be hidden. isVisibleTo asks about the label within its page
            // and does not depend on the window being on screen.
            EXPECT_EQ(f.LabelValorConferido->isVisibleTo(f.TabItens), QString::fromUtf8(c.ValorConferido) != QString());
            if (*c.ValorConferido) {
                EXPECT_EQ(f.LabelValorConferido->text(), u"Valor Conferido: "_s + QString::fromUtf8(c.ValorConferido));
            }
            EXPECT_EQ(f.ButtonProximaFatura->isEnabled(), c.Proxima);
            EXPECT_FALSE(f.ButtonFaturaAnterior->isEnabled());
        });
    }
    // Errors raised inside the editor are collected, not thrown at the test. Without this check a
    // failed load or action could pass unnoticed as long as the other expectations held.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

// ---- ticks, footer, context menu ---------------------------------------------------------------------

TEST_F(FinanceiroManFatura, MarcasRodapeEMenuDeContexto)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s, u"30"_s}, &ids, "C", true);
    editar(id, [&](TFormFinanceiroMan& f) {
        // With nothing ticked the footer adds up the whole invoice, 10 + 20 + 30 = 60. Once the 10
        // and the 20 are ticked it falls to 30, and it goes back to 60 when the ticks are cleared.
        EXPECT_EQ(rodape(f), u"R$ 60,00"_s);
        marcar(ids[0]);
        marcar(ids[1]);
        EXPECT_EQ(rodape(f), u"R$ 30,00"_s) << "the ticked items only";

        // On a ticked item the menu keeps the ticks; on an unticked one it clears them.
        focar(f, ids[1]);
        // The opening handler is called directly, without showing a menu. The first call has the
        // focus on a ticked item and must leave both ticks; the second has it on the unticked
        // third item and must clear them.
        f.MenuItensAbrindo();
        EXPECT_EQ(itens().TotalItensSelecionados(), 2);
        focar(f, ids[2]);
        f.MenuItensAbrindo();
        EXPECT_EQ(itens().TotalItensSelecionados(), 0);
        EXPECT_EQ(rodape(f), u"R$ 60,00"_s);
        ir(ids[2]);
        // With no ticks left, Selecionados falls back to the current record. That is why an action
        // can work on one item the user never ticked.
        const QList<TIDValor> alvo = itens().Selecionados();
        ASSERT_EQ(alvo.size(), 1);
        EXPECT_EQ(alvo.front().ID, ids[2]) << "the menu acts on the focused item";

        f.SelecionarTodosItens();
        EXPECT_EQ(itens().TotalItensSelecionados(), 3);
        // The clear action follows the ticks: it is offered while some exist and hidden again once
        // LimparSelecaoItens has removed them.
        EXPECT_TRUE(f.ActionLimparSelecao->isVisible());
        f.LimparSelecaoItens();
        EXPECT_EQ(itens().TotalItensSelecionados(), 0);
        EXPECT_FALSE(f.ActionLimparSelecao->isVisible());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

// ---- edits ---------------------------------------------------------------------------------------------

TEST_F(FinanceiroManFatura, ValorDeFaturaAutomaticaVaiAoServidorDaManualFicaAteOk)
{
    for (const bool automatica : {true, false}) {
        SCOPED_TRACE(automatica ? "automática" : "manual");
        QStringList ids;
        const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "C", automatica);
        editar(id, [&](TFormFinanceiroMan& f) {
            ir(ids[1]);
            itens().cds->Edit();
            itens().VALOR->setAsCurrency(*Currency::parse(u"25"_s));
            // Setting the value of an automatic invoice can already have ended the edit, so Post
            // is called just when the record is still being edited. On a manual invoice the edit
            // is still open and has to be posted to the client dataset.
            if (itens().cds->State() != TDataSetState::dsBrowse)
                itens().cds->Post();
            // Checked before OK is pressed. The automatic invoice already has 25.00 in the
            // database, while the manual one still has 20.00 there and holds the 25 as a pending
            // change.
            EXPECT_EQ(valorItem(ids[1]), automatica ? u"25.00"_s : u"20.00"_s);
            ir(ids[1]);
            EXPECT_EQ(itens().VALOR->AsCurrency(), *Currency::parse(u"25"_s));
            EXPECT_EQ(itens().cds->ChangeCount() > 0, !automatica) << "an automatic invoice keeps no local edit";
            if (automatica) {
                // The header total follows the stored items: 10 + 25 = 35. The test posts no
                // change to VALOR of the invoice itself.
                EXPECT_EQ(dm->VALOR->AsCurrency(), *Currency::parse(u"35"_s)) << "the invoice read again";
            }
            // For the manual invoice this is the step that sends the pending 25 to the server; for
            // the automatic one the value is already there. The check after the editor therefore
            // expects 25.00 in both.
            f.ActionOkExecute();
        });
        EXPECT_EQ(valorItem(ids[1]), u"25.00"_s);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, ItemConferidoPerguntaAntesDeAlterarOValor)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "F", true);
    // The item is marked as checked in the table before the editor opens, so the editor loads it
    // in that state and has a reason to ask.
    Consultar("UPDATE financeiro_item SET conferido = true WHERE financeiro_item_id = '" + ids[0].toUtf8() + "' RETURNING 1");
    editar(id, [&](TFormFinanceiroMan& f) {
        EXPECT_TRUE(f.GridViewItens->GetColumnByFieldName(u"CONFERIDO"_s)->Visible());
        struct Caso
        {
            TModalResult Resposta;
            const char* Servidor;
        };
        // The order matters: the refusal leaves the item at 10.00, so the second round starts from
        // the same value and its 15.00 can come from nothing but the accepted edit.
        for (const Caso c : {Caso{mrCancel, "10.00"}, Caso{mrOk, "15.00"}}) {
            QStringList perguntas;
            {
                // The guard lives just for this block. The question comes while the value is being
                // set, with no Post in the test, so the answer has to be in place before
                // setAsCurrency.
                const TRespostaAutomaticaDialogo resposta(responder(perguntas, c.Resposta));
                ir(ids[0]);
                itens().cds->Edit();
                itens().VALOR->setAsCurrency(*Currency::parse(u"15"_s));
            }
            EXPECT_EQ(perguntas, QStringList{u"Este item está conferido nesta fatura. Deseja continuar?"_s});
            EXPECT_EQ(valorItem(ids[0]), QString::fromLatin1(c.Servidor));
            ir(ids[0]);
            // After a refusal the dataset has to show 10.00 again, not the 15 that was typed. In
            // both rounds the record must also be back in browse state, so no half-made edit is
            // left for the next round.
            EXPECT_EQ(itens().VALOR->AsCurrency(), *Currency::parse(QString::fromLatin1(c.Servidor)));
            EXPECT_EQ(itens().cds->State(), TDataSetState::dsBrowse);
        }
        // The conference itself goes to the server and back.
        ir(ids[1]);
        itens().cds->Edit();
        itens().CONFERIDO->setAsBoolean(true);
        EXPECT_EQ(Consultar("SELECT conferido FROM financeiro_item WHERE financeiro_item_id = '" + ids[1].toUtf8() + "'"),
                  QStringList{u"t"_s});
        // The first item is still checked and now worth 15, and the second has just been checked
        // with 20, so the label shows 35,00. The flag was stored by the assignment alone, as the
        // query above shows before any Post.
        EXPECT_EQ(f.LabelValorConferido->text(), u"Valor Conferido: R$ 35,00"_s);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, TaxasDeDoisItensMarcadosAvisamEAbremNada)
{
    auto taxas = std::make_shared<TTaxasContadas>();
    // The registry is shared by the whole process, so the counter has to be removed at the end of
    // the test; otherwise later code asking for this interface would reach it.
    TAppRegistry::Instance().Add<IAlterarTaxasCCComissoes>(taxas, true);
    editar(idDemoFatura("editor-itens-fornecedor"), [&](TFormFinanceiroMan& f) {
        // Ticks each item of the demo invoice, which gives the action the several-items selection
        // it must refuse.
        TDataSetHelper::ForEach(*itens().cds, [&] {
            itens().cds->Edit();
            itens().SELECIONADO->setAsInteger(1);
            itens().cds->Post();
        });
        QStringList avisos;
        {
            const TRespostaAutomaticaDialogo ok(responder(avisos, mrOk));
            f.ActionAlterarTaxas->trigger();
        }
        EXPECT_EQ(avisos, QStringList{u"Não é possível alterar taxas CC e comissões com mais de um item selecionado."_s});
        // The warning has to come before the dialog is reached, so the counter stays at zero.
        // Clearing the ticks then leaves the current item as the one target, and the same action
        // makes the count 1.
        EXPECT_EQ(taxas->chamadas, 0);
        // One item alone reaches the dialog.
        f.LimparSelecaoItens();
        f.ActionAlterarTaxas->trigger();
        EXPECT_EQ(taxas->chamadas, 1);
    });
    TAppRegistry::Instance().Remove<IAlterarTaxasCCComissoes>();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, ExportacaoEmTextoNaoTrocaOsEstilosAEmExcelTroca)
{
    QTemporaryDir pasta;
    // With this parameter on, the export does not stop to ask about expanding the details. The
    // question has its own test further down, which turns the parameter off.
    GetParamManager().SetParamValue(TParametrosCadastro::ParamNaoPerguntarExportarDetalhes(), true);
    editar(idDemoFatura("editor-itens-fornecedor"), [&](TFormFinanceiroMan& f) {
        struct Caso
        {
            int Tipo;
            const char* Arquivo;
            bool Exportando;
        };
        for (const Caso c : {Caso{teTexto, "itens.txt", false}, Caso{teExcel, "itens.xlsx", true}}) {
            SCOPED_TRACE(c.Arquivo);
            // The file choice is a replaceable global function, so the export runs without a file
            // dialog. This lambda refers to locals of the test and of the loop, so the standard
            // function must be put back before they are gone.
            EscolhaArquivoExportacao() = [&](const TPedidoArquivoExportacao&) { return pasta.filePath(QString::fromLatin1(c.Arquivo)); };
            bool exportando = false;
            std::optional<QColor> cor;
            // The state of interest exists just while the export is running, so it is copied
            // inside this hook; after ExportarItens returns, the styles are already back.
            f.OnAntesExportarItens = [&] {
                exportando = f.Exportando();
                cor = f.GridViewItens->GetColumnByFieldName(u"VALOR"_s)->Style().Color();
            };
            analytics.eventos.clear();
            f.ExportarItens(c.Tipo);
            EXPECT_EQ(exportando, c.Exportando);
            // The text export must keep the editing colour and the Excel export must replace it.
            // An empty optional never equals a colour, so in the text case this also proves the
            // hook ran; in the Excel case the expected true in exportando does that.
            EXPECT_EQ(cor == TDmRepositorioDx::Instance().cxStyleEdicaoGrid.Color(), !c.Exportando);
            EXPECT_FALSE(f.Exportando());
            EXPECT_EQ(f.GridViewItens->GetColumnByFieldName(u"VALOR"_s)->Style().Color(),
                      TDmRepositorioDx::Instance().cxStyleEdicaoGrid.Color());
            EXPECT_TRUE(QFile::exists(pasta.filePath(QString::fromLatin1(c.Arquivo))));
            // Events were cleared just before the export, so the count of 1 means one event for
            // each export and not one for the whole test.
            EXPECT_EQ(analytics.eventos.size(), 1);
            EXPECT_TRUE(analytics.eventos.value(0).startsWith(u"Consulta Exportada|"_s));
        }
    });
    EscolhaArquivoExportacao() = EscolherArquivoExportacaoPadrao;
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

// ---- add-items mode -------------------------------------------------------------------------------------

TEST_F(FinanceiroManFatura, ItemAdicionadoSaiDaPesquisaEEntraNaFatura)
{
    const QString pessoa = NovaPessoa();
    QStringList daqui, outros;
    const QString id = fatura(pessoa, {u"10"_s}, &daqui, "C", true, 10);
    // The second invoice belongs to the same person and is due later. Its two items are what the
    // search grid is expected to list for the first invoice.
    fatura(pessoa, {u"5"_s, u"7"_s}, &outros, "C", true, 40);
    editar(id, [&](TFormFinanceiroMan& f) {
        f.EntrarModoAdicionarItens();
        EXPECT_TRUE(f.ModoAdicionarItens());
        EXPECT_TRUE(f.GroupAdicionarItens->isVisibleTo(f.TabItens));
        EXPECT_FALSE(f.GridViewItens->GetColumnByFieldName(u"SELECIONADO"_s)->Visible());
        EXPECT_TRUE(f.ActionVoltar->isVisible());
        EXPECT_FALSE(f.ActionAdicionarItens->isVisible());
        TGridDataController* dc = f.GridViewFaturaItemPesquisa->DataController();
        ASSERT_EQ(dc->RecordCount(), 2);
        // The focused row of the search grid decides which item is added. The item worth 7 is
        // chosen, leaving the 5 as the one that must stay in the search.
        dc->SetFocusedRecordIndex(dc->FindRecordIndexByKey(outros[1]));
        f.AdicionarItemAFatura();
        // The item changes invoice in the database at once, while the editor is still open and
        // before any OK. The checks that follow make sure the client agrees: one row fewer in the
        // search, where -1 means the key is not found, and one more in the invoice.
        EXPECT_EQ(faturaDoItem(outros[1]), id);
        EXPECT_EQ(dc->RecordCount(), 1);
        EXPECT_EQ(dc->FindRecordIndexByKey(outros[1]), -1);
        EXPECT_EQ(itens().cds->RecordCount(), 2);
        EXPECT_TRUE(itens().cds->LocateRecordByPk(outros[1]));
        // The invoice's 10 plus the added 7 give 17.
        EXPECT_EQ(dm->VALOR->AsCurrency(), *Currency::parse(u"17"_s));
        f.SairModoAdicionarItens();
        EXPECT_FALSE(f.GroupAdicionarItens->isVisibleTo(f.TabItens));
        EXPECT_TRUE(f.GridViewItens->GetColumnByFieldName(u"SELECIONADO"_s)->Visible());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, FaturaLiquidadaAoAdicionarRemoveALiquidacaoOuSaiDoModo)
{
    for (const bool aceita : {true, false}) {
        SCOPED_TRACE(aceita ? "aceita" : "recusada");
        const QString pessoa = NovaPessoa();
        QStringList daqui, outros;
        const QString id = fatura(pessoa, {u"10"_s}, &daqui, "C", true, 10);
        fatura(pessoa, {u"5"_s}, &outros, "C", true, 40);
        // The settlement date is written before the editor opens, so the editor loads an invoice
        // that is already settled and adding an item to it has to lead to the question.
        Consultar("UPDATE financeiro SET liquidacao = current_date WHERE financeiro_id = '" + id.toUtf8() +
                  "' RETURNING 1");
        editar(id, [&](TFormFinanceiroMan& f) {
            f.EntrarModoAdicionarItens();
            TGridDataController* dc = f.GridViewFaturaItemPesquisa->DataController();
            dc->SetFocusedRecordIndex(dc->FindRecordIndexByKey(outros[0]));
            QStringList perguntas;
            {
                // One answer serves whatever dialogs the addition opens, and the checks below look
                // at the first of them. Accepting clears the settlement, moves the item and stays
                // in add mode; refusing keeps the settlement, leaves the item where it was and
                // leaves add mode.
                const TRespostaAutomaticaDialogo resposta(responder(perguntas, aceita ? mrOk : mrCancel));
                f.AdicionarItemAFatura();
            }
            ASSERT_FALSE(perguntas.isEmpty());
            EXPECT_TRUE(perguntas.front().contains(u"Esta fatura está liquidada."_s));
            EXPECT_EQ(faturaDoItem(outros[0]) == id, aceita);
            // PostgreSQL booleans come back as the texts "t" and "f". Here "t" means the
            // settlement date is now null.
            EXPECT_EQ(Consultar("SELECT liquidacao IS NULL FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"),
                      QStringList{aceita ? u"t"_s : u"f"_s});
            EXPECT_EQ(f.ModoAdicionarItens(), aceita);
        });
    }
}

// ---- operations -------------------------------------------------------------------------------------------

TEST_F(FinanceiroManFatura, MoverTodosOsItensFechaOEditorComFaturaSemItens)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "F", true);
    QStringList mensagens;
    TModalResult resultado = mrNone;
    editar(id, [&](TFormFinanceiroMan& f) {
        // Replaces the date prompt of the move, so the action gets a date 45 days ahead without
        // showing anything.
        f.EscolherDataMover = [] { return QDate::currentDate().addDays(45); };
        f.SelecionarTodosItens();
        const TRespostaAutomaticaDialogo ok(responder(mensagens, mrOk));
        f.ActionMoverItens->trigger();
        // The result is read while the form is still alive. The move emptied the invoice, so the
        // editor has to have set mrOk by itself; the test presses no OK.
        resultado = f.ModalResult();
    });
    EXPECT_EQ(mensagens, QStringList{u"Fatura sem itens Essa fatura não contém mais itens, portanto será excluída."_s});
    EXPECT_EQ(resultado, mrOk);
    EXPECT_NE(faturaDoItem(ids[0]), id);
    // Both items were moved in one action with one date, so they must land together in one invoice
    // and not in one each.
    EXPECT_EQ(faturaDoItem(ids[0]), faturaDoItem(ids[1]));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, SalvamentoRecusadoImpedeAMovimentacao)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "F", true);
    bool perguntouData = false;
    editar(id, [&](TFormFinanceiroMan& f) {
        f.EscolherDataMover = [&] {
            perguntouData = true;
            return QDate::currentDate().addDays(45);
        };
        // Someone else changed the entry: this editor's save is refused.
        Consultar("UPDATE financeiro SET observacoes = 'de outro usuário' WHERE financeiro_id = '" + id.toUtf8() +
                  "' RETURNING 1");
        // The unsaved note gives the editor something to save. The move saves first, and that save
        // clashes with the note written directly to the table just above, so the move must stop
        // before it asks for a date and before it touches the items.
        dm->OBSERVACOES->setAsString(u"deste editor"_s);
        focar(f, ids[0]);
        const TRespostaAutomaticaDialogo ok([](TDialogoMensagem&) { return mrOk; });
        f.ActionMoverItens->trigger();
    });
    EXPECT_FALSE(perguntouData);
    EXPECT_EQ(faturaDoItem(ids[0]), id);
    // Exactly one error is expected: the refused save is reported once, and the abandoned move
    // adds nothing to it.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.front().contains(u"modificados por outro usuário"_s)) << erros.front().toStdString();
}

TEST_F(FinanceiroManFatura, FaturarAvulsoSemMarcasUsaOItemFocadoEAbreANovaFatura)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "C", true);
    QStringList perguntas;
    QString nova;
    editar(id, [&](TFormFinanceiroMan& f) {
        // Takes the place of opening an editor on the new invoice. It receives the data module
        // already on that invoice, so the test can note the new id and check that its value is the
        // 20 of the item that was billed.
        f.EditarFaturaAvulsa = [&](TDmFinanceiro& d) {
            nova = d.FINANCEIRO_ID->AsString();
            EXPECT_EQ(d.VALOR->AsCurrency(), *Currency::parse(u"20"_s));
            return true;
        };
        focar(f, ids[1]);
        const TRespostaAutomaticaDialogo sim(responder(perguntas, mrOk));
        f.ActionFaturarAvulso->trigger();
        // The billed item has left this invoice, so the editor that stays open must list just the
        // remaining 10.
        EXPECT_EQ(itens().cds->RecordCount(), 1);
    });
    EXPECT_EQ(perguntas, QStringList{u"Faturar avulso o item selecionado no valor total de R$ 20,00?"_s});
    ASSERT_FALSE(nova.isEmpty());
    EXPECT_EQ(faturaDoItem(ids[1]), nova);
    EXPECT_EQ(analytics.eventos.filter(u"Faturar Avulso|"_s).size(), 1);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, RecalcularRegistraOEventoComQualquerResposta)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "C", true);
    // Its due date now points the billing rule at another invoice.
    Consultar("UPDATE financeiro_item SET vencimento = current_date + 30 WHERE financeiro_item_id = '" +
              ids[0].toUtf8() + "' RETURNING 1");
    editar(id, [&](TFormFinanceiroMan& f) {
        // Cancel comes first because OK takes the item out of the invoice; in the other order
        // there would be no item left to focus in the second round. The events are cleared in each
        // round so each answer is judged alone.
        for (const TModalResult r : {mrCancel, mrOk}) {
            analytics.eventos.clear();
            focar(f, ids[0]);
            QStringList perguntas;
            {
                const TRespostaAutomaticaDialogo resposta(responder(perguntas, r));
                f.ActionRecalcularVencimento->trigger();
            }
            EXPECT_EQ(perguntas.value(0), u"Os itens selecionados serão movidos para uma fatura baseado na regra de "
                                          "faturamento Deseja prosseguir?"_s);
            // The event is the same for both answers, so it records that the operation was
            // requested and says nothing about whether the item moved. The move itself is checked
            // in the database after the editor closes.
            EXPECT_EQ(analytics.eventos,
                      QStringList{u"Itens recalculados na fatura|Recalcular vencimento dos itens selecionados|1|"
                                  "Fatura Cliente"_s});
        }
    });
    EXPECT_NE(faturaDoItem(ids[0]), id) << "Yes took the item through the billing rule";
    // The item that was not selected stays put, which shows that the rule ran for the focused item
    // and not for the whole invoice.
    EXPECT_EQ(faturaDoItem(ids[1]), id);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, FaturaInvalidaListaSoAsCategoriasAdicionadasAMao)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s}, &ids, "C", true);
    // Adds a category by hand, marked with the origin 'manual'. The message has to list this one
    // and leave out those that came with the invoice.
    Consultar("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor, origem) VALUES ('" +
              id.toUtf8() + "', '" + billingdemo::Despesa.toUtf8() + "', 'D', 30, 'manual') RETURNING 1");
    Consultar("UPDATE financeiro SET fatura_invalida = true WHERE financeiro_id = '" + id.toUtf8() + "' RETURNING 1");
    // The category's name is read from the table, so the test does not depend on how the demo data
    // spells it.
    const QString manual = Consultar("SELECT descricao FROM categoria_financeiro WHERE categoria_financeiro_id = '" +
                                     billingdemo::Despesa.toUtf8() + "'")
                               .value(0);
    editar(id, [&](TFormFinanceiroMan& f) {
        EXPECT_FALSE(f.LabelAviso->isHidden());
        EXPECT_EQ(f.LabelAviso->text(), u"Fatura inválida. Clique aqui para mais informações."_s);
        QStringList mensagens;
        {
            const TRespostaAutomaticaDialogo ok(responder(mensagens, mrOk));
            f.AvisoClicado();
        }
        ASSERT_EQ(mensagens.size(), 1);
        // Line breaks arrive as HTML tags. Turning them into newlines lets the next checks count
        // entries as lines that begin with "- ", and one such line is the right number for the one
        // category added by hand.
        const QString texto = QString(mensagens.front()).replace(u"<br>"_s, u"\n"_s);
        EXPECT_TRUE(texto.startsWith(u"Fatura inválida"_s)) << texto.toStdString();
        EXPECT_EQ(texto.count(u"\n- "_s), 1) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"- "_s + manual)) << texto.toStdString();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, NavegarDescartaAEdicaoESaiDoModoAdicionar)
{
    const QString pessoa = NovaPessoa();
    QStringList a, b;
    const QString primeira = fatura(pessoa, {u"10"_s}, &a, "C", true, 10);
    // Same person, later due date: this is the invoice the next button should reach. As the last
    // of the two, it must then have its own next button disabled.
    const QString segunda = fatura(pessoa, {u"20"_s, u"30"_s}, &b, "C", true, 40);
    editar(primeira, [&](TFormFinanceiroMan& f) {
        EXPECT_TRUE(f.ButtonProximaFatura->isEnabled());
        // Two things are left open on purpose before navigating: an unsaved note and the add-items
        // mode. Moving to the next invoice must drop both, and coming back must load the first
        // invoice without the note.
        dm->OBSERVACOES->setAsString(u"não salvo"_s);
        f.EntrarModoAdicionarItens();
        f.ButtonProximaFatura->click();
        EXPECT_EQ(dm->FINANCEIRO_ID->AsString(), segunda);
        EXPECT_FALSE(f.ModoAdicionarItens());
        EXPECT_EQ(itens().cds->RecordCount(), 2);
        EXPECT_TRUE(f.ButtonFaturaAnterior->isEnabled());
        EXPECT_FALSE(f.ButtonProximaFatura->isEnabled());
        // The footer belongs to the newly loaded invoice: 20 + 30 = 50.
        EXPECT_EQ(rodape(f), u"R$ 50,00"_s);
        f.ButtonFaturaAnterior->click();
        EXPECT_EQ(dm->FINANCEIRO_ID->AsString(), primeira);
        EXPECT_EQ(dm->OBSERVACOES->AsString(), QString());
    });
    // coalesce makes a null note and an empty one equal, so the check asks just whether the
    // discarded text reached the table.
    EXPECT_EQ(Consultar("SELECT coalesce(observacoes, '') FROM financeiro WHERE financeiro_id = '" + primeira.toUtf8() +
                        "'"),
              QStringList{QString()});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, ErroAoFecharFaturaFechaOEditorEMostraAMensagem)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s}, &ids, "C", true);
    // Both variables start with values other than the expected ones, so the checks after the
    // editor fail if the lambda never got as far as the click.
    bool aberto = true;
    TModalResult resultado = mrNone;
    editar(
        id,
        [&](TFormFinanceiroMan& f) {
            EXPECT_TRUE(f.ButtonFecharFatura->isVisibleTo(&f));
            EXPECT_FALSE(f.ButtonReabrirFatura->isVisibleTo(&f));
            const TRespostaAutomaticaDialogo sim([](TDialogoMensagem&) { return mrOk; });
            // The dialog is answered with OK, so what stops the closing is the authorization
            // passed to editar and not the user's answer. The error must close the editor with
            // mrCancel and leave the invoice open in the database.
            f.ButtonFecharFatura->click();
            aberto = f.isVisible();
            resultado = f.ModalResult();
        },
        std::make_shared<TAutorizacaoSemFechar>());
    EXPECT_FALSE(aberto);
    EXPECT_EQ(resultado, mrCancel);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_FALSE(erros.front().isEmpty());
    EXPECT_EQ(Consultar("SELECT fatura_fechada FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"),
              QStringList{u"f"_s});
}

TEST_F(FinanceiroManFatura, FaturaFechadaNoServidorPerguntaUmaVezAposRelerAFatura)
{
    // Each answer gets an invoice of its own, because accepting reopens the invoice and stores the
    // new value, which would spoil the starting point of the other round.
    for (const TModalResult resposta : {mrCancel, mrOk}) {
        SCOPED_TRACE(resposta == mrOk ? "reaberta" : "recusada");
        QStringList ids;
        const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "C", true);
        editar(id, [&](TFormFinanceiroMan&) {
            // Closed elsewhere: the editor still shows it open.
            Consultar("UPDATE financeiro SET fatura_fechada = true WHERE financeiro_id = '" + id.toUtf8() + "' RETURNING 1");
            QStringList perguntas;
            {
                const TRespostaAutomaticaDialogo r(responder(perguntas, resposta));
                ir(ids[1]);
                itens().cds->Edit();
                // The invoice is automatic, so setting the value goes to the server, and that is
                // where the editor finds out that the invoice is closed. No Post is needed for the
                // question to appear.
                itens().VALOR->setAsCurrency(*Currency::parse(u"25"_s));
            }
            ASSERT_FALSE(perguntas.isEmpty());
            EXPECT_TRUE(perguntas.front().startsWith(u"A fatura está fechada"_s)) << perguntas.front().toStdString();
            EXPECT_EQ(valorItem(ids[1]), resposta == mrOk ? u"25.00"_s : u"20.00"_s);
            // The answer decides two stored facts together: OK reopens the invoice and stores
            // 25.00, while Cancel leaves it closed with the item still at 20.00.
            EXPECT_EQ(Consultar("SELECT fatura_fechada FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'"),
                      QStringList{resposta == mrOk ? u"f"_s : u"t"_s});
        });
    }
}

TEST_F(FinanceiroManFatura, CompraDoCartaoVaiParaAProximaFaturaEVoltaAFaturaLiquidadaRecusa)
{
    // Puts a value between single quotes for the SQL below without escaping it, which is enough
    // for the ids it is used with. The return type is spelled out so that the lambda yields a real
    // QString and not an expression that refers to its temporaries.
    const auto sql = [](const QString& t) -> QString { return u'\'' + t + u'\''; };
    const QString operadora = u"b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d01"_s;
    // The card is a new account with a random description, so its invoices and charges do not mix
    // with those of other cards. Its due day of 20 matches the dates of the invoices created
    // below.
    const QString cartao = Consultar(
        "INSERT INTO conta (descricao, tipo, fechamento_fatura, vencimento_fatura, operadora_cartao_id, empresa_cartao_id) "
        "VALUES ('Cartão ' || gen_random_uuid()::text, 'CCR', 10, 20, " + sql(operadora).toUtf8() + ", " +
        sql(financedemo::EmpresaCentral).toUtf8() + ") RETURNING conta_id").value(0);
    Consultar("INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES (" + sql(cartao).toUtf8() + ", " +
              sql(financedemo::EmpresaCentral).toUtf8() + ") RETURNING 1");
    // The shared accounts module is dropped once the card has been inserted, so that an earlier
    // copy loaded without this card is not what the editor uses.
    descartarCompartilhado<TDmConta>();
    const auto faturaCartao = [&](const char* vencimento) {
        return Consultar("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                         "pessoa_id, tipo) VALUES (" + sql(financedemo::EmpresaCentral).toUtf8() + ", 'Fatura', '" +
                         vencimento + "', 0, 0, 'D', " + sql(operadora).toUtf8() +
                         ", 'fatura_cartao_credito') RETURNING financeiro_id").value(0);
    };
    const QString marco = faturaCartao("2031-03-20"), abril = faturaCartao("2031-04-20");
    // The purchase is worth 60, the sum of the three charges below. The person constant goes in
    // without sql(), unlike the ids around it, so it has to be a complete SQL expression already.
    const QString compra = Consultar(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, liquidacao) "
        "VALUES (" + sql(financedemo::EmpresaCentral).toUtf8() + ", 'Compras', '2031-03-05', 60, 60, 'D', " +
        billingdemo::Imobiliaria.toUtf8() + ", '2031-03-05') RETURNING financeiro_id").value(0);
    // A charge ties three rows together: the purchase, the card account and the invoice in which
    // it is billed. Moving it between invoices changes fatura_cartao_id, which is what
    // faturaDoMovimento reads.
    const auto movimento = [&](const QString& fatura, const char* valor) {
        return Consultar("INSERT INTO conta_movimento (financeiro_id, conta_id, fatura_cartao_id, forma_pagamento_id, "
                         "data, valor) VALUES (" + sql(compra).toUtf8() + ", " + sql(cartao).toUtf8() + ", " +
                         sql(fatura).toUtf8() + ", " + sql(QString::fromLatin1(TDmFormaPagamento::CartaoCredito)).toUtf8() +
                         ", '2031-03-05', " + valor + ") RETURNING conta_movimento_id").value(0);
    };
    const QString primeiro = movimento(marco, "-10");
    // The second charge in March, and the one in April, keep both invoices from becoming empty
    // when the first charge leaves. The last test shows that moving the sole charge of an invoice
    // leads to a question.
    movimento(marco, "-20");
    movimento(abril, "-30");
    const auto faturaDoMovimento = [&](const QString& m) {
        return Consultar("SELECT fatura_cartao_id FROM conta_movimento WHERE conta_movimento_id = '" + m.toUtf8() + "'")
            .value(0);
    };
    // To April and back to March, each from its invoice's editor.
    const std::pair<QString, bool> passos[] = {{marco, true}, {abril, false}};
    for (const auto& [fatura, proxima] : passos) {
        editar(fatura, [&](TFormFinanceiroMan& f) {
            EXPECT_EQ(f.TabGroup->currentWidget(), f.TabItensFatura);
            // The action works on the current row of the card details, so the charge is located
            // first. After the move the same search must fail, because the list belongs to the
            // invoice being edited and has to be refreshed.
            ASSERT_TRUE(dm->cdsFaturaCartaoDetalhes->Locate(u"CONTA_MOVIMENTO_ID"_s, primeiro));
            (proxima ? f.ActionMoverCartaoProxima : f.ActionMoverCartaoAnterior)->trigger();
            EXPECT_FALSE(dm->cdsFaturaCartaoDetalhes->Locate(u"CONTA_MOVIMENTO_ID"_s, primeiro));
        });
        // The second step needs the first to have worked, since it opens April and looks for the
        // charge there. After both, the charge is back in March, which is where the part about the
        // settled invoice expects it.
        EXPECT_EQ(faturaDoMovimento(primeiro), proxima ? abril : marco);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();

    // Settled after the moves above, because the rule under test would have refused the first of
    // them. Clean errors are checked just before, so the single message below belongs to this
    // attempt.
    Consultar("UPDATE financeiro SET liquidacao = '2031-03-20' WHERE financeiro_id = '" + marco.toUtf8() + "' RETURNING 1");
    editar(marco, [&](TFormFinanceiroMan& f) {
        ASSERT_TRUE(dm->cdsFaturaCartaoDetalhes->Locate(u"CONTA_MOVIMENTO_ID"_s, primeiro));
        f.ActionMoverCartaoProxima->trigger();
    });
    EXPECT_EQ(erros, QStringList{u"Não é possível mover uma movimentação de uma fatura liquidada."_s});
    EXPECT_EQ(faturaDoMovimento(primeiro), marco);
}

TEST_F(FinanceiroManFatura, ConferenciaViaArquivoRecusaLiquidadaEPendenciasEConfereOsDocumentos)
{
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "F", true);
    // The first item sold under a document the file lists.
    Consultar("WITH p AS (INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, documento) "
              "VALUES (md5('faturas-cliente-venda')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a', "
              "md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date, 'TKT-' || left(md5(random()::text), 12)) "
              "RETURNING vendas_produtos_id, documento) UPDATE financeiro_item SET vendas_produtos_id = "
              "(SELECT vendas_produtos_id FROM p) WHERE financeiro_item_id = '" + ids[0].toUtf8() + "' RETURNING 1");
    // The document has a random part, so it is read back from the database in order to write the
    // same text into the file.
    const QString documento = Consultar("SELECT vp.documento FROM financeiro_item fi JOIN vendas_produtos vp USING "
                                        "(vendas_produtos_id) WHERE fi.financeiro_item_id = '" + ids[0].toUtf8() + "'")
                                  .value(0);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"extrato.txt"_s);
    {
        // The block closes the file before the import starts, so its content has been flushed to
        // disk by the time it is read.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(documento.toUtf8() + "\n");
    }
    // Swaps the waiting object for one whose wait returns at once, so the test does not sit
    // through pauses. The factory is global and is set back to null after the editor closes.
    TEsperaProcesso::SetFabrica([](QObject*) {
        struct TSemEspera : TEsperaProcesso
        {
            void Aguardar(int) override {}
        };
        return std::make_unique<TSemEspera>();
    });
    const QString abridor = TShellUtils::Opener();
    // "true" is the Unix command that does nothing and succeeds, so whatever the import opens
    // starts no viewer. The previous opener was kept above and is put back at the end.
    TShellUtils::SetOpener(u"true"_s);
    editar(id, [&](TFormFinanceiroMan& f) {
        int escolhas = 0;
        f.EscolherArquivoConferencia = [&] {
            ++escolhas;
            return arquivo;
        };
        EXPECT_TRUE(f.ActionConferenciaArquivo->isVisible());
        // Refusals before any file is asked for.
        dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        f.ActionConferenciaArquivo->trigger();
        dm->LIQUIDACAO->Clear();
        ir(ids[1]);
        itens().cds->Edit();
        itens().DESCRICAO->setAsString(u"alterado"_s);
        itens().cds->Post();
        f.ActionConferenciaArquivo->trigger();
        // The two refusals must come in this order, and the counter below proves that neither
        // attempt got as far as asking for a file.
        EXPECT_EQ(erros, (QStringList{u"Não é possível conferir faturas liquidadas."_s,
                                      u"Existem alterações pendentes nos itens, salve ou cancele antes de continuar."_s}));
        EXPECT_EQ(escolhas, 0);
        erros.clear();
        // The pending description has to be undone, or the third attempt would be refused like the
        // second. The errors were emptied for the same reason: the last check of the test wants
        // none.
        itens().cds->CancelUpdates();
        f.ActionConferenciaArquivo->trigger();
        EXPECT_EQ(escolhas, 1);
        // The file lists the document of the first item alone, so the checked total is that item's
        // 10 and not 30.
        EXPECT_EQ(f.LabelValorConferido->text(), u"Valor Conferido: R$ 10,00"_s) << "the invoice read again";
    });
    TShellUtils::SetOpener(abridor);
    TEsperaProcesso::SetFabrica(nullptr);
    // Ordering by value gives the 10 first and the 20 second, so the expected pair reads: listed
    // item checked, other item not.
    EXPECT_EQ(Consultar("SELECT conferido FROM financeiro_item WHERE financeiro_item_id IN " + Lista(ids) +
                        " ORDER BY valor"),
              (QStringList{u"t"_s, u"f"_s}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

// ---- double click, Delete key, fee permission, styles --------------------------------------------------

namespace {

// A module that records what it was asked to open.
template <class Base> class TModuloAberturas : public Base
{
public:
    using Base::Editar;
    // Notes the id and reports success without opening an editor. The using declaration above
    // keeps the other Editar overloads of the base reachable, which this override would otherwise
    // hide.
    bool Editar(const QString& ID) override
    {
        Abertos << ID;
        return true;
    }
    QStringList Abertos;
};

class TModuloExtratoTeste : public TModuloAberturas<TEntityModule>
{
public:
    TModuloExtratoTeste()
    {
        // The module takes the id under which the editor looks for the statement module. Without a
        // permission requirement, the double click reaches it whatever the session allows.
        SetID(QString::fromLatin1(TFormFinanceiroMan::ModuleIDExtratoCVC));
        SetRequirePermission(false);
        SetInMenu(false);
    }
};

template <class T> T& registrarModulo(const char* id)
{
    // Reuses a module already registered under the id, else creates one. T has to give itself that
    // same id, because Criar is not told it, and the second lookup would find nothing otherwise.
    if (!ModuleManager().FindModule(QString::fromLatin1(id)))
        ModuleManager().RegisterModule(std::unique_ptr<TModule>(TModule::Criar<T>()));
    // The cast also fails when a module of another class already holds the id, so the check below
    // reports a real module standing where the recording one was wanted.
    auto* m = dynamic_cast<T*>(ModuleManager().FindModule(QString::fromLatin1(id)));
    EXPECT_NE(m, nullptr) << id;
    return *m;
}

// Every permission but the given one.
class TAutorizacaoSem : public TAutorizacaoSemFechar
{
public:
    explicit TAutorizacaoSem(QString negada) : FNegada(std::move(negada)) {}
    // Replaces the rule of the base class and does not add to it: closing an invoice is allowed
    // here unless that is the permission named in the constructor.
    bool HasPermission(const QString& p, const QString&) override { return p != FNegada; }
    void CheckPermission(const QString& p, const QString& e) override
    {
        if (!HasPermission(p, e))
            throw EValidationError(u"Você não tem permissão para executar esta tarefa."_s);
    }

private:
    QString FNegada;
};

} // namespace

TEST_F(FinanceiroManFatura, DuploCliqueAbreOExtratoAVendaOuOSaldoPendente)
{
    // The finance module with its permission set, as the program's catalogue registers it.
    TAppRegistry& registro = TAppRegistry::Instance();
    // The registration found before the test is kept so that the end of the test can put it back,
    // or remove the entry if there was none.
    const auto conjuntosAntes = registro.TryGet<IModulePermissionSets>();
    registro.Add<IModulePermissionSets>(
        std::shared_ptr<IModulePermissionSets>(&ConjuntosPermissaoFinanceiro(), [](IModulePermissionSets*) {}), true);
    auto& extratos = registrarModulo<TModuloExtratoTeste>(TFormFinanceiroMan::ModuleIDExtratoCVC);
    auto& vendas = TVendaModuleTeste::Registrado();
    // A recording finance module stands in for the real one for this test only: the modules go
    // when it ends.
    ASSERT_EQ(TFinanceiroModule::Instancia(), nullptr) << "another test left the finance module registered";
    auto& financeiro = registrarModulo<TModuloAberturas<TFinanceiroModule>>(TFinanceiroModule::ModuleIDFinanceiro);
    QStringList ids;
    const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s, u"30"_s, u"40"_s}, &ids, "C", true);
    const QString venda = valorDemo("SELECT md5('faturas-cliente-venda')::uuid::text");
    const QString saldo = idDemoFatura("faturas-cliente-retencao");
    const QString extrato = valorDemo("SELECT gen_random_uuid()::text");
    // Creates a product in the demo sale and links the item to it in a single statement. The item
    // has no direct link to the sale; the editor has to get there through the product.
    const auto vincularVenda = [&](const QString& item) {
        Consultar("WITH p AS (INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio) "
                  "VALUES ('" + venda.toUtf8() + "', '39476d8f-d375-4daa-94ea-4136da2be63a', "
                  "md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date) RETURNING vendas_produtos_id) "
                  "UPDATE financeiro_item SET vendas_produtos_id = (SELECT vendas_produtos_id FROM p) "
                  "WHERE financeiro_item_id = '" + item.toUtf8() + "' RETURNING 1");
    };
    // The column name is spliced in as it is, so it must be a literal from this test; the value
    // goes between quotes and is used here for ids.
    const auto definir = [&](const QString& item, const char* coluna, const QString& valor) {
        Consultar("UPDATE financeiro_item SET " + QByteArray(coluna) + " = '" + valor.toUtf8() +
                  "' WHERE financeiro_item_id = '" + item.toUtf8() + "' RETURNING 1");
    };
    // 0: statement and sale; 1: sale and pending balance; 2: pending balance; 3: nothing to open.
    vincularVenda(ids[0]);
    definir(ids[0], "cvc_extrato_id", extrato);
    vincularVenda(ids[1]);
    definir(ids[1], "saldo_pendente_financeiro_id", saldo);
    definir(ids[2], "saldo_pendente_financeiro_id", saldo);
    struct Caso
    {
        int Item;
        QString Extrato, Venda, Financeiro;
    };
    // The rows fix the precedence: a statement wins over a sale, and a sale over a pending
    // balance. Item 0 has both a statement and a sale and must open just the statement; item 1 has
    // a sale and a balance and must open just the sale.
    const Caso casos[] = {
        {0, extrato, {}, {}},
        {1, {}, venda, {}},
        {2, {}, {}, saldo},
        {3, {}, {}, {}},
    };
    editar(id, [&](TFormFinanceiroMan& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.Item);
            // The three lists grow with each opening, so they are emptied in each round; otherwise
            // the item before would still be there when the lists are compared.
            extratos.Abertos.clear();
            vendas.VendasEditadas.clear();
            financeiro.Abertos.clear();
            focar(f, ids[c.Item]);
            TGridDataController* dc = f.GridViewItens->DataController();
            TGridRowInfo linha;
            // The row is described by hand and the event is called directly, so no mouse input is
            // needed. Both indexes take the focused record, which focar has just set.
            linha.Index = linha.RecordIndex = dc->FocusedRecordIndex();
            bool tratado = false;
            f.GridViewItens->OnCellDblClick(f.GridViewItens, linha, f.GridViewItens->GetColumnByFieldName(u"DESCRICAO"_s),
                                            tratado);
            // The click counts as handled even for the last item, which opens nothing.
            EXPECT_TRUE(tratado);
            const auto lista = [](const QString& s) { return s.isEmpty() ? QStringList{} : QStringList{s}; };
            EXPECT_EQ(extratos.Abertos, lista(c.Extrato));
            EXPECT_EQ(vendas.VendasEditadas, lista(c.Venda));
            EXPECT_EQ(financeiro.Abertos, lista(c.Financeiro));
        }
    });
    ModuleManager().Clear();
    if (conjuntosAntes)
        registro.Add<IModulePermissionSets>(conjuntosAntes, true);
    else
        registro.Remove<IModulePermissionSets>();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, TeclaDeleteRemoveItensSoQuandoAAcaoEstaVisivel)
{
    for (const bool automatica : {false, true}) {
        SCOPED_TRACE(automatica ? "automática" : "manual");
        QStringList ids;
        const QString id = fatura(NovaPessoa(), {u"10"_s, u"20"_s}, &ids, "C", automatica);
        editar(id, [&](TFormFinanceiroMan& f) {
            EXPECT_EQ(f.ActionRemoverItens->isVisible(), !automatica);
            QAction* tecla = nullptr;
            // The key is found by its shortcut among the grid's own actions, so the test also
            // proves that the grid carries it. Its context limits Delete to the moments when the
            // grid or one of its children has the focus, and other fields keep the key for
            // themselves.
            for (QAction* a : f.GridItens->actions())
                if (a->shortcut() == QKeySequence(QKeySequence::Delete))
                    tecla = a;
            ASSERT_NE(tecla, nullptr);
            EXPECT_EQ(tecla->shortcutContext(), Qt::WidgetWithChildrenShortcut);
            focar(f, ids[0]);
            QStringList perguntas;
            {
                const TRespostaAutomaticaDialogo nao(responder(perguntas, mrCancel));
                // On the manual invoice this opens one question, answered with Cancel. On the
                // automatic one nothing may be asked, because the remove action is not visible
                // there. The item therefore stays in its invoice in both rounds.
                tecla->trigger();
            }
            // The removal asks before moving the item out; an automatic invoice offers no removal.
            EXPECT_EQ(perguntas.size(), automatica ? 0 : 1) << perguntas.join(u'|').toStdString();
        });
        EXPECT_EQ(faturaDoItem(ids[0]), id);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, TaxasExigemAPermissaoNaEmpresaDoItem)
{
    auto taxas = std::make_shared<TTaxasContadas>();
    TAppRegistry::Instance().Add<IAlterarTaxasCCComissoes>(taxas, true);
    struct Caso
    {
        const char* Negada;
        int Chamadas;
        int Erros;
    };
    // The two rows differ in the permission that is withheld. In the first the fee action must
    // stop with one error before the dialog is reached; in the second it must reach the dialog
    // once with no error.
    const Caso casos[] = {
        {"{A9AE9E89-620B-49CE-B827-8F77F941C0E4}", 0, 1},
        {"{00000000-0000-0000-0000-000000000000}", 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Negada);
        taxas->chamadas = 0;
        // The first case ends with an error on purpose, so the list is emptied to keep it from
        // counting in the next one.
        erros.clear();
        editar(
            idDemoFatura("editor-itens-fornecedor"),
            [&](TFormFinanceiroMan& f) {
                itens().cds->First();
                focar(f, itens().FINANCEIRO_ITEM_ID->AsString());
                f.ActionAlterarTaxas->trigger();
            },
            std::make_shared<TAutorizacaoSem>(QString::fromLatin1(c.Negada)));
        EXPECT_EQ(taxas->chamadas, c.Chamadas);
        ASSERT_EQ(erros.size(), c.Erros) << erros.join(u'\n').toStdString();
        if (c.Erros) {
            EXPECT_EQ(erros.front(), u"Você não tem permissão para executar esta tarefa."_s);
        }
    }
    TAppRegistry::Instance().Remove<IAlterarTaxasCCComissoes>();
}

TEST_F(FinanceiroManFatura, EstiloDaLinhaFocadaNegativaEDuranteAExportacao)
{
    const QString pessoa = NovaPessoa();
    QStringList ids, outros;
    const QString id = fatura(pessoa, {u"10"_s, u"-5"_s, u"30"_s}, &ids, "C", true, 10);
    fatura(pessoa, {u"7"_s, u"8"_s}, &outros, "C", true, 40);
    // Styles are compared by address: the grid must hand back these very objects from the shared
    // repository, not copies that look the same.
    const TGridStyle* padrao = &TDmRepositorioDx::Instance().cxStyleDefault;
    const TGridStyle* vermelho = &TDmRepositorioDx::Instance().cxStyleVermelho;
    // Asks the grid's style event about one record as painting would. The result starts as null,
    // so null means that the handler chose no style for the row.
    const auto estilo = [](TGridTableView* v, int registro) {
        TGridRowInfo linha;
        linha.Index = linha.RecordIndex = registro;
        const TGridStyle* e = nullptr;
        v->Styles.OnGetContentStyle(v, linha, v->GetColumnByFieldName(u"VALOR"_s), e);
        return e;
    };
    editar(id, [&](TFormFinanceiroMan& f) {
        TGridDataController* dc = f.GridViewItens->DataController();
        const int primeiro = dc->FindRecordIndexByKey(ids[0]), negativo = dc->FindRecordIndexByKey(ids[1]),
                  terceiro = dc->FindRecordIndexByKey(ids[2]);
        dc->SetFocusedRecordIndex(primeiro);
        // The focused row gets its style while it is the one selected. Selecting the third row as
        // well takes the style away, and removing it from the selection brings back the single-row
        // state for the next checks.
        dc->ChangeRecordSelection(primeiro, true);
        EXPECT_EQ(estilo(f.GridViewItens, primeiro), padrao);
        EXPECT_EQ(estilo(f.GridViewItens, terceiro), nullptr);
        EXPECT_EQ(estilo(f.GridViewItens, negativo), vermelho);
        dc->ChangeRecordSelection(terceiro, true);
        EXPECT_EQ(estilo(f.GridViewItens, primeiro), nullptr) << "two selected rows: no focus style";
        dc->ChangeRecordSelection(terceiro, false);
        dc->SetFocusedRecordIndex(negativo);
        EXPECT_EQ(estilo(f.GridViewItens, negativo), vermelho) << "red wins over the focus";
        // No focus style while an export runs.
        dc->SetFocusedRecordIndex(primeiro);
        QTemporaryDir pasta;
        GetParamManager().SetParamValue(TParametrosCadastro::ParamNaoPerguntarExportarDetalhes(), true);
        EscolhaArquivoExportacao() = [&](const TPedidoArquivoExportacao&) { return pasta.filePath(u"i.xlsx"_s); };
        // Starts as the default style, so the null expected after the export proves both that the
        // hook ran and that the handler gave no style at that moment. The same row must have the
        // style again afterwards.
        const TGridStyle* exportando = padrao;
        f.OnAntesExportarItens = [&] { exportando = estilo(f.GridViewItens, primeiro); };
        f.ExportarItens(teExcel);
        EscolhaArquivoExportacao() = EscolherArquivoExportacaoPadrao;
        EXPECT_EQ(exportando, nullptr);
        EXPECT_EQ(estilo(f.GridViewItens, primeiro), padrao);

        // The add-items grid always shows its focused row.
        f.EntrarModoAdicionarItens();
        TGridDataController* pc = f.GridViewFaturaItemPesquisa->DataController();
        ASSERT_EQ(pc->RecordCount(), 2);
        const int a = pc->FindRecordIndexByKey(outros[0]), b = pc->FindRecordIndexByKey(outros[1]);
        pc->SetFocusedRecordIndex(a);
        pc->ChangeRecordSelection(a, true);
        // Two rows are selected here, the very state that removes the focus style in the items
        // grid. In this grid the focused row keeps it, and the other selected row still gets none.
        pc->ChangeRecordSelection(b, true);
        EXPECT_EQ(estilo(f.GridViewFaturaItemPesquisa, a), padrao);
        EXPECT_EQ(estilo(f.GridViewFaturaItemPesquisa, b), nullptr);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, ExportacaoPerguntaSeExpandeOsDetalhesEGuardaAResposta)
{
    QTemporaryDir pasta;
    // Turns the question back on, since other tests here switch it off. The parameter outlives the
    // test, which is why it is set to true again at the end.
    GetParamManager().SetParamValue(TParametrosCadastro::ParamNaoPerguntarExportarDetalhes(), false);
    struct Caso
    {
        TModalResult Resposta;
        bool Expandir;
        const char* Arquivo;
    };
    QMap<bool, int> linhas;
    editar(idDemoFatura("editor-itens-fornecedor"), [&](TFormFinanceiroMan& f) {
        for (const Caso c : {Caso{mrOk, true, "expandido.txt"}, Caso{mrCancel, false, "fechado.txt"}}) {
            SCOPED_TRACE(c.Arquivo);
            // The stored answer starts as the opposite of the expected one. If the export did not
            // save the reply, the check below would read this value back and fail.
            GetParamManager().SetParamValue(TParametrosCadastro::ParamExportarDetalhes(), !c.Expandir);
            EscolhaArquivoExportacao() = [&](const TPedidoArquivoExportacao&) {
                return pasta.filePath(QString::fromLatin1(c.Arquivo));
            };
            QStringList perguntas;
            {
                const TRespostaAutomaticaDialogo r(responder(perguntas, c.Resposta));
                f.ExportarItens(teTexto);
            }
            EXPECT_EQ(perguntas, QStringList{u"Deseja expandir todos os detalhes na exportação?"_s});
            EXPECT_EQ(GetParamManager().GetParamValue(TParametrosCadastro::ParamExportarDetalhes()).toBool(), c.Expandir);
            QFile arquivo(pasta.filePath(QString::fromLatin1(c.Arquivo)));
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
            // Counts the lines that are not empty, filed under whether the details were expanded.
            // The two files are compared once the editor is closed.
            linhas[c.Expandir] = QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts).size();
        }
    });
    EscolhaArquivoExportacao() = EscolherArquivoExportacaoPadrao;
    GetParamManager().SetParamValue(TParametrosCadastro::ParamNaoPerguntarExportarDetalhes(), true);
    EXPECT_GT(linhas.value(true), linhas.value(false)) << "expanded details add the passengers' lines";
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FinanceiroManFatura, CompraDoCartaoComAsDemaisParcelasVaiEVoltaECancelamentoPergunta)
{
    const auto sql = [](const QString& t) -> QByteArray { return "'" + t.toUtf8() + "'"; };
    const QString operadora = u"b8c2d4e6-1f3a-4b7c-9d0e-2f3a4b5c6d01"_s;
    // Each part of the test uses a card of its own, so the charge that is alone in its invoice
    // really is alone and not joined by those of the first part.
    const auto novoCartao = [&] {
        const QString c = Consultar("INSERT INTO conta (descricao, tipo, fechamento_fatura, vencimento_fatura, "
                                    "operadora_cartao_id, empresa_cartao_id) VALUES ('Cartão ' || gen_random_uuid()::text, "
                                    "'CCR', 10, 20, " + sql(operadora) + ", " + sql(financedemo::EmpresaCentral) +
                                    ") RETURNING conta_id").value(0);
        Consultar("INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES (" + sql(c) + ", " +
                  sql(financedemo::EmpresaCentral) + ") RETURNING 1");
        return c;
    };
    const auto faturaCartao = [&](const char* vencimento) {
        return Consultar("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                         "pessoa_id, tipo) VALUES (" + sql(financedemo::EmpresaCentral) + ", 'Fatura', '" + vencimento +
                         "', 0, 0, 'D', " + sql(operadora) + ", 'fatura_cartao_credito') RETURNING financeiro_id").value(0);
    };
    const auto compra = [&] {
        return Consultar("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                         "pessoa_id, liquidacao) VALUES (" + sql(financedemo::EmpresaCentral) + ", 'Compras', "
                         "'2032-03-05', 60, 60, 'D', " + billingdemo::Imobiliaria.toUtf8() + ", '2032-03-05') "
                         "RETURNING financeiro_id").value(0);
    };
    const auto movimento = [&](const QString& financeiro, const QString& cartao, const QString& fatura, const char* valor) {
        return Consultar("INSERT INTO conta_movimento (financeiro_id, conta_id, fatura_cartao_id, forma_pagamento_id, "
                         "data, valor) VALUES (" + sql(financeiro) + ", " + sql(cartao) + ", " + sql(fatura) + ", " +
                         sql(QString::fromLatin1(TDmFormaPagamento::CartaoCredito)) + ", '2032-03-05', " + valor +
                         ") RETURNING conta_movimento_id").value(0);
    };
    // Returns the due date of the invoice that holds the charge and not its id. The first move
    // takes the second instalment to May, an invoice this test did not create and whose id it does
    // not know.
    const auto vencimentoDoMovimento = [&](const QString& m) {
        return Consultar("SELECT f.vencimento FROM conta_movimento cm JOIN financeiro f ON f.financeiro_id = "
                         "cm.fatura_cartao_id WHERE cm.conta_movimento_id = " + sql(m)).value(0);
    };
    // The action comes as a pointer to a member of the form, because the form does not exist until
    // editar has built it. The charge is located before triggering, and the questions asked are
    // left in the caller's list.
    const auto mover = [&](const QString& fatura, const QString& m, QAction* TFormFinanceiroMan::*acao,
                           TModalResult resposta, QStringList& perguntas) {
        editar(fatura, [&](TFormFinanceiroMan& f) {
            ASSERT_TRUE(dm->cdsFaturaCartaoDetalhes->Locate(u"CONTA_MOVIMENTO_ID"_s, m));
            const TRespostaAutomaticaDialogo r(responder(perguntas, resposta));
            (f.*acao)->trigger();
        });
    };

    // Two instalments, March and April; another charge keeps March alive.
    const QString cartao = novoCartao();
    descartarCompartilhado<TDmConta>();
    const QString marco = faturaCartao("2032-03-20"), abril = faturaCartao("2032-04-20");
    const QString parcelada = compra();
    // Both charges belong to the same purchase, which makes them instalments of each other. The
    // other charge below is of a different purchase, so it must not follow them.
    const QString p1 = movimento(parcelada, cartao, marco, "-10"), p2 = movimento(parcelada, cartao, abril, "-20");
    const QString outra = movimento(compra(), cartao, marco, "-5");
    struct Passo
    {
        QString Fatura;
        QAction* TFormFinanceiroMan::*Acao;
        const char* P1;
        const char* P2;
    };
    // In each step the invoice opened is the one that holds the first instalment at that time.
    // Going forward, March and April become April and May; going back, they return to March and
    // April. The second instalment is never selected, yet it moves along by one month.
    const Passo passos[] = {
        {marco, &TFormFinanceiroMan::ActionMoverCartaoParcelasProxima, "2032-04-20", "2032-05-20"},
        {abril, &TFormFinanceiroMan::ActionMoverCartaoParcelasAnterior, "2032-03-20", "2032-04-20"},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.P1);
        QStringList perguntas;
        mover(p.Fatura, p1, p.Acao, mrOk, perguntas);
        // The reply is ready in case a question appears, but none should: March still holds the
        // other charge in the first step, and in the second April receives the later instalment
        // while the earlier one leaves.
        EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join(u'|').toStdString();
        EXPECT_EQ(vencimentoDoMovimento(p1), QString::fromLatin1(p.P1));
        EXPECT_EQ(vencimentoDoMovimento(p2), QString::fromLatin1(p.P2));
        EXPECT_EQ(vencimentoDoMovimento(outra), u"2032-03-20"_s) << "another charge stays";
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();

    // A card invoice with a single charge: moving it asks first; No moves nothing.
    const QString sozinho = novoCartao();
    descartarCompartilhado<TDmConta>();
    const QString junho = faturaCartao("2032-06-20");
    const QString unica = movimento(compra(), sozinho, junho, "-40");
    QStringList perguntas;
    // June holds just this charge, so moving it would leave the invoice empty. The refusal has to
    // stop the whole move, and the charge keeps its June due date.
    mover(junho, unica, &TFormFinanceiroMan::ActionMoverCartaoParcelasProxima, mrCancel, perguntas);
    ASSERT_FALSE(perguntas.isEmpty());
    EXPECT_TRUE(perguntas.front().contains(u"Esta fatura será cancelada após mover este item. Continuar?"_s))
        << perguntas.front().toStdString();
    EXPECT_EQ(vencimentoDoMovimento(unica), u"2032-06-20"_s);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

