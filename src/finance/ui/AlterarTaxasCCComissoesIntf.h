#pragma once

#include <QString>

class QWidget;

// The card fees and commission dialog of a sold product, which stands on the sale module above
// the finance screens: registered at start-up in TAppRegistry by the sales screens.
class IAlterarTaxasCCComissoes
{
public:
    static constexpr const char* IID = "{3C9A7E15-B482-4D6F-9E03-A1F5C7D2B864}";
    virtual ~IAlterarTaxasCCComissoes() = default;
    // True when the dialog ended with OK.
    virtual bool Alterar(const QString& VendaID, const QString& VendaProdutoID, QWidget* Owner) = 0;
};
