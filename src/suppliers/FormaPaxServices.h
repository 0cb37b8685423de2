#pragma once

#include "suppliers/LeitorForma.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class THTTPRIO;

namespace Forma {

// The service's namespace and default host; tests point the host at a peer of theirs.
struct TEnderecoForma
{
    static QString Namespace();
    static QString HostPadrao();
    static void DefinirHostPadrao(const QString& Host); // empty: the operator's own
};

// The SOAP port of the service: every operation answers one JSON text.
class PaxServicesSoap
{
public:
    explicit PaxServicesSoap(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~PaxServicesSoap();

    QString GetPaxData(int paxId, const QString& key, const QString& token);
    QString GetPaxResponsibleData(int paxId, const QString& key, const QString& token);
    QString GetTravelData(int paxId, const QString& key, const QString& token);
    QString GetPaymentData(int preCheckinId, const QString& key, const QString& token);
    QString GetAgencyPaxData(const QString& key, const QString& token, const QDateTime& buyStartDate,
                             const QDateTime& buyEndDate);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    QString Chamar(const QString& Operacao, const QString& Filhos);

    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

// A call of the service: validation errors pass; a failure whose text names a server
// "Exception" shows the operator's own message, any other its text, after the caller's prefix.
void TratarErroWebService(const std::exception& E);
void ProtegerChamadaWS(const std::function<void()>& Proc);

// The passenger id text as paxId; a text that is not a whole number raises EConvertError.
int PaxId(const QString& IdPassageiro);

} // namespace Forma

// The service at Addr (empty: plain HTTP on the operator's host, "/PaxServices.asmx"), called
// through HTTPRIO or, without one, a caller of its own.
std::unique_ptr<Forma::PaxServicesSoap> GetPaxServicesSoap(bool UseWSDL = false, const QString& Addr = QString(),
                                                           std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);
