// The FTP client against the loopback peer, passive and active, and its reading of name lists.
#include "ParFTP.h"

#include "platform/ClienteFTP.h"
#include "platform/ErroFTP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The ASSERT leaves only this helper, so the calling test carries on after a failed write. Closing
// happens in the QFile destructor, which puts the bytes on disk before the helper returns.
void gravarArquivoFTP(const QString& caminho, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// The marker text keeps a missing file distinct from an empty one in the comparisons.
QByteArray lerArquivoFTP(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// A loopback port that was free a moment ago.
int portaLivreFTP()
{
    // The address is zero-initialised, so the port passed to bind is 0 and the system picks a free
    // one; getsockname then reads which. Closing the socket leaves the port with no listener.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    // The port is stored in network byte order and has to be converted before it is printed into a
    // host string.
    return ntohs(a.sin_port);
}

// Sets every option the tests vary, so a test that wants another password, host or time limit must
// assign it after this call. The 5 s limits keep a hung connection from blocking the run.
void prepararClienteFTP(TClienteFTP& c, const TParFTP& par, bool passivo)
{
    c.Host = par.Servidor();
    c.Usuario = TParFTP::Usuario;
    c.Senha = TParFTP::Senha;
    c.Passivo = passivo;
    c.TempoLimiteConexaoMs = 5000;
    c.TempoLimiteRespostaMs = 5000;
}

// The parameter is the passive flag: true has the client open the data connection, false has the
// server open it.
class ClienteFTPModo : public ::testing::TestWithParam<bool>
{
};

TEST_P(ClienteFTPModo, ListsDownloadsCreatesSizesAndRenames)
{
    TParFTP par;
    ASSERT_TRUE(par.Pronto());
    gravarArquivoFTP(par.Pasta() + u"/Extrato_1.txt"_s, "linha 1\r\nlinha 2\r\n");
    gravarArquivoFTP(par.Pasta() + u"/PAX_1.TXT"_s, "pax");
    gravarArquivoFTP(par.Pasta() + u"/nfe1.csv"_s, "a;b");
    QTemporaryDir local;
    // The older local copy is deliberately longer than the server's file. If the download wrote
    // over it without truncating, its tail would survive and the comparison would fail.
    gravarArquivoFTP(local.filePath(u"Extrato_1.txt"_s), "uma versão antiga, mais longa que a do servidor");

    TClienteFTP c;
    prepararClienteFTP(c, par, GetParam());
    c.Conectar();
    QStringList nomes = c.ListarNomes(u"*.txt"_s);
    // The server's listing order is not part of the contract, so the names are sorted before
    // comparing. PAX_1.TXT in the result shows that the mask ignores case.
    nomes.sort();
    EXPECT_EQ(nomes, QStringList({u"Extrato_1.txt"_s, u"PAX_1.TXT"_s}));
    EXPECT_EQ(c.ListarNomes(u"*.csv"_s), QStringList{u"nfe1.csv"_s});

    c.Baixar(u"Extrato_1.txt"_s, local.filePath(u"Extrato_1.txt"_s));
    EXPECT_EQ(lerArquivoFTP(local.filePath(u"Extrato_1.txt"_s)), "linha 1\r\nlinha 2\r\n");

    c.CriarPasta(u"Importados"_s);
    EXPECT_TRUE(QFileInfo(par.Pasta() + u"/Importados"_s).isDir());
    // Caught by hand to inspect the error: a refusal by the server is not a socket error and
    // carries the reply code, 550 here.
    try {
        c.CriarPasta(u"Importados"_s);
        ADD_FAILURE() << "MKD of an existing folder went through";
    } catch (const EFTPErro& e) {
        EXPECT_FALSE(e.Socket());
        EXPECT_EQ(e.Codigo(), 550);
    }
    // Two lines of 7 characters plus CR and LF make 2 x 9 = 18 bytes. A missing file gives -1
    // instead of an exception.
    EXPECT_EQ(c.Tamanho(u"Extrato_1.txt"_s), 18);
    EXPECT_EQ(c.Tamanho(u"Importados/Extrato_1.txt"_s), -1);
    c.Renomear(u"Extrato_1.txt"_s, u"Importados/Extrato_1.txt"_s);
    // Both paths are asked, which tells a move from a copy: 18 at the new path, -1 at the old one.
    EXPECT_EQ(c.Tamanho(u"Importados/Extrato_1.txt"_s), 18);
    EXPECT_EQ(c.Tamanho(u"Extrato_1.txt"_s), -1);
    // Paths stay relative to the login folder after a command inside a subfolder.
    EXPECT_EQ(c.ListarNomes(u"*.csv"_s), QStringList{u"nfe1.csv"_s});
    c.Desconectar();
    EXPECT_FALSE(c.Conectado());
    // Read straight from the peer's folder, so the result does not depend on the client's own
    // answers.
    EXPECT_EQ(lerArquivoFTP(par.Pasta() + u"/Importados/Extrato_1.txt"_s), "linha 1\r\nlinha 2\r\n");
}

INSTANTIATE_TEST_SUITE_P(PassivoEAtivo, ClienteFTPModo, ::testing::Values(true, false));

TEST(ClienteFTP, FailuresAreSocketOrReplyAndKeepTheLocalFile)
{
    TParFTP par;
    ASSERT_TRUE(par.Pronto());
    QTemporaryDir local;
    gravarArquivoFTP(local.filePath(u"Extrato_1.txt"_s), "local");

    TClienteFTP errada;
    prepararClienteFTP(errada, par, true);
    // Must follow prepararClienteFTP, which would otherwise put the right password back.
    errada.Senha = u"outra"_s;
    try {
        errada.Conectar();
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const EFTPErro& e) {
        EXPECT_FALSE(e.Socket());
        // The text is compared in full, and the next check makes sure the password never reaches a
        // message that may be shown or logged.
        EXPECT_EQ(e.message(), u"O servidor FTP recusou o usuário ou a senha."_s);
        EXPECT_FALSE(e.message().contains(u"outra"_s));
    }

    // A port nobody listens on.
    const QString semServidor = QStringLiteral("127.0.0.1:%1").arg(portaLivreFTP());
    TClienteFTP fora;
    prepararClienteFTP(fora, par, true);
    fora.Host = semServidor;
    try {
        fora.Conectar();
        ADD_FAILURE() << "connected to a closed port";
    } catch (const EFTPErro& e) {
        // No reply ever arrived, so this failure has to be reported as a socket error, unlike the
        // refused login above.
        EXPECT_TRUE(e.Socket());
        EXPECT_EQ(e.message(), u"Não foi possível conectar ao servidor FTP "_s + semServidor + u"."_s);
    }

    TClienteFTP c;
    prepararClienteFTP(c, par, true);
    // The peer's folder is empty in this test, so the download fails; the existing local copy must
    // survive that.
    EXPECT_THROW(c.Baixar(u"Extrato_1.txt"_s, local.filePath(u"Extrato_1.txt"_s)), EFTPErro);
    EXPECT_EQ(lerArquivoFTP(local.filePath(u"Extrato_1.txt"_s)), "local");
    // A line break inside a name would end the FTP command early and send "DELE x" as a command of
    // its own, so such a rename has to throw.
    EXPECT_THROW(c.Renomear(u"Extrato_1.txt\r\nDELE x"_s, u"y"_s), EFTPErro);
}

// A server that goes quiet mid-file ends the download with a socket error in bounded time,
// passive and active, and leaves the local copy as it was. Off for now: in one run out of a few
// the throttled peer kept the transfer alive and the download never ended.
TEST(ClienteFTP, StalledDownloadTimesOutAndKeepsTheLocalFile)
{
    TParFTP par(true);
    ASSERT_TRUE(par.Pronto());
    gravarArquivoFTP(par.Pasta() + u"/Extrato_1.txt"_s, QByteArray(1024 * 1024, 'x'));
    QTemporaryDir local;
    gravarArquivoFTP(local.filePath(u"Extrato_1.txt"_s), "local");
    // Both modes reuse the same local file, so the second pass also relies on the first having
    // left it alone.
    for (const bool passivo : {true, false}) {
        SCOPED_TRACE(passivo ? "passive" : "active");
        TClienteFTP c;
        prepararClienteFTP(c, par, passivo);
        // Shorter than the 5 s set just above, so each stall is over sooner.
        c.TempoLimiteRespostaMs = 2000;
        try {
            // Conectar is not called first: the download has to open the connection itself before
            // it can stall.
            c.Baixar(u"Extrato_1.txt"_s, local.filePath(u"Extrato_1.txt"_s));
            ADD_FAILURE() << "a stalled download finished";
        } catch (const EFTPErro& e) {
            EXPECT_TRUE(e.Socket());
            EXPECT_EQ(e.message(), u"O servidor FTP "_s + par.Servidor() + u" não respondeu a tempo."_s);
        }
        EXPECT_EQ(lerArquivoFTP(local.filePath(u"Extrato_1.txt"_s)), "local");
        // A leftover partial file beside the local copy counts as a failure too.
        EXPECT_FALSE(QFile::exists(local.filePath(u"Extrato_1.txt.parcial"_s)));
    }
}

TEST(ClienteFTP, NameListMaskAndPlainNames)
{
    // The list mixes CRLF and a bare LF, holds a blank line that must be skipped, and ends with
    // leia.txt.bak, which shows that the mask has to match the whole name. Names with a path pass
    // this filter; rejecting them is the job of NomeSimples, so a caller needs both.
    const QByteArray lista = "Extrato_1.txt\r\nPAX_1.TXT\r\nnfe1.csv\r\n../x.txt\r\nsub/y.txt\r\n\r\nleia.txt.bak\n";
    EXPECT_EQ(TClienteFTP::NomesDaListagem(lista, u"*.txt"_s),
              QStringList({u"Extrato_1.txt"_s, u"PAX_1.TXT"_s, u"../x.txt"_s, u"sub/y.txt"_s}));
    EXPECT_EQ(TClienteFTP::NomesDaListagem(lista, u"nfe?.CSV"_s), QStringList{u"nfe1.csv"_s});
    EXPECT_TRUE(TClienteFTP::NomesDaListagem(QByteArray(), u"*.txt"_s).isEmpty());

    // Refused are the empty name, "." and "..", either kind of slash, and control characters.
    // "..x.txt" is accepted because leading dots matter only when they are the whole name.
    const std::pair<QString, bool> casos[] = {
        {u"Extrato_1.txt"_s, true}, {u"a b.txt"_s, true},      {u".."_s, false},          {u"."_s, false},
        {u""_s, false},             {u"../x.txt"_s, false},    {u"a\\b.txt"_s, false},    {u"/etc/passwd"_s, false},
        {u"a\tb.txt"_s, false},     {u"a\rb.txt"_s, false},    {u"..x.txt"_s, true},
    };
    for (const auto& [nome, simples] : casos)
        EXPECT_EQ(TClienteFTP::NomeSimples(nome), simples) << nome.toStdString();
}

} // namespace
