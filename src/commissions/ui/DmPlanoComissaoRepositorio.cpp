/*
 * Builds two reusable cell editors that other screens reach through public pointers: a lookup over
 * the commission plans of a shared data module, and a fixed choice between two commission types.
 */
#include "commissions/ui/DmPlanoComissaoRepositorio.h"

#include "commissions/DmPlanoComissao.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"

using namespace Qt::StringLiterals;

TDmPlanoComissaoRepositorio::TDmPlanoComissaoRepositorio(QObject* owner) : TCustomDM(owner)
{
    // Fetched first because the lookup below lists the rows of this module's dataset: the user
    // reads DESCRICAO while the value comes from PLANO_COMISSAO_ID.
    FPlanoComissao = GetLookup().Obter<TDmPlanoComissao>();
    cxEditRepositoryLookupComboBoxItemPlanosComissao = new TEditItemLookupComboBox(this);
    cxEditRepositoryLookupComboBoxItemPlanosComissao->setObjectName(u"cxEditRepositoryLookupComboBoxItemPlanosComissao"_s);
    TLookupComboBoxProperties& p = cxEditRepositoryLookupComboBoxItemPlanosComissao->Properties();
    p.ListSource = FPlanoComissao->cdsPlanoComissao;
    p.KeyFieldName = u"PLANO_COMISSAO_ID"_s;
    p.ListFieldNames = {u"DESCRICAO"_s};
    p.SortColumn = 0;
    p.SortAscending = true;
    p.EditableList = false;
    p.GridLines = false;
    p.ClearWithDelete = true;

    cxEditRepositoryImageComboBoxItemTipoComissao = new TEditItemImageComboBox(this);
    cxEditRepositoryImageComboBoxItemTipoComissao->setObjectName(u"cxEditRepositoryImageComboBoxItemTipoComissao"_s);
    // The first text is the code, the second the caption the user reads.
    cxEditRepositoryImageComboBoxItemTipoComissao->AddItem(u"P"_s, u"Percentual"_s);
    cxEditRepositoryImageComboBoxItemTipoComissao->AddItem(u"V"_s, u"Valor"_s);
}
