#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class THTTPRIO;

// The BHISS service (document/literal): each operation takes a request wrapper of two texts,
// the header document and the request document, and answers a wrapper whose outputXML is the
// answer document. SOAPAction is the service namespace, "/" and the operation.
class input
{
public:
    virtual ~input() = default;
    QString nfseCabecMsg;
    QString nfseDadosMsg;
    // The wrapper's element name in the service namespace.
    virtual QString Nome() const = 0;
};

class output
{
public:
    virtual ~output() = default;
    QString outputXML;
    virtual QString Nome() const = 0;
    // outputXML of the answer element under the envelope's Body; an envelope without it is an
    // invalid answer.
    void Ler(const QByteArray& Envelope);
};

#define ZINVO_BHISS_WRAPPER(Classe, Base)                                                                                   \
    class Classe : public Base                                                                                              \
    {                                                                                                                       \
    public:                                                                                                                 \
        QString Nome() const override { return QStringLiteral(#Classe); }                                                   \
    };

ZINVO_BHISS_WRAPPER(RecepcionarLoteRpsRequest, input)
ZINVO_BHISS_WRAPPER(ConsultarSituacaoLoteRpsRequest, input)
ZINVO_BHISS_WRAPPER(ConsultarNfsePorRpsRequest, input)
ZINVO_BHISS_WRAPPER(GerarNfseRequest, input)
ZINVO_BHISS_WRAPPER(ConsultarNfsePorFaixaRequest, input)
ZINVO_BHISS_WRAPPER(CancelarNfseRequest, input)
ZINVO_BHISS_WRAPPER(ConsultarNfseRequest, input)
ZINVO_BHISS_WRAPPER(ConsultarLoteRpsRequest, input)
ZINVO_BHISS_WRAPPER(ConsultarNfsePorRpsResponse, output)
ZINVO_BHISS_WRAPPER(ConsultarNfsePorFaixaResponse, output)
ZINVO_BHISS_WRAPPER(ConsultarSituacaoLoteRpsResponse, output)
ZINVO_BHISS_WRAPPER(GerarNfseResponse, output)
ZINVO_BHISS_WRAPPER(RecepcionarLoteRpsResponse, output)
ZINVO_BHISS_WRAPPER(CancelarNfseResponse, output)
ZINVO_BHISS_WRAPPER(ConsultarNfseResponse, output)
ZINVO_BHISS_WRAPPER(ConsultarLoteRpsResponse, output)

#undef ZINVO_BHISS_WRAPPER

class nfse
{
public:
    explicit nfse(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~nfse();

    std::unique_ptr<CancelarNfseResponse> CancelarNfse(const CancelarNfseRequest& parameters);
    std::unique_ptr<ConsultarLoteRpsResponse> ConsultarLoteRps(const ConsultarLoteRpsRequest& parameters);
    std::unique_ptr<ConsultarNfseResponse> ConsultarNfse(const ConsultarNfseRequest& parameters);
    std::unique_ptr<ConsultarNfsePorFaixaResponse> ConsultarNfsePorFaixa(const ConsultarNfsePorFaixaRequest& parameters);
    std::unique_ptr<ConsultarNfsePorRpsResponse> ConsultarNfsePorRps(const ConsultarNfsePorRpsRequest& parameters);
    std::unique_ptr<ConsultarSituacaoLoteRpsResponse> ConsultarSituacaoLoteRps(const ConsultarSituacaoLoteRpsRequest& parameters);
    std::unique_ptr<RecepcionarLoteRpsResponse> RecepcionarLoteRps(const RecepcionarLoteRpsRequest& parameters);
    std::unique_ptr<GerarNfseResponse> GerarNfse(const GerarNfseRequest& parameters);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    template <class Resposta>
    std::unique_ptr<Resposta> chamar(const QString& Operacao, const input& Pedido);

    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

// The service bound to the caller (a new one when none is given). With UseWSDL the service and
// port names are set and the address's "?wsdl" is dropped; an empty address is [BHISS]
// EnderecoServico.
std::unique_ptr<nfse> Getnfse(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

// The header document of every call.
QString CabecalhoBHISS();
