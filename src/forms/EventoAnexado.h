#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMetaObject;

// One event of a control handled by a method of another object (the old clients' "OnKeyDown :=
// FormKeyDown"), as an event filter that is a child of the control. The method answers true to
// consume the event. A key reaches the method only on the control that has the focus, as a key
// went to the focused control alone: the same key passing up to the control's parents is not
// handled again.
class TEventoAnexado : public QObject
{
    Q_OBJECT

public:
    using TMetodo = std::function<bool(QObject* Sender, QEvent* Event)>;

    // The events that can be attached: "OnKeyDown", "OnKeyUp", "OnEnter", "OnExit".
    static bool EventoSuportado(const QString& Evento);
    // The handler of that event on the control, null when it has none.
    static TEventoAnexado* Do(QObject* Controle, const QString& Evento);

    TEventoAnexado(QObject* Controle, const QString& Evento, QObject* Objeto, TMetodo Metodo);
    ~TEventoAnexado() override;

    QString Evento() const { return FEvento; }
    QObject* Objeto() const { return FObjeto; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FEvento;
    QEvent::Type FTipo;
    QPointer<QObject> FObjeto;
    TMetodo FMetodo;
};

// Walks every component owned by Owner at any depth; each control (of Classe, when given) that can
// have the event Evento gets Metodo of Objeto as its handler when it has none; with an empty Metodo
// a handler it has is taken away; a handler already there is otherwise kept. Asserts: Owner
// given, Evento not empty, a method given with its object.
void AttachEventToAll(QObject* Owner, const QString& Evento, QObject* Objeto, TEventoAnexado::TMetodo Metodo,
                      const QMetaObject* Classe = nullptr);
