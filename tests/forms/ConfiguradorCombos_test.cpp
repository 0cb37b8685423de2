/*
 * Exercises the configurators that fill combo boxes from datasets, data modules, string lists and
 * code lists, and the combos' own reaction to keys and clicks. Most tests build a local source
 * with Preparar and, where the choice must reach a record, a destination left in insert state by
 * PrepararDestino. They bind the combo to its field, run the configurator, act on the combo, and
 * then compare texts, keys and field value. Tests that depend on sorting or accents hold a
 * TLocaleBrasil for their whole length.
 */
#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/CheckComboHelper.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/ClientDataSet.h"
#include "FormsTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A picker source held locally: ID key, NOME and optionally DESCRICAO.
void Preparar(TQueryDataSet& ds, const QList<std::pair<int, QString>>& linhas, bool comDescricao = false)
{
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 40);
    if (comDescricao)
        ds.FieldDefs().Add(u"DESCRICAO"_s, TFieldType::ftString, 40);
    // The definitions have to be complete before this call, and FieldByName can find the key field
    // only after it.
    ds.CreateDataSet();
    ds.setPKField(&ds.FieldByName(u"ID"_s));
    // Rows are posted in the order given, so any other order seen in a combo comes from the combo
    // and not from the source.
    for (const auto& [id, nome] : linhas) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(id);
        ds.FieldByName(u"NOME"_s).setAsString(nome);
        // The d- prefix makes it visible which of the two fields a combo displays.
        if (comDescricao)
            ds.FieldByName(u"DESCRICAO"_s).setAsString(u"d-"_s + nome);
        ds.Post();
    }
}

// A record being inserted whose FONTE_ID a picker fills.
void PrepararDestino(TClientDataSet& destino)
{
    destino.FieldDefs().Add(u"FONTE_ID"_s, TFieldType::ftInteger);
    destino.CreateDataSet();
    // The record stays in insert state and is never posted here, so a bound combo can write its
    // key straight into the field.
    destino.Append();
}

// Returns the row texts in list order, unlike a set, so that sorting can be checked.
QStringList Textos(const TLookupComboBox& combo)
{
    QStringList t;
    for (int i = 0; i < combo.count(); ++i)
        t << combo.itemText(i);
    return t;
}

} // namespace

TEST(ConfiguradorLookupComboBox, ListsSortedByTheFirstListField)
{
    // The expected order depends on the locale. A comparison by character code would give Ana,
    // Bruno, carla, álvaro; the Brazilian order puts álvaro first and ignores the small c of
    // carla.
    TLocaleBrasil brasil;
    TQueryDataSet ds;
    Preparar(ds, {{1, u"carla"_s}, {2, u"Ana"_s}, {3, u"Bruno"_s}, {4, u"álvaro"_s}});
    TLookupComboBox combo;
    TConfiguradorLookupComboBox::Executar(&combo, &ds);
    EXPECT_EQ(combo.Properties().KeyFieldName, u"ID"_s);
    EXPECT_EQ(combo.Properties().ListFieldNames, QStringList{u"NOME"_s});
    EXPECT_EQ(Textos(combo), (QStringList{u"álvaro"_s, u"Ana"_s, u"Bruno"_s, u"carla"_s}));
    EXPECT_EQ(combo.Properties().DropDownRows, 16);
    // Filling the list selects nothing, so the value is invalid until one is set.
    EXPECT_FALSE(combo.Value().isValid());

    combo.setValue(3);
    EXPECT_EQ(combo.currentText(), u"Bruno"_s);
    combo.setValue(99); // not listed
    // An unknown key leaves no row selected, and the earlier Bruno does not remain.
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(ConfiguradorLookupComboBox, TypingSearchesTheListIgnoringCase)
{
    TLocaleBrasil brasil;
    TQueryDataSet fonte;
    Preparar(fonte, {{1, u"carla"_s}, {2, u"Ana"_s}, {3, u"Bruno"_s}, {4, u"Beatriz"_s}});
    TClientDataSet destino;
    PrepararDestino(destino);

    // A fixed list jumps to the first row starting with the typed letters.
    TLookupComboBox fixa;
    fixa.setDataBinding(&destino, u"FONTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(&fixa, &fonte, ocComboListaFixa);
    // The letter b alone would stop at Beatriz, the first B in sorted order. Only b and R read
    // together as one prefix reach Bruno.
    QTest::keyClicks(&fixa, u"bR"_s);
    EXPECT_EQ(fixa.currentText(), u"Bruno"_s);
    EXPECT_EQ(destino.FieldByName(u"FONTE_ID"_s).AsInteger(), 3);

    // An editable list completes on any part of the text; a name typed whole picks its row,
    // and text that is no row never becomes one.
    TLookupComboBox editavel;
    editavel.setDataBinding(&destino, u"FONTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(&editavel, &fonte, ocComboListaEditavel);
    ASSERT_NE(editavel.completer(), nullptr);
    // Setting the prefix on the completer tests the matching by itself, without keystrokes or a
    // popup.
    editavel.completer()->setCompletionPrefix(u"TRI"_s);
    ASSERT_EQ(editavel.completer()->completionCount(), 1);
    EXPECT_EQ(editavel.completer()->currentCompletion(), u"Beatriz"_s);
    editavel.show();
    QTest::keyClicks(editavel.lineEdit(), u"carla"_s);
    QTest::keyClick(editavel.lineEdit(), Qt::Key_Return);
    // Typing may have opened the completion popup, which could otherwise take the keys sent next.
    editavel.completer()->popup()->hide();
    EXPECT_EQ(editavel.Value().toInt(), 1);
    EXPECT_EQ(destino.FieldByName(u"FONTE_ID"_s).AsInteger(), 1);
    editavel.lineEdit()->clear();
    QTest::keyClicks(editavel.lineEdit(), u"Zeca"_s);
    QTest::keyClick(editavel.lineEdit(), Qt::Key_Return);
    // An editable QComboBox by default inserts unknown text as a new item on Return. The count
    // must stay at 4, and the value keeps the last valid row, carla with key 1.
    EXPECT_EQ(editavel.count(), 4);
    EXPECT_EQ(editavel.Value().toInt(), 1);
}

TEST(ConfiguradorLookupComboBox, TypingIgnoresAccentsAndRepeatedLetterSteps)
{
    TLocaleBrasil brasil;
    TQueryDataSet fonte;
    Preparar(fonte, {{1, u"Salvador"_s}, {2, u"São Paulo"_s}, {3, u"Santos"_s}, {4, u"Óbidos"_s}});
    TClientDataSet destino;
    PrepararDestino(destino);
    TLookupComboBox combo;
    combo.setDataBinding(&destino, u"FONTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(&combo, &fonte, ocComboListaFixa);

    // Salvador and Santos also begin with sa, so the third letter decides, and it must match the ã
    // of São Paulo.
    QTest::keyClicks(&combo, u"sao"_s);
    EXPECT_EQ(combo.currentText(), u"São Paulo"_s);
    EXPECT_EQ(destino.FieldByName(u"FONTE_ID"_s).AsInteger(), 2);
    // Letters typed within the keyboard interval build one prefix. Waiting past it starts a new
    // search; otherwise the o would extend the text to saoo.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&combo, u"o"_s);
    EXPECT_EQ(combo.currentText(), u"Óbidos"_s);

    // The same letter again goes to the next row that starts with it, and round.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // These letters arrive within one interval and would form the prefix sss, which no row has.
    // The repetition is read as three steps instead, starting from Óbidos.
    QTest::keyClicks(&combo, u"sss"_s);
    EXPECT_EQ(combo.currentText(), u"São Paulo"_s); // Salvador, Santos, São Paulo in sorted order
    // Nothing starting with the letters keeps the row.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&combo, u"x"_s);
    EXPECT_EQ(combo.currentText(), u"São Paulo"_s);
}

// The editable list completes "sao" and "SÃO" alike to "São Paulo" and writes the row's own text.
TEST(ConfiguradorLookupComboBox, EditableListCompletesIgnoringAccents)
{
    TLocaleBrasil brasil;
    TQueryDataSet fonte;
    Preparar(fonte, {{1, u"Salvador"_s}, {2, u"São Paulo"_s}, {3, u"Santos"_s}, {4, u"Óbidos"_s}});
    TClientDataSet destino;
    PrepararDestino(destino);
    TLookupComboBox combo;
    combo.setDataBinding(&destino, u"FONTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(&combo, &fonte, ocComboListaEditavel);
    ASSERT_NE(combo.completer(), nullptr);
    // The paulo case matches in the middle of the text, and obi checks an accent on the first
    // letter.
    const struct { const char16_t* digitado; const char16_t* completado; } casos[] = {
        {u"sao", u"São Paulo"}, {u"SÃO", u"São Paulo"}, {u"obi", u"Óbidos"}, {u"paulo", u"São Paulo"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.digitado).toStdString());
        combo.completer()->setCompletionPrefix(QString::fromUtf16(c.digitado));
        // Exactly one match is expected: Salvador and Santos contain sa but not sao.
        ASSERT_EQ(combo.completer()->completionCount(), 1);
        EXPECT_EQ(combo.completer()->currentCompletion(), QString::fromUtf16(c.completado));
    }
    combo.show();
    QTest::keyClicks(combo.lineEdit(), u"obidos"_s);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    combo.completer()->popup()->hide();
    EXPECT_EQ(combo.Value().toInt(), 4);
    // The name was typed without its accent, so the text shown must have been replaced by that of
    // the row.
    EXPECT_EQ(combo.currentText(), u"Óbidos"_s);
}

// Reloaded while its list is open, as the person picker does on every tick, the list is filled in
// one reset instead of a row at a time, and still holds the value, the rows and the completion.
TEST(ConfiguradorLookupComboBox, ReloadWithTheListOpenFillsInOneReset)
{
    TLocaleBrasil brasil;
    TQueryDataSet fonte;
    Preparar(fonte, {{1, u"Salvador"_s}, {2, u"São Paulo"_s}});
    TClientDataSet destino;
    PrepararDestino(destino);
    QWidget janela;
    // The window owns the combo and is declared after both datasets, so it is destroyed first and
    // the combo never outlives the data it is bound to.
    auto* combo = new TLookupComboBox(&janela);
    combo->setDataBinding(&destino, u"FONTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(combo, &fonte, ocComboListaEditavel);
    combo->setValue(2);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
    // The source grows from 2 to 302 rows while the list is open. Keys run from 100 to 399, and
    // the number is padded to three digits, 000 to 299, so that text order equals numeric order.
    for (int i = 0; i < 300; ++i) {
        fonte.Append();
        fonte.FieldByName(u"ID"_s).setAsInteger(100 + i);
        fonte.FieldByName(u"NOME"_s).setAsString(u"Óbidos %1"_s.arg(i, 3, 10, QLatin1Char('0')));
        fonte.Post();
    }
    QAbstractItemModel* lista = combo->view()->model();
    // The spies are attached after the rows were appended, so they count only what Recarregar
    // itself makes the list model emit.
    QSignalSpy insercoes(lista, &QAbstractItemModel::rowsInserted);
    QSignalSpy reinicios(lista, &QAbstractItemModel::modelReset);
    QSignalSpy alteracoes(lista, &QAbstractItemModel::dataChanged);
    combo->Recarregar();
    EXPECT_EQ(insercoes.count(), 0);
    EXPECT_EQ(alteracoes.count(), 0);
    EXPECT_GE(reinicios.count(), 1);
    EXPECT_EQ(combo->count(), 302);
    // Counted again through the view's own model and root, which is what the open list really
    // displays.
    EXPECT_EQ(combo->view()->model()->rowCount(combo->view()->rootIndex()), 302);
    EXPECT_EQ(combo->Value().toInt(), 2);
    EXPECT_EQ(combo->currentText(), u"São Paulo"_s);
    // Key 399 is 100 + 299, the last row appended.
    EXPECT_EQ(combo->itemText(combo->RowOf(399)), u"Óbidos 299"_s);
    combo->hidePopup();
    ASSERT_NE(combo->completer(), nullptr);
    combo->completer()->setCompletionPrefix(u"obidos 29"_s);
    // The space before 29 fixes where the digits start, so only 290 to 299 match, ten rows. A name
    // such as Óbidos 129 does not contain the typed text.
    EXPECT_EQ(combo->completer()->completionCount(), 10);
    EXPECT_EQ(combo->completer()->currentCompletion(), u"Óbidos 290"_s);
}

// Tab in the open list takes the highlighted row and moves on, as from the closed combo.
TEST(ConfiguradorLookupComboBox, TabInTheOpenListChoosesAndMovesOn)
{
    TLocaleBrasil brasil;
    TQueryDataSet fonte;
    Preparar(fonte, {{1, u"carla"_s}, {2, u"Ana"_s}, {3, u"Bruno"_s}});
    TClientDataSet destino;
    PrepararDestino(destino);
    QWidget janela;
    auto* combo = new TLookupComboBox(&janela);
    auto* seguinte = new QLineEdit(&janela);
    // There is no layout, so without this move both controls would lie on top of each other at the
    // window's origin.
    seguinte->move(0, 40);
    combo->setDataBinding(&destino, u"FONTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(combo, &fonte, ocComboListaFixa);
    janela.show();
    // Keyboard focus can only be checked in an active window, hence the activation and the wait
    // before the keys.
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView* lista = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista->window()));
    // This only highlights row 1 in the list. The combo has not taken it yet, so the value checked
    // below must come from the Tab key.
    lista->setCurrentIndex(lista->model()->index(1, 0)); // Ana, Bruno, carla
    // The key goes to the list and not to the combo, since the open list is what receives the
    // keyboard.
    QTest::keyClick(lista, Qt::Key_Tab);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_EQ(combo->currentText(), u"Bruno"_s);
    EXPECT_EQ(destino.FieldByName(u"FONTE_ID"_s).AsInteger(), 3);
    EXPECT_TRUE(seguinte->hasFocus());
}

TEST(ConfiguradorLookupComboBox, ChoosesTheListFields)
{
    {
        TQueryDataSet ds; // DESCRICAO wins over NOME
        Preparar(ds, {{1, u"x"_s}}, true);
        TLookupComboBox combo;
        TConfiguradorLookupComboBox::Executar(&combo, &ds);
        EXPECT_EQ(combo.Properties().ListFieldNames, QStringList{u"DESCRICAO"_s});
    }
    {
        TQueryDataSet ds; // lookup fields first, in their order
        Preparar(ds, {{1, u"x"_s}}, true);
        // DESCRICAO exists in this source too, so the result shows that the lookup fields take
        // precedence over the choice by name.
        ds.CamposLookup() << &ds.FieldByName(u"NOME"_s) << &ds.FieldByName(u"ID"_s);
        TLookupComboBox combo;
        TConfiguradorLookupComboBox::Executar(&combo, &ds);
        EXPECT_EQ(combo.Properties().ListFieldNames, (QStringList{u"NOME"_s, u"ID"_s}));
        // Grid lines are on here, where the list has two columns.
        EXPECT_TRUE(combo.Properties().GridLines);
    }
    {
        TQueryDataSet ds; // neither: a programming error
        ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
        ds.CreateDataSet();
        ds.setPKField(&ds.FieldByName(u"ID"_s));
        TLookupComboBox combo;
        // The source has a key but no NOME, DESCRICAO or lookup field, so there is nothing to
        // display and the call fails instead of showing bare keys.
        EXPECT_THROW(TConfiguradorLookupComboBox::Executar(&combo, &ds), EAssertionFailed);
    }
}

TEST(ConfiguradorLookupComboBox, RefusesOtherControls)
{
    TQueryDataSet ds;
    Preparar(ds, {{1, u"x"_s}});
    QLineEdit edit;
    // The message is checked as well as the type, because it has to name the class of the control
    // that was passed.
    try {
        TConfiguradorLookupComboBox::Executar(&edit, &ds);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Classe QLineEdit não é suportada."_s);
    }
}

TEST(ConfiguradorLookupComboBox, OnlyRecordIsTakenAtOnceWhenAsked)
{
    // With one record its key 7 goes into the bound field without any user action. With two
    // records the same option must leave the field null, as neither is the obvious choice.
    for (const bool umSo : {true, false}) {
        SCOPED_TRACE(umSo);
        TQueryDataSet fonte;
        Preparar(fonte, umSo ? QList<std::pair<int, QString>>{{7, u"Única"_s}}
                             : QList<std::pair<int, QString>>{{7, u"Uma"_s}, {8, u"Outra"_s}});
        TClientDataSet destino;
        PrepararDestino(destino);

        TLookupComboBox combo;
        combo.setDataBinding(&destino, u"FONTE_ID"_s);
        TConfiguradorLookupComboBox::Executar(&combo, &fonte, ocSelecionarQuandoApenasUm);
        if (umSo) {
            EXPECT_EQ(destino.FieldByName(u"FONTE_ID"_s).AsInteger(), 7);
            EXPECT_EQ(combo.currentText(), u"Única"_s);
        } else {
            EXPECT_TRUE(destino.FieldByName(u"FONTE_ID"_s).IsNull());
        }
    }
}

TEST(ConfiguradorLookupComboBox, FixedListClearsWithDelete)
{
    TQueryDataSet fonte;
    Preparar(fonte, {{1, u"Ana"_s}, {2, u"Bia"_s}});
    TClientDataSet destino;
    PrepararDestino(destino);
    // The field gets its value before the combo is bound and filled, so LerCampo below has a
    // stored key to find among the rows.
    destino.FieldByName(u"FONTE_ID"_s).setAsInteger(2);

    TLookupComboBox combo;
    combo.setDataBinding(&destino, u"FONTE_ID"_s);
    TConfiguradorLookupComboBox::Executar(&combo, &fonte, ocComboListaFixa);
    combo.LerCampo();
    EXPECT_EQ(combo.currentText(), u"Bia"_s);
    QTest::keyClick(&combo, Qt::Key_Delete);
    // Delete has to store null and not 0, which would be a key with no row.
    EXPECT_TRUE(destino.FieldByName(u"FONTE_ID"_s).IsNull());
    EXPECT_EQ(combo.currentIndex(), -1);

    TLookupComboBox editavel;
    TConfiguradorLookupComboBox::Executar(&editavel, &fonte, ocComboListaEditavel);
    EXPECT_TRUE(editavel.isEditable());
    // In an editable list Delete removes characters of the text, so it must not clear the field as
    // well.
    EXPECT_FALSE(editavel.Properties().ClearWithDelete);
}

TEST(ConfiguradorLookupComboBox, DisplayEmptyRowComesFirstAndCarriesNoKey)
{
    TQueryDataSet fonte;
    Preparar(fonte, {{1, u"Ana"_s}, {2, u"Bia"_s}});
    TDisplayEmptyLookupComboBox combo;
    TConfiguradorLookupComboBox::Executar(&combo, &fonte, ocExibirItemTodas);
    EXPECT_EQ(combo.DisplayEmptyValue(), u"[ Todas ]"_s);
    EXPECT_EQ(combo.placeholderText(), u"[ Todas ]"_s);

    combo.setValue(2);
    combo.showPopup();
    // The extra row is looked for with the list open and sits before the sorted names. Value 2
    // still shows Bia although its row has moved down by one.
    EXPECT_EQ(Textos(combo), (QStringList{u"[ Todas ]"_s, u"Ana"_s, u"Bia"_s}));
    EXPECT_EQ(combo.currentText(), u"Bia"_s);
    combo.hidePopup();
    combo.showPopup(); // not added twice
    // Two source rows plus the empty one make 3. Opening the list a second time must not raise
    // this to 4.
    EXPECT_EQ(combo.count(), 3);
    // Emitting the signal stands in for the user picking row 0. The value becomes invalid and does
    // not take the row's caption.
    emit combo.activated(0);
    EXPECT_FALSE(combo.Value().isValid());
    combo.hidePopup();

    // Without ocExibirItemTodas the caption falls back to the masculine form.
    TDisplayEmptyLookupComboBox todos;
    TConfiguradorLookupComboBox::Executar(&todos, &fonte);
    EXPECT_EQ(todos.DisplayEmptyValue(), u"[ Todos ]"_s);
}

TEST(ConfiguradorComboBox, ItemsAndAllEntry)
{
    struct Caso {
        TOpcoesConfiguradorComboBox opcoes;
        QStringList esperado;
    };
    const QStringList itens{u"Cruzeiro"_s, u"aéreo"_s, u"Hotel"_s};
    const Caso casos[] = {
        {{}, itens},
        {ocOrdenar, {u"aéreo"_s, u"Cruzeiro"_s, u"Hotel"_s}},
        {ocOrdenar | ocIncluirItemTodas, {u"[ Todas ]"_s, u"aéreo"_s, u"Cruzeiro"_s, u"Hotel"_s}},
        {ocIncluirItemTodos | ocIncluirItemTodas, {u"[ Todos ]"_s, u"Cruzeiro"_s, u"aéreo"_s, u"Hotel"_s}},
    };
    for (const Caso& c : casos) {
        QComboBox combo;
        TConfiguradorComboBox::Executar(&combo, itens, c.opcoes);
        QStringList t;
        for (int i = 0; i < combo.count(); ++i)
            t << combo.itemText(i);
        EXPECT_EQ(t, c.esperado);
        EXPECT_FALSE(combo.isEditable());
        // Adding an all entry does not select it; the combo starts with no current item.
        EXPECT_EQ(combo.currentIndex(), -1);
    }
    QComboBox combo;
    // The last argument is the row selected at the start. The items are unsorted here, so index 1
    // is aéreo.
    TConfiguradorComboBox::Executar(&combo, itens, ocListaEditavel, 1);
    EXPECT_TRUE(combo.isEditable());
    EXPECT_EQ(combo.currentText(), u"aéreo"_s);
}

namespace {
// A helper with a code list the tests can change. The base class asks for the codes through
// CarregarCodigos and for each caption through DescricaoCodigo.
class TCheckComboSituacoes : public TCheckComboHelper
{
public:
    using TCheckComboHelper::TCheckComboHelper;
    // Public so that a test can alter it between loads; the change takes effect when
    // CarregarCodigos copies it again.
    QStringList disponiveis{u"A"_s, u"B"_s, u"C"_s};

protected:
    void CarregarCodigos() override { FCodigos = disponiveis; }
    QString DescricaoCodigo(const QString& codigo) const override { return u"Situação "_s + codigo; }
};
} // namespace

TEST(CheckComboHelper, AllItemAndSelection)
{
    TCheckComboBox combo;
    // Created through Criar and not with plain new: a base constructor could not reach the
    // overridden CarregarCodigos, because virtual calls made there do not dispatch to the derived
    // class.
    auto* h = TCheckComboHelper::Criar<TCheckComboSituacoes>(&combo);
    // Three codes and the leading all item.
    ASSERT_EQ(combo.QuantidadeItens(), 4);
    EXPECT_EQ(combo.Descricao(0), u"[ Todas ]"_s);
    EXPECT_EQ(combo.Descricao(2), u"Situação B"_s);
    // EditValue has one digit per item, starting with the all item, so 1000 means that only the
    // first is checked. Selecionadas turns that state into the complete list of codes.
    EXPECT_EQ(combo.EditValue(), u"1000"_s);
    EXPECT_TRUE(h->TodosSelecionado());
    EXPECT_EQ(h->Selecionadas(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));

    combo.ClicarItem(3); // another item unchecks the first
    EXPECT_EQ(combo.EditValue(), u"0001"_s);
    // A second ordinary item joins the first, so items 1 and 3 are checked, which are codes A and
    // C.
    combo.ClicarItem(1);
    EXPECT_EQ(h->Selecionadas(), (QStringList{u"A"_s, u"C"_s}));
    combo.ClicarItem(0); // the first unchecks the others
    EXPECT_EQ(combo.EditValue(), u"1000"_s);

    h->Limpar();
    // After Limpar nothing is checked, not even the all item. The default call treats that as an
    // error, so vsNaoValidar is needed to get the empty list back.
    EXPECT_EQ(h->Selecionadas(TValidarSelecionadas::vsNaoValidar), QStringList());
    try {
        h->Selecionadas();
        FAIL() << "no error";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Selecione um item."_s);
        EXPECT_EQ(e.component(), &combo);
    }

    h->Selecionar(u"B"_s);
    h->Selecionar(u"Z"_s); // unknown: ignored
    EXPECT_EQ(combo.EditValue(), u"0010"_s);
    EXPECT_EQ(combo.TextoExibido(), u"Situação B"_s);
    // The default filter is the all item, and setting it also drops the earlier choice of B.
    h->PreencherFiltroPadrao();
    EXPECT_EQ(combo.EditValue(), u"1000"_s);
}

TEST(CheckComboHelper, ClicksInTheOpenListToggleAndKeepItOpen)
{
    TCheckComboBox combo;
    TCheckComboHelper::Criar<TCheckComboSituacoes>(&combo);
    combo.show();
    combo.showPopup();
    QAbstractItemView* lista = combo.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista->window()));
    // An item view receives mouse events on its viewport, and visualRect uses the same
    // coordinates, so the click is aimed at the centre of the row there.
    const auto clicar = [&](int linha) {
        const QRect area = lista->visualRect(lista->model()->index(linha, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, area.center());
    };
    clicar(2);
    clicar(3);
    // A plain combo box closes at the first click; this list stays open so that several items can
    // be marked in one go. The state went from 1000 to 0010 and then to 0011.
    EXPECT_TRUE(lista->isVisible());
    EXPECT_EQ(combo.EditValue(), u"0011"_s);
    EXPECT_EQ(combo.TextoExibido(), u"Situação B, Situação C"_s);
    clicar(0);
    EXPECT_EQ(combo.EditValue(), u"1000"_s);
    combo.hidePopup();
}

TEST(CheckComboHelper, ReloadKeepsTheCodesThatStillExist)
{
    TCheckComboBox combo;
    auto* h = TCheckComboHelper::Criar<TCheckComboSituacoes>(&combo);
    h->Limpar();
    h->Selecionar(u"A"_s);
    h->Selecionar(u"C"_s);
    // A disappears, C remains and D is new. Only C may still be checked after the reload, because
    // D was never chosen.
    h->disponiveis = {u"C"_s, u"D"_s};
    h->Recarregar();
    // Two codes plus the all item.
    EXPECT_EQ(combo.QuantidadeItens(), 3);
    EXPECT_EQ(h->Selecionadas(), QStringList{u"C"_s});

    h->SelecionarOpcaoTodas();
    h->disponiveis = {u"E"_s};
    h->Recarregar();
    // The all choice is kept as such and not as a list of codes, so E counts as selected although
    // it did not exist when the choice was made.
    EXPECT_TRUE(h->TodosSelecionado());
    EXPECT_EQ(h->Selecionadas(), QStringList{u"E"_s});
}

TEST(ConfiguradorImageComboBox, SortsStablyIgnoringCase)
{
    TLocaleBrasil brasil;
    TImageComboBox combo;
    TConfiguradorImageComboBox::Configurar(&combo);
    TConfiguradorImageComboBox::Adicionar(&combo, 1, u"pago"_s);
    TConfiguradorImageComboBox::Adicionar(&combo, 2, u"Aberto"_s);
    TConfiguradorImageComboBox::Adicionar(&combo, 3, u"Pago"_s);
    TConfiguradorImageComboBox::Adicionar(&combo, 4, u"Ébano"_s);
    // Selected before sorting, so that the test can tell whether the choice follows its item to
    // the new row.
    combo.setValue(3);
    TConfiguradorImageComboBox::OrdenarItens(&combo);
    QList<int> valores;
    for (int i = 0; i < combo.count(); ++i)
        valores << combo.itemData(i).toInt();
    // Aberto, Ébano, pago, Pago. The last two are equal when case is ignored, so they keep the
    // order in which they were added, 1 before 3.
    EXPECT_EQ(valores, (QList<int>{2, 4, 1, 3}));
    EXPECT_EQ(combo.Value().toInt(), 3);
    TConfiguradorImageComboBox::AjustarQuantidadeLinhas(&combo);
    // Four items give four visible rows, so the list needs no scrolling.
    EXPECT_EQ(combo.maxVisibleItems(), 4);
}

namespace {
// Payment forms: a lookup module opening its rows locally.
class TDmFormaPagamentoTeste : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the constructor be called through the meta-object, which is all the last
    // test passes to the configurator for the shared module.
    Q_INVOKABLE explicit TDmFormaPagamentoTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        // The fields and the key are set up here, while the rows come only with OpenLookups.
        forma = AddDataSet(u"cdsForma"_s);
        id = forma->CreateField(u"FORMA_ID"_s, TFieldType::ftInteger);
        forma->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 40);
        forma->setPKField(id);
        SetDataSet(forma);
    }
    void OpenLookups() override
    {
        // The rows get keys 1 to 3 in the order Pix, Cartão, Boleto, which is not alphabetical, so
        // a sorted list shows that the combo did the sorting.
        forma->OpenEmpty();
        int n = 0;
        for (const QString& d : {u"Pix"_s, u"Cartão"_s, u"Boleto"_s}) {
            forma->Append();
            id->setAsInteger(++n);
            forma->FieldByName(u"DESCRICAO"_s).setAsString(d);
            forma->Post();
        }
    }
    TQueryDataSet* forma;
    TField* id;
};
} // namespace

TEST(ConfiguradorLookupComboBox, OverADataModuleAndTheSharedOne)
{
    TLocaleBrasil brasil;
    // The module has no owner, so the test deletes it itself. Its rows are loaded by hand before
    // the combo is configured.
    auto* dm = TCustomDM::Criar<TDmFormaPagamentoTeste>(nullptr, QString());
    dm->OpenLookups();
    TLookupComboBox proprio;
    TConfiguradorLookupComboBox::Executar(&proprio, dm);
    EXPECT_EQ(Textos(proprio), (QStringList{u"Boleto"_s, u"Cartão"_s, u"Pix"_s}));
    delete dm;

    GetLookup().Registrar<TDmFormaPagamentoTeste>();
    TLookupComboBox compartilhado;
    // Only the class is named here, and OpenLookups is not called by the test. The three rows come
    // from the instance held by GetLookup, as the ListSource check confirms.
    TConfiguradorLookupComboBox::Executar(&compartilhado, TDmFormaPagamentoTeste::staticMetaObject);
    EXPECT_EQ(compartilhado.count(), 3);
    EXPECT_EQ(compartilhado.Properties().ListSource, GetLookup().Obter<TDmFormaPagamentoTeste>()->DataSet());
    // Takes the registered instance out again, so it does not stay shared with tests that run
    // later.
    GetLookup().Remover(GetLookup().Obter<TDmFormaPagamentoTeste>());
}

#include "ConfiguradorCombos_test.moc"
