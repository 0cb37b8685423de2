#pragma once

#include <QString>

// The WhatsApp send link of a mobile number: "https://<host>/send?phone=<digits>", Brazil's 55
// in front unless the number starts with "+" (the host is a setting, TParametrosCadastro).
class TCelularUtils
{
public:
    TCelularUtils() = delete;

    static QString ConfigurarNumeroCelular(const QString& Celular);
    static QString BaseLink();
};
