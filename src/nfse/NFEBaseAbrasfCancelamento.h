#pragma once

#include "nfse/NFEBaseCancelamento.h"

// The ABRASF cancellation: the answer's message is the city's refusal, unless it says the NFS-e
// is cancelled already ("E79"). The family supplies the call.
class TNFEBaseAbrasfCancelamento : public TNFEBaseCancelamento
{
protected:
    QString CodigoErroIgnoravel() const override { return QStringLiteral("E79"); }
    xmlNodePtr ObterNoErro(const TNFERespostaXML& Resposta) override;
    void ProcessarErro(xmlNodePtr No) override;
};
