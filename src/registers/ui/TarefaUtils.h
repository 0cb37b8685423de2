#pragma once

#include "registers/BaseTarefaUtils.h"

class TGridStyle;

// The grid style of a task's colour, from the shared style repository.
class TTarefaUtils : public TBaseTarefaUtils
{
public:
    // Null for ctIndefinido: the grid's own style.
    static const TGridStyle* ObterEstilo(const QVariant& Aberta, const QVariant& Vencimento, const QVariant& Conclusao);
    static const TGridStyle* Estilo(TCoresTarefa Cor);
};
