/*
 * Checks how an exception becomes what the user sees and what is recorded. TratarExcecaoTela
 * passes it to the installed TApresentadorExcecao, which classifies it and then marks a control,
 * shows a dialog, saves an error log, sends a usage event or closes the application. The fixture
 * replaces the outer ends of that path: events go to a list, dialogs are copied and answered at
 * once, closing only counts, and logs land in a temporary folder. The classification texts and the
 * workstation information are tested without the fixture.
 */
#include "data/Analytics.h"
#include "data/Log.h"
#include "data/LogHandler.h"
#include "data/ValidationError.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidacaoVisual.h"
#include "shell/InformacoesCliente.h"
#include "shell/ui/Aplicacao.h"
#include "shell/ui/ApresentadorExcecao.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

// A class derived from EDatabaseError, needed to show that the translation of database messages
// applies to the exact class and not to its descendants.
ZINVO_DECLARE_EXCEPTION(EDatabaseErrorDerivado, EDatabaseError)

namespace {

// Keeps the events in a list instead of sending them. The lock is there because TrackEvent is also
// reached from a second thread in one test; the tests read the list without it, after that thread
// was joined.
class TAnalyticsGravado : public TAnalytics
{
public:
    struct Evento
    {
        QString nome, descricao;
        int quantidade;
        QVariant detalhes;
    };
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override
    {
        std::lock_guard lock(mutex);
        eventos.push_back({event, description, amount, details});
    }
    std::mutex mutex;
    std::vector<Evento> eventos;
};

// Copies of a dialog's texts taken when it is answered, so the checks need no access to the dialog
// afterwards.
struct TDialogoVisto
{
    QString titulo, mensagem, detalhes;
    TDialogIcon icone = tdiNone;
    // What the user reads first: the headline, or the message of a box without one.
    QString texto() const
    {
        // The labels can hold HTML, so the text is reduced to plain characters before it is
        // compared.
        return QTextDocumentFragment::fromHtml(titulo.isEmpty() ? mensagem : titulo).toPlainText();
    }
};

// The presenter installed, its hooks pointed at the test, the error folder in a temporary folder.
class ApresentadorExcecao : public ::testing::Test
{
protected:
    // The old APPDATA is read before it is replaced, and the replacement is in place before the
    // presenter is installed and any error is handled, so no log reaches the real folder.
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        appDataAnterior = qgetenv("APPDATA");
        qputenv("APPDATA", QFile::encodeName(pasta.path()));
        TApresentadorExcecao::Instalar();
        TApresentadorExcecao::SetAnalytics(&analytics);
        TApresentadorExcecao::SetEncerrarAplicativo([this] { ++encerramentos; });
    }
    // The hooks outlive the test, while the analytics object and the this captured by the closing
    // hook belong to the fixture. They must be cleared here, or the next error handled would reach
    // a destroyed object. The hook for the active screen's caption is not among them: a test that
    // sets it has to clear it itself.
    void TearDown() override
    {
        TApresentadorExcecao::SetAnalytics(nullptr);
        TApresentadorExcecao::SetEncerrarAplicativo({});
        TApresentadorExcecao::SetAplicativoDesatualizado({});
        SetTratadorExcecaoTela({});
        qputenv("APPDATA", appDataAnterior);
    }
    QStringList logsSalvos() const
    {
        return QDir(TApresentadorExcecao::PastaErros()).entryList({u"log*.sil"_s}, QDir::Files);
    }

    QTemporaryDir pasta;
    QByteArray appDataAnterior;
    TAnalyticsGravado analytics;
    int encerramentos = 0;
    std::vector<TDialogoVisto> dialogos;
    // Answers each dialog with mrOk after copying it, so nothing waits for a user. The message
    // label and the details box may be absent and then count as empty text. It is declared after
    // dialogos because members are destroyed in reverse order: the callback goes before the list
    // it writes to.
    TRespostaAutomaticaDialogo resposta{[this](TDialogoMensagem& d) {
        dialogos.push_back({d.LabelTitulo()->text(), d.LabelMensagem() ? d.LabelMensagem()->text() : QString(),
                            d.TextoDetalhes() ? d.TextoDetalhes()->toPlainText() : QString(), d.Icone()});
        return mrOk;
    }};
};

TEST(ClassificacaoErro, TextosConhecidosEmPortugues)
{
    const QString semRecursos = u"Seu computador está sem recursos suficientes para executar o aplicativo. Feche "
                                u"alguns programas e tente executar o aplicativo novamente."_s;
    const QString semArquivo = u"Não foi possível carregar um arquivo necessário ao sistema! Tente reiniciar o "
                               u"aplicativo. Se o problema persistir, entre em contato com o responsável pelo "
                               u"sistema."_s;
    using F = TTratamentoErro;
    // Each row gives an exception and the expected form, message, reduced flag and closing flag.
    // "Field 'NOME' must have a value" becomes "\"NOME\" é obrigatório." for an exact
    // EDatabaseError, while the derived class keeps its English text and gets a report. From "Erro
    // 500: ValidationError: Saldo insuficiente" only the part after the marker remains. An int
    // that was thrown has no text to show and yields "Erro desconhecido.". The unregistered class
    // is the one row that closes the application.
    const struct
    {
        const char* caso;
        std::exception_ptr erro;
        F::TForma forma;
        QString mensagem;
        bool reduzido;
        bool encerrar;
    } casos[] = {
        {"validação", std::make_exception_ptr(EValidationError(u"Nome|Informe"_s)), F::feValidacao, u"Nome|Informe"_s,
         false, false},
        {"alerta", std::make_exception_ptr(EValidationAlert(u"Atenção"_s)), F::feValidacao, u"Atenção"_s, false, false},
        {"acesso negado", std::make_exception_ptr(EAccessDenied(u"Sem acesso"_s)), F::feValidacao, u"Sem acesso"_s,
         false, false},
        {"conversão", std::make_exception_ptr(EConvertError(u"'x' is not a valid integer value"_s)), F::feMensagem,
         u"'x' is not a valid integer value"_s, false, false},
        {"campo obrigatório", std::make_exception_ptr(EDatabaseError(u"Field 'NOME' must have a value"_s)),
         F::feMensagem, u"\"NOME\" é obrigatório."_s, false, false},
        {"obrigatório sem nome", std::make_exception_ptr(EDatabaseError(u"Field must have a value"_s)), F::feMensagem,
         u"\"\" é obrigatório."_s, false, false},
        {"valor inválido", std::make_exception_ptr(EDatabaseError(u"'31/02' is not a valid date"_s)), F::feMensagem,
         u"Valor inválido."_s, false, false},
        {"outro erro de banco", std::make_exception_ptr(EDatabaseError(u"Dataset not in edit mode"_s)),
         F::feRelatorio, u"Dataset not in edit mode"_s, false, false},
        {"só a classe exata", std::make_exception_ptr(EDatabaseErrorDerivado(u"Field 'X' must have a value"_s)),
         F::feRelatorio, u"Field 'X' must have a value"_s, false, false},
        {"validação do servidor em texto",
         std::make_exception_ptr(Exception(u"Erro 500: ValidationError: Saldo insuficiente"_s)), F::feMensagem,
         u"Saldo insuficiente"_s, false, false},
        {"sem memória", std::make_exception_ptr(std::bad_alloc()), F::feRelatorio, semRecursos, true, false},
        {"arquivo ausente", std::make_exception_ptr(Exception(u"Unable to Load libfoo.so"_s)), F::feRelatorio,
         semArquivo, true, false},
        {"área de transferência", std::make_exception_ptr(Exception(u"Cannot open clipboard: Acesso negado"_s)),
         F::feMensagem, u"Impossível abrir área de transferência!"_s, false, false},
        {"componente ausente", std::make_exception_ptr(Exception(u"Classe não registrada"_s)), F::feMensagem,
         u"Um componente necessário para o sistema não foi encontrado.\r\nÉ necessário reinstalar o sistema."_s,
         false, true},
        {"falha qualquer", std::make_exception_ptr(std::runtime_error("falha interna")), F::feRelatorio,
         u"falha interna"_s, false, false},
        {"não é exceção", std::make_exception_ptr(42), F::feRelatorio, u"Erro desconhecido."_s, false, false},
    };
    for (const auto& c : casos) {
        // Classificar only returns its decision, so the rows need no window, no hooks and no error
        // folder.
        const TTratamentoErro t = TApresentadorExcecao::Classificar(c.erro);
        EXPECT_EQ(t.Forma, c.forma) << c.caso;
        EXPECT_EQ(t.Mensagem, c.mensagem) << c.caso;
        EXPECT_EQ(t.Reduzido, c.reduzido) << c.caso;
        EXPECT_EQ(t.Encerrar, c.encerrar) << c.caso;
    }
}

TEST(ClassificacaoErro, DescricaoDaValidacaoEAManchete)
{
    // The headline is the part before the bar, trimmed at both ends; without a bar it is the whole
    // text. A text that starts with the bar has an empty headline, and the explanation does not
    // take its place.
    EXPECT_EQ(TApresentadorExcecao::DescricaoValidacao(u"  Nome obrigatório |Informe o nome"_s), u"Nome obrigatório"_s);
    EXPECT_EQ(TApresentadorExcecao::DescricaoValidacao(u"Sem barra"_s), u"Sem barra"_s);
    EXPECT_EQ(TApresentadorExcecao::DescricaoValidacao(u"|só explicação"_s), u""_s);
}

TEST_F(ApresentadorExcecao, ValidacaoNumSlotMarcaOControleEGeraOEvento)
{
    QWidget janela;
    janela.setWindowTitle(u"Cadastro de Pessoa"_s);
    auto* layout = new QVBoxLayout(&janela);
    auto* nome = new QLineEdit(&janela);
    auto* ok = new QPushButton(u"OK"_s, &janela);
    layout->addWidget(nome);
    layout->addWidget(ok);
    // The exception carries the line edit as its control, and that is the widget expected to be
    // marked. Without one there would be no field to point at.
    QObject::connect(ok, &QPushButton::clicked, nome, [nome] {
        throw EValidationError(u"Nome obrigatório |Informe o nome da pessoa."_s, nome);
    });
    janela.show();

    // click() runs the slot at once and the exception leaves through it, so the return true below
    // is not reached. The true checked afterwards comes from EntregarTratando itself, which
    // reports the event as delivered after handling the error.
    const bool entregue = TAplicacao::EntregarTratando(ok, [ok] {
        ok->click();
        return true;
    });
    EXPECT_TRUE(entregue);
    EXPECT_TRUE(TValidacaoVisual::Marcado(nome));
    // The mark on the control replaces the dialog, and a validation error is an expected one, so
    // no log is written either.
    EXPECT_TRUE(dialogos.empty());
    EXPECT_TRUE(logsSalvos().isEmpty());
    ASSERT_EQ(analytics.eventos.size(), 1u);
    EXPECT_EQ(analytics.eventos[0].nome, u"Erro de Validação"_s);
    EXPECT_EQ(analytics.eventos[0].descricao, u"Nome obrigatório"_s);
    EXPECT_EQ(analytics.eventos[0].quantidade, 1);
    // With no caption hook set, the event takes the title of the window that holds the control.
    EXPECT_EQ(analytics.eventos[0].detalhes.toString(), u"Cadastro de Pessoa"_s);
}

TEST_F(ApresentadorExcecao, TelaAtivaDaJanelaPrincipalNoEvento)
{
    // This exception names no control, so the place of the error comes from the hook. It is
    // removed right after use because TearDown leaves it alone.
    TApresentadorExcecao::SetLegendaTelaAtiva([] { return u"Vendas"_s; });
    TratarExcecaoTela(std::make_exception_ptr(EValidationError(u"Data inválida"_s)));
    TApresentadorExcecao::SetLegendaTelaAtiva({});
    ASSERT_EQ(analytics.eventos.size(), 1u);
    EXPECT_EQ(analytics.eventos[0].detalhes.toString(), u"Vendas"_s);
    // Alerts are shown the same way but are not validation errors for the usage event.
    TratarExcecaoTela(std::make_exception_ptr(EValidationAlert(u"Confira"_s)));
    EXPECT_EQ(analytics.eventos.size(), 1u);
}

TEST_F(ApresentadorExcecao, ErroInesperadoSalvaOLogEMostraODialogo)
{
    // Gives the log a handler and one entry before the error, so there is something logged when
    // the report is made.
    auto handler = std::make_shared<TLogHandler>();
    TLog::AddHandler(handler);
    TLog::Info(u"antes do erro"_s);

    TratarExcecaoTela(std::make_exception_ptr(std::runtime_error("falha interna")));
    TLog::Release();

    const QStringList logs = logsSalvos();
    // Stops the test on any other count, since logs[0] is read next.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith(u"log"_s));
    ASSERT_EQ(dialogos.size(), 1u);
    EXPECT_EQ(dialogos[0].titulo, u"Ocorreu um erro inesperado."_s);
    EXPECT_EQ(dialogos[0].icone, tdiError);
    EXPECT_TRUE(dialogos[0].detalhes.contains(u"falha interna"_s)) << dialogos[0].detalhes.toStdString();
    // The details must name the file just saved, so the user can find the log that belongs to this
    // dialog.
    EXPECT_TRUE(dialogos[0].detalhes.contains(logs[0])) << dialogos[0].detalhes.toStdString();
    EXPECT_TRUE(analytics.eventos.empty());

    // A second error never overwrites the first file.
    TratarExcecaoTela(std::make_exception_ptr(std::runtime_error("outra")));
    EXPECT_EQ(logsSalvos().size(), 2);
    // Many errors keep only the newest few logs, the one just shown among them.
    for (int i = 0; i < TApresentadorExcecao::MaximoLogsErro + 3; ++i)
        TratarExcecaoTela(std::make_exception_ptr(std::runtime_error("de novo")));
    // Two errors came before the loop and the loop raised MaximoLogsErro + 3, so MaximoLogsErro +
    // 5 logs were due and five of them must be gone.
    const QStringList restantes = logsSalvos();
    EXPECT_EQ(restantes.size(), TApresentadorExcecao::MaximoLogsErro);
    // Searches all remaining files for the one named in the last dialog, because the order of the
    // listing need not be the order in which they were saved.
    EXPECT_TRUE(std::any_of(restantes.begin(), restantes.end(),
                            [&](const QString& l) { return dialogos.back().detalhes.contains(l); }));
}

TEST_F(ApresentadorExcecao, ErrosEsperadosSoMostramAMensagem)
{
    // Both are shown without details and without a log, but for different reasons: the required
    // field is classified as a plain message, while bad_alloc is classified as a report with the
    // reduced flag, which leaves out the report's details and its file.
    const struct
    {
        const char* caso;
        std::exception_ptr erro;
        QString titulo;
    } casos[] = {
        {"campo obrigatório", std::make_exception_ptr(EDatabaseError(u"Field 'NOME' must have a value"_s)),
         u"\"NOME\" é obrigatório."_s},
        {"sem memória", std::make_exception_ptr(std::bad_alloc()),
         u"Seu computador está sem recursos suficientes para executar o aplicativo. Feche alguns programas e tente "
         u"executar o aplicativo novamente."_s},
    };
    for (const auto& c : casos) {
        dialogos.clear();
        TratarExcecaoTela(c.erro);
        ASSERT_EQ(dialogos.size(), 1u) << c.caso;
        EXPECT_EQ(dialogos[0].texto(), c.titulo) << c.caso;
        EXPECT_TRUE(dialogos[0].detalhes.isEmpty()) << c.caso;
    }
    EXPECT_TRUE(logsSalvos().isEmpty());
    EXPECT_EQ(encerramentos, 0);
}

// A server's odd answer: the message says what happened, the answer itself waits under "Detalhes".
TEST_F(ApresentadorExcecao, ValidacaoComDetalhesMostraOsDetalhesNaCaixa)
{
    // The bar splits headline from explanation as in any validation text. The raw answer travels
    // apart, through setDetails, so it appears neither in the headline nor in the message.
    EValidationError e(u"O servidor respondeu com um erro inesperado (HTTP 500).|Tente novamente."_s);
    e.setDetails(uR"({"code":7,"list":[1,2]})"_s);
    TratarExcecaoTela(std::make_exception_ptr(e));
    ASSERT_EQ(dialogos.size(), 1u);
    EXPECT_EQ(dialogos[0].texto(), u"O servidor respondeu com um erro inesperado (HTTP 500)."_s);
    EXPECT_EQ(dialogos[0].detalhes, uR"({"code":7,"list":[1,2]})"_s);
    EXPECT_EQ(dialogos[0].icone, tdiError);
    EXPECT_TRUE(logsSalvos().isEmpty()) << "an expected error: no error report";
}

TEST_F(ApresentadorExcecao, ComponenteAusenteOuVersaoAntigaEncerram)
{
    TratarExcecaoTela(std::make_exception_ptr(Exception(u"Classe não registrada"_s)));
    // The closing hook only counts here; in this case it is called in addition to the dialog, not
    // instead of it.
    EXPECT_EQ(encerramentos, 1);
    ASSERT_EQ(dialogos.size(), 1u);

    // Set only now, so that the first error was judged as coming from a current version. Once it
    // returns true the original error no longer matters: runtime_error("x") would otherwise be
    // saved as a log and shown as unexpected, but it gives the restart message and a second
    // closing.
    TApresentadorExcecao::SetAplicativoDesatualizado([] { return true; });
    TratarExcecaoTela(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(encerramentos, 2);
    ASSERT_EQ(dialogos.size(), 2u);
    EXPECT_EQ(dialogos[1].texto(), u"Seu aplicativo está desatualizado e precisa ser reiniciado."_s);
    EXPECT_TRUE(logsSalvos().isEmpty());
}

TEST_F(ApresentadorExcecao, ForaDaThreadPrincipalNadaAparece)
{
    // Dialogs belong to the main thread, so an error handled elsewhere shows none. The validation
    // error still leaves its usage event and the database error leaves none, which makes one event
    // in total. The join comes before the checks, so the lists are no longer being written.
    std::thread([] {
        TratarExcecaoTela(std::make_exception_ptr(EValidationError(u"Em segundo plano|detalhe"_s)));
        TratarExcecaoTela(std::make_exception_ptr(EDatabaseError(u"Field 'X' must have a value"_s)));
    }).join();
    EXPECT_TRUE(dialogos.empty());
    ASSERT_EQ(analytics.eventos.size(), 1u);
    EXPECT_EQ(analytics.eventos[0].descricao, u"Em segundo plano"_s);
}

TEST(InformacoesCliente, LinhasDaEstacaoSemSerialDeDisco)
{
    const TInformacoesCliente info;
    ASSERT_EQ(info.Linhas().size(), 3);
    EXPECT_TRUE(info.Linhas()[0].startsWith(u"Nome Computador: "_s));
    EXPECT_TRUE(info.Linhas()[1].startsWith(u"Nome Usuário Local: "_s));
    EXPECT_TRUE(info.Linhas()[2].startsWith(u"Sistema Operacional: "_s));
    // Longer than its label, so the name of the system was really filled in.
    EXPECT_GT(info.Linhas()[2].size(), QString(u"Sistema Operacional: "_s).size());
    EXPECT_FALSE(info.Ler().contains(u"Serial"_s));
    // Ler joins the same lines with a line feed and no final one; a trailing break would add an
    // empty fourth entry to the split.
    EXPECT_EQ(info.Ler().split(u'\n'), info.Linhas());
}

} // namespace
