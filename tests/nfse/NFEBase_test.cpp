/*
 * Runs whole exports, returns and cancellations of the base provider with small step classes in
 * place of a real city. The provider creates those steps itself, so they read their script from,
 * and write what they saw to, a struct reached through one global pointer. The fixture plays the
 * loader: its callbacks feed in notes and settings and turn what is saved into short text lines
 * that the tests compare. Two tests swap the script for a loopback SOAP server to cover timeouts
 * and signed delivery.
 */
#include "MemoryCredentialStore.h"
#include "ParSOAP.h"
#include "PrestadorTeste.h"

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseCancelamento.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// What the step classes of a run do and saw; the provider makes them with no arguments.
struct TRoteiroProvedor
{
    QStringList envios;                  // "lote <n>: <numbers>"
    // Notes not listed in these maps go through without an error, or stay without a number in the
    // answer.
    std::map<int, QString> errosEnvio;   // note number → error the city gives on delivery
    std::map<int, QString> numerosNFSe;  // note number → NFS-e number in the answer
    std::map<int, QString> errosRetorno; // note number → error in the answer
    int consultas = 0;
    // While empty, cancellation takes respostaCancelamento; once set, it goes out over SOAP to
    // this address.
    QString urlPar;
    QString respostaCancelamento;
    int timeoutCancelamento = 300000;
};
// Points at the fixture's own script from SetUp to TearDown. The step classes use it without a
// check, so they can run only inside a test of this fixture.
TRoteiroProvedor* roteiro = nullptr;

// Writes the smallest batch that can still be signed: LoteRps and each InfRps carry an Id, such as
// "L37" and "R1", for a signature to refer to.
class TGeradorProvedorTeste : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

protected:
    // Leaves both tags open; the notes are written inside them and GerarFimLote closes them in
    // reverse order.
    void GerarInicioLote() override
    {
        XML().AbrirTag(u"EnviarLoteRpsEnvio"_s);
        XML().AbrirTag(u"LoteRps"_s + TNFEXml::Atributo(u"Id"_s, u"L"_s + FLoteAtual->NumeroLote));
        XML().AbrirFecharTag(u"NumeroLote"_s, FLoteAtual->NumeroLote);
    }
    bool GerarRPS(TNFENotaFiscal& NF) override
    {
        // The base step runs first and its result is handed back unchanged, since this class adds
        // only markup.
        const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
        XML().AbrirTag(u"Rps"_s);
        XML().AbrirTag(u"InfRps"_s + TNFEXml::Atributo(u"Id"_s, u"R%1"_s.arg(NF.NumeroNF)));
        XML().AbrirFecharTag(u"Numero"_s, QString::number(NF.NumeroNF));
        XML().FecharTag(u"InfRps"_s);
        XML().FecharTag(u"Rps"_s);
        return retido;
    }
    void GerarFimLote() override
    {
        XML().FecharTag(u"LoteRps"_s);
        XML().FecharTag(u"EnviarLoteRpsEnvio"_s);
    }
    void GerarCancelamentoNF(TNFENotaFiscal& NF) override
    {
        TNFEBaseGeradorLote::GerarCancelamentoNF(NF);
        XML().AbrirFecharTag(u"Cancelar"_s, QString::number(NF.NumeroNF));
    }
};

// Delivers by the script: the city's errors go on the notes, the others get a protocol.
class TEnvioProvedorTeste : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override
    {
        // Collects the numbers in the order the notes arrive, so the log also shows how the batch
        // was sorted.
        QStringList numeros;
        for (TNFENotaFiscal* nf : NFs) {
            numeros << QString::number(nf->NumeroNF);
            if (const auto e = roteiro->errosEnvio.find(nf->NumeroNF); e != roteiro->errosEnvio.end())
                nf->AdicionarErro(e->second);
            nf->NFEProtocolo = u"P"_s + Lote.NumeroLote;
        }
        // One entry per batch. The " @" tail shows that the service address had reached this step,
        // as in "lote 37: 1,2 @".
        roteiro->envios << u"lote %1: %2"_s.arg(Lote.NumeroLote, numeros.join(u',')) + (URL().isEmpty() ? u""_s : u" @"_s);
    }
};

// Delivers the signed batch to the loopback city.
class TEnvioSOAPTeste : public TNFEBaseExportacao
{
public:
    // Leaves the notes alone: the move to "AR" and the batch number seen in the saved lines come
    // from the base run, not from the delivery step.
    void Exportar(TNFELote& Lote, TListaNotasFiscais&) override
    {
        TWebServiceUtils::ProtegerChamadaWS(
            [&] { TWebServiceUtils::EnviarSOAP(Lote.Lote().join(u'\n'), URL(), u"RecepcionarLoteRps"_s); });
    }
};

class TRetornoProvedorTeste : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
    void Processar(TListaNotasFiscais& NFs) override
    {
        // The base step runs first, then the scripted answer is laid over the notes.
        TNFEBaseRetorno::Processar(NFs);
        // Counts queries, not notes: one call can answer a whole list.
        ++roteiro->consultas;
        for (TNFENotaFiscal* nf : NFs) {
            // A note missing from the map keeps its number empty, which is how a test plays a city
            // that left a note out of its answer.
            if (const auto n = roteiro->numerosNFSe.find(nf->NumeroNF); n != roteiro->numerosNFSe.end())
                nf->NFENumero = n->second;
            if (const auto e = roteiro->errosRetorno.find(nf->NumeroNF); e != roteiro->errosRetorno.end())
                nf->AdicionarErro(e->second);
        }
    }
};

// Asks the loopback city, or takes the scripted answer; "E79" (already cancelled) is no error.
class TCancelamentoTeste : public TNFEBaseCancelamento
{
protected:
    QString EnviarCancelamento(const QString& XML) override
    {
        if (roteiro->urlPar.isEmpty())
            return roteiro->respostaCancelamento;
        // Filled inside the lambda through the reference, so the answer outlives the guarded call.
        QString r;
        std::unique_ptr<THTTPRIO> rio = CriarHTTPRIO();
        // The timeout has to be set before the request object is moved into the call.
        rio->HTTPWebNode().ReceiveTimeout = roteiro->timeoutCancelamento;
        TWebServiceUtils::ProtegerChamadaWS(
            [&] { r = TWebServiceUtils::EnviarSOAP(XML, roteiro->urlPar, u"CancelarNfse"_s, std::move(rio), QString()); });
        return r;
    }
    // No such element means the city reported no error, and the cancellation then counts as done.
    xmlNodePtr ObterNoErro(const TNFERespostaXML& Resposta) override
    {
        return TNFERespostaXML::Localizar(Resposta.Raiz(), "MensagemRetorno");
    }
    void ProcessarErro(xmlNodePtr No) override { ErroRetorno = TNFERespostaXML::Texto(TNFERespostaXML::Localizar(No, "Mensagem")); }
    QString CodigoErroIgnoravel() const override { return u"E79"_s; }
};

class TProvedorTeste : public TNFEBase
{
public:
    // These switches are read when a step class is asked for, not in Criar, so a test may change
    // them after the provider is already wired up.
    bool variosLotes = true;
    bool manual = false;
    bool soap = false;
    bool assina = false;
    bool PermitirEnvioDeVariosLotes() const override { return variosLotes; }

protected:
    void CriarParametros(TNFEParametroConfig& P) override
    {
        // The base settings come first, then the two that this provider adds. A provider without
        // them is why the loader below asks Contem before filling them in.
        TNFEBase::CriarParametros(P);
        P.CriarLimitePorLote();
        P.CriarURLWebService();
    }
    TClasseGeradorLote ClasseGeradorLote() const override { return TClasseGeradorLote::De<TGeradorProvedorTeste>(); }
    TClasseExportacao ClasseExportacao() const override
    {
        // Chosen on each request, so one provider can deliver by script or over SOAP.
        return soap ? TClasseExportacao::De<TEnvioSOAPTeste>() : TClasseExportacao::De<TEnvioProvedorTeste>();
    }
    TClasseRetorno ClasseRetorno() const override
    {
        return manual ? TClasseRetorno::De<TNFERetornoManual>() : TClasseRetorno::De<TRetornoProvedorTeste>();
    }
    TClasseAssinadorLote ClasseAssinadorLote() const override
    {
        return assina ? TClasseAssinadorLote::De<TNFEAbrasfAssinadorLote>() : TNFEBase::ClasseAssinadorLote();
    }
    TClasseCancelamento ClasseCancelamento() const override { return TClasseCancelamento::De<TCancelamentoTeste>(); }
};

// A provider with nothing of its own.
class TProvedorVazio : public TNFEBase
{
};

// The defaults make a note that is ready for export, so a test writes just what matters to it: {3}
// is note 3, not issued, worth 100, with one item. Values are given by position, so moving a field
// changes the meaning of every list below.
struct TNotaProvedorTeste
{
    int numero;
    QString situacao = u"NE"_s;
    QDate data = QDate(2024, 5, 1);
    Currency valor = Currency::fromUnits(100);
    QString protocolo;
    bool itens = true;
};

class NFEBase : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test framework builds a new fixture for each test, so the script starts out blank
        // every time.
        roteiro = &script;
        ligar(provedor);
    }
    void TearDown() override { roteiro = nullptr; }

    // The loader's part: the company, the notes and the settings in, the notes and settings out.
    void ligar(TNFEBase& p)
    {
        p.Criar();
        // The callbacks hold the fixture and read its fields when called, so changes to notas,
        // limite or url made after this point still take effect in the next run. They also let a
        // second provider be wired to the same fixture.
        p.OnCarregarDadosPrestador = PreencherPrestadorTeste;
        // Serves both the list and the single-note load, so cancellation reads its note from the
        // same field as export.
        const auto carregar = [this](TListaNotasFiscais& l) {
            for (const TNotaProvedorTeste& n : notas) {
                TNFENotaFiscal* nf = l.Add();
                nf->NumeroNF = n.numero;
                nf->Situacao = n.situacao;
                nf->DataEmissao = QDateTime(n.data, QTime(10, 0));
                nf->ValorTotal = n.valor;
                nf->NFEProtocolo = n.protocolo;
                // A note without items is left that way on purpose, to be found invalid on export.
                if (n.itens)
                    nf->AdicionarItem().setDescricao(u"Hospedagem"_s);
            }
        };
        p.OnCarregarNotasFiscais = carregar;
        p.OnCarregarNotaFiscal = carregar;
        p.OnNotasInvalidas = [this](TListaNotasFiscais& l) { invalidas = l.Count(); };
        // Adds one entry per save, with the notes joined by "; ". A note reads as number,
        // situation, batch and errors. An empty batch leaves two spaces, as in "2 NE  Nota
        // Fiscal...", and trimming drops the blanks at the end, so an issued note without errors
        // is just "1 EM".
        p.OnNotasFiscaisGeradas = [this](TListaNotasFiscais& l) {
            QStringList r;
            for (const TNFENotaFiscal* nf : l)
                r << u"%1 %2 %3 %4"_s.arg(nf->NumeroNF).arg(nf->Situacao, nf->NFELote, nf->Erros().join(u" | "_s)).trimmed();
            gravadas << r.join(u"; "_s);
        };
        p.OnCarregarParametros = [this](TNFEParametroConfig& c) {
            c.GetParametro(u"NFENumeroUltimoLote"_s).Valor = ultimoLote;
            if (c.Contem(u"NFELimitePorLote"_s))
                c.GetParametro(u"NFELimitePorLote"_s).Valor = limite;
            if (c.Contem(u"NFEWebServiceURL"_s))
                c.GetParametro(u"NFEWebServiceURL"_s).Valor = url;
        };
        p.OnGravarParametros = [this](TNFEParametroConfig& c) {
            // Keeps the last batch number the way stored settings would, so a second run carries
            // on from it.
            ultimoLote = c.GetParametro(u"NFENumeroUltimoLote"_s).Valor.toInt();
            ++gravacoesParametros;
        };
        p.OnObterRetornoManual = [this] { return respostaManual; };
    }
    // Gives the message of the exception, or an empty string when the run went through, so a test
    // that expects a refusal fails if none came.
    QString erroDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }

    TRoteiroProvedor script;
    TProvedorTeste provedor;
    std::vector<TNotaProvedorTeste> notas;
    QStringList gravadas;
    // Stays at -1 until the callback for invalid notes runs, which keeps "never called" apart from
    // "called with an empty list".
    int invalidas = -1;
    // The first batch of a run is therefore number 37.
    int ultimoLote = 36;
    int limite = 50;
    QString url = u"https://nfse.cidade.test/ws"_s;
    int gravacoesParametros = 0;
    TRetornoManual respostaManual = rmSucesso;
};

// The general text thrown when notes of the run carry errors; the reason itself stays on each
// note. Validation before export, errors from the city and the situation check on return all end
// in this text.
const QString kTextoNotasInvalidas = u"A exportação não pode continuar.\r\n\r\nAlgumas notas estão com dados inválidos que precisam ser "
                           u"corrigidos. Estas notas estão marcadas com um ícone vermelho. Passe o mouse sobre o ícone para "
                           u"saber qual a inconsistência."_s;

TEST_F(NFEBase, ExportaLotesNumeradosEEnviaCadaUm)
{
    // Given out of order to show the sorting. With two notes per batch, 1 and 2 go in batch 37 and
    // 3 in batch 38.
    notas = {{3}, {1}, {2}};
    limite = 2;
    provedor.ExportarRPS();
    EXPECT_EQ(script.envios, (QStringList{u"lote 37: 1,2 @"_s, u"lote 38: 3 @"_s}));
    // Two entries, because each batch is saved on its own and not all of them at the end.
    EXPECT_EQ(gravadas, (QStringList{u"1 AR 37; 2 AR 37"_s, u"3 AR 38"_s}));
    EXPECT_EQ(ultimoLote, 38);
    EXPECT_EQ(provedor.ResultadoOperacao(), roSucesso);
    EXPECT_TRUE(provedor.ExisteProcessamentoRetorno());
    EXPECT_TRUE(provedor.ExisteProcessamentoRetornoAutomatico());
}

TEST_F(NFEBase, ValidacoesDaExportacaoNaOrdem)
{
    struct TCaso
    {
        const char* nome;
        std::vector<TNotaProvedorTeste> notas;
        bool variosLotes;
        QString erro;
    };
    // Each case would get past the checks before its own, so the message tells which check stopped
    // the run. In the limit case three notes meet a limit of two at a city that takes one batch
    // per export.
    const std::vector<TCaso> casos = {
        {"selecao vazia antes de qualquer outra", {}, true, u"Nenhuma nota a ser gerada."_s},
        {"limite do lote", {{1}, {2}, {3}}, false,
         u"A prefeitura só permite 2 notas por lote.\r\n\r\nAplique um filtro na consulta atual ou faça uma nova pesquisa com menos notas."_s},
        {"nota AR numa exportacao", {{1}, {2, u"AR"_s}, {3}}, true,
         u"Só é possível exportar Notas Fiscais com as situações \"Não emitida\"."_s},
        {"numero zero", {{0}}, true, u"Número do RPS é inválido"_s},
        {"nota sem itens", {{1}, {2, u"NE"_s, QDate(2024, 5, 1), Currency::fromUnits(1), QString(), false}}, true, kTextoNotasInvalidas},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new provider per case, but wired to the fixture's fields, so those are reset as well.
        TProvedorTeste p;
        p.variosLotes = c.variosLotes;
        ligar(p);
        notas = c.notas;
        limite = 2;
        ultimoLote = 36;
        gravadas.clear();
        script.envios.clear();
        // A missing company datum would stop the export first; the empty selection comes before it.
        if (c.notas.empty())
            p.OnCarregarDadosPrestador = [](TNFEPrestador&) {};
        EXPECT_EQ(erroDe([&] { p.ExportarRPS(); }), c.erro);
        // A refused export must leave nothing behind: no delivery and no saved note.
        EXPECT_TRUE(script.envios.isEmpty());
        EXPECT_TRUE(gravadas.isEmpty());
        EXPECT_EQ(p.ResultadoOperacao(), roFalha);
    }
    // Several batches are fine where the city takes them.
    notas = {{1}, {2}, {3}};
    // The limit is still 2 from the last case, so three notes make two batches.
    provedor.ExportarRPS();
    EXPECT_EQ(script.envios.size(), 2);
}

TEST_F(NFEBase, ErroDaPrefeituraNumLoteParaAliELotesJaEnviadosFicamGravados)
{
    // Notes 1 and 2 form batch 37 and notes 3 and 4 batch 38. The error on note 3 stops the run at
    // the second batch, after the first was delivered and saved.
    notas = {{1}, {2}, {3}, {4}};
    limite = 2;
    script.errosEnvio[3] = u"E10 RPS já informado"_s;
    EXPECT_EQ(erroDe([&] { provedor.ExportarRPS(); }), kTextoNotasInvalidas);
    EXPECT_EQ(gravadas, (QStringList{u"1 AR 37; 2 AR 37"_s}));
    // The callback receives two notes, the size of the failing batch, although just one of them
    // was given an error.
    EXPECT_EQ(invalidas, 2);
    // Both batch numbers were saved before delivery.
    EXPECT_EQ(ultimoLote, 38);
}

TEST_F(NFEBase, OrdenaPorDataNumeroEValor)
{
    // Date decides first, so note 5 of 2 May goes last despite having the lowest number. Among the
    // notes of 1 May, 6 comes before 7, and the two notes numbered 7 are ordered by value, 20
    // before 300.
    notas = {{5, u"NE"_s, QDate(2024, 5, 2), Currency::fromUnits(10)},
             {7, u"NE"_s, QDate(2024, 5, 1), Currency::fromUnits(300)},
             {7, u"NE"_s, QDate(2024, 5, 1), Currency::fromUnits(20)},
             {6, u"NE"_s, QDate(2024, 5, 1), Currency::fromUnits(99)}};
    provedor.ExportarRPS();
    ASSERT_EQ(provedor.NFs()->Count(), 4);
    QStringList ordem;
    for (const TNFENotaFiscal* nf : *provedor.NFs())
        ordem << u"%1/%2"_s.arg(nf->NumeroNF).arg(nf->ValorTotal.toString(0));
    EXPECT_EQ(ordem, (QStringList{u"6/99"_s, u"7/20"_s, u"7/300"_s, u"5/10"_s}));
}

TEST_F(NFEBase, RetornoComNotaForaDeARParaAntesDeConsultar)
{
    // The second note is already issued, and that alone stops the whole run before the city is
    // asked.
    notas = {{1, u"AR"_s, {}, Currency::fromUnits(1), u"P1"_s}, {2, u"EM"_s, {}, Currency::fromUnits(1), u"P1"_s}};
    EXPECT_EQ(erroDe([&] { provedor.ProcessarRetorno(); }), kTextoNotasInvalidas);
    EXPECT_EQ(script.consultas, 0);
    EXPECT_TRUE(provedor.NFs()->Items(1)->Erros().contains(
        u"Só é possível processar o retorno de Notas Fiscais com a situação \"Aguardando retorno da emissão\""_s));
}

TEST_F(NFEBase, RetornoDeUmProtocoloConsultaUmaVezDeDoisRecusa)
{
    // Both notes share protocol P9, so one query answers for both.
    notas = {{1, u"AR"_s, {}, Currency::fromUnits(1), u"P9"_s}, {2, u"AR"_s, {}, Currency::fromUnits(1), u"P9"_s}};
    script.numerosNFSe = {{1, u"2024001"_s}, {2, u"2024002"_s}};
    provedor.ProcessarRetorno();
    EXPECT_EQ(script.consultas, 1);
    EXPECT_EQ(gravadas, (QStringList{u"1 EM; 2 EM"_s}));
    EXPECT_EQ(provedor.ResultadoOperacao(), roSucesso);

    // Two different protocols are refused outright; the run does not query them one after the
    // other.
    notas = {{1, u"AR"_s, {}, Currency::fromUnits(1), u"P9"_s}, {2, u"AR"_s, {}, Currency::fromUnits(1), u"P10"_s}};
    EXPECT_EQ(erroDe([&] { provedor.ProcessarRetorno(); }), u"Não é possível processar retorno de mais de um protocolo."_s);
    // Without a protocol there is nothing to ask the city about, so the message names the note.
    notas = {{4, u"AR"_s}};
    EXPECT_EQ(erroDe([&] { provedor.ProcessarRetorno(); }),
              u"A Nota Fiscal Nº 4 não possui número de protocolo. Não é possível processar o retorno"_s);
}

// The city answered two of three notes: those are issued, the third goes back to "NE" alone.
TEST_F(NFEBase, RetornoQueResponde2De3DeixaAsDuasEmitidas)
{
    notas = {{1, u"AR"_s, {}, Currency::fromUnits(1), u"P1"_s}, {2, u"AR"_s, {}, Currency::fromUnits(2), u"P1"_s}, {3, u"AR"_s, {}, Currency::fromUnits(3), u"P1"_s}};
    // Note 2 has no number in the answer, so it returns to "NE" with its own error while 1 and 3
    // become issued.
    script.numerosNFSe = {{1, u"901"_s}, {3, u"903"_s}};
    bool aposRetorno = false;
    provedor.OnAposProcessarRetorno = [&] { aposRetorno = true; };
    provedor.ProcessarRetorno();
    EXPECT_EQ(gravadas, (QStringList{u"1 EM; 2 NE  Nota Fiscal Número 2 não foi encontrada no retorno.; 3 EM"_s}));
    EXPECT_EQ(provedor.ResultadoOperacao(), roSucessoComFalhas);
    // The callback after the return does not fire when part of the notes failed.
    EXPECT_FALSE(aposRetorno);
    // An error of the city on an answered note also keeps that note alone out.
    gravadas.clear();
    script.numerosNFSe = {{1, u"901"_s}, {2, u"902"_s}, {3, u"903"_s}};
    // Note 1 has both a number and an error here, and the error decides: it goes back to "NE".
    script.errosRetorno = {{1, u"E4 RPS não encontrado"_s}};
    provedor.ProcessarRetorno();
    EXPECT_EQ(gravadas, (QStringList{u"1 NE  E4 RPS não encontrado; 2 EM; 3 EM"_s}));
}

TEST_F(NFEBase, RetornoManualComErrosDeixaTodasNE)
{
    notas = {{1, u"AR"_s, {}, Currency::fromUnits(1), u"P1"_s}, {2, u"AR"_s, {}, Currency::fromUnits(1), u"P1"_s}};
    // The user's answer stands in for the city's, so it applies to all the notes at once and no
    // query is made.
    respostaManual = rmComErros;
    provedor.ProcessarRetorno(TTipoProcessamentoRetorno::tprManual);
    EXPECT_EQ(script.consultas, 0);
    EXPECT_EQ(gravadas, (QStringList{u"1 NE  Retorno processado manualmente com erros.; 2 NE  Retorno processado manualmente com erros."_s}));
    EXPECT_EQ(provedor.ResultadoOperacao(), roSucessoComFalhas);
    // Confirmed by the user: issued without a number from the city.
    gravadas.clear();
    respostaManual = rmSucesso;
    // The notes are loaded again from notas, so they are back in "AR" for this second run.
    provedor.ProcessarRetorno(TTipoProcessamentoRetorno::tprManual);
    EXPECT_EQ(gravadas, (QStringList{u"1 EM; 2 EM"_s}));
    EXPECT_EQ(provedor.ResultadoOperacao(), roSucesso);
}

TEST_F(NFEBase, ProvedorComLeitorManualNuncaConsultaAPrefeitura)
{
    // Set after the provider was wired up, which works because the class is chosen on request.
    provedor.manual = true;
    EXPECT_FALSE(provedor.ExisteProcessamentoRetornoAutomatico());
    notas = {{1, u"AR"_s, {}, Currency::fromUnits(1), u"P1"_s}};
    respostaManual = rmSucesso;
    // The automatic mode is asked for, yet the provider's return class is the manual one and
    // decides: the user's answer is used and the city is not queried.
    provedor.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    EXPECT_EQ(script.consultas, 0);
    EXPECT_EQ(gravadas, (QStringList{u"1 EM"_s}));
}

TEST_F(NFEBase, ProvedorSemGeradorEPadroesDaBase)
{
    // Overrides nothing, so these are the defaults of the base class: a manual return, no
    // cancellation and "CL" as the situation after one.
    TProvedorVazio p;
    ligar(p);
    EXPECT_FALSE(p.PossuiCancelmento());
    EXPECT_FALSE(p.ExisteProcessamentoRetornoAutomatico());
    EXPECT_TRUE(p.ExisteProcessamentoRetorno());
    EXPECT_EQ(p.SituacaoAposCancelamento(), u"CL"_s);
    notas = {{1}};
    // A missing generator is reported when an export needs it, not when the provider is created.
    EXPECT_EQ(erroDe([&] { p.ExportarRPS(); }), u"Classe do Gerador de Lote não informada."_s);
    EXPECT_TRUE(provedor.PossuiCancelmento());
}

TEST_F(NFEBase, CancelamentoSemErroOuComErroIgnoravelCancela)
{
    // The first answer has no error element. The second has one, but with the code this provider
    // ignores, so the note ends up cancelled both times.
    for (const QString& resposta :
         {u"<CancelarNfseResposta><Cancelamento>ok</Cancelamento></CancelarNfseResposta>"_s,
          u"<CancelarNfseResposta><MensagemRetorno><Codigo>E79</Codigo><Mensagem>E79 Nota já cancelada</Mensagem></MensagemRetorno></CancelarNfseResposta>"_s}) {
        gravadas.clear();
        notas = {{8, u"EM"_s}};
        script.respostaCancelamento = resposta;
        provedor.CancelarNF();
        EXPECT_EQ(gravadas, (QStringList{u"8 CL"_s}));
        EXPECT_EQ(provedor.ResultadoOperacao(), roSucesso);
    }
}

TEST_F(NFEBase, CancelamentoRecusadoVazioOuInvalidoNaoMudaANota)
{
    struct TCaso
    {
        QString resposta, erro;
    };
    // A refusal gives the city's own text. A blank answer names the address that was called.
    // Broken XML and an answer with a DOCTYPE both count as invalid, the latter even though it is
    // well formed.
    const TCaso casos[] = {
        {u"<r><MensagemRetorno><Mensagem>E12 Nota inexistente</Mensagem></MensagemRetorno></r>"_s, u"E12 Nota inexistente"_s},
        {u"  "_s, u"O xml de resposta não pode estar vazio para o web service:\r\nhttps://nfse.cidade.test/ws"_s},
        {u"<r><MensagemRetorno>"_s, u"Retorno da prefeitura inválido: "_s},
        {u"<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>"_s, u"Retorno da prefeitura inválido: "_s},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        gravadas.clear();
        notas = {{8, u"EM"_s}};
        script.respostaCancelamento = c.resposta;
        // Only the start is compared, because parser details may follow the fixed text.
        EXPECT_TRUE(erroDe([&] { provedor.CancelarNF(); }).startsWith(c.erro));
        EXPECT_TRUE(gravadas.isEmpty());
        // The note in memory must keep its situation too, not just the saved one.
        EXPECT_EQ(provedor.NFs()->Items(0)->Situacao, u"EM"_s);
    }
}

// The peer answers too late: the connection advice, then the call's own text.
TEST_F(NFEBase, CancelamentoQueEstouraOTempoDaOConselhoDeConexao)
{
    // The loopback server's certificate comes from this authority, which has to be made known to
    // the client before the call; otherwise the handshake would fail and the timeout would never
    // be reached.
    TACTeste ac("AC Servidores Cancelamento");
    QTemporaryDir dir;
    const QString pem = QDir(dir.path()).filePath(u"ac.pem"_s);
    ac.GravarPEM(pem);
    TWebServiceUtils::DefinirAutoridades(pem);
    TParSOAP par({"127.0.0.1", &ac, nullptr});
    // The answer comes after 2500 while the client waits 1000, so the timeout always wins.
    par.roteiro("/nfse", "CancelarNfse", {{TParSOAP::TTipo::Atrasado, "<ok/>", 2500}});
    script.urlPar = par.endereco();
    script.timeoutCancelamento = 1000;
    notas = {{8, u"EM"_s}};
    const QString erro = erroDe([&] { provedor.CancelarNF(); });
    // The authorities are set for the whole process, so they are put back right after the call,
    // before later tests can meet them.
    TWebServiceUtils::DefinirAutoridades(QString());
    EXPECT_TRUE(erro.startsWith(u"Erro ao enviar cancelamento para a prefeitura.\r\nVerifique sua conexão e tente novamente em "
                                u"alguns segundos.\r\nErro na chamada ao web service: \r\n\r\n"_s))
        << erro.toStdString();
    EXPECT_TRUE(gravadas.isEmpty());
    EXPECT_EQ(provedor.NFs()->Items(0)->Situacao, u"EM"_s);
    // One request means that a timed-out cancellation is not sent again by itself.
    EXPECT_EQ(par.pedidos().size(), 1u);
}

// The batch is signed, delivered over TLS and its signatures check out at the city.
TEST_F(NFEBase, LoteAssinadoChegaAPrefeituraComAssinaturasValidas)
{
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "xmlsec1 missing";
    // Two separate authorities: one for the server's TLS certificate, one for the company's
    // signing certificate. A mix-up between the two would make the handshake or the signature
    // check fail.
    TACTeste acServidor("AC Servidores Envio");
    TACTeste acEmpresa("AC Empresas Envio");
    QTemporaryDir dir;
    const QString pem = QDir(dir.path()).filePath(u"ac.pem"_s);
    acServidor.GravarPEM(pem);
    TWebServiceUtils::DefinirAutoridades(pem);
    const TACTeste::TEmitido empresa = acEmpresa.Emitir("Agencia Central", std::string(), 7);
    const QByteArray pfx = acEmpresa.PKCS12(empresa, "s");
    // The default factory is static and outlives this scope, so the certificate bytes are captured
    // by value in both lambdas.
    TNFEBaseAssinadorLote::DefinirFabricaPadrao(
        [pfx] { return std::make_unique<TNFEAssinadorXML>([pfx] { return TCertificadoAssinatura{pfx, u"s"_s}; }); });
    TParSOAP par({"127.0.0.1", &acServidor, nullptr});
    par.roteiro("/nfse", "RecepcionarLoteRps", {{TParSOAP::TTipo::Corpo, "<Protocolo>1</Protocolo>"}});
    provedor.soap = true;
    provedor.assina = true;
    // Must be set before the export, which reads the address when it loads the settings.
    url = par.endereco();
    notas = {{1}, {2}};
    provedor.ExportarRPS();
    // Both process-wide settings are undone before the first ASSERT, because a failed ASSERT
    // returns at once and would leave them in force for other tests.
    TNFEBaseAssinadorLote::DefinirFabricaPadrao({});
    TWebServiceUtils::DefinirAutoridades(QString());
    ASSERT_EQ(par.pedidos().size(), 1u);
    // The batch as the city takes it out of the envelope.
    const QString corpo = LerRespostaSOAP(QByteArray::fromStdString(par.pedidos()[0].Corpo)).Corpo;
    // Two InfRps and one LoteRps make three signatures. They are counted in the text taken out of
    // the envelope, so escaping or reformatting on the way would show here.
    EXPECT_EQ(corpo.count(QRegularExpression(u"<Signature[\\s>]"_s)), 3) << corpo.toStdString();
    // Checked against the company's authority, not the one that vouches for the server.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(parsoap::AssinaturaConfere(corpo, acEmpresa, i)) << i;
    EXPECT_EQ(gravadas, (QStringList{u"1 AR 37; 2 AR 37"_s}));
}

} // namespace
