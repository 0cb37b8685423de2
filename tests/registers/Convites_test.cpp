/*
 * Exercises the inviting of users and the first-access assistant against a test server, judging
 * results by database queries, captured e-mails and recorded dialogs. The fixture installs
 * process-wide services, parameters and handlers before each test and takes most of them back
 * afterwards, so the tests share that global state and depend on its order of set-up. Invitation
 * tests fill grid rows, run Validar and then ConvidarPessoas, or let the frame's Salvar drive the
 * run. Assistant tests build on the same fixture, add a user of their own and make him the current
 * one. The last test swaps the registered connection to check what a user without rights can save.
 */
#include "ZinvoAPIServidor.h"

#include "RegistersServerTest.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/ControleUsuarioSenha.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaCadastro.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/ZinvoAPIEmail.h"
#include "registers/ui/ValidadorSenhaCadastro.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/AnalyticsConfig.h"
#include "shell/ConvidarUsuariosDataClient.h"
#include "shell/ConvidarUsuariosEmail.h"
#include "shell/ServicosCadastro.h"
#include "shell/ServicosConvite.h"
#include "shell/UsuarioAtual.h"
#include "shell/ui/AssistenteConfiguracaoForm.h"
#include "shell/ui/AssistenteConfiguracaoPessoaFrame.h"
#include "shell/ui/ConvidarUsuariosFrame.h"
#include "support/PastasTeste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// These two ids are what the permission callback returns, in this order. The first test expects
// them joined with ';' in the same order, and the access level test expects two memberships, one
// for each, so changing the list changes those expectations.
const QString EmpresaCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString EmpresaPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
const QString GrupoVendas = u"b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02"_s;
const QString GrupoSemVendedor = QString::fromLatin1(TDmConvidarUsuariosClient::GrupoSemVendedor);

// Cuts the first two characters off the name built from "x" and keeps the rest. Tests append the
// result to names, logins and addresses, so that their counts and searches match just the rows
// they made themselves.
QString sufixoUnico() { return nomeUnico("x").mid(2); }

// Sessions of the demo user with the registers' person client and rules installed, the demo
// companies as the user's, the template of the tree and the web API capturing the e-mails.
class Convites : public ZinvoAPIServidor
{
protected:
    void SetUp() override
    {
        ZinvoAPIServidor::SetUp();
        // A skip inside the base SetUp merely returns from that function, so this one has to stop
        // by itself before it uses conn and server.
        if (IsSkipped())
            return;
        TAppRegistry& registro = TAppRegistry::Instance();
        registro.AddComponent<IClientConnection>(conn.get(), true);
        registro.Add<IUsuarioAtual>(std::make_shared<TUsuarioAtual>(server->demoUserId(), TUsuarioAtual::FonteConexao(*conn)),
                                    true);
        registro.Add<IEmailAPI>(std::make_shared<TZinvoAPIEmail::TServico>(), true);
        TLookup& lookup = GetLookup();
        // SetUp runs before each test while the lookup keeps its registered classes between them,
        // so both classes are registered only when absent.
        if (!lookup.ClassesRegistradas().contains(&TDmUsuarioLookupDataClient::staticMetaObject))
            lookup.Registrar<TDmUsuarioLookupDataClient>();
        if (!lookup.ClassesRegistradas().contains(&TDmEmpresaLookupClient::staticMetaObject))
            lookup.Registrar<TDmEmpresaLookupClient>();
        TPessoaCadastro::Instalar();
        // The demo user's rights, from the server (full access).
        DmAutorizacao();
        // The user argument is ignored: whoever is asked about, both companies come back.
        TServicosCadastro::SetEmpresasComPermissao([](const QString&) { return QStringList{EmpresaCentral, EmpresaPraia}; });
        // Captures the fixture and reads m_empresas at the time of the call, so a test can change
        // the total after SetUp. The callback must not outlive the fixture object, which is why
        // TearDown clears these services.
        TServicosCadastro::SetTotalEmpresas([this] { return m_empresas; });
        TServicosCadastro::SetNomeEmpresa([](const QString& id) {
            return id == EmpresaCentral ? u"Agência Central"_s : id == EmpresaPraia ? u"Filial Praia"_s : QString();
        });
        TServicosCadastro::SetCriarValidadorSenha(
            [](QLineEdit* e) -> std::unique_ptr<IValidadorSenha> { return std::make_unique<TValidadorSenhaCadastro>(e); });
        // SemModeloNadaEConvidado points this folder elsewhere and does not put it back; setting
        // it in each SetUp keeps the other tests independent of that.
        TConvidarUsuariosEmail::SetPastaModelo(PastaFonte() + u"/src/app"_s);
        TConvidarUsuariosEmail::SetPaginaSenha([] { return u"https://web.zinvo.test/demo/passwords/new"_s; });
        TParamManager& p = GetParamManager();
        // The previous ids have to be read before the two setters below overwrite them, because
        // TearDown writes them back.
        m_usuarioAntes = p.UserID();
        m_empresaAntes = p.CompanyID();
        p.SetUserID(server->demoUserId());
        p.SetCompanyID(EmpresaCentral);
        // The parameter manager outlives a test, so a parameter registered by an earlier one is
        // kept and not registered again.
        for (const QString& nome : {TFormAssistenteConfiguracao::ParamPrimeiroAcesso(),
                                    TFormAssistenteConfiguracao::ParamPrimeiroAcessoUsuario()})
            if (!p.HasParam(nome))
                p.RegisterParam(nome, true, TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession);
        if (!p.HasParam(TAnalyticsConfig::ParamUsoInterno()))
            p.RegisterParam(TAnalyticsConfig::ParamUsoInterno(), false, TParamSystemScope::ssGlobal,
                            TParamPersistenceScope::psSession);
        // Set outside the guard, so the value is false even when the parameter was already
        // registered with another one.
        p.SetParamValue(TAnalyticsConfig::ParamUsoInterno(), false);
        primeiroAcesso(true, true);
        // Empty hooks: saving a user in a test calls these and nothing further happens. TearDown
        // sets them back to null.
        TDmPessoaUsuario::InvalidarSessoes = [](const QString&) {};
        TDmPessoaUsuario::Relogar = [](const QString&, const QString&) {};
        // Questions answered by the test; messages recorded.
        TDialogoMensagem::SetRespostaAutomatica([this](TDialogoMensagem& d) {
            // Title and message are stored as one text with a line break between them, so tests
            // look for a phrase with contains instead of comparing whole entries.
            const QString texto = d.LabelTitulo()->text() + u'\n' + d.LabelMensagem()->text();
            m_dialogos << texto;
            // A dialog with neither of these two buttons is a plain message and gets OK. The
            // others are questions, answered by m_responder: true accepts, false cancels.
            if (!d.Botao(u"Liberar acesso"_s) && !d.Botao(u"Confirmar"_s))
                return mrOk;
            return m_responder ? mrOk : mrCancel;
        });
        // Rethrows the pointer to sort it by type. EAbort is the silent way out and leaves no
        // entry; any other Exception adds its message to m_erros, where the assistant tests read
        // it.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
            } catch (const Exception& x) {
                m_erros << x.message();
            }
        });
    }
    void TearDown() override
    {
        // After a skip nothing was installed and the saved ids are still empty, so restoring them
        // would overwrite the parameters with empty values.
        if (!IsSkipped()) {
            // This handler and the next one captured the fixture object, which is destroyed after
            // the test, so both are released here.
            TDialogoMensagem::SetRespostaAutomatica({});
            SetTratadorExcecaoTela({});
            TServicosConvite::Limpar();
            TServicosCadastro::Limpar();
            LiberarDmAutorizacao();
            TDmPessoaUsuario::InvalidarSessoes = nullptr;
            TDmPessoaUsuario::Relogar = nullptr;
            GetParamManager().SetUserID(m_usuarioAntes);
            GetParamManager().SetCompanyID(m_empresaAntes);
        }
        // The base goes last, in the reverse order of SetUp, as the steps above undo what was
        // built on top of it.
        ZinvoAPIServidor::TearDown();
    }

    // The two flags choose what the assistant shows. With (true, true) it includes the agency and
    // invitation pages, with (false, true) just the user's own pages, and with (false, false)
    // Executar returns true with no page at all.
    static void primeiroAcesso(bool sistema, bool usuario)
    {
        GetParamManager().SetParamValue(TFormAssistenteConfiguracao::ParamPrimeiroAcesso(), sistema);
        GetParamManager().SetParamValue(TFormAssistenteConfiguracao::ParamPrimeiroAcessoUsuario(), usuario);
    }

    static void linha(TDmConvidarUsuariosClient& dm, int indice, const QString& nome, const QString& email,
                      const QString& grupo = GrupoVendas)
    {
        // The index counts from 0 and record numbers from 1, so index 2 edits record 3. The row
        // must already exist, made by PrepararClient or by the frame. The companies field is left
        // alone and keeps its default of both companies.
        dm.cds->setRecNo(indice + 1);
        dm.cds->Edit();
        dm.NOME->setAsString(nome);
        dm.EMAIL->setAsString(email);
        dm.GRUPO_ID->setAsString(grupo);
        dm.cds->Post();
    }

    static int pessoasComEmail(const QString& email)
    {
        return valorDemo("SELECT count(*) FROM pessoa WHERE lower(email) = lower('" + email.toUtf8() + "')").toInt();
    }

    // A saved person with a user of that login, seen by the users lookup.
    static QString usuarioExistente(const QString& nome, const QString& login)
    {
        std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
        dm->Novo(tpFisica);
        dm->NOME->setAsString(nome);
        // The person is posted before her user record is opened and appended; the single
        // ApplyUpdates on the person at the end sends both to the server.
        dm->cdsPessoa->Post();
        dm->FUsuario->cdsUsuario->OpenEmpty();
        dm->FUsuario->cdsUsuario->Append();
        dm->FUsuario->LOGIN->setAsString(login);
        dm->FUsuario->SENHA->setAsString(u"Inicial-123"_s);
        dm->FUsuario->cdsUsuario->Post();
        // Ativar works on the user record already posted with login and password, and the second
        // Post keeps what it changed. No e-mail is set here, so a test that needs one has to edit
        // the person afterwards.
        dm->FUsuario->Ativar();
        dm->FUsuario->cdsUsuario->Post();
        // A result of 0 is read as nothing refused. EXPECT is used because ASSERT returns void and
        // cannot stand in a function that returns a value.
        EXPECT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
        return dm->PESSOA_ID->AsString();
    }

    QList<json> emails() { return web().sentEmails(u"demo"_s); }

    // Two companies in total, in step with the two ids the permission callback returns.
    int m_empresas = 2;
    bool m_responder = true;
    QStringList m_dialogos;
    QStringList m_erros;
    QVariant m_usuarioAntes, m_empresaAntes;
};

TEST_F(Convites, OnzeLinhasVaziasNaoPerguntamNemEnviam)
{
    TFrameConvidarUsuarios frame;
    TDmConvidarUsuariosClient& dm = frame.DataModule();
    EXPECT_EQ(dm.cds->RecordCount(), 11);
    EXPECT_EQ(dm.TotalUsuarios(), 0);
    // With no row filled in, saving counts as done: it returns true without a question and without
    // an e-mail, so an untouched page does not hold the user back.
    EXPECT_TRUE(frame.Salvar());
    EXPECT_TRUE(m_dialogos.isEmpty());
    EXPECT_TRUE(emails().isEmpty());
    // Each new row offers the companies where the user may invite.
    EXPECT_EQ(dm.EMPRESAS_SELECIONADAS->AsString(), EmpresaCentral + u';' + EmpresaPraia);
    EXPECT_TRUE(frame.Coluna(u"EmpresasSelecionadas"_s)->Visible());
}

TEST_F(Convites, EmailMalformadoNaSegundaLinhaFocaACelulaENaoCriaNada)
{
    TFrameConvidarUsuarios frame;
    frame.show();
    TDmConvidarUsuariosClient& dm = frame.DataModule();
    const QString s = sufixoUnico();
    // The first row is valid and only the second, which ends at the '@', is refused. This shows
    // that all rows are checked before the first person is created.
    linha(dm, 0, u"Primeiro "_s + s, u"primeiro."_s + s + u"@x.com"_s);
    linha(dm, 1, u"Segundo "_s + s, u"segundo."_s + s + u"@"_s);
    try {
        frame.Salvar();
        ADD_FAILURE() << "no refusal";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Endereço de e-mail inválido."_s);
    }
    // Lets queued events run first, so a focus change that validation posted has taken place
    // before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(frame.View()->DataController()->FocusedRecordIndex(), 1);
    EXPECT_EQ(frame.View()->FocusedColumn(), frame.Coluna(u"Email"_s));
    EXPECT_EQ(pessoasComEmail(u"primeiro."_s + s + u"@x.com"_s), 0);
    EXPECT_TRUE(emails().isEmpty());
    EXPECT_TRUE(m_dialogos.isEmpty()) << "nothing was asked";
}

TEST_F(Convites, CadaRegraDaLinhaTemSuaMensagemECampo)
{
    const QString s = sufixoUnico();
    // A person of the register without a user, of each kind, holding an address.
    std::unique_ptr<TDmPessoaClient> p(TCustomDM::Criar<TDmPessoaClient>());
    p->Novo(tpJuridica);
    p->NOME->setAsString(u"Empresa "_s + s);
    p->EMAIL->setAsString(u"empresa."_s + s + u"@x.com"_s);
    p->cdsPessoa->Post();
    ASSERT_EQ(p->cdsPessoa->ApplyUpdates(0), 0);
    // This helper stores no e-mail, so the person is loaded again by key below and given the
    // address that the fourth case collides with.
    const QString usuario = usuarioExistente(u"Usuaria "_s + s, u"usuaria."_s + s);
    std::unique_ptr<TDmPessoaClient> u(TCustomDM::Criar<TDmPessoaClient>());
    u->cdsPessoa->GetRecordByPK(usuario);
    u->cdsPessoa->Edit();
    u->EMAIL->setAsString(u"usuaria."_s + s + u"@x.com"_s);
    u->cdsPessoa->Post();
    ASSERT_EQ(u->cdsPessoa->ApplyUpdates(0), 0);

    struct TCaso
    {
        QString nome, email, grupo, empresas;
        QString mensagem, campo;
    };
    // Each case breaks one rule and is right in the rest, so the message can come from that rule
    // alone. The fourth and fifth show that a taken address is refused differently for a person
    // who has a user and for a company; the fourth also differs in case from the stored address,
    // and its message repeats it as typed.
    const QList<TCaso> casos = {
        {QString(), u"a."_s + s + u"@x.com"_s, GrupoVendas, EmpresaCentral, u"O nome do seu convidado é obrigatório."_s,
         u"Nome"_s},
        {u"Ana"_s, u"a."_s + s + u"@x.com"_s, QString(), EmpresaCentral,
         u"O nível de permissão de acesso é obrigatório."_s, u"GrupoID"_s},
        {u"Ana"_s, u"a."_s + s + u"@x.com"_s, GrupoVendas, QString(),
         u"A empresa da permissão de acesso é obrigatório."_s, u"ComboEmpresa"_s},
        {u"Ana"_s, u"Usuaria."_s + s + u"@X.com"_s, GrupoVendas, EmpresaCentral,
         u"E-mail Usuaria.%1@X.com já cadastrado para o usuário Usuaria %1."_s.arg(s), u"Email"_s},
        {u"Ana"_s, u"empresa."_s + s + u"@x.com"_s, GrupoVendas, EmpresaCentral,
         u"E-mail empresa.%1@x.com já esta cadastrado para Empresa %1.\r\n\r\nNão é possível liberar o acesso ao "
         "sistema para um pessoa jurídica."_s.arg(s),
         u"Email"_s},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // A new module for each case, so that no row or error from the previous one is left in the
        // grid.
        std::unique_ptr<TDmConvidarUsuariosClient> dm(TCustomDM::Criar<TDmConvidarUsuariosClient>());
        dm->PrepararClient();
        QString focado;
        // The callback gets the row counted from 0, the same index that is given to linha below;
        // the two rows before it stay empty and must not shift it.
        dm->FOnFocarCelula = [&](int linhaFocada, const QString& campo) {
            EXPECT_EQ(linhaFocada, 2);
            focado = campo;
        };
        linha(*dm, 2, c.nome, c.email, c.grupo);
        // linha leaves the default companies in the row, so a second edit replaces them; the third
        // case needs the field empty.
        dm->cds->Edit();
        dm->EMPRESAS_SELECIONADAS->setAsString(c.empresas);
        dm->cds->Post();
        // Declared outside the try block so that it is still alive when processEvents runs below.
        // The tests that do not look at the focus pass nullptr instead.
        QObject janela;
        try {
            dm->Validar(&janela);
            ADD_FAILURE() << "no refusal";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        QApplication::processEvents();
        EXPECT_EQ(focado, c.campo);
    }
}

TEST_F(Convites, PessoaSemUsuarioComOEmailPerguntaELiberaAcesso)
{
    const QString s = sufixoUnico();
    std::unique_ptr<TDmPessoaClient> p(TCustomDM::Criar<TDmPessoaClient>());
    p->Novo(tpFisica);
    p->NOME->setAsString(u"Bruna "_s + s);
    p->EMAIL->setAsString(u"bruna."_s + s + u"@x.com"_s);
    p->cdsPessoa->Post();
    ASSERT_EQ(p->cdsPessoa->ApplyUpdates(0), 0);
    const QString id = p->PESSOA_ID->AsString();

    std::unique_ptr<TDmConvidarUsuariosClient> dm(TCustomDM::Criar<TDmConvidarUsuariosClient>());
    // Stands in for the dialog, as no frame is used here. Text and button caption are joined with
    // '|' so that one comparison checks both.
    dm->FOnPerguntar = [this](const QString& texto, const QString& botao) {
        m_dialogos << texto + u'|' + botao;
        return m_responder;
    };
    dm->PrepararClient();
    linha(*dm, 0, u"Bruna"_s, u"Bruna."_s + s + u"@X.com"_s);
    m_responder = false;
    // A refusal leaves the row without a person id, so nothing ties it to Bruna and a later
    // Validar has to ask again.
    EXPECT_THROW(dm->Validar(nullptr), EAbort) << "declining abandons without a message";
    EXPECT_TRUE(dm->PESSOA_ID->AsString().isEmpty());
    ASSERT_EQ(m_dialogos.size(), 1);
    EXPECT_EQ(m_dialogos[0], u"E-mail Bruna.%1@X.com já esta cadastrado para Bruna %1.\r\n\r\nÉ para esta pessoa que "
                             "deseja liberar o acesso ao sistema?|Liberar acesso"_s.arg(s));
    m_responder = true;
    // The same row is validated again, now with a yes. The answer stores the id of the existing
    // person in the row, and ConvidarPessoas then gives that person a user instead of creating
    // another one.
    dm->Validar(nullptr);
    dm->cds->First();
    EXPECT_EQ(dm->PESSOA_ID->AsString(), id);

    dm->ConvidarPessoas();
    EXPECT_EQ(pessoasComEmail(u"bruna."_s + s + u"@x.com"_s), 1) << "the person became the user; no new person";
    EXPECT_EQ(valorDemo("SELECT ativo FROM usuario WHERE usuario_id = '" + id.toUtf8() + "'"), u"1"_s);
    ASSERT_EQ(emails().size(), 1);
}

TEST_F(Convites, EmailsIguaisSemDiferencaDeCaixaESemCuringas)
{
    const QString s = sufixoUnico();
    std::unique_ptr<TDmPessoaClient> p(TCustomDM::Criar<TDmPessoaClient>());
    p->Novo(tpFisica);
    p->NOME->setAsString(u"Ana "_s + s);
    p->EMAIL->setAsString(u"ana"_s + s + u"@x.com"_s);
    p->cdsPessoa->Post();
    ASSERT_EQ(p->cdsPessoa->ApplyUpdates(0), 0);
    struct TCaso
    {
        QString email;
        int achadas;
    };
    for (const TCaso& c : {TCaso{u"Ana"_s + s + u"@X.com"_s, 1}, TCaso{u" ana"_s + s + u"@x.com "_s, 1},
                           TCaso{u"a%"_s + s + u"@x.com"_s, 0}, TCaso{u"an_"_s + s + u"@x.com"_s, 0},
                           TCaso{u"%@x.com"_s, 0}, TCaso{u"ana"_s + s + u"@x.co"_s, 0}}) {
        SCOPED_TRACE(c.email.toStdString());
        const QList<TPessoaPorEmail> achadas = TServicosConvite::PessoasPorEmail(c.email);
        // ASSERT, because the element at index 0 is read next and an empty list has none.
        ASSERT_EQ(achadas.size(), c.achadas);
        if (c.achadas == 1) {
            EXPECT_EQ(achadas[0].PessoaID, p->PESSOA_ID->AsString());
            EXPECT_FALSE(achadas[0].Usuario);
            EXPECT_FALSE(achadas[0].Juridica);
        }
    }
}

TEST_F(Convites, LoginExistenteESeuSufixoUmDaoOSufixoDois)
{
    const QString s = sufixoUnico();
    const QString nome = u"Carlos Convite "_s + s;
    // Two users take base and base + "1" beforehand. The first invitation must therefore get base
    // + "2" and the second, of the same name, base + "3".
    const QString base = TControleUsuarioSenha::GerarUsuario(nome);
    usuarioExistente(u"Outro "_s + s, base);
    usuarioExistente(u"Outro Um "_s + s, base + u"1"_s);
    // The lookup may hold rows read before these two users were saved; reopening it makes their
    // logins count as taken.
    GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds->ReOpen();

    std::unique_ptr<TDmConvidarUsuariosClient> dm(TCustomDM::Criar<TDmConvidarUsuariosClient>());
    dm->PrepararClient();
    // The same name twice in one run: the second may not take the first one's login.
    linha(*dm, 0, nome, u"carlos."_s + s + u"@x.com"_s);
    linha(*dm, 1, nome, u"carlos.dois."_s + s + u"@x.com"_s);
    dm->Validar(nullptr);
    dm->ConvidarPessoas();
    EXPECT_EQ(dm->cds->RecordCount(), 11) << "everything went through: a fresh grid";
    EXPECT_EQ(valorDemo("SELECT u.login FROM usuario u JOIN pessoa p ON p.pessoa_id = u.usuario_id WHERE p.email = 'carlos." +
                        s.toUtf8() + "@x.com'"),
              base + u"2"_s);
    EXPECT_EQ(valorDemo("SELECT u.login FROM usuario u JOIN pessoa p ON p.pessoa_id = u.usuario_id WHERE p.email = "
                        "'carlos.dois." +
                        s.toUtf8() + "@x.com'"),
              base + u"3"_s);
}

TEST_F(Convites, ONivelFixoNaoAtivaVendedorEOsOutrosAtivam)
{
    const QString s = sufixoUnico();
    // The fixed level is an access group of every customer (seeded with the schema).
    struct TCaso
    {
        QString grupo;
        bool vendedor;
    };
    for (const TCaso& c : {TCaso{GrupoSemVendedor, false}, TCaso{GrupoVendas, true}}) {
        SCOPED_TRACE(c.grupo.toStdString());
        // The first four characters of the group id keep the two cases apart: for GrupoVendas the
        // address starts with nivel.b2d4. Without them the second case would meet the address of
        // the first.
        const QString email = u"nivel."_s + c.grupo.left(4) + s + u"@x.com"_s;
        std::unique_ptr<TDmConvidarUsuariosClient> dm(TCustomDM::Criar<TDmConvidarUsuariosClient>());
        dm->PrepararClient();
        linha(*dm, 0, u"Nivel "_s + c.grupo.left(4) + u' ' + s, email, c.grupo);
        dm->Validar(nullptr);
        dm->ConvidarPessoas();
        // A scalar subquery in parentheses, placed into both checks below so that neither needs
        // the new person's id read beforehand.
        const QByteArray pessoa = "(SELECT pessoa_id FROM pessoa WHERE email = '" + email.toUtf8() + "')";
        // A salesperson's row carries the person's id.
        EXPECT_EQ(valorDemo("SELECT count(*) FROM vendedor WHERE vendedor_id = " + pessoa + " AND ativo = '1'").toInt(),
                  c.vendedor ? 1 : 0);
        EXPECT_EQ(valorDemo("SELECT count(*) FROM usuario_por_grupo WHERE usuario_id = " + pessoa +
                            " AND grupo_usuario_id = '" + c.grupo.toUtf8() + "'")
                      .toInt(),
                  2)
            << "one membership per company";
    }
}

TEST_F(Convites, UmEnvioDeTresFalhandoDeixaSoEssaLinhaEONovoOkSoReenvia)
{
    const QString s = sufixoUnico();
    TFrameConvidarUsuarios frame;
    TDmConvidarUsuariosClient& dm = frame.DataModule();
    for (int i = 0; i < 3; ++i)
        linha(dm, i, u"Pessoa %1 %2"_s.arg(i).arg(s), u"pessoa%1.%2@x.com"_s.arg(i).arg(s));
    // The second e-mail fails at the web API.
    int envios = 0;
    // Keeps the frame's own handler, since the wrapper below replaces it and still has to call it
    // for the wait to happen.
    const auto esperar = dm.FOnEsperar;
    dm.FOnEsperar = [&](const std::function<void()>& espera) {
        // The failure is prepared just before the second wait, and for one request only. The
        // counter goes on in the second Salvar, which reaches 4, so the repeated sending is not
        // disturbed.
        if (++envios == 2)
            web().failNext(500, 1, u"send_email"_s, QByteArrayLiteral(R"({"error":"x"})"));
        esperar(espera);
    };
    try {
        frame.Salvar();
        ADD_FAILURE() << "no refusal";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), TDmConvidarUsuariosClient::MensagemErros());
    }
    EXPECT_FALSE(m_dialogos.join(u'\n').contains(u"Convites enviados com sucesso."_s));
    EXPECT_TRUE(m_dialogos.join(u'\n').contains(u"Confirma o envio do convite para essas 3 pessoas?"_s));
    // The rows that went through leave the grid and the failed one, index 1, stays marked as an
    // error with the login it was given.
    ASSERT_EQ(dm.cds->RecordCount(), 1);
    dm.cds->First();
    EXPECT_EQ(dm.EMAIL->AsString(), u"pessoa1.%1@x.com"_s.arg(s));
    EXPECT_TRUE(dm.ERRO->AsBoolean());
    const QString login = dm.USUARIO->AsString();
    EXPECT_FALSE(login.isEmpty()) << "the created login stays";
    EXPECT_EQ(emails().size(), 2);
    // All three people exist although one e-mail failed: creating the person does not depend on
    // the sending and is not undone by it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pessoasComEmail(u"pessoa%1.%2@x.com"_s.arg(i).arg(s)), 1);

    // Cleared so that the texts checked below can come only from the second run. With a single row
    // left, the question takes its singular form.
    m_dialogos.clear();
    EXPECT_TRUE(frame.Salvar());
    EXPECT_TRUE(m_dialogos.join(u'\n').contains(u"Convites enviados com sucesso."_s));
    EXPECT_TRUE(m_dialogos.join(u'\n').contains(u"Confirma o envio do convite?"_s));
    ASSERT_EQ(emails().size(), 3);
    // Index 2 is the one e-mail of the second run, after the two that succeeded in the first.
    EXPECT_EQ(QString::fromStdString(emails()[2]["mail"]["to_email"].get<std::string>()), u"pessoa1.%1@x.com"_s.arg(s));
    EXPECT_EQ(pessoasComEmail(u"pessoa1.%1@x.com"_s.arg(s)), 1) << "not created twice";
    EXPECT_EQ(valorDemo("SELECT login FROM usuario WHERE usuario_id = (SELECT pessoa_id FROM pessoa WHERE email = 'pessoa1." +
                        s.toUtf8() + "@x.com')"),
              login);
    EXPECT_EQ(dm.cds->RecordCount(), 11);
}

TEST_F(Convites, OEmailTemCadaMarcadorTrocadoENuncaASenha)
{
    const QString s = sufixoUnico();
    std::unique_ptr<TDmConvidarUsuariosClient> dm(TCustomDM::Criar<TDmConvidarUsuariosClient>());
    dm->PrepararClient();
    linha(*dm, 0, u"Dora "_s + s, u"dora."_s + s + u"@x.com"_s);
    QString senha;
    // The password is read while the row is still being sent, since the grid is renewed once
    // everything has gone through. The wait must still be called, or the e-mail would not go out.
    dm->FOnEsperar = [&](const std::function<void()>& espera) {
        senha = dm->SENHA->AsString();
        espera();
    };
    dm->Validar(nullptr);
    dm->ConvidarPessoas();
    ASSERT_EQ(emails().size(), 1);
    const json mail = emails()[0]["mail"];
    const QString corpo = QString::fromStdString(mail["message"].get<std::string>());
    for (const char* marcador : {"[ENDERECO]", "[USUARIO]", "[SENHA]", "[AGENCIA]", "[LINK_DOWNLOAD]", "[LINK_TREINAMENTO]"})
        EXPECT_FALSE(corpo.contains(QLatin1String(marcador))) << marcador;
    // Every text contains the empty string, so without a password the checks that it does not
    // appear would fail for the wrong reason.
    ASSERT_FALSE(senha.isEmpty());
    EXPECT_FALSE(corpo.contains(senha)) << "the initial password never goes by e-mail";
    EXPECT_TRUE(corpo.contains(TControleUsuarioSenha::GerarUsuario(u"Dora "_s + s)));
    EXPECT_TRUE(corpo.contains(u"https://web.zinvo.test/demo/passwords/new"_s));
    EXPECT_TRUE(corpo.contains(u"Agência Central"_s));
    EXPECT_TRUE(corpo.contains(u"/rest/client/download"_s));
    EXPECT_TRUE(corpo.contains(u"treinamentos.html"_s));
    EXPECT_EQ(mail["subject"], "Convite");
    EXPECT_TRUE(mail["HTML"].get<bool>());
    EXPECT_TRUE(QString::fromStdString(mail["reply_to_name"].get<std::string>()).startsWith(u"[Zinvo] "_s));
    EXPECT_EQ(QString::fromStdString(mail["to_name"].get<std::string>()), u"Dora "_s + s);
    // Nor in the log of the run.
    EXPECT_FALSE(TLogCaptura::instance().linhas().join(u'\n').contains(senha));
}

TEST_F(Convites, SemModeloNadaEConvidado)
{
    // The template is looked for during Validar, so a folder without it stops the run before any
    // person is created.
    TConvidarUsuariosEmail::SetPastaModelo(u"/nao/existe"_s);
    std::unique_ptr<TDmConvidarUsuariosClient> dm(TCustomDM::Criar<TDmConvidarUsuariosClient>());
    dm->PrepararClient();
    linha(*dm, 0, u"Eva"_s, u"eva@x.com"_s);
    try {
        dm->Validar(nullptr);
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Arquivo /nao/existe/ConviteUsuario.html não encontrado.\r\nEntre em contato com o suporte."_s);
    }
}

// --- the assistant ----------------------------------------------------------------------------

class Assistente : public Convites
{
protected:
    void SetUp() override
    {
        Convites::SetUp();
        // Needed again here: the return inside Convites::SetUp ends only that call, and creating
        // the user below requires the server.
        if (IsSkipped())
            return;
        m_sufixo = sufixoUnico();
        m_login = u"assist."_s + m_sufixo;
        m_usuario = usuarioExistente(u"Assistido "_s + m_sufixo, m_login);
        // Only the current user id changes; the connection is still the demo user's. The TearDown
        // of Convites restores the id it had before.
        GetParamManager().SetUserID(m_usuario);
    }

    // As the user types: each change reaches the record at once.
    static void digitar(QLineEdit* e, const QString& texto)
    {
        // setText does not emit textEdited, which Qt reserves for edits by the user, so the signal
        // is sent by hand.
        e->setText(texto);
        emit e->textEdited(texto);
    }
    static void preencherPessoa(TFrameAssistenteConfiguracaoPessoa& f, const QString& nome, const QString& email)
    {
        digitar(f.EditNome(), nome);
        digitar(f.EditEmail(), email);
    }
    // The user's person on the page, in edit, with a name and an e-mail typed; the person
    // outlives the page.
    template<class P>
    void pessoaNaPagina(P& pessoa, TFrameAssistenteConfiguracaoPessoa& frame) const
    {
        // The order matters: the person is loaded, given to the page and put in edit before
        // typing, because each typed change goes straight into the record. The page receives a
        // plain pointer, so callers declare the person before the frame and the frame is destroyed
        // first.
        pessoa.Carregar(m_usuario);
        frame.SetDataModule(&pessoa);
        pessoa.Pessoa().Edit();
        preencherPessoa(frame, u"Assistido "_s + m_sufixo, u"assistido."_s + m_sufixo + u"@x.com"_s);
    }

    QString m_sufixo, m_login, m_usuario;
};

TEST_F(Assistente, SegundoUsuarioDeClienteConfiguradoNaoVeAgenciaNemConvites)
{
    struct TCaso
    {
        bool sistema;
        QList<int> paginas;
        QString cabecalho;
    };
    using F = TFormAssistenteConfiguracao;
    // Both cases keep the user flag on and vary the system flag. Off, the wizard has four pages;
    // on, the agency page comes before the person's and the invitations after the user's, six in
    // all, and the heading changes to follow on from the agency step.
    for (const TCaso& c : {TCaso{false, {F::PaginaIntroducao, F::PaginaPessoa, F::PaginaUsuario, F::PaginaFinal},
                                 u"É necessário que você atualize os seus dados."_s},
                           TCaso{true,
                                 {F::PaginaIntroducao, F::PaginaAgencia, F::PaginaPessoa, F::PaginaUsuario,
                                  F::PaginaConvidarPessoas, F::PaginaFinal},
                                 u"Muito bom! Agora é necessário que você atualize os seus dados."_s}}) {
        primeiroAcesso(c.sistema, true);
        F form;
        form.Preparar();
        EXPECT_EQ(form.pageIds(), c.paginas);
        EXPECT_EQ(form.FramePessoa()->LabelCabecalho()->text(), c.cabecalho);
        EXPECT_TRUE(form.FramePessoa()->EditNome()->text().isEmpty()) << "the name is typed again";
        // The agency page belongs to the second case alone, so its frame is read only there.
        if (c.sistema) {
            EXPECT_EQ(form.FrameAgencia()->LabelNome()->text(), u"Nome Fantasia:"_s);
        }
    }
}

TEST_F(Assistente, SenhasDiferentesMantemAPaginaEIguaisGravamOUsuario)
{
    // With the system flag off there is no agency page, so a single next leads from the
    // introduction to the person.
    primeiroAcesso(false, true);
    TFormAssistenteConfiguracao form;
    form.Preparar();
    form.show();
    form.next();
    ASSERT_EQ(form.currentId(), TFormAssistenteConfiguracao::PaginaPessoa);
    preencherPessoa(*form.FramePessoa(), u"Assistido "_s + m_sufixo, u"assistido."_s + m_sufixo + u"@x.com"_s);
    // A foreigner needs no CPF, so name and e-mail are enough for the page to let the wizard go
    // on.
    form.FramePessoa()->CheckEstrangeiro()->setChecked(true);
    form.next();
    ASSERT_EQ(form.currentId(), TFormAssistenteConfiguracao::PaginaUsuario) << m_erros.join(u'\n').toStdString();
    EXPECT_EQ(form.button(QWizard::NextButton)->text(), u"Continuar"_s);
    EXPECT_FALSE(form.button(QWizard::CustomButton1)->isVisible());

    const QString novoLogin = u"novo."_s + m_sufixo;
    digitar(form.EditUsuario(), novoLogin);
    digitar(form.EditSenha(), u"Senha-nova-1"_s);
    digitar(form.EditConfirmarSenha(), u"Senha-outra-2"_s);
    form.next();
    EXPECT_EQ(form.currentId(), TFormAssistenteConfiguracao::PaginaUsuario);
    // value returns an empty string for an index outside the list, so if no error was recorded the
    // comparison fails instead of reading at index -1.
    EXPECT_EQ(m_erros.value(m_erros.size() - 1), u"As senhas que você digitou não são iguais."_s);
    EXPECT_EQ(valorDemo("SELECT login FROM usuario WHERE usuario_id = '" + m_usuario.toUtf8() + "'"), m_login);

    digitar(form.EditConfirmarSenha(), u"Senha-nova-1"_s);
    form.next();
    EXPECT_EQ(form.currentId(), TFormAssistenteConfiguracao::PaginaFinal) << m_erros.join(u'\n').toStdString();
    EXPECT_TRUE(form.AtualizouUsuarioSenha());
    EXPECT_EQ(valorDemo("SELECT login FROM usuario WHERE usuario_id = '" + m_usuario.toUtf8() + "'"), novoLogin);
    // Signs in with the new login and password, which proves that the password was stored too; the
    // query above shows only the login.
    EXPECT_FALSE(LocalTestServer::instance().login(novoLogin, "Senha-nova-1").isEmpty());
    EXPECT_EQ(valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + m_usuario.toUtf8() + "'"),
              u"Assistido "_s + m_sufixo);

    // Finish clears both settings.
    form.button(QWizard::FinishButton)->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(GetParamManager().GetParamValue(TFormAssistenteConfiguracao::ParamPrimeiroAcesso()).toBool());
    EXPECT_FALSE(GetParamManager().GetParamValue(TFormAssistenteConfiguracao::ParamPrimeiroAcessoUsuario()).toBool());
    EXPECT_FALSE(TFormAssistenteConfiguracao::PrimeiroAcesso());
}

TEST_F(Assistente, EstrangeiroNaoPrecisaDeCPF)
{
    struct TCaso
    {
        bool estrangeiro;
        QString cpf;
        QString erro;
    };
    // In the valid number 384.615.207-26 the weighted sums are 229 and 269, which leave 9 and 5
    // when divided by 11, so the check digits are 11 - 9 = 2 and 11 - 5 = 6. For 123.456.789 they
    // would be 09, so -00 is refused.
    for (const TCaso& c : {TCaso{true, QString(), QString()}, TCaso{false, QString(), u"Informação obrigatória."_s},
                           TCaso{false, u"123.456.789-00"_s, u"CPF inválido."_s},
                           TCaso{false, u"384.615.207-26"_s, QString()}}) {
        SCOPED_TRACE(c.cpf.toStdString() + (c.estrangeiro ? " estrangeiro" : ""));
        auto pessoa = TServicosConvite::CriarPessoa();
        TFrameAssistenteConfiguracaoPessoa frame;
        pessoaNaPagina(*pessoa, frame);
        frame.CheckEstrangeiro()->setChecked(c.estrangeiro);
        digitar(frame.EditCPF(), c.cpf);
        // The required list follows the check box: the CPF field leaves it for a foreigner and
        // returns otherwise.
        EXPECT_EQ(frame.CamposRequeridos().contains(u"EditCPF"_s), !c.estrangeiro);
        try {
            EXPECT_TRUE(frame.Salvar());
            // Reached only when saving went through, so a case that expected an error fails here.
            EXPECT_TRUE(c.erro.isEmpty());
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.erro) << (e.component() ? e.component()->objectName().toStdString() : "");
            // Only an empty CPF must name its own field as the source of the error; for the
            // malformed number the message alone is compared.
            if (c.cpf.isEmpty()) {
                EXPECT_EQ(e.component(), frame.EditCPF());
            }
        }
    }
}

// The assistant's CNPJ takes an alphanumeric number as the person editor does, typed or pasted.
TEST_F(Assistente, CNPJAlfanumericoDigitadoOuColadoEGravado)
{
    // A company with what the page requires of one, all but the CNPJ.
    valorDemo("UPDATE pessoa SET tipo = 'J', razao_social = 'Assistida Ltda', endereco = 'Rua A', numero = '1', "
              "bairro = 'Centro', cep = '01310100', telefone = '1133334444', cidade_id = (SELECT cidade_id FROM "
              "cidade ORDER BY cidade_id LIMIT 1) WHERE pessoa_id = '" + m_usuario.toUtf8() + "' RETURNING 1");
    struct TCaso
    {
        QString texto;
        bool colar;
        QString mostrado;
        QString gravado;
        QString erro;
    };
    // Letters count as their character code minus 48, so Z is 42. The sums for 9ZW3M5X1J7HC are
    // 1191 and 1219, which leave 3 and 9 when divided by 11 and give the digits 8 and 2. The last
    // case ends in 83 and is refused. Typing in lower case shows capitals, and the punctuation is
    // shown but not stored.
    for (const TCaso& c : {TCaso{u"9zw3m5x1j7hc82"_s, false, u"9Z.W3M.5X1/J7HC-82"_s, u"9ZW3M5X1J7HC82"_s, {}},
                           TCaso{u"9Z.W3M.5X1/J7HC-82"_s, true, u"9Z.W3M.5X1/J7HC-82"_s, u"9ZW3M5X1J7HC82"_s, {}},
                           TCaso{u"9ZW3M5X1J7HC83"_s, false, u"9Z.W3M.5X1/J7HC-83"_s, {}, u"CNPJ Inválido."_s}}) {
        SCOPED_TRACE(c.texto.toStdString());
        // Clears what the previous case saved, so the value read at the end comes from this one;
        // the refused case must find the column still empty. RETURNING gives the helper a value to
        // read.
        valorDemo("UPDATE pessoa SET cnpj = NULL WHERE pessoa_id = '" + m_usuario.toUtf8() + "' RETURNING 1");
        auto pessoa = TServicosConvite::CriarPessoa();
        TFrameAssistenteConfiguracaoPessoa frame;
        pessoaNaPagina(*pessoa, frame);
        frame.EditCNPJ()->setFocus();
        // Typing and pasting start at the cursor, so it is put at the first position of the field.
        frame.EditCNPJ()->setCursorPosition(0);
        if (c.colar) {
            QApplication::clipboard()->setText(c.texto);
            frame.EditCNPJ()->paste();
        } else {
            QTest::keyClicks(frame.EditCNPJ(), c.texto);
        }
        EXPECT_EQ(frame.EditCNPJ()->text(), c.mostrado);
        try {
            EXPECT_TRUE(frame.Salvar());
            EXPECT_TRUE(c.erro.isEmpty());
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.erro) << (e.component() ? e.component()->objectName().toStdString() : "");
        }
        EXPECT_EQ(valorDemo("SELECT coalesce(cnpj, '') FROM pessoa WHERE pessoa_id = '" + m_usuario.toUtf8() + "'"),
                  c.gravado);
    }
}

TEST_F(Assistente, CancelarTerminaEOAssistenteVoltaNoProximoLogin)
{
    primeiroAcesso(false, true);
    for (int vez = 0; vez < 2; ++vez) {
        TFormAssistenteConfiguracao form;
        // Executar blocks while the wizard is open, so the steps are queued beforehand and run
        // once its event loop starts. It moves one page on and then cancels, which shows that
        // leaving halfway does not count as finishing.
        QTimer::singleShot(0, &form, [&form] {
            form.next();
            form.reject();
        });
        EXPECT_FALSE(form.Executar()) << "cancelled: the start is abandoned";
        // The flag survives the cancelling, and the second turn of the loop meets the wizard again
        // with a new form.
        EXPECT_TRUE(TFormAssistenteConfiguracao::PrimeiroAcesso());
    }
    // Once finished it no longer shows.
    primeiroAcesso(false, false);
    // No timer is set this time: with both flags off Executar returns at once and no pages are
    // created.
    TFormAssistenteConfiguracao form;
    EXPECT_TRUE(form.Executar());
    EXPECT_TRUE(form.pageIds().isEmpty());
}

} // namespace

namespace {

// "Meu Cadastro": a user without the persons register's right still saves his own person, user
// and picture records, and nothing else of those registers.
TEST_F(Convites, SemDireitoDePessoasSoOProprioCadastroEGravado)
{
    const QString s = sufixoUnico();
    const QString login = u"sem.direito."_s + s;
    // Both users are created while the demo connection is still registered, as the new login could
    // not save them.
    const QString proprio = usuarioExistente(u"Sem Direito "_s + s, login);
    const QString outro = usuarioExistente(u"Outra Pessoa "_s + s, u"outra.pessoa."_s + s);

    // A second session, signed in as the user without rights. Once it is registered below, the
    // person modules created afterwards work through it.
    TClientConnectionRest conexao;
    conexao.SetEmissor(server->server().settings().issuer);
    conexao.ConfigurarConexao(server->address());
    conexao.Login(login, u"Inicial-123"_s);
    TAppRegistry::Instance().AddComponent<IClientConnection>(&conexao, true);
    // Puts the fixture's connection back when the test leaves its scope by whatever path. It is
    // declared after conexao and so destroyed before it, which means the registry no longer points
    // to that connection when it goes away.
    struct TVolta
    {
        TClientConnectionRest* c;
        ~TVolta() { TAppRegistry::Instance().AddComponent<IClientConnection>(c, true); }
    } volta{conn.get()};

    // A refusal can come as a non-zero error count or as an exception; both become false. The
    // database is queried after each call, so that the outcome does not rest on this result alone.
    const auto renomear = [](const QString& id, const QString& nome) {
        std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
        dm->cdsPessoa->GetRecordByPK(id);
        dm->cdsPessoa->Edit();
        dm->NOME->setAsString(nome);
        dm->cdsPessoa->Post();
        try {
            return dm->cdsPessoa->ApplyUpdates(0) == 0;
        } catch (const Exception&) {
            return false;
        }
    };
    EXPECT_TRUE(renomear(proprio, u"Sem Direito Renomeado "_s + s));
    EXPECT_EQ(valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + proprio.toUtf8() + "'"), u"Sem Direito Renomeado "_s + s);
    EXPECT_FALSE(renomear(outro, u"Invadido "_s + s));
    EXPECT_EQ(valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + outro.toUtf8() + "'"), u"Outra Pessoa "_s + s);

    // A new person of the register is not his own row.
    std::unique_ptr<TDmPessoaClient> novo(TCustomDM::Criar<TDmPessoaClient>());
    novo->Novo(tpFisica);
    novo->NOME->setAsString(u"Nova "_s + s);
    novo->cdsPessoa->Post();
    bool gravou = true;
    try {
        gravou = novo->cdsPessoa->ApplyUpdates(0) == 0;
    } catch (const Exception&) {
        gravou = false;
    }
    EXPECT_FALSE(gravou);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa WHERE nome = 'Nova " + s.toUtf8() + "'").toInt(), 0);
}

} // namespace
