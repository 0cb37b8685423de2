#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// Repeated edits of the same records, undone by save point, by record and all at once: every
// value, status and delta must come back exactly as it was at each step, in narrow records and in
// wide mostly-null ones (kept packed), with texts kept in their slot, in the pool and in UTF-16.
namespace {

constexpr int LinhasLog = 80;
constexpr int ExtrasLog = 150;

void criarComLog(TClientDataSet& ds, bool largo)
{
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"CURTO"_s, TFieldType::ftString, 10);
    ds.FieldDefs().Add(u"LONGO"_s, TFieldType::ftString, 200);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"QUANDO"_s, TFieldType::ftDateTime);
    ds.FieldDefs().Add(u"FOTO"_s, TFieldType::ftBlob);
    if (largo)
        for (int i = 0; i < ExtrasLog; ++i)
            ds.FieldDefs().Add(u"E%1"_s.arg(i), TFieldType::ftString, 30);
    ds.CreateDataSet();
    for (int r = 1; r <= LinhasLog; ++r) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(r);
        ds.FieldByName(u"CURTO"_s).setAsString(u"c%1"_s.arg(r));
        ds.FieldByName(u"LONGO"_s).setAsString(u"um texto comprido o bastante para o pool, linha %1"_s.arg(r));
        ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(r * 101));
        ds.FieldByName(u"QUANDO"_s).setAsDateTime(QDateTime(QDate(2027, 3, 1).addDays(r), QTime(8, r % 60)));
        if (r % 2)
            ds.FieldByName(u"FOTO"_s).setAsBytes(QByteArray(r, 'f'));
        if (largo)
            ds.FieldByName(u"E%1"_s.arg(r % ExtrasLog)).setAsString(u"extra %1"_s.arg(r));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.setIncludeBlobsInDelta(true);
}

// Everything a reader of the change log sees: each record's values, status and old values, the
// count of changes and the delta as it would be sent.
struct TFotoLog
{
    std::map<int, std::vector<QVariant>> valores, antigos;
    std::map<int, TUpdateStatus> status;
    int mudancas = 0;
    QByteArray delta;
    bool operator==(const TFotoLog&) const = default;
};

TFotoLog fotografarLog(TClientDataSet& ds)
{
    TFotoLog f;
    const TUpdateStatusSet antes = ds.StatusFilter();
    ds.setStatusFilter(usbDefault | usbDeleted);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int id = ds.FieldByName(u"ID"_s).AsInteger();
        for (int i = 0; i < ds.FieldCount(); ++i) {
            f.valores[id].push_back(ds.Fields(i)->Value());
            f.antigos[id].push_back(ds.Fields(i)->OldValue().value);
        }
        f.status[id] = ds.UpdateStatus();
    }
    ds.setStatusFilter(antes);
    f.mudancas = ds.ChangeCount();
    f.delta = encodeDelta(ds.Delta());
    return f;
}

void irParaId(TClientDataSet& ds, int id) { ASSERT_TRUE(ds.Locate(u"ID"_s, id)) << id; }

void editarRegistro(TClientDataSet& ds, int id, const std::function<void()>& valores)
{
    irParaId(ds, id);
    ds.Edit();
    valores();
    ds.Post();
}

// The steps: edits of one record again and again (a field changed and put back, nulls, texts
// moving between the slot and the pool), an edit that changes nothing, an insert edited after,
// a delete after an edit, a plain delete.
std::vector<std::function<void(TClientDataSet&)>> passosDoLog(bool largo)
{
    std::vector<std::function<void(TClientDataSet&)>> p;
    const auto f = [](TClientDataSet& ds, const char* n) -> TField& { return ds.FieldByName(QString::fromLatin1(n)); };
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "CURTO").setAsString(u"alterado"_s);
            f(ds, "LONGO").setAsString(u"outro texto comprido, agora com mais palavras do que antes"_s);
        });
    });
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "VALOR").setAsCurrency(Currency::fromCents(-5));
            f(ds, "QUANDO").setAsDateTime(f(ds, "QUANDO").AsDateTime().addDays(1));
        });
    });
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "CURTO").setAsString(u"c1"_s);
            f(ds, "LONGO").Clear();
        });
    });
    p.push_back([](TClientDataSet& ds) { editarRegistro(ds, 2, [] {}); });
    p.push_back([f](TClientDataSet& ds) {
        ds.Append();
        f(ds, "ID").setAsInteger(100);
        f(ds, "CURTO").setAsString(u"novo"_s);
        ds.Post();
    });
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 100, [&] {
            f(ds, "CURTO").setAsString(u"novíssimo"_s);
            f(ds, "FOTO").setAsBytes(QByteArray("foto nova"));
        });
    });
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 3, [&] {
            f(ds, "FOTO").setAsBytes(QByteArray(300, 'z'));
            f(ds, "LONGO").setAsString(u"ação — em UTF-16 ✓"_s);
        });
    });
    p.push_back([](TClientDataSet& ds) {
        irParaId(ds, 3);
        ds.Delete();
    });
    p.push_back([](TClientDataSet& ds) {
        irParaId(ds, 4);
        ds.Delete();
    });
    p.push_back([](TClientDataSet& ds) {
        editarRegistro(ds, 5, [&] {
            for (int i = 1; i < ds.FieldCount(); ++i)
                ds.Fields(i)->Clear();
        });
    });
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "CURTO").setAsString(u"dez letras"_s);
            f(ds, "LONGO").setAsString(u"de novo"_s);
            f(ds, "VALOR").setAsCurrency(Currency::fromCents(101));
        });
    });
    if (largo)
        p.push_back([](TClientDataSet& ds) {
            editarRegistro(ds, 6, [&] {
                ds.FieldByName(u"E6"_s).Clear();
                ds.FieldByName(u"E77"_s).setAsString(u"preenchido depois"_s);
            });
            editarRegistro(ds, 6, [&] { ds.FieldByName(u"E77"_s).setAsString(u"e mudado"_s); });
        });
    return p;
}

} // namespace

TEST(ClientDataSetChangeLog, EveryStepComesBackBySavePointRecordAndCancel)
{
    for (const bool largo : {false, true}) {
        SCOPED_TRACE(largo ? "wide" : "narrow");
        TClientDataSet ds;
        criarComLog(ds, largo);
        const auto p = passosDoLog(largo);
        std::vector<TFotoLog> fotos{fotografarLog(ds)};
        std::vector<int> pontos{ds.SavePoint()};
        for (const auto& passo : p) {
            passo(ds);
            fotos.push_back(fotografarLog(ds));
            pontos.push_back(ds.SavePoint());
        }
        const TFotoLog final = fotos.back();
        for (size_t i = fotos.size(); i-- > 0;) {
            SCOPED_TRACE(i);
            ds.setSavePoint(pontos[i]);
            EXPECT_TRUE(fotografarLog(ds) == fotos[i]);
        }

        // Undone by record: the record as fetched, every other as it was.
        for (const auto& passo : p)
            passo(ds);
        ASSERT_TRUE(fotografarLog(ds) == final);
        irParaId(ds, 1);
        ds.RevertRecord();
        TFotoLog revertida = fotografarLog(ds);
        EXPECT_EQ(revertida.valores[1], fotos[0].valores[1]);
        EXPECT_EQ(revertida.status[1], TUpdateStatus::usUnmodified);
        revertida.valores[1] = final.valores.at(1);
        revertida.antigos[1] = final.antigos.at(1);
        revertida.status[1] = final.status.at(1);
        EXPECT_EQ(revertida.valores, final.valores);
        EXPECT_EQ(revertida.status, final.status);
        ds.CancelUpdates();
        EXPECT_TRUE(fotografarLog(ds) == fotos[0]);

        // Merged: the last values become the fetched ones.
        for (const auto& passo : p)
            passo(ds);
        ds.MergeChangeLog();
        const TFotoLog merged = fotografarLog(ds);
        EXPECT_EQ(merged.mudancas, 0);
        std::map<int, std::vector<QVariant>> vivos = final.valores;
        vivos.erase(3);
        vivos.erase(4);
        EXPECT_EQ(merged.valores, vivos);
        EXPECT_EQ(merged.antigos, vivos);
        // And a change over them undoes back to them.
        const int sp = ds.SavePoint();
        passosDoLog(largo)[0](ds);
        ds.setSavePoint(sp);
        EXPECT_TRUE(fotografarLog(ds) == merged);
    }
}

// What the delta carries after repeated edits: the old values as fetched, the new values of the
// fields that differ from them at last.
TEST(ClientDataSetChangeLog, DeltaOfRepeatedEditsCarriesFetchedOldAndFinalNewValues)
{
    struct TCaso
    {
        const char* nome;
        std::function<void(TClientDataSet&)> fazer;
        TUpdateStatus status;
        std::vector<QVariant> antigos;                // ID, CURTO, VALOR
        std::vector<std::optional<QVariant>> novos;   // unassigned: nullopt
    };
    const QVariant id1(1), c1(u"c1"_s), v1 = QVariant::fromValue(Currency::fromCents(101));
    const auto curto = [](TClientDataSet& ds) -> TField& { return ds.FieldByName(u"CURTO"_s); };
    const auto valor = [](TClientDataSet& ds) -> TField& { return ds.FieldByName(u"VALOR"_s); };
    const TCaso casos[] = {
        {"a field edited and put back",
         [&](TClientDataSet& ds) {
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"outro"_s); });
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"c1"_s); });
         },
         TUpdateStatus::usModified, {id1, c1, v1}, {std::nullopt, std::nullopt, std::nullopt}},
        {"two edits of one row",
         [&](TClientDataSet& ds) {
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"a"_s); });
             editarRegistro(ds, 1, [&] { valor(ds).setAsCurrency(Currency::fromCents(7)); });
         },
         TUpdateStatus::usModified, {id1, c1, v1},
         {std::nullopt, QVariant(u"a"_s), QVariant::fromValue(Currency::fromCents(7))}},
        {"a value edited twice",
         [&](TClientDataSet& ds) {
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"a"_s); });
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"b"_s); });
         },
         TUpdateStatus::usModified, {id1, c1, v1}, {std::nullopt, QVariant(u"b"_s), std::nullopt}},
        {"a value emptied",
         [&](TClientDataSet& ds) { editarRegistro(ds, 1, [&] { valor(ds).Clear(); }); },
         TUpdateStatus::usModified, {id1, c1, v1}, {std::nullopt, std::nullopt, QVariant()}},
        {"inserted then edited",
         [&](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"ID"_s).setAsInteger(100);
             curto(ds).setAsString(u"novo"_s);
             ds.Post();
             editarRegistro(ds, 100, [&] { valor(ds).setAsCurrency(Currency::fromCents(3)); });
             editarRegistro(ds, 100, [&] { curto(ds).setAsString(u"novo2"_s); });
         },
         TUpdateStatus::usInserted, {QVariant(), QVariant(), QVariant()},
         {QVariant(100), QVariant(u"novo2"_s), QVariant::fromValue(Currency::fromCents(3))}},
        {"deleted after edits",
         [&](TClientDataSet& ds) {
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"a"_s); });
             editarRegistro(ds, 1, [&] { valor(ds).setAsCurrency(Currency::fromCents(9)); });
             irParaId(ds, 1);
             ds.Delete();
         },
         TUpdateStatus::usDeleted, {id1, c1, v1}, {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TClientDataSet ds;
        criarComLog(ds, false);
        caso.fazer(ds);
        const TDeltaPacket d = decodeDelta(encodeDelta(ds.Delta()));
        ASSERT_EQ(d.rows.size(), 1u);
        const TDeltaRow& row = d.rows[0];
        EXPECT_EQ(row.status, caso.status);
        const int colunas[] = {0, 1, 3};
        for (size_t k = 0; k < std::size(colunas); ++k) {
            SCOPED_TRACE(k);
            const size_t c = size_t(colunas[k]);
            if (caso.antigos[k].isValid())
                EXPECT_EQ(row.oldValues[c], caso.antigos[k]);
            else
                EXPECT_FALSE(row.oldValues[c].isValid());
            if (caso.status == TUpdateStatus::usDeleted)
                continue;
            EXPECT_EQ(row.newValues[c].assigned, caso.novos[k].has_value());
            if (caso.novos[k] && caso.novos[k]->isValid())
                EXPECT_EQ(row.newValues[c].value, *caso.novos[k]);
            else if (caso.novos[k])
                EXPECT_FALSE(row.newValues[c].value.isValid());
        }
        // Undone, the record is as fetched and nothing is left to send.
        ds.CancelUpdates();
        EXPECT_TRUE(ds.Delta().rows.empty());
        irParaId(ds, 1);
        EXPECT_EQ(curto(ds).AsString(), u"c1"_s);
        EXPECT_EQ(valor(ds).AsCurrency(), Currency::fromCents(101));
    }
}
