#include "shell/LeitorErroServidor.h"

#include <cstdint>
#include <cstdlib>

// The error answer of the application server, whatever it holds: no exception, no crash, and a
// message of bounded length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const TLeitorErroServidor::TLeitura r = TLeitorErroServidor::Ler(input);
    if (r.Erro.Mensagem.size() > TLeitorErroServidor::MaximoMensagem)
        std::abort();
    return 0;
}
