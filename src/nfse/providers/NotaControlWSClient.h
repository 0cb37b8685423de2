#pragma once

#include <QString>

#include <memory>

class THTTPRIO;

// The ISSNet service (document style): every operation takes the request document as the text
// `xml` and answers the answer document as the text of `<operation>Result`. SOAPAction is the
// service namespace, "/" and the operation.
class ServicosSoap
{
public:
    explicit ServicosSoap(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~ServicosSoap();

    QString RecepcionarLoteRps(const QString& xml);
    QString ConsultaSituacaoLoteRPS(const QString& xml);
    QString ConsultarSituacaoLoteRPS(const QString& xml);
    QString ConsultaNFSePorRPS(const QString& xml);
    QString ConsultarNFSePorRPS(const QString& xml);
    QString ConsultarLoteRps(const QString& xml);
    QString ConsultarNfse(const QString& xml);
    QString ConsultarUrlVisualizacaoNfse(const QString& xml);
    QString ConsultarUrlVisualizacaoNfseSerie(const QString& xml);
    QString CancelarNfse(const QString& xml);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    QString chamar(const QString& Operacao, const QString& xml);

    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

// The service bound to the caller (a new one when none is given). With UseWSDL the service and
// port names are set and the address's "?wsdl" is dropped; an empty address is the
// homologation endpoint ([ISSNet] EnderecoServico).
std::unique_ptr<ServicosSoap> GetServicosSoap(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);
