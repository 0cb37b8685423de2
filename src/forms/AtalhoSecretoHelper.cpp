#include "forms/AtalhoSecretoHelper.h"

#include <QKeyEvent>

TAtalhoSecretoHelper::TAtalhoSecretoHelper(QObject* owner, std::function<void()> metodo)
    : QObject(owner), m_metodo(std::move(metodo))
{
    Q_ASSERT(m_metodo);
}

void TAtalhoSecretoHelper::Validar(int key)
{
    if (m_atalhoSecreto >= 3 || key != Sequencia[m_atalhoSecreto]) {
        m_atalhoSecreto = 0;
        return;
    }
    if (++m_atalhoSecreto == 3)
        m_metodo();
}

void TAtalhoSecretoHelper::Instalar(QObject* alvo)
{
    alvo->installEventFilter(this);
}

bool TAtalhoSecretoHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            Validar(key->key());
    }
    return QObject::eventFilter(watched, event);
}
