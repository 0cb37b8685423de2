/*
 * Picks the grid style of a task in two steps: the inherited ObterCorTarefa derives a colour from
 * the open flag, due date and completion, and Estilo maps it to a shared style.
 */
#include "registers/ui/TarefaUtils.h"

#include "forms/ui/DmRepositorioDx.h"

const TGridStyle* TTarefaUtils::Estilo(TCoresTarefa Cor)
{
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    switch (Cor) {
    case TCoresTarefa::ctIndefinido: return nullptr;
    // The styles are members of the shared repository: callers get a pointer to them and must not
    // delete it.
    case TCoresTarefa::ctCinzaSublinhado: return &r.cxStyleCinzaSublinhado;
    case TCoresTarefa::ctVermelho: return &r.cxStyleVermelho;
    case TCoresTarefa::ctVermelhoNegrito: return &r.cxStyleVermelhoNegrito;
    case TCoresTarefa::ctAzul: return &r.cxStyleAzul;
    case TCoresTarefa::ctAzulNegrito: return &r.cxStyleAzulNegrito;
    case TCoresTarefa::ctNegrito: return &r.cxStyleNegrito;
    }
    // Reached only by a value outside the listed colours.
    return nullptr;
}

const TGridStyle* TTarefaUtils::ObterEstilo(const QVariant& Aberta, const QVariant& Vencimento, const QVariant& Conclusao)
{
    return Estilo(ObterCorTarefa(Aberta, Vencimento, Conclusao));
}
