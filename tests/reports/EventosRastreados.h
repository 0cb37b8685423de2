#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// The usage events the reports sent, kept by the analytics spy of the report tests.
struct TEventoRastreado
{
    QString Evento, Descricao;
    int Quantidade;
    QVariant Detalhes;
};

inline std::vector<TEventoRastreado>& eventosRastreados()
{
    static std::vector<TEventoRastreado> e;
    return e;
}
