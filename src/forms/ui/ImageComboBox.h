#pragma once

#include <QComboBox>
#include <QVariant>

// A picker whose items carry a value, a description and an optional image.
class TImageComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    QVariant Value() const { return currentIndex() < 0 ? QVariant() : currentData(); }
    // An unknown value leaves no item selected.
    void setValue(const QVariant& valor);
};

// Fills image pickers; descendants call Configurar, then Adicionar for each of their items.
struct TConfiguradorImageComboBox
{
    static void Configurar(TImageComboBox* combo);
    static void Adicionar(TImageComboBox* combo, const QVariant& valor, const QString& descricao,
                          const QIcon& imagem = QIcon());
    static void AjustarQuantidadeLinhas(TImageComboBox* combo);
    // By description, ignoring letter case, in the locale's order; equal descriptions keep
    // their order.
    static void OrdenarItens(TImageComboBox* combo);
};
