#pragma once

#include "LoggedInServerTest.h"

#include "data/ControleCache.h"
#include "data/ControleInstalacao.h"

#include <QString>
#include <QTemporaryDir>

// Tests against the local server whose reference tables open through the local cache: the cache
// files in a folder of the test's own, under an installation and a program version of its own,
// the table stamps asked of the demo connection.
class TCacheLocalServerTest : public TLoggedInServerTest
{
protected:
    TCacheLocalServerTest(QString Endereco, QString Versao) : m_endereco(std::move(Endereco)), m_versao(std::move(Versao)) {}

    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        m_appData = qgetenv("APPDATA");
        qputenv("APPDATA", m_dir.path().toUtf8());
        TControleInstalacao::SetEnderecoServidor([e = m_endereco] { return e; });
        TControleCache::VersaoAtual = [v = m_versao] { return v; };
        TControleCache::UltimaAtualizacaoTabela = [](const QString& t) { return connection().UltimaAtualizacaoTabela(t); };
    }
    void TearDown() override
    {
        TControleCache::VersaoAtual = {};
        TControleCache::UltimaAtualizacaoTabela = {};
        TControleInstalacao::SetEnderecoServidor({});
        if (m_appData.isNull())
            qunsetenv("APPDATA");
        else
            qputenv("APPDATA", m_appData);
    }

private:
    QString m_endereco;
    QString m_versao;
    QTemporaryDir m_dir;
    QByteArray m_appData;
};
