#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class THTTPRIO;

namespace Schultz {

// The service's target namespace and default host; tests point the host at a peer of theirs.
struct TEnderecoSchultz
{
    static QString Namespace();
    static QString HostPadrao();
    static void DefinirHostPadrao(const QString& Host); // empty: the operator's own
    // Plain HTTP on the default host, "/webservice/ws.asmx".
    static QString EnderecoPadrao();
};

// Raw XML of a result: the result element's one child element as a document of its own; no
// value when the element is absent, empty or holds more than one node (blank text aside).
using TXMLData = std::optional<QByteArray>;

// The SOAP 1.2 port of the service; of its operations the program calls only the orders of a
// period.
class WSSoap
{
public:
    explicit WSSoap(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~WSSoap();

    TXMLData ConsultaPedidosPeriodo(int idSite, const QString& idWS, const QString& DataInicio, const QString& DataFim);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

    // The one child element of the result element of an answer envelope, as XML text.
    static TXMLData ResultadoXML(const QByteArray& Resposta, const char* Resultado);

private:
    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

} // namespace Schultz

// The service at Addr (empty: the default address), called through HTTPRIO or, without one, a
// caller of its own. With UseWSDL the description's service and port are named; our caller reads
// no description.
std::unique_ptr<Schultz::WSSoap> GetWSSoap(bool UseWSDL = false, const QString& Addr = QString(),
                                           std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);
