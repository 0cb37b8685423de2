#pragma once

class QWidget;
class TDmFinanceiro;

// The invoice reports and the e-mail that carries them, which stand on the report screens above
// the finance screens: registered at start-up in TAppRegistry by the screens that build them.
class IDocumentosFatura
{
public:
    static constexpr const char* IID = "{5E0B7C2A-93D4-4F1E-8A6B-2C7D9E4F1A35}";
    enum TParte { BoletoEmail = 1, FaturaEmail = 2 };
    virtual ~IDocumentosFatura() = default;
    // The invoice report of the saved entry, previewed.
    virtual void Imprimir(TDmFinanceiro& Financeiro, QWidget* Owner) = 0;
    // The compose form with the parts (a set of TParte) attached.
    virtual void EnviarPorEmail(TDmFinanceiro& Financeiro, int Partes, QWidget* Owner) = 0;
};
