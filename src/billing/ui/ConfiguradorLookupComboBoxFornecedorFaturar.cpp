#include "billing/ui/ConfiguradorLookupComboBoxFornecedorFaturar.h"

#include "billing/FornecedorFaturarLookupDataClient.h"
#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"

using namespace Qt::StringLiterals;

namespace {

TDmFornecedorFaturarLookupDataClient* fornecedoresFaturar()
{
    TLookup& lookup = GetLookup();
    if (!lookup.ClassesRegistradas().contains(&TDmFornecedorFaturarLookupDataClient::staticMetaObject))
        lookup.Registrar<TDmFornecedorFaturarLookupDataClient>();
    return lookup.Obter<TDmFornecedorFaturarLookupDataClient>();
}

} // namespace

TConfiguradorLookupComboBoxFornecedorFaturar::TConfiguradorLookupComboBoxFornecedorFaturar(TLookupComboBox* Combo)
    : FCombo(Combo), FLookup(fornecedoresFaturar())
{
    // A module owned by the combo holds the list, so it goes with the combo.
    auto* dono = new TCustomDM(Combo);
    FLista = dono->AddDataSet(u"cdsFornecedorFaturar"_s);
    FLookup->CopiarItensEmpresas(*FLista, {});
    TConfiguradorLookupComboBox::Executar(Combo, FLista, ocComboListaFixa);
}

void TConfiguradorLookupComboBoxFornecedorFaturar::SelecionarEmpresas(const QStringList& EmpresasID)
{
    // The shared lookup is rebuilt after a company change: the current one is asked each time.
    FLookup = fornecedoresFaturar();
    const QVariant atual = FCombo->Value();
    FLookup->CopiarItensEmpresas(*FLista, EmpresasID);
    FCombo->Recarregar();
    if (!atual.isNull() && !FLista->Locate(u"PESSOA_ID"_s, atual))
        FCombo->setValue(QVariant());
    else
        FCombo->setValue(atual);
}
