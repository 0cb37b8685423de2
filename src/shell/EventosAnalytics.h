#pragma once

#include <QString>

// The program's own business events; the value's name is the event name and the trait key.
enum class TEventosAnalytics
{
    login,
    boleto_processado_retorno_at,
    boleto_emitido_at,
    fatura_cliente_liquidada_sem_boleto_at,
    vendas_cadastradas,
    ultima_venda_at,
    caixa_fechado,
    extrato_cvc_fechado,
    conta_pagar_receber_cadastrada,
    notas_emitidas,
    ultima_nota_emitida_at,
    comissao_fechada_at,
    operacao_propria_cadastrada_at,
    conta_pagar_receber_liquidada_at,
};

QString NomeEventoAnalytics(TEventosAnalytics evento);
