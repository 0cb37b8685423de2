#pragma once

#include "forms/ui/FormBase.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The modal "Aguarde..." window of long work: a message, a bar (moving while the amount is not
// known) and "Cancelar" only when the work may be cancelled. The other windows are disabled while
// it shows and come back, with the focus, also when the work raises.
class TFormProgressoDX : public TFormBase
{
    Q_OBJECT

public:
    explicit TFormProgressoDX(QWidget* parent = nullptr);
    ~TFormProgressoDX() override;

    // Runs Proc with the dialog shown; an exception of Proc reaches the caller after the windows
    // are enabled again.
    static void Executar(const std::function<void(TFormProgressoDX&)>& Proc);
    // Runs ThreadProc in a worker thread while the dialog shows Mensagem and the window keeps
    // painting (events every 50 ms). An exception of the worker is raised here once it ended.
    static void ExecuteInThread(const QString& Mensagem, const std::function<void()>& ThreadProc);
    // Waits of the last ExecuteInThread (one when the worker ended within the first).
    static int PassosUltimaEspera();
    static constexpr int IntervaloEsperaMs = 50;

    void MostrarMensagem(const QString& Texto, bool MostrarProgresso);
    void ConfigurarProgresso(const QString& Mensagem, int Total, int Atual);
    void AtualizarProgresso(int ProgressoAtual);
    // Lets the dialog close.
    void Fechar();

    std::function<void()> OnCancelar;
    bool PodeCancelar() const { return FPodeCancelar; }
    void SetPodeCancelar(bool Value);
    bool PodeFechar() const { return FPodeFechar; }
    void SetPodeFechar(bool Value) { FPodeFechar = Value; }

    QLabel* LabelMensagem() const { return FLabelMensagem; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QPushButton* ButtonCancelar() const { return FButtonCancelar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cancelar();
    void redesenhar();

    QLabel* FLabelMensagem = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QPushButton* FButtonCancelar = nullptr;
    bool FPodeCancelar = false;
    bool FPodeFechar = false;
};
