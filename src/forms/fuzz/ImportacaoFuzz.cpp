#include "data/ValidationError.h"
#include "forms/ConversorValorImportacao.h"
#include "forms/LeitorCSV.h"
#include "forms/LeitorXLSX.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>
#include <cstdint>
#include <cstdlib>

// Feeds one input to both readers of the data import, as a CSV and as an XLSX file, and every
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
    return 0;
}
