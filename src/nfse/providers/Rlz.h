#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFELote.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/SimplissTipos.h"

#include <QString>

#include <memory>

class THTTPRIO;
class TNFEPessoa;

// The structures of the RLZ service, written rpc/encoded by the engine's typed serializer (each
// names its type in "urn:server.issqn"). The service's doubles travel as decimals typed
// xsd:double; only the fields set are sent.
namespace NFERlz {

enum class tipoDeducao { Percentual, Valor };

// The enumeration as an element of its own type, its name as the text.
struct TTipoDeducao : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    const char* TipoCodificado() const override { return "tipoDeducao"; }
    tipoDeducao Valor = tipoDeducao::Percentual;
};

struct Servico : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    const char* TipoCodificado() const override { return "Servico"; }
    TOpcional<TDecimalXS> quantidade;
    TOpcional<QString> atividade;
    TOpcional<TDecimalXS> valor, deducao;
    TOpcional<QString> codigoservico;
    TOpcional<TDecimalXS> aliquota, inss, total;
};

struct Contribuinte : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    const char* TipoCodificado() const override { return "Contribuinte"; }
    TOpcional<QString> endereco;
    TOpcional<qint64> numero;
    TOpcional<QString> complemento, bairro, cep, cidade, uf, pais, nome, nomefantasia, inscricao, passaporte, cpfcnpj, rgie,
        nascionalidade, email;
    TOpcional<qint64> ddd, fone;
};

struct paramsGravaNota : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    const char* TipoCodificado() const override { return "paramsGravaNota"; }
    TOpcional<QString> cpfcnpj, inscricao, chave, cep;
    TOpcional<QDate> data;
    TOpcional<QString> modelo, serie, fatura, orcamento;
    TOpcional<QDate> vencimento;
    std::unique_ptr<TTipoDeducao> tipo;
    TOpcional<TDecimalXS> pis, csll, cofins, irff;
    TOpcional<QString> situacao, optante;
    TOpcional<TDecimalXS> aliquota;
    TOpcional<QString> texto;
    TLista<Servico> servicos;
    std::unique_ptr<Contribuinte> tomador;
};

// The answer of gravaNota. Its texts are read as texts: only what the note takes is typed.
struct Nota : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    const char* TipoCodificado() const override { return "Nota"; }
    TOpcional<QString> guia;
    TOpcional<qint64> numero;
    TOpcional<QString> mes, cidade, uf, exercicio, data, modelo, serie, apuracao;
    TOpcional<TDecimalXS> valor, valorimposto;
    TOpcional<QString> situacao;
    TOpcional<TDecimalXS> deducao, basecalculo;
    TLista<Servico> servicos;
    std::unique_ptr<Contribuinte> tomador, prestador;
    TOpcional<QString> url;
    TOpcional<qint64> codigo;
    TOpcional<QString> mensagem;
};

} // namespace NFERlz

// The port "Webservice_PrefeituraPortType": rpc/encoded in ISO-8859-1, SOAPAction
// "urn:server.issqn#<operation>". Transport errors and faults are raised as they come.
class Webservice_PrefeituraPortType
{
public:
    virtual ~Webservice_PrefeituraPortType() = default;
    virtual std::unique_ptr<NFERlz::Nota> gravaNota(const NFERlz::paramsGravaNota& params) = 0;

    // The body of gravaNota (for the batch's text, the log and tests).
    static QByteArray CorpoGravaNota(const NFERlz::paramsGravaNota& params);
    // The answer's Nota, the one part of gravaNotaResponse; an answer without it is refused.
    static std::unique_ptr<NFERlz::Nota> LerGravaNota(const QByteArray& Resposta);
};

std::unique_ptr<Webservice_PrefeituraPortType> GetWebservice_PrefeituraPortType(bool UseWSDL = false, const QString& Addr = QString(),
                                                                                std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

// RLZ (Jales): one note per call, its NFS-e number and ISS in the answer. Nothing signed, no
// cancellation, the return recorded by hand.
class TNFERlz : public TNFEBase
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarConfiguracao(const TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
};

class TNFERlzLote : public TNFELoteObjeto
{
public:
    NFERlz::paramsGravaNota Requisicao;
    QString Texto() const override;
};

class TNFERlzGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // "99999-999" of eight digits; anything else as it is.
    static QString FormatarCEP(const QString& CEP);
    // The items' descriptions, then the approximate taxes and the other information when not
    // blank, one per line.
    static QString Texto(const TNFENotaFiscal& NF, const QString& OutrasInformacoes);

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    int LimitePadraoPorLote() const override { return 1; }

private:
    NFERlz::paramsGravaNota* FParams = nullptr;
};

class TNFERlzExportacao : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;
    static void LerResposta(const NFERlz::Nota& Resposta, TNFENotaFiscal& NF);
};

class TNFEJalesFactory : public TNFEBaseFactory
{
public:
    TNFEJalesFactory();
};
