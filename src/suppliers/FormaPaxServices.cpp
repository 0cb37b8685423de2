/*
 * Calls the PaxServices operations over SOAP. GetPaxServicesSoap fills in the caller's binding and
 * address and gives the caller to a PaxServicesSoap, whose operations turn their arguments into
 * XML parts and go through Chamar; the answer comes back as text, unparsed. The default host is
 * one value shared by the whole process and read when a port is created, so changing it later does
 * not move an existing port.
 */
#include "suppliers/FormaPaxServices.h"

#include "nfse/NFEXml.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Exception.h"
#include "suppliers/ValorPadraoServico.h"

using namespace Qt::StringLiterals;

namespace {

// Values of the service's description.
const char16_t kNamespaceForma[] = u"http://www.formaturismo.com.br/";
const char16_t kHostForma[] = u"ws.formaturismo.com.br";
const char16_t kCaminhoForma[] = u"/PaxServices.asmx";

// The static is built on first use, so the host can be asked for during the start-up of other
// static objects. HostPadrao and DefinirHostPadrao work on this same instance.
TValorPadraoServico& hostForma()
{
    static TValorPadraoServico h(kHostForma);
    return h;
}

QString parteForma(const char16_t* Nome, const QString& Valor) { return THTTPRIO::Parte(QString::fromUtf16(Nome), Valor); }

// xs:dateTime of a local date-time without offset, as the service's runtime reads it.
QString dataHoraXSForma(const QDateTime& Valor) { return Valor.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s); }

} // namespace

namespace Forma {

QString TEnderecoForma::Namespace() { return QString::fromUtf16(kNamespaceForma); }

QString TEnderecoForma::HostPadrao() { return hostForma().Valor(); }

void TEnderecoForma::DefinirHostPadrao(const QString& Host) { hostForma().Definir(Host); }

PaxServicesSoap::PaxServicesSoap(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}
PaxServicesSoap::~PaxServicesSoap() = default;

// One caller serves all the operations, so the expected result element is set again before each
// call: GetPaxData waits for GetPaxDataResult.
QString PaxServicesSoap::Chamar(const QString& Operacao, const QString& Filhos)
{
    // Every element of the request is of the service's namespace: the wrapper declares it as
    // the default one for its children.
    FHTTPRIO->Binding.Resultado = Operacao + u"Result"_s;
    // The three texts are replaced in a single pass, so a "%1" inside a key or token stays as it
    // is. Filhos is already XML and must not be escaped here.
    const QString corpo = u"<%1 xmlns=\"%2\">%3</%1>"_s.arg(Operacao, TNFEXml::Escapar(FHTTPRIO->Binding.Namespace), Filhos);
    return FHTTPRIO->Chamar(Operacao, corpo);
}

QString PaxServicesSoap::GetPaxData(int paxId, const QString& key, const QString& token)
{
    return Chamar(u"GetPaxData"_s, parteForma(u"paxId", QString::number(paxId)) + parteForma(u"key", key) + parteForma(u"token", token));
}

QString PaxServicesSoap::GetPaxResponsibleData(int paxId, const QString& key, const QString& token)
{
    return Chamar(u"GetPaxResponsibleData"_s, parteForma(u"paxId", QString::number(paxId)) + parteForma(u"key", key) + parteForma(u"token", token));
}

QString PaxServicesSoap::GetTravelData(int paxId, const QString& key, const QString& token)
{
    return Chamar(u"GetTravelData"_s, parteForma(u"paxId", QString::number(paxId)) + parteForma(u"key", key) + parteForma(u"token", token));
}

QString PaxServicesSoap::GetPaymentData(int preCheckinId, const QString& key, const QString& token)
{
    return Chamar(u"GetPaymentData"_s,
                  parteForma(u"preCheckinId", QString::number(preCheckinId)) + parteForma(u"key", key) + parteForma(u"token", token));
}

QString PaxServicesSoap::GetAgencyPaxData(const QString& key, const QString& token, const QDateTime& buyStartDate,
                                          const QDateTime& buyEndDate)
{
    // The clock time goes out as it stands, without its zone: midnight of 5 March 2024 becomes
    // 2024-03-05T00:00:00. An invalid date-time formats to an empty text.
    return Chamar(u"GetAgencyPaxData"_s, parteForma(u"key", key) + parteForma(u"token", token) +
                                             parteForma(u"buyStartDate", dataHoraXSForma(buyStartDate)) +
                                             parteForma(u"buyEndDate", dataHoraXSForma(buyEndDate)));
}

void TratarErroWebService(const std::exception& E)
{
    const auto* x = dynamic_cast<const Exception*>(&E);
    const QString mensagem = x ? x->message() : QString::fromLocal8Bit(E.what());
    // The match is case sensitive. Without the word this returns normally, and the error is left
    // to whoever called the handler.
    if (mensagem.contains(u"Exception"_s, Qt::CaseSensitive))
        TWebServiceUtils::ErroChamadaWS(u"Erro interno no servidor da Forma Turismo.\r\nSe o problema persistir, entre em contato com a Forma Turismo."_s);
}

void ProtegerChamadaWS(const std::function<void()>& Proc) { TWebServiceUtils::ProtegerChamadaWS(Proc, &TratarErroWebService); }

int PaxId(const QString& IdPassageiro)
{
    bool ok = false;
    // Spaces around the number are accepted, so " 123 " gives 123. A number beyond the range of
    // int, such as 3000000000, fails like a text does; the flag is needed because a failed
    // conversion returns 0, which is also a valid result.
    const int r = IdPassageiro.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(u"'%1' não é um valor inteiro válido."_s.arg(IdPassageiro));
    return r;
}

} // namespace Forma

std::unique_ptr<Forma::PaxServicesSoap> GetPaxServicesSoap(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : TWebServiceUtils::ObterHTTPRIO();
    TSOAPBinding& b = rio->Binding;
    b.Namespace = Forma::TEnderecoForma::Namespace();
    // Built from the namespace, which therefore has to be set first. The "%s" stays literally in
    // the text at this point.
    b.SOAPAction = b.Namespace + u"%s"_s;
    b.RPC = false;
    b.SOAP12 = false;
    b.Codificacao = u"utf-8"_s;
    // Set before DefinirEndereco, so that the default is already in the binding when the address
    // is chosen.
    b.EnderecoPadrao = u"http://"_s + Forma::TEnderecoForma::HostPadrao() + QString::fromUtf16(kCaminhoForma);
    rio->DefinirEndereco(UseWSDL, Addr, u"PaxServices"_s, u"PaxServicesSoap"_s);
    return std::make_unique<Forma::PaxServicesSoap>(std::move(rio));
}
