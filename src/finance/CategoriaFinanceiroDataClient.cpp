/*
 * Builds the category dataset on top of the shared groups module and keeps the two in step.
 * Choosing a group fills in the category's group name and kind, and saving sends new groups ahead
 * of the categories that refer to them. Opening and refreshing also take the groups first, because
 * the categories draw on them. The groups module comes from the lookup registry, so opening,
 * refreshing or moving its cursor here affects its other users too.
 */
#include "finance/CategoriaFinanceiroDataClient.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"

using namespace Qt::StringLiterals;

TDmCategoriaFinanceiro::TDmCategoriaFinanceiro(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDCategoria))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspCategoria"_s);
    cds->setFilterOptions(foCaseInsensitive);
    CATEGORIA_FINANCEIRO_ID = cds->CreateField(u"CATEGORIA_FINANCEIRO_ID"_s, TFieldType::ftString, 36);
    DESCRICAO = cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    GRUPO_CATEGORIA_FINANCEIRO_ID = cds->CreateField(u"GRUPO_CATEGORIA_FINANCEIRO_ID"_s, TFieldType::ftString, 36);
    GRUPO_DESCRICAO = cds->CreateField(u"GRUPO_DESCRICAO"_s, TFieldType::ftString, 50);
    TIPO = cds->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 1);
    REPASSE = cds->CreateField(u"REPASSE"_s, TFieldType::ftFixedChar, 1);
    // The 52 characters are one for the kind, one for the semicolon and 50 for the group's
    // description, as OnCalcFields joins them.
    TIPO_GRUPO_DESCRICAO = cds->CreateField(u"TIPO_GRUPO_DESCRICAO"_s, TFieldType::ftString, 52, TFieldKind::fkCalculated);
    CATEGORIA_FINANCEIRO_ID->setVisible(false);
    CATEGORIA_FINANCEIRO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    DESCRICAO->setRequired(true);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    GRUPO_CATEGORIA_FINANCEIRO_ID->setRequired(true);
    GRUPO_CATEGORIA_FINANCEIRO_ID->setDisplayLabel(u"Grupo"_s);
    GRUPO_DESCRICAO->setDisplayLabel(u"Grupo descrição"_s);
    // The group's name and kind are copies for display; only the group's id is saved with the
    // category.
    GRUPO_DESCRICAO->setProviderFlags(0);
    TIPO->setDisplayLabel(u"Tipo"_s);
    TIPO->setProviderFlags(0);
    REPASSE->setRequired(true);
    REPASSE->setDisplayLabel(u"Repasse"_s);
    REPASSE->setTag(10);
    cds->setPKField(CATEGORIA_FINANCEIRO_ID);
    cds->CamposLookup() = {DESCRICAO, GRUPO_DESCRICAO};
    // A renamed group renames it in its categories.
    cds->RefreshProviders() << u"dspGrupoCategoria"_s;

    // Obtained before the lookups and the dependency below, which use its fields and its dataset.
    FGrupo = GetLookup().Obter<TDmGrupoCategoriaFinanceiro>();
    // The group's name and kind follow the chosen group; an empty group clears them.
    cds->AddLookup(GRUPO_CATEGORIA_FINANCEIRO_ID, GRUPO_DESCRICAO, FGrupo->DESCRICAO);
    cds->AddLookup(GRUPO_CATEGORIA_FINANCEIRO_ID, TIPO, FGrupo->TIPO);
    // New groups are saved first, in the same call.
    cds->AddDependency(FGrupo->cds);

    // REPASSE is required, so a new record starts with "0". The callback runs afterwards and can
    // therefore replace that default.
    cds->OnNewRecord = [this](TDataSet&) {
        REPASSE->setAsString(u"0"_s);
        if (OnInserirCategoria)
            OnInserirCategoria();
    };
    cds->OnCalcFields = [this](TDataSet&) {
        TIPO_GRUPO_DESCRICAO->setAsString(TIPO->AsString() + u';' + GRUPO_DESCRICAO->AsString());
    };
    SetDataSet(cds);
}

bool TDmCategoriaFinanceiro::ApplyUpdates()
{
    // A record still being edited in either dataset is posted first; otherwise its changes would
    // be left out of the save.
    FGrupo->cds->CheckBrowseMode();
    cds->CheckBrowseMode();
    // One call is enough, since the dependency set in the constructor brings the groups along. The
    // result is the number of errors, so zero means success.
    return cds->ApplyUpdates(0) == 0;
}

bool TDmCategoriaFinanceiro::LocalizarGrupo(const QString& GrupoID)
{
    // A blank id returns before the groups are opened for nothing.
    if (GrupoID.trimmed().isEmpty())
        return false;
    if (!FGrupo->cds->Active())
        FGrupo->OpenLookups();
    return FGrupo->cds->LocateRecordByPk(GrupoID);
}

void TDmCategoriaFinanceiro::ConfigUnificacao(TDadosUnificacao& Dados)
{
    TCustomDM::ConfigUnificacao(Dados);
    Dados.Tabela = u"CATEGORIA_FINANCEIRO"_s;
    // The name comes from the current record, so the cursor must already be on the category to be
    // merged.
    Dados.Nome = DESCRICAO->AsString();
    Dados.Permissao = QString::fromLatin1(PermissaoExcluirComVinculo);
    Dados.LookupClass = &TDmCategoriaFinanceiro::staticMetaObject;
}

bool TDmCategoriaFinanceiro::RefreshPersonalizado(const QString& ProviderName)
{
    // Whichever provider is named, both datasets are refreshed, groups first so that the
    // categories meet current names. Closed datasets stay closed, and the answer is true even
    // then.
    Q_UNUSED(ProviderName);
    if (FGrupo->cds->Active())
        FGrupo->cds->Refresh();
    if (cds->Active())
        cds->Refresh();
    return true;
}

void TDmCategoriaFinanceiro::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!FGrupo->cds->Active())
        FGrupo->OpenLookups();
    if (!cds->Active())
        cds->Open();
}
