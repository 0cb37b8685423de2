#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

// Barueri (SP): a fixed-width RPS file the company uploads to the city's portal; the portal's
// answer file is read back by TNFEBarueriRetorno.
class TNFEBarueri : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    QString UFPrestador() const override { return QStringLiteral("SP"); }
};

// Header "1", one detail "2" per note, trailer "9"; every field right-aligned.
class TNFEBarueriGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // Cents truncated toward zero as plain digits; zero gives an empty text.
    static QString Centavos(Currency Valor);
    // The items' descriptions, each + "; ", with "|" every 100 characters and one in front.
    static QString Discriminacao(const TNFENotaFiscal& NF);

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;

private:
    QString FCodigoAtividade; // read once per batch
};

// The city's file keeps the line break after its last line.
class TNFEExportacaoArquivoTXTQuebraLinhaFinalArquivo : public TNFEExportacaoArquivoTXT
{
protected:
    bool RemoverQuebraLinhaFinal() const override { return false; }
};

// SISBACEN country code (four digits) → the city's three-digit code.
class TListaCodigoPaisesBarueri
{
public:
    TListaCodigoPaisesBarueri() = delete;
    // Looked up as stored; empty, blank or unknown codes give an empty text.
    static QString ObterCodigoPaisPorCodSISBACEN(const QString& Codigo);
};

class TNFEBarueriFactory : public TNFEBaseFactory
{
public:
    TNFEBarueriFactory();
};
