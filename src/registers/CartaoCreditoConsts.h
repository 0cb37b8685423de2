#pragma once

#include <QString>
#include <QStringList>

// Kind of a payment card, as the card-type choice of payments offers it.
enum class TTipoCartao { tcCredito, tcDebito };

// "Crédito", "Débito".
QString DescricaoTipoCartao(TTipoCartao Tipo);

// The brands the card editor offers, in this order.
const QStringList& OperadorasCartao();

// Permissions of the stored cards (persons module).
namespace PermissaoCartao {
inline constexpr const char* Cadastrar = "{F628851C-B275-4771-8CFC-63F67750A22F}";
inline constexpr const char* Visualizar = "{E38091DB-1898-49F5-AE2C-603067925E2A}";
inline constexpr const char* Editar = "{50407ACF-CC57-4F69-B09A-EAC73E5882EA}";
inline constexpr const char* Remover = "{C5B1A0D0-BFFC-4A15-953E-CF4E7D4D5EE1}";
} // namespace PermissaoCartao
