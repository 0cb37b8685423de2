#pragma once

#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAbrasfSituacaoLoteXML.h"

#include <memory>

// Reads the city's answer for a delivered ABRASF batch: its situation first, then, once the city
// processed it, the issued NFS-e. The family supplies the two service calls.
class TNFEBaseRetornoAbrasf : public TNFEBaseRetorno
{
public:
    explicit TNFEBaseRetornoAbrasf(TNFEPrestador& Prestador);
    ~TNFEBaseRetornoAbrasf() override;

    void Processar(TListaNotasFiscais& NFs) override;

protected:
    virtual QString ConsultarLoteRps(const QString& XML) = 0;
    virtual QString ConsultarSituacaoLoteRps(const QString&) { return QString(); }
    virtual QString NamespaceConsultaLote() const;
    virtual QString NamespaceConsultaSituacao() const;
    virtual QString PrefixoPrestador() const { return QString(); }
    virtual QString AssinarConsulta(const QString& XML);
    virtual std::unique_ptr<TNFEAbrasfRetornoXML> ClasseRetornoXML() const;
    virtual std::unique_ptr<TNFEAbrasfSituacaoLoteXML> ClasseSituacaoLoteXML() const;
    virtual bool ConsultarSituacaoLote();
    virtual QString MontarConsultaLote();
    virtual void GerarDocumentoPrestador();

    // The answer as it came; an empty one stops with "O xml de resposta não pode estar vazio…"
    // and the address asked.
    QString RespostaNaoVazia(const QString& Resposta) const;
    // The query of that root, signed: the company and the protocol.
    QString MontarConsulta(const QString& Raiz, const QString& Namespace);
    TNFEAbrasfRetornoXML& RetornoXML();
    TNFEAbrasfSituacaoLoteXML& SituacaoLoteXML();

private:
    // Made on first use: the class slots are virtual.
    std::unique_ptr<TNFEAbrasfRetornoXML> FRetornoXML;
    std::unique_ptr<TNFEAbrasfSituacaoLoteXML> FSituacaoLoteXML;
};
