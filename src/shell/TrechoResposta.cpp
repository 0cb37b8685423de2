/*
 * Turns a server answer, HTML or plain, into a one-line excerpt for display. De decodes the bytes,
 * DeTexto drops tags, resolves entities and folds runs of blanks into one, and Limitado cuts the
 * outcome to length with an ellipsis. Lengths count UTF-16 units, not visible characters.
 */
#include "shell/TrechoResposta.h"

using namespace Qt::StringLiterals;

namespace {

// Never more of the answer is looked at than a long excerpt could need.
constexpr qsizetype kMaximoLido = 256 * 1024;

bool comecaCom(const QString& t, qsizetype i, QLatin1StringView s)
{
    return QStringView(t).mid(i).startsWith(s, Qt::CaseInsensitive);
}

// The character an entity at t[i] ('&') stands for, and its length; none for an unknown one.
std::pair<QChar, qsizetype> entidade(const QString& t, qsizetype i)
{
    static const std::pair<QLatin1StringView, QChar> nomes[] = {
        {"&amp;"_L1, u'&'}, {"&lt;"_L1, u'<'}, {"&gt;"_L1, u'>'}, {"&quot;"_L1, u'"'},
        {"&apos;"_L1, u'\''}, {"&#39;"_L1, u'\''}, {"&nbsp;"_L1, u' '}};
    for (const auto& [nome, c] : nomes)
        if (comecaCom(t, i, nome))
            return {c, nome.size()};
    // Decimal entities only; at most seven digits are read, so v cannot overflow. "&#233;" stops
    // with j at the semicolon, v = 233 and a length of 6. Control codes, surrogates and values
    // from 0xFFFF up are refused, and the text then stays as written.
    if (i + 2 < t.size() && t[i + 1] == u'#') {
        qsizetype j = i + 2;
        uint v = 0;
        while (j < t.size() && j - i < 9 && t[j].isDigit())
            v = v * 10 + uint(t[j++].digitValue());
        if (j > i + 2 && j < t.size() && t[j] == u';' && v > 31 && v < 0xFFFF && !QChar(char16_t(v)).isSurrogate())
            return {QChar(char16_t(v)), j - i + 1};
    }
    return {QChar(), 0};
}

} // namespace

QString TTrechoResposta::De(QByteArrayView Corpo, int Maximo)
{
    return DeTexto(QString::fromUtf8(Corpo.first(std::min(Corpo.size(), kMaximoLido))), Maximo);
}

QString TTrechoResposta::DeTexto(const QString& Texto, int Maximo)
{
    const QString t = Texto.left(kMaximoLido);
    QString out;
    // Each pass adds at most one unit and the loop stops above Maximo, so one extra unit is the
    // most it gathers; that excess is what makes Limitado cut.
    out.reserve(std::min<qsizetype>(t.size(), Maximo + 1));
    bool espaco = true; // no blank at the start
    // Writes a blank only after visible text, so "<b>Erro</b>  500" becomes "Erro 500".
    auto branco = [&] {
        if (!espaco)
            out += u' ';
        espaco = true;
    };
    for (qsizetype i = 0; i < t.size() && out.size() <= Maximo; ++i) {
        const QChar c = t[i];
        // A "<" before a blank or digit is kept as text, as in "a < b".
        if (c == u'<' && i + 1 < t.size() && (t[i + 1].isLetter() || t[i + 1] == u'/' || t[i + 1] == u'!' || t[i + 1] == u'?')) {
            // What a script or style holds is not text.
            for (QLatin1StringView bloco : {"script"_L1, "style"_L1}) {
                if (comecaCom(t, i + 1, bloco)) {
                    const qsizetype fim = t.indexOf(u"</"_s + bloco, i, Qt::CaseInsensitive);
                    // Lands on the "/" of the closing tag, so the search for ">" below ends that
                    // tag; an unclosed block swallows the rest.
                    i = fim < 0 ? t.size() : fim + 1;
                    break;
                }
            }
            const qsizetype fecha = t.indexOf(u'>', i);
            i = fecha < 0 ? t.size() : fecha;
            branco();
            continue;
        }
        QChar v = c;
        if (c == u'&') {
            const auto [e, n] = entidade(t, i);
            if (n > 0) {
                v = e;
                // One less than the entity's length, as the loop's own step adds the last.
                i += n - 1;
            }
        }
        // Tested after decoding, so a blank written as an entity folds too, while a decoded "<" is
        // plain text and opens no tag.
        if (v.isSpace() || v.category() == QChar::Other_Control || v.category() == QChar::Other_Format) {
            branco();
            continue;
        }
        out += v;
        espaco = false;
    }
    while (out.endsWith(u' '))
        out.chop(1);
    return Limitado(out, Maximo);
}

QString TTrechoResposta::Limitado(const QString& Texto, int Maximo)
{
    if (Texto.size() <= Maximo)
        return Texto;
    // Leaves room for the ellipsis: "abcdefg" with Maximo 5 gives "abcd…". A surrogate pair split
    // by the cut loses its first half too.
    QString r = Texto.left(std::max(Maximo - 1, 0));
    if (!r.isEmpty() && r.back().isHighSurrogate())
        r.chop(1);
    return r + u'…';
}
