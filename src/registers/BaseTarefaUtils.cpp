/*
 * Picks a task's list colour from its three values and a given moment; the overload without a
 * moment supplies the current local time.
 */
#include "registers/BaseTarefaUtils.h"

namespace {

bool tarefaVazio(const QVariant& v) { return v.isNull() || !v.isValid(); }

} // namespace

TCoresTarefa TBaseTarefaUtils::ObterCorTarefa(const QVariant& Aberta, const QVariant& Vencimento, const QVariant& Conclusao)
{
    return ObterCorTarefa(Aberta, Vencimento, Conclusao, QDateTime::currentDateTime());
}

TCoresTarefa TBaseTarefaUtils::ObterCorTarefa(const QVariant& Aberta, const QVariant& Vencimento, const QVariant& Conclusao,
                                              const QDateTime& Agora)
{
    if (!tarefaVazio(Conclusao))
        return TCoresTarefa::ctCinzaSublinhado;
    // Only the text "0" means not seen; a null value reads as an empty string and counts as seen.
    const bool naoVista = Aberta.toString() == QLatin1String("0");
    if (!tarefaVazio(Vencimento)) {
        const QDateTime vencimento = Vencimento.toDateTime();
        if (vencimento < Agora)
            return naoVista ? TCoresTarefa::ctVermelhoNegrito : TCoresTarefa::ctVermelho;
        // At 15:00 a task due at 18:00 today is blue; one due tomorrow falls through to the seen
        // mark.
        if (vencimento.date() == Agora.date() && vencimento.time() > Agora.time())
            return naoVista ? TCoresTarefa::ctAzulNegrito : TCoresTarefa::ctAzul;
    }
    return naoVista ? TCoresTarefa::ctNegrito : TCoresTarefa::ctIndefinido;
}
