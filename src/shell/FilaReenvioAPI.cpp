/*
 * Keeps unsent requests in a list mirrored to a JSON file and sends them one after another.
 * Adicionar only stores; nothing goes out until Processar or ProcessarAsync is called. A pass
 * copies the first request of the session's schema, sends it without holding the list's lock, then
 * removes it by ID or records the failure and stops. Three mutexes split the work: FPassagem
 * admits one pass, FMutex guards the list and its file, and FThreadMutex guards the flags of the
 * background thread.
 */
#include "shell/FilaReenvioAPI.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/JSONHelpers.h"
#include "data/Log.h"
#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "shell/ZinvoAPIQueryDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <thread>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Queued, so the sending thread goes on without waiting for the subscribers; with no application
// object the notice is dropped.
void avisarUsuario()
{
    // Subscribers live on the main thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { TNotificationService::Instance().SendMessage(MsgPedidoAPIFalhando); }, Qt::QueuedConnection);
}

} // namespace

json TPedidoReenvio::ToJSON() const
{
    json j = {{"id", ParaStringJSON(ID)},
              {"metodo", ParaStringJSON(Metodo)},
              {"recurso", ParaStringJSON(Recurso)},
              {"corpo", Corpo},
              {"esquema", ParaStringJSON(Esquema)},
              {"criado_em", ParaStringJSON(CriadoEm.toUTC().toString(Qt::ISODateWithMs))},
              {"tentativas", Tentativas},
              {"ultimo_erro", ParaStringJSON(UltimoErro)},
              {"avisado", Avisado}};
    return j;
}

// ID, resource and a POST or DELETE method are required; a missing body, count or flag becomes
// null, 0 or false. An exception here makes carregar set the whole file aside, not just this
// entry.
TPedidoReenvio TPedidoReenvio::FromJSON(const json& j)
{
    if (!j.is_object())
        throw EConvertError(u"Pedido inválido na fila do Zinvo Web."_s);
    TPedidoReenvio p;
    p.ID = TextoMembroJSON(j, "id");
    p.Metodo = TextoMembroJSON(j, "metodo");
    p.Recurso = TextoMembroJSON(j, "recurso");
    p.Corpo = j.value("corpo", json());
    p.Esquema = TextoMembroJSON(j, "esquema");
    p.CriadoEm = QDateTime::fromString(TextoMembroJSON(j, "criado_em"), Qt::ISODateWithMs);
    p.Tentativas = j.value("tentativas", 0);
    p.UltimoErro = TextoMembroJSON(j, "ultimo_erro");
    p.Avisado = j.value("avisado", false);
    if (p.ID.isEmpty() || p.Recurso.isEmpty() || (p.Metodo != u"POST"_s && p.Metodo != u"DELETE"_s))
        throw EConvertError(u"Pedido inválido na fila do Zinvo Web."_s);
    return p;
}

// Empty functions are replaced by the defaults here, so the other methods call FEnvio and FEsquema
// without testing them.
TFilaReenvioAPI::TFilaReenvioAPI(QString Arquivo, TEnvio Envio, TFonteEsquema Esquema)
    : FArquivo(std::move(Arquivo)), FEnvio(Envio ? std::move(Envio) : TEnvio(&TFilaReenvioAPI::enviarPadrao)),
      FEsquema(Esquema ? std::move(Esquema) : TFonteEsquema(&TFilaReenvioAPI::esquemaPadrao))
{
    carregar();
}

TFilaReenvioAPI::~TFilaReenvioAPI() = default;

std::shared_ptr<TFilaReenvioAPI> TFilaReenvioAPI::Criar(const QString& Arquivo, TEnvio Envio, TFonteEsquema Esquema)
{
    // The constructor is private, which rules out make_shared. The object has to live in a
    // shared_ptr because ProcessarAsync calls shared_from_this.
    return std::shared_ptr<TFilaReenvioAPI>(new TFilaReenvioAPI(Arquivo, std::move(Envio), std::move(Esquema)));
}

std::shared_ptr<TFilaReenvioAPI> TFilaReenvioAPI::Instance()
{
    static const std::shared_ptr<TFilaReenvioAPI> fila = [] {
        // The program's folder under the application-data folder, as the settings keep it.
        QString pasta = TParamManager::BaseAppDataFolder();
        if (QCoreApplication::instance())
            pasta += QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + u'/';
        if (!QDir().mkpath(pasta))
            TLog::Warning(u"Não foi possível criar a pasta \"%s\"."_s, {pasta});
        return Criar(pasta + u"FilaReenvioAPI.json"_s);
    }();
    return fila;
}

QString TFilaReenvioAPI::esquemaPadrao()
{
    const auto conexao = TAppRegistry::Instance().TryGet<IClientConnection>();
    return conexao ? conexao->Schema() : QString();
}

void TFilaReenvioAPI::enviarPadrao(const TPedidoReenvio& Pedido)
{
    // A thread's own API object; the token source is the process's.
    TZinvoAPIQueryDataSet api;
    if (Pedido.Metodo == u"POST"_s) {
        api.Post(Pedido.Recurso, Pedido.Corpo);
        return;
    }
    // Swallowing the 404 lets Processar take the request off the queue; an EValidationError with
    // another status still counts as a failure.
    try {
        api.Delete(Pedido.Recurso);
    } catch (const EValidationError&) {
        // Already gone: what the request wanted.
        if (api.GetRestClient()->LastResponse().StatusCode != 404)
            throw;
    }
}

// Runs only from the constructor, before another thread can know the object, and so takes no lock.
void TFilaReenvioAPI::carregar()
{
    QFile f(FArquivo);
    if (!f.exists())
        return;
    try {
        if (!f.open(QIODevice::ReadOnly))
            throw EConvertError(f.errorString());
        const json j = json::parse(f.readAll().toStdString());
        f.close();
        // Filled aside and moved in only once every entry was read, so one bad entry leaves
        // FPedidos empty instead of half filled.
        QList<TPedidoReenvio> pedidos;
        for (const json& p : j.at("pedidos"))
            pedidos.append(TPedidoReenvio::FromJSON(p));
        FPedidos = std::move(pedidos);
    } catch (const std::exception&) {
        TLog::Exception(u"Fila de reenvio do Zinvo Web ilegível: %1"_s.arg(FArquivo));
        f.close();
        // Kept aside for the support: its requests are not thrown away.
        const QString reserva = FArquivo + u".invalido"_s;
        // QFile::rename does not overwrite, so an earlier copy has to go first; only the latest
        // unreadable file is kept.
        QFile::remove(reserva);
        QFile::rename(FArquivo, reserva);
    }
}

void TFilaReenvioAPI::salvar()
{
    json pedidos = json::array();
    for (const TPedidoReenvio& p : FPedidos)
        pedidos.push_back(p.ToJSON());
    const QByteArray dados = TextoJSONUtf8(json{{"versao", 1}, {"pedidos", pedidos}});
    QSaveFile f(FArquivo);
    // Bodies hold the customers' data: the user's eyes only (later saves keep the permissions).
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.commit() &&
                    QFile::setPermissions(FArquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!ok)
        TLog::Warning(u"Não foi possível gravar a fila de reenvio do Zinvo Web (%s): %s"_s, {FArquivo, f.errorString()});
}

void TFilaReenvioAPI::Adicionar(const QString& Metodo, const QString& Recurso, const json& Corpo)
{
    Q_ASSERT(Metodo == u"POST"_s || Metodo == u"DELETE"_s);
    TPedidoReenvio p;
    p.ID = NovoGUID();
    p.Metodo = Metodo;
    p.Recurso = Recurso;
    // Kept as its text: money numbers stay exact when the queue is read back from its file.
    p.Corpo = Corpo.is_null() || Corpo.is_string() ? Corpo : json(TextoJSONUtf8(Corpo).toStdString());
    // Fixed at this moment, so the request waits for a session of the same schema even if another
    // one logs in first. The callback runs before FMutex is taken.
    p.Esquema = FEsquema();
    p.CriadoEm = QDateTime::currentDateTimeUtc();
    std::lock_guard lock(FMutex);
    FPedidos.append(std::move(p));
    salvar();
}

// Searches by ID, not by position, because the list may have changed since the caller copied the
// request. An unknown ID gives nullopt and leaves the file untouched.
std::optional<TPedidoReenvio> TFilaReenvioAPI::retirar(const QString& ID)
{
    std::lock_guard lock(FMutex);
    for (qsizetype i = 0; i < FPedidos.size(); ++i)
        if (FPedidos[i].ID == ID) {
            TPedidoReenvio p = FPedidos.takeAt(i);
            salvar();
            return p;
        }
    return std::nullopt;
}

// Updates the entry under the lock, then logs and announces from a copy after releasing it. A
// request discarded while it was being sent is not found, so the copy's ID stays empty and nothing
// is logged.
void TFilaReenvioAPI::registrarFalha(const QString& ID, const QString& Erro)
{
    bool avisar = false;
    TPedidoReenvio pedido;
    {
        std::lock_guard lock(FMutex);
        for (TPedidoReenvio& p : FPedidos)
            if (p.ID == ID) {
                ++p.Tentativas;
                p.UltimoErro = Erro;
                // With the limit at 3, failures one and two give false; the third gives true and
                // sets Avisado, which keeps the fourth and later ones false. The flag is saved
                // with the request, so a restart does not announce it again.
                avisar = !p.Avisado && p.Tentativas >= TentativasParaAvisar;
                p.Avisado = p.Avisado || avisar;
                pedido = p;
                salvar();
                break;
            }
    }
    if (pedido.ID.isEmpty())
        return;
    const QString linha = u"Zinvo Web: %1 %2 falhou (tentativa %3): %4"_s.arg(pedido.Metodo, pedido.Recurso)
                              .arg(pedido.Tentativas)
                              .arg(Erro);
    if (!avisar) {
        TLog::Warning(linha);
        return;
    }
    TLog::Exception(std::make_exception_ptr(EValidationError(linha)), linha);
    avisarUsuario();
}

int TFilaReenvioAPI::Processar(bool Esperar)
{
    std::unique_lock passagem(FPassagem, std::defer_lock);
    if (Esperar)
        passagem.lock();
    else if (!passagem.try_lock())
        return -1;
    const QString esquema = FEsquema();
    int enviados = 0;
    // With A1, B1 and A2 queued and a session of schema A, A1 and then A2 are sent, B1 stays and
    // the result is 2. If A2 fails, the result is 1 and A2 keeps its place.
    for (;;) {
        TPedidoReenvio pedido;
        {
            std::lock_guard lock(FMutex);
            for (const TPedidoReenvio& p : FPedidos)
                if (p.Esquema == esquema) {
                    pedido = p;
                    break;
                }
        }
        // Without a session nothing is sent: the token would belong to nobody.
        if (pedido.ID.isEmpty() || esquema.isEmpty())
            return enviados;
        try {
            FEnvio(pedido);
        } catch (const Exception& e) {
            registrarFalha(pedido.ID, e.message());
            return enviados;
        } catch (const std::exception& e) {
            registrarFalha(pedido.ID, QString::fromLocal8Bit(e.what()));
            return enviados;
        }
        // Removed only after the send returned: if the program ends in between, the request is
        // still in the file and is sent again later.
        retirar(pedido.ID);
        ++enviados;
    }
}

void TFilaReenvioAPI::ProcessarAsync()
{
    {
        std::lock_guard lock(FThreadMutex);
        // However many calls arrive during a pass, they only set FDeNovo and so cause one further
        // pass, which picks up requests added after the running one had finished reading the list.
        if (FRodando) {
            FDeNovo = true;
            return;
        }
        FRodando = true;
        FDeNovo = false;
    }
    // The thread keeps the queue alive; the program does not wait for it at its end.
    std::thread([self = shared_from_this()] {
        for (;;) {
            // An exception leaving the thread function would terminate the program, and FRodando
            // would never be cleared for AguardarProcessamento.
            try {
                self->Processar();
            } catch (...) {
                TLog::Exception(u"Erro na fila de reenvio do Zinvo Web"_s);
            }
            // Testing FDeNovo and clearing FRodando under one lock leaves no gap: a concurrent
            // call either sets FDeNovo before the test or finds FRodando false and starts a new
            // thread.
            std::lock_guard lock(self->FThreadMutex);
            if (!self->FDeNovo) {
                self->FRodando = false;
                self->FThreadFim.notify_all();
                return;
            }
            self->FDeNovo = false;
        }
    }).detach();
}

void TFilaReenvioAPI::AguardarProcessamento()
{
    std::unique_lock lock(FThreadMutex);
    // The predicate makes this return at once when no thread runs, and keeps waiting after a
    // spurious wake-up.
    FThreadFim.wait(lock, [this] { return !FRodando; });
}

QList<TPedidoReenvio> TFilaReenvioAPI::Pendentes() const
{
    std::lock_guard lock(FMutex);
    return FPedidos;
}

QList<TPedidoReenvio> TFilaReenvioAPI::Falhando() const
{
    std::lock_guard lock(FMutex);
    QList<TPedidoReenvio> r;
    for (const TPedidoReenvio& p : FPedidos)
        if (p.Avisado)
            r.append(p);
    return r;
}

int TFilaReenvioAPI::Quantidade() const
{
    std::lock_guard lock(FMutex);
    return int(FPedidos.size());
}

bool TFilaReenvioAPI::Descartar(const QString& ID)
{
    // Does not stop a send already under way; the pass then finds the ID gone and its own removal
    // does nothing.
    const auto p = retirar(ID);
    if (p)
        TLog::Warning(u"Pedido descartado da fila do Zinvo Web: %s %s"_s, {p->Metodo, p->Recurso});
    return p.has_value();
}
