/*
 * Checks how the grids compare, format, edit and colour values, mostly by running tables of input
 * and expected output through one loop. A value is followed in both directions: from the stored
 * value to the shown text, and from the text in an editor back to the value for the field. The
 * last test joins the two over a dataset, through a delegate and a model. The repository is one
 * instance shared by the tests that use it, so they only read from it. Widgets, palette and
 * clipboard need a QApplication to exist before the tests start.
 */
#include "GridTestData.h"

#include "data/ValidationError.h"
#include "forms/FormatoExibicao.h"
#include "forms/GridComparadorTexto.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemDelegate.h"
#include "platform/DataSetModel.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemCheckGroup.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemMascara.h"
#include "forms/ui/EditItemMemo.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/cxControlsStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Comparar must give the same answer as the slower reference CompararColator, so random pairs go
// through both, with and without case. The fixed seed repeats the same texts in each run, which
// makes a failure reproducible.
TEST(GridComparadorTexto, TheAsciiTableOrdersAsTheCollator)
{
    // Random printable ASCII texts, many of them sharing prefixes and differing in case only.
    QRandomGenerator gerador(20260317);
    // The cut at 20 keeps Ã as the last letter and drops é, so some texts hold a character outside
    // ASCII and are compared as well.
    const QString letras = u"aAbB zZ09-_.,;'!~%(Ãé"_s.left(20);
    auto texto = [&] {
        QString s;
        // The upper bound is exclusive: lengths run from 0 to 5, so empty texts and equal pairs
        // come up too.
        const int n = int(gerador.bounded(0, 6));
        for (int i = 0; i < n; ++i)
            s += letras[qsizetype(gerador.bounded(0, int(letras.size())))];
        return s;
    };
    for (bool ci : {true, false}) {
        const TGridComparadorTexto c(ci);
        for (int i = 0; i < 4000; ++i) {
            const QString a = texto(), b = texto();
            // The results must be equal as numbers, not just in sign. ASSERT ends the test at the
            // first differing pair, which keeps thousands of repeated failures out of the log.
            ASSERT_EQ(c.Comparar(a, b), c.CompararColator(a, b)) << a.toStdString() << " x " << b.toStdString() << " ci " << ci;
        }
    }
    const TGridComparadorTexto ci(true);
    // Ignoring case does not ignore accents: "joão" equals "JOÃO", but "Joao" comes before "João".
    // A text that is a prefix of another comes first.
    EXPECT_EQ(ci.Comparar(u"joão"_s, u"JOÃO"_s), 0);
    EXPECT_LT(ci.Comparar(u"Joao"_s, u"João"_s), 0);
    EXPECT_LT(ci.Comparar(u"Ana"_s, u"ana paula"_s), 0);
    std::vector<unsigned> ranks;
    // Classificar writes one rank per text in input order and returns how many different ranks
    // there are. "A" and "a" tie at 0, "Á" gets 1 and "b" gets 2 with no gap after the tie, hence
    // 3.
    EXPECT_EQ(ci.Classificar({u"b"_s, u"A"_s, u"a"_s, u"Á"_s}, ranks), 3u);
    EXPECT_EQ(ranks, (std::vector<unsigned>{2, 0, 0, 1}));
}

struct TCasoFormato
{
    const char* valor; // money text
    const char* formato;
    const char* esperado;
};

// Sections are split by semicolons: positive, negative, zero. With one section a negative value
// gets its minus sign by itself, as in "-1.005" to "-1,01"; with a negative section the sign comes
// from that section's text. In the format a comma asks for grouping and a point marks the
// decimals, while the output uses the Brazilian signs. "%" is plain text and does not multiply by
// 100.
TEST(FormatoExibicao, SectionsDigitsGroupsAndTextExactly)
{
    const TCasoFormato casos[] = {
        {"1234.5678", "R$ ,0.0000;-R$ ,0.0000", "R$ 1.234,5678"},
        {"-1234.5678", "R$ ,0.0000;-R$ ,0.0000", "-R$ 1.234,5678"},
        {"1.5", "0.00%", "1,50%"},
        {"1.005", "0.00", "1,01"},   // half away from zero
        {"-1.005", "0.00", "-1,01"},
        {"2.5", "0", "3"},
        {"7.25", "00.0000%", "07,2500%"},
        {"-3.1", "0.00;-0.00", "-3,10"},
        {"0", "0.00;-0.00;zero", "zero"},
        {"1234567.891", ",0.00##", "1.234.567,891"},
        {"12", "0 vendas", "12 vendas"},
        {"3", "\"Total: \"0", "Total: 3"},
        {"0.5", "#.##", ",5"},
    };
    for (const TCasoFormato& c : casos)
        EXPECT_EQ(TFormatoExibicao::Formatar(QVariant::fromValue(*Currency::parse(QString::fromLatin1(c.valor))),
                                             QString::fromUtf8(c.formato)),
                  QString::fromUtf8(c.esperado))
            << c.valor << " " << c.formato;
    // Integers take the same formats as money, and a null value gives an empty text instead of a
    // formatted zero. Casas counts the decimals of a format, here 4 although both sections have
    // them.
    EXPECT_EQ(TFormatoExibicao::Formatar(QVariant(qlonglong(1234567)), u",0"_s), u"1.234.567"_s);
    EXPECT_EQ(TFormatoExibicao::Formatar(QVariant(), u"0.00"_s), QString());
    EXPECT_EQ(TFormatoExibicao::Casas(u"R$ ,0.0000;-R$ ,0.0000"_s), 4);
}

TEST(DmRepositorioDx, EveryItemOfTheTableWithItsSettings)
{
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    const char* nomes[] = {
        "cxEditRepositoryDateItem", "cxEditRepositoryCurrencyItemDinheiro", "cxEditRepositoryCurrencyItemPercentual",
        "cxEditRepositoryCheckBoxItem", "cxEditRepositoryColorComboBox", "cxEditRepositoryMemoLog",
        "cxEditRepositoryComboBoxItemMeses", "cxEditRepositoryComboBoxItemHoras", "cxEditRepositoryMaskItemHora",
        "cxEditRepositoryCheckGroupSemanaAbreviada", "cxEditRepositoryTimeHHMM", "cxEditRepositoryMaskItemCEP",
        "cxEditRepositoryMaskItemEMAIL", "cxEditRepositoryImageComboBoxItemSexo",
        "cxEditRepositoryCurrencyItemPercentual4CasasDecimais", "cxEditRepositoryImageComboBoxItemMeses",
        "cxEditRepositoryComboBoxItemPeriodicidade", "cxEditRepositoryCurrencyItem2CasasDecimais",
        "cxEditRepositoryMaskItemTelefone", "cxEditRepositoryCurrencyItemDinheiro4CasasDecimais",
        "cxEditRepositoryCheckBoxItemBoolean", "cxEditRepositoryMaskItemApenasNumerosSemPontuacao",
        "cxEditRepositoryCheckBoxItemReadOnly", "cxEditRepositoryCurrencyItemPercentual6CasasDecimais",
        "cxEditRepositoryImageComboBoxItemValidacao", "cxEditRepositoryImageComboBoxItemSexoSomenteImagem",
        "cxEditRepositoryCurrencyItemDinheiroNotNull", "cxEditRepositoryCurrencyItem2CasasDecimaisNotNull",
    };
    for (const char* n : nomes)
        EXPECT_TRUE(r.Item(QString::fromLatin1(n))) << n;
    // The loop finds names that are missing from the repository; the count finds the reverse, an
    // item added there but not to this list.
    EXPECT_EQ(r.NomesItens().size(), qsizetype(std::size(nomes)));

    // The parse result is dereferenced unchecked, so the lambda may only be given texts that
    // parse, with a point as the decimal sign.
    auto moeda = [](const QVariant& v) { return QVariant::fromValue(*Currency::parse(v.toString())); };
    EXPECT_EQ(r.cxEditRepositoryCurrencyItemDinheiro->DisplayText(moeda(u"-1234.5"_s)), u"-R$ 1.234,50"_s);
    EXPECT_EQ(r.cxEditRepositoryCurrencyItemPercentual->DisplayText(moeda(u"12.5"_s)), u"12,50%"_s);
    // This format rounds to four decimals and pads the whole part to two digits: 2.34567 becomes
    // 02,3457.
    EXPECT_EQ(r.cxEditRepositoryCurrencyItemPercentual4CasasDecimais->DisplayText(moeda(u"2.34567"_s)), u"02,3457%"_s);
    EXPECT_EQ(r.cxEditRepositoryCurrencyItem2CasasDecimais->DisplayText(moeda(u"-7"_s)), u"-7,00"_s);
    EXPECT_EQ(r.cxEditRepositoryCurrencyItemDinheiro4CasasDecimais->DisplayText(moeda(u"-0.0001"_s)), u"-R$ 0,0001"_s);
    // Percentages above 100 are refused.
    EXPECT_THROW(r.cxEditRepositoryCurrencyItemPercentual->ValueForField(moeda(u"100.01"_s), nullptr), EValidationError);
    // The limit itself is still accepted: 100 passes where 100.01 throws.
    EXPECT_EQ(r.cxEditRepositoryCurrencyItemPercentual->ValueForField(moeda(u"100"_s), nullptr).value<Currency>(),
              Currency::fromUnits(100));
    // Not nullable: empty gives zero.
    EXPECT_EQ(r.cxEditRepositoryCurrencyItemDinheiroNotNull->ValueForField(QVariant(), nullptr).value<Currency>(), Currency());
    // The same empty input stays null in the nullable item, so an empty field is not turned into
    // zero.
    EXPECT_TRUE(r.cxEditRepositoryCurrencyItemDinheiro->ValueForField(QVariant(), nullptr).isNull());

    EXPECT_TRUE(r.cxEditRepositoryCheckBoxItem->ImmediatePost());
    // ValueOnClick answers the value that a click would store. A null counts as unchecked, so its
    // first click gives "1". The boolean item works with true and false instead of texts, and the
    // read-only item answers an invalid variant, meaning that there is nothing to store.
    EXPECT_EQ(r.cxEditRepositoryCheckBoxItem->ValueOnClick(u"0"_s).toString(), u"1"_s);
    EXPECT_EQ(r.cxEditRepositoryCheckBoxItem->ValueOnClick(QVariant()).toString(), u"1"_s);
    EXPECT_EQ(r.cxEditRepositoryCheckBoxItemBoolean->ValueOnClick(true), QVariant(false));
    EXPECT_FALSE(r.cxEditRepositoryCheckBoxItemReadOnly->ValueOnClick(u"0"_s).isValid());

    EXPECT_EQ(r.cxEditRepositoryComboBoxItemMeses->Items().size(), 12);
    EXPECT_TRUE(r.cxEditRepositoryComboBoxItemMeses->ImmediatePost());
    EXPECT_EQ(r.cxEditRepositoryComboBoxItemHoras->Items().front(), u"00"_s);
    EXPECT_FALSE(r.cxEditRepositoryComboBoxItemHoras->FixedList());
    EXPECT_EQ(r.cxEditRepositoryComboBoxItemPeriodicidade->Items().back(), u"Anual"_s);
    // Each place of the text is one weekday, starting on Sunday: the ones in places 2 and 6 give
    // Monday and Friday, listed by their short names.
    EXPECT_EQ(r.cxEditRepositoryCheckGroupSemanaAbreviada->DisplayText(u"0100010"_s), u"Seg, Sex"_s);
    EXPECT_EQ(r.cxEditRepositoryImageComboBoxItemSexo->DisplayText(u"F"_s), u"Feminino"_s);
    EXPECT_EQ(r.cxEditRepositoryImageComboBoxItemMeses->DisplayText(3), u"Março"_s);
    EXPECT_TRUE(r.cxEditRepositoryImageComboBoxItemMeses->ClearKey());
    EXPECT_FALSE(r.cxEditRepositoryImageComboBoxItemValidacao->ShowDescriptions());
    // Hiding the descriptions does not remove them: DisplayText still answers the text.
    EXPECT_EQ(r.cxEditRepositoryImageComboBoxItemValidacao->DisplayText(true), u"Válido"_s);
    EXPECT_TRUE(r.cxEditRepositoryMemoLog->ReadOnly());

    // Color, TextColor and Font can be unset, so this checks that a colour is present, not which
    // one it is.
    EXPECT_TRUE(r.Style(u"cxStyleEdicaoGrid"_s)->Color());
    EXPECT_EQ(*r.cxStyleVermelho.TextColor(), QColor(Qt::red));
    EXPECT_TRUE(r.cxStyleLink.Font()->underline());
    EXPECT_TRUE(r.cxStyleNegritoRiscado.Font()->strikeOut() && r.cxStyleNegritoRiscado.Font()->bold());
    EXPECT_EQ(r.LayoutLook(u"dxLayoutSkinLookAndFeelMaior"_s)->TamanhoFonte, 10);
    EXPECT_TRUE(r.dxLayoutSkinLookAndFeelSemMargem.SemMargemRaiz);
    EXPECT_EQ(r.dxPSEngineController.PreviewDialogStyle, u"Advanced"_s);
    EXPECT_EQ(r.cxDefaultEditStyleController.Fonte.family(), u"Tahoma"_s);
}

// One mask in its stored form, the Qt mask it must turn into, and a complete text with the value
// it stands for.
struct TCasoMascara
{
    const char* mascara;
    const char* qt;
    const char* digitado; // as the editor shows it
    const char* valor;
};

TEST(EditItemMascara, MasksConvertAndKeepOnlyTheTypedCharacters)
{
    // After the mask come two fields: 1 stores the literals with the value and 0 leaves them out,
    // then the character for blanks. The digits 9 and 0 swap places in the Qt mask, because 9 is
    // the optional digit in the stored form and the required one in Qt.
    const TCasoMascara casos[] = {
        {"!99999\\-999;0; ", "00000-000; ", "01310-100", "01310100"},
        {"!\\(99\\) 99999-9999;0; ", "(00) 00000-0000; ", "(11) 98765-4321", "11987654321"},
        {"!00:00;0;_", "99:99;_", "08:30", "0830"},
        {"!00/00/0000;1;_", "99/99/9999;_", "31/12/2026", "31/12/2026"},
    };
    for (const TCasoMascara& c : casos) {
        TEditItemMascara item(QString::fromLatin1(c.mascara));
        EXPECT_EQ(item.MascaraQt(), QString::fromLatin1(c.qt)) << c.mascara;
        // For a completely filled mask the two conversions are inverses, so a value that is loaded
        // and saved unedited does not change.
        EXPECT_EQ(item.ValorDoTexto(QString::fromLatin1(c.digitado)), QString::fromLatin1(c.valor)) << c.mascara;
        EXPECT_EQ(item.TextoDoValor(QString::fromLatin1(c.valor)), QString::fromLatin1(c.digitado)) << c.mascara;
    }
    // What an editor with the mask gives while not all is typed: its text leaves the blanks out
    // and keeps the literals; nothing typed is no value, literals stored or not.
    const struct { const char* mascara; const char* texto; const char* valor; } parciais[] = {
        {"!999.999.999-99;0;_", "..-", ""},
        {"!999.999.999-99;0;_", "123.4.-", "1234"},
        {"!99.999.999/9999-99;0;_", "12.345.678/0001-95", "12345678000195"},
        {"!99999-999;0;_", "-", ""},
        {"!00/00/0000;1;_", "//", ""},
        {"!00/00/0000;1;_", "31/1/", "31/1/"},
    };
    // With literals left out, "123.4.-" gives "1234". With literals stored, "31/1/" is kept as it
    // stands, but "//" gives an empty value since no digit was typed.
    for (const auto& c : parciais) {
        TEditItemMascara item(QString::fromLatin1(c.mascara));
        EXPECT_EQ(item.ValorDoTexto(QString::fromLatin1(c.texto)), QString::fromLatin1(c.valor)) << c.mascara << " " << c.texto;
    }
    {
        TEditItemMascara item(u"!999.999.999-99;0;_"_s);
        QLineEdit e;
        // The same partial case with a real QLineEdit, to confirm that its text() has the form
        // assumed in the table above. After clear() only the literals are left, and they must
        // count as empty.
        e.setInputMask(item.MascaraQt());
        QTest::keyClicks(&e, u"1234"_s);
        EXPECT_EQ(item.ValorDoTexto(e.text()), u"1234"_s) << e.text().toStdString();
        e.clear();
        EXPECT_EQ(item.ValorDoTexto(e.text()), QString()) << e.text().toStdString();
    }
    TEditItemMascara numeros(u"\\d+"_s, TEditItemMascara::tmExpressaoRegular);
    std::unique_ptr<QWidget> editor(numeros.CreateEditor(nullptr));
    auto* e = static_cast<QLineEdit*>(editor.get());
    // A refused key is dropped and the typing goes on: "a" and "." vanish and the digits close up
    // to "1234".
    QTest::keyClicks(e, u"12a3.4"_s);
    EXPECT_EQ(e->text(), u"1234"_s);
}

// A CNPJ's mask: letters or digits in the 12 first places, upper-cased, digits in the last two.
// Qt's own mask takes any letter and upper-cases "ı" to I and "ſ" to S: those are refused.
TEST(EditItemMascara, LettersOfADocumentAreAsciiAndUpperCasedTypedOrPasted)
{
    // In this mask ">" upper-cases what follows, "a" takes a letter or digit and "9" takes a
    // digit.
    const TEditItemMascara item(u"!>aa.aaa.aaa/aaaa-99;0;_"_s);
    // Key code 0 leaves the character only in the event's text, so characters without a key of
    // their own, such as the dotless i, also reach the editor.
    const auto digitar = [](QLineEdit& e, const QString& texto) {
        for (const QChar c : texto) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&e, &tecla);
        }
    };
    struct Caso
    {
        const char* nome;
        QString texto;
        bool colar;
        QString mostrado;
        QString valor;
    };
    // A skipped character leaves no gap. With the dotless i dropped, "B" moves into the third
    // place and the rest follow it, so 13 characters fill 14 places and the last check digit stays
    // blank.
    const Caso casos[] = {
        {"typed", u"12abc34501de35"_s, false, u"12.ABC.345/01DE-35"_s, u"12ABC34501DE35"_s},
        {"typed digits", u"12345678000195"_s, false, u"12.345.678/0001-95"_s, u"12345678000195"_s},
        {"typed with marks", u"12.ABC.345/01DE-35"_s, false, u"12.ABC.345/01DE-35"_s, u"12ABC34501DE35"_s},
        {"pasted bare", u"12abc34501de35"_s, true, u"12.ABC.345/01DE-35"_s, u"12ABC34501DE35"_s},
        {"pasted formatted", u"17.BR6.JFD/5DMR-67"_s, true, u"17.BR6.JFD/5DMR-67"_s, u"17BR6JFD5DMR67"_s},
        // A letter in the check digits is not taken.
        {"letters in the check digits", u"12ABC34501DEAB"_s, false, u"12.ABC.345/01DE-"_s, u"12ABC34501DE"_s},
        // Dotless i and long s are skipped when typed; a paste holding one is refused whole.
        {"dotless i typed", u"12\u0131BC34501DE10"_s, false, u"12.BC3.450/1DE1-0"_s, u"12BC34501DE10"_s},
        {"long s pasted", u"12\u017FBC34501DE48"_s, true, u"../-"_s, QString()},
        {"Arabic-Indic digit typed", u"1\u06612"_s, false, u"12../-"_s, u"12"_s},
    };
    for (const Caso& c : casos) {
        QLineEdit e;
        item.Aplicar(&e);
        e.show();
        // Typing and pasting start at the cursor, so it has to stand on the first place of the
        // mask.
        e.setCursorPosition(0);
        if (c.colar) {
            QApplication::clipboard()->setText(c.texto);
            e.paste();
        } else {
            digitar(e, c.texto);
        }
        EXPECT_EQ(e.text(), c.mostrado) << c.nome;
        EXPECT_EQ(item.ValorDoTexto(e.text()), c.valor) << c.nome;
    }
    // A stored value shows in its places.
    EXPECT_EQ(item.TextoDoValor(u"12ABC34501DE35"_s), u"12.ABC.345/01DE-35"_s);
    // Masks of digits only get no validator: nothing changes for them.
    QLineEdit cpf;
    // The item is a temporary that is gone after this statement; what Aplicar put on the editor
    // has to outlast it.
    TEditItemMascara(u"!999.999.999-99;0;_"_s).Aplicar(&cpf);
    EXPECT_EQ(cpf.validator(), nullptr);
    EXPECT_EQ(cpf.inputMask(), u"000.000.000-00;_"_s);
}

TEST(cxControlsStyle, SelectionStylesKeepTheCellsTextColourAndFont)
{
    TcxControlsStyle estilos;
    TGridTableView a, b;
    const QColor selecao = QApplication::palette().color(QPalette::Highlight);
    EXPECT_EQ(*estilos.ConfigurarEstiloPadrao(&a, nullptr)->Color(), selecao);
    TGridStyle vermelho(std::nullopt, QColor(Qt::red));
    const TGridStyle* s = estilos.ConfigurarEstiloPadrao(&a, &vermelho);
    EXPECT_EQ(*s->Color(), selecao);
    EXPECT_EQ(*s->TextColor(), QColor(Qt::red));
    // One style per view, taken again by the next cell.
    TGridStyle azul(std::nullopt, QColor(Qt::blue));
    // Both methods hand out the view's one style object and overwrite it, so s now shows blue
    // where it showed red. A caller must use the style before asking for the next cell's.
    EXPECT_EQ(estilos.ConfigurarEstiloLinhaSelecionada(&a, azul), s);
    EXPECT_EQ(*s->TextColor(), QColor(Qt::blue));
    EXPECT_NE(estilos.ConfigurarEstiloLinhaSelecionada(&b, azul), s);
}

} // namespace

namespace {
TEST(EditItemDelegate, RepositoryItemsServePlainItemViewsOverADataset)
{
    TVendasTeste dados;
    TDataSetModel modelo(&dados.ds);
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    TEditItemDelegate dinheiro(r.cxEditRepositoryCurrencyItemDinheiro, nullptr);
    QStyleOptionViewItem opcao;
    // Model rows count from 0 and RecNo from 1, so row 5 is the record that setRecNo(6) selects
    // below. Column 3 is VALOR.
    const QModelIndex valor = modelo.index(5, 3);
    dinheiro.initStyleOption(&opcao, valor);
    EXPECT_EQ(opcao.text, u"R$ 1.234,56"_s);
    EXPECT_TRUE(opcao.displayAlignment & Qt::AlignRight);
    // The editor writes the exact value back through the model (Edit, set, Post).
    std::unique_ptr<QWidget> editor(dinheiro.createEditor(nullptr, opcao, valor));
    dinheiro.setEditorData(editor.get(), valor);
    auto* e = static_cast<QLineEdit*>(editor.get());
    e->setFocus();
    // The old amount must be selected, otherwise the new text would be inserted into it instead of
    // replacing it.
    e->selectAll();
    e->insert(u"99,99"_s);
    dinheiro.setModelData(editor.get(), &modelo, valor);
    // The check reads the dataset's current record, so the cursor is put on the edited one first.
    dados.ds.setRecNo(6);
    EXPECT_EQ(dados.ds.FieldByName(u"VALOR"_s).AsCurrency(), *Currency::parse(u"99.99"));
    // Browse state shows that the edit was posted and not left open.
    EXPECT_EQ(dados.ds.State(), TDataSetState::dsBrowse);
}
} // namespace
