#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

// A web-API request of the dataset mirror failed again and again; TFilaReenvioAPI::Instance()
// ->Falhando() lists them. Sent on the main thread with no sender.
inline constexpr const char* MsgPedidoAPIFalhando = "{427DF83F-C9DF-4312-9100-5E0B2E27FE02}";

// One mirror request waiting for the web API.
struct TPedidoReenvio
{
    QString ID;
    QString Metodo; // "POST" or "DELETE"
    QString Recurso;
    nlohmann::ordered_json Corpo; // POST only
    QString Esquema;              // customer schema of the session that made it
    QDateTime CriadoEm;           // UTC
    int Tentativas = 0;
    QString UltimoErro;
    bool Avisado = false; // the user was told it keeps failing

    nlohmann::ordered_json ToJSON() const;
    static TPedidoReenvio FromJSON(const nlohmann::ordered_json& j);
};

// The mirror's requests to the web API, kept in a file until the web API takes them, so that the
// web API does not silently drift from the application server. Requests are sent in the order
// they were made, one schema at a time (the session's): the first one that fails stops the pass,
// keeps its place and is tried again on the next pass (a new request or the background job). A
// request that failed TentativasParaAvisar times is logged as an error and announced with
// MsgPedidoAPIFalhando, once. DELETE of a resource the web API no longer has counts as done.
//
// The file is rewritten atomically after every change, readable by the user alone. Any thread.
class TFilaReenvioAPI : public std::enable_shared_from_this<TFilaReenvioAPI>
{
public:
    // Sends one request; raises on failure.
    using TEnvio = std::function<void(const TPedidoReenvio&)>;
    using TFonteEsquema = std::function<QString()>;

    static constexpr int TentativasParaAvisar = 3;

    // Reads the file when it exists; one that cannot be read is put aside as "<file>.invalido"
    // (logged) and the queue starts empty. Defaults: requests through TZinvoAPIQueryDataSet, the
    // schema of the registered connection.
    static std::shared_ptr<TFilaReenvioAPI> Criar(const QString& Arquivo, TEnvio Envio = {},
                                                  TFonteEsquema Esquema = {});
    // The process's queue, "FilaReenvioAPI.json" in the application-data folder.
    static std::shared_ptr<TFilaReenvioAPI> Instance();

    ~TFilaReenvioAPI();
    TFilaReenvioAPI(const TFilaReenvioAPI&) = delete;
    TFilaReenvioAPI& operator=(const TFilaReenvioAPI&) = delete;

    // Appends a request of the current schema and saves. A file that cannot be written is logged;
    // the request is still kept (and sent) for this run.
    void Adicionar(const QString& Metodo, const QString& Recurso, const nlohmann::ordered_json& Corpo = {});
    // One pass on the caller's thread; the number of requests sent. Passes never overlap: with
    // Esperar false a pass already running makes this return -1 at once.
    int Processar(bool Esperar = true);
    // A pass on a thread of its own; returns at once. Passes asked for while one runs make it
    // run once more.
    void ProcessarAsync();
    // Until no asynchronous pass runs.
    void AguardarProcessamento();

    QList<TPedidoReenvio> Pendentes() const;
    // The requests the user was told about.
    QList<TPedidoReenvio> Falhando() const;
    int Quantidade() const;
    // Drops a request (the user gave up on it); false when there is none of that id.
    bool Descartar(const QString& ID);
    const QString& Arquivo() const { return FArquivo; }

private:
    TFilaReenvioAPI(QString Arquivo, TEnvio Envio, TFonteEsquema Esquema);
    void carregar();
    void salvar(); // under FMutex
    void registrarFalha(const QString& ID, const QString& Erro);
    std::optional<TPedidoReenvio> retirar(const QString& ID);
    static void enviarPadrao(const TPedidoReenvio& Pedido);
    static QString esquemaPadrao();

    const QString FArquivo;
    const TEnvio FEnvio;
    const TFonteEsquema FEsquema;

    mutable std::mutex FMutex; // FPedidos and the file
    QList<TPedidoReenvio> FPedidos;

    std::mutex FPassagem; // one pass at a time

    std::mutex FThreadMutex;
    std::condition_variable FThreadFim;
    bool FRodando = false;
    bool FDeNovo = false;
};
