#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEManager.h"

// Curitiba: the ABRASF 1.00 batch as an unsigned XML file uploaded to the city's portal.
class TNFECuritibaExportacao : public TNFEBaseAbrasf
{
protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
};

class TNFECuritibaGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    int LimitePadraoPorLote() const override { return 50; }
    QString CodigoServico() const override;
};

class TNFECuritibaFactory : public TNFEBaseFactory
{
public:
    TNFECuritibaFactory();
};
