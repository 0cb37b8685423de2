/*
 * Formats, cleans, counts and converts text. CPF, CNPJ and CEP formatting inserts separators at
 * fixed places, while phone numbers are first cut to bare digits and then poured into a mask
 * chosen by length. Accent removal goes through two lookup tables that are built on first use and
 * only read afterwards. Dates make a round trip: FormatarDataComTag writes a day number into a tag
 * and SubstituirTagsData turns it back into a readable date, both counting from the same day zero.
 */
#include "data/StringUtils.h"

#include "data/StringHelperEx.h"
#include "platform/AnsiCodec.h"
#include "platform/Exception.h"

#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Day 0 of the numbers in date tags, so 1 is 31 December 1899. Writing and reading share it;
// changing it would shift the date of tags already written.
const QDate kDiaZero(1899, 12, 30);

// Inserts `c` before the 1-based position `posicao` of `texto` when the text reaches it.
void inserirAntes(QString& texto, qsizetype posicao, QChar c)
{
    // A text that ends just before the position gets no separator: for position 4, "123" stays as
    // it is and "1234" becomes "123.4".
    if (posicao <= texto.size())
        texto.insert(posicao - 1, c);
}

// Positions must ascend and count the separators inserted before them. For a CPF, 4, 8 and 12 turn
// "12345678901" into "123.45678901", then "123.456.78901", then "123.456.789-01".
QString formatarComSeparadores(const QString& texto,
                               std::initializer_list<std::pair<qsizetype, QChar>> separadores)
{
    QString result = texto;
    for (const auto& [posicao, c] : separadores)
        inserirAntes(result, posicao, c);
    return result;
}

// Applies a mask whose "0" are the digits, in order, and every other character a literal. Only
// called with exactly as many digits as the mask has places.
QString aplicarMascara(QStringView mascara, const QString& digitos)
{
    QString result;
    result.reserve(mascara.size());
    qsizetype proximo = 0;
    for (QChar c : mascara)
        result += c == u'0' ? digitos.at(proximo++) : c;
    Q_ASSERT(proximo == digitos.size());
    return result;
}

bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}

// True for an empty text as well, so a caller that returns early on it may then use front()
// without a separate check.
bool isBlankOnly(const QString& texto)
{
    return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c == u' '; });
}

QString keepOnly(const QString& texto, bool (*keep)(QChar))
{
    QString result;
    result.reserve(texto.size());
    for (QChar c : texto) {
        if (keep(c))
            result += c;
    }
    return result;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiDigit(c) || isAsciiLower(c) || (c >= u'A' && c <= u'Z');
}

QString capitalizar(const QString& palavra)
{
    return palavra.left(1).toUpper() + palavra.mid(1).toLower();
}

// An ISO date or a day number; a null date when the text is neither or the year leaves 1..9999.
QDate lerDataDaTag(const QString& conteudo)
{
    thread_local const QRegularExpression iso(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    QDate data;
    if (iso.match(conteudo).hasMatch()) {
        // A text with the right shape that names no real day, such as "2024-02-30", gives an
        // invalid date here and is not tried as a number.
        data = QDate::fromString(conteudo, u"yyyy-MM-dd"_s);
    } else {
        bool ok = false;
        const qint64 dia = conteudo.toLongLong(&ok);
        // Rough limits that keep addDays to sensible values. They reach a little beyond years 1
        // and 9999, and the year test below makes the exact cut: 2958465, the last day of 9999,
        // passes and 2958466 does not.
        if (ok && dia > -700000 && dia < 3000000)
            data = kDiaZero.addDays(dia);
    }
    if (data.isValid() && (data.year() < 1 || data.year() > 9999))
        return {};
    return data;
}

} // namespace

QString TStringUtils::FormatarCPF(const QString& Texto)
{
    return formatarComSeparadores(Texto, {{4, u'.'}, {8, u'.'}, {12, u'-'}});
}

QString TStringUtils::FormatarCNPJ(const QString& Texto)
{
    return formatarComSeparadores(Texto, {{3, u'.'}, {7, u'.'}, {11, u'/'}, {16, u'-'}});
}

QString TStringUtils::FormatarCPFCNPJ(const QString& Texto)
{
    const QString texto = TStringHelperEx::Trim(Texto);
    // A formatted CPF also has 14 characters: only bare characters are formatted, a CPF of 11
    // digits, a CNPJ of 12 digits or upper-case letters and two digits ("17BR6JFD5DMR67").
    const auto letraOuDigito = [](QChar c) { return isAsciiDigit(c) || (c >= u'A' && c <= u'Z'); };
    if (texto.size() == 11 && std::all_of(texto.cbegin(), texto.cend(), isAsciiDigit))
        return FormatarCPF(texto);
    // The size test must come first: it keeps the iterator offset and the at() calls inside the
    // text.
    if (texto.size() == 14 && std::all_of(texto.cbegin(), texto.cbegin() + 12, letraOuDigito) &&
        isAsciiDigit(texto.at(12)) && isAsciiDigit(texto.at(13)))
        return FormatarCNPJ(texto);
    return texto;
}

QString TStringUtils::FormatarCEP(const QString& Texto)
{
    return formatarComSeparadores(Texto, {{6, u'-'}});
}

QString TStringUtils::FormatarNumeroTelefone(const QString& Telefone)
{
    if (Telefone.startsWith(u'+'))
        return Telefone;
    const QString digitos = SomenteNumeros(Telefone);
    if (digitos.size() >= 12)
        return digitos;
    // Tested before the lengths below, because a service number of 11 digits would otherwise be
    // written as a mobile number, "(08) 00123-4567". One of any other length stays as bare digits.
    if (NumeroTem0x00(digitos))
        return digitos.size() == 11 ? aplicarMascara(u"0000 000 0000", digitos) : digitos;
    if (digitos.size() == 10)
        return aplicarMascara(u"(00) 0000-0000", digitos);
    if (digitos.size() == 11)
        return aplicarMascara(u"(00) 00000-0000", digitos);
    return digitos;
}

bool TStringUtils::NumeroTem0x00(const QString& Numero)
{
    thread_local const QRegularExpression servico(u"^0[^0]00"_s);
    return servico.match(Numero).hasMatch();
}

QString TStringUtils::SomenteNumeros(const QString& Texto)
{
    return keepOnly(Texto, isAsciiDigit);
}

QString TStringUtils::SomenteAZ09(const QString& Texto)
{
    // Accents go first so that "ç" survives as "c"; filtering first would drop the letter
    // altogether.
    return keepOnly(RemoverAcentos(Texto), isAsciiAlnum);
}

namespace {

// Every accented letter replaced lies in Latin-1: one table over that range, built once, instead
// of a search of the list per character. A zero keeps the character.
struct TTabelaAcentos
{
    // Indexed by character code. `simples` holds the accented letters only; `especiais` adds the
    // ordinal and degree signs.
    char16_t simples[256] = {};
    char16_t especiais[256] = {};

    TTabelaAcentos()
    {
        static constexpr char16_t acentuados[] = u"áéíóúÁÉÍÓÚàèìòùÀÈÌÒÙäëïöüÄËÏÖÜãõÃÕâêîôûÂÊÎÔÛçÇñÑ";
        static constexpr char16_t semAcento[] = u"aeiouAEIOUaeiouAEIOUaeiouAEIOUaoAOaeiouAEIOUcCnN";
        // The two lists are parallel, so a letter added to one needs its partner at the same index
        // in the other. This check catches a difference in length, not a wrong order.
        static_assert(sizeof(acentuados) == sizeof(semAcento));
        // The bound leaves out the terminating zero of the literal.
        for (size_t i = 0; i + 1 < std::size(acentuados); ++i) {
            Q_ASSERT(acentuados[i] <= 0xFF);
            simples[acentuados[i]] = semAcento[i];
        }
        // Copied only once `simples` is filled, so that `especiais` starts with all the accented
        // letters.
        std::copy(std::begin(simples), std::end(simples), std::begin(especiais));
        especiais[0xAA] = u'a'; // ª
        especiais[0xBA] = u'o'; // º
        especiais[0xB0] = u'o'; // °
    }
};

const TTabelaAcentos& tabelaAcentos()
{
    static const TTabelaAcentos tabela;
    return tabela;
}

// The text with each Latin-1 character the table names replaced; shared, not copied, when none is.
QString trocarPorTabela(const QString& texto, const char16_t (&tabela)[256])
{
    const char16_t* inicio = reinterpret_cast<const char16_t*>(texto.constData());
    const char16_t* fim = inicio + texto.size();
    const char16_t* p = inicio;
    // 0xAA is the lowest code either table replaces, so plain ASCII is skipped without a lookup; a
    // lower entry would need this bound lowered too. The 0xFF test keeps the index inside the
    // table.
    while (p != fim && (*p < 0xAA || *p > 0xFF || tabela[*p] == 0))
        ++p;
    if (p == fim)
        return texto;
    // data() detaches the copy, so `texto` stays unchanged. Replacement is one character for one,
    // which lets it happen in place, starting at the first hit.
    QString result = texto;
    char16_t* d = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = p - inicio; i < result.size(); ++i)
        if (d[i] <= 0xFF && tabela[d[i]] != 0)
            d[i] = tabela[d[i]];
    return result;
}

} // namespace

QString TStringUtils::RemoverAcentos(const QString& ATexto)
{
    return trocarPorTabela(ATexto, tabelaAcentos().simples);
}

QString TStringUtils::RemoverCaracteresEspeciais(const QString& Valor)
{
    return trocarPorTabela(Valor, tabelaAcentos().especiais);
}

QString TStringUtils::RemoverCaracteres(const QString& Texto, const QString& Caracteres)
{
    QString result = Texto;
    result.removeIf([&Caracteres](QChar c) { return Caracteres.contains(c); });
    return result;
}

QString TStringUtils::LimparNomeArquivo(const QString& Nome, QChar SubstituirInvalidosPor)
{
    static const QString invalidos = u"\\/:*?\"<>|"_s;
    QString result = Nome;
    for (QChar& c : result) {
        if (invalidos.contains(c))
            c = SubstituirInvalidosPor;
    }
    return result;
}

QString TStringUtils::LimparTexto(const QString& Texto)
{
    QString result = Texto;
    for (QChar& c : result) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return result;
}

QString TStringUtils::LimparTexto(const QString& Texto, const QString& ExpressaoRegular)
{
    // Global matching retries an empty match as a non-empty one at the same place, so patterns
    // that can match empty still remove what they match.
    const QRegularExpression expressao(ExpressaoRegular);
    if (!expressao.isValid()) {
        throw EConvertError(u"Expressão regular inválida \"%1\": %2."_s.arg(
            ExpressaoRegular, expressao.errorString()));
    }
    QString result = Texto;
    result.remove(expressao);
    return result;
}

QString TStringUtils::RTFParaTexto(const QString& Texto)
{
    if (Texto.isEmpty())
        return {};
    // The hexadecimal escape is the only alternative with a capture, which is how the loop tells a
    // character to decode from markup to drop. The last alternative also takes one blank after a
    // control word, since that blank is its delimiter and not text.
    thread_local const QRegularExpression rtf(
        u"\\\\'([0-9A-Fa-f]{2})|\\{\\*?\\\\[^{}]+}|[{}]|\\\\\\n?[A-Za-z]+\\n?(?:-?\\d+)?[ ]?"_s);
    QString result;
    result.reserve(Texto.size());
    qsizetype fim = 0;
    // `fim` is the end of the previous match, so each round first copies the plain text between
    // two matches. In "a\'e3b" it copies "a", decodes byte E3 to "ã", and the tail after the loop
    // adds "b".
    for (const QRegularExpressionMatch& m : rtf.globalMatch(Texto)) {
        result += QStringView(Texto).mid(fim, m.capturedStart() - fim);
        if (m.hasCaptured(1)) {
            const char byte = char(m.capturedView(1).toUShort(nullptr, 16));
            result += TAnsiCodec::Decode(QByteArrayView(&byte, 1));
        }
        fim = m.capturedEnd();
    }
    result += QStringView(Texto).mid(fim);
    return result;
}

QString TStringUtils::RemoverQuebrasLinha(const QString& Texto)
{
    return SubstituirQuebrasLinha(Texto, QString());
}

QString TStringUtils::SubstituirQuebrasLinha(const QString& Texto, const QString& SubstituirPor)
{
    QString result = Texto;
    // The pair goes first so that a Windows line end yields one replacement; with the single
    // characters first it would yield two.
    result.replace(u"\r\n"_s, SubstituirPor).replace(u'\n', SubstituirPor);
    return result.replace(u'\r', SubstituirPor);
}

QString TStringUtils::PrimeiraLetraMaiuscula(const QString& Texto)
{
    return PrimeiraLetraMaiuscula(Texto, {});
}

QString TStringUtils::PrimeiraLetraMaiuscula(const QString& Texto, const QStringList& Ignorar)
{
    // Without this return a text of blanks would split into no words and come back empty.
    if (isBlankOnly(Texto))
        return Texto;
    QStringList palavras = Texto.split(u' ', Qt::SkipEmptyParts);
    for (QString& palavra : palavras) {
        palavra = Ignorar.contains(palavra, Qt::CaseInsensitive) ? palavra.toUpper()
                                                                  : capitalizar(palavra);
    }
    return palavras.join(u' ');
}

QString TStringUtils::SomentePrimeiraMaiuscula(const QString& Texto)
{
    if (isBlankOnly(Texto))
        return Texto;
    QString result = Texto.toLower();
    if (isAsciiLower(result.front()))
        result.front() = result.front().toUpper();
    return result;
}

QString TStringUtils::PrimeiroUltimoNome(const QString& Nome)
{
    const qsizetype primeiro = Nome.indexOf(u' ');
    if (primeiro < 0)
        return Nome;
    // The second part starts at the last blank and so brings its own separator: "Maria" plus "
    // Souza". With a single blank both indexes are equal and the whole name comes back.
    return Nome.left(primeiro) + QStringView(Nome).mid(Nome.lastIndexOf(u' '));
}

QString TStringUtils::Pluralize(qint64 Contagem, const QString& Singular, const QString& Plural)
{
    // Zero and negative counts take the singular, just like 1.
    return Contagem > 1 ? Plural : Singular;
}

qsizetype TStringUtils::ContarOcorrencias(const QString& Substring, const QString& Texto)
{
    // An empty substring matches everywhere without advancing, so the loop below would never end.
    if (Substring.isEmpty())
        return 0;
    qsizetype count = 0;
    // The search resumes after the whole match, so "aa" counts twice in "aaaa", not three times.
    for (qsizetype i = Texto.indexOf(Substring); i >= 0;
         i = Texto.indexOf(Substring, i + Substring.size()))
        ++count;
    return count;
}

QString TStringUtils::InserirCaracter(QChar Caracter, const QString& Texto,
                                      const QList<qsizetype>& Posicoes)
{
    QString result = Texto;
    // Goes from the last position to the first, so an insertion does not shift those still to
    // come; this needs `Posicoes` in ascending order. With "abcd" and {1, 3}, "-" gives "abc-d",
    // then "a-bc-d". Negative positions are clamped to the start.
    for (auto it = Posicoes.crbegin(); it != Posicoes.crend(); ++it)
        result.insert(std::clamp<qsizetype>(*it, 0, result.size()), Caracter);
    return result;
}

QString TStringUtils::JoinIfNotEmpty(const QStringList& Values, const QString& Separator)
{
    QStringList naoVazios = Values;
    // A null QString equals an empty one, so both kinds are removed; a value made of blanks stays.
    naoVazios.removeAll(QString());
    return naoVazios.join(Separator);
}

QString TStringUtils::JoinQuoted(const QStringList& Values, const QString& Separator,
                                 const QString& QuoteStr)
{
    QStringList quoted;
    quoted.reserve(Values.size());
    for (const QString& value : Values)
        quoted += QuoteStr + value + QuoteStr;
    return quoted.join(Separator);
}

QString TStringUtils::StreamToString(QIODevice& Stream)
{
    Q_ASSERT(Stream.isReadable());
    // A sequential device, such as a socket, cannot go back, so it is read from where it stands.
    if (!Stream.isSequential())
        Stream.seek(0);
    return TAnsiCodec::Decode(Stream.readAll());
}

QString TStringUtils::ConverterDataBanco(const QDate& Data)
{
    return Data.toString(u"yyyy-MM-dd"_s);
}

QString TStringUtils::FormatarDataComTag(const QDate& Data)
{
    if (Data.isNull())
        return {};
    return u"#Date(%1)#"_s.arg(kDiaZero.daysTo(Data));
}

QString TStringUtils::FormatarDataComTag(const QDateTime& Data)
{
    // The time of day is dropped; the tag holds whole days.
    return FormatarDataComTag(Data.date());
}

QString TStringUtils::SubstituirTagsData(const QString& Texto)
{
    static const QString abre = u"#Date("_s;
    static const QString fecha = u")#"_s;
    QString result = Texto;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype i = result.indexOf(abre, inicio);
        if (i < 0)
            break;
        const qsizetype j = result.indexOf(fecha, i + abre.size());
        if (j < 0)
            break;
        const QString conteudo = result.mid(i + abre.size(), j - i - abre.size());
        const QDate data = lerDataDaTag(conteudo);
        // Moving on by one character, not past the closing mark, lets a tag inside an unfinished
        // one be found: in "#Date(x #Date(45352)#" the first try reads "x #Date(45352" and fails,
        // and the next finds the inner tag.
        if (!data.isValid()) {
            // Left as written; the tags after it are still resolved.
            inicio = i + 1;
            continue;
        }
        // Each replacement removes at least the tag found, so the scan always ends.
        result.replace(abre + conteudo + fecha, data.toString(u"dd/MM/yyyy"_s),
                       Qt::CaseInsensitive);
        // The replacement changed the length of the text, perhaps before `i` too, so old indexes
        // no longer hold. Tags already rejected are simply rejected again.
        inicio = 0;
    }
    return result;
}
