#pragma once

#include <QString>
#include <functional>

class QWidget;
class TCustomDmReport;
class TFormEnviarEmail;
class TRelatorio;

// The report export "E-mail": the report as a PDF attached to the compose form, with a blind copy
// to the sender. The PDF is written in a private temporary folder and deleted whatever happens.
class TfrxMailExport
{
public:
    static inline const QString Descricao = QStringLiteral("E-mail...");

    TfrxMailExport();

    // The recipient proposed (an empty address leaves one empty row to fill in).
    QString Address;
    QString Name;
    bool PrepareReport = true;
    std::function<void()> OnEmailEnviado;
    std::function<void(TFormEnviarEmail& Form)> OnConfigurarEmail;
    // The PDF's path without ".pdf"; empty: the report's cleaned name ("Anexo" when it has none)
    // in a folder of this export's own.
    std::function<QString()> OnNomeArquivo;

    // Always false: the export itself writes nothing else.
    bool Start(TRelatorio& Report, QWidget* Parent = nullptr);

    // The report's name with the characters a file name may not hold as "-"; "Anexo" when empty.
    static QString NomeArquivo(const TRelatorio& Report);

    // Enters the export in the report preview's export list, for every report module (its
    // recipient, e-mail texts and after-send step); once, at start-up.
    static void Registrar();
    static void Executar(TCustomDmReport& Modulo, QWidget* Parent);
};
