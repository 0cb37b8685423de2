#include "imports/CatalogoIntegracoes.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstdlib>

// Any body of the integration catalogue: its entries, or "Marshalling error" and none. The entry
// checks either pass or refuse with their own message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray corpo(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<CatalogoIntegracoes::TIntegration> entradas;
    try {
        entradas = CatalogoIntegracoes::LerCatalogo(corpo);
    } catch (const Exception& e) {
        if (e.message() != CatalogoIntegracoes::MarshallingError)
            std::abort();
        return 0;
    }
    for (const auto& i : entradas) {
        (void)i.VersaoCompativel(false);
        try {
            i.ValidarEstrutura();
        } catch (const Exception& e) {
            if (!e.message().startsWith(QStringLiteral("Integração inválida [")))
                std::abort();
        }
        for (const auto& f : i.import.filters)
            (void)CatalogoIntegracoes::TipoFiltro(f.type);
    }
    return 0;
}
