/*
 * Prepares the HTTP caller for a city's service and wraps a service call with logging before and
 * after it. Entregar turns only EValidationError into a missing result; other exceptions pass
 * through to its caller.
 */
#include "nfse/NFEBaseComunicacaoWebservice.h"

#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"

std::unique_ptr<THTTPRIO> TNFEBaseComunicacaoWebservice::CriarHTTPRIO(const QString& Cabecalho) const
{
    std::unique_ptr<THTTPRIO> rio = TWebServiceUtils::ObterHTTPRIO();
    if (!Cabecalho.isEmpty())
        rio->Cabecalhos << Cabecalho;
    auto no = std::make_unique<TCustomWebNode>();
    no->ReceiveTimeout = TWebServiceUtils::TempoResposta();
    no->OnExecute = OnRetornoWebService;
    // Ownership of the node moves to the caller object here, so its timeout and event are set
    // beforehand.
    rio->setHTTPWebNode(std::move(no));
    return rio;
}

std::optional<QString> TNFEBaseComunicacaoWebservice::Entregar(const QString& Titulo, const QString& Texto,
                                                               const std::function<QString(const QString&)>& Chamada,
                                                               const QString& Aviso, QString& Erro,
                                                               const QString& TituloResposta)
{
    TWebServiceUtils::Registrar(Titulo, Texto);
    QString resposta;
    try {
        resposta = Chamada(Texto);
    } catch (const EValidationError& e) {
        Erro = Aviso.arg(e.message());
        // Nothing returned means the call failed; an empty answer is still returned as a string,
        // and the calling code must check for it.
        return std::nullopt;
    }
    TWebServiceUtils::Registrar(TituloResposta, resposta);
    return resposta;
}
