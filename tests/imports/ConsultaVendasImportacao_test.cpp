// The query screen of the outside bookings of one day, offscreen, over the in-memory test
// provider: the date, the empty result, the statuses, the process errors and Enter in the filter.
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"

#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/HintUtils.h"
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"
#include "platform/Field.h"
#include "shell/AsyncAPIRESTClient.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The test provider whose query can fail.
class TIntegracaoConsultaTeste : public TIntegracaoTeste
{
public:
    using TIntegracaoTeste::TIntegracaoTeste;
    // Runs before the real query. Left empty, the query behaves as in the base class; if it
    // throws, the base query is not reached and no bookings are loaded.
    std::function<void()> aoConsultar;

protected:
    void DoConsultarVendas(const QDateTime& Inicio, const QDateTime& Fim) override
    {
        if (aoConsultar)
            aoConsultar();
        TIntegracaoTeste::DoConsultarVendas(Inicio, Fim);
    }
};

// The warnings shown, as "title|details".
struct TAlertasColetados
{
    QStringList textos;
    // Answers each dialog with OK so that none blocks the test. The lambda holds this object's
    // address, so the collector must not be copied or moved. Declare it before abrir(), because
    // the query made on opening can already warn.
    TRespostaAutomaticaDialogo resposta{[this](TDialogoMensagem& d) {
        // The title label wins when it has text; otherwise the message label is used. A dialog
        // without details ends in a bare bar, as in "Nenhuma venda pendente de importação.|".
        const QString titulo = d.LabelTitulo() && !d.LabelTitulo()->text().isEmpty() ? d.LabelTitulo()->text()
                               : d.LabelMensagem()                                   ? d.LabelMensagem()->text()
                                                                                     : QString();
        textos << titulo + u"|"_s + (d.TextoDetalhes() ? d.TextoDetalhes()->toPlainText() : QString());
        return mrOk;
    }};
};

// Owns the sale, the module and the screen. The module points to the sale and the screen to the
// module, so they are declared in that order and released in reverse.
class ConsultaVendasImportacao : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        dm.reset(TCustomDM::Criar<TIntegracaoConsultaTeste>());
        dm->Venda = &venda.v();
    }
    void TearDown() override
    {
        // The screen goes first because it still holds a pointer to the module; both go before the
        // base class takes down what it set up.
        form.reset();
        dm.reset();
        TImportacaoServidorTeste::TearDown();
    }
    // The screen shown, once its date has been set by the first show.
    TFormBaseIntegracaoPeriodoVendaCon& abrir()
    {
        form.reset(TFormBaseCore::Criar<TFormBaseIntegracaoPeriodoVendaCon>());
        // The module must be in place before show(), since showing sets the date and that already
        // queries.
        form->SetDataModule(dm.get());
        form->show();
        form->activateWindow();
        // The date arrives through the event loop, not inside show(), hence the wait. EXPECT is
        // used because an ASSERT cannot return from a function that gives back a reference.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->EditData()->data().isNull(); }, 5000));
        return *form;
    }
    // Call before abrir() for the opening query to find these bookings.
    void reservas(std::vector<TReservaTeste> r) { dm->Reservas = std::move(r); }

    TVendaTeste venda;
    std::unique_ptr<TIntegracaoConsultaTeste> dm;
    std::unique_ptr<TFormBaseIntegracaoPeriodoVendaCon> form;
};

TEST_F(ConsultaVendasImportacao, AbreNoDiaSemVendasAvisaERecusaOK)
{
    TAlertasColetados alertas;
    TFormBaseIntegracaoPeriodoVendaCon& f = abrir();
    EXPECT_EQ(f.EditData()->data(), QDate::currentDate());
    EXPECT_EQ(f.LayoutItemConsultaVendas()->text(), u"Consultar vendas do dia:"_s);
    // Exactly one entry: opening runs one query, and its empty result warns once, without details.
    EXPECT_EQ(alertas.textos, QStringList{u"Nenhuma venda pendente de importação.|"_s});
    // Focus changes are delivered by events, so it is awaited rather than read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.EditData()->hasFocus(); }, 2000)) << "the focus returns to the date";
    EXPECT_TRUE(f.ActionConsultar()->isEnabled());

    TErrosTelaColetados erros;
    // With no booking to take, OK is refused with a message and returns false.
    EXPECT_FALSE(f.ActionOKExecute());
    EXPECT_EQ(erros.erros, QStringList{u"Selecione uma venda a ser importada."_s});

    // Warnings the module already showed make an empty list no error.
    alertas.textos.clear();
    // Returning true tells the screen that the user has already been warned, so the same empty
    // result now shows nothing.
    f.OnRetornouAvisos = [] { return true; };
    f.ActionConsultar()->trigger();
    EXPECT_TRUE(alertas.textos.isEmpty());

    // A blank caption leaves the default in place; a real one gets its colon from the screen,
    // "Emitidas em" becoming "Emitidas em:".
    f.SetPeriodoLabelCaption(u"  "_s);
    EXPECT_EQ(f.LayoutItemConsultaVendas()->text(), u"Consultar vendas do dia:"_s);
    f.SetPeriodoLabelCaption(u"Emitidas em"_s);
    EXPECT_EQ(f.LayoutItemConsultaVendas()->text(), u"Emitidas em:"_s);
}

TEST_F(ConsultaVendasImportacao, DataVaziaAvisaNoBalaoSemConsultar)
{
    TAlertasColetados alertas;
    TFormBaseIntegracaoPeriodoVendaCon& f = abrir();
    // Drops the warning of the opening query, so what is collected from here on comes from
    // clearing the date.
    alertas.textos.clear();
    int consultas = 0;
    // Installed after opening, so the opening query is not counted and the expected number is
    // zero.
    dm->aoConsultar = [&] { ++consultas; };
    f.EditData()->setData(QDate());
    EXPECT_EQ(consultas, 0);
    EXPECT_TRUE(alertas.textos.isEmpty());
    EXPECT_EQ(THintUtils::TextoDoBalao(), u"Informe uma data para consultar."_s);
    EXPECT_EQ(THintUtils::ControleDoBalao(), f.EditData());
    // The balloon is reached through static calls and belongs to no fixture, so it is closed here
    // to keep it out of later tests.
    THintUtils::CloseHint();
}

TEST_F(ConsultaVendasImportacao, StatusNoDocumentoNegritoEOK)
{
    TAlertasColetados alertas;
    const QDate dia = QDate::currentDate();
    // Only LOC-UM has a passenger, which is enough to show the passenger column for the whole
    // grid.
    reservas({{u"LOC-ZERO"_s, dia, QString()},
              {u"LOC-UM"_s, dia, u"Ana Lima"_s},
              {u"LOC-DOIS"_s, dia, QString()},
              {u"LOC-TRES"_s, dia, QString()},
              {u"LOC-QUATRO"_s, dia, QString()}});
    TFormBaseIntegracaoPeriodoVendaCon& f = abrir();
    EXPECT_TRUE(alertas.textos.isEmpty());
    TQueryDataSet& vendas = *dm->cdsVendas;
    ASSERT_EQ(vendas.RecordCount(), 5);
    EXPECT_TRUE(f.GridViewColumnPassageiro()->Visible()) << "one booking names a passenger";
    EXPECT_FALSE(f.GridViewColumnStatus()->Visible());
    EXPECT_FALSE(f.GridViewColumnStatus()->VisibleForCustomization());
    EXPECT_EQ(f.GridView()->DataController()->FocusedRowIndex(), 0);

    TGridTableView& v = *f.GridView();
    struct Caso
    {
        int status;
        QString texto;
        bool negrito;
    };
    // Bold marks the bookings still open to import, statuses 0 and 2; the statuses already
    // imported or entered by hand stay plain. Status 0 adds no suffix to the document.
    const Caso casos[] = {{0, u"LOC-ZERO"_s, true},
                          {1, u"LOC-UM (Já importado)"_s, false},
                          {2, u"LOC-DOIS (Reemissão)"_s, true},
                          {3, u"LOC-TRES (Reemissão - Já importado)"_s, false},
                          {4, u"LOC-QUATRO (Cadastrado manualmente)"_s, false}};
    for (int i = 0; i < 5; ++i) {
        // Record numbers start at 1, so case i belongs to record i + 1, in the order the bookings
        // were given above. The status can be set only between Edit and Post.
        vendas.setRecNo(i + 1);
        vendas.Edit();
        dm->VendasStatus->setAsInteger(casos[i].status);
        vendas.Post();
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(casos[i].status);
        // The handlers expect a record index, which is not the same thing as the row's position in
        // the grid.
        const int registro = v.DataController()->Row(i).RecordIndex;
        QString texto = v.DataController()->Value(registro, dm->VendasDocumento).toString();
        // The handlers are called directly, so nothing has to be painted. The text goes in as the
        // stored document and comes back with its suffix; the style pointer stays null if the
        // handler chooses none.
        f.GridViewColumnDocumento()->OnGetDisplayText(f.GridViewColumnDocumento(), registro, texto);
        const TGridStyle* estilo = nullptr;
        v.Styles.OnGetContentStyle(&v, v.DataController()->Row(i), f.GridViewColumnDocumento(), estilo);
        EXPECT_EQ(texto, casos[i].texto);
        // Compares addresses: the handler must hand out the shared bold style itself, not an equal
        // copy.
        EXPECT_EQ(estilo == &TDmRepositorioDx::Instance().cxStyleNegrito, casos[i].negrito);
    }

    // With a booking to take, Enter in the date still only confirms the date.
    f.EditData()->setFocus();
    // The key press is meaningful only once the date editor has the focus, so the test stops here
    // if it never gets it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.EditData()->hasFocus(); }, 2000));
    QTest::keyClick(f.EditData(), Qt::Key_Return);
    EXPECT_TRUE(f.isVisible()) << "Enter in the date never closes the dialog";
    EXPECT_NE(f.result(), QDialog::Accepted);

    // The editing loop left the dataset on the fifth record, status 4. Dataset and grid both go
    // back to LOC-ZERO, status 0, which OK takes without a question.
    vendas.First();
    v.DataController()->SetFocusedRowIndex(0);
    EXPECT_TRUE(f.ActionOKExecute()) << "a booking not imported yet is taken without asking";
}

TEST_F(ConsultaVendasImportacao, ErroDoProcessoComDetalhesEAcaoDeVolta)
{
    TAlertasColetados alertas;
    TFormBaseIntegracaoPeriodoVendaCon& f = abrir();
    alertas.textos.clear();
    // Starts as true so that the check below fails if the hook never runs.
    bool acaoDuranteConsulta = true;
    QString mensagem = u"Erro ao processar requisição: tempo esgotado"_s;
    // Captures the message by reference, so clearing it later changes what the second query
    // throws.
    dm->aoConsultar = [&] {
        acaoDuranteConsulta = f.ActionConsultar()->isEnabled();
        throw EAsyncProcessError(mensagem, u"{\"erro\":\"timeout\"}"_s);
    };
    f.ActionConsultar()->trigger();
    EXPECT_FALSE(acaoDuranteConsulta) << "the query action is off while it runs";
    EXPECT_TRUE(f.ActionConsultar()->isEnabled());
    mensagem.clear();
    f.ActionConsultar()->trigger();
    // With a message, that text is the title. With an empty one, the title falls back to the
    // no-sales text, while the details of the failure are still shown.
    EXPECT_EQ(alertas.textos, (QStringList{u"Erro ao processar requisição: tempo esgotado|{\"erro\":\"timeout\"}"_s,
                                           u"Nenhuma venda pendente de importação.|{\"erro\":\"timeout\"}"_s}));

    // Any other failure goes to the screen's error handling, with the action back on.
    TErrosTelaColetados erros;
    dm->aoConsultar = [] { throw Exception(u"Falha inesperada do fornecedor"_s); };
    alertas.textos.clear();
    f.ActionConsultar()->trigger();
    // A plain Exception is not an EAsyncProcessError: it reaches the error collector and opens no
    // warning dialog.
    EXPECT_EQ(erros.erros, QStringList{u"Falha inesperada do fornecedor"_s});
    EXPECT_TRUE(alertas.textos.isEmpty());
    // The action has to be switched on again on the exception path too, or the user could not
    // repeat the query.
    EXPECT_TRUE(f.ActionConsultar()->isEnabled());
}

} // namespace
