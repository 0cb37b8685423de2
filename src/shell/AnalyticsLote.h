#pragma once

#include "data/Analytics.h"

class TAppRegistry;
class TIntegradorAnalytics;

// The tracker the program registers for TAnalytics: events of a logged-in user go to the
// analytics integrator, which queues them for the batch sender.
class TAnalyticsLote : public TAnalytics
{
    Q_OBJECT

public:
    // On the process's integrator.
    Q_INVOKABLE explicit TAnalyticsLote(QObject* parent = nullptr);
    // On a given one (not owned).
    explicit TAnalyticsLote(TIntegradorAnalytics& integrador, QObject* parent = nullptr);

    // = TrackEvent(event, description, 1, null)
    void TrackEvent(const QString& event, const QString& description) override;
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override;

    // Puts this class in the registry's class list, so GetAnalytics builds it.
    static void Registrar(TAppRegistry& registry);

private:
    TIntegradorAnalytics* m_integrador = nullptr;
};
