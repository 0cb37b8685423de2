/*
 * Builds one preconfigured lookup editor over the cost-centre dataset of the shared
 * TDmCentroCusto. The data source and the editor are created with this module as owner, while the
 * dataset comes from the registry and must stay alive as long as they use it.
 */
#include "finance/ui/DmCentroCustoRepositorio.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/DmCentroCusto.h"
#include "forms/DataSource.h"
#include "forms/ui/EditItemLookupComboBox.h"

using namespace Qt::StringLiterals;

TDmCentroCustoRepositorio::TDmCentroCustoRepositorio(QObject* owner) : TCustomDM(owner)
{
    FDmCentroCusto = GetLookup().Obter<TDmCentroCusto>();
    dsCentroCusto = new TDataSource(this);
    dsCentroCusto->setObjectName(u"dsCentroCusto"_s);
    dsCentroCusto->SetDataSet(FDmCentroCusto->cdsCentroCusto);
    cxEditRepositoryLookupComboBoxItemCentroCusto = new TEditItemLookupComboBox(this);
    cxEditRepositoryLookupComboBoxItemCentroCusto->setObjectName(u"cxEditRepositoryLookupComboBoxItemCentroCusto"_s);
    TLookupComboBoxProperties& p = cxEditRepositoryLookupComboBoxItemCentroCusto->Properties();
    // The list takes the dataset directly, not through dsCentroCusto.
    p.ListSource = FDmCentroCusto->cdsCentroCusto;
    p.KeyFieldName = u"CENTRO_CUSTO_ID"_s;
    p.ListFieldNames = {u"DESCRICAO"_s};
    // An index into ListFieldNames, so 0 sorts by DESCRICAO.
    p.SortColumn = 0;
    p.SortAscending = true;
    p.EditableList = false;
    p.ClearWithDelete = true;
    p.CaseInsensitiveSearch = true;
    p.GridLines = false;
}
