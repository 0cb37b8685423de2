#pragma once

#include <QString>

// The billing rules by person, as the registers need them: the billing subsystem registers it in
// TAppRegistry; while none is registered no rule binds a supplier.
class IRegrasFaturamentoPessoa
{
public:
    static constexpr const char* IID = "{3B8E5D21-7C4A-4F19-9E62-0A1D5B7C8E34}";
    virtual ~IRegrasFaturamentoPessoa() = default;

    // A billing rule of the person covers the product.
    virtual bool PossuiRegraProduto(const QString& PessoaID, const QString& ProdutoID) = 0;
};
