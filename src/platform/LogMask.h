#pragma once

#include "platform/FieldType.h"

#include <QString>
#include <QStringView>

// Hides secrets in a text before it reaches any log target: JSON members and "name=value" /
// "name: value" pairs whose name speaks of a password, token, secret or card; authorization and
// cookie headers; "Bearer"/"Basic" credentials; JWTs; passwords inside URLs; and card numbers
// (13 to 19 digits passing the Luhn check, of which the last four stay). Masking a masked text
// changes nothing.
class TLogMask
{
public:
    static QString Apply(const QString& text);

    // True for member names such as "senha", "password", "access_token", "client_secret",
    // "numero_cartao", "codigo_seguranca", "Authorization", "cvv", "pin", "key" (letter case and
    // accents ignored).
    static bool IsSecretName(QStringView name);
    // IsSecretName for a field of the given type: a decimal one (an amount, a rate) holds no
    // password or card, whatever its name says ("taxa_cartao_agencia", "valor_taxa_cartao").
    static bool IsSecretField(QStringView name, TFieldType type);

    static QString Mask() { return QStringLiteral("********"); }
};
