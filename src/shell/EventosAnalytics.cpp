/*
 * Turns an event of the enumeration into its text by using the value as an index into a table.
 */
#include "shell/EventosAnalytics.h"

#include <array>

QString NomeEventoAnalytics(TEventosAnalytics evento)
{
    // Must keep the order of the enumeration, since position alone links the two: notas_emitidas
    // has the value 9 and picks the tenth entry.
    static constexpr std::array<const char*, 14> nomes = {
        "login",
        "boleto_processado_retorno_at",
        "boleto_emitido_at",
        "fatura_cliente_liquidada_sem_boleto_at",
        "vendas_cadastradas",
        "ultima_venda_at",
        "caixa_fechado",
        "extrato_cvc_fechado",
        "conta_pagar_receber_cadastrada",
        "notas_emitidas",
        "ultima_nota_emitida_at",
        "comissao_fechada_at",
        "operacao_propria_cadastrada_at",
        "conta_pagar_receber_liquidada_at",
    };
    const auto i = static_cast<std::size_t>(evento);
    Q_ASSERT(i < nomes.size());
    return QString::fromLatin1(nomes[i]);
}
