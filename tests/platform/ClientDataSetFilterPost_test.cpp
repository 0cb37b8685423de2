/*
 * Compares the rows a filtered dataset shows after a post with those it shows once the filter is
 * switched off and on again. The main test crosses four filters, eight kinds of edit and two
 * orders, each on a new dataset, and edits every other visible row. A last test changes the filter
 * from AfterPost, during the post itself.
 */
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

// A post that leaves the fields a filter reads as they were keeps its row without asking the
// expression again; any other post asks it. The view must always be what filtering anew gives.
namespace {

void criarFiltrado(TClientDataSet& ds)
{
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    ds.CreateField(u"GRUPO"_s, TFieldType::ftString, 40);
    ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    ds.CreateField(u"PESO"_s, TFieldType::ftFloat);
    ds.CreateField(u"OUTRO"_s, TFieldType::ftString, 40);
    ds.CreateDataSet();
    // Row r has VALOR r times 100.00. GRUPO is "B" in rows 3, 6, 9 and 12, and PESO stays null in
    // rows 4, 8 and 12, so each filter below takes some rows and refuses others.
    for (int r = 1; r <= 12; ++r) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(r);
        ds.FieldByName(u"GRUPO"_s).setAsString(r % 3 ? u"um grupo de nome longo o bastante"_s : u"B"_s);
        ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(r * 10000));
        if (r % 4)
            ds.FieldByName(u"PESO"_s).setAsFloat(r * 0.5);
        ds.Post();
    }
    ds.MergeChangeLog();
}

std::vector<int> idsVisiveis(TClientDataSet& ds)
{
    std::vector<int> r;
    for (int i = 0; i < ds.RecordCount(); ++i)
        r.push_back(ds.valueAt(i, ds.FieldByName(u"ID"_s)).toInt());
    return r;
}

struct TCasoFiltro
{
    const char* nome;
    std::function<void(TClientDataSet&)> editar;
};

TEST(ClientDataSetFilterPost, ViewAfterEachPostIsTheViewFilteredAnew)
{
    // Whether an edit moves a row out depends on the filter: "C" fails GRUPO = 'um grupo*' but
    // passes GRUPO <> 'B', and 450.00 passes both VALOR limits.
    const TCasoFiltro casos[] = {
        {"campo fora do filtro", [](TClientDataSet& d) { d.FieldByName(u"OUTRO"_s).setAsString(u"x"_s); }},
        {"valor que segue no filtro", [](TClientDataSet& d) { d.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(45000)); }},
        {"valor que sai do filtro", [](TClientDataSet& d) { d.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(1)); }},
        {"valor anulado", [](TClientDataSet& d) { d.FieldByName(u"VALOR"_s).Clear(); }},
        {"texto reescrito igual", [](TClientDataSet& d) { d.FieldByName(u"GRUPO"_s).setAsString(d.FieldByName(u"GRUPO"_s).AsString()); }},
        {"texto que sai do filtro", [](TClientDataSet& d) { d.FieldByName(u"GRUPO"_s).setAsString(u"C"_s); }},
        {"peso zero negativo", [](TClientDataSet& d) { d.FieldByName(u"PESO"_s).setAsFloat(-0.0); }},
        {"posto sem mudança", [](TClientDataSet&) {}},
    };
    const QString filtros[] = {u"VALOR > 300"_s, u"GRUPO <> 'B' AND VALOR >= 200"_s, u"PESO IS NULL OR PESO < 4"_s,
                               u"GRUPO = 'um grupo*'"_s};
    for (const QString& filtro : filtros)
        for (const TCasoFiltro& caso : casos)
            for (const bool indice : {false, true}) {
                SCOPED_TRACE(filtro.toStdString() + " / " + caso.nome + (indice ? " / indice" : ""));
                TClientDataSet ds;
                criarFiltrado(ds);
                if (indice)
                    ds.setIndexFieldNames(u"VALOR"_s);
                ds.setFilter(filtro);
                ds.setFiltered(true);
                // A post may shrink the view, so the count is read on each turn. The edits pile up
                // in one dataset, and record numbers start at 1.
                for (int i = 0; i < ds.RecordCount(); i += 2) {
                    ds.setRecNo(i + 1);
                    const int id = ds.FieldByName(u"ID"_s).AsInteger();
                    ds.Edit();
                    caso.editar(ds);
                    ds.Post();
                    // Among equal keys a posted row keeps its place: compared as sets.
                    std::vector<int> depois = idsVisiveis(ds), anew;
                    // Switching the filter off and on makes the whole view be worked out again,
                    // which gives the reference.
                    ds.setFiltered(false);
                    ds.setFiltered(true);
                    anew = idsVisiveis(ds);
                    std::sort(depois.begin(), depois.end());
                    std::sort(anew.begin(), anew.end());
                    EXPECT_EQ(depois, anew) << "id " << id;
                }
            }
}

// A handler that changes the filter while the post places its row is obeyed.
TEST(ClientDataSetFilterPost, FilterChangedByAHandlerDuringThePost)
{
    TClientDataSet ds;
    criarFiltrado(ds);
    ds.setFilter(u"VALOR > 300"_s);
    ds.setFiltered(true);
    EXPECT_EQ(idsVisiveis(ds), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
    bool trocar = true;
    ds.AfterPost = [&trocar](TDataSet& d) {
        // exchange clears the flag as it reads it, so a later AfterPost leaves the filter alone.
        if (std::exchange(trocar, false))
            d.setFilter(u"VALOR > 1000"_s);
    };
    // The first row is ID 4, at 400.00. Writing OUTRO does not touch the field the filter reads,
    // so the post alone would keep the row, yet under the new limit it has to go. Row 10, at
    // exactly 1000.00, is not above 1000, which leaves 11 and 12.
    ds.First();
    ds.Edit();
    ds.FieldByName(u"OUTRO"_s).setAsString(u"y"_s);
    ds.Post();
    EXPECT_FALSE(trocar);
    EXPECT_EQ(ds.Filter(), u"VALOR > 1000"_s);
    EXPECT_EQ(idsVisiveis(ds), (std::vector<int>{11, 12}));
}

} // namespace
