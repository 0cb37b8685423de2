#pragma once

#include <QMetaObject>
#include <QString>

// The query screens and import data modules the descriptors name, by exact class name. The
// registry's class list cannot hold them: there a descendant takes its ancestor's place, and the
// screens descend from one another. Main thread only.
class TClassesIntegracao
{
public:
    TClassesIntegracao() = delete;

    static void Registrar(const QMetaObject& Classe);
    // That class; else what TAppRegistry resolves for the name; null when neither knows it.
    static const QMetaObject* Classe(const QString& Nome);
};
