#pragma once

#include <QString>

class QMetaObject;
class QObject;
class TCustomDM;

// The lookup data modules of libraries above the shell (users, companies, accounts), reached by
// their class name among the classes registered with the lookup registry (TLookup) or in the
// service registry's class list; a class also answers for the names of its ancestors. Names
// are compared without their namespace.
class TLookupPorNome
{
public:
    TLookupPorNome() = delete;

    // Null when no such class is registered.
    static const QMetaObject* Classe(const QString& ClassName);
    // The shared instance; null when the class is not registered.
    static TCustomDM* Compartilhado(const QString& ClassName);
    // A cursor clone owned by AOwner; null when the class is not registered.
    static TCustomDM* Clonar(const QString& ClassName, QObject* AOwner);
    // ResultField of the shared instance's main dataset row whose KeyField is Key; empty when the
    // class is not registered or the row is not there.
    static QString Valor(const QString& ClassName, const QString& KeyField, const QString& Key,
                         const QString& ResultField);
};
