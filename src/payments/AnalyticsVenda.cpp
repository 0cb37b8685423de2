/*
 * Turns each user action on a sale into an event name, a description and sometimes a detail, all
 * in fixed Portuguese wording. The public methods choose the texts from enum values, from the
 * sale's payer or from the object that was clicked, and both enviar overloads pass them to
 * whatever tracker() returns. Nothing is remembered between calls. The sale and a tracker given to
 * the constructor are held without ownership, so both must outlive this object.
 */
#include "payments/AnalyticsVenda.h"

#include "data/Analytics.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"

#include <QAction>

using namespace Qt::StringLiterals;

TAnalyticsVenda::TAnalyticsVenda(TDmBaseVendaClient& Venda, TAnalytics* Tracker) : FVenda(Venda), FTracker(Tracker) {}

// Resolved on each call, so without a given tracker GetAnalytics is first asked when an event is
// sent, not at construction.
TAnalytics& TAnalyticsVenda::tracker() { return FTracker ? *FTracker : GetAnalytics(); }

void TAnalyticsVenda::enviar(const QString& Evento, const QString& Descricao) { tracker().TrackEvent(Evento, Descricao); }

void TAnalyticsVenda::enviar(const QString& Evento, const QString& Descricao, const QString& Detalhes)
{
    tracker().TrackEvent(Evento, Descricao, 1, Detalhes);
}

void TAnalyticsVenda::ItemFornecedorExcluido(TTipoEventoFornecedor Tipo)
{
    // Supplier and client refunds share this event name; the description tells them apart,
    // "Fornecedor" here and "Cliente" in PagamentoExcluido.
    if (Tipo == TTipoEventoFornecedor::efReembolso)
        enviar(u"Reembolso Excluído"_s, u"Fornecedor"_s);
    else
        enviar(u"Fatura Fornecedor Excluída na Venda"_s, QString());
}

void TAnalyticsVenda::LancamentoAvulso(TAcaoLancamentoAvulso Acao, const QString& Movimento)
{
    QString evento;
    switch (Acao) {
    case TAcaoLancamentoAvulso::laAdicionado: evento = u"Lançamento Avulso Adicionado na Venda"_s; break;
    case TAcaoLancamentoAvulso::laEditado: evento = u"Lançamento Avulso Editado na Venda"_s; break;
    case TAcaoLancamentoAvulso::laExcluido: evento = u"Lançamento Avulso Excluído na Venda"_s; break;
    }
    // Only "C" becomes "Receber"; any other movement, an empty one included, is reported as
    // "Pagar".
    enviar(evento, Movimento == u"C"_s ? u"Receber"_s : u"Pagar"_s);
}

void TAnalyticsVenda::PagamentoAdicionado(TFormaPagamentoVenda Forma, const QString& PaganteID)
{
    // The ids are compared as text, case included. The id itself is not sent, only whether it
    // matches.
    const bool mesmo = PaganteID == FVenda.PAGANTE_ID->AsString();
    enviar(u"Pagamento Adicionado na Venda"_s, DescricaoFormaPagamentoVenda(Forma),
           mesmo ? u"Mesmo pagante da venda"_s : u"Pagante diferente da venda"_s);
}

void TAnalyticsVenda::PagamentoExcluido(TTipoEventoPagamento Tipo)
{
    if (Tipo == TTipoEventoPagamento::epReembolso)
        enviar(u"Reembolso Excluído"_s, u"Cliente"_s);
    else
        enviar(u"Pagamento Excluído na Venda"_s, QString());
}

void TAnalyticsVenda::PagamentoRestaurado(TTipoEventoPagamento Tipo)
{
    // Unlike a deletion, a restored refund has an event name of its own that mentions the sale, so
    // it needs no description.
    enviar(Tipo == TTipoEventoPagamento::epReembolso ? u"Reembolso Restaurado na Venda"_s
                                                      : u"Pagamento Restaurado na Venda"_s,
           QString());
}

void TAnalyticsVenda::ReembolsoAcessado(QObject* Sender, const QString& Lado, QObject* ItemMenu)
{
    enviar(u"Reembolso Acessado"_s, Lado, Origem(Sender, ItemMenu));
}

void TAnalyticsVenda::ReembolsoAdicionado(TTipoReembolso Tipo, TFormaPagamentoReembolso Forma)
{
    QString descricao;
    switch (Tipo) {
    case TTipoReembolso::trCliente: descricao = u"Cliente"_s; break;
    case TTipoReembolso::trFornecedorPagar: descricao = u"%1 %2"_s.arg(u"Fornecedor"_s, u"Pagar"_s); break;
    case TTipoReembolso::trFornecedorReceber: descricao = u"%1 %2"_s.arg(u"Fornecedor"_s, u"Receber"_s); break;
    }
    // Any form other than fprFaturar is reported as a generated entry.
    enviar(u"Reembolso Adicionado"_s, descricao,
           Forma == TFormaPagamentoReembolso::fprFaturar ? u"Faturado"_s : u"Lançamento gerado"_s);
}

void TAnalyticsVenda::SinalAcessado(QObject* Sender, QObject* ItemMenu)
{
    enviar(u"Sinal ao Fornecedor Acessado"_s, QString(), Origem(Sender, ItemMenu));
}

void TAnalyticsVenda::CancelamentoAcessado(QObject* Sender, QObject* ItemMenu)
{
    enviar(u"Cancelamento Acessado"_s, QString(), Origem(Sender, ItemMenu));
}

QString TAnalyticsVenda::Origem(QObject* Sender, QObject* ItemMenu)
{
    // Qt has no "activating component": the context menu's entry is the action itself, or a
    // widget the action is placed in.
    const auto* acao = qobject_cast<QAction*>(Sender);
    // A null sender or one that is not an action fails the cast, and a null ItemMenu fails the
    // second test; both end as "Menu".
    if (acao && ItemMenu && (acao == ItemMenu || acao->associatedObjects().contains(ItemMenu)))
        return u"Botão Direito"_s;
    return u"Menu"_s;
}
