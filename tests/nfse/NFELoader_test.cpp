/*
 * Tests the route from invoice rows in the demonstration database through batch generation, export
 * and the city's answer, back to the rows saved on the server. Small providers registered under
 * made-up ids play the cities: one answers from a table that the test fills, one writes text
 * files, one writes ABRASF XML and one returns a protocol at once. A test inserts rows, sets the
 * parameters, and then opens the data module, which reads the city when it is built. It then runs
 * TNotaFiscalEletronica and compares messages, pending changes, files and the stored rows.
 */
#include "GeradorAbrasfTeste.h"
#include "NFSeServerTest.h"

#include "data/DataSetHelper.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFELote.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFELoader.h"
#include "nfse/NFEManager.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NotaFiscalEletronica.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/NFEParametroConfig.h"
#include "platform/Field.h"
#include "registers/EmpresaLookupDataClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// What the city answers per RPS number: the NFS-e number, or errors.
struct TRespostaCidadeLoader
{
    // Both maps are keyed by the RPS number. A number found in neither map counts as not answered
    // by the city.
    std::map<int, QString> numeros;
    std::map<int, QStringList> erros;
};
// The return object is created through a class reference, so a test has no chance to hand it data.
// This pointer is the link: the fixture aims it at its own member before a test and clears it
// afterwards.
TRespostaCidadeLoader* respostaCidade = nullptr;

class TRetornoLoaderTeste : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
    // The base processing runs first, then the prepared answers are laid over the notes. A note
    // may receive a number, errors or nothing; with nothing, the loader is expected to report it
    // as not found in the return.
    void Processar(TListaNotasFiscais& NFs) override
    {
        TNFEBaseRetorno::Processar(NFs);
        for (TNFENotaFiscal* nf : NFs) {
            if (const auto n = respostaCidade->numeros.find(nf->NumeroNF); n != respostaCidade->numeros.end())
                nf->NFENumero = n->second;
            if (const auto e = respostaCidade->erros.find(nf->NumeroNF); e != respostaCidade->erros.end())
                for (const QString& erro : e->second)
                    nf->AdicionarErro(erro);
        }
    }
};

// Turned to by the tests of the automatic return. It also answers true to DeveGravarXML, which the
// test of the capability questions relies on.
class TProvedorLoaderTeste : public TNFEBase
{
protected:
    TClasseRetorno ClasseRetorno() const override { return TClasseRetorno::De<TRetornoLoaderTeste>(); }
    bool DeveGravarXML() const override { return true; }
};

// One RPS per line inside the batch; the text sender writes the file.
class TGeradorLoaderTeste : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

protected:
    void GerarInicioLote() override { XML().AbrirTag(u"Lote"_s); }
    bool GerarRPS(TNFENotaFiscal& NF) override
    {
        // The base does its own work on the note first, and its result is handed back unchanged,
        // so this override adds the line to the batch and takes no decision of its own.
        const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
        XML().AbrirFecharTag(u"Rps"_s, QString::number(NF.NumeroNF));
        return retido;
    }
    void GerarFimLote() override { XML().FecharTag(u"Lote"_s); }
};

class TProvedorArquivoLoaderTeste : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& P) override
    {
        // The base creates the common parameters first; the batch limit is then added, which lets
        // a test split the export with NFELimitePorLote.
        TNFEBase::CriarParametros(P);
        P.CriarLimitePorLote();
    }
    TClasseGeradorLote ClasseGeradorLote() const override { return TClasseGeradorLote::De<TGeradorLoaderTeste>(); }
};

// A city that takes the batch at once, numbers the RPS itself and answers with a protocol.
class TExportacaoProtocoloTeste : public TNFEBaseExportacao
{
public:
    // Sends and writes nothing: it fills in the number and the protocol as if the city had
    // replied. Numbers start again from the batch at each call, so batch 81 gives 7000 + 810 + 1 =
    // 7811 for its first note, and the protocol is "PRT-81".
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override
    {
        int numero = 7000 + Lote.NumeroLote.toInt() * 10;
        for (TNFENotaFiscal* nf : NFs) {
            nf->NumeroNF = ++numero;
            nf->NFEProtocolo = u"PRT-"_s + Lote.NumeroLote;
        }
    }
};

class TProvedorProtocoloTeste : public TNFEBase
{
public:
    // Tells the engine that the RPS number comes from the city, so notes can enter the export with
    // no number of their own.
    bool NumeroGeradoNaPrefeitura() const override { return true; }

protected:
    void CriarParametros(TNFEParametroConfig& P) override
    {
        TNFEBase::CriarParametros(P);
        P.CriarLimitePorLote();
    }
    TClasseGeradorLote ClasseGeradorLote() const override { return TClasseGeradorLote::De<TGeradorLoaderTeste>(); }
    TClasseExportacao ClasseExportacao() const override { return TClasseExportacao::De<TExportacaoProtocoloTeste>(); }
};

// Shared ground for the tests that need the server: it registers the test cities, connects the
// prepared answers and offers helpers to insert waiting invoices, open them in a module and read
// back what was stored.
class NFELoader : public TNFSeServerTest
{
protected:
    void SetUp() override
    {
        TNFSeServerTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked here
        // before going on.
        if (IsSkipped())
            return;
        // The manager outlives a single test and refuses an id or a city name it already has. The
        // static initializer therefore registers the four cities once per process, however many
        // tests run.
        static const bool cidade = [] {
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory<TProvedorLoaderTeste>>(
                u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s, u"Cidade de Teste do Carregador, SP"_s));
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory<TProvedorArquivoLoaderTeste>>(
                u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C02}"_s, u"Cidade de Teste dos Arquivos, SP"_s));
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory<TProvedorAbrasfArquivoTeste>>(
                u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C03}"_s, u"Cidade de Teste do XML ABRASF, SP"_s));
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory<TProvedorProtocoloTeste>>(
                u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C04}"_s, u"Cidade de Teste do Protocolo, SP"_s));
            return true;
        }();
        Q_UNUSED(cidade);
        respostaCidade = &resposta;
    }
    void TearDown() override
    {
        // The pointer refers to a member of this fixture, so it is cleared before the fixture is
        // destroyed.
        respostaCidade = nullptr;
        TNFSeServerTest::TearDown();
    }
    // A module of those invoices with all their items.
    static std::unique_ptr<TDmNotaFiscal> moduloCom(const QStringList& ids)
    {
        // Call this after the parameters are set, because the module takes the city from them when
        // it is built. The caller owns the module and has to keep it alive longer than the
        // TNotaFiscalEletronica that receives its pointer.
        std::unique_ptr<TDmNotaFiscal> dm = modulo();
        abrirVarias(*dm, ids);
        dm->cdsNotaFiscal->FetchAllDetails(true);
        return dm;
    }
    // Invoices waiting for the city's answer of batch 5, protocol "P77".
    QStringList aguardando(std::initializer_list<int> numeros)
    {
        QStringList ids;
        for (int n : numeros) {
            // The row is inserted in situation "AR" with the given RPS number; the batch and the
            // protocol need a separate UPDATE. The ids come back in the order of the numbers, so
            // ids[0] belongs to the first.
            const QString id = inserirNota("AR", {"100.00"}, QByteArray::number(n), "'1'");
            executarDemo("UPDATE nota_fiscal SET nfse_lote = '5', nfse_protocolo = 'P77' WHERE nota_fiscal_id = '" +
                         id.toUtf8() + "'");
            ids << id;
        }
        return ids;
    }
    static QStringList situacoes(const QStringList& ids)
    {
        // One text per id: situation, NFS-e number and errors, separated by spaces. In SQL,
        // joining a null gives null, hence the coalesce calls. An issued note without errors reads
        // "EM 2027101 " with a space at the end, and one without a number shows "-" in its place.
        QStringList r;
        for (const QString& id : ids)
            r << valorDemo("SELECT situacao || ' ' || coalesce(nfse_numero, '-') || ' ' || coalesce(erros, '') FROM nota_fiscal "
                           "WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        return r;
    }

    TRespostaCidadeLoader resposta;
};

TEST_F(NFELoader, TextoDosErrosComecaPeloUltimo)
{
    TNFENotaFiscal nf;
    // Errors are added in the order A, B, C and listed from the last to the first, each on its own
    // line with a "- " prefix and a CR LF. A note without errors gives an empty text.
    for (const char16_t* e : {u"A", u"B", u"C"})
        nf.AdicionarErro(QString::fromUtf16(e));
    EXPECT_EQ(TNFELoader::TextoErros(nf), u"- C\r\n- B\r\n- A\r\n"_s);
    EXPECT_EQ(TNFELoader::TextoErros(TNFENotaFiscal()), QString());
}

// The city answered two of three: those are issued and saved, the third goes back alone.
TEST_F(NFELoader, RetornoGravaCadaNotaPorSiNoServidor)
{
    const QStringList ids = aguardando({8101, 8102, 8103});
    // 8102 is left out on purpose: it has neither a number nor an error, which is the case of a
    // note missing from the answer.
    resposta.numeros = {{8101, u"2027101"_s}, {8103, u"2027103"_s}};
    // The module reads the route when it is built: the city first.
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = moduloCom(ids);
    TNotaFiscalEletronica nfe(dm.get());
    QStringList mensagens;
    nfe.OnExibirMensagem = [&](const QString& m) { mensagens << m; };
    nfe.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    // One message covers the whole run, although two notes succeeded and one did not; the detail
    // for 8102 goes to its own row.
    EXPECT_EQ(mensagens, QStringList{u"Operação concluída, mas algumas notas não foram processadas."_s});
    EXPECT_EQ(nfe.ResultadoOperacao(), TResultadoOperacaoNFE::roSucessoComFalhas);
    // Read from the server and not from the module, so this proves that the rows were saved. The
    // unanswered note returns to "NE" and can be exported again.
    EXPECT_EQ(situacoes(ids), (QStringList{u"EM 2027101 "_s, u"NE - - Nota Fiscal Número 8102 não foi encontrada no retorno.\r\n"_s,
                                           u"EM 2027103 "_s}));
    // No change is left pending, not even on the note that failed.
    EXPECT_EQ(dm->cdsNotaFiscal->ChangeCount(), 0);
}

TEST_F(NFELoader, ErrosDaPrefeituraVaoParaALinhaDoUltimoAoPrimeiro)
{
    const QStringList ids = aguardando({8201});
    resposta.erros = {{8201, {u"A"_s, u"B"_s, u"C"_s}}};
    // The module reads the route when it is built: the city first.
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = moduloCom(ids);
    TNotaFiscalEletronica nfe(dm.get());
    nfe.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    // The same reversed text as in TextoErros has to reach the erros column, and the note goes
    // back to "NE" without a number.
    EXPECT_EQ(situacoes(ids), QStringList{u"NE - - C\r\n- B\r\n- A\r\n"_s});
}

// Someone else saved one of the invoices meanwhile: the apply fails, but the city holds the batch,
// so the changes stay pending and the message says not to export again.
TEST_F(NFELoader, GravacaoQueFalhaDepoisDoProtocoloMantemAsAlteracoes)
{
    const QStringList ids = aguardando({8301, 8302});
    resposta.numeros = {{8301, u"2027301"_s}, {8302, u"2027302"_s}};
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = moduloCom(ids);
    // The module already holds the rows, so this UPDATE leaves its copy of the second invoice out
    // of date. The order matters: run before the module is opened, it would simply be loaded and
    // there would be no conflict.
    executarDemo("UPDATE nota_fiscal SET erros = 'gravada por outro usuário' WHERE nota_fiscal_id = '" +
                 ids[1].toUtf8() + "'");
    TNotaFiscalEletronica nfe(dm.get());
    QString erro;
    try {
        nfe.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    } catch (const EValidationError& e) {
        erro = e.message();
    }
    // Compared as std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(erro.toStdString(), QString(u"Os dados não foram gravados, mas o lote 5 já foi entregue à prefeitura (protocolo P77). Não exporte "
                    u"novamente: verifique a emissão no site da prefeitura e utilize a opção \"Informar emissão manual de "
                    u"NFS-e\"."_s).toStdString());
    // The first invoice keeps its new situation and number in the module even though the save
    // failed. Those values came from the city, and dropping them would lose the only local trace
    // of the issue.
    EXPECT_GT(dm->cdsNotaFiscal->ChangeCount(), 0);
    EXPECT_TRUE(dm->cdsNotaFiscal->Locate(u"NOTA_FISCAL_ID"_s, ids[0]));
    EXPECT_EQ(dm->SITUACAO->AsString(), u"EM"_s);
    EXPECT_EQ(dm->NFSE_NUMERO->AsString(), u"2027301"_s);
}

// A file city holds nothing until the user uploads the file: when the save fails, the changes are
// dropped and the user is told to export again.
TEST_F(NFELoader, GravacaoQueFalhaSemProtocoloPedeNovaExportacao)
{
    // Starts as "NE", with no batch and no protocol, so the engine has nothing that shows a
    // delivery to the city.
    const QStringList ids = {inserirNota("NE", {"100.00"}, "8451", "'1'")};
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C02}"_s);
    definir("NFENumeroUltimoLote", 70);
    TDmEmpresaLookupClient::LiberarPessoas();
    QTemporaryDir pasta;
    const std::unique_ptr<TDmNotaFiscal> dm = moduloCom(ids);
    // Makes the loaded copy stale, as in the previous test, but here the save that fails is the
    // one that follows the export.
    executarDemo("UPDATE nota_fiscal SET erros = 'gravada por outro usuário' WHERE nota_fiscal_id = '" + ids[0].toUtf8() + "'");
    TNotaFiscalEletronica nfe(dm.get());
    nfe.OnSolicitarDiretorioExportacao = [&] { return pasta.path(); };
    QString erro;
    try {
        nfe.ExportarRPS();
    } catch (const EValidationError& e) {
        erro = e.message();
    }
    EXPECT_EQ(erro, u"Os dados não foram gravados. Exporte novamente o RPS."_s);
    // In contrast to the protocol case, nothing stays pending, so a new export starts from the
    // rows as the server has them.
    EXPECT_EQ(dm->cdsNotaFiscal->ChangeCount(), 0);
    // The row still reads "NE" with a null batch, shown as "-": the batch number given during the
    // export did not reach the server.
    EXPECT_EQ(valorDemo("SELECT situacao || ' ' || coalesce(nfse_lote, '-') FROM nota_fiscal WHERE nota_fiscal_id = '" +
                        ids[0].toUtf8() + "'"),
              u"NE -"_s);
}

// Two batches of one RPS each: a file per batch, each batch's rows saved in an apply of its own.
TEST_F(NFELoader, ExportacaoGravaUmArquivoEUmaGravacaoPorLote)
{
    // The head office as a city wants its provider: municipal registration and a full address.
    const QByteArray empresa = financedemo::EmpresaCentral.toUtf8();
    // The company row belongs to the shared demonstration data. Its full content is kept as JSON
    // so that the changed columns can be put back at the end of the test.
    const QString antes = valorDemo("SELECT row_to_json(p)::text FROM pessoa p WHERE pessoa_id = '" + empresa + "'");
    executarDemo("UPDATE pessoa SET razao_social = 'Agência Central Viagens Ltda', inscricao_municipal = '1234567', "
                 "cep = '01310200', endereco = 'Avenida Paulista', numero = '1578', bairro = 'Bela Vista', "
                 "cidade_id = (SELECT cidade_id FROM cidade WHERE pais_id = '279a5150-ce40-4bf4-bfca-fc7c48b1c992' LIMIT 1) "
                 "WHERE pessoa_id = '" + empresa + "'");
    TDmEmpresaLookupClient::LiberarPessoas();
    const QStringList ids = {inserirNota("NE", {"100.00"}, "8401", "'1'"), inserirNota("NE", {"250.00"}, "8402", "'1'")};
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C02}"_s);
    // With one RPS per batch, two invoices make two batches, and since the last number used is 40
    // they become 41 and 42.
    definir("NFELimitePorLote", 1);
    definir("NFENumeroUltimoLote", 40);
    QTemporaryDir pasta;
    QStringList mensagens;
    int gravacoes = 0;
    {
        const std::unique_ptr<TDmNotaFiscal> dm = moduloCom(ids);
        TNotaFiscalEletronica nfe(dm.get());
        nfe.OnSolicitarDiretorioExportacao = [&] { return pasta.path(); };
        nfe.OnExibirMensagem = [&](const QString& m) { mensagens << m; };
        // The progress message is the visible sign of a save. Adding the result of the comparison
        // counts it, and two batches must give two.
        nfe.OnMensagemProgresso = [&](const QString& m) { gravacoes += m == u"Gravando Notas Fiscais..."_s; };
        QString primeiro;
        // A later call would replace the text, so the check further down requires that the last
        // batch text delivered contains RPS 8401.
        nfe.OnLoteGerado = [&](const QString& lote) { primeiro = lote; };
        // A failure is recorded with ADD_FAILURE and not FAIL, because FAIL returns from the test
        // and would skip the statement that restores the company row. The errors of the rows are
        // added to the output to show why the export stopped.
        try {
            nfe.ExportarRPS();
        } catch (const Exception& e) {
            QStringList erros;
            TDataSetHelper::ForEach(*dm->cdsNotaFiscal, [&] { erros << dm->ERROS->AsString(); });
            ADD_FAILURE() << e.message().toStdString() << "\n" << erros.join(u" | "_s).toStdString();
        }
        EXPECT_TRUE(primeiro.contains(u"<Rps>8401</Rps>"_s)) << primeiro.toStdString();
        EXPECT_EQ(dm->cdsNotaFiscal->ChangeCount(), 0);
    }
    // Turns the JSON back into a row and copies the seven columns changed above. Single quotes are
    // doubled because the JSON stands inside an SQL string literal. The ASSERT that can end the
    // test early comes after this point.
    executarDemo("UPDATE pessoa p SET razao_social = a.razao_social, inscricao_municipal = a.inscricao_municipal, cep = a.cep, "
                 "endereco = a.endereco, numero = a.numero, bairro = a.bairro, cidade_id = a.cidade_id FROM "
                 "json_populate_record(NULL::pessoa, '" + antes.toUtf8().replace('\'', "''") + "') a WHERE p.pessoa_id = '" +
                 empresa + "'");
    TDmEmpresaLookupClient::LiberarPessoas();
    EXPECT_EQ(mensagens, QStringList{u"Operação concluída com sucesso."_s});
    EXPECT_EQ(gravacoes, 2);
    // The last batch number is stored as a parameter: 40 before, 42 after two batches, so the next
    // export would continue from there.
    EXPECT_EQ(GetParamManager().GetParamValue(u"NFENumeroUltimoLote"_s).toInt(), 42);
    // Sorted by name, which puts batch 41 before 42, as both names share the same beginning.
    QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_TRUE(arquivos[0].endsWith(u" - Lote 41.txt"_s)) << arquivos[0].toStdString();
    EXPECT_TRUE(arquivos[1].endsWith(u" - Lote 42.txt"_s)) << arquivos[1].toStdString();
    QStringList lotes;
    for (const QString& id : ids)
        lotes << valorDemo("SELECT situacao || ' ' || nfse_lote FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    // Each invoice carries the number of its own batch and waits in "AR", since a file city has
    // not answered yet.
    EXPECT_EQ(lotes, (QStringList{u"AR 41"_s, u"AR 42"_s}));
}

TEST_F(NFELoader, PerguntasDeCapacidadeSemCidadeNaoTemResposta)
{
    // Without a city the question is answered with false instead of an exception, so callers can
    // ask before anything is configured.
    definir("NFECidade", QString());
    EXPECT_FALSE(INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.DeveGravarXML(); }));
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    EXPECT_TRUE(INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.DeveGravarXML(); }));
    EXPECT_TRUE(INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.ExisteProcessamentoRetorno(); }));
    // With a data module, a city not served is the user's to fix.
    definir("NFECidade", u"{00000000-0000-0000-0000-000000000000}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = modulo();
    try {
        // The exception is expected from the constructor itself; reaching FAIL means the unknown
        // city was accepted.
        TNotaFiscalEletronica nfe(dm.get());
        FAIL();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Item {00000000-0000-0000-0000-000000000000} não encontrado."_s);
    }
}

// The demonstration's head office (municipal registration, São Paulo) issues to a taker in Rio
// and to one in Paris: the batch file carries both cities as the city wants them, the rate comes
// from the company's settings, and the rows wait for the city's answer.
TEST_F(NFELoader, ExportacaoAbrasfGravaOXMLComOsDadosDoServidor)
{
    const QStringList ids = {inserirNota("NE", {"100.00"}, "8501", "'1'"), inserirNota("NE", {"300.00"}, "8502", "'1'")};
    // The city id is the md5 of a text key cast to uuid, which lets the test name a city without a
    // query. The code in that key, 3304557, is the one expected in the XML.
    executarDemo("UPDATE nota_fiscal SET cpf_cnpj = '11444777000161', endereco = 'Avenida Atlântica', endereco_numero = '200', "
                 "bairro = 'Copacabana', cep = '22010000', cidade_id = md5('cidade-BR-3304557')::uuid::text "
                 "WHERE nota_fiscal_id = '" + ids[0].toUtf8() + "'");
    // A foreign taker has a foreign document in place of the CNPJ. In the XML, the city is
    // expected as 9999999 and the state as EX.
    executarDemo("UPDATE nota_fiscal SET endereco = '12 Rue de Rivoli', cidade_id = md5('cidade-FR-Paris')::uuid::text, "
                 "estrangeiro = true, documento_estrangeiro = 'FR-778899' WHERE nota_fiscal_id = '" + ids[1].toUtf8() + "'");
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C03}"_s);
    definir("NFENumeroUltimoLote", 60);
    definir("NFESimplesNacional", false);
    definir("NFECodigoAtividade", u"7911-2/00"_s);
    definir("NFECodigoServico", u"09.02"_s);
    // A rate of 5 percent is written as 0.0500 and gives 5.00 on the note of 100.00 and 15.00 on
    // the one of 300.00.
    definir("ISS", 5);
    TDmEmpresaLookupClient::LiberarPessoas();
    QTemporaryDir pasta;
    {
        const std::unique_ptr<TDmNotaFiscal> dm = moduloCom(ids);
        TNotaFiscalEletronica nfe(dm.get());
        nfe.OnSolicitarDiretorioExportacao = [&] { return pasta.path(); };
        try {
            nfe.ExportarRPS();
        } catch (const Exception& e) {
            QStringList erros;
            TDataSetHelper::ForEach(*dm->cdsNotaFiscal, [&] { erros << dm->ERROS->AsString(); });
            FAIL() << e.message().toStdString() << "\n" << erros.join(u" | "_s).toStdString();
        }
    }
    const QStringList arquivos = QDir(pasta.path()).entryList({u"*.xml"_s}, QDir::Files);
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_TRUE(arquivos[0].endsWith(u" - Lote 61.xml"_s)) << arquivos[0].toStdString();
    QFile f(QDir(pasta.path()).filePath(arquivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // The byte order mark takes three bytes, so mid(3) starts at the first character of the XML.
    // Carriage returns are removed because the two-line fragments below are written with a plain
    // line feed.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CR LF in the file.
    const QString xml = QString::fromUtf8(bytes.mid(3)).remove(u'\r');
    // Fragments are searched one at a time, so the order and the rest of the document stay free to
    // change. The street is stored as "Avenida Atlântica" and expected without its accent.
    for (const char16_t* trecho :
         {u"<InscricaoMunicipal>31245678</InscricaoMunicipal>", u"<QuantidadeRps>2</QuantidadeRps>",
          u"<InfRps Id=\"Rps_850111\">", u"<ValorServicos>100.00</ValorServicos>", u"<ValorIss>5.00</ValorIss>",
          u"<Aliquota>0.0500</Aliquota>", u"<ValorIss>15.00</ValorIss>",
          u"<CodigoMunicipio>3550308</CodigoMunicipio>", u"<Cnpj>11444777000161</Cnpj>",
          u"<Endereco>Avenida Atlantica</Endereco>",
          u"<CodigoMunicipio>3304557</CodigoMunicipio>\n              <Uf>RJ</Uf>",
          u"<CodigoMunicipio>9999999</CodigoMunicipio>\n              <Uf>EX</Uf>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf16(trecho))) << QString::fromUtf16(trecho).toStdString() << "\n" << xml.toStdString();
    QStringList linhas;
    for (const QString& id : ids)
        linhas << valorDemo("SELECT situacao || ' ' || nfse_lote || ' ' || coalesce(erros, '-') FROM nota_fiscal WHERE "
                            "nota_fiscal_id = '" + id.toUtf8() + "'");
    // Both notes share batch 61, the one after the stored 60, and the "-" stands for a null erros
    // column.
    EXPECT_EQ(linhas, (QStringList{u"AR 61 -"_s, u"AR 61 -"_s}));
}

// The city numbers the RPS and answers each batch with a protocol: both land on the rows, one
// apply per batch.
TEST_F(NFELoader, CidadeQueNumeraEGravaProtocolo)
{
    // Both invoices are inserted without a number. The second is dated one day later and is
    // expected in the later batch.
    const QStringList ids = {inserirNota("NE", {"100.00"}), inserirNota("NE", {"250.00"}, "NULL", "NULL", "current_date + 1")};
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C04}"_s);
    definir("NFELimitePorLote", 1);
    definir("NFENumeroUltimoLote", 80);
    int gravacoes = 0;
    {
        const std::unique_ptr<TDmNotaFiscal> dm = moduloCom(ids);
        TNotaFiscalEletronica nfe(dm.get());
        nfe.OnMensagemProgresso = [&](const QString& m) { gravacoes += m == u"Gravando Notas Fiscais..."_s; };
        try {
            // No folder callback is set, because this city's exporter writes no file and so never
            // asks for one.
            nfe.ExportarRPS();
        } catch (const Exception& e) {
            FAIL() << e.message().toStdString();
        }
        EXPECT_EQ(dm->cdsNotaFiscal->ChangeCount(), 0);
    }
    EXPECT_EQ(gravacoes, 2);
    QStringList linhas;
    for (const QString& id : ids)
        linhas << valorDemo("SELECT situacao || ' ' || numero || ' ' || nfse_lote || ' ' || nfse_protocolo FROM nota_fiscal "
                            "WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    // Batch 81 gives 7000 + 810 + 1 = 7811 and batch 82 gives 7000 + 820 + 1 = 7821. Both numbers
    // end in 1 because the count restarts with each batch.
    EXPECT_EQ(linhas, (QStringList{u"AR 7811 81 PRT-81"_s, u"AR 7821 82 PRT-82"_s}));
}

} // namespace
