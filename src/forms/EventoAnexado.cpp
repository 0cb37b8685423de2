/*
 * Attaches a method to one event of many controls by way of event filters. AttachEventToAll walks
 * the components under an owner and creates or deletes one TEventoAnexado per control. Each filter
 * is a child of its control, found again through an object name made from the event's name, so no
 * separate list is kept. When the event arrives, eventFilter calls the stored method, whose answer
 * decides whether the control still gets it.
 */
#include "forms/EventoAnexado.h"

#include "data/RecursiveEnumerator.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QEvent::Type tipoEventoAnexado(const QString& evento)
{
    if (evento.compare(u"OnKeyDown"_s, Qt::CaseInsensitive) == 0)
        return QEvent::KeyPress;
    if (evento.compare(u"OnKeyUp"_s, Qt::CaseInsensitive) == 0)
        return QEvent::KeyRelease;
    if (evento.compare(u"OnEnter"_s, Qt::CaseInsensitive) == 0)
        return QEvent::FocusIn;
    if (evento.compare(u"OnExit"_s, Qt::CaseInsensitive) == 0)
        return QEvent::FocusOut;
    // None marks an unknown name, which EventoSuportado reports as unsupported.
    return QEvent::None;
}

void verificarAnexo(bool ok, const QString& texto)
{
    if (ok)
        return;
    // Stops the program in builds with Qt assertions on; elsewhere the exception below reports the
    // failure.
    Q_ASSERT_X(false, "AttachEventToAll", qPrintable(texto));
    throw EAssertionFailed(texto);
}

// The name is the lookup key, in lower case so that "OnEnter" and "onenter" find the same handler.
QString nomeObjetoAnexado(const QString& evento) { return u"AttachEventToAll:"_s + evento.toLower(); }

} // namespace

bool TEventoAnexado::EventoSuportado(const QString& Evento) { return tipoEventoAnexado(Evento) != QEvent::None; }

TEventoAnexado* TEventoAnexado::Do(QObject* Controle, const QString& Evento)
{
    if (!Controle)
        return nullptr;
    // Direct children only: a deeper search from a container could return the handler of a control
    // inside it.
    return Controle->findChild<TEventoAnexado*>(nomeObjetoAnexado(Evento), Qt::FindDirectChildrenOnly);
}

// Controle must not be null. As its child the filter is freed with it, while FObjeto turns null if
// the target object dies first, and the handler then does nothing.
TEventoAnexado::TEventoAnexado(QObject* Controle, const QString& Evento, QObject* Objeto, TMetodo Metodo)
    : QObject(Controle), FEvento(Evento), FTipo(tipoEventoAnexado(Evento)), FObjeto(Objeto), FMetodo(std::move(Metodo))
{
    setObjectName(nomeObjetoAnexado(Evento));
    Controle->installEventFilter(this);
}

TEventoAnexado::~TEventoAnexado()
{
    if (QObject* controle = parent())
        controle->removeEventFilter(this);
}

bool TEventoAnexado::eventFilter(QObject* watched, QEvent* event)
{
    // False lets the event go on to the control as if no filter were there.
    if (event->type() != FTipo || watched != parent() || !FObjeto || !FMetodo)
        return false;
    if (FTipo == QEvent::KeyPress || FTipo == QEvent::KeyRelease) {
        // A key the focused control left goes on to its parents: it is that control's key only.
        QWidget* foco = QApplication::focusWidget();
        if (foco && foco != watched)
            return false;
    }
    // The method may free the control (and this filter with it).
    const TMetodo metodo = FMetodo;
    // The local copy keeps the callable alive while it runs; no member may be used after this
    // call.
    return metodo(watched, event);
}

void AttachEventToAll(QObject* Owner, const QString& Evento, QObject* Objeto, TEventoAnexado::TMetodo Metodo,
                      const QMetaObject* Classe)
{
    verificarAnexo(Owner != nullptr, u"AttachEventToAll - O parâmetro Owner deve ser válido."_s);
    verificarAnexo(!Evento.trimmed().isEmpty(),
                   u"AttachEventToAll - O parâmetro Evento deve conter o nome de um Evento válido."_s);
    // An empty method needs no object, because it asks for handlers to be removed.
    verificarAnexo(!Metodo || Objeto != nullptr,
                   u"AttachEventToAll: O ponteiro do método necessita a referência de um objeto."_s);
    // An unsupported event name is passed over silently, unlike an empty one.
    if (!TEventoAnexado::EventoSuportado(Evento))
        return;
    // Stepped one at a time: taking a handler away frees a component of the snapshot, which a
    // range over the snapshot would still visit.
    TRecursiveComponentsEnum componentes = RecursiveComponents(Owner);
    while (componentes.MoveNext()) {
        QObject* o = componentes.Current();
        // Every control can have the event; other components have none.
        if (o == Owner || !o->isWidgetType() || (Classe && !o->metaObject()->inherits(Classe)))
            continue;
        // An existing handler is kept even if the new method differs; to replace it, call once
        // with an empty method and then with the new one.
        TEventoAnexado* atual = TEventoAnexado::Do(o, Evento);
        if (!atual && Metodo)
            new TEventoAnexado(o, Evento, Objeto, Metodo);
        else if (atual && !Metodo)
            delete atual;
    }
}
