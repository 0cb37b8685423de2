/*
 * Client side of the search: writes the request's filled fields as XML, sends them as a wrapped
 * document call over THTTPRIO and gives the answer element to the reader. GetWsSelfBooking
 * prepares the binding and address and hands the transport to the proxy, which owns it from then
 * on. The login goes in separate headers, to be set through Cabecalhos before the search that
 * needs them. The namespace root and default host are shared by the whole process and are read
 * when a proxy is made, so they should be defined before that.
 */
#include "suppliers/LemontechWsSelfBooking.h"

#include "nfse/WebServiceUtils.h"
#include "suppliers/ValorPadraoServico.h"
#include "suppliers/LeitorLemontech.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Values of the service's description.
const char16_t kRaizPadrao[] = u"http://www.lemontech.com.br";
const char16_t kHostPadrao[] = u"webservices.lemontech.com.br";
const char16_t kCaminho[] = u"/wsselfbooking/WsSelfBookingService";

// A static inside a function is built on the first call, so it is ready even for code that runs
// during the start-up of other globals.
TValorPadraoServico& raizLemontech()
{
    static TValorPadraoServico r(kRaizPadrao);
    return r;
}

TValorPadraoServico& hostLemontech()
{
    static TValorPadraoServico h(kHostPadrao);
    return h;
}

// xs:dateTime with the milliseconds and the value's own UTC offset ("-03:00", "+05:30").
QString dataHoraXS(const QDateTime& Valor)
{
    const int offset = Valor.offsetFromUtc();
    // The sign is taken off before dividing and written separately. For -03:00 the offset is
    // -10800 seconds, giving 180 minutes, then 3 and 0, padded to "03:00" after the minus.
    const int minutos = std::abs(offset) / 60;
    return Valor.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s) + (offset < 0 ? u'-' : u'+') +
           u"%1:%2"_s.arg(minutos / 60, 2, 10, QChar(u'0')).arg(minutos % 60, 2, 10, QChar(u'0'));
}

// An unset field writes nothing, so the service sees it as absent and not as empty or zero; a
// field set to 0 is sent.
void parte(QString& XML, const char16_t* Nome, const std::optional<int>& Valor)
{
    if (Valor)
        XML += THTTPRIO::Parte(QString::fromUtf16(Nome), QString::number(*Valor));
}

void parte(QString& XML, const char16_t* Nome, const std::optional<bool>& Valor)
{
    if (Valor)
        XML += THTTPRIO::Parte(QString::fromUtf16(Nome), *Valor ? u"true"_s : u"false"_s);
}

void parte(QString& XML, const char16_t* Nome, const std::optional<QDateTime>& Valor)
{
    if (Valor)
        XML += THTTPRIO::Parte(QString::fromUtf16(Nome), dataHoraXS(*Valor));
}

} // namespace

namespace Lemontech {

QString pesquisarSolicitacao::XML() const
{
    QString r;
    parte(r, u"idSolicitacaoRef", idSolicitacaoRef);
    parte(r, u"exibirCancelados", exibirCancelados);
    parte(r, u"exibirPendentesAprovacao", exibirPendentesAprovacao);
    parte(r, u"dataInicial", dataInicial);
    parte(r, u"dataFinal", dataFinal);
    parte(r, u"registroInicial", registroInicial);
    parte(r, u"quantidadeRegistros", quantidadeRegistros);
    parte(r, u"sincronizado", sincronizado);
    // Second element of the same name, fed by a member of its own because a struct cannot have two
    // of one name. When both are set, both are written, each at its place in the sequence.
    parte(r, u"exibirCancelados", exibirCancelados2);
    parte(r, u"exibirRemarks", exibirRemarks);
    parte(r, u"exibirAprovadas", exibirAprovadas);
    return r;
}

QString TNamespacesLemontech::Raiz() { return raizLemontech().Valor(); }

// Built from the root on each call, so a new root moves this namespace and the two derived from it
// together.
QString TNamespacesLemontech::Servico() { return Raiz() + u"/selfbooking/wsselfbooking/services"_s; }
QString TNamespacesLemontech::Requisicao() { return Servico() + u"/request"_s; }
QString TNamespacesLemontech::Resposta() { return Servico() + u"/response"_s; }

QString TNamespacesLemontech::HostPadrao() { return hostLemontech().Valor(); }

void TNamespacesLemontech::DefinirRaiz(const QString& Raiz) { raizLemontech().Definir(Raiz); }

void TNamespacesLemontech::DefinirHostPadrao(const QString& Host) { hostLemontech().Definir(Host); }

WsSelfBooking::WsSelfBooking(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}
WsSelfBooking::~WsSelfBooking() = default;

void WsSelfBooking::Cabecalhos(const keyClient& Chave, const userName& Usuario, const userPassword& Senha)
{
    // Assigns the whole list, so a second login replaces the headers of the first instead of
    // adding to them.
    FHTTPRIO->Cabecalhos = {FHTTPRIO->Cabecalho(u"keyClient"_s, Chave.Value), FHTTPRIO->Cabecalho(u"userName"_s, Usuario.Value),
                            FHTTPRIO->Cabecalho(u"userPassword"_s, Senha.Value)};
}

pesquisarSolicitacaoResponse WsSelfBooking::pesquisarSolicitacao(const ::Lemontech::pesquisarSolicitacao& Requisicao)
{
    // The answer stays in a local so that it outlives the reading of its element on the next line.
    const TRespostaDocumento r = FHTTPRIO->ChamarEmbrulhado(u"pesquisarSolicitacao"_s, Requisicao.XML());
    return TLeitorLemontech::Ler(r.Elemento);
}

} // namespace Lemontech

std::unique_ptr<Lemontech::WsSelfBooking> GetWsSelfBooking(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    // A transport passed in is taken over, which lets the caller configure or substitute it;
    // without one a new one is made.
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : std::make_unique<THTTPRIO>();
    TSOAPBinding& b = rio->Binding;
    b.Namespace = Lemontech::TNamespacesLemontech::Servico();
    b.SOAPAction = QString();
    b.RPC = false;
    b.Resultado = QString();
    b.SOAP12 = false;
    b.Codificacao = u"UTF-8"_s;
    // Set before DefinirEndereco, so the default is already in the binding when the address is
    // chosen.
    b.EnderecoPadrao = u"https://"_s + Lemontech::TNamespacesLemontech::HostPadrao() + QString::fromUtf16(kCaminho);
    rio->DefinirEndereco(UseWSDL, Addr, u"WsSelfBookingService"_s, u"WsSelfBookingPort"_s);
    return std::make_unique<Lemontech::WsSelfBooking>(std::move(rio));
}
