#pragma once

#include "shell/EntityModule.h"

#include <QDate>

class TFormBaseVendaCon;

// "&Vendas" of "&Cadastros", fourth on the tool bar: the sales list TFormBaseVendaCon over the
// sale data module, each sale edited in TFormVendaMan once that editor is registered. It stands
// for the catalogue's sales module until the full one, with the reports' lists, takes its place.
class TBaseVendaModule : public TEntityModule
{
public:
    TBaseVendaModule();

    // The catalogue makes this module for the sales entry (start-up, before login); the list form
    // is registered by name.
    static void Registrar();

    // The open sales of the current company up to Data, in a main-window tab "Vendas abertas até
    // %s" (without a main window the list is only made). The list, owned by its tab.
    TFormBaseVendaCon* VendasAbertasAte(const QDate& Data);
    static QString TituloVendasAbertasAte(const QDate& Data);

    // The sale editor by name; "Este módulo ainda não está disponível nesta versão." while none is
    // registered.
    const QMetaObject* GetManFormClass(TCustomDM* ADataModule) override;
};
