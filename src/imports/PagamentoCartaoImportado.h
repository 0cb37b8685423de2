#pragma once

#include "sales/PagamentoReferente.h"
#include "sales/RegistrosVenda.h"

#include <QString>
#include <QVariant>

#include <vector>

class TDmBaseVendaClient;
class TDmCartaoCredito;

// A card payment of imported lines paid straight to the supplier, with the payer's stored card
// when one was found.
struct TPagamentoCartaoImportado
{
    QString Numero, Nome, Operadora, CartaoPassagem;
    QVariant Validade;
    QString Autorizacao;
    int Parcelas = 1;
    TPagamentoReferente Referente = TPagamentoReferente::prValorProduto;
    std::vector<TProdutoPagamento> Produtos;

    // The payer's current card of that number; false (and nothing taken) when there is none.
    bool LerCartao(TDmCartaoCredito& Cartoes, const QString& PaganteID, const QString& CartaoNumero);
    // The card-data row of the sale's payment data, then the payment of the shares by the payer.
    void Gravar(TDmBaseVendaClient& Venda, const QString& PaganteID) const;

    // The warning for a card the payer has not registered, with all but its last four digits masked.
    static QString MensagemCartaoNaoEncontrado(const QString& CartaoNumero);
};
