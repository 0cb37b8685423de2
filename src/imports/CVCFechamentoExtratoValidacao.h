#pragma once

#include "platform/Currency.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>

// One statement line reduced to what its siblings are looked up by.
struct TRecibo
{
    QString Numero;
    QString Venda;
    int TipoMovimento = 0;
    Currency Valor;
};

// Every line of the closing period, across all days. The lookups go through an index by receipt
// and sale built once after the list changes, so ruling on a period stays linear in its lines.
class TCVCFechamentoExtratoRecibos
{
public:
    void Adicionar(const QString& Numero, const QString& Venda, Currency Valor, int TipoMovimento);
    void Limpar();
    int Count() const { return int(m_recibos.size()); }
    const QList<TRecibo>& Itens() const { return m_recibos; }
    auto begin() const { return m_recibos.cbegin(); }
    auto end() const { return m_recibos.cend(); }

    bool LocalizarLancamentoOPFAX(const QString& NumeroRecibo, const QString& Venda) const;
    bool LocalizarBaixaOPFAX(const QString& NumeroRecibo, const QString& Venda) const;
    bool LocalizarExclusao(const QString& NumeroRecibo, const QString& Venda) const;
    // A sibling deleting a write-off counts only when its value is minus Valor.
    bool LocalizarExclusaoBaixaOPFAX(const QString& NumeroRecibo, const QString& Venda, Currency Valor) const;
    bool LocalizarEstorno(const QString& NumeroRecibo, const QString& Venda) const;
    bool LocalizarEstornoOPFAX(const QString& NumeroRecibo, const QString& Venda) const;
    bool LocalizarEstornoBaixaOPFAX(const QString& NumeroRecibo, const QString& Venda) const;

private:
    struct TIrmaos
    {
        uint64_t Tipos = 0;               // bit n set: a sibling of movement type n (0..63)
        QList<Currency> ValoresExclusaoBaixa; // values of the type-7 siblings
    };
    using TChave = std::pair<QString, QString>;

    const TIrmaos* Irmaos(const QString& NumeroRecibo, const QString& Venda) const;
    bool Localizar(const QString& NumeroRecibo, const QString& Venda, std::initializer_list<int> Tipos) const;

    QList<TRecibo> m_recibos;
    mutable QHash<TChave, TIrmaos> m_indice;
    mutable bool m_indiceValido = false;
};

// The statement line under test.
struct TItemFechamentoExtrato
{
    QString NumeroRecibo;
    QString SituacaoVenda;
    QString VendaNumero;
    int TipoMovimento = 0;
    bool ProdutoCancelado = false;
    Currency SaldoExtrato;
    Currency SaldoVenda;
    Currency SaldoOPFAX;
};

// Whether one statement line agrees with its sale and may be closed.
class TCVCFechamentoExtratoValidacao
{
public:
    explicit TCVCFechamentoExtratoValidacao(const TCVCFechamentoExtratoRecibos* Recibos) : FRecibos(Recibos) {}

    bool Valido(const TItemFechamentoExtrato& Item);

private:
    bool ValidoPorTipo() const;

    const TCVCFechamentoExtratoRecibos* FRecibos; // not owned
    TItemFechamentoExtrato FItem;
};
