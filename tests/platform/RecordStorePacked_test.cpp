#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"
#include "platform/RecordStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

// Wide records that are nearly all null are kept packed: every value, edit, undo, order and
// filter must come out as with whole buffers. The datasets hold many more records than the store
// keeps unpacked at once, so edits go back to the packed form and come out of it again.
namespace {

constexpr int Colunas = 300;
constexpr int Linhas = 500;

TFieldType tipoDe(int c)
{
    static const TFieldType tipos[] = {TFieldType::ftInteger, TFieldType::ftString, TFieldType::ftCurrency,
                                       TFieldType::ftDate, TFieldType::ftBoolean, TFieldType::ftLargeint};
    return c == 0 ? TFieldType::ftInteger : tipos[c % 6];
}

// The key C0 always; of the rest about one cell in forty.
bool preenchida(int r, int c) { return c == 0 || (r * 7 + c * 3) % 40 == 0; }

QVariant valorDe(int r, int c)
{
    switch (tipoDe(c)) {
    case TFieldType::ftString: return u"r%1 c%2"_s.arg(r, 3, 10, QChar(u'0')).arg(c);
    case TFieldType::ftCurrency: return QVariant::fromValue(Currency::fromCents(r * 100 + c));
    case TFieldType::ftDate: return QDate(2024, 1, 1).addDays(r + c);
    case TFieldType::ftBoolean: return (r + c) % 2 == 0;
    case TFieldType::ftLargeint: return qlonglong(r) * 1000000007LL + c;
    default: return c == 0 ? r : r * 1000 + c;
    }
}

std::vector<TPacketField> campos()
{
    std::vector<TPacketField> out;
    for (int c = 0; c < Colunas; ++c) {
        TPacketField f;
        f.name = u"C%1"_s.arg(c);
        f.dataType = tipoDe(c);
        // Some texts short enough to be kept whole in their slot.
        f.size = f.dataType == TFieldType::ftString ? (c % 4 == 1 ? 12 : 40) : 0;
        out.push_back(f);
    }
    return out;
}

QByteArray pacoteEsparso()
{
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader(campos());
    for (int r = 0; r < Linhas; ++r)
        for (int c = 0; c < Colunas; ++c) {
            if (!preenchida(r, c)) {
                w.writeNull();
                continue;
            }
            const QVariant v = valorDe(r, c);
            switch (tipoDe(c)) {
            case TFieldType::ftString: w.writeUtf8(v.toString().toUtf8()); break;
            case TFieldType::ftCurrency: w.writeCurrency(v.value<Currency>()); break;
            case TFieldType::ftDate: w.writeDate(v.toDate()); break;
            case TFieldType::ftBoolean: w.writeBool(v.toBool()); break;
            default: w.writeInt(v.toLongLong());
            }
        }
    w.finish();
    return out;
}

// Cells of the current record that differ from what the generator gave row r (edits aside).
int celulasErradas(TClientDataSet& ds, int r, const std::map<int, QVariant>& editadas = {})
{
    int erradas = 0;
    for (int c = 0; c < Colunas; ++c) {
        const TField& f = *ds.Fields(c);
        const auto e = editadas.find(c);
        const QVariant esperado = e != editadas.end() ? e->second : preenchida(r, c) ? valorDe(r, c) : QVariant();
        if (!esperado.isValid() ? !f.IsNull() : f.IsNull() || f.AsVariant() != esperado)
            ++erradas;
    }
    return erradas;
}

} // namespace

TEST(RecordStorePacked, WideMostlyNullRecordsArePackedAndDenseOnesAreNot)
{
    TFieldDefs defs = TFieldDefs::fromPacketFields(campos());
    struct Caso
    {
        const char* nome;
        int filledOfForty;
        bool packed;
    } casos[] = {{"mostly null", 1, true}, {"mostly filled", 36, false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TRecordStore store(defs);
        store.reserve(200);
        TPacketCell cell;
        for (int r = 0; r < 200; ++r) {
            uint8_t* rec = store.record(store.appendFetched());
            for (int c = 0; c < Colunas; ++c) {
                cell.null = (r + c) % 40 >= caso.filledOfForty;
                cell.i = r + c;
                if (tipoDe(c) != TFieldType::ftString)
                    store.writeCell(rec, c, tipoDe(c), cell);
            }
        }
        EXPECT_EQ(store.keepsRecordAddresses(), !caso.packed);
        int erradas = 0;
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < Colunas; ++c) {
                const bool nulo = tipoDe(c) == TFieldType::ftString || (r + c) % 40 >= caso.filledOfForty;
                erradas += TRecordLayout::isNull(store.record(uint32_t(r)), c) != nulo;
            }
        EXPECT_EQ(erradas, 0);
    }
}

TEST(RecordStorePacked, ValuesEditsAndUndoReadBackAsWritten)
{
    TClientDataSet ds;
    ds.setData(pacoteEsparso());
    ASSERT_EQ(ds.RecordCount(), Linhas);
    int erradas = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        erradas += celulasErradas(ds, ds.FieldByName(u"C0"_s).AsInteger());
    EXPECT_EQ(erradas, 0);

    // Every third record: a null cell filled, a filled one emptied and a text made longer, so the
    // packed form grows and shrinks.
    const int antes = ds.SavePoint();
    std::map<int, std::map<int, QVariant>> editadas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int r = ds.FieldByName(u"C0"_s).AsInteger();
        if (r % 3 != 0)
            continue;
        ds.Edit();
        std::map<int, QVariant>& e = editadas[r];
        for (int c = 1; c < Colunas; ++c) {
            if (!preenchida(r, c) && c % 50 == 7) {
                e[c] = valorDe(r + 1, c);
                ds.Fields(c)->setAsVariant(e[c]);
            } else if (preenchida(r, c) && tipoDe(c) == TFieldType::ftString) {
                e[c] = QString(valorDe(r, c).toString() + u" editado"_s);
                ds.Fields(c)->setAsString(e[c].toString());
            } else if (preenchida(r, c) && tipoDe(c) == TFieldType::ftInteger) {
                e[c] = QVariant();
                ds.Fields(c)->Clear();
            }
        }
        ds.Post();
    }
    EXPECT_EQ(ds.ChangeCount(), int(editadas.size()));
    EXPECT_EQ(int(ds.Delta().rows.size()), int(editadas.size()));
    erradas = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int r = ds.FieldByName(u"C0"_s).AsInteger();
        const auto e = editadas.find(r);
        erradas += celulasErradas(ds, r, e == editadas.end() ? std::map<int, QVariant>{} : e->second);
    }
    EXPECT_EQ(erradas, 0);

    // Inserted and deleted records go packed as well.
    ds.Last();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"C0"_s).setAsInteger(Linhas);
    ds.FieldByName(u"C1"_s).setAsString(u"nova"_s);
    ds.Post();
    EXPECT_TRUE(ds.Locate(u"C1"_s, u"nova"_s));
    EXPECT_EQ(ds.FieldByName(u"C0"_s).AsInteger(), Linhas);
    EXPECT_FALSE(ds.Locate(u"C0"_s, Linhas - 1));

    ds.setSavePoint(antes);
    ASSERT_EQ(ds.RecordCount(), Linhas);
    erradas = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        erradas += celulasErradas(ds, ds.FieldByName(u"C0"_s).AsInteger());
    EXPECT_EQ(erradas, 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(RecordStorePacked, OrderLocateAndFiltersSeeEveryRecord)
{
    TClientDataSet ds;
    ds.setData(pacoteEsparso());
    // C7 is text, null in most records: nulls first, then the texts in order.
    std::vector<std::pair<QString, int>> esperado;
    for (int r = 0; r < Linhas; ++r)
        esperado.emplace_back(preenchida(r, 7) ? valorDe(r, 7).toString() : QString(), r);
    std::stable_sort(esperado.begin(), esperado.end(), [](const auto& a, const auto& b) {
        if (a.first.isNull() != b.first.isNull())
            return a.first.isNull();
        return a.first < b.first;
    });
    ds.setIndexFieldNames(u"C7;C0"_s);
    std::vector<std::pair<QString, int>> visto;
    for (ds.First(); !ds.Eof(); ds.Next())
        visto.emplace_back(ds.FieldByName(u"C7"_s).IsNull() ? QString() : ds.FieldByName(u"C7"_s).AsString(),
                           ds.FieldByName(u"C0"_s).AsInteger());
    EXPECT_EQ(visto, esperado);

    // An edit that moves the record in the index, and one that leaves it where it was.
    ASSERT_TRUE(ds.Locate(u"C0"_s, 11));
    ds.Edit();
    ds.FieldByName(u"C7"_s).setAsString(u"zzz"_s);
    ds.Post();
    ds.Last();
    EXPECT_EQ(ds.FieldByName(u"C0"_s).AsInteger(), 11);
    ds.setIndexFieldNames(QString());

    const int r = 143;
    ASSERT_TRUE(preenchida(r, 13));
    EXPECT_TRUE(ds.Locate(u"C13"_s, valorDe(r, 13).toString()));
    EXPECT_EQ(ds.FieldByName(u"C0"_s).AsInteger(), r);

    // A filter handler that walks another cursor over the same records while it decides.
    TClientDataSet outro;
    outro.CloneCursor(ds, true);
    int aceitas = 0;
    ds.OnFilterRecord = [&](TDataSet& d, bool& accept) {
        const int id = d.FieldByName(u"C0"_s).AsInteger();
        const bool tem = !d.FieldByName(u"C1"_s).IsNull();
        for (outro.First(); !outro.Eof(); outro.Next())
            (void)outro.FieldByName(u"C1"_s).IsNull();
        accept = tem && d.FieldByName(u"C0"_s).AsInteger() == id;
        aceitas += accept;
    };
    ds.setFiltered(true);
    int esperadas = 0;
    for (int i = 0; i < Linhas; ++i)
        esperadas += preenchida(i, 1);
    EXPECT_EQ(ds.RecordCount(), esperadas);
    int erradas = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        erradas += ds.FieldByName(u"C1"_s).AsString() != valorDe(ds.FieldByName(u"C0"_s).AsInteger(), 1).toString();
    EXPECT_EQ(erradas, 0);
}
