#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

#include <QDate>

// Itapira, São João de Meriti, Mogi Guaçu, Cianorte and São Gonçalo: the SigCorp portal imports a
// header, one line per note and a trailer; the result is recorded by the manual return.
class TNFESigCorp : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFESigCorpGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // "C" cancelled; "T" no document, a person, a company of another city or a taker of no kind;
    // "R" a company of the company's city.
    static QChar Situacao(const TNFENotaFiscal& NF, const TNFEPrestador& Prestador);
    // The export day the header carries: today unless a test fixes it.
    static void DefinirDataGeracao(const QDate& Data);

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
};

class TNFEBaseSIGCorpFactory : public TNFEBaseFactory
{
protected:
    TNFEBaseSIGCorpFactory(const QString& ID, const QString& NomeCidade);
};

class TNFEItapiraFactory : public TNFEBaseSIGCorpFactory
{
public:
    TNFEItapiraFactory();
};

class TNFESaoJoaoDeMeritiFactory : public TNFEBaseSIGCorpFactory
{
public:
    TNFESaoJoaoDeMeritiFactory();
};

class TNFEMogiGuacuFactory : public TNFEBaseSIGCorpFactory
{
public:
    TNFEMogiGuacuFactory();
};

class TNFECianorteFactory : public TNFEBaseSIGCorpFactory
{
public:
    TNFECianorteFactory();
};

class TNFESaoGoncaloFactory : public TNFEBaseSIGCorpFactory
{
public:
    TNFESaoGoncaloFactory();
};
