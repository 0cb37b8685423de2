#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"

#include <cstdint>

// A city's answer as it arrives: the first byte picks the reader, the rest is the answer. Each
// reader reads it or refuses it with its message; anything else coming out is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray resposta(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 2) {
        case 0: {
            const TRespostaSOAP r = LerRespostaSOAP(resposta);
            (void)r.Corpo.size();
            break;
        }
        case 1: {
            // How a canceller looks for the city's error in its answer.
            const TNFERespostaXML doc(resposta);
            xmlNodePtr erro = TNFERespostaXML::Localizar(doc.Raiz(), "MensagemRetorno");
            (void)TNFERespostaXML::Texto(TNFERespostaXML::Localizar(erro, "Mensagem")).size();
            (void)TNFERespostaXML::XMLInterno(TNFERespostaXML::PrimeiroElemento(doc.Raiz())).size();
            break;
        }
        }
    } catch (const EValidationError&) {
    }
    return 0;
}
