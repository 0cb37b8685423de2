#include "forms/LeitorXLS.h"

#include <QFile>

#include <freexl.h>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void xlsRecusar(const QString& detalhe)
{
    TTabelaImportacao::Recusar(u"O arquivo não é uma planilha do Excel (.xls) válida (%1)."_s.arg(detalhe));
}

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
    case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits, as the spreadsheet keeps and shows them.
        return {TCelulaImportacao::tcNumero, QString::number(v.value.double_value, 'g', 15)};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return TCelulaImportacao::texto(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
        return {TCelulaImportacao::tcData, QString::fromLatin1(v.value.text_value)};
    case FREEXL_CELL_DATETIME: {
        QString t = QString::fromLatin1(v.value.text_value);
        t.replace(u' ', u'T');
        return {TCelulaImportacao::tcData, t};
    }
    case FREEXL_CELL_TIME:
        // A time alone is a fraction of the calendar's day zero, as in XLSX.
        return {TCelulaImportacao::tcData, u"1899-12-30T"_s + QString::fromLatin1(v.value.text_value)};
    default:
        return {};
    }
}

} // namespace

TTabelaImportacao TLeitorXLS::Ler(const QString& arquivo)
{
    if (!QFile::exists(arquivo))
        TTabelaImportacao::Recusar(u"O arquivo \"%1\" não existe."_s.arg(arquivo));
    TXlsFechar xls;
    if (freexl_open(QFile::encodeName(arquivo).constData(), &xls.handle) != FREEXL_OK || !xls.handle)
        xlsRecusar(u"não foi possível ler a pasta de trabalho"_s);
    unsigned int protecao = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &protecao) == FREEXL_OK && protecao == FREEXL_BIFF_OBFUSCATED)
        TTabelaImportacao::Recusar(u"A planilha está protegida por senha. Remova a senha e importe de novo."_s);
    unsigned int planilhas = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &planilhas) != FREEXL_OK || planilhas == 0 ||
        freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK)
        xlsRecusar(u"a pasta não tem planilhas"_s);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(xls.handle, &linhas, &colunas) != FREEXL_OK)
        xlsRecusar(u"as dimensões da planilha não foram lidas"_s);
    TTabelaImportacao::TCelulasPlanilha celulas;
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                xlsRecusar(u"a célula da linha %1, coluna %2 está corrompida"_s.arg(r + 1).arg(c + 1));
            TCelulaImportacao cel = xlsCelula(v);
            if (!cel.vazia())
                celulas[int(r) + 1][int(c)] = std::move(cel);
        }
    const char* nome = nullptr;
    const QString planilha = freexl_get_worksheet_name(xls.handle, 0, &nome) == FREEXL_OK && nome
                                 ? QString::fromUtf8(nome)
                                 : u"primeira planilha"_s;
    return TTabelaImportacao::DePlanilha(celulas, u"Planilha XLS (%1)"_s.arg(planilha));
}
