#pragma once

#include <QList>
#include <QString>

#include <utility>

// Codes, captions and display labels the accounts and billing-account screens share.
enum class TContaCobrancaTipo { ccCobreBem, ccZinvoBancos, ccPJBank };

namespace ContaConsts {
using TRotulo = std::pair<QString, QString>; // field name, label (empty: the field keeps its name)

// The code stored in the billing account's TIPO.
QString Codigo(TContaCobrancaTipo Tipo);
QString Caption(TContaCobrancaTipo Tipo);

// Display labels of the account fields and of the billing-account fields.
const QList<TRotulo>& RotulosConta();
const QList<TRotulo>& RotulosContaCobranca();
// The boleto document kinds: code and caption.
const QList<TRotulo>& EspeciesDocumento();
} // namespace ContaConsts
