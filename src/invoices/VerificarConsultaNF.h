#pragma once

class TDmNotaFiscal;

// Checks of the listed invoices before an operation of the list.
class TVerificarConsultaNF
{
public:
    TVerificarConsultaNF() = delete;

    // On the first issued row when there is one; else the position is kept.
    static bool ExistemNFsImpressas(TDmNotaFiscal& NF);
    static void VerificarExistenciaDeNotasCanceladas(TDmNotaFiscal& NF);
};
