/*
 * Runs small expressions and text templates through the report compiler and compares the resulting
 * text, value or error. A string is compiled first and then evaluated against a TContextoTeste,
 * which answers for the fields, variables, functions and totals a report would supply. The table
 * cases go through texto(), which formats without a mask, so their expected numbers carry a
 * decimal comma. Separate tests look at the value's type, at the messages of refused expressions
 * and at templates mixing literal text with bracketed expressions.
 */
#include "platform/Currency.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioExpressao.h"
#include "platform/RelatorioFormatacao.h"
#include "platform/RelatorioTextoModelo.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fields and variables from maps; the functions it knows echo their call.
class TContextoTeste : public TRelatorioContexto
{
public:
    // The key is set, dot, field, so <Venda."VALOR"> looks up Venda.VALOR. A missing key throws,
    // while a key holding a null QVariant returns null; the NuloIgualVazio case depends on that
    // difference.
    QVariant ValorCampo(const QString& ds, const QString& campo) override
    {
        const QString chave = ds + u'.' + campo;
        if (!Campos.contains(chave))
            throw ERelatorioErro(u"Campo \"%1\" não encontrado"_s.arg(chave));
        return Campos.value(chave);
    }
    QVariant ValorVariavel(const QString& nome) override
    {
        if (!Variaveis.contains(nome))
            throw ERelatorioErro(u"Variável \"%1\" desconhecida"_s.arg(nome));
        return Variaveis.value(nome);
    }
    // Makes a bare Contar, written without parentheses, a call. Taken as a variable it would
    // throw, because Variaveis has no such name.
    bool EhFuncao(const QString& nome) override { return nome.compare(u"Contar"_s, Qt::CaseInsensitive) == 0; }
    QVariant ChamarFuncao(const QString& nome, const QVariantList& args) override
    {
        // Logged before the result is built, so the first Contar in a context returns 1, not 0.
        Chamadas << nome + u'/' + QString::number(args.size());
        if (nome.compare(u"Contar"_s, Qt::CaseInsensitive) == 0)
            return qlonglong(Chamadas.size());
        return QVariant();
    }
    // Adds nothing up: it echoes the node, so SUM(<Venda."VALOR">, MasterData1) gives
    // SUM:MasterData1, which shows that campo carries the band's name.
    QVariant ValorAgregado(const TRelatorioNo& no) override { return QString(no.nome + u':' + no.campo); }

    QMap<QString, QVariant> Campos;
    QMap<QString, QVariant> Variaveis;
    QStringList Chamadas;
};

QString texto(const QString& expr, TContextoTeste& ctx)
{
    return TRelatorioFormatacao::Texto(TRelatorioExpressao::Compilar(expr).Avaliar(ctx));
}

struct TCasoExpr
{
    const char* nome;
    const char16_t* expressao;
    const char16_t* resultado;
};

// Some rows pin a rule by their arithmetic. 17 div 5 + 17 mod 5 is 3 + 2. Round(2.5) + Trunc(-2.7)
// is 3 - 2, so the half rounds up and Trunc cuts towards zero. Pos counts from 1: Á is the seventh
// character of Ana D'Ávila.
const TCasoExpr casosExpr[] = {
    {"SomaDeDinheiroExata", u"<Venda.\"VALOR\"> + 0.1 + 0.2", u"1000,3"},
    {"Precedencia", u"2 + 3 * 4 - 10 / 4", u"11,5"},
    {"Parenteses", u"(2 + 3) * 4", u"20"},
    {"DivEMod", u"17 div 5 + 17 mod 5", u"5"},
    {"Negativo", u"-<Venda.\"VALOR\">", u"-1000"},
    {"Concatena", u"'Venda ' + <Venda.\"NUMERO\"> + ' de ' + Venda.CLIENTE", u"Venda 1001 de Ana D'Ávila"},
    {"AspasDobradas", u"'d''água'", u"d'água"},
    {"Comparacao", u"<Venda.\"VALOR\"> >= 1000", u"True"},
    {"ComparaTexto", u"Venda.\"TIPO\" = 'F'", u"True"},
    {"NuloIgualVazio", u"Venda.\"RG\" = ''", u"True"},
    {"Logica", u"(1 < 2) and not (2 < 1) or False", u"True"},
    {"Iif", u"IIF(Venda.\"TIPO\" = 'J', 'CNPJ', 'CPF')", u"CPF"},
    {"Funcoes", u"UpperCase(Copy(Venda.CLIENTE, 1, 3)) + IntToStr(Length('abcd')) + Trim('  x ')", u"ANA4x"},
    {"Pos", u"Pos('Á', Venda.CLIENTE)", u"7"},
    {"FormatFloat", u"FormatFloat('#,##0.00', <Venda.\"VALOR\"> * 3)", u"3.000,00"},
    {"FormatDateTime", u"FormatDateTime('dd/mm/yyyy', Venda.DATA)", u"05/03/2026"},
    {"Round", u"Round(2.5) + Trunc(-2.7)", u"1"},
    {"VariavelEntreSinais", u"<Page#> + 1", u"4"},
    {"VariavelSimples", u"Page#", u"3"},
    {"FuncaoSemParenteses", u"Contar", u"1"},
    {"FuncaoDesconhecidaEhNula", u"MostrarRetencoes(1, 2)", u""},
    {"Agregado", u"SUM(<Venda.\"VALOR\">, MasterData1)", u"SUM:MasterData1"},
    {"Contagem", u"COUNT(DetailData1)", u"COUNT:DetailData1"},
    {"DataMaisDias", u"Venda.DATA + 1", u"06/03/2026"},
};

class ExpressaoTabela : public testing::TestWithParam<TCasoExpr>
{
};

TEST_P(ExpressaoTabela, Evaluates)
{
    TContextoTeste ctx;
    ctx.Campos[u"Venda.VALOR"_s] = QVariant::fromValue(Currency::fromUnits(1000));
    ctx.Campos[u"Venda.NUMERO"_s] = qlonglong(1001);
    ctx.Campos[u"Venda.CLIENTE"_s] = u"Ana D'Ávila"_s;
    ctx.Campos[u"Venda.TIPO"_s] = u"F"_s;
    ctx.Campos[u"Venda.RG"_s] = QVariant();
    ctx.Campos[u"Venda.DATA"_s] = QDate(2026, 3, 5);
    ctx.Variaveis[u"Page#"_s] = qlonglong(3);
    EXPECT_EQ(texto(QString::fromUtf16(GetParam().expressao), ctx), QString::fromUtf16(GetParam().resultado));
}

// The case name becomes part of the test name, so it must be unique in the table and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RelatorioExpressao, ExpressaoTabela, testing::ValuesIn(casosExpr),
                         [](const testing::TestParamInfo<TCasoExpr>& i) { return std::string(i.param.nome); });

TEST(RelatorioExpressao, MoneyStaysMoney)
{
    TContextoTeste ctx;
    const QVariant v = TRelatorioExpressao::Compilar(u"0.1 + 0.2"_s).Avaliar(ctx);
    // Asserted before the value is read, because a double would also print as 0,3 after rounding
    // while not being exactly 0.3.
    ASSERT_EQ(v.metaType().id(), qMetaTypeId<Currency>());
    EXPECT_EQ(v.value<Currency>(), *Currency::parse(u"0.3"_s));
}

TEST(RelatorioExpressao, InvalidExpressionsNameTheProblem)
{
    const struct
    {
        const char16_t* expressao;
        const char16_t* trecho;
    } casos[] = {
        {u"1 +", u"expressão incompleta"},
        {u"'sem fim", u"texto sem fim"},
        {u"(1 + 2", u"falta \")\""},
        {u"Venda.", u"nome de um campo"},
        {u"1 2", u"\"2\" inesperado"},
        {u"SUM()", u"SUM precisa"},
        {u"a ? b", u"caractere inesperado '?'"},
    };
    // Compiling alone has to throw; nothing is evaluated, so no context is needed. A case that is
    // accepted is reported and the loop goes on to the next one.
    for (const auto& c : casos) {
        try {
            TRelatorioExpressao::Compilar(QString::fromUtf16(c.expressao));
            ADD_FAILURE() << "no error for " << QString::fromUtf16(c.expressao).toStdString();
        } catch (const ERelatorioErro& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.trecho))) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(u"Expressão inválida"_s)) << e.message().toStdString();
        }
    }
}

TEST(RelatorioTextoModelo, LiteralsExpressionsAndOwnMasks)
{
    TContextoTeste ctx;
    ctx.Campos[u"Venda.VALOR"_s] = QVariant::fromValue(Currency::fromCents(123456));
    ctx.Campos[u"Venda.DATA"_s] = QDate(2026, 3, 5);
    ctx.Variaveis[u"Page#"_s] = qlonglong(1);
    ctx.Variaveis[u"TotalPages#"_s] = qlonglong(9);
    // The # after an expression starts its own mask: n for a number, d for a date. Brackets inside
    // a quoted string, as in '[x]', do not end the expression.
    const auto m = TRelatorioTextoModelo::Compilar(
        u"Valor: [<Venda.\"VALOR\"> #n#,##0.00] em [Venda.DATA #ddd/mm/yyyy] ([IIF(1 = 1, '[x]', 'y')]) - [Page#]/[TotalPages#]"_s);
    EXPECT_EQ(m.Avaliar(ctx, QString()), u"Valor: 1.234,56 em 05/03/2026 ([x]) - 1/9"_s);
    // True because [TotalPages#] stands alone in its brackets; in the next line it takes part in a
    // subtraction, so the answer is false.
    EXPECT_TRUE(m.SomenteVariavelIsolada(u"TotalPages#"_s));
    EXPECT_FALSE(TRelatorioTextoModelo::Compilar(u"[TotalPages# - 1]"_s).SomenteVariavelIsolada(u"TotalPages#"_s));
    // The memo's mask applies to every expression without one; zeros can be hidden.
    const auto z = TRelatorioTextoModelo::Compilar(u"[0] e [1.5]"_s);
    EXPECT_EQ(z.Avaliar(ctx, u"0.00"_s), u"0,00 e 1,50"_s);
    EXPECT_EQ(z.Avaliar(ctx, u"0.00"_s, true), u" e 1,50"_s);
    EXPECT_THROW(TRelatorioTextoModelo::Compilar(u"Total: [1 + 2"_s), ERelatorioErro);
    // With false as second argument the brackets are plain text, so words that are no valid
    // expression come back unchanged.
    EXPECT_EQ(TRelatorioTextoModelo::Compilar(u"[não é expressão]"_s, false).Avaliar(ctx, QString()),
              u"[não é expressão]"_s);
}

} // namespace
