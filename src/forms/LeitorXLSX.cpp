#include "forms/LeitorXLSX.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <libxml/parser.h>
#include <libxml/tree.h>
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
    if (doc->intSubset || doc->extSubset)
        xlsxRecusar(u"a parte \"%1\" declara entidades, o que não é permitido"_s.arg(nome));
    return doc;
}

bool xlsxNome(const xmlNode* n, const char* nome)
{
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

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
    for (const xmlNode* c = n->children; c; c = c->next) {
        if (xlsxNome(c, "t"))
            r += xlsxTextoDireto(c);
        else if (c->type == XML_ELEMENT_NODE && !xlsxNome(c, "rPh"))
            xlsxTextoRico(c, r);
    }
}

const xmlNode* xlsxFilho(const xmlNode* n, const char* nome)
{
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
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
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
            ++i;
        } else if (c == u'[') {
            ++colchetes;
        } else if (c == u']') {
            colchetes = std::max(0, colchetes - 1);
        } else if (colchetes == 0) {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return formatCode.compare(u"General"_s, Qt::CaseInsensitive) != 0;
        }
    }
    return false;
}

QString TLeitorXLSX::DataSerial(double serial, bool calendario1904)
{
    // The 1900 calendar counts a 29 February 1900 that never was (serial 60).
    QDate base = calendario1904 ? QDate(1904, 1, 1) : (serial < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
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
    const TXlsxDoc doc = xlsxXml(*dados, pasta.parte);
    const xmlNode* sheetData = xlsxFilho(xmlDocGetRootElement(doc.get()), "sheetData");

    // Row number -> cells by column.
    std::map<int, std::map<int, TCelulaImportacao>> linhas;
    int proximaLinha = 1;
    for (const xmlNode* row = sheetData ? sheetData->children : nullptr; row; row = row->next) {
        if (!xlsxNome(row, "row"))
            continue;
        bool ok = false;
        int numero = xlsxAtributo(row, "r").toInt(&ok);
        if (!ok || numero <= 0)
            numero = proximaLinha;
        proximaLinha = numero + 1;
        int proximaColuna = 0;
        for (const xmlNode* c = row->children; c; c = c->next) {
            if (!xlsxNome(c, "c"))
                continue;
            int coluna = proximaColuna, linhaRef = numero;
            const QString ref = xlsxAtributo(c, "r");
            if (!ref.isEmpty() && !xlsxReferencia(ref, coluna, linhaRef))
                xlsxRecusar(u"a referência de célula \"%1\" é inválida"_s.arg(ref));
            proximaColuna = coluna + 1;
            const QString tipo = xlsxAtributo(c, "t");
            const xmlNode* v = xlsxFilho(c, "v");
            const QString valor = v ? xlsxTextoDireto(v) : QString();
            TCelulaImportacao cel;
            if (tipo == u"s"_s) {
                bool okIndice = false;
                const int indice = valor.toInt(&okIndice);
                if (!okIndice || indice < 0 || indice >= compartilhadas.size())
                    xlsxRecusar(u"a célula %1 aponta para um texto que não existe"_s.arg(ref));
                cel = TCelulaImportacao::texto(compartilhadas[indice]);
            } else if (tipo == u"inlineStr"_s) {
                QString t;
                if (const xmlNode* is = xlsxFilho(c, "is"))
                    xlsxTextoRico(is, t);
                cel = TCelulaImportacao::texto(t);
            } else if (tipo == u"str"_s || tipo == u"e"_s) {
                cel = TCelulaImportacao::texto(valor);
            } else if (tipo == u"b"_s) {
                cel = {TCelulaImportacao::tcLogico, valor.trimmed() == u"1"_s ? u"1"_s : u"0"_s};
            } else if (tipo == u"d"_s) {
                cel = {valor.isEmpty() ? TCelulaImportacao::tcVazia : TCelulaImportacao::tcData, valor.trimmed()};
            } else if (!valor.trimmed().isEmpty()) {
                bool okNumero = false;
                const double numeroValor = valor.toDouble(&okNumero);
                if (!okNumero || !std::isfinite(numeroValor))
                    xlsxRecusar(u"a célula %1 tem o número inválido \"%2\""_s.arg(ref, valor));
                const int estilo = xlsxAtributo(c, "s").toInt();
                if (estilo >= 0 && size_t(estilo) < estilosData.size() && estilosData[size_t(estilo)])
                    cel = {TCelulaImportacao::tcData, DataSerial(numeroValor, pasta.calendario1904)};
                else
                    cel = {TCelulaImportacao::tcNumero, valor.trimmed()};
            }
            if (!cel.vazia())
                linhas[numero][coluna] = cel;
        }
    }

    TTabelaImportacao tabela;
    tabela.Descricao = u"Planilha XLSX (primeira planilha)"_s;
    auto it = linhas.begin();
    if (it == linhas.end())
        return tabela;
    // Captions up to the last filled cell of the first row; gaps get a name of their own.
    const int colunas = it->second.rbegin()->first + 1;
    for (int i = 0; i < colunas; ++i) {
        const auto c = it->second.find(i);
        const QString t = c == it->second.end() ? QString() : c->second.Texto.trimmed();
        tabela.Cabecalho << (t.isEmpty() ? u"Coluna %1"_s.arg(i + 1) : t);
    }
    for (++it; it != linhas.end(); ++it) {
        TTabelaImportacao::TLinha l;
        l.Numero = it->first;
        l.Celulas.resize(size_t(colunas));
        for (const auto& [coluna, cel] : it->second) {
            if (coluna >= colunas)
                TTabelaImportacao::Recusar(u"Linha %1: há um valor na coluna %2, além das %3 colunas do cabeçalho."_s
                                               .arg(l.Numero).arg(coluna + 1).arg(colunas));
            l.Celulas[size_t(coluna)] = cel;
        }
        tabela.Linhas.push_back(std::move(l));
    }
    return tabela;
}
