/*
 * Sets up Curitiba on the ABRASF base by choosing the batch writer and the plain base signer, with
 * no class for sending or querying, as the file is uploaded by hand.
 */
#include "nfse/providers/NFECuritiba.h"

#include "data/StringUtils.h"
#include "nfse/NFEAssinadorLote.h"

using namespace Qt::StringLiterals;

TClasseGeradorLote TNFECuritibaExportacao::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFECuritibaGeradorLote>(); }

// The portal takes the file unsigned.
TClasseAssinadorLote TNFECuritibaExportacao::ClasseAssinadorLote() const
{
    return TClasseAssinadorLote::De<TNFEBaseAssinadorLote>();
}

// Reduced to digits: "17.01" is written as "1701".
QString TNFECuritibaGeradorLote::CodigoServico() const { return TStringUtils::SomenteNumeros(TNFEABrasfGeradorLote::CodigoServico()); }

TNFECuritibaFactory::TNFECuritibaFactory()
{
    FNFEClass = Classe<TNFECuritibaExportacao>();
    FFrameConfigClass = u"TFrameNFEAbrasfConfig"_s;
    FID = u"{C00A317A-6A6E-41BF-8C77-36691BE33148}"_s;
    FNomeCidade = u"Curitiba, PR"_s;
}
