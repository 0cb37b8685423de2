#pragma once

#include <QString>

class TRelatorio;

// The program's way to write a report to a PDF file: PDF/A, compressed, no dialog.
class TPDFFastReport
{
public:
    TPDFFastReport() = delete;

    // Prepares the report first when asked (its earlier pages cleared); false when preparing
    // produced no page. ERelatorioErro when the file cannot be written.
    static bool Exportar(TRelatorio& Report, const QString& Caminho, bool PrepareReport);
};
