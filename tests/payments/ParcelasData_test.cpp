/*
 * Checks how a payment total is split into dated instalments and how each instalment is then
 * shared among the products it pays. Atualizar rebuilds the list inside the data module, replacing
 * the rows of the call before. The tests read those rows back through the module's dataset, mostly
 * as plain copies, so lists from before and after a call can be compared. Ratear takes the
 * amounts, dates and cheque numbers from that list, so Atualizar has to run first.
 */
#include "payments/ParcelasData.h"

#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include "ValoresTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The cheque number is a QVariant so that a missing number stays null and is not mistaken for 0.
struct Linha { int parcela; QVariant cheque; QDate vencimento; Currency valor; };

// Reads the rows in the dataset's current order. The loop leaves the cursor at the end, so a
// caller that goes on to edit must position it again.
std::vector<Linha> linhas(TDmParcelas& dm)
{
    std::vector<Linha> r;
    for (dm.cds->First(); !dm.cds->Eof(); dm.cds->Next())
        r.push_back({dm.cds->FieldByName(u"Parcela"_s).AsInteger(), dm.cds->FieldByName(u"ChequeNumero"_s).Value(),
                     dm.cds->FieldByName(u"Vencimento"_s).AsDate(), dm.cds->FieldByName(u"Valor"_s).AsCurrency()});
    return r;
}

class ParcelasData : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so a field marked required in one test does
    // not affect the next.
    std::unique_ptr<TDmParcelas> dm{TCustomDM::Criar<TDmParcelas>()};
};

} // namespace

// The share is the total divided by the count, rounded to cents, and the last row takes what is
// left. For 0.05 in 3, 0.0166 rounds to 0.02 twice and leaves 0.01, so the last row can also be
// the smallest.
TEST_F(ParcelasData, SplitsTheTotalWithTheRemainderOnTheLast)
{
    struct Caso { const char* total; int n; std::vector<const char*> valores; };
    const Caso casos[] = {
        {"100.00", 3, {"33.33", "33.33", "33.34"}},
        {"0.05", 3, {"0.02", "0.02", "0.01"}},
        {"10.00", 1, {"10.00"}},
        {"200.00", 2, {"100.00", "100.00"}},
    };
    const QDate inicio(2026, 3, 10);
    for (const auto& c : casos) {
        dm->Atualizar(c.n, C(c.total), inicio, TPeriodicidade::pMensal, std::nullopt);
        auto l = linhas(*dm);
        ASSERT_EQ(l.size(), c.valores.size()) << c.total;
        for (size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].parcela, int(i) + 1);
            EXPECT_EQ(l[i].valor, C(c.valores[i])) << c.total << " #" << i;
            EXPECT_TRUE(l[i].cheque.isNull());
        }
        EXPECT_EQ(dm->Total(), C(c.total));
    }
}

TEST_F(ParcelasData, ARefusedListLeavesTheOneBefore)
{
    // R$ 1,00 in 120 left 119 rows of 0,01 beside the message; 0,01 in 3 left the first two.
    struct Caso { const char* total; int n; };
    // Rounding spoils these in different ways: 0.10 in 11 gives ten rows of 0.01 and a last one of
    // 0.00, 1.00 in 120 would end at -0.19, and 0.02 in 5 starts with shares of 0.00.
    const Caso casos[] = {{"1.00", 120}, {"0.01", 3}, {"0.02", 5}, {"0.10", 11}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        dm->Atualizar(2, C("50.00"), QDate(2026, 1, 5), TPeriodicidade::pMensal, 10);
        const auto antes = linhas(*dm);
        try {
            // Date, period and cheque number all differ from the accepted list, so a row left by
            // the refused call would show in the comparison.
            dm->Atualizar(c.n, C(c.total), QDate(2026, 2, 7), TPeriodicidade::pSemanal, std::nullopt);
            FAIL() << "a zero instalment was accepted";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Valor da parcela deve ser maior que zero."_s);
        }
        // The refusal must not leave a half-entered row pending in the dataset.
        EXPECT_EQ(dm->cds->State(), TDataSetState::dsBrowse);
        const auto depois = linhas(*dm);
        ASSERT_EQ(depois.size(), antes.size());
        for (size_t i = 0; i < antes.size(); ++i) {
            EXPECT_EQ(depois[i].parcela, antes[i].parcela);
            EXPECT_EQ(depois[i].cheque, antes[i].cheque);
            EXPECT_EQ(depois[i].vencimento, antes[i].vencimento);
            EXPECT_EQ(depois[i].valor, antes[i].valor);
        }
        EXPECT_EQ(dm->Total(), C("50.00"));
    }

    // An edited row is checked the same way.
    dm->Atualizar(2, C("50.00"), QDate(2026, 1, 5), TPeriodicidade::pMensal, std::nullopt);
    dm->cds->First();
    dm->cds->Edit();
    dm->cds->FieldByName(u"Valor"_s).setAsCurrency(C("-1.00"));
    EXPECT_THROW(dm->cds->Post(), EValidationError);
    // Cancel drops the typed -1.00, and the row reads 25.00 again, half of 50.00.
    dm->cds->Cancel();
    EXPECT_EQ(dm->cds->FieldByName(u"Valor"_s).AsCurrency(), C("25.00"));
}

TEST_F(ParcelasData, DueDatesAreCountedFromTheFirstDate)
{
    dm->Atualizar(3, C("90.00"), QDate(2026, 1, 31), TPeriodicidade::pMensal, std::nullopt);
    auto l = linhas(*dm);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].vencimento, QDate(2026, 1, 31));
    // February is cut to its last day, yet March returns to the 31st. Counting each date from the
    // previous one would give March 28.
    EXPECT_EQ(l[1].vencimento, QDate(2026, 2, 28));
    EXPECT_EQ(l[2].vencimento, QDate(2026, 3, 31));

    const QDate segunda(2026, 12, 14);
    ASSERT_EQ(segunda.dayOfWeek(), 1);
    dm->Atualizar(3, C("90.00"), segunda, TPeriodicidade::pSemanal, std::nullopt);
    l = linhas(*dm);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1].vencimento, QDate(2026, 12, 21));
    EXPECT_EQ(l[2].vencimento, QDate(2026, 12, 28));

    dm->Atualizar(2, C("90.00"), segunda, TPeriodicidade::pQuinzenal, std::nullopt);
    l = linhas(*dm);
    ASSERT_EQ(l.size(), 2u);
    // A fortnight is 14 days, not 15: the 14th leads to the 28th, again a Monday.
    EXPECT_EQ(l[1].vencimento, QDate(2026, 12, 28));
}

TEST_F(ParcelasData, ListIsOrderedByDueDateKeepingInsertionOrderOnTies)
{
    dm->Atualizar(3, C("90.00"), QDate(2026, 5, 1), TPeriodicidade::pMensal, 7);
    // The user moves the third instalment before the others and the second onto the first's date.
    dm->cds->Last();
    dm->cds->Edit();
    dm->cds->FieldByName(u"Vencimento"_s).setAsDate(QDate(2026, 4, 1));
    dm->cds->Post();
    // The row is found by its number because changing due dates reorders the list.
    ASSERT_TRUE(dm->cds->Locate(u"Parcela"_s, 2));
    dm->cds->Edit();
    dm->cds->FieldByName(u"Vencimento"_s).setAsDate(QDate(2026, 5, 1));
    dm->cds->Post();
    auto l = linhas(*dm);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].parcela, 3);
    EXPECT_EQ(l[1].parcela, 1);
    EXPECT_EQ(l[2].parcela, 2);
}

TEST_F(ParcelasData, ChequeNumbersRunFromTheFirst)
{
    // The required flag is what makes this a cheque payment. Where the field is optional, a list
    // without a first number is still built, with null cheques.
    dm->cds->FieldByName(u"ChequeNumero"_s).setRequired(true);
    dm->Atualizar(3, C("300.00"), QDate(2026, 2, 1), TPeriodicidade::pMensal, 1001);
    auto l = linhas(*dm);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].cheque.toInt(), 1001);
    EXPECT_EQ(l[1].cheque.toInt(), 1002);
    EXPECT_EQ(l[2].cheque.toInt(), 1003);
    EXPECT_EQ(dm->cds->FieldByName(u"ChequeNumero"_s).DisplayLabel(), u"Número Cheque"_s);

    // Without a first number a cheque payment gets no instalments.
    dm->Atualizar(3, C("300.00"), QDate(2026, 2, 1), TPeriodicidade::pMensal, std::nullopt);
    EXPECT_EQ(dm->cds->RecordCount(), 0);
}

TEST_F(ParcelasData, NothingToSplitLeavesTheListEmpty)
{
    struct Caso { int n; const char* total; QDate primeiro = QDate(2026, 2, 1); };
    // No first due date yet (a payment just begun): nothing either.
    for (const Caso c : {Caso{0, "100.00"}, Caso{-1, "100.00"}, Caso{3, "0.00"}, Caso{2, "-10.00"},
                         Caso{2, "10.00", QDate()}}) {
        // Filling the list first shows that the next call empties it, not merely that it adds
        // nothing.
        dm->Atualizar(2, C("20.00"), QDate(2026, 2, 1), TPeriodicidade::pMensal, std::nullopt);
        dm->Atualizar(c.n, C(c.total), c.primeiro, TPeriodicidade::pMensal, std::nullopt);
        EXPECT_EQ(dm->cds->RecordCount(), 0) << c.n << " " << c.total;
        // Total returns the amount asked for, even -10.00, and not the sum of the rows. After a
        // refused split it keeps the earlier total instead.
        EXPECT_EQ(dm->Total(), C(c.total));
    }
}

TEST_F(ParcelasData, EachInstalmentCarriesTheProductsItPays)
{
    dm->cds->FieldByName(u"ChequeNumero"_s).setRequired(true);
    dm->Atualizar(3, C("100.00"), QDate(2026, 6, 1), TPeriodicidade::pMensal, 501);
    TParcelaVenda modelo;
    modelo.ContaID = u"conta"_s;
    modelo.ChequeBanco = u"341"_s;
    modelo.Cartao.Numero = u"4111111111111111"_s;
    // The template's account and card data are copied to each instalment, but its product list
    // must be replaced, so this entry may not appear in the result.
    modelo.Produtos.emplace_back(u"lixo"_s, C("1"), C("0"));
    // A refund row among them: the first instalment takes it and pays that much more.
    const std::vector<TProdutoPagamento> produtos = {
        {u"A"_s, C("60.00"), {}}, {u"B"_s, C("70.00"), {}}, {u"R"_s, C("-30.00"), {}}};
    // The products add up to the list's total: 60.00 + 70.00 - 30.00 = 100.00. With the refund in
    // it, the first instalment carries 63.33 of the other products to come to 33.33.
    const auto parcelas = dm->Ratear(produtos, C("3.5"), modelo);
    ASSERT_EQ(parcelas.size(), 3u);
    const char* const esperado[] = {"33.33", "33.33", "33.34"};
    Currency porProduto[3];
    for (size_t i = 0; i < 3; ++i) {
        const auto& p = parcelas[i];
        EXPECT_EQ(p.ChequeNumero.toInt(), 501 + int(i));
        EXPECT_EQ(p.Vencimento, QDate(2026, 6 + int(i), 1));
        EXPECT_EQ(p.ContaID, u"conta"_s);
        EXPECT_EQ(p.Cartao.Numero, u"4111111111111111"_s);
        Currency soma;
        for (const auto& parte : p.Produtos) {
            soma += parte.Valor;
            EXPECT_NE(parte.ID, u"lixo"_s);
            // The rate is a percentage, and the fee is rounded for each part separately. A refund
            // part gets a negative fee: -30.00 at 3.5% is -1.05.
            EXPECT_EQ(parte.ValorTaxaCartaoAgencia, (parte.Valor * C("0.035")).roundToCents()) << parte.ID.toStdString();
            porProduto[parte.ID == u"A"_s ? 0 : parte.ID == u"B"_s ? 1 : 2] += parte.Valor;
        }
        EXPECT_EQ(soma, C(esperado[i])) << "instalment " << i;
    }
    // The refund comes first in the instalment although it was passed last.
    EXPECT_EQ(parcelas[0].Produtos.front().ID, u"R"_s);
    EXPECT_EQ(porProduto[0], C("60.00"));
    EXPECT_EQ(porProduto[1], C("70.00"));
    EXPECT_EQ(porProduto[2], C("-30.00"));
}
