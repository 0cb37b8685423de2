#pragma once

#include <QString>

class TDmNotaFiscal;

// Numbers service invoices in issue-date order from the next number the server answers; rows
// already numbered keep theirs and use none. Nothing is sent: the caller's apply saves them.
class TNotaFiscalNumeracao
{
public:
    TNotaFiscalNumeracao() = delete;

    static int ProximoNumero();
    static void GerarNumeros(TDmNotaFiscal& NF);
    static void PreencherNumeroSerieNFAtual(TDmNotaFiscal& NF);
    // Clears number and series of every row and saves; an error in the loop cancels every
    // pending change and is raised again.
    static void RemoverNumeracao(TDmNotaFiscal& NF);
    // The setting SerieRPS as text.
    static QString SerieRPS();

private:
    static void numerarAtual(TDmNotaFiscal& NF, int& Proximo);
};
