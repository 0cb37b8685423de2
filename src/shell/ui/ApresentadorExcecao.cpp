/*
 * Decides how an exception is presented and carries that decision out. Tratar has Classificar turn
 * the exception into a TTratamentoErro, logs it, and then follows its form: a validation hint, a
 * message box, or a saved log plus a report dialog prepared by PrepararRelatorio. Callbacks set
 * through the Set methods adjust the caption, the tracking, the report and the way the program
 * closes. Boxes are shown only on the main thread, while logging and saving run on whichever
 * thread called Tratar.
 */
#include "shell/ui/ApresentadorExcecao.h"

#include "data/Analytics.h"
#include "data/Log.h"
#include "data/LogHandler.h"
#include "data/ParamManager.h"
#include "data/ShellUtils.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidacaoVisual.h"
#include "platform/DataSetTypes.h"
#include "platform/TypeName.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QWidget>
#include <mutex>
#include <new>

using namespace Qt::StringLiterals;

namespace {
// The installed callbacks, shared by all threads and guarded by the mutex. A null pointer or an
// empty function means the default behaviour.
struct TGanchos
{
    std::mutex mutex;
    TAnalytics* analytics = nullptr;
    std::function<QString()> legenda;
    std::function<bool()> desatualizado;
    std::function<void()> encerrar;
    std::function<void(TRelatorioErro&)> relatorio;
    std::function<bool(const TRelatorioErro&, const QString&)> envio;
};
// A function-local static is built on first use, and thread-safely, so a callback can be set even
// during static initialisation of other files.
TGanchos& ganchos()
{
    static TGanchos g;
    return g;
}

const QString textoSemRecursos = u"Seu computador está sem recursos suficientes para executar o aplicativo. Feche "
                                 u"alguns programas e tente executar o aplicativo novamente."_s;
const QString textoSemArquivo = u"Não foi possível carregar um arquivo necessário ao sistema! Tente reiniciar o "
                                u"aplicativo. Se o problema persistir, entre em contato com o responsável pelo "
                                u"sistema."_s;

// Classes whose message is shown as it is, without an error report.
bool classeDeMensagem(const QString& classe)
{
    static const QStringList classes = {u"EcxEditValidationError"_s, u"EConvertError"_s, u"EdxPrintDevice"_s,
                                        u"EcxFilterControlError"_s, u"EFCreateError"_s, u"EInvalidGraphic"_s};
    return classes.contains(classe);
}

// Returns the text between the first two apostrophes, or an empty string when there aren't two.
// For "Field 'Nome' must have a value" they stand at 6 and 11, so mid(7, 4) gives "Nome".
QString nomeEntreApostrofos(const QString& mensagem)
{
    const qsizetype inicio = mensagem.indexOf(u'\'');
    const qsizetype fim = inicio < 0 ? -1 : mensagem.indexOf(u'\'', inicio + 1);
    return fim < 0 ? QString() : mensagem.mid(inicio + 1, fim - inicio - 1);
}

// What the catch chain of Classificar learns about the exception. The validacao pointer is only
// tested for null there, never dereferenced.
struct TDadosExcecao
{
    QString classe;
    QString mensagem;
    bool semMemoria = false;
    const EValidation* validacao = nullptr;
};

// Also false while there is no application object, so Tratar shows no box then.
bool naThreadPrincipal()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Tries the installed callback, then the active window, then the window of origem. The callback's
// answer is final, even when it is an empty string.
QString legendaTelaAtiva(QWidget* origem)
{
    std::function<QString()> legenda;
    {
        // Copied under the lock and called after its release: the mutex isn't recursive, so a
        // callback that used one of the Set methods would otherwise deadlock.
        std::lock_guard lock(ganchos().mutex);
        legenda = ganchos().legenda;
    }
    if (legenda)
        return legenda();
    if (const QWidget* ativa = QApplication::activeWindow())
        return ativa->windowTitle();
    return origem ? origem->window()->windowTitle() : QString();
}

void enviarEventoValidacao(const QString& mensagem, QWidget* origem)
{
    TAnalytics* analytics = nullptr;
    {
        std::lock_guard lock(ganchos().mutex);
        analytics = ganchos().analytics;
    }
    // Widgets may be touched only on the main thread; from other threads the event goes out with
    // an empty detail.
    const QString detalhe = naThreadPrincipal() ? legendaTelaAtiva(origem) : QString();
    (analytics ? *analytics : GetAnalytics())
        .TrackEvent(TApresentadorExcecao::EventoErroValidacao(), TApresentadorExcecao::DescricaoValidacao(mensagem),
                    1, detalhe);
}
} // namespace

QString TApresentadorExcecao::DescricaoValidacao(const QString& mensagem)
{
    // "Valor inválido | Idade" gives "Valor inválido". Without a bar the message comes back
    // unchanged, not even trimmed.
    const qsizetype barra = mensagem.indexOf(u'|');
    return barra < 0 ? mensagem : mensagem.left(barra).trimmed();
}

// The tests run in order and the first match decides. The load and clipboard texts are tested
// before the validation type, so they win even over an EValidation. An exception that matches
// nothing keeps the default form, feRelatorio.
TTratamentoErro TApresentadorExcecao::Classificar(std::exception_ptr erro)
{
    TDadosExcecao d;
    // The first matching handler wins: std::bad_alloc has to stand before its base std::exception,
    // or semMemoria would never be set.
    try {
        std::rethrow_exception(erro);
    } catch (const EValidation& e) {
        d.classe = DemangledTypeName(typeid(e));
        d.mensagem = e.message();
        d.validacao = &e;
    } catch (const Exception& e) {
        d.classe = DemangledTypeName(typeid(e));
        d.mensagem = e.message();
    } catch (const std::bad_alloc& e) {
        d.classe = DemangledTypeName(typeid(e));
        d.semMemoria = true;
    } catch (const std::exception& e) {
        d.classe = DemangledTypeName(typeid(e));
        d.mensagem = QString::fromUtf8(e.what());
    } catch (...) {
        d.mensagem = u"Erro desconhecido."_s;
    }

    TTratamentoErro t;
    t.Mensagem = d.mensagem;
    // Fills the enclosing t and returns it, so a matching test can end the classification in one
    // statement.
    const auto mensagem = [&t](const QString& texto, bool encerrar = false) {
        t.Forma = TTratamentoErro::feMensagem;
        t.Mensagem = texto;
        t.Encerrar = encerrar;
        return t;
    };
    if (d.semMemoria) {
        // Forma stays feRelatorio, so Tratar still takes the report path, only in its short
        // variant.
        t.Mensagem = textoSemRecursos;
        t.Reduzido = true;
        return t;
    }
    if (d.mensagem.contains(u"Unable to Load"_s)) {
        t.Mensagem = textoSemArquivo;
        t.Reduzido = true;
        return t;
    }
    if (d.mensagem.contains(u"Cannot open clipboard"_s))
        return mensagem(u"Impossível abrir área de transferência!"_s);
    if (d.validacao) {
        t.Forma = TTratamentoErro::feValidacao;
        return t;
    }
    if (classeDeMensagem(d.classe))
        return mensagem(d.mensagem);
    // A database error with neither of these texts goes on to the tests below.
    if (d.classe == u"EDatabaseError"_s) {
        if (d.mensagem.contains(u"must have a value"_s))
            return mensagem(u"\"%1\" é obrigatório."_s.arg(nomeEntreApostrofos(d.mensagem)));
        if (d.mensagem.contains(u"is not a valid"_s))
            return mensagem(u"Valor inválido."_s);
    }
    // Keeps only what follows the marker, wherever it stands. In "HTTP ValidationError: Data" it
    // starts at 5 and is 17 characters long, so mid(22) leaves "Data".
    const QString marcaServidor = u"ValidationError: "_s;
    if (const qsizetype i = d.mensagem.indexOf(marcaServidor); i >= 0)
        return mensagem(TStringUtils::SubstituirTagsData(d.mensagem.mid(i + marcaServidor.size())));
    // The one case that also asks for the program to be closed.
    if (d.mensagem.contains(u"Classe não registrada"_s))
        return mensagem(u"Um componente necessário para o sistema não foi encontrado.\r\nÉ necessário reinstalar "
                        u"o sistema."_s,
                        true);
    return t;
}

QString TApresentadorExcecao::PastaErros()
{
    // The name is appended directly, so AppDataFolder() has to end with a separator. mkpath also
    // succeeds when the folder already exists, which allows a call for each error.
    const QString pasta = GetParamManager().AppDataFolder() + u"Erros/"_s;
    if (!QDir().mkpath(pasta))
        throw Exception(u"Não foi possível criar a pasta %1."_s.arg(pasta));
    return pasta;
}

QString TApresentadorExcecao::SalvarLog()
{
    const QString pasta = PastaErros();
    const QString base = u"log-%1"_s.arg(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s));
    QString nome = pasta + base + u".sil"_s;
    // Two errors in the same millisecond would share a name, so a taken log-X.sil is followed by
    // log-X-2.sil, then log-X-3.sil.
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = pasta + u"%1-%2.sil"_s.arg(base).arg(n);
    const QString salvo = TLogHandler::SaveMemLogToFile(nome, TLogHandler::LogFileKey());
    // Each error saves the whole memory log: only the newest few are kept.
    const QFileInfoList logs =
        QDir(pasta).entryInfoList({u"log-*.sil"_s}, QDir::Files, QDir::Time);
    // QDir::Time lists the newest first, so with 12 logs the entries 10 and 11 are removed. The
    // file just saved is skipped wherever the sort puts it, since its path is returned to the
    // caller.
    for (qsizetype i = MaximoLogsErro; i < logs.size(); ++i)
        if (logs[i].absoluteFilePath() != QFileInfo(salvo).absoluteFilePath())
            QFile::remove(logs[i].absoluteFilePath());
    return salvo;
}

void TApresentadorExcecao::Tratar(std::exception_ptr erro, QWidget* origem)
{
    // An operation abandoned on purpose (the program closing, a refused save already shown).
    try {
        std::rethrow_exception(erro);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    const TTratamentoErro t = Classificar(erro);
    TLog::Exception(erro, t.Mensagem);

    // Tracks EValidationError and types derived from it, on any thread and whatever form was
    // chosen; other exceptions end in the empty handler.
    try {
        std::rethrow_exception(erro);
    } catch (const EValidationError& e) {
        enviarEventoValidacao(e.message(), origem);
    } catch (...) {
    }

    const bool principal = naThreadPrincipal();
    std::function<bool()> desatualizado;
    std::function<void()> encerrar;
    {
        std::lock_guard lock(ganchos().mutex);
        desatualizado = ganchos().desatualizado;
        encerrar = ganchos().encerrar;
    }
    // QCoreApplication::exit only asks the event loop to stop and then returns, so each caller of
    // fechar must return by itself.
    const auto fechar = [&encerrar] {
        if (encerrar)
            encerrar();
        else
            QCoreApplication::exit(1);
    };

    switch (t.Forma) {
    case TTratamentoErro::feValidacao:
        if (principal) {
            // Rethrown because TTratamentoErro carries only text, while the visual hint needs the
            // exception object itself.
            try {
                std::rethrow_exception(erro);
            } catch (const EValidation& e) {
                TValidacaoVisual::Exibir(e, origem);
            }
        }
        break;
    case TTratamentoErro::feMensagem:
        if (principal)
            TMensagem::Erro(t.Mensagem);
        break;
    case TTratamentoErro::feRelatorio:
        break;
    }

    // Asked after a message or hint has been shown. For an unexpected error it comes before the
    // report, so an outdated program gets neither a log file nor the report dialog.
    if (desatualizado && desatualizado()) {
        if (principal)
            TMensagem::Erro(u"Seu aplicativo está desatualizado e precisa ser reiniciado."_s);
        fechar();
        return;
    }
    if (t.Encerrar) {
        fechar();
        return;
    }
    if (t.Forma != TTratamentoErro::feRelatorio)
        return;

    QString arquivo;
    // Done before the thread test below, so an error in a worker thread still leaves a log file.
    // If saving raises Exception, arquivo stays empty, and the path and the send button are left
    // out.
    if (!t.Reduzido) {
        try {
            arquivo = SalvarLog();
        } catch (const Exception& e) {
            TLog::Warning(u"Log do erro não foi salvo: %1"_s.arg(e.message()));
        }
    }
    if (!principal)
        return;
    TInfoTela info;
    info.Icone = tdiError;
    if (t.Reduzido) {
        info.Titulo = t.Mensagem;
    } else {
        info.Titulo = u"Ocorreu um erro inesperado."_s;
        info.Mensagem = t.Mensagem;
        QString detalhes = t.Mensagem;
        // The type name can only be read from the live exception; one not derived from
        // std::exception keeps the plain message.
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            detalhes = u"%1: %2"_s.arg(DemangledTypeName(typeid(e)), t.Mensagem);
        } catch (...) {
        }
        if (!arquivo.isEmpty())
            detalhes += u"\n\nO log do erro foi salvo em:\n%1"_s.arg(QDir::toNativeSeparators(arquivo));
        info.Detalhes = detalhes;
    }
    // Runs for a reduced report too, then with an empty arquivo and without its texts being shown.
    const TRelatorioErro relatorio = PrepararRelatorio(arquivo);
    if (!t.Reduzido) {
        if (!relatorio.Mensagem().isEmpty())
            info.Mensagem = relatorio.Mensagem() + u"\r\n\r\n"_s + info.Mensagem;
        QString cabecalho;
        for (const auto& [campo, valor] : relatorio.Cabecalho)
            cabecalho += u"%1: %2\n"_s.arg(campo, valor);
        if (!cabecalho.isEmpty())
            info.Detalhes = cabecalho + u'\n' + info.Detalhes;
        // Sending is offered only when there is a file to hand over and the report hasn't already
        // gone.
        if (relatorio.BotaoEnviar && !relatorio.Enviado && !arquivo.isEmpty()) {
            info.Opcoes = {TOpcaoTela::Create(u"Enviar relatório"_s, mrYes, false),
                           TOpcaoTela::Create(u"Fechar"_s, mrOk, true)};
        }
    }
    if (TMensagem::Exibir(info) == mrYes && EntregarRelatorio)
        EntregarRelatorio(arquivo);
}

TRelatorioErro TApresentadorExcecao::PrepararRelatorio(const QString& Arquivo)
{
    std::function<void(TRelatorioErro&)> gancho;
    std::function<bool(const TRelatorioErro&, const QString&)> envio;
    {
        std::lock_guard lock(ganchos().mutex);
        gancho = ganchos().relatorio;
        envio = ganchos().envio;
    }
    TRelatorioErro r;
    if (gancho)
        gancho(r);
    // The sender runs only when the callback asked for automatic sending and a sender is
    // installed. The assignment replaces anything the callback wrote into Enviado.
    r.Enviado = r.EnvioAutomatico && envio && envio(r, Arquivo);
    return r;
}

std::function<void(const QString&)> TApresentadorExcecao::EntregarRelatorio = [](const QString& Arquivo) {
    TShellUtils::TryExecute(QFileInfo(Arquivo).absolutePath());
};

// A report already being prepared goes on with the copy it took; the new callback counts from the
// next one.
void TApresentadorExcecao::SetGanchoRelatorio(std::function<void(TRelatorioErro&)> gancho)
{
    std::lock_guard lock(ganchos().mutex);
    ganchos().relatorio = std::move(gancho);
}

void TApresentadorExcecao::SetEnvioRelatorio(std::function<bool(const TRelatorioErro&, const QString&)> envio)
{
    std::lock_guard lock(ganchos().mutex);
    ganchos().envio = std::move(envio);
}

void TApresentadorExcecao::Instalar()
{
    SetTratadorExcecaoTela(&TApresentadorExcecao::Tratar);
}

// Only the pointer is kept: the caller must keep the tracker alive, or set null before destroying
// it.
void TApresentadorExcecao::SetAnalytics(TAnalytics* analytics)
{
    std::lock_guard lock(ganchos().mutex);
    ganchos().analytics = analytics;
}

void TApresentadorExcecao::SetLegendaTelaAtiva(std::function<QString()> legenda)
{
    std::lock_guard lock(ganchos().mutex);
    ganchos().legenda = std::move(legenda);
}

// The check can run on any thread that calls Tratar, not just the main one.
void TApresentadorExcecao::SetAplicativoDesatualizado(std::function<bool()> desatualizado)
{
    std::lock_guard lock(ganchos().mutex);
    ganchos().desatualizado = std::move(desatualizado);
}

void TApresentadorExcecao::SetEncerrarAplicativo(std::function<void()> encerrar)
{
    std::lock_guard lock(ganchos().mutex);
    ganchos().encerrar = std::move(encerrar);
}
