#include "nfse/NFEBaseComunicacaoWebservice.h"

#include "nfse/WebServiceUtils.h"

std::unique_ptr<THTTPRIO> TNFEBaseComunicacaoWebservice::CriarHTTPRIO(const QString& Cabecalho) const
{
    std::unique_ptr<THTTPRIO> rio = TWebServiceUtils::ObterHTTPRIO();
    if (!Cabecalho.isEmpty())
        rio->Cabecalhos << Cabecalho;
    auto no = std::make_unique<TCustomWebNode>();
    no->ReceiveTimeout = 300000;
    no->OnExecute = OnRetornoWebService;
    rio->setHTTPWebNode(std::move(no));
    return rio;
}
