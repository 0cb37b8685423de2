/*
 * Passes tracked events on to an integrator, but only while it is active and its context has a
 * user id; otherwise the event is dropped silently. The short TrackEvent calls the long one, so
 * that check stands in one place.
 */
#include "shell/AnalyticsLote.h"

#include "data/AppRegistry.h"
#include "shell/IntegradorAnalytics.h"

TAnalyticsLote::TAnalyticsLote(QObject* parent) : TAnalytics(parent) {}

TAnalyticsLote::TAnalyticsLote(TIntegradorAnalytics& integrador, QObject* parent)
    : TAnalytics(parent), m_integrador(&integrador)
{
}

void TAnalyticsLote::TrackEvent(const QString& event, const QString& description)
{
    TrackEvent(event, description, 1, QVariant());
}

void TAnalyticsLote::TrackEvent(const QString& event, const QString& description, int amount,
                                const QVariant& details)
{
    // Looked up at each call, so constructing the tracker does not touch the process's instance.
    TIntegradorAnalytics& integrador = m_integrador ? *m_integrador : TIntegradorAnalytics::Instance();
    if (!integrador.Ativo() || integrador.Contexto().UsuarioID.isEmpty())
        return;
    integrador.RegistrarEvento(event, description, amount, details);
}

void TAnalyticsLote::Registrar(TAppRegistry& registry)
{
    registry.AddClass<TAnalyticsLote>();
}
