/*
 * Saves people together with their user, seller and integration logins, then checks the stored
 * rows, which logins the server accepts and what else a save sets off. The person's data set is
 * the master: user, seller and integration rows hang from it, and one ApplyUpdates on cdsPessoa
 * writes them all. The fixture replaces the static hooks for ending sessions and logging in again
 * with lists, so a test sees that they were called without touching the real session. The current
 * user is global state, put back after each test.
 */
#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "registers/DmUsuario.h"
#include "registers/DmVendedor.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/UsuarioSenhaCadastro.h"
#include <QUuid>
#include "shell/AutorizacaoDataClient.h"
#include "shell/UsuarioAtual.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Spaces become dashes because the user name rule accepts "-" but no space.
QString loginUnico() { return nomeUnico("u").replace(u' ', u'-'); }

// Sets up the hooks, the user lookup and the demo user that the tests share, and offers helpers
// that save through the person module but read back by SQL or a real login.
class Usuarios : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked about
        // again here. TearDown asks too, since then there is nothing to undo.
        if (IsSkipped())
            return;
        // These hooks are static and capture this. TearDown must clear them, or a later save would
        // write into a fixture that no longer exists.
        TDmPessoaUsuario::InvalidarSessoes = [this](const QString& id) { m_sessoesInvalidadas << id; };
        TDmPessoaUsuario::Relogar = [this](const QString& login, const QString& senha) { m_relogins << login + u':' + senha; };
        TLookup& lookup = GetLookup();
        // The lookup outlives the test, so the class is registered only if an earlier test has not
        // done it.
        if (!lookup.ClassesRegistradas().contains(&TDmUsuarioLookupDataClient::staticMetaObject))
            lookup.Registrar<TDmUsuarioLookupDataClient>();
        m_usuarioAntes = GetParamManager().UserID();
        // New rows name who registered them: the demo user over the demo connection (an earlier
        // test may have left one over a connection it freed).
        registrarUsuarioDemo(connection());
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        TDmPessoaUsuario::InvalidarSessoes = nullptr;
        TDmPessoaUsuario::Relogar = nullptr;
        GetParamManager().SetUserID(m_usuarioAntes);
    }
    // A new person with an active user, saved; returns its id.
    QString novoUsuario(TDmPessoaClient& dm, const QString& login, const QString& senha, const QString& email = {})
    {
        dm.Novo(TTipoPessoa::tpFisica);
        dm.NOME->setAsString(nomeUnico("Usuario"));
        dm.EMAIL->setAsString(email);
        dm.cdsPessoa->Post();
        dm.FUsuario->cdsUsuario->OpenEmpty();
        dm.FUsuario->cdsUsuario->Append();
        dm.FUsuario->LOGIN->setAsString(login);
        dm.FUsuario->SENHA->setAsString(senha);
        dm.FUsuario->cdsUsuario->Post();
        // A new user row starts inactive. Ativar switches on the row just posted, and the second
        // Post keeps that change; without them the user could not log in.
        dm.FUsuario->Ativar();
        dm.FUsuario->cdsUsuario->Post();
        // EXPECT and not ASSERT: a fatal check returns without a value, which does not compile in
        // a function returning QString.
        EXPECT_EQ(dm.cdsPessoa->ApplyUpdates(0), 0);
        return dm.PESSOA_ID->AsString();
    }
    // Tries a real login at the test server; an empty answer means it was refused.
    static bool entra(const QString& login, const QString& senha)
    {
        return !LocalTestServer::instance().login(login, senha.toUtf8()).isEmpty();
    }
    // The log keeps the changed user's id in log_id, so this counts the password changes recorded
    // for that one user.
    static int linhasSenhaAlterada(const QString& id)
    {
        return valorDemo("SELECT count(*) FROM log WHERE log_id = '" + id.toUtf8() + "' AND descricao = 'Senha alterada'").toInt();
    }
    // Reads the person and its details afresh, lets mudar change the user row while it is in edit,
    // and saves through the person. Since the row is reread each time, SENHA starts empty and
    // counts as changed only if mudar fills it.
    void editarUsuario(TDmPessoaClient& dm, const QString& id, const std::function<void()>& mudar)
    {
        dm.cdsPessoa->GetRecordByPK(id);
        dm.cdsPessoa->FetchDetails();
        dm.FUsuario->cdsUsuario->Edit();
        mudar();
        dm.FUsuario->cdsUsuario->Post();
        ASSERT_EQ(dm.cdsPessoa->ApplyUpdates(0), 0);
    }
    // A relogin is kept as "login:password", so one comparison covers both.
    QStringList m_sessoesInvalidadas, m_relogins;
    QVariant m_usuarioAntes;
};

// One ApplyUpdates reaches three tables, and the typed password is turned into a hash on the way.
// The login attempts at the end prove that the hash belongs to that password.
TEST_F(Usuarios, UmaGravacaoSalvaPessoaUsuarioEVendedorEASenhaSoNoServidor)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(TTipoPessoa::tpFisica);
    dm->NOME->setAsString(nomeUnico("Pessoa Papeis"));
    dm->cdsPessoa->Post();
    // A new user starts inactive and makes the person one.
    dm->FUsuario->cdsUsuario->OpenEmpty();
    dm->FUsuario->cdsUsuario->Append();
    EXPECT_EQ(dm->FUsuario->ATIVO->AsString(), u"0"_s);
    // Person, user and seller share one id, which is why the queries below look in all three
    // tables with the same value.
    EXPECT_EQ(dm->USUARIO_ID->AsString(), dm->PESSOA_ID->AsString());
    const QString login = loginUnico();
    dm->FUsuario->LOGIN->setAsString(login);
    dm->FUsuario->SENHA->setAsString(u"Senha-nova-1"_s);
    dm->FUsuario->cdsUsuario->Post();
    dm->FUsuario->Ativar();
    dm->FUsuario->cdsUsuario->Post();
    dm->FVendedor->Novo();
    const QString id = dm->PESSOA_ID->AsString();
    TConexaoDemoContada contada;
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);

    const QString hash = valorDemo("SELECT senha FROM usuario WHERE usuario_id = '" + id.toUtf8() + "'");
    // "$2" opens a bcrypt hash, so the column does not hold the text that was typed.
    EXPECT_TRUE(hash.startsWith(u"$2"_s)) << hash.toStdString();
    EXPECT_EQ(valorDemo("SELECT usuario_id FROM pessoa WHERE pessoa_id = '" + id.toUtf8() + "'"), id);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendedor WHERE vendedor_id = '" + id.toUtf8() + "'"), u"1"_s);
    EXPECT_TRUE(m_sessoesInvalidadas.isEmpty()) << "a new user has no sessions to end";
    EXPECT_EQ(linhasSenhaAlterada(id), 0);

    // A second module is used because the first still has the typed values; only a fresh read
    // shows what the server hands out.
    std::unique_ptr<TDmPessoaClient> lido(TCustomDM::Criar<TDmPessoaClient>());
    lido->cdsPessoa->GetRecordByPK(id);
    lido->cdsPessoa->FetchDetails();
    EXPECT_EQ(lido->FUsuario->LOGIN->AsString(), login);
    EXPECT_EQ(lido->FUsuario->ATIVO->AsString(), u"1"_s);
    EXPECT_EQ(lido->FUsuario->SENHA->AsString(), QString()) << "no fetch hands out the hash";
    EXPECT_EQ(lido->FVendedor->cds->RecordCount(), 1);

    EXPECT_TRUE(entra(login, u"Senha-nova-1"_s));
    // The login ignores letter case and the password does not, as the next line shows with a
    // lower-case "s".
    EXPECT_TRUE(entra(login.toUpper(), u"Senha-nova-1"_s));
    EXPECT_FALSE(entra(login, u"senha-nova-1"_s));
}

// A person and its user just saved are changed at once in the same copy, without reading them again.
TEST_F(Usuarios, PessoaEUsuarioNovosAlteradosEmSeguida)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    const QString id = novoUsuario(*dm, loginUnico(), u"Senha-nova-1"_s);
    const QString login = loginUnico();
    dm->cdsPessoa->Edit();
    dm->NOME->setAsString(nomeUnico("Usuario revisto"));
    dm->cdsPessoa->Post();
    // The person and the user change in the same save, so both rows must still be found by what
    // the first save left in this copy.
    dm->FUsuario->cdsUsuario->Edit();
    dm->FUsuario->LOGIN->setAsString(login);
    dm->FUsuario->cdsUsuario->Post();
    EXPECT_NO_THROW(EXPECT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0));
    EXPECT_EQ(valorDemo("SELECT login FROM usuario WHERE usuario_id = '" + id.toUtf8() + "'"), login);
}

// Three edits of someone else's row: login, password, then the active flag. Only the password edit
// ends sessions and writes to the log. The lists are not cleared in between, so later counts
// include earlier steps.
TEST_F(Usuarios, TrocaDeSenhaDeOutroEncerraSessoesEGravaLogTrocaDeLoginNao)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    const QString login = loginUnico();
    const QString id = novoUsuario(*dm, login, u"Primeira-1"_s);

    // A login change alone: no sessions ended, no log, and the password stays.
    const QString outroLogin = loginUnico();
    // SENHA arrives empty from the fetch, and saving it untouched must not overwrite the stored
    // hash; logging in with the first password under the new login proves that.
    editarUsuario(*dm, id, [&] { dm->FUsuario->LOGIN->setAsString(outroLogin); });
    EXPECT_TRUE(m_sessoesInvalidadas.isEmpty());
    EXPECT_EQ(linhasSenhaAlterada(id), 0);
    EXPECT_TRUE(entra(outroLogin, u"Primeira-1"_s));
    EXPECT_FALSE(entra(login, u"Primeira-1"_s));

    editarUsuario(*dm, id, [&] { dm->FUsuario->SENHA->setAsString(u"Segunda-2"_s); });
    EXPECT_EQ(m_sessoesInvalidadas, QStringList{id});
    EXPECT_EQ(linhasSenhaAlterada(id), 1);
    // The mark of a changed password is gone after the save, or the next one would end the
    // sessions again.
    EXPECT_FALSE(dm->FUsuario->TrocouSenha());
    EXPECT_TRUE(entra(outroLogin, u"Segunda-2"_s));
    EXPECT_FALSE(entra(outroLogin, u"Primeira-1"_s));
    EXPECT_TRUE(m_relogins.isEmpty()) << "another user's row: the session stays as it is";

    // An inactive user does not log in.
    editarUsuario(*dm, id, [&] { dm->FUsuario->ATIVO->setAsString(u"0"_s); });
    EXPECT_FALSE(entra(outroLogin, u"Segunda-2"_s));
    // Still the single entry from the password change: deactivating a user does not call the hook.
    EXPECT_EQ(m_sessoesInvalidadas.size(), 1);
}

// Once UserID is the new user, the edits fall on the session's own row. A new login is asked for
// only when the login or the password really changed, since the session depends on both.
TEST_F(Usuarios, ProprioRegistroRelogaSoQuandoLoginOuSenhaMudam)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    const QString login = loginUnico();
    const QString id = novoUsuario(*dm, login, u"Minha-senha-1"_s);
    GetParamManager().SetUserID(id);

    // Writes the value the field already has: the save goes through but nothing differs, so no
    // relogin follows.
    editarUsuario(*dm, id, [&] { dm->FUsuario->ATIVO->setAsString(u"1"_s); });
    EXPECT_TRUE(m_relogins.isEmpty()) << "nothing the session logs in with changed";
    editarUsuario(*dm, id, [&] { dm->FUsuario->SENHA->setAsString(u"Minha-senha-2"_s); });
    EXPECT_EQ(m_relogins, QStringList{login + u":Minha-senha-2"_s});
    const QString novoLogin = loginUnico();
    editarUsuario(*dm, id, [&] { dm->FUsuario->LOGIN->setAsString(novoLogin); });
    ASSERT_EQ(m_relogins.size(), 2);
    // No password was typed in this edit, yet a relogin needs one. It is taken from the session,
    // which in this test still belongs to the demo user, so it cannot be the one saved a step
    // earlier.
    EXPECT_TRUE(m_relogins[1].startsWith(novoLogin + u':')) << "with the session's own password";
    EXPECT_NE(m_relogins[1], novoLogin + u":Minha-senha-2"_s) << "the typed password was not kept";
}

// Covers the fields Post requires, the dropping of a row that was never saved, and the refusal of
// a login already taken.
TEST_F(Usuarios, ValidacoesDoRegistro)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(TTipoPessoa::tpFisica);
    dm->NOME->setAsString(nomeUnico("Validacoes"));
    dm->cdsPessoa->Post();
    TQueryDataSet& u = *dm->FUsuario->cdsUsuario;
    u.OpenEmpty();
    u.Append();
    // Spaces alone count as missing. Each case fills the other field, so only one rule can be the
    // cause of the message.
    struct
    {
        QString login, senha, erro;
    } casos[] = {
        {u"  "_s, u"x"_s, u"Login é obrigatório."_s},
        {u"novo"_s, u"  "_s, u"Senha é obrigatória."_s},
    };
    // The cases share one row: a refused Post leaves it in insert, ready for the next pair of
    // values.
    for (const auto& c : casos) {
        dm->FUsuario->LOGIN->setAsString(c.login);
        dm->FUsuario->SENHA->setAsString(c.senha);
        try {
            u.Post();
            ADD_FAILURE() << c.erro.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.erro);
        }
        EXPECT_EQ(u.State(), TDataSetState::dsInsert) << "the row stays in edit";
    }
    // A row never saved is dropped by Desativar.
    dm->FUsuario->LOGIN->setAsString(u"x"_s);
    dm->FUsuario->SENHA->setAsString(u"y"_s);
    u.Post();
    // The row was posted but not applied, so the server has nothing to mark inactive and the local
    // row simply goes away.
    dm->FUsuario->Desativar();
    EXPECT_TRUE(u.IsEmpty());

    // A taken login, told apart without regard to case.
    std::unique_ptr<TDmPessoaClient> outro(TCustomDM::Criar<TDmPessoaClient>());
    const QString login = loginUnico();
    novoUsuario(*outro, login, u"Qualquer-1"_s);
    std::unique_ptr<TDmPessoaClient> repetido(TCustomDM::Criar<TDmPessoaClient>());
    try {
        // The exception leaves novoUsuario before it returns an id. Only the start of the message
        // is compared, as more text may follow it.
        novoUsuario(*repetido, login.toUpper(), u"Qualquer-1"_s);
        ADD_FAILURE() << "a taken login was saved";
    } catch (const EValidationError& e) {
        EXPECT_TRUE(e.message().startsWith(u"Login já cadastrado."_s)) << e.message().toStdString();
    }
}

// ValidarEmail must look at inactive users too, even while the shared lookup is filtered to active
// ones, so the test sets that filter before validating.
TEST_F(Usuarios, EmailDeUsuarioContraOsOutrosInativosInclusive)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    const QString email = loginUnico() + u"@exemplo.com.br"_s;
    const QString id = novoUsuario(*dm, loginUnico(), u"Qualquer-1"_s, email);
    editarUsuario(*dm, id, [&] { dm->FUsuario->ATIVO->setAsString(u"0"_s); });
    auto* lookup = GetLookup().Obter<TDmUsuarioLookupDataClient>();
    // Refresh brings in the user saved above and the filter then hides him. The failed
    // LoginCadastrado confirms the filter is on before the address is tried.
    lookup->cds->Refresh();
    lookup->FiltrarUsuariosAtivos();
    EXPECT_FALSE(lookup->LoginCadastrado(dm->FUsuario->LOGIN->AsString())) << "inactive users are filtered out";
    EXPECT_EQ(lookup->Nome(u"00000000-0000-0000-0000-000000000000"_s), QString());

    std::unique_ptr<TDmPessoaClient> novo(TCustomDM::Criar<TDmPessoaClient>());
    novo->Novo(TTipoPessoa::tpFisica);
    novo->NOME->setAsString(nomeUnico("Outro"));
    novo->cdsPessoa->Post();
    novo->FUsuario->cdsUsuario->OpenEmpty();
    novo->FUsuario->cdsUsuario->Append();
    try {
        // The free address comes first and the taken one second, so the check has to go through
        // the whole list, and the message must name the second.
        novo->FUsuario->ValidarEmail(u"livre@exemplo.com.br; "_s + email);
        ADD_FAILURE() << "an inactive user's address passed";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"E-mail %1 já cadastrado para o usuário %2."_s.arg(email, dm->NOME->AsString()));
    }
    EXPECT_NO_THROW(novo->FUsuario->ValidarEmail(email.toUpper())) << "another letter case is another address";
    for (const auto& [texto, erro] : {std::pair{u" "_s, u"E-mail obrigatório para usuários do sistema."_s},
                                      std::pair{u"sem-arroba"_s, u"Endereço de e-mail inválido."_s}}) {
        try {
            novo->FUsuario->ValidarEmail(texto);
            ADD_FAILURE() << texto.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), erro);
        }
    }
    // The edited user's own row is never compared.
    dm->cdsPessoa->GetRecordByPK(id);
    dm->cdsPessoa->FetchDetails();
    EXPECT_NO_THROW(dm->FUsuario->ValidarEmail(email));
    // The validation must leave the shared lookup open, since other code goes on using it.
    EXPECT_TRUE(lookup->cds->Active());
}

// The current user is reached in three ways, by the rights, by DmUsuario and by the lookup, and
// all must agree on the demo user.
TEST_F(Usuarios, UsuarioAtualEOProprioRegistro)
{
    // Frees the module held for the current user, so that what is read below does not come from an
    // earlier test. It is freed again at the end for the same reason.
    LiberarDmUsuario();
    // The session's rights name the user.
    ASSERT_EQ(DmAutorizacao().UsuarioID(), LocalTestServer::instance().demoUserId());
    EXPECT_EQ(DmUsuario().GetUsuarioID(), GetParamManager().UserID().toString());
    EXPECT_EQ(DmUsuario().GetUsuarioNome(),
              valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + LocalTestServer::instance().demoUserId().toUtf8() + "'"));
    auto* lookup = GetLookup().Obter<TDmUsuarioLookupDataClient>();
    TDmPessoaClient* atual = lookup->UsuarioAtual();
    ASSERT_TRUE(atual);
    EXPECT_EQ(atual->PESSOA_ID->AsString(), LocalTestServer::instance().demoUserId());
    EXPECT_EQ(atual->FUsuario->LOGIN->AsString(), u"demo"_s);
    // The lookup compares logins without regard to case, as the server does at login.
    EXPECT_TRUE(lookup->LoginCadastrado(u"DEMO"_s));
    LiberarDmUsuario();
}

// The record the password dialog reads: the user's login by his id; an id without user is told.
TEST_F(Usuarios, RegistroDoDialogoDeSenha)
{
    TUsuarioSenhaCadastro usuario;
    usuario.Carregar(LocalTestServer::instance().demoUserId());
    EXPECT_EQ(usuario.Login(), u"demo"_s);
    // A random id that no user has and an empty id get the same message; neither may leave an
    // empty record that looks loaded.
    for (const QString& id : {QUuid::createUuid().toString(QUuid::WithoutBraces), QString()}) {
        try {
            usuario.Carregar(id);
            ADD_FAILURE() << "loaded " << id.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Usuário não encontrado."_s);
        }
    }
}

// Integration logins are stored encrypted and read in two ways. The lookup returns the caller's
// own logins with the password readable, while the person's editor shows another user's logins
// with the password left empty.
TEST_F(Usuarios, LoginsDeIntegracaoCifradosESoOsProprios)
{
    // Logins belong to a configuration: it comes first.
    const QString integracao = valorDemo("INSERT INTO integracao (integracao_id, nome) VALUES (gen_random_uuid()::text, " +
                                         TSQLUtils::FormatarTexto(nomeUnico("Integração")).toUtf8() +
                                         ") RETURNING integracao_id");
    // Another user's login, saved with the person.
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpFisica);
    dm->NOME->setAsString(nomeUnico("Integrado"));
    dm->cdsPessoa->Post();
    dm->FUsuario->cdsUsuario->OpenEmpty();
    dm->FUsuario->cdsUsuario->Append();
    dm->FUsuario->LOGIN->setAsString(loginUnico());
    dm->FUsuario->SENHA->setAsString(u"Qualquer-1"_s);
    dm->FUsuario->cdsUsuario->Post();
    // A third level: integration rows hang from the user, who hangs from the person. The one
    // ApplyUpdates on the person below writes all three.
    TDmUsuarioIntegracao& integ = *dm->FUsuario->FUsuarioIntegracao;
    integ.cdsUsuarioIntegracao->OpenEmpty();
    integ.cdsUsuarioIntegracao->Append();
    integ.INTEGRACAO_ID->setAsString(integracao);
    integ.LOGIN->setAsString(u"agente-outro"_s);
    integ.SENHA->setAsString(u"segredo-do-outro"_s);
    integ.cdsUsuarioIntegracao->Post();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    // The configuration alone finds the row, because the demo user's login for it is added only
    // further down.
    const QString guardada =
        valorDemo("SELECT senha FROM usuario_integracao WHERE integracao_id = '" + integracao.toUtf8() + "'");
    EXPECT_TRUE(guardada.startsWith(u"-----BEGIN PGP MESSAGE-----"_s)) << "kept encrypted";

    // The demo user's own login.
    std::unique_ptr<TDmUsuarioIntegracao> proprio(TCustomDM::Criar<TDmUsuarioIntegracao>());
    // Here the module stands alone, with no person or user above it, so the test sets the key and
    // USUARIO_ID itself.
    proprio->cdsUsuarioIntegracao->OpenEmpty();
    proprio->cdsUsuarioIntegracao->Append();
    proprio->USUARIO_INTEGRACAO_ID->setAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    proprio->INTEGRACAO_ID->setAsString(integracao);
    proprio->USUARIO_ID->setAsString(LocalTestServer::instance().demoUserId());
    proprio->LOGIN->setAsString(u"agente-demo"_s);
    proprio->SENHA->setAsString(u"segredo-do-demo"_s);
    proprio->cdsUsuarioIntegracao->Post();
    ASSERT_EQ(proprio->cdsUsuarioIntegracao->ApplyUpdates(0), 0);

    // The lookup answers for the current user, so the id is set and the module held for him is
    // freed before it is opened.
    GetParamManager().SetUserID(LocalTestServer::instance().demoUserId());
    LiberarDmUsuario();
    proprio->cdsUsuarioIntegracaoLookup->Open();
    ASSERT_TRUE(proprio->cdsUsuarioIntegracaoLookup->Locate(u"INTEGRACAO_ID"_s, integracao));
    EXPECT_EQ(proprio->LOOKUP_LOGIN->AsString(), u"agente-demo"_s);
    EXPECT_EQ(proprio->LOOKUP_SENHA->AsString(), u"segredo-do-demo"_s);
    // Locate stops at one match, and both logins share the same configuration. Only a walk through
    // all the rows can show that the other user's login is absent.
    bool outroVisto = false;
    for (proprio->cdsUsuarioIntegracaoLookup->First(); !proprio->cdsUsuarioIntegracaoLookup->Eof();
         proprio->cdsUsuarioIntegracaoLookup->Next())
        outroVisto = outroVisto || proprio->LOOKUP_LOGIN->AsString() == u"agente-outro"_s;
    EXPECT_FALSE(outroVisto) << "only the caller's own logins";

    // The user's editor reads no password.
    std::unique_ptr<TDmPessoaClient> lido(TCustomDM::Criar<TDmPessoaClient>());
    lido->cdsPessoa->GetRecordByPK(dm->PESSOA_ID->AsString());
    lido->cdsPessoa->FetchDetails();
    // The person's FetchDetails brings the user row; the integration rows lie one level lower and
    // need this second call on the user's set.
    lido->FUsuario->cdsUsuario->FetchDetails();
    ASSERT_TRUE(lido->FUsuario->FUsuarioIntegracao->Localizar(integracao));
    EXPECT_EQ(lido->FUsuario->FUsuarioIntegracao->LOGIN->AsString(), u"agente-outro"_s);
    EXPECT_EQ(lido->FUsuario->FUsuarioIntegracao->SENHA->AsString(), QString());
    // TearDown restores the user id but does not free this module, which could otherwise carry the
    // demo user into the next test.
    LiberarDmUsuario();
}

} // namespace
