/*
 * Builds the ready-made number formats and converts between decimal values, display text and edit
 * text. The display and edit paths both bring the value to casas decimals before writing it. On
 * the way back, Interpretar strips the symbol through SemSimbolo and hands the rest to the decimal
 * parser with the same casas.
 */
#include "forms/FormatoNumero.h"

using namespace Qt::StringLiterals;

TFormatoNumero TFormatoNumero::Moeda(TOpcoesConfiguradorEdit opcoes)
{
    return {2, opcoes.testFlag(oeSemSimbolo) ? QString() : u"R$ "_s, QString(), true};
}

TFormatoNumero TFormatoNumero::Cambio()
{
    return {6, QString(), QString(), false};
}

TFormatoNumero TFormatoNumero::PercentualDuasDecimais(TOpcoesConfiguradorEdit opcoes)
{
    return {2, QString(), opcoes.testFlag(oeSemSimbolo) ? QString() : u"%"_s, false};
}

TFormatoNumero TFormatoNumero::PercentualQuatroDecimais(TOpcoesConfiguradorEdit opcoes)
{
    return {4, QString(), opcoes.testFlag(oeSemSimbolo) ? QString() : u"%"_s, false};
}

QString TFormatoNumero::Formatar(const std::optional<TDecimalFixo>& valor) const
{
    if (!valor)
        return {};
    const TDecimalFixo v = valor->comCasas(casas);
    QString numero = v.Formatar(agrupar);
    // The sign is cut off and put back ahead of the prefix: with "R$ ", the number "-5,00" becomes
    // "-R$ 5,00" and not "R$ -5,00".
    const bool negativo = numero.startsWith(u'-');
    if (negativo)
        numero.remove(0, 1);
    return (negativo ? u"-"_s : QString()) + prefixo + numero + sufixo;
}

QString TFormatoNumero::Formatar(Currency valor) const
{
    return Formatar(TDecimalFixo::DeCurrency(valor, Currency::Decimals));
}

QString TFormatoNumero::TextoEdicao(const std::optional<TDecimalFixo>& valor) const
{
    return valor ? valor->comCasas(casas).Formatar(false) : QString();
}

QString TFormatoNumero::SemSimbolo(QStringView texto) const
{
    QString t = texto.trimmed().toString();
    QString sinal;
    // The sign goes first because Formatar writes it before the symbol; otherwise "-R$ 5,00" would
    // not start with "R$". Here it yields "-", then "5,00", and returns "-5,00".
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sinal = t.left(1);
        t = t.mid(1).trimmed();
    }
    // Trimmed so that "R$5" matches as well as "R$ 5". The match is case-sensitive.
    const QString simbolo = prefixo.trimmed();
    if (!simbolo.isEmpty() && t.startsWith(simbolo))
        t = t.mid(simbolo.size()).trimmed();
    const QString fim = sufixo.trimmed();
    if (!fim.isEmpty() && t.endsWith(fim))
        t = t.chopped(fim.size()).trimmed();
    return sinal + t;
}

std::optional<TDecimalFixo> TFormatoNumero::Interpretar(QStringView texto) const
{
    return TDecimalFixo::Parse(SemSimbolo(texto), casas);
}
