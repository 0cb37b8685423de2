/*
 * Tells whether a trip is national or international by looking up each airport code in the airport
 * register and testing its location text for the country's name in two spellings.
 */
#include "imports/TrechoDestino.h"

#include "data/QueryDataSet.h"
#include "sales/DmAeroporto.h"
#include "sales/LookupRegistrado.h"

using namespace Qt::StringLiterals;

QString TTrechoDestino::ObterDestino(const QString& AeroportoID)
{
    if (AeroportoID.isEmpty())
        return QString();
    TDmAeroporto* aeroportos = LookupRegistrado<TDmAeroporto>();
    if (!aeroportos)
        return QString();
    // Opens the register on first use; later calls find it active.
    if (!aeroportos->cdsAeroporto->Active())
        aeroportos->OpenLookups();
    const QVariant local = aeroportos->cdsAeroporto->Lookup(u"CODIGO_IATA"_s, AeroportoID, u"LOCALIZACAO"_s);
    if (!local.isValid())
        return QString();
    const QString texto = local.toString();
    return texto.contains(u"Brasil"_s) || texto.contains(u"Brazil"_s) ? u"Nacional"_s : u"Internacional"_s;
}

QString TTrechoDestino::Destino(const QStringList& CodigosIATA)
{
    // A code that is not found yields an empty text and so does not make the trip international.
    for (const QString& codigo : CodigosIATA)
        if (ObterDestino(codigo) == u"Internacional"_s)
            return u"Internacional"_s;
    return u"Nacional"_s;
}
