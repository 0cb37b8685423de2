/*
 * Pushes a wait cursor on construction and pops it on destruction if one was pushed.
 */
#include "data/CursorEspera.h"

#include <QCursor>
#include <QGuiApplication>

TCursorEspera::TCursorEspera()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_mostrado = true;
    }
}

TCursorEspera::~TCursorEspera()
{
    // Qt stacks override cursors, so nested scopes need one restore for each set.
    if (m_mostrado)
        QGuiApplication::restoreOverrideCursor();
}
