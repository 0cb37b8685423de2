/*
 * Turns exported files back into plain values that tests can compare. For a spreadsheet,
 * lerPlanilha pulls the XML parts out of the zip, parses them and walks the tree with
 * paraCadaElemento, picking elements by name and copying their text and attributes; the html
 * reader shares that walk. The text and html readers return an empty result when the file cannot
 * be opened, so a missing file shows up as missing content.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <map>
#include <minizip/unzip.h>
#include <vector>

// Reads exported files back for the tests: the cells of an xlsx sheet (through the zip and the
// sheet's XML), the rows of an html table, the text lines.
struct TCelulaPlanilha
{
    QString tipo; // "n" number, "s"/"inlineStr"/"str" text, "b" Boolean
    QString texto;
    // Filled for numeric cells; it stays 0 for the other types.
    double numero = 0;
    int estilo = 0;
};

// An archive or entry that is absent gives an empty array, so the caller tests for emptiness
// instead of an error.
inline QByteArray lerDoZip(const QString& arquivo, const char* interno)
{
    QByteArray r;
    unzFile zip = unzOpen(QFile::encodeName(arquivo).constData());
    if (!zip)
        return r;
    if (unzLocateFile(zip, interno, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int n;
        // The read returns 0 at the end of the entry and a negative value on an error; both end
        // the loop and keep the bytes read so far.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            r.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return r;
}

// The library returns an allocated copy that must be freed here. It joins the text of all
// descendants, so a string split into several formatted runs comes out whole.
inline QString textoNo(xmlNode* no)
{
    xmlChar* t = xmlNodeGetContent(no);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

// A missing attribute gives a null string, which lerPlanilha reads as a numeric type or as style
// 0.
inline QString atributo(xmlNode* no, const char* nome)
{
    xmlChar* v = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
    if (!v)
        return {};
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return r;
}

inline bool nomeNo(xmlNode* no, const char* nome)
{
    return no->type == XML_ELEMENT_NODE && xmlStrcmp(no->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

// Visits the node, its following siblings and their descendants, parents first, in document order.
// A null node is accepted and visits nothing.
template <class F> void paraCadaElemento(xmlNode* no, const F& f)
{
    for (xmlNode* n = no; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE)
            f(n);
        paraCadaElemento(n->children, f);
    }
}

// (row, column) from 0 -> cell.
inline std::map<std::pair<int, int>, TCelulaPlanilha> lerPlanilha(const QString& arquivo)
{
    std::map<std::pair<int, int>, TCelulaPlanilha> r;
    QStringList compartilhadas;
    const QByteArray sst = lerDoZip(arquivo, "xl/sharedStrings.xml");
    // The shared strings part may be absent. The list is filled in document order because cells
    // refer to its entries by position.
    if (!sst.isEmpty()) {
        xmlDoc* doc = xmlReadMemory(sst.constData(), int(sst.size()), nullptr, nullptr, XML_PARSE_NONET);
        paraCadaElemento(xmlDocGetRootElement(doc), [&](xmlNode* n) {
            if (nomeNo(n, "si"))
                compartilhadas << textoNo(n);
        });
        xmlFreeDoc(doc);
    }
    const QByteArray xml = lerDoZip(arquivo, "xl/worksheets/sheet1.xml");
    // The huge option lifts the parser's size limits for large sheets.
    xmlDoc* doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!doc)
        return r;
    paraCadaElemento(xmlDocGetRootElement(doc), [&](xmlNode* c) {
        if (!nomeNo(c, "c"))
            return;
        const QString ref = atributo(c, "r");
        // The letters are read as a base 26 number without a zero: "AB12" gives 1 * 26 + 2 = 28,
        // stored as column 27, and row 11.
        int col = 0, i = 0;
        while (i < ref.size() && ref[i].isLetter())
            col = col * 26 + (ref[i++].unicode() - 'A' + 1);
        const int linha = ref.mid(i).toInt() - 1;
        TCelulaPlanilha cel;
        cel.tipo = atributo(c, "t");
        cel.estilo = atributo(c, "s").toInt();
        QString valor;
        for (xmlNode* f = c->children; f; f = f->next) {
            if (nomeNo(f, "v"))
                valor = textoNo(f);
            else if (nomeNo(f, "is"))
                cel.texto = textoNo(f);
        }
        // A cell without a type attribute is a number by the format's default; the type is written
        // out as "n" so tests see one form.
        if (cel.tipo.isEmpty() || cel.tipo == u"n") {
            cel.tipo = QStringLiteral("n");
            cel.numero = valor.toDouble();
        } else if (cel.tipo == u"s") {
            cel.texto = compartilhadas.value(valor.toInt());
        } else if (cel.tipo == u"str" || cel.tipo == u"b") {
            cel.texto = valor;
        }
        // A cell that the sheet does not contain gets no entry, so callers can tell an absent cell
        // from an empty one.
        r[{linha, col - 1}] = cel;
    });
    xmlFreeDoc(doc);
    return r;
}

// The rows of the page's table: each the texts of its th/td cells.
inline std::vector<QStringList> lerTabelaHtml(const QString& arquivo)
{
    std::vector<QStringList> r;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray bytes = f.readAll();
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    paraCadaElemento(xmlDocGetRootElement(doc), [&](xmlNode* tr) {
        if (!nomeNo(tr, "tr"))
            return;
        QStringList linha;
        for (xmlNode* c = tr->children; c; c = c->next)
            if (nomeNo(c, "td") || nomeNo(c, "th"))
                linha << textoNo(c);
        r.push_back(linha);
    });
    xmlFreeDoc(doc);
    return r;
}

inline QStringList lerLinhasTexto(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    // A final line break leaves an empty last piece after the split, which is not a line. Empty
    // lines before it are kept.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// An Excel date serial: days since 30 December 1899, the time as a fraction of the day.
inline double serialExcel(const QDateTime& dt)
{
    // For example 1 March 1900 at 18:00 is 61 days plus 64800000 / 86400000, that is 61.75.
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}
