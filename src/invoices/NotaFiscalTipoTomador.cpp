/*
 * Converts the taker's type between its stored one-letter code and the enum. Both directions end
 * in the same exception, so a caller gets a valid value or none.
 */
#include "invoices/NotaFiscalTipoTomador.h"

#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

namespace {
[[noreturn]] void nfTomadorInexistente() { throw EValidationError(u"Tipo de tomador inexistente"_s); }
} // namespace

TTipoTomador TNotaFiscalTipoTomador::TipoTomador(const QString& Codigo)
{
    // The comparison is exact: "p" or "P " is refused like an unknown code.
    if (Codigo == u"P"_s)
        return TTipoTomador::ttPagante;
    if (Codigo == u"F"_s)
        return TTipoTomador::ttFornecedor;
    if (Codigo == u"R"_s)
        return TTipoTomador::ttRepresentante;
    nfTomadorInexistente();
}

QString TNotaFiscalTipoTomador::TipoTomador(TTipoTomador Tipo)
{
    switch (Tipo) {
    case TTipoTomador::ttPagante:
        return u"P"_s;
    case TTipoTomador::ttFornecedor:
        return u"F"_s;
    case TTipoTomador::ttRepresentante:
        return u"R"_s;
    // Has no code to store, so it leaves the switch and reaches the exception.
    case TTipoTomador::ttNenhum:
        break;
    }
    nfTomadorInexistente();
}
