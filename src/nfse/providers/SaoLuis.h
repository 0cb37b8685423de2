#pragma once

#include "nfse/providers/DSF.h"

// São Luís: the DSF provider with an access token in every request header, the service code in
// every RPS, and the city's own binding of LoteRps.
class TNFESaoLuis : public TNFEDSFWeb
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

class TNFESaoLuisGeradorLote : public TNFEDSFWebGeradorLote
{
public:
    using TNFEDSFWebGeradorLote::TNFEDSFWebGeradorLote;

protected:
    QString ConsultarUltimoNumeroLote(const QString& XML) override;
    void AdicionarTagsServico(TNFENotaFiscal& NF) override;
    void AdicionarTagsCabecalho() override;
    void AdicionarTagsConsultaSequencial() override {}
};

// Sent by enviar, also with the test setting.
class TNFESaoLuisExportacao : public TNFEDSFWebExportacao
{
protected:
    QString ConsultarWebservice(const QString& XML) override;
};

class TNFESaoLuisRetorno : public TNFEDSFWebRetorno
{
public:
    using TNFEDSFWebRetorno::TNFEDSFWebRetorno;

protected:
    QString ConsultarWebServiceSituacaoLote(const QString& XML) override;
};

class TNFESaoLuisCancelamento : public TNFEDSFWebCancelamento
{
protected:
    QString EnviarCancelamento(const QString& XML) override;
};

// The São Luís port bound to the caller; an empty address is the city's default.
std::unique_ptr<LoteRps> ObterLoteRpsSaoLuis(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

class TNFESaoLuisFactory : public TNFEBaseFactory
{
public:
    TNFESaoLuisFactory();
};
