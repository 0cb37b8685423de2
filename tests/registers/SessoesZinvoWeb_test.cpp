/*
 * Checks that changing another user's password through the person data module ends that user's web
 * sessions. Two helpers speak plain HTTP to the local test server, one logging in for a token and
 * one probing a token, so the outcome is seen from outside the data module. The first token has to
 * be taken and proved good before the password changes, or the later 401 would prove nothing.
 */
#include "ZinvoAPIServidor.h"

#include "RegistersServerTest.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/ZinvoAPISessoesZinvoWeb.h"
#include "shell/UsuarioAtual.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// An empty result stands for no response, a status other than 200 or a body without a token, so
// callers only test for empty.
std::string tokenWebSessoes(const QString& login, const QString& senha)
{
    auto c = LocalTestServer::instance().client();
    const json corpo = {{"auth", {{"login", QString(login + u"@demo.x"_s).toStdString()}, {"password", senha.toStdString()}}}};
    auto r = c.Post("/web/api/v1/auth/auth_token", corpo.dump(), "application/json");
    return r && r->status == 200 ? json::parse(r->body).value("token", std::string()) : std::string();
}

// Gives 0 when no response came back at all, so a lost connection cannot pass for a 401.
int statusComToken(const std::string& token)
{
    auto c = LocalTestServer::instance().client();
    auto r = c.Get("/web/api/v1/config/defaults/x", httplib::Headers{{"Authorization", "Bearer " + token}});
    return r ? r->status : 0;
}

class SessoesZinvoWeb : public ZinvoAPIServidor
{
};

TEST_F(SessoesZinvoWeb, TrocaDeSenhaDeOutroUsuarioEncerraAsSessoesWebDele)
{
    TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
    TAppRegistry::Instance().Add<IUsuarioAtual>(
        std::make_shared<TUsuarioAtual>(server->demoUserId(), TUsuarioAtual::FonteConexao(*conn)), true);
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpFisica);
    dm->NOME->setAsString(nomeUnico("Sessoes"));
    dm->cdsPessoa->Post();
    const QString login = nomeUnico("sessoes").replace(u' ', u'-');
    dm->FUsuario->cdsUsuario->OpenEmpty();
    dm->FUsuario->cdsUsuario->Append();
    dm->FUsuario->LOGIN->setAsString(login);
    dm->FUsuario->SENHA->setAsString(u"Primeira-1"_s);
    dm->FUsuario->cdsUsuario->Post();
    dm->FUsuario->Ativar();
    dm->FUsuario->cdsUsuario->Post();
    // Person and user are saved by this one call on the person dataset; the login below works only
    // if the user went with it.
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    const std::string antes = tokenWebSessoes(login, u"Primeira-1"_s);
    ASSERT_FALSE(antes.empty());
    ASSERT_EQ(statusComToken(antes), 200);

    // Through the web API client itself.
    dm->cdsPessoa->GetRecordByPK(dm->PESSOA_ID->AsString());
    dm->cdsPessoa->FetchDetails();
    dm->FUsuario->cdsUsuario->Edit();
    dm->FUsuario->SENHA->setAsString(u"Segunda-2"_s);
    dm->FUsuario->cdsUsuario->Post();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    // The request is keyed by the person's id, which is also the user's id, and must go out
    // exactly once for the one save.
    EXPECT_EQ(web().requestCount(u"DELETE"_s, u"sessions/"_s + dm->PESSOA_ID->AsString()), 1);
    EXPECT_EQ(statusComToken(antes), 401) << "the old web token no longer works";
    EXPECT_TRUE(tokenWebSessoes(login, u"Primeira-1"_s).empty());
    EXPECT_EQ(statusComToken(tokenWebSessoes(login, u"Segunda-2"_s)), 200);

    // An empty id has to throw instead of returning quietly as if sessions had been ended.
    EXPECT_ANY_THROW(TZinvoAPISessoesZinvoWeb::InvalidarSessoes(QString()));
}

} // namespace
