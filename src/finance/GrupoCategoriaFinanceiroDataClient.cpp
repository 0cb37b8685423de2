/*
 * Builds the dataset of category groups in the constructor, with its fields, key, required marks
 * and lookup column. New records are passed on to OnInserirGrupo, and OpenLookups loads the rows
 * on demand.
 */
#include "finance/GrupoCategoriaFinanceiroDataClient.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmGrupoCategoriaFinanceiro::TDmGrupoCategoriaFinanceiro(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDGrupoCategoria))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspGrupoCategoria"_s);
    GRUPO_CATEGORIA_FINANCEIRO_ID = cds->CreateField(u"GRUPO_CATEGORIA_FINANCEIRO_ID"_s, TFieldType::ftString, 36);
    DESCRICAO = cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    TIPO = cds->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 1);
    GRUPO_CATEGORIA_FINANCEIRO_ID->setVisible(false);
    GRUPO_CATEGORIA_FINANCEIRO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    DESCRICAO->setRequired(true);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    TIPO->setRequired(true);
    TIPO->setDisplayLabel(u"Tipo"_s);
    cds->setPKField(GRUPO_CATEGORIA_FINANCEIRO_ID);
    cds->CamposLookup() = {DESCRICAO};
    // The hook is tested at each insert, so it may be set after construction or left empty.
    cds->OnNewRecord = [this](TDataSet&) {
        if (OnInserirGrupo)
            OnInserirGrupo();
    };
    SetDataSet(cds);
}

void TDmGrupoCategoriaFinanceiro::OpenLookups()
{
    TCustomDM::OpenLookups();
    // A dataset that is already open is kept as it is.
    if (!cds->Active())
        cds->Open();
}
