/*
 * Reads the error body of a bank-billing answer and raises its text as a validation error. Ler
 * wraps FromJSON, so a caller gets either an error that carries something or nothing, and
 * VerificarErros then raises from the two text members.
 */
#include "billing/ErroZinvoBancos.h"

#include "data/ValidationError.h"
#include "finance/ZinvoBancosJSON.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
namespace zj = ZinvoBancosJSON;

bool TErroZinvoBancos::Vazio() const
{
    return error.isEmpty() && erros.isEmpty() && erros_boletos.isEmpty() && erros_remessa.isEmpty();
}

std::optional<TErroZinvoBancos> TErroZinvoBancos::FromJSON(const QByteArray& Corpo)
{
    const std::optional<json> j = zj::Objeto(Corpo);
    if (!j)
        return std::nullopt;
    TErroZinvoBancos r;
    r.error = zj::Texto(*j, "error");
    r.erros = zj::Texto(*j, "erros");
    r.erros_boletos = TErroBoleto::Ler(*j, "erros_boletos");
    r.erros_remessa = zj::Textos(*j, "erros_remessa");
    return r;
}

std::optional<TErroZinvoBancos> TErroZinvoBancos::Ler(const QByteArray& Corpo)
{
    // A proxy's or gateway's page in place of the service's answer tells nothing either.
    try {
        std::optional<TErroZinvoBancos> r = FromJSON(Corpo);
        // An object without the four known members parses well but comes out empty, so it counts
        // as no error, as a blank body does.
        if (r && !r->Vazio())
            return r;
    } catch (const Exception&) {
    }
    return std::nullopt;
}

void TErroZinvoBancos::VerificarErros(const TErroZinvoBancos& Erros)
{
    // When both texts are filled, erros wins and error is not shown. The two lists alone raise
    // nothing here.
    if (!Erros.erros.isEmpty())
        throw EValidationError(Erros.erros);
    if (!Erros.error.isEmpty())
        throw EValidationError(u"Falha ao executar operação.|%1"_s.arg(Erros.error));
}
