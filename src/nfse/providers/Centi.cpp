/*
 * Issues notes through the Centi service, which returns the NFS-e in the answer to the sending
 * itself. The generator trims the ABRASF document down to a root with one RPS and writes its own
 * service block. The exporter passes the document with user and password to TCentiServico, which
 * builds the SOAP call, and then reads the notes straight from the answer. City factories derive
 * from a common one and add their identity.
 */
#include "nfse/providers/Centi.h"

#include "data/StringHelperEx.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEXml.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Abrasf202.h"

using namespace Qt::StringLiterals;

void TNFECenti::CriarParametros(TNFEParametroConfig& P)
{
    // The base call comes first because the three codes below are fetched, not created, here.
    TNFEBaseAbrasfWebservice::CriarParametros(P);
    P.CriarUsuarioWebService();
    P.CriarSenhaWebService();
    for (const char16_t* chave : {u"NFECodigoServico", u"NFECodigoCNAE", u"NFECodigoAtividade"})
        P.GetParametro(QString::fromUtf16(chave)).Requerido = true;
}

TClasseGeradorLote TNFECenti::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFECentiGeradorLote>(); }
TClasseExportacao TNFECenti::ClasseExportacao() const { return TClasseExportacao::De<TNFECentiExportacao>(); }
TClasseAssinadorLote TNFECenti::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFECentiAssinadorLote>(); }

// --- the document ---

QString TNFECentiGeradorLote::NamespaceLote() const { return u"xmlns=\"%1\""_s.arg(NFSeEnderecos::Obter(u"Centi"_s, u"Namespace"_s)); }

// Closes just the root element, as this generator opens no LoteRps or ListaRps.
void TNFECentiGeradorLote::GerarFimLote() { XML().FecharTag(TagEnvioLote()); }

void TNFECentiGeradorLote::AbrirInfRps(TNFENotaFiscal& NF)
{
    // The Id is "1", the series and the number run together: series "A" and number 25 give "1A25".
    XML().AbrirTag(u"Rps"_s + TNFEXml::Atributo(AtributoId(), TStringHelperEx::Format(u"1%s%d"_s, NF.SerieNF, NF.NumeroNF)));
}

void TNFECentiGeradorLote::GerarServico(TNFENotaFiscal& NF)
{
    // The order of the calls is the order of the elements. The three amounts must stay between the
    // opening and closing of Valores, and the rest follows as siblings.
    XML().AbrirTag(u"Servico"_s);
    XML().AbrirTag(u"Valores"_s);
    GerarValorServicos(NF);
    GerarValorIss(NF);
    GerarAliquota(NF);
    XML().FecharTag(u"Valores"_s);
    XML().AbrirFecharTag(u"IssRetido"_s, IssRetido());
    XML().AbrirFecharTag(u"ResponsavelRetencao"_s, u"1"_s);
    XML().AbrirFecharTag(u"ItemListaServico"_s, CodigoServico());
    XML().AbrirFecharTag(u"CodigoCnae"_s, FParametros.GetParametro(u"NFECodigoCNAE"_s).Valor.toString());
    XML().AbrirFecharTag(u"CodigoTributacaoMunicipio"_s, CodigoTributacaoMunicipio());
    XML().AbrirFecharTag(u"Discriminacao"_s, Discriminacao(NF));
    XML().AbrirFecharTag(u"CodigoMunicipio"_s, CodigoMunicipioPrestador());
    XML().AbrirFecharTag(u"CodigoPais"_s, u"1058"_s);
    XML().AbrirFecharTag(u"ExigibilidadeISS"_s, u"1"_s);
    // The same municipality as in CodigoMunicipio: the provider's, not the customer's.
    XML().AbrirFecharTag(u"MunicipioIncidencia"_s, CodigoMunicipioPrestador());
    XML().FecharTag(u"Servico"_s);
}

// --- the service ---

QString TCentiServico::Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, bool Homologacao, const QString& XML,
                              const QString& Usuario, const QString& Senha)
{
    const QString ns = NFSeEnderecos::Obter(u"Centi"_s, u"NamespaceServico"_s);
    const QString operacao = Operacao(Homologacao);
    Rio->Binding.Namespace = ns;
    // No separator is added between the namespace entry and the port name. In test mode the action
    // ends in "IServiceNfse/GerarNfseHomologacao" and the result part is
    // "GerarNfseHomologacaoResult".
    Rio->Binding.SOAPAction = ns + u"IServiceNfse/"_s + operacao;
    Rio->Binding.Resultado = operacao + u"Result"_s;
    Rio->Binding.Codificacao = u"utf-8"_s;
    Rio->URL = URL;
    // One arg call with all five texts fills the places in a single pass, so a "%1" inside the
    // document or password stays as it is. Chained calls would replace it.
    const QString corpo = u"<%1 xmlns=\"%2\">%3%4%5</%1>"_s.arg(operacao, TNFEXml::Escapar(ns), THTTPRIO::Parte(u"aXml"_s, XML),
                                                             THTTPRIO::Parte(u"aUsuario"_s, Usuario), THTTPRIO::Parte(u"aSenha"_s, Senha));
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = Rio->Chamar(operacao, corpo); });
    return resposta;
}

QString TNFECentiExportacao::EnviarLote(const QString& XML)
{
    const TNFEParametroConfig& p = *Parametros;
    // The test switch selects the operation's name inside Chamar; it does not alter the address
    // passed beside it.
    return TCentiServico::Chamar(CriarHTTPRIO(), URL(), p.GetParametro(u"NFEAmbienteDeTeste"_s).Valor.toBool(), XML,
                                 p.GetParametro(u"NFEUsuario"_s).Valor.toString(), p.GetParametro(u"NFESenha"_s).Valor.toString());
}

void TNFECentiExportacao::ProcessarErro(xmlNodePtr No) { FErroRetorno = TCentiServico::Erro(No); }

void TNFECentiExportacao::LerProtocolo(const TNFERespostaXML& Resposta)
{
    // The answer is read with the return reader's rules, so each note is matched by the number in
    // InfNfse itself.
    TNFECentiRetorno leitor;
    TNFEAbrasfResposta202::LerNFSe(Resposta, *FNFs, leitor);
    // Set after the reading, so an exception there leaves the notes unmarked as updated.
    FNFsAtualizadas = true;
}

// --- cities ---

TNFECentiFactory::TNFECentiFactory()
{
    FNFEClass = Classe<TNFECenti>();
    FFrameConfigClass = u"TFrameNFECentiConfig"_s;
}

TNFEAguasLindasDeGoiasFactory::TNFEAguasLindasDeGoiasFactory()
{
    // The base constructor has already set the provider class and the frame, so a city adds just
    // its id and name.
    FID = u"{606BC372-3FC3-4E0D-BF32-A7572AECD69E}"_s;
    FNomeCidade = u"Águas Lindas de Goiás, GO"_s;
}
