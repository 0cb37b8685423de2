/*
 * Reads the first sheet of an XLSX workbook straight from the XML parts inside the zip. Ler has
 * xlsxPrimeiraPasta find the sheet's part and the calendar, then loads the shared texts and the
 * date flags of the styles, because the cells refer to both by index. Those parts are parsed into
 * trees; the sheet goes through TXlsxLeitorXml node by node, and each finished cell lands in a
 * sparse map of rows and columns, from which the table is made. Refusals are raised from any
 * depth, so zip, documents and reader are held by objects that free them.
 */
#include "forms/LeitorXLSX.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <map>
#include <memory>
#include <minizip/unzip.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const char* const kXlsxInvalido = "O arquivo não é uma planilha XLSX válida";

[[noreturn]] void xlsxRecusar(const QString& detalhe)
{
    TTabelaImportacao::Recusar(QString::fromUtf8(kXlsxInvalido) + u" ("_s + detalhe + u")."_s);
}

struct TXlsxZipFechar
{
    void operator()(void* z) const { unzClose(z); }
};
using TXlsxZip = std::unique_ptr<void, TXlsxZipFechar>;

struct TXlsxDocFechar
{
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TXlsxDoc = std::unique_ptr<xmlDoc, TXlsxDocFechar>;

// The part's bytes; nullopt when the zip has no such part.
std::optional<QByteArray> xlsxLerParte(unzFile zip, const QString& nome)
{
    const QByteArray nomeUtf8 = nome.toUtf8();
    if (unzLocateFile(zip, nomeUtf8.constData(), 2) != UNZ_OK)
        return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        xlsxRecusar(u"a parte \"%1\" está corrompida"_s.arg(nome));
    // Tested before the reserve below, which takes this declared size.
    if (qint64(info.uncompressed_size) > TLeitorXLSX::TamanhoMaximoParte)
        xlsxRecusar(u"a parte \"%1\" é grande demais"_s.arg(nome));
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        xlsxRecusar(u"a parte \"%1\" está corrompida"_s.arg(nome));
    QByteArray r;
    r.reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        // The declared size may lie: count what really inflates.
        if (r.size() + n > TLeitorXLSX::TamanhoMaximoParte) {
            unzCloseCurrentFile(zip);
            xlsxRecusar(u"a parte \"%1\" é grande demais"_s.arg(nome));
        }
        r.append(buffer, n);
    }
    // minizip reports a checksum mismatch only on closing, so this result matters as much as n,
    // which is negative when inflating failed.
    const int fechou = unzCloseCurrentFile(zip);
    if (n < 0 || fechou != UNZ_OK)
        xlsxRecusar(u"a parte \"%1\" está corrompida ou incompleta"_s.arg(nome));
    return r;
}

TXlsxDoc xlsxXml(const QByteArray& dados, const QString& nome)
{
    // No DTD at all: entities (internal ones too) are how XML is made to explode or read files.
    if (dados.contains("<!DOCTYPE") || dados.contains("<!ENTITY"))
        xlsxRecusar(u"a parte \"%1\" declara entidades, o que não é permitido"_s.arg(nome));
    TXlsxDoc doc(xmlReadMemory(dados.constData(), int(dados.size()), nullptr, nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !xmlDocGetRootElement(doc.get()))
        xlsxRecusar(u"o XML da parte \"%1\" está malformado"_s.arg(nome));
    // The byte search above finds only the plain spelling; in a part encoded as UTF-16 the letters
    // are not adjacent, and the parsed tree shows the declaration instead.
    if (doc->intSubset || doc->extSubset)
        xlsxRecusar(u"a parte \"%1\" declara entidades, o que não é permitido"_s.arg(nome));
    return doc;
}

// A part read as a stream of nodes, with the same refusals as xlsxXml.
class TXlsxLeitorXml
{
public:
    TXlsxLeitorXml(const QByteArray& dados, const QString& nome) : m_nome(nome)
    {
        if (dados.contains("<!DOCTYPE") || dados.contains("<!ENTITY"))
            xlsxRecusar(u"a parte \"%1\" declara entidades, o que não é permitido"_s.arg(nome));
        r = xmlReaderForMemory(dados.constData(), int(dados.size()), nullptr, nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!r)
            xlsxRecusar(u"o XML da parte \"%1\" está malformado"_s.arg(nome));
    }
    ~TXlsxLeitorXml() { xmlFreeTextReader(r); }
    // The destructor frees r, so a copy would free it twice.
    TXlsxLeitorXml(const TXlsxLeitorXml&) = delete;
    TXlsxLeitorXml& operator=(const TXlsxLeitorXml&) = delete;

    // False at the end of a whole document; a malformed one is refused.
    bool proximo()
    {
        // 1 means a node was read, 0 the end and a negative number an error. An end before any
        // element is refused like broken XML.
        const int ret = xmlTextReaderRead(r);
        if (ret < 0 || (ret == 0 && !m_raiz))
            xlsxRecusar(u"o XML da parte \"%1\" está malformado"_s.arg(m_nome));
        if (ret == 0)
            return false;
        const int tipo = xmlTextReaderNodeType(r);
        if (tipo == XML_READER_TYPE_DOCUMENT_TYPE || tipo == XML_READER_TYPE_ENTITY_REFERENCE)
            xlsxRecusar(u"a parte \"%1\" declara entidades, o que não é permitido"_s.arg(m_nome));
        if (tipo == XML_READER_TYPE_ELEMENT)
            m_raiz = true;
        return true;
    }
    QString atributo(const char* nome) const
    {
        xmlChar* v = xmlTextReaderGetAttribute(r, reinterpret_cast<const xmlChar*>(nome));
        if (!v)
            return {};
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
        xmlFree(v);
        return s;
    }

    xmlTextReaderPtr r = nullptr;

private:
    QString m_nome;
    bool m_raiz = false;
};

bool xlsxNome(const xmlNode* n, const char* nome)
{
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

// libxml2 keeps the namespace prefix apart from the name, so "id" also finds the workbook's r:id.
QString xlsxAtributo(const xmlNode* n, const char* nome)
{
    for (const xmlAttr* a = n->properties; a; a = a->next)
        if (xmlStrcmp(a->name, reinterpret_cast<const xmlChar*>(nome)) == 0 && a->children && a->children->content)
            return QString::fromUtf8(reinterpret_cast<const char*>(a->children->content));
    return {};
}

// Text of the node's own text children.
QString xlsxTextoDireto(const xmlNode* n)
{
    QString r;
    for (const xmlNode* c = n->children; c; c = c->next)
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            r += QString::fromUtf8(reinterpret_cast<const char*>(c->content));
    return r;
}

// Rich text: every <t> under the node except the phonetic runs (<rPh>).
void xlsxTextoRico(const xmlNode* n, QString& r)
{
    // Descends through the formatted runs in document order: runs holding "ab" and "c" give "abc".
    // Phonetic runs spell out how the text is read and would add that to it.
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (xlsxNome(c, "t"))
            r += xlsxTextoDireto(c);
        else if (c->type == XML_ELEMENT_NODE && !xlsxNome(c, "rPh"))
            xlsxTextoRico(c, r);
    }
}

const xmlNode* xlsxFilho(const xmlNode* n, const char* nome)
{
    // A null parent gives null, so lookups can be nested without a test between them.
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (xlsxNome(c, nome))
            return c;
    return nullptr;
}

// "B12" -> column 1 (from 0) and row 12; false when it is no cell reference.
bool xlsxReferencia(const QString& ref, int& coluna, int& linha)
{
    int i = 0, col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Base 26 without a zero, A being 1: in AB7, A gives 1, then B gives 1 * 26 + 2 = 28,
        // returned as column 27.
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // 16384 is XFD, the last column of the format; stopping here also keeps a long run of
        // letters from overflowing.
        if (col > 16384)
            return false;
        ++i;
    }
    if (i == 0)
        return false;
    bool ok = false;
    linha = ref.mid(i).toInt(&ok);
    coluna = col - 1;
    return ok && linha > 0;
}

struct TXlsxPasta
{
    QString parte = u"xl/worksheets/sheet1.xml"_s;
    bool calendario1904 = false;
};

// The first sheet of the workbook and its calendar.
TXlsxPasta xlsxPrimeiraPasta(unzFile zip)
{
    // The sheet element carries only a relationship id; the rels part maps that id to the path of
    // the sheet's XML. When the id or the rels part is missing, the default path stands.
    TXlsxPasta r;
    const auto workbook = xlsxLerParte(zip, u"xl/workbook.xml"_s);
    if (!workbook)
        xlsxRecusar(u"falta a parte \"xl/workbook.xml\""_s);
    const TXlsxDoc doc = xlsxXml(*workbook, u"xl/workbook.xml"_s);
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (const xmlNode* pr = xlsxFilho(raiz, "workbookPr")) {
        const QString v = xlsxAtributo(pr, "date1904");
        r.calendario1904 = v == u"1"_s || v == u"true"_s;
    }
    const xmlNode* sheet = xlsxFilho(xlsxFilho(raiz, "sheets"), "sheet");
    if (!sheet)
        xlsxRecusar(u"a pasta de trabalho não tem planilhas"_s);
    const QString rid = xlsxAtributo(sheet, "id");
    const auto rels = xlsxLerParte(zip, u"xl/_rels/workbook.xml.rels"_s);
    if (rid.isEmpty() || !rels)
        return r;
    const TXlsxDoc docRels = xlsxXml(*rels, u"xl/_rels/workbook.xml.rels"_s);
    for (const xmlNode* n = xmlDocGetRootElement(docRels.get())->children; n; n = n->next) {
        if (!xlsxNome(n, "Relationship") || xlsxAtributo(n, "Id") != rid)
            continue;
        // A target with a leading slash counts from the root of the zip, whose names have none;
        // others are relative to xl, so worksheets/sheet2.xml becomes xl/worksheets/sheet2.xml.
        // One with .. in it is passed over.
        QString alvo = xlsxAtributo(n, "Target");
        if (alvo.startsWith(u'/'))
            alvo = alvo.mid(1);
        else
            alvo = u"xl/"_s + alvo;
        if (!alvo.isEmpty() && !alvo.contains(u".."_s))
            r.parte = alvo;
    }
    return r;
}

QStringList xlsxCompartilhadas(unzFile zip)
{
    QStringList r;
    const auto sst = xlsxLerParte(zip, u"xl/sharedStrings.xml"_s);
    if (!sst)
        return r;
    const TXlsxDoc doc = xlsxXml(*sst, u"xl/sharedStrings.xml"_s);
    for (const xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next) {
        if (!xlsxNome(n, "si"))
            continue;
        // An empty entry is added too: cells point to these texts by position, and skipping one
        // would shift those that follow.
        QString t;
        xlsxTextoRico(n, t);
        r << t;
    }
    return r;
}

// For each cell style (index of cellXfs): whether its number format shows a date or time.
std::vector<bool> xlsxEstilosData(unzFile zip)
{
    std::vector<bool> r;
    const auto estilos = xlsxLerParte(zip, u"xl/styles.xml"_s);
    if (!estilos)
        return r;
    const TXlsxDoc doc = xlsxXml(*estilos, u"xl/styles.xml"_s);
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // Holds only the formats the file spells out; for another number FormatoEhData gets an empty
    // code and decides by the number alone.
    QHash<int, QString> formatos;
    if (const xmlNode* numFmts = xlsxFilho(raiz, "numFmts"))
        for (const xmlNode* n = numFmts->children; n; n = n->next)
            if (xlsxNome(n, "numFmt"))
                formatos.insert(xlsxAtributo(n, "numFmtId").toInt(), xlsxAtributo(n, "formatCode"));
    if (const xmlNode* xfs = xlsxFilho(raiz, "cellXfs"))
        for (const xmlNode* n = xfs->children; n; n = n->next)
            if (xlsxNome(n, "xf")) {
                const int id = xlsxAtributo(n, "numFmtId").toInt();
                r.push_back(TLeitorXLSX::FormatoEhData(id, formatos.value(id)));
            }
    return r;
}

} // namespace

// True as soon as one date letter counts: dd/mm/yyyy stops at the first d. In 0.00" m" the m is
// quoted and in [Red]0 the d is bracketed, so both are plain numbers. The number ranges are
// accepted first, whatever the code.
bool TLeitorXLSX::FormatoEhData(int numFmtId, const QString& formatCode)
{
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36) ||
        (numFmtId >= 45 && numFmtId <= 47) || (numFmtId >= 50 && numFmtId <= 58))
        return true;
    if (formatCode.isEmpty())
        return false;
    // Letters of dates and times outside quoted text, escapes and [colour]/[$-locale] parts.
    bool aspas = false;
    int colchetes = 0;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i];
        if (c == u'"') {
            aspas = !aspas;
        } else if (aspas) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // These three give the next character a literal or layout role, so it is jumped: 0\h
            // is no time.
            ++i;
        } else if (c == u'[') {
            ++colchetes;
        } else if (c == u']') {
            // Held at zero: a stray closing bracket would otherwise make the count negative and
            // hide the letters after it.
            colchetes = std::max(0, colchetes - 1);
        } else if (colchetes == 0) {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return formatCode.compare(u"General"_s, Qt::CaseInsensitive) != 0;
        }
    }
    return false;
}

// Whole days are added to the base date and the fraction becomes the time. From serial 60 on, the
// 1900 base is one day earlier to make up for the day that never was: 59 gives 1900-02-28 and 61
// gives 1900-03-01. In the 1904 calendar serial 0 is 1904-01-01.
QString TLeitorXLSX::DataSerial(double serial, bool calendario1904)
{
    // The 1900 calendar counts a 29 February 1900 that never was (serial 60).
    QDate base = calendario1904 ? QDate(1904, 1, 1) : (serial < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // Rounded to whole seconds before the split, so a fraction just short of midnight carries into
    // the next day. 45292.5 becomes 45292 days and 43200 seconds, which is 2024-01-01T12:00:00.
    qint64 segundos = qint64(std::llround(serial * 86400.0));
    const qint64 dias = segundos / 86400;
    segundos %= 86400;
    const QDate data = base.addDays(dias);
    if (segundos == 0)
        return data.toString(Qt::ISODate);
    return QDateTime(data, QTime(0, 0).addSecs(int(segundos))).toString(Qt::ISODate);
}

TTabelaImportacao TLeitorXLSX::Ler(const QString& arquivo)
{
    if (!QFile::exists(arquivo))
        TTabelaImportacao::Recusar(u"O arquivo \"%1\" não existe."_s.arg(arquivo));
    TXlsxZip zip(unzOpen64(QFile::encodeName(arquivo).constData()));
    if (!zip)
        xlsxRecusar(u"o arquivo compactado está corrompido ou incompleto"_s);
    const TXlsxPasta pasta = xlsxPrimeiraPasta(zip.get());
    const QStringList compartilhadas = xlsxCompartilhadas(zip.get());
    const std::vector<bool> estilosData = xlsxEstilosData(zip.get());
    const auto dados = xlsxLerParte(zip.get(), pasta.parte);
    if (!dados)
        xlsxRecusar(u"falta a parte \"%1\""_s.arg(pasta.parte));
    // Row number -> cells by column. The sheet is read as a stream: a large sheet never becomes
    // a tree in memory.
    TTabelaImportacao::TCelulasPlanilha linhas;
    TXlsxLeitorXml leitor(*dados, pasta.parte);
    // Rows count from 1 and columns from 0. The proxima values place a row or cell that carries no
    // reference: after row 5 comes 6, after a cell in column C comes D.
    int proximaLinha = 1, numero = 0, proximaColuna = 0, coluna = 0;
    QString ref, tipo, estiloTexto, valor, inline_;
    // Which element the next text belongs to. Text outside these, such as a formula, is not
    // collected.
    bool emV = false, emIs = false, emT = false, emRph = false;
    // Turns the collected texts into one cell when its element closes. The t attribute picks the
    // branch; in the last one the value is a number, or a date if the style says so.
    auto fecharCelula = [&] {
        TCelulaImportacao cel;
        if (tipo == u"s"_s) {
            bool okIndice = false;
            const int indice = valor.trimmed().toInt(&okIndice);
            if (!okIndice || indice < 0 || indice >= compartilhadas.size())
                xlsxRecusar(u"a célula %1 aponta para um texto que não existe"_s.arg(ref));
            cel = TCelulaImportacao::texto(compartilhadas[indice]);
        } else if (tipo == u"inlineStr"_s) {
            cel = TCelulaImportacao::texto(inline_);
        } else if (tipo == u"str"_s || tipo == u"e"_s) {
            cel = TCelulaImportacao::texto(valor);
        } else if (tipo == u"b"_s) {
            cel = {TCelulaImportacao::tcLogico, valor.trimmed() == u"1"_s ? u"1"_s : u"0"_s};
        } else if (tipo == u"d"_s) {
            cel = {valor.trimmed().isEmpty() ? TCelulaImportacao::tcVazia : TCelulaImportacao::tcData, valor.trimmed()};
        } else if (!valor.trimmed().isEmpty()) {
            bool okNumero = false;
            // The double serves to validate the value and to work out dates; a plain number keeps
            // the text of the file, so no digit is lost to rounding.
            const double numeroValor = valor.toDouble(&okNumero);
            if (!okNumero || !std::isfinite(numeroValor))
                xlsxRecusar(u"a célula %1 tem o número inválido \"%2\""_s.arg(ref, valor));
            // A cell without a style gives 0 here, the first entry of cellXfs.
            const int estilo = estiloTexto.toInt();
            // Up to the last day of 9999, as the spreadsheets; past it the number stays a number.
            if (estilo >= 0 && size_t(estilo) < estilosData.size() && estilosData[size_t(estilo)] &&
                numeroValor >= 0 && numeroValor < 2958466)
                cel = {TCelulaImportacao::tcData, DataSerial(numeroValor, pasta.calendario1904)};
            else
                cel = {TCelulaImportacao::tcNumero, valor.trimmed()};
        }
        // Indexing the map creates the row, so an empty cell is dropped first; a row of empty
        // cells leaves no trace.
        if (!cel.vazia())
            linhas[numero][coluna] = cel;
    };
    while (leitor.proximo()) {
        const int tipoNo = xmlTextReaderNodeType(leitor.r);
        const char* nome = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(leitor.r));
        const bool vazio = xmlTextReaderIsEmptyElement(leitor.r) == 1;
        if (tipoNo == XML_READER_TYPE_ELEMENT) {
            if (std::strcmp(nome, "row") == 0) {
                bool ok = false;
                numero = leitor.atributo("r").toInt(&ok);
                if (!ok || numero <= 0)
                    numero = proximaLinha;
                proximaLinha = numero + 1;
                proximaColuna = 0;
            } else if (std::strcmp(nome, "c") == 0) {
                // Expected position, overwritten when the cell has a reference. Only the column is
                // taken from that: the cell is stored under the number of its row element.
                coluna = proximaColuna;
                int linhaRef = numero;
                ref = leitor.atributo("r");
                if (!ref.isEmpty() && !xlsxReferencia(ref, coluna, linhaRef))
                    xlsxRecusar(u"a referência de célula \"%1\" é inválida"_s.arg(ref));
                proximaColuna = coluna + 1;
                tipo = leitor.atributo("t");
                estiloTexto = leitor.atributo("s");
                // Emptied at each cell, or one without a value would repeat the previous cell's.
                valor.clear();
                inline_.clear();
                if (vazio)
                    fecharCelula();
            } else if (!vazio && std::strcmp(nome, "v") == 0) {
                // Set only for an element with content: a self-closing one brings no end node to
                // clear the flag, and later text would be taken as a value. For the same reason a
                // self-closing cell is finished at its start.
                emV = true;
            } else if (!vazio && std::strcmp(nome, "is") == 0) {
                emIs = true;
            } else if (!vazio && std::strcmp(nome, "rPh") == 0) {
                emRph = true;
            } else if (!vazio && std::strcmp(nome, "t") == 0) {
                emT = emIs && !emRph;
            }
        } else if (tipoNo == XML_READER_TYPE_END_ELEMENT) {
            if (std::strcmp(nome, "v") == 0)
                emV = false;
            else if (std::strcmp(nome, "t") == 0)
                emT = false;
            else if (std::strcmp(nome, "rPh") == 0)
                emRph = false;
            else if (std::strcmp(nome, "is") == 0)
                emIs = false;
            else if (std::strcmp(nome, "c") == 0)
                fecharCelula();
        } else if (tipoNo == XML_READER_TYPE_TEXT || tipoNo == XML_READER_TYPE_CDATA ||
                   tipoNo == XML_READER_TYPE_WHITESPACE || tipoNo == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            // One value can arrive in several nodes, for example text next to a CDATA section, so
            // the pieces are added up. Whitespace nodes count because a text may be made of spaces
            // alone.
            if (emV || emT) {
                const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(leitor.r)));
                (emV ? valor : inline_) += texto;
            }
        }
    }

    return TTabelaImportacao::DePlanilha(linhas, u"Planilha XLSX (primeira planilha)"_s);
}
