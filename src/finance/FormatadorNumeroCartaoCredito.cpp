/*
 * Formats card numbers for display, in full or with the middle hidden, and builds short card
 * descriptions. The static methods of TFormatadorNumeroCartaoCredito pick a formatter by brand
 * name; its base class reduces the number to digits once, and the subclass supplies the grouping
 * and the mask. The formatters keep no state beyond that number and live for a single call.
 */
#include "finance/FormatadorNumeroCartaoCredito.h"

#include "data/StringUtils.h"
#include "platform/Field.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QString kAmex = u"Amex"_s;
const QString kDiners = u"Diners"_s;

} // namespace

// Cleaning the number here lets the subclasses count positions in digits, whatever separators were
// typed.
TBaseFormatadorNumeroCartaoCredito::TBaseFormatadorNumeroCartaoCredito(const QString& Numero)
    : FNumero(TStringUtils::SomenteNumeros(Numero))
{
}

QString TBaseFormatadorNumeroCartaoCredito::agrupar(const QList<qsizetype>& Posicoes) const
{
    return TStringUtils::InserirCaracter(QLatin1Char(' '), FNumero, Posicoes);
}

// The middle is a fixed text, so its length does not follow the number's. An empty number gives
// the middle alone.
QString TBaseFormatadorNumeroCartaoCredito::ocultar(const QString& Meio, qsizetype UltimosDigitos) const
{
    return FNumero.left(4) + Meio + FNumero.right(UltimosDigitos);
}

QString TFormatadorNumeroCartaoVisa::Formatar() const
{
    // Sixteen digits become four groups of four.
    return agrupar({4, 8, 12});
}

QString TFormatadorNumeroCartaoVisa::FormatarOcultandoDigitos() const
{
    // Example: 1234567890123456 gives "1234.XXXX.XXXX.3456".
    return ocultar(u".XXXX.XXXX."_s, 4);
}

QString TFormatadorNumeroCartaoAmex::Formatar() const
{
    // Fifteen digits become groups of 4, 6 and 5, which is why the masked form below shows the
    // last five.
    return agrupar({4, 10});
}

QString TFormatadorNumeroCartaoAmex::FormatarOcultandoDigitos() const
{
    return ocultar(u".XXXXXX."_s, 5);
}

QString TFormatadorNumeroCartaoDiners::Formatar() const
{
    // The same cuts as for Amex, but fourteen digits leave a last group of 4.
    return agrupar({4, 10});
}

QString TFormatadorNumeroCartaoDiners::FormatarOcultandoDigitos() const
{
    return ocultar(u".XXXXXX."_s, 4);
}

std::unique_ptr<TBaseFormatadorNumeroCartaoCredito>
TFormatadorNumeroCartaoCredito::formatador(const QString& Operadora, const QString& Numero)
{
    // The whole name must match, in any letter case. Any other brand, an empty one included, falls
    // through to the Visa layout.
    if (Operadora.compare(kAmex, Qt::CaseInsensitive) == 0)
        return std::make_unique<TFormatadorNumeroCartaoAmex>(Numero);
    if (Operadora.compare(kDiners, Qt::CaseInsensitive) == 0)
        return std::make_unique<TFormatadorNumeroCartaoDiners>(Numero);
    return std::make_unique<TFormatadorNumeroCartaoVisa>(Numero);
}

QString TFormatadorNumeroCartaoCredito::Formatar(const QString& Operadora, const QString& Numero)
{
    return formatador(Operadora, Numero)->Formatar();
}

QString TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(const QString& Operadora, const QString& Numero)
{
    return formatador(Operadora, Numero)->FormatarOcultandoDigitos();
}

QString TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitosComCartaoPassagem(
    const TField& OperadoraField, const TField& NumeroField, const TField& CartaoPassagemField)
{
    // Without a brand there is no text at all, even if the number is filled in.
    if (OperadoraField.IsNull())
        return {};
    const QString operadora = OperadoraField.AsString();
    QString prefixo = operadora + u" - "_s;
    // Example: brand "Visa" and CartaoPassagem "Loja" give "Loja: Visa - " ahead of the masked
    // number.
    if (!CartaoPassagemField.IsNull())
        prefixo = CartaoPassagemField.AsString() + u": "_s + prefixo;
    return prefixo + FormatarOcultandoDigitos(operadora, NumeroField.AsString());
}

QString TFormatadorNumeroCartaoCredito::FormatarDescricaoCartao(const QString& Operadora, const QString& CartaoFinal,
                                                               const QString& CartaoPassagem, int QuantidadeParcela)
{
    // Parts are collected and joined, so a missing one leaves no stray space. "Visa", "3456", no
    // CartaoPassagem and 3 instalments give "Visa final 3456 em 3 parcelas". CartaoPassagem
    // appears only together with a brand, and a count of zero or less is left out.
    QStringList partes;
    if (!Operadora.isEmpty())
        partes << (CartaoPassagem.isEmpty() ? Operadora : u"%1: %2"_s.arg(CartaoPassagem, Operadora));
    if (!CartaoFinal.isEmpty())
        partes << u"final %1"_s.arg(CartaoFinal);
    if (QuantidadeParcela > 0)
        partes << u"em %1 %2"_s.arg(QuantidadeParcela).arg(
                      TStringUtils::Pluralize(QuantidadeParcela, u"parcela"_s, u"parcelas"_s));
    return partes.join(QLatin1Char(' '));
}
