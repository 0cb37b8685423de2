#pragma once

#include <QByteArray>
#include <QString>

class TRelatorio;

// Reads report layouts: one JSON file per report (docs/reports.md), usually a resource of the
// program. A layout that cannot be used raises ERelatorioErro naming the file and what is wrong
// (an unknown band type, property or page, an invalid expression, a repeated name); the report
// is then left without a layout.
class TRelatorioLayout
{
public:
    static void Carregar(TRelatorio& relatorio, const QString& arquivo);
    // `origem` names the layout in messages.
    static void CarregarDeTexto(TRelatorio& relatorio, const QByteArray& json, const QString& origem);
};
