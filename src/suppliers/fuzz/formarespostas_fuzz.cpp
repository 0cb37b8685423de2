#include "platform/Exception.h"
#include "suppliers/LeitorForma.h"

#include <cstdint>

// A PaxServices answer text as it arrives: the first byte picks one of the five readers, the rest
// is the JSON text. A reader reads it or refuses it with "Marshalling error"; anything else coming
// out (a crash, another exception) is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 5) {
        case 0:
            if (const auto r = Forma::TLeitorForma::LerPessoaVenda(texto))
                (void)(r->results.size() + r->error.size());
            break;
        case 1:
            if (const auto r = Forma::TLeitorForma::LerPessoa(texto))
                (void)r->results.size();
            break;
        case 2:
            if (const auto r = Forma::TLeitorForma::LerPagante(texto))
                (void)r->results.size();
            break;
        case 3:
            if (const auto r = Forma::TLeitorForma::LerViagem(texto))
                for (const Forma::TViagem& v : r->results)
                    (void)Forma::TLeitorForma::LerValor(v.ValorNetoForma).raw();
            break;
        default:
            if (const auto r = Forma::TLeitorForma::LerPagamento(texto))
                for (const Forma::TPagamento& p : r->results)
                    (void)(Forma::TLeitorForma::LerValor(p.Valor).raw() + p.PaymentParc);
            break;
        }
    } catch (const Exception& e) {
        if (e.message() != QStringLiteral("Marshalling error"))
            throw;
    }
    return 0;
}
