#pragma once

#include "forms/ui/Frame.h"

#include <QString>

class QLineEdit;
class QTimer;
class QToolButton;
class TConfiguradorGridCategoriaFinanceiro;
class TDmCategoriaFinanceiro;
class TFiltroSelecaoDeCategorias;
class TGrid;
class TGridTableView;

// The finance-category picker: an edit whose pop-up lists the categories grouped by group, filtered
// a second after typing starts (on the frame's own copy of the categories, no server call); Down
// goes into the list, Enter or a double click picks, Delete clears, "..." opens the categories
// register. The host reads CategoriaID / CategoriaNome after a choice.
class TFrameCategoriaSelecao : public TFrame
{
    Q_OBJECT

public:
    explicit TFrameCategoriaSelecao(QWidget* parent = nullptr);
    ~TFrameCategoriaSelecao() override;

    // Only categories of that kind ("R" or "D").
    void FiltrarTipo(const QString& Tipo);
    // One category left out of the list (an id).
    void OcultarCategoria(const QString& CategoriaID);

    QString CategoriaID() const { return FCategoriaID; }
    QString CategoriaNome() const { return FCategoriaNome; }
    // Selects by key; empty or not listed: nothing selected.
    void SetCategoriaID(const QString& Value);
    void Clear();
    // EValidationError "Selecione uma categoria!" on the edit while nothing is selected.
    void Validar();
    void SetEnabled(bool Value);
    // Runs after the user picks or clears a category.
    std::function<void()> OnCategoriaAlterada;

    // The pop-up: open, close, and the height its grid takes for the rows listed.
    void AbrirPopup();
    void FecharPopup();
    bool PopupAberto() const;
    int AlturaPopup() const;
    // The filter the typing timer applies, at once.
    void AplicarTextoDigitado();

    QLineEdit* ComboCategoria() const { return FComboCategoria; }
    QToolButton* ButtonEditar() const { return FButtonEditar; }
    TGrid* cxGrid() const { return FGrid; }
    TGridTableView* GridView() const { return FGridView; }
    QTimer* Timer() const { return FTimer; }
    QWidget* Popup() const { return FPopup; }
    TDmCategoriaFinanceiro* Categoria() const { return FCategoria; }
    TFiltroSelecaoDeCategorias* Filtro() const { return FFiltro; }

    // "...": the categories register, modal; the frame's data is read again afterwards.
    void ActionEditarExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void carregarCategorias();
    void selecionarLinhaFocada();
    void ajustarPopup();
    bool teclaNoEdit(int Key);
    bool teclaNoGrid(int Key);
    void textoAlterado();

    TDmCategoriaFinanceiro* FCategoria = nullptr;
    TFiltroSelecaoDeCategorias* FFiltro = nullptr;
    TConfiguradorGridCategoriaFinanceiro* FConfigurador = nullptr;
    QString FCategoriaID;
    QString FCategoriaNome;
    bool FPermiteFocarGrid = false;
    QString FTipo;
    QString FOculta;

    QLineEdit* FComboCategoria = nullptr;
    QToolButton* FButtonEditar = nullptr;
    QWidget* FPopup = nullptr;
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    QTimer* FTimer = nullptr;
};
