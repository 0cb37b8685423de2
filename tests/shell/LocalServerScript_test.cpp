#if defined(ZINVO_HAS_LOCAL_SERVER) && defined(ZINVO_HAS_SERVER_PROGRAM)

#include "shell/ClientConnectionRest.h"
#include "shell/ConexaoConfig.h"
#include "support/PastasTeste.h"
#include "support/PgTestCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The build folder of this test program (it runs as <build>/tests/shell/shell_tests): found at run
// time, so no clone's path is compiled in and the compiler cache hits across clones.
QString pastaBuildLocalScript()
{
    return QDir(QCoreApplication::applicationDirPath() + u"/../.."_s).canonicalPath();
}

// scripts/local-server with one data folder, and what the client sees of it.
class TServidorLocalScript
{
public:
    TServidorLocalScript(const QString& pasta, const QString& schema) : m_pasta(pasta), m_schema(schema) {}
    ~TServidorLocalScript()
    {
        if (m_iniciado)
            executar(u"stop"_s);
    }

    QString executar(const QString& comando)
    {
        QProcess p;
        iniciar(p, comando);
        return aguardar(p, comando);
    }
    // The servers start side by side: each start sets up a database cluster of its own.
    static void iniciarJuntos(TServidorLocalScript& a, TServidorLocalScript& b)
    {
        QProcess pa, pb;
        a.iniciar(pa, u"start"_s);
        b.iniciar(pb, u"start"_s);
        a.aguardar(pa, u"start"_s);
        b.aguardar(pb, u"start"_s);
    }

    QString senha() const
    {
        QFile f(m_pasta + u"/demo-password"_s);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }
    QString porta() const
    {
        QFile f(m_pasta + u"/port"_s);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }
    QString conexao() const { return m_pasta + u"/ClientConnection.ini"_s; }

private:
    void iniciar(QProcess& p, const QString& comando)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZINVO_BUILD_DIR"_s, pastaBuildLocalScript());
        env.insert(u"ZINVO_LOCAL_SERVER_DIR"_s, m_pasta);
        env.insert(u"ZINVO_LOCAL_SCHEMA"_s, m_schema);
        p.setProcessEnvironment(env);
        p.start(u"bash"_s, {PastaFonte() + u"/scripts/local-server"_s, comando});
        m_iniciado = m_iniciado || comando == u"start"_s;
    }
    QString aguardar(QProcess& p, const QString& comando)
    {
        if (!p.waitForFinished(180000) || p.exitCode() != 0)
            ADD_FAILURE() << "local-server " << comando.toStdString() << ": "
                          << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QString m_pasta;
    QString m_schema;
    bool m_iniciado = false;
};

QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(não existe)");
}

// The schema the client reaches, reading the connection file its launcher names.
QString schemaAlcancado(const QString& conexao, const QString& senha)
{
    qputenv(TConexaoConfig::VariavelArquivo, conexao.toLocal8Bit());
    TClientConnectionRest conn;
    conn.ConfigurarConexao();
    conn.Login(u"demo"_s, senha);
    qunsetenv(TConexaoConfig::VariavelArquivo);
    return conn.Schema();
}

} // namespace

// Two data folders give two servers; each keeps its own connection file, the program folder's
// file is left alone, and a client pointed at a folder's file talks to that folder's server.
TEST(LocalServerScript, CadaPastaGuardaAConexaoDoSeuServidor)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    QTemporaryDir base(QDir::tempPath() + u"/zls-XXXXXX"_s); // short: the socket path is limited
    ASSERT_TRUE(base.isValid());
    QFile::setPermissions(base.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QString doPrograma = pastaBuildLocalScript() + u"/bin/ClientConnection.ini"_s;
    const QByteArray antes = conteudo(doPrograma);

    TServidorLocalScript a(base.filePath(u"a"_s), u"loja_a"_s);
    TServidorLocalScript b(base.filePath(u"b"_s), u"loja_b"_s);
    TServidorLocalScript::iniciarJuntos(a, b);
    EXPECT_EQ(a.executar(u"conexao"_s), a.conexao());
    ASSERT_NE(a.porta(), b.porta());
    for (TServidorLocalScript* s : {&a, &b}) {
        const QByteArray esperado = QByteArray("[Config]\r\nURL=127.0.0.1:") + s->porta().toLatin1() + "\r\n";
        EXPECT_TRUE(conteudo(s->conexao()).startsWith(esperado)) << conteudo(s->conexao()).toStdString();
    }
    EXPECT_EQ(conteudo(doPrograma), antes);

    EXPECT_EQ(schemaAlcancado(a.conexao(), a.senha()), u"loja_a"_s);
    EXPECT_EQ(schemaAlcancado(b.conexao(), b.senha()), u"loja_b"_s);
    // With one server stopped, the other's clients go on as before.
    const QString portaA = a.porta();
    a.executar(u"stop"_s);
    EXPECT_EQ(schemaAlcancado(b.conexao(), b.senha()), u"loja_b"_s);
    // Started again, the folder's server keeps its port: a client left running finds it there.
    const QString saida = a.executar(u"start"_s);
    EXPECT_EQ(a.porta(), portaA);
    EXPECT_TRUE(saida.contains(u"Pasta de dados: "_s + base.filePath(u"a"_s))) << saida.toStdString();
    EXPECT_EQ(schemaAlcancado(a.conexao(), a.senha()), u"loja_a"_s);
}

#endif
