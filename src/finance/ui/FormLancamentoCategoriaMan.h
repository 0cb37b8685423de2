#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLabel;
class QLineEdit;
class TCurrencyEdit;
class TDmFinanceiroCategoriaClient;
class TFrameCategoriaSelecao;

// One category line of an entry: description, value and the category. A new line shows the
// category chosen before the editor opened as a label; an existing line offers a picker of its
// own kind, and the pick replaces the line's category on OK.
class TFormLancamentoCategoriaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormLancamentoCategoriaMan(QWidget* parent = nullptr);

    void SetDataModule(TCustomDM* ADataModule) override;

    QLineEdit* EditDescricao() const { return FEditDescricao; }
    TCurrencyEdit* EditValor() const { return FEditValor; }
    QLabel* LabelCategoria() const { return FLabelCategoria; }
    TFrameCategoriaSelecao* FrameCategoria() const { return FFrameCategoria; }
    // Whether the picker (an existing line) or the label (a new one) shows.
    bool SeletorVisivel() const;

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;
    void ValidarEntradas() override;
    void BeforePost() override;

private:
    void mostrarCategoria();

    TDmFinanceiroCategoriaClient* FCategorias = nullptr;
    QLineEdit* FEditDescricao = nullptr;
    TCurrencyEdit* FEditValor = nullptr;
    QLabel* FLabelCategoria = nullptr;
    TFrameCategoriaSelecao* FFrameCategoria = nullptr;
    bool FSeletor = false;
};
