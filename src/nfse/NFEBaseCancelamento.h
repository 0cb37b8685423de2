#pragma once

#include "nfse/NFEBaseComunicacaoWebservice.h"

#include <libxml/tree.h>

class TListaNotasFiscais;
class TNFELote;
class TNFEParametroConfig;
class TNFERespostaXML;

// Sends the signed cancellation request of one note and judges the city's answer; a refusal is
// raised with the city's text and the note keeps its status.
class TNFEBaseCancelamento : public TNFEBaseComunicacaoWebservice
{
public:
    TNFEParametroConfig* Parametros = nullptr; // the provider's, not owned
    bool NFsAtualizadas = false;               // a descendant already updated the notes
    QString ErroRetorno;

    TListaNotasFiscais* NFs() const { return FNFs; }
    virtual void Cancelar(TNFELote& Lote, TListaNotasFiscais& NFs);

protected:
    // The service call; the answer's XML.
    virtual QString EnviarCancelamento(const QString& XML) = 0;
    virtual xmlNodePtr ObterNoErro(const TNFERespostaXML&) { return nullptr; }
    virtual bool ErroIgnoravel() const;
    virtual QString CodigoErroIgnoravel() const { return QString(); }
    virtual void ValidarResposta(const QString& Resposta);
    virtual void ProcessarErro(xmlNodePtr) {}
    virtual void ProcessarResposta(const QString& Resposta);
    virtual void Finalizar();

private:
    TListaNotasFiscais* FNFs = nullptr;
};
