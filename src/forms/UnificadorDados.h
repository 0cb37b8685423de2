#pragma once

#include "forms/ConfigUnificacao.h"

#include <QString>

// The body of the server's "UnificadorDados" call.
class TUnificadorDados
{
public:
    TUnificadorDados() = default;
    explicit TUnificadorDados(const TConfigUnificacao& Config);

    QString Tabela;
    QString FieldName;
    QString PKValueFrom;
    QString DescricaoFrom;
    QString PKValueTo;
    QString DescricaoTo;
    QString Provider;

    // One compact object of the seven members, in this order, all strings; characters outside
    // ASCII as \u escapes.
    QString ToJson() const;
};
