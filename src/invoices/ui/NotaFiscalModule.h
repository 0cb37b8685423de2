#pragma once

#include "shell/EntityModule.h"

#include <QStringList>

class TClientDataSet;
class TFormNotaFiscalCon;

// "Notas Fiscais" of "&Financeiro": the service invoices (TFormNotaFiscalCon, TFormNotaFiscalMan)
// and their settings page; other screens show the invoices they made through it.
class TNotaFiscalModule : public TEntityModule
{
public:
    TNotaFiscalModule();

    static void Registrar();
    static TNotaFiscalModule* Instancia();
    // "Notas Fiscais Geradas em <now>".
    static QString TituloGeradas();

    // A tab without the filter bar on a copy of the given invoices.
    TFormNotaFiscalCon* MostrarNFEmitidas(TClientDataSet& ADataSet);
    // A tab without the filter bar on exactly those invoices, read from the server.
    TFormNotaFiscalCon* VisualizarNotasFiscais(const QStringList& ListaID);

private:
    TFormNotaFiscalCon* abrirLista();
    void mostrar(TFormNotaFiscalCon* Lista);
};
