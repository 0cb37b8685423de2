/*
 * Describes the sales entry to the module manager and opens a list of open sales on request. The
 * constructor sets the menu, table and class data, and Registrar makes the list form and the data
 * module known before it registers the module itself. VendasAbertasAte builds a list form,
 * replaces its conditions, opens the query and hands the form to the main window.
 */
#include "sales/ui/BaseVendaModule.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/FormBaseVendaCon.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ClassePorNome.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QLocale>

using namespace Qt::StringLiterals;

TBaseVendaModule::TBaseVendaModule()
{
    SetID(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"&Vendas"_s);
    SetImageIndex(1);
    SetInToolbar(true);
    SetToolbarIndex(3);
    SetModal(false);
    SetTabela(u"VENDAS"_s);
    SetDataModuleClass(&TDmBaseVendaClient::staticMetaObject);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormBaseVendaCon"_s));
}

void TBaseVendaModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The FindClass tests keep a class from being added twice when it has been registered before
    // this runs.
    if (!registro.FindClass(TFormBaseVendaCon::staticMetaObject))
        registro.AddClass(TFormBaseVendaCon::staticMetaObject);
    if (!registro.FindClass(TDmBaseVendaClient::staticMetaObject))
        registro.AddClass(TDmBaseVendaClient::staticMetaObject);
    ModuleManager().RegisterModuleClass<TBaseVendaModule>(u"TVendaModule"_s);
}

// Looks the editor up at each call, so one registered after this module is still found.
const QMetaObject* TBaseVendaModule::GetManFormClass(TCustomDM* ADataModule)
{
    Q_UNUSED(ADataModule)
    const QMetaObject* editor = TClassePorNome::Classe(u"TFormVendaMan"_s);
    if (!editor)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    return editor;
}

QString TBaseVendaModule::TituloVendasAbertasAte(const QDate& Data)
{
    return u"Vendas abertas até %1"_s.arg(QLocale().toString(Data, QLocale::ShortFormat));
}

TFormBaseVendaCon* TBaseVendaModule::VendasAbertasAte(const QDate& Data)
{
    QWidget* form = GetFormInstance(nullptr, nullptr);
    // A form of another class gives null here; nobody has taken it over yet, so it is deleted
    // before the exception.
    auto* lista = qobject_cast<TFormBaseVendaCon*>(form);
    if (!lista) {
        delete form;
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    }
    try {
        lista->HideFilterBar();
        TDmBaseVendaClient& venda = *lista->Venda();
        TQueryDataSet& ds = *venda.cdsVendas;
        // Closed and cleared first, so that the new conditions replace the list's earlier ones:
        // current company, situation "A", and sale date up to and including Data.
        ds.Close();
        ds.ClearConditions();
        ds.AddCondition(venda.EMPRESA_ID, qcEqual, GetParamManager().CompanyID());
        ds.AddCondition(venda.SITUACAO, qcEqual, u"A"_s);
        ds.AddCondition(venda.DATA_VENDA, qcLessOrEqual, Data);
        ds.Open();
    } catch (...) {
        // The form has not been handed to a tab yet, so a failed open must free it here.
        delete lista;
        throw;
    }
    if (TFormMain* janela = TFormMain::Instancia())
        janela->ShowForm(lista, TituloVendasAbertasAte(Data));
    return lista;
}
