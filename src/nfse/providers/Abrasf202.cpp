/*
 * Builds, signs and reads the ABRASF 2.02 synchronous batch, whose answer already carries the
 * issued NFS-e. The generator overrides reshape the inherited layout around
 * InfDeclaracaoPrestacaoServico, the element the signer then looks up by tag. The export step
 * hands the answer to TNFEAbrasfResposta202, which either finds a refusal or fills the notes.
 */
#include "nfse/providers/Abrasf202.h"

#include "data/StringHelperEx.h"
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFSeEnderecos.h"

using namespace Qt::StringLiterals;

namespace {

QString namespaceAbrasf202() { return NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s); }

} // namespace

void TNFEAbrasf202::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasf::CriarParametros(P);
    P.CriarURLWebService();
    P.GetParametro(u"NFECodigoCNAE"_s).Requerido = true;
}

TClasseGeradorLote TNFEAbrasf202::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEAbrasfGeradorLote202>(); }
TClasseAssinadorLote TNFEAbrasf202::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEAbrasfAssinadorLote202>(); }

// --- the batch ---

QString TNFEAbrasfGeradorLote202::NamespaceLote() const
{
    return u"xmlns=\"%1\" xmlns:xsd=\"%2\" xmlns:xsi=\"%3\""_s.arg(
        namespaceAbrasf202(), NFSeEnderecos::Obter(u"XMLSchema"_s, u"Namespace"_s),
        NFSeEnderecos::Obter(u"XMLSchema"_s, u"NamespaceInstancia"_s));
}

QString TNFEAbrasfGeradorLote202::NamespaceCancelamento() const { return u"xmlns=\"%1\""_s.arg(namespaceAbrasf202()); }

QString TNFEAbrasfGeradorLote202::IdLote() const
{
    return TStringHelperEx::Format(u"Lote%s%s"_s, FPrestador.CPF_CNPJ(), FPrestador.InscricaoMunicipal());
}

// Opens two levels, the outer Rps and the declaration with its id; AbrirInfRps then opens a
// second, inner Rps. Number 101 with series "A" gives the id "Rps101A1".
void TNFEAbrasfGeradorLote202::AbrirRps(TNFENotaFiscal& NF)
{
    AbrirTagComNamespace(u"Rps"_s, u"xmlns=\"%1\""_s.arg(namespaceAbrasf202()));
    const QString id = TStringHelperEx::Format(FormatoIdRps(), NF.NumeroNF, NF.SerieNF);
    XML().AbrirTag(u"InfDeclaracaoPrestacaoServico"_s + TNFEXml::Atributo(AtributoId(), id));
}

void TNFEAbrasfGeradorLote202::AbrirInfRps(TNFENotaFiscal&) { XML().AbrirTag(u"Rps"_s); }

void TNFEAbrasfGeradorLote202::GerarCompetencia(TNFENotaFiscal& NF)
{
    XML().AbrirFecharTag(u"Competencia"_s, DataEmissaoRps(NF));
}

// The rate comes from the provider, so it is the same for every note of the batch.
QString TNFEAbrasfGeradorLote202::TextoAliquota() const { return FormatarValor(FPrestador.AliquotaISS); }

// Drops the time of day; Competencia uses this same text, so both dates agree.
QString TNFEAbrasfGeradorLote202::DataEmissaoRps(const TNFENotaFiscal& NF) const
{
    return NF.DataEmissao.date().toString(u"yyyy-MM-dd"_s);
}

// --- signing ---

void TNFEAbrasfAssinadorLote202::AssinarLoteCancelamento(TNFELote& Lote)
{
    // The element can span several lines, so the batch is joined into one text for signing and
    // split again afterwards.
    Lote.Lote() = AssinarTag(u"InfPedidoCancelamento"_s, Lote.Lote().join(u'\n')).split(u'\n');
}

// --- the answer ---

xmlNodePtr TNFEAbrasfExportacao202::ObterNoErro(const TNFERespostaXML& Resposta) { return TNFEAbrasfResposta202::NoErro(Resposta); }

void TNFEAbrasfExportacao202::ProcessarErro(xmlNodePtr No) { FErroRetorno = TNFEAbrasfResposta202::MensagemErro(No); }

void TNFEAbrasfExportacao202::LerProtocolo(const TNFERespostaXML& Resposta)
{
    TNFEAbrasfResposta202::LerNFSe(Resposta, *FNFs, false);
    // Set after the reading, so an exception in LerNFSe leaves the flag untouched.
    FNFsAtualizadas = true;
}
