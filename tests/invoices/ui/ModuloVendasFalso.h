#pragma once

#include "sales/BaseVendaDataClient.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"

#include <QStringList>

// The sales register as the sales-by-product screens meet it: it only records the sale it was
// asked to open (the sale is edited elsewhere; the screen reads again). One per program.
class TModuloVendasFalso : public TEntityModule
{
public:
    TModuloVendasFalso()
    {
        SetID(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas));
        SetMenuCategory(QStringLiteral("&Cadastros"));
        SetMenuCaption(QStringLiteral("&Vendas"));
        SetRequirePermission(false);
    }
    bool Editar(const QString& ID) override
    {
        Abertas << ID;
        return true;
    }
    static void Registrar()
    {
        if (!ModuleManager().FindModule(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas)))
            ModuleManager().RegisterModule(TModule::Criar<TModuloVendasFalso>());
    }
    inline static QStringList Abertas;
};
