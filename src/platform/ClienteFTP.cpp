/*
 * Runs FTP operations through libcurl on one reused easy handle, driven by a multi handle that
 * keeps the connection open between operations. Each operation starts with preparar, which creates
 * the handles when needed and restores the options an earlier operation may have changed, then
 * sets its own options and transfers. Most go through executar, which throws on failure; Tamanho
 * calls transferir itself because one failure is an answer there. The server's last reply line
 * gathers in m_recebido during the transfer, and lancar turns it and the libcurl result into an
 * EFTPErro.
 */
#include "platform/ClienteFTP.h"

#include "platform/ErroFTP.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

void ftpGlobalInit()
{
    // The global start-up must run once per process; call_once also makes clients constructed at
    // the same time in other threads wait until it has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t ftpGravar(char* dados, size_t size, size_t n, void* destino)
{
    // The void pointer must hold exactly a QIODevice*, so callers cast their QBuffer or QFile to
    // it before handing it to libcurl.
    auto* d = static_cast<QIODevice*>(destino);
    // With no destination, as preparar leaves it, the data is reported as consumed and dropped.
    if (!d)
        return size * n;
    // Any count other than the one received makes libcurl stop with CURLE_WRITE_ERROR, so a short
    // write ends the transfer.
    return d->write(dados, qint64(size * n)) == qint64(size * n) ? size * n : 0;
}

// The server's replies, kept so an error reply can be shown as the server gave it.
size_t ftpResposta(char* dados, size_t size, size_t n, void* destino)
{
    // Only the last non-blank line survives: in a multi-line reply that is the closing one.
    auto* ultima = static_cast<QByteArray*>(destino);
    const QByteArray linha = QByteArray(dados, qsizetype(size * n)).trimmed();
    if (!linha.isEmpty())
        *ultima = linha;
    return size * n;
}

// Turns a file mask into a whole-name, case-insensitive expression: "*.txt" becomes ".*\.txt",
// which matches "A.TXT" but not "a.txt.bak". Everything except * and ? is taken literally.
QRegularExpression ftpMascara(const QString& mascara)
{
    QString padrao;
    for (QChar c : mascara) {
        if (c == u'*')
            padrao += u".*"_s;
        else if (c == u'?')
            padrao += u'.';
        else
            padrao += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(padrao), QRegularExpression::CaseInsensitiveOption);
}

// A path into a command line never carries a line break (no command injection).
void ftpSemQuebra(const QString& caminho)
{
    for (QChar c : caminho)
        if (c.unicode() < 32 || c.unicode() == 127)
            throw EFTPErro(u"Nome de arquivo inválido para o servidor FTP: %1."_s.arg(QString(caminho).replace(c, u'?')),
                           EFTPErro::TTipo::Resposta);
}

} // namespace

TClienteFTP::TClienteFTP() { ftpGlobalInit(); }

TClienteFTP::~TClienteFTP() { Desconectar(); }

// Accepts only a name that stays in its own folder: "a.txt" passes, while "../a.txt", "..", an
// empty name and one with a control character do not.
bool TClienteFTP::NomeSimples(const QString& nome)
{
    if (nome.isEmpty() || nome == u"."_s || nome == u".."_s)
        return false;
    for (QChar c : nome)
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

QStringList TClienteFTP::NomesDaListagem(const QByteArray& resposta, const QString& mascara)
{
    const QRegularExpression re = ftpMascara(mascara);
    QStringList nomes;
    for (QByteArray linha : resposta.split('\n')) {
        // Lines may end in CR LF; a CR left on the name would defeat a mask such as "*.txt".
        if (linha.endsWith('\r'))
            linha.chop(1);
        if (linha.isEmpty())
            continue;
        const QString nome = QString::fromUtf8(linha);
        // The mask applies to the last segment; a name with folders still reaches the caller.
        const qsizetype barra = std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\'));
        // Without a separator barra is -1, so mid(0) tests the whole name. For "dir/a.txt" and
        // "*.txt" the test sees "a.txt" and the list gets "dir/a.txt".
        if (re.match(nome.mid(barra + 1)).hasMatch())
            nomes << nome;
    }
    return nomes;
}

QByteArray TClienteFTP::url(const QString& caminho) const
{
    QString host = Host.trimmed();
    if (!host.contains(u':'))
        host += u':' + QString::number(Porta);
    return "ftp://" + host.toUtf8() + "/" + QUrl::toPercentEncoding(caminho, "/");
}

void TClienteFTP::preparar(const QString& caminho)
{
    if (Host.trimmed().isEmpty())
        throw EFTPErro(u"Servidor FTP não informado."_s, EFTPErro::TTipo::Socket);
    ftpSemQuebra(caminho);
    if (!m_curl) {
        m_curl = curl_easy_init();
        m_multi = m_curl ? curl_multi_init() : nullptr;
        // Both handles exist or neither does: Desconectar frees a lone easy handle, so the next
        // call tries again from the start.
        if (!m_multi) {
            Desconectar();
            throw EFTPErro(u"Não foi possível iniciar o cliente FTP."_s, EFTPErro::TTipo::Socket);
        }
    }
    CURL* c = m_curl;
    const QByteArray endereco = url(caminho);
    // libcurl copies string options, so this local and the temporaries below need not outlive the
    // call.
    curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, Usuario.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Senha.toUtf8().constData());
    // Paths go whole into the commands: the current folder stays the login folder.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    // "-" selects active mode with the default local address; null goes back to passive, so a
    // change of Passivo takes effect at the next operation.
    curl_easy_setopt(c, CURLOPT_FTPPORT, Passivo ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(TempoLimiteConexaoMs));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(TempoLimiteConexaoMs));
    // Milliseconds become whole seconds, never below one: 2500 gives 2, and 500 would give 0
    // without the max.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, TempoLimiteRespostaMs / 1000)));
    // The reply timeout covers the control connection only: a data connection that goes quiet
    // mid-file would otherwise keep the import waiting for ever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(std::max(1, TempoLimiteRespostaMs / 1000)));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_erro);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, ftpResposta);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &m_recebido);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ftpGravar);
    // From here on, what the previous operation set is undone. Its write destination was a local
    // buffer or file that no longer exists.
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    m_erro[0] = 0;
    // An error must not be explained with a reply left over from an earlier operation.
    m_recebido.clear();
}

void TClienteFTP::executar(const QStringList& comandos)
{
    curl_slist* lista = nullptr;
    for (const QString& comando : comandos)
        lista = curl_slist_append(lista, comando.toUtf8().constData());
    // libcurl keeps the list by pointer, so it must live through the transfer and be detached
    // before it is freed. With no commands it is null, which sets none.
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, lista);
    const CURLcode r = CURLcode(transferir());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(lista);
    // lancar throws in every path, so returning from here means success.
    if (r != CURLE_OK)
        lancar(r);
}

// The transfer driven with short waits: once the passive reply has been read with the command's
// own, libcurl opens the data connection only at its next wake-up, which its own loop puts a
// second away (once per file). The wait starts at 1 ms after any activity and doubles while the
// sockets stay quiet, so a slow server costs few wake-ups.
int TClienteFTP::transferir()
{
    constexpr int EsperaMaximaMs = 100;
    // Failures of the multi interface are returned as CURLcode values too, leaving callers a
    // single kind of result to check.
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode resultado = CURLE_OK;
    int ativos = 1, espera = 1;
    while (ativos > 0) {
        if (curl_multi_perform(m_multi, &ativos) != CURLM_OK) {
            resultado = CURLE_RECV_ERROR;
            break;
        }
        if (ativos == 0)
            break;
        int eventos = 0;
        if (curl_multi_poll(m_multi, nullptr, 0, espera, &eventos) != CURLM_OK) {
            resultado = CURLE_RECV_ERROR;
            break;
        }
        // In a quiet spell the waits run 1, 2, 4 and so on to 64, then stay at 100 ms.
        espera = eventos > 0 ? 1 : std::min(espera * 2, EsperaMaximaMs);
    }
    int restantes = 0;
    // curl_multi_perform returning CURLM_OK says nothing about the transfer itself; its outcome
    // arrives only in this message, which must be read before the handle is removed.
    while (CURLMsg* m = curl_multi_info_read(m_multi, &restantes))
        if (m->msg == CURLMSG_DONE && m->easy_handle == m_curl)
            resultado = m->data.result;
    // Detaching lets the next operation add the handle again, while the connection stays in the
    // multi handle for reuse.
    curl_multi_remove_handle(m_multi, m_curl);
    return resultado;
}

void TClienteFTP::lancar(int resultado)
{
    long codigo = 0;
    // Reply code and text are taken before the switch, since some cases call Desconectar, which
    // frees the handle being queried.
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &codigo);
    const QString resposta = QString::fromUtf8(m_recebido);
    const QString destino = Host.trimmed();
    switch (resultado) {
    case CURLE_COULDNT_RESOLVE_HOST:
        throw EFTPErro(u"Servidor FTP %1 não encontrado."_s.arg(destino), EFTPErro::TTipo::Socket);
    case CURLE_COULDNT_CONNECT:
        throw EFTPErro(u"Não foi possível conectar ao servidor FTP %1."_s.arg(destino), EFTPErro::TTipo::Socket);
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        throw EFTPErro(u"O servidor FTP %1 não respondeu a tempo."_s.arg(destino), EFTPErro::TTipo::Socket);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_PORT_FAILED:
        // The state of the control connection is unknown after these failures, so it is dropped
        // and the next preparar opens a new one.
        Desconectar();
        throw EFTPErro(u"A conexão com o servidor FTP %1 foi interrompida."_s.arg(destino), EFTPErro::TTipo::Socket);
    case CURLE_LOGIN_DENIED:
        Desconectar();
        throw EFTPErro(u"O servidor FTP recusou o usuário ou a senha."_s, EFTPErro::TTipo::Resposta, int(codigo));
    case CURLE_WRITE_ERROR:
        throw EFTPErro(u"Não foi possível gravar o arquivo baixado do servidor FTP."_s, EFTPErro::TTipo::Resposta);
    default:
        break;
    }
    // A refusal such as 550 is shown in the server's own words, and as Resposta rather than
    // Socket.
    if (codigo >= 400 && !resposta.isEmpty())
        throw EFTPErro(u"O servidor FTP respondeu: %1"_s.arg(resposta), EFTPErro::TTipo::Resposta, int(codigo));
    throw EFTPErro(u"Falha na comunicação com o servidor FTP: %1"_s.arg(QString::fromUtf8(
                       m_erro[0] ? m_erro : curl_easy_strerror(CURLcode(resultado)))),
                   codigo >= 400 ? EFTPErro::TTipo::Resposta : EFTPErro::TTipo::Socket, int(codigo));
}

void TClienteFTP::Conectar()
{
    preparar(QString());
    // Without a body, libcurl connects and logs in but transfers nothing, so bad credentials or an
    // unreachable host throw here.
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    executar();
}

void TClienteFTP::Desconectar()
{
    // The multi handle holds the connection: it goes first and closes it.
    if (m_multi) {
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
}

QStringList TClienteFTP::ListarNomes(const QString& mascara)
{
    preparar(QString());
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    // Asks for bare names, one per line, the form NomesDaListagem parses. The mask is applied
    // locally, after the full listing has arrived.
    curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, static_cast<QIODevice*>(&buffer));
    executar();
    return NomesDaListagem(dados, mascara);
}

void TClienteFTP::Baixar(const QString& nome, const QString& destino)
{
    // Runs before the partial file is created, so a missing host or an invalid name leaves nothing
    // on disk.
    preparar(nome);
    // A partial copy beside the target, renamed over it once whole (no sync to disk: the server
    // keeps the file until the import moved it).
    const QString parcial = destino + u".parcial"_s;
    QFile arquivo(parcial);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFTPErro(u"Não foi possível gravar o arquivo %1."_s.arg(destino), EFTPErro::TTipo::Resposta);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, static_cast<QIODevice*>(&arquivo));
    try {
        executar();
    } catch (...) {
        arquivo.remove();
        throw;
    }
    arquivo.close();
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(destino);
    // Buffered bytes may reach the disk only at close, so a write failure can first show in
    // error() here.
    if (arquivo.error() != QFileDevice::NoError || !QFile::rename(parcial, destino)) {
        QFile::remove(parcial);
        throw EFTPErro(u"Não foi possível gravar o arquivo %1."_s.arg(destino), EFTPErro::TTipo::Resposta);
    }
}

void TClienteFTP::CriarPasta(const QString& nome)
{
    preparar(QString());
    // The name travels in a command rather than in the URL, so preparar has not checked it.
    ftpSemQuebra(nome);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    executar({u"MKD "_s + nome});
}

qint64 TClienteFTP::Tamanho(const QString& nome)
{
    preparar(nome);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    const CURLcode r = CURLcode(transferir());
    // An absent file is an answer, not an error. The result is also -1 when the server gives no
    // size, so -1 alone does not prove absence.
    if (r == CURLE_REMOTE_FILE_NOT_FOUND)
        return -1;
    if (r != CURLE_OK)
        lancar(r);
    curl_off_t tamanho = -1;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho);
    return qint64(tamanho);
}

void TClienteFTP::Renomear(const QString& de, const QString& para)
{
    preparar(QString());
    ftpSemQuebra(de);
    ftpSemQuebra(para);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    // The server needs RNTO right after RNFR on the same connection; if RNFR is refused, libcurl
    // stops and RNTO is not sent.
    executar({u"RNFR "_s + de, u"RNTO "_s + para});
}
