#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points APPDATA at a fresh temporary folder for one test and puts the old value back after.
class TParamTestEnvironment
{
public:
    TParamTestEnvironment() : m_hadAppData(qEnvironmentVariableIsSet("APPDATA")), m_saved(qgetenv("APPDATA"))
    {
        qputenv("APPDATA", m_dir.path().toUtf8());
    }
    ~TParamTestEnvironment()
    {
        if (m_hadAppData)
            qputenv("APPDATA", m_saved);
        else
            qunsetenv("APPDATA");
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_hadAppData;
    QByteArray m_saved;
};
