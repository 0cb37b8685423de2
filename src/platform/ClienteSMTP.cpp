/*
 * Builds e-mail messages and sends them through one libcurl easy handle that stays open between
 * sends. Conectar creates the handle, has configurar set it up and runs a NOOP, so that connection
 * and login are settled before any message; Enviar then builds headers, recipients and a MIME tree
 * and runs them on the same handle. Both go through TEstado::executar, while the debug callback
 * TEstado::depurar records what the server says. On failure lancar turns that record and the
 * libcurl result into an ESMTPErro and drops the handle, so the next Enviar creates one with the
 * last mechanism given to Conectar.
 */
#include "platform/ClienteSMTP.h"

#include "platform/ErroSMTP.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QUuid>

#include <curl/curl.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

void smtpGlobalInit()
{
    // curl_global_init has to run before the first easy handle is made; the flag makes clients
    // built later, or at the same time on other threads, share a single call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Reports the whole block as consumed, because libcurl aborts a transfer whose write callback
// returns less than it was given. Without a callback libcurl would write the data to stdout.
size_t smtpDescartar(char*, size_t size, size_t n, void*) { return size * n; }

// A header line never carries a line break of its own (no header injection).
QString smtpUmaLinha(QString s)
{
    // Each break character becomes one space, so "a\r\nb" turns into "a", two spaces and "b".
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

// True only for characters 32 to 126. A tab or other control character also fails the test and
// sends the text down the encoded path; an empty string passes.
bool smtpAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// RFC 2047 words of at most 45 bytes of UTF-8 each, never splitting a character.
QByteArray smtpCodificado(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    QByteArray r;
    qsizetype i = 0;
    while (i < utf8.size()) {
        // 45 bytes become 60 base64 characters, and with the 12 characters of framing a word has
        // 72, under the 75 that RFC 2047 allows. When the cut would fall on a UTF-8 continuation
        // byte (10xxxxxx), the end moves back to the start of that character, which then opens the
        // next word.
        qsizetype fim = std::min<qsizetype>(i + 45, utf8.size());
        while (fim < utf8.size() && (uchar(utf8[fim]) & 0xC0) == 0x80)
            --fim;
        // The space only separates the words: a mail reader drops white space between two adjacent
        // encoded words, so the text joins up again unchanged.
        if (!r.isEmpty())
            r += ' ';
        r += "=?UTF-8?B?" + utf8.mid(i, fim - i).toBase64() + "?=";
        i = fim;
    }
    return r;
}

// Plain ASCII goes out as it is; anything else is encoded whole. "Olá" becomes
// "=?UTF-8?B?T2zDoQ==?=".
QByteArray smtpTextoCabecalho(const QString& s)
{
    const QString linha = smtpUmaLinha(s);
    return smtpAscii(linha) ? linha.toUtf8() : smtpCodificado(linha);
}

// Gives "<address>" when there is no name, a quoted name for ASCII and encoded words otherwise.
// Encoded words must stay outside quotes, since a reader does not decode them inside a quoted
// string.
QByteArray smtpEndereco(const TEnderecoSMTP& e)
{
    const QByteArray endereco = "<" + smtpUmaLinha(e.Endereco).trimmed().toUtf8() + ">";
    const QString nome = smtpUmaLinha(e.Nome).trimmed();
    if (nome.isEmpty())
        return endereco;
    if (smtpAscii(nome)) {
        QString q = nome;
        // Backslashes are doubled before quotes are escaped; in the other order the backslash
        // added for a quote would itself be doubled and the quote would end the name early.
        q.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        return "\"" + q.toUtf8() + "\" " + endereco;
    }
    return smtpCodificado(nome) + " " + endereco;
}

QByteArray smtpLista(const std::vector<TEnderecoSMTP>& lista)
{
    QByteArray r;
    for (const auto& e : lista) {
        if (!r.isEmpty())
            r += ", ";
        r += smtpEndereco(e);
    }
    return r;
}

// The part after the last "@", used on the right of the Message-ID. An address without "@", or
// with nothing after it, gives "localhost", so that side is never empty.
QByteArray smtpDominio(const QString& endereco)
{
    const qsizetype arroba = endereco.lastIndexOf(u'@');
    const QString d = arroba < 0 ? QString() : endereco.mid(arroba + 1).trimmed();
    return d.isEmpty() ? QByteArrayLiteral("localhost") : smtpUmaLinha(d).toUtf8();
}

QByteArray smtpTipoArquivo(const QString& arquivo)
{
    // Matching goes by extension only, so the file is not opened here. The database object is kept
    // for the whole process.
    static const QMimeDatabase banco;
    return banco.mimeTypeForFile(arquivo, QMimeDatabase::MatchExtension).name().toUtf8();
}

// Lists and parts of libcurl freed however the send ends.
struct TRecursosEnvio
{
    // Enviar fills these in step by step and may leave by an exception at some point between; the
    // libcurl free functions accept null, so a member not yet set needs no test. Parts attached
    // below mime belong to it and are freed with it.
    curl_mime* mime = nullptr;
    curl_slist* cabecalhos = nullptr;
    curl_slist* destinatarios = nullptr;
    ~TRecursosEnvio()
    {
        curl_mime_free(mime);
        curl_slist_free_all(cabecalhos);
        curl_slist_free_all(destinatarios);
    }
};

curl_mimepart* smtpParteTexto(curl_mime* mime, const QString& texto, const char* tipo)
{
    curl_mimepart* p = curl_mime_addpart(mime);
    // curl_mime_data copies the bytes, so this local buffer may go away on return.
    // Quoted-printable keeps the encoded lines short and in 7-bit characters whatever the text
    // holds.
    const QByteArray dados = texto.toUtf8();
    curl_mime_data(p, dados.constData(), size_t(dados.size()));
    curl_mime_type(p, tipo);
    curl_mime_encoder(p, "quoted-printable");
    return p;
}

} // namespace

// What the transfer callbacks see of the conversation: the capabilities of the last EHLO, whether
// AUTH was said, and the last reply line. What the client says is never kept (it holds the
// credentials).
struct TClienteSMTP::TEstado
{
    // Filled by depurar as the EHLO reply arrives, one entry for each line after the first. A new
    // EHLO, such as the one that follows STARTTLS, starts the list afresh.
    QStringList capacidades;
    bool lendoEhlo = false;
    bool primeiraLinhaEhlo = false;
    bool autenticando = false;
    QString ultimaResposta;
    // The last reply of 400 or more: a QUIT answered afterwards does not hide it.
    QString respostaErro;
    // libcurl writes here during a transfer and keeps the pointer, so this object has to outlive
    // the handle.
    char erro[CURL_ERROR_SIZE] = {};
    // The type of each attached file by its name: the same files go with every message of a run.
    QHash<QString, QByteArray> tipos;

    const QByteArray& tipoArquivo(const QString& arquivo)
    {
        auto it = tipos.constFind(arquivo);
        if (it == tipos.cend()) {
            // Bounds the cache: when a 65th distinct name comes, all entries are dropped and it
            // fills again. The returned reference holds only until the next call, which may clear
            // or rehash the table.
            if (tipos.size() >= 64)
                tipos.clear();
            it = tipos.insert(arquivo, smtpTipoArquivo(arquivo));
        }
        return *it;
    }

    CURLcode executar(CURL* c)
    {
        // Clears what belongs to a single transfer, so an error left by an earlier message is not
        // reported for this one. The capabilities stay, because a transfer on an open connection
        // sends no new EHLO.
        autenticando = false;
        ultimaResposta.clear();
        respostaErro.clear();
        erro[0] = 0;
        return curl_easy_perform(c);
    }

    // libcurl calls this for each piece of the conversation; the data has a length but no
    // terminating zero. Outgoing commands only switch the flags, and incoming lines are stored.
    // The return value must be 0.
    static int depurar(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* usuario)
    {
        auto* e = static_cast<TEstado*>(usuario);
        if (tipo == CURLINFO_HEADER_OUT) {
            // Only the first five bytes are copied, enough to tell EHLO from AUTH while leaving
            // out the argument that follows.
            const QByteArray comando = QByteArray::fromRawData(dados, qsizetype(tamanho)).left(5).toUpper();
            if (comando.startsWith("EHLO")) {
                e->capacidades.clear();
                e->lendoEhlo = true;
                e->primeiraLinhaEhlo = true;
            } else if (comando.startsWith("AUTH")) {
                e->autenticando = true;
            }
            return 0;
        }
        if (tipo != CURLINFO_HEADER_IN)
            return 0;
        const QString linha = QString::fromUtf8(dados, qsizetype(tamanho)).trimmed();
        e->ultimaResposta = linha;
        if (linha.size() >= 3 && linha[0] >= u'4' && linha[0] <= u'5' && linha[1].isDigit() && linha[2].isDigit())
            e->respostaErro = linha;
        // In a reply of several lines "250-" marks a line with more to follow and "250 " the last
        // one. The first line carries the greeting and is skipped; "250-AUTH PLAIN LOGIN" is
        // stored as "AUTH PLAIN LOGIN". Any other reply code ends the collecting.
        if (e->lendoEhlo && linha.size() >= 4 && linha.startsWith(u"250")) {
            if (!e->primeiraLinhaEhlo)
                e->capacidades << linha.mid(4).trimmed();
            e->primeiraLinhaEhlo = false;
            if (linha[3] == u' ')
                e->lendoEhlo = false;
        } else {
            e->lendoEhlo = false;
        }
        return 0;
    }
};

TClienteSMTP::TClienteSMTP() : m_estado(new TEstado) { smtpGlobalInit(); }

TClienteSMTP::~TClienteSMTP()
{
    // The handle goes first: its cleanup talks to the server and still calls depurar with
    // m_estado.
    Desconectar();
    delete m_estado;
}

// Sets the options shared by the NOOP and the messages, on a newly created handle. libcurl copies
// string options, so the temporaries passed here may die at once; the error buffer and the debug
// pointer are kept by address.
void TClienteSMTP::configurar(TMecanismo mecanismo)
{
    CURL* c = static_cast<CURL*>(m_curl);
    const QString host = Host.trimmed();
    const QByteArray url = "smtp://" + (host.contains(u':') ? "[" + host.toUtf8() + "]" : host.toUtf8()) + ":" +
                           QByteArray::number(Porta);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(TempoLimiteConexaoMs));
    // This option counts whole seconds: 60000 ms gives 60. The lower limit of 1 keeps a value
    // under 1000 ms from being cut to 0, which would not set a limit of its own.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, TempoLimiteRespostaMs / 1000)));
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(TLS ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = ArquivoCA.toLocal8Bit();
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.isEmpty() ? nullptr : ca.constData());
    // SMTP reaches its server directly.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_estado->erro);
    // The debug callback is only called in verbose mode; without it no capabilities and no server
    // replies would be recorded.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &TEstado::depurar);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, m_estado);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, smtpDescartar);
    if (mecanismo == TMecanismo::Nenhum) {
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, nullptr);
    } else {
        curl_easy_setopt(c, CURLOPT_USERNAME, Usuario.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, Senha.toUtf8().constData());
        // Restricts libcurl to the chosen mechanism; otherwise it would pick one itself from those
        // the server offers.
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, mecanismo == TMecanismo::Login ? "AUTH=LOGIN" : "AUTH=PLAIN");
    }
}

bool TClienteSMTP::Conectar(TMecanismo mecanismo)
{
    Desconectar();
    if (!(m_curl = curl_easy_init()))
        throw ESMTPErro(u"Não foi possível iniciar o cliente SMTP."_s, 0, false);
    // Remembered for Enviar, which has to configure a new handle the same way after a failure
    // closed this one.
    m_mecanismo = mecanismo;
    configurar(mecanismo);
    CURL* c = static_cast<CURL*>(m_curl);
    // A command that sends nothing: the connection (and its authentication) stays for the
    // messages.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP");
    m_estado->capacidades.clear();
    const CURLcode r = m_estado->executar(c);
    // Removed at once, or the next transfer on this handle would still carry the NOOP.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    // Accepts both spellings, "AUTH PLAIN LOGIN" and "AUTH=LOGIN"; a server may send the two, so
    // repeated names are dropped. Desconectar leaves this list alone, so it can still be read
    // after a false return.
    m_mecanismos.clear();
    for (const QString& cap : std::as_const(m_estado->capacidades))
        if (cap.startsWith(u"AUTH ", Qt::CaseInsensitive) || cap.startsWith(u"AUTH=", Qt::CaseInsensitive))
            for (const QString& m : cap.mid(5).split(u' ', Qt::SkipEmptyParts))
                if (!m_mecanismos.contains(m.toUpper()))
                    m_mecanismos << m.toUpper();

    const bool oferecido = mecanismo == TMecanismo::Nenhum ||
                           m_mecanismos.contains(mecanismo == TMecanismo::Login ? u"LOGIN"_s : u"PLAIN"_s);
    if (r == CURLE_OK) {
        // A server that names no AUTH at all is not asked to authenticate by libcurl.
        if (!oferecido) {
            Desconectar();
            return false;
        }
        m_conectado = true;
        return true;
    }
    // Login denied although no AUTH command went out means libcurl found no usable mechanism,
    // which counts as not offered. Once AUTH was sent, the same code is a refusal by the server
    // and goes to lancar.
    if (r == CURLE_LOGIN_DENIED && !m_estado->autenticando) {
        Desconectar();
        return false;
    }
    lancar(r);
}

void TClienteSMTP::lancar(int resultado)
{
    // Everything needed from the handle is read before Desconectar frees it.
    long codigo = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_RESPONSE_CODE, &codigo);
    const bool autenticando = m_estado->autenticando;
    const QString detalhe = QString::fromUtf8(m_estado->erro).trimmed();
    const QString resposta = m_estado->respostaErro.isEmpty() ? m_estado->ultimaResposta : m_estado->respostaErro;
    const QString servidor = u"%1:%2"_s.arg(Host.trimmed()).arg(Porta);
    Desconectar();
    // A reply of 400 or more takes precedence over the libcurl code, since it says why the server
    // refused: "550 User unknown" becomes the message, with code 550. Transport failures below
    // carry code 0. The last argument tells whether AUTH was sent during this transfer.
    if (codigo >= 400)
        throw ESMTPErro(resposta.isEmpty() ? u"O servidor SMTP respondeu %1."_s.arg(codigo) : resposta, int(codigo),
                        autenticando);
    QString mensagem;
    switch (CURLcode(resultado)) {
    case CURLE_COULDNT_RESOLVE_HOST:
        mensagem = u"Servidor SMTP \"%1\" não encontrado."_s.arg(Host.trimmed());
        break;
    case CURLE_COULDNT_CONNECT:
        mensagem = u"Não foi possível conectar ao servidor SMTP %1."_s.arg(servidor);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        mensagem = u"Tempo esgotado na comunicação com o servidor SMTP %1."_s.arg(servidor);
        break;
    case CURLE_USE_SSL_FAILED:
        mensagem = u"O servidor SMTP %1 não oferece conexão segura (STARTTLS)."_s.arg(servidor);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        mensagem = u"O certificado do servidor SMTP %1 não é válido: %2"_s.arg(servidor, detalhe);
        break;
    case CURLE_SSL_CONNECT_ERROR:
        mensagem = u"Falha ao estabelecer conexão segura com o servidor SMTP %1: %2"_s.arg(servidor, detalhe);
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        mensagem = u"A conexão com o servidor SMTP %1 foi interrompida."_s.arg(servidor);
        break;
    case CURLE_READ_ERROR:
        mensagem = u"Não foi possível ler um arquivo da mensagem: %1"_s.arg(detalhe);
        break;
    default:
        mensagem = u"Falha na comunicação com o servidor SMTP %1: %2"_s.arg(
            servidor, detalhe.isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(resultado))) : detalhe);
    }
    throw ESMTPErro(mensagem, 0, autenticando);
}

// May be called repeatedly; the destructor, Conectar and lancar all rely on that.
void TClienteSMTP::Desconectar()
{
    m_conectado = false;
    if (m_curl) {
        // Cleaning the handle says QUIT on the connection it keeps.
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
    }
}

QStringList TClienteSMTP::Cabecalhos(const TMensagemSMTP& m)
{
    QStringList r;
    // The C locale gives the English day and month names that mail requires, whatever the user's
    // language. The time is taken in UTC, which is what makes the fixed "+0000" true.
    r << u"Date: "_s + QLocale::c().toString(QDateTime::currentDateTimeUtc(), u"ddd, dd MMM yyyy HH:mm:ss +0000"_s);
    r << u"From: "_s + QString::fromUtf8(smtpEndereco(m.Remetente));
    if (!m.Para.empty())
        r << u"To: "_s + QString::fromUtf8(smtpLista(m.Para));
    // CopiaOculta gets no header; those addresses appear only in the recipient list that Enviar
    // hands to the server. Date and Message-ID are made anew on each call.
    if (!m.Copia.empty())
        r << u"Cc: "_s + QString::fromUtf8(smtpLista(m.Copia));
    r << u"Subject: "_s + QString::fromUtf8(smtpTextoCabecalho(m.Assunto));
    r << u"Message-ID: <%1@%2>"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                      QString::fromUtf8(smtpDominio(m.Remetente.Endereco)));
    return r;
}

void TClienteSMTP::Enviar(const TMensagemSMTP& m)
{
    if (!m_curl) {
        if (!(m_curl = curl_easy_init()))
            throw ESMTPErro(u"Não foi possível iniciar o cliente SMTP."_s, 0, false);
        configurar(m_mecanismo);
    }
    // Missing files are found before anything is sent, so this error leaves an open connection
    // usable. libcurl reads the contents later, during the transfer, where a file may still fail.
    for (const QString& anexo : m.Anexos)
        if (!QFileInfo(anexo).isFile())
            throw ESMTPErro(u"O arquivo \"%1\" não foi encontrado."_s.arg(anexo), 0, false);
    for (const auto& imagem : m.Imagens)
        if (!QFileInfo(imagem.Arquivo).isFile())
            throw ESMTPErro(u"O arquivo \"%1\" não foi encontrado."_s.arg(imagem.Arquivo), 0, false);

    CURL* c = static_cast<CURL*>(m_curl);
    TRecursosEnvio rec;
    for (const QString& h : Cabecalhos(m))
        rec.cabecalhos = curl_slist_append(rec.cabecalhos, h.toUtf8().constData());
    // The three lists are merged into the envelope, which alone decides who receives the message.
    // curl_slist_append copies the text and returns the new head.
    for (const auto* lista : {&m.Para, &m.Copia, &m.CopiaOculta})
        for (const auto& e : *lista)
            rec.destinatarios = curl_slist_append(
                rec.destinatarios, QByteArray("<" + smtpUmaLinha(e.Endereco).trimmed().toUtf8() + ">").constData());

    // mixed { related { alternative { text, html }, images }, attachments }
    rec.mime = curl_mime_init(c);
    // Plain text comes before HTML because multipart/alternative orders its parts from the
    // simplest to the preferred one; a reader shows the last it can handle.
    curl_mime* alternativa = curl_mime_init(c);
    smtpParteTexto(alternativa, m.Texto, "text/plain; charset=UTF-8");
    if (!m.HTML.isEmpty())
        smtpParteTexto(alternativa, m.HTML, "text/html; charset=UTF-8");
    curl_mimepart* corpo = curl_mime_addpart(rec.mime);
    // Inline images make sense only when HTML refers to them: without HTML they are left out of
    // the message, though their files were still required above.
    if (m.Imagens.empty() || m.HTML.isEmpty()) {
        // Attaching hands ownership of the subtree to the part, so freeing rec.mime later frees it
        // too. It must not be freed separately.
        curl_mime_subparts(corpo, alternativa);
        curl_mime_type(corpo, "multipart/alternative");
    } else {
        curl_mime* relacionada = curl_mime_init(c);
        curl_mimepart* p = curl_mime_addpart(relacionada);
        curl_mime_subparts(p, alternativa);
        curl_mime_type(p, "multipart/alternative");
        for (const auto& imagem : m.Imagens) {
            curl_mimepart* img = curl_mime_addpart(relacionada);
            curl_mime_filedata(img, QFile::encodeName(imagem.Arquivo).constData());
            // curl_mime_filedata also sets the file's name on the part; null takes it off again,
            // so the image is not presented as a named attachment.
            curl_mime_filename(img, nullptr);
            curl_mime_type(img, m_estado->tipoArquivo(imagem.Arquivo).constData());
            curl_mime_encoder(img, "base64");
            curl_slist* h = nullptr;
            h = curl_slist_append(h, QByteArray("Content-ID: <" + smtpUmaLinha(imagem.ContentID).toUtf8() + ">").constData());
            h = curl_slist_append(h, "Content-Disposition: inline");
            // The 1 gives the list to the part, which frees it; that is why h is not kept in rec.
            curl_mime_headers(img, h, 1);
        }
        curl_mime_subparts(corpo, relacionada);
        curl_mime_type(corpo, "multipart/related");
    }
    for (const QString& anexo : m.Anexos) {
        curl_mimepart* a = curl_mime_addpart(rec.mime);
        curl_mime_filedata(a, QFile::encodeName(anexo).constData());
        // Replaces the name that curl_mime_filedata took from the path with the UTF-8 file name,
        // kept to one line.
        curl_mime_filename(a, smtpUmaLinha(QFileInfo(anexo).fileName()).toUtf8().constData());
        curl_mime_type(a, m_estado->tipoArquivo(anexo).constData());
        curl_mime_encoder(a, "base64");
    }

    const QByteArray de = "<" + smtpUmaLinha(m.Remetente.Endereco).trimmed().toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    // The recipient and header lists are not copied by libcurl, so rec has to live until the
    // transfer ends.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rec.destinatarios);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, rec.cabecalhos);
    curl_easy_setopt(c, CURLOPT_MIMEPOST, rec.mime);
    const CURLcode r = m_estado->executar(c);
    // The handle outlives the lists: it must not keep pointers to them.
    curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, nullptr);
    if (r != CURLE_OK)
        lancar(r);
}
