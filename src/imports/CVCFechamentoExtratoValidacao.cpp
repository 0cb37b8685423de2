/*
 * Rules on a statement line from its own fields and from the lines that share its receipt and sale
 * numbers. The list must hold the whole period before the first verdict, since a sibling added
 * later can change it. Valido first applies the rules common to all types and then leaves the rest
 * to a switch on the movement type. The first lookup after a change rebuilds the index inside a
 * const method, so lookups from several threads would need a lock.
 */
#include "imports/CVCFechamentoExtratoValidacao.h"

using namespace Qt::StringLiterals;

void TCVCFechamentoExtratoRecibos::Adicionar(const QString& Numero, const QString& Venda, Currency Valor,
                                              int TipoMovimento)
{
    m_recibos.append(TRecibo{Numero, Venda, TipoMovimento, Valor});
    // Only marks the index as stale; adding all lines before the first lookup therefore costs a
    // single rebuild.
    m_indiceValido = false;
}

void TCVCFechamentoExtratoRecibos::Limpar()
{
    m_recibos.clear();
    m_indice.clear();
    m_indiceValido = false;
}

// Null when no line has this receipt and sale. The pointer leads into the index, so it must not be
// kept across a change of the list. The line under test is not left out: if it was added, its own
// type counts among the siblings.
const TCVCFechamentoExtratoRecibos::TIrmaos* TCVCFechamentoExtratoRecibos::Irmaos(const QString& NumeroRecibo,
                                                                                   const QString& Venda) const
{
    if (!m_indiceValido) {
        m_indice.clear();
        m_indice.reserve(m_recibos.size());
        for (const TRecibo& r : m_recibos) {
            TIrmaos& irmaos = m_indice[TChave(r.Numero, r.Venda)];
            // Shifting by a negative count or by 64 and more is undefined, so such a type sets no
            // bit, though its line still gets an entry.
            if (r.TipoMovimento >= 0 && r.TipoMovimento < 64)
                irmaos.Tipos |= uint64_t(1) << r.TipoMovimento;
            if (r.TipoMovimento == 7)
                irmaos.ValoresExclusaoBaixa.append(r.Valor);
        }
        m_indiceValido = true;
    }
    const auto it = m_indice.constFind(TChave(NumeroRecibo, Venda));
    return it == m_indice.constEnd() ? nullptr : &it.value();
}

bool TCVCFechamentoExtratoRecibos::Localizar(const QString& NumeroRecibo, const QString& Venda,
                                             std::initializer_list<int> Tipos) const
{
    const TIrmaos* irmaos = Irmaos(NumeroRecibo, Venda);
    if (!irmaos)
        return false;
    // Siblings of types 1 and 4 give Tipos = 2 + 16 = 18. Asking for 4, 5 or 6 finds 18 & 16 and
    // answers true; asking for 3 gives 18 & 8 = 0 and answers false. The types passed must stay
    // within 0 to 63.
    for (int tipo : Tipos)
        if (irmaos->Tipos & (uint64_t(1) << tipo))
            return true;
    return false;
}

bool TCVCFechamentoExtratoRecibos::LocalizarLancamentoOPFAX(const QString& NumeroRecibo, const QString& Venda) const
{
    return Localizar(NumeroRecibo, Venda, {1, 2});
}

bool TCVCFechamentoExtratoRecibos::LocalizarBaixaOPFAX(const QString& NumeroRecibo, const QString& Venda) const
{
    return Localizar(NumeroRecibo, Venda, {3});
}

bool TCVCFechamentoExtratoRecibos::LocalizarExclusao(const QString& NumeroRecibo, const QString& Venda) const
{
    return Localizar(NumeroRecibo, Venda, {4, 5, 6});
}

bool TCVCFechamentoExtratoRecibos::LocalizarExclusaoBaixaOPFAX(const QString& NumeroRecibo, const QString& Venda,
                                                              Currency Valor) const
{
    const TIrmaos* irmaos = Irmaos(NumeroRecibo, Venda);
    return irmaos && irmaos->ValoresExclusaoBaixa.contains(-Valor);
}

bool TCVCFechamentoExtratoRecibos::LocalizarEstorno(const QString& NumeroRecibo, const QString& Venda) const
{
    return Localizar(NumeroRecibo, Venda, {12});
}

bool TCVCFechamentoExtratoRecibos::LocalizarEstornoOPFAX(const QString& NumeroRecibo, const QString& Venda) const
{
    return Localizar(NumeroRecibo, Venda, {13, 14});
}

bool TCVCFechamentoExtratoRecibos::LocalizarEstornoBaixaOPFAX(const QString& NumeroRecibo, const QString& Venda) const
{
    return Localizar(NumeroRecibo, Venda, {15});
}

bool TCVCFechamentoExtratoValidacao::Valido(const TItemFechamentoExtrato& Item)
{
    // ValidoPorTipo reads this copy, so it has to be set before that call.
    FItem = Item;
    // Without a sale there is nothing to compare the line with.
    if (FItem.VendaNumero.isEmpty())
        return true;
    // A deleted receipt is settled by the sale's cancellation alone, whatever the line's own type.
    if (FRecibos->LocalizarExclusao(FItem.NumeroRecibo, FItem.VendaNumero))
        return FItem.SituacaoVenda == u"C"_s || (FItem.ProdutoCancelado && FItem.SaldoVenda == Currency());
    return ValidoPorTipo();
}

bool TCVCFechamentoExtratoValidacao::ValidoPorTipo() const
{
    const QString& recibo = FItem.NumeroRecibo;
    const QString& venda = FItem.VendaNumero;
    const bool aberta = FItem.SituacaoVenda == u"A"_s;
    const bool fechada = FItem.SituacaoVenda == u"F"_s;
    const bool cancelada = FItem.SituacaoVenda == u"C"_s;
    const Currency zero;
    switch (FItem.TipoMovimento) {
    case 1:
    case 2:
        // A cancelled product blocks the line unless a sibling of type 13 or 14 reverses it.
        return FRecibos->LocalizarEstornoOPFAX(recibo, venda) || !FItem.ProdutoCancelado;
    case 3:
        // Either sibling settles the line before the sale's situation and balances are looked at,
        // so this test has to come first.
        if (FRecibos->LocalizarEstornoBaixaOPFAX(recibo, venda)
            || FRecibos->LocalizarExclusaoBaixaOPFAX(recibo, venda, FItem.SaldoExtrato))
            return true;
        if (!fechada)
            return false;
        // Chooses the balance to compare. With SaldoVenda 80.00, SaldoOPFAX 80.00 and SaldoExtrato
        // 100.00, the line passes if a sibling of type 1 or 2 exists; without one, 80.00 is
        // compared with 100.00 and it fails.
        if (FRecibos->LocalizarLancamentoOPFAX(recibo, venda) && FItem.SaldoOPFAX != zero)
            return FItem.SaldoVenda == FItem.SaldoOPFAX;
        return FItem.SaldoVenda == FItem.SaldoExtrato;
    // Passes by itself; its value is weighed when the type 3 line of the same receipt and sale is
    // ruled on.
    case 7:
        return true;
    case 12:
    case 14:
        // A sale that is not cancelled also passes if it is closed, its product is cancelled and
        // nothing is left of its balance. Type 13 below has no such alternative.
        return cancelada || (FItem.ProdutoCancelado && fechada && FItem.SaldoVenda == zero);
    case 13:
        return cancelada;
    case 15:
        return FRecibos->LocalizarEstornoOPFAX(recibo, venda) || aberta;
    case 17:
        return FItem.ProdutoCancelado && FItem.SaldoVenda == zero;
    default:
        // Types not listed above need a closed sale with equal balances, unless a type 12 sibling
        // reverses them.
        if (FRecibos->LocalizarEstorno(recibo, venda))
            return true;
        return fechada && FItem.SaldoVenda == FItem.SaldoExtrato;
    }
}
