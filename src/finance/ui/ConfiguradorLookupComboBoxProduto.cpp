/*
 * Lists own-operation products from a clone made for the combo, accepted row by row through a
 * record filter. The field variant also asks whether the field's product is in that list, rebuilds
 * the clone with its id as an exception if it is not, and binds the combo last.
 */
#include "finance/ui/ConfiguradorLookupComboBoxProduto.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"

using namespace Qt::StringLiterals;

namespace {

TDmProduto* produtoOperacoesPropriasAtivas(QObject* Combo, const QString& ManterID)
{
    TDmProduto* produtos = GetLookup().Clonar<TDmProduto>(Combo);
    TQueryDataSet* ds = produtos->cdsProduto;
    TField* ativo = produtos->ATIVO;
    TField* tipo = produtos->TIPO;
    TField* id = produtos->ID;
    ds->setFiltered(false);
    ds->setFilter(QString());
    // Type and activity must both hold, except for the row to keep: with ManterID "15", product 15
    // passes though inactive, while product 16 needs both.
    ds->OnFilterRecord = [ativo, tipo, id, ManterID](TDataSet&, bool& accept) {
        accept = (ativo->AsBoolean() && tipo->AsString() == u"OP"_s) || (!ManterID.isEmpty() && id->AsString() == ManterID);
    };
    ds->setFiltered(true);
    return produtos;
}

} // namespace

TDmProduto* TConfiguradorLookupComboBoxProduto::ConfigurarFiltroOperacaoPropria(QObject* Combo)
{
    TDmProduto* produtos = produtoOperacoesPropriasAtivas(Combo, QString());
    Executar(Combo, produtos->cdsProduto, ocComboListaFixa);
    return produtos;
}

TDmProduto* TConfiguradorLookupComboBoxProduto::ConfigurarCampoOperacaoPropria(TLookupComboBox* Combo, TField* Campo)
{
    const QString atual = Campo && !Campo->IsNull() ? Campo->AsString() : QString();
    TDmProduto* produtos = produtoOperacoesPropriasAtivas(Combo, QString());
    // Locate searches the filtered rows, so a miss means the list lacks the current value. The
    // first clone has not been given to the combo yet, so it can be replaced.
    if (!atual.isEmpty() && !produtos->cdsProduto->Locate(produtos->ID->FieldName(), atual)) {
        // An inactive (or other) product the document already holds: kept with OR.
        delete produtos;
        produtos = produtoOperacoesPropriasAtivas(Combo, atual);
    }
    Executar(Combo, produtos->cdsProduto, ocComboListaFixa);
    if (Campo) {
        // Bound after the list is set, so LerCampo reads the value with its row already available.
        Combo->setDataBinding(Campo->DataSet(), Campo->FieldName());
        Combo->LerCampo();
    }
    return produtos;
}
