#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

// What the folder-per-case runners of the CVC files share: a fixture file's bytes (empty when it
// is missing) and the case folder's name as a test name.
inline QByteArray bytesArquivoCVC(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline std::string nomeCasoCVC(const ::testing::TestParamInfo<std::string>& i)
{
    std::string n = i.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}
