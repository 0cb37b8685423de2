/*
 * Serves the list of system users and, beside it, the person record of the logged-in user. Opening
 * the list loads that record if it is not there yet, and refreshing the list reloads it. Names and
 * e-mails are answered from the rows already held, so the list must be open before they are asked
 * for.
 */
#include "registers/UsuarioLookupDataClient.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "registers/EmailUtils.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"

using namespace Qt::StringLiterals;

TDmUsuarioLookupDataClient::TDmUsuarioLookupDataClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspUsuarioLookup"_s);
    USUARIO_ID = cds->CreateField(u"USUARIO_ID"_s, TFieldType::ftFixedChar, 36);
    LOGIN = cds->CreateField(u"LOGIN"_s, TFieldType::ftString, 50);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    EMAIL = cds->CreateField(u"EMAIL"_s, TFieldType::ftString, 200);
    ATIVO = cds->CreateField(u"ATIVO"_s, TFieldType::ftFixedChar, 1);
    NOME->setDisplayLabel(u"Nome"_s);
    EMAIL->setDisplayLabel(u"E-mail"_s);
    EMAIL->setDisplayWidth(50);
    USUARIO_ID->setVisible(false);
    ATIVO->setVisible(false);
    cds->setPKField(USUARIO_ID);
    cds->CamposLookup() = {NOME};
    cds->RefreshProviders() << u"dspPessoa"_s << u"dspUsuario"_s;
    // Reopening the list keeps a person record that is already loaded and saves fetching it again.
    cds->AfterOpen = [this](TDataSet&) {
        if (!FPessoa || !FPessoa->cdsPessoa->Active())
            carregarUsuarioAtual();
    };
    // Reloads without a condition, since a refresh may follow a change to the very person being
    // held.
    cds->AfterRefresh = [this](TDataSet&) { carregarUsuarioAtual(); };
    SetDataSet(cds);
}

// Defined here because FPessoa can only be destroyed where TDmPessoaClient is a complete type; the
// header merely declares it.
TDmUsuarioLookupDataClient::~TDmUsuarioLookupDataClient() = default;

void TDmUsuarioLookupDataClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
    FiltrarUsuariosAtivos();
}

void TDmUsuarioLookupDataClient::FiltrarUsuariosAtivos() { cds->SetFilter(ATIVO, fcEqual, u"1"_s); }

bool TDmUsuarioLookupDataClient::LoginCadastrado(const QString& Login)
{
    bool achou = false;
    // Each row overwrites achou, so the loop must stop at the first match; otherwise the last row
    // would decide the answer.
    TDataSetHelper::ForEach(*cds, [&](bool& parar) {
        achou = LOGIN->AsString().compare(Login, Qt::CaseInsensitive) == 0;
        parar = achou;
    });
    return achou;
}

QString TDmUsuarioLookupDataClient::valorDe(const QString& UsuarioID, const QString& Campo)
{
    // A closed list gives the same empty text as an unknown user or an empty column, so callers
    // cannot tell these cases apart.
    if (UsuarioID.isEmpty() || !cds->Active())
        return {};
    const QVariant v = cds->Lookup(u"USUARIO_ID"_s, UsuarioID, Campo);
    return v.isNull() ? QString() : v.toString();
}

QString TDmUsuarioLookupDataClient::Nome(const QString& UsuarioID) { return valorDe(UsuarioID, u"NOME"_s); }

QString TDmUsuarioLookupDataClient::Email(const QString& UsuarioID) { return valorDe(UsuarioID, u"EMAIL"_s); }

bool TDmUsuarioLookupDataClient::ContemEmail(const QString& Email) const
{
    // The list is split first, so part of a longer address does not count, and a difference in
    // letter case is enough to miss.
    return SepararEmails(EMAIL->AsString()).contains(Email, Qt::CaseSensitive);
}

void TDmUsuarioLookupDataClient::carregarUsuarioAtual()
{
    const QString usuario = GetParamManager().UserID().toString();
    // With nobody logged in no client is created, so UsuarioAtual can return null.
    if (usuario.isEmpty())
        return;
    // Created once and then reloaded in place, so a pointer from UsuarioAtual survives a refresh
    // of the list.
    if (!FPessoa)
        FPessoa.reset(TCustomDM::Criar<TDmPessoaClient>());
    FPessoa->cdsPessoa->GetRecordByPK(usuario);
    // The user row is a detail of the person, so the person has to be fetched first.
    FPessoa->cdsPessoa->FetchDetails({FPessoa->FUsuario->cdsUsuario});
}

TDmPessoaClient* TDmUsuarioLookupDataClient::UsuarioAtual()
{
    if (!FPessoa || !FPessoa->cdsPessoa->Active())
        carregarUsuarioAtual();
    return FPessoa.get();
}
