#pragma once

#include "forms/TabelaImportacao.h"

#include <QString>

// Reads a file to import with the reader its content asks for: a zip is an XLSX workbook,
// anything else a CSV text; an old binary Excel workbook (.xls) is refused with what to do.
class TLeitorArquivoImportacao
{
public:
    TLeitorArquivoImportacao() = delete;

    static TTabelaImportacao Ler(const QString& arquivo);
};
