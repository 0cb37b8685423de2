#pragma once

#include "billing/BaseFaturaDataClient.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TDmFaturaFornecedorClient;

// A statement line of the period as the link to the invoice needs it.
struct TLinhaFechamentoExtrato
{
    QString ExtratoID;
    QString NumeroRecibo;
    QString VendaProdutoID; // empty when the line has no sale product
    bool TemVenda = false;
    Currency Saldo;
    Currency SaldoOPFAX;
    Currency OPFAX;
    QDate DataMovimentacao;
    bool IncluirItemAdicional = false; // the line becomes an item of its own
};

// A candidate supplier item of the invoice being generated.
struct TItemFaturaFechamento
{
    QString VendaProdutoID;
    QString Tipo;
    Currency ValorGerar;
    QDate Vencimento;
};

// Every line of a period ends up referenced by the invoice: an item of its sale product of the
// same value takes the line's id, or the line is added as an item of its own.
class TCVCFechamentoExtratoItensFatura
{
public:
    struct TResultado
    {
        // For each line, the index of the item it links; -1 for a line added as its own item.
        QList<int> ItemDaLinha;
        QList<TItemAdicional> Adicionais;
    };

    // One pass in memory; EValidationError names the first line no free item matches.
    static TResultado Vincular(const QList<TLinhaFechamentoExtrato>& Linhas, const QList<TItemFaturaFechamento>& Itens,
                               const QString& PessoaCVC, const QString& EmpresaID);
    // The same over the generation client: its rows take the lines' ids (posted), the extra items
    // are handed to AdicionarItem. Nothing is changed when a line finds no item.
    static void VincularItens(const QList<TLinhaFechamentoExtrato>& Linhas, TDmFaturaFornecedorClient& Fatura);

    static QString MensagemItemNaoLocalizado(const QString& NumeroRecibo, Currency Saldo);
};
