#pragma once

#include "sales/BaseVendaDataClient.h"
#include "sales/ui/BaseVendaModule.h"
#include "sales/ui/FormBaseVendaCon.h"

#include <functional>

class QAction;
class TAnalytics;
class QToolButton;
class TParamManager;

// The sales list of the menu: the base list with the revenue and billing formulas as column hints.
class TFormVendaCon : public TFormBaseVendaCon
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaCon(QWidget* parent = nullptr);

protected:
    void DoAfterShow() override;
};

// The consolidator's sales list, with the fare-spreadsheet import in "Importar".
class TFormVendaConsolidadorCon : public TFormBaseVendaCon
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaConsolidadorCon(QWidget* parent = nullptr);

    QToolButton* ButtonImportar = nullptr;
    QAction* ActionImportarPriceSurfer = nullptr;

    // The spreadsheet the user picks; empty when cancelled. A file dialog unless replaced.
    static std::function<QString(QWidget* Parent)> EscolherArquivo;

    void ImportarPriceSurfer();
    // The usage events' tracker; the program's when not set.
    void SetAnalytics(TAnalytics* Value) { FAnalytics = Value; }

private:
    TAnalytics* FAnalytics = nullptr;
};

// "&Vendas": the sales list over the sale data module.
class TVendaModule : public TBaseVendaModule
{
public:
    TVendaModule();
};

// "&Vendas" of a consolidator: its list and sale data module.
class TVendaConsolidadorModule : public TBaseVendaModule
{
public:
    TVendaConsolidadorModule();
};

namespace VendaModule {
// Local setting: the sales entry opens the consolidator's list and sales.
inline constexpr const char* ParamEdicaoConsolidador = "EdicaoConsolidador";
// The forms by name, the setting, and the sales entry's module as the setting says.
void Registrar(TParamManager& Params);
} // namespace VendaModule
