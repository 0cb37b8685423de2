#include "shell/EstadoApply.h"

#include "data/RecursiveEnumerator.h"

TEstadoApply::TEstadoApply() : NovaChave([] { return NovoGUID(); }) {}

void TEstadoApply::Confirmar(const QString& Chave, std::vector<TApplyUpdatesResult> Resultados)
{
    // Only the owner data travels on to the hooks; the reconcile packets of a saved call are empty.
    for (TApplyUpdatesResult& r : Resultados)
        r.Data.clear();
    FConfirmados.push_back({Chave, std::move(Resultados)});
    while (FConfirmados.size() > MaxConfirmados)
        FConfirmados.pop_front();
}

const TApplyUpdatesResult* TEstadoApply::Confirmado(const QString& Chave, int Indice) const
{
    for (const TConfirmado& c : FConfirmados)
        if (c.Chave == Chave)
            return Indice >= 0 && size_t(Indice) < c.Resultados.size() ? &c.Resultados[size_t(Indice)] : nullptr;
    return nullptr;
}
