#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class TAppRegistry;

// Usage-event tracker facade. This base ignores every event; the analytics subsystem registers
// a descendant in the registry's class list.
class TAnalytics : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAnalytics(QObject* parent = nullptr);
    ~TAnalytics() override;

    virtual void TrackEvent(const QString& event, const QString& description);
    virtual void TrackEvent(const QString& event, const QString& description, int amount,
                            const QVariant& details);
};

// A new tracker of the class the registry holds for TAnalytics (TAnalytics itself when none).
std::unique_ptr<TAnalytics> CriarAnalytics(const TAppRegistry& registry);

// The process-wide tracker, created by CriarAnalytics from the registry's instance on first call (on the main thread) and
// freed at program end.
TAnalytics& GetAnalytics();
