/*
 * Issues and cancels NFS-e for a family of cities that share one GovDigital service. The provider
 * hands out the classes for each stage: the generator shapes the batch, the signer signs it, and
 * the export and cancellation classes send the text with the same header and namespace. The batch
 * call is synchronous, so its answer already updates the notes and no later query is needed to
 * read them. The city factories at the end differ only in id and name.
 */
#include "nfse/providers/GovDigital.h"

#include "data/StringHelperEx.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEXml.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Abrasf202.h"
#include "nfse/providers/AbrasfMensagens.h"

using namespace Qt::StringLiterals;

TClasseGeradorLote TNFEGovDigital::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEGovDigitalGeradorLote>(); }
TClasseExportacao TNFEGovDigital::ClasseExportacao() const { return TClasseExportacao::De<TNFEGovDigitalExportacao>(); }
TClasseAssinadorLote TNFEGovDigital::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEGobDigitalAssinadorLote>(); }
TClasseCancelamento TNFEGovDigital::ClasseCancelamento() const { return TClasseCancelamento::De<TNFEGovDigitalCancelamento>(); }

// --- the batch ---

void TNFEGovDigitalGeradorLote::AbrirRps(TNFENotaFiscal& NF)
{
    // Both tags stay open here, and AbrirInfRps then opens a second Rps inside them, giving Rps >
    // InfDeclaracaoPrestacaoServico > Rps.
    XML().AbrirTag(u"Rps"_s);
    // Built from the RPS number and series. It must sit on InfDeclaracaoPrestacaoServico, because
    // that is the tag the signer names in TagsAssinarPorID.
    const QString id = TStringHelperEx::Format(FormatoIdRps(), NF.NumeroNF, NF.SerieNF);
    XML().AbrirTag(u"InfDeclaracaoPrestacaoServico"_s + TNFEXml::Atributo(AtributoId(), id));
}

void TNFEGovDigitalGeradorLote::AbrirInfRps(TNFENotaFiscal&) { XML().AbrirTag(u"Rps"_s); }

QString TNFEGovDigitalGeradorLote::DataEmissaoRps(const TNFENotaFiscal& NF) const
{
    // The time of day is dropped: 5 March 2024 14:30 becomes "2024-03-05".
    return NF.DataEmissao.date().toString(u"yyyy-MM-dd"_s);
}

// --- signing ---

void TNFEGobDigitalAssinadorLote::AssinarLoteCancelamento(TNFELote& Lote)
{
    // The signer works on one text, so the lines are joined, signed and split again; the batch
    // keeps its list form with the signed content in place of the old.
    Lote.Lote() = AssinarTag(u"InfPedidoCancelamento"_s, Lote.Lote().join(u'\n')).split(u'\n');
}

// --- the service ---

QString TGovDigitalServico::Cabecalho()
{
    // The default namespace is the XML signature one, so the header's own elements need the ns2
    // prefix. The version appears twice and has to agree with the generator's VersaoLayout,
    // "2.01".
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><ns2:cabecalho versao=\"2.01\" xmlns=\"%1\" xmlns:ns2=\"%2\">\t<ns2:versaoDados>2.01</ns2:versaoDados></ns2:cabecalho>"_s
        .arg(NFSeEnderecos::Obter(u"XMLDSig"_s, u"Namespace"_s), NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s));
}

QString TGovDigitalServico::Namespace() { return NFSeEnderecos::Obter(u"GovDigital"_s, u"NamespaceServico"_s); }

QString TNFEGovDigitalExportacao::EnviarLote(const QString& XML)
{
    // The operation has to match the generator's TagEnvioLote, which wraps the batch as a
    // synchronous request.
    return TAbrasfMensagens::Chamar(CriarHTTPRIO(), URL(), TGovDigitalServico::Namespace(), u"RecepcionarLoteRpsSincrono"_s,
                                    TGovDigitalServico::Cabecalho(), XML);
}

xmlNodePtr TNFEGovDigitalExportacao::ObterNoErro(const TNFERespostaXML& Resposta) { return TGovDigitalServico::NoErro(Resposta); }

void TNFEGovDigitalExportacao::LerProtocolo(const TNFERespostaXML& Resposta)
{
    // There is no protocol to keep: the answer holds the NFS-e themselves, so they are read
    // straight into the notes being exported.
    TNFEAbrasfResposta202::LerNFSe(Resposta, *FNFs, false);
    // Records that the notes already have their result from this answer.
    FNFsAtualizadas = true;
}

QString TNFEGovDigitalCancelamento::EnviarCancelamento(const QString& XML)
{
    return TAbrasfMensagens::Chamar(CriarHTTPRIO(), URL(), TGovDigitalServico::Namespace(), u"CancelarNfse"_s,
                                    TGovDigitalServico::Cabecalho(), XML);
}

// --- cities ---

TNFEGovDigitalFactory::TNFEGovDigitalFactory(const QString& ID, const QString& NomeCidade)
{
    FNFEClass = Classe<TNFEGovDigital>();
    // The frame is given by name as text, so the compiler will not notice if that class is
    // renamed.
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
    FID = ID;
    FNomeCidade = NomeCidade;
}

// One provider class serves all these cities, so a change made in TNFEGovDigital for one of them
// reaches the others; only the id and the name belong to a single city.
TNFEGuaxupeFactory::TNFEGuaxupeFactory() : TNFEGovDigitalFactory(u"{13151BC0-6E92-4917-A5CE-4ECCD83339AB}"_s, u"Guaxupé, MG"_s) {}
TNFEItajubaFactory::TNFEItajubaFactory() : TNFEGovDigitalFactory(u"{5C00289D-61C2-4C30-AA52-C562CCC9200B}"_s, u"Itajubá, MG"_s) {}
TNFEPocosDeCaldasFactory::TNFEPocosDeCaldasFactory() : TNFEGovDigitalFactory(u"{67DCAF69-561A-4F02-B273-852F30FE3EA7}"_s, u"Poços de Caldas, MG"_s) {}
TNFEParacatuFactory::TNFEParacatuFactory() : TNFEGovDigitalFactory(u"{E7AA1A66-0993-4789-B28E-32A6BC082AE3}"_s, u"Paracatu, MG"_s) {}
TNFEDivinopolisFactory::TNFEDivinopolisFactory() : TNFEGovDigitalFactory(u"{AAF63AE0-91E3-4EA8-B427-777D97953ADD}"_s, u"Divinópolis, MG"_s) {}
TNFEPrataFactory::TNFEPrataFactory() : TNFEGovDigitalFactory(u"{ADD0DE11-2BEB-4AF1-9FE8-C98C2730A30F}"_s, u"Prata, MG"_s) {}
TNFESaoJoseDaLapaFactory::TNFESaoJoseDaLapaFactory() : TNFEGovDigitalFactory(u"{5B19E344-102C-4C51-A84F-7307E922B817}"_s, u"São José da Lapa, MG"_s) {}
TNFEPedroLeopoldoFactory::TNFEPedroLeopoldoFactory() : TNFEGovDigitalFactory(u"{DC372958-721A-4100-98D1-F107B52A3C81}"_s, u"Pedro Leopoldo, MG"_s) {}
TNFETeixeiraDeFreitasFactory::TNFETeixeiraDeFreitasFactory() : TNFEGovDigitalFactory(u"{06342951-F2C7-4A0E-A8EA-EEA546FC58C8}"_s, u"Teixeira de Freitas, BA"_s) {}
TNFETeofiloOtoniFactory::TNFETeofiloOtoniFactory() : TNFEGovDigitalFactory(u"{13920F65-821B-4B5E-AC1F-D10A8D74B065}"_s, u"Teófilo Otoni, MG"_s) {}
TNFEBeloOrienteFactory::TNFEBeloOrienteFactory() : TNFEGovDigitalFactory(u"{F7A66D4C-B7FC-42C0-B1C7-E731129A23A8}"_s, u"Belo Oriente, MG"_s) {}
TNFEAraguariFactory::TNFEAraguariFactory() : TNFEGovDigitalFactory(u"{31780BFD-4967-4EC7-9787-CEE7F7C63368}"_s, u"Araguari, MG"_s) {}
TNFEBragancaPaulistaFactory::TNFEBragancaPaulistaFactory() : TNFEGovDigitalFactory(u"{82917A7F-5DA7-4D5D-83E9-F6D9BECC61D1}"_s, u"Bragança Paulista, SP"_s) {}
TNFEUnaiFactory::TNFEUnaiFactory() : TNFEGovDigitalFactory(u"{5A13471D-7AF9-4333-A657-494AAFD242D3}"_s, u"Unaí, MG"_s) {}
TNFELavrasFactory::TNFELavrasFactory() : TNFEGovDigitalFactory(u"{2DAB2967-A873-4E6A-864D-5A58BC96ACC0}"_s, u"Lavras, MG"_s) {}
TNFEVargemGrandePaulistaFactory::TNFEVargemGrandePaulistaFactory() : TNFEGovDigitalFactory(u"{9DDFE068-2021-4645-8878-EA55119892E3}"_s, u"Vargem Grande Paulista, SP"_s) {}
