/*
 * Offers the records of a lookup in one combo and answers the chosen one's id and name. The
 * constructor clones the lookup, binds the combo to the clone and loads it; PrepararItens later
 * narrows the list when an item is to be left out, and ValidarEntradas rejects an empty choice.
 */
#include "forms/ui/SelecaoForm.h"

#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/OpcoesConfigurador.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/DataPacket.h"

#include <QFormLayout>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

TFormSelecao::TFormSelecao(QWidget* Owner, const QMetaObject& LookupClass) : TFormSelecaoBase(Owner)
{
    setObjectName(u"FormSelecao"_s);
    setWindowTitle(u"Selecione um item"_s);
    FLookup = GetLookup().Clonar(LookupClass, this);

    FLayoutControlItemCombo = new QWidget(TabDetalhes());
    FLayoutControlItemCombo->setObjectName(u"LayoutControlItemCombo"_s);
    auto* layout = new QHBoxLayout(FLayoutControlItemCombo);
    layout->setContentsMargins(0, 0, 0, 0);
    FCombo = new TLookupComboBox(FLayoutControlItemCombo);
    FCombo->setObjectName(u"Combo"_s);
    layout->addWidget(FCombo);
    LayoutDetalhes()->addRow(FLayoutControlItemCombo);

    TConfiguradorLookupComboBox::Executar(FCombo, FLookup, ocComboListaFixa);
    FCombo->Properties().DropDownRows = 20;
    FCombo->Recarregar();
    resize(420, 110);
}

TFormSelecao::~TFormSelecao() = default;

void TFormSelecao::PrepararItens()
{
    // The constructor has already loaded the full list, so nothing needs reloading here.
    if (ItemOcultarID().isEmpty())
        return;
    TQueryDataSet* ds = FLookup->DataSet();
    // The filter must be set before Recarregar, or the combo would still list the item to be left
    // out.
    ds->SetFilter(ds->PKField(), fcNotEqual, ItemOcultarID());
    FCombo->Recarregar();
}

void TFormSelecao::ItemID(QString& AID)
{
    const QVariant v = FCombo->Value();
    // No choice gives an empty id.
    AID = isNullValue(v) ? QString() : v.toString();
}

void TFormSelecao::ItemNome(QString& ANome) { ANome = FCombo->currentText(); }

void TFormSelecao::ValidarEntradas()
{
    // The base class's checks run first, so an error of theirs is reported before the missing
    // choice.
    TFormSelecaoBase::ValidarEntradas();
    if (isNullValue(FCombo->Value()))
        throw EValidationError(u"Por favor selecione um item."_s, FCombo);
}
