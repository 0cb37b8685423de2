/*
 * Splits product values over instalments in the order given, taking the products from smallest to
 * largest. Ratear walks both lists and hands each piece to AdicionarParte, which works out the
 * fee, files the piece under its instalment and lowers that instalment's open balance. The open
 * balances inside the caller's objects are the working state, so a second run over the same
 * objects goes on from what the first one left.
 */
#include "payments/RateioPagamentoProduto.h"

const TProdutosPorPagamento::TPartes& TProdutosPorPagamento::Partes(const TPagamento* pagamento) const
{
    // Shared by every miss, so the returned reference stays valid after the call.
    static const TPartes vazio;
    auto it = FIndice.find(pagamento);
    return it == FIndice.end() ? vazio : FEntradas[it->second].second;
}

void TProdutosPorPagamento::Adicionar(TPagamento* pagamento, TProduto parte)
{
    // The fill hands an instalment its parts one after another.
    if (!FEntradas.empty() && FEntradas.back().first == pagamento) {
        FEntradas.back().second.push_back(std::move(parte));
        return;
    }
    // The index holds a position, not a pointer, because FEntradas may move its entries as it
    // grows.
    auto [it, novo] = FIndice.try_emplace(pagamento, FEntradas.size());
    if (novo)
        FEntradas.emplace_back(pagamento, TPartes());
    FEntradas[it->second].second.push_back(std::move(parte));
}

Currency TRateioPagamentoProduto::TaxaParte(Currency valor, Currency taxaPercentual)
{
    // raw × raw is scaled by 10^8 and carries the percent: dividing by 10^8 gives cents, exactly.
    constexpr int64_t kEscala = 100000000;
    // Example: 100.00 at 3.5 % is 1000000 × 35000 = 35000000000, which gives 350 cents.
    int64_t produto = 0;
    // Within 64 bits (every real amount and rate) the division is the processor's, not a 128-bit call.
    if (!__builtin_mul_overflow(valor.raw(), taxaPercentual.raw(), &produto)) {
        const int64_t resto = produto % kEscala;
        // An exact half moves away from zero: 0.10 at 5 % leaves 50000000, half the scale, and
        // becomes 1 cent.
        const int64_t longe = 2 * (resto < 0 ? -resto : resto) >= kEscala ? (produto < 0 ? -1 : 1) : 0;
        return Currency::fromCents(produto / kEscala + longe);
    }
    const int64_t centavos = divRoundHalfAway(__int128(valor.raw()) * taxaPercentual.raw(), __int128(kEscala));
    return Currency::fromCents(centavos);
}

void TRateioPagamentoProduto::AdicionarParte(TProdutosPorPagamento& resultado, TPagamento& pagamento,
                                             const TProduto& produto, Currency valor)
{
    resultado.Adicionar(&pagamento,
                        TProduto(produto.ID, valor, TaxaParte(valor, pagamento.TaxaCartaoAgencia)));
    pagamento.FValorNaoUtilizado -= valor;
}

std::unique_ptr<TProdutosPorPagamento> TRateioPagamentoProduto::Ratear(const std::vector<TPagamento*>& Pagamentos,
                                                                       const std::vector<TProduto*>& Produtos)
{
    auto resultado = std::make_unique<TProdutosPorPagamento>();
    // Instalments fill in order: those already used up stay a prefix every later product would
    // only skip again.
    size_t primeiro = 0;
    for (TProduto* produto : Ordenar(Produtos)) {
        while (primeiro < Pagamentos.size() && Pagamentos[primeiro]->FValorNaoUtilizado.isZero())
            ++primeiro;
        for (size_t i = primeiro; i < Pagamentos.size(); ++i) {
            TPagamento* pagamento = Pagamentos[i];
            if (pagamento->FValorNaoUtilizado.isZero())
                continue;
            // Example: instalments of 50 and 50 with products of 30 and 70. The 30 goes to the
            // first, then the 70 splits into 20 there and 50 in the second.
            if (pagamento->FValorNaoUtilizado >= produto->FValorNaoUtilizado) {
                AdicionarParte(*resultado, *pagamento, *produto, produto->FValorNaoUtilizado);
                produto->FValorNaoUtilizado = Currency();
                break;
            }
            // Taken before AdicionarParte, which brings the instalment's balance to zero.
            const Currency resto = produto->FValorNaoUtilizado - pagamento->FValorNaoUtilizado;
            AdicionarParte(*resultado, *pagamento, *produto, pagamento->FValorNaoUtilizado);
            produto->FValorNaoUtilizado = resto;
        }
    }
    return resultado;
}
