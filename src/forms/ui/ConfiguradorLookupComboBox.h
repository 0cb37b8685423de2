#pragma once

#include "forms/OpcoesConfigurador.h"

class QWidget;
class TQueryDataSet;
struct TLookupComboBoxProperties;

// Gives every lookup picker of the program the same list, search, sorting and sizing. Screens
// call Executar; pickers of a particular kind of record derive and override the two hooks,
// then call Executar<TheirConfigurator>.
class TConfiguradorLookupComboBox
{
public:
    virtual ~TConfiguradorLookupComboBox() = default;

    template<class C = TConfiguradorLookupComboBox>
    static void Executar(QWidget* combo, TQueryDataSet* dataSet, TOpcoesConfigurador opcoes = {})
    {
        C configurador;
        configurador.ExecutarDataSet(combo, dataSet, opcoes);
    }

protected:
    // The first list column sorted ascending.
    virtual void ConfigurarColunas(TLookupComboBoxProperties& properties);
    virtual void ConfigurarPropriedades(TLookupComboBoxProperties& properties, TOpcoesConfigurador opcoes);

    void ExecutarDataSet(QWidget* combo, TQueryDataSet* dataSet, TOpcoesConfigurador opcoes);
};
