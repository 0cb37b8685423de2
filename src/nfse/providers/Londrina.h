#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFELote.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/SimplissTipos.h"
#include "nfse/providers/SimplissXml.h"

#include <QString>

#include <memory>

class THTTPRIO;
class TNFETomador;

// The structures of Londrina's service, in the service's order; written and read by the engine's
// typed serializer. Only the fields set travel.
namespace NFELondrina {

struct tcDescricaoRps : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<int> ccm;
    TOpcional<QString> cnpj, cpf, senha, aliquota;
    TOpcional<int> servico;
    TOpcional<QString> codigo_obra, obra_art, situacao, valor, base, ir, pis, cofins, csll, inss, retencao_iss;
    TOpcional<int> incentivo_fiscal;
    TOpcional<QString> cod_municipio_prestacao_servico, cod_pais_prestacao_servico, cod_municipio_incidencia, descricaoNF;
    TOpcional<int> tomador_tipo;
    TOpcional<QString> tomador_cnpj, tomador_email, tomador_ie, tomador_im, tomador_razao, tomador_endereco, tomador_numero,
        tomador_complemento, tomador_bairro, tomador_CEP, tomador_cod_cidade, tomador_fone, tomador_ramal, tomador_fax;
    TOpcional<int> rps_num;
    TOpcional<QString> rps_serie;
    TOpcional<int> rps_tipo, rps_dia, rps_mes, rps_ano, nfse_substituida, rps_substituido;
};

struct tcRetornoNota : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    int Resultado = 0;
    qint64 Nota = 0;
    TOpcional<QString> autenticidade, LinkImpressao;
};

struct tcEstruturaDescricaoErros : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id, DescricaoProcesso, DescricaoErro;
};

// The two output parts of GerarNota.
struct GerarNotaResponse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcRetornoNota> RetornoNota;
    TLista<tcEstruturaDescricaoErros> Mensagens;
};

} // namespace NFELondrina

// The port "ModuloEmissorNFSePortType": rpc with literal parts qualified by the service's
// namespace, ISO-8859-1. Transport errors and faults are raised as they come.
class ModuloEmissorNFSePortType
{
public:
    virtual ~ModuloEmissorNFSePortType() = default;
    virtual std::unique_ptr<NFELondrina::GerarNotaResponse> GerarNota(const NFELondrina::tcDescricaoRps& DescricaoRps) = 0;

    // The service's namespace: the host of NFSeEnderecos ([Londrina] Host), else the host of the
    // service address given, and "/ws/v1_03".
    static QString Namespace(const QString& Endereco = QString());
    static QString EnderecoPadrao();
    // The request body of GerarNota in the namespace given (for the log and tests).
    static QByteArray CorpoGerarNota(const NFELondrina::tcDescricaoRps& DescricaoRps, const QString& Namespace);
    // The answer's GerarNotaResponse element read; a missing element is refused.
    static std::unique_ptr<NFELondrina::GerarNotaResponse> LerGerarNota(const QByteArray& Resposta);
};

std::unique_ptr<ModuloEmissorNFSePortType> GetModuloEmissorNFSePortType(bool UseWSDL = false, const QString& Addr = QString(),
                                                                        std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

// Londrina: one note per call, its NFS-e number in the answer. Nothing signed, no cancellation.
class TNFELondrina : public TNFEBase
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    QString UFPrestador() const override { return QStringLiteral("PR"); }
};

class TNFELondrinaLote : public TNFELoteObjeto
{
public:
    NFELondrina::tcDescricaoRps Requisicao;
    QString Namespace; // the service's, read once for the whole export
    QString Texto() const override;
};

class TNFELondrinaGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // "1234,50".
    QString FormatarValor(Currency Valor) const override;
    // 2 person, 3 company of Londrina, 5 foreign company, 4 other company, 1 kind unknown.
    static int TipoTomador(const TNFETomador& Tomador);

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    int LimitePadraoPorLote() const override { return 1; }

private:
    NFELondrina::tcDescricaoRps* FRps = nullptr;
    QString FNamespace;
};

class TNFELondrinaExportacao : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;
    static void LerResposta(const NFELondrina::GerarNotaResponse& Resposta, TNFENotaFiscal& NF);
};

class TNFELondrinaFactory : public TNFEBaseFactory
{
public:
    TNFELondrinaFactory();
};
