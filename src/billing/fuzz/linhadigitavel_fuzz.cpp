#include "billing/BoletoUtils.h"
#include "data/ValidationError.h"

#include <cstdint>
#include <cstdlib>

// Any typed line: refused, nothing for no digits, or a 44-digit bar code whose own line gives back
// the digits typed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString linha = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString codigo;
    try {
        codigo = TBoletoUtils::ExtrairNumeroCodigoBarras(linha);
    } catch (const EValidationError&) {
        return 0;
    }
    QString digitados = linha;
    digitados.remove(u' ').remove(u'.');
    if (codigo.isEmpty() && digitados.isEmpty())
        return 0;
    if (codigo.size() != 44)
        std::abort();
    QString devolvidos = TBoletoUtils::LinhaDigitavel(codigo);
    devolvidos.remove(u' ').remove(u'.');
    if (digitados != devolvidos)
        std::abort();
    return 0;
}
