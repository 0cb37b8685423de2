#pragma once

#include <QStringList>

// The workstation's identity for the session-start log line and usage event: "Nome Computador",
// "Nome Usuário Local" and "Sistema Operacional", one "name: value" line each. Nothing that ties
// the data to the hardware (no disk serial) is collected; an unreadable value is empty.
class TInformacoesCliente
{
public:
    TInformacoesCliente();

    // The lines, separated by line breaks.
    QString Ler() const;
    const QStringList& Linhas() const { return FInformacoes; }

private:
    QStringList FInformacoes;
};
