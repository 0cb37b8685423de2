#pragma once

#include <QString>
#include <memory>

class TCustomDmReport;
class TRelatorio;

// Where a report module shows and prints its prepared report: the preview and the print dialog
// of the screens (reports/ui, installed by the program at start-up), or a stand-in of a test.
class TSaidaRelatorio
{
public:
    virtual ~TSaidaRelatorio() = default;

    // The preview of the module's prepared report, modal.
    virtual void Visualizar(TCustomDmReport& modulo) = 0;
    // The prepared report on the printer the user confirms (the report's print options); false
    // when the user cancelled.
    virtual bool Imprimir(TRelatorio& relatorio) = 0;
    // A pre-printed form's text (10 characters and 6 lines per inch) on the dot-matrix printer
    // the user confirms; false when cancelled or when this output has no such printer.
    virtual bool ImprimirTexto(TRelatorio& relatorio, const QString& texto);

    static void Instalar(std::shared_ptr<TSaidaRelatorio> saida);
    // The installed output; an assertion failure when the program installed none.
    static TSaidaRelatorio& Atual();
    static bool Instalada();
};
