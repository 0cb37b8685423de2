#pragma once

#include <QString>

#include <libxml/tree.h>

class TListaNotasFiscais;
class TNFERespostaXML;

// The issued NFS-e of a delivered ABRASF 1.00 batch: each CompNfse goes to the note of its RPS
// number; a note the answer leaves out keeps "not found". Without any CompNfse, the answer's
// messages go to every note.
class TNFEAbrasfRetornoXML
{
public:
    virtual ~TNFEAbrasfRetornoXML() = default;

    bool DeveGravarXML = false;
    TListaNotasFiscais* NFs() const { return FNFs; }

    void ProcessarXMLRetorno(const QString& XML, TListaNotasFiscais& NFs);
    void ProcessarRetornoCorreto(xmlNodePtr CompNfse);

protected:
    virtual QString ObterMensagemErro(xmlNodePtr No);
    virtual xmlNodePtr ObterNoMensagemRetorno(const TNFERespostaXML& Resposta);
    virtual xmlNodePtr ObterNoCompNfse(const TNFERespostaXML& Resposta);
    virtual xmlNodePtr ObterIdentificacaoRps(xmlNodePtr InfNfse);
    virtual void ProcessarNfse(xmlNodePtr CompNfse, xmlNodePtr InfNfse);
    virtual void ProcessarErros(const TNFERespostaXML& Resposta);

    TListaNotasFiscais* FNFs = nullptr;
};

// The 2.xx answer: CompNfse inside ListaNfse, the RPS inside the service declaration.
class TNFEAbrasfRetornoXML201 : public TNFEAbrasfRetornoXML
{
protected:
    xmlNodePtr ObterNoCompNfse(const TNFERespostaXML& Resposta) override;
    xmlNodePtr ObterIdentificacaoRps(xmlNodePtr InfNfse) override;
};
