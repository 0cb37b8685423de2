#pragma once

class TDmFinanceiro;

// What a saved client or supplier invoice may not change: its person, and the value it was
// made with (unless in partial payment or while its invalid mark changes).
class TValidadorFaturaConsolidador
{
public:
    static void Validar(const TDmFinanceiro& Financeiro);
};
