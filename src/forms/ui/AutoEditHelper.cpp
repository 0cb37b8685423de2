/*
 * Turns dataset fields into bound input widgets laid out as form rows. CriarEdits walks the fields
 * and hands each visible one to CriarLayoutItemPorField, which asks CriarEditor for the widget and
 * adds its label. CriarEditor picks the widget by an ordered chain of tests on type, tag and mask,
 * then ties it to the field with a TDataBinding, so no values are copied by hand here. The data
 * source pointer is the one piece of state kept; the dataset is looked up through it at each use,
 * so a source given another dataset is followed.
 */
#include "forms/ui/AutoEditHelper.h"
#include "forms/ui/HoraEdit.h"

#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "forms/DataSource.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/OpcoesConfiguradorEdit.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/EditItemMascara.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {
bool campoTextoAutoEdit(const TField* f)
{
    return isStringType(f->DataType());
}

bool campoInteiroAutoEdit(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
    case TFieldType::ftLongWord: return true;
    default: return false;
    }
}

QLineEdit* editTextoAutoEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setClearButtonEnabled(false);
    return e;
}
} // namespace

TAutoEditHelper::TAutoEditHelper(QObject* AOwner, TDataSource* DataSource) : QObject(AOwner), FDataSource(DataSource)
{
    setObjectName(u"AutoEditHelper"_s);
}

TDataSet* TAutoEditHelper::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

// The choices come from the custom-field metadata of a TQueryDataSet. With another kind of dataset
// the result is null, and CriarEditor then returns null too, without making a binding.
QWidget* TAutoEditHelper::criarEscolhas(TField* Field, QWidget* Parent)
{
    auto* ds = dynamic_cast<TQueryDataSet*>(DataSet());
    if (!ds)
        return nullptr;
    QStringList escolhas = ds->CamposCustomizaveis().Metadatas().value(Field->FieldName()).Choices;
    // A value given before the choices changed stays one of them.
    if (ds->Active() && !Field->IsNull() && !escolhas.contains(Field->AsString()))
        escolhas << Field->AsString();
    auto* combo = new QComboBox(Parent);
    TConfiguradorComboBox::Executar(combo, escolhas, ocOrdenar);
    // Lets eventFilter see the combo's keys; without it Delete would not empty the choice.
    combo->installEventFilter(this);
    return combo;
}

bool TAutoEditHelper::eventFilter(QObject* watched, QEvent* event)
{
    // Delete empties a choice combo.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // An editable combo is left out because Delete must go on deleting text there. Index -1
        // leaves no item selected, and returning true keeps the combo from handling the key again.
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && !combo->isEditable()) {
            combo->setCurrentIndex(-1);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The order of the tests decides the widget. For a text field the tag comes first, then the mask,
// then the size: a text field tagged 10 that also has a mask becomes a check box, and the mask is
// ignored.
QWidget* TAutoEditHelper::CriarEditor(TField* Field, QWidget* Parent)
{
    Q_ASSERT(Field);
    QWidget* editor = nullptr;
    const TFieldType tipo = Field->DataType();
    TEditItemMascara* mascara = nullptr;
    if (campoTextoAutoEdit(Field) && Field->Tag() == TagCheckBox) {
        auto* check = new QCheckBox(Parent);
        check->setTristate(false);
        editor = check;
    } else if (campoTextoAutoEdit(Field) && Field->Tag() == TagEscolhas) {
        editor = criarEscolhas(Field, Parent);
    } else if (campoTextoAutoEdit(Field) && !Field->EditMask().isEmpty()) {
        auto* e = editTextoAutoEdit(Parent);
        mascara = new TEditItemMascara(Field->EditMask(), TEditItemMascara::tmPadrao, e);
        mascara->Aplicar(e);
        // No limit besides the mask's own.
        e->setMaxLength(32767);
        editor = e;
    } else if (campoTextoAutoEdit(Field)) {
        auto* e = editTextoAutoEdit(Parent);
        // A size of zero or less sets no limit, so the line edit keeps its default one.
        if (Field->Size() > 0)
            e->setMaxLength(Field->Size());
        editor = e;
    } else if (campoInteiroAutoEdit(tipo)) {
        auto* e = editTextoAutoEdit(Parent);
        // The pattern takes an optional minus sign and digits: "-12" can be typed, "1.5" cannot.
        // Empty text matches as well, so the value can be erased.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?\\d*"_s), e));
        editor = e;
    } else if (tipo == TFieldType::ftFloat || tipo == TFieldType::ftSingle || tipo == TFieldType::ftExtended) {
        editor = editTextoAutoEdit(Parent);
    } else if (tipo == TFieldType::ftBCD || tipo == TFieldType::ftFMTBcd) {
        // Exact decimals: the number editor, without a symbol.
        editor = new TCurrencyEdit(Parent);
    } else if (tipo == TFieldType::ftCurrency) {
        auto* e = new TCurrencyEdit(Parent);
        TConfiguradorEdit::Moeda(e);
        editor = e;
    } else if (tipo == TFieldType::ftBoolean) {
        auto* check = new QCheckBox(Parent);
        check->setTristate(false);
        editor = check;
    } else if (tipo == TFieldType::ftDate ||
               ((tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) && Field->Tag() == TagSomenteData)) {
        // This branch has to stay ahead of the general date-time one below, or a date-time tagged
        // 15 would get the editor with hours and minutes.
        auto* e = new TDateEditNulo(Parent);
        TConfiguradorEdit::Data(e, oeAnoComQuatroDigitosAoEditar);
        editor = e;
    } else if (tipo == TFieldType::ftTime) {
        auto* e = new THoraEdit(Parent);
        e->setDisplayFormat(u"HH:mm"_s);
        editor = e;
    } else if (tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) {
        auto* e = new QDateTimeEdit(Parent);
        // The lowest date stands for no value, shown blank.
        e->setMinimumDateTime(QDateTime(QDate(1752, 9, 14), QTime(0, 0)));
        // Qt shows this text in place of the value while the editor is at its minimum. An empty
        // string would switch that off, hence the single space.
        e->setSpecialValueText(u" "_s);
        e->setCalendarPopup(true);
        e->setDisplayFormat(TConfiguradorEdit::FormatoDataQuatroDigitos() + u" HH:mm"_s);
        editor = e;
    } else if (isMemoType(tipo)) {
        auto* memo = new QPlainTextEdit(Parent);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves to the next editor instead of putting a tab character in the memo.
        memo->setTabChangesFocus(true);
        editor = memo;
    }
    // Reached without an editor by a field type that matches no branch, and by a choice field
    // whose dataset is not a TQueryDataSet.
    if (!editor)
        return nullptr;
    editor->setObjectName(u"Edit"_s + Field->FieldName());
    auto* vinculo = new TDataBinding(editor, FDataSource, Field->FieldName());
    if (mascara) {
        vinculo->ValorDoTexto = [mascara](const QString& t) { return mascara->ValorDoTexto(t); };
        vinculo->TextoDoValor = [mascara](const QString& v) { return mascara->TextoDoValor(v); };
        // The binding was built before it had the two mask conversions, so the field is read again
        // to show its value through them.
        vinculo->Ler();
    }
    return editor;
}

QWidget* TAutoEditHelper::CriarLayoutItemPorField(QFormLayout* LayoutGroup, TField* Field)
{
    Q_ASSERT(LayoutGroup && Field);
    QWidget* area = LayoutGroup->parentWidget();
    // The editor is made before the label, so a field type without an editor leaves no stray label
    // behind.
    QWidget* editor = CriarEditor(Field, area);
    if (!editor)
        return nullptr;
    // The test looks at the field, not at the widget, so a text field shown as a check box or
    // combo is not fixed in width either.
    const bool largo = campoTextoAutoEdit(Field) || isMemoType(Field->DataType());
    if (!largo)
        editor->setSizePolicy(QSizePolicy::Fixed, editor->sizePolicy().verticalPolicy());
    auto* rotulo = new QLabel(Field->DisplayLabel() + u':', area);
    rotulo->setObjectName(u"Label"_s + Field->FieldName());
    // With a buddy, an "&" in the display label becomes a shortcut that moves the focus to the
    // editor.
    rotulo->setBuddy(editor);
    LayoutGroup->addRow(rotulo, editor);
    return editor;
}

// The steps depend on their order: the dataset and key are set before CriarColunas, which is given
// nothing but the view, and the best fit comes once there are columns to fit.
TGrid* TAutoEditHelper::criarGridDetalhe(TDataSet* Detalhe, QWidget* Parent)
{
    auto* grid = new TGrid(Parent);
    grid->setObjectName(u"Grid"_s + Detalhe->Name());
    auto* view = grid->CreateView<TGridTableView>();
    view->setObjectName(u"GridView"_s + Detalhe->Name());
    grid->CreateLevel()->SetGridView(view);
    view->OptionsView.GroupByBox = false;
    view->OptionsView.ColumnAutoWidth = true;
    view->DataController()->SetDataSet(static_cast<TClientDataSet*>(Detalhe));
    if (auto* qds = dynamic_cast<TQueryDataSet*>(Detalhe); qds && qds->PKField())
        view->DataController()->SetKeyFieldNames(qds->PKField()->FieldName());
    CriarColunas(view);
    grid->Site()->ApplyBestFitAll();
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return grid;
}

void TAutoEditHelper::CriarEdits(QFormLayout* LayoutGroup)
{
    Q_ASSERT(LayoutGroup);
    TDataSet* ds = DataSet();
    if (!ds)
        return;
    // A visible field without an editor adds no row and does not stop the loop.
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields(i)->Visible())
            CriarLayoutItemPorField(LayoutGroup, ds->Fields(i));
    auto* qds = dynamic_cast<TQueryDataSet*>(ds);
    if (!qds || qds->DetailsCount() == 0)
        return;
    // Fetched before the grids are made, so each one is built over detail rows already loaded.
    qds->FetchDetails();
    for (int i = 0; i < qds->DetailsCount(); ++i)
        LayoutGroup->addRow(criarGridDetalhe(qds->GetDetail(i), LayoutGroup->parentWidget()));
}
