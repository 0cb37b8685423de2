/*
 * Turns a pattern with bracketed placeholders into text by replacing each known name with the
 * matching account value.
 */
#include "billing/FormatadorDadosBoleto.h"

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Replacements run in list order, each on the result of the one before. With agency 1234 and digit
// 5, "[AGENCIA]-[AGENCIA_DV]" becomes "1234-5". A name not in the list stays in the text as it is.
// The values are passed as pointers to avoid copies and must live until the call returns.
QString substituirMarcadores(QString Texto, std::initializer_list<std::pair<QString, const QString*>> Marcadores)
{
    for (const auto& [marcador, valor] : Marcadores)
        Texto.replace(marcador, *valor, Qt::CaseInsensitive);
    return Texto;
}

} // namespace

QString TFormatadorDadosBoleto::FormatarCedente(const QString& Texto, const TDadosCedente& Dados)
{
    // "[AGENCIA]" before "[AGENCIA_DV]" cannot clash: the brackets close each name.
    return substituirMarcadores(Texto, {{u"[AGENCIA]"_s, &Dados.Agencia},
                                        {u"[AGENCIA_DV]"_s, &Dados.DigitoAgencia},
                                        {u"[CONTA]"_s, &Dados.Conta},
                                        {u"[CONTA_DV]"_s, &Dados.DigitoConta},
                                        {u"[CARTEIRA]"_s, &Dados.Carteira},
                                        {u"[CODIGO_CEDENTE]"_s, &Dados.CodigoCedente}});
}

QString TFormatadorDadosBoleto::FormatarNossoNumero(const QString& Texto, const TDadosNossoNumero& Dados)
{
    // Only these two names are known here; an agency or account placeholder would be left as
    // typed.
    return substituirMarcadores(Texto, {{u"[CARTEIRA]"_s, &Dados.Carteira}, {u"[NOSSO_NUMERO]"_s, &Dados.NossoNumero}});
}
