/*
 * Checks the dates on which card receipts are expected and the reading of a card fee from a
 * setting. Both go through static calls on TVendaFinanceiroCliente, so the cases need no sale and
 * share no state.
 */
#include "payments/VendaFinanceiroCliente.h"

#include "data/ValidationError.h"

#include "ValoresTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(VendaFinanceiroCliente, CardReceiptDates)
{
    const QDate sexta(2026, 12, 18);
    ASSERT_EQ(sexta.dayOfWeek(), 5);
    // 30 days after a Friday is a Sunday: the Monday after.
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(sexta, 30), QDate(2027, 1, 18));
    // Day 29 is Saturday the 16th and day 31 is Monday the 18th itself, so 29, 30 and 31 days meet
    // on one date.
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(sexta, 29), QDate(2027, 1, 18));
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(sexta, 31), QDate(2027, 1, 18));
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(sexta, 32), QDate(2027, 1, 19));
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(sexta, 0), sexta);
    // Unregistered, the setting's default of 30 days holds.
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(sexta), QDate(2027, 1, 18));

    // Debit counts one day: from Friday it lands on Saturday and from Saturday on Sunday, and both
    // move to Monday the 21st.
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoDebito(sexta), QDate(2026, 12, 21));
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoDebito(QDate(2026, 12, 17)), sexta);
    EXPECT_EQ(TVendaFinanceiroCliente::PrevisaoRecebimentoDebito(QDate(2026, 12, 19)), QDate(2026, 12, 21));
}

TEST(VendaFinanceiroCliente, CardFeeSettings)
{
    const QString nome = u"TaxaCartaoCredito"_s;
    struct Caso { QVariant valor; const char* esperado; };
    // Text takes a decimal comma and outer spaces, and an empty or null value gives a fee of zero.
    const Caso casos[] = {
        {u"3,5"_s, "3.5"}, {u"2"_s, "2"}, {u" 1,25 "_s, "1.25"}, {QString(), "0"}, {QVariant(), "0"},
        {QVariant::fromValue(C("3.5")), "3.5"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TVendaFinanceiroCliente::TaxaCartaoConfigurada(nome, c.valor), C(c.esperado)) << c.valor.toString().toStdString();

    for (const QString& ruim : {u"3,5%"_s, u"abc"_s, u"3,5,1"_s}) {
        // ADD_FAILURE does not leave the loop, so the remaining bad texts are still tried.
        try {
            TVendaFinanceiroCliente::TaxaCartaoConfigurada(nome, ruim);
            ADD_FAILURE() << ruim.toStdString() << " accepted";
        } catch (const EValidationError& e) {
            EXPECT_TRUE(e.message().contains(u"\"TaxaCartaoCredito\""_s)) << e.message().toStdString();
        }
    }
}
