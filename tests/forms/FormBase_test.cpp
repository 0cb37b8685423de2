/*
 * Exercises the form base classes through real windows: creation and destruction logging,
 * validation, sizing, the after-show hook, the per-form ini and Ctrl+V. The dialog tests book a
 * callback with AoAbrirModal before the call that blocks, and the callback works the buttons and
 * keys from inside the modal loop. A validator reports failure by throwing, which keeps the dialog
 * open, and AoConfirmar runs only for an accepted one. The log test changes the shared TSiLogger
 * and TLog, so it reads what it needs and then resets both.
 */
#include "FormsTestSupport.h"

#include "../data/ParamTestEnvironment.h"
#include "data/ValidationError.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/FormBaseDialog.h"
#include "forms/ui/LayoutItemHelper.h"
#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/ValidacaoVisual.h"
#include "data/ILog.h"
#include "data/Log.h"
#include "platform/IniFile.h"
#include "platform/SiLogger.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lets a test give a validator as a lambda: returning means valid, throwing means refused.
class TValidadorFuncao : public TBaseValidador
{
public:
    explicit TValidadorFuncao(std::function<void()> f) : m_f(std::move(f)) {}
    void Validar() override { m_f(); }

private:
    std::function<void()> m_f;
};

// A dialog with one required name, as the screens of the program are built.
class TFormTesteNome : public TFormBaseDialog
{
public:
    TFormTesteNome()
    {
        EditNome = new QLineEdit(TabDetalhes());
        LabelNome = new QLabel(u"&Nome:"_s, TabDetalhes());
        // The validator below is handed only the label; the buddy is what ties that label to the
        // edit that must get the mark and the focus.
        LabelNome->setBuddy(EditNome);
        LayoutDetalhes()->addRow(LabelNome, EditNome);
        EditOutro = new QLineEdit(TabDetalhes());
        LayoutDetalhes()->addRow(u"Outro:"_s, EditOutro);
        // The count goes up before the check that may throw, so refused attempts are counted too.
        AdicionarValidador<TValidadorFuncao>([this] {
            ++Validacoes;
            ValidarObrigatorio(LabelNome);
        });
    }
    // Copies the text on confirmation only, so an empty Confirmado after a cancel shows that this
    // never ran.
    void AoConfirmar() override { Confirmado = EditNome->text(); }

    QLineEdit* EditNome;
    QLineEdit* EditOutro;
    QLabel* LabelNome;
    int Validacoes = 0;
    QString Confirmado;
};

} // namespace

namespace {

// The exceptions the log facade is handed.
class TExcecoesLog : public ILog
{
public:
    // Holds a reference, so the list must outlive the handler.
    explicit TExcecoesLog(QStringList& titulos) : m_titulos(titulos) {}
    QString Name() const override { return u"excecoes-form-base"_s; }
    void Started() override {}
    void Finished() override {}
    void Info(const QString&) override {}
    void Warning(const QString&) override {}
    void Debug(const QString&) override {}
    // Keeps the title alone and drops the exception itself; the test compares titles.
    void Exception(const std::exception_ptr&, const QString& msg) override { m_titulos << msg; }
    void Custom(const QString&) override {}
    void SQL(const QString&) override {}

private:
    QStringList& m_titulos;
};

} // namespace

// The log shows which window was being built or freed; a failure while one goes is logged under
// its own title and does not escape the destruction.
TEST(FormBase, CreationAndDestructionAreTrackedInTheLog)
{
    TSiLogger::instance().loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=512)"_s);
    QStringList excecoes;
    TLog::AddHandler(std::make_shared<TExcecoesLog>(excecoes));

    TFormTesteNome* form = TFormBaseCore::Criar<TFormTesteNome>();
    EXPECT_EQ(form->objectName(), u"FormTesteNome"_s);
    // A child still owned by the form is freed by Qt's base destructor, after the destructors of
    // the derived form classes. Its line in the log shows whether "Leave" waits until the children
    // are gone.
    auto* filho = new QObject(form);
    QObject::connect(filho, &QObject::destroyed, [] { TSiLogger::main().logMessage(u"controle liberado"_s); });
    // Destructors are noexcept by default, so an exception getting out of one would end the whole
    // test program.
    form->OnDestroy = [] { throw EValidationError(u"falhou ao fechar"_s); };
    EXPECT_NO_THROW(delete form);

    // The text is copied out before the connections are replaced and logging is turned off.
    const QString log = QString::fromUtf8(TSiLogger::instance().memoryContent());
    TSiLogger::instance().setConnections(QString());
    TSiLogger::instance().setEnabled(false);
    TLog::Release();
    // Creation is logged under the class name, with its T, and destruction under the object name,
    // without it.
    const qsizetype ordem[] = {log.indexOf(u"Enter: TFormTesteNome.Create"_s), log.indexOf(u"Leave: TFormTesteNome.Create"_s),
                               log.indexOf(u"Enter: FormTesteNome.Destroy"_s), log.indexOf(u"controle liberado"_s),
                               log.indexOf(u"Leave: FormTesteNome.Destroy"_s)};
    for (size_t i = 0; i < std::size(ordem); ++i) {
        // indexOf gives -1 for a missing line, and -1 would pass the order check against any later
        // position, so presence is checked separately.
        EXPECT_GE(ordem[i], 0) << i << "\n" << log.toStdString();
        if (i > 0) {
            EXPECT_LT(ordem[i - 1], ordem[i]) << i << "\n" << log.toStdString();
        }
    }
    EXPECT_EQ(excecoes, QStringList{u"inherited@TFormBase.Destroy"_s});

    // Made as a dialog is made by Executar: created through the base, named after its class.
    const TFormBaseDialog* comNome = nullptr;
    // The pointer is only compared with null after Executar returns, never followed, because the
    // dialog need not live that long.
    AoAbrirModal([&](QWidget* w) {
        comNome = qobject_cast<TFormBaseDialog*>(w);
        if (comNome) {
            EXPECT_EQ(comNome->objectName(), u"FormTesteNome"_s);
        }
        static_cast<QDialog*>(w)->reject();
    });
    EXPECT_FALSE(TFormBaseDialog::Executar<TFormTesteNome>());
    EXPECT_NE(comNome, nullptr);
}

TEST(FormBaseDialog, FailingValidatorMarksFocusesAndKeepsTheDialogOpen)
{
    TFormTesteNome dialogo;
    bool manteveAberto = false, marcado = false, focado = false;
    QString balao;
    AoAbrirModal([&](QWidget*) {
        // Focus starts on the other edit, so EditNome can only have it after the click if the
        // failed validation moved it there.
        dialogo.EditOutro->setFocus();
        QTest::mouseClick(dialogo.ButtonOK(), Qt::LeftButton);
        // These are read into locals at once, because the typing below clears the mark and the
        // accepted dialog closes.
        manteveAberto = dialogo.isVisible();
        marcado = TValidacaoVisual::Marcado(dialogo.EditNome);
        focado = dialogo.EditNome->hasFocus();
        if (auto* label = TValidacaoVisual::Balao(dialogo.EditNome))
            balao = label->text();
        // Typing clears the mark; OK with a valid input closes the dialog.
        QTest::keyClicks(dialogo.EditNome, u"Ana"_s);
        EXPECT_FALSE(TValidacaoVisual::Marcado(dialogo.EditNome));
        QTest::keyClick(dialogo.EditNome, Qt::Key_Return);
    });
    EXPECT_EQ(dialogo.exec(), QDialog::Accepted);
    EXPECT_TRUE(manteveAberto);
    EXPECT_TRUE(marcado);
    EXPECT_TRUE(focado);
    EXPECT_EQ(balao, u"Nome é obrigatório."_s);
    // One run for the refused click on OK and one for the accepted Return.
    EXPECT_EQ(dialogo.Validacoes, 2);
    EXPECT_EQ(dialogo.Confirmado, u"Ana"_s);
}

TEST(FormBaseDialog, CancelClosesWithoutValidating)
{
    // Button and Escape must end the same way: rejected, no validator run, nothing confirmed.
    for (const bool porTecla : {false, true}) {
        TFormTesteNome dialogo;
        AoAbrirModal([&](QWidget*) {
            if (porTecla)
                QTest::keyClick(&dialogo, Qt::Key_Escape);
            else
                QTest::mouseClick(dialogo.ButtonCancelar(), Qt::LeftButton);
        });
        EXPECT_EQ(dialogo.exec(), QDialog::Rejected);
        EXPECT_EQ(dialogo.Validacoes, 0);
        EXPECT_TRUE(dialogo.Confirmado.isEmpty());
    }
}

TEST(FormBaseDialog, ValidatorsRunInOrderAndTheFirstFailureStops)
{
    TFormBaseDialog dialogo;
    // With no validators added there is nothing to refuse.
    EXPECT_NO_THROW(dialogo.ValidarEntradas());
    QStringList ordem;
    dialogo.AdicionarValidador<TValidadorFuncao>([&] { ordem << u"1"_s; });
    dialogo.AdicionarValidador<TValidadorFuncao>([&] {
        ordem << u"2"_s;
        throw EValidationError(u"falhou"_s);
    });
    // Must never run: the second validator throws, and the exception leaves ValidarEntradas for
    // the caller.
    dialogo.AdicionarValidador<TValidadorFuncao>([&] { ordem << u"3"_s; });
    EXPECT_THROW(dialogo.ValidarEntradas(), EValidationError);
    EXPECT_EQ(ordem, (QStringList{u"1"_s, u"2"_s}));
}

TEST(FormBaseDialog, AjudaUriIsTheDocumentIdOrTheClassName)
{
    TFormBaseDialog dialogo;
    EXPECT_EQ(dialogo.AjudaURI(), u"TFormBaseDialog"_s);
    dialogo.SetDocumentID(u"venda-123"_s);
    EXPECT_EQ(dialogo.AjudaURI(), u"venda-123"_s);
    EXPECT_EQ(dialogo.GetDocumentID(), u"venda-123"_s);
}

TEST(FormBase, ScalingAndLayoutSizes)
{
    EXPECT_EQ(TFormBaseCore::Escalar(105, 144), 158); // 157.5 rounds up
    EXPECT_EQ(TFormBaseCore::Escalar(45, 96), 45);
    // Halves round away from zero on both sides: -105 * 144 / 96 is -157.5 and gives -158.
    EXPECT_EQ(TFormBaseCore::Escalar(-105, 144), -158);
    struct Caso
    {
        int ocupado, margem, maximo, atual, esperado;
    };
    // The size is ocupado plus margem, 300 + 158 = 458, cut to maximo when that is smaller; a
    // maximo of 0 means no limit. With both parts zero the current size, 77, stays.
    const Caso casos[] = {
        {300, 158, 0, 10, 458},   // no constraint
        {300, 158, 400, 10, 400}, // the constraint wins when smaller
        {300, 158, 900, 10, 458}, // and not when larger
        {0, 0, 0, 77, 77},        // nothing to fit: unchanged
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TFormBaseCore::TamanhoAoLayout(c.ocupado, c.margem, c.maximo, c.atual), c.esperado);

    TFormBase form;
    auto* layout = new QVBoxLayout(&form);
    auto* host = new QWidget(&form);
    host->setMinimumSize(300, 200);
    layout->addWidget(host);
    // The host needs at least 200 in height, so only the limit can bring the form to 150; the
    // width has no such limit set.
    form.setMaximumHeight(150);
    form.AjustarTamanhoAoLayout(host);
    EXPECT_EQ(form.height(), 150);
    EXPECT_GE(form.width(), 300);
}

TEST(FormBase, AfterShowRunsOncePerShowAfterTheShow)
{
    struct TFormContador : TFormBase
    {
        void DoAfterShow() override
        {
            ++Vezes;
            VisivelNoHook = isVisible();
        }
        int Vezes = 0;
        bool VisivelNoHook = false;
    } form;
    form.show();
    // Nothing has run the event loop since show, so the queued hook is still waiting; the QTRY
    // below spins the loop until it runs.
    EXPECT_EQ(form.Vezes, 0); // queued, never inside the show
    QTRY_COMPARE_WITH_TIMEOUT(form.Vezes, 1, 2000);
    EXPECT_TRUE(form.VisivelNoHook);
    // Hiding and showing again must queue the hook anew, taking the count from 1 to 2.
    form.hide();
    form.show();
    QTRY_COMPARE_WITH_TIMEOUT(form.Vezes, 2, 2000);
}

TEST(FormBase, PerFormIniIsWrittenAndReadBack)
{
    // Must outlive both forms, since the ini lies under its path.
    TParamTestEnvironment ambiente;
    QString arquivo;
    {
        TFormBase form;
        arquivo = form.NomeArquivoIni();
        EXPECT_TRUE(arquivo.startsWith(ambiente.Path()));
        EXPECT_TRUE(arquivo.endsWith(u"/TFormBase.ini"_s));
        form.GetIni().WriteString(u"Colunas"_s, u"Descrição"_s, u"Largura 120"_s);
        form.GetIni().WriteInteger(u"Janela"_s, u"Altura"_s, 480);
    } // written when the form goes
    ASSERT_TRUE(QFile::exists(arquivo));
    // The file is named after the class, so a second TFormBase finds what the first one wrote.
    TFormBase outro;
    EXPECT_EQ(outro.GetIni().ReadString(u"Colunas"_s, u"Descrição"_s), u"Largura 120"_s);
    EXPECT_EQ(outro.GetIni().ReadInteger(u"Janela"_s, u"Altura"_s, 0), 480);
}

TEST(FormBase, CtrlVGoesToThePasteHandlerOrTheFocusedControlNeverToAShortcut)
{
    // When the handler returns false the key goes on to the edit, which pastes; when it returns
    // true the key is eaten and the edit stays empty. The handler runs once either way.
    for (const bool consumir : {false, true}) {
        TFormBase form;
        auto* edit = new QLineEdit(&form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(edit);
        int atalhos = 0, colagens = 0;
        // A rival for the key: Qt tries window shortcuts before delivering the key press, unless
        // the shortcut override is accepted, so this action would fire if the form let it.
        auto* acao = new QAction(&form);
        acao->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
        acao->setShortcutContext(Qt::WindowShortcut);
        form.addAction(acao);
        QObject::connect(acao, &QAction::triggered, [&] { ++atalhos; });
        form.OnPaste = [&] {
            ++colagens;
            return consumir;
        };
        QGuiApplication::clipboard()->setText(u"colado"_s);
        form.show();
        // The shortcut has window context, so the form must be active for the action to be a real
        // rival.
        QApplication::setActiveWindow(&form);
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(atalhos, 0);
        EXPECT_EQ(colagens, 1);
        EXPECT_EQ(edit->text(), consumir ? QString() : u"colado"_s) << consumir;
    }
}
