#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"
#include "suppliers/LeitorLemontech.h"

#include <cstdint>

// A supplier service's answer as it arrives: the first byte picks the reader (even: the SOAP
// envelope reading of the caller; odd: the self-booking search answer into its records, written
// out again as the fixtures are), the rest is the answer. A reader reads it or refuses it with its
// message; anything else coming out is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray resposta(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        if (data[0] % 2 == 0) {
            const TRespostaSOAP r = LerRespostaSOAP(resposta);
            (void)(r.Corpo.size() + r.TextoFalha.size());
        } else {
            (void)TLeitorLemontech::ParaJSON(TLeitorLemontech::LerEnvelope(resposta)).dump().size();
        }
    } catch (const EValidationError&) {
    } catch (const ESOAPFault&) {
    }
    return 0;
}
