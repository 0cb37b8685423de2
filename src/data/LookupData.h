#pragma once

#include "data/CustomDataModule.h"
#include "data/NotificationService.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Reference data shared by every form: one instance per data-module class, created on first use
// and kept until the company changes (when the module asks for it), Remover or program end.
// Forms read the shared instance (Obter), take a cursor clone with its own position and filter
// (Clonar), or a private copy of its data (Copiar).
//
// Registered classes are QMetaObjects of TCustomDM descendants with a
// `Q_INVOKABLE explicit TDmX(QObject* owner = nullptr)` constructor. A descendant registered
// after its ancestor takes the ancestor's place: asking for the ancestor gives the descendant.
//
// Main thread only; no lock.
class TRefresher;

class TLookup
{
public:
    TLookup();
    ~TLookup();
    TLookup(const TLookup&) = delete;
    TLookup& operator=(const TLookup&) = delete;

    void Registrar(const QMetaObject& Classe);
    template<class T>
    void Registrar() { Registrar(T::staticMetaObject); }
    // Registers the instance's class and makes the instance the shared one, in place of a held
    // instance of that class or of a descendant (which is freed).
    void Registrar(std::unique_ptr<TCustomDM> Instancia);
    // The class (exactly it) no longer served; held instances stay until removed.
    void Desregistrar(const QMetaObject& Classe) { m_classes.removeAll(&Classe); }

    // The shared instance; a module that serves only clones raises "Este GetLookup precisa ser
    // clonado: %s".
    TCustomDM* Obter(const QMetaObject& Classe);
    template<class T>
    T* Obter() { return static_cast<T*>(Obter(T::staticMetaObject)); }

    // A new module of the shared instance's class, owned by AOwner (the caller's without one),
    // whose open datasets are cursor clones of the shared ones of the same name. The shared
    // instance must outlive the clone.
    TCustomDM* Clonar(const QMetaObject& Classe, QObject* AOwner);
    template<class T>
    T* Clonar(QObject* AOwner) { return static_cast<T*>(Clonar(T::staticMetaObject, AOwner)); }

    // A new T owned by AOwner (the caller's without one) whose datasets get a copy of the data of
    // the shared instance's open datasets of the same name.
    template<class T>
    T* Copiar(QObject* AOwner)
    {
        TCustomDM* origem = ObterInstancia(T::staticMetaObject);
        T* destino = new T(AOwner);
        copiarDataSets(*origem, destino, false);
        return destino;
    }

    // Unregisters the instance from the refresher and frees it.
    void Remover(TCustomDM* Instancia);

    const std::vector<std::unique_ptr<TCustomDM>>& Instancias() const { return m_instancias; }
    const QList<const QMetaObject*>& ClassesRegistradas() const { return m_classes; }

    // The shared instance for a class, created when needed (no clone-only check).
    TCustomDM* ObterInstancia(const QMetaObject& Classe);

    // The refresher follows the shared instances from their creation until they are discarded.
    // GetLookup's registry follows the process's refresher; SeguirRefresher sets both hooks.
    std::function<void(TCustomDM&)> AdicionarAoRefresher;
    std::function<void(TCustomDM&)> RemoverDoRefresher;
    // Reads a dataset of a shared instance again as the refresher would; true when it did.
    std::function<bool(TCustomDM&, TQueryDataSet&)> AtualizarNoRefresher;
    void SeguirRefresher(TRefresher& Refresher);

private:
    void empresaAlterada();
    // A key a shared dataset misses may have been registered after it was read (by another
    // user or window): the dataset is read again once before the key counts as missing.
    void recarregarAoNaoEncontrar(TCustomDM& Instancia);
    void descartar(size_t index);
    // Wires target (freed on failure when it has no owner) and fills its datasets from source.
    static void copiarDataSets(const TCustomDM& source, TCustomDM* target, bool clone);

    std::vector<std::unique_ptr<TCustomDM>> m_instancias;
    QList<const QMetaObject*> m_classes;
    TNotificationService::TSubscription m_empresaAlterada;
};

// The process-wide registry, created on first call (main thread, during initialization); its
// shared instances follow TRefresher::Instance().
TLookup& GetLookup();
