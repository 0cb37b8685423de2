/*
 * Keeps one handler for the whole process and runs it when the application becomes active. A
 * helper replaces that handler and puts the earlier one back when destroyed, so helpers stacked on
 * each other have to go in reverse order of installation.
 */
#include "forms/ui/ApplicationHelper.h"

#include <QGuiApplication>
#include <QThread>

namespace {

TApplicationHelper::THandler& current()
{
    static TApplicationHelper::THandler handler;
    return handler;
}

void connectOnce()
{
    static bool connected = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a QGuiApplication the flag stays false, and a later call tries again.
    if (connected || !app)
        return;
    connected = true;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            TApplicationHelper::Activate();
    });
}

} // namespace

TApplicationHelper::TApplicationHelper(QObject* AOwner) : QObject(AOwner) {}

TApplicationHelper::~TApplicationHelper()
{
    // A helper that set no handler leaves the current one alone.
    if (FInstalled)
        current() = std::move(FOnActivateOld);
}

void TApplicationHelper::SetOnActivate(THandler handler)
{
    Q_ASSERT_X(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(),
               "TApplicationHelper::SetOnActivate", "main thread only");
    connectOnce();
    // Only the first call saves the old handler; a second would save this helper's own and bring
    // it back at destruction.
    if (!FInstalled) {
        FOnActivateOld = current();
        FInstalled = true;
    }
    current() = std::move(handler);
}

TApplicationHelper::THandler TApplicationHelper::OnActivate()
{
    return current();
}

void TApplicationHelper::Activate()
{
    // A copy: the handler may destroy the helper that installed it.
    const THandler handler = current();
    if (handler)
        handler();
}
