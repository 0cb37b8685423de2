#include "BenchRatios.h"
#include "app/Programa.h"
#include "data/LogHandler.h"
#include "data/ParamManager.h"
#include "data/Log.h"
#include "platform/Exception.h"
#include "shell/ui/Aplicacao.h"
#include "shell/ui/Inicializacao.h"
#include "shell/ui/LoginForm.h"
#include "support/PastasTeste.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

// What a clerk waits for before working: the client's start until its login window shows,
// against a bare Qt program showing a dialog of the same kind; and the local server started on a
// fresh folder (`scripts/local-server start`), against the PostgreSQL cluster alone made and
// started the same way. Each sample is a process of its own, started by this one.
namespace {

constexpr double kMaxInicioCliente = 2.0;
constexpr double kMaxServidorLocal = 3.0;

const char* const kFilhoCliente = "--filho-cliente";
const char* const kFilhoBase = "--filho-base";
const char* const kPronto = "pronto";

TAmostras g_cliente, g_base, g_servidor, g_cluster;

// In a child: the first window shown ends the process at once, after saying so.
class TAoMostrar : public QObject
{
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
            (qobject_cast<TFormLogin*>(o) || !m_soLogin)) {
            std::fputs(kPronto, stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
    bool m_soLogin = true;
};

// The program's own start (as its main does) up to the login window.
int filhoCliente(int argc, char** argv)
{
    TAplicacao app(argc, argv);
    QApplication::setApplicationName(u"Zinvo"_s);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TAoMostrar aoMostrar;
    app.installEventFilter(&aoMostrar);
    TLog::AddHandler(std::make_shared<TLogHandler>());
    TLog::Started();
    RegistrarPrograma(GetParamManager());
    TInicializacao::Executar();
    return 1; // the login window never showed
}

// A hand-written program: a dialog with a user, a password and a button.
int filhoBase(int argc, char** argv)
{
    QApplication app(argc, argv);
    TAoMostrar aoMostrar;
    aoMostrar.m_soLogin = false;
    app.installEventFilter(&aoMostrar);
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QLineEdit(&d));
    auto* senha = new QLineEdit(&d);
    senha->setEchoMode(QLineEdit::Password);
    layout->addWidget(senha);
    layout->addWidget(new QPushButton(u"Entrar"_s, &d));
    d.exec();
    return 1;
}

// Seconds from the start of a child until it says its window shows; -1 when it does not.
double inicioDoFilho(const char* modo, const QString& pasta)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, pasta);
    env.insert(u"XDG_CONFIG_HOME"_s, pasta);
    env.insert(u"ZINVO_CLIENT_CONNECTION"_s, pasta + u"/ClientConnection.ini"_s);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(pasta);
    const auto t0 = std::chrono::steady_clock::now();
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(modo)});
    QByteArray saida;
    while (!saida.contains(kPronto) && p.waitForReadyRead(30000))
        saida += p.readAllStandardOutput();
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    p.waitForFinished(10000);
    return saida.contains(kPronto) ? segundos : -1;
}

void inicio(benchmark::State& state, const char* modo, TAmostras& amostras)
{
    QTemporaryDir pasta;
    // A server the login window will name; nothing is asked of it before the login.
    QFile ini(pasta.filePath(u"ClientConnection.ini"_s));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[Config]\r\nURL=127.0.0.1:9\r\nSchema=demo\r\nIssuer=zinvo-local\r\n"
                  "ChaveParametros={6B1C2D3E-0000-4000-8000-00000000BE9C}\r\n") < 0) {
        state.SkipWithError("ClientConnection.ini");
        return;
    }
    ini.close();
    for (auto _ : state) {
        const double s = inicioDoFilho(modo, pasta.path());
        if (s < 0) {
            state.SkipWithError("a janela não apareceu");
            return;
        }
        guardarAmostra(amostras, s);
        state.SetIterationTime(s);
    }
}

void BM_InicioCliente(benchmark::State& state) { inicio(state, kFilhoCliente, g_cliente); }
void BM_InicioQtBase(benchmark::State& state) { inicio(state, kFilhoBase, g_base); }
BENCHMARK(BM_InicioCliente)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_InicioQtBase)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

QString pastaBuild()
{
    const QString env = qEnvironmentVariable("ZINVO_BUILD_DIR");
    return env.isEmpty() ? PastaFonte() + u"/build"_s : env;
}

// Runs a shell command line with the folder in $D; false when it fails.
bool shell(const QString& linha, const QString& pasta, double* segundos = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"D"_s, pasta);
    env.insert(u"ZINVO_LOCAL_SERVER_DIR"_s, pasta);
    env.insert(u"ZINVO_BUILD_DIR"_s, pastaBuild());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(PastaFonte());
    p.setProcessChannelMode(QProcess::MergedChannels);
    const auto t0 = std::chrono::steady_clock::now();
    p.start(u"bash"_s, {u"-c"_s, linha});
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (segundos)
        *segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok)
        std::fprintf(stderr, "%s\n", p.readAll().constData());
    return ok;
}

// The cluster as the script makes it, by hand: initdb and pg_ctl start on the Unix socket only.
const QString kClusterSozinho = uR"sh(set -e
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -rV | head -1)
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
mkdir -p "$D/pg" "$D/run"
if [ "$(id -u)" = 0 ]; then chmod 711 "$D"; chown postgres: "$D/pg" "$D/run"; fi
as_pg "$pgbin/initdb" -D "$D/pg" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
as_pg "$pgbin/pg_ctl" -D "$D/pg" -l "$D/pg/postgres.log" -w -t 60 \
  -o "-c listen_addresses='' -c unix_socket_directories=$D/run -c unix_socket_permissions=0700 -p 5432" start >/dev/null
)sh"_s;
const QString kClusterParar = uR"sh(pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -rV | head -1)
if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$pgbin/pg_ctl" -D "$D/pg" -m fast -w stop; else "$pgbin/pg_ctl" -D "$D/pg" -m fast -w stop; fi >/dev/null
)sh"_s;

void BM_ServidorLocalPastaNova(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir pasta(u"/tmp/zls-XXXXXX"_s);
        double s = 0;
        const bool ok = shell(u"scripts/local-server start >/dev/null"_s, pasta.path(), &s);
        shell(u"scripts/local-server stop >/dev/null"_s, pasta.path());
        if (!ok) {
            state.SkipWithError("o servidor local não iniciou");
            return;
        }
        guardarAmostra(g_servidor, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_ServidorLocalPastaNova)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ClusterSozinho(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir pasta(u"/tmp/zls-XXXXXX"_s);
        double s = 0;
        const bool ok = shell(kClusterSozinho, pasta.path(), &s);
        shell(kClusterParar, pasta.path());
        if (!ok) {
            state.SkipWithError("o cluster não iniciou");
            return;
        }
        guardarAmostra(g_cluster, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_ClusterSozinho)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kFilhoCliente) == 0)
        return filhoCliente(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kFilhoBase) == 0)
        return filhoBase(argc, argv);
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const int cliente = relatarRazao(u"Início do cliente até a janela de login"_s, "zinvo", g_cliente,
                                     "Qt com um diálogo", g_base, kMaxInicioCliente, 0);
    const int servidor = relatarRazao(u"scripts/local-server start numa pasta nova"_s, "servidor local", g_servidor,
                                      "initdb + pg_ctl start", g_cluster, kMaxServidorLocal, 0);
    return std::max(cliente, servidor);
}
