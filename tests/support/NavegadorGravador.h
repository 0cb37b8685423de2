#pragma once

#include "data/ShellUtils.h"
#include "support/Aguardar.h"

#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QTemporaryDir>

// A browser stand-in that writes down the addresses it is asked to open, put in place of the
// desktop opener while it lives.
class TNavegadorGravador
{
public:
    TNavegadorGravador() : m_anterior(TShellUtils::Opener())
    {
        m_script = m_dir.filePath(QStringLiteral("abrir"));
        m_log = m_dir.filePath(QStringLiteral("abertos"));
        QFile f(m_script);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + m_log.toUtf8() + "\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TShellUtils::SetOpener(m_script);
    }
    ~TNavegadorGravador() { TShellUtils::SetOpener(m_anterior); }
    TNavegadorGravador(const TNavegadorGravador&) = delete;
    TNavegadorGravador& operator=(const TNavegadorGravador&) = delete;

    // The addresses opened so far, waiting a while for the detached opener to write them.
    QStringList abertos(int esperados) const
    {
        QStringList linhas;
        Aguardar([&] {
            QFile f(m_log);
            if (f.open(QIODevice::ReadOnly))
                linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            return linhas.size() >= esperados;
        });
        return linhas;
    }

private:
    QTemporaryDir m_dir;
    QString m_script;
    QString m_log;
    QString m_anterior;
};
