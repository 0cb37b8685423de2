/*
 * Builds a WhatsApp link from the host setting and a typed number.
 */
#include "registers/CelularUtils.h"

#include "data/StringUtils.h"
#include "registers/ParametrosCadastro.h"

using namespace Qt::StringLiterals;

QString TCelularUtils::BaseLink()
{
    return u"https://%1/send?phone="_s.arg(TParametrosCadastro::HostWhatsApp());
}

QString TCelularUtils::ConfigurarNumeroCelular(const QString& Celular)
{
    const QString numero = Celular.trimmed();
    // Tested before the digit filter drops the plus: "+1 305" gives 1305, "11 987" gives 5511987.
    const QString pais = numero.startsWith(u'+') ? QString() : u"55"_s;
    return BaseLink() + pais + TStringUtils::SomenteNumeros(numero);
}
