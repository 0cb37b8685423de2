#include "commissions/PriceSurfer.h"
#include "data/ValidationError.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <cstdint>
#include <cstdlib>

// Feeds one input to the fare-spreadsheet reader as a workbook file (the readers read files).
// Only EValidationError may come out; anything else (another exception, a crash, a sanitizer
// report) is a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The compound-file (.xls) route reads through the separate program zinvo-leitor-xls, which
    // is there to contain FreeXL's own faults on damaged files: left out here.
    if (size >= 4 && data[0] == 0xD0 && data[1] == 0xCF && data[2] == 0x11 && data[3] == 0xE0)
        return 0;
    static QTemporaryFile arquivo(QStringLiteral("/tmp/planilhatarifas_fuzz_XXXXXX"));
    if (!arquivo.isOpen() && !arquivo.open())
        std::abort();
    arquivo.resize(0);
    arquivo.seek(0);
    arquivo.write(reinterpret_cast<const char*>(data), qint64(size));
    arquivo.flush();
    try {
        TPriceSurfer leitor;
        leitor.CarregarPlanilhaExcel(arquivo.fileName(), {QStringLiteral("Confirmado")});
    } catch (const EValidationError&) {
    }
    return 0;
}
