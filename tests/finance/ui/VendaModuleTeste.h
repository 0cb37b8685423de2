#pragma once

#include "finance/ui/FormFinanceiroMan.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"

#include <QStringList>
#include <functional>

// The sales module as the sale editor's library registers it: Editar is recorded.
class TVendaModuleTeste : public TEntityModule
{
public:
    TVendaModuleTeste()
    {
        SetID(QString::fromLatin1(TFormFinanceiroMan::ModuleIDVendas));
        SetRequirePermission(false);
        SetMenuCategory(QStringLiteral("&Cadastros"));
        SetMenuCaption(QStringLiteral("Vendas"));
        SetInMenu(false);
    }
    bool Editar(const QString& ID) override
    {
        VendasEditadas << ID;
        if (AoEditar)
            AoEditar();
        return true;
    }
    QStringList VendasEditadas;
    std::function<void()> AoEditar;

    // The one of the run, registered on first use and kept, as the program's would be.
    static TVendaModuleTeste& Registrado()
    {
        auto* modulo = dynamic_cast<TVendaModuleTeste*>(ModuleManager().FindModule(QString::fromLatin1(TFormFinanceiroMan::ModuleIDVendas)));
        if (!modulo) {
            auto novo = TModule::Criar<TVendaModuleTeste>();
            modulo = novo.get();
            ModuleManager().RegisterModule(std::move(novo));
        }
        return *modulo;
    }
};
