/*
 * Exercises the person data module against a local test server and its demo database, without
 * screens. A test creates the module, fills fields on a new or fetched row and calls Post, where
 * the local checks run; ApplyUpdates then sends the person with its detail rows to the server.
 * Results are confirmed by direct SQL through valorDemo or by a second module that reads the row
 * back. The access flag, the lookups, the session hook and the current company are process-wide,
 * so the fixture sets the first three before a test and releases them after it.
 */
#include "PessoaServidorTeste.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/CEPUtils.h"
#include "registers/CadastroEmailUsuario.h"
#include "shell/ServicosEmailUsuario.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/DmAnexo.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/UsuarioAtual.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace pessoa_teste;

namespace {

// A person of the demo database that is a company of the system. Tests read it by key, use it as
// the source of settings for a new company and make it the current company, so the row has to
// exist before they run.
const QString PessoaEmpresaA = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;

// Gives a test full access and a known set of lookups. Tests that need fewer rights drop the flag
// themselves, and TearDown raises it again even when an assertion ended the test early.
class PessoaDataClient : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this body has to stop by
        // itself before it uses the connection.
        if (IsSkipped())
            return;
        registrarLookupsPessoa();
        registrarUsuarioDemo(connection());
        // Registered again: a test that ran before may have released the session's rights.
        DmAutorizacao().SetFullAccess(true);
        // Saving a user can call this hook, so it gets a function that does nothing for the length
        // of the test.
        TDmPessoaUsuario::InvalidarSessoes = [](const QString&) {};
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp too; the lookups and the hook were not set then, so
        // there is nothing to undo.
        if (IsSkipped())
            return;
        TDmPessoaUsuario::InvalidarSessoes = nullptr;
        DmAutorizacao().SetFullAccess(true);
        pessoa_teste::removerLookupsLocais();
    }
    // Posts the row and expects an EValidation with exactly this text. The row must stay in the
    // state it had, so a caller can correct a field and post again without a new Edit; several
    // tests chain refusals that way. Another kind of exception is not caught here and fails the
    // test.
    static void esperarRecusa(TDmPessoaClient& dm, const QString& mensagem)
    {
        // Read before Post, because a Post that succeeds moves the set to browse and the
        // comparison below would then report it.
        const TDataSetState antes = dm.cdsPessoa->State();
        try {
            dm.cdsPessoa->Post();
            ADD_FAILURE() << "saved: " << mensagem.toStdString();
        } catch (const EValidation& e) {
            EXPECT_EQ(e.message(), mensagem);
        }
        EXPECT_EQ(dm.cdsPessoa->State(), antes) << "the row stays in edit";
    }
};

// Works on one inserted row that is never posted, so nothing here reaches the database. The steps
// build on each other: a value set for one expectation is still there for the next unless it is
// cleared.
TEST_F(PessoaDataClient, LeiturasDoRegistroAtual)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpFisica);
    // Defaults that Novo leaves on a new natural person: the fee flag is "0", not null.
    EXPECT_EQ(dm->COBRAR_TAXA_BOLETO->AsString(), u"0"_s);
    EXPECT_FALSE(dm->ESTRANGEIRO->AsBoolean());
    // The names go in in lower case and come out capitalised. One word gives a first name and an
    // empty last name, three words give the first and the third, and a company gives neither.
    struct
    {
        TTipoPessoa tipo;
        QString nome, primeiro, ultimo;
    } nomes[] = {
        {tpFisica, u"ana maria silva"_s, u"Ana"_s, u"Silva"_s},
        {tpFisica, u"joão"_s, u"João"_s, QString()},
        {tpJuridica, u"viagens ltda"_s, QString(), QString()},
    };
    for (const auto& c : nomes) {
        SCOPED_TRACE(c.nome.toStdString());
        dm->TIPO->setAsString(c.tipo == tpFisica ? u"F"_s : u"J"_s);
        dm->NOME->setAsString(c.nome);
        EXPECT_EQ(dm->PrimeiroNome(), c.primeiro);
        EXPECT_EQ(dm->UltimoNome(), c.ultimo);
    }
    // The last case left the row as a company; back to a natural person, whose commercial phone
    // counts as a main phone.
    dm->TIPO->setAsString(u"F"_s);
    dm->TELEFONE_COMERCIAL->setAsString(u"1133334444"_s);
    EXPECT_EQ(dm->Telefone(), u"1133334444"_s);
    // Nothing above filled SEXO, so this is what a new natural person reads before a choice is
    // made.
    EXPECT_EQ(dm->Sexo(), u"Feminino"_s);
    dm->SEXO->setAsString(u"M"_s);
    EXPECT_EQ(dm->Sexo(), u"Masculino"_s);
    // Sets the field directly instead of calling TrocarTipo, so the commercial phone stays filled.
    // The readings below must ignore it because of the kind, not because it is empty.
    dm->TIPO->setAsString(u"J"_s);
    dm->TELEFONE_CELULAR->setAsString(u"11987654321"_s);
    EXPECT_EQ(dm->Telefone(), QString()) << "a company's main phone is TELEFONE only";
    EXPECT_FALSE(dm->Telefones().contains(dm->TELEFONE_COMERCIAL->DisplayText()));
    EXPECT_EQ(dm->Sexo(), QString());
    dm->NUMERO->setAsString(u"10"_s);
    // With no street the separator still comes out: the text starts with a comma and a blank
    // before the number.
    EXPECT_EQ(dm->LogradouroNumeroComplemento(), u", 10"_s);
    // Cleared so that the address below consists of city and state alone.
    dm->NUMERO->Clear();
    dm->CIDADE_NOME->setAsString(u"Campinas"_s);
    dm->CIDADE_UF->setAsString(u"SP"_s);
    EXPECT_EQ(dm->EnderecoCompleto(), u"Campinas SP"_s);
    dm->ENDERECO->setAsString(u"Rua A"_s);
    dm->NUMERO->setAsString(u"5"_s);
    dm->BAIRRO->setAsString(u"Centro"_s);
    // The mask is dropped when the field is set: "13010-000" is kept as "13010000", and the full
    // address prints those bare digits.
    dm->CEP->setAsString(u"13010-000"_s);
    EXPECT_EQ(dm->CEP->AsString(), u"13010000"_s);
    // The parts join as "Rua A" + ", 5" + " - Centro" + " 13010000" + " Campinas SP".
    EXPECT_EQ(dm->EnderecoCompleto(), u"Rua A, 5 - Centro 13010000 Campinas SP"_s);
    dm->CPF->setAsString(u"123.456.789-09"_s);
    EXPECT_EQ(dm->CPF->AsString(), u"12345678909"_s);
    dm->CNPJ->setAsString(u"12.ABC.345/01DE-35"_s);
    EXPECT_EQ(dm->CNPJ->AsString(), u"12ABC34501DE35"_s) << "an alphanumeric CNPJ keeps its letters";
    // The row holds a CPF as well by now; as its kind is company, Documento takes the CNPJ.
    EXPECT_EQ(dm->Documento(), u"12ABC34501DE35"_s);
    dm->RAZAO_SOCIAL->setAsString(u"Viagens Ltda."_s);
    EXPECT_EQ(dm->RazaoSocialOuNome(), u"Viagens Ltda."_s);
    // Thirty years ago to the day: the birthday itself already counts as a completed year.
    dm->DATA_NASCIMENTO->setAsDate(QDate::currentDate().addYears(-30));
    EXPECT_EQ(dm->IDADE->AsInteger(), 30);
    EXPECT_TRUE(TCEPUtils::Valido(u"13010-000"_s));
    // Seven digits, one short, although the hyphen stands before three digits as it should.
    EXPECT_FALSE(TCEPUtils::Valido(u"1301-000"_s));
    dm->cdsPessoa->Cancel();
}

// Puts two faults on the row at once where it matters, so the text of the refusal shows which
// check runs first. The row stays in edit between refusals and is corrected one field at a time
// until Post passes.
TEST_F(PessoaDataClient, VerificacoesAntesDeGravarNaOrdemComSeusTextos)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpFisica);
    dm->NOME->setAsString(nomeUnico("Verificacoes"));
    // Tomorrow is the nearest date that must be refused; today, set further down, is the latest
    // that passes.
    dm->DATA_NASCIMENTO->setAsDate(QDate::currentDate().addDays(1));
    dm->CEP->setAsString(u"1234"_s);
    // The postal code comes before the birth date.
    esperarRecusa(*dm, u"CEP inválido."_s);
    dm->CEP->setAsString(u"13010000"_s);
    esperarRecusa(*dm, u"Nascimento (Fundação) não pode ser posterior a data de hoje."_s);
    dm->DATA_NASCIMENTO->setAsDate(QDate::currentDate());
    // Thirty-two digits are refused. The thirty-one set below go through the Post that finally
    // succeeds, so that length is accepted.
    dm->CERTIDAO_NASCIMENTO->setAsString(QString(32, u'1'));
    esperarRecusa(*dm, u"Número da matrícula da certidão de nascimento inválida."_s);
    dm->CERTIDAO_NASCIMENTO->setAsString(QString(31, u'1'));
    // A salesperson and a promoter each need their right.
    auto falsa = std::make_shared<TAutorizacaoFalsa>();
    dm->setAutorizacao(falsa);
    dm->PROMOTOR_ID->setAsString(LocalTestServer::instance().demoUserId());
    esperarRecusa(*dm, u"Sem permissão: %1|"_s.arg(QString::fromLatin1(TDmPessoaClient::PermissaoAlterarPromotor)));
    // Granted on the object the module already shares, so it need not be set again. The right is
    // stored with the same trailing bar that the refusal text shows.
    falsa->direitos << QString::fromLatin1(TDmPessoaClient::PermissaoAlterarPromotor) + u'|';
    dm->cdsPessoa->Post();
    EXPECT_EQ(dm->cdsPessoa->State(), TDataSetState::dsBrowse);
    // Drops the posted row: this test looks at the local checks and sends nothing to the server.
    dm->cdsPessoa->CancelUpdates();

    // Import mode cleans an e-mail list and lets any postal code pass.
    dm->BeginImport();
    dm->Novo(tpFisica);
    dm->NOME->setAsString(nomeUnico("Importada"));
    dm->EMAIL->setAsString(u"sem arroba"_s);
    dm->CEP->setAsString(u"12"_s);
    dm->cdsPessoa->Post();
    // Post emptied the field because "sem arroba" holds no address; outside import mode such text
    // is refused instead. The two-digit postal code passed in the same Post.
    EXPECT_TRUE(dm->EMAIL->IsNull());
    dm->EndImport();
    dm->cdsPessoa->CancelUpdates();

    // A company of the system is the administrators' to change.
    std::unique_ptr<TDmPessoaClient> empresa(TCustomDM::Criar<TDmPessoaClient>());
    empresa->cdsPessoa->GetRecordByPK(PessoaEmpresaA);
    // Lowered after the row was fetched with full access. The flag belongs to the whole process,
    // hence the reset at the end of the test.
    DmAutorizacao().SetFullAccess(false);
    empresa->cdsPessoa->Edit();
    empresa->TELEFONE->setAsString(u"1130000000"_s);
    // Edit and the change of the field are still allowed; it is Post that refuses.
    esperarRecusa(*empresa, u"Somente os administradores podem alterar uma empresa do sistema."_s);
    // Switching the company off is refused by the call itself, without waiting for Post.
    EXPECT_THROW(empresa->SetEmpresaDoSistema(false), EValidationError);
    empresa->cdsPessoa->Cancel();
    DmAutorizacao().SetFullAccess(true);
}

// Covers three rules on one subject, who may set what: the e-mail of an active user, the
// responsible salesperson, and the salesperson given by name during an import.
TEST_F(PessoaDataClient, EmailDeUsuarioVendedorEVendedorPorNomeNaImportacao)
{
    // An active user's e-mail is the user's own or an administrator's to change.
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpFisica);
    dm->NOME->setAsString(nomeUnico("Usuario Email"));
    dm->cdsPessoa->Post();
    dm->FUsuario->cdsUsuario->OpenEmpty();
    dm->FUsuario->cdsUsuario->Append();
    // The unique name contains blanks, which become hyphens to make a login of one word.
    dm->FUsuario->LOGIN->setAsString(nomeUnico("email").replace(u' ', u'-'));
    dm->FUsuario->SENHA->setAsString(u"Qualquer-1"_s);
    dm->FUsuario->cdsUsuario->Post();
    dm->FUsuario->Ativar();
    // Ativar changes the user row after its first Post, so the row is posted again before the
    // person and its user go to the server.
    dm->FUsuario->cdsUsuario->Post();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    dm->cdsPessoa->GetRecordByPK(dm->PESSOA_ID->AsString());
    // The e-mail rule depends on the user row, which is a detail; without this fetch the re-read
    // person would come without it.
    dm->cdsPessoa->FetchDetails();
    DmAutorizacao().SetFullAccess(false);
    dm->cdsPessoa->Edit();
    // A random number keeps the address apart from the ones earlier runs used.
    dm->EMAIL->setAsString(u"novo.%1@exemplo.com.br"_s.arg(QRandomGenerator::global()->bounded(1000000)));
    esperarRecusa(*dm, u"Não é permitido alterar e-mail de outro usuário.|Somente o próprio usuário e usuários com acesso "
                       u"total podem efetuar esta operação."_s);
    dm->EMAIL->setAsString(u"invalido"_s);
    // Access is still restricted here, yet the answer is about the format: the address is checked
    // before the right to change it.
    esperarRecusa(*dm, u"Endereço de e-mail inválido."_s);
    DmAutorizacao().SetFullAccess(true);
    dm->EMAIL->setAsString(u"novo.%1@exemplo.com.br"_s.arg(QRandomGenerator::global()->bounded(1000000)));
    dm->cdsPessoa->Post();
    // The accepted change is not sent; that Post let it through is what counts.
    dm->cdsPessoa->CancelUpdates();

    // The responsible salesperson needs its right.
    auto falsa = std::make_shared<TAutorizacaoFalsa>();
    std::unique_ptr<TDmPessoaClient> outro(TCustomDM::Criar<TDmPessoaClient>());
    outro->setAutorizacao(falsa);
    outro->Novo(tpFisica);
    outro->NOME->setAsString(nomeUnico("Com Vendedor"));
    outro->VENDEDOR_ID->setAsString(LocalTestServer::instance().demoUserId());
    // The name follows the id as soon as it is set, before Post, and clearing the id clears it
    // too.
    EXPECT_EQ(outro->VENDEDOR_NOME->AsString(),
              valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + LocalTestServer::instance().demoUserId().toUtf8() + "'"));
    esperarRecusa(*outro, u"Sem permissão: %1|"_s.arg(QString::fromLatin1(TDmPessoaClient::PermissaoAlterarVendedor)));
    outro->VENDEDOR_ID->Clear();
    EXPECT_TRUE(outro->VENDEDOR_NOME->IsNull());
    outro->cdsPessoa->Cancel();

    // An importer may name the salesperson: the exact name finds it in the salespeople lookup.
    const QString vendedorNome = nomeUnico("Vendedora Importada");
    // Inserted by SQL, so the client knows nothing of this person until the lookup call below adds
    // it.
    valorDemo("INSERT INTO pessoa (nome, tipo) VALUES ('" + vendedorNome.toUtf8() + "', 'F')");
    const QString vendedorID = valorDemo("SELECT pessoa_id FROM pessoa WHERE nome = '" + vendedorNome.toUtf8() + "'");
    GetLookup().Obter<TDmVendedor>()->AdicionarVendedorExcluido(vendedorID, vendedorNome);
    std::unique_ptr<TDmPessoaClient> importada(TCustomDM::Criar<TDmPessoaClient>());
    // An import does not lift the rule on rights: with a name that matches, VENDEDOR_ID is filled
    // and the right is needed.
    importada->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{QString::fromLatin1(TDmPessoaClient::PermissaoAlterarVendedor) + u'|'}));
    importada->BeginImport();
    importada->Novo(tpFisica);
    importada->NOME->setAsString(nomeUnico("Cliente Importado"));
    // Upper case does not match the stored name. The row is still posted, just without a
    // salesperson, so a wrong name does not stop an import.
    importada->VENDEDOR_NOME->setAsString(vendedorNome.toUpper());
    importada->cdsPessoa->Post();
    EXPECT_TRUE(importada->VENDEDOR_ID->IsNull()) << "the name is compared as it is";
    importada->Novo(tpFisica);
    importada->NOME->setAsString(nomeUnico("Cliente Importado"));
    importada->VENDEDOR_NOME->setAsString(vendedorNome);
    importada->cdsPessoa->Post();
    EXPECT_EQ(importada->VENDEDOR_ID->AsString(), vendedorID);
    importada->EndImport();
    importada->cdsPessoa->CancelUpdates();
}

// A refused conversion must leave the row untouched, and an accepted one must leave no value that
// belongs to the former kind.
TEST_F(PessoaDataClient, TrocarTipoRecusaEmpresaEUsuarioELimpaOsCamposDoOutroTipo)
{
    std::unique_ptr<TDmPessoaClient> empresa(TCustomDM::Criar<TDmPessoaClient>());
    empresa->cdsPessoa->GetRecordByPK(PessoaEmpresaA);
    const QString razao = empresa->RAZAO_SOCIAL->AsString();
    try {
        empresa->TrocarTipo();
        ADD_FAILURE() << "a company of the system changed kind";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é permitido converter empresa do sistema."_s);
    }
    // Browse state shows that the refusal came before the row was put in edit.
    EXPECT_EQ(empresa->cdsPessoa->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(empresa->RAZAO_SOCIAL->AsString(), razao) << "nothing cleared";

    std::unique_ptr<TDmPessoaClient> usuario(TCustomDM::Criar<TDmPessoaClient>());
    // This person is a user of the system, the second case in which the kind is fixed.
    usuario->cdsPessoa->GetRecordByPK(LocalTestServer::instance().demoUserId());
    EXPECT_THROW(usuario->TrocarTipo(), EValidationError);

    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpFisica);
    dm->NOME->setAsString(nomeUnico("Troca Tipo"));
    dm->CPF->setAsString(cpfUnico());
    dm->RG->setAsString(u"123"_s);
    dm->SEXO->setAsString(u"M"_s);
    dm->TELEFONE_COMERCIAL->setAsString(u"1133334444"_s);
    dm->NUMERO_PASSAPORTE->setAsString(u"AB123"_s);
    dm->VALIDADE_PASSAPORTE->setAsDate(QDate(2030, 1, 1));
    dm->ORGAO_EMISSOR_RG->setAsString(u"SSP"_s);
    dm->DATA_EMISSAO_RG->setAsDate(QDate(2010, 1, 1));
    dm->cdsPessoa->Post();
    // The person is stored first, so the conversion below works on a saved row.
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    const QString id = dm->PESSOA_ID->AsString();
    // Saves by itself: no ApplyUpdates follows, and the query still finds the new kind.
    dm->TrocarTipo();
    // The kind followed by eight columns, each null shown as a hyphen, so the expected text is "J"
    // and eight hyphens. Without coalesce one null would turn the whole concatenation into null.
    EXPECT_EQ(valorDemo("SELECT tipo || coalesce(cpf, '-') || coalesce(rg, '-') || coalesce(sexo, '-') || "
                        "coalesce(telefone_comercial, '-') || coalesce(numero_passaporte, '-') || "
                        "coalesce(orgao_emissor_rg, '-') || coalesce(data_emissao_rg::text, '-') || "
                        "coalesce(validade_passaporte::text, '-') FROM pessoa WHERE pessoa_id = '" + id.toUtf8() + "'"),
              u"J--------"_s);
}

// Follows a new person with contact, picture, user and salesperson roles from the fields to the
// database in a single ApplyUpdates, then reads it back and tries to reuse its CPF.
TEST_F(PessoaDataClient, UmaGravacaoComContatosImagemEPapeisECidadeNovaAntes)
{
    const QString cidade = nomeUnico("Cidade Nova");
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    TConexaoDemoContada contada;
    // Calls of this module go through a connection that counts them, which is how the number of
    // applies is known at the end.
    dm->cdsPessoa->setClientConnection(contada.semPosse());
    dm->Novo(tpFisica);
    const QString nome = nomeUnico("Pessoa Completa");
    dm->NOME->setAsString(nome);
    dm->CPF->setAsString(cpfUnico());
    dm->CIDADE_NOME->setAsString(cidade);
    dm->CIDADE_UF->setAsString(u"SP"_s);
    dm->cdsPessoa->Post();
    // The id is there right after Post, before ApplyUpdates, so the city is saved on its own and
    // earlier. That save does not show in the count of one checked below.
    EXPECT_FALSE(dm->CIDADE_ID->IsNull()) << "the unknown city was registered";
    const QString id = dm->PESSOA_ID->AsString();
    // A new person has no stored details, so the sets are opened empty instead of being fetched.
    dm->cdsContatos->OpenEmpty();
    dm->cdsContatos->Append();
    dm->CONTATO_NOME->setAsString(u"Recepção"_s);
    dm->CONTATO_FUNCAO->setAsString(u"Atendente"_s);
    dm->cdsContatos->Post();
    dm->cdsImagem->OpenEmpty();
    dm->cdsImagem->Append();
    // The length is passed because the data is binary: one byte 0x89 and eight letters and signs
    // make nine.
    dm->IMAGEM->setAsBytes(QByteArray("\x89PNG-logo", 9));
    dm->cdsImagem->Post();
    dm->FUsuario->cdsUsuario->OpenEmpty();
    dm->FUsuario->cdsUsuario->Append();
    dm->FUsuario->LOGIN->setAsString(nomeUnico("completa").replace(u' ', u'-'));
    dm->FUsuario->SENHA->setAsString(u"Completa-1"_s);
    dm->FUsuario->cdsUsuario->Post();
    dm->CadastrarComoVendedor();
    // Opened but left without rows: an empty detail must not disturb the apply.
    dm->FCartaoCredito->cdsCartaoCredito->OpenEmpty();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(contada.gravacoes, 1) << "one apply for the person and every role";

    EXPECT_EQ(valorDemo("SELECT count(*) FROM cidade WHERE nome = '" + cidade.toUtf8() + "'"), u"1"_s);
    // No country was given, so the new city falls to Brazil.
    EXPECT_EQ(valorDemo("SELECT pais_id FROM cidade WHERE nome = '" + cidade.toUtf8() + "'"), TDmPaisClient::BrasilID());
    // A separate module, so the values below come from the server and not from the memory of the
    // one that wrote them.
    std::unique_ptr<TDmPessoaClient> lido(TCustomDM::Criar<TDmPessoaClient>());
    lido->cdsPessoa->GetRecordByPK(id);
    lido->cdsPessoa->FetchDetails();
    EXPECT_EQ(lido->NOME->AsString(), nome);
    EXPECT_EQ(lido->CIDADE_NOME->AsString(), cidade);
    EXPECT_EQ(lido->CIDADE_UF->AsString(), u"SP"_s);
    EXPECT_EQ(lido->cdsContatos->RecordCount(), 1);
    EXPECT_EQ(lido->CONTATO_FUNCAO->AsString(), u"Atendente"_s);
    EXPECT_EQ(lido->IMAGEM->AsBytes(), QByteArray("\x89PNG-logo", 9));
    EXPECT_TRUE(lido->IsUsuario());
    EXPECT_TRUE(lido->IsVendedor());
    EXPECT_TRUE(lido->IsVendedorAtivo());
    EXPECT_EQ(lido->FVendedor->cds->RecordCount(), 1);

    // A second person with the same CPF.
    std::unique_ptr<TDmPessoaClient> repetido(TCustomDM::Criar<TDmPessoaClient>());
    repetido->Novo(tpFisica);
    repetido->NOME->setAsString(nomeUnico("Repetida"));
    repetido->CPF->setAsString(lido->CPF->AsString());
    // Post succeeds, since the duplicate is known only to the server; the refusal comes with
    // ApplyUpdates.
    repetido->cdsPessoa->Post();
    try {
        repetido->cdsPessoa->ApplyUpdates(0);
        ADD_FAILURE() << "a taken CPF was saved";
    } catch (const EValidationError& e) {
        // Only the start is compared because the rest of the message varies with the data.
        EXPECT_TRUE(e.message().startsWith(u"CPF já cadastrado: "_s)) << e.message().toStdString();
        // The screen marks the CPF editor with it.
        EXPECT_EQ(e.fieldName(), u"CPF"_s);
    }
}

// An airline code (three letters) that no person holds yet.
QString ciaAereaUnica()
{
    // Draws until a code is free. valorDemo gives an empty text when no row matches, which ends
    // the loop. There are 26 × 26 × 26 = 17576 codes, so a repeat is drawn again at little cost.
    for (;;) {
        QString codigo;
        for (int i = 0; i < 3; ++i)
            codigo += QChar(u'A' + QRandomGenerator::global()->bounded(26));
        if (valorDemo("SELECT 1 FROM pessoa WHERE codigo_cia_aerea = '" + codigo.toUtf8() + "'").isEmpty())
            return codigo;
    }
}

// The same single apply for a company as supplier, this time with an attachment and a tax rule as
// details, then a second save that removes both in their different ways.
TEST_F(PessoaDataClient, FornecedorComPromotorAnexoERetencaoNumaGravacao)
{
    const QString produtoOutros = u"b42f0434-9c36-46ed-96cb-f5c81f025599"_s;
    const QString promotor = LocalTestServer::instance().demoUserId();
    const QString cia = ciaAereaUnica();
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    TConexaoDemoContada contada;
    dm->cdsPessoa->setClientConnection(contada.semPosse());
    dm->Novo(tpJuridica);
    const QString nome = nomeUnico("Cia Fornecedora");
    dm->NOME->setAsString(nome);
    dm->CNPJ->setAsString(cnpjUnico());
    // The supplier's airline codes and the person who brought it.
    dm->CODIGO_CIA_AEREA->setAsString(cia);
    dm->NUMERO_CIA_AEREA->setAsString(u"957"_s);
    dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{QString::fromLatin1(TDmPessoaClient::PermissaoAlterarPromotor) + u'|'}));
    dm->PROMOTOR_ID->setAsString(promotor);
    dm->cdsPessoa->Post();
    const QString id = dm->PESSOA_ID->AsString();

    // A reference to the set inside the person module, not a separate one, so its rows travel with
    // the person's ApplyUpdates.
    TDmAnexo& anexos = *dm->Anexos();
    anexos.cds->OpenEmpty();
    anexos.cds->Append();
    anexos.DESCRICAO->setAsString(u"Contrato de fornecimento"_s);
    anexos.EXTENSAO->setAsString(u".PDF"_s);
    anexos.OBJETO_ID->setAsString(u"contratos/fornecimento.pdf"_s);
    anexos.cds->Post();
    TDmPessoaProdutoImpostoClient& impostos = *dm->ProdutoImposto();
    impostos.cds->OpenEmpty();
    impostos.cds->Append();
    impostos.PRODUTO_ID->setAsString(produtoOutros);
    // The two rates share their second and third index and differ in the first, so Total(0, 0)
    // adds them: 1.5 + 0.65 = 2.15 when read back.
    impostos.Imposto(0, 0, 0)->setAsFloat(1.5);
    impostos.Imposto(3, 0, 0)->setAsFloat(0.65);
    impostos.RETER_ISS->setAsBoolean(true);
    impostos.cds->Post();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(contada.gravacoes, 1) << "the person, the attachment and the tax rule in one apply";

    std::unique_ptr<TDmPessoaClient> lido(TCustomDM::Criar<TDmPessoaClient>());
    lido->cdsPessoa->GetRecordByPK(id);
    lido->cdsPessoa->FetchDetails();
    EXPECT_EQ(lido->CODIGO_CIA_AEREA->AsString(), cia);
    EXPECT_EQ(lido->NUMERO_CIA_AEREA->AsString(), u"957"_s);
    EXPECT_EQ(lido->PROMOTOR_ID->AsString(), promotor);
    // Only the id was set when saving; the name arrives with the row that was read.
    EXPECT_EQ(lido->PROMOTOR_NOME->AsString(),
              valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + promotor.toUtf8() + "'"));
    // A hard assertion, since the lines after it read the current row of the set.
    ASSERT_EQ(lido->Anexos()->cds->RecordCount(), 1);
    EXPECT_EQ(lido->Anexos()->DESCRICAO->AsString(), u"Contrato de fornecimento"_s);
    EXPECT_EQ(lido->Anexos()->EXTENSAO->AsString(), u".PDF"_s);
    EXPECT_FALSE(lido->Anexos()->EXCLUIDO->AsBoolean());
    ASSERT_EQ(lido->ProdutoImposto()->cds->RecordCount(), 1);
    EXPECT_EQ(lido->ProdutoImposto()->PRODUTO_ID->AsString(), produtoOutros);
    EXPECT_DOUBLE_EQ(lido->ProdutoImposto()->Imposto(0, 0, 0)->AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(lido->ProdutoImposto()->Total(0, 0)->AsFloat(), 2.15);
    EXPECT_TRUE(lido->ProdutoImposto()->RETER_ISS->AsBoolean());

    // The attachment soft-deleted and the rule gone, saved with the person again.
    lido->Anexos()->cds->Edit();
    lido->Anexos()->EXCLUIDO->setAsBoolean(true);
    lido->Anexos()->cds->Post();
    // Deleted for real, while the attachment above only gets its flag. Hence one query below finds
    // the row with "true" and the other counts zero rows.
    lido->ProdutoImposto()->cds->Delete();
    // The person's own fields were not edited here; changes in the details alone are enough for
    // them to be sent.
    ASSERT_EQ(lido->cdsPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT excluido::text FROM anexo WHERE pessoa_id = '" + id.toUtf8() + "'"), u"true"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa_produto_imposto WHERE pessoa_id = '" + id.toUtf8() + "'"), u"0"_s);

    // Another supplier with the same airline code: the register's message on the field.
    std::unique_ptr<TDmPessoaClient> repetido(TCustomDM::Criar<TDmPessoaClient>());
    repetido->Novo(tpJuridica);
    repetido->NOME->setAsString(nomeUnico("Cia Repetida"));
    repetido->CODIGO_CIA_AEREA->setAsString(cia);
    repetido->cdsPessoa->Post();
    try {
        repetido->cdsPessoa->ApplyUpdates(0);
        ADD_FAILURE() << "a taken airline code was saved";
    } catch (const EValidationError& e) {
        // The framework puts the taken value under the message.
        EXPECT_TRUE(e.message().startsWith(u"Código Cia Aérea já cadastrado."_s)) << e.message().toStdString();
        // The message begins with the fixed text and ends with the code itself, so both ends are
        // checked and what lies between is left open.
        EXPECT_TRUE(e.message().endsWith(cia)) << e.message().toStdString();
        EXPECT_EQ(e.fieldName(), u"CODIGO_CIA_AEREA"_s);
    }
}

// Follows a company from the choice of its settings through the save that creates it to the save
// that switches it off.
TEST_F(PessoaDataClient, EmpresaDoSistemaPedeAEmpresaDasConfiguracoes)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpJuridica);
    dm->NOME->setAsString(nomeUnico("Filial"));
    int perguntas = 0;
    // Stands in for the selection dialog. The counter proves that the question was really put, so
    // the unchanged flag comes from the empty answer.
    dm->OnSelecionarEmpresaImportarConfiguracoes = [&] {
        ++perguntas;
        return QString();
    };
    dm->SetEmpresaDoSistema(true);
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(dm->EmpresaDoSistema()) << "an empty answer cancels";
    dm->OnSelecionarEmpresaImportarConfiguracoes = [] { return PessoaEmpresaA; };
    dm->SetEmpresaDoSistema(true);
    EXPECT_TRUE(dm->EmpresaDoSistema());
    // A company of the system belongs to itself: its person row points to its own id.
    EXPECT_EQ(dm->EMPRESA_ID->AsString(), dm->PESSOA_ID->AsString());
    EXPECT_EQ(dm->FEmpresa->ATIVA->AsString(), u"1"_s);
    // The chosen company is only noted on the new row here; the settings are copied when the row
    // is applied.
    EXPECT_EQ(dm->FEmpresa->EMPRESA_ID_COPIAR_CONFIGURACOES->AsString(), PessoaEmpresaA);

    // Saved, the new company takes over the chosen company's settings.
    const QByteArray nomeParam = nomeUnico("P").replace(u' ', u'_').toUtf8();
    // Added after the choice but before the save. Its arrival in the new company shows that the
    // copy reads the settings at save time.
    valorDemo("INSERT INTO param (nome, empresa_id, valor) VALUES ('" + nomeParam + "', '" + PessoaEmpresaA.toUtf8() + "', 'copiado')");
    dm->cdsPessoa->Post();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    const QByteArray id = dm->PESSOA_ID->AsString().toUtf8();
    EXPECT_EQ(valorDemo("SELECT valor FROM param WHERE nome = '" + nomeParam + "' AND empresa_id = '" + id + "'"), u"copiado"_s);
    EXPECT_EQ(valorDemo("SELECT ativa FROM empresa WHERE empresa_id = '" + id + "'"), u"1"_s);
    EXPECT_EQ(valorDemo("SELECT empresa_id FROM pessoa WHERE pessoa_id = '" + id + "'"), QString::fromUtf8(id));
    // Back off the register (not the current company): inactive with the next save.
    GetParamManager().SetCompanyID(PessoaEmpresaA);
    dm->cdsPessoa->Edit();
    // Changes the company row in memory; the stored flag turns to "0" with the ApplyUpdates below.
    dm->SetEmpresaDoSistema(false);
    dm->cdsPessoa->Post();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT ativa FROM empresa WHERE empresa_id = '" + id + "'"), u"0"_s);
    // The tests share one database, so the extra company is not left in it.
    valorDemo("DELETE FROM empresa WHERE empresa_id = '" + id + "'");
}

} // namespace

TEST_F(PessoaDataClient, OEmailDoUsuarioEGravadoNoSeuCadastroEUmaRecusaNadaGuarda)
{
    // Comes before the first call of CriarPessoaUsuario, which is answered by what is installed
    // here.
    InstalarCadastroEmailUsuario();
    const QString pessoaID = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES ('Usuario Sem Email', 'F') RETURNING pessoa_id");
    EXPECT_EQ(TServicosEmailUsuario::CriarPessoaUsuario(u"00000000-0000-4000-9000-0000000000ee"_s), nullptr)
        << "no person row: nothing to ask";
    std::unique_ptr<IPessoaEmailUsuario> pessoa = TServicosEmailUsuario::CriarPessoaUsuario(pessoaID);
    ASSERT_NE(pessoa, nullptr);
    // The row was inserted without an e-mail; the null reads as an empty text.
    EXPECT_TRUE(pessoa->Email().isEmpty());
    // Writes straight to the server: no Post or ApplyUpdates is left to the caller.
    pessoa->GravarEmail(u"usuario.novo@agencia.com.br"_s);
    EXPECT_EQ(valorDemo("SELECT email FROM pessoa WHERE pessoa_id = '" + pessoaID.toUtf8() + "'"),
              u"usuario.novo@agencia.com.br"_s);
    EXPECT_EQ(pessoa->Email(), u"usuario.novo@agencia.com.br"_s);

    // Another client deletes the row: the save is refused and the next try starts clean.
    valorDemo("DELETE FROM pessoa WHERE pessoa_id = '" + pessoaID.toUtf8() + "' RETURNING pessoa_id");
    // The kind of exception is left open; the rule tested is that a save to a vanished row does
    // not pass in silence.
    EXPECT_ANY_THROW(pessoa->GravarEmail(u"outro@agencia.com.br"_s));
    EXPECT_EQ(pessoa->Email(), u"usuario.novo@agencia.com.br"_s) << "the refused text is not kept as saved";
}
