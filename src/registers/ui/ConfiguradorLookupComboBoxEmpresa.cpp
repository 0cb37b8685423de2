/*
 * Fills a company combo from a filtered clone of the shared lookup: the permission overload turns
 * the permission into a list of companies, and the other filters the clone by it before the
 * general configurator binds the combo.
 */
#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EmpresaLookupDataClient.h"

void TConfiguradorLookupComboBoxEmpresa::Executar(QObject* combo, const QString& PermissaoID, TOpcoesConfigurador Opcoes)
{
    Executar(combo, TEmpresasDisponiveis::Lista(PermissaoID), Opcoes);
}

void TConfiguradorLookupComboBoxEmpresa::Executar(QObject* combo, const QStringList& Empresas, TOpcoesConfigurador Opcoes)
{
    auto* clone = GetLookup().Clonar<TDmEmpresaLookupClient>(combo);
    clone->cds->FilterByKeyList(Empresas);
    TConfiguradorLookupComboBox::Executar(combo, clone->cds, Opcoes);
}
