#pragma once

#include "forms/TabelaImportacao.h"

#include <QString>

// Reads the first sheet of an old binary Excel workbook (.xls, BIFF) to import, through FreeXL in
// the separate program zinvo-leitor-xls (a damaged file may crash FreeXL, never the client).
// Texts arrive as UTF-8, numbers as their invariant text, dates and times as ISO text; the first
// filled row holds the captions, empty rows are skipped. A file FreeXL cannot read, or a
// password-protected one, is refused with EValidationError.
class TLeitorXLS
{
public:
    TLeitorXLS() = delete;

    static TTabelaImportacao Ler(const QString& arquivo);
};
