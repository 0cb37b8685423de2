#include "billing/cobranca/DigitosBoleto.h"

#include <cstdint>
#include <cstdlib>

// Any typed line: refused with a message, nothing for no digits, or a 44-digit bar code whose
// own line gives back the digits typed. Any bar code: refused with a message, or its parts put
// together again give it back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TCodigoBarrasLido lido = TDigitosBoleto::LerCodigoBarras(texto);
        if (TDigitosBoleto::CodigoBarras(lido.Banco, TDigitosBoleto::DataDoFator(lido.Fator, QDate(2026, 1, 1)), lido.Valor,
                                         lido.CampoLivre)
                .mid(5) != texto.mid(5) && lido.Moeda == QLatin1Char(TDigitosBoleto::MoedaReal))
            std::abort();
    } catch (const ECobranca& e) {
        if (e.message().isEmpty())
            std::abort();
    }

    QString codigo;
    try {
        codigo = TDigitosBoleto::ExtrairNumeroCodigoBarras(texto);
    } catch (const ECobranca& e) {
        if (e.message().isEmpty())
            std::abort();
        return 0;
    }
    QString digitados = texto;
    digitados.remove(u' ').remove(u'.');
    if (codigo.isEmpty() && digitados.isEmpty())
        return 0;
    if (codigo.size() != 44)
        std::abort();
    QString devolvidos = TDigitosBoleto::LinhaDigitavel(codigo);
    devolvidos.remove(u' ').remove(u'.');
    if (digitados != devolvidos)
        std::abort();
    return 0;
}
