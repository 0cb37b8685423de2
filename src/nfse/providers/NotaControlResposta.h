#pragma once

#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAbrasfSituacaoLoteXML.h"

#include <QString>

#include <libxml/tree.h>

// The ISSNet messages: Codigo, Mensagem and Correcao of a MensagemRetorno, in the namespace of
// the complex types.
class INotaControlXML
{
public:
    virtual ~INotaControlXML() = default;
    virtual QString ObterMensagemErro(xmlNodePtr MensagemRetornoNode) = 0;
    virtual QString ObterCodigo(xmlNodePtr MensagemRetornoNode) = 0;
};

class TNFENotaControlXML : public INotaControlXML
{
public:
    // Namespace: of the complex types ([ISSNet] Esquemas + "tipos_complexos.xsd").
    TNFENotaControlXML(xmlNodePtr ParentNode, const QString& Namespace);

    // "Codigo - Mensagem Correcao", a missing child read as empty.
    QString ObterMensagemErro(xmlNodePtr MensagemRetornoNode) override;
    QString ObterCodigo(xmlNodePtr MensagemRetornoNode) override;
    // The text of that child in the namespace; empty when there is none.
    QString TextoFilho(xmlNodePtr No, const char* Nome) const;

private:
    xmlNodePtr FParentNode;
    QString FNamespace;
};

class TNFENotaControlRetornoXML : public TNFEAbrasfRetornoXML
{
public:
    explicit TNFENotaControlRetornoXML(const QString& Namespace) : FNamespace(Namespace) {}

protected:
    QString ObterMensagemErro(xmlNodePtr No) override;

private:
    QString FNamespace;
};

class TNFENotaControlSituacaoLoteXML : public TNFEAbrasfSituacaoLoteXML
{
public:
    explicit TNFENotaControlSituacaoLoteXML(const QString& Namespace) : FNamespace(Namespace) {}

protected:
    QString ObterMensagemErro(xmlNodePtr No) override;

private:
    QString FNamespace;
};

// The cancellation's text: Codigo, " - " and the trimmed Mensagem when there is one, a blank and
// the trimmed Correcao when there is one.
QString MensagemCancelamentoNotaControl(xmlNodePtr MensagemRetorno, const QString& Namespace);

// Anápolis replaces its "E004" refusal (the city's RPS quota) with a text that tells what to do.
inline constexpr const char16_t* kMensagemE004Anapolis =
    u"E004 - Esse RPS não foi enviado para a nossa base de dados. Você atingiu o limite de RPS junto com a prefeitura e "
    u"deve solicitar mais.";
