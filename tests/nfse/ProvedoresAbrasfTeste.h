/*
 * Defines two ABRASF cities for tests, of versions 2.02 and 2.01, by giving the engine's base
 * classes a way to send. Each city class names its export class, and the 2.01 one its return class
 * too; their overrides pass the finished document to ChamarCidadeTeste, which makes one call and
 * returns the answer's text. The address is asked of URL() on each call, so nothing here fixes
 * which peer answers.
 */
#pragma once

#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Abrasf201.h"
#include "nfse/providers/Abrasf202.h"

// The service of the test cities on the loopback peer: one RPC operation per call, the document
// in arg0, the answer's document in "return".
inline QString ChamarCidadeTeste(const QString& URL, const QString& Operacao, const QString& XML)
{
    std::unique_ptr<THTTPRIO> rio = TWebServiceUtils::ObterHTTPRIO();
    rio->Binding.Namespace = QStringLiteral("urn:cidade-teste");
    rio->Binding.RPC = true;
    rio->Binding.Resultado = QStringLiteral("return");
    rio->URL = URL;
    QString resposta;
    // The answer leaves the callable through the captured reference, so the call has to finish
    // before resposta is returned.
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = rio->Chamar(Operacao, THTTPRIO::Parte(QStringLiteral("arg0"), XML)); });
    return resposta;
}

class TExportacao202Teste : public TNFEAbrasfExportacao202
{
protected:
    // This city takes the batch through the synchronous operation, unlike the 2.01 one, whose
    // return is queried by separate calls.
    QString EnviarLote(const QString& XML) override
    {
        return ChamarCidadeTeste(URL(), QStringLiteral("RecepcionarLoteRpsSincrono"), XML);
    }
};

// A 2.02 city of the tests: the base with a sender.
class TNFEAbrasf202Teste : public TNFEAbrasf202
{
protected:
    TClasseExportacao ClasseExportacao() const override { return TClasseExportacao::De<TExportacao202Teste>(); }
};

class TExportacao201Teste : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override { return ChamarCidadeTeste(URL(), QStringLiteral("RecepcionarLoteRps"), XML); }
};

class TRetorno201Teste : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString ConsultarLoteRps(const QString& XML) override { return ChamarCidadeTeste(URL(), QStringLiteral("ConsultarLoteRps"), XML); }
    QString ConsultarSituacaoLoteRps(const QString& XML) override
    {
        return ChamarCidadeTeste(URL(), QStringLiteral("ConsultarSituacaoLoteRps"), XML);
    }
    // The result is the whole xmlns attribute with its quotes, not the namespace alone.
    QString NamespaceConsultaLote() const override
    {
        return QStringLiteral("xmlns=\"%1\"").arg(NFSeEnderecos::Obter(QStringLiteral("ABRASF"), QStringLiteral("Namespace2.02")));
    }
    std::unique_ptr<TNFEAbrasfRetornoXML> ClasseRetornoXML() const override { return std::make_unique<TNFEAbrasfRetornoXML201>(); }
};

// A 2.01 city of the tests, served by a web service: the batch delivered, the return queried.
class TNFEAbrasf201Teste : public TNFEBaseAbrasf201
{
protected:
    void CriarParametros(TNFEParametroConfig& P) override
    {
        // The base creates its settings first; without this call the city would have the web
        // service URL but none of them.
        TNFEBaseAbrasf201::CriarParametros(P);
        P.CriarURLWebService();
    }
    TClasseExportacao ClasseExportacao() const override { return TClasseExportacao::De<TExportacao201Teste>(); }
    TClasseRetorno ClasseRetorno() const override { return TClasseRetorno::De<TRetorno201Teste>(); }
};
