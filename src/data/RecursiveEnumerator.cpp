#include "data/RecursiveEnumerator.h"

#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <array>
#include <cstring>

#include <sys/random.h>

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
    // Random version-4 keys from the system's generator, as QUuid::createUuid makes them, but
    // drawn 64 at a time: a run that adds thousands of rows asks the kernel once per 64.
    constexpr size_t Lote = 64 * 16;
    thread_local std::array<quint32, Lote / 4> aleatorios;
    thread_local size_t usados = Lote;
    if (usados == Lote) {
        // The kernel's generator in one call; the processor's instruction Qt may use instead is
        // slow word by word on virtual machines.
        if (getrandom(aleatorios.data(), Lote, 0) != ssize_t(Lote))
            QRandomGenerator::system()->fillRange(aleatorios.data(), aleatorios.size());
        usados = 0;
    }
    std::array<char, 16> bytes;
    std::memcpy(bytes.data(), reinterpret_cast<const char*>(aleatorios.data()) + usados, bytes.size());
    // Nothing of a key is kept once it is handed out.
    std::memset(reinterpret_cast<char*>(aleatorios.data()) + usados, 0, bytes.size());
    usados += bytes.size();
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).toString(QUuid::WithoutBraces);
}
