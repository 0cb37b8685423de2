#include "nfse/providers/GoianiaWSClient.h"

#include "nfse/NFEXml.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

NFSeSoap::NFSeSoap(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

NFSeSoap::~NFSeSoap() = default;

QString NFSeSoap::chamar(const QString& Operacao, const QString& ArquivoXML)
{
    FHTTPRIO->Binding.Resultado = Operacao + u"Result"_s;
    const QString corpo = u"<%1 xmlns=\"%2\">%3</%1>"_s.arg(Operacao, TNFEXml::Escapar(FHTTPRIO->Binding.Namespace),
                                                           THTTPRIO::Parte(u"ArquivoXML"_s, ArquivoXML));
    return FHTTPRIO->Chamar(Operacao, corpo);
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
    QString endereco = Addr.isEmpty() ? b.EnderecoPadrao : Addr;
    if (UseWSDL) {
        b.Servico = u"NFSe"_s;
        b.Porta = u"NFSeSoap"_s;
        if (endereco.endsWith(u"?wsdl"_s, Qt::CaseInsensitive))
            endereco.chop(5);
    }
    HTTPRIO->URL = endereco;
    return std::make_unique<NFSeSoap>(std::move(HTTPRIO));
}
