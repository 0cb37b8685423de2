#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EmpresaLookupDataClient.h"

void TConfiguradorLookupComboBoxEmpresa::Executar(QObject* combo, const QString& PermissaoID, TOpcoesConfigurador Opcoes)
{
    auto* clone = GetLookup().Clonar<TDmEmpresaLookupClient>(combo);
    clone->cds->FilterByKeyList(TEmpresasDisponiveis::Lista(PermissaoID));
    TConfiguradorLookupComboBox::Executar(combo, clone->cds, Opcoes);
}
