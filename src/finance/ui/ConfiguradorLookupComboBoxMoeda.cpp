/*
 * Binds currency drop-downs to the one currency dataset held by the lookup registry. No clone is
 * made, so a filter set on that dataset would show in the other drop-downs over it. Executar gets
 * this class as template argument, as the one that overrides ConfigurarPropriedades.
 */
#include "finance/ui/ConfiguradorLookupComboBoxMoeda.h"

#include "data/LookupData.h"
#include "finance/MoedaDataClient.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/VerticalGridRow.h"
#include "platform/Exception.h"

using namespace Qt::StringLiterals;

void TConfiguradorLookupComboBoxMoeda::ConfigurarPropriedades(TLookupComboBoxProperties& Properties,
                                                              TOpcoesConfigurador Opcoes)
{
    // The base runs first, so its settings can't overwrite the one below.
    TConfiguradorLookupComboBox::ConfigurarPropriedades(Properties, Opcoes);
    // Code and name read as one line: no grid lines between them.
    Properties.GridLines = false;
}

void TConfiguradorLookupComboBoxMoeda::Configurar(QObject* Combo)
{
    TDmMoedaClient* moedas = GetLookup().Obter<TDmMoedaClient>();
    Executar<TConfiguradorLookupComboBoxMoeda>(Combo, moedas->cdsMoeda, ocComboListaFixa);
}

void TConfiguradorLookupComboBoxMoeda::Configurar(TVerticalGridRow* Linha, QObject* Owner)
{
    // Q_ASSERT_X vanishes from release builds, where the exception still stops a null owner.
    Q_ASSERT_X(Owner, "TConfiguradorLookupComboBoxMoeda", "an owner");
    if (!Owner)
        throw EAssertionFailed(u"TConfiguradorLookupComboBoxMoeda: o dono não foi informado."_s);
    TDmMoedaClient* moedas = GetLookup().Obter<TDmMoedaClient>();
    Executar<TConfiguradorLookupComboBoxMoeda>(Linha, moedas->cdsMoeda, ocComboListaFixa);
}
