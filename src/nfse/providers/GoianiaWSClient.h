#pragma once

#include <QString>

#include <memory>

class THTTPRIO;

// The Goiânia service (document style): the RPS document as the text ArquivoXML, the answer
// document as the text of "<operation>Result". SOAPAction is the service namespace followed by
// the operation, with no separator.
class NFSeSoap
{
public:
    explicit NFSeSoap(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~NFSeSoap();

    QString GerarNfse(const QString& ArquivoXML);
    QString ConsultarNfseRps(const QString& ArquivoXML);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    QString chamar(const QString& Operacao, const QString& ArquivoXML);

    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

// The service bound to the caller (a new one when none is given). With UseWSDL the service and
// port names are set and the address's "?wsdl" is dropped; an empty address is [Goiania]
// EnderecoServico.
std::unique_ptr<NFSeSoap> GetNFSeSoap(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);
