#include "ClientSql.h"

#include "ConditionCheck.h"
#include "PgParseTree.h"
#include "ServiceError.h"

using namespace Qt::StringLiterals;

namespace {

// Longer than any condition a screen builds (IN lists of thousands of keys included).
constexpr qsizetype kMaxText = 4 << 20;

// From this many constants on, an IN list goes to the database as one array parameter: it spends
// longer parsing and analysing thousands of constants than looking them up.
constexpr int kMinArrayList = 32;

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

// The client text twice: as the parser judges it ("#FIELD#" as the quoted name "#FIELD#",
// ":NAME" as "$n") and as it runs (the field's expression in parentheses). Each stand-in is set
// apart by blanks, so it is one token in both texts and the two have the same shape. What this
// scanner cannot follow the way PostgreSQL does (comments, dollar quoting, escape strings) is
// refused: the client never writes it.
struct TTwoTexts
{
    QString parse, run;
};

bool soVirgula(QStringView t)
{
    int virgulas = 0;
    for (const QChar c : t) {
        if (c == u',')
            ++virgulas;
        else if (!c.isSpace())
            return false;
    }
    return virgulas == 1;
}

// The text of a string literal ('O''c') as an element of an array literal ("O'c").
void appendArrayElement(QString& out, QStringView literal)
{
    out += u'"';
    const QStringView inner = literal.mid(1, literal.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == u'\'' && i + 1 < inner.size() && inner[i + 1] == u'\'')
            ++i;
        else if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
}

// A list of string constants closing the text before it: "[NOT] IN (" then 'a', 'b', ... ")".
struct TInList
{
    qsizetype keywordAt = -1; // where "[NOT] IN (" starts in its segment
    bool negated = false;
    size_t lastLiteral = 0;   // segment of the list's last constant
    qsizetype closeAt = 0;    // just after ")" in the segment that follows it
    int count = 0;
};

std::optional<TInList> inListAt(const std::vector<Segment>& parts, size_t k, QStringView text)
{
    if (k + 1 >= parts.size() || !parts[k + 1].literal)
        return std::nullopt;
    // "IN (" at the end of the text, its keyword a word of its own.
    qsizetype i = text.size();
    while (i > 0 && text[i - 1].isSpace())
        --i;
    if (i == 0 || text[i - 1] != u'(')
        return std::nullopt;
    --i;
    while (i > 0 && text[i - 1].isSpace())
        --i;
    if (i < 2 || text.mid(i - 2, 2).compare(u"in", Qt::CaseInsensitive) != 0 || (i > 2 && isIdentChar(text[i - 3])))
        return std::nullopt;
    TInList list;
    list.keywordAt = i - 2;
    qsizetype j = list.keywordAt;
    while (j > 0 && text[j - 1].isSpace())
        --j;
    if (j >= 3 && j < list.keywordAt && text.mid(j - 3, 3).compare(u"not", Qt::CaseInsensitive) == 0 &&
        (j == 3 || !isIdentChar(text[j - 4]))) {
        list.negated = true;
        list.keywordAt = j - 3;
    }
    // Something must stand before the keyword for the database to take the array's type from:
    // a constant there has none.
    const QStringView before = text.left(list.keywordAt).trimmed();
    if (before.isEmpty() && (k == 0 || parts[k - 1].literal))
        return std::nullopt;
    size_t at = k + 1;
    for (;;) {
        ++list.count;
        if (at + 2 < parts.size() && !parts[at + 1].literal && soVirgula(parts[at + 1].text) && parts[at + 2].literal) {
            at += 2;
            continue;
        }
        break;
    }
    list.lastLiteral = at;
    if (at + 1 >= parts.size() || parts[at + 1].literal || parts[at + 1].text.startsWith(u'"'))
        return std::nullopt;
    const QStringView after = parts[at + 1].text;
    qsizetype c = 0;
    while (c < after.size() && after[c].isSpace())
        ++c;
    if (c >= after.size() || after[c] != u')')
        return std::nullopt;
    list.closeAt = c + 1;
    return list;
}

// The text outside literals: "#FIELD#" and ":NAME" resolved, what the scanner cannot follow refused.
void resolvePlain(QStringView t, const TClientSql::TNames& names, QSet<int>& used, TTwoTexts& out)
{
    if (t.contains(u';') || t.contains(u"--") || t.contains(u"/*") || t.contains(u'$') || t.contains(u'\\'))
        TConditionCheck::refuse();
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c == u'#') {
            const qsizetype close = t.indexOf(u'#', i + 1);
            if (close < 0)
                TConditionCheck::refuse(QStringLiteral("campo malformado"));
            const QString name = t.mid(i + 1, close - i - 1).toString();
            if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isIdentChar))
                TConditionCheck::refuse(QStringLiteral("campo malformado"));
            const auto expr = names.field ? names.field(name) : std::nullopt;
            if (!expr)
                throw EServiceError(QStringLiteral("Campo desconhecido na condição de consulta: %1.").arg(name));
            out.parse += QStringLiteral(" \"#%1#\" ").arg(name.toUpper());
            out.run += u" (" + *expr + u") ";
            i = close + 1;
            continue;
        }
        if (c == u':' && i + 1 < t.size() && t[i + 1] == u':') {
            out.parse += u"::";
            out.run += u"::";
            i += 2;
            continue;
        }
        if (c == u':' && (i == 0 || !isIdentChar(t[i - 1]))) {
            qsizetype j = i + 1;
            while (j < t.size() && isIdentChar(t[j]))
                ++j;
            auto it = names.params.constFind(t.mid(i + 1, j - i - 1).toString().toUpper());
            if (j > i + 1 && it != names.params.constEnd()) {
                const QString p = u" $" + QString::number(*it) + u' ';
                out.parse += p;
                out.run += p;
                used.insert(*it);
                i = j;
                continue;
            }
        }
        out.parse += c;
        out.run += c;
        ++i;
    }
}

TTwoTexts resolve(const QString& text, const TClientSql::TNames& names, QSet<int>& used, QStringList& arrays)
{
    TTwoTexts out;
    bool unterminated = false;
    const auto parts = segments(text, &unterminated);
    if (unterminated)
        TConditionCheck::refuse(QStringLiteral("texto sem fim"));
    size_t k = 0;
    qsizetype from = 0; // of parts[k], what a list before it has not taken
    while (k < parts.size()) {
        const Segment& seg = parts[k];
        const QStringView t = seg.text.mid(from);
        const bool plain = !seg.literal && !seg.text.startsWith(u'"');
        if (plain && names.firstArrayParam > 0) {
            if (const auto list = inListAt(parts, k, t); list && list->count >= kMinArrayList) {
                resolvePlain(t.left(list->keywordAt), names, used, out);
                QString array = QStringLiteral("{");
                for (size_t e = k + 1; e <= list->lastLiteral; e += 2) {
                    if (e > k + 1)
                        array += u',';
                    appendArrayElement(array, parts[e].text);
                }
                array += u'}';
                arrays << array;
                const int n = names.firstArrayParam + int(arrays.size()) - 1;
                used.insert(n);
                const QString p = (list->negated ? u" <> ALL ( $"_s : u" = ANY ( $"_s) + QString::number(n) + u" ) "_s;
                out.parse += p;
                out.run += p;
                // On with what follows the list's ")", which may open another one.
                k = list->lastLiteral + 1;
                from = list->closeAt;
                continue;
            }
        }
        // A run of string literals apart only by commas ('a', 'b', ...: the IN lists of thousands
        // of keys) reaches the parser as its first literal: the verdict does not depend on how
        // many constants a list holds, and the run text keeps every one of them.
        if (plain && from == 0 && k > 0 && parts[k - 1].literal && k + 1 < parts.size() && parts[k + 1].literal &&
            soVirgula(t)) {
            out.run += t;
            out.run += parts[k + 1].text;
            k += 2;
            continue;
        }
        from = 0;
        if (!plain) {
            if (seg.literal && k > 0 && !parts[k - 1].literal) {
                QStringView prev = parts[k - 1].text;
                if (!prev.isEmpty() && (prev.back() == u'e' || prev.back() == u'E') &&
                    (prev.size() == 1 || !isIdentChar(prev[prev.size() - 2])))
                    TConditionCheck::refuse(QStringLiteral("texto com escapes"));
            }
            out.parse += seg.text;
            out.run += seg.text;
            ++k;
            continue;
        }
        resolvePlain(t, names, used, out);
        ++k;
    }
    return out;
}

} // namespace

TClientSql::Parts TClientSql::split(const QString& text)
{
    int depth = 0;
    qsizetype offset = 0;
    for (const Segment& seg : segments(text)) {
        if (!seg.literal && !seg.text.startsWith(u'"')) {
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

TClientSql::TChecked TClientSql::check(const QString& text, const TNames& names)
{
    TChecked out;
    if (text.trimmed().isEmpty())
        return out;
    if (text.size() > kMaxText)
        TConditionCheck::refuse(QStringLiteral("texto longo demais"));
    if (text.contains(QChar(0)))
        TConditionCheck::refuse();
    const Parts parts = split(text);
    TConditionCheck tree;
    // Each part is judged on its own, as exactly what it will be in the statement: the
    // conditions one expression (put in parentheses after the provider's own), the ordering one
    // list of terms at its end.
    if (!parts.where.isEmpty()) {
        const TTwoTexts t = resolve(parts.where, names, out.usedParams, out.arrays);
        tree.where(TPgParseTree::parse(QByteArrayLiteral("SELECT 1 WHERE ") + t.parse.toUtf8()));
        out.where = t.run.trimmed();
        for (const auto& r : tree.takeRefs())
            out.whereRefs.push_back({r.name, r.aliased});
    }
    if (!parts.orderBy.isEmpty()) {
        TClientSql::TNames order = names;
        order.firstArrayParam = 0; // an ordering has no lists
        const TTwoTexts t = resolve(parts.orderBy, order, out.usedParams, out.arrays);
        tree.orderBy(TPgParseTree::parse(QByteArrayLiteral("SELECT 1 ORDER BY ") + t.parse.toUtf8()));
        out.orderBy = t.run.trimmed();
        for (const auto& r : tree.takeRefs())
            out.orderRefs.push_back({r.name, r.aliased});
    }
    out.tables = tree.tables();
    return out;
}

namespace {

// The table name a reference of the text starts with: a bare word (folded, as the parser does) or
// a quoted name, right after FROM, JOIN or a comma.
QString tableName(QStringView token)
{
    if (token.startsWith(u'"'))
        return token.mid(1, token.size() - 2).toString().replace(u"\"\""_s, u"\""_s);
    return token.toString().toLower();
}

QString replaceRefs(const QString& text, const std::vector<TClientSql::TChecked::TTableRef>& refs,
                    const std::function<std::optional<QString>(const QString&)>& derived)
{
    // The words and quoted names outside string literals, each with the word before it.
    struct Token { qsizetype at, size; };
    std::vector<Token> tokens;
    qsizetype offset = 0;
    for (const Segment& seg : segments(text)) {
        if (!seg.literal && seg.text.startsWith(u'"')) {
            tokens.push_back({offset, seg.text.size()});
        } else if (!seg.literal) {
            for (qsizetype i = 0; i < seg.text.size();) {
                if (isIdentChar(seg.text[i])) {
                    qsizetype j = i;
                    while (j < seg.text.size() && (isIdentChar(seg.text[j]) || seg.text[j] == u'$')) ++j;
                    tokens.push_back({offset + i, j - i});
                    i = j;
                } else {
                    if (seg.text[i] == u',' || seg.text[i] == u'.' || seg.text[i] == u'(' || seg.text[i] == u')')
                        tokens.push_back({offset + i, 1});
                    ++i;
                }
            }
        } else {
            tokens.push_back({offset, seg.text.size()});
        }
        offset += seg.text.size();
    }
    QString out;
    qsizetype copied = 0;
    size_t next = 0;
    for (size_t k = 1; k < tokens.size(); ++k) {
        const QStringView word = QStringView(text).mid(tokens[k].at, tokens[k].size);
        const QStringView before = QStringView(text).mid(tokens[k - 1].at, tokens[k - 1].size);
        const bool afterFrom = before.compare(u"from", Qt::CaseInsensitive) == 0 ||
                               before.compare(u"join", Qt::CaseInsensitive) == 0 || before == u",";
        const bool qualified = k + 1 < tokens.size() && QStringView(text).mid(tokens[k + 1].at, 1) == u".";
        if (!afterFrom || qualified || word.startsWith(u'\'') || !(isIdentChar(word[0]) || word[0] == u'"'))
            continue;
        const QString name = tableName(word);
        const std::optional<QString> replacement = derived(name);
        if (!replacement)
            continue;
        // The parser's references of the tables to replace, in the same order.
        while (next < refs.size() && !derived(refs[next].name))
            ++next;
        if (next >= refs.size() || refs[next].name != name)
            TConditionCheck::refuse(QStringLiteral("tabela"));
        out += QStringView(text).mid(copied, tokens[k].at - copied);
        out += *replacement;
        if (!refs[next].aliased)
            out += u' ' + word.toString();
        copied = tokens[k].at + tokens[k].size;
        ++next;
    }
    while (next < refs.size() && !derived(refs[next].name))
        ++next;
    if (next != refs.size())
        TConditionCheck::refuse(QStringLiteral("tabela"));
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

void TClientSql::replaceTables(TChecked& checked, const std::function<std::optional<QString>(const QString& table)>& derived)
{
    checked.where = replaceRefs(checked.where, checked.whereRefs, derived);
    checked.orderBy = replaceRefs(checked.orderBy, checked.orderRefs, derived);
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

QStringList TClientSql::paramNames(const QString& text)
{
    QStringList out;
    rewriteOutsideLiterals(text, [&](QStringView t, QString&) {
        for (qsizetype i = 0; i < t.size();) {
            if (t[i] == u':' && i + 1 < t.size() && t[i + 1] == u':') { i += 2; continue; }
            if (t[i] == u':' && (i == 0 || !isIdentChar(t[i - 1]))) {
                qsizetype j = i + 1;
                while (j < t.size() && isIdentChar(t[j])) ++j;
                const QString name = t.mid(i + 1, j - i - 1).toString().toUpper();
                if (!name.isEmpty() && !out.contains(name))
                    out << name;
                i = std::max(j, i + 1);
                continue;
            }
            ++i;
        }
    });
    return out;
}

QSet<QString> TClientSql::tablesOf(const QString& sql)
{
    QHash<QString, int> indexes;
    for (const QString& n : paramNames(sql))
        indexes.insert(n, int(indexes.size()) + 1);
    return TPgParseTree::tables(TPgParseTree::parse(bindNames(sql, indexes).toUtf8()));
}

QString TClientSql::aliasOf(const QString& sql, const QString& table)
{
    QHash<QString, int> indexes;
    for (const QString& n : paramNames(sql))
        indexes.insert(n, int(indexes.size()) + 1);
    return TPgParseTree::aliasOf(TPgParseTree::parse(bindNames(sql, indexes).toUtf8()), table);
}
