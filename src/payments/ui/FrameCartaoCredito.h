#pragma once

#include "forms/ui/Frame.h"
#include "registers/CartaoCreditoDataClient.h"

#include <QPointer>
#include <functional>

class QAction;
class QToolBar;
class TGrid;
class TGridTableView;

// A person's stored cards: holder, masked number, expiry "mm/yyyy" and brand; expired cards grey.
// Adds, edits and deletes through the card editor; as a picker a double click chooses the card.
// Inside the person editor the cards are saved with the person; a list of its own saves at once.
class TFrameCartaoCredito : public TFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameCartaoCredito(QWidget* parent = nullptr);
    ~TFrameCartaoCredito() override;

    // Binds the list to the person's cards (not owned; must outlive the frame's use of it).
    void Cartao(TDmCartaoCredito* Modulo);
    TDmCartaoCredito* Modulo() const { return FCartao; }
    // The id of the single selected card; empty with none or several.
    QString CartaoSelecionadoID() const;

    void Adicionar();
    void Editar();
    // Asks, then deletes the selected cards.
    void Excluir();
    void AtualizarActions();

    // Used as a picker: a double click raises OnCartaoSelecionado instead of editing.
    bool FSelecionando = false;
    std::function<void()> OnCartaoSelecionado;

    // Registers the frame as the person editor's cards list.
    static void Registrar();

    TGrid* Grid = nullptr;
    TGridTableView* GridView = nullptr;
    QToolBar* BarraFerramentas = nullptr;
    QAction* ActionAdicionar = nullptr;
    QAction* ActionEditar = nullptr;
    QAction* ActionExcluir = nullptr;

private:
    void executar(const std::function<void()>& acao);
    bool aplicar() const;
    bool temCartaoAtual() const;

    QPointer<TDmCartaoCredito> FCartao;
};
