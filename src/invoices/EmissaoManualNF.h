#pragma once

#include <QString>

class TDmNotaFiscal;

// An NFS-e the user issued by hand on the city's portal, recorded on the current "NE" invoice.
class TEmissaoManualNF
{
public:
    TEmissaoManualNF() = delete;

    static void Executar(TDmNotaFiscal& NF, const QString& NFSENumero);
};
