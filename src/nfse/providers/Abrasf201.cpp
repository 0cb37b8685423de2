/*
 * Binds the ABRASF 2.01 base to its batch generator and signer, and adds the web service address
 * to the settings of service-based cities.
 */
#include "nfse/providers/Abrasf201.h"

#include "nfse/NFEParametroConfig.h"

TClasseGeradorLote TNFEBaseAbrasf201::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEAbrasfGeradorLote201>(); }
TClasseAssinadorLote TNFEBaseAbrasf201::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEAbrasfAssinadorLote201>(); }

void TNFEBaseAbrasfWebservice::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasf::CriarParametros(P);
    P.CriarURLWebService();
}
