/*
 * Shows a pasted picture, asks for a description and saves the picture as a JPEG file. Executar
 * runs the whole exchange: it creates the dialog, hands it the picture and, once accepted, returns
 * the record that AoConfirmar filled in. FOriginal keeps the picture at full size; mostrarImagem
 * scales a copy from it at each resize, so quality is not lost step by step and the saved file
 * does not depend on the window.
 */
#include "registers/ui/FormPrevisualizarColagem.h"

#include "data/ValidationError.h"

#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

TFormPrevisualizarColagem::TFormPrevisualizarColagem(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Pré-visualização"_s);
    setMinimumSize(LarguraMinima, AlturaMinima);
    setMaximumSize(LarguraMaxima, AlturaMaxima);
    // The picture takes the room the description and the buttons leave.
    FImagem = new QLabel(this);
    FImagem->setObjectName(u"Imagem"_s);
    FImagem->setAlignment(Qt::AlignCenter);
    // With a minimum of one pixel and an ignored size hint, the picture cannot dictate the size of
    // its label. Otherwise a large picture would keep the window from shrinking.
    FImagem->setMinimumSize(1, 1);
    FImagem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    FImagem->setFrameShape(QFrame::StyledPanel);
    LayoutGeral()->insertWidget(0, FImagem, 1);
    // Keeps the tabs from growing past their preferred height, so spare height goes to the
    // picture, which has stretch 1.
    PageControl()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    FEditNomeArquivo = new QLineEdit(TabDetalhes());
    FEditNomeArquivo->setObjectName(u"EditNomeArquivo"_s);
    LayoutDetalhes()->addRow(u"Descrição:"_s, FEditNomeArquivo);
    resize(LarguraMinima, AlturaMinima);
}

TFormPrevisualizarColagem::~TFormPrevisualizarColagem() = default;

void TFormPrevisualizarColagem::SetImagem(const QImage& Imagem)
{
    FOriginal = Imagem;
    // The added 60 and 150 leave room around the picture. One of 1000 by 200 asks for 1060 by 350
    // and gets 800 by 350, the width being cut to the maximum.
    resize(std::clamp(Imagem.width() + 60, LarguraMinima, LarguraMaxima),
           std::clamp(Imagem.height() + 150, AlturaMinima, AlturaMaxima));
    mostrarImagem();
}

void TFormPrevisualizarColagem::mostrarImagem()
{
    if (FOriginal.isNull()) {
        FImagem->clear();
        return;
    }
    // In an area of 700 by 400, a picture of 1600 by 800 becomes 700 by 350: the width is the
    // tighter limit and the proportions are kept.
    const QSize area = FImagem->size();
    QPixmap foto = QPixmap::fromImage(FOriginal);
    // Shrunk to fit, never enlarged.
    if (foto.width() > area.width() || foto.height() > area.height())
        foto = foto.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FImagem->setPixmap(foto);
}

void TFormPrevisualizarColagem::resizeEvent(QResizeEvent* event)
{
    TFormBaseDialog::resizeEvent(event);
    mostrarImagem();
}

void TFormPrevisualizarColagem::DoAfterShow()
{
    TFormBaseDialog::DoAfterShow();
    // The label may get its real size only when the layout runs for display, so the picture is
    // fitted again.
    mostrarImagem();
    FEditNomeArquivo->setFocus();
}

void TFormPrevisualizarColagem::AoConfirmar()
{
    const QString descricao = FEditNomeArquivo->text().trimmed();
    if (descricao.isEmpty()) {
        FEditNomeArquivo->setFocus();
        throw EValidationError(u"Informe um nome para o arquivo."_s);
    }
    // Qt replaces the six X with characters that make the name unique and keeps the .jpg ending.
    QTemporaryFile arquivo(QDir(QDir::tempPath()).filePath(u"imgXXXXXX.jpg"_s));
    // The file must outlive this object, as its path is the result. The failure branch therefore
    // has to remove it by hand.
    arquivo.setAutoRemove(false);
    if (!arquivo.open() || !FOriginal.save(&arquivo, "JPG")) {
        // The message is read before the removal, which can reset the error state of the file.
        const QString erro = arquivo.errorString();
        arquivo.remove();
        throw EValidationError(u"Não foi possível gravar a imagem colada: %1"_s.arg(erro));
    }
    arquivo.close();
    // Filled only after the write has succeeded, so a failed attempt leaves the earlier result
    // untouched.
    FResultado.Descricao = descricao;
    FResultado.CaminhoArquivo = arquivo.fileName();
}

TAnexoInfo TFormPrevisualizarColagem::Executar(const QImage& ImageBuffer)
{
    const std::unique_ptr<TFormPrevisualizarColagem> dialogo(Criar<TFormPrevisualizarColagem>());
    dialogo->SetImagem(ImageBuffer);
    if (dialogo->exec() != QDialog::Accepted)
        return {};
    // Returned by value: the record is copied before the dialog that holds it is destroyed.
    return dialogo->Resultado();
}
