/*
 * Registers the invoice screens and opens extra list tabs on a chosen set of invoices. Both
 * openers follow one path: abrirLista builds a list form without its filter bar, the opener fills
 * the form's data set, and mostrar hands the form to the main window. The data is loaded before
 * the form is shown, so a failed load leaves no tab behind.
 */
#include "invoices/ui/NotaFiscalModule.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/ui/FormNotaFiscalCon.h"
#include "invoices/ui/FormNotaFiscalMan.h"
#include "invoices/ui/FrameNotaFiscalConfig.h"
#include "platform/ClientDataSet.h"
#include "shell/ModuleManager.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QDateTime>

#include <memory>

using namespace Qt::StringLiterals;

TNotaFiscalModule::TNotaFiscalModule()
{
    SetID(QString::fromLatin1(TDmNotaFiscal::ModuleIDNotaFiscal));
    SetMenuCategory(u"&Financeiro"_s);
    SetMenuCaption(u"Notas Fiscais"_s);
    SetImageIndex(27);
    // The commissions' change log reads the invoices by table.
    SetTabela(u"NOTA_FISCAL"_s);
    SetDataModuleClass(&TDmNotaFiscal::staticMetaObject);
    SetManFormClass(&TFormNotaFiscalMan::staticMetaObject);
    SetFormClass(FormClassOf<TFormNotaFiscalCon>());
}

void TNotaFiscalModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The forms, the data module and the settings frames go into the registry before the module
    // that refers to them is registered.
    for (const QMetaObject* classe :
         {&TFormNotaFiscalCon::staticMetaObject, &TFormNotaFiscalMan::staticMetaObject, &TDmNotaFiscal::staticMetaObject,
          &TFrameNFEConfig::staticMetaObject, &TFrameNotaFiscalConfig::staticMetaObject,
          &TFrameConfigFaturamento::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TNotaFiscalModule>(u"TNotaFiscalModule"_s);
}

TNotaFiscalModule* TNotaFiscalModule::Instancia()
{
    // The cast gives null when the module found is of another class, so callers must test the
    // result before using it.
    return dynamic_cast<TNotaFiscalModule*>(ModuleManager().FindModule(QString::fromLatin1(TDmNotaFiscal::ModuleIDNotaFiscal)));
}

QString TNotaFiscalModule::TituloGeradas()
{
    return u"Notas Fiscais Geradas em %1"_s.arg(QDateTime::currentDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s));
}

TFormNotaFiscalCon* TNotaFiscalModule::abrirLista()
{
    // The pointer owns the widget until release, so a form of the wrong class, or an error in
    // HideFilterBar, destroys it. After release the caller holds a raw pointer and has to clean up
    // itself.
    std::unique_ptr<QWidget> form(GetFormInstance(nullptr, nullptr));
    auto* lista = qobject_cast<TFormNotaFiscalCon*>(form.get());
    if (!lista)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    lista->HideFilterBar();
    form.release();
    return lista;
}

void TNotaFiscalModule::mostrar(TFormNotaFiscalCon* Lista)
{
    // Without a main window nothing is shown, and the opener still returns the filled form.
    if (TFormMain* janela = TFormMain::Instancia())
        janela->ShowForm(Lista, TituloGeradas());
}

TFormNotaFiscalCon* TNotaFiscalModule::MostrarNFEmitidas(TClientDataSet& ADataSet)
{
    TFormNotaFiscalCon* lista = abrirLista();
    // No smart pointer holds the form at this stage, so a failed load deletes it here and passes
    // the error on.
    try {
        lista->NotaFiscal()->cdsNotaFiscal->setData(ADataSet.Data());
    } catch (...) {
        delete lista;
        throw;
    }
    mostrar(lista);
    return lista;
}

TFormNotaFiscalCon* TNotaFiscalModule::VisualizarNotasFiscais(const QStringList& ListaID)
{
    TFormNotaFiscalCon* lista = abrirLista();
    try {
        TDmNotaFiscal& nf = *lista->NotaFiscal();
        TQueryDataSet& ds = *nf.cdsNotaFiscal;
        ds.Close();
        // Conditions left on the data set would narrow the result further, so they go before the
        // keys are added.
        ds.ClearConditions();
        // The keys given are the list: invoices just made for another company the user chose too.
        nf.setFiltrarEmpresaLogada(false);
        // An empty list finds nothing rather than everything.
        ds.AddGroupConditionsOR([&] {
            if (ListaID.isEmpty())
                ds.AddCondition(nf.NOTA_FISCAL_ID, qcIsNull);
            // The keys are alternatives: ids 7 and 9 give "id = 7 or id = 9". Joined by "and" they
            // could match no invoice.
            for (const QString& id : ListaID)
                ds.AddCondition(nf.NOTA_FISCAL_ID, qcEqual, id);
        });
        ds.Open();
    } catch (...) {
        delete lista;
        throw;
    }
    mostrar(lista);
    return lista;
}
