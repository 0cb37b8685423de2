#pragma once

#include "nfse/NFEAssinadorXML.h"

#include <QStringList>

#include <functional>
#include <memory>

class TNFELote;
class TNFELotes;

// Signs the batches of an operation as the provider wants: element by element (every name of
// TagsAssinarPorID, in order), then, when AssinarArquivo, the whole text.
class TNFEBaseAssinadorLote
{
public:
    // Makes the signer of one run; by default over the certificate the source gives.
    using TFabricaAssinador = std::function<std::unique_ptr<TNFEBaseAssinadorXML>()>;

    explicit TNFEBaseAssinadorLote(TFabricaAssinador Fabrica);
    // The program's signer: the session's certificate of the store; tests put their own.
    static TFabricaAssinador FabricaPadrao();
    static void DefinirFabricaPadrao(TFabricaAssinador Fabrica);
    virtual ~TNFEBaseAssinadorLote() = default;

    // Nothing at all (no signer, no certificate) when the provider signs nothing.
    void Assinar(TNFELotes& Lotes);
    virtual bool PrecisaAssinar() const { return AssinarArquivo() || !TagsAssinarPorID().isEmpty(); }

protected:
    virtual QString AssinarXML(const QString& XML) { return FAssinador->AssinarXML(XML); }
    virtual QString AssinarTag(const QString& Tag, const QString& XML) { return FAssinador->AssinarTag(XML, Tag); }
    virtual void AssinarLoteEmissao(TNFELote& Lote);
    virtual void AssinarLoteCancelamento(TNFELote& Lote);
    virtual QStringList TagsAssinarPorID() const { return {}; }
    virtual bool AssinarArquivo() const { return false; }

    TNFELotes* FLotes = nullptr;
    std::unique_ptr<TNFEBaseAssinadorXML> FAssinador;

private:
    TFabricaAssinador FFabrica;
};

// ABRASF batches: every RPS first, then the batch.
class TNFEAbrasfAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    QStringList TagsAssinarPorID() const override { return {QStringLiteral("InfRps"), QStringLiteral("LoteRps")}; }
};
