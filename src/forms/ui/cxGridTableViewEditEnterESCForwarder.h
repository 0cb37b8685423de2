#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TGridTableView;

// Enter and Esc pressed in a grid's cell editor also reach the form, as a key queued to its
// window, so that the form reacts to them while a cell is being edited. Holds the view's
// edit-key slot while it lives.
class TcxGridTableViewEditEnterESCForwarder : public QObject
{
    Q_OBJECT

public:
    TcxGridTableViewEditEnterESCForwarder(QWidget* Form, TGridTableView* GridView);
    ~TcxGridTableViewEditEnterESCForwarder() override;

private:
    QPointer<QWidget> FForm;
    QPointer<TGridTableView> FGridView;
};
