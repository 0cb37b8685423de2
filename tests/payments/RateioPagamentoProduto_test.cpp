/*
 * Checks the split of payment instalments over products: fee rounding, the greedy fill, the
 * ascending sort and the sums of random cases. The split cases build their inputs in a Rateio,
 * which owns them and passes raw pointers to Ratear. The result is then read by instalment
 * pointer, while the amounts left uncovered are read from the input objects themselves through
 * ValorNaoUtilizado. A Rateio therefore has to outlive the result it returns.
 */
#include "payments/RateioPagamentoProduto.h"

#include "ValoresTeste.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Inputs owned by the test, as the payment module owns them.
struct Rateio
{
    // Owning through unique_ptr keeps each object at one address while the vectors grow, so a
    // pointer returned for the first instalment still works as a lookup key after more are added.
    std::vector<std::unique_ptr<TPagamento>> pagamentos;
    std::vector<std::unique_ptr<TProduto>> produtos;

    TPagamento* pagamento(const char* valor, const char* taxa = "0")
    {
        // The size is read before the insertion, so the instalments are numbered 1, 2, 3 in the
        // order they are added, which is also the order in which they are spent.
        pagamentos.push_back(std::make_unique<TPagamento>(int(pagamentos.size()) + 1, C(valor), C(taxa)));
        return pagamentos.back().get();
    }
    TProduto* produto(const QString& id, const char* valor)
    {
        produtos.push_back(std::make_unique<TProduto>(id, C(valor), Currency()));
        return produtos.back().get();
    }
    std::unique_ptr<TProdutosPorPagamento> ratear()
    {
        std::vector<TPagamento*> p;
        for (auto& x : pagamentos)
            p.push_back(x.get());
        std::vector<TProduto*> q;
        for (auto& x : produtos)
            q.push_back(x.get());
        return TRateioPagamentoProduto::Ratear(p, q);
    }
};

// "id=valor/taxa" of each part of the instalment, in order.
QString partes(const TProdutosPorPagamento& r, const TPagamento* p)
{
    QStringList l;
    for (const auto& parte : r.Partes(p))
        l << parte.ID + u'=' + parte.Valor().toString(2) + u'/' + parte.ValorTaxaCartaoAgencia.toString(2);
    return l.join(u' ');
}

} // namespace

TEST(RateioPagamentoProduto, FeeOfAPartIsRoundedToTheCentHalvesAwayFromZero)
{
    struct Caso { const char* valor; const char* taxa; const char* esperado; };
    // The fee is value times rate over 100: 123456789.99 at 3.5 is 4320987.64965, rounded to
    // 4320987.65. The negative rows rule out rounding by adding half a cent and flooring, which
    // would turn -0.105 into -0.10.
    const Caso casos[] = {
        {"33.33", "2.5", "0.83"},   // 0.83325
        {"-33.33", "2.5", "-0.83"},
        {"2.10", "5", "0.11"},      // exactly 0.105: binary floating point would give 0.10
        {"-2.10", "5", "-0.11"},
        {"100.00", "3.5", "3.50"},
        {"0.00", "3.5", "0.00"},
        {"10.00", "0", "0.00"},
        {"0.01", "50", "0.01"},     // 0.005
        {"0.01", "49.99", "0.00"},
        {"123456789.99", "3.5", "4320987.65"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TRateioPagamentoProduto::TaxaParte(C(c.valor), C(c.taxa)), C(c.esperado)) << c.valor << " at " << c.taxa;
}

TEST(RateioPagamentoProduto, GreedyFillSmallestProductFirst)
{
    {   // One instalment pays both products, in ascending order.
        Rateio t;
        auto* p1 = t.pagamento("100.00");
        t.produto(u"B"_s, "70.00");
        t.produto(u"A"_s, "30.00");
        auto r = t.ratear();
        EXPECT_EQ(r->Count(), 1);
        EXPECT_EQ(partes(*r, p1), u"A=30.00/0.00 B=70.00/0.00"_s);
        EXPECT_TRUE(p1->ValorNaoUtilizado().isZero());
        EXPECT_EQ(t.produtos[0]->ID, u"B"_s); // the input keeps its order
    }
    {   // A product spills into the next instalment.
        Rateio t;
        auto* p1 = t.pagamento("50.00");
        auto* p2 = t.pagamento("50.00");
        t.produto(u"P70"_s, "70.00");
        t.produto(u"P30"_s, "30.00");
        auto r = t.ratear();
        // P30 takes 30.00 of the first 50.00, which leaves 20.00 for P70. The other 50.00 of P70
        // comes from the second instalment, so one product yields two parts.
        EXPECT_EQ(partes(*r, p1), u"P30=30.00/0.00 P70=20.00/0.00"_s);
        EXPECT_EQ(partes(*r, p2), u"P70=50.00/0.00"_s);
        EXPECT_EQ(r->Entradas()[0].first, p1);
    }
    {   // An exact fit ends the instalment; the next product starts at the next one.
        Rateio t;
        auto* p1 = t.pagamento("30.00");
        auto* p2 = t.pagamento("70.00");
        t.produto(u"A"_s, "30.00");
        t.produto(u"B"_s, "70.00");
        auto r = t.ratear();
        EXPECT_EQ(partes(*r, p1), u"A=30.00/0.00"_s);
        EXPECT_EQ(partes(*r, p2), u"B=70.00/0.00"_s);
    }
}

TEST(RateioPagamentoProduto, FeesArePerPartAndNotReconciled)
{
    Rateio t;
    // 2.5% of 33.33 is 0.83325, or 0.83 for each part, and three of them make 2.49. The fee on the
    // whole 99.99 would round to 2.50, so this fails if the missing cent is ever spread over the
    // parts.
    auto* p = t.pagamento("99.99", "2.5");
    t.produto(u"A"_s, "33.33");
    t.produto(u"B"_s, "33.33");
    t.produto(u"C"_s, "33.33");
    auto r = t.ratear();
    Currency soma;
    for (const auto& parte : r->Partes(p)) {
        EXPECT_EQ(parte.ValorTaxaCartaoAgencia, C("0.83"));
        soma += parte.ValorTaxaCartaoAgencia;
    }
    EXPECT_EQ(r->Partes(p).size(), 3u);
    EXPECT_EQ(soma, C("2.49"));
}

TEST(RateioPagamentoProduto, ZeroAndRefundProductsAndShortOrEmptyInputs)
{
    {   // Zero and refund go first, whole, to the first instalment with something left.
        Rateio t;
        auto* p1 = t.pagamento("10.00");
        auto* p2 = t.pagamento("50.00", "2.5");
        t.produto(u"A"_s, "10.00");
        t.produto(u"Z"_s, "0.00");
        t.produto(u"R"_s, "-33.33");
        t.produto(u"B"_s, "16.67");
        t.produto(u"C"_s, "16.66");
        auto r = t.ratear();
        // The refund raises the first instalment to 43.33, which then pays every other product.
        EXPECT_EQ(partes(*r, p1), u"R=-33.33/0.00 Z=0.00/0.00 A=10.00/0.00 C=16.66/0.00 B=16.67/0.00"_s);
        EXPECT_TRUE(p1->ValorNaoUtilizado().isZero());
        // No entry is made for an instalment that is never reached, even though its 50.00 is
        // unspent.
        EXPECT_FALSE(r->ContainsKey(p2));
    }
    {   // The refund's fee carries the sign.
        Rateio t;
        auto* p1 = t.pagamento("100.00", "2.5");
        t.produto(u"R"_s, "-33.33");
        auto r = t.ratear();
        EXPECT_EQ(partes(*r, p1), u"R=-33.33/-0.83"_s);
        // Covering a refund adds to the instalment: 100.00 - (-33.33) leaves 133.33, more than was
        // paid in.
        EXPECT_EQ(p1->ValorNaoUtilizado(), C("133.33"));
    }
    {   // Too little paid: the largest product stays partly without parts.
        Rateio t;
        auto* p1 = t.pagamento("50.00");
        auto* grande = t.produto(u"G"_s, "80.00");
        auto* pequeno = t.produto(u"P"_s, "20.00");
        auto r = t.ratear();
        EXPECT_EQ(partes(*r, p1), u"P=20.00/0.00 G=30.00/0.00"_s);
        // P took 20.00 of the 50.00, so G got 30.00 of its 80.00. The shortfall raises no error; a
        // caller finds it in ValorNaoUtilizado.
        EXPECT_EQ(grande->ValorNaoUtilizado(), C("50.00"));
        EXPECT_TRUE(pequeno->ValorNaoUtilizado().isZero());
    }
    {
        Rateio t;
        t.pagamento("50.00");
        // Without products the result is an empty table, not a null pointer.
        EXPECT_EQ(t.ratear()->Count(), 0);
    }
    {
        Rateio t;
        auto* a = t.produto(u"A"_s, "50.00");
        EXPECT_EQ(t.ratear()->Count(), 0);
        EXPECT_EQ(a->ValorNaoUtilizado(), C("50.00"));
    }
}

TEST(RateioPagamentoProduto, OrdenarSortsAscendingByFullValue)
{
    std::mt19937 gerador(7);
    for (int rodada = 0; rodada < 200; ++rodada) {
        std::vector<std::unique_ptr<TProduto>> dono;
        std::vector<TProduto*> itens;
        const int n = int(gerador() % 12);
        for (int i = 0; i < n; ++i) {
            // Values run from -2 to 4 cents, so lists of up to 11 items often hold ties, refunds
            // and zeros. The cast to int comes before the subtraction because the generator
            // returns an unsigned number, which would wrap below zero.
            dono.push_back(std::make_unique<TProduto>(QString::number(i), Currency::fromCents(int(gerador() % 7) - 2), Currency()));
            itens.push_back(dono.back().get());
        }
        auto ordenados = TRateioPagamentoProduto::Ordenar(itens);
        ASSERT_EQ(ordenados.size(), itens.size());
        EXPECT_TRUE(std::is_sorted(ordenados.begin(), ordenados.end(),
                                   [](auto* a, auto* b) { return a->Valor() < b->Valor(); }));
        // Sorted order alone would also hold if one pointer were listed twice in place of another.
        EXPECT_TRUE(std::is_permutation(ordenados.begin(), ordenados.end(), itens.begin()));
    }
}

TEST(RateioPagamentoProduto, EqualValuesFollowTheQuicksortOrder)
{
    // Three equal middle values: the pivot swap moves the last of them first.
    std::vector<std::unique_ptr<TProduto>> dono;
    std::vector<TProduto*> itens;
    for (const char* id : {"a", "b", "c"}) {
        dono.push_back(std::make_unique<TProduto>(QString::fromLatin1(id), C("10.00"), Currency()));
        itens.push_back(dono.back().get());
    }
    // The sort is not stable, and this pins its order for ties: a, b, c comes out as c, b, a. A
    // stable sort would pass the random test above but fail here.
    auto ordenados = TRateioPagamentoProduto::Ordenar(itens);
    QString ordem;
    for (auto* p : ordenados)
        ordem += p->ID;
    EXPECT_EQ(ordem, u"cba"_s);
}

TEST(RateioPagamentoProduto, EveryInstalmentsPartsSumToWhatItCovers)
{
    std::mt19937 gerador(20261218);
    for (int rodada = 0; rodada < 500; ++rodada) {
        Rateio t;
        const int nPag = 1 + int(gerador() % 6);
        const int nProd = int(gerador() % 8);
        Currency totalProdutos;
        for (int i = 0; i < nProd; ++i) {
            // About one in five is a refund: a draw of 3333 less 25000 gives -21667 cents, or
            // -216.67. Taking 25000 from at most 19999 makes each of these negative.
            const int64_t centavos = int64_t(gerador() % 20000) - (gerador() % 5 == 0 ? 25000 : 0);
            t.produtos.push_back(std::make_unique<TProduto>(QString::number(i), Currency::fromCents(centavos), Currency()));
            totalProdutos += t.produtos.back()->Valor();
        }
        for (int i = 0; i < nPag; ++i)
            t.pagamentos.push_back(std::make_unique<TPagamento>(i + 1, Currency::fromCents(1 + int64_t(gerador() % 30000)),
                                                                Currency::fromCents(350)));
        auto r = t.ratear();
        Currency totalPartes;
        for (const auto& pag : t.pagamentos) {
            Currency soma;
            for (const auto& parte : r->Partes(pag.get())) {
                soma += parte.Valor();
                EXPECT_EQ(parte.ValorTaxaCartaoAgencia, TRateioPagamentoProduto::TaxaParte(parte.Valor(), pag->TaxaCartaoAgencia));
            }
            // After a refund the remainder may exceed the instalment's value, which makes both
            // sides negative: 100.00 with one refund of -33.33 gives -33.33 = 100.00 - 133.33.
            EXPECT_EQ(soma, pag->Valor() - pag->ValorNaoUtilizado()) << "rodada " << rodada;
            totalPartes += soma;
        }
        Currency restoProdutos;
        for (const auto& prod : t.produtos)
            restoProdutos += prod->ValorNaoUtilizado();
        EXPECT_EQ(totalPartes, totalProdutos - restoProdutos) << "rodada " << rodada;
    }
}
