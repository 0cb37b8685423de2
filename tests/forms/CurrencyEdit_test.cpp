/*
 * Pins down that amounts, exchange rates and percentages keep their digits from typed text to
 * dataset field and back to the screen. TDecimalFixo holds a count of units with a number of
 * decimal places, TFormatoNumero turns it into text and reads that text again, and TCurrencyEdit
 * and TDelegateNumero apply such a format to an edit and to grid cells. In the bound tests a
 * keystroke already changes the field, while Return ends the entry and brings the formatted text
 * back. Currency has four places, so 1,00 is raw 10000 and a rate with six places is rounded on
 * its way into it.
 */
#include "forms/DecimalFixo.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/DataSource.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DelegateNumero.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetModel.h"
#include "platform/Field.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct CasoTexto
{
    const char16_t* texto;
    int casas;
    // Counted in steps of the last decimal place: "1.234,56" with two places is 123456.
    std::optional<int64_t> unidades;  // nullopt: refused
};

TEST(TDecimalFixo, ParsesBrazilianTextExactly)
{
    // The comma is the decimal sign, and a dot is accepted only between full groups of three
    // digits, so "12.34" is refused. A missing side of the comma counts as zero: ",5" gives 50 and
    // "5," gives 500. The number one above INT64_MAX is refused instead of wrapping around.
    const CasoTexto casos[] = {
        {u"1.234,56", 2, 123456},
        {u"1234,56", 2, 123456},
        {u"0,01", 2, 1},
        {u"-5", 2, -500},
        {u"1234", 2, 123400},
        {u"1.234.567,891", 2, 123456789},      // third decimal drops
        {u"1.234.567,895", 2, 123456790},      // half rounds away from zero
        {u"-0,005", 2, -1},
        {u"0,0049999", 2, 0},                  // no double rounding through four places
        {u",5", 2, 50},
        {u"5,", 2, 500},
        {u"5,123456", 6, 5123456},
        {u"0,0000015", 6, 2},
        {u"9.223.372.036.854.775.807", 0, INT64_MAX},
        {u"9223372036854775808", 0, std::nullopt},
        {u"1234.56", 2, std::nullopt},         // a dot is never a decimal point here
        {u"12.34", 2, std::nullopt},
        {u"1.2345", 2, std::nullopt},
        {u"1,2,3", 2, std::nullopt},
        {u"", 2, std::nullopt},
        {u"-", 2, std::nullopt},
        {u"abc", 2, std::nullopt},
        {u"1e5", 2, std::nullopt},
        {u"R$ 5", 2, std::nullopt},
    };
    for (const auto& c : casos) {
        const auto v = TDecimalFixo::Parse(QStringView(c.texto), c.casas);
        SCOPED_TRACE(QString::fromUtf16(c.texto).toStdString());
        // ASSERT, so that the expected value below is not dereferenced when one side has a number
        // and the other has none.
        ASSERT_EQ(v.has_value(), c.unidades.has_value());
        if (v) {
            EXPECT_EQ(v->unidades(), *c.unidades);
            EXPECT_EQ(v->casas(), c.casas);
        }
    }
}

TEST(TDecimalFixo, ConvertsToCurrencyAndBack)
{
    // 5,123456 is 51234,56 in raw units of four places and becomes 51235. The next line falls
    // exactly on a half, -51234,5, and goes away from zero to -51235.
    EXPECT_EQ(TDecimalFixo(5123456, 6).toCurrency(), Currency::fromRaw(51235));
    EXPECT_EQ(TDecimalFixo(-5123450, 6).toCurrency(), Currency::fromRaw(-51235));
    EXPECT_EQ(TDecimalFixo(123456, 2).toCurrency(), Currency::fromCents(123456));
    // Raw 12345 is 1,2345, which is 123,45 cents and gives 123; raw -12350 lies on the half and
    // gives -124. Going to six places multiplies by 100 and loses nothing.
    EXPECT_EQ(TDecimalFixo::DeCurrency(Currency::fromRaw(12345), 2).unidades(), 123);
    EXPECT_EQ(TDecimalFixo::DeCurrency(Currency::fromRaw(-12350), 2).unidades(), -124);
    EXPECT_EQ(TDecimalFixo::DeCurrency(Currency::fromRaw(12345), 6).unidades(), 1234500);
    // INT64_MIN has no positive counterpart in 64 bits, so formatting cannot simply flip the sign
    // and print the rest.
    EXPECT_EQ(TDecimalFixo(INT64_MIN, 2).Formatar(true), u"-92.233.720.368.547.758,08"_s);
}

struct CasoFormato
{
    TFormatoNumero formato;
    int64_t unidades;
    // Places of the input, which may differ from those of the format: 5 with three places is 0,005
    // and shows as R$ 0,01.
    int casas;
    const char16_t* esperado;
};

TEST(TFormatoNumero, ShowsTheSharedFormats)
{
    // The minus sign stands before the currency symbol, oeSemSimbolo drops "R$ " or "%", and
    // exchange rates have no thousands dots, so 1234 shows as 1234,000000.
    const CasoFormato casos[] = {
        {TFormatoNumero::Moeda(), 123456, 2, u"R$ 1.234,56"},
        {TFormatoNumero::Moeda(), -123456789, 2, u"-R$ 1.234.567,89"},
        {TFormatoNumero::Moeda(), 0, 2, u"R$ 0,00"},
        {TFormatoNumero::Moeda(), 5, 3, u"R$ 0,01"},
        {TFormatoNumero::Moeda(oeSemSimbolo), 123456, 2, u"1.234,56"},
        {TFormatoNumero::Cambio(), 51234567, 6, u"51,234567"},
        {TFormatoNumero::Cambio(), 1234000000, 6, u"1234,000000"},
        {TFormatoNumero::PercentualDuasDecimais(), 150, 2, u"1,50%"},
        {TFormatoNumero::PercentualDuasDecimais(oeSemSimbolo), -150, 2, u"-1,50"},
        {TFormatoNumero::PercentualQuatroDecimais(), 123456, 4, u"12,3456%"},
        {TFormatoNumero::PercentualQuatroDecimais(oeSemSimbolo), 5, 4, u"0,0005"},
    };
    // Reading back gives the rounded value, so the expected one is brought to the format's places
    // first: 5 with three places becomes 1 with two.
    for (const auto& c : casos) {
        EXPECT_EQ(c.formato.Formatar(TDecimalFixo(c.unidades, c.casas)), QString::fromUtf16(c.esperado));
        // What is shown reads back as the same value.
        EXPECT_EQ(c.formato.Interpretar(QString::fromUtf16(c.esperado)),
                  TDecimalFixo(c.unidades, c.casas).comCasas(c.formato.casas));
    }
    // No value shows as empty text, not as zero.
    EXPECT_EQ(TFormatoNumero::Moeda().Formatar(std::nullopt), QString());
}

struct CasoDigitado
{
    const char* digitado;
    std::optional<int64_t> centavos;  // nullopt: the edit stays null
    const char16_t* exibido;
};

TEST(TCurrencyEdit, TypedMoneyIsExact)
{
    // The edit is more lenient than TDecimalFixo::Parse: "1234.56" is refused there, but here the
    // dot typed after four digits turns into the decimal comma. In "12x3" the x is dropped and 123
    // remains, that is 12300 cents.
    const CasoDigitado casos[] = {
        {"1.234,56", 123456, u"R$ 1.234,56"},
        {"0,01", 1, u"R$ 0,01"},
        {"-5", -500, u"-R$ 5,00"},
        {"1234", 123400, u"R$ 1.234,00"},
        {"1.234.567,891", 123456789, u"R$ 1.234.567,89"},
        {"1234.56", 123456, u"R$ 1.234,56"},   // a foreign decimal point becomes ","
        {"1.5", 150, u"R$ 1,50"},               // an unfinished group is the decimals
        {"abc", std::nullopt, u""},
        {"12x3", 12300, u"R$ 123,00"},          // the letter is refused, the digits stay
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        TCurrencyEdit edit;
        TConfiguradorEdit::Moeda(&edit);
        // Sent key by key, so the edit also has to cope with each unfinished text on the way, such
        // as "1.2" before "1.234,56".
        QTest::keyClicks(&edit, QString::fromLatin1(c.digitado));
        QTest::keyClick(&edit, Qt::Key_Return);
        ASSERT_EQ(!edit.isNull(), c.centavos.has_value());
        if (c.centavos) {
            EXPECT_EQ(edit.value(), Currency::fromCents(*c.centavos));
        }
        EXPECT_EQ(edit.text(), QString::fromUtf16(c.exibido));
    }
}

TEST(TCurrencyEdit, PostsEveryKeystrokeAndReplacesTheShownValue)
{
    TCurrencyEdit edit;
    edit.setValue(Currency::fromCents(999));
    EXPECT_EQ(edit.text(), u"R$ 9,99"_s);
    int avisos = 0;
    // Connected after setValue, so the counter sees the keystrokes alone.
    QObject::connect(&edit, &TCurrencyEdit::valueChanged, [&] { ++avisos; });
    // The first key replaces "R$ 9,99" instead of adding to it. The value is 1 and then 12, which
    // makes two notifications.
    QTest::keyClicks(&edit, u"12"_s);
    EXPECT_EQ(edit.value(), Currency::fromUnits(12));
    EXPECT_EQ(avisos, 2);
    // The text stays as typed until Return formats it.
    EXPECT_EQ(edit.text(), u"12"_s);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), u"R$ 12,00"_s);
}

TEST(TCurrencyEdit, EmptyIsNullUnlessNotNull)
{
    TCurrencyEdit nulavel;
    TCurrencyEdit obrigatorio;
    // From here on an empty edit stands for zero, which shows at once as "R$ 0,00".
    TConfiguradorEdit::NotNull({&obrigatorio});
    EXPECT_TRUE(nulavel.isNull());
    EXPECT_FALSE(obrigatorio.isNull());
    EXPECT_EQ(obrigatorio.text(), u"R$ 0,00"_s);
    for (TCurrencyEdit* e : {&nulavel, &obrigatorio}) {
        e->setValue(Currency::fromUnits(3));
        QTest::keyClick(e, Qt::Key_Backspace);  // typing over the shown value selects it all
        QTest::keyClick(e, Qt::Key_Return);
    }
    EXPECT_TRUE(nulavel.isNull());
    EXPECT_EQ(nulavel.text(), QString());
    EXPECT_FALSE(obrigatorio.isNull());
    EXPECT_EQ(obrigatorio.value(), Currency());
    EXPECT_EQ(obrigatorio.text(), u"R$ 0,00"_s);
}

TEST(TCurrencyEdit, UnfinishedTextFallsBackToTheLastValue)
{
    TCurrencyEdit edit;
    QTest::keyClicks(&edit, u"12.34"_s);  // "12.34" can not become a grouped number
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.value(), Currency::fromCents(1234));
    // Neither dot closes a group of three digits. The checks leave open which value results and
    // ask that there is one and that the text shown matches it.
    QTest::keyClicks(&edit, u"1.2.3"_s);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_FALSE(edit.isNull());
    EXPECT_EQ(edit.text(), edit.formato().Formatar(edit.valorDecimal()));
}

TEST(TCurrencyEdit, ExchangeRateKeepsSixPlaces)
{
    TCurrencyEdit edit;
    TConfiguradorEdit::Cambio(&edit);
    QTest::keyClicks(&edit, u"5,123456"_s);
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_TRUE(edit.valorDecimal());
    EXPECT_EQ(*edit.valorDecimal(), TDecimalFixo(5123456, 6));
    EXPECT_EQ(edit.valorDecimal()->unidades(), 5123456);
    EXPECT_EQ(edit.text(), u"5,123456"_s);
    // value() has the four places of Currency, so 5,123456 comes out as raw 51235; valorDecimal()
    // is the one that keeps all six.
    EXPECT_EQ(edit.value(), Currency::fromRaw(51235));
}

TEST(TCurrencyEdit, Percentages)
{
    // The configuring functions also have an overload for table columns; the pointer type declared
    // here selects the one for an edit.
    struct Caso { void (*configurar)(TCurrencyEdit*, TOpcoesConfiguradorEdit); TOpcoesConfiguradorEdit opcoes;
                  const char16_t* digitado; const char16_t* exibido; };
    // The number typed is the percentage itself, not a fraction: 1,5 shows as 1,50%. Extra places
    // round, so 1,505 gives 1,51 and 12,34567 gives 12,3457.
    const Caso casos[] = {
        {&TConfiguradorEdit::PercentualDuasDecimais, {}, u"1,5", u"1,50%"},
        {&TConfiguradorEdit::PercentualDuasDecimais, oeSemSimbolo, u"1,505", u"1,51"},
        {&TConfiguradorEdit::PercentualQuatroDecimais, {}, u"12,34567", u"12,3457%"},
        {&TConfiguradorEdit::PercentualQuatroDecimais, oeSemSimbolo, u"100", u"100,0000"},
    };
    for (const auto& c : casos) {
        TCurrencyEdit edit;
        c.configurar(&edit, c.opcoes);
        QTest::keyClicks(&edit, QString::fromUtf16(c.digitado));
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.text(), QString::fromUtf16(c.exibido));
    }
}

TEST(TDelegateNumero, GridColumnsShowTheSharedFormats)
{
    // One column for each kind of value a model may deliver: a Currency, a double and a
    // TDecimalFixo. The double 0.1 has no exact binary form and must still show as 0,10%.
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, 0), QVariant::fromValue(Currency::fromCents(123456)));
    model.setData(model.index(0, 1), 0.1);
    model.setData(model.index(0, 2), QVariant::fromValue(TDecimalFixo(5123456, 6)));
    QTableView view;
    view.setModel(&model);
    TConfiguradorEdit::Moeda(&view, 0, oeSemSimbolo);
    TConfiguradorEdit::PercentualDuasDecimais(&view, 1);
    TConfiguradorEdit::Cambio(&view, 2);
    const auto texto = [&](int col) {
        // The cast is unchecked and relies on the calls above having given each of these columns a
        // TDelegateNumero.
        auto* d = static_cast<TDelegateNumero*>(view.itemDelegateForColumn(col));
        return d->displayText(model.index(0, col).data(), QLocale());
    };
    EXPECT_EQ(texto(0), u"1.234,56"_s);
    EXPECT_EQ(texto(1), u"0,10%"_s);
    EXPECT_EQ(texto(2), u"5,123456"_s);
    // An empty cell has no value, which is kept apart from zero.
    EXPECT_EQ(TDelegateNumero::ValorDe(QVariant(), 2), std::nullopt);
}

// A record with a money field and two exchange-rate fields (decimal text and currency).
void PrepararValores(TClientDataSet& ds)
{
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"CAMBIO"_s, TFieldType::ftFMTBcd);
    ds.FieldDefs().Add(u"CAMBIO_MOEDA"_s, TFieldType::ftCurrency);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(999));
    // Field text uses a dot as decimal sign, unlike the text on the screen. CAMBIO_MOEDA is left
    // unset.
    ds.FieldByName(u"CAMBIO"_s).setValue(u"4.5"_s);
    // Posting returns the dataset to browse, which lets the tests see a keystroke move it to edit.
    ds.Post();
}

TEST(TCurrencyEdit, TypedMoneyReachesTheBoundFieldExactly)
{
    TClientDataSet ds;
    PrepararValores(ds);
    TCurrencyEdit valor;
    valor.setDataBinding(&ds, u"VALOR"_s);
    // Bound straight to the dataset, the edit gets the field's value through this explicit call.
    valor.LerCampo();
    EXPECT_EQ(valor.text(), u"R$ 9,99"_s);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse); // reading writes nothing

    QTest::keyClicks(&valor, u"1.234,56"_s);
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit); // posted while typing
    QTest::keyClick(&valor, Qt::Key_Return);
    // 1234,56 times 10000, as raw values count four decimal places.
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency().raw(), 12345600);
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), *Currency::parse(u"1234.56"));

    // Six places reach a decimal field whole, and a currency field rounded to its four.
    TCurrencyEdit cambio, cambioMoeda;
    // Configured before the field is read, so 4.5 appears with six places.
    TConfiguradorEdit::Cambio(&cambio);
    TConfiguradorEdit::Cambio(&cambioMoeda);
    cambio.setDataBinding(&ds, u"CAMBIO"_s);
    cambioMoeda.setDataBinding(&ds, u"CAMBIO_MOEDA"_s);
    cambio.LerCampo();
    EXPECT_EQ(cambio.text(), u"4,500000"_s);
    for (TCurrencyEdit* e : {&cambio, &cambioMoeda}) {
        e->selectAll();
        QTest::keyClicks(e, u"5,123456"_s);
        QTest::keyClick(e, Qt::Key_Return);
    }
    EXPECT_EQ(ds.FieldByName(u"CAMBIO"_s).Value().toString(), u"5.123456"_s);
    EXPECT_EQ(ds.FieldByName(u"CAMBIO_MOEDA"_s).AsCurrency(), Currency::fromRaw(51235));

    // Emptied, the field becomes null.
    valor.selectAll();
    // No Return follows: the keystroke that empties the edit is enough to make the field null.
    QTest::keyClick(&valor, Qt::Key_Backspace);
    EXPECT_TRUE(ds.FieldByName(u"VALOR"_s).IsNull());
}

// Bound through a data source, the first keystroke puts the record in edit; the field's old value
// read back then must not replace what is being typed.
TEST(TCurrencyEdit, TypingIntoABrowsedRecordThroughADataSourceKeepsTheTyping)
{
    TClientDataSet ds;
    PrepararValores(ds);
    TDataSource fonte;
    fonte.SetDataSet(&ds);
    TCurrencyEdit valor;
    // Unlike the direct binding above, this one fills the edit without a call to LerCampo.
    new TDataBinding(&valor, &fonte, u"VALOR"_s);
    EXPECT_EQ(valor.text(), u"R$ 9,99"_s);
    ASSERT_EQ(ds.State(), TDataSetState::dsBrowse);
    valor.setFocus();
    valor.selectAll();
    QTest::keyClicks(&valor, u"1.234,56"_s);
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    // Still without "R$ ", since Return has not been pressed. Reading the old value back would
    // have put "R$ 9,99" here.
    EXPECT_EQ(valor.text(), u"1.234,56"_s);
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), *Currency::parse(u"1234.56"));

    // A rule of the record that rewrites the value still shows.
    ds.FieldByName(u"VALOR"_s).OnChange = [](TField& f) {
        if (f.AsCurrency() > Currency::fromCents(100000))
            f.setAsCurrency(Currency::fromCents(100000));
    };
    valor.selectAll();
    QTest::keyClicks(&valor, u"5000"_s);
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), Currency::fromCents(100000));
    QTest::keyClick(&valor, Qt::Key_Return);
    EXPECT_EQ(valor.text(), u"R$ 1.000,00"_s);
}

TEST(TDelegateNumero, GridCellTypedOverADataSetIsExact)
{
    TClientDataSet ds;
    PrepararValores(ds);
    TDataSetModel model(&ds);
    QTableView view;
    view.setModel(&model);
    TConfiguradorEdit::Moeda(&view, 0);
    TConfiguradorEdit::Cambio(&view, 1);
    view.show();

    // Opens the cell's editor, checks the value it starts with, types over it and waits until it
    // is committed and destroyed. The starting value is given in the column's places: 9,99 as 999
    // with two, 4.5 as 4500000 with six.
    const auto digitar = [&](int coluna, const QString& texto, const TDecimalFixo& inicial) {
        const QModelIndex celula = model.index(0, coluna);
        view.setCurrentIndex(celula);
        view.edit(celula);
        auto* editor = view.findChild<TCurrencyEdit*>();
        // An ASSERT in a lambda needs a void return type and leaves the lambda alone, not the
        // whole test.
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->valorDecimal(), inicial); // the field's own value, not a double's
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return); // commits through a queued call
        QCoreApplication::processEvents();
        // Deferred deletes are sent explicitly so that the closed editor is gone; otherwise
        // findChild could return it again for the next cell.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    digitar(0, u"1.234,56"_s, TDecimalFixo(999, 2));
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency().raw(), 12345600);
    digitar(1, u"5,123456"_s, TDecimalFixo(4500000, 6));
    EXPECT_EQ(ds.FieldByName(u"CAMBIO"_s).Value().toString(), u"5.123456"_s);
    // Back in browse, so committing the cells also posted the record and did not leave it in edit.
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    auto* moeda = static_cast<TDelegateNumero*>(view.itemDelegateForColumn(0));
    EXPECT_EQ(moeda->displayText(model.index(0, 0).data(), QLocale()), u"R$ 1.234,56"_s);
}

TEST(TDecimalFixo, FieldValuesInAndOut)
{
    // Field text has the opposite rules to typed text: the dot is the decimal sign, so "5.123" is
    // a little over five and gives 512 with two places, and a comma is refused.
    EXPECT_EQ(TDecimalFixo::DeCampo(u"-1234.567891"_s, 6), TDecimalFixo(-1234567891, 6));
    EXPECT_EQ(TDecimalFixo::DeCampo(u"5.123"_s, 2), TDecimalFixo(512, 2)); // never a grouped thousand
    EXPECT_EQ(TDecimalFixo::DeCampo(u"1,5"_s, 2), std::nullopt);
    EXPECT_EQ(TDecimalFixo::DeCampo(QVariant::fromValue(Currency::fromCents(1)), 2), TDecimalFixo(1, 2));
    EXPECT_EQ(TDecimalFixo::DeCampo(QVariant(), 2), std::nullopt);
    // With two places the field receives a Currency. The six places on the next line exceed what
    // Currency can hold, and the value goes out as text with a dot.
    EXPECT_EQ(TDecimalFixo::ParaCampo(TDecimalFixo(123456, 2)).value<Currency>(), Currency::fromCents(123456));
    EXPECT_EQ(TDecimalFixo::ParaCampo(TDecimalFixo(-5123456, 6)).toString(), u"-5.123456"_s);
    // No value becomes a null variant, which is how an emptied edit can clear its field.
    EXPECT_TRUE(TDecimalFixo::ParaCampo(std::nullopt).isNull());
}

} // namespace
