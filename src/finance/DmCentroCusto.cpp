/*
 * Defines the cost-centre register, opens it as a lookup and describes it for merging. The list is
 * opened once and then kept, so users of the module read the same rows. The merge data is taken
 * from the current row, so the dataset must be positioned on the right cost centre first.
 */
#include "finance/DmCentroCusto.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmCentroCusto::TDmCentroCusto(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDCentroCusto))
{
    cdsCentroCusto = AddDataSet(u"cdsCentroCusto"_s);
    cdsCentroCusto->setProviderName(u"dspCentroCusto"_s);
    cdsCentroCusto->setFilterOptions(foCaseInsensitive);
    CENTRO_CUSTO_ID = cdsCentroCusto->CreateField(u"CENTRO_CUSTO_ID"_s, TFieldType::ftString, 36);
    DESCRICAO = cdsCentroCusto->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    CENTRO_CUSTO_ID->setVisible(false);
    CENTRO_CUSTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    DESCRICAO->setRequired(true);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    cdsCentroCusto->setPKField(CENTRO_CUSTO_ID);
    cdsCentroCusto->CamposLookup() = {DESCRICAO};
    SetDataSet(cdsCentroCusto);
}

void TDmCentroCusto::OpenLookups()
{
    TCustomDM::OpenLookups();
    // An active list is left alone, which also keeps its current row.
    if (!cdsCentroCusto->Active())
        cdsCentroCusto->Open();
}

void TDmCentroCusto::ConfigUnificacao(TDadosUnificacao& Dados)
{
    // The base class fills the data first, so the values set below prevail.
    TCustomDM::ConfigUnificacao(Dados);
    Dados.Tabela = u"CENTRO_CUSTO"_s;
    Dados.Nome = DESCRICAO->AsString();
    Dados.Permissao = QString::fromLatin1(PermissaoExcluirComVinculo);
    Dados.LookupClass = &TDmCentroCusto::staticMetaObject;
}
