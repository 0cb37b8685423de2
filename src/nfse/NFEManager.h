#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TNFEBase;

// One city the engine serves: the provider to build, the settings frame's class, the id the
// setting NFECidade stores, and the name shown ("São Caetano do Sul, SP"). A descendant per city
// (or per family, which the city's descendant completes) sets all four in its constructor.
class TNFEBaseFactory
{
public:
    using TClasseNFE = std::function<std::unique_ptr<TNFEBase>()>;

    virtual ~TNFEBaseFactory() = default;

    const TClasseNFE& NFEClass() const { return FNFEClass; }
    const QString& FrameConfigClass() const { return FFrameConfigClass; }
    const QString& ID() const { return FID; }
    const QString& NomeCidade() const { return FNomeCidade; }

    // A provider made with its catalogue, as the factories' creators return it.
    template <class T>
    static TClasseNFE Classe()
    {
        return [] {
            auto p = std::make_unique<T>();
            p->Criar();
            return std::unique_ptr<TNFEBase>(std::move(p));
        };
    }

protected:
    TClasseNFE FNFEClass;
    QString FFrameConfigClass;
    QString FID;
    QString FNomeCidade;
};

// The cities the engine serves, filled once after login and read afterwards.
class TNFEManager
{
public:
    // An item without id, name or provider is a programming error; a name or an id already there
    // raises "Nota fiscal para a Cidade %s já cadastrada." / "Item %s já registrado." and the first
    // entry stays.
    void Registrar(std::unique_ptr<TNFEBaseFactory> Item);
    // By id, letter case included; "Item %s não encontrado." otherwise.
    TNFEBaseFactory& Obter(const QString& ItemID) const;
    // (name, factory) of every entry, in registration order; the list owns nothing.
    void PreencherLista(QList<QPair<QString, TNFEBaseFactory*>>& Lista) const;
    int Count() const { return int(FList.size()); }

private:
    std::vector<std::unique_ptr<TNFEBaseFactory>> FList;
};

// The process's registry.
TNFEManager& ObterNFEManager();
