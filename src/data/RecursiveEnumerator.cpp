#include "data/RecursiveEnumerator.h"

#include <QSet>
#include <QUuid>

namespace {

bool inheritsAny(const QObject* o, const QList<const QMetaObject*>& classes)
{
    const QMetaObject* mo = o->metaObject();
    return std::any_of(classes.cbegin(), classes.cend(),
                       [mo](const QMetaObject* c) { return mo->inherits(c); });
}

void collect(QObject* o, const QMetaObject* filterClass, const QList<const QMetaObject*>& ignored,
             QSet<QObject*>& seen, QList<QPointer<QObject>>& out)
{
    if (!o || seen.contains(o))
        return;
    seen.insert(o);
    if (inheritsAny(o, ignored))
        return;
    if (!filterClass || o->metaObject()->inherits(filterClass))
        out.append(o);
    // Qt keeps one child list, in creation order: it stands for both child controls and owned
    // components.
    for (QObject* child : o->children())
        collect(child, filterClass, ignored, seen, out);
}

bool classNamed(const QMetaObject* mo, const char* name)
{
    for (; mo; mo = mo->superClass()) {
        if (qstrcmp(mo->className(), name) == 0)
            return true;
    }
    return false;
}

bool isForm(const QObject* o)
{
    if (!o->isWidgetType())
        return false;
    const QObject* parent = o->parent();
    return !parent || !parent->isWidgetType() || classNamed(o->metaObject(), "QDialog")
           || classNamed(o->metaObject(), "QMainWindow");
}

} // namespace

TRecursiveComponentsEnum::TRecursiveComponentsEnum(QObject* container, const QMetaObject* filterClass,
                                                   const QList<const QMetaObject*>& ignoredClasses)
{
    QSet<QObject*> seen;
    collect(container, filterClass, ignoredClasses, seen, m_components);
}

bool TRecursiveComponentsEnum::MoveNext()
{
    while (m_index + 1 < m_components.size()) {
        ++m_index;
        if (m_components.at(m_index))
            return true;
    }
    m_index = m_components.size();
    return false;
}

QObject* TRecursiveComponentsEnum::Current() const
{
    if (m_index < 0 || m_index >= m_components.size())
        return nullptr;
    return m_components.at(m_index).data();
}

QList<QObject*> TRecursiveComponentsEnum::toList() const
{
    refreshLive();
    return m_live;
}

void TRecursiveComponentsEnum::refreshLive() const
{
    m_live.clear();
    for (const QPointer<QObject>& p : m_components) {
        if (p)
            m_live.append(p.data());
    }
}

TRecursiveComponentsEnum RecursiveComponents(QObject* container)
{
    return TRecursiveComponentsEnum(container, nullptr);
}

TRecursiveComponentsEnum RecursiveComponents(QObject* container, const QMetaObject& filterClass)
{
    return TRecursiveComponentsEnum(container, &filterClass);
}

TRecursiveComponentsEnum RecursiveComponentsExceto(QObject* container,
                                                   const QList<const QMetaObject*>& ignoredClasses)
{
    return TRecursiveComponentsEnum(container, nullptr, ignoredClasses);
}

QObject* GetOwnerForm(const QObject* component)
{
    for (QObject* o = component ? component->parent() : nullptr; o; o = o->parent()) {
        if (isForm(o))
            return o;
    }
    return nullptr;
}

QString NormalizarGUID(const QString& texto)
{
    QString result;
    if (texto.size() == 38)
        result = texto.mid(1, 36);
    else if (texto.size() == 36)
        result = texto;
    else
        return texto;
    // ASCII letters only: a GUID has no others, and other text must not change meaning.
    for (QChar& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

QString NovoGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
