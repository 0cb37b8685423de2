/*
 * Checks what stays pending when editing goes on after the change log was sent and before the
 * answer comes. Each case makes changes, calls Delta and MarkDeltaSent, changes more, then calls
 * MergeSentDelta and compares the next Delta, as short texts, with the expected ones. Two further
 * tests cover undoing after the merge and the ways in which the mark is dropped.
 */
#include "DataSetTestUtil.h"

#include "platform/DataPacket.h"
#include "platform/Field.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The change log as "I c", "M a>b" or "D c" (status and NOME), row by row.
QStringList descrever(const TDeltaPacket& d)
{
    // Index 1 is NOME in the sample's field order. An unassigned new value prints as empty text,
    // so a NOME left unwritten shows nothing after the '>'.
    QStringList r;
    for (const TDeltaRow& row : d.rows) {
        const QString velho = row.oldValues.empty() ? QString() : row.oldValues[1].toString();
        const QString novo = row.newValues.empty() || !row.newValues[1].assigned ? QString() : row.newValues[1].value.toString();
        switch (row.status) {
        case TUpdateStatus::usInserted: r << u"I "_s + novo; break;
        case TUpdateStatus::usModified: r << u"M "_s + velho + u'>' + novo; break;
        case TUpdateStatus::usDeleted: r << u"D "_s + velho; break;
        default: r << u"?"_s; break;
        }
    }
    return r;
}

void irPara(TClientDataSet& ds, int id) { ASSERT_TRUE(ds.Locate(u"ID"_s, id)); }

void renomear(TClientDataSet& ds, int id, const QString& nome)
{
    irPara(ds, id);
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(nome);
    ds.Post();
}

void inserir(TClientDataSet& ds, int id, const QString& nome)
{
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(id);
    ds.FieldByName(u"NOME"_s).setAsString(nome);
    ds.Post();
}

using TPasso = std::function<void(TClientDataSet&)>;

struct TCasoEnvio
{
    const char* nome;
    TPasso antes;  // the changes that are sent
    TPasso depois; // what the user does before the answer comes
    QStringList resto; // what the next apply sends
    // The rows still shown after the merge, in view order.
    QList<int> ids;
};

// The expected changes are relative to what was sent. A row sent as an insert of "c" counts as
// saved, so undoing it becomes "D c"; a rename from "a" to "x" that is then reverted becomes "M
// x>a". A sent delete is not taken back by CancelUpdates: row 2 stays gone and nothing is pending.
const TCasoEnvio casosEnvio[] = {
    {"InseridoSemMudanca", [](auto& ds) { inserir(ds, 3, u"c"_s); }, [](auto&) {}, {}, {1, 2, 3}},
    {"InseridoEAlterado", [](auto& ds) { inserir(ds, 3, u"c"_s); }, [](auto& ds) { renomear(ds, 3, u"d"_s); },
     {u"M c>d"_s}, {1, 2, 3}},
    {"InseridoEExcluido", [](auto& ds) { inserir(ds, 3, u"c"_s); },
     [](auto& ds) {
         irPara(ds, 3);
         ds.Delete();
     },
     {u"D c"_s}, {1, 2}},
    {"InseridoEDesfeito", [](auto& ds) { inserir(ds, 3, u"c"_s); }, [](auto& ds) { ds.CancelUpdates(); }, {u"D c"_s}, {1, 2}},
    {"AlteradoDeNovo", [](auto& ds) { renomear(ds, 1, u"x"_s); }, [](auto& ds) { renomear(ds, 1, u"y"_s); }, {u"M x>y"_s},
     {1, 2}},
    {"AlteradoEDesfeito", [](auto& ds) { renomear(ds, 1, u"x"_s); },
     [](auto& ds) {
         irPara(ds, 1);
         ds.RevertRecord();
     },
     {u"M x>a"_s}, {1, 2}},
    {"ExcluidoEDesfeito",
     [](auto& ds) {
         irPara(ds, 2);
         ds.Delete();
     },
     [](auto& ds) { ds.CancelUpdates(); }, {}, {1}},
    {"OutroRegistroDepois", [](auto& ds) { renomear(ds, 1, u"x"_s); }, [](auto& ds) { renomear(ds, 2, u"z"_s); },
     {u"M b>z"_s}, {1, 2}},
    {"VariosNoMesmoEnvio",
     [](auto& ds) {
         renomear(ds, 1, u"x"_s);
         irPara(ds, 2);
         ds.Delete();
         inserir(ds, 3, u"c"_s);
         inserir(ds, 4, u"e"_s);
     },
     [](auto& ds) {
         renomear(ds, 3, u"d"_s);
         irPara(ds, 4);
         ds.Delete();
     },
     {u"M c>d"_s, u"D e"_s}, {1, 3}},
};

class ClientDataSetEnvio : public testing::TestWithParam<TCasoEnvio> {};

// Once the answer of what was sent comes, exactly that is saved; whatever was done since stays as
// a change over the saved values.
TEST_P(ClientDataSetEnvio, OEnviadoFicaGravadoEODepoisPendente)
{
    const TCasoEnvio& c = GetParam();
    TClientDataSet ds;
    fillSample(ds, {{1, u"a"_s}, {2, u"b"_s}});
    c.antes(ds);
    // The result is not needed here, but the order is that of a send: take the changes, then mark
    // them.
    ds.Delta();
    ds.MarkDeltaSent(u"chave"_s, 2);
    EXPECT_EQ(ds.SentDeltaKey(), u"chave"_s);
    EXPECT_EQ(ds.SentDeltaIndex(), 2);
    c.depois(ds);
    ds.MergeSentDelta();
    EXPECT_TRUE(ds.SentDeltaKey().isEmpty());
    EXPECT_EQ(descrever(ds.Delta()), c.resto);
    EXPECT_EQ(ds.ChangeCount(), c.resto.size());
    EXPECT_EQ(ids(ds), c.ids);
}

// nome becomes part of the test name, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ClientDataSetEnvio, testing::ValuesIn(casosEnvio),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ClientDataSetEnvioExtra, DesfazerDepoisVoltaAoQueFoiGravado)
{
    TClientDataSet ds;
    fillSample(ds, {{1, u"a"_s}});
    inserir(ds, 3, u"c"_s);
    ds.Delta();
    ds.MarkDeltaSent(u"k"_s, 0);
    renomear(ds, 3, u"d"_s);
    ds.MergeSentDelta();
    // The merge made "c" the saved value, so undoing drops the later "d" and keeps row 3, which is
    // no longer a pending insert.
    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ids(ds), (QList<int>{1, 3}));
    irPara(ds, 3);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"c"_s);
}

TEST(ClientDataSetEnvioExtra, UmaRespostaLidaOuOsDadosRecarregadosDescartamAMarca)
{
    TClientDataSet ds;
    fillSample(ds, {{1, u"a"_s}});
    renomear(ds, 1, u"x"_s);
    const TDeltaPacket d = ds.Delta();
    ds.MarkDeltaSent(u"k"_s, 0);
    // An answer with the same fields and no rows reports no errors, so the sent change is accepted
    // and the mark goes with it.
    TReconcilePacket vazio;
    vazio.fields = d.fields;
    ds.Reconcile(vazio);
    EXPECT_TRUE(ds.SentDeltaKey().isEmpty());
    EXPECT_EQ(ds.ChangeCount(), 0);

    // Loaded again: the mark (and the rows it named) is gone with the old records.
    renomear(ds, 1, u"y"_s);
    ds.Delta();
    ds.MarkDeltaSent(u"k2"_s, 0);
    ds.setData(ds.Data());
    EXPECT_TRUE(ds.SentDeltaKey().isEmpty());
    // With no mark left, the merge must leave the reloaded records without changes.
    ds.MergeSentDelta();
    EXPECT_EQ(ds.ChangeCount(), 0);
}

} // namespace
