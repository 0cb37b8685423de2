// Computed decimals (packet ftFMTBcd, exact text) read into money fields declared by the client.
#include "DataSetTestUtil.h"

#include "platform/Currency.h"
#include "platform/DataPacket.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {
// A dataset fed by a packet and saving through a function, as a server-backed one.
class TDecimalServerDataSet : public TClientDataSet
{
public:
    // Left empty, it stands for a server that accepts all changes: DoApplyUpdates then returns a
    // packet without rows.
    std::function<TReconcilePacket(const TDeltaPacket&)> server;
    // Handed out whole at each fetch, whatever count is asked for. Tests replace it between Open
    // and Refresh to change what the server holds.
    QByteArray packet;

protected:
    QByteArray DoGetRecords(int, int& recsOut) override
    {
        recsOut = -1;
        return packet;
    }
    TReconcilePacket DoApplyUpdates(const TDeltaPacket& delta, int, QVariant&, int& errorCount) override
    {
        TReconcilePacket r = server ? server(delta) : TReconcilePacket{};
        // Each returned row counts as one error, so a server that refuses one row makes
        // ApplyUpdates return 1.
        errorCount = int(r.rows.size());
        return r;
    }
};

TPacketField campoDecimal(const QString& name, TFieldType type)
{
    TPacketField f;
    f.name = name;
    f.dataType = type;
    return f;
}

// ID integer and VALOR as a computed decimal; a null text is a Null cell.
QByteArray pacoteDecimal(const std::vector<std::pair<int, std::optional<QString>>>& rows)
{
    // VALOR travels as text under the type ftFMTBcd, so any conversion to money happens in the
    // dataset that reads the packet.
    TDataPacket p;
    p.fields = {campoDecimal(u"ID"_s, TFieldType::ftInteger), campoDecimal(u"VALOR"_s, TFieldType::ftFMTBcd)};
    for (const auto& [id, valor] : rows)
        p.rows.push_back({QVariant(id), valor ? QVariant(*valor) : QVariant()});
    return encodeDataPacket(p);
}

// Call it before data arrives: the type declared for VALOR decides whether the decimal text
// becomes money or stays text.
void declararCampos(TClientDataSet& ds, TFieldType valorType)
{
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    ds.CreateField(u"VALOR"_s, valorType);
}

// The parse result is dereferenced unchecked, so the text must be a valid amount.
Currency dinheiro(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// Compares the exact type, since a text or a double that merely converts to the right amount must
// not pass.
bool ehDinheiro(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }
} // namespace

struct TCasoDecimal
{
    const char* texto;
    const char* esperado; // nullptr: the fetch fails
};

TEST(ClientDataSetDecimal, MoneyFieldsReadComputedDecimalsExactlyOrFailTheFetch)
{
    // The limits are those of a signed 64-bit count of ten-thousandths: 9223372036854775807 /
    // 10000 is 922337203685477.5807. One ten-thousandth beyond either end must fail, and so must a
    // digit other than zero past the fourth decimal.
    const TCasoDecimal casos[] = {
        {"400.0000", "400"},
        {"0", "0"},
        {"-0.0001", "-0.0001"},
        {"12.5", "12.5"},
        {"12.50000000", "12.5"},             // zeros past the fourth decimal lose nothing
        {"922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.5808"},
        {"1.00001", nullptr},                // would round
        {"0.33333333333333333333", nullptr}, // an average
        {"922337203685477.5808", nullptr},   // would wrap
        {"-922337203685477.5809", nullptr},
        {"100000000000000000000", nullptr},
    };
    for (const TFieldType tipo : {TFieldType::ftCurrency, TFieldType::ftBCD})
        for (const TCasoDecimal& c : casos) {
            SCOPED_TRACE(std::string(c.texto) + (tipo == TFieldType::ftBCD ? " BCD" : " currency"));
            TClientDataSet ds;
            ds.setName(u"cdsValores"_s);
            declararCampos(ds, tipo);
            // The tested value is in the middle row, after a good one and before a null, so a
            // failure has to reject a packet whose first row was fine.
            const QByteArray packet = pacoteDecimal({{1, u"7.25"_s}, {2, QString::fromLatin1(c.texto)}, {3, std::nullopt}});
            if (!c.esperado) {
                // Caught by hand and not with EXPECT_THROW, because the message is examined: it
                // must name the field, the value and the reason.
                try {
                    ds.setData(packet);
                    ADD_FAILURE() << "the fetch should fail";
                } catch (const EDatabaseError& e) {
                    EXPECT_TRUE(e.message().contains(u"VALOR"_s)) << e.message().toStdString();
                    // Only the first 20 characters are required, so a message that shortens a long
                    // value still passes.
                    EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.texto).left(20))) << e.message().toStdString();
                    EXPECT_TRUE(e.message().contains(u"não cabe num valor monetário"_s)) << e.message().toStdString();
                }
                EXPECT_FALSE(ds.Active());
                continue;
            }
            ds.setData(packet);
            ASSERT_EQ(ds.RecordCount(), 3);
            ds.setRecNo(2);
            const QVariant v = ds.FieldByName(u"VALOR"_s).Value();
            EXPECT_TRUE(ehDinheiro(v)) << v.typeName();
            EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), dinheiro(c.esperado));
            ds.setRecNo(3);
            // A null must stay null and not turn into zero money.
            EXPECT_TRUE(ds.FieldByName(u"VALOR"_s).IsNull());
        }
}

TEST(ClientDataSetDecimal, WithoutAMoneyFieldTheDecimalStaysExactText)
{
    const QByteArray packet = pacoteDecimal({{1, u"0.33333333333333333333"_s}});
    TClientDataSet semCampos;
    semCampos.setData(packet);
    // With no declared field the type comes from the packet, and the 20 decimals survive because
    // nothing is converted.
    EXPECT_EQ(semCampos.FieldByName(u"VALOR"_s).DataType(), TFieldType::ftFMTBcd);
    EXPECT_EQ(semCampos.FieldByName(u"VALOR"_s).Value(), QVariant(u"0.33333333333333333333"_s));

    TClientDataSet texto;
    declararCampos(texto, TFieldType::ftFMTBcd);
    texto.setData(packet);
    EXPECT_EQ(texto.FieldByName(u"VALOR"_s).Value(), QVariant(u"0.33333333333333333333"_s));
}

TEST(ClientDataSetDecimal, MoneyFromDecimalsSortsSumsAndFiltersAsNumbers)
{
    TClientDataSet ds;
    declararCampos(ds, TFieldType::ftCurrency);
    // As text "9.5" would sort after "10.25" and "100" before "9.5".
    ds.setData(pacoteDecimal({{1, u"10.2500"_s}, {2, u"9.5000"_s}, {3, u"100.0000"_s}}));
    ds.setIndexFieldNames(u"VALOR"_s);
    // By amount the order is 9.5, 10.25, 100, which are the IDs 2, 1 and 3.
    EXPECT_EQ(ids(ds), (QList<int>{2, 1, 3}));
    Currency total;
    for (ds.First(); !ds.Eof(); ds.Next())
        total += ds.FieldByName(u"VALOR"_s).AsCurrency();
    EXPECT_EQ(total, dinheiro("119.75"));
    ds.setFilter(u"VALOR > 10"_s);
    ds.setFiltered(true);
    // The filter drops 9.5, and the rest keep the index order.
    EXPECT_EQ(ids(ds), (QList<int>{1, 3}));
    ds.setFiltered(false);
    // The search is given a Currency, so it matches the converted value and not the packet's
    // "9.5000".
    EXPECT_TRUE(ds.Locate(u"VALOR"_s, QVariant::fromValue(dinheiro("9.5"))));
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 2);
}

TEST(ClientDataSetDecimal, AppendedAndRefreshedRowsConvertAndABadValueChangesNothing)
{
    TDecimalServerDataSet ds;
    ds.setName(u"cdsValores"_s);
    declararCampos(ds, TFieldType::ftCurrency);
    ds.packet = pacoteDecimal({{1, u"1.0000"_s}});
    ds.Open();
    ds.AppendData(pacoteDecimal({{2, u"2.5000"_s}, {3, std::nullopt}}));
    ASSERT_EQ(ds.RecordCount(), 3);
    // The first appended row, to show that AppendData converts as the opening fetch does.
    ds.setRecNo(2);
    EXPECT_TRUE(ehDinheiro(ds.FieldByName(u"VALOR"_s).Value()));
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), dinheiro("2.5"));

    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3}));
    // The good first row of a bad packet is not kept either.
    EXPECT_THROW(ds.AppendData(pacoteDecimal({{4, u"4.0000"_s}, {5, u"0.00005"_s}})), EDatabaseError);
    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3}));

    // The first row is good and the second is above the money range. The failed Refresh must leave
    // the three old rows, not row 7 and not an empty dataset.
    ds.packet = pacoteDecimal({{7, u"7.0000"_s}, {8, u"123456789012345678.0000"_s}});
    EXPECT_THROW(ds.Refresh(), EDatabaseError);
    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3}));

    ds.packet = pacoteDecimal({{7, u"7.1200"_s}});
    ds.Refresh();
    // A refresh that succeeds replaces all rows, the appended ones included.
    EXPECT_EQ(ids(ds), (QList<int>{7}));
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), dinheiro("7.12"));
}

TEST(ClientDataSetDecimal, ChangesTravelAsMoneyAndComeBackFromTheReconcile)
{
    TDecimalServerDataSet ds;
    ds.setName(u"cdsValores"_s);
    declararCampos(ds, TFieldType::ftCurrency);
    ds.packet = pacoteDecimal({{1, u"400.0000"_s}, {2, u"15.5000"_s}});
    ds.Open();
    ds.Edit();
    ds.FieldByName(u"VALOR"_s).setAsCurrency(dinheiro("401.25"));
    ds.Post();

    const TDeltaPacket delta = ds.Delta();
    ASSERT_EQ(delta.rows.size(), 1u);
    // The delta carries the type declared by the client, not the ftFMTBcd of the fetched packet.
    EXPECT_TRUE(delta.fields[1].dataType == TFieldType::ftCurrency);
    EXPECT_EQ(delta.rows[0].oldValues[1], QVariant::fromValue(dinheiro("400")));
    EXPECT_EQ(delta.rows[0].newValues[1].value, QVariant::fromValue(dinheiro("401.25")));
    // On the wire and back, as the server reads it.
    const TDeltaPacket lido = decodeDelta(encodeDelta(delta));
    EXPECT_EQ(lido.rows[0].oldValues[1].value<Currency>(), dinheiro("400"));
    EXPECT_EQ(lido.rows[0].newValues[1].value.value<Currency>(), dinheiro("401.25"));

    // Refused: the handler sees the old and new values as money.
    ds.server = [](const TDeltaPacket& d) {
        TReconcilePacket r;
        r.fields = d.fields;
        TReconcileRow row;
        // Points at the first row of the delta, the only one sent here.
        row.rowIndex = 0;
        row.message = u"recusado"_s;
        row.oldValues = d.rows[0].oldValues;
        row.newValues = d.rows[0].newValues;
        r.rows.push_back(row);
        return r;
    };
    QVariant velho, novo;
    // Keeps the values it sees for the checks below and aborts, so the change is not given up:
    // ChangeCount is still 1 and the second ApplyUpdates can send it again.
    ds.OnReconcileError = [&](TClientDataSet& rec, const EReconcileError&, TUpdateKind, TReconcileAction& action) {
        velho = rec.FieldByName(u"VALOR"_s).OldValue().value;
        novo = rec.FieldByName(u"VALOR"_s).NewValue().value;
        action = TReconcileAction::raAbort;
    };
    EXPECT_EQ(ds.ApplyUpdates(0), 1);
    EXPECT_EQ(velho.value<Currency>(), dinheiro("400"));
    EXPECT_EQ(novo.value<Currency>(), dinheiro("401.25"));
    EXPECT_EQ(ds.ChangeCount(), 1);

    // Accepted, then the server's own figure written in as fetched.
    ds.server = nullptr;
    // Without a server function nothing is refused, so the change leaves the log.
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    // The figure comes as decimal text and must be converted like a fetched one. It is written
    // without being logged, so ChangeCount stays 0.
    ds.AtualizarValoresServidor({{&ds.FieldByName(u"VALOR"_s), QVariant(u"401.2500"_s)}});
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), dinheiro("401.25"));
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(ClientDataSetDecimal, ClonesCopiesAndSavedPacketsKeepMoney)
{
    TClientDataSet ds;
    declararCampos(ds, TFieldType::ftCurrency);
    ds.setData(pacoteDecimal({{1, u"400.0000"_s}, {2, u"-3.0001"_s}}));

    TClientDataSet clone;
    clone.CloneCursor(ds, true);
    clone.Last();
    EXPECT_TRUE(ehDinheiro(clone.FieldByName(u"VALOR"_s).Value()));
    // The last record is ID 2, whose negative amount uses all four decimals.
    EXPECT_EQ(clone.FieldByName(u"VALOR"_s).AsCurrency(), dinheiro("-3.0001"));

    TClientDataSet copia;
    copia.CopyDataFrom(ds);
    copia.First();
    EXPECT_EQ(copia.FieldByName(u"VALOR"_s).Value(), QVariant::fromValue(dinheiro("400")));

    // The dataset's own packet carries money, and reloads into a dataset without fields.
    const TDataPacket salvo = decodeDataPacket(ds.Data());
    EXPECT_TRUE(salvo.fields[1].dataType == TFieldType::ftCurrency);
    // The second row and its VALOR column.
    EXPECT_EQ(salvo.rows[1][1].value<Currency>(), dinheiro("-3.0001"));
    TClientDataSet relido;
    // No fields are declared here, so the money type has to come from the packet itself.
    relido.setData(ds.Data());
    relido.Last();
    EXPECT_EQ(relido.FieldByName(u"VALOR"_s).AsCurrency(), dinheiro("-3.0001"));
}
