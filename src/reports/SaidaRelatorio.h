#pragma once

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

    static void Instalar(std::shared_ptr<TSaidaRelatorio> saida);
    // The installed output; an assertion failure when the program installed none.
    static TSaidaRelatorio& Atual();
    static bool Instalada();
};
