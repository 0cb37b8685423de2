#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TNFENotaFiscal;

enum class TTipoLote { tlEmissao, tlCancelamento };

// A provider's own object riding on a batch; freed with it.
class TNFELoteObjeto
{
public:
    virtual ~TNFELoteObjeto() = default;
    // The request as it goes to the city, for a batch that carries no text (the log, tests).
    virtual QString Texto() const { return QString(); }
};

// One batch of an operation: its text, the indexes of its notes in the operation's sorted list,
// its number and its totals.
class TNFELote
{
public:
    QDate DataInicio, DataFim;
    QStringList& Lote() { return FLote; }
    const QStringList& Lote() const { return FLote; }
    int IndicePrimeiraNF = 0;
    int IndiceUltimaNF = -1;
    QString NumeroLote;
    std::unique_ptr<TNFELoteObjeto> Objeto;

    Currency ValorTotal() const { return FValorTotal; }
    Currency ValorTotalServico() const { return FValorTotalServico; }
    Currency ValorTotalISS() const { return FValorTotalISS; }
    int QuantidadeNFs() const { return FQuantidadeNFs; }
    void AtualizarTotais(const TNFENotaFiscal& NF);

private:
    QStringList FLote;
    Currency FValorTotal, FValorTotalServico, FValorTotalISS;
    int FQuantidadeNFs = 0;
};

// The batches of one operation, cut LimitePorLote notes at a time.
class TNFELotes
{
public:
    explicit TNFELotes(TTipoLote Tipo) : FTipoLote(Tipo) {}

    TTipoLote TipoLote() const { return FTipoLote; }
    int TotalNFs = 0;
    int LimitePorLote() const { return FLimitePorLote; }
    void setLimitePorLote(int v) { FLimitePorLote = std::max(1, v); }

    TNFELote& ObterNovoLote();
    // std::out_of_range outside the list.
    TNFELote& ObterLote(int Indice) { return *FLotes.at(size_t(Indice)); }
    int Count() const { return int(FLotes.size()); }
    int TotalLotes() const;
    int IndicePrimeiraNotaLoteAtual() const;
    int IndiceUltimaNotaLoteAtual() const;
    int QuantidadeRPSLoteAtual() const;

private:
    TTipoLote FTipoLote;
    int FLimitePorLote = 1;
    std::vector<std::unique_ptr<TNFELote>> FLotes;
};
