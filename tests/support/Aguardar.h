#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Runs the event loop until the condition holds or the time is up; the condition's last answer.
// Sleeps a little between rounds, so waiting for another thread does not spin.
inline bool Aguardar(const std::function<bool()>& condicao, int limiteMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > limiteMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}
