#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"
#include "platform/RecordStore.h"
#include "support/CampoPacote.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

TPacketField campo(const QString& nome, TFieldType tipo, int tamanho = 0) { return campoDePacote(nome, tipo, tamanho); }

} // namespace

// Texts arrive in packets as UTF-8 and are kept as Latin-1 when they fit: every text must read
// back exactly as a plain UTF-8 decoding gives it, whichever way it was kept.
TEST(RecordStoreText, PacketTextsReadBackAsTheirUtf8Decoding)
{
    struct Case { const char* name; QByteArray utf8; } cases[] = {
        {"ascii", "Lisboa"},
        {"empty", ""},
        {"accents", "S\xC3\xA3o Paulo - A\xC3\xA7\xC3\xA3o"},
        {"first and last two-byte Latin-1", "\xC2\x80|\xC3\xBF"},
        {"only accents", "\xC3\xA9\xC3\xA9"},
        {"beyond Latin-1", "pre\xC3\xA7o \xE2\x82\xAC 10"},
        {"lead byte at the end", "abc\xC3"},
        {"lead without continuation", "a\xC3(b"},
        {"overlong encoding", "\xC0\x80x"},
        {"lone continuation", "x\xA9y"},
        {"four-byte character", "ok \xF0\x9F\x98\x80"},
        {"long ascii", "b3e1c5a7-0000-4000-8000-00000000fa01"},
        {"accent after a long ascii run", "Rua das Laranjeiras, n\xC2\xBA 10 - S\xC3\xA3o"},
        {"beyond Latin-1 after a long ascii run", "Valor total em euros \xE2\x82\xAC"},
        {"malformed after a long ascii run", "abcdefghijklmnop\xC3"},
    };
    QByteArray packet;
    TDataPacketWriter w(packet);
    TPacketField f;
    f.name = u"NOME"_s;
    f.dataType = TFieldType::ftWideMemo;
    w.writeHeader({f});
    for (const Case& c : cases)
        w.writeUtf8(c.utf8);
    w.finish();

    TClientDataSet ds;
    ds.setData(packet);
    ASSERT_EQ(ds.RecordCount(), int(std::size(cases)));
    ds.First();
    for (const Case& c : cases) {
        EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), QString::fromUtf8(c.utf8)) << c.name;
        ds.Next();
    }
    // Searching compares the kept forms: an accented text is found by its QString.
    EXPECT_TRUE(ds.Locate(u"NOME"_s, u"São Paulo - Ação"_s, 0));
    EXPECT_TRUE(ds.Locate(u"NOME"_s, u"\u0080|ÿ"_s, 0));
}

// Texts are converted many bytes at a time: an accented letter, a character beyond Latin-1 or a
// malformed byte must be found at any position of a text, at the edges of a block, in its last
// bytes, in a field kept in the record and in one kept in the pool.
TEST(RecordStoreText, TextsWithAnOddCharacterAnywhereReadBackAsTheirUtf8Decoding)
{
    const QByteArray estranhos[] = {"\xC3\xA3", "\xC2\xBA", "\xE2\x82\xAC", "\xC3", "\xA9", "\xF0\x9F\x98\x80"};
    std::vector<QByteArray> textos;
    for (int tamanho = 1; tamanho <= 40; ++tamanho)
        for (int pos = 0; pos < tamanho; ++pos)
            for (const QByteArray& e : estranhos)
                textos.push_back(QByteArray(pos, 'a') + e + QByteArray(tamanho - pos - 1, 'b'));
    QByteArray packet;
    TDataPacketWriter w(packet);
    w.writeHeader({campo(u"LONGO"_s, TFieldType::ftWideMemo), campo(u"CURTO"_s, TFieldType::ftString, 16)});
    for (const QByteArray& t : textos) {
        w.writeUtf8(t);
        w.writeUtf8(t.left(16));
    }
    w.finish();

    TClientDataSet ds;
    ds.setData(packet);
    ASSERT_EQ(ds.RecordCount(), int(textos.size()));
    int erradas = 0;
    ds.First();
    for (const QByteArray& t : textos) {
        const bool certa = ds.FieldByName(u"LONGO"_s).AsString() == QString::fromUtf8(t) &&
                           ds.FieldByName(u"CURTO"_s).AsString() == QString::fromUtf8(t.left(16));
        if (!certa && erradas++ < 5)
            ADD_FAILURE() << t.toHex().constData();
        ds.Next();
    }
    EXPECT_EQ(erradas, 0);
}

namespace {

// A packet of n records: ID i and a text NOME of the given size, texto(i).
template <class F> QByteArray pacoteIdNome(int tamanho, int n, F&& texto)
{
    QByteArray packet;
    TDataPacketWriter w(packet);
    w.writeHeader({campo(u"ID"_s, TFieldType::ftInteger), campo(u"NOME"_s, TFieldType::ftString, tamanho)});
    for (int i = 0; i < n; ++i) {
        w.writeInt(i);
        w.writeUtf8(texto(i).toUtf8());
    }
    w.finish();
    return packet;
}

} // namespace

// A load gives back the room left in its last record and text chunks; what is appended and
// edited afterwards must find the loaded records and texts where they were, whichever chunk the
// load ended in (the first and growing one, exactly full, or a later one).
TEST(RecordStoreText, RecordsAndTextsSurviveTheRoomGivenBackAfterALoad)
{
    const auto textoDe = [](int i) { return u"cliente %1 %2"_s.arg(i).arg(QString(i % 7, u'x')); };
    // 200 000 records take their chunks from one block of huge pages whose tail is given back.
    for (const int carregadas : {1, 10, 16384, 16385, 20000, 200000}) {
        SCOPED_TRACE(carregadas);
        const QByteArray packet = pacoteIdNome(40, carregadas, textoDe);

        TClientDataSet ds;
        ds.setData(packet);
        // Enough appends to grow the cut chunks again and open new ones.
        const int total = carregadas + 17000;
        for (int i = carregadas; i < total; ++i) {
            ds.Append();
            ds.FieldByName(u"ID"_s).setAsInteger(i);
            ds.FieldByName(u"NOME"_s).setAsString(textoDe(i));
            ds.Post();
        }
        ds.First();
        ds.Edit();
        ds.FieldByName(u"NOME"_s).setAsString(u"editado"_s);
        ds.Post();
        ASSERT_EQ(ds.RecordCount(), total);
        int erradas = 0;
        ds.First();
        for (int n = 0; !ds.Eof(); ds.Next(), ++n) {
            const int i = ds.FieldByName(u"ID"_s).AsInteger();
            const QString esperado = n == 0 ? u"editado"_s : textoDe(i);
            if (i != n || ds.FieldByName(u"NOME"_s).AsString() != esperado)
                ++erradas;
        }
        EXPECT_EQ(erradas, 0);
    }
}

// A fetch arrives packet after packet: each one reserves its records ahead (in blocks of chunks,
// by half again at least), and the first load's room past its last record was given back. Every
// record must read back with its own values, whatever chunk and block it landed in.
TEST(RecordStoreText, RecordsAppendedPacketAfterPacketReadBackInOrder)
{
    const auto textoDe = [](int i) { return u"linha %1 %2"_s.arg(i).arg(QString(i % 13, u'y')); };
    const auto pacote = [&](int de, int ate) {
        QByteArray packet;
        TDataPacketWriter w(packet);
        std::vector<TPacketField> campos;
        for (int c = 0; c < 8; ++c)
            campos.push_back(campo(u"V%1"_s.arg(c), TFieldType::ftLargeint));
        campos.push_back(campo(u"NOME"_s, TFieldType::ftString, 40));
        w.writeHeader(campos);
        for (int i = de; i < ate; ++i) {
            for (int c = 0; c < 8; ++c)
                (i + c) % 11 == 0 ? w.writeNull() : w.writeInt(int64_t(i) * 10 + c);
            w.writeUtf8(textoDe(i).toUtf8());
        }
        w.finish();
        return packet;
    };
    // Sizes that start, fill and pass chunks of 16 384 records.
    const int limites[] = {0, 40000, 40001, 70000, 98304, 130000, 131072, 180000};
    TClientDataSet ds;
    ds.setData(pacote(limites[0], limites[1]));
    for (size_t k = 2; k < std::size(limites); ++k)
        ds.AppendData(pacote(limites[k - 1], limites[k]));
    const int total = limites[std::size(limites) - 1];
    ASSERT_EQ(ds.RecordCount(), total);
    int erradas = 0;
    ds.First();
    for (int i = 0; !ds.Eof(); ds.Next(), ++i) {
        bool certa = ds.FieldByName(u"NOME"_s).AsString() == textoDe(i);
        for (int c = 0; c < 8 && certa; ++c) {
            const TField& f = ds.FieldByName(u"V%1"_s.arg(c));
            certa = (i + c) % 11 == 0 ? f.IsNull() : f.AsLargeInt() == int64_t(i) * 10 + c;
        }
        erradas += !certa;
    }
    EXPECT_EQ(erradas, 0);
}

// The memory of a large dataset freed is handed to the next one of its size: a dataset loaded
// after it, of the same rows, a few fewer or more, must read its own nulls, blanks and values and
// none of the former one's, also in records appended afterwards.
TEST(RecordStoreText, ADatasetLoadedWhereAFreedOneWasReadsOnlyItsOwnCells)
{
    constexpr int Linhas = 150000;
    const auto pacote = [](int linhas, bool cheio) {
        QByteArray packet;
        TDataPacketWriter w(packet);
        w.writeHeader({campo(u"ID"_s, TFieldType::ftInteger), campo(u"V"_s, TFieldType::ftLargeint),
                       campo(u"NOME"_s, TFieldType::ftString, 40), campo(u"OBS"_s, TFieldType::ftWideMemo)});
        for (int i = 0; i < linhas; ++i) {
            w.writeInt(i);
            if (cheio) {
                w.writeInt(int64_t(i) * 7 + 1);
                w.writeUtf8(u"nome antigo %1"_s.arg(i).toUtf8());
                w.writeUtf8(u"observação antiga da linha %1 %2"_s.arg(i).arg(QString(i % 29, u'z')).toUtf8());
            } else {
                // Null and blank in turn; the even rows' V is the only value.
                i % 2 == 0 ? w.writeInt(-i) : w.writeNull();
                i % 2 == 0 ? w.writeUtf8("") : w.writeNull();
                i % 3 == 0 ? w.writeUtf8("") : w.writeNull();
            }
        }
        w.finish();
        return packet;
    };
    const QByteArray cheio = pacote(Linhas, true);
    for (const int linhas : {Linhas, Linhas - 10000, Linhas + 20000}) {
        SCOPED_TRACE(linhas);
        {
            TClientDataSet antigo;
            antigo.setData(cheio);
            ASSERT_EQ(antigo.RecordCount(), Linhas);
        }
        TClientDataSet ds;
        ds.setData(pacote(linhas, false));
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(linhas);
        ds.Post();
        ASSERT_EQ(ds.RecordCount(), linhas + 1);
        int erradas = 0;
        ds.First();
        for (int i = 0; !ds.Eof(); ds.Next(), ++i) {
            const TField& v = ds.FieldByName(u"V"_s);
            const TField& nome = ds.FieldByName(u"NOME"_s);
            const TField& obs = ds.FieldByName(u"OBS"_s);
            const bool nova = i == linhas;
            const bool certa = ds.FieldByName(u"ID"_s).AsInteger() == i &&
                               (i % 2 == 0 && !nova ? !v.IsNull() && v.AsLargeInt() == -i : v.IsNull()) &&
                               nome.AsString().isEmpty() && (i % 2 == 0 && !nova) != nome.IsNull() &&
                               obs.AsString().isEmpty() && (i % 3 == 0 && !nova) != obs.IsNull();
            erradas += !certa;
        }
        EXPECT_EQ(erradas, 0);
    }
}

// A text field of a small size keeps its values whole in the record when they are Latin-1 and
// fit; longer or wider ones go to the pool. Edits that cross between the two, their undo, and
// order, filters and searches over both must read back exactly what was written.
TEST(RecordStoreText, ShortFieldTextsCrossBetweenRecordAndPool)
{
    const QString valores[] = {u""_s,          u"a"_s,           u"sete ch"_s,      u"oito cha"_s, u"dez chars!"_s,
                               u"onze chars!"_s, u"Ação"_s,        u"€ 10"_s,         u"ÿÿÿÿÿÿÿÿÿÿ"_s,
                               u"mais de dez caracteres"_s};
    const QByteArray packet = pacoteIdNome(10, int(std::size(valores)), [&](int i) { return valores[i]; });

    TClientDataSet ds;
    ds.setData(packet);
    ASSERT_EQ(ds.RecordCount(), int(std::size(valores)));
    const auto conferir = [&](const auto& esperado) {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int i = ds.FieldByName(u"ID"_s).AsInteger();
            EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), esperado(i)) << i;
        }
    };
    conferir([&](int i) { return valores[i]; });

    // Each record takes the value of the next one: short over long, long over short, wide over
    // Latin-1, and back.
    const int antes = ds.SavePoint();
    const auto seguinte = [&](int i) { return valores[(i + 1) % int(std::size(valores))]; };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(u"NOME"_s).setAsString(seguinte(ds.FieldByName(u"ID"_s).AsInteger()));
        ds.Post();
    }
    conferir(seguinte);
    EXPECT_EQ(ds.ChangeCount(), int(std::size(valores)));

    EXPECT_TRUE(ds.Locate(u"NOME"_s, u"oito cha"_s, 0));
    EXPECT_FALSE(ds.Locate(u"NOME"_s, u"oito chb"_s, 0));
    EXPECT_TRUE(ds.Locate(u"NOME"_s, u"onze"_s, loPartialKey));

    ds.setSavePoint(antes);
    conferir([&](int i) { return valores[i]; });

    // Ordered and filtered by the text as a QString compare and a hand test give them.
    ds.setIndexFieldNames(u"NOME"_s);
    std::vector<QString> ordenados(std::begin(valores), std::end(valores));
    std::stable_sort(ordenados.begin(), ordenados.end());
    std::vector<QString> lidos;
    for (ds.First(); !ds.Eof(); ds.Next())
        lidos.push_back(ds.FieldByName(u"NOME"_s).AsString());
    EXPECT_EQ(lidos, ordenados);
    ds.setIndexFieldNames({});
    ds.setFilter(u"NOME LIKE 'o%'"_s);
    ds.setFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.setFiltered(false);
}

// A kept Latin-1 text compares with a search key in the order QString gives, with and without
// case, ASCII or not, at whatever position they first differ.
TEST(RecordStoreText, Latin1TextsCompareWithKeysAsQStringDoes)
{
    const char* textos[] = {"", "sao paulo", "SAO PAULO", "Sao Paulo 2", "sao_paulo", "sao[paulo", "S\xE3o Paulo",
                            "s\xC3o paulo", "Zz", "zZ", "abc", "ab"};
    const QString chaves[] = {u""_s, u"sao paulo"_s, u"SÃO PAULO"_s, u"são paulo"_s, u"Sao Paulo"_s, u"sao paulo 2"_s,
                              u"saoPaulo"_s, u"€ sao"_s, u"zz"_s, u"ABC"_s, u"abcd"_s, u"a"_s};
    for (const char* t : textos)
        for (const QString& k : chaves)
            for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                TStoredText kept;
                kept.latin1 = t;
                kept.length = qsizetype(std::strlen(t));
                const int esperado = QString::fromLatin1(t).compare(k, cs);
                EXPECT_EQ(kept.compare(QStringView(k), cs), (esperado > 0) - (esperado < 0))
                    << QString::fromLatin1(t).toStdString() << " / " << k.toStdString() << " / " << int(cs);
            }
}

// A text from a packet (UTF-8) and the same text written by an edit (QString) leave the same
// slot, kept in the record or in the pool alike, and read back the same: a fetched value set
// again is no change. Accents fall before, on and after each eight-byte step, and lengths
// around what a slot keeps whole, for slots with and without room.
TEST(RecordStoreText, PacketAndEditedTextsLeaveTheSameSlot)
{
    std::vector<QString> textos = {u""_s, u"a"_s, u"ç"_s, u"sete ch"_s, u"setecçç"_s, u"oito cha"_s, u"ação çã"_s,
                                   u"Ação São João ÿ"_s, u"ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ"_s, u"preço € 10"_s, u"日本"_s,
                                   u"16 caracteres!!!"_s, u"dezesseis chars ç"_s};
    const QString base = u"abcdefghijklmnopqrstuvwx"_s;
    for (int at = 0; at < base.size(); ++at) {
        QString t = base;
        t[at] = u'é';
        textos.push_back(t);
        textos.push_back(t.left(at + 1));
        textos.push_back(t.left(std::max(1, at)) + u"Ñ"_s);
    }
    for (const int tamanho : {0, 10, 16}) {
        TFieldDefs defs;
        defs.Add(TFieldDef(u"T"_s, TFieldType::ftString, tamanho));
        TRecordStore store(defs);
        const TRecordLayout& l = store.layout();
        std::vector<uint8_t> doPacote(l.size()), editado(l.size());
        for (const QString& t : textos) {
            SCOPED_TRACE(t.toStdString() + " / " + std::to_string(tamanho));
            l.initRecord(doPacote.data());
            l.initRecord(editado.data());
            store.writeUtf8(doPacote.data(), l.offset(0), t.toUtf8(), l.room(0));
            store.writeString(editado.data(), l.offset(0), t, l.room(0));
            EXPECT_EQ(store.readString(doPacote.data(), l.offset(0)), t);
            const TStoredText a = store.text(doPacote.data(), l.offset(0)), b = store.text(editado.data(), l.offset(0));
            EXPECT_EQ(a.latin1 != nullptr, b.latin1 != nullptr);
            EXPECT_EQ(a.length, b.length);
            // In the slot: the same bytes; in the pool: the same kind of reference.
            const bool noRegistro = a.latin1 && a.latin1 >= reinterpret_cast<const char*>(doPacote.data()) &&
                                a.latin1 < reinterpret_cast<const char*>(doPacote.data() + l.size());
            if (noRegistro || t.isEmpty())
                EXPECT_EQ(0, std::memcmp(doPacote.data() + l.slotStart(0), editado.data() + l.slotStart(0), l.slotSize(0)));
            else
                EXPECT_FALSE(b.latin1 && b.latin1 >= reinterpret_cast<const char*>(editado.data()) &&
                             b.latin1 < reinterpret_cast<const char*>(editado.data() + l.size()));
        }
    }
}

// A dataset loaded where a larger one was freed keeps resident only what its own rows take.
TEST(RecordStoreText, ADatasetLoadedWhereALargerOneWasHoldsOnlyItsOwnRoom)
{
    const auto pacote = [](int linhas) {
        QByteArray packet;
        TDataPacketWriter w(packet);
        w.writeHeader({campo(u"ID"_s, TFieldType::ftInteger), campo(u"NOME"_s, TFieldType::ftString, 40),
                       campo(u"OBS"_s, TFieldType::ftWideMemo)});
        for (int i = 0; i < linhas; ++i) {
            w.writeInt(i);
            w.writeUtf8(u"nome %1"_s.arg(i).toUtf8());
            w.writeUtf8(u"observação da linha %1 %2"_s.arg(i).arg(QString(i % 31, u'y')).toUtf8());
        }
        w.finish();
        return packet;
    };
    constexpr int Linhas = 160003;
    const QByteArray grande = pacote(Linhas), menor = pacote(Linhas * 17 / 20);
    const size_t antes = TRecordStore::mappedBytes();
    size_t doGrande = 0;
    {
        TClientDataSet ds;
        ds.setData(grande);
        doGrande = TRecordStore::mappedBytes() - antes;
    }
    ASSERT_GT(doGrande, size_t(8) << 20) << "the rows are meant to take mapped chunks";
    TClientDataSet ds;
    ds.setData(menor);
    EXPECT_LE(double(TRecordStore::mappedBytes() - antes), 0.92 * double(doGrande));
}
