#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf201.h"
#include "nfse/providers/SituacaoLoteMensagens.h"

#include <memory>

class THTTPRIO;

// São Leopoldo: the ABRASF 1.00 batch with "id" attributes and the operation nature of the
// settings, posted to a "remessa" SOAP 1.2 service; its return asked later of a "consulta" one.
class TNFEThema : public TNFEBaseAbrasfWebservice
{
public:
    // The operation natures the city accepts.
    static void ValidarNaturezaOperacao(const TNFEParametroConfig& Parametros);

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarConfiguracao(const TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
};

class TNFEThemaGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QString(); }
    QString AtributoId() const override { return QStringLiteral("id"); }
    bool DeveCalcularISS() const override { return true; }
    QString NamespaceLote() const override;
    QString NaturezaOperacao() const override;
};

// The two services: SOAP 1.2, document style, "urn:" + operation, the text parameter "xml" and
// the result "return".
class TThemaServico
{
public:
    TThemaServico() = delete;
    static const char16_t* const Remessa;  // "/services/NFSEremessa"
    static const char16_t* const Consulta; // "/services/NFSEconsulta"

    // The operation on the service at Base + Servico, inside the protected call.
    static QString Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& Base, const char16_t* Servico, const QString& Operacao,
                          const QString& XML);
};

class TNFEThemaExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString GetURL() const override;
    QString EnviarLote(const QString& XML) override;
};

// The queries go unsigned, in the same namespace as the batch.
class TNFEThemaRetorno : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString GetURL() const override;
    QString ConsultarLoteRps(const QString& XML) override;
    QString ConsultarSituacaoLoteRps(const QString& XML) override;
    QString AssinarConsulta(const QString& XML) override { return XML; }
    std::unique_ptr<TNFEAbrasfSituacaoLoteXML> ClasseSituacaoLoteXML() const override;
};

class TNFESaoLeopoldoFactory : public TNFEBaseFactory
{
public:
    TNFESaoLeopoldoFactory();
};
