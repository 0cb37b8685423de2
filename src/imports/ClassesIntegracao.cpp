/*
 * Keeps a process-wide table from exact class name to meta-object, asked before the application's
 * registry.
 */
#include "imports/ClassesIntegracao.h"

#include "data/AppRegistry.h"

#include <QHash>

namespace {

QHash<QString, const QMetaObject*>& classesIntegracao()
{
    // Created on first use, so registrations made during static initialisation find it ready.
    static QHash<QString, const QMetaObject*> c;
    return c;
}

} // namespace

void TClassesIntegracao::Registrar(const QMetaObject& Classe)
{
    classesIntegracao().insert(QString::fromLatin1(Classe.className()), &Classe);
}

const QMetaObject* TClassesIntegracao::Classe(const QString& Nome)
{
    if (const QMetaObject* c = classesIntegracao().value(Nome))
        return c;
    return TAppRegistry::Instance().FindClassByName(Nome);
}
