#include "data/ValidationError.h"
#include "shell/ConnectionExceptions.h"
#include "shell/JwtClaims.h"
#include "shell/RespostaLogin.h"
#include "shell/ResultadoServico.h"

#include <cstdint>

// The login answer: the call's envelope, the token in it, the token's claims. Only the system's
// own exceptions may come out (a refused or unreadable answer); anything else is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString emissor = QStringLiteral("zinvo-local");
    try {
        const QByteArray token = TRespostaLogin::Token(TResultadoServico::Ler(input, "Login", "Login"));
        if (!token.isEmpty())
            TJwtClaims::Ler(token, emissor, 1700000000);
    } catch (const Exception&) {
    }
    // The input as a token itself, so that the claims are reached without an envelope.
    try {
        TJwtClaims::Ler(input.toByteArray(), emissor, 1700000000);
    } catch (const EValidationError&) {
    }
    return 0;
}
