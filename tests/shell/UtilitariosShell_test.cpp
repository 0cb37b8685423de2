/*
 * Exercises the shell's small dialogs and helpers: the progress window, text input, the request
 * for the user's e-mail, the dashboard widget base and the grid record filter. A modal dialog
 * blocks its caller, so a test first gives AoAbrirModal a function and only then opens the dialog,
 * which that function drives and closes. The e-mail tests share a fixture that installs
 * replacement services and an exception handler before each test and removes them afterwards.
 */
#include "forms/FormsTestSupport.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "shell/FiltroRegistrosGrid.h"
#include "shell/ServicosEmailUsuario.h"
#include "shell/ui/BaseFrameResumo.h"
#include "shell/ui/EmailUsuario.h"
#include "shell/ui/InputForm.h"
#include "shell/ui/InputFormEmailUsuario.h"
#include "shell/ui/ProgressoDX.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// --- progress dialog ------------------------------------------------------------------------------

TEST(FormProgressoDX, AWorkerThatRaisesReachesTheCallerWithTheWindowsEnabledAgain)
{
    // A second visible window is needed to observe that other windows are disabled during the work
    // and enabled again after it.
    QWidget janela;
    janela.show();
    bool desabilitadaDurante = false;
    try {
        TFormProgressoDX::ExecuteInThread(u"Gerando faturas..."_s, [&] {
            // The sleep keeps the worker busy past the first wait step, which is why the step
            // count below must exceed 1.
            QThread::msleep(120);
            throw EValidationError(u"Falha no trabalho."_s);
        });
        // Reached only if ExecuteInThread returns normally, that is, if the exception did not
        // cross from the worker to the caller.
        ADD_FAILURE() << "the worker's exception was lost";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Falha no trabalho."_s);
    }
    EXPECT_TRUE(janela.isEnabled());
    EXPECT_GT(TFormProgressoDX::PassosUltimaEspera(), 1);

    // The same for work on the main thread, which sees the other window disabled.
    EXPECT_THROW(TFormProgressoDX::Executar([&](TFormProgressoDX& d) {
                     // Sampled inside the work, since the window is enabled again by the time
                     // Executar has passed the exception on.
                     desabilitadaDurante = !janela.isEnabled();
                     EXPECT_EQ(d.windowTitle(), u"Aguarde..."_s);
                     throw std::runtime_error("falhou");
                 }),
                 std::runtime_error);
    EXPECT_TRUE(desabilitadaDurante);
    EXPECT_TRUE(janela.isEnabled());
}

TEST(FormProgressoDX, AWorkerThatEndsAtOnceClosesWithinOneWaitStep)
{
    int executou = 0;
    TFormProgressoDX::ExecuteInThread(u"Aguarde"_s, [&] { ++executou; });
    EXPECT_EQ(executou, 1);
    // The counterpart of the sleeping worker above: work that is already done must not cost a
    // second wait step.
    EXPECT_EQ(TFormProgressoDX::PassosUltimaEspera(), 1);
    // A progress window left among the top-level widgets would mean that it outlived its work.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFormProgressoDX*>(w), nullptr);
}

TEST(FormProgressoDX, CancelOnlyWhenTheWorkMayBeCancelled)
{
    for (const bool podeCancelar : {false, true}) {
        SCOPED_TRACE(podeCancelar);
        int cancelou = 0;
        // Starts as the opposite of the expected value, so the check after the run also fails if
        // the work was never called.
        bool botaoVisivel = !podeCancelar;
        TFormProgressoDX::Executar([&](TFormProgressoDX& d) {
            d.SetPodeCancelar(podeCancelar);
            d.OnCancelar = [&] { ++cancelou; };
            d.ConfigurarProgresso(u"Importando"_s, 10, 3);
            botaoVisivel = d.ButtonCancelar()->isVisible();
            EXPECT_EQ(d.ProgressBar()->maximum(), 10);
            EXPECT_EQ(d.ProgressBar()->value(), 3);
            // Escape counts as a cancel request only when cancelling is allowed, so cancelou ends
            // at 1 or 0. Either way the work goes on and the bar still advances.
            QTest::keyClick(&d, Qt::Key_Escape);
            d.AtualizarProgresso(4);
            EXPECT_EQ(d.ProgressBar()->value(), 4);
            // It refuses to close until allowed.
            EXPECT_FALSE(d.close());
            EXPECT_TRUE(d.isVisible());
        });
        EXPECT_EQ(botaoVisivel, podeCancelar);
        EXPECT_EQ(cancelou, podeCancelar ? 1 : 0);
    }
}

// --- input dialogs --------------------------------------------------------------------------------

TEST(FormInput, TextConfirmedOrCancelled)
{
    // One variable serves all four dialogs, so each step also shows what the call does with the
    // value left by the previous one.
    QString retorno = u"anterior"_s;
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFormInput*>(w);
        EXPECT_EQ(d->windowTitle(), u"Nome do grupo"_s);
        EXPECT_EQ(d->LayoutItemEdit()->text(), u"Informe o nome:"_s);
        EXPECT_FALSE(d->LayoutItemComplemento()->isVisible());
        QTest::keyClicks(d->Edit(), u"Grupo Orlando"_s);
        // Text has already been typed, so this shows that cancelling discards it and leaves
        // retorno at its earlier value.
        QTest::mouseClick(d->ButtonCancelar(), Qt::LeftButton);
    });
    EXPECT_FALSE(TFormInput::Text(u"Nome do grupo"_s, u"Informe o nome:"_s, retorno));
    EXPECT_EQ(retorno, u"anterior"_s);

    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFormInput*>(w);
        // The extra line is shown only when the caller passes a text for it; the first dialog had
        // none and kept it hidden.
        EXPECT_TRUE(d->LayoutItemComplemento()->isVisible());
        EXPECT_EQ(d->LayoutItemComplemento()->text(), u"Até 60 letras."_s);
        QTest::keyClicks(d->Edit(), u"Grupo Orlando"_s);
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    EXPECT_TRUE(TFormInput::Text(u"Nome do grupo"_s, u"Informe o nome:"_s, retorno, u"Até 60 letras."_s));
    // The result is just what was typed, although retorno still held "anterior" when the dialog
    // opened.
    EXPECT_EQ(retorno, u"Grupo Orlando"_s);

    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFormInput*>(w);
        EXPECT_EQ(d->Edit()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(d->Edit(), u"s3gredo"_s);
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    EXPECT_TRUE(TFormInput::Password(u"Senha"_s, u"Senha:"_s, retorno));
    EXPECT_EQ(retorno, u"s3gredo"_s);

    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TFormInput*>(w);
        // In the mask each 9 requires a digit, and the character after the semicolon is shown for
        // blanks. The hyphen belongs to the mask, so typing 01310100 returns 01310-100.
        EXPECT_EQ(d->Edit()->inputMask(), u"99999-999;_"_s);
        QTest::keyClicks(d->Edit(), u"01310100"_s);
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    EXPECT_TRUE(TFormInput::Masked(u"CEP"_s, u"CEP:"_s, u"99999-999;_"_s, retorno));
    EXPECT_EQ(retorno, u"01310-100"_s);
}

// --- the user's e-mail ----------------------------------------------------------------------------

class TPessoaEmailFalsa : public IPessoaEmailUsuario
{
public:
    QString Email() const override { return *FEmail; }
    void GravarEmail(const QString& Email) override
    {
        // Counted before the refusal, so a refused save still shows as one attempt while the
        // address stays unchanged.
        ++*FGravacoes;
        if (*FRecusar)
            throw EValidationError(u"Você não tem permissão para executar esta tarefa."_s);
        *FEmail = Email;
    }
    // These are shared pointers because the fixture hands out copies of this object: what the
    // dialog saves through its copy is seen in the fixture's own, and a test can set the refusal
    // beforehand.
    std::shared_ptr<QString> FEmail = std::make_shared<QString>();
    std::shared_ptr<int> FGravacoes = std::make_shared<int>(0);
    std::shared_ptr<bool> FRecusar = std::make_shared<bool>(false);
};

class EmailUsuario : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both hooks apply the same simple rule, an at sign and a dot. This one answers yes or no,
        // the next one throws the message for the user.
        TServicosEmailUsuario::SetEmailsValidos([](const QString& e) { return e.contains(u'@') && e.contains(u'.'); });
        TServicosEmailUsuario::SetValidarEmails([](const QString& e) {
            if (!(e.contains(u'@') && e.contains(u'.')))
                throw EValidationError(u"Endereço de e-mail inválido."_s);
        });
        TServicosEmailUsuario::SetCriarPessoaUsuario([this](const QString& id) -> std::unique_ptr<IPessoaEmailUsuario> {
            EXPECT_EQ(id, u"usuario-1"_s);
            ++criadas;
            // Copies the fixture's person; the copy still points to the same address, counter and
            // refusal flag.
            return std::make_unique<TPessoaEmailFalsa>(pessoa);
        });
        // Rethrowing is the way to sort an exception_ptr by type. An EAbort is silent, an
        // Exception leaves its message in erros, and anything else leaves a question mark, so
        // unexpected types show up in the comparisons.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
            } catch (const Exception& x) {
                erros << x.message();
            } catch (...) {
                erros << u"?"_s;
            }
        });
    }
    void TearDown() override
    {
        // The installed functions hold the fixture's address, so they must be gone before the
        // fixture is destroyed.
        TServicosEmailUsuario::Limpar();
        SetTratadorExcecaoTela({});
    }

    TPessoaEmailFalsa pessoa;
    int criadas = 0;
    QStringList erros;
};

TEST_F(EmailUsuario, AValidStoredAddressShowsNoDialog)
{
    *pessoa.FEmail = u"ana@agencia.com.br"_s;
    bool abriu = false;
    QTimer vigia;
    // A modal dialog runs its own event loop, in which this timer would fire and notice it. The
    // processEvents call after the check gives the timer a chance to run when no dialog opened.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget())
            abriu = true;
    });
    vigia.start(1);
    TEmailUsuario::CadastrarEmailUsuario(u"usuario-1"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(criadas, 1);
    EXPECT_EQ(*pessoa.FGravacoes, 0);

    // Nothing is checked while the registers installed nothing.
    TServicosEmailUsuario::Limpar();
    TEmailUsuario::CadastrarEmailUsuario(u"usuario-1"_s);
    // Still 1 from the first call: with the services cleared, not even the person is created.
    EXPECT_EQ(criadas, 1);
}

TEST_F(EmailUsuario, AnInvalidAddressKeepsTheDialogOpen)
{
    // Both flags start at the value the test does not expect, so a dialog that never opened cannot
    // pass unnoticed.
    bool abertoAposInvalido = false, cancelarVisivel = true;
    QString informativo;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormInputEmailUsuario*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), TEmailUsuario::TituloDialogo());
        EXPECT_EQ(d->LayoutItemEdit()->text(), u"Informe seu e-mail:"_s);
        informativo = d->LabelInformativo()->text();
        cancelarVisivel = d->ButtonCancelar()->isVisible();
        // Has neither an at sign nor a dot, so OK must report the error and stay instead of
        // saving.
        QTest::keyClicks(d->Edit(), u"ana-sem-arroba"_s);
        d->ActionOKExecute();
        // Esc and closing the window do not leave either.
        QTest::keyClick(d->Edit(), Qt::Key_Escape);
        d->close();
        // Recorded before the address is corrected, because the second OK saves it and lets the
        // modal call return.
        abertoAposInvalido = d->isVisible();
        d->Edit()->setText(u"ana@agencia.com.br"_s);
        d->ActionOKExecute();
    });
    TEmailUsuario::CadastrarEmailUsuario(u"usuario-1"_s);
    EXPECT_TRUE(abertoAposInvalido);
    EXPECT_FALSE(cancelarVisivel);
    EXPECT_TRUE(informativo.contains(u"Por que precisamos do seu e-mail?"_s));
    EXPECT_EQ(erros, QStringList{u"Endereço de e-mail inválido."_s});
    EXPECT_EQ(*pessoa.FEmail, u"ana@agencia.com.br"_s);
    // One save in all: the invalid address was stopped before it reached the person object.
    EXPECT_EQ(*pessoa.FGravacoes, 1);
}

TEST_F(EmailUsuario, AnEmptyAddressExplainsWhyItIsNeeded)
{
    QString explicacao;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormInputEmailUsuario*>(w);
        // Registered from inside the first dialog and before its OK, because the explanation is a
        // second modal window that opens during ActionOKExecute and holds it until closed.
        AoAbrirModal([&](QWidget* m) {
            for (QLabel* l : m->findChildren<QLabel*>())
                explicacao += l->text();
            m->close();
        });
        d->ActionOKExecute();
        EXPECT_TRUE(d->isVisible());
        d->Edit()->setText(u"ana@agencia.com.br"_s);
        d->ActionOKExecute();
    });
    TEmailUsuario::CadastrarEmailUsuario(u"usuario-1"_s);
    EXPECT_TRUE(explicacao.contains(u"Seu cadastro no Zinvo não possui um e-mail cadastrado."_s)) << explicacao.toStdString();
    // A missing address is answered with the explanation alone; nothing goes through the exception
    // handler, unlike an invalid one.
    EXPECT_TRUE(erros.isEmpty());
}

// A refusal of the server offers to leave it for the next start, instead of holding the user.
TEST_F(EmailUsuario, AServerRefusalOffersToPostpone)
{
    *pessoa.FRecusar = true;
    QString pergunta;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormInputEmailUsuario*>(w);
        d->Edit()->setText(u"ana@agencia.com.br"_s);
        // The question opens while ActionOKExecute is still running, so its answer has to be
        // prepared before that call.
        AoAbrirModal([&](QWidget* m) {
            pergunta = m->windowTitle() + u"|"_s;
            for (QLabel* l : m->findChildren<QLabel*>())
                pergunta += l->text();
            // The button is found by its caption, with the ampersand that marks its shortcut key
            // removed first. Clicking it ends the e-mail dialog without an address.
            for (QPushButton* b : m->findChildren<QPushButton*>())
                if (b->text().remove(u'&') == u"Informar depois"_s)
                    b->click();
        });
        d->ActionOKExecute();
    });
    TEmailUsuario::CadastrarEmailUsuario(u"usuario-1"_s);
    EXPECT_TRUE(pergunta.contains(u"próxima vez"_s)) << pergunta.toStdString();
    // The refused attempt is the only one: postponing does not try to save again.
    EXPECT_EQ(*pessoa.FGravacoes, 1);
    EXPECT_EQ(erros, QStringList{u"Você não tem permissão para executar esta tarefa."_s});
    EXPECT_TRUE(pessoa.FEmail->isEmpty());
}

// --- dashboard widget base ------------------------------------------------------------------------

TEST(FrameBaseResumo, NegativeAmountsAreRedAndActivationOpensTheDataSet)
{
    TQueryDataSet ds;
    ds.FieldDefs().Add(u"DESCRICAO"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftBCD);
    ds.CreateDataSet();
    // Amounts are given in cents: 150000 is 1500.00 and -2550 is -25.50, so only the second record
    // is negative.
    for (const auto& [descricao, centavos] : {std::pair{u"A receber"_s, 150000}, std::pair{u"Saldo"_s, -2550}}) {
        ds.Append();
        ds.FieldByName(u"DESCRICAO"_s).setAsString(descricao);
        ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(centavos));
        ds.Post();
    }
    TFrameBaseResumo resumo;
    // The value column gets its field name before the dataset arrives, and the lookup below must
    // find this same column. The description column is never set up here, so the frame has to
    // supply it.
    resumo.GridViewColumnValor()->SetFieldName(u"VALOR"_s);
    resumo.SetDataSet(&ds);
    EXPECT_EQ(resumo.GridView()->GetColumnByFieldName(u"VALOR"_s), resumo.GridViewColumnValor());
    EXPECT_NE(resumo.GridView()->GetColumnByFieldName(u"DESCRICAO"_s), nullptr);
    const TGridStyle* estilo = nullptr;
    TGridRowInfo linha;
    // Row positions start at 0, so 1 is the second record, the negative balance.
    linha.Index = 1;
    linha.RecordIndex = 1;
    // The style event is called directly, so the colour rule is checked without painting the grid.
    resumo.GridView()->Styles.OnGetContentStyle(resumo.GridView(), linha, resumo.GridViewColumnValor(), estilo);
    EXPECT_EQ(estilo, &TDmRepositorioDx::Instance().cxStyleVermelho);
    // The handler reports through this variable and leaves it alone for amounts that are not
    // negative; without the reset, the red style of the previous call would remain.
    estilo = nullptr;
    linha.Index = linha.RecordIndex = 0;
    resumo.GridView()->Styles.OnGetContentStyle(resumo.GridView(), linha, resumo.GridViewColumnValor(), estilo);
    EXPECT_EQ(estilo, nullptr);

    resumo.SetAtivo(false);
    EXPECT_FALSE(ds.Active());
    EXPECT_FALSE(resumo.Ativo());
}

// --- grid record filter ---------------------------------------------------------------------------

TEST(FiltroRegistrosGrid, HidesByItsConditionUntilTheUserLiftsIt)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 20);
    ds.FieldDefs().Add(u"EXCLUIDO"_s, TFieldType::ftBoolean);
    ds.CreateDataSet();
    // Only b is marked as excluded, so the counts below are 2 with the filter in force and 3
    // without it.
    for (const auto& [nome, excluido] : {std::pair{u"a"_s, false}, std::pair{u"b"_s, true}, std::pair{u"c"_s, false}}) {
        ds.Append();
        ds.FieldByName(u"NOME"_s).setAsString(nome);
        ds.FieldByName(u"EXCLUIDO"_s).setAsBoolean(excluido);
        ds.Post();
    }
    TGridTableView view;
    TGridColumn* nome = view.CreateColumn();
    nome->SetFieldName(u"NOME"_s);
    TGridColumn* excluido = view.CreateColumn();
    excluido->SetFieldName(u"EXCLUIDO"_s);
    view.DataController()->SetDataSet(&ds);

    // The condition names the rows to keep: those whose EXCLUIDO equals false.
    TFiltroRegistrosGrid filtro(nullptr, &view, excluido, false, foEqual);
    bool mostrarTodos = false;
    // Stands for the screen's switch: true means that all records are to be shown. It is captured
    // by reference, so changing the variable later changes the answer.
    filtro.OnStatusDoFiltro = [&] { return mostrarTodos; };
    filtro.Ocultar();
    EXPECT_EQ(view.DataController()->RowCount(), 2);
    ASSERT_EQ(view.DataController()->Filter().Items().size(), 1u);
    EXPECT_EQ(view.DataController()->Filter().Items()[0].DisplayValue, u"Não"_s);
    // While the filter's own condition is the only one, the filter box stays hidden from the user.
    EXPECT_EQ(view.OptionsView.FilterBoxVisible, fvNever);
    filtro.Mostrar();
    EXPECT_EQ(view.DataController()->RowCount(), 3);

    // The user empties the filter: the screen's switch decides.
    TGridFilter& f = view.DataController()->Filter();
    f.AddItem(nome, foEqual, u"a"_s);
    // A condition on another column counts as the user's own, so the box may appear again and let
    // the user clear it.
    EXPECT_EQ(view.OptionsView.FilterBoxVisible, fvNonEmpty);
    f.Clear();
    // With the switch off, clearing the user's condition brings the hiding back: a and c remain.
    EXPECT_EQ(view.DataController()->RowCount(), 2);
    mostrarTodos = true;
    f.AddItem(nome, foEqual, u"a"_s);
    f.Clear();
    // The same add and clear with the switch on leaves the grid unfiltered, so b is visible too.
    EXPECT_EQ(view.DataController()->RowCount(), 3);

    // One record filter per view.
    EXPECT_THROW(TFiltroRegistrosGrid(nullptr, &view, excluido, false, foEqual), EAssertionFailed);
}

} // namespace
