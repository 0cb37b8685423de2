/*
 * Takes a view's edit-key slot and copies Enter and Esc to the form's window, while the grid still
 * handles them itself.
 */
#include "forms/ui/cxGridTableViewEditEnterESCForwarder.h"

#include "forms/GridTableView.h"
#include "forms/GridTypes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

TcxGridTableViewEditEnterESCForwarder::TcxGridTableViewEditEnterESCForwarder(QWidget* Form, TGridTableView* GridView)
    : QObject(Form), FForm(Form), FGridView(GridView)
{
    GridVerificar(Form && GridView, u"TcxGridTableViewEditEnterESCForwarder: formulário e view são obrigatórios"_s);
    GridVerificar(!GridView->OnEditKeyDown, u"TcxGridTableViewEditEnterESCForwarder: a view já trata as teclas da edição"_s);
    GridView->OnEditKeyDown = [this](TGridTableView*, TGridColumn*, QWidget*, int Key, Qt::KeyboardModifiers Shift) {
        // Posted, not sent, so the window gets the key after this handler has returned; Qt's event
        // queue owns the QKeyEvent.
        if ((Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape) && FForm)
            QCoreApplication::postEvent(FForm->window(), new QKeyEvent(QEvent::KeyPress, Key, Shift));
        return false; // the grid goes on with its own handling
    };
}

TcxGridTableViewEditEnterESCForwarder::~TcxGridTableViewEditEnterESCForwarder()
{
    // The handler captures this, so it must not outlive the object. A view destroyed earlier has
    // left FGridView null.
    if (FGridView)
        FGridView->OnEditKeyDown = nullptr;
}
