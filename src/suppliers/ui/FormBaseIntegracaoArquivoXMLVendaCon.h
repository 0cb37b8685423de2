#pragma once

#include "imports/ui/FormBaseIntegracao.h"

#include <QString>

#include <functional>

// The query of integrations whose booking is an XML file the user has on disk: nothing is
// listed; "Abrir Arquivo" asks for the file, the data module reads it into its found bookings and
// the screen closes with OK, so that the import of that booking starts. A file that cannot be
// read keeps the screen open for another choice.
class TFormBaseIntegracaoArquivoXMLVendaCon : public TFormBaseIntegracao
{
    Q_OBJECT

public:
    static inline const QString FiltroArquivo = QStringLiteral("Arquivos XML (*.xml)");

    Q_INVOKABLE explicit TFormBaseIntegracaoArquivoXMLVendaCon(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoArquivoXMLVendaCon() override;

    // The file dialog, then the dialog's checks and the query by file; true when the screen
    // closed with OK.
    bool ActionOKExecute();
    void DoAfterShow() override;
    void AoConfirmar() override;

    // The file chosen in the open dialog (empty: cancelled); the program's dialog unless replaced.
    std::function<QString(QWidget* Dono)> OpenDialog;

private:
    QString FArquivo;
};
