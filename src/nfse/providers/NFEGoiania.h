#pragma once

#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

class TNFEPessoa;
class TNFERespostaXML;

// Goiânia issues each NFS-e at once: one RPS per call (GerarNfse of its own schema), the answer
// carrying the NFS-e. City codes are the parties' SETEC codes.
class TNFEGoiania : public TNFEBaseAbrasf
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    void ParametrosCarregados(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    QString UFPrestador() const override { return QStringLiteral("GO"); }
    void ValidarCodigoMunicipioTomador(TNFENotaFiscal& NF) override;
    void ValidarCodigoMunicipioPrestador(const TNFEPrestador& Prestador) override;
    void ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF) override;

    bool FUtilizarValorTotalServico = false;
};

class TNFEGoianiaGeradorLote : public TNFEBaseGeradorLote
{
public:
    TNFEGoianiaGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador);

    // The SETEC code as the city takes it: left-padded with "0" to 7.
    static QString CodigoSETEC(const QString& Codigo);

protected:
    int LimitePadraoPorLote() const override { return 1; }
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
    void AposGerarLote() override;

private:
    void gerarValores(const TNFENotaFiscal& NF);
    void gerarCpfCnpj(const TNFEPessoa& Pessoa);
    void gerarDiscriminacao(const TNFENotaFiscal& NF);
};

class TNFEGoianiaExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;
    void LerProtocolo(const TNFERespostaXML& Resposta) override;
};

// The 2.01 reader with the RPS identification at DeclaracaoPrestacaoServico/IdentificacaoRps.
class TNFEGoianiaRetorno : public TNFEAbrasfRetornoXML201
{
public:
    // The answer of a sending into the notes: the NFS-e of each, or the advice when the city
    // named none for a note it left without error.
    static void LerEnvio(const TNFERespostaXML& Resposta, TListaNotasFiscais& NFs);

protected:
    xmlNodePtr ObterIdentificacaoRps(xmlNodePtr InfNfse) override;
};

class TNFEGoianiaAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    QStringList TagsAssinarPorID() const override { return {QStringLiteral("InfDeclaracaoPrestacaoServico")}; }
};

class TNFEGoianiaFactory : public TNFEBaseFactory
{
public:
    TNFEGoianiaFactory();
};
