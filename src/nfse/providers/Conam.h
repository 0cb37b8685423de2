#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFELote.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/SimplissTipos.h"
#include "nfse/providers/SimplissXml.h"

#include <QString>

#include <memory>

class THTTPRIO;
class TNFEPessoa;

// The request and answer objects of the Conam service (namespace "NFe"), in the service's order;
// written and read by the engine's typed serializer. Text fields are optional: only the ones set
// are sent.
namespace NFEConam {

struct Sdt_ProcessarpsIn_Login : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> CodigoUsuario, CodigoContribuinte;
};

struct Sdt_ProcessarpsIn_SDTRPS_Reg20Item_Reg30Item : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> TributoSigla, TributoAliquota, TributoValor;
};

struct Sdt_ProcessarpsIn_SDTRPS_Reg20Item : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> TipoNFS, NumRps, SerRps, DtEmi, RetFonte, CodSrv, DiscrSrv, VlNFS, VlDed, DiscrDed, VlBasCalc, AlqIss,
        VlIss, VlIssRet, CpfCnpTom, RazSocTom, TipoLogtom, LogTom, NumEndTom, ComplEndTom, BairroTom, MunTom, SiglaUFTom, CepTom,
        Telefone, InscricaoMunicipal, TipoLogLocPre, LogLocPre, NumEndLocPre, ComplEndLocPre, BairroLocPre, MunLocPre,
        SiglaUFLocpre, CepLocPre, Email1, Email2, Email3;
    TLista<Sdt_ProcessarpsIn_SDTRPS_Reg20Item_Reg30Item> Reg30;
};

struct Sdt_ProcessarpsIn_SDTRPS_Reg90 : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> QtdRegNormal, ValorNFS, ValorISS, ValorDed, ValorIssRetTom, QtdReg30, ValorTributos;
};

struct Sdt_ProcessarpsIn_SDTRPS : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Ano, Mes, CPFCNPJ, DTIni, DTFin, TipoTrib, DtAdeSN, AlqIssSN_IP, Versao;
    TLista<Sdt_ProcessarpsIn_SDTRPS_Reg20Item> Reg20;
    std::unique_ptr<Sdt_ProcessarpsIn_SDTRPS_Reg90> Reg90;
};

struct Sdt_ProcessarpsIn : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<Sdt_ProcessarpsIn_Login> Login;
    std::unique_ptr<Sdt_ProcessarpsIn_SDTRPS> SDTRPS;
};

struct ws_nfe_PROCESSARPS : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<Sdt_ProcessarpsIn> Sdt_processarpsin;
};

using ws_nfe_VERFICARPS = ws_nfe_PROCESSARPS;

struct Message : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Id;
    int Type_ = 0;
    TOpcional<QString> Description;
    int LinErr = 0;
};

struct Sdt_ProcessarpsOut : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    bool Retorno = false;
    TOpcional<QString> Protocolo;
    TLista<Message> Messages;
};

struct ws_nfe_PROCESSARPSResponse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<Sdt_ProcessarpsOut> Sdt_processarpsout;
};

using ws_nfe_VERFICARPSResponse = ws_nfe_PROCESSARPSResponse;

struct SDT_ConsultaProtocoloIn : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Protocolo;
    std::unique_ptr<Sdt_ProcessarpsIn_Login> Login;
};

// The two queries of a protocol take the same input.
struct ws_nfe_CONSULTAPROTOCOLO : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<SDT_ConsultaProtocoloIn> Sdt_consultaprotocoloin;
};

using ws_nfe_CONSULTANOTASPROTOCOLO = ws_nfe_CONSULTAPROTOCOLO;

struct SDT_ConsultaProtocoloOut : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    bool Retorno = false;
    int PrtXSts = 0;
    TOpcional<QString> PrtCSerRps;
    qint64 PrtCRps_1 = 0, PrtCRps_2 = 0;
    QDateTime PrtLPrcIni, PrtLFinGrv;
    int PnfCNfe_1 = 0, PnfCnfe_2 = 0;
    TLista<Message> Messages;
};

struct ws_nfe_CONSULTAPROTOCOLOResponse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<SDT_ConsultaProtocoloOut> Sdt_consultaprotocoloout;
};

struct XML_Notas_Reg20Item_Reg30Item : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> TributoSigla;
    TDecimalXS TributoAliquota, TributoValor;
};

// An issued NFS-e as the city returns it.
struct XML_Notas_Reg20Item : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> TipoNf;
    int NumNf = 0;
    TOpcional<QString> SerNf, DtEmiNf, DtHrGerNf, CodVernf;
    int NumRps = 0;
    TOpcional<QString> SerRps, DtEmiRps, TipoCpfCnpjPre, CpfCnpjPre, RazSocPre, LogPre, NumEndPre, ComplEndPre, BairroPre, MunPre,
        SiglaUFPre;
    int CepPre = 0;
    TOpcional<QString> EmailPre, TipoTribPre, DtAdeSN;
    TDecimalXS AlqIssSN;
    int SitNf = 0;
    TOpcional<QString> DataCncNf, MotivoCncNf, TipoCpfCnpjTom, CpfCnpjTom, RazSocTom, LogTom, NumEndTom, ComplEndTom, BairroTom,
        MunTom, SiglaUFTom;
    int CepTom = 0;
    TOpcional<QString> EMailTom, LogLocPre, NumEndLocPre, ComplEndLocPre, BairroLocPre, MunLocPre, SiglaUFLocpre;
    int CepLocPre = 0;
    TOpcional<QString> CodSrv, DiscrSrv;
    TDecimalXS VlNFS, VlDed;
    TOpcional<QString> DiscrDed;
    TDecimalXS VlBasCalc, AlqIss, VlIss, VlIssRet;
    TLista<XML_Notas_Reg20Item_Reg30Item> Reg30;
};

struct XML_Notas_Reg90 : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    int QtdRegNormal = 0;
    TDecimalXS ValorNFS, ValorISS, ValorDed, ValorIssRet;
    int QtdReg30 = 0;
    TDecimalXS ValorTributos;
};

struct XML_Notas : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> CpfCnpj;
    QDate DtIni, DtFin;
    int TipoArq = 0;
    TOpcional<QString> Versao;
    TLista<XML_Notas_Reg20Item> Reg20;
    std::unique_ptr<XML_Notas_Reg90> Reg90;
};

struct SDT_ConsultaNotasProtocoloOut : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    bool Retorno = false;
    TLista<Message> Messages;
    std::unique_ptr<NFEConam::XML_Notas> XML_Notas;
};

struct ws_nfe_CONSULTANOTASPROTOCOLOResponse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<SDT_ConsultaNotasProtocoloOut> Sdt_consultanotasprotocoloout;
};

// The descriptions of the messages, joined by CR LF.
QString Descricoes(const TLista<Message>& Mensagens);

} // namespace NFEConam

// The port "ws_nfeSoapPort": document/literal, each operation one wrapper in, one out. Transport
// errors and faults are raised as they come, for ProtegerChamadaWS.
class ws_nfeSoapPort
{
public:
    virtual ~ws_nfeSoapPort() = default;
    virtual std::unique_ptr<NFEConam::ws_nfe_PROCESSARPSResponse> PROCESSARPS(const NFEConam::ws_nfe_PROCESSARPS& Parameters) = 0;
    virtual std::unique_ptr<NFEConam::ws_nfe_CONSULTANOTASPROTOCOLOResponse>
    CONSULTANOTASPROTOCOLO(const NFEConam::ws_nfe_CONSULTANOTASPROTOCOLO& Parameters) = 0;
    virtual std::unique_ptr<NFEConam::ws_nfe_CONSULTAPROTOCOLOResponse>
    CONSULTAPROTOCOLO(const NFEConam::ws_nfe_CONSULTAPROTOCOLO& Parameters) = 0;
    virtual std::unique_ptr<NFEConam::ws_nfe_VERFICARPSResponse> VERFICARPS(const NFEConam::ws_nfe_VERFICARPS& Parameters) = 0;

    // The namespace of the service's elements, where every structure lives.
    static TNamespacesSimpliss Namespaces();
    // The service's default address: the host of NFSeEnderecos ([Conam] Host) and the city's path.
    static QString EnderecoPadrao();
    static const char16_t* const Caminho; // "/sp.limeira/webservice/aws_nfe.aspx"
};

// The port bound to Addr (the default address when empty) through the caller given, a new one
// from TWebServiceUtils::ObterHTTPRIO when none.
std::unique_ptr<ws_nfeSoapPort> Getws_nfeSoapPort(bool UseWSDL = false, const QString& Addr = QString(),
                                                  std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

// Limeira: the batch goes as the service's request object; the city answers with a protocol, and
// the return asks its status and then the numbers of its notes. Nothing is signed or cancelled.
class TNFEConam : public TNFEBase
{
public:
    bool PermitirEnvioDeVariosLotes() const override { return false; }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarConfiguracao(const TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
};

// The request of one batch, riding on the batch for the sender.
class TNFEConamLote : public TNFELoteObjeto
{
public:
    NFEConam::ws_nfe_PROCESSARPS Requisicao;
    QString Texto() const override;
};

class TNFEConamGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // The street type the city knows ("Rua", "Avenida", "Praça", "Alameda") by the address's first
    // word, and the street after it; neither known: "Rua" and the whole address.
    static std::pair<QString, QString> TipoELogradouro(const QString& Endereco);
    // "1234,50".
    QString FormatarValor(Currency Valor) const override;

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;

private:
    NFEConam::Sdt_ProcessarpsIn_SDTRPS* FSDTRPS = nullptr;
};

class TNFEConamExportacao : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;
    // The answer of PROCESSARPS into the batch's notes.
    static void LerResposta(const NFEConam::Sdt_ProcessarpsOut& Resposta, TListaNotasFiscais& NFs);
};

class TNFEConamRetorno : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
    void Processar(TListaNotasFiscais& NFs) override;
    // The status answer: true when the notes' numbers may be asked.
    static bool LerStatusProtocolo(const NFEConam::SDT_ConsultaProtocoloOut& Resposta, TListaNotasFiscais& NFs);
    static void LerNotasProtocolo(const NFEConam::SDT_ConsultaNotasProtocoloOut& Resposta, TListaNotasFiscais& NFs);
};

class TNFELimeiraFactory : public TNFEBaseFactory
{
public:
    TNFELimeiraFactory();
};
