/*
 * Compiles a text with bracketed expressions into a list of parts once, so that it can be
 * evaluated many times. Compilar finds each expression with fechamento, cuts off its mask with
 * separarMascara and hands the rest to TRelatorioExpressao. Avaliar joins literals and formatted
 * values in the order of the text. A part counts as literal when its expression is empty, and the
 * query methods walk the same list.
 */
#include "platform/RelatorioTextoModelo.h"

#include "platform/Currency.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioFormatacao.h"

using namespace Qt::StringLiterals;

namespace {

// The closing bracket of the expression that opens at `inicio` (after "["), skipping quoted
// texts and nested brackets; -1 when there is none.
qsizetype fechamento(const QString& s, qsizetype inicio)
{
    // The scan starts after the opening bracket, so a "]" at level 0 is the one sought. In
    // "[a[1]+b]" with inicio 1, the "]" at 4 only lowers the level from 1 to 0, and 7 is returned.
    int nivel = 0;
    // Null means outside quotes; otherwise it holds the character that must close them, so a '
    // inside "..." is plain text.
    QChar aspa;
    for (qsizetype i = inicio; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            aspa = c;
        else if (c == u'[')
            ++nivel;
        else if (c == u']') {
            if (nivel == 0)
                return i;
            --nivel;
        }
    }
    return -1;
}

// Splits " #n###,##0.00" off the end of an expression, outside quotes.
void separarMascara(QString& expr, QString& mascara)
{
    QChar aspa;
    for (qsizetype i = 0; i + 2 < expr.size(); ++i) {
        const QChar c = expr.at(i);
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            aspa = c;
            continue;
        }
        if (c.isSpace() && expr.at(i + 1) == u'#') {
            const QChar tipo = expr.at(i + 2).toLower();
            if (tipo == u'n' || tipo == u'd' || tipo == u'b') {
                // The type letter is dropped with the "#": "<V> #n#,##0.00" leaves "<V>" and the
                // mask "#,##0.00".
                mascara = expr.mid(i + 3);
                expr.truncate(i);
                return;
            }
        }
    }
}

bool ehZero(const QVariant& v)
{
    // A value that is not a number never counts as zero, so Avaliar still formats it when
    // ocultarZeros is on.
    if (!TRelatorioFormatacao::EhNumero(v))
        return false;
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>().isZero();
    return v.toDouble() == 0;
}

} // namespace

TRelatorioTextoModelo TRelatorioTextoModelo::Compilar(const QString& texto, bool expressoes)
{
    TRelatorioTextoModelo m;
    m.m_texto = texto;
    // Without expressions the brackets are ordinary text, and the whole string becomes one
    // literal.
    if (!expressoes) {
        m.m_partes.push_back({texto, {}, {}});
        return m;
    }
    QString literal;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != u'[') {
            literal += c;
            continue;
        }
        const qsizetype fim = fechamento(texto, i + 1);
        if (fim < 0)
            throw ERelatorioErro(u"Expressão sem \"]\" no texto \"%1\"."_s.arg(texto));
        // The pending literal must go in before the expression, or the parts would lose the order
        // of the text.
        if (!literal.isEmpty()) {
            m.m_partes.push_back({literal, {}, {}});
            literal.clear();
        }
        QString expr = texto.mid(i + 1, fim - i - 1);
        QString mascara;
        separarMascara(expr, mascara);
        m.m_partes.push_back({QString(), TRelatorioExpressao::Compilar(expr), mascara});
        i = fim;
    }
    if (!literal.isEmpty())
        m.m_partes.push_back({literal, {}, {}});
    return m;
}

QString TRelatorioTextoModelo::Avaliar(TRelatorioContexto& contexto, const QString& mascara, bool ocultarZeros) const
{
    QString r;
    for (const TParte& p : m_partes) {
        if (p.Expressao.Vazia()) {
            r += p.Literal;
            continue;
        }
        const QVariant v = p.Expressao.Avaliar(contexto);
        // Only this part is left out: "Total: [X]" with X = 0 still gives "Total: ".
        if (ocultarZeros && ehZero(v))
            continue;
        r += TRelatorioFormatacao::Formatar(p.Mascara.isEmpty() ? mascara : p.Mascara, v);
    }
    return r;
}

bool TRelatorioTextoModelo::TemExpressoes() const
{
    for (const TParte& p : m_partes)
        if (!p.Expressao.Vazia())
            return true;
    return false;
}

std::vector<const TRelatorioNo*> TRelatorioTextoModelo::Agregados() const
{
    std::vector<const TRelatorioNo*> r;
    for (const TParte& p : m_partes) {
        const auto a = p.Expressao.Agregados();
        r.insert(r.end(), a.begin(), a.end());
    }
    return r;
}

bool TRelatorioTextoModelo::Referencia(const QString& variavel) const
{
    for (const TParte& p : m_partes)
        if (p.Expressao.Referencia(variavel))
            return true;
    return false;
}

bool TRelatorioTextoModelo::SomenteVariavelIsolada(const QString& variavel) const
{
    // A single use inside a larger expression gives false. The result is also true when no part
    // uses the variable, so ask Referencia to tell the two cases apart.
    for (const TParte& p : m_partes)
        if (p.Expressao.Referencia(variavel) && !p.Expressao.SomenteVariavel(variavel))
            return false;
    return true;
}
