#include "billing/BoletoZinvoBancosVO.h"
#include "billing/ErroZinvoBancos.h"
#include "billing/RemessaZinvoBancosVO.h"
#include "billing/RetornoZinvoBancosVO.h"
#include "data/ValidationError.h"
#include "finance/DadosBancosVO.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A reader may only give an object, nothing, or refuse the body as not its object.
template<class F>
void ler(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        if (e.message() != QStringLiteral("Marshalling error"))
            std::abort();
    }
}

} // namespace

// Any body of the bank-billing service, as every answer reader and the error path read it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray corpo(reinterpret_cast<const char*>(data), qsizetype(size));
    ler([&] { TListaBancosVO::FromJSON(corpo); });
    ler([&] { TListaRetornosBoletos::FromJSON(corpo); });
    ler([&] { TRetornoRemessaVO::FromJSON(corpo); });
    ler([&] { TListaRetornosTitulos::FromJSON(corpo); });
    ler([&] { TErroZinvoBancos::FromJSON(corpo); });
    // An error answer: what it tells, or nothing (the client then says "Falha ao executar operação.").
    if (const auto erro = TErroZinvoBancos::Ler(corpo)) {
        if (erro->Vazio())
            std::abort();
        try {
            TErroZinvoBancos::VerificarErros(*erro);
        } catch (const EValidationError& e) {
            if (e.message() != erro->erros && !e.message().startsWith(QStringLiteral("Falha ao executar operação.|")))
                std::abort();
        }
    }
    return 0;
}
