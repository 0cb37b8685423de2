// Integration descriptors, and the integration configurations against the local server: the
// register's data client, the active filter and one configuration merged with the user's login.
#include "IntegracaoTeste.h"
#include "support/QtPrinters.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/UsuarioAtualIntf.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/IntegracaoDados.h"
#include "imports/IntegracaoZinvo.h"
#include "imports/RegistrarImports.h"
#include "registers/UsuarioIntegracaoDataClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Runs as a plain TEST because the descriptor is built and checked entirely in memory. The steps
// share one object and build on each other, so moving a block changes what the later expectations
// see.
TEST(IntegracaoZinvo, PadroesIdDoFornecedorECamposAdicionais)
{
    TIntegracaoZinvo d;
    EXPECT_TRUE(d.Importacao.AutenticacaoPorUsuario);
    EXPECT_EQ(d.Importacao.ConsultaVendas.FormClass, u"TFormBaseIntegracaoPeriodoVendaCon"_s);
    EXPECT_EQ(d.TelaCadastroUsuario.UsuarioDescricao, u"Usuário"_s);
    EXPECT_EQ(d.TelaCadastroUsuario.SenhaDescricao, u"Senha"_s);
    EXPECT_EQ(d.Fornecedor->Tipo, TTipoIntegracao::tpRepresentanteVendas);

    // Each pair is the text given to setID and the text ID() must return. Only the braced GUID is
    // rewritten, losing its braces and going to lower case; the same GUID without braces keeps its
    // capitals, and "{curto}" keeps its braces because it is not a GUID.
    const std::vector<std::pair<QString, QString>> ids = {
        {u"{B0EDE614-F0DD-47C0-9E19-1A15D34501AF}"_s, u"b0ede614-f0dd-47c0-9e19-1a15d34501af"_s},
        {u"B0EDE614-F0DD-47C0-9E19-1A15D34501AF"_s, u"B0EDE614-F0DD-47C0-9E19-1A15D34501AF"_s},
        {u"{curto}"_s, u"{curto}"_s},
        {u"fornecedor-livre"_s, u"fornecedor-livre"_s},
    };
    for (const auto& [dado, guardado] : ids) {
        d.Fornecedor->setID(dado);
        EXPECT_EQ(d.Fornecedor->ID(), guardado) << dado.toStdString();
    }

    // Added first so that the address field created by AdicionarURLPadrao lands at index 1, after
    // it.
    d.TelaCadastroIntegracao.AdicionarCampo(u"token"_s, u"Token"_s, QString(), TTipoCampo::tcToken);
    d.TelaCadastroIntegracao.AdicionarURLPadrao(u"https://ws.exemplo.com.br"_s);
    // An ASSERT, since indexing element 1 of a shorter list would be undefined behaviour.
    ASSERT_EQ(d.TelaCadastroIntegracao.CamposAdicionais.size(), 2u);
    const TCampoAdicional& url = d.TelaCadastroIntegracao.CamposAdicionais[1];
    EXPECT_EQ(url.Nome, u"url_ws"_s);
    EXPECT_EQ(url.Descricao, u"URL Webservice"_s);
    EXPECT_EQ(url.ValorPadrao, u"https://ws.exemplo.com.br"_s);
    EXPECT_EQ(url.Tipo, TTipoCampo::tcTexto);

    // What a descriptor must tell before it is registered.
    EXPECT_EQ(d.InformacaoFaltante(), u"Importacao.ConsultaVendas.URIAjuda"_s);
    // InformacaoFaltante names one gap by its path and returns an empty string when there is none.
    // Filling in the help address therefore takes the answer from that path to empty.
    d.Importacao.ConsultaVendas.URIAjuda = u"importar-vendas"_s;
    EXPECT_EQ(d.InformacaoFaltante(), QString());
    // A blank user screen counts as a gap only while AutenticacaoPorUsuario is on; switching that
    // off below clears the complaint without restoring the screen.
    d.TelaCadastroUsuario = {};
    EXPECT_EQ(d.InformacaoFaltante(), u"TelaCadastroUsuario"_s);
    d.Importacao.AutenticacaoPorUsuario = false;
    EXPECT_EQ(d.InformacaoFaltante(), QString());
    d.Fornecedor->setID(QString());
    EXPECT_EQ(d.InformacaoFaltante(), u"Fornecedor.ID"_s);
}

namespace {

// Fixture for the tests that need the local server. Its helpers write configurations and logins
// that the tests then read back through the classes under test.
class IntegracaoConfiguracoes : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        configuracoesDoTeste();
        usuario = valorDemo("SELECT usuario_id FROM usuario WHERE lower(login) = 'demo'");
    }
    // A configuration written by the data client; its id.
    QString nova(const QString& descricao, const QString& empresa = {}, const char* ativa = "1",
                 const QString& fornecedor = u"5d1c0f3e-7a44-4a8e-9b0e-3f1f9a2c6b71"_s, const QString& dados = {})
    {
        // Each call uses a client of its own, so rows written here never sit in the dataset a test
        // is examining.
        std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
        dm->cds->OpenEmpty();
        dm->cds->Append();
        dm->INTEGRACAO_FORNECEDOR_ID->setAsString(fornecedor);
        dm->DESCRICAO->setAsString(descricao);
        dm->ATIVA->setAsString(QString::fromLatin1(ativa));
        // With no company given the field is left untouched, which is how a test gets a
        // configuration belonging to no company.
        if (!empresa.isEmpty())
            dm->EMPRESA_ID->setAsString(empresa);
        if (!dados.isEmpty())
            dm->DADOS_ADICIONAIS->setAsString(dados);
        dm->cds->Post();
        // The key is already in the row after Post, so it can be read before the row is sent to
        // the server.
        const QString id = dm->INTEGRACAO_ID->AsString();
        // EXPECT rather than ASSERT because Google Test's ASSERT macros need a function returning
        // void. After a failed write the id is still returned, and later checks on it will fail as
        // well.
        EXPECT_EQ(dm->cds->ApplyUpdates(0), 0) << dm->cds->ReconcileMessage().toStdString();
        return id;
    }
    // Writes the login straight to the table by SQL. The key setting and the INSERT travel in one
    // call so that both run in the same session; the false argument makes the setting last for the
    // session rather than just the transaction. RETURNING 1 gives valorDemo a value to read.
    void login(const QString& integracao, const QString& usuarioID, const char* loginTexto, const char* senha)
    {
        // The password is encrypted under the server's key, as the server's own session does.
        valorDemo("SELECT set_config('zinvo.chave_cartao', " +
                  TSQLUtils::FormatarTexto(QString::fromUtf8(LocalTestServer::instance().server().settings().cardKey)).toUtf8() +
                  ", false); INSERT INTO usuario_integracao (integracao_id, usuario_id, login, senha) VALUES ('" + integracao.toUtf8() +
                  "', '" + usuarioID.toUtf8() + "', '" + loginTexto + "', '" + senha + "') RETURNING 1");
    }
    // Id of the "demo" user, the one whose logins TIntegracaoDados is expected to find.
    QString usuario;
};

} // namespace

TEST_F(IntegracaoConfiguracoes, NovaLinhaDescricaoUnicaEDadosCifrados)
{
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    EXPECT_EQ(dm->ModuleID(), u"e6a6b6bd-0d5d-4671-9a66-f3ddb2ef1e98"_s);
    EXPECT_EQ(dm->ATIVA->Tag(), 10);
    int inseridas = 0;
    // The hook must be set before Append, which is what fires it. It counts its calls, so a second
    // firing for the same row would also fail the test.
    dm->FOnInserirIntegracao = [&] {
        // The defaults are in before the hook.
        EXPECT_EQ(dm->ATIVA->AsString(), u"1"_s);
        ++inseridas;
    };
    dm->cds->OpenEmpty();
    dm->cds->Append();
    EXPECT_TRUE(dm->IsInsercao());
    EXPECT_EQ(inseridas, 1);
    const QString descricao = nomeUnico("Configuração");
    // This supplier id is what makes IsTokenAcessoZinvoAPI answer true further down.
    dm->INTEGRACAO_FORNECEDOR_ID->setAsString(QString::fromLatin1(TDmIntegracaoDataClient::FornecedorTokenAcessoZinvoAPI));
    dm->DESCRICAO->setAsString(descricao);
    dm->DADOS_ADICIONAIS->setAsString(uR"({"url_ws":"https://ws.exemplo.com.br","senha":"s3gr3d0"})"_s);
    EXPECT_TRUE(dm->IsTokenAcessoZinvoAPI());
    dm->cds->Post();
    EXPECT_FALSE(dm->IsInsercao());
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0) << dm->cds->ReconcileMessage().toStdString();
    // The id is used to query the table directly, bypassing the data client, so the check sees the
    // text as stored.
    const QByteArray id = dm->INTEGRACAO_ID->AsString().toUtf8();

    // The extra fields are kept encrypted, and read back in the clear.
    EXPECT_TRUE(valorDemo("SELECT dados_adicionais FROM integracao WHERE integracao_id = '" + id + "'")
                    .startsWith(u"-----BEGIN PGP MESSAGE-----"_s));
    // A second client is needed here: the first still holds the clear text in memory and would
    // prove nothing about reading it back.
    std::unique_ptr<TDmIntegracaoDataClient> lido(TCustomDM::Criar<TDmIntegracaoDataClient>());
    lido->OpenLookups();
    ASSERT_TRUE(lido->cds->LocateRecordByPk(QString::fromUtf8(id)));
    EXPECT_EQ(lido->DADOS_ADICIONAIS->AsString(), uR"({"url_ws":"https://ws.exemplo.com.br","senha":"s3gr3d0"})"_s);
    EXPECT_EQ(lido->ATIVA->AsString(), u"1"_s);

    // The same description again: the server's constraint, told in the register's words.
    std::unique_ptr<TDmIntegracaoDataClient> outra(TCustomDM::Criar<TDmIntegracaoDataClient>());
    outra->cds->OpenEmpty();
    outra->cds->Append();
    // The supplier differs from the first row's, so the refusal shows that the description alone
    // must be unique, not the pair of supplier and description.
    outra->INTEGRACAO_FORNECEDOR_ID->setAsString(u"5d1c0f3e-7a44-4a8e-9b0e-3f1f9a2c6b71"_s);
    outra->DESCRICAO->setAsString(descricao);
    outra->cds->Post();
    EXPECT_EQ(mensagemFinanceira([&] { outra->cds->ApplyUpdates(0); }),
              u"Integração já cadastrada com essa descrição. Por favor utilize outra descrição."_s);
    // The refused row stays pending in the dataset, so the user can change the description and
    // apply again.
    EXPECT_EQ(outra->cds->ChangeCount(), 1);
}

TEST_F(IntegracaoConfiguracoes, FiltroDasAtivasPorEmpresa)
{
    // The lowest and highest ids give two different companies as long as the demo schema has at
    // least two; the ASSERT_NE stops the test otherwise.
    const QString empresaA = valorDemo("SELECT empresa_id FROM empresa ORDER BY empresa_id LIMIT 1");
    const QString empresaB = valorDemo("SELECT empresa_id FROM empresa ORDER BY empresa_id DESC LIMIT 1");
    ASSERT_NE(empresaA, empresaB);
    const QString todas = nova(nomeUnico("Todas as empresas"));
    const QString a = nova(nomeUnico("Empresa A"), empresaA);
    const QString b = nova(nomeUnico("Empresa B"), empresaB);
    nova(nomeUnico("Inativa"), QString(), "0");
    nova(nomeUnico("Token"), QString(), "1", QString::fromLatin1(TDmIntegracaoDataClient::FornecedorTokenAcessoZinvoAPI));

    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    dm->OpenLookups();
    // Applies the filter for the given companies and walks the dataset from the first row,
    // collecting the ids left visible. The same client serves all the calls, so each filter has to
    // replace the one before.
    const auto filtradas = [&](const QStringList& empresas) {
        dm->FiltrarIntegracoesAtivas(empresas);
        QStringList ids;
        for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
            ids << dm->INTEGRACAO_ID->AsString();
        return ids;
    };
    // The demo schema's own configurations are active and of no company too.
    const QStringList soSemEmpresa = filtradas({});
    EXPECT_TRUE(soSemEmpresa.contains(todas));
    EXPECT_FALSE(soSemEmpresa.contains(a));
    EXPECT_FALSE(soSemEmpresa.contains(b));
    // Naming a company adds its rows to those of no company instead of replacing them. If the
    // empty list shows 3 rows, company A gives 4 and both companies give 5. Counting from that
    // baseline keeps the test independent of how many configurations the demo schema has.
    QStringList comA = filtradas({empresaA});
    EXPECT_EQ(comA.size(), soSemEmpresa.size() + 1);
    EXPECT_TRUE(comA.contains(a));
    EXPECT_FALSE(comA.contains(b));
    EXPECT_EQ(filtradas({empresaA, empresaB}).size(), soSemEmpresa.size() + 2);
}

TEST_F(IntegracaoConfiguracoes, ConfiguracaoComEnderecoELoginDoUsuario)
{
    // Creates the person and then a user sharing its id, in one statement. The login is "outro"
    // plus eight hex digits of the id's MD5, so repeated runs are unlikely to collide.
    const QString outroUsuario = valorDemo(
        "WITH p AS (INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico("Usuário")).toUtf8() +
        ", 'F') RETURNING pessoa_id) INSERT INTO usuario (usuario_id, login, senha) SELECT pessoa_id, "
        "'outro' || substr(md5(pessoa_id), 1, 8), 'x' FROM p RETURNING usuario_id");
    // Both addresses are filled in, and url_ws must win over url.
    const QString ambos = nova(nomeUnico("Ambos"), {}, "1", u"5d1c0f3e-7a44-4a8e-9b0e-3f1f9a2c6b71"_s,
                               uR"({"url":"https://antigo.exemplo.com.br","url_ws":"https://ws.exemplo.com.br"})"_s);
    // Here url_ws is present but empty, so the address must fall back to url; testing only for the
    // key's presence would yield an empty address.
    const QString vazio = nova(nomeUnico("Vazio"), {}, "1", u"5d1c0f3e-7a44-4a8e-9b0e-3f1f9a2c6b71"_s,
                               uR"({"url_ws":"","url":"https://antigo.exemplo.com.br"})"_s);
    // JSON cut short on purpose, stored as it is to see how the reader copes.
    const QString ruim = nova(nomeUnico("Malformado"), {}, "1", u"5d1c0f3e-7a44-4a8e-9b0e-3f1f9a2c6b71"_s, u"{url_ws:"_s);
    login(ambos, usuario, "agencia.demo", "senha-da-agencia");
    login(vazio, outroUsuario, "de.outro", "senha-de-outro");

    TIntegracaoDados& dados = TIntegracaoDados::Instance();
    // Configuracao joins two sources: the configuration row, with the address taken from its extra
    // fields, and the current user's login for it. The password must come back in the clear.
    const TDadosIntegracao c = dados.Configuracao(ambos);
    EXPECT_EQ(c.ID, ambos);
    EXPECT_EQ(c.FornecedorID, u"5d1c0f3e-7a44-4a8e-9b0e-3f1f9a2c6b71"_s);
    EXPECT_TRUE(c.Nome.startsWith(u"Ambos"_s));
    EXPECT_EQ(c.URL, u"https://ws.exemplo.com.br"_s);
    EXPECT_EQ(c.Usuario, u"agencia.demo"_s);
    EXPECT_EQ(c.Senha, u"senha-da-agencia"_s);
    EXPECT_TRUE(dados.UsuarioIntegracaoConfigurado(ambos));

    // Another user's login is not the current user's.
    const TDadosIntegracao v = dados.Configuracao(vazio);
    // The configuration itself is still returned when the user has no login for it; just the user
    // and password are empty.
    EXPECT_EQ(v.URL, u"https://antigo.exemplo.com.br"_s);
    EXPECT_EQ(v.Usuario, QString());
    EXPECT_EQ(v.Senha, QString());
    EXPECT_FALSE(dados.UsuarioIntegracaoConfigurado(vazio));

    // Malformed extra fields give an empty address instead of an exception, whereas an id that
    // does not exist raises one, whose message begins with the text checked below.
    EXPECT_EQ(dados.Configuracao(ruim).URL, QString());
    EXPECT_TRUE(mensagemFinanceira([&] { dados.Configuracao(u"00000000-0000-4000-8000-000000000000"_s); })
                    .startsWith(u"Registro não encontrado: "_s));
}
