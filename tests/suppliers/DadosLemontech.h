#pragma once

#include "support/PastasTeste.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

// Compares what a case produced with its expected file; ZINVO_GRAVAR_ESPERADOS=1 writes the file
// first (a new case, to be checked by eye).
inline void CompararOuGravarDado(const QString& Relativo, const nlohmann::ordered_json& Obtido)
{
    if (qEnvironmentVariableIntValue("ZINVO_GRAVAR_ESPERADOS") == 1) {
        QFile f(PastaDadosTeste() + u'/' + Relativo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(Obtido.dump(2) + '\n'));
    }
    const QByteArray esperado = LerDadoTeste(Relativo);
    ASSERT_FALSE(esperado.isEmpty()) << "sem " << Relativo.toStdString();
    EXPECT_EQ(Obtido, nlohmann::ordered_json::parse(esperado.toStdString())) << Relativo.toStdString() << "\n" << Obtido.dump(2);
}
