#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TCustomDmReport;

// Exports that other subsystems add to the preview's export list (the e-mail export), in
// registration order. Registered at start-up, on the main thread.
class TExportacoesRelatorio
{
public:
    struct TExportacao
    {
        QString Legenda;
        // Runs on the module whose prepared report the preview shows.
        std::function<void(TCustomDmReport& modulo, QWidget* pai)> Executar;
    };

    static void Registrar(const TExportacao& exportacao);
    static const std::vector<TExportacao>& Registradas();
    static void Limpar();
};
