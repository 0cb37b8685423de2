/*
 * Sorts cell values of mixed types into classes, then compares them, turns them into keys or
 * matches them as text. Classe is the base: Comparar and Chave call it first and choose their
 * conversion from its answer, while Vazio, Moeda and PadraoLike look at the value or its text
 * directly. No state is kept between calls, so a result depends on the arguments alone.
 */
#include "forms/GridValores.h"

#include "forms/GridComparadorTexto.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

#include <QRegularExpression>

TGridValores::TClasse TGridValores::Classe(const QVariant& v)
{
    if (isNullValue(v))
        return vcNulo;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
        return vcInteiro;
    case QMetaType::Double: case QMetaType::Float: return vcReal;
    case QMetaType::QDate: return vcData;
    case QMetaType::QDateTime: return vcDataHora;
    case QMetaType::QTime: return vcHora;
    case QMetaType::Bool: return vcBooleano;
    case QMetaType::QString: return vcTexto;
    default: break;
    }
    // The id of Currency is given out at run time, so it cannot be a case label in the switch
    // above.
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return vcMoeda;
    return vcOutro;
}

namespace {
template <class T> int sinal(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Money and integers compare exactly in 1/10 000; a decimal against them as a double.
int compararNumeros(const QVariant& a, TGridValores::TClasse ca, const QVariant& b, TGridValores::TClasse cb)
{
    using C = TGridValores::TClasse;
    if (ca != C::vcReal && cb != C::vcReal) {
        // 128 bits because an integer times the scale can pass the 64-bit range. Integer 3 against
        // money 2.5 becomes 30000 against 25000, so the result is 1.
        auto raw = [](const QVariant& v, C c) -> __int128 {
            return c == C::vcMoeda ? __int128(v.value<Currency>().raw()) : __int128(v.toLongLong()) * Currency::Scale;
        };
        return sinal(raw(a, ca), raw(b, cb));
    }
    auto real = [](const QVariant& v, C c) { return c == C::vcMoeda ? v.value<Currency>().toDouble() : v.toDouble(); };
    return sinal(real(a, ca), real(b, cb));
}
} // namespace

int TGridValores::Comparar(const QVariant& a, const QVariant& b, const TGridComparadorTexto& textos)
{
    const TClasse ca = Classe(a), cb = Classe(b);
    if (ca == vcNulo || cb == vcNulo)
        return ca == cb ? 0 : (ca == vcNulo ? -1 : 1);
    const auto numero = [](TClasse c) { return c == vcInteiro || c == vcMoeda || c == vcReal; };
    if (numero(ca) && numero(cb))
        return compararNumeros(a, ca, b, cb);
    if (ca == cb) {
        switch (ca) {
        case vcData: return sinal(a.toDate(), b.toDate());
        case vcDataHora: return sinal(a.toDateTime(), b.toDateTime());
        case vcHora: return sinal(a.toTime(), b.toTime());
        case vcBooleano: return sinal(a.toBool(), b.toBool());
        default: break;
        }
    }
    // The two classes differ here. A plain date counts as the start of its day, so it sorts before
    // the same day at 08:00.
    if ((ca == vcData || ca == vcDataHora) && (cb == vcData || cb == vcDataHora))
        return sinal(a.toDateTime(), b.toDateTime());
    // Reached by texts, by vcOutro and by mixed classes such as a number against a text: both
    // sides are compared as text.
    return textos.Comparar(a.toString(), b.toString());
}

QString TGridValores::Chave(const QVariant& v)
{
    switch (Classe(v)) {
    case vcNulo: return {};
    case vcMoeda: return QString::number(v.value<Currency>().raw());
    // Scaled like the raw value of money, so integer 5 and money 5 share the key "50000", just as
    // Comparar finds them equal.
    case vcInteiro: return QString::number(qlonglong(v.toLongLong()) * Currency::Scale);
    case vcData: return v.toDate().toString(Qt::ISODate);
    case vcDataHora: return v.toDateTime().toString(Qt::ISODateWithMs);
    default: return v.toString();
    }
}

Currency TGridValores::Moeda(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    // Other types go through their text, which for a number has a dot whatever the locale; hence
    // the fixed separator. A text that does not parse gives zero.
    return Currency::parse(v.toString().trimmed(), u'.').value_or(Currency());
}

bool TGridValores::Vazio(const QVariant& v)
{
    if (isNullValue(v))
        return true;
    // Only a text can be blank: 0 and false count as filled.
    return v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

bool TGridValores::Like(const QString& texto, const QString& padrao) { return PadraoLike(padrao).match(texto).hasMatch(); }

QRegularExpression TGridValores::PadraoLike(const QString& padrao)
{
    QString re;
    re.reserve(padrao.size() * 2 + 4);
    // Everything but the two wildcards is escaped, so "a.b%" becomes "a\.b.*" and its dot matches
    // only a dot.
    for (QChar c : padrao) {
        if (c == u'%')
            re += QStringLiteral(".*");
        else if (c == u'_')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the pattern must cover the whole text: "ab" does not find "cab", "%ab" does.
    // The dot option lets "%" run across line breaks.
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}
