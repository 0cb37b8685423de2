/*
 * Builds the installation identifier on demand and keeps it in one process-wide state guarded by a
 * mutex. The first request hashes the program's path joined with the server address. Changing the
 * address source or resetting empties the kept text, so the next request computes it again.
 */
#include "data/ControleInstalacao.h"

#include "data/HashUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct TEstado
{
    QMutex mutex;
    std::function<QString()> endereco;
    QString identificador;
};

TEstado& estado()
{
    static TEstado e;
    return e;
}

QString programa()
{
    const QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        return QFileInfo(args.first()).absoluteFilePath();
    return QCoreApplication::applicationFilePath();
}

} // namespace

QString TControleInstalacao::Calcular(const QString& Programa, const QString& Servidor)
{
    return THashUtils::MD5(Programa + Servidor);
}

QString TControleInstalacao::Identificador()
{
    TEstado& e = estado();
    QMutexLocker lock(&e.mutex);
    // The address callback runs with the mutex held, so it must not call back into this class: a
    // QMutex is not recursive and would deadlock.
    if (e.identificador.isEmpty())
        e.identificador = Calcular(programa(), e.endereco ? e.endereco() : QString());
    return e.identificador;
}

void TControleInstalacao::SetEnderecoServidor(std::function<QString()> endereco)
{
    TEstado& e = estado();
    QMutexLocker lock(&e.mutex);
    e.endereco = std::move(endereco);
    e.identificador.clear();
}

void TControleInstalacao::Reiniciar()
{
    TEstado& e = estado();
    QMutexLocker lock(&e.mutex);
    e.identificador.clear();
}
