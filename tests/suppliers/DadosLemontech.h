#pragma once

#include "support/PastasTeste.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A fixture file of data/ (empty when missing), and the answer of a case of data/lemontech.
inline QByteArray LerDadoTeste(const QString& Relativo)
{
    QFile f(PastaDadosTeste() + u'/' + Relativo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray RespostaLemontechTeste(const char* Caso)
{
    return LerDadoTeste(QStringLiteral("lemontech/") + QLatin1String(Caso) + QStringLiteral("/answer.xml"));
}
