#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// A hidden key sequence (F9, F4, F5 released in a row, the same for every form and frame) that
// runs a procedure: the way into support-only options of a form. Install it on a widget or feed
// released keys to Validar.
class TAtalhoSecretoHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr int Sequencia[3] = {Qt::Key_F9, Qt::Key_F4, Qt::Key_F5};

    TAtalhoSecretoHelper(QObject* owner, std::function<void()> metodo);

    // One released key. A wrong key resets the count without counting as a first key; the key
    // after a completed sequence only resets it.
    void Validar(int key);
    // Watches the key releases that reach a widget (a form: keys its controls leave unhandled).
    void Instalar(QObject* alvo);
    // Watches the key releases of an area and of every control inside it, those the controls
    // handle themselves too (a line edit keeps its releases to itself).
    void InstalarNaArea(QWidget* area);

    int contagem() const { return m_atalhoSecreto; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_metodo;
    int m_atalhoSecreto = 0;
    QWidget* m_area = nullptr;
    // One release walks up the parents: it is counted once, on the control it reached first.
    const QEvent* m_ultimoEvento = nullptr;
    QPointer<QWidget> m_ultimoAlvo;
};
