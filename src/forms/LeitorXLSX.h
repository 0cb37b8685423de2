#pragma once

#include "forms/TabelaImportacao.h"

#include <QString>

// Reads the first sheet of an XLSX workbook to import: through the zip (minizip) and the parts'
// XML (libxml2, with network, DTDs and entities refused). Shared and inline strings, numbers,
// Booleans and cells whose style is a date or time (built-in or custom formats, 1900 and 1904
// calendars). The sheet's first row holds the captions; empty rows are skipped. A damaged zip, a
// missing part, XML that does not parse or that declares a DTD, or a value past the captions'
// columns is refused with EValidationError.
class TLeitorXLSX
{
public:
    TLeitorXLSX() = delete;

    static TTabelaImportacao Ler(const QString& arquivo);

    // Largest part read, uncompressed: a zip that would inflate past it is refused.
    static constexpr qint64 TamanhoMaximoParte = 256LL * 1024 * 1024;

    // Days since the calendar's start (fraction = time of day) as ISO text.
    static QString DataSerial(double serial, bool calendario1904);
    static bool FormatoEhData(int numFmtId, const QString& formatCode);
};
