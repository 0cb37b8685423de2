/*
 * Keeps a mutex-guarded table of services, objects and classes that the program looks up at run
 * time. Shared interfaces are stored by GUID in m_interfaceList; m_list holds QObjects, keyed by
 * GUID or by class name; m_classList holds class descriptions. Registering under a GUID first
 * frees its key in both tables, so a GUID is served by one of them at a time. Class lookups accept
 * descendants, which lets a subsystem put its own class in place of a base.
 */
#include "data/AppRegistry.h"

#include "data/RecursiveEnumerator.h"

using namespace Qt::StringLiterals;

namespace {

QString guidKey(const QString& guid) { return NormalizarGUID(guid.trimmed()); }

// The standard text form, braced and upper case, whatever form the caller used.
QString guidText(const QString& guid)
{
    const QString key = guidKey(guid);
    // A normalised GUID has 36 characters, 32 digits and 4 hyphens; text of another length goes
    // into the message as given.
    return key.size() == 36 ? u'{' + key.toUpper() + u'}' : guid;
}

QString classKey(const QMetaObject& cls) { return QString::fromLatin1(cls.className()).toLower(); }

} // namespace

void TAppRegistry::throwNotSupported(const QString& guid)
{
    throw Exception(u"Interface %1 não suportada."_s.arg(guidText(guid)));
}

void TAppRegistry::throwNotRegistered(const QString& guid)
{
    throw EInterfaceNotRegistered(u"Interface %1 não registrada."_s.arg(guidText(guid)));
}

// The caller must hold m_mutex. Without replaceIfExists a taken key raises; with it, the key is
// cleared from both tables and the old reference is returned, so that the caller decides when it
// is released.
std::shared_ptr<void> TAppRegistry::freeKeyLocked(const QString& key, const QString& guid,
                                                 bool replaceIfExists)
{
    if (!replaceIfExists) {
        if (m_list.value(key) || m_interfaceList.contains(key))
            throw Exception(u"Interface %1 já registrada."_s.arg(guidText(guid)));
        return nullptr;
    }
    std::shared_ptr<void> released = m_interfaceList.value(key).intf;
    removeLocked(key);
    return released;
}

void TAppRegistry::removeLocked(const QString& key)
{
    m_interfaceList.remove(key);
    m_list.remove(key);
}

void TAppRegistry::addInterface(const QString& guid, std::type_index type, std::shared_ptr<void> intf,
                                bool replaceIfExists)
{
    const QString key = guidKey(guid);
    std::shared_ptr<void> released; // the old reference goes after the lock is left
    std::lock_guard lock(m_mutex);
    released = freeKeyLocked(key, guid, replaceIfExists);
    m_interfaceList.insert(key, InterfaceEntry{std::move(intf), type});
}

void TAppRegistry::addComponent(const QString& guid, QObject* component, bool supported,
                                bool replaceIfExists)
{
    // Checked before the key is freed, so a refused component leaves the earlier registration in
    // place.
    if (!supported)
        throw Exception(u"Interface %1 não suportada pelo objeto sendo registrado."_s.arg(guidText(guid)));
    const QString key = guidKey(guid);
    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // unlocked first, and only then can the old implementation's destructor run.
    std::shared_ptr<void> released;
    std::lock_guard lock(m_mutex);
    released = freeKeyLocked(key, guid, replaceIfExists);
    m_list.insert(key, component);
}

// Removing a GUID that is not registered does nothing, unlike the removal by object below, which
// raises.
void TAppRegistry::Remove(const QString& guid)
{
    std::shared_ptr<void> released;
    std::lock_guard lock(m_mutex);
    released = freeKeyLocked(guidKey(guid), guid, true);
}

// A component takes precedence over an interface. The shared reference is copied under the lock,
// so the implementation stays alive for the caller even if it is removed right afterwards. With no
// match the result stays empty.
TAppRegistry::Found TAppRegistry::find(const QString& guid) const
{
    const QString key = guidKey(guid);
    std::lock_guard lock(m_mutex);
    Found f;
    if (QObject* o = m_list.value(key)) {
        f.component = o;
        return f;
    }
    const auto it = m_interfaceList.constFind(key);
    if (it != m_interfaceList.cend()) {
        f.intf = it->intf;
        f.type = it->type;
    }
    return f;
}

void TAppRegistry::AddObject(const QMetaObject& cls, QObject* obj, bool replace)
{
    Q_ASSERT(obj);
    const QString key = classKey(cls);
    std::lock_guard lock(m_mutex);
    if (m_list.value(key) && !replace)
        throw Exception(u"Classe %1 já registrada."_s.arg(QString::fromLatin1(cls.className())));
    m_list.insert(key, obj);
}

QObject* TAppRegistry::FindObject(const QMetaObject& cls) const
{
    std::lock_guard lock(m_mutex);
    return m_list.value(classKey(cls));
}

void TAppRegistry::Remove(QObject* obj)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        // A null obj matches nothing and ends in the exception.
        if (obj && it.value() == obj) {
            m_list.erase(it);
            return;
        }
    }
    throw Exception(u"Objeto não encontrado."_s);
}

// A class replaces the first entry it descends from. If TAnalytics is listed and a descendant is
// added, the descendant takes its position, and FindClass for TAnalytics then returns it. A class
// also inherits from itself, so adding it twice makes no second entry.
void TAppRegistry::AddClass(const QMetaObject& cls)
{
    std::lock_guard lock(m_mutex);
    for (const QMetaObject*& entry : m_classList) {
        if (cls.inherits(entry)) {
            entry = &cls;
            return;
        }
    }
    m_classList.append(&cls);
}

const QMetaObject* TAppRegistry::FindClass(const QMetaObject& cls) const
{
    std::lock_guard lock(m_mutex);
    for (const QMetaObject* entry : m_classList) {
        if (entry->inherits(&cls))
            return entry;
    }
    return nullptr;
}

// Compares the name with each entry's class and its ancestors, but returns the entry itself. A
// base that AddClass replaced can thus still be found by its old name. Unlike the object keys, the
// name is case-sensitive.
const QMetaObject* TAppRegistry::FindClassByName(const QString& ClassName) const
{
    const QByteArray nome = ClassName.toLatin1();
    std::lock_guard lock(m_mutex);
    for (const QMetaObject* entry : m_classList)
        for (const QMetaObject* c = entry; c; c = c->superClass())
            if (nome == c->className())
                return entry;
    return nullptr;
}

const QMetaObject& TAppRegistry::GetClass(const QMetaObject& cls) const
{
    if (const QMetaObject* found = FindClass(cls))
        return *found;
    throw Exception(u"Classe %1 não registrada."_s.arg(QString::fromLatin1(cls.className())));
}

void TAppRegistry::Clear()
{
    // Swapped out so the implementations are released after the lock is left. Objects in m_list
    // are only forgotten, not deleted.
    QHash<QString, InterfaceEntry> released;
    std::lock_guard lock(m_mutex);
    released.swap(m_interfaceList);
    m_list.clear();
    m_classList.clear();
}
