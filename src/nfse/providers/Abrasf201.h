#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasf.h"

// The ABRASF 2.01 base: the engine's 2.xx layout with version "2.01". The cities add a sender.
class TNFEBaseAbrasf201 : public TNFEBaseAbrasf
{
protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
};

class TNFEAbrasfGeradorLote201 : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QStringLiteral("2.01"); }
};

// The 2.xx layout has no InfRps, which the ABRASF signer would refuse to miss: the batch alone.
class TNFEAbrasfAssinadorLote201 : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    QStringList TagsAssinarPorID() const override { return {QStringLiteral("LoteRps")}; }
};

// The ABRASF base of the cities served by a web service: their address is a setting.
class TNFEBaseAbrasfWebservice : public TNFEBaseAbrasf
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
};
