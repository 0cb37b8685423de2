/*
 * Masks secrets in text bound for the log. Apply runs a fixed chain of passes, each on the
 * previous one's output: header values, authentication schemes, tokens, URL passwords, JSON
 * members, name and value pairs, XML elements and finally card numbers. The JSON and XML passes
 * find the names in the text and ask IsSecretName about each, while the pair pass carries its own
 * word list in its pattern. IsSecretName ignores case and accents and remembers its answers per
 * thread.
 */
#include "LogMask.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Makes \w and \b treat accented letters as letters; otherwise a name such as "cartão" would break
// off at the "ã".
constexpr auto Unicode = QRegularExpression::UseUnicodePropertiesOption;
constexpr auto Caseless = QRegularExpression::CaseInsensitiveOption;

// Word parts that make a name secret wherever they appear in it.
const char* const SecretParts[] = {"senha",  "password",   "passwd",     "secret", "token",
                                   "authorization", "cartao", "cardnumber", "card_number",
                                   "apikey", "api_key", "api-key", "credential", "credencia",
                                   "cookie", "cvv",      "cvc",        "seguranca", "security_code",
                                   "signature", "assinatura"};
// Names that are secret only as a whole ("pin" would otherwise hit "shipping").
const char* const SecretNames[] = {"pin", "pwd", "key", "pass", "auth", "keyclient"};

QString withoutAccents(QStringView text)
{
    // Plain ASCII (field names, mostly) has nothing to decompose.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toString().toLower();
    // Decomposition splits "ã" into "a" and a combining tilde, which the next line drops, so
    // "Cartão" becomes "cartao", the form used in the word lists.
    QString out = text.toString().normalized(QString::NormalizationForm_D);
    out.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return out.toLower();
}

// End (exclusive) of the JSON value starting at Pos, or -1 when none starts there.
qsizetype jsonValueEnd(const QString& s, qsizetype pos)
{
    if (pos >= s.size())
        return -1;
    const QChar first = s.at(pos);
    if (first == u'"') {
        for (qsizetype i = pos + 1; i < s.size(); ++i) {
            if (s.at(i) == u'\\')
                ++i;
            else if (s.at(i) == u'"')
                return i + 1;
        }
        // An unterminated string counts as running to the end of the text, so a secret in a
        // cut-off log entry is still masked.
        return s.size();
    }
    if (first == u'{' || first == u'[') {
        int depth = 0;
        for (qsizetype i = pos; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c == u'"') {
                // The nested call steps over the whole string, so brackets inside it do not count;
                // the -1 makes up for the loop's own increment.
                i = jsonValueEnd(s, i) - 1;
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                if (--depth == 0)
                    return i + 1;
            }
        }
        return s.size();
    }
    // A bare value such as a number, true or null ends at a comma, a closing bracket or white
    // space. Nothing before that delimiter means no value, hence -1.
    qsizetype i = pos;
    while (i < s.size() && s.at(i) != u',' && s.at(i) != u'}' && s.at(i) != u']' && !s.at(i).isSpace())
        ++i;
    return i > pos ? i : -1;
}

qsizetype skipSpaces(const QString& s, qsizetype i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

// Members of plain JSON: "name": value, whatever the value's kind.
QString maskJsonMembers(const QString& in)
{
    if (!in.contains(u'"'))
        return in;
    QString s = in;
    const QString masked = u'"' + TLogMask::Mask() + u'"';
    // Each round starts on an opening quote. In {"pin":1234} i is 1, nameEnd and colon are 6 and
    // the value spans 7 to 11, which the quoted mask replaces, so the result is still JSON.
    for (qsizetype i = s.indexOf(u'"'); i >= 0 && i < s.size(); i = s.indexOf(u'"', i)) {
        const qsizetype nameEnd = jsonValueEnd(s, i);
        const qsizetype colon = skipSpaces(s, nameEnd);
        // A string without a colon after it is a value or an array item; jumping past its end
        // keeps its closing quote from being taken as an opening one.
        if (colon >= s.size() || s.at(colon) != u':') {
            i = nameEnd;
            continue;
        }
        const qsizetype valueStart = skipSpaces(s, colon + 1);
        if (!TLogMask::IsSecretName(QStringView(s).mid(i + 1, nameEnd - i - 2))) {
            i = valueStart; // the value itself may hold members
            continue;
        }
        // A secret name hides its whole value, objects and arrays included.
        const qsizetype valueEnd = jsonValueEnd(s, valueStart);
        if (valueEnd < 0) {
            i = valueStart;
            continue;
        }
        s.replace(valueStart, valueEnd - valueStart, masked);
        // Resumes behind the mask, whose quotes would otherwise be read as the next name.
        i = valueStart + masked.size();
    }
    return s;
}

// JSON carried inside a JSON string: \"name\":\"value\".
QString maskEscapedJsonMembers(const QString& in)
{
    // Group 2 is the name and group 3 the text between the escaped quotes. Only group 3 is
    // replaced, so the escaping of the outer string stays intact. Values that are not strings do
    // not match.
    static const QRegularExpression re(uR"((\\"([^"\\]{1,64})\\"[ \t]*:[ \t]*)\\"((?:[^"\\]|\\[^"])*)\\")"_s);
    if (!in.contains(u"\\\""_s))
        return in;
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(in);
    while (it.hasNext()) {
        const auto m = it.next();
        // last does not move here, so the skipped match is copied along with the next piece.
        if (!TLogMask::IsSecretName(m.capturedView(2)))
            continue;
        out += QStringView(in).mid(last, m.capturedStart(3) - last);
        out += TLogMask::Mask();
        last = m.capturedEnd(3);
    }
    if (last == 0)
        return in;
    out += QStringView(in).mid(last);
    return out;
}

QString replaceAll(const QString& in, const QRegularExpression& re, const QString& replacement)
{
    QString s = in;
    return s.replace(re, replacement);
}

// Luhn check: from the right, every second digit is doubled, less 9 when above 9 (7 gives 14, then
// 5), and the sum must divide by 10. "18" passes with 8 + 2 = 10, "19" fails with 11.
bool luhnValid(const QString& digits)
{
    int sum = 0;
    bool twice = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits.at(i).digitValue();
        if (twice && (d *= 2) > 9)
            d -= 9;
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

QString maskCardNumbers(const QString& in)
{
    // Finds 13 to 19 digits with at most one space or hyphen between them. The conditions at both
    // ends reject pieces of longer digit runs and numbers with a decimal part.
    static const QRegularExpression re(uR"((?<![\d.,])\d(?:[ -]?\d){12,18}(?![\d]|[.,]\d))"_s);
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(in);
    while (it.hasNext()) {
        const auto m = it.next();
        QString digits = m.captured(0);
        digits.remove(u' ').remove(u'-');
        if (digits.size() < 13 || digits.size() > 19 || !luhnValid(digits))
            continue;
        QString hidden = m.captured(0);
        int keep = 4;
        // Goes from the right so that the last four digits stay readable, and passes over
        // separators to keep the layout: "4111 1111 1111 1111" becomes "**** **** **** 1111".
        for (qsizetype i = hidden.size() - 1; i >= 0; --i) {
            if (!hidden.at(i).isDigit())
                continue;
            if (keep > 0)
                --keep;
            else
                hidden[i] = u'*';
        }
        out += QStringView(in).mid(last, m.capturedStart() - last) + hidden;
        last = m.capturedEnd();
    }
    if (last == 0)
        return in;
    out += QStringView(in).mid(last);
    return out;
}

// Text-only XML elements whose name is secret (<userPassword>, <ns:token>), and the card
// number of a payment (<formaPagamento>…<numero>), whose own name says nothing.
QString maskXmlElements(const QString& in)
{
    if (!in.contains(u"</"_s))
        return in;
    // The closing tag must repeat the opening one, prefix included, and the content must be free
    // of tags. Group 2 is the name without its prefix, group 4 the text to hide.
    static const QRegularExpression element(uR"(<((?:[\w.\-]+:)?([\w.\-]+))((?:\s[^<>]*)?)>([^<]+)</\1\s*>)"_s, Unicode);
    // The lazy match ends each block at its first closing tag, and the dot option lets a block
    // span several lines.
    static const QRegularExpression payment(uR"(<(?:[\w.\-]+:)?formaPagamento\b[^>]*>.*?</(?:[\w.\-]+:)?formaPagamento\s*>)"_s,
                                            Unicode | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression number(uR"((<(?:[\w.\-]+:)?numero(?:\s[^<>]*)?>)[^<]+(</(?:[\w.\-]+:)?numero\s*>))"_s, Unicode);
    QString out;
    qsizetype last = 0;
    auto it = element.globalMatch(in);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!TLogMask::IsSecretName(m.capturedView(2)) || m.capturedView(4) == TLogMask::Mask())
            continue;
        out += QStringView(in).mid(last, m.capturedStart(4) - last);
        out += TLogMask::Mask();
        last = m.capturedEnd(4);
    }
    QString s = last == 0 ? in : out + QStringView(in).mid(last);
    if (!s.contains(u"formaPagamento"_s))
        return s;
    QString r;
    // Starts over because the offsets now refer to s, whose length may differ from that of in.
    last = 0;
    auto p = payment.globalMatch(s);
    while (p.hasNext()) {
        const auto m = p.next();
        r += QStringView(s).mid(last, m.capturedStart() - last);
        // The number pattern is applied inside the payment block only, so a <numero> elsewhere, in
        // an address for instance, stays readable.
        r += replaceAll(m.captured(), number, u"\\1"_s + TLogMask::Mask() + u"\\2"_s);
        last = m.capturedEnd();
    }
    return last == 0 ? s : r + QStringView(s).mid(last);
}

} // namespace

namespace {

bool secretName(QStringView name)
{
    // Trimmed, lower-cased and stripped of accents to match the lists: "Número do Cartão" contains
    // "cartao" and is secret, while "keyboard" merely contains the whole-only name "key" and is
    // not.
    const QString n = withoutAccents(name.trimmed());
    if (n.isEmpty())
        return false;
    for (const char* part : SecretParts) {
        if (n.contains(QLatin1String(part)))
            return true;
    }
    for (const char* whole : SecretNames) {
        if (n == QLatin1String(whole))
            return true;
    }
    return false;
}

} // namespace

bool TLogMask::IsSecretName(QStringView name)
{
    // The change log asks it for every field of every saved row: the answers for the names seen
    // are kept per thread (bounded, since log texts bring arbitrary keys too).
    thread_local QHash<QString, bool> vistos;
    // Keyed by the spelling as given, so "Senha" and "senha" take an entry each. Being per thread,
    // the table needs no lock.
    const auto achado = vistos.constFind(name.toString());
    if (achado != vistos.constEnd())
        return *achado;
    // A full table is emptied at once and refills as names come back; this costs repeated work but
    // changes no answer.
    if (vistos.size() >= 4096)
        vistos.clear();
    const bool r = secretName(name);
    vistos.insert(name.toString(), r);
    return r;
}

bool TLogMask::IsSecretField(QStringView name, TFieldType type)
{
    // Fields of these fractional number types are never secret, whatever their name: an ftFloat
    // named TotalCartao is shown, a text field of that name is not. Other types, integers
    // included, go by name.
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftExtended:
    case TFieldType::ftSingle: return false;
    default: return IsSecretName(name);
    }
}

QString TLogMask::Apply(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Whole header values, up to the end of the line.
    static const QRegularExpression header(
        uR"(\b((?:proxy-)?authorization|(?:set-)?cookie|x-api-key)([ \t]*[:=][ \t]*)[^\r\n]+)"_s,
        Caseless | Unicode);
    // Asks for at least eight characters after the scheme word, so ordinary text such as "basic
    // setup" is left alone.
    static const QRegularExpression scheme(uR"(\b(bearer|basic)([ \t]+)[A-Za-z0-9\-._~+/]{8,}=*)"_s,
                                           Caseless | Unicode);
    static const QRegularExpression jwt(uR"(\beyJ[A-Za-z0-9_-]{5,}\.[A-Za-z0-9_-]{5,}\.[A-Za-z0-9_-]*)"_s);
    // Keeps the scheme, user and host; only the part between the colon and the "@" is replaced.
    static const QRegularExpression urlPassword(uR"(([a-zA-Z][a-zA-Z0-9+.-]*://[^/\s:@]+:)[^@\s/]+@)"_s);
    // A quoted value is taken whole, a bare one ends at white space or a separator, so
    // "senha=abc&x=1" loses only "abc". The \b after key lets "apikey=" match but not "keyboard=".
    static const QRegularExpression pair(
        uR"((?<![\w])([\w.\-]*(?:senha|password|passwd|pwd|secret|token|cart[aã]o|cvv|cvc|api[_-]?key|key\b|credential|credencia|signature|assinatura)[\w.\-]*)([ \t]*[=:][ \t]*)("[^"\r\n]*"|'[^'\r\n]*'|[^\s&,;"'<>)\]}]+))"_s,
        Caseless | Unicode);

    // Goes first because it takes the rest of the line, including values with spaces, of which a
    // later pass would mask only a part.
    QString s = replaceAll(text, header, u"\\1\\2"_s + Mask());
    s = replaceAll(s, scheme, u"\\1\\2"_s + Mask());
    s = replaceAll(s, jwt, Mask());
    s = replaceAll(s, urlPassword, u"\\1"_s + Mask() + u'@');
    s = maskJsonMembers(s);
    s = maskEscapedJsonMembers(s);
    s = replaceAll(s, pair, u"\\1\\2"_s + Mask());
    s = maskXmlElements(s);
    // Runs last, over what the other passes left, and needs no name: it also catches a card number
    // in free text.
    return maskCardNumbers(s);
}
