/*
 * Fills in the integration's descriptor on construction and builds its default endpoint around the
 * host that the service's client holds.
 */
#include "suppliers/LemontechIntegracao.h"

#include "suppliers/LemontechWsSelfBooking.h"

using namespace Qt::StringLiterals;

QString TLemontechIntegracao::URLPadraoServico()
{
    return u"https://"_s + Lemontech::TNamespacesLemontech::HostPadrao() + u"/wsselfbooking/WsSelfBookingService"_s;
}

TLemontechIntegracao::TLemontechIntegracao()
{
    setFornecedorID(ID);
    setFornecedorCNPJ(u"12615075000328"_s);
    setNome(u"Lemontech"_s);
    FormClass = u"TFormLemontechIntegracaoVendaCon"_s;
    DmIntegracaoClass = u"TDmLemontechIntegracao"_s;
    // The address is built here, at construction, so a default host set later does not change the
    // value passed.
    setURLPadrao(URLPadraoServico());
    setURIAjudaTelaImportacao(URIAjuda);
    TelaCadastroIntegracao.AdicionarCampo(u"api_key"_s, u"API Key"_s, QString(), TTipoCampo::tcTexto);
    TelaCadastroIntegracao.URIAjuda = URIAjuda;
}
