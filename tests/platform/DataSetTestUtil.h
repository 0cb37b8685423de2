/*
 * Builds the four-field sample dataset and lists the IDs of a dataset for the tests. fillSample
 * defines the fields, posts the rows, merges the change log so that later changes count from zero,
 * and goes to the first record.
 */
#pragma once

#include "platform/ClientDataSet.h"

#include <QStringList>
#include <optional>

using namespace Qt::StringLiterals;

struct TSampleRow
{
    int id;
    std::optional<QString> nome;
    std::optional<int64_t> cents;
    std::optional<QDate> data;
};

// ID integer, NOME string(40), VALOR currency, DATA date; rows merged (as fetched).
inline void fillSample(TClientDataSet& ds, const std::vector<TSampleRow>& rows)
{
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger, 0, true);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"DATA"_s, TFieldType::ftDate);
    ds.CreateDataSet();
    for (const TSampleRow& r : rows) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(r.id);
        // An empty optional is not written, so the field stays null instead of becoming an empty
        // text or a zero.
        if (r.nome)
            ds.FieldByName(u"NOME"_s).setAsString(*r.nome);
        if (r.cents)
            ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(*r.cents));
        if (r.data)
            ds.FieldByName(u"DATA"_s).setAsDate(*r.data);
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
}

inline QList<int> ids(TClientDataSet& ds)
{
    QList<int> out;
    const TBookmark b = ds.GetBookmark();
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back(ds.FieldByName(u"ID"_s).AsInteger());
    // The walk ends at Eof, so the caller's position is put back, unless the bookmark no longer
    // leads to a record.
    if (ds.BookmarkValid(b))
        ds.GotoBookmark(b);
    return out;
}
