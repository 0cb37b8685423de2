#pragma once

struct TCartao;

// Where a card chosen in the stored-card combo goes: a sale payment, a supplier payment or an
// account movement. Shared by the combo and its owner; holds its record's module, not owned.
class ICartaoCreditoSelecao
{
public:
    virtual ~ICartaoCreditoSelecao() = default;
    virtual void CartaoSelecionado(const TCartao& Cartao) = 0;
    virtual void CartaoRemovido() = 0;
};
