#include "payments/RateioPagamentoProduto.h"

const TProdutosPorPagamento::TPartes& TProdutosPorPagamento::Partes(const TPagamento* pagamento) const
{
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
    auto [it, novo] = FIndice.try_emplace(pagamento, FEntradas.size());
    if (novo)
        FEntradas.emplace_back(pagamento, TPartes());
    FEntradas[it->second].second.push_back(std::move(parte));
}

Currency TRateioPagamentoProduto::TaxaParte(Currency valor, Currency taxaPercentual)
{
    // raw × raw is scaled by 10^8 and carries the percent: dividing by 10^8 gives cents, exactly.
    const int64_t centavos = divRoundHalfAway(__int128(valor.raw()) * taxaPercentual.raw(), __int128(100000000));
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
    for (TProduto* produto : Ordenar(Produtos)) {
        for (TPagamento* pagamento : Pagamentos) {
            if (pagamento->FValorNaoUtilizado.isZero())
                continue;
            if (pagamento->FValorNaoUtilizado >= produto->FValorNaoUtilizado) {
                AdicionarParte(*resultado, *pagamento, *produto, produto->FValorNaoUtilizado);
                produto->FValorNaoUtilizado = Currency();
                break;
            }
            const Currency resto = produto->FValorNaoUtilizado - pagamento->FValorNaoUtilizado;
            AdicionarParte(*resultado, *pagamento, *produto, pagamento->FValorNaoUtilizado);
            produto->FValorNaoUtilizado = resto;
        }
    }
    return resultado;
}
