#pragma once

#include "forms/OpcoesConfigurador.h"

#include <QMetaObject>

class QWidget;
class TCustomDM;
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
    // Over the main dataset of a data module.
    template<class C = TConfiguradorLookupComboBox>
    static void Executar(QWidget* combo, TCustomDM* dm, TOpcoesConfigurador opcoes = {})
    {
        C configurador;
        configurador.ExecutarDataSet(combo, DataSetDe(dm), opcoes);
    }
    // Over the shared lookup data module of that class.
    template<class C = TConfiguradorLookupComboBox>
    static void Executar(QWidget* combo, const QMetaObject& classe, TOpcoesConfigurador opcoes = {})
    {
        C configurador;
        configurador.ExecutarDataSet(combo, DataSetDe(Compartilhado(classe)), opcoes);
    }

protected:
    // The first list column sorted ascending.
    virtual void ConfigurarColunas(TLookupComboBoxProperties& properties);
    virtual void ConfigurarPropriedades(TLookupComboBoxProperties& properties, TOpcoesConfigurador opcoes);

    void ExecutarDataSet(QWidget* combo, TQueryDataSet* dataSet, TOpcoesConfigurador opcoes);
    static TQueryDataSet* DataSetDe(TCustomDM* dm);
    static TCustomDM* Compartilhado(const QMetaObject& classe);
};
