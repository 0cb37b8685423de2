/*
 * Adapts the ABRASF provider to Contagem, overriding only where the city differs: the checks on
 * the taker, the document of a foreign party, the addresses and the calls. Sending goes to the
 * Geracao port and the queries to the Consultas port, both through TContagemServico::Chamar, which
 * sets up the caller, sends the XML and returns the answer's text.
 */
#include "nfse/providers/Contagem.h"

#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/NFEValidacao.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

namespace {
// The document the city takes in place of a foreign party's CNPJ.
constexpr auto kDocumentoExterior = u"EST000001";
} // namespace

// --- the provider ---

TClasseGeradorLote TNFEContagem::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEContagemGeradorLote>(); }
TClasseExportacao TNFEContagem::ClasseExportacao() const { return TClasseExportacao::De<TNFEContagemExportacao>(); }
TClasseRetorno TNFEContagem::ClasseRetorno() const { return TClasseRetorno::De<TNFEContagemRetorno>(); }
// The base signer is used as it stands, while the other three classes are Contagem's own.
TClasseAssinadorLote TNFEContagem::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEBaseAssinadorLote>(); }

// Adds to the ABRASF checks, which run first. The document is checked for every taker; street,
// number and district only for a legal person.
void TNFEContagem::ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF)
{
    TNFEBaseAbrasf::ValidarNotaFiscalAbrasf(NF);
    TNFEValidacaoTomador::Validar(NF, cCPF_CNPJ);
    if (NF.Tomador().IsPessoaJuridica())
        TNFEValidacaoTomador::Validar(NF, cEndereco | cEnderecoNumero | cBairro);
}

// --- the batch ---

void TNFEContagemGeradorLote::GerarCpfCnpj(const TNFEPessoa& Pessoa)
{
    // Estrangeiro is tested first, so a foreign natural person also goes out under Cnpj, with
    // EST000001, and the person's own document is not sent.
    XML().AbrirTag(u"CpfCnpj"_s);
    if (Pessoa.Estrangeiro)
        XML().AbrirFecharTag(u"Cnpj"_s, QString::fromUtf16(kDocumentoExterior));
    else
        XML().AbrirFecharTag(Pessoa.IsPessoaFisica() ? u"Cpf"_s : u"Cnpj"_s, DocumentoPessoa(Pessoa));
    XML().FecharTag(u"CpfCnpj"_s);
}

// A foreign taker counts as identified whatever the base would say, since GerarCpfCnpj always has
// the fixed document to write.
bool TNFEContagemGeradorLote::PossuiIdentificacaoTomador(const TNFETomador& Tomador) const
{
    return Tomador.Estrangeiro || TNFEABrasfGeradorLote::PossuiIdentificacaoTomador(Tomador);
}

// --- the services ---

const TContagemServico::TPorta TContagemServico::Geracao{u"INFSEGeracao", u"EnderecoGeracao"};
// The second text is the name of a setting, not an address; Endereco looks it up under Contagem.
const TContagemServico::TPorta TContagemServico::Consultas{u"INFSEConsultas", u"EnderecoConsultas"};

QString TContagemServico::Endereco(const TPorta& Porta)
{
    return NFSeEnderecos::Obter(u"Contagem"_s, QString::fromUtf16(Porta.Endereco));
}

// Joins namespace, port, slash and operation, ending for example in
// INFSEGeracao/RecepcionarLoteRps. Nothing is put between namespace and port, so any separator
// there has to come from the setting.
QString TContagemServico::Acao(const TPorta& Porta, const QString& Operacao)
{
    return NFSeEnderecos::Obter(u"Contagem"_s, u"Namespace"_s) + QString::fromUtf16(Porta.Nome) + u'/' + Operacao;
}

// Takes over the caller object, which lives for this one call. The binding and the URL must be set
// before ChamarDocumento uses them.
QString TContagemServico::Chamar(std::unique_ptr<THTTPRIO> Rio, const TPorta& Porta, const QString& Operacao, const QString& XML)
{
    Rio->Binding.Namespace = NFSeEnderecos::Obter(u"Contagem"_s, u"Namespace"_s);
    Rio->Binding.SOAPAction = Acao(Porta, Operacao);
    // The answer's element is named after the operation, such as ConsultarLoteRpsResult.
    Rio->Binding.Resultado = Operacao + u"Result"_s;
    Rio->URL = Endereco(Porta);
    QString resposta;
    // The answer is declared outside the lambda and captured by reference, so it outlives the
    // protected call.
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = Rio->ChamarDocumento(Operacao, u"xmlEnvio"_s, XML); });
    return resposta;
}

// The fixed address stands for the one no setting holds, also in the messages.
QString TNFEContagemExportacao::GetURL() const { return TContagemServico::Endereco(TContagemServico::Geracao); }

QString TNFEContagemExportacao::EnviarLote(const QString& XML)
{
    return TContagemServico::Chamar(CriarHTTPRIO(), TContagemServico::Geracao, u"RecepcionarLoteRps"_s, XML);
}

QString TNFEContagemRetorno::GetURL() const { return TContagemServico::Endereco(TContagemServico::Consultas); }

QString TNFEContagemRetorno::ConsultarSituacaoLoteRps(const QString& XML)
{
    // This answer passes through RespostaNaoVazia; the one of ConsultarLoteRps is returned as it
    // came.
    return RespostaNaoVazia(TContagemServico::Chamar(CriarHTTPRIO(), TContagemServico::Consultas, u"ConsultarSituacaoLoteRps"_s, XML));
}

QString TNFEContagemRetorno::ConsultarLoteRps(const QString& XML)
{
    return TContagemServico::Chamar(CriarHTTPRIO(), TContagemServico::Consultas, u"ConsultarLoteRps"_s, XML);
}

// Hands the caller a new reader on each call, an object and not a class reference as the name
// suggests.
std::unique_ptr<TNFEAbrasfSituacaoLoteXML> TNFEContagemRetorno::ClasseSituacaoLoteXML() const
{
    return std::make_unique<TNFEContagemSituacaoLoteXML>();
}

// --- the city ---

TNFEContagemFactory::TNFEContagemFactory()
{
    FID = u"{F0151579-2B92-4A13-B544-041DE25D815A}"_s;
    FNomeCidade = u"Contagem, MG"_s;
    FNFEClass = Classe<TNFEContagem>();
    // The configuration frame is given by name, as text, so the compiler does not notice if the
    // class is renamed.
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
}
