#pragma once

#include "nfse/NFEBaseExportacao.h"

#include <libxml/tree.h>

class TNFERespostaXML;

// Delivers one signed ABRASF batch to the city's service and records the protocol it answers,
// or its message, on every note of the batch. The family supplies the call (EnviarLote).
class TNFEBaseAbrasfExportacao : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;

protected:
    virtual xmlNodePtr ObterNoErro(const TNFERespostaXML& Resposta);
    // The service call with the batch's text; the answer's XML.
    virtual QString EnviarLote(const QString& XML) = 0;
    virtual void ProcessarResposta(const QString& Resposta);
    virtual void LerProtocolo(const TNFERespostaXML& Resposta);
    virtual void ProcessarErro(xmlNodePtr No);

    TListaNotasFiscais* FNFs = nullptr;
    QString FErroRetorno, FProtocolo, FNumeroLote;
    bool FNFsAtualizadas = false;

private:
    void atualizarNotas();
};
