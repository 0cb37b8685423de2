#pragma once

#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFEManager.h"
#include "platform/Currency.h"

#include <QDateTime>
#include <QString>

#include <memory>

class THTTPRIO;
class TNFEPessoa;
class TNFERespostaXML;

// Caxias do Sul: every RPS carries an access key; the whole batch is signed and sent, and its
// critique asked later names each NFS-e by that key, whose digits hold the NFS-e number.
class TNFEInfisc : public TNFEBase
{
public:
    bool ReterISS() const override { return true; }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    bool AtualizarSituacaoAposRetorno(TListaNotasFiscais& NFs) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarDadosPrestador(const TNFEPrestador& Prestador) override;
    void ValidarConfiguracao(const TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
};

// The access key: its parts run together; the NFS-e number is nine of its digits.
class TNFEInfiscCodigoNumerico
{
public:
    TNFEInfiscCodigoNumerico() = delete;
    static QString Calcular(const QString& UF, const QString& CNPJ, const QString& ModeloNF, const QString& SerieNF,
                            const QString& NumeroNF, const QString& NumeroAleatorio);
    static QString NFNumero(const QString& ChaveAcesso);
};

class TNFEInfiscGeradorLote : public TNFEBaseGeradorLote
{
public:
    TNFEInfiscGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador);

    // The state registration as the city takes it: empty abroad, "ISENTO" for a person or an
    // exempt company, else the digits.
    static QString IE(const TNFEPessoa& Pessoa);
    // A fixed clock for the transmission time (tests); an invalid one restores the real clock.
    static void DefinirAgora(const QDateTime& Agora);

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
    virtual QString FormatoDataHoraTransmissao() const { return QStringLiteral("yyyy-MM-dd hh:mm:ss"); }

    QString FNumeroNFFormatado, FSerieNFFormatada, FLoteFormatado;
    Currency FTotalISS;

private:
    void gerarLogradouro(const TNFEPessoa& Pessoa);
    void gerarPrestador();
    void gerarTomador(const TNFENotaFiscal& NF);
    void gerarItens(const TNFENotaFiscal& NF);
    void gerarTotal(const TNFENotaFiscal& NF);
    QString informacoesAdicionais(const TNFENotaFiscal& NF) const;
};

class TNFEInfiscAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    bool AssinarArquivo() const override { return true; }
};

// The Servicos port: RPC with literal parts, one string part "xml", empty SOAPAction.
class TInfiscServico
{
public:
    TInfiscServico() = delete;
    static const char16_t* const Caminho; // "/portal/Servicos"
    // The operation's string result, inside the protected call.
    static QString Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const QString& Operacao, const QString& XML);
};

class TNFEInfiscExportacao : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;
    // The answer of enviarLoteNotas into the batch's notes.
    static void LerConfirmacao(const QString& Resposta, TListaNotasFiscais& NFs);
};

class TNFEInfiscRetorno : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
    void Processar(TListaNotasFiscais& NFs) override;
    // The batch critique into the notes.
    static void LerCritica(const QString& Resposta, TListaNotasFiscais& NFs);
};

class TNFECaxiasDoSulFactory : public TNFEBaseFactory
{
public:
    TNFECaxiasDoSulFactory();
};
