#pragma once

#include <QString>

struct TGridTabelaExportacao;

// Writes an export in one of the four formats: a spreadsheet with typed cells (numbers, money
// with two decimals, dates), a web page, an XML document or a text of one line per row. The file
// is written beside the target and put in its place at the end, so a failed export leaves what
// was there. A file that cannot be created raises EFCreateError; a failure while writing,
// EGridExportError.
class TGridExportador
{
public:
    TGridExportador() = delete;

    static void Gravar(const TGridTabelaExportacao& Tabela, int Tipo, const QString& Arquivo);
    static void GravarXlsx(const TGridTabelaExportacao& Tabela, const QString& Arquivo);
    static void GravarHtml(const TGridTabelaExportacao& Tabela, const QString& Arquivo);
    static void GravarXml(const TGridTabelaExportacao& Tabela, const QString& Arquivo);
    static void GravarTexto(const TGridTabelaExportacao& Tabela, const QString& Arquivo);
};
