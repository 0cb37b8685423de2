#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEManager.h"

// Belo Horizonte's BHISS: the ABRASF 1.00 batch with the service code as typed, every call a
// wrapper of the header document and the request, every answer the wrapper's outputXML.
class TNFEBHISS : public TNFEBaseAbrasf
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
};

class TNFEBHISSGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    int LimitePadraoPorLote() const override { return 50; }
    // Trimmed, its dots kept ("17.01").
    QString CodigoServico() const override { return TNFEABrasfGeradorLote::CodigoServico().trimmed(); }
};

class TNFEBHISSExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;
};

class TNFEBHISSRetorno : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString ConsultarLoteRps(const QString& XML) override;
    QString ConsultarSituacaoLoteRps(const QString& XML) override;
    // The queries go unsigned.
    QString AssinarConsulta(const QString& XML) override { return XML; }
};

class TNFEBeloHorizonteFactory : public TNFEBaseFactory
{
public:
    TNFEBeloHorizonteFactory();
};
