#include "platform/Exception.h"
#include "shell/RespostaEventos.h"

#include <cstdint>
#include <cstdlib>

// The answer of a notification poll: only its own refusal may come out, and the position never
// goes below zero nor past what the server answered.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TRespostaEventos r = TRespostaEventos::Ler(input, QStringLiteral("demo"), 7);
        if (r.Posicao < 0 || (r.Novos && r.Posicao <= 7))
            std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
