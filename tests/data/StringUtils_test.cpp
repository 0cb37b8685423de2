/*
 * Checks the text utilities for Brazilian documents, phone numbers, accents, RTF, names and date
 * tags. Functions that take one string and return one share the table runner runCases; those with
 * other signatures have their own tables or single checks. Many rows fix what happens to input
 * that does not fit: it usually comes back unchanged or partly formatted instead of raising an
 * error, the exception being an invalid regular expression.
 */
#include "data/StringUtils.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct UnaryCase
{
    const char* name;
    // A plain function pointer, so a row can only name a function with exactly this signature. The
    // type also picks the one-argument form of overloaded names such as LimparTexto and
    // PrimeiraLetraMaiuscula.
    QString (*fn)(const QString&);
    QString input;
    QString expected;
};

void runCases(std::initializer_list<UnaryCase> cases)
{
    for (const UnaryCase& c : cases) {
        // All rows fail at the same EXPECT_EQ, so the trace is what tells which row it was. It
        // lasts until the end of the iteration.
        SCOPED_TRACE(std::string(c.name) + " of \"" + c.input.toStdString() + '"');
        EXPECT_EQ(c.fn(c.input), c.expected);
    }
}

} // namespace

TEST(StringUtils, DocumentsAndPostalCodes)
{
    // A separator is written only when another character follows it: a CPF of "123" stays bare and
    // "12345" becomes "123.45". Surplus characters stay in the last group, as in
    // "123.456.789-012". The combined function trims first and then chooses by length, 11
    // characters for a CPF and 14 for a CNPJ; any other length, such as 13, is returned trimmed
    // but without a mask.
    runCases({
        {"CPF", TStringUtils::FormatarCPF, u"12345678901"_s, u"123.456.789-01"_s},
        {"CPF empty", TStringUtils::FormatarCPF, QString(), QString()},
        {"CPF short", TStringUtils::FormatarCPF, u"12345"_s, u"123.45"_s},
        {"CPF three", TStringUtils::FormatarCPF, u"123"_s, u"123"_s},
        {"CPF ten", TStringUtils::FormatarCPF, u"1234567890"_s, u"123.456.789-0"_s},
        {"CPF long", TStringUtils::FormatarCPF, u"123456789012"_s, u"123.456.789-012"_s},
        {"CNPJ", TStringUtils::FormatarCNPJ, u"12345678000195"_s, u"12.345.678/0001-95"_s},
        {"CNPJ empty", TStringUtils::FormatarCNPJ, QString(), QString()},
        {"CNPJ short", TStringUtils::FormatarCNPJ, u"1234567"_s, u"12.345.67"_s},
        {"CNPJ two", TStringUtils::FormatarCNPJ, u"12"_s, u"12"_s},
        {"either, CPF with blanks", TStringUtils::FormatarCPFCNPJ, u"  12345678901 "_s,
         u"123.456.789-01"_s},
        {"either, CNPJ with tab", TStringUtils::FormatarCPFCNPJ, u"\t12345678000195"_s,
         u"12.345.678/0001-95"_s},
        {"either, 13 characters", TStringUtils::FormatarCPFCNPJ, u" 1234567890123 "_s,
         u"1234567890123"_s},
        // Fourteen characters, but a formatted CPF rather than a CNPJ.
        {"either, formatted CPF", TStringUtils::FormatarCPFCNPJ, u"123.456.789-01"_s,
         u"123.456.789-01"_s},
        {"either, formatted CNPJ", TStringUtils::FormatarCPFCNPJ, u"12.345.678/0001-95"_s,
         u"12.345.678/0001-95"_s},
        // An alphanumeric CNPJ is formatted as a numeric one; letters in the check digits, lower
        // case (never stored) or 11 characters with letters are left as they are.
        {"either, alphanumeric CNPJ", TStringUtils::FormatarCPFCNPJ, u"17BR6JFD5DMR67"_s, u"17.BR6.JFD/5DMR-67"_s},
        {"either, alphanumeric CNPJ with blanks", TStringUtils::FormatarCPFCNPJ, u" 12ABC34501DE35 "_s,
         u"12.ABC.345/01DE-35"_s},
        {"either, letter in a check digit", TStringUtils::FormatarCPFCNPJ, u"12ABC34501DEA5"_s, u"12ABC34501DEA5"_s},
        {"either, lower case", TStringUtils::FormatarCPFCNPJ, u"12abc34501de35"_s, u"12abc34501de35"_s},
        {"either, letters in a CPF", TStringUtils::FormatarCPFCNPJ, u"1234567890A"_s, u"1234567890A"_s},
        {"either, formatted alphanumeric CNPJ", TStringUtils::FormatarCPFCNPJ, u"17.BR6.JFD/5DMR-67"_s,
         u"17.BR6.JFD/5DMR-67"_s},
        {"CEP", TStringUtils::FormatarCEP, u"01310100"_s, u"01310-100"_s},
        {"CEP empty", TStringUtils::FormatarCEP, QString(), QString()},
        {"CEP five", TStringUtils::FormatarCEP, u"01310"_s, u"01310"_s},
        {"CEP six", TStringUtils::FormatarCEP, u"013101"_s, u"01310-1"_s},
    });
}

TEST(StringUtils, PhoneNumbers)
{
    // A leading plus keeps the text as typed. Otherwise the digits decide: ten give a landline,
    // eleven a mobile, and other lengths such as the twelve with a country code come back as bare
    // digits. Service numbers have to be recognised before that, or 08001234567 would be shown as
    // the mobile (08) 00123-4567. A ten-digit service number gets no mask.
    runCases({
        {"international", TStringUtils::FormatarNumeroTelefone, u"+55 11 2345-6789"_s,
         u"+55 11 2345-6789"_s},
        {"formatted landline", TStringUtils::FormatarNumeroTelefone, u"(11) 2345-6789"_s,
         u"(11) 2345-6789"_s},
        {"landline", TStringUtils::FormatarNumeroTelefone, u"1123456789"_s, u"(11) 2345-6789"_s},
        {"mobile", TStringUtils::FormatarNumeroTelefone, u"11 9 2345 6789"_s,
         u"(11) 92345-6789"_s},
        {"country code", TStringUtils::FormatarNumeroTelefone, u"55 11 2345-6789"_s,
         u"551123456789"_s},
        {"toll-free", TStringUtils::FormatarNumeroTelefone, u"0800 12 34 567"_s,
         u"0800 123 4567"_s},
        {"toll-free ten digits", TStringUtils::FormatarNumeroTelefone, u"0300123456"_s,
         u"0300123456"_s},
        {"nine digits", TStringUtils::FormatarNumeroTelefone, u"923-456-789"_s, u"923456789"_s},
        {"empty", TStringUtils::FormatarNumeroTelefone, QString(), QString()},
    });
    // The prefix is a zero, one more digit and two zeros, and four characters are enough: "0300"
    // passes. "0080" fails on its third character, and "080" is too short.
    const struct
    {
        QString numero;
        bool servico;
    } cases[] = {
        {u"08001234567"_s, true}, {u"0300"_s, true},  {u"0900123"_s, true},
        {u"0080"_s, false},       {u"00800"_s, false}, {u"800123"_s, false},
        {u"080"_s, false},        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStringUtils::NumeroTem0x00(c.numero), c.servico) << c.numero.toStdString();
}

TEST(StringUtils, AccentsAndCharacterClasses)
{
    // RemoverAcentos works from a fixed table, so ÿ, ý, Å and ª pass through it. SomenteAZ09
    // replaces accents before filtering, which is why "São" keeps its a and becomes "Sao", while ÿ
    // is dropped. SomenteNumeros accepts ASCII digits only. LimparTexto turns each control
    // character into its own blank, so a CR LF pair leaves two.
    runCases({
        {"accents", TStringUtils::RemoverAcentos, u"São Paulo, Ñandú"_s, u"Sao Paulo, Nandu"_s},
        {"whole table", TStringUtils::RemoverAcentos,
         u"áéíóúÁÉÍÓÚàèìòùÀÈÌÒÙäëïöüÄËÏÖÜãõÃÕâêîôûÂÊÎÔÛçÇñÑ"_s,
         u"aeiouAEIOUaeiouAEIOUaeiouAEIOUaoAOaeiouAEIOUcCnN"_s},
        {"outside the table", TStringUtils::RemoverAcentos, u"ÿ ý Å ª"_s, u"ÿ ý Å ª"_s},
        // Same low byte as "á" and "ç", beyond Latin-1: kept.
        {"beyond Latin-1", TStringUtils::RemoverAcentos, u"ǡ ŧ łãħç"_s, u"ǡ ŧ łaħc"_s},
        {"ordinals", TStringUtils::RemoverCaracteresEspeciais, u"1ª Vara, nº 5, 30° Ação"_s,
         u"1a Vara, no 5, 30o Acao"_s},
        {"letters and digits", TStringUtils::SomenteAZ09, u"Av. São João, 123 - ap/4 ÿ"_s,
         u"AvSaoJoao123ap4"_s},
        {"digits", TStringUtils::SomenteNumeros, u"(11) 2345-6789"_s, u"1123456789"_s},
        {"other scripts' digits", TStringUtils::SomenteNumeros, u"١٢３4"_s, u"4"_s},
        {"line breaks to blanks", TStringUtils::LimparTexto, u"a\r\nb\tc"_s, u"a  b c"_s},
        {"line breaks removed", TStringUtils::RemoverQuebrasLinha, u"a\r\nb\nc\rd"_s,
         u"abcd"_s},
    });
    // The second argument is a set of characters, not a substring: the dot and the hyphen go
    // although they are never adjacent.
    EXPECT_EQ(TStringUtils::RemoverCaracteres(u"a.b-c.d/"_s, u".-"_s), u"abcd/"_s);
    EXPECT_EQ(TStringUtils::RemoverCaracteres(u"abc"_s, QString()), u"abc"_s);
    // The nine characters that Windows forbids in file names are each replaced.
    EXPECT_EQ(TStringUtils::LimparNomeArquivo(u"a\\b/c:d*e?f\"g<h>i|j.txt"_s, u'_'),
              u"a_b_c_d_e_f_g_h_i_j.txt"_s);
    // CR LF counts as one break, but LF followed by CR counts as two, which leaves the empty piece
    // between "d" and "e".
    EXPECT_EQ(TStringUtils::SubstituirQuebrasLinha(u"a\r\nb\nc\rd\n\re"_s, u" | "_s),
              u"a | b | c | d |  | e"_s);
}

TEST(StringUtils, RegularExpressionCleanUp)
{
    const struct
    {
        QString texto, expressao, esperado;
    } cases[] = {
        {u"abc123def45"_s, u"\\d+"_s, u"abcdef"_s},
        {u"aaa"_s, u"a*"_s, QString()},
        // An alternative that could match empty must not hide the non-empty one.
        {u"xbyb"_s, u"a?|b"_s, u"xy"_s},
        {u"Ação, já"_s, u"[áã,]"_s, u"Aço j"_s},
        {QString(), u"x"_s, QString()},
    };
    // Matches are removed wherever they occur: the class in the accent row takes out ã, the comma
    // and á, leaving "Aço j".
    for (const auto& c : cases) {
        EXPECT_EQ(TStringUtils::LimparTexto(c.texto, c.expressao), c.esperado)
            << c.expressao.toStdString();
    }
    // The unclosed group is reported as an error instead of being taken as literal text.
    EXPECT_THROW(TStringUtils::LimparTexto(u"abc"_s, u"(a"_s), EConvertError);
}

TEST(StringUtils, RtfToPlainText)
{
    // Hex escapes are Windows-1252 bytes: E3 is ã and 80 is €. The font table and the generator
    // group contribute no text. One blank after a control word belongs to that word, so "\fs20 S"
    // yields just "S", and the final paragraph mark leaves no line break behind.
    runCases({
        {"empty", TStringUtils::RTFParaTexto, QString(), QString()},
        {"plain", TStringUtils::RTFParaTexto, u"sem formatação"_s, u"sem formatação"_s},
        {"document", TStringUtils::RTFParaTexto,
         u"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
         "{\\*\\generator Riched20 10.0.19041;}\\viewkind4\\uc1\\pard\\f0\\fs20 S\\'e3o Paulo "
         "\\'80 10\\par}"_s,
         u"São Paulo € 10"_s},
        {"negative parameter and blank", TStringUtils::RTFParaTexto,
         u"\\pard\\fi-360 Item\\par"_s, u"Item"_s},
        {"hex escapes in upper case", TStringUtils::RTFParaTexto, u"A\\'C7\\'C3O"_s,
         u"AÇÃO"_s},
    });
}

TEST(StringUtils, WordCase)
{
    // PrimeiraLetraMaiuscula trims and collapses blanks between words, yet returns blank-only text
    // untouched. SomentePrimeiraMaiuscula lowers the whole text and then raises only a first
    // character in a-z: "ÉDSON" ends as "édson", and a leading blank uses up that first position.
    runCases({
        {"capitalised", TStringUtils::PrimeiraLetraMaiuscula, u"  JOÃO   DA SILVA "_s,
         u"João Da Silva"_s},
        {"accented first letter", TStringUtils::PrimeiraLetraMaiuscula, u"élan vital"_s,
         u"Élan Vital"_s},
        {"blank only", TStringUtils::PrimeiraLetraMaiuscula, u"   "_s, u"   "_s},
        {"empty", TStringUtils::PrimeiraLetraMaiuscula, QString(), QString()},
        {"first upper", TStringUtils::SomentePrimeiraMaiuscula, u"JOÃO DA SILVA"_s,
         u"João da silva"_s},
        {"first not a-z", TStringUtils::SomentePrimeiraMaiuscula, u"ÉDSON"_s, u"édson"_s},
        {"leading blank", TStringUtils::SomentePrimeiraMaiuscula, u" ABC"_s, u" abc"_s},
        {"first upper, blank only", TStringUtils::SomentePrimeiraMaiuscula, u"  "_s, u"  "_s},
        {"first and last", TStringUtils::PrimeiroUltimoNome, u"Maria da Silva Souza"_s,
         u"Maria Souza"_s},
        {"two names", TStringUtils::PrimeiroUltimoNome, u"Maria Souza"_s, u"Maria Souza"_s},
        {"one name", TStringUtils::PrimeiroUltimoNome, u"Maria"_s, u"Maria"_s},
    });
    // Listed words are matched without regard to case and written in upper case whatever the list
    // holds: the entry "me" produces "ME".
    EXPECT_EQ(TStringUtils::PrimeiraLetraMaiuscula(u"viagens boa vista ltda me"_s,
                                                    {u"LTDA"_s, u"me"_s}),
              u"Viagens Boa Vista LTDA ME"_s);
}

TEST(StringUtils, CountsJoinsAndInsertions)
{
    // The plural is used only above one, so 0 and -3 take the singular. An empty plural is
    // returned as given, with no fallback to the singular.
    const struct
    {
        qint64 contagem;
        QString plural, esperado;
    } plurais[] = {
        {1, u"dias"_s, u"dia"_s}, {0, u"dias"_s, u"dia"_s}, {-3, u"dias"_s, u"dia"_s},
        {2, u"dias"_s, u"dias"_s}, {2, QString(), QString()},
    };
    for (const auto& c : plurais)
        EXPECT_EQ(TStringUtils::Pluralize(c.contagem, u"dia"_s, c.plural), c.esperado) << c.contagem;

    // Matches do not overlap: in "aaaaa" the pair is found at 0 and 2, and the last letter is left
    // over.
    EXPECT_EQ(TStringUtils::ContarOcorrencias(u"aa"_s, u"aaaaa"_s), 2);
    EXPECT_EQ(TStringUtils::ContarOcorrencias(u"A"_s, u"aAa"_s), 1);
    // An empty search text counts as zero occurrences.
    EXPECT_EQ(TStringUtils::ContarOcorrencias(QString(), u"abc"_s), 0);
    EXPECT_EQ(TStringUtils::ContarOcorrencias(u"x"_s, QString()), 0);

    // Positions refer to the original text, not to the growing result; otherwise the second and
    // third dots would land too early.
    EXPECT_EQ(TStringUtils::InserirCaracter(u'.', u"12345678901"_s, {3, 6, 9}),
              u"123.456.789.01"_s);
    // Position 0 inserts in front, 3 is the end of "abc", and 10 lies beyond it and is appended
    // there too, hence the two trailing hyphens.
    EXPECT_EQ(TStringUtils::InserirCaracter(u'-', u"abc"_s, {0, 3, 10}), u"-abc--"_s);
    EXPECT_EQ(TStringUtils::InserirCaracter(u'-', u"abc"_s, {}), u"abc"_s);

    EXPECT_EQ(TStringUtils::JoinIfNotEmpty({QString(), u"a"_s, QString(), u"b"_s}, u", "_s),
              u"a, b"_s);
    EXPECT_EQ(TStringUtils::JoinIfNotEmpty({QString(), QString()}, u", "_s), QString());
    // Empty entries are kept and quoted here, unlike in JoinIfNotEmpty, where they vanish together
    // with their separator.
    EXPECT_EQ(TStringUtils::JoinQuoted({u"a"_s, QString(), u"b"_s}, u","_s, u"'"_s),
              u"'a','','b'"_s);
    EXPECT_EQ(TStringUtils::JoinQuoted({}, u","_s, u"'"_s), QString());
}

TEST(StringUtils, StreamIsReadFromItsStartAsWindows1252)
{
    // In Windows-1252, E1 is á, 93 and 94 are the curly quotes and 80 is €.
    QByteArray bytes("Ol\xe1 \x93" "mundo\x94 \x80");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Moves away from the start so that the check fails if the function reads from the current
    // position.
    buffer.seek(5);
    EXPECT_EQ(TStringUtils::StreamToString(buffer), u"Olá “mundo” €"_s);
}

TEST(StringUtils, DatesAndDateTags)
{
    EXPECT_EQ(TStringUtils::ConverterDataBanco(QDate(2024, 3, 1)), u"2024-03-01"_s);
    EXPECT_EQ(TStringUtils::ConverterDataBanco(QDate()), QString());
    // The number counts days from 1899-12-30, which is day 0; 2024-03-01 is day 45352 and earlier
    // dates are negative.
    EXPECT_EQ(TStringUtils::FormatarDataComTag(QDate(2024, 3, 1)), u"#Date(45352)#"_s);
    EXPECT_EQ(TStringUtils::FormatarDataComTag(QDate(1899, 12, 30)), u"#Date(0)#"_s);
    EXPECT_EQ(TStringUtils::FormatarDataComTag(QDate(1899, 12, 1)), u"#Date(-29)#"_s);
    // The time of day is dropped: one minute before midnight still gives the same day number.
    EXPECT_EQ(TStringUtils::FormatarDataComTag(QDateTime(QDate(2024, 3, 1), QTime(23, 59))),
              u"#Date(45352)#"_s);
    EXPECT_EQ(TStringUtils::FormatarDataComTag(QDate()), QString());

    // Writing a tag and expanding it must return the same day, also for a negative number and for
    // a leap day.
    for (const QDate data : {QDate(2024, 3, 1), QDate(1899, 12, 1), QDate(2000, 2, 29)}) {
        EXPECT_EQ(TStringUtils::SubstituirTagsData(TStringUtils::FormatarDataComTag(data)),
                  data.toString(u"dd/MM/yyyy"_s));
    }

    // A tag may hold an ISO date or a day number, and its name matches in any case. A tag that
    // cannot be read stays in the text as it is and does not stop later ones from being expanded.
    // With a nested opening the first "#Date(" is kept as text and the inner tag is replaced. The
    // content has to match as a whole, so "x2024-03-01" is refused.
    runCases({
        {"ISO date", TStringUtils::SubstituirTagsData, u"Vence em #Date(2024-03-01)#"_s,
         u"Vence em 01/03/2024"_s},
        {"day number", TStringUtils::SubstituirTagsData, u"Vence em #Date(45352)#."_s,
         u"Vence em 01/03/2024."_s},
        {"same tag in other case", TStringUtils::SubstituirTagsData,
         u"#Date(45352)# e #DATE(45352)#"_s, u"01/03/2024 e 01/03/2024"_s},
        {"adjacent tags", TStringUtils::SubstituirTagsData, u"#Date(45352)##Date(2024-03-02)#"_s,
         u"01/03/202402/03/2024"_s},
        {"bad tag, then a good one", TStringUtils::SubstituirTagsData,
         u"#Date(abc)# até #Date(45352)#"_s, u"#Date(abc)# até 01/03/2024"_s},
        {"impossible ISO date", TStringUtils::SubstituirTagsData, u"#Date(2024-02-30)#"_s,
         u"#Date(2024-02-30)#"_s},
        {"ISO date inside other text", TStringUtils::SubstituirTagsData,
         u"#Date(x2024-03-01)#"_s, u"#Date(x2024-03-01)#"_s},
        {"day number out of range", TStringUtils::SubstituirTagsData,
         u"#Date(99999999999)#"_s, u"#Date(99999999999)#"_s},
        {"unclosed tag", TStringUtils::SubstituirTagsData, u"Vence em #Date(45352"_s,
         u"Vence em #Date(45352"_s},
        {"nested opening", TStringUtils::SubstituirTagsData, u"#Date(#Date(45352)#"_s,
         u"#Date(01/03/2024"_s},
        {"no tag", TStringUtils::SubstituirTagsData, u"sem data"_s, u"sem data"_s},
        {"empty", TStringUtils::SubstituirTagsData, QString(), QString()},
    });
}
