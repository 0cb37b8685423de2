/*
 * Sets up two datasets on integration logins: the editable rows of a user, which are the module's
 * main dataset, and a list for the logged-in user. OpenLookups opens only the second one besides
 * what the base class opens, so the first must be opened elsewhere before Localizar can search it.
 * The list takes its user id at each opening, not at construction.
 */
#include "registers/UsuarioIntegracaoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "registers/DmUsuario.h"

using namespace Qt::StringLiterals;

TDmUsuarioIntegracao::TDmUsuarioIntegracao(QObject* owner) : TCustomDM(owner)
{
    cdsUsuarioIntegracao = AddDataSet(u"cdsUsuarioIntegracao"_s);
    cdsUsuarioIntegracao->setProviderName(u"dspUsuarioIntegracao"_s);
    USUARIO_INTEGRACAO_ID = cdsUsuarioIntegracao->CreateField(u"USUARIO_INTEGRACAO_ID"_s, TFieldType::ftFixedChar, 36);
    INTEGRACAO_ID = cdsUsuarioIntegracao->CreateField(u"INTEGRACAO_ID"_s, TFieldType::ftFixedChar, 36);
    USUARIO_ID = cdsUsuarioIntegracao->CreateField(u"USUARIO_ID"_s, TFieldType::ftFixedChar, 36);
    LOGIN = cdsUsuarioIntegracao->CreateField(u"LOGIN"_s, TFieldType::ftString, 100);
    SENHA = cdsUsuarioIntegracao->CreateField(u"SENHA"_s, TFieldType::ftString, 50);
    INTEGRACAO_NOME = cdsUsuarioIntegracao->CreateField(u"INTEGRACAO_NOME"_s, TFieldType::ftString, 100);
    LOGIN->setDisplayLabel(u"Login"_s);
    SENHA->setDisplayLabel(u"Senha"_s);
    INTEGRACAO_NOME->setDisplayLabel(u"Integração"_s);
    // The integration's name is left out because it is never written; the row refers to the
    // integration by its id.
    for (TField* f : {USUARIO_INTEGRACAO_ID, INTEGRACAO_ID, USUARIO_ID, LOGIN, SENHA})
        f->setRequired(true);
    // Leaves only the login and the integration's name visible, the same two columns the default
    // view shows. The password stays required although it is hidden.
    for (TField* f : {USUARIO_INTEGRACAO_ID, INTEGRACAO_ID, USUARIO_ID, SENHA})
        f->setVisible(false);
    USUARIO_INTEGRACAO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // What is stored is encrypted: the empty text read never matches it.
    SENHA->setProviderFlags(pfInUpdate);
    // Display only: no flag means it is neither saved nor used to find the row.
    INTEGRACAO_NOME->setProviderFlags(0);
    cdsUsuarioIntegracao->setPKField(USUARIO_INTEGRACAO_ID);
    cdsUsuarioIntegracao->CamposSecretos() << u"SENHA"_s;
    cdsUsuarioIntegracao->RefreshProviders() << u"dspUsuarioIntegracao"_s;
    cdsUsuarioIntegracao->CreateView(u"Padrão"_s, {INTEGRACAO_NOME, LOGIN}, true);

    cdsUsuarioIntegracaoLookup = AddDataSet(u"cdsUsuarioIntegracaoLookup"_s);
    cdsUsuarioIntegracaoLookup->setProviderName(u"dspUsuarioIntegracaoLookup"_s);
    LOOKUP_INTEGRACAO_ID = cdsUsuarioIntegracaoLookup->CreateField(u"INTEGRACAO_ID"_s, TFieldType::ftString, 36);
    LOOKUP_LOGIN = cdsUsuarioIntegracaoLookup->CreateField(u"LOGIN"_s, TFieldType::ftString, 100);
    LOOKUP_SENHA = cdsUsuarioIntegracaoLookup->CreateField(u"SENHA"_s, TFieldType::ftString, 50);
    // Keyed by the integration, unlike the editable rows, which have an id of their own; it
    // therefore counts on one login per integration for the user.
    cdsUsuarioIntegracaoLookup->setPKField(LOOKUP_INTEGRACAO_ID);
    cdsUsuarioIntegracaoLookup->CamposSecretos() << u"SENHA"_s;
    cdsUsuarioIntegracaoLookup->Params().CreateParam(TFieldType::ftFixedChar, u"USUARIO_ID"_s, TParamType::ptInput);
    // Read at the last moment, so closing and reopening the list after another user logs in brings
    // that user's logins.
    cdsUsuarioIntegracaoLookup->BeforeOpen = [this](TDataSet&) {
        cdsUsuarioIntegracaoLookup->Params().ParamByName(u"USUARIO_ID"_s).Value = DmUsuario().GetUsuarioID();
    };
    SetDataSet(cdsUsuarioIntegracao);
}

bool TDmUsuarioIntegracao::Localizar(const QString& IntegracaoID)
{
    // On success the row found becomes the current one, so the field members then read that
    // integration's login; false means the user has no row for it.
    return cdsUsuarioIntegracao->Locate(u"INTEGRACAO_ID"_s, IntegracaoID);
}

void TDmUsuarioIntegracao::OpenLookups()
{
    TCustomDM::OpenLookups();
    cdsUsuarioIntegracaoLookup->Open();
}
