#pragma once

#include <QString>
#include <QStringList>

// An FTP client over libcurl, on plain FTP. One connection serves the commands between Conectar
// and Desconectar; libcurl opens it again when the server dropped it. The password goes to libcurl
// only, never into a URL or a message. Not thread-safe: one thread uses a client at a time.
class TClienteFTP
{
public:
    TClienteFTP();
    ~TClienteFTP();
    TClienteFTP(const TClienteFTP&) = delete;
    TClienteFTP& operator=(const TClienteFTP&) = delete;

    // "host" or "host:port"; port 21 by default.
    QString Host;
    int Porta = 21;
    QString Usuario;
    QString Senha;
    bool Passivo = true;
    int TempoLimiteConexaoMs = 30000;
    int TempoLimiteRespostaMs = 120000;

    // Logs in; EFTPErro when the host cannot be reached or the login is refused.
    void Conectar();
    bool Conectado() const { return m_curl != nullptr; }
    void Desconectar();

    // The names (no details) of the current folder that match the mask ("*.txt"), compared
    // without regard to case, in the server's order.
    QStringList ListarNomes(const QString& mascara);
    // Downloads a server file over the local one; the local file is replaced only by a whole copy.
    void Baixar(const QString& nome, const QString& destino);
    void CriarPasta(const QString& nome);
    // The size of a server file; -1 when the server reports none (missing file).
    qint64 Tamanho(const QString& nome);
    void Renomear(const QString& de, const QString& para);

    // A name of the listing that is a plain file name of the current folder: no folder
    // separator, no "." or "..", no control character.
    static bool NomeSimples(const QString& nome);
    // The names of an NLST answer that match the mask; the lines' folder prefixes are kept, so a
    // name that is not plain can be refused by the caller.
    static QStringList NomesDaListagem(const QByteArray& resposta, const QString& mascara);

private:
    void preparar(const QString& caminho);
    void executar(const QStringList& comandos = {});
    int transferir();
    [[noreturn]] void lancar(int resultado);
    QByteArray url(const QString& caminho) const;

    void* m_curl = nullptr;
    // The transfers run here: it keeps the connection between them.
    void* m_multi = nullptr;
    QByteArray m_recebido;
    char m_erro[256] = {};
};
