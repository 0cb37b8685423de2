#pragma once

#include <QString>

// One attachment downloaded for an e-mail: the local file, its name there and its description.
struct TExportacaoAnexo
{
    QString Caminho;
    QString Nome;
    QString Descricao;
};
