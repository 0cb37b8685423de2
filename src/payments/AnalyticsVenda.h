#pragma once

#include "sales/VendaConsts.h"

class QObject;
class QString;
class TAnalytics;
class TDmBaseVendaClient;

// What users do with a sale's payments, refunds and ad-hoc entries, as usage events: one named
// event per action, handed to the process's tracker, which decides whether to send it.
class TAnalyticsVenda
{
public:
    // The tracker is the process's (GetAnalytics) unless one is given (not owned).
    explicit TAnalyticsVenda(TDmBaseVendaClient& Venda, TAnalytics* Tracker = nullptr);

    void ItemFornecedorExcluido(TTipoEventoFornecedor Tipo);
    void LancamentoAvulso(TAcaoLancamentoAvulso Acao, const QString& Movimento);
    void PagamentoAdicionado(TFormaPagamentoVenda Forma, const QString& PaganteID);
    void PagamentoExcluido(TTipoEventoPagamento Tipo);
    void PagamentoRestaurado(TTipoEventoPagamento Tipo);
    void ReembolsoAcessado(QObject* Sender, const QString& Lado, QObject* ItemMenu);
    void ReembolsoAdicionado(TTipoReembolso Tipo, TFormaPagamentoReembolso Forma);
    void SinalAcessado(QObject* Sender, QObject* ItemMenu);
    void CancelamentoAcessado(QObject* Sender, QObject* ItemMenu);

    // "Botão Direito" when the sender is an action the menu item set off (the context menu),
    // otherwise "Menu".
    static QString Origem(QObject* Sender, QObject* ItemMenu);

private:
    TAnalytics& tracker();
    void enviar(const QString& Evento, const QString& Descricao);
    void enviar(const QString& Evento, const QString& Descricao, const QString& Detalhes);

    TDmBaseVendaClient& FVenda;
    TAnalytics* FTracker;
};
