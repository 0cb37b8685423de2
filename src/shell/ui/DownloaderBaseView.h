#pragma once

#include "forms/ui/FormBaseCore.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TBaseDownloader;

// A download behind a modal progress dialog. The download runs in its own thread; its
// notifications are handled here on the main thread. The dialog closes with OK once the download
// succeeded and with Cancel when it failed (after its error box) or was abandoned. "Cancelar"
// (or Esc) asks "Tem certeza que deseja cancelar o download?" first.
class TFormBaseDownload : public QDialog, public TFormBaseCore
{
    Q_OBJECT

public:
    explicit TFormBaseDownload(const QString& URLDownload, QWidget* parent = nullptr);
    // Stops the download and waits for its thread before anything of the dialog goes.
    ~TFormBaseDownload() override;

    TBaseDownloader* Downloader() const { return FDownloader.get(); }
    bool DownloadAborted() const { return FDownloadAborted; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QPushButton* ButtonCancelar() const { return FButtonCancelar; }
    QVBoxLayout* LayoutGeral() const { return FLayoutGeral; }

    // Asks before abandoning a running download; closes at once otherwise.
    void reject() override;

protected:
    // Creates and starts the download; descendants call it at the end of their constructor.
    void Iniciar();
    // The downloader this dialog runs (its class).
    virtual std::unique_ptr<TBaseDownloader> CriarDownloader() = 0;
    // After each progress change, on the main thread.
    virtual void DoProgresso() {}

    void showEvent(QShowEvent* event) override;

private:
    void Concluir();

    QString FURLDownload;
    std::unique_ptr<TBaseDownloader> FDownloader;
    bool FDownloadAborted = false;
    bool FConcluido = false;
    QVBoxLayout* FLayoutGeral = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QPushButton* FButtonCancelar = nullptr;
};
