/*
 * Gives the download dialog its update-specific parts: a title, a waiting text above the progress
 * bar, and a TAtualizacao as the downloader.
 */
#include "shell/ui/DownloaderAtualizacaoView.h"

#include "shell/DownloaderAtualizacao.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormAtualizacao::TFormAtualizacao(const QString& URLDownload, QWidget* parent)
    : TFormAtualizacao(URLDownload, {}, parent)
{
}

TFormAtualizacao::TFormAtualizacao(const QString& URLDownload, const std::function<void(TAtualizacao&)>& preparar,
                                   QWidget* parent)
    : TFormBaseDownload(URLDownload, parent), FPreparar(preparar)
{
    setWindowTitle(u"Atualização"_s);
    FLabelAguarde = new QLabel(u"Por favor, aguarde enquanto seu aplicativo é atualizado."_s, this);
    FLabelAguarde->setObjectName(u"LabelAguarde"_s);
    LayoutGeral()->insertWidget(0, FLabelAguarde);
    // Comes last because it calls the virtual CriarDownloader, which needs FPreparar; from the
    // base constructor this override would not be reached yet.
    Iniciar();
}

std::unique_ptr<TBaseDownloader> TFormAtualizacao::CriarDownloader()
{
    auto atualizacao = std::make_unique<TAtualizacao>();
    // Empty when the shorter constructor was used.
    if (FPreparar)
        FPreparar(*atualizacao);
    return atualizacao;
}
