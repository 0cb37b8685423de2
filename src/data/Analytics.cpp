/*
 * Supplies a tracker that does nothing, and creates the registered descendant in its place if
 * there is one.
 */
#include "data/Analytics.h"

#include "data/AppRegistry.h"

TAnalytics::TAnalytics(QObject* parent) : QObject(parent) {}

TAnalytics::~TAnalytics() = default;

void TAnalytics::TrackEvent(const QString&, const QString&) {}

void TAnalytics::TrackEvent(const QString&, const QString&, int, const QVariant&) {}

std::unique_ptr<TAnalytics> CriarAnalytics(const TAppRegistry& registry)
{
    if (!registry.FindClass(TAnalytics::staticMetaObject))
        return std::make_unique<TAnalytics>();
    return registry.NovaInstancia<TAnalytics>();
}

TAnalytics& GetAnalytics()
{
    // The class is chosen once, so a descendant must be registered before the first call.
    static const std::unique_ptr<TAnalytics> instance = CriarAnalytics(TAppRegistry::Instance());
    return *instance;
}
