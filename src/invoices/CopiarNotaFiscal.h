#pragma once

#include "platform/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class TDmNotaFiscal;

struct TNotaFiscalItem
{
    QString Descricao;
    Currency ValorTotal;
    Currency ValorTotalServico;
};

// What a copy for reissue takes of a cancelled invoice.
struct TNotaFiscal
{
    QDateTime DataEmissao;
    QString Nome, Endereco, EnderecoNumero, Complemento, Bairro, CEP, Cidade, CidadeID, CPFCNPJ, Telefone,
        InscricaoEstadual, InscricaoMunicipal, Email, Documento, TipoTomador;
    QVariant VendasProdutosID;
    QList<TNotaFiscalItem> Itens;
};

// Copies every listed cancelled invoice as a new "NE" invoice with the same taker, date and
// items, all saved in one apply; the cancelled ones stay as they are.
class TCopiarNotaFiscal
{
public:
    TCopiarNotaFiscal() = delete;

    static void Executar(TDmNotaFiscal& NF);
};
