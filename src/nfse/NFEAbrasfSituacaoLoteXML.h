#pragma once

#include <QString>

#include <libxml/tree.h>

class TListaNotasFiscais;
class TNFERespostaXML;

// The situation of a delivered ABRASF batch: not received and not yet processed stop the return;
// processed with errors marks every note; true when the batch query may run.
class TNFEAbrasfSituacaoLoteXML
{
public:
    virtual ~TNFEAbrasfSituacaoLoteXML() = default;

    bool ProcessarSituacaoLote(const QString& XML, TListaNotasFiscais& NFs);

protected:
    virtual QString ObterMensagemErro(xmlNodePtr No);
    virtual xmlNodePtr ObterNoMensagemRetorno(const TNFERespostaXML& Resposta);
    virtual bool ProcessarSituacao(const TNFERespostaXML& Resposta);

    TListaNotasFiscais* FNFs = nullptr;
};
