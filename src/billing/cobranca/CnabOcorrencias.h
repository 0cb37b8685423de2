#pragma once

#include <QString>

struct TOcorrenciaTabela
{
    QString Texto;
    // The service's word for the event: "entrada", "rejeicao", "liquidacao", "baixa",
    // "alteracao", or another one.
    QString Tipo;
};

// The movement codes of a bank's return files and the reasons each may carry.
class TTabelaOcorrencias
{
public:
    virtual ~TTabelaOcorrencias() = default;
    static const TTabelaOcorrencias& Obter(const QString& Banco, const QString& Layout);

    // An unknown code gives "Ocorrência <code>" of the kind "outros".
    virtual TOcorrenciaTabela Movimento(const QString& Codigo) const = 0;
    virtual QString Motivo(const QString& Movimento, const QString& Codigo) const = 0;
};
