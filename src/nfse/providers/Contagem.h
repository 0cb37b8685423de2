#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/SituacaoLoteMensagens.h"

#include <memory>

class THTTPRIO;

// Contagem: the ABRASF 1.00 batch without namespace and unsigned, posted to the city's own
// services at their fixed addresses (no URL setting); the return asked later.
class TNFEContagem : public TNFEBaseAbrasf
{
protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    QString UFPrestador() const override { return QStringLiteral("MG"); }
    void ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF) override;
};

class TNFEContagemGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    int LimitePadraoPorLote() const override { return 50; }
    QString VersaoLayout() const override { return QString(); }
    QString NamespaceLote() const override { return QString(); }
    QString AtributoId() const override { return QStringLiteral("id"); }
    void GerarCpfCnpj(const TNFEPessoa& Pessoa) override;
    bool PossuiIdentificacaoTomador(const TNFETomador& Tomador) const override;
    QString CodigoMunicipioExterior() const override { return QStringLiteral("99999"); }
};

// The two port types: document style, "utf-8", the text parameter "xmlEnvio", the result
// operation + "Result", SOAPAction namespace + port type + "/" + operation.
class TContagemServico
{
public:
    TContagemServico() = delete;
    struct TPorta
    {
        const char16_t* Nome;     // "INFSEGeracao"
        const char16_t* Endereco; // its role in NFSeEnderecos
    };
    static const TPorta Geracao, Consultas;

    static QString Endereco(const TPorta& Porta);
    static QString Acao(const TPorta& Porta, const QString& Operacao);
    // The operation on that port, inside the protected call.
    static QString Chamar(std::unique_ptr<THTTPRIO> Rio, const TPorta& Porta, const QString& Operacao, const QString& XML);
};

class TNFEContagemExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString GetURL() const override;
    QString EnviarLote(const QString& XML) override;
};

// The queries without namespace and unsigned.
class TNFEContagemRetorno : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString GetURL() const override;
    QString ConsultarLoteRps(const QString& XML) override;
    QString ConsultarSituacaoLoteRps(const QString& XML) override;
    QString NamespaceConsultaLote() const override { return QString(); }
    QString NamespaceConsultaSituacao() const override { return QString(); }
    QString AssinarConsulta(const QString& XML) override { return XML; }
    std::unique_ptr<TNFEAbrasfSituacaoLoteXML> ClasseSituacaoLoteXML() const override;
};

class TNFEContagemFactory : public TNFEBaseFactory
{
public:
    TNFEContagemFactory();
};
