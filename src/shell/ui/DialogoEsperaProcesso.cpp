/*
 * Shows a modal waiting window for the lifetime of a TDialogoEsperaProcesso object. The
 * constructor builds and shows it without blocking, and the destructor hides it, so the scope of
 * the object sets the length of the wait.
 */
#include "shell/ui/DialogoEsperaProcesso.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Esc and the close button do not end it: the process ends the wait.
class TDialogoSemCancelar : public QDialog
{
public:
    using QDialog::QDialog;
    // QDialog sends Esc and the close request through reject, so an empty override blocks both;
    // hide() does not use it and still works.
    void reject() override {}
};

} // namespace

std::unique_ptr<QDialog> TDialogoEsperaProcesso::CriarDialogo(QWidget* Pai)
{
    auto dialogo = std::make_unique<TDialogoSemCancelar>(Pai);
    dialogo->setObjectName(u"DialogoEsperaProcesso"_s);
    dialogo->setWindowTitle(u"Aguarde"_s);
    dialogo->setWindowFlags(dialogo->windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(dialogo.get());
    layout->addWidget(new QLabel(u"Processando, aguarde…"_s, dialogo.get()));
    auto* barra = new QProgressBar(dialogo.get());
    // Equal limits of 0 make the bar a busy indicator, as no percentage is known.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    layout->addWidget(barra);
    dialogo->setMinimumWidth(320);
    return dialogo;
}

TDialogoEsperaProcesso::TDialogoEsperaProcesso(QObject* AcaoIniciadora)
    : TEsperaProcesso(AcaoIniciadora), FDialogo(CriarDialogo(QApplication::activeWindow()))
{
    // Modality must be set before show(); changing it on a visible window has no effect until it
    // is shown again.
    FDialogo->setWindowModality(Qt::ApplicationModal);
    FDialogo->show();
}

TDialogoEsperaProcesso::~TDialogoEsperaProcesso() { FDialogo->hide(); }
