#pragma once

#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBase.h"
#include "nfse/NFEBaseCancelamento.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFEManager.h"
#include "platform/Currency.h"

#include <QDate>

#include <libxml/tree.h>

#include <memory>

class THTTPRIO;
class TNFERespostaXML;

// The DSF cities: the city numbers the RPS (asked before the first batch), each RPS carries a
// SHA-1 signature of fixed-width fields, and the batch, the result query and the cancellation
// go through the rpc service LoteRps.
class TNFEDSFWeb : public TNFEBase
{
public:
    bool NumeroGeradoNaPrefeitura() const override { return true; }
    bool ExigeMotivoCancelamento() const override { return true; }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarDadosPrestador(const TNFEPrestador& Prestador) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

class TNFETeresina : public TNFEDSFWeb
{
protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFEDSFWebGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    int NumeroUltimoRps() const { return FNumeroUltimoRps; }

protected:
    void LoteCriado() override;
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarCancelamentoNF(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
    void AposGerarLote() override;
    int LimitePadraoPorLote() const override { return 50; }

    virtual QString GerarXMLConsultaSequencial();
    // The attributes of a request's root: ns1, tipos, xsi and the schema of that document.
    virtual QString NamespaceConsultaSequencial() const;
    virtual QString ConsultarUltimoNumeroLote(const QString& XML);
    virtual QString CPFCNPJTomadorPadrao() const { return QStringLiteral("77777777777"); }
    virtual QString RazaoSocialTomadorPadrao(const TNFENotaFiscal& NF) const;
    virtual void AdicionarTagsServico(TNFENotaFiscal&) {}
    virtual void AdicionarTagsCabecalho() {}
    virtual void AdicionarTagsConsultaSequencial();

    QString CodigoCidadePrestador() const;

    int FNumeroUltimoRps = 0;
};

class TNFETeresinaGeradorLote : public TNFEDSFWebGeradorLote
{
public:
    using TNFEDSFWebGeradorLote::TNFEDSFWebGeradorLote;

protected:
    QString CPFCNPJTomadorPadrao() const override { return QStringLiteral("00000000191"); }
    QString RazaoSocialTomadorPadrao(const TNFENotaFiscal& NF) const override;
};

class TNFEDSFWebUtils
{
public:
    TNFEDSFWebUtils() = delete;

    // The RPS signature: the eleven fields at their widths (never cut), SHA-1 in lower-case hex.
    static QString Calcular(const QString& IM, const QString& SerieRPS, const QString& NumeroRPS, const QString& Tributacao,
                            const QString& TipoRecolhimento, const QString& CodigoAtividade, const QString& CpfCnpj,
                            Currency ValorServico, Currency ValorDeducoes, const QDate& DataEmissao);
    // The text that is hashed.
    static QString TextoAssinatura(const QString& IM, const QString& SerieRPS, const QString& NumeroRPS, const QString& Tributacao,
                                   const QString& TipoRecolhimento, const QString& CodigoAtividade, const QString& CpfCnpj,
                                   Currency ValorServico, Currency ValorDeducoes, const QDate& DataEmissao);
    // "Codigo Descricao" of each child, CR LF between them; empty without the node.
    static QString LerMensagemRetorno(xmlNodePtr No);
    // Sucesso "True" or "S", any case.
    static bool LoteProcessadoComSucesso(xmlNodePtr Cabecalho);
    // The last four characters of a SIAF code as a number; false when they are none.
    static bool CodigoSIAFValido(const QString& Codigo);
    static int ObterCodigoSIAFSemEstado(const QString& Codigo);
    // The namespace attributes of a DSF request whose schema is that document.
    static QString Namespaces(const QString& Documento);
    // The root's Cabecalho; "Retorno da prefeitura inválido: …" without one.
    static xmlNodePtr Cabecalho(const TNFERespostaXML& Resposta);
};

// The answers, apart from the calls (DSFResposta.cpp, which the fuzz target builds alone).
class TNFEDSFWebResposta
{
public:
    TNFEDSFWebResposta() = delete;
    // The sending's answer: the batch number on every note, or the messages.
    static void LerEnvio(const QString& Resposta, TListaNotasFiscais& NFs);
    // The batch query's answer: the NFS-e of each RPS, or the messages ("203": not yet processed).
    static void LerConsulta(const QString& Resposta, TListaNotasFiscais& NFs);
    // The cancellation's error text; empty on success.
    static QString LerCancelamento(const QString& Resposta);
    // The sequence answer's last RPS number; the city's error raised.
    static int LerSequencial(const QString& Resposta);
};

class TNFEDSFWebExportacao : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;

protected:
    virtual QString ConsultarWebservice(const QString& XML);
};

class TNFEDSFWebRetorno : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
    void Processar(TListaNotasFiscais& NFs) override;

protected:
    QString ProtocoloNF(const TNFENotaFiscal& NF) const override;
    virtual QString ConsultarWebServiceSituacaoLote(const QString& XML);
};

class TNFEDSFWebCancelamento : public TNFEBaseCancelamento
{
protected:
    QString EnviarCancelamento(const QString& XML) override;
    void ProcessarResposta(const QString& Resposta) override;
    QString CodigoErroIgnoravel() const override { return QStringLiteral("1301"); }
};

// The batch and the cancellation signed by their Lote.
class TNFEDSFWebAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    QStringList TagsAssinarPorID() const override { return {QStringLiteral("Lote")}; }
    void AssinarLoteCancelamento(TNFELote& Lote) override;
};

// The DSF service (rpc/encoded), one text mensagemXml per operation.
class LoteRps
{
public:
    LoteRps(std::unique_ptr<THTTPRIO> HTTPRIO, QString Familia);
    ~LoteRps();

    QString consultarSequencialRps(const QString& mensagemXml);
    QString enviarSincrono(const QString& mensagemXml);
    QString testeEnviar(const QString& mensagemXml);
    QString enviar(const QString& mensagemXml);
    QString consultarLote(const QString& mensagemXml);
    QString consultarNota(const QString& mensagemXml);
    QString cancelar(const QString& mensagemXml);
    QString consultarNFSeRps(const QString& mensagemXml);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    QString chamar(const QString& Operacao, const QString& mensagemXml);

    std::unique_ptr<THTTPRIO> FHTTPRIO;
    QString FFamilia;
};

// The DSF port bound to the caller (a new one when none is given); an empty address is the
// family's default.
std::unique_ptr<LoteRps> ObterLoteRps(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

class TNFEDSFWebFactory : public TNFEBaseFactory
{
protected:
    TNFEDSFWebFactory(const QString& ID, const QString& NomeCidade, const QString& Frame);
};

class TNFECampinasFactory : public TNFEDSFWebFactory
{
public:
    TNFECampinasFactory();
};

class TNFESorocabaFactory : public TNFEDSFWebFactory
{
public:
    TNFESorocabaFactory();
};

class TNFETeresinaFactory : public TNFEDSFWebFactory
{
public:
    TNFETeresinaFactory();
};
