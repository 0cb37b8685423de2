#include "nfse/providers/GoianiaWSClient.h"

#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

NFSeSoap::NFSeSoap(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

NFSeSoap::~NFSeSoap() = default;

QString NFSeSoap::chamar(const QString& Operacao, const QString& ArquivoXML)
{
    return FHTTPRIO->ChamarDocumentoResult(Operacao, u"ArquivoXML"_s, ArquivoXML);
}

QString NFSeSoap::GerarNfse(const QString& ArquivoXML) { return chamar(u"GerarNfse"_s, ArquivoXML); }
QString NFSeSoap::ConsultarNfseRps(const QString& ArquivoXML) { return chamar(u"ConsultarNfseRps"_s, ArquivoXML); }

std::unique_ptr<NFSeSoap> GetNFSeSoap(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    TSOAPBinding& b = HTTPRIO->Binding;
    b.Namespace = NFSeEnderecos::Obter(u"Goiania"_s, u"NamespaceServico"_s);
    b.SOAPAction = b.Namespace + u"%s"_s;
    b.RPC = false;
    b.EnderecoPadrao = NFSeEnderecos::Obter(u"Goiania"_s, u"EnderecoServico"_s);
    HTTPRIO->DefinirEndereco(UseWSDL, Addr, u"NFSe"_s, u"NFSeSoap"_s);
    return std::make_unique<NFSeSoap>(std::move(HTTPRIO));
}
