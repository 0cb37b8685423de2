#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Fields found by name as before the index: blind to case (accented names too), the first of a
// name, nothing for a name of another length, and the fields of a reopened dataset, not those
// it had.
TEST(DataSetFindField, ByNameBlindToCaseAfterTheFieldsChange)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"Descrição"_s, TFieldType::ftString, 20);
    ds.FieldDefs().Add(u"VALOR_TOTAL"_s, TFieldType::ftCurrency);
    ds.CreateDataSet();
    struct TBusca
    {
        QString nome;
        int indice; // -1: not found
    };
    const TBusca buscas[] = {{u"ID"_s, 0},           {u"id"_s, 0},           {u"Id"_s, 0},
                             {u"DESCRIÇÃO"_s, 1},    {u"descrição"_s, 1},    {u"descricao"_s, -1},
                             {u"valor_total"_s, 2},  {u"VALOR_TOTA"_s, -1},  {u"VALOR_TOTAL_"_s, -1},
                             {QString(), -1},        {u"I"_s, -1}};
    for (const TBusca& b : buscas) {
        SCOPED_TRACE(b.nome.toStdString());
        TField* f = ds.FindField(b.nome);
        if (b.indice < 0)
            EXPECT_EQ(f, nullptr);
        else
            EXPECT_EQ(f, ds.Fields(b.indice));
    }
    EXPECT_THROW(ds.FieldByName(u"NADA"_s), EDatabaseError);

    // Reopened with other definitions: the default fields are made again.
    ds.Close();
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(u"NOVO"_s, TFieldType::ftString, 5);
    ds.FieldDefs().Add(u"id"_s, TFieldType::ftInteger);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FindField(u"Novo"_s), ds.Fields(0));
    EXPECT_EQ(ds.FindField(u"ID"_s), ds.Fields(1));
    EXPECT_EQ(ds.FindField(u"VALOR_TOTAL"_s), nullptr);
    EXPECT_EQ(ds.FindField(u"Descrição"_s), nullptr);

    // Persistent fields added and removed while closed; many of them, so the index grows.
    TClientDataSet p;
    std::vector<TField*> criados;
    for (int i = 0; i < 40; ++i)
        criados.push_back(p.CreateField(u"Campo%1"_s.arg(i), TFieldType::ftInteger));
    EXPECT_EQ(p.FindField(u"CAMPO39"_s), criados[39]);
    p.RemoveField(criados[0]);
    EXPECT_EQ(p.FindField(u"campo0"_s), nullptr);
    EXPECT_EQ(p.FindField(u"campo1"_s), criados[1]);
    TField* extra = p.CreateField(u"Extra"_s, TFieldType::ftString, 10);
    EXPECT_EQ(p.FindField(u"EXTRA"_s), extra);
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(p.FindField(u"campo%1"_s.arg(i)), criados[size_t(i)]) << i;
    // Two fields of one name: the first one, as the list holds them.
    TField* outro = p.CreateField(u"EXTRA"_s, TFieldType::ftInteger);
    EXPECT_NE(outro, extra);
    EXPECT_EQ(p.FindField(u"extra"_s), extra);
}
