// Anápolis (ISSNet) and Belo Horizonte (BHISS) end to end: invoices of TDmNotaFiscal on the local
// server sent to the loopback city services, which check what a city checks (the whole-batch and
// cancellation signatures, the batch schema, the header document), and their answers read back
// into the rows.
#include "EsquemaTeste.h"
#include "GeradorAbrasfTeste.h"
#include "NFSeServerTest.h"
#include "ParSOAP.h"
#include "ServicoCidadeTeste.h"

#include "nfse/CidadesNFE.h"
#include "nfse/NFEAssinadorXML.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/NotaControl.h"
#include "registers/EmpresaLookupDataClient.h"
#include "support/PastasTeste.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kAnapolisGOMG = u"{AA210111-81E7-4250-A0EE-4759700231AC}"_s;
const QString kBeloHorizonteGOMG = u"{F6F02943-0BDA-4537-9643-22E9F8B2C5B9}"_s;
// Registered as a city by SetUp below, with the TNFEBaseNotaControl provider, to show which
// behaviour belongs to Anápolis alone.
const QString kOutraISSNetGOMG = u"{5C4F1A0E-7B2D-4E8A-9C31-2D6E8F0B1A77}"_s;
const QString kTiposGOMG = u"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd"_s;
// Serves both as the namespace of the answers and, through acaoGOMG, as the first part of the SOAP
// action that selects a scripted answer.
const QString kServicoISSNetGOMG = u"http://www.issnetonline.com.br/webservice/nfd"_s;
const QString kServicoBHISSGOMG = u"http://ws.bhiss.pbh.gov.br"_s;

// One request as the city reads it: the operation and the texts of its parts.
struct TPedidoCidadeGOMG
{
    // The name of the first element in the SOAP body, which need not equal the operation in the
    // SOAP action: Belo Horizonte's ends in "Request".
    QString Operacao;
    std::map<QString, QString> Partes;
};

// Takes the SOAP body out of the envelope and wraps it in a root of its own so it can be parsed
// again as a document. The first element gives the operation and its direct children the parts; if
// two children share a name, the later one wins. The body must hold at least one element, because
// op is read without a null check.
TPedidoCidadeGOMG lerPedidoGOMG(const TParSOAP::TPedido& Pedido)
{
    const TRespostaSOAP envelope = LerRespostaSOAP(QByteArray::fromStdString(Pedido.Corpo));
    const TNFERespostaXML corpo(u"<corpo>"_s + envelope.Corpo + u"</corpo>"_s);
    xmlNodePtr op = TNFERespostaXML::PrimeiroElemento(corpo.Raiz());
    TPedidoCidadeGOMG r{QString::fromUtf8(reinterpret_cast<const char*>(op->name)), {}};
    for (xmlNodePtr p = TNFERespostaXML::PrimeiroElemento(op); p; p = TNFERespostaXML::ProximoElemento(p))
        r.Partes[QString::fromUtf8(reinterpret_cast<const char*>(p->name))] = TNFERespostaXML::Texto(p);
    return r;
}

std::string acaoGOMG(const QString& Servico, const char* Operacao)
{
    // The service namespace, a slash and the operation name; the scripts below are registered
    // under this same string, so a request with another action would not match it.
    return QString(Servico + u'/' + QString::fromLatin1(Operacao)).toStdString();
}

std::string respostaISSNetGOMG(const QString& Operacao, const QString& Documento)
{
    // The document travels as escaped text inside the Result element, not as child elements. The
    // three values go in with a single arg call, so a percent marker inside the document is not
    // taken for a placeholder.
    return u"<%1Response xmlns=\"%2\"><%1Result>%3</%1Result></%1Response>"_s.arg(Operacao, kServicoISSNetGOMG, Documento.toHtmlEscaped())
        .toStdString();
}

// Raiz has to suit the operation being answered, EnviarLoteRpsResposta for a batch or
// CancelarNfseResposta for a cancellation. Texto and Correcao are inserted unescaped, so they must
// already be valid XML text.
QString mensagemISSNetGOMG(const QString& Raiz, const QString& Codigo, const QString& Texto, const QString& Correcao)
{
    return u"<%1 xmlns:tc=\"%2\"><ListaMensagemRetorno><tc:MensagemRetorno><tc:Codigo>%3</tc:Codigo><tc:Mensagem>%4</tc:Mensagem>"
           u"<tc:Correcao>%5</tc:Correcao></tc:MensagemRetorno></ListaMensagemRetorno></%1>"_s.arg(Raiz, kTiposGOMG, Codigo, Texto, Correcao);
}

QString protocoloGOMG(const QString& Protocolo)
{
    // The batch number is fixed at 91, the one that follows the 90 set as NFENumeroUltimoLote in
    // SetUp.
    return u"<EnviarLoteRpsResposta><NumeroLote>91</NumeroLote><Protocolo>%1</Protocolo></EnviarLoteRpsResposta>"_s.arg(Protocolo);
}

class CidadesISSNetBHISS : public TNFSeServerTest, protected TServicoCidadeTeste
{
protected:
    CidadesISSNetBHISS() : TServicoCidadeTeste("AC Servidores ISSNet", "AC Empresas ISSNet") {}

    void SetUp() override
    {
        TNFSeServerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is tested here before
        // the service is started and settings are written.
        if (IsSkipped())
            return;
        // SetUp runs before each test, but the static initializer runs once per process, so the
        // cities are not registered again for every test.
        static const bool cidades = [] {
            RegistrarNotasFiscaisEletronicas();
            ObterNFEManager().Registrar(
                std::make_unique<TCidadeLoaderFactory<TNFEBaseNotaControl>>(kOutraISSNetGOMG, u"Cidade ISSNet de Teste, GO"_s));
            return true;
        }();
        Q_UNUSED(cidades);
        IniciarServico(31);
        // The check is tied to the /issnet path alone. Requests to /bhiss do not pass through it,
        // which is why the Belo Horizonte test verifies the signatures in its own body.
        par->verificador("/issnet", [this](const TParSOAP::TPedido& p) { return verificarISSNet(p); });
        definir("NFECidade", kAnapolisGOMG);
        definir("NFEWebServiceURL", par->endereco(u"/issnet"_s));
        // With 90 as the last batch, the next export is expected to carry 91, as the rows "AR 91
        // ..." show.
        definir("NFENumeroUltimoLote", 90);
        definir("NFESimplesNacional", false);
        definir("NFECodigoAtividade", u"7911-2/00"_s);
        definir("NFECodigoCNAE", u"7911200"_s);
        definir("NFECodigoServico", u"9"_s);
        definir("ISS", 2);
        TDmEmpresaLookupClient::LiberarPessoas();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skipped SetUp, so this can run without
        // IniciarServico having been called.
        EncerrarServico();
        TNFSeServerTest::TearDown();
    }

    // What ISSNet refuses: a batch whose whole-document signature or schema fails, a
    // cancellation whose signature fails.
    std::optional<std::string> verificarISSNet(const TParSOAP::TPedido& Pedido) const
    {
        const TPedidoCidadeGOMG p = lerPedidoGOMG(Pedido);
        // A request without an xml part yields an empty string, which has no signature and is
        // therefore refused with E4 for a batch or a cancellation.
        const QString xml = p.Partes.count(u"xml"_s) ? p.Partes.at(u"xml"_s) : QString();
        // Where xmlsec1 is not installed, the signature value goes unchecked and only the number
        // of Signature elements counts.
        const bool xmlsec = !QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty();
        if (p.Operacao == u"RecepcionarLoteRps"_s) {
            // The pattern wants a space or ">" after the name, so SignatureValue and
            // SignatureMethod are not counted. Exactly one is required: a batch that also had its
            // invoices signed one by one would be refused. This comes before the schema check, so
            // a batch failing both gets E4 and not E3.
            if (xml.count(QRegularExpression(u"<Signature[\\s>]"_s)) != 1 || (xmlsec && !parsoap::AssinaturaConfere(xml, acEmpresa, 1)))
                return respostaISSNetGOMG(p.Operacao, mensagemISSNetGOMG(u"EnviarLoteRpsResposta"_s, u"E4"_s, u"Assinatura invalida."_s, QString()));
            if (!ValidarEsquema(PastaDadosTeste() + u"/issnet/esquemas/issnet-envio.xsd"_s, xml).isEmpty())
                return respostaISSNetGOMG(p.Operacao, mensagemISSNetGOMG(u"EnviarLoteRpsResposta"_s, u"E3"_s, u"Fora do esquema."_s, QString()));
        }
        if (p.Operacao == u"CancelarNfse"_s &&
            (xml.count(QRegularExpression(u"<Signature[\\s>]"_s)) != 1 || (xmlsec && !parsoap::AssinaturaConfere(xml, acEmpresa, 1))))
            return respostaISSNetGOMG(p.Operacao, mensagemISSNetGOMG(u"CancelarNfseResposta"_s, u"E4"_s, u"Assinatura invalida."_s, QString()));
        // No objection: queries, which are neither batch nor cancellation, always end here, and
        // the answer scripted by the test is the one expected back.
        return std::nullopt;
    }

    // Puts new invoices straight into the state a successful export leaves, situation "AR" with
    // batch and protocol, so that the return can be tested without sending a batch first.
    QStringList aguardando(std::initializer_list<int> numeros)
    {
        const QStringList ids = notas(numeros);
        for (const QString& id : ids)
            executarDemo("UPDATE nota_fiscal SET situacao = 'AR', nfse_lote = '91', nfse_protocolo = 'P-91' WHERE nota_fiscal_id = '" +
                         id.toUtf8() + "'");
        return ids;
    }

};

// Each lambda names the single operation that executar is to run on the chosen invoices.
const auto exportarGOMG = [](TNotaFiscalEletronica& n) { n.ExportarRPS(); };
const auto retornoGOMG = [](TNotaFiscalEletronica& n) { n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico); };
const auto cancelarGOMG = [](TNotaFiscalEletronica& n) { n.CancelarNF(); };

// The batch, signed whole and in the ISSNet schema, goes to RecepcionarLoteRps; the protocol
// comes back onto the rows, "AR".
TEST_F(CidadesISSNetBHISS, AnapolisExportaOLoteAssinadoInteiro)
{
    const QStringList ids = notas({6101, 6102});
    par->roteiro("/issnet", acaoGOMG(kServicoISSNetGOMG, "RecepcionarLoteRps"),
                 {{TParSOAP::TTipo::Corpo, respostaISSNetGOMG(u"RecepcionarLoteRps"_s, protocoloGOMG(u"P-777"_s))}});
    EXPECT_EQ(executar(ids, exportarGOMG), u"Operação concluída com sucesso."_s) << errosNoModulo.join(u" | "_s).toStdString();
    // One request for two invoices shows that they shared a batch. ASSERT is needed because the
    // next line reads the first element.
    ASSERT_EQ(par->pedidos().size(), 1u);
    const QString lote = lerPedidoGOMG(par->pedidos()[0]).Partes[u"xml"_s];
    // The ISS of 2 from SetUp must appear with two decimals.
    EXPECT_TRUE(lote.contains(u"<tc:Aliquota>2.00</tc:Aliquota>"_s)) << lote.toStdString();
    // In SQL a null operand makes the whole concatenation null, so this also proves that batch and
    // protocol were filled in; only erros may be null, shown as "-".
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_lote || ' ' || nfse_protocolo || ' ' || coalesce(erros, '-')"),
              (QStringList{u"AR 91 P-777 -"_s, u"AR 91 P-777 -"_s}));
}

// "E004": Anápolis shows its own text, another ISSNet city the city's message.
TEST_F(CidadesISSNetBHISS, E004DeAnapolisEDeOutraCidade)
{
    // The same refusal is served to both cities, so any difference in the resulting text comes
    // from the city's own handling. For the other city the text is code, message and correction
    // joined: "E004 - " plus "Limite de RPS atingido." plus "Solicite mais.".
    const QString recusa = mensagemISSNetGOMG(u"EnviarLoteRpsResposta"_s, u"E004"_s, u"Limite de RPS atingido."_s, u"Solicite mais."_s);
    const std::pair<QString, QString> casos[] = {
        {kAnapolisGOMG, u"E004 - Esse RPS não foi enviado para a nossa base de dados. Você atingiu o limite de RPS junto com a "
                    u"prefeitura e deve solicitar mais."_s},
        {kOutraISSNetGOMG, u"E004 - Limite de RPS atingido. Solicite mais."_s},
    };
    int numero = 6201;
    for (const auto& [cidade, texto] : casos) {
        definir("NFECidade", cidade);
        // Each city gets an invoice of its own, 6201 and then 6202, so the second pass does not
        // depend on what the first refusal left in its row.
        const QStringList ids = notas({numero++});
        par->roteiro("/issnet", acaoGOMG(kServicoISSNetGOMG, "RecepcionarLoteRps"),
                     {{TParSOAP::TTipo::Corpo, respostaISSNetGOMG(u"RecepcionarLoteRps"_s, recusa)}});
        EXPECT_TRUE(executar(ids, exportarGOMG).startsWith(u"A exportação não pode continuar."_s));
        // The comparison is with a list of one entry, so in the second pass the error from the
        // first city must no longer be there.
        EXPECT_EQ(errosNoModulo, QStringList{u"NE - "_s + texto + u"\r\n"_s}) << cidade.toStdString();
    }
}

// The main service code passes; "09.02" stops before anything is written or sent.
TEST_F(CidadesISSNetBHISS, CodigoDeServicoPrincipal)
{
    // Replaces the "9" from SetUp. No answer is scripted, as no request should leave.
    definir("NFECodigoServico", u"09.02"_s);
    const QStringList ids = notas({6301});
    EXPECT_EQ(executar(ids, exportarGOMG), u"O código de serviço está inválido.\r\n\r\nUtilize somente o código principal do serviço.\r\n"
                                       u"Se o código for 09.02, utilize somente 9."_s);
    EXPECT_TRUE(par->pedidos().empty());
    // The row keeps "NE" and a null batch, so no batch number was assigned before the code was
    // rejected.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(nfse_lote, '-')"), QStringList{u"NE -"_s});
}

// The unsigned situation and batch queries; the NFS-e numbers onto the rows, "EM".
TEST_F(CidadesISSNetBHISS, AnapolisRetornoEmite)
{
    const QStringList ids = aguardando({6401, 6402});
    // Filled by two chained arg calls: the first replaces both %1 markers, the second %2. With
    // 6451 and 6401 the invoice number is 6451, the verification code V6451 and the RPS number
    // 6401, which links the answer to the local invoice.
    const QString comp = u"<tc:CompNfse><tc:Nfse><tc:InfNfse><tc:Numero>%1</tc:Numero><tc:CodigoVerificacao>V%1</tc:CodigoVerificacao>"
                         u"<tc:IdentificacaoRps><tc:Numero>%2</tc:Numero></tc:IdentificacaoRps></tc:InfNfse></tc:Nfse></tc:CompNfse>"_s;
    // Both queries go to the same path and are told apart by SOAP action. With Situacao 4 the
    // return moves on to ConsultarLoteRps, hence the two requests expected below.
    par->roteiro("/issnet", acaoGOMG(kServicoISSNetGOMG, "ConsultarSituacaoLoteRPS"),
                 {{TParSOAP::TTipo::Corpo, respostaISSNetGOMG(u"ConsultarSituacaoLoteRPS"_s,
                                                          u"<R><NumeroLote>91</NumeroLote><Situacao>4</Situacao></R>"_s)}});
    par->roteiro("/issnet", acaoGOMG(kServicoISSNetGOMG, "ConsultarLoteRps"),
                 {{TParSOAP::TTipo::Corpo, respostaISSNetGOMG(u"ConsultarLoteRps"_s, u"<R xmlns:tc=\"%1\"><ListaNfse>%2%3</ListaNfse></R>"_s.arg(
                                                                                   kTiposGOMG, comp.arg(6451).arg(6401), comp.arg(6452).arg(6402)))}});
    EXPECT_EQ(executar(ids, retornoGOMG), u"Notas emitidas e processadas com sucesso."_s);
    ASSERT_EQ(par->pedidos().size(), 2u);
    for (const TParSOAP::TPedido& p : par->pedidos())
        EXPECT_FALSE(lerPedidoGOMG(p).Partes[u"xml"_s].contains(u"Signature"_s));
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero || ' ' || nfse_codigo_verificacao"), (QStringList{u"EM 6451 V6451"_s, u"EM 6452 V6452"_s}));
}

// Confirmed or "E79" (already cancelled): "CL"; another code stops with the city's text and the
// invoice stays issued.
TEST_F(CidadesISSNetBHISS, AnapolisCancelamento)
{
    const QStringList ids = notas({6501, 6502, 6503});
    for (const QString& id : ids)
        executarDemo("UPDATE nota_fiscal SET situacao = 'EM', nfse_numero = '80' || numero WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    // Three answers for one action, used in order: confirmation, E79, E78. The calls below run one
    // invoice at a time in that same order, so reordering either side would pair an invoice with
    // the wrong answer.
    par->roteiro("/issnet", acaoGOMG(kServicoISSNetGOMG, "CancelarNfse"),
                 {{TParSOAP::TTipo::Corpo, respostaISSNetGOMG(u"CancelarNfse"_s, u"<CancelarNfseResposta><Cancelamento/></CancelarNfseResposta>"_s)},
                  {TParSOAP::TTipo::Corpo, respostaISSNetGOMG(u"CancelarNfse"_s, mensagemISSNetGOMG(u"CancelarNfseResposta"_s, u"E79"_s,
                                                                                              u"Nota ja cancelada."_s, QString()))},
                  {TParSOAP::TTipo::Corpo, respostaISSNetGOMG(u"CancelarNfse"_s, mensagemISSNetGOMG(u"CancelarNfseResposta"_s, u"E78"_s,
                                                                                              u" Prazo vencido. "_s, u" Procure a prefeitura. "_s))}});
    executar({ids[0]}, cancelarGOMG);
    executar({ids[1]}, cancelarGOMG);
    // The spaces around the city's message and correction are trimmed before the two are joined by
    // one space.
    EXPECT_EQ(executar({ids[2]}, cancelarGOMG), u"E78 - Prazo vencido. Procure a prefeitura."_s);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero"), (QStringList{u"CL 806501"_s, u"CL 806502"_s, u"EM 806503"_s}));
    ASSERT_EQ(par->pedidos().size(), 3u);
    // The cancellation must name the number given by the city, 806501, and not the local 6501.
    EXPECT_TRUE(lerPedidoGOMG(par->pedidos()[0]).Partes[u"xml"_s].contains(u"<tc:Numero>806501</tc:Numero>"_s));
}

// Belo Horizonte: the wrapper with the header document and the batch signed on InfRps and
// LoteRps; the answer read from outputXML (the element before it is not the answer); a taker
// without district stops.
TEST_F(CidadesISSNetBHISS, BeloHorizonteExportaPeloOutputXML)
{
    definir("NFECidade", kBeloHorizonteGOMG);
    definir("NFEWebServiceURL", par->endereco(u"/bhiss"_s));
    // The surrounding spaces are deliberate: the batch must carry 17.01 without them.
    definir("NFECodigoServico", u" 17.01 "_s);
    const QStringList ids = notas({6601});
    // versao comes first on purpose. Code that took the first child of the response would read
    // "1.00" where the protocol document is expected.
    const std::string resposta = u"<ns2:RecepcionarLoteRpsResponse xmlns:ns2=\"%1\"><versao>1.00</versao><outputXML>%2</outputXML>"
                                 u"</ns2:RecepcionarLoteRpsResponse>"_s.arg(kServicoBHISSGOMG, protocoloGOMG(u"BH-9"_s).toHtmlEscaped())
                                     .toStdString();
    par->roteiro("/bhiss", acaoGOMG(kServicoBHISSGOMG, "RecepcionarLoteRps"), {{TParSOAP::TTipo::Corpo, resposta}});
    EXPECT_EQ(executar(ids, exportarGOMG), u"Operação concluída com sucesso."_s) << errosNoModulo.join(u" | "_s).toStdString();
    ASSERT_EQ(par->pedidos().size(), 1u);
    // Kept non-const because operator[] on the map inserts an empty string for a missing part,
    // which then fails the comparisons instead of throwing.
    TPedidoCidadeGOMG p = lerPedidoGOMG(par->pedidos()[0]);
    EXPECT_EQ(p.Operacao, u"RecepcionarLoteRpsRequest"_s);
    // Compared character by character, so quote style, attribute order and the XML declaration all
    // count.
    EXPECT_EQ(p.Partes[u"nfseCabecMsg"_s], u"<?xml version='1.0' encoding='UTF-8'?><cabecalho xmlns=\"http://www.abrasf.org.br/ABRASF/"
                                           u"arquivos/nfse.xsd\" versao=\"1.00\"><versaoDados>1.00</versaoDados></cabecalho>"_s);
    const QString dados = p.Partes[u"nfseDadosMsg"_s];
    EXPECT_TRUE(dados.contains(u"<ItemListaServico>17.01</ItemListaServico>"_s));
    // InfRps, then LoteRps, as the city checks them.
    EXPECT_EQ(dados.count(QRegularExpression(u"<Signature[\\s>]"_s)), 2) << dados.toStdString();
    EXPECT_TRUE(parsoap::AssinaturaConfere(dados, acEmpresa, 1));
    EXPECT_TRUE(parsoap::AssinaturaConfere(dados, acEmpresa, 2));
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_protocolo"), QStringList{u"AR BH-9"_s});

    // A second invoice in the same test; nothing new is scripted, as the empty district must stop
    // it before sending.
    const QStringList semBairro = notas({6602});
    executarDemo("UPDATE nota_fiscal SET bairro = '' WHERE nota_fiscal_id = '" + semBairro[0].toUtf8() + "'");
    EXPECT_TRUE(executar(semBairro, exportarGOMG).startsWith(u"A exportação não pode continuar."_s));
    EXPECT_EQ(errosNoModulo, QStringList{u"NE - Bairro é obrigatório.\r\n"_s});
    // Still the one request from the first export, so the refused invoice sent nothing.
    EXPECT_EQ(par->pedidos().size(), 1u);
}

} // namespace
