#pragma once

#include <QObject>

#include <functional>

// A hidden key sequence (F12, F11, F12 released in a row) that runs a procedure: the way into
// support-only options of a form. Install it on a widget or feed released keys to Validar.
class TAtalhoSecretoHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr int Sequencia[3] = {Qt::Key_F12, Qt::Key_F11, Qt::Key_F12};

    TAtalhoSecretoHelper(QObject* owner, std::function<void()> metodo);

    // One released key. A wrong key resets the count without counting as a first key; the key
    // after a completed sequence only resets it.
    void Validar(int key);
    // Watches the key releases that reach a widget (a form: keys its controls leave unhandled).
    void Instalar(QObject* alvo);

    int contagem() const { return m_atalhoSecreto; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_metodo;
    int m_atalhoSecreto = 0;
};
