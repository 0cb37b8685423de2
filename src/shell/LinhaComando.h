#pragma once

#include <QString>
#include <QStringList>

// The program's own switches ("/empresa 2"), as the installer of an update receives them.
class TLinhaComando
{
public:
    TLinhaComando() = delete;

    // The process's command line from its first "/" on.
    static QString ObterParametros();
    // LinhaComando from its first "/" after the first character on; empty when there is none.
    static QString ObterParametros(const QString& LinhaComando);
    // The command line as one text: the program's file name (without its folder, whose "/" are
    // not switches) and the arguments, those with blanks or quotes in double quotes.
    static QString LinhaComando(const QStringList& Argumentos);
    static QString LinhaComando();
};
