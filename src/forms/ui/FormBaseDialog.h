#pragma once

#include "forms/ui/FormBaseCore.h"

#include <QDialog>
#include <QTabWidget>
#include <memory>
#include <type_traits>

class QAction;
class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// Base of the small modal dialogs: a page "Detalhes" (tabs hidden) whose form layout holds the
// editors, and OK / Cancelar at the bottom. OK (also Enter) runs the checks and AoConfirmar and
// closes only when both passed; a failure stays on screen next to its control with the input
// kept. Cancelar (also Esc) closes without checking.
class TFormBaseDialog : public QDialog, public TFormBaseCore
{
    Q_OBJECT

public:
    explicit TFormBaseDialog(QWidget* parent = nullptr);
    ~TFormBaseDialog() override;

    // Creates a D without owner, shows it modally and answers whether it ended with OK.
    template <class D> static bool Executar()
    {
        static_assert(std::is_base_of_v<TFormBaseDialog, D>);
        const std::unique_ptr<D> dialogo(Criar<D>());
        return dialogo->exec() == QDialog::Accepted;
    }

    QVBoxLayout* LayoutGeral() const { return m_layoutGeral; }
    QTabWidget* PageControl() const { return m_pageControl; }
    QWidget* TabDetalhes() const { return m_tabDetalhes; }
    // Where descendants put their editors (caption, editor).
    QFormLayout* LayoutDetalhes() const { return m_layoutDetalhes; }
    QHBoxLayout* LayoutGroupBotoes() const { return m_layoutBotoes; }
    QPushButton* ButtonOK() const { return m_buttonOK; }
    QPushButton* ButtonCancelar() const { return m_buttonCancelar; }
    QAction* ActionOK() const { return m_actionOK; }
    QAction* ActionCancelar() const { return m_actionCancelar; }

    // True when the checks and AoConfirmar passed (the dialog is then accepted); a failure goes
    // to TratarExcecaoTela and leaves the dialog open.
    bool ActionOKExecute();
    void ActionCancelarExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_layoutGeral = nullptr;
    QTabWidget* m_pageControl = nullptr;
    QWidget* m_tabDetalhes = nullptr;
    QFormLayout* m_layoutDetalhes = nullptr;
    QHBoxLayout* m_layoutBotoes = nullptr;
    QPushButton* m_buttonOK = nullptr;
    QPushButton* m_buttonCancelar = nullptr;
    QAction* m_actionOK = nullptr;
    QAction* m_actionCancelar = nullptr;
};
