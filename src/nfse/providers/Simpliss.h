#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFELote.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/SimplissTipos.h"

#include <memory>

// Piracicaba, Carapicuíba, São João da Boa Vista and São José do Rio Pardo: the batch goes as the
// service's typed request beside the company's document and password; 30 RPS a batch, nothing
// signed or cancelled.
class TNFEBaseSimpliss : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarDadosPrestador(const TNFEPrestador& Prestador) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
};

// The request of one batch and its credential pair, riding on the batch for the sender.
class TNFESimplissLote : public TNFELoteObjeto
{
public:
    TNFESimplissLote();

    std::unique_ptr<EnviarLoteRpsEnvio> FLote;
    std::unique_ptr<ddDuasStrings> FAutenticacao;

    // A new RPS at the end of the batch's list, its parts created.
    tcRps& AdicionarRPS();
    // The batch's request element (without the credentials).
    QString Texto() const override;
};

class TNFESimplissGeradorLote : public TNFEBaseGeradorLote
{
public:
    TNFESimplissGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador);

    // Rate (percent) × value ÷ 100 to the cent, halves to the even neighbour, as the city
    // computes it.
    static Currency CalcularISS(Currency Aliquota, Currency Valor);

protected:
    int LimitePadraoPorLote() const override { return 30; }
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;

private:
    TNFESimplissLote* FLoteSimpliss = nullptr;
    Currency FAliquota;
};

class TNFESimplissExportacao : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;
    // The answer of RecepcionarLoteRps into the batch's notes.
    static void LerResposta(const EnviarLoteRpsResposta& Resposta, TListaNotasFiscais& NFs);
};

class TNFESimplissRetorno : public TNFEBaseRetorno
{
public:
    explicit TNFESimplissRetorno(TNFEPrestador& Prestador);
    void Processar(TListaNotasFiscais& NFs) override;

    // The status answer: true when the batch was processed and its NFS-e may be asked.
    static bool LerSituacao(const ConsultarSituacaoLoteRpsResposta& Resposta, TListaNotasFiscais& NFs);
    static void LerLote(const ConsultarLoteRpsResposta& Resposta, TListaNotasFiscais& NFs);
    bool LoteProcessadoComSucesso() const { return FLoteProcessadoComSucesso; }

private:
    ddDuasStrings FAutenticacao;
    bool FLoteProcessadoComSucesso = false;
};

class TNFESimplissFactory : public TNFEBaseFactory
{
protected:
    TNFESimplissFactory(const QString& ID, const QString& NomeCidade);
};

class TNFEPiracicabaFactory : public TNFESimplissFactory
{
public:
    TNFEPiracicabaFactory();
};

class TNFECarapicuibaFactory : public TNFESimplissFactory
{
public:
    TNFECarapicuibaFactory();
};

class TNFESaoJoaoDaBoaVistaFactory : public TNFESimplissFactory
{
public:
    TNFESaoJoaoDaBoaVistaFactory();
};

class TNFESaoJoseDoRioPardoFactory : public TNFESimplissFactory
{
public:
    TNFESaoJoseDoRioPardoFactory();
};
