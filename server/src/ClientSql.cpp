#include "ClientSql.h"

#include "ProviderCatalogue.h"
#include "ServiceError.h"

namespace {

// Pieces of SQL text: literal ('...' or "...") or not.
struct Segment { bool literal; QStringView text; };

std::vector<Segment> segments(QStringView s, bool* unterminated = nullptr)
{
    std::vector<Segment> out;
    qsizetype start = 0, i = 0;
    if (unterminated)
        *unterminated = false;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            if (i > start)
                out.push_back({false, s.mid(start, i - start)});
            qsizetype j = i + 1;
            for (;;) {
                if (j >= s.size()) {
                    if (unterminated)
                        *unterminated = true;
                    break;
                }
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) { j += 2; continue; }
                    ++j;
                    break;
                }
                ++j;
            }
            out.push_back({c == u'\'', s.mid(i, j - i)});
            start = i = j;
            continue;
        }
        ++i;
    }
    if (start < s.size())
        out.push_back({false, s.mid(start)});
    return out;
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QString refuse() { return QStringLiteral("Condição de consulta não permitida pelo servidor."); }

// Rewrites the text outside literals piece by piece; literals are copied as they are.
QString rewriteOutsideLiterals(const QString& text, const std::function<void(QStringView, QString&)>& rewrite)
{
    QString out;
    for (const Segment& seg : segments(text)) {
        if (seg.literal)
            out += seg.text;
        else
            rewrite(seg.text, out);
    }
    return out;
}

} // namespace

void TClientSql::check(const QString& text)
{
    bool unterminated = false;
    const auto parts = segments(text, &unterminated);
    if (unterminated)
        throw EServiceError(refuse());
    for (size_t k = 0; k < parts.size(); ++k) {
        const Segment& seg = parts[k];
        if (seg.literal) {
            // E'...' reads backslash escapes, which would end the literal where we do not.
            if (k > 0 && !parts[k - 1].literal) {
                QStringView prev = parts[k - 1].text;
                if (!prev.isEmpty() && (prev.back() == u'e' || prev.back() == u'E') &&
                    (prev.size() == 1 || !isIdentChar(prev[prev.size() - 2])))
                    throw EServiceError(refuse());
            }
            continue;
        }
        if (seg.text.startsWith(u'"'))
            continue;
        if (seg.text.contains(u';') || seg.text.contains(u"--") || seg.text.contains(u"/*") || seg.text.contains(u'$') ||
            seg.text.contains(u"set_config", Qt::CaseInsensitive))
            throw EServiceError(refuse());
    }
    // A quoted identifier naming the role setter is the same call in disguise.
    for (const Segment& seg : parts)
        if (!seg.literal && seg.text.startsWith(u'"') && seg.text.contains(u"set_config", Qt::CaseInsensitive))
            throw EServiceError(refuse());
}

TClientSql::Parts TClientSql::split(const QString& text)
{
    int depth = 0;
    qsizetype offset = 0;
    for (const Segment& seg : segments(text)) {
        if (!seg.literal) {
            for (qsizetype i = 0; i < seg.text.size(); ++i) {
                const QChar c = seg.text[i];
                if (c == u'(') ++depth;
                else if (c == u')') --depth;
                else if (depth == 0 && (c == u'O' || c == u'o') && seg.text.mid(i).startsWith(u"order", Qt::CaseInsensitive) &&
                         (i == 0 || !isIdentChar(seg.text[i - 1]))) {
                    QStringView rest = seg.text.mid(i + 5);
                    qsizetype ws = 0;
                    while (ws < rest.size() && rest[ws].isSpace()) ++ws;
                    if (ws > 0 && rest.mid(ws).startsWith(u"by", Qt::CaseInsensitive) &&
                        (rest.size() == ws + 2 || !isIdentChar(rest[ws + 2]))) {
                        const qsizetype at = offset + i;
                        return {text.left(at).trimmed(), text.mid(at + 5 + ws + 2).trimmed()};
                    }
                }
            }
        }
        offset += seg.text.size();
    }
    return {text.trimmed(), {}};
}

QString TClientSql::resolveFields(const QString& text, const TProviderDef& provider)
{
    return rewriteOutsideLiterals(text, [&](QStringView t, QString& out) {
        qsizetype i = 0;
        while (i < t.size()) {
            const qsizetype open = t.indexOf(u'#', i);
            if (open < 0) { out += t.mid(i); break; }
            const qsizetype close = t.indexOf(u'#', open + 1);
            if (close < 0)
                throw EServiceError(refuse());
            const QStringView name = t.mid(open + 1, close - open - 1);
            if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isIdentChar))
                throw EServiceError(refuse());
            out += t.mid(i, open - i);
            out += provider.expressionOf(name.toString());
            i = close + 1;
        }
    });
}

QString TClientSql::bindNames(const QString& text, const QHash<QString, int>& indexes, QSet<int>* used)
{
    if (indexes.isEmpty())
        return text;
    return rewriteOutsideLiterals(text, [&](QStringView t, QString& out) {
        for (qsizetype i = 0; i < t.size();) {
            if (t[i] == u':' && i + 1 < t.size() && t[i + 1] == u':') { out += u"::"; i += 2; continue; }
            if (t[i] == u':' && (i == 0 || !isIdentChar(t[i - 1]))) {
                qsizetype j = i + 1;
                while (j < t.size() && isIdentChar(t[j])) ++j;
                auto it = indexes.constFind(t.mid(i + 1, j - i - 1).toString().toUpper());
                if (j > i + 1 && it != indexes.constEnd()) {
                    out += u'$' + QString::number(*it);
                    if (used)
                        used->insert(*it);
                    i = j;
                    continue;
                }
            }
            out += t[i];
            ++i;
        }
    });
}
