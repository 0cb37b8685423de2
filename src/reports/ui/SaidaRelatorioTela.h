#pragma once

#include "reports/SaidaRelatorio.h"

#include <QString>

class QPrinter;
class QWidget;
class TRelatorioPreparado;

// The report output of the program: the preview window and the print dialog.
class TSaidaRelatorioTela : public TSaidaRelatorio
{
public:
    // Installs this output for every report module.
    static void Instalar();

    void Visualizar(TCustomDmReport& modulo) override;
    bool Imprimir(TRelatorio& relatorio) override;
    bool ImprimirTexto(TRelatorio& relatorio, const QString& texto) override;

    // The print dialog over the prepared report (unless the report's options skip it) and the
    // print; false when cancelled.
    static bool ImprimirComDialogo(TRelatorio& relatorio, QWidget* pai);
    // The prepared pages [de, ate] (1-based; 0: all) on a printer (a PDF-file printer too).
    static void ImprimirEm(QPrinter& impressora, const TRelatorioPreparado& preparado, int de = 0, int ate = 0,
                           int copias = 1);
    // The plain-text rendering on a printer, in a fixed-pitch font, without page breaks of its
    // own (the dot-matrix printing).
    static void ImprimirTexto(QPrinter& impressora, const QString& texto);
    // The text of a pre-printed form, each line on its own row of the grid (characters and lines
    // per inch) from the page's corner.
    static void ImprimirTextoGrade(QPrinter& impressora, const QString& texto, double cpi = 10, double lpi = 6);
};
