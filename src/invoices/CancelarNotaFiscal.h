#pragma once

class TDmNotaFiscal;

// Marks the current issued invoice cancelled; nothing reaches any city service.
class TCancelarNotaFiscal
{
public:
    TCancelarNotaFiscal() = delete;

    static void Executar(TDmNotaFiscal& NF);
};
