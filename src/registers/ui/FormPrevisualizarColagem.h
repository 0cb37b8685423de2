#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "registers/AnexoInfo.h"

#include <QImage>

class QLabel;
class QLineEdit;

// "Pré-visualização": the picture pasted from the clipboard and the description it is attached
// under. Confirmed, the picture is written as JPEG to a new temporary "img…jpg" file, which the
// caller deletes once attached.
class TFormPrevisualizarColagem : public TFormBaseDialog
{
    Q_OBJECT

public:
    static constexpr int LarguraMinima = 360, AlturaMinima = 310, LarguraMaxima = 800, AlturaMaxima = 600;

    explicit TFormPrevisualizarColagem(QWidget* parent = nullptr);
    ~TFormPrevisualizarColagem() override;

    // Cancelled: an empty record.
    static TAnexoInfo Executar(const QImage& ImageBuffer);

    void SetImagem(const QImage& Imagem);
    const TAnexoInfo& Resultado() const { return FResultado; }
    QLineEdit* EditNomeArquivo() const { return FEditNomeArquivo; }
    QLabel* Imagem() const { return FImagem; }

protected:
    void AoConfirmar() override;
    void DoAfterShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mostrarImagem();

    QLabel* FImagem = nullptr;
    QLineEdit* FEditNomeArquivo = nullptr;
    QImage FOriginal;
    TAnexoInfo FResultado;
};
