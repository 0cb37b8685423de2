#pragma once

#include <QString>

// One file to attach: its description and where it is. An empty path attaches nothing.
struct TAnexoInfo
{
    QString Descricao;
    QString CaminhoArquivo;
};
