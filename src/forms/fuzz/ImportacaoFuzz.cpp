#include "data/ValidationError.h"
#include "forms/ConversorValorImportacao.h"
#include "forms/LeitorCSV.h"
#include "forms/LeitorXLS.h"
#include "forms/LeitorXLSX.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>
#include <cstdint>
#include <cstdlib>

// Feeds one input to the readers of the data import, as a CSV, an XLSX and an XLS file, and every
// cell read to the Brazilian number and date parsers. Only EValidationError may come out;
// anything else (another exception, a crash, a sanitizer report) is a fault.
namespace {

void celulas(const TTabelaImportacao& t)
{
    for (const auto& linha : t.Linhas)
        for (const auto& c : linha.Celulas) {
            (void)TConversorValorImportacao::DecimalBrasileiro(c.Texto);
            (void)TConversorValorImportacao::DataBrasileira(c.Texto);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        celulas(TLeitorCSV::LerDados(bytes));
    } catch (const EValidationError&) {
    }
    static QTemporaryFile arquivo(QStringLiteral("/tmp/importacao_fuzz_XXXXXX.xlsx"));
    if (!arquivo.isOpen() && !arquivo.open())
        std::abort();
    arquivo.resize(0);
    arquivo.seek(0);
    arquivo.write(bytes);
    arquivo.flush();
    try {
        celulas(TLeitorXLSX::Ler(arquivo.fileName()));
    } catch (const EValidationError&) {
    }
    // The old binary workbook: the same bytes behind the compound-file signature FreeXL needs.
    static QTemporaryFile xls(QStringLiteral("/tmp/importacao_fuzz_XXXXXX.xls"));
    if (!xls.isOpen() && !xls.open())
        std::abort();
    xls.resize(0);
    xls.seek(0);
    if (!bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        xls.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    xls.write(bytes);
    xls.flush();
    try {
        celulas(TLeitorXLS::Ler(xls.fileName()));
    } catch (const EValidationError&) {
    }
    return 0;
}
