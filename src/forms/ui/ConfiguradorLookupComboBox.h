#pragma once

#include "forms/OpcoesConfigurador.h"

#include <QMetaObject>

class QObject;
class TCustomDM;
class TQueryDataSet;
struct TLookupComboBoxProperties;

// Gives every lookup picker of the program the same list, search, sorting and sizing. The picker
// is a lookup combo, or a row of a vertical grid (which gets a lookup combo as its editor kind).
// Screens call Executar; pickers of a particular kind of record derive and override the two hooks,
// then call Executar<TheirConfigurator>.
class TConfiguradorLookupComboBox
{
public:
    virtual ~TConfiguradorLookupComboBox() = default;

    template<class C = TConfiguradorLookupComboBox>
    static void Executar(QObject* combo, TQueryDataSet* dataSet, TOpcoesConfigurador opcoes = {})
    {
        C configurador;
        configurador.ExecutarDataSet(combo, dataSet, opcoes);
    }
    // Over the main dataset of a data module.
    template<class C = TConfiguradorLookupComboBox>
    static void Executar(QObject* combo, TCustomDM* dm, TOpcoesConfigurador opcoes = {})
    {
        C configurador;
        configurador.ExecutarDataSet(combo, DataSetDe(dm), opcoes);
    }
    // Over the shared lookup data module of that class.
    template<class C = TConfiguradorLookupComboBox>
    static void Executar(QObject* combo, const QMetaObject& classe, TOpcoesConfigurador opcoes = {})
    {
        C configurador;
        configurador.ExecutarDataSet(combo, DataSetDe(Compartilhado(classe)), opcoes);
    }

protected:
    // The first list column sorted ascending.
    virtual void ConfigurarColunas(TLookupComboBoxProperties& properties);
    virtual void ConfigurarPropriedades(TLookupComboBoxProperties& properties, TOpcoesConfigurador opcoes);

    void ExecutarDataSet(QObject* combo, TQueryDataSet* dataSet, TOpcoesConfigurador opcoes);
    static TQueryDataSet* DataSetDe(TCustomDM* dm);
    static TCustomDM* Compartilhado(const QMetaObject& classe);
};
