#include "registers/CEPUtils.h"

bool TCEPUtils::Valido(const QString& CEP)
{
    int digitos = 0;
    for (const QChar c : CEP)
        if (c.isDigit())
            ++digitos;
    return digitos == 8;
}
