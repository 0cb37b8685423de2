/*
 * Turns the raw bytes of a CSV text into an import table, or refuses the whole file at the first
 * thing it cannot read. Ler only loads the file; LerDados settles the encoding, decodes, picks the
 * separator from the first line with content and then has one TCsvDivisor walk the decoded text.
 * That divisor keeps its position between calls, so the first loop takes the captions and the
 * second carries on with the data rows. Refusals go through TTabelaImportacao::Recusar, which
 * raises instead of returning.
 */
#include "forms/LeitorCSV.h"

#include "platform/AnsiCodec.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const char* const kCsvCodificacaoDesconhecida =
    "O arquivo não está em UTF-8 nem em Windows-1252 e não pode ser lido.";

bool csvByteIndefinido1252(uchar b)
{
    // Windows-1252 assigns no character to these codes, so one of them shows that the text is in
    // another encoding.
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF, nothing cut at the end.
bool csvUtf8Valido(QByteArrayView dados)
{
    const auto* p = reinterpret_cast<const uchar*>(dados.data());
    const qsizetype n = dados.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t u = 0;
        // C0 and C1 could only start an overlong form, and F5 and above only a value past the
        // limit, so they are no lead bytes. A stray continuation byte is refused here too.
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; u = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; u = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; u = c & 0x07; }
        else return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            // For C3 A9 the lead byte leaves 3, which shifted by six bits and joined with 29 hex
            // gives E9, the letter é.
            u = (u << 6) | (p[i + k] & 0x3F);
        }
        // The lead byte alone does not exclude these: E0 80 80 adds up to 0, ED A0 80 to D800 and
        // F4 90 80 80 to 110000.
        if ((extra == 2 && u < 0x800) || (extra == 3 && (u < 0x10000 || u > 0x10FFFF)) || (u >= 0xD800 && u <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Splits the text into records of fields; line is the file line where each record starts.
class TCsvDivisor
{
public:
    // Keeps a reference to the text, not a copy: the string must outlive the divisor.
    TCsvDivisor(const QString& texto, QChar separador) : m_t(texto), m_sep(separador) {}

    // False at the end of the text.
    bool proximo(QStringList& campos, int& linha)
    {
        campos.clear();
        if (m_i >= m_t.size())
            return false;
        // Taken before any field is read, so a record whose quoted field spans several lines is
        // reported by the line it opens on.
        linha = m_linha;
        const QChar* d = m_t.constData();
        const qsizetype n = m_t.size();
        QString campo;
        for (;;) {
            // Only a quote that opens the field is special; in a"b it stays as text. More text may
            // follow the closing quote, so "a"b gives ab.
            if (m_i < n && d[m_i] == u'"') {
                // Quoted: up to the closing quote, "" standing for one quote.
                ++m_i;
                for (;;) {
                    const qsizetype inicio = m_i;
                    while (m_i < n && d[m_i] != u'"') {
                        if (d[m_i] == u'\n')
                            ++m_linha;
                        ++m_i;
                    }
                    campo.append(d + inicio, m_i - inicio);
                    if (m_i >= n)
                        TTabelaImportacao::Recusar(u"Linha %1: há aspas abertas que não se fecham até o fim do arquivo."_s.arg(linha));
                    ++m_i;
                    if (m_i < n && d[m_i] == u'"') {
                        campo.append(u'"');
                        ++m_i;
                        continue;
                    }
                    break;
                }
            }
            // Unquoted text (or what follows a closing quote) up to the separator or the line end.
            const qsizetype inicio = m_i;
            while (m_i < n && d[m_i] != m_sep && d[m_i] != u'\n' && d[m_i] != u'\r')
                ++m_i;
            campo.append(d + inicio, m_i - inicio);
            campos.append(campo);
            campo.clear();
            if (m_i >= n)
                return true;
            if (d[m_i] == m_sep) {
                // A separator promises one more field: "a;" at the end of the text loops once more
                // and adds an empty second field.
                ++m_i;
                continue;
            }
            // Line end: \n, \r\n or a lone \r.
            if (d[m_i] == u'\r' && m_i + 1 < n && d[m_i + 1] == u'\n')
                ++m_i;
            // The line break is consumed with its record, so a text that ends in one gives no
            // extra empty record.
            ++m_i;
            ++m_linha;
            return true;
        }
    }

private:
    const QString& m_t;
    QChar m_sep;
    qsizetype m_i = 0;
    int m_linha = 1;
};

// A line of separators alone, such as ;;, is blank too, because all its fields are empty.
bool csvLinhaEmBranco(const QStringList& campos)
{
    for (const QString& c : campos)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

TTabelaImportacao TLeitorCSV::Ler(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        TTabelaImportacao::Recusar(u"Não foi possível abrir o arquivo \"%1\": %2."_s.arg(arquivo, f.errorString()));
    return LerDados(f.readAll());
}

TLeitorCSV::TCodificacao TLeitorCSV::DetectarCodificacao(QByteArrayView dados)
{
    if (dados.startsWith("\xEF\xBB\xBF"))
        return UTF8;
    // UTF-16 and UTF-32 marks, or any NUL (UTF-16 without a mark).
    if (dados.startsWith("\xFF\xFE") || dados.startsWith("\xFE\xFF") || dados.contains('\0'))
        TTabelaImportacao::Recusar(QString::fromUtf8(kCsvCodificacaoDesconhecida));
    // UTF-8 must be tried first, since its bytes mostly pass as Windows-1252 too: C3 A9 is é in
    // one and two characters in the other. A lone E9 before a plain letter fails here and falls
    // through.
    if (csvUtf8Valido(dados))
        return UTF8;
    for (const char c : dados)
        if (csvByteIndefinido1252(uchar(c)))
            TTabelaImportacao::Recusar(QString::fromUtf8(kCsvCodificacaoDesconhecida));
    return Windows1252;
}

// Counts both candidates on the first line with content. For a,b,c;d that is two commas to one
// semicolon, so the comma wins; a tie gives the semicolon.
QChar TLeitorCSV::DetectarSeparador(const QString& texto)
{
    int pontoVirgula = 0, virgula = 0;
    bool aspas = false, conteudo = false;
    for (const QChar c : texto) {
        // A doubled quote flips the state twice and leaves it as it was, so "" needs no case of
        // its own.
        if (c == u'"')
            aspas = !aspas;
        else if (!aspas && (c == u'\n' || c == u'\r')) {
            // Blank lines before the captions do not count as the first line.
            if (conteudo)
                break;
            continue;
        }
        if (!c.isSpace())
            conteudo = true;
        if (c == u'"')
            continue;
        if (!aspas && c == u';')
            ++pontoVirgula;
        else if (!aspas && c == u',')
            ++virgula;
    }
    return virgula > pontoVirgula ? u',' : u';';
}

TTabelaImportacao TLeitorCSV::LerDados(const QByteArray& dados)
{
    if (dados.trimmed().isEmpty())
        TTabelaImportacao::Recusar(u"O arquivo está vazio."_s);
    const TCodificacao codificacao = DetectarCodificacao(dados);
    QString texto;
    if (codificacao == UTF8) {
        const QByteArrayView corpo = dados.startsWith("\xEF\xBB\xBF") ? QByteArrayView(dados).sliced(3) : QByteArrayView(dados);
        texto = QString::fromUtf8(corpo);
    } else {
        texto = TAnsiCodec::Decode(dados);
    }
    const QChar separador = DetectarSeparador(texto);

    TTabelaImportacao tabela;
    tabela.Descricao = u"CSV, %1, separador \"%2\""_s.arg(codificacao == UTF8 ? u"UTF-8"_s : u"Windows-1252"_s, separador);
    TCsvDivisor divisor(texto, separador);
    QStringList campos;
    int linha = 0;
    // The caption line is the first line that is not blank.
    while (divisor.proximo(campos, linha)) {
        if (csvLinhaEmBranco(campos))
            continue;
        for (int i = 0; i < campos.size(); ++i) {
            // Captions are trimmed, while the data cells below are passed on with their spaces. An
            // empty caption is named by its position: a;;b gives a, Coluna 2 and b.
            const QString c = campos[i].trimmed();
            tabela.Cabecalho << (c.isEmpty() ? u"Coluna %1"_s.arg(i + 1) : c);
        }
        // Leaves campos holding the caption line: the next loop needs it to tell a name made up
        // for an empty caption from one the file really spells Coluna 3.
        break;
    }
    // Trailing separators of the caption line make no columns.
    while (tabela.Cabecalho.size() > 1 && tabela.Cabecalho.last().startsWith(u"Coluna "_s) &&
           campos.value(tabela.Cabecalho.size() - 1).trimmed().isEmpty())
        tabela.Cabecalho.removeLast();
    const int colunas = tabela.ColunaCount();

    while (divisor.proximo(campos, linha)) {
        if (csvLinhaEmBranco(campos))
            continue;
        // Empty cells past the captions (trailing separators) are no columns.
        while (campos.size() > colunas && campos.last().trimmed().isEmpty())
            campos.removeLast();
        // With three captions, a;b;c;; shrinks from five fields to three and passes; a;b has two
        // and is refused, not padded.
        if (campos.size() != colunas)
            TTabelaImportacao::Recusar(u"Linha %1: %2 colunas, mas o cabeçalho tem %3."_s.arg(linha).arg(campos.size()).arg(colunas));
        TTabelaImportacao::TLinha l;
        l.Numero = linha;
        l.Celulas.reserve(size_t(colunas));
        for (const QString& c : campos)
            l.Celulas.push_back(TCelulaImportacao::texto(c));
        tabela.Linhas.push_back(std::move(l));
    }
    return tabela;
}
