#pragma once

#include <QStringList>

class TDmFornecedorFaturarLookupDataClient;
class TLookupComboBox;
class TQueryDataSet;

// The supplier picker of the supplier invoices: a fixed list, over a dataset of its own, of the
// suppliers and representatives with items to invoice in the chosen companies (none until
// companies are chosen). The dataset belongs to the combo.
class TConfiguradorLookupComboBoxFornecedorFaturar
{
public:
    explicit TConfiguradorLookupComboBoxFornecedorFaturar(TLookupComboBox* Combo);

    // Refills the list; a chosen person no longer listed is cleared.
    void SelecionarEmpresas(const QStringList& EmpresasID);

    TQueryDataSet* Lista() const { return FLista; }
    TLookupComboBox* Combo() const { return FCombo; }

private:
    TLookupComboBox* FCombo;
    TQueryDataSet* FLista = nullptr;
    TDmFornecedorFaturarLookupDataClient* FLookup;
};
