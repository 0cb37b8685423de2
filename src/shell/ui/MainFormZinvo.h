#pragma once

#include "shell/ui/MainForm.h"

class TAnalytics;
class TIntegradorAnalytics;

// The product's main window: after the base construction the first-run assistant (when its
// class, "TFormAssistenteConfiguracao", is registered), the title and status again, the user
// identified to the usage analytics with the "login" event and "Sessão Iniciada"; "Sessão
// Finalizada" and the pending events sent on close; after a company change the user identified
// again and the steps of the other libraries (TGanchosShell); a change of the desktop's colour
// scheme followed by the theme.
class TFormMainZinvo : public TFormMain
{
    Q_OBJECT

public:
    static QString ClasseAssistente() { return QStringLiteral("TFormAssistenteConfiguracao"); }

    // The process's analytics unless given (tests).
    explicit TFormMainZinvo(QWidget* parent = nullptr);
    TFormMainZinvo(TExpressBarsFactory& Fabrica, TModuleManager& Modulos, TParamManager& Params,
                   TIntegradorAnalytics* Integrador = nullptr, TAnalytics* Analytics = nullptr, QWidget* parent = nullptr);

protected:
    void Inicializar() override;
    void EmpresaAlterada(QObject* Sender) override;
    void FormClose() override;
    void changeEvent(QEvent* event) override;

private:
    void executarAssistente();
    TIntegradorAnalytics& integrador() const;
    TAnalytics& analytics() const;

    TIntegradorAnalytics* FIntegrador = nullptr;
    TAnalytics* FAnalytics = nullptr;
};
