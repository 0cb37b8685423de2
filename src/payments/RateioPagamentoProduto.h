#pragma once

#include "platform/Currency.h"

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

// What an apportionment moves: the full amount and what is still not apportioned.
class TItemComValor
{
public:
    explicit TItemComValor(Currency valor) { setValor(valor); }
    virtual ~TItemComValor() = default;

    Currency Valor() const { return FValor; }
    // Also resets the unapportioned amount.
    void setValor(Currency v) { FValor = v; FValorNaoUtilizado = v; }
    Currency ValorNaoUtilizado() const { return FValorNaoUtilizado; }

private:
    friend class TRateioPagamentoProduto;
    Currency FValor;
    Currency FValorNaoUtilizado;
};

// One instalment of a payment; ID is its record number in the instalment list.
class TPagamento : public TItemComValor
{
public:
    TPagamento(int id, Currency valor, Currency taxaCartaoAgencia)
        : TItemComValor(valor), ID(id), TaxaCartaoAgencia(taxaCartaoAgencia) {}

    int ID;
    // Percentage: 3.5 means 3.5 %.
    Currency TaxaCartaoAgencia;
};

// A product line of the sale, and one part of an apportionment.
class TProduto : public TItemComValor
{
public:
    TProduto(const QString& id, Currency valor, Currency valorTaxaCartaoAgencia)
        : TItemComValor(valor), ID(id), ValorTaxaCartaoAgencia(valorTaxaCartaoAgencia) {}

    QString ID;
    Currency ValorTaxaCartaoAgencia;
};

// The parts each instalment pays, keyed by the instalment object itself. Holds the parts by value,
// not the instalments. Entries keep the order in which the instalments got their first part.
class TProdutosPorPagamento
{
public:
    using TPartes = std::vector<TProduto>;

    int Count() const { return int(FEntradas.size()); }
    bool ContainsKey(const TPagamento* pagamento) const { return FIndice.count(pagamento) != 0; }
    // The parts of the instalment in creation order; empty when it got none.
    const TPartes& Partes(const TPagamento* pagamento) const;
    const std::vector<std::pair<TPagamento*, TPartes>>& Entradas() const { return FEntradas; }

    void Adicionar(TPagamento* pagamento, TProduto parte);

private:
    std::vector<std::pair<TPagamento*, TPartes>> FEntradas;
    std::unordered_map<const TPagamento*, size_t> FIndice;
};

// Greedy fill of instalments with products, smallest product first, nothing prorated.
class TRateioPagamentoProduto
{
public:
    TRateioPagamentoProduto() = delete;

    // Changes the unapportioned amounts of the inputs; what does not fit stays there.
    static std::unique_ptr<TProdutosPorPagamento> Ratear(const std::vector<TPagamento*>& Pagamentos,
                                                         const std::vector<TProduto*>& Produtos);

    // A new array of the same objects ascending by Valor. The quicksort is not stable, and the
    // order it gives equal values decides which instalment pays them.
    template<class T>
    static std::vector<T*> Ordenar(const std::vector<T*>& itens)
    {
        static_assert(std::is_base_of_v<TItemComValor, T>);
        // Sorted by a copy of each value beside its object: no object read per comparison.
        std::vector<TChave<T>> chaves;
        chaves.reserve(itens.size());
        for (T* item : itens)
            chaves.push_back({item->Valor(), item});
        if (chaves.size() > 1)
            QuickSort(chaves, 0, int(chaves.size()) - 1);
        std::vector<T*> resultado;
        resultado.reserve(chaves.size());
        for (const TChave<T>& c : chaves)
            resultado.push_back(c.item);
        return resultado;
    }

    // The fee of a part: amount × rate / 100 to the cent, halves away from zero.
    static Currency TaxaParte(Currency valor, Currency taxaPercentual);

private:
    template<class T>
    struct TChave
    {
        Currency valor;
        T* item;
    };

    template<class T>
    static int Comparar(const TChave<T>& a, const TChave<T>& b)
    {
        return a.valor < b.valor ? -1 : (b.valor < a.valor ? 1 : 0);
    }

    template<class T>
    static void QuickSort(std::vector<TChave<T>>& v, int L, int R)
    {
        while (L < R) {
            if (R - L == 1) {
                if (Comparar(v[size_t(L)], v[size_t(R)]) > 0)
                    std::swap(v[size_t(L)], v[size_t(R)]);
                break;
            }
            int I = L;
            int J = R;
            const TChave<T> pivo = v[size_t(L + (R - L) / 2)];
            do {
                while (Comparar(v[size_t(I)], pivo) < 0)
                    ++I;
                while (Comparar(v[size_t(J)], pivo) > 0)
                    --J;
                if (I <= J) {
                    if (I != J)
                        std::swap(v[size_t(I)], v[size_t(J)]);
                    ++I;
                    --J;
                }
            } while (I <= J);
            if (J - L > R - I) {
                if (I < R)
                    QuickSort(v, I, R);
                R = J;
            } else {
                if (L < J)
                    QuickSort(v, L, J);
                L = I;
            }
        }
    }

    static void AdicionarParte(TProdutosPorPagamento& resultado, TPagamento& pagamento, const TProduto& produto,
                               Currency valor);
};
