/*
 * Checks which analytics events the sale screen's actions produce. A recording sink takes the
 * place of the real analytics and turns each call into one line of text. A table pairs a call on
 * TAnalyticsVenda with the line it should leave, and a single loop runs the rows against the same
 * sale and sink. The sink is emptied before each row, so the rows do not depend on their order.
 */
#include "VendaMemoria.h"
#include "support/QtPrinters.h"

#include "data/Analytics.h"
#include "payments/AnalyticsVenda.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every event as "name|description" or "name|description|details|amount".
class TAnalyticsGravado : public TAnalytics
{
public:
    // This overload leaves a single separator, so the expected text also shows which of the two
    // was called: "Reembolso Excluído|Cliente" came through here, while a line ending in "|1" came
    // through the other.
    void TrackEvent(const QString& event, const QString& description) override { eventos << event + u'|' + description; }
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override
    {
        // Details come before the amount here, the reverse of the parameter order. An empty
        // description keeps its place, as in "Sinal ao Fornecedor Acessado||Menu|1".
        eventos << QStringList{event, description, details.toString(), QString::number(amount)}.join(u'|');
    }
    QStringList eventos;
};

} // namespace

// Each action of the sale screen is one event, named, described and detailed as the table says.
TEST(AnalyticsVenda, UmEventoPorAcao)
{
    TVendaMemoria m;
    TAnalyticsGravado gravado;
    // Receives the sink by address, so gravado is declared first and outlives it.
    TAnalyticsVenda a(m.v(), &gravado);
    // The sale's own payer id gives "Mesmo pagante da venda"; the cheque row passes an empty id
    // and expects "Pagante diferente da venda".
    const QString pagante = m.v().PAGANTE_ID->AsString();
    QMenu menu;
    QAction* acao = menu.addAction(u"Reembolso"_s);
    // Stands outside the menu, so ReembolsoAcessado gets an action different from its last
    // argument and reports "Menu"; with acao in both places it reports "Botão Direito". The other
    // two access methods do not follow that rule: CancelamentoAcessado with the same menu twice
    // expects "Menu".
    QAction outra(u"Outra"_s);

    struct Caso
    {
        std::function<void()> acao;
        QString esperado;
    };
    // The lambdas capture the locals above by reference and run later, in the loop, while those
    // locals still exist.
    const Caso casos[] = {
        {[&] { a.ItemFornecedorExcluido(TTipoEventoFornecedor::efReembolso); }, u"Reembolso Excluído|Fornecedor"_s},
        {[&] { a.ItemFornecedorExcluido(TTipoEventoFornecedor::efFatura); }, u"Fatura Fornecedor Excluída na Venda|"_s},
        {[&] { a.LancamentoAvulso(TAcaoLancamentoAvulso::laAdicionado, u"C"_s); },
         u"Lançamento Avulso Adicionado na Venda|Receber"_s},
        {[&] { a.LancamentoAvulso(TAcaoLancamentoAvulso::laEditado, u"D"_s); }, u"Lançamento Avulso Editado na Venda|Pagar"_s},
        {[&] { a.LancamentoAvulso(TAcaoLancamentoAvulso::laExcluido, QString()); },
         u"Lançamento Avulso Excluído na Venda|Pagar"_s},
        {[&] { a.PagamentoAdicionado(TFormaPagamentoVenda::fpvDinheiro, pagante); },
         u"Pagamento Adicionado na Venda|Dinheiro|Mesmo pagante da venda|1"_s},
        {[&] { a.PagamentoAdicionado(TFormaPagamentoVenda::fpvCheque, QString()); },
         u"Pagamento Adicionado na Venda|Cheque|Pagante diferente da venda|1"_s},
        {[&] { a.PagamentoExcluido(TTipoEventoPagamento::epReembolso); }, u"Reembolso Excluído|Cliente"_s},
        {[&] { a.PagamentoExcluido(TTipoEventoPagamento::epPagamento); }, u"Pagamento Excluído na Venda|"_s},
        {[&] { a.PagamentoRestaurado(TTipoEventoPagamento::epReembolso); }, u"Reembolso Restaurado na Venda|"_s},
        {[&] { a.PagamentoRestaurado(TTipoEventoPagamento::epPagamento); }, u"Pagamento Restaurado na Venda|"_s},
        {[&] { a.ReembolsoAcessado(acao, u"Cliente"_s, acao); }, u"Reembolso Acessado|Cliente|Botão Direito|1"_s},
        {[&] { a.ReembolsoAcessado(&outra, u"Fornecedor"_s, acao); }, u"Reembolso Acessado|Fornecedor|Menu|1"_s},
        {[&] { a.ReembolsoAdicionado(TTipoReembolso::trCliente, TFormaPagamentoReembolso::fprFaturar); },
         u"Reembolso Adicionado|Cliente|Faturado|1"_s},
        {[&] { a.ReembolsoAdicionado(TTipoReembolso::trFornecedorPagar, TFormaPagamentoReembolso::fprGerarLancamento); },
         u"Reembolso Adicionado|Fornecedor Pagar|Lançamento gerado|1"_s},
        {[&] { a.ReembolsoAdicionado(TTipoReembolso::trFornecedorReceber, TFormaPagamentoReembolso::fprFaturar); },
         u"Reembolso Adicionado|Fornecedor Receber|Faturado|1"_s},
        {[&] { a.SinalAcessado(acao, &menu); }, u"Sinal ao Fornecedor Acessado||Botão Direito|1"_s},
        {[&] { a.SinalAcessado(nullptr, acao); }, u"Sinal ao Fornecedor Acessado||Menu|1"_s},
        {[&] { a.CancelamentoAcessado(&menu, &menu); }, u"Cancelamento Acessado||Menu|1"_s},
    };
    for (const Caso& c : casos) {
        gravado.eventos.clear();
        c.acao();
        // Comparing the whole list with a single entry fails on a missing event, a wrong one or an
        // extra one.
        EXPECT_EQ(gravado.eventos, QStringList{c.esperado});
    }
}
