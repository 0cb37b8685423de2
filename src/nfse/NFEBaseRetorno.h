#pragma once

#include "nfse/NFEBaseComunicacaoWebservice.h"
#include "nfse/NFEXml.h"

#include <QStringList>

class TListaNotasFiscais;
class TNFEBaseAssinadorXML;
class TNFENotaFiscal;
class TNFEParametroConfig;
class TNFEPrestador;

// Reads the city's answer for one delivered batch (the notes waiting in "AR") and writes NFS-e
// numbers, verification codes and errors into the notes.
class TNFEBaseRetorno : public TNFEBaseComunicacaoWebservice
{
public:
    explicit TNFEBaseRetorno(TNFEPrestador& Prestador);
    ~TNFEBaseRetorno() override;

    TNFEParametroConfig* Parametros = nullptr; // the provider's, not owned
    bool DeveGravarXML = false;
    std::function<QString()> OnSolicitarArquivoDeRetorno;

    // Descendants call it first (it checks the protocol), then ask the city.
    virtual void Processar(TListaNotasFiscais& NFs);
    // The signer of queries, made on first use.
    TNFEBaseAssinadorXML& AssinadorXML();
    const QString& Protocolo() const { return FProtocolo; }

protected:
    virtual QString ProtocoloNF(const TNFENotaFiscal& NF) const;
    // An answer error that still counts as success; empty: none.
    virtual QString ErroAceito() const { return QString(); }
    virtual bool ContemErroAceito(const QString& Texto) const;

    QStringList FArquivo;
    TNFEXml FXML;
    TNFEPrestador& FPrestador;
    QString FProtocolo;
    TListaNotasFiscais* FNFs = nullptr;

private:
    std::unique_ptr<TNFEBaseAssinadorXML> FAssinadorXML;
};

// The reader of providers without an automatic answer: the user says how the batch went.
class TNFERetornoManual : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
};
