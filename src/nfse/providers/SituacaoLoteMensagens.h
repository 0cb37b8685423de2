#pragma once

#include "nfse/NFEAbrasfSituacaoLoteXML.h"

// The batch situation of the cities whose messages all sit in the root's ListaMensagemRetorno,
// each "code - message correction", one per line.

// Thema: the first MensagemRetorno of the list and every one after it.
class TNFEThemaLeitorSituacaoLote : public TNFEAbrasfSituacaoLoteXML
{
protected:
    xmlNodePtr ObterNoMensagemRetorno(const TNFERespostaXML& Resposta) override;
    QString ObterMensagemErro(xmlNodePtr No) override;
};

// Contagem: the list itself, its MensagemRetorno children.
class TNFEContagemSituacaoLoteXML : public TNFEAbrasfSituacaoLoteXML
{
protected:
    xmlNodePtr ObterNoMensagemRetorno(const TNFERespostaXML& Resposta) override;
    QString ObterMensagemErro(xmlNodePtr No) override;
};
