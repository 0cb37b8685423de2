#pragma once

#include "shell/AnalyticsConfig.h"
#include "shell/AnalyticsJson.h"
#include "shell/EventosAnalytics.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class IHttpTransport;
class TAnalyticsJob;
class TDmAutorizacao;
class TParamManager;

// Who and where an event comes from, read when it is raised.
struct TContextoAnalytics
{
    QString UsuarioID;   // empty: nobody logged in
    QString EmpresaID;   // empty: no current company
    QString Schema;
    QString EmpresaNome;
    QString EmpresaCNPJ;
    QString Versao;
    QString SistemaOperacional;
};

// Builds the usage events and queues them with its job. Inactive (queues nothing, builds no job)
// while the configuration is not complete.
class TIntegradorAnalytics
{
public:
    using TFonteContexto = std::function<TContextoAnalytics()>;
    // Name and CNPJ of a company, for the track events; set by whoever holds the company records.
    using TFonteEmpresa = std::function<std::pair<QString, QString>(const QString& empresaId)>;

    // Without a transport, a THttpClient for config's address.
    explicit TIntegradorAnalytics(const TAnalyticsConfig& config, TFonteContexto contexto = {},
                                  std::shared_ptr<IHttpTransport> transporte = {});
    // Marks the job finished; the worker releases it.
    ~TIntegradorAnalytics();
    TIntegradorAnalytics(const TIntegradorAnalytics&) = delete;
    TIntegradorAnalytics& operator=(const TIntegradorAnalytics&) = delete;

    bool Ativo() const { return m_job != nullptr; }
    // Null while inactive.
    std::shared_ptr<TAnalyticsJob> Job() const { return m_job; }
    TContextoAnalytics Contexto() const;

    // A track event to every destination; nothing without a current company.
    void RegistrarEvento(const QString& evento, const QString& descricao, int quantidade = 1,
                         const QVariant& detalhes = {});
    // A track event to the support destination only, without properties.
    void RegistrarEventoUsuario(TEventosAnalytics evento);
    // A group event with one trait, the event's name; empty empresaId: the current company.
    // A value of another kind than ValorTrait takes raises EVariantError and queues nothing.
    void RegistrarEventoEmpresa(TEventosAnalytics evento, const QVariant& valor, const QString& empresaId = {});
    // The user event, then the company event with the current date-time.
    void RegistrarEventoUsuarioEmpresa(TEventosAnalytics evento, const QString& empresaId = {});
    // Adds quantidade to the company's counter setting "IC_<event>" (registered on first use) and
    // sends the user event and the company event with the new total.
    void RegistrarEventoContadorUsuarioEmpresa(const QString& empresaId, TEventosAnalytics evento, int quantidade,
                                               TParamManager& manager);
    void RegistrarEventoContadorUsuarioEmpresa(const QString& empresaId, TEventosAnalytics evento, int quantidade);
    // The two identify events of the user (support and product destinations), in one go. The
    // screen fields of the second are filled here when the caller left them empty.
    void IdentificarUsuario(TUsuarioAnalytics usuario);
    // The identify events of the logged-in user: traits from the user's and the current company's
    // person records (TServicosCadastro), the access level from the permissions service, the
    // names of the user's companies and the theme.
    void IdentificarUsuarioAtual(TDmAutorizacao& Autorizacao, TParamManager& Params);
    void IdentificarUsuarioAtual();
    // "Administrador" with full access, "Financeiro" with the finance permission in some company,
    // "Vendedor" with the sales permission in some company, else empty.
    static QString NivelAcesso(TDmAutorizacao& Autorizacao);
    // Posts what is queued, on the calling thread (program end).
    void EnviarEventosPendentes();

    static QString NomeParametroContador(TEventosAnalytics evento);

    // The process's instance: from the settings on first use (main thread, after the settings are
    // registered); when active its job goes to the background worker at once.
    static TIntegradorAnalytics& Instance();
    // From the settings manager, the registered connection and the program.
    static TContextoAnalytics ContextoPadrao();
    // Unset: the company's person record of TServicosCadastro.
    static void SetFonteEmpresa(TFonteEmpresa fonte);

private:
    TFonteContexto m_contexto;
    std::shared_ptr<TAnalyticsJob> m_job;
};
