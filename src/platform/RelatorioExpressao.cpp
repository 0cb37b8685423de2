/*
 * Compiles the text of a report expression into a tree of nodes and works out its value against a
 * context. The Parser pulls tokens one by one from the Lexer and builds the tree that Compilar
 * keeps in m_raiz; AvaliarNo then walks it, asking the context for fields, variables, aggregates
 * and its own functions. Built-in functions receive their node unevaluated and call AvaliarNo back
 * for the arguments they need. Arithmetic and comparison share one set of conversion rules, also
 * open to callers through Operar and Comparar. Syntax and conversion errors leave as
 * ERelatorioErro.
 */
#include "platform/RelatorioExpressao.h"

#include "platform/Currency.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioFormatacao.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace relatorio_expr {

using No = TRelatorioNo;
using NoPtr = std::unique_ptr<TRelatorioNo>;

// ---- tokens ------------------------------------------------------------------------------------

enum class T { Fim, Numero, Texto, Nome, NomeCampo, Simbolo };

// texto keeps the spelling for names, symbols and messages, valor the converted value of a number
// or a quoted text. pos counts from 0; the default token marks the end.
struct Token
{
    T tipo = T::Fim;
    QString texto;
    QVariant valor;
    qsizetype pos = 0;
};

bool inicioNome(QChar c) { return c.isLetter() || c == u'_'; }
// Digits and '#' may follow in a name but not begin one.
bool parteNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

class Lexer
{
public:
    explicit Lexer(const QString& s) : m_s(s) {}

    // Skips spaces and cuts the next token, leaving m_i just behind it. At the end of the text it
    // returns Fim, however often it is called.
    Token proximo()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s.at(m_i);
        if (c.isDigit()) {
            qsizetype j = m_i;
            while (j < m_s.size() && m_s.at(j).isDigit())
                ++j;
            bool real = false;
            // The point belongs to the number only when a digit follows: "12.5" is one token,
            // while "12.x" gives 12 and leaves the point as a symbol. Signs are left to the
            // parser.
            if (j + 1 < m_s.size() && m_s.at(j) == u'.' && m_s.at(j + 1).isDigit()) {
                real = true;
                ++j;
                while (j < m_s.size() && m_s.at(j).isDigit())
                    ++j;
            }
            const QString n = m_s.mid(m_i, j - m_i);
            m_i = j;
            t.tipo = T::Numero;
            t.texto = n;
            if (real) {
                // Decimal literals are exact money when they fit, so "0.1 + 0.2" stays exact.
                const auto c4 = Currency::parse(n);
                // "1.25" becomes money; "0.12345" has five decimals and becomes a double.
                t.valor = c4 && n.mid(n.indexOf(u'.') + 1).size() <= 4 ? QVariant::fromValue(*c4) : QVariant(n.toDouble());
            } else {
                // Whole numbers too large for 64 bits go on as doubles.
                bool ok = false;
                const qlonglong v = n.toLongLong(&ok);
                t.valor = ok ? QVariant(v) : QVariant(n.toDouble());
            }
            return t;
        }
        // Single quotes make a text value, double quotes a field name.
        if (c == u'\'' || c == u'"') {
            QString texto;
            qsizetype j = m_i + 1;
            for (;;) {
                if (j >= m_s.size())
                    erro(u"texto sem fim"_s, m_i);
                if (m_s.at(j) == c) {
                    // A doubled quote stands for the quote itself: 'a''b' reads as a'b.
                    if (j + 1 < m_s.size() && m_s.at(j + 1) == c) {
                        texto += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                texto += m_s.at(j++);
            }
            m_i = j + 1;
            t.tipo = c == u'"' ? T::NomeCampo : T::Texto;
            t.texto = texto;
            t.valor = texto;
            return t;
        }
        if (inicioNome(c)) {
            qsizetype j = m_i;
            while (j < m_s.size() && parteNome(m_s.at(j)))
                ++j;
            t.tipo = T::Nome;
            t.texto = m_s.mid(m_i, j - m_i);
            m_i = j;
            return t;
        }
        // Tried before the single characters, otherwise "<=" would come out as "<" and "=".
        static const QString duplos[] = {u"<>"_s, u"<="_s, u">="_s};
        for (const QString& d : duplos)
            if (QStringView(m_s).mid(m_i).startsWith(d)) {
                t.tipo = T::Simbolo;
                t.texto = d;
                m_i += 2;
                return t;
            }
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            t.tipo = T::Simbolo;
            t.texto = c;
            ++m_i;
            return t;
        }
        erro(u"caractere inesperado '%1'"_s.arg(c), m_i);
    }

    // Reports the position counted from 1. It does not return, which lets functions with a result
    // end in a call to it.
    [[noreturn]] void erro(const QString& motivo, qsizetype pos) const
    {
        throw ERelatorioErro(u"Expressão inválida \"%1\": %2 (posição %3)."_s.arg(m_s, motivo).arg(pos + 1));
    }

private:
    // A reference, not a copy: the text must outlive the lexer. Compilar meets this, as its parser
    // is gone before the call ends.
    const QString& m_s;
    qsizetype m_i = 0;
};

// ---- parser ------------------------------------------------------------------------------------

bool igual(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

bool ehAgregado(const QString& nome)
{
    return igual(nome, u"SUM") || igual(nome, u"COUNT") || igual(nome, u"AVG") || igual(nome, u"MIN")
        || igual(nome, u"MAX");
}

// Recursive descent with one token of lookahead in m_t. There is one method per level of
// precedence, from loose to tight: ou, e, nao, comparacao, soma, produto, unario, primario. A
// method starts with m_t on its first token and leaves it on the first token that is not its own;
// a new rule must keep to this.
class Parser
{
public:
    // Reads the first token at once, so even the constructor can throw on bad text.
    explicit Parser(const QString& s) : m_lex(s) { avancar(); }

    // Whatever is left after a complete expression is an error: "1 2" fails at the 2.
    NoPtr expressao()
    {
        NoPtr r = ou();
        if (m_t.tipo != T::Fim)
            m_lex.erro(u"\"%1\" inesperado"_s.arg(m_t.texto), m_t.pos);
        return r;
    }

private:
    void avancar() { m_t = m_lex.proximo(); }
    bool simbolo(const char16_t* s) const { return m_t.tipo == T::Simbolo && m_t.texto == QStringView(s); }
    bool palavra(const char16_t* s) const { return m_t.tipo == T::Nome && igual(m_t.texto, s); }
    // Consumes the given symbol or throws, with a separate message for text that ends too early.
    void esperar(const char16_t* s)
    {
        if (!simbolo(s))
            m_lex.erro(m_t.tipo == T::Fim ? u"falta \"%1\""_s.arg(QString::fromUtf16(s))
                                          : u"esperado \"%1\" em vez de \"%2\""_s.arg(QString::fromUtf16(s), m_t.texto),
                       m_t.pos);
        avancar();
    }
    static NoPtr novo(No::Tipo tipo, const QString& nome = QString())
    {
        auto n = std::make_unique<No>();
        n->tipo = tipo;
        n->nome = nome;
        return n;
    }
    static NoPtr binario(No::Tipo tipo, const QString& op, NoPtr a, NoPtr b)
    {
        NoPtr n = novo(tipo, op);
        n->filhos.push_back(std::move(a));
        n->filhos.push_back(std::move(b));
        return n;
    }

    NoPtr ou()
    {
        NoPtr a = e();
        while (palavra(u"or") || palavra(u"xor")) {
            const QString op = m_t.texto.toLower();
            avancar();
            // "or" gets its own node type because its right side may be skipped during evaluation;
            // "xor" needs both sides and goes as an ordinary binary operator.
            a = op == u"or"_s ? binario(No::Tipo::Ou, op, std::move(a), e()) : binario(No::Tipo::Binario, op, std::move(a), e());
        }
        return a;
    }
    NoPtr e()
    {
        NoPtr a = nao();
        while (palavra(u"and")) {
            avancar();
            a = binario(No::Tipo::E, u"and"_s, std::move(a), nao());
        }
        return a;
    }
    // Looser than a comparison: "not a = b" means not (a = b). The recursion allows "not not a".
    NoPtr nao()
    {
        if (palavra(u"not")) {
            avancar();
            NoPtr n = novo(No::Tipo::Nao);
            n->filhos.push_back(nao());
            return n;
        }
        return comparacao();
    }
    // Takes one comparison at most; in "a < b < c" the second "<" is left over and ends in an
    // error.
    NoPtr comparacao()
    {
        NoPtr a = soma();
        if (simbolo(u"=") || simbolo(u"<>") || simbolo(u"<") || simbolo(u">") || simbolo(u"<=") || simbolo(u">=")) {
            const QString op = m_t.texto;
            avancar();
            a = binario(No::Tipo::Binario, op, std::move(a), soma());
        }
        return a;
    }
    // The loop groups from the left, so "10 - 3 - 2" is (10 - 3) - 2 = 5.
    NoPtr soma()
    {
        NoPtr a = produto();
        while (simbolo(u"+") || simbolo(u"-")) {
            const QString op = m_t.texto;
            avancar();
            a = binario(No::Tipo::Binario, op, std::move(a), produto());
        }
        return a;
    }
    NoPtr produto()
    {
        NoPtr a = unario();
        while (simbolo(u"*") || simbolo(u"/") || palavra(u"div") || palavra(u"mod")) {
            const QString op = m_t.texto.toLower();
            avancar();
            a = binario(No::Tipo::Binario, op, std::move(a), unario());
        }
        return a;
    }
    // Binds tighter than a product: "-2 * 3" is (-2) * 3. A unary plus leaves no node in the tree.
    NoPtr unario()
    {
        if (simbolo(u"-")) {
            avancar();
            NoPtr n = novo(No::Tipo::Negacao);
            n->filhos.push_back(unario());
            return n;
        }
        if (simbolo(u"+")) {
            avancar();
            return unario();
        }
        return primario();
    }
    NoPtr primario()
    {
        if (m_t.tipo == T::Numero || m_t.tipo == T::Texto) {
            NoPtr n = novo(No::Tipo::Literal);
            n->valor = m_t.valor;
            avancar();
            return n;
        }
        if (simbolo(u"(")) {
            // Parentheses start again at the loosest level and leave no node of their own.
            avancar();
            NoPtr n = ou();
            esperar(u")");
            return n;
        }
        // A "<" where an operand is due opens a reference; after an operand, comparacao has
        // already taken it as "less than".
        if (simbolo(u"<")) {
            // <Name> and <Dataset."FIELD">: references in angle brackets.
            avancar();
            NoPtr n = referencia();
            esperar(u">");
            return n;
        }
        if (m_t.tipo == T::Nome)
            return referencia();
        m_lex.erro(m_t.tipo == T::Fim ? u"expressão incompleta"_s : u"\"%1\" inesperado"_s.arg(m_t.texto), m_t.pos);
    }
    // Decides by the token after the name: a point makes a field, a parenthesis a call or an
    // aggregate, anything else a variable.
    NoPtr referencia()
    {
        if (m_t.tipo != T::Nome)
            m_lex.erro(u"esperado um nome"_s, m_t.pos);
        const QString nome = m_t.texto;
        avancar();
        // Comes first, so True, False and Null cannot serve as names of variables, functions or
        // datasets.
        if (palavraLiteral(nome))
            return literalDePalavra(nome);
        if (simbolo(u".")) {
            avancar();
            // The field may be quoted or bare: both Dataset."FIELD" and Dataset.FIELD give nome
            // Dataset and campo FIELD.
            if (m_t.tipo != T::NomeCampo && m_t.tipo != T::Nome)
                m_lex.erro(u"esperado o nome de um campo depois de \"%1.\""_s.arg(nome), m_t.pos);
            NoPtr n = novo(No::Tipo::Campo, nome);
            n->campo = m_t.texto;
            avancar();
            return n;
        }
        if (simbolo(u"(")) {
            avancar();
            std::vector<NoPtr> args;
            // An empty list is allowed, as in "Now()". After a comma another argument must follow.
            if (!simbolo(u")")) {
                for (;;) {
                    args.push_back(ou());
                    if (!simbolo(u","))
                        break;
                    avancar();
                }
            }
            esperar(u")");
            if (ehAgregado(nome))
                return agregado(nome, std::move(args));
            NoPtr n = novo(No::Tipo::Chamada, nome);
            n->filhos = std::move(args);
            return n;
        }
        return novo(No::Tipo::Variavel, nome);
    }
    static bool palavraLiteral(const QString& nome)
    {
        return igual(nome, u"True") || igual(nome, u"False") || igual(nome, u"Null");
    }
    static NoPtr literalDePalavra(const QString& nome)
    {
        NoPtr n = novo(No::Tipo::Literal);
        // For Null the value stays unset, which is how the node stands for null.
        if (!igual(nome, u"Null"))
            n->valor = igual(nome, u"True");
        return n;
    }
    // Builds a node with the function in capitals as nome, the band in campo and the expression to
    // aggregate as its child. COUNT has no child, and campo stays empty when no band is named.
    NoPtr agregado(const QString& nome, std::vector<NoPtr> args)
    {
        NoPtr n = novo(No::Tipo::Agregado, nome.toUpper());
        const bool contagem = n->nome == u"COUNT"_s;
        // The band may be written as a bare name or as a quoted text; other nodes are refused.
        auto nomeBanda = [&](const NoPtr& a) -> QString {
            if (a->tipo == No::Tipo::Variavel)
                return a->nome;
            if (a->tipo == No::Tipo::Literal && a->valor.metaType().id() == QMetaType::QString)
                return a->valor.toString();
            m_lex.erro(u"%1: o último argumento deve ser o nome de uma banda"_s.arg(nome), m_t.pos);
        };
        if (contagem) {
            if (args.size() > 1)
                m_lex.erro(u"COUNT aceita só o nome da banda"_s, m_t.pos);
            if (!args.empty())
                n->campo = nomeBanda(args[0]);
            return n;
        }
        if (args.empty() || args.size() > 3)
            m_lex.erro(u"%1 precisa de uma expressão e, opcionalmente, do nome da banda"_s.arg(nome), m_t.pos);
        if (args.size() >= 2)
            n->campo = nomeBanda(args[1]);
        n->filhos.push_back(std::move(args[0]));
        return n;
    }

    Lexer m_lex;
    Token m_t;
};

// ---- values ------------------------------------------------------------------------------------

bool ehMoeda(const QVariant& v) { return v.metaType().id() == qMetaTypeId<Currency>(); }
bool ehReal(const QVariant& v) { return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float; }
bool ehTexto(const QVariant& v) { return v.metaType().id() == QMetaType::QString; }

// Expects a number, such as numero returns; what is neither money nor floating point is read as
// whole units.
Currency comoMoeda(const QVariant& v)
{
    if (ehMoeda(v))
        return v.value<Currency>();
    if (ehReal(v))
        return Currency::fromDouble(v.toDouble());
    return Currency::fromUnits(v.toLongLong());
}

double comoReal(const QVariant& v)
{
    if (ehMoeda(v))
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

// Brings a value to a number for arithmetic: null counts as 0, a boolean as 0 or 1. Text is tried
// as money with the given separators, then with the defaults of parse, then as a double; the first
// reading that succeeds wins, so text never yields the integer kind.
QVariant numero(const QVariant& v)
{
    if (TRelatorioFormatacao::EhNulo(v))
        return QVariant(qlonglong(0));
    if (TRelatorioFormatacao::EhNumero(v))
        return v;
    if (v.metaType().id() == QMetaType::Bool)
        return QVariant(qlonglong(v.toBool()));
    const QString s = v.toString().trimmed();
    if (auto c = Currency::parse(s, u',', u'.'))
        return QVariant::fromValue(*c);
    if (auto c = Currency::parse(s))
        return QVariant::fromValue(*c);
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok)
        return d;
    throw ERelatorioErro(u"'%1' não é um número válido."_s.arg(s));
}

// Integer, money or floating point, whichever the operands need.
enum class Classe { Inteiro, Moeda, Real };
// One double makes the whole operation floating point; otherwise one money value makes it money.
// Pass values that went through numero.
Classe classe(const QVariant& a, const QVariant& b)
{
    if (ehReal(a) || ehReal(b))
        return Classe::Real;
    if (ehMoeda(a) || ehMoeda(b))
        return Classe::Moeda;
    return Classe::Inteiro;
}

// Only the sign of the result has a meaning. Two nulls are equal, and the kinds of the operands
// decide which comparison applies: numbers, dates, booleans and, failing those, text.
int comparar(const QVariant& a, const QVariant& b)
{
    const bool nulA = TRelatorioFormatacao::EhNulo(a), nulB = TRelatorioFormatacao::EhNulo(b);
    if (nulA && nulB)
        return 0;
    if (TRelatorioFormatacao::EhNumero(a) || TRelatorioFormatacao::EhNumero(b)) {
        // A null beside a number counts as 0, so Null = 0 holds. A number beside a non-null text
        // that EhNumero does not accept skips this block and is compared as text.
        if (!(ehTexto(a) || ehTexto(b)) || (TRelatorioFormatacao::EhNumero(a) && TRelatorioFormatacao::EhNumero(b))
            || nulA || nulB) {
            const QVariant x = numero(a), y = numero(b);
            switch (classe(x, y)) {
            case Classe::Real: {
                const double p = comoReal(x), q = comoReal(y);
                return p < q ? -1 : p > q ? 1 : 0;
            }
            case Classe::Moeda: {
                const Currency p = comoMoeda(x), q = comoMoeda(y);
                return p < q ? -1 : p > q ? 1 : 0;
            }
            case Classe::Inteiro: {
                const qlonglong p = x.toLongLong(), q = y.toLongLong();
                return p < q ? -1 : p > q ? 1 : 0;
            }
            }
        }
    }
    if (TRelatorioFormatacao::EhData(a) && TRelatorioFormatacao::EhData(b)) {
        // A plain date counts as midnight, so it equals a date and time at 00:00 of the same day.
        auto dt = [](const QVariant& v) {
            return v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        };
        const QDateTime p = dt(a), q = dt(b);
        return p < q ? -1 : p > q ? 1 : 0;
    }
    if (a.metaType().id() == QMetaType::Bool && b.metaType().id() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Compares the formatted values, with upper and lower case distinct.
    return TRelatorioFormatacao::Texto(a).compare(TRelatorioFormatacao::Texto(b));
}

// Expects operators as the parser writes them, "div" and "mod" in lower case. The order of the
// tests matters: joining text and adding days must come before numero turns the operands into
// numbers.
QVariant aritmetica(const QString& op, const QVariant& a, const QVariant& b)
{
    // One text operand is enough to join: '1' + '2' gives "12", whereas '3' * 2 is calculated.
    if (op == u"+"_s && (ehTexto(a) || ehTexto(b)))
        return QString(TRelatorioFormatacao::Texto(a) + TRelatorioFormatacao::Texto(b));
    // A date plus a number moves it by days; the date has to be on the left.
    if (op == u"+"_s && TRelatorioFormatacao::EhData(a) && TRelatorioFormatacao::EhNumero(b))
        return a.metaType().id() == QMetaType::QDate ? QVariant(a.toDate().addDays(b.toLongLong()))
                                                     : QVariant(a.toDateTime().addDays(b.toLongLong()));
    const QVariant x = numero(a), y = numero(b);
    const Classe c = classe(x, y);
    if (op == u"div"_s || op == u"mod"_s) {
        // Both operands are rounded to whole numbers first: 7.6 div 2 is 8 div 2 = 4. The divisor
        // is tested after that, so 5 div 0.4 is a division by zero. The remainder takes the sign
        // of the dividend: -7 mod 3 is -1.
        const qlonglong p = comoMoeda(x).roundTo(0).units(), q = comoMoeda(y).roundTo(0).units();
        if (q == 0)
            throw ERelatorioErro(u"Divisão por zero."_s);
        return op == u"div"_s ? QVariant(p / q) : QVariant(p % q);
    }
    if (op == u"/"_s) {
        // Two integers divide as doubles, so 7 / 2 is 3.5. Money stays money unless the other side
        // is a double.
        if (c == Classe::Real || c == Classe::Inteiro) {
            if (comoReal(y) == 0)
                throw ERelatorioErro(u"Divisão por zero."_s);
            return comoReal(x) / comoReal(y);
        }
        if (comoMoeda(y).isZero())
            throw ERelatorioErro(u"Divisão por zero."_s);
        return QVariant::fromValue(comoMoeda(x) / comoMoeda(y));
    }
    // The operators left here are "+", "-" and "*"; whatever is not one of the first two is
    // multiplied.
    switch (c) {
    case Classe::Real: {
        const double p = comoReal(x), q = comoReal(y);
        return op == u"+"_s ? p + q : op == u"-"_s ? p - q : p * q;
    }
    case Classe::Moeda: {
        const Currency p = comoMoeda(x), q = comoMoeda(y);
        return QVariant::fromValue(op == u"+"_s ? p + q : op == u"-"_s ? p - q : p * q);
    }
    case Classe::Inteiro: {
        const qlonglong p = x.toLongLong(), q = y.toLongLong();
        return op == u"+"_s ? p + q : op == u"-"_s ? p - q : p * q;
    }
    }
    return QVariant();
}

QString texto(const QVariant& v) { return TRelatorioFormatacao::Texto(v); }

// Gives an integer. Doubles round halves away from zero, 2.5 to 3 and -2.5 to -3, while truncating
// takes -2.7 to -2; money and integers go through Currency.
QVariant arredondar(const QVariant& v, bool truncar)
{
    const QVariant n = numero(v);
    if (ehReal(n)) {
        const double d = n.toDouble();
        return qlonglong(truncar ? std::trunc(d) : (d < 0 ? -std::floor(-d + 0.5) : std::floor(d + 0.5)));
    }
    const Currency c = comoMoeda(n);
    return qlonglong((truncar ? c.truncTo(0) : c.roundTo(0)).units());
}

// Dates pass unchanged. Text is read as dd/MM/yyyy first and as ISO second; what fits neither
// gives null, not an error.
QVariant dataDe(const QVariant& v)
{
    if (TRelatorioFormatacao::EhData(v))
        return v;
    const QString s = texto(v);
    QDate d = QDate::fromString(s, u"dd/MM/yyyy"_s);
    if (!d.isValid())
        d = QDate::fromString(s, Qt::ISODate);
    return d.isValid() ? QVariant(d) : QVariant();
}

// Drops the time of day. A value that is no date gives an invalid QDate, which callers must
// expect.
QDate soData(const QVariant& v)
{
    const QVariant d = dataDe(v);
    return d.metaType().id() == QMetaType::QDate ? d.toDate() : d.toDateTime().date();
}

using Args = std::vector<NoPtr>;

// The built-in functions; nullopt when the name is not one of them.
std::optional<QVariant> embutida(const No& n, TRelatorioContexto& ctx)
{
    const QString& f = n.nome;
    const auto& a = n.filhos;
    // Evaluates the argument at the moment it is asked for, and again if asked twice. A position
    // past the end gives null.
    auto arg = [&](size_t i) { return i < a.size() ? TRelatorioExpressao::AvaliarNo(*a[i], ctx) : QVariant(); };
    // Called before the arguments are evaluated, so a wrong count is reported first.
    auto exigir = [&](size_t k) {
        if (a.size() != k)
            throw ERelatorioErro(u"A função %1 espera %2 argumento(s)."_s.arg(f).arg(k));
    };
    if (igual(f, u"IIF")) {
        exigir(3);
        // Only the chosen branch is evaluated: IIF(x = 0, 0, 10 / x) does not divide when x is 0.
        return TRelatorioExpressao::Verdadeiro(arg(0)) ? arg(1) : arg(2);
    }
    if (igual(f, u"FormatFloat") || igual(f, u"FormatCurr")) {
        exigir(2);
        return TRelatorioFormatacao::FormatFloat(texto(arg(0)), numero(arg(1)));
    }
    if (igual(f, u"FormatDateTime")) {
        exigir(2);
        return TRelatorioFormatacao::FormatDateTime(texto(arg(0)), dataDe(arg(1)));
    }
    if (igual(f, u"Copy")) {
        exigir(3);
        const QString s = texto(arg(0));
        const qlonglong i = numero(arg(1)).toLongLong(), k = numero(arg(2)).toLongLong();
        // Positions count from 1: Copy('ABCDE', 2, 3) is "BCD". A start below 1 is taken as 1, and
        // a start past the end or a count of 0 or less gives an empty text.
        if (i > s.size() || k <= 0)
            return QString();
        return s.mid(std::max<qlonglong>(i, 1) - 1, k);
    }
    if (igual(f, u"Pos")) {
        exigir(2);
        // The text sought comes first and the result counts from 1: Pos('C', 'ABC') is 3. Not
        // found gives 0, since indexOf returns -1.
        return qlonglong(texto(arg(1)).indexOf(texto(arg(0))) + 1);
    }
    if (igual(f, u"Length")) {
        exigir(1);
        return qlonglong(texto(arg(0)).size());
    }
    if (igual(f, u"UpperCase") || igual(f, u"AnsiUpperCase")) {
        exigir(1);
        return texto(arg(0)).toUpper();
    }
    if (igual(f, u"LowerCase") || igual(f, u"AnsiLowerCase")) {
        exigir(1);
        return texto(arg(0)).toLower();
    }
    if (igual(f, u"Trim")) {
        exigir(1);
        return texto(arg(0)).trimmed();
    }
    if (igual(f, u"TrimLeft") || igual(f, u"TrimRight")) {
        exigir(1);
        QString s = texto(arg(0));
        if (igual(f, u"TrimLeft")) {
            qsizetype i = 0;
            while (i < s.size() && s.at(i).isSpace())
                ++i;
            return s.mid(i);
        }
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }
    if (igual(f, u"IntToStr") || igual(f, u"FloatToStr") || igual(f, u"CurrToStr") || igual(f, u"VarToStr")
        || igual(f, u"DateToStr") || igual(f, u"DateTimeToStr")) {
        exigir(1);
        // Goes through soData so that a value with a time shows its date alone.
        if (igual(f, u"DateToStr"))
            return soData(arg(0)).toString(u"dd/MM/yyyy"_s);
        return texto(arg(0));
    }
    if (igual(f, u"TimeToStr")) {
        exigir(1);
        const QVariant v = arg(0);
        return v.metaType().id() == QMetaType::QTime ? v.toTime().toString(u"HH:mm:ss"_s)
                                                     : v.toDateTime().time().toString(u"HH:mm:ss"_s);
    }
    if (igual(f, u"StrToInt")) {
        exigir(1);
        bool ok = false;
        // Stricter than numero: text with decimals is refused instead of being converted.
        const qlonglong v = texto(arg(0)).trimmed().toLongLong(&ok);
        if (!ok)
            throw ERelatorioErro(u"'%1' não é um valor inteiro válido."_s.arg(texto(arg(0))));
        return v;
    }
    if (igual(f, u"StrToFloat") || igual(f, u"StrToCurr")) {
        exigir(1);
        return numero(texto(arg(0)));
    }
    if (igual(f, u"Date")) {
        exigir(0);
        return QDate::currentDate();
    }
    if (igual(f, u"Time")) {
        exigir(0);
        return QTime::currentTime();
    }
    if (igual(f, u"Now")) {
        exigir(0);
        return QDateTime::currentDateTime();
    }
    if (igual(f, u"Abs")) {
        exigir(1);
        const QVariant v = numero(arg(0));
        if (ehMoeda(v))
            return QVariant::fromValue(v.value<Currency>().abs());
        if (ehReal(v))
            return std::abs(v.toDouble());
        return std::abs(v.toLongLong());
    }
    if (igual(f, u"Round") || igual(f, u"Trunc") || igual(f, u"Int")) {
        exigir(1);
        // Int and Trunc are the same here, and both return an integer.
        return arredondar(arg(0), !igual(f, u"Round"));
    }
    if (igual(f, u"Frac")) {
        exigir(1);
        // The value less its whole part, 0.75 for 2.75. The argument is evaluated twice, and a
        // money value stays money.
        return aritmetica(u"-"_s, numero(arg(0)), arredondar(arg(0), true));
    }
    if (igual(f, u"YearOf") || igual(f, u"MonthOf") || igual(f, u"DayOf")) {
        exigir(1);
        const QDate d = soData(arg(0));
        // The parts of an invalid date are 0, so a null argument gives 0.
        return qlonglong(igual(f, u"YearOf") ? d.year() : igual(f, u"MonthOf") ? d.month() : d.day());
    }
    if (igual(f, u"StringOfChar")) {
        exigir(2);
        const QString c = texto(arg(0));
        // Repeats the first character of the text; a negative count is taken as 0.
        return c.isEmpty() ? QString() : QString(c.at(0)).repeated(std::max<qlonglong>(0, numero(arg(1)).toLongLong()));
    }
    return std::nullopt;
}

// Lists an aggregate before those nested inside its own expression. The pointers lead into the
// tree itself.
void coletarAgregados(const No& n, std::vector<const No*>& r)
{
    if (n.tipo == No::Tipo::Agregado)
        r.push_back(&n);
    for (const NoPtr& f : n.filhos)
        coletarAgregados(*f, r);
}

// Matches variable nodes by exact spelling, case included. The name of a function or dataset does
// not count, but variables inside arguments do.
bool referencia(const No& n, const QString& nome)
{
    if (n.tipo == No::Tipo::Variavel && n.nome == nome)
        return true;
    for (const NoPtr& f : n.filhos)
        if (referencia(*f, nome))
            return true;
    return false;
}

} // namespace relatorio_expr

namespace rx = relatorio_expr;

// Throws on a syntax error. Blank text is accepted and leaves no tree, so Avaliar returns null for
// it.
TRelatorioExpressao TRelatorioExpressao::Compilar(const QString& texto)
{
    TRelatorioExpressao e;
    e.m_texto = texto;
    if (!texto.trimmed().isEmpty())
        e.m_raiz = rx::Parser(texto).expressao();
    return e;
}

QVariant TRelatorioExpressao::Avaliar(TRelatorioContexto& contexto) const
{
    return m_raiz ? AvaliarNo(*m_raiz, contexto) : QVariant();
}

// Null is false and a number is true unless it is 0. Of texts, "True" in any case and "1" are
// true; "yes" or "2" are not.
bool TRelatorioExpressao::Verdadeiro(const QVariant& v)
{
    if (TRelatorioFormatacao::EhNulo(v))
        return false;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (TRelatorioFormatacao::EhNumero(v))
        return rx::ehMoeda(v) ? !v.value<Currency>().isZero() : v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    return s.compare(u"True"_s, Qt::CaseInsensitive) == 0 || s == u"1"_s;
}

// Evaluates a node by recursion over its children. It relies on the shape the parser builds: one
// child for Negacao and Nao, two for E, Ou and Binario.
QVariant TRelatorioExpressao::AvaliarNo(const TRelatorioNo& n, TRelatorioContexto& ctx)
{
    switch (n.tipo) {
    case rx::No::Tipo::Literal:
        return n.valor;
    case rx::No::Tipo::Campo:
        return ctx.ValorCampo(n.nome, n.campo);
    case rx::No::Tipo::Variavel: {
        // A bare name may be a call without parentheses. The context's functions are asked first,
        // then Date, Time and Now, and what remains is a variable.
        if (ctx.EhFuncao(n.nome))
            return ctx.ChamarFuncao(n.nome, {});
        if (rx::igual(n.nome, u"Date") || rx::igual(n.nome, u"Time") || rx::igual(n.nome, u"Now")) {
            // A call node without children meets the demand of embutida for zero arguments, so the
            // result is there to dereference.
            rx::No chamada;
            chamada.tipo = rx::No::Tipo::Chamada;
            chamada.nome = n.nome;
            return *rx::embutida(chamada, ctx);
        }
        return ctx.ValorVariavel(n.nome);
    }
    case rx::No::Tipo::Chamada: {
        // A function of the context hides a built-in one of the same name. The built-in gets the
        // node unevaluated, which IIF needs; for the context the arguments are worked out first,
        // from left to right.
        if (!ctx.EhFuncao(n.nome))
            if (auto r = rx::embutida(n, ctx))
                return *r;
        QVariantList args;
        for (const rx::NoPtr& f : n.filhos)
            args << AvaliarNo(*f, ctx);
        return ctx.ChamarFuncao(n.nome, args);
    }
    case rx::No::Tipo::Agregado:
        // The context receives the same node object that Agregados lists.
        return ctx.ValorAgregado(n);
    case rx::No::Tipo::Negacao: {
        // Through numero, so a null gives 0 and a text holding a number is negated as that number.
        const QVariant v = rx::numero(AvaliarNo(*n.filhos[0], ctx));
        if (rx::ehMoeda(v))
            return QVariant::fromValue(-v.value<Currency>());
        if (rx::ehReal(v))
            return -v.toDouble();
        return -v.toLongLong();
    }
    case rx::No::Tipo::Nao:
        return !Verdadeiro(AvaliarNo(*n.filhos[0], ctx));
    case rx::No::Tipo::E:
        // The right side is skipped when the left one decides, so "x <> 0 and 10 / x > 1" does not
        // divide by 0. The same holds for Ou with a true left side.
        return Verdadeiro(AvaliarNo(*n.filhos[0], ctx)) && Verdadeiro(AvaliarNo(*n.filhos[1], ctx));
    case rx::No::Tipo::Ou:
        return Verdadeiro(AvaliarNo(*n.filhos[0], ctx)) || Verdadeiro(AvaliarNo(*n.filhos[1], ctx));
    case rx::No::Tipo::Binario: {
        // Both sides are evaluated before the operator is looked at, so an error in either one
        // surfaces.
        const QVariant a = AvaliarNo(*n.filhos[0], ctx);
        const QVariant b = AvaliarNo(*n.filhos[1], ctx);
        const QString& op = n.nome;
        if (op == u"xor"_s)
            return Verdadeiro(a) != Verdadeiro(b);
        if (op == u"="_s) return rx::comparar(a, b) == 0;
        if (op == u"<>"_s) return rx::comparar(a, b) != 0;
        if (op == u"<"_s) return rx::comparar(a, b) < 0;
        if (op == u">"_s) return rx::comparar(a, b) > 0;
        if (op == u"<="_s) return rx::comparar(a, b) <= 0;
        if (op == u">="_s) return rx::comparar(a, b) >= 0;
        return rx::aritmetica(op, a, b);
    }
    }
    return QVariant();
}

// Gives callers that hold plain values the arithmetic of the expressions, with the same
// conversions and errors.
QVariant TRelatorioExpressao::Operar(const QString& operador, const QVariant& a, const QVariant& b)
{
    return rx::aritmetica(operador, a, b);
}

int TRelatorioExpressao::Comparar(const QVariant& a, const QVariant& b)
{
    return rx::comparar(a, b);
}

// The pointers lead into the tree held by m_raiz and must not be used after it is gone. Without a
// tree the list is empty.
std::vector<const TRelatorioNo*> TRelatorioExpressao::Agregados() const
{
    std::vector<const TRelatorioNo*> r;
    if (m_raiz)
        rx::coletarAgregados(*m_raiz, r);
    return r;
}

bool TRelatorioExpressao::Referencia(const QString& variavel) const
{
    return m_raiz && rx::referencia(*m_raiz, variavel);
}

// True for "Total" and also for "(Total)" or "<Total>", as brackets leave no node; "Total + 0" is
// not a lone variable. The spelling must match exactly.
bool TRelatorioExpressao::SomenteVariavel(const QString& variavel) const
{
    return m_raiz && m_raiz->tipo == rx::No::Tipo::Variavel && m_raiz->nome == variavel;
}
