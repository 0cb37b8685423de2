/*
 * Asks the city about a delivered batch in two steps and hands the answers to two XML readers. The
 * base class first settles the protocol; the situation query then decides whether the batch query
 * is sent at all, and the batch answer updates the notes. Both queries come from MontarConsulta
 * and differ in root tag and namespace. Descendants change the services, namespaces, prefix,
 * signature and readers through virtual methods.
 */
#include "nfse/NFEBaseRetornoAbrasf.h"

#include "data/ValidationError.h"
#include "nfse/NFEAssinadorXML.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf(TNFEPrestador& Prestador) : TNFEBaseRetorno(Prestador) {}

TNFEBaseRetornoAbrasf::~TNFEBaseRetornoAbrasf() = default;

TNFEAbrasfRetornoXML& TNFEBaseRetornoAbrasf::RetornoXML()
{
    if (!FRetornoXML)
        FRetornoXML = ClasseRetornoXML();
    return *FRetornoXML;
}

TNFEAbrasfSituacaoLoteXML& TNFEBaseRetornoAbrasf::SituacaoLoteXML()
{
    if (!FSituacaoLoteXML)
        FSituacaoLoteXML = ClasseSituacaoLoteXML();
    return *FSituacaoLoteXML;
}

std::unique_ptr<TNFEAbrasfRetornoXML> TNFEBaseRetornoAbrasf::ClasseRetornoXML() const
{
    return std::make_unique<TNFEAbrasfRetornoXML>();
}

std::unique_ptr<TNFEAbrasfSituacaoLoteXML> TNFEBaseRetornoAbrasf::ClasseSituacaoLoteXML() const
{
    return std::make_unique<TNFEAbrasfSituacaoLoteXML>();
}

QString TNFEBaseRetornoAbrasf::NamespaceConsultaLote() const
{
    return u"xmlns=\"%1\""_s.arg(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace1.00"_s));
}

QString TNFEBaseRetornoAbrasf::NamespaceConsultaSituacao() const { return NamespaceConsultaLote(); }

QString TNFEBaseRetornoAbrasf::AssinarConsulta(const QString& XML) { return AssinadorXML().AssinarXML(XML); }

void TNFEBaseRetornoAbrasf::GerarDocumentoPrestador()
{
    // The tag follows the kind of company: "Cpf" for a natural person, "Cnpj" otherwise.
    FXML.AbrirFecharTag(FPrestador.IsPessoaFisica() ? u"Cpf"_s : u"Cnpj"_s, FPrestador.CPF_CNPJ());
}

QString TNFEBaseRetornoAbrasf::MontarConsulta(const QString& Raiz, const QString& Namespace)
{
    // FXML writes into FArquivo, so the lines of the preceding query must go first or they would
    // be sent again in this one.
    FArquivo.clear();
    FXML.Namespace = Namespace;
    FXML.AbrirTag(Raiz);
    // The namespace is set just while the root opens, so it is not in force for the inner tags.
    FXML.Namespace.clear();
    FXML.AbrirTag(u"Prestador"_s);
    // The prefix covers the fields inside Prestador and is cleared before its closing tag, which
    // has to match the opening one.
    FXML.PrefixoTag = PrefixoPrestador();
    GerarDocumentoPrestador();
    FXML.AbrirFecharTag(u"InscricaoMunicipal"_s, FPrestador.InscricaoMunicipal());
    FXML.PrefixoTag.clear();
    FXML.FecharTag(u"Prestador"_s);
    FXML.AbrirFecharTag(u"Protocolo"_s, FProtocolo);
    FXML.FecharTag(Raiz);
    // Signing comes last, over the complete text with its declaration, joined without line breaks.
    return AssinarConsulta(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + FArquivo.join(QString()));
}

QString TNFEBaseRetornoAbrasf::MontarConsultaLote() { return MontarConsulta(u"ConsultarLoteRpsEnvio"_s, NamespaceConsultaLote()); }

bool TNFEBaseRetornoAbrasf::ConsultarSituacaoLote()
{
    const QString consulta = MontarConsulta(u"ConsultarSituacaoLoteRpsEnvio"_s, NamespaceConsultaSituacao());
    TWebServiceUtils::Registrar(u"XML Consulta Situacao Lote:"_s, consulta);
    const QString resposta = ConsultarSituacaoLoteRps(consulta);
    TWebServiceUtils::Registrar(u"Retorno Situação Lote:"_s, resposta);
    return SituacaoLoteXML().ProcessarSituacaoLote(resposta, *FNFs);
}

void TNFEBaseRetornoAbrasf::Processar(TListaNotasFiscais& NFs)
{
    // Must run first: it fills FProtocolo, which both queries carry, and FNFs, which the situation
    // reader receives.
    TNFEBaseRetorno::Processar(NFs);
    if (!ConsultarSituacaoLote())
        return;
    const QString consulta = MontarConsultaLote();
    TWebServiceUtils::Registrar(u"XML Consulta Lote:"_s, consulta);
    const QString resposta = ConsultarLoteRps(consulta);
    TWebServiceUtils::Registrar(u"Retorno Lote:"_s, resposta);
    // Copied on each run because the reader is kept between runs while the caller may change the
    // setting.
    RetornoXML().DeveGravarXML = DeveGravarXML;
    RetornoXML().ProcessarXMLRetorno(RespostaNaoVazia(resposta), NFs);
}

QString TNFEBaseRetornoAbrasf::RespostaNaoVazia(const QString& Resposta) const
{
    // Blanks alone count as empty, but an accepted answer is returned untrimmed.
    if (Resposta.trimmed().isEmpty())
        throw EValidationError(u"O xml de resposta não pode estar vazio para o web service:\r\n%1"_s.arg(URL()));
    return Resposta;
}
