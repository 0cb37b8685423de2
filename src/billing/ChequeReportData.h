#pragma once

#include "reports/CustomReportData.h"

#include <QString>

class QPagedPaintDevice;
class TDataSet;
class TDmCheque;

// The cheque on its pre-printed form: every item in the character cells of the dot-matrix grid
// (10 characters per inch, 6 lines per inch), one page per cheque row. The layout is built here,
// not read from a file: the cells are the form's and no user edits them.
class TDmChequeReport : public TCustomDmReport
{
    Q_OBJECT

public:
    static constexpr double LarguraPagina = 175.26; // mm
    static constexpr double AlturaPagina = 80.96;   // mm
    static constexpr double LarguraCelula = 25.4 / 10;
    static constexpr double AlturaCelula = 25.4 / 6;

    Q_INVOKABLE explicit TDmChequeReport(QObject* owner = nullptr);

    // Bind the report to the module's cheque rows (a module must be given).
    void Imprimir(TDmCheque* DM);
    void Visualizar(TDmCheque* DM);
    void Editar(TDmCheque* DM);
    // The prepared pages over the module (a preview of one's own, a joined print).
    TRelatorio& Preparar(TDmCheque* DM);
    // The prepared pages drawn onto a printer or a PDF writer, without dialog.
    // The cheque rows (fields VALOR, FAVORECIDO, CIDADE, DATA) drawn onto a printer or a PDF
    // writer, without dialog.
    void ImprimirEm(TDataSet& Cheques, QPagedPaintDevice& Dispositivo);
    // The cheque as the dot-matrix printer gets it: each item at its cell, no page breaks.
    QString TextoMatricial(TDmCheque* DM);
    // The dot-matrix text on the printer the user confirms; false when it did not print.
    bool ImprimirMatricial(TDmCheque* DM);

    using TCustomDmReport::Imprimir;
    using TCustomDmReport::Preparar;
    using TCustomDmReport::Visualizar;

protected:
    void DataModuleCreate() override;

private:
    void vincular(TDmCheque* DM);
    void vincular(TDataSet& Cheques);
    void montarLayout();
};
