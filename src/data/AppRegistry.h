#pragma once

#include "data/Singleton.h"
#include "platform/Exception.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <memory>
#include <mutex>
#include <typeindex>

ZINVO_DECLARE_EXCEPTION(EInterfaceNotRegistered, Exception)

// An interface kept in the registry names its GUID:
//     class IFoo { public: static constexpr const char* IID = "{...}"; virtual ~IFoo() = default; ... };
template<class I>
concept RegistryInterface = requires {
    { I::IID } -> std::convertible_to<const char*>;
};

// The service locator of the program.
// - Interfaces by GUID (letter case and braces do not matter): either an interface shared through
//   std::shared_ptr, or a QObject owned elsewhere that implements it (a component).
// - Objects under their class name.
// - An ordered list of classes (QMetaObject as class reference) in which a descendant registered
//   later takes the place of its ancestor; looked up by base class.
class TAppRegistry : public TSingleton<TAppRegistry>
{
    friend class TSingleton<TAppRegistry>;

public:
    // --- interfaces ---------------------------------------------------------------------------
    template<class I>
    void Add(const QString& guid, const std::shared_ptr<I>& intf, bool replaceIfExists = false)
    {
        Q_ASSERT(intf);
        addInterface(guid, std::type_index(typeid(I)), std::shared_ptr<void>(intf), replaceIfExists);
    }
    template<RegistryInterface I>
    void Add(const std::shared_ptr<I>& intf, bool replaceIfExists = false)
    {
        Add<I>(QString::fromLatin1(I::IID), intf, replaceIfExists);
    }

    // A component implementing I, not owned by the registry; its entry dies with it.
    template<class I>
    void AddComponent(const QString& guid, QObject* component, bool replaceIfExists = false)
    {
        Q_ASSERT(component);
        addComponent(guid, component, dynamic_cast<I*>(component) != nullptr, replaceIfExists);
    }
    template<RegistryInterface I>
    void AddComponent(QObject* component, bool replaceIfExists = false)
    {
        AddComponent<I>(QString::fromLatin1(I::IID), component, replaceIfExists);
    }

    // Raises EInterfaceNotRegistered when nothing is registered under the GUID, and Exception
    // "Interface %s não suportada." when what is registered is not an I. A component comes back
    // without ownership (an empty control block): do not keep it beyond the component's life.
    template<class I>
    std::shared_ptr<I> Get(const QString& guid) const
    {
        std::shared_ptr<I> result = TryGet<I>(guid);
        if (!result)
            throwNotRegistered(guid);
        return result;
    }
    template<RegistryInterface I>
    std::shared_ptr<I> Get() const { return Get<I>(QString::fromLatin1(I::IID)); }

    // As Get, but null when nothing is registered under the GUID.
    template<class I>
    std::shared_ptr<I> TryGet(const QString& guid) const
    {
        const Found f = find(guid);
        if (f.component) {
            I* p = dynamic_cast<I*>(f.component);
            if (!p)
                throwNotSupported(guid);
            return std::shared_ptr<I>(std::shared_ptr<void>(), p);
        }
        if (f.intf) {
            if (f.type != std::type_index(typeid(I)))
                throwNotSupported(guid);
            return std::static_pointer_cast<I>(f.intf);
        }
        return nullptr;
    }
    template<RegistryInterface I>
    std::shared_ptr<I> TryGet() const { return TryGet<I>(QString::fromLatin1(I::IID)); }

    // Absent is no error.
    void Remove(const QString& guid);
    template<RegistryInterface I>
    void Remove() { Remove(QString::fromLatin1(I::IID)); }

    // --- objects under a class name -------------------------------------------------------------
    void AddObject(const QMetaObject& cls, QObject* obj, bool replace = false);
    template<class C>
    void AddObject(C* obj, bool replace = false) { AddObject(C::staticMetaObject, obj, replace); }
    QObject* FindObject(const QMetaObject& cls) const;
    // Deletes the entry (interface component or class object) that holds obj.
    void Remove(QObject* obj);

    // --- classes ------------------------------------------------------------------------------
    void AddClass(const QMetaObject& cls);
    template<class C>
    void AddClass() { AddClass(C::staticMetaObject); }

    // The first registered class that is cls or descends from it; FindClass gives null when none,
    // GetClass raises "Classe %s não registrada.".
    const QMetaObject* FindClass(const QMetaObject& cls) const;
    const QMetaObject& GetClass(const QMetaObject& cls) const;
    template<class C>
    const QMetaObject& GetClass() const { return GetClass(C::staticMetaObject); }
    // By the class's name (letter case counts): the first registered class that is named so or
    // descends from a class of that name; null when none. Lets a lower library reach a class a
    // higher one registers ("TFormExtratoConta") without naming its type.
    const QMetaObject* FindClassByName(const QString& ClassName) const;

    // A new instance of the class registered for C, through its Q_INVOKABLE default constructor.
    template<class C>
    std::unique_ptr<C> NovaInstancia() const
    {
        QObject* o = GetClass<C>().newInstance();
        Q_ASSERT_X(o, "TAppRegistry::NovaInstancia", "the class needs a Q_INVOKABLE constructor");
        return std::unique_ptr<C>(qobject_cast<C*>(o));
    }

    // Drops every entry and releases the interfaces. The program calls it at shut-down while the
    // application object still exists, so no service outlives it.
    void Clear();

protected:
    TAppRegistry() = default;
    ~TAppRegistry() = default;

private:
    struct InterfaceEntry
    {
        std::shared_ptr<void> intf;
        std::type_index type = std::type_index(typeid(void));
    };
    struct Found
    {
        QObject* component = nullptr;
        std::shared_ptr<void> intf;
        std::type_index type = std::type_index(typeid(void));
    };

    void addInterface(const QString& guid, std::type_index type, std::shared_ptr<void> intf,
                      bool replaceIfExists);
    void addComponent(const QString& guid, QObject* component, bool supported, bool replaceIfExists);
    // Under the lock: refuses a taken key, or frees it for a replacement and hands back the old
    // interface reference so it is released after the lock.
    std::shared_ptr<void> freeKeyLocked(const QString& key, const QString& guid, bool replaceIfExists);
    void removeLocked(const QString& key);
    Found find(const QString& guid) const;
    [[noreturn]] static void throwNotSupported(const QString& guid);
    [[noreturn]] static void throwNotRegistered(const QString& guid);

    mutable std::mutex m_mutex;
    // Key: normalised GUID or lower-case class name.
    QHash<QString, QPointer<QObject>> m_list;
    QList<const QMetaObject*> m_classList;
    QHash<QString, InterfaceEntry> m_interfaceList;
};
