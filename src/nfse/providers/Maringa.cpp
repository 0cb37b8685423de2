/*
 * Adapts the ABRASF web service base to Maringá, from parameters and checks to the batch, the call
 * and the answer. TNFEMaringa hands out the classes that write, sign and send. EnviarLote passes
 * the batch to TMaringaServico::Chamar, which wraps it in an RPC envelope and unwraps the text
 * that comes back. LerProtocolo reads the notes straight from that answer, as the service is
 * synchronous.
 */
#include "nfse/providers/Maringa.h"

#include "data/ValidationError.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEValidacao.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/NFEXml.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Abrasf202.h"
#include "nfse/providers/AbrasfMensagens.h"

using namespace Qt::StringLiterals;

void TNFEMaringa::CriarParametros(TNFEParametroConfig& P)
{
    // The base goes first, since the lines below adjust parameters by name after it has set up its
    // own.
    TNFEBaseAbrasfWebservice::CriarParametros(P);
    P.GetParametro(u"NFECodigoServico"_s).Requerido = true;
    P.GetParametro(u"NFECodigoAtividade"_s).Requerido = false;
}

TClasseGeradorLote TNFEMaringa::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEMaringaGeradorLote>(); }
TClasseExportacao TNFEMaringa::ClasseExportacao() const { return TClasseExportacao::De<TNFEMaringaExportacao>(); }
TClasseAssinadorLote TNFEMaringa::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEAssinadorLoteMaringa>(); }

void TNFEMaringa::ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF)
{
    // The IBGE code was checked by the ABRASF base already: once is enough for the same message.
    TNFEValidacaoTomador::Validar(NF, cCPF_CNPJ | cEnderecoNumero | cCEP);
}

// --- the batch ---

QString TNFEMaringaGeradorLote::NamespaceLote() const
{
    const QString nfse = NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s);
    // %1 is used twice, as the default namespace and as the first half of the schemaLocation pair,
    // so the two cannot differ.
    return u"xmlns=\"%1\" xmlns:ds=\"%2\" xmlns:xsi=\"%3\" xsi:schemaLocation=\"%1 nfse_v2.01.xsd \""_s.arg(
        nfse, NFSeEnderecos::Obter(u"XMLDSig"_s, u"Namespace"_s), NFSeEnderecos::Obter(u"XMLSchema"_s, u"NamespaceInstancia"_s));
}

QString TNFEMaringaGeradorLote::DataEmissaoRps(const TNFENotaFiscal& NF) const
{
    // The time of day is dropped: 5 March 2024 at 14:30 is written as "2024-03-05".
    return NF.DataEmissao.date().toString(u"yyyy-MM-dd"_s);
}

// --- the service ---

QString TMaringaServico::Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const QString& Operacao, const QString& XML)
{
    const QString uri = NFSeEnderecos::Obter(u"Maringa"_s, u"Servico"_s);
    Rio->Binding.Namespace = uri;
    // The %s is left in place for the operation name, which Acao supplies at the call below.
    Rio->Binding.SOAPAction = uri + u"#%s"_s;
    Rio->Binding.RPC = true;
    Rio->URL = URL;
    // The three texts are filled in by one arg call, so a "%1" typed in a note's description
    // survives. The URI is escaped because it lands inside an attribute.
    const QString corpo = u"<ns1:%1 xmlns:ns1=\"%2\">%3</ns1:%1>"_s.arg(Operacao, TNFEXml::Escapar(uri), THTTPRIO::Parte(u"xml"_s, XML));
    QByteArray envelope;
    TWebServiceUtils::ProtegerChamadaWS([&] { envelope = Rio->Executar(Rio->Envelope(corpo).toUtf8(), Rio->Binding.Acao(Operacao)); });
    // A blank answer returns an empty text before the parser sees it, so callers must expect one.
    if (envelope.trimmed().isEmpty())
        return {};
    const TNFERespostaXML doc(envelope);
    // The wrapper is taken by position, as the first element under Body, and its name is not
    // compared with the operation.
    xmlNodePtr resposta = TNFERespostaXML::PrimeiroElemento(TNFERespostaXML::Localizar(doc.Raiz(), "Body"));
    xmlNodePtr parte = TNFERespostaXML::PrimeiroElemento(resposta);
    if (!parte)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém o resultado de %1."_s.arg(Operacao));
    return TAbrasfMensagens::TextoParte(parte);
}

QString TNFEMaringaExportacao::EnviarLote(const QString& XML)
{
    return TMaringaServico::Chamar(TWebServiceUtils::ObterHTTPRIO(), URL(), u"EnviarLoteRpsSincrono"_s, XML);
}

void TNFEMaringaExportacao::LerProtocolo(const TNFERespostaXML& Resposta)
{
    TNFEAbrasfResposta202::LerNFSe(Resposta, *FNFs, false);
    // Set after the read, so an exception in LerNFSe leaves the flag as it was.
    FNFsAtualizadas = true;
}

// --- the city ---

TNFEMaringaFactory::TNFEMaringaFactory()
{
    FNFEClass = Classe<TNFEMaringa>();
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
    FID = u"{385CAE01-ECF8-43DB-B530-61F2E6C9FE09}"_s;
    FNomeCidade = u"Maringá, PR"_s;
}
