#pragma once

class TDmFinanceiro;

// The balance of an invoice settled in part goes into a new invoice. That is the billing
// library's work, above this one: it registers in TAppRegistry a QObject class of this name
// implementing the interface, with a Q_INVOKABLE default constructor.
class ISaldoPendenteFatura
{
public:
    static constexpr const char* NomeClasse = "TSaldoPendenteFatura";

    virtual ~ISaldoPendenteFatura() = default;
    // Financeiro is positioned on the invoice, posted with its payments.
    virtual void Lancar(TDmFinanceiro& Financeiro) = 0;

    // Runs the registered class on Financeiro; "Classe TSaldoPendenteFatura não registrada."
    // when there is none.
    static void LancarRegistrado(TDmFinanceiro& Financeiro);
};
