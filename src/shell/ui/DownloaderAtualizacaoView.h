#pragma once

#include "shell/ui/DownloaderBaseView.h"

class QLabel;
class TAtualizacao;

// "Atualização": downloads the update package and hands it to the installer (TAtualizacao); the
// download starts with the dialog.
class TFormAtualizacao : public TFormBaseDownload
{
    Q_OBJECT

public:
    explicit TFormAtualizacao(const QString& URLDownload, QWidget* parent = nullptr);
    // Before the download starts: tests and the program adjust the downloader here.
    TFormAtualizacao(const QString& URLDownload, const std::function<void(TAtualizacao&)>& preparar,
                     QWidget* parent = nullptr);

    QLabel* LabelAguarde() const { return FLabelAguarde; }

protected:
    std::unique_ptr<TBaseDownloader> CriarDownloader() override;

private:
    std::function<void(TAtualizacao&)> FPreparar;
    QLabel* FLabelAguarde = nullptr;
};
