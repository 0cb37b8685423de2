#pragma once

#include "data/EventoCallbackRefresh.h"
#include "data/RefreshDataModule.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TQueryDataSet;

// Keeps open data current when users change it. A change notice names providers (or callbacks,
// "evt..."), comma-separated, and the user who made it. The current user's notices refresh the
// matching datasets of every registered data module at once; other users' notices, and any that
// arrive while disconnected, wait in a sorted list without repeats for the timer.
// Notices are taken in passes: whatever arrived since the last pass is handled in one, each name
// refreshed once however many notices named it, and at most MaximoRecebidos distinct names wait
// for a pass (more are dropped, with a warning), so a flood can neither freeze the window nor
// exhaust memory.
// Lives on the main thread; only RefreshRecebido may be called from another thread.
class TRefresher
{
public:
    static constexpr int IntervaloPadrao = 60000;
    static constexpr int MaximoRecebidos = 4096;
    // Notices that come while a screen waits for the server are looked at again this much later.
    static constexpr int IntervaloAposEsperaMs = 200;

    // The process-wide refresher, made on first use (on the main thread).
    static TRefresher& Instance();

    explicit TRefresher(int intervaloMs = IntervaloPadrao);
    ~TRefresher();
    TRefresher(const TRefresher&) = delete;
    TRefresher& operator=(const TRefresher&) = delete;

    // Data modules are not owned; a module leaves (Remover) before it is freed.
    void Adicionar(IRefreshDataModule* DataModule);
    // Raises Exception "O Evento [%s] já existente na lista de callbacks." for a name present.
    void Adicionar(const QString& Evento, std::shared_ptr<IEventoCallbackRefresh> Callback);
    void Remover(IRefreshDataModule* DataModule);
    void Remover(const QString& Evento);

    // Run after a refresh of Provider (exact name), with the module as sender. Objeto identifies
    // the subscriber for removal.
    using TNotificacaoAposRefresh = std::function<void(IRefreshDataModule& Sender)>;
    void AdicionarNotificacaoAposRefresh(const QString& Provider, const void* Objeto, TNotificacaoAposRefresh Evento);
    void RemoverNotificacaoAposRefresh(const void* Objeto);

    // From any thread: the work is queued to the main thread.
    void RefreshRecebido(const QString& Eventos, const QString& UsuarioID);
    // Refreshes one name now. A failing dataset refresh raises.
    void Refresh(const QString& Evento);
    // Reads one dataset of a module again as a notice of Evento does (the module's own way when
    // it has one, then the after-refresh entries of Evento). False, nothing read, when the
    // dataset cannot refresh (closed, opened empty, editing or holding changes).
    bool Atualizar(IRefreshDataModule& DataModule, TQueryDataSet& DataSet, const QString& Evento);

    QStringList RefreshesPendentes() const { return m_pendentes.values(); }
    int Intervalo() const { return m_timer.interval(); }
    void SetIntervalo(int ms) { m_timer.setInterval(ms); }

    // The connection as the refresher sees it; set by the shell once connected. Unset: not
    // connected, no user.
    std::function<bool()> Conectado;
    std::function<QString()> UsuarioAtualID;
    // Failures of queued and timed work, which have no caller to raise to; they are logged first.
    std::function<void(std::exception_ptr)> OnErro;

private:
    struct TRecebido
    {
        QString Evento;
        QString UsuarioID;
    };
    void ProcessarRecebidos();
    void Recebido(const std::vector<TRecebido>& Recebidos);
    void ProcessarPendentes();
    bool EstaConectado() const { return Conectado && Conectado(); }
    void Falhou(std::exception_ptr erro, const QString& titulo);
    static bool Corresponde(const TQueryDataSet& DataSet, const QString& Evento);

    struct TEntradaAposRefresh
    {
        QString Provider;
        const void* Objeto;
        TNotificacaoAposRefresh Evento;
    };

    QTimer m_timer;
    QMap<QString, QString> m_pendentes; // folded name -> name: sorted, each name once in any case
    std::vector<IRefreshDataModule*> m_dataModules;
    QMap<QString, std::shared_ptr<IEventoCallbackRefresh>> m_callbacks;
    std::vector<TEntradaAposRefresh> m_aposRefresh;

    // What the notification thread handed over since the last pass.
    std::mutex m_mutexRecebidos;
    std::vector<TRecebido> m_recebidos;
    QSet<QString> m_chavesRecebidas; // author and folded name
    bool m_passoAgendado = false;
    int m_descartados = 0;
};
