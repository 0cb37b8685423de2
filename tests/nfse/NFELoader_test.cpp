#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "nfse/NFEBaseGeradorLote.h"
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
    std::map<int, QString> numeros;
    std::map<int, QStringList> erros;
};
TRespostaCidadeLoader* respostaCidade = nullptr;

class TRetornoLoaderTeste : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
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
        TNFEBase::CriarParametros(P);
        P.CriarLimitePorLote();
    }
    TClasseGeradorLote ClasseGeradorLote() const override { return TClasseGeradorLote::De<TGeradorLoaderTeste>(); }
};

// A test city served by the provider T.
template <class T>
class TCidadeLoaderFactory : public TNFEBaseFactory
{
public:
    TCidadeLoaderFactory(const QString& id, const QString& nome)
    {
        FNFEClass = Classe<T>();
        FFrameConfigClass = u"TFrameNFEBaseExportacaoWebServiceConfig"_s;
        FID = id;
        FNomeCidade = nome;
    }
};

class NFELoader : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarNFSe(GetParamManager());
        static const bool cidade = [] {
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory<TProvedorLoaderTeste>>(
                u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s, u"Cidade de Teste do Carregador, SP"_s));
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory<TProvedorArquivoLoaderTeste>>(
                u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C02}"_s, u"Cidade de Teste dos Arquivos, SP"_s));
            return true;
        }();
        Q_UNUSED(cidade);
        respostaCidade = &resposta;
    }
    void TearDown() override
    {
        respostaCidade = nullptr;
        TNotasFiscaisServerTest::TearDown();
    }
    // Invoices waiting for the city's answer of batch 5, protocol "P77".
    QStringList aguardando(std::initializer_list<int> numeros)
    {
        QStringList ids;
        for (int n : numeros) {
            const QString id = inserirNota("AR", {"100.00"}, QByteArray::number(n), "'1'");
            executarDemo("UPDATE nota_fiscal SET nfse_lote = '5', nfse_protocolo = 'P77' WHERE nota_fiscal_id = '" +
                         id.toUtf8() + "'");
            ids << id;
        }
        return ids;
    }
    static QStringList situacoes(const QStringList& ids)
    {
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
    for (const char16_t* e : {u"A", u"B", u"C"})
        nf.AdicionarErro(QString::fromUtf16(e));
    EXPECT_EQ(TNFELoader::TextoErros(nf), u"- C\r\n- B\r\n- A\r\n"_s);
    EXPECT_EQ(TNFELoader::TextoErros(TNFENotaFiscal()), QString());
}

// The city answered two of three: those are issued and saved, the third goes back alone.
TEST_F(NFELoader, RetornoGravaCadaNotaPorSiNoServidor)
{
    const QStringList ids = aguardando({8101, 8102, 8103});
    resposta.numeros = {{8101, u"2027101"_s}, {8103, u"2027103"_s}};
    // The module reads the route when it is built: the city first.
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = modulo();
    abrirVarias(*dm, ids);
    dm->cdsNotaFiscal->FetchAllDetails(true);
    TNotaFiscalEletronica nfe(dm.get());
    QStringList mensagens;
    nfe.OnExibirMensagem = [&](const QString& m) { mensagens << m; };
    nfe.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    EXPECT_EQ(mensagens, QStringList{u"Operação concluída, mas algumas notas não foram processadas."_s});
    EXPECT_EQ(nfe.ResultadoOperacao(), TResultadoOperacaoNFE::roSucessoComFalhas);
    EXPECT_EQ(situacoes(ids), (QStringList{u"EM 2027101 "_s, u"NE - - Nota Fiscal Número 8102 não foi encontrada no retorno.\r\n"_s,
                                           u"EM 2027103 "_s}));
    EXPECT_EQ(dm->cdsNotaFiscal->ChangeCount(), 0);
}

TEST_F(NFELoader, ErrosDaPrefeituraVaoParaALinhaDoUltimoAoPrimeiro)
{
    const QStringList ids = aguardando({8201});
    resposta.erros = {{8201, {u"A"_s, u"B"_s, u"C"_s}}};
    // The module reads the route when it is built: the city first.
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = modulo();
    abrirVarias(*dm, ids);
    dm->cdsNotaFiscal->FetchAllDetails(true);
    TNotaFiscalEletronica nfe(dm.get());
    nfe.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    EXPECT_EQ(situacoes(ids), QStringList{u"NE - - C\r\n- B\r\n- A\r\n"_s});
}

// Someone else saved one of the invoices meanwhile: the apply fails, but the city holds the batch,
// so the changes stay pending and the message says not to export again.
TEST_F(NFELoader, GravacaoQueFalhaDepoisDoProtocoloMantemAsAlteracoes)
{
    const QStringList ids = aguardando({8301, 8302});
    resposta.numeros = {{8301, u"2027301"_s}, {8302, u"2027302"_s}};
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = modulo();
    abrirVarias(*dm, ids);
    dm->cdsNotaFiscal->FetchAllDetails(true);
    executarDemo("UPDATE nota_fiscal SET erros = 'gravada por outro usuário' WHERE nota_fiscal_id = '" +
                 ids[1].toUtf8() + "'");
    TNotaFiscalEletronica nfe(dm.get());
    QString erro;
    try {
        nfe.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    } catch (const EValidationError& e) {
        erro = e.message();
    }
    EXPECT_EQ(erro.toStdString(), QString(u"Os dados não foram gravados, mas o lote 5 já foi entregue à prefeitura (protocolo P77). Não exporte "
                    u"novamente: verifique a emissão no site da prefeitura e utilize a opção \"Informar emissão manual de "
                    u"NFS-e\"."_s).toStdString());
    EXPECT_GT(dm->cdsNotaFiscal->ChangeCount(), 0);
    EXPECT_TRUE(dm->cdsNotaFiscal->Locate(u"NOTA_FISCAL_ID"_s, ids[0]));
    EXPECT_EQ(dm->SITUACAO->AsString(), u"EM"_s);
    EXPECT_EQ(dm->NFSE_NUMERO->AsString(), u"2027301"_s);
}

// Two batches of one RPS each: a file per batch, each batch's rows saved in an apply of its own.
TEST_F(NFELoader, ExportacaoGravaUmArquivoEUmaGravacaoPorLote)
{
    // The head office as a city wants its provider: municipal registration and a full address.
    const QByteArray empresa = financedemo::EmpresaCentral.toUtf8();
    const QString antes = valorDemo("SELECT row_to_json(p)::text FROM pessoa p WHERE pessoa_id = '" + empresa + "'");
    executarDemo("UPDATE pessoa SET razao_social = 'Agência Central Viagens Ltda', inscricao_municipal = '1234567', "
                 "cep = '01310200', endereco = 'Avenida Paulista', numero = '1578', bairro = 'Bela Vista', "
                 "cidade_id = (SELECT cidade_id FROM cidade WHERE pais_id = '279a5150-ce40-4bf4-bfca-fc7c48b1c992' LIMIT 1) "
                 "WHERE pessoa_id = '" + empresa + "'");
    TDmEmpresaLookupClient::LiberarPessoas();
    const QStringList ids = {inserirNota("NE", {"100.00"}, "8401", "'1'"), inserirNota("NE", {"250.00"}, "8402", "'1'")};
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C02}"_s);
    definir("NFELimitePorLote", 1);
    definir("NFENumeroUltimoLote", 40);
    QTemporaryDir pasta;
    QStringList mensagens;
    int gravacoes = 0;
    {
        const std::unique_ptr<TDmNotaFiscal> dm = modulo();
        abrirVarias(*dm, ids);
        dm->cdsNotaFiscal->FetchAllDetails(true);
        TNotaFiscalEletronica nfe(dm.get());
        nfe.OnSolicitarDiretorioExportacao = [&] { return pasta.path(); };
        nfe.OnExibirMensagem = [&](const QString& m) { mensagens << m; };
        nfe.OnMensagemProgresso = [&](const QString& m) { gravacoes += m == u"Gravando Notas Fiscais..."_s; };
        QString primeiro;
        nfe.OnLoteGerado = [&](const QString& lote) { primeiro = lote; };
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
    executarDemo("UPDATE pessoa p SET razao_social = a.razao_social, inscricao_municipal = a.inscricao_municipal, cep = a.cep, "
                 "endereco = a.endereco, numero = a.numero, bairro = a.bairro, cidade_id = a.cidade_id FROM "
                 "json_populate_record(NULL::pessoa, '" + antes.toUtf8().replace('\'', "''") + "') a WHERE p.pessoa_id = '" +
                 empresa + "'");
    TDmEmpresaLookupClient::LiberarPessoas();
    EXPECT_EQ(mensagens, QStringList{u"Operação concluída com sucesso."_s});
    EXPECT_EQ(gravacoes, 2);
    EXPECT_EQ(GetParamManager().GetParamValue(u"NFENumeroUltimoLote"_s).toInt(), 42);
    QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_TRUE(arquivos[0].endsWith(u" - Lote 41.txt"_s)) << arquivos[0].toStdString();
    EXPECT_TRUE(arquivos[1].endsWith(u" - Lote 42.txt"_s)) << arquivos[1].toStdString();
    QStringList lotes;
    for (const QString& id : ids)
        lotes << valorDemo("SELECT situacao || ' ' || nfse_lote FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    EXPECT_EQ(lotes, (QStringList{u"AR 41"_s, u"AR 42"_s}));
}

TEST_F(NFELoader, PerguntasDeCapacidadeSemCidadeNaoTemResposta)
{
    definir("NFECidade", QString());
    EXPECT_FALSE(INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.DeveGravarXML(); }));
    definir("NFECidade", u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s);
    EXPECT_TRUE(INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.DeveGravarXML(); }));
    EXPECT_TRUE(INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.ExisteProcessamentoRetorno(); }));
    // With a data module, a city not served is the user's to fix.
    definir("NFECidade", u"{00000000-0000-0000-0000-000000000000}"_s);
    const std::unique_ptr<TDmNotaFiscal> dm = modulo();
    try {
        TNotaFiscalEletronica nfe(dm.get());
        FAIL();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Item {00000000-0000-0000-0000-000000000000} não encontrado."_s);
    }
}

} // namespace
