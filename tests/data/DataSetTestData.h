/*
 * Builds the datasets that the data tests share and reads them back by ID. A test describes its
 * rows as TLinhaTeste values, by hand or from a generator, and preencher turns them into an open
 * dataset with an empty change log. idAtual and idsDe then tell where the cursor is and which rows
 * remain.
 */
#pragma once

#include "data/DataSetHelper.h"
#include "platform/ClientDataSet.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// A broken call contract: an abort in debug builds, EAssertionFailed in release builds.
#ifdef QT_NO_DEBUG
#define EXPECT_DBHELPERS_ASSERT(statement) EXPECT_THROW(statement, EAssertionFailed)
#else
// The statement runs in a child process, so its side effects do not reach the test.
#define EXPECT_DBHELPERS_ASSERT(statement) EXPECT_DEATH(statement, "")
#endif

struct TLinhaTeste
{
    int id;
    QString nome;
    std::optional<Currency> valor;
};

// ID (integer), NOME (text), VALOR (currency), DATA (date-time); the rows as fetched (no change
// log), cursor on the first.
inline void preencher(TClientDataSet& ds, const std::vector<TLinhaTeste>& linhas)
{
    ds.setName(u"cdsTeste"_s);
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"DATA"_s, TFieldType::ftDateTime);
    ds.CreateDataSet();
    for (const TLinhaTeste& l : linhas) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(l.id);
        ds.FieldByName(u"NOME"_s).setAsString(l.nome);
        // Without a value VALOR stays null, which is not the same as a zero amount.
        if (l.valor)
            ds.FieldByName(u"VALOR"_s).setAsCurrency(*l.valor);
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
}

// Ids start at 1 and match the row numbers, so setRecNo(3) lands on id 3; an n of 0 gives no rows.
inline std::vector<TLinhaTeste> linhasPadrao(int n)
{
    std::vector<TLinhaTeste> r;
    for (int i = 1; i <= n; ++i)
        r.push_back({i, u"Nome %1"_s.arg(i), Currency::fromUnits(i)});
    return r;
}

// One row per value, ids from 0.
inline std::vector<TLinhaTeste> linhasComValores(const std::vector<std::optional<Currency>>& valores)
{
    std::vector<TLinhaTeste> r;
    for (size_t i = 0; i < valores.size(); ++i)
        r.push_back({int(i), u"n"_s, valores[i]});
    return r;
}

// Walks the whole dataset, then returns to the starting row if its bookmark is still valid.
inline QList<int> idsDe(TClientDataSet& ds)
{
    QList<int> r;
    const TBookmark b = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        r << ds.FieldByName(u"ID"_s).AsInteger();
    if (ds.BookmarkValid(b))
        ds.GotoBookmark(b);
    return r;
}

inline int idAtual(const TClientDataSet& ds) { return ds.FieldByName(u"ID"_s).AsInteger(); }

// The text must parse, as the result is dereferenced without a check.
inline Currency reais(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }
