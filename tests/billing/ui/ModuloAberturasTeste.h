#pragma once

#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"

#include <QStringList>

// A module of a given id whose editor only records what it was asked to open, as
// "<menu caption>:<id>"; registered once a run, as the program's modules are.
class TModuloAberturasTeste : public TEntityModule
{
public:
    TModuloAberturasTeste()
    {
        SetRequirePermission(false);
        SetMenuCategory(QStringLiteral("&Financeiro"));
        SetInMenu(false);
    }
    bool Editar(const QString& ID) override
    {
        Abertos << MenuCaption() + u':' + ID;
        return false;
    }
    inline static QStringList Abertos;

    static void Registrar(const char* Id, const QString& Legenda)
    {
        if (ModuleManager().FindModule(QString::fromLatin1(Id)))
            return;
        auto m = TModule::Criar<TModuloAberturasTeste>();
        m->SetID(QString::fromLatin1(Id));
        m->SetMenuCaption(Legenda);
        ModuleManager().RegisterModule(std::move(m));
    }
    static void RegistrarVendasEFinanceiro()
    {
        Registrar("{86847829-6AC9-4FBC-84D5-EF0093DEE800}", QStringLiteral("Vendas"));
        Registrar("{368984F6-14DA-4B88-B81D-BAEA6550734C}", QStringLiteral("Contas a Pagar/Receber"));
    }
};
