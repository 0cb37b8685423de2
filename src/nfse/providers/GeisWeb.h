#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFELote.h"
#include "nfse/NFEManager.h"

// Mogi Mirim, Votorantim and Tietê: the GeisWeb portal imports two fixed-width files per batch,
// the RPS and the takers named in them; the result is recorded by the manual return.
class TNFEGeisWeb : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
};

// The batch's taker lines, written by the file writer beside the RPS file.
class TNFEGeisWebTomadores : public TNFELoteObjeto
{
public:
    QStringList Linhas;
    QString Texto() const override { return Linhas.join(QStringLiteral("\r\n")); }
};

class TNFEGeisWebGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // The items' descriptions, uppercase without accents, joined by the four characters "\r\n".
    static QString ObterServicos(const TNFENotaFiscal& NF);
    // The taker's line, when it has a CPF/CNPJ and is a person or a company.
    void AdicionarTomador(const TNFENotaFiscal& NF);
    // Cents truncated toward zero; zero gives an empty text (the zero fill writes it).
    QString FormatarValor(Currency Valor) const override;

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;

private:
    TNFEGeisWebTomadores* FTomadores = nullptr;
};

// The RPS file as the base writes it, then "Tomadores - Lote <n>.txt" in the same folder,
// replacing one of that name.
class TNFEGeisWebExportacaoTXT : public TNFEExportacaoArquivoTXT
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;
};

class TNFEGeisWebFactory : public TNFEBaseFactory
{
protected:
    TNFEGeisWebFactory(const QString& ID, const QString& NomeCidade);
};

class TNFEMogiMirimFactory : public TNFEGeisWebFactory
{
public:
    TNFEMogiMirimFactory();
};

class TNFEVotorantimFactory : public TNFEGeisWebFactory
{
public:
    TNFEVotorantimFactory();
};

class TNFETieteFactory : public TNFEGeisWebFactory
{
public:
    TNFETieteFactory();
};
