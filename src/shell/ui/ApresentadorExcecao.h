#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <exception>
#include <functional>

class QWidget;
class TAnalytics;

// How an exception that reached the screen is shown.
struct TTratamentoErro
{
    enum TForma {
        feValidacao, // beside its control (TValidacaoVisual)
        feMensagem,  // an error box with Mensagem; an expected error, no error report
        feRelatorio  // an unexpected error: error report with the saved memory log
    };
    TForma Forma = feRelatorio;
    QString Mensagem;
    // The report shows only Mensagem and saves no log (out of resources, a missing file).
    bool Reduzido = false;
    // The program closes after the box.
    bool Encerrar = false;
};

// What the error dialog of an unexpected error says and does; the report hook fills it.
struct TRelatorioErro
{
    // Header fields of the report ("Empresa"), in order.
    QList<QPair<QString, QString>> Cabecalho;
    // The dialog's text when the report went by itself, and when it did not.
    QString MensagemEnviado;
    QString MensagemNaoEnviado;
    // Send by itself (only where a sender is installed), save the report, show the send button.
    bool EnvioAutomatico = false;
    bool SalvarAutomatico = true;
    bool BotaoEnviar = true;
    // Set by the presenter: whether the report really went.
    bool Enviado = false;
    // The text shown: MensagemEnviado only when the report went, else MensagemNaoEnviado.
    QString Mensagem() const { return Enviado ? MensagemEnviado : MensagemNaoEnviado; }
};

// The program's exception hook: passes over EAbort (an operation abandoned on purpose), logs every
// other exception, shows expected errors as messages or next
// to their control, and reports the rest in an error dialog with the details, after saving the
// memory log to a file of the error folder. Reports never leave the computer by themselves.
class TApresentadorExcecao
{
public:
    TApresentadorExcecao() = delete;

    static QString EventoErroValidacao() { return QStringLiteral("Erro de Validação"); }

    // Installs Tratar as the screens' exception handler.
    static void Instalar();
    static void Tratar(std::exception_ptr erro, QWidget* origem);

    // Which way an exception goes, and the Portuguese text of known system errors.
    static TTratamentoErro Classificar(std::exception_ptr erro);
    // The headline of a validation message: the text before the first "|", trimmed.
    static QString DescricaoValidacao(const QString& mensagem);

    // Saves the memory log into PastaErros() and returns the file; raises Exception on failure.
    static QString SalvarLog();
    // "<application-data folder>Erros/".
    static QString PastaErros();
    // How many error logs the folder keeps; older ones go as a new one is saved.
    static constexpr int MaximoLogsErro = 10;

    // Hooks of the parts that come later: the tracker (GetAnalytics when null), the caption of
    // what the user is looking at (the active window's title when empty), the outdated-client
    // check (never outdated when empty) and the closing of the program (QCoreApplication::exit(1)).
    static void SetAnalytics(TAnalytics* analytics);
    static void SetLegendaTelaAtiva(std::function<QString()> legenda);
    static void SetAplicativoDesatualizado(std::function<bool()> desatualizado);
    static void SetEncerrarAplicativo(std::function<void()> encerrar);

    // Run for every error report: adds header fields and chooses the dialog's message and options.
    static void SetGanchoRelatorio(std::function<void(TRelatorioErro&)> gancho);
    // Sends a report by itself (true when it went); none is installed, so reports never leave
    // the computer unless the user hands them on.
    static void SetEnvioRelatorio(std::function<bool(const TRelatorioErro&, const QString& Arquivo)> envio);
    // What the dialog of the next report shows: the hook's choices, and whether it went.
    static TRelatorioErro PrepararRelatorio(const QString& Arquivo);
    // The send button: hands the saved report to the user (its folder opened).
    static std::function<void(const QString& Arquivo)> EntregarRelatorio;
};
