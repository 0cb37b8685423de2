/*
 * Compiles a filter text into a tree of nodes and tests records against it with three-valued
 * logic. The constructor tokenizes, parses by recursive descent into m_nodes, where nodes refer to
 * each other by index, and lets plan() turn the root into m_steps. One record is judged by eval();
 * a batch goes through keepMatching(), whose steps compact an array of rows in place, with special
 * loops for common tests and eval() for the rest. Slot offsets are read from the store's layout
 * while parsing, which ties the expression to that layout. rebind() swaps the literal of a lone
 * text equality without parsing again.
 */
#include "platform/FilterExpression.h"

#include "platform/Currency.h"
#include "platform/RecordStore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
int64_t readInteger(const uint8_t* rec, TSlotKind k, uint32_t off) { return TRecordLayout::getInteger(rec, k, off); }

// Gives -1, 0 or 1 without subtracting the values, which could overflow for large 64-bit integers.
template <typename T> int cmp(T a, T b) { return (a > b) - (a < b); }

// Literals of filters are short: a loop beats the call to memcmp.
bool sameBytes(const char* a, const char* b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Looks at the first ten characters only, so a time after the date is ignored: '2024-03-05 10:00'
// gives 5 March 2024. ISO is tried before day/month/year, and the result is invalid when neither
// fits.
QDate parseFilterDate(const QString& s)
{
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s.left(10), u"dd/MM/yyyy"_s);
    return d;
}
} // namespace

TFilterExpression::TFilterExpression(const QString& text, const TRecordStore& store, const TResolver& resolve,
                                     TFilterOptions options)
    : m_store(store), m_resolve(resolve),
      m_cs((options & foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive),
      m_partial(!(options & foNoPartialCompare)), m_text(text)
{
    tokenize(text);
    // An empty or blank text becomes a constant True, for which plan() makes no step, so
    // keepMatching() returns the rows as they came.
    if (peek().type == Token::End) {
        Node n{Kind::Const};
        n.constant = True;
        m_root = add(n);
        plan();
        return;
    }
    m_root = parseOr();
    // parseOr() stops at the first token it cannot use. Whatever is left, such as the second
    // bracket in '(A=1))', makes the whole text invalid.
    if (peek().type != Token::End)
        syntaxError();
    plan();
}

// Returns the index of the stored node. Nodes are linked by index because push_back may move them:
// a reference into m_nodes does not outlive the next add().
int TFilterExpression::add(Node n)
{
    m_nodes.push_back(std::move(n));
    return int(m_nodes.size()) - 1;
}

void TFilterExpression::syntaxError() const
{
    throw EDatabaseError(u"Expressão de filtro inválida: %1"_s.arg(m_text));
}

void TFilterExpression::tokenize(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (c == u'(' || c == u')' || c == u',') {
            t.type = c == u'(' ? Token::LParen : c == u')' ? Token::RParen : Token::Comma;
            ++i;
        } else if (c == u'\'') {
            t.type = Token::String;
            ++i;
            // A doubled apostrophe stands for one inside the literal: 'D''Agua' gives D'Agua. A
            // literal still open at the end of the text is an error.
            for (;;) {
                if (i >= n)
                    syntaxError();
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
        } else if (c == u'[' || c == u'"') {
            // The name runs to the next closing mark, with no escape. As a Field token it is never
            // taken for a keyword, so a column called NULL can be written [NULL].
            const QChar close = c == u'[' ? u']' : u'"';
            const qsizetype end = s.indexOf(close, i + 1);
            if (end < 0)
                syntaxError();
            t.type = Token::Field;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            t.type = Token::Number;
            const qsizetype start = i;
            // The sign is not part of the token; parseOperand() puts it in front. The shape is not
            // checked either: '1.2.3' is one token and fails only when a numeric field needs its
            // value.
            while (i < n && (s[i].isDigit() || s[i] == u'.' || s[i] == u'e' || s[i] == u'E'))
                ++i;
            t.text = s.mid(start, i - start);
        } else if (c.isLetter() || c == u'_') {
            t.type = Token::Ident;
            const qsizetype start = i;
            // Dots belong to the name, so a qualified T.CODE reaches the resolver in one piece.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'.'))
                ++i;
            t.text = s.mid(start, i - start);
        } else {
            t.type = Token::Oper;
            // Two-character operators are tried first, otherwise '<=' would be read as '<'
            // followed by '='.
            const QString two = s.mid(i, 2);
            if (two == u"<="_s || two == u">="_s || two == u"<>"_s || two == u"!="_s) {
                t.text = two;
                i += 2;
            } else if (c == u'=' || c == u'<' || c == u'>' || c == u'-' || c == u'+') {
                t.text = c;
                ++i;
            } else {
                syntaxError();
            }
        }
        m_tokens.push_back(std::move(t));
    }
    // The default token marks the end of the input, which the constructor tests for.
    m_tokens.push_back(Token{});
}

// Matches bare words only and moves on only when the word is the one asked for, so callers can try
// one keyword after another.
bool TFilterExpression::acceptKeyword(const char* word)
{
    const Token& t = peek();
    if (t.type == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
        ++m_pos;
        return true;
    }
    return false;
}

// A single operand is returned as it is, with no node around it. 'A AND B AND C' gives one node
// with three children rather than nested pairs, which lets plan() make a step of each child.
int TFilterExpression::parseChain(const char* word, Kind kind, int (TFilterExpression::*next)())
{
    const int left = (this->*next)();
    if (peek().type != Token::Ident || peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
        return left;
    Node n{kind};
    n.children.push_back(left);
    while (acceptKeyword(word))
        n.children.push_back((this->*next)());
    return add(std::move(n));
}

// OR binds loosest, then AND, then NOT: A=1 OR B=2 AND C=3 is read as A=1 OR (B=2 AND C=3).
int TFilterExpression::parseOr() { return parseChain("OR", Kind::Or, &TFilterExpression::parseAnd); }
int TFilterExpression::parseAnd() { return parseChain("AND", Kind::And, &TFilterExpression::parseNot); }

// Calls itself so that NOT can be repeated. It covers a whole primary: NOT A = 1 negates the
// comparison, not the field.
int TFilterExpression::parseNot()
{
    if (acceptKeyword("NOT")) {
        Node n{Kind::Not};
        n.children.push_back(parseNot());
        return add(std::move(n));
    }
    return parsePrimary();
}

TFilterExpression::Operand TFilterExpression::parseOperand()
{
    Operand o;
    Token t = peek();
    bool negative = false;
    // A sign is accepted before a number only: -5 is kept as the text '-5' and +5 as '5', while
    // -CODE is an error.
    if (t.type == Token::Oper && (t.text == u"-"_s || t.text == u"+"_s)) {
        negative = t.text == u"-"_s;
        ++m_pos;
        t = peek();
        if (t.type != Token::Number)
            syntaxError();
    }
    ++m_pos;
    switch (t.type) {
    case Token::String:
        o.lit = Operand::Str;
        o.text = t.text;
        return o;
    case Token::Number:
        // The number stays a text here; makeConstCompare() converts it once the type of the field
        // it meets is known.
        o.lit = Operand::Num;
        o.text = negative ? u"-"_s + t.text : t.text;
        return o;
    case Token::Ident:
        if (t.text.compare(u"NULL"_s, Qt::CaseInsensitive) == 0) {
            o.isNull = true;
            return o;
        }
        if (t.text.compare(u"TRUE"_s, Qt::CaseInsensitive) == 0 || t.text.compare(u"FALSE"_s, Qt::CaseInsensitive) == 0) {
            o.lit = Operand::Bool;
            o.boolean = t.text.compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
            o.text = o.boolean ? u"True"_s : u"False"_s;
            return o;
        }
        // Any other bare word is a field name and is resolved like a bracketed one.
        [[fallthrough]];
    case Token::Field:
        o.isField = true;
        // The resolver fills in slot and type; a name it refuses ends the parse with an exception.
        if (!m_resolve(t.text, o.slot, o.type))
            throw EDatabaseError(u"Campo '%1' não encontrado no filtro."_s.arg(t.text));
        return o;
    default:
        syntaxError();
    }
}

// Reads a bracketed expression, or an operand with what follows it: a comparison, IS [NOT] NULL,
// [NOT] LIKE, [NOT] IN, or nothing if the operand is a boolean by itself.
int TFilterExpression::parsePrimary()
{
    if (peek().type == Token::LParen) {
        ++m_pos;
        const int inner = parseOr();
        if (peek().type != Token::RParen)
            syntaxError();
        ++m_pos;
        return inner;
    }
    const Operand left = parseOperand();
    const Token& t = peek();
    if (t.type == Token::Oper) {
        // '-' and '+' are Oper tokens too, but they compare nothing and end in the syntax error.
        Op op;
        if (t.text == u"="_s)
            op = Op::Eq;
        else if (t.text == u"<>"_s || t.text == u"!="_s)
            op = Op::Ne;
        else if (t.text == u">"_s)
            op = Op::Gt;
        else if (t.text == u"<"_s)
            op = Op::Lt;
        else if (t.text == u">="_s)
            op = Op::Ge;
        else if (t.text == u"<="_s)
            op = Op::Le;
        else
            syntaxError();
        ++m_pos;
        return makeCompare(left, op, parseOperand());
    }
    if (acceptKeyword("IS")) {
        const bool negate = acceptKeyword("NOT");
        if (!acceptKeyword("NULL"))
            syntaxError();
        // Without a field the answer needs no record: NULL IS NULL gives true != false, hence
        // True, and 5 IS NULL gives false != false, hence False.
        if (!left.isField) {
            Node n{Kind::Const};
            n.constant = (left.isNull != negate) ? True : False;
            return add(n);
        }
        Node n{Kind::IsNull};
        n.slot = left.slot;
        n.negate = negate;
        return add(n);
    }
    // This NOT must be followed by LIKE or IN; if neither comes, the test of negate further down
    // rejects the text.
    const bool negate = acceptKeyword("NOT");
    if (acceptKeyword("LIKE")) {
        const Operand pattern = parseOperand();
        if (!left.isField || pattern.isField || pattern.isNull)
            syntaxError();
        Node n{Kind::Like};
        n.slot = left.slot;
        n.slotKind = TRecordLayout::slotKindOf(left.type);
        n.offset = m_store.layout().offset(left.slot);
        n.text = pattern.text;
        n.negate = negate;
        // 'ABC%', the common pattern, is a prefix test on a text field.
        qsizetype literal = n.text.size();
        // All trailing % signs go, so 'ABC%%' also becomes the prefix 'ABC', and '%' alone an
        // empty prefix that any non-null text has. 'A_C%' or '%BC' keep the full pattern for
        // like().
        while (literal > 0 && n.text[literal - 1] == u'%')
            --literal;
        const QStringView head = QStringView(n.text).left(literal);
        if (n.slotKind == TSlotKind::String && literal < n.text.size() && !head.contains(u'%') && !head.contains(u'_')) {
            n.prefix = true;
            n.text.truncate(literal);
        }
        return add(n);
    }
    if (acceptKeyword("IN")) {
        if (!left.isField || peek().type != Token::LParen)
            syntaxError();
        ++m_pos;
        // Each value becomes a CmpConst node of its own, linked through list and not children. An
        // empty list is an error because parseOperand() needs a value after the bracket.
        Node n{Kind::InList};
        n.slot = left.slot;
        n.negate = negate;
        for (;;) {
            const Operand v = parseOperand();
            if (v.isField || v.isNull)
                syntaxError();
            // As with a plain '=', a text value such as 'AB*' is a prefix test when partial
            // comparison is on.
            n.list.push_back(makeConstCompare(left, Op::Eq, v));
            if (peek().type == Token::Comma) {
                ++m_pos;
                continue;
            }
            if (peek().type != Token::RParen)
                syntaxError();
            ++m_pos;
            break;
        }
        return add(std::move(n));
    }
    if (negate)
        syntaxError();
    // A boolean field by itself is a condition: ACTIVE selects the same records as ACTIVE = TRUE.
    if (left.isField && TRecordLayout::slotKindOf(left.type) == TSlotKind::Bool) {
        Node n{Kind::BoolField};
        n.slot = left.slot;
        n.offset = m_store.layout().offset(left.slot);
        return add(n);
    }
    if (!left.isField && left.lit == Operand::Bool) {
        Node n{Kind::Const};
        n.constant = left.boolean ? True : False;
        return add(n);
    }
    syntaxError();
}

// Chooses the node by what stands on the two sides: NULL, two fields, a field and a literal, or
// two literals.
int TFilterExpression::makeCompare(const Operand& a, Op op, const Operand& b)
{
    // Used to bring the field to the left: 5 < QTY becomes QTY > 5. Eq and Ne read the same from
    // both sides.
    auto flip = [](Op o) {
        switch (o) {
        case Op::Gt: return Op::Lt;
        case Op::Lt: return Op::Gt;
        case Op::Ge: return Op::Le;
        case Op::Le: return Op::Ge;
        default: return o;
        }
    };
    // FIELD = NULL and FIELD <> NULL act as IS NULL and IS NOT NULL. Other comparisons with NULL
    // are Unknown, so they keep no row by themselves, nor under NOT.
    if (a.isNull || b.isNull) {
        const Operand& other = a.isNull ? b : a;
        if (other.isField && (op == Op::Eq || op == Op::Ne)) {
            Node n{Kind::IsNull};
            n.slot = other.slot;
            n.negate = op == Op::Ne;
            return add(n);
        }
        Node n{Kind::Const};
        n.constant = Unknown;
        return add(n);
    }
    if (a.isField && b.isField) {
        Node n{Kind::CmpField};
        n.op = op;
        n.slot = a.slot;
        n.slot2 = b.slot;
        n.slotKind = TRecordLayout::slotKindOf(a.type);
        n.slotKind2 = TRecordLayout::slotKindOf(b.type);
        n.offset = m_store.layout().offset(a.slot);
        n.offset2 = m_store.layout().offset(b.slot);
        return add(n);
    }
    if (a.isField)
        return makeConstCompare(a, op, b);
    if (b.isField)
        return makeConstCompare(b, flip(op), a);
    // Two literals: decided now.
    int c;
    bool okA = false, okB = false;
    const double da = a.text.toDouble(&okA), db = b.text.toDouble(&okB);
    // Numeric when both texts read as numbers, even quoted ones: '10' > '9' is True, though as
    // text '1' sorts before '9'.
    c = (okA && okB) ? cmp(da, db) : a.text.compare(b.text, m_cs);
    Node n{Kind::Const};
    n.constant = applyOp(op, c) ? True : False;
    return add(n);
}

int TFilterExpression::makeConstCompare(const Operand& field, Op op, const Operand& lit)
{
    Node n{Kind::CmpConst};
    n.op = op;
    n.slot = field.slot;
    n.slotKind = TRecordLayout::slotKindOf(field.type);
    n.offset = m_store.layout().offset(field.slot);
    auto bad = [&]() -> void {
        throw EDatabaseError(u"Valor '%1' inválido para o campo no filtro: %2"_s.arg(lit.text, m_text));
    };
    bool ok = true;
    switch (n.slotKind) {
    case TSlotKind::Bool:
        if (lit.lit == Operand::Bool)
            n.i = lit.boolean;
        else if (lit.lit == Operand::Num)
            n.i = lit.text.toDouble(&ok) != 0;
        else {
            // Text for a boolean may be true, 1, S or T, or else false, 0, N or F, with letters in
            // either case; anything else is an error.
            const QString t = lit.text.trimmed();
            if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0 || t == u"1"_s || t.compare(u"S"_s, Qt::CaseInsensitive) == 0 || t.compare(u"T"_s, Qt::CaseInsensitive) == 0)
                n.i = 1;
            else if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0 || t == u"0"_s || t.compare(u"N"_s, Qt::CaseInsensitive) == 0 || t.compare(u"F"_s, Qt::CaseInsensitive) == 0)
                n.i = 0;
            else
                ok = false;
        }
        break;
    case TSlotKind::Int16:
    case TSlotKind::Int32:
    case TSlotKind::Int64: {
        const QString t = lit.lit == Operand::Bool ? (lit.boolean ? u"1"_s : u"0"_s) : lit.text.trimmed();
        // A whole number is compared exactly in 64 bits. Another numeric form, such as 2.5 or 1e3,
        // sets useDouble, and the stored integer is then compared as a double: QTY > 2.5 holds
        // from 3 upwards.
        n.i = t.toLongLong(&ok);
        if (!ok) {
            n.d = t.toDouble(&ok);
            n.useDouble = true;
        }
        break;
    }
    case TSlotKind::Double:
        n.d = lit.text.trimmed().toDouble(&ok);
        break;
    case TSlotKind::Currency: {
        // The default format has priority; the form with explicit separators is tried only when
        // that fails. Keeping the raw value makes the later test an integer comparison without
        // rounding.
        auto c = Currency::parse(lit.text.trimmed());
        if (!c)
            c = Currency::parse(lit.text.trimmed(), u',', u'.');
        ok = c.has_value();
        if (ok)
            n.i = c->raw();
        break;
    }
    case TSlotKind::Date: {
        // The field is compared by Julian day number. The literal must be quoted: an unquoted
        // number is refused whatever its digits.
        const QDate d = parseFilterDate(lit.text);
        ok = lit.lit == Operand::Str && d.isValid();
        n.i = d.toJulianDay();
        break;
    }
    case TSlotKind::Time: {
        // Times are compared as milliseconds since midnight: '00:01:00' becomes 60000.
        QTime t = QTime::fromString(lit.text.trimmed(), Qt::ISODateWithMs);
        ok = lit.lit == Operand::Str && t.isValid();
        n.i = t.msecsSinceStartOfDay();
        break;
    }
    case TSlotKind::DateTime: {
        QDateTime dt = QDateTime::fromString(lit.text.trimmed(), Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(lit.text.trimmed(), u"dd/MM/yyyy HH:mm:ss"_s);
        // A date alone means the start of that day. The length test is needed because
        // parseFilterDate() ignores what follows the tenth character: without it '05/03/2024 xx'
        // would pass with its tail dropped.
        if (!dt.isValid()) {
            const QDate d = parseFilterDate(lit.text.trimmed());
            if (d.isValid() && lit.text.trimmed().size() == 10)
                dt = d.startOfDay();
        }
        ok = lit.lit == Operand::Str && dt.isValid();
        if (ok)
            n.i = TRecordStore::dateTimeToSlot(dt);
        break;
    }
    case TSlotKind::String:
    case TSlotKind::Blob:
        n.text = lit.text;
        // With partial comparison on, NAME = 'AB*' means that the text starts with AB, and NAME <>
        // 'AB*' that it does not. For <, >, <= and >= the asterisk is an ordinary character.
        if (m_partial && n.slotKind == TSlotKind::String && (op == Op::Eq || op == Op::Ne) && lit.lit == Operand::Str &&
            n.text.endsWith(u'*')) {
            n.prefix = true;
            n.text.chop(1);
        }
        break;
    }
    if (!ok)
        bad();
    return add(std::move(n));
}

// Puts a new literal into an expression that is one plain text equality, such as NAME='A' becoming
// NAME='B'. Each false return comes before anything is changed, so the expression then still
// filters by its old text and the caller has to build a new one.
bool TFilterExpression::rebind(const QString& text)
{
    if (m_root < 0)
        return false;
    Node& n = m_nodes[size_t(m_root)];
    if (n.kind != Kind::CmpConst || n.op != Op::Eq || n.negate || n.prefix || n.slotKind != TSlotKind::String)
        return false;
    // Both texts are <field>='<literal>' with the same field part, nothing after the literal.
    const qsizetype aspa = m_text.indexOf(u'\'');
    // The new text must repeat the old one character for character up to the first apostrophe; one
    // extra space is enough to refuse it. 'A'=NAME is refused as well, since its first apostrophe
    // is at position 0.
    if (aspa <= 0 || !m_text.endsWith(u'\'') || !QStringView(m_text).left(aspa).trimmed().endsWith(u'=') ||
        text.size() <= aspa || !QStringView(text).startsWith(QStringView(m_text).left(aspa + 1)))
        return false;
    QString literal;
    qsizetype i = text.indexOf(u'\'', aspa + 1);
    if (i < 0)
        return false;
    if (i == text.size() - 1) {
        // No apostrophe inside: the literal is the text between the two.
        literal = text.mid(aspa + 1, i - aspa - 1);
    } else {
        literal.reserve(text.size() - aspa - 2);
        // Undoubles apostrophes as tokenize() does. The loop stops at the closing one, and the
        // test below refuses the text if that is not its last character.
        i = aspa + 1;
        for (;;) {
            if (i >= text.size())
                return false;
            const QChar c = text[i];
            if (c == u'\'') {
                if (i + 1 < text.size() && text[i + 1] == u'\'') {
                    literal += c;
                    i += 2;
                    continue;
                }
                break;
            }
            literal += c;
            ++i;
        }
    }
    // A literal ending in '*' would need a prefix node, which only a full parse makes.
    if (i != text.size() - 1 || (m_partial && literal.endsWith(u'*')))
        return false;
    // Node and m_text change together because the next rebind() compares with m_text. The step is
    // chosen again because its function and the Latin-1 bytes depend on the literal.
    n.text = std::move(literal);
    m_text = text;
    // The lone comparison reads the same slot: only its step changes.
    if (m_steps.size() == 1 && m_steps.front().node == m_root)
        m_steps.front() = stepFor(m_root);
    else
        plan();
    return true;
}

// Finds an equality that each matching record must satisfy, for a lookup by index. Only And nodes
// are opened, since below Or or Not an equality need not hold. The key just narrows the search:
// the other terms still have to be tested. When none is usable, key is left untouched.
bool TFilterExpression::equalityKey(TEqualityKey& key) const
{
    std::vector<int> pending{m_root};
    while (!pending.empty()) {
        const Node& n = m_nodes[size_t(pending.back())];
        pending.pop_back();
        if (n.kind == Kind::And) {
            // Pushed in reverse so that pop_back() takes the terms from left to right.
            pending.insert(pending.end(), n.children.rbegin(), n.children.rend());
            continue;
        }
        if (n.kind != Kind::CmpConst || n.op != Op::Eq || n.negate || n.prefix)
            continue;
        switch (n.slotKind) {
        case TSlotKind::Double:
        case TSlotKind::Blob: continue;
        case TSlotKind::String:
            // An index tells exact texts apart only.
            if (m_cs != Qt::CaseSensitive)
                continue;
            key.text = n.text;
            break;
        default:
            // The literal was not read as a 64-bit integer, so n.i does not hold its value.
            if (n.useDouble)
                continue;
            key.integer = n.i;
        }
        // kind tells which of text and integer was filled; the other keeps what the caller had in
        // it.
        key.slot = n.slot;
        key.kind = n.slotKind;
        key.offset = n.offset;
        return true;
    }
    return false;
}

// Evaluates one node, and those below it, for one record. A comparison on a null field is Unknown,
// NOT leaves Unknown as it is, and keepGeneral() keeps a row only for True.
TFilterExpression::Tri TFilterExpression::eval(int index, const uint8_t* rec) const
{
    const Node& n = m_nodes[size_t(index)];
    switch (n.kind) {
    case Kind::And: {
        // False settles the result at once. Unknown is only remembered, because a later False
        // outweighs it: Unknown AND False is False, Unknown AND True is Unknown.
        Tri r = True;
        for (int c : n.children) {
            const Tri v = eval(c, rec);
            if (v == False)
                return False;
            if (v == Unknown)
                r = Unknown;
        }
        return r;
    }
    case Kind::Or: {
        // The mirror of And: True outweighs Unknown, so Unknown OR True is True and Unknown OR
        // False is Unknown.
        Tri r = False;
        for (int c : n.children) {
            const Tri v = eval(c, rec);
            if (v == True)
                return True;
            if (v == Unknown)
                r = Unknown;
        }
        return r;
    }
    case Kind::Not: {
        const Tri v = eval(n.children.front(), rec);
        return v == Unknown ? Unknown : v == True ? False : True;
    }
    case Kind::Const: return n.constant;
    case Kind::CmpConst: return compareConst(n, rec);
    case Kind::CmpField: return compareFields(n, rec);
    // This test on a field never gives Unknown. The != applies the negation: a null field under IS
    // NOT NULL gives true != true, hence False.
    case Kind::IsNull: return (TRecordLayout::isNull(rec, n.slot) != n.negate) ? True : False;
    case Kind::Like:
        // Tested before the negation is applied, so NOT LIKE does not select null fields either.
        if (TRecordLayout::isNull(rec, n.slot))
            return Unknown;
        if (n.prefix)
            return (m_store.text(rec, n.offset).startsWith(n.text, m_cs) != n.negate) ? True : False;
        return (like(n, rec) != n.negate) ? True : False;
    case Kind::BoolField:
        if (TRecordLayout::isNull(rec, n.slot))
            return Unknown;
        return rec[n.offset] ? True : False;
    case Kind::InList: {
        if (TRecordLayout::isNull(rec, n.slot))
            return Unknown;
        // From here on no comparison gives Unknown: the field is not null and the parser lets no
        // NULL into the list.
        bool found = false;
        for (int c : n.list)
            if (compareConst(m_nodes[size_t(c)], rec) == True) {
                found = true;
                break;
            }
        return (found != n.negate) ? True : False;
    }
    }
    return Unknown;
}

TFilterExpression::Tri TFilterExpression::compareConst(const Node& n, const uint8_t* rec) const
{
    if (TRecordLayout::isNull(rec, n.slot))
        return Unknown;
    int c = 0;
    switch (n.slotKind) {
    case TSlotKind::Double: c = cmp(TRecordLayout::get<double>(rec, n.offset), n.d); break;
    case TSlotKind::String: {
        const TStoredText t = m_store.text(rec, n.offset);
        if (n.prefix) {
            const bool m = t.startsWith(n.text, m_cs);
            // For <> the two sides swap roles: a text without the prefix gives false == false,
            // hence True.
            return (m == (n.op == Op::Eq)) ? True : False;
        }
        // Equality needs no order, so any nonzero c will do for different texts. The ordering
        // operators need the real sign and take the other branch.
        if ((n.op == Op::Eq || n.op == Op::Ne) && m_cs == Qt::CaseSensitive)
            c = t.equals(n.text) ? 0 : 1;
        else
            c = t.compare(QStringView(n.text), m_cs);
        break;
    }
    case TSlotKind::Blob:
        c = QString::fromUtf8(m_store.readBlob(rec, n.offset)).compare(n.text, m_cs);
        c = (c > 0) - (c < 0);
        break;
    default: {
        // Booleans, integers, money, dates and times all arrive here as 64-bit integers, in the
        // unit makeConstCompare() gave the literal.
        const int64_t v = readInteger(rec, n.slotKind, n.offset);
        c = n.useDouble ? cmp(double(v), n.d) : cmp(v, n.i);
    }
    }
    return applyOp(n.op, c) ? True : False;
}

// Chooses the comparison by the kinds of both slots: two texts directly, a text or blob against
// anything else as strings, two equal kinds as integers, and the rest as doubles.
TFilterExpression::Tri TFilterExpression::compareFields(const Node& n, const uint8_t* rec) const
{
    if (TRecordLayout::isNull(rec, n.slot) || TRecordLayout::isNull(rec, n.slot2))
        return Unknown;
    int c = 0;
    const bool s1 = n.slotKind == TSlotKind::String, s2 = n.slotKind2 == TSlotKind::String;
    if (s1 && s2) {
        c = m_store.text(rec, n.offset).compare(m_store.text(rec, n.offset2), m_cs);
    } else if (s1 || s2 || n.slotKind == TSlotKind::Blob || n.slotKind2 == TSlotKind::Blob) {
        const TRecordLayout& l = m_store.layout();
        const QString a = m_store.read(l, rec, n.slot, TFieldType::ftUnknown).toString();
        const QString b = m_store.read(l, rec, n.slot2, TFieldType::ftUnknown).toString();
        c = a.compare(b, m_cs);
        c = (c > 0) - (c < 0);
    } else if (n.slotKind == n.slotKind2 && n.slotKind != TSlotKind::Double) {
        // Equal kinds share one unit, so the stored integers compare exactly, money included.
        c = cmp(readInteger(rec, n.slotKind, n.offset), readInteger(rec, n.slotKind2, n.offset2));
    } else {
        auto num = [&](TSlotKind k, uint32_t off) {
            if (k == TSlotKind::Double)
                return TRecordLayout::get<double>(rec, off);
            // Money is stored multiplied by Currency::Scale and has to be divided before it meets
            // a plain number; otherwise a price of 5 would not equal an integer 5.
            if (k == TSlotKind::Currency)
                return double(TRecordLayout::get<int64_t>(rec, off)) / double(Currency::Scale);
            return double(readInteger(rec, k, off));
        };
        c = cmp(num(n.slotKind, n.offset), num(n.slotKind2, n.offset2));
    }
    return applyOp(n.op, c) ? True : False;
}

// Matches % against any run of characters, even an empty one, and _ against exactly one, without
// recursion. si walks the text and pi the pattern; star remembers the last % and mark the text
// position its retry starts from.
bool TFilterExpression::like(const Node& n, const uint8_t* rec) const
{
    // t only points at the converted text, so holder must live as long as t does.
    QString holder;
    TStoredText t;
    if (n.slotKind == TSlotKind::String) {
        t = m_store.text(rec, n.offset);
    } else {
        holder = m_store.read(m_store.layout(), rec, n.slot, TFieldType::ftUnknown).toString();
        t.utf16 = reinterpret_cast<const char16_t*>(holder.utf16());
        t.length = holder.size();
    }
    // A Latin-1 byte widens to the same UTF-16 code, which makes both storage forms compare alike.
    // uchar keeps bytes above 0x7F from turning negative.
    auto at = [&t](qsizetype i) -> char16_t { return t.latin1 ? char16_t(uchar(t.latin1[i])) : t.utf16[i]; };
    const bool ci = m_cs == Qt::CaseInsensitive;
    auto same = [ci](char16_t a, char16_t b) {
        return a == b || (ci && QChar::toCaseFolded(char32_t(a)) == QChar::toCaseFolded(char32_t(b)));
    };
    const QString& p = n.text;
    qsizetype si = 0, pi = 0, star = -1, mark = 0;
    const qsizetype sn = t.length, pn = p.size();
    while (si < sn) {
        if (pi < pn && p[pi] == u'%') {
            // The % first matches nothing; star and mark note where to come back if that fails.
            star = pi++;
            mark = si;
            if (pi == pn) // a trailing % takes the rest: 'A%' costs one comparison
                return true;
        } else if (pi < pn && (p[pi] == u'_' || same(p[pi].unicode(), at(si)))) {
            ++pi;
            ++si;
        } else if (star >= 0) {
            // After a mismatch the last % takes one more character. With 'a%bc' on 'abbc', c fails
            // against the second b, mark moves from 1 to 2, and 'bc' then matches the rest.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up, so only % signs may remain: 'A%' matches 'A', while 'A_' does not.
    while (pi < pn && p[pi] == u'%')
        ++pi;
    return pi == pn;
}

// ---- batches ------------------------------------------------------------------------------------

void TFilterExpression::plan()
{
    // Lists each slot the filter reads once, including those of nodes inside IN lists; a negative
    // slot means that the node has none there.
    m_slotsRead.clear();
    for (const Node& n : m_nodes)
        for (const int slot : {n.slot, n.slot2})
            if (slot >= 0 && std::find(m_slotsRead.begin(), m_slotsRead.end(), slot) == m_slotsRead.end())
                m_slotsRead.push_back(slot);
    m_steps.clear();
    // A record passes a top-level And only when each child is True, so each child can be a step
    // that drops rows for the next. Any other root is a single step, and a constant True needs
    // none.
    const Node& root = m_nodes[size_t(m_root)];
    if (root.kind == Kind::And)
        for (int c : root.children)
            m_steps.push_back(stepFor(c));
    else if (!(root.kind == Kind::Const && root.constant == True))
        m_steps.push_back(stepFor(m_root));
    // The terms are pure, so their order does not change the outcome: the cheap ones go first.
    std::stable_sort(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) { return a.cost < b.cost; });
}

// Picks the loop by operator once, while planning, so that keepInteger() does not choose it again
// for each row.
template <typename T> TFilterExpression::TStep TFilterExpression::integerStep(Op op)
{
    switch (op) {
    case Op::Eq: return &keepInteger<T, Op::Eq>;
    case Op::Ne: return &keepInteger<T, Op::Ne>;
    case Op::Gt: return &keepInteger<T, Op::Gt>;
    case Op::Lt: return &keepInteger<T, Op::Lt>;
    case Op::Ge: return &keepInteger<T, Op::Ge>;
    case Op::Le: return &keepInteger<T, Op::Le>;
    }
    return &keepGeneral;
}

// Chooses the function that runs a node over a batch. The cost only ranks the steps: 0 for null
// tests and fixed-width fields other than doubles, 1 for texts compared by their bytes, 2 for the
// rest, and 3 for a LIKE left to eval(). It also stores the literal's bytes in the node, so it
// must run again whenever n.text changes.
TFilterExpression::Step TFilterExpression::stepFor(int index)
{
    Node& n = m_nodes[size_t(index)];
    const bool ci = m_cs == Qt::CaseInsensitive;
    // Writes the literal as Latin-1 bytes, with A to Z lowered when case is ignored. It returns
    // false if a character lies above 0xFF, as the euro sign does, and the node then goes to
    // keepGeneral().
    auto literalBytes = [&] {
        // Sized once: a detail following its master's key rebinds a literal per master row.
        const qsizetype size = n.text.size();
        n.latin1.resize(size);
        char* out = n.latin1.data();
        const char16_t* in = reinterpret_cast<const char16_t*>(n.text.utf16());
        bool ascii = true;
        for (qsizetype k = 0; k < size; ++k) {
            const char16_t u = in[k];
            if (u > 0xFF) {
                n.latin1.clear();
                n.ascii = false;
                return false;
            }
            ascii = ascii && u < 0x80;
            // 'A' is 65 and 'a' is 97, hence the 32.
            out[k] = char(ci && u >= u'A' && u <= u'Z' ? u + 32 : u);
        }
        n.ascii = ascii;
        return true;
    };
    switch (n.kind) {
    case Kind::IsNull: return {&keepNull, index, 0};
    case Kind::BoolField: return {&keepBool, index, 0};
    case Kind::Like:
        // With case ignored the literal must be ASCII, because keepText() folds A to Z only: a
        // literal 'É' would miss a stored 'é'.
        if (n.prefix && n.slotKind == TSlotKind::String && literalBytes() && (!ci || n.ascii))
            return {ci ? &keepText<true, false> : &keepText<false, false>, index, 1};
        return {&keepGeneral, index, 3};
    case Kind::CmpConst:
        // The type given to integerStep() must be the one the slot is stored in, as keepInteger()
        // reads that many bytes. Literals held as doubles have no such loop and go to
        // keepGeneral().
        switch (n.slotKind) {
        case TSlotKind::Bool: return {integerStep<uint8_t>(n.op), index, 0};
        case TSlotKind::Int16: return {n.useDouble ? &keepGeneral : integerStep<int16_t>(n.op), index, 0};
        case TSlotKind::Int32:
        case TSlotKind::Date:
        case TSlotKind::Time: return {n.useDouble ? &keepGeneral : integerStep<int32_t>(n.op), index, 0};
        case TSlotKind::Int64:
        case TSlotKind::Currency:
        case TSlotKind::DateTime: return {n.useDouble ? &keepGeneral : integerStep<int64_t>(n.op), index, 0};
        case TSlotKind::String:
            if (n.prefix && literalBytes() && (!ci || n.ascii))
                return {ci ? &keepText<true, false> : &keepText<false, false>, index, 1};
            // Whole texts are compared by bytes only when case counts; the ordering operators and
            // comparisons ignoring case are left to compareConst().
            if (!n.prefix && !ci && (n.op == Op::Eq || n.op == Op::Ne) && literalBytes())
                return {&keepText<false, true>, index, 1};
            return {&keepGeneral, index, 2};
        default: return {&keepGeneral, index, 2};
        }
    default: return {&keepGeneral, index, 2};
    }
}

// Filters rows in place: each step moves the rows it keeps to the front, in their old order, and
// the next step sees just those. Entries beyond the returned count have no meaning.
size_t TFilterExpression::keepMatching(TFilterRow* rows, size_t n) const
{
    for (const Step& s : m_steps) {
        if (n == 0)
            break;
        n = s.run(*this, m_nodes[size_t(s.node)], rows, n);
    }
    return n;
}

// Each keeper writes every row at the next free place and advances past it only when kept: no
// branch on the outcome.
size_t TFilterExpression::keepGeneral(const TFilterExpression& e, const Node& n, TFilterRow* rows, size_t count)
{
    // Turns the reference back into the index eval() takes, so n must be an element of e.m_nodes.
    const int node = int(&n - e.m_nodes.data());
    size_t kept = 0;
    for (size_t r = 0; r < count; ++r) {
        const TFilterRow row = rows[r];
        // kept never runs ahead of r, so this write cannot destroy a row that has not been read
        // yet.
        rows[kept] = row;
        // Unknown drops the row just as False does.
        kept += e.eval(node, row.rec) == True;
    }
    return kept;
}

// T is the stored type; the value is widened to 64 bits before the test. A literal beyond the
// range of T therefore works: for a 16-bit field 40000 is greater than any stored value.
template <typename T, TFilterExpression::Op op>
size_t TFilterExpression::keepInteger(const TFilterExpression&, const Node& n, TFilterRow* rows, size_t count)
{
    // Each slot has one null bit: slot 10 is bit 2 of byte 1, since 10 >> 3 is 1 and 10 & 7 is 2.
    const uint32_t nullByte = uint32_t(n.slot) >> 3, offset = n.offset;
    const uint8_t nullMask = uint8_t(1u << (n.slot & 7));
    const int64_t k = n.i;
    size_t kept = 0;
    for (size_t r = 0; r < count; ++r) {
        const TFilterRow row = rows[r];
        const int64_t v = TRecordLayout::get<T>(row.rec, offset);
        bool holds;
        if constexpr (op == Op::Eq)
            holds = v == k;
        else if constexpr (op == Op::Ne)
            holds = v != k;
        else if constexpr (op == Op::Gt)
            holds = v > k;
        else if constexpr (op == Op::Lt)
            holds = v < k;
        else if constexpr (op == Op::Ge)
            holds = v >= k;
        else
            holds = v <= k;
        rows[kept] = row;
        // A null slot is read like any other and its result discarded here, whatever the operator,
        // which agrees with the Unknown of compareConst().
        kept += holds & !(row.rec[nullByte] & nullMask);
    }
    return kept;
}

size_t TFilterExpression::keepBool(const TFilterExpression&, const Node& n, TFilterRow* rows, size_t count)
{
    const uint32_t nullByte = uint32_t(n.slot) >> 3, offset = n.offset;
    const uint8_t nullMask = uint8_t(1u << (n.slot & 7));
    size_t kept = 0;
    for (size_t r = 0; r < count; ++r) {
        const TFilterRow row = rows[r];
        rows[kept] = row;
        // Any nonzero byte counts as true, as in eval().
        kept += (row.rec[offset] != 0) & !(row.rec[nullByte] & nullMask);
    }
    return kept;
}

size_t TFilterExpression::keepNull(const TFilterExpression&, const Node& n, TFilterRow* rows, size_t count)
{
    const uint32_t nullByte = uint32_t(n.slot) >> 3;
    const uint8_t nullMask = uint8_t(1u << (n.slot & 7));
    // IS NOT NULL sets negate, and the loop then keeps the rows whose null bit is clear.
    const bool wantNull = !n.negate;
    size_t kept = 0;
    for (size_t r = 0; r < count; ++r) {
        const TFilterRow row = rows[r];
        rows[kept] = row;
        kept += ((row.rec[nullByte] & nullMask) != 0) == wantNull;
    }
    return kept;
}

// A text starting with (Whole: equal to) a literal of Latin-1 bytes, compared on the stored
// bytes. Folded: the literal is ASCII in lower case and ASCII letters of the text fold to it; no
// other Latin-1 character folds to an ASCII one. UTF-16 texts compared ignoring case go through
// the general comparison (a few other characters fold to ASCII letters).
template <bool Folded, bool Whole>
size_t TFilterExpression::keepText(const TFilterExpression& e, const Node& n, TFilterRow* rows, size_t count)
{
    const uint32_t nullByte = uint32_t(n.slot) >> 3, offset = n.offset;
    const uint8_t nullMask = uint8_t(1u << (n.slot & 7));
    // LIKE 'A%' keeps the texts that start so; = 'A*' and = 'A' too, <> those that do not.
    const bool want = n.kind == Kind::Like ? !n.negate : n.op == Op::Eq;
    const char* p = n.latin1.constData();
    const qsizetype pn = n.latin1.size();
    const TRecordStore& store = e.m_store;
    size_t kept = 0;
    for (size_t r = 0; r < count; ++r) {
        const TFilterRow row = rows[r];
        rows[kept] = row;
        // Must come before want is applied, or <> and NOT LIKE would keep null fields.
        if (row.rec[nullByte] & nullMask)
            continue;
        const TStoredText t = store.text(row.rec, offset);
        // Besides saving work, the length test keeps the loops below inside the text, since they
        // read up to pn characters.
        bool same = Whole ? t.length == pn : t.length >= pn;
        if (same && t.latin1) {
            if constexpr (Folded) {
                for (qsizetype i = 0; i < pn && same; ++i) {
                    const char c = t.latin1[i];
                    same = (c >= 'A' && c <= 'Z' ? char(c + 32) : c) == p[i];
                }
            } else {
                same = sameBytes(t.latin1, p, pn);
            }
        } else if (same) {
            // A UTF-16 text cannot be compared bytewise. Folded uses the original n.text;
            // otherwise each literal byte is widened to one unit, through uchar so that 0xE9 does
            // not become 0xFFE9 where char is signed.
            if constexpr (Folded)
                same = t.startsWith(n.text, Qt::CaseInsensitive);
            else
                for (qsizetype i = 0; i < pn && same; ++i)
                    same = t.utf16[i] == char16_t(uchar(p[i]));
        }
        // Keeps matches when want is true and the others when it is false: NAME <> 'A' on 'B' has
        // same and want both false, so the row stays.
        kept += same == want;
    }
    return kept;
}

