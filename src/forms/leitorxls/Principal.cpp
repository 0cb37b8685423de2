/*
 * Reads the first sheet of an .xls workbook through FreeXL and writes it to standard output as a
 * binary stream: signature, result, text, number of cells, then the cells. xlsLer does the
 * reading, xlsCelula converts single values and main writes the stream. A refused workbook travels
 * in the same format, with its message as the text, and still ends with exit code 0; 2 means wrong
 * arguments and 3 an output failure. Whoever reads the stream must follow the same field order and
 * stream version.
 */
#include "forms/LeitorXLSProtocolo.h"
#include "forms/TabelaImportacao.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>

#include <freexl.h>

#include <cstdio>

using namespace Qt::StringLiterals;

// FreeXL runs here, in a process of its own, because damaged BIFF files make it write past a
// stack buffer: such a file may bring this program down, never the client.
namespace {

// Closes the workbook on every way out of xlsLer, the early refusals included.
struct TXlsFechar
{
    const void* handle = nullptr;
    ~TXlsFechar()
    {
        if (handle)
            freexl_close(handle);
    }
};

TCelulaImportacao xlsCelula(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return {TCelulaImportacao::tcNumero, QString::number(v.value.int_value)};
    // A sum held as 0.30000000000000004 thus becomes "0.3".
    case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits, as the spreadsheet keeps and shows them.
        return {TCelulaImportacao::tcNumero, QString::number(v.value.double_value, 'g', 15)};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return TCelulaImportacao::texto(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
        return {TCelulaImportacao::tcData, QString::fromLatin1(v.value.text_value)};
    // FreeXL puts a space between date and time: "2024-03-05 14:30:00" becomes
    // "2024-03-05T14:30:00".
    case FREEXL_CELL_DATETIME: {
        QString t = QString::fromLatin1(v.value.text_value);
        t.replace(u' ', u'T');
        return {TCelulaImportacao::tcData, t};
    }
    case FREEXL_CELL_TIME:
        // A time alone is a fraction of the calendar's day zero, as in XLSX.
        return {TCelulaImportacao::tcData, u"1899-12-30T"_s + QString::fromLatin1(v.value.text_value)};
    // Empty cells come here too and get a default cell.
    default:
        return {};
    }
}

struct TLeitura
{
    // Success is the starting value; a refusal is set through xlsRecusa.
    LeitorXLSProtocolo::TResultado Resultado = LeitorXLSProtocolo::rxPlanilha;
    QString Texto; // the refusal, or the sheet's name
    TTabelaImportacao::TCelulasPlanilha Celulas;
};

TLeitura xlsRecusa(LeitorXLSProtocolo::TResultado r, const QString& texto)
{
    TLeitura l;
    l.Resultado = r;
    l.Texto = texto;
    return l;
}

// The texts differ by result: rxDetalhe carries a fragment in lower case, rxProblema a whole
// sentence.
TLeitura xlsLer(const QByteArray& arquivo)
{
    using namespace LeitorXLSProtocolo;
    TXlsFechar xls;
    if (freexl_open(arquivo.constData(), &xls.handle) != FREEXL_OK || !xls.handle)
        return xlsRecusa(rxDetalhe, u"não foi possível ler a pasta de trabalho"_s);
    // Asked before any sheet is touched, so that a protected workbook gets its own message instead
    // of a general reading failure.
    unsigned int protecao = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &protecao) == FREEXL_OK && protecao == FREEXL_BIFF_OBFUSCATED)
        return xlsRecusa(rxProblema, u"A planilha está protegida por senha. Remova a senha e importe de novo."_s);
    unsigned int planilhas = 0;
    // FreeXL reads dimensions and cells from the selected sheet, so the selection must come first.
    // The test for zero sheets stands ahead of it and stops the condition there.
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &planilhas) != FREEXL_OK || planilhas == 0 ||
        freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK)
        return xlsRecusa(rxDetalhe, u"a pasta não tem planilhas"_s);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(xls.handle, &linhas, &colunas) != FREEXL_OK)
        return xlsRecusa(rxDetalhe, u"as dimensões da planilha não foram lidas"_s);
    TLeitura l;
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            // One unreadable cell refuses the whole sheet, so no partial table is handed over. The
            // message counts rows and columns from 1.
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                return xlsRecusa(rxDetalhe, u"a célula da linha %1, coluna %2 está corrompida"_s.arg(r + 1).arg(c + 1));
            TCelulaImportacao cel = xlsCelula(v);
            // Rows are stored from 1 and columns from 0: cell B3 is read as r = 2, c = 1 and
            // stored under row 3, column 1. Empty cells are left out, so the map has gaps.
            if (!cel.vazia())
                l.Celulas[int(r) + 1][int(c)] = std::move(cel);
        }
    // A sheet without a readable name is no reason to refuse; a fixed text stands in.
    const char* nome = nullptr;
    l.Texto = freexl_get_worksheet_name(xls.handle, 0, &nome) == FREEXL_OK && nome ? QString::fromUtf8(nome)
                                                                                   : u"primeira planilha"_s;
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("uso: zinvo-leitor-xls <arquivo.xls>\n", stderr);
        return 2;
    }
    // The path's bytes go to FreeXL as received, without a conversion to QString and back.
    const TLeitura l = xlsLer(QByteArray(argv[1]));
    QFile saida;
    if (!saida.open(stdout, QIODevice::WriteOnly))
        return 3;
    QDataStream s(&saida);
    // Fixed, so that the encoding does not depend on the Qt version in use.
    s.setVersion(QDataStream::Qt_6_0);
    s << LeitorXLSProtocolo::Assinatura << quint8(l.Resultado) << l.Texto;
    // The reader needs the number of cells before the cells: a row with 2 and another with 1 give
    // 3. A refusal has no cells and writes 0.
    quint32 n = 0;
    for (const auto& [linha, cols] : l.Celulas)
        n += quint32(cols.size());
    s << n;
    for (const auto& [linha, cols] : l.Celulas)
        for (const auto& [coluna, cel] : cols)
            s << qint32(linha) << qint32(coluna) << quint8(cel.Tipo) << cel.Texto;
    saida.flush();
    return s.status() == QDataStream::Ok ? 0 : 3;
}
