#include "sales/FormatadorTrechos.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The arrival code, the leg break "//", an optional code between and the same code again.
const QString PadraoTrechos = u"(?<m1>[A-Z,0-9]{3})\\/\\/([A-Z,0-9]{3})?\\k'm1'"_s;
const QString SubstituicaoTrechos = u"${1}"_s;

// The replacement text with its "${n}" references filled from the match (PCRE2's substitution
// syntax, which QString::replace does not read).
QString substituirTrechos(const QRegularExpressionMatch& m, const QString& Substituicao)
{
    static const QRegularExpression referencia(u"\\$\\{(\\d+)\\}"_s);
    QString r;
    qsizetype pos = 0;
    for (auto it = referencia.globalMatch(Substituicao); it.hasNext();) {
        const QRegularExpressionMatch ref = it.next();
        r += Substituicao.mid(pos, ref.capturedStart() - pos);
        r += m.captured(ref.captured(1).toInt());
        pos = ref.capturedEnd();
    }
    r += Substituicao.mid(pos);
    return r;
}

} // namespace

QString TFormatadorTrechos::AgruparTrechoDestinoIgualOrigem(const QString& Trecho)
{
    // QRegularExpression is PCRE2: the named back reference \k'm1' reads as written.
    static const QRegularExpression padrao(PadraoTrechos);
    QString r;
    qsizetype pos = 0;
    for (auto it = padrao.globalMatch(Trecho); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += Trecho.mid(pos, m.capturedStart() - pos);
        r += substituirTrechos(m, SubstituicaoTrechos);
        pos = m.capturedEnd();
    }
    if (pos == 0)
        return Trecho;
    r += Trecho.mid(pos);
    return r;
}
