/*
 * Keeps one shared data module per class and hands it out directly, as cursor clones or as data
 * copies. A request goes through ObterInstancia, which looks among the held modules first and
 * creates one from the registered classes only when none fits. Modules join the refresher through
 * function hooks and leave it in descartar or the destructor, so the hooks must be set before the
 * first module is created. A company change lets a held module ask to be discarded.
 */
#include "data/LookupData.h"

#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "platform/ClientDataSet.h"
#include "platform/Exception.h"

using namespace Qt::StringLiterals;

TLookup::TLookup()
    : m_empresaAlterada(TNotificationService::Instance().Subscribe(MsgEmpresaAlterada, [this](QObject*) {
          empresaAlterada();
      }))
{
}

TLookup::~TLookup()
{
    // Modules leave the refresher while they are still alive; m_instancias frees them only after
    // this body.
    if (RemoverDoRefresher)
        for (const auto& dm : m_instancias)
            RemoverDoRefresher(*dm);
}

void TLookup::SeguirRefresher(TRefresher& Refresher)
{
    // The hooks capture the refresher by reference, so it must outlive this registry, whose
    // destructor still calls one of them.
    AdicionarAoRefresher = [&Refresher](TCustomDM& dm) { Refresher.Adicionar(&dm); };
    RemoverDoRefresher = [&Refresher](TCustomDM& dm) { Refresher.Remover(&dm); };
    AtualizarNoRefresher = [&Refresher](TCustomDM& dm, TQueryDataSet& ds) {
        return Refresher.Atualizar(dm, ds, ds.ProviderName());
    };
}

void TLookup::recarregarAoNaoEncontrar(TCustomDM& Instancia)
{
    for (TQueryDataSet* ds : Instancia.QueryDataSets()) {
        // A detail is read with its master.
        if (ds->Master() || ds->ProviderName().isEmpty())
            continue;
        // Captures raw pointers to the registry and the module, so it must not run after either is
        // gone. Without a refresher hook it answers false.
        ds->RecarregarAoNaoEncontrar = [this, &Instancia, ds] {
            return AtualizarNoRefresher && AtualizarNoRefresher(Instancia, *ds);
        };
    }
}

void TLookup::Registrar(const QMetaObject& Classe)
{
    // The loop variable is a reference to the stored pointer, so a descendant overwrites its
    // ancestor's slot: with A registered, adding B derived from A leaves only B. A class inherits
    // itself, so registering it twice adds nothing.
    for (const QMetaObject*& registrada : m_classes) {
        if (Classe.inherits(registrada)) {
            registrada = &Classe;
            return;
        }
        // A more specialised class is already in place.
        if (registrada->inherits(&Classe))
            return;
    }
    m_classes.append(&Classe);
}

void TLookup::Registrar(std::unique_ptr<TCustomDM> Instancia)
{
    Q_ASSERT(Instancia);
    const QMetaObject& classe = *Instancia->metaObject();
    Registrar(classe);
    for (const auto& held : m_instancias) {
        if (held->metaObject()->inherits(&classe)) {
            Remover(held.get());
            // Remover erases from the vector being iterated, so the loop must stop here.
            break;
        }
    }
    recarregarAoNaoEncontrar(*Instancia);
    m_instancias.push_back(std::move(Instancia));
}

TCustomDM* TLookup::ObterInstancia(const QMetaObject& Classe)
{
    for (const auto& held : m_instancias)
        if (held->metaObject()->inherits(&Classe))
            return held.get();
    for (const QMetaObject* registrada : m_classes) {
        if (!registrada->inherits(&Classe))
            continue;
        QObject* o = registrada->newInstance();
        Q_ASSERT_X(o, "TLookup", "a lookup module needs a Q_INVOKABLE constructor");
        std::unique_ptr<TCustomDM> dm(qobject_cast<TCustomDM*>(o));
        Q_ASSERT(dm);
        dm->AfterConstruction();
        TCustomDM* raw = dm.get();
        // Stored before OpenLookups, so a request for the same class made while the lookups open
        // finds this module instead of creating a second one.
        m_instancias.push_back(std::move(dm));
        recarregarAoNaoEncontrar(*raw);
        raw->OpenLookups();
        if (AdicionarAoRefresher)
            AdicionarAoRefresher(*raw);
        return raw;
    }
    throw Exception(u"Classe de Lookup não registrada: %1 "_s.arg(QString::fromLatin1(Classe.className())));
}

TCustomDM* TLookup::Obter(const QMetaObject& Classe)
{
    TCustomDM* dm = ObterInstancia(Classe);
    // The check follows creation, so a refused clone-only module is still created and held, ready
    // for Clonar.
    if (dm->SomenteCloneLookup())
        throw Exception(u"Este GetLookup precisa ser clonado: %1"_s.arg(QString::fromLatin1(dm->metaObject()->className())));
    return dm;
}

TCustomDM* TLookup::Clonar(const QMetaObject& Classe, QObject* AOwner)
{
    TCustomDM* origem = ObterInstancia(Classe);
    // Uses the shared module's own class, so asking for an ancestor clones the registered
    // descendant.
    QObject* o = AOwner ? origem->metaObject()->newInstance(Q_ARG(QObject*, AOwner)) : origem->metaObject()->newInstance();
    Q_ASSERT_X(o, "TLookup::Clonar", "a lookup module needs a Q_INVOKABLE constructor taking its owner");
    auto* destino = qobject_cast<TCustomDM*>(o);
    Q_ASSERT(destino);
    copiarDataSets(*origem, destino, true);
    return destino;
}

void TLookup::copiarDataSets(const TCustomDM& source, TCustomDM* target, bool clone)
{
    try {
        target->AfterConstruction();
        for (int i = 0; i < source.DataSetCount(); ++i) {
            TClientDataSet* origem = source.DataSets(i);
            TClientDataSet* destino = target->FindDataSet(origem->Name());
            if (!destino || !origem->Active())
                continue;
            if (clone)
                destino->CloneCursor(*origem, true, false);
            else
                destino->setData(origem->Data());
        }
    } catch (...) {
        // The caller never receives the pointer when this throws, so an unowned target is freed
        // here; an owned one is left to its parent.
        if (!target->parent())
            delete target;
        throw;
    }
}

void TLookup::Remover(TCustomDM* Instancia)
{
    for (size_t i = 0; i < m_instancias.size(); ++i) {
        if (m_instancias[i].get() == Instancia) {
            descartar(i);
            return;
        }
    }
}

void TLookup::descartar(size_t index)
{
    // Ownership moves to a local first, so the module is already off the list but still alive when
    // the hook runs.
    std::unique_ptr<TCustomDM> dm = std::move(m_instancias[index]);
    m_instancias.erase(m_instancias.begin() + qsizetype(index));
    if (RemoverDoRefresher)
        RemoverDoRefresher(*dm);
}

void TLookup::empresaAlterada()
{
    // Runs backwards because descartar shifts later entries down: of modules 0, 1 and 2,
    // discarding 1 moves 2 into its place, which was already visited.
    for (size_t i = m_instancias.size(); i-- > 0;) {
        bool descartarModulo = false;
        m_instancias[i]->CompanyChanged(descartarModulo);
        if (descartarModulo)
            descartar(i);
    }
}

TLookup& GetLookup()
{
    static TLookup& lookup = []() -> TLookup& {
        // Made first, the refresher outlives the registry, which takes its modules out of it.
        TRefresher& refresher = TRefresher::Instance();
        static TLookup registro;
        registro.SeguirRefresher(refresher);
        return registro;
    }();
    return lookup;
}
