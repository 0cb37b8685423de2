// The movements data module: "Crédito" only above zero, the person's document formatted by its
// length, and no search at all without an account to look in.
#include "billing/MovimentacoesDataClient.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Fills rows in memory and reads the two calculated fields back after each Post. The amounts sit
// around the boundary: -1 and 0 cents give "Débito", 1 cent gives "Crédito". A document of 11
// digits takes the CPF mask, one of 14 the CNPJ mask, and an empty one stays empty.
TEST(Movimentacoes, MovimentoECpfCnpjCalculados)
{
    TDmMovimentacoesClient dm;
    TQueryDataSet& ds = *dm.cdsMovimentacoes;
    ds.OpenEmpty();
    const struct { qint64 centavos; const char16_t *documento, *movimento, *formatado; } casos[] = {
        {0, u"12345678909", u"Débito", u"123.456.789-09"},
        {-1, u"11222333000181", u"Débito", u"11.222.333/0001-81"},
        {1, u"", u"Crédito", u""},
        {150000, u"12345678909", u"Crédito", u"123.456.789-09"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.centavos);
        ds.Append();
        dm.CONTA_MOVIMENTO_ID->setAsString(u"m%1"_s.arg(++n));
        dm.MOEDA->setAsString(u"BRL"_s);
        dm.VALOR->setAsCurrency(Currency::fromCents(c.centavos));
        dm.PESSOA_DOCUMENTO->setAsString(QString::fromUtf16(c.documento));
        ds.Post();
        EXPECT_EQ(dm.MOVIMENTO->AsString(), QString::fromUtf16(c.movimento));
        EXPECT_EQ(dm.PESSOA_CPF_CNPJ->AsString(), QString::fromUtf16(c.formatado));
    }
}

// Crosses three unusable lookups (none, open without rows, never opened) with an empty and a given
// account. Even a given account is refused, because the lookup offers nothing to match it with.
TEST(Movimentacoes, SemContaDisponivelNaoPesquisa)
{
    TDmMovimentacoesClient dm;
    TQueryDataSet vazia;
    vazia.CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    TQueryDataSet fechada;
    fechada.CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    vazia.OpenEmpty();
    // The list type is spelled out because nullptr and the dataset pointers have no common type to
    // deduce from.
    for (TDataSet* lookup : std::initializer_list<TDataSet*>{nullptr, &vazia, &fechada}) {
        for (const QString& conta : {QString(), u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s}) {
            try {
                dm.AdicionarCondicoesConta(conta, lookup);
                ADD_FAILURE() << "searched without accounts";
            } catch (const EValidationError& e) {
                EXPECT_EQ(e.message(), u"Nenhuma conta disponível para consulta."_s);
            }
        }
    }
}
