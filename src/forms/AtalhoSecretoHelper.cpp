/*
 * Counts matching key releases from 0 to 3 and runs the procedure on reaching 3. Releases come
 * through eventFilter, which lets them travel on to their targets.
 */
#include "forms/AtalhoSecretoHelper.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TAtalhoSecretoHelper::TAtalhoSecretoHelper(QObject* owner, std::function<void()> metodo)
    : QObject(owner), m_metodo(std::move(metodo))
{
    Q_ASSERT(m_metodo);
}

void TAtalhoSecretoHelper::Validar(int key)
{
    // The count is tested first: at 3 it would index past the end of Sequencia.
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

void TAtalhoSecretoHelper::InstalarNaArea(QWidget* area)
{
    m_area = area;
    // Filtering the whole application sees releases before the controls do; eventFilter then
    // narrows them to the area.
    qApp->installEventFilter(this);
}

bool TAtalhoSecretoHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_area) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || (w != m_area && !m_area->isAncestorOf(w)))
                return false;
            // Handed on to a parent of the control it was counted on: the same release.
            const bool repassado = event == m_ultimoEvento && m_ultimoAlvo && w != m_ultimoAlvo && w->isAncestorOf(m_ultimoAlvo);
            m_ultimoEvento = event;
            m_ultimoAlvo = w;
            if (repassado)
                return false;
        }
        // Auto-repeat releases of a held key are ignored.
        if (!key->isAutoRepeat())
            Validar(key->key());
    }
    return QObject::eventFilter(watched, event);
}
