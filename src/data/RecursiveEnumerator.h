#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

// Snapshot of a QObject tree, depth first, parent before children, each object once.
// Works both with range-for and with MoveNext/Current. Objects destroyed after the snapshot was
// taken are skipped, so a loop that deletes components stays safe.
class TRecursiveComponentsEnum
{
public:
    TRecursiveComponentsEnum() = default;
    // filterClass: only objects of that class or of a descendant (null = all).
    // ignoredClasses: objects of these classes are skipped together with their whole subtree.
    TRecursiveComponentsEnum(QObject* container, const QMetaObject* filterClass,
                             const QList<const QMetaObject*>& ignoredClasses = {});

    bool MoveNext();
    QObject* Current() const;
    QObject* GetCurrent() const { return Current(); }

    // Objects of the snapshot that still exist, in order.
    QList<QObject*> toList() const;

    // Range-for over the live objects of the snapshot.
    QList<QObject*>::const_iterator begin() const { refreshLive(); return m_live.cbegin(); }
    QList<QObject*>::const_iterator end() const { return m_live.cend(); }

private:
    void refreshLive() const;

    QList<QPointer<QObject>> m_components;
    qsizetype m_index = -1;
    mutable QList<QObject*> m_live;
};

TRecursiveComponentsEnum RecursiveComponents(QObject* container);
TRecursiveComponentsEnum RecursiveComponents(QObject* container, const QMetaObject& filterClass);
TRecursiveComponentsEnum RecursiveComponentsExceto(QObject* container,
                                                   const QList<const QMetaObject*>& ignoredClasses);

// The objects of class T (or descendants) reachable from container, container included.
template<class T>
QList<T*> RecursiveComponentsOf(QObject* container)
{
    QList<T*> result;
    for (QObject* o : RecursiveComponents(container, T::staticMetaObject))
        result.append(static_cast<T*>(o));
    return result;
}

// The nearest ancestor (starting with the parent) that is a window: a widget without a parent
// widget, or a dialog or main window. Null when the chain ends without one.
QObject* GetOwnerForm(const QObject* component);

// Length of a GUID text without braces.
inline constexpr int TamanhoGUID = 36;

// A braced GUID of 38 characters or a bare one of 36 becomes the 36 characters in lower case;
// any other text comes back unchanged.
QString NormalizarGUID(const QString& texto);

// A new random GUID, 36 lower-case characters without braces.
QString NovoGUID();
