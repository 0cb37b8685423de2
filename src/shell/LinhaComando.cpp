/*
 * Rebuilds the command line as text from the argument list and cuts it at the first slash, where
 * the switches start.
 */
#include "shell/LinhaComando.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString TLinhaComando::ObterParametros() { return ObterParametros(LinhaComando()); }

QString TLinhaComando::ObterParametros(const QString& LinhaComando)
{
    // Searching from index 1 skips a slash in first place: "app.exe /empresa 2" gives "/empresa
    // 2", "/empresa 2" alone gives an empty text.
    const qsizetype i = LinhaComando.indexOf(u'/', 1);
    return i < 0 ? QString() : LinhaComando.mid(i);
}

QString TLinhaComando::LinhaComando(const QStringList& Argumentos)
{
    QStringList partes;
    for (qsizetype i = 0; i < Argumentos.size(); ++i) {
        QString a = i == 0 ? QFileInfo(Argumentos[i]).fileName() : Argumentos[i];
        // An empty argument is quoted too, or it would be lost in the join.
        if (a.isEmpty() || a.contains(u' ') || a.contains(u'\t') || a.contains(u'"'))
            a = u'"' + a.replace(u"\""_s, u"\\\""_s) + u'"';
        partes << a;
    }
    return partes.join(u' ');
}

QString TLinhaComando::LinhaComando() { return LinhaComando(QCoreApplication::arguments()); }
