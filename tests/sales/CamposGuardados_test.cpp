#include "platform/ClientDataSet.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "sales/CamposGuardados.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

void abrirCom(TClientDataSet& ds, std::initializer_list<QString> nomes)
{
    ds.Close();
    ds.FieldDefs().Clear();
    for (const QString& n : nomes)
        ds.FieldDefs().Add(n, TFieldType::ftCurrency);
    ds.CreateDataSet();
}

} // namespace

// The held fields always are the dataset's own: after a reopen that makes the fields again
// (other order, one gone), after persistent fields added and removed, and for names asked by
// text whose buffer comes back with another name.
TEST(CamposGuardados, SeguemOsCamposDoDataSet)
{
    TClientDataSet ds;
    TCamposGuardados g;
    abrirCom(ds, {u"TOTAL_PRODUTOS"_s, u"FEE_AGENCIA"_s, u"TAXA_DU"_s});
    struct TPergunta
    {
        TNomeCampo nome;
        bool existe;
    };
    TPergunta perguntas[] = {{"TOTAL_PRODUTOS", true}, {"FEE_AGENCIA", true}, {"TAXA_DU", true},
                             {"taxa_du", true},        {"TAXA_RAV", false}};
    const auto conferir = [&](const char* etapa) {
        SCOPED_TRACE(etapa);
        for (int vez = 0; vez < 2; ++vez)
            for (const TPergunta& p : perguntas) {
                SCOPED_TRACE(p.nome.Texto());
                TField* esperado = ds.FindField(QString::fromLatin1(p.nome.Texto()));
                ASSERT_EQ(esperado != nullptr, p.existe);
                if (p.existe) {
                    EXPECT_EQ(&g.Campo(ds, p.nome), esperado);
                    EXPECT_EQ(&g.CampoPorNome(ds, p.nome.Texto()), esperado);
                } else {
                    EXPECT_THROW(g.Campo(ds, p.nome), EDatabaseError);
                }
            }
    };
    conferir("aberto");
    // Closed and opened again: the default fields are new objects.
    abrirCom(ds, {u"TAXA_DU"_s, u"TOTAL_PRODUTOS"_s, u"FEE_AGENCIA"_s});
    conferir("reaberto em outra ordem");
    abrirCom(ds, {u"TAXA_DU"_s, u"TAXA_RAV"_s, u"FEE_AGENCIA"_s, u"TOTAL_PRODUTOS"_s});
    perguntas[4].existe = true;
    conferir("com um campo a mais");

    // Persistent fields: one removed and another made while closed.
    TClientDataSet p;
    TField* valor = p.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    TField* taxa = p.CreateField(u"TAXA"_s, TFieldType::ftCurrency);
    p.CreateDataSet();
    EXPECT_EQ(&g.Campo(p, "TAXA"), taxa);
    EXPECT_EQ(&g.Campo(p, "VALOR"), valor);
    p.Close();
    p.RemoveField(taxa);
    TField* nova = p.CreateField(u"TAXA"_s, TFieldType::ftCurrency);
    p.CreateDataSet();
    EXPECT_EQ(&g.Campo(p, "TAXA"), nova);
    EXPECT_EQ(&g.Campo(p, "VALOR"), valor);
    // Back to the first dataset: nothing of the other one is kept.
    EXPECT_EQ(&g.Campo(ds, "TAXA_DU"), ds.FindField(u"TAXA_DU"_s));

    // A name built at run time in one buffer, then another name in the same buffer.
    char nome[32];
    std::strcpy(nome, "FEE_AGENCIA");
    EXPECT_EQ(&g.CampoPorNome(ds, nome), ds.FindField(u"FEE_AGENCIA"_s));
    std::strcpy(nome, "TAXA_RAV");
    EXPECT_EQ(&g.CampoPorNome(ds, nome), ds.FindField(u"TAXA_RAV"_s));
    EXPECT_EQ(&g.Campo(ds, "FEE_AGENCIA"), ds.FindField(u"FEE_AGENCIA"_s));
}

// Many names in one dataset: the table grows and keeps finding each one.
TEST(CamposGuardados, MuitosNomes)
{
    TClientDataSet ds;
    for (int i = 0; i < 300; ++i)
        ds.FieldDefs().Add(u"C%1"_s.arg(i), TFieldType::ftInteger);
    ds.CreateDataSet();
    TCamposGuardados g;
    std::vector<QByteArray> nomes;
    for (int i = 0; i < 300; ++i)
        nomes.push_back(QByteArray("C") + QByteArray::number(i));
    for (int vez = 0; vez < 2; ++vez)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(&g.CampoPorNome(ds, nomes[size_t(i)].constData()), ds.Fields(i)) << i << " " << vez;
    EXPECT_EQ(&g.Campo(ds, "C299"), ds.Fields(299));
    EXPECT_EQ(&g.Campo(ds, "C0"), ds.Fields(0));
}
