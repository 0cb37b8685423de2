/*
 * Keeps the registry of cities: Registrar refuses incomplete or duplicate entries, and the others
 * are found by id or listed by name. The registry owns the factories and removes none, so what it
 * hands out stays valid as long as it lives.
 */
#include "nfse/NFEManager.h"

#include "data/ValidationError.h"
#include "nfse/NFEBase.h"

using namespace Qt::StringLiterals;

void TNFEManager::Registrar(std::unique_ptr<TNFEBaseFactory> Item)
{
    const bool completo = Item && !Item->ID().isEmpty() && !Item->NomeCidade().isEmpty() && Item->NFEClass();
    // Stops a debug build; the throw below enforces the same rule where the assertion is compiled
    // out.
    Q_ASSERT_X(completo, "TNFEManager::Registrar", "cidade sem ID, nome ou provedor");
    if (!completo)
        throw EAssertionFailed(u"Cidade de NFS-e registrada sem ID, nome ou provedor."_s);
    for (const auto& f : FList) {
        if (f->NomeCidade() == Item->NomeCidade())
            throw Exception(u"Nota fiscal para a Cidade %1 já cadastrada."_s.arg(Item->NomeCidade()));
        if (f->ID() == Item->ID())
            throw Exception(u"Item %1 já registrado."_s.arg(Item->ID()));
    }
    FList.push_back(std::move(Item));
}

TNFEBaseFactory& TNFEManager::Obter(const QString& ItemID) const
{
    for (const auto& f : FList)
        if (f->ID() == ItemID)
            return *f;
    // A company whose city is not set (or no longer served) reaches this from the screens: a
    // message for the user, not a fault.
    throw EValidationError(u"Item %1 não encontrado."_s.arg(ItemID));
}

void TNFEManager::PreencherLista(QList<QPair<QString, TNFEBaseFactory*>>& Lista) const
{
    Lista.clear();
    for (const auto& f : FList)
        Lista.append({f->NomeCidade(), f.get()});
}

TNFEManager& ObterNFEManager()
{
    // Built on the first call; C++ makes that construction thread-safe, but the list itself has no
    // lock.
    static TNFEManager m;
    return m;
}
