#pragma once

#include "data/CustomDataModule.h"

#include <QVariant>

class TField;

// The deposit check (provider "dspConferenciaDeposito"): per statement receipt and movement of
// the current company, the network's deposit beside the linked sale's invoiced, retained and
// received amounts, service fee, discount and balance.
class TDmCVCConferenciaDeposito : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCVCConferenciaDeposito(QObject* owner = nullptr);

    // Movement-date bounds, each skipped when empty; closed sales only when asked; the company.
    void AdicionarCondicoes(const QVariant& DataInicio, const QVariant& DataFim, bool SomenteVendasFechadas);

    TQueryDataSet* cdsConferencia = nullptr;
    TField *CVC_EXTRATO_ID = nullptr, *DATA_MOVIMENTACAO = nullptr, *NUMERO_RECIBO = nullptr,
           *VENDA_NUMERO = nullptr, *SITUACAO = nullptr, *DEPOSITO = nullptr, *FATURADO = nullptr,
           *RETIDO = nullptr, *RECEBIDO = nullptr, *ACRESCIMO = nullptr, *DESCONTO = nullptr, *SALDO = nullptr,
           *VENDA_VINCULADA = nullptr;
};
