#pragma once

#include <QString>

enum class TTipoHistorico { thLog, thTexto };

// One line of a task's history as the editor shows it: a change description (log) or a text
// typed by a user.
class THistorico
{
public:
    THistorico(const QString& Texto, TTipoHistorico Tipo) : FValor(Texto), FIsLog(Tipo == TTipoHistorico::thLog) {}

    const QString& Valor() const { return FValor; }
    bool IsLog() const { return FIsLog; }

private:
    QString FValor;
    bool FIsLog;
};
