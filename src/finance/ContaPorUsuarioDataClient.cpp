/*
 * Tells whether the current user is limited to certain accounts, and to which ones. Both answers
 * come from one dataset filtered by the user's id, opened on demand if it is not active. The
 * filter is set in one private method, so the first opening and a later refresh load rows by the
 * same rule.
 */
#include "finance/ContaPorUsuarioDataClient.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

TDmContaPorUsuarioClient::TDmContaPorUsuarioClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspContaPorUsuario"_s);
    CONTA_ID = cds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    USUARIO_ID = cds->CreateField(u"USUARIO_ID"_s, TFieldType::ftString, 36);
    CONTA_ID->setRequired(true);
    USUARIO_ID->setRequired(true);
    cds->setPKField(USUARIO_ID);
    // The restriction follows the groups, their members and their accounts.
    cds->RefreshProviders() << u"dspContaPorGrupoUsuario"_s << u"dspUsuarioPorGrupo"_s << u"dspGrupoUsuario"_s;
    SetDataSet(cds);
    // Without the permissions service nobody counts as having full access.
    AcessoTotal = [] {
        // Looked up at each call rather than at construction, so a service registered later still
        // counts.
        auto autorizacao = TAppRegistry::Instance().TryGet<IAutorizacao>();
        auto* direitos = dynamic_cast<TDmAutorizacao*>(autorizacao.get());
        return direitos && direitos->FullAccess();
    };
}

void TDmContaPorUsuarioClient::abrir()
{
    cds->Close();
    // Conditions from the previous opening are dropped first, otherwise each reopening would add
    // another one.
    cds->ClearConditions();
    cds->AddCondition(USUARIO_ID, qcEqual, GetParamManager().UserID().toString());
    cds->Open();
}

void TDmContaPorUsuarioClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cds->Active())
        abrir();
}

bool TDmContaPorUsuarioClient::RefreshPersonalizado(const QString& ProviderName)
{
    // Whichever provider changed, the user's rows are read again in full.
    Q_UNUSED(ProviderName);
    abrir();
    return true;
}

bool TDmContaPorUsuarioClient::UsuarioPossuiRestricaoDeConta()
{
    // Full access wins over listed rows; with no function set, the rows alone decide.
    if (AcessoTotal && AcessoTotal())
        return false;
    if (!cds->Active())
        OpenLookups();
    // An empty list means no restriction, not that every account is barred.
    return cds->RecordCount() > 0;
}

QStringList TDmContaPorUsuarioClient::Contas()
{
    if (!cds->Active())
        OpenLookups();
    QStringList contas = TDataSetHelper::ValoresCampo(*cds, *CONTA_ID);
    contas.removeDuplicates();
    return contas;
}
