/*
 * Checks the editor that builds its own inputs from the fields of a dataset. The server tests open
 * it modally: aoAbrir registers what to do once the window is up, and the following Editar or Novo
 * call blocks until that action closes the window. The remaining tests need no server and examine
 * the width calculation and the choice of input per field type on datasets held in memory.
 */
#include "EditorTestSupport.h"

#include "forms/DataSource.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/AutoEditHelper.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The demo order of the editors: two items and two instalments, and the old choice "X".
const QString PedidoDemoAutoEdit = QStringLiteral("ped-editor-demo");
} // namespace

class FormAutoEditServidor : public TEditorServidorTeste
{
};

TEST_F(FormAutoEditServidor, GeneratedEditorShowsFieldsAndAFilledGridPerDetail)
{
    // This module has two details directly under the order, and the order it loads is expected to
    // be in the database already instead of being created here.
    std::unique_ptr<TDmPedidoAutoEdit> auto_(TCustomDM::Criar<TDmPedidoAutoEdit>());
    ASSERT_TRUE(auto_->pedido->TryGetRecordByPK(PedidoDemoAutoEdit));
    aoAbrir([&](TFormBaseEditDx& base) {
        auto& f = static_cast<TFormAutoEdit&>(base);
        EXPECT_EQ(f.windowTitle(), u"Editar"_s);
        EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
        QWidget* area = f.dxLayoutControlDetalhes();
        // Hidden fields get no row; the rest in field order, captioned with their labels.
        EXPECT_EQ(area->findChild<QWidget*>(u"EditPEDIDO_ID"_s), nullptr);
        // The memo that stores the custom fields gets no row either; its values appear through
        // inputs of their own, such as Edit301 below.
        EXPECT_EQ(area->findChild<QWidget*>(u"EditCAMPOS_ADICIONAIS"_s), nullptr);
        auto* numero = area->findChild<QLineEdit*>(u"EditNUMERO"_s);
        ASSERT_NE(numero, nullptr);
        EXPECT_EQ(numero->text(), u"-7001"_s);
        EXPECT_EQ(f.LayoutDetalhes()->labelForField(numero)->property("text").toString(), u"Número:"_s);
        EXPECT_NE(area->findChild<TDateEditNulo*>(u"EditDATA_INICIO"_s), nullptr);
        EXPECT_NE(area->findChild<TCurrencyEdit*>(u"EditVALOR"_s), nullptr);
        EXPECT_NE(area->findChild<QCheckBox*>(u"EditEXCLUIDO"_s), nullptr);

        // The choice combo keeps the old value beside the choices.
        auto* situacao = area->findChild<QComboBox*>(u"Edit301"_s);
        ASSERT_NE(situacao, nullptr);
        // The field's choices are only A and B. The stored "X" is added after them, since
        // otherwise opening and saving the order could not keep it.
        EXPECT_EQ(itensCombo(situacao), (QStringList{u"A"_s, u"B"_s, u"X"_s}));
        EXPECT_EQ(situacao->currentText(), u"X"_s);

        // A grid per detail under the fields, filled with this order's rows.
        const QList<TGrid*> grids = area->findChildren<TGrid*>();
        // One for items and one for instalments; the fees are a detail of the items and get no
        // grid here.
        ASSERT_EQ(grids.size(), 2);
        for (TGrid* g : grids) {
            EXPECT_EQ(g->Views(0)->DataController()->RecordCount(), 2) << g->objectName().toStdString();
            EXPECT_GT(f.LayoutDetalhes()->indexOf(g), f.LayoutDetalhes()->indexOf(numero));
        }
        // Sized at show: the details area + the margins, at least 450 wide.
        EXPECT_GE(f.width(), f.Escalar(TFormAutoEdit::MinimoLargura));
        EXPECT_GE(f.height(), f.dxLayoutControlDetalhes()->sizeHint().height());
        // The action has to close the window, because the modal call below does not return before
        // that. Cancelling makes it return false.
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormAutoEdit>(auto_.get()));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FormAutoEditServidor, GeneratedEditorSavesANewRecord)
{
    // No order is numbered -1, so the dataset opens empty and the new record is the only one in
    // it.
    dm->pedido->AddCondition(dm->NUMERO, qcEqual, -1);
    dm->pedido->Open();
    // The plain module leaves its key columns visible, unlike the one made for generated editors,
    // so they are hidden before the editor is built.
    dm->PEDIDO_ID->setVisible(false);
    dm->EMPRESA_ID->setVisible(false);
    dm->EXCLUIDO->setVisible(false);
    const int numero = novoNumeroEditor();
    aoAbrir([&](TFormBaseEditDx& f) {
        EXPECT_EQ(f.windowTitle(), u"Novo"_s);
        auto* edit = f.findChild<QLineEdit*>(u"EditNUMERO"_s);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QString::number(numero));
        QTest::keyClicks(f.findChild<QLineEdit*>(u"EditDESCRICAO"_s), u"gerado"_s);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Novo<TFormAutoEdit>(dm.get()));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // Reads the table directly, so the check does not depend on what the dataset still holds.
    EXPECT_EQ(valorEditor(u"SELECT descricao FROM arvore_pedido WHERE numero = %1"_s.arg(numero)), u"gerado"_s);
}

TEST(FormAutoEdit, EditorWidthsFollowTheDisplayWidthUpToSixtyLetters)
{
    TFormAutoEdit f(nullptr, u"Tamanhos"_s);
    EXPECT_EQ(f.windowTitle(), u"Tamanhos"_s);
    const int m = QFontMetrics(f.font()).horizontalAdvance(u'm');
    TClientDataSet ds;
    TField* campo = ds.CreateField(u"C"_s, TFieldType::ftString, 200);
    struct Caso
    {
        int largura;
        bool marcacao;
        int esperado;
    };
    // A check box or a display width of zero gives 50; otherwise the width is the smaller of the
    // display width and 60, times the width of an "m", plus 10. With an "m" of 9 pixels, 1 gives
    // 19, while 60 and 100 both give 550.
    const Caso casos[] = {{0, false, 50}, {20, true, 50}, {1, false, m + 10}, {60, false, 60 * m + 10},
                          {100, false, 60 * m + 10}};
    for (const Caso& c : casos) {
        campo->setDisplayWidth(c.largura);
        EXPECT_EQ(f.LarguraEditor(campo, c.marcacao), c.esperado) << c.largura;
    }
}

// The dataset gets one field for each case the helper distinguishes, by type, tag, mask or
// visibility, and a single record for the inputs to show.
TEST(AutoEditHelper, EditorPerFieldType)
{
    TClientDataSet ds;
    ds.CreateField(u"TEXTO"_s, TFieldType::ftString, 20);
    ds.CreateField(u"MARCA"_s, TFieldType::ftString, 1)->setTag(TAutoEditHelper::TagCheckBox);
    ds.CreateField(u"CEP"_s, TFieldType::ftString, 9)->setEditMask(u"00000-000;0;_"_s);
    ds.CreateField(u"INTEIRO"_s, TFieldType::ftInteger);
    ds.CreateField(u"MOEDA"_s, TFieldType::ftCurrency);
    ds.CreateField(u"DATA"_s, TFieldType::ftDate);
    // Same type as MOMENTO below, but the tag asks for the date alone, so it gets the date input
    // instead of one with a time.
    ds.CreateField(u"DIA"_s, TFieldType::ftDateTime)->setTag(TAutoEditHelper::TagSomenteData);
    ds.CreateField(u"MOMENTO"_s, TFieldType::ftDateTime);
    ds.CreateField(u"NOTAS"_s, TFieldType::ftMemo);
    ds.CreateField(u"BINARIO"_s, TFieldType::ftBlob);
    ds.CreateField(u"OCULTO"_s, TFieldType::ftString, 5)->setVisible(false);
    ds.CreateDataSet();
    // Puts the dataset in insert state, so there is a current record to fill here and for the
    // inputs to write back to.
    ds.Append();
    ds.FieldByName(u"CEP"_s).setAsString(u"01310100"_s);
    ds.FieldByName(u"MARCA"_s).setAsString(u"1"_s);

    // The dataset was declared first, so the widgets, the source and the helper are destroyed
    // before it.
    QWidget area;
    auto* grupo = new QFormLayout(&area);
    TDataSource fonte;
    fonte.SetDataSet(&ds);
    TAutoEditHelper helper(&area, &fonte);
    helper.CriarEdits(grupo);

    // Eleven fields were created; the blob and the hidden one get no row, which leaves nine.
    EXPECT_EQ(grupo->rowCount(), 9);
    EXPECT_EQ(area.findChild<QWidget*>(u"EditBINARIO"_s), nullptr);
    EXPECT_EQ(area.findChild<QWidget*>(u"EditOCULTO"_s), nullptr);
    auto* texto = area.findChild<QLineEdit*>(u"EditTEXTO"_s);
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->maxLength(), 20);
    // A field without a display label of its own is captioned with its name and a colon.
    EXPECT_EQ(static_cast<QLabel*>(grupo->labelForField(texto))->text(), u"TEXTO:"_s);
    auto* marca = area.findChild<QCheckBox*>(u"EditMARCA"_s);
    ASSERT_NE(marca, nullptr);
    EXPECT_TRUE(marca->isChecked());
    // Unticking writes "0" to the field at once, with no post needed.
    marca->setChecked(false);
    EXPECT_EQ(ds.FieldByName(u"MARCA"_s).AsString(), u"0"_s);
    auto* cep = area.findChild<QLineEdit*>(u"EditCEP"_s);
    ASSERT_NE(cep, nullptr);
    EXPECT_FALSE(cep->inputMask().isEmpty());
    // The field holds the eight digits alone; the hyphen comes from the mask and is only shown.
    EXPECT_EQ(cep->text(), u"01310-100"_s);
    EXPECT_NE(area.findChild<QLineEdit*>(u"EditINTEIRO"_s), nullptr);
    EXPECT_NE(area.findChild<TCurrencyEdit*>(u"EditMOEDA"_s), nullptr);
    EXPECT_NE(area.findChild<TDateEditNulo*>(u"EditDATA"_s), nullptr);
    EXPECT_NE(area.findChild<TDateEditNulo*>(u"EditDIA"_s), nullptr);
    auto* momento = area.findChild<QDateTimeEdit*>(u"EditMOMENTO"_s);
    ASSERT_NE(momento, nullptr);
    EXPECT_TRUE(momento->displayFormat().contains(u"yyyy"_s));
    EXPECT_NE(area.findChild<QPlainTextEdit*>(u"EditNOTAS"_s), nullptr);
    // Texts and memos span the group; the others keep their own width.
    EXPECT_EQ(area.findChild<QWidget*>(u"EditINTEIRO"_s)->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_NE(texto->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}
