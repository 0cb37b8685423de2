#include "sales/ui/ConfiguradorLookupComboBoxVendedor.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/DmVendedor.h"

TConfiguradorLookupComboBoxVendedor::TConfiguradorLookupComboBoxVendedor(TDisplayEmptyLookupComboBox* Combo)
    : QObject(Combo), FCombo(Combo)
{
    Q_ASSERT(Combo);
    configurar();
    TRefresher::Instance().AdicionarNotificacaoAposRefresh(FLookup->cds->ProviderName(), this,
                                                           [this](IRefreshDataModule&) { configurar(); });
}

TConfiguradorLookupComboBoxVendedor::~TConfiguradorLookupComboBoxVendedor()
{
    TRefresher::Instance().RemoverNotificacaoAposRefresh(this);
}

void TConfiguradorLookupComboBoxVendedor::configurar()
{
    if (!FCombo)
        return;
    TDmVendedor* compartilhado = GetLookup().Obter<TDmVendedor>();
    if (!compartilhado->cds->Active())
        compartilhado->OpenLookups();
    TDmVendedor* anterior = FLookup;
    FLookup = GetLookup().Copiar<TDmVendedor>(FCombo);
    FLookup->AdicionarDescricaoSituacao();
    const QVariant valor = FCombo->Value();
    TConfiguradorLookupComboBox::Executar(FCombo, FLookup->cds, ocComboListaFixa);
    FCombo->Recarregar();
    if (!valor.isNull())
        FCombo->setValue(valor);
    // The combo listed the old copy until now.
    delete anterior;
}
