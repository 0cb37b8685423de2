#include "NotasFiscaisServerTest.h"

#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFELoader.h"
#include "nfse/NFEManager.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NotaFiscalEletronica.h"
#include "nfse/RegistrarNFSe.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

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

class TCidadeLoaderFactory : public TNFEBaseFactory
{
public:
    TCidadeLoaderFactory()
    {
        FNFEClass = Classe<TProvedorLoaderTeste>();
        FFrameConfigClass = u"TFrameNFEBaseExportacaoWebServiceConfig"_s;
        FID = u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C01}"_s;
        FNomeCidade = u"Cidade de Teste do Carregador, SP"_s;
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
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory>());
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
    dm->cdsNotaFiscal->FetchDetails();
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
    dm->cdsNotaFiscal->FetchDetails();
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
    dm->cdsNotaFiscal->FetchDetails();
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
