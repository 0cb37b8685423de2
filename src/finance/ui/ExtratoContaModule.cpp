/*
 * Registers the account statement as a module and opens it on a given account. Registrar has to
 * run before Instancia can find the module, which it looks up by the ID the constructor sets.
 * AbrirExtratoConta builds the form itself, selects the account and then hands the form to the
 * main window.
 */
#include "finance/ui/ExtratoContaModule.h"

#include "data/AppRegistry.h"
#include "finance/ui/FormExtratoConta.h"
#include "shell/ModuleManager.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/MainForm.h"

#include <QPointer>

using namespace Qt::StringLiterals;

TExtratoContaModule::TExtratoContaModule()
{
    SetID(QString::fromLatin1(TFormExtratoConta::ModuleIDExtratoConta));
    SetMenuCategory(u"&Financeiro"_s);
    SetMenuCaption(u"&Extrato de Conta"_s);
    SetImageIndex(26);
    SetFormClass(FormClassOf<TFormExtratoConta>());
}

void TExtratoContaModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormExtratoConta::staticMetaObject))
        registro.AddClass<TFormExtratoConta>();
    ModuleManager().RegisterModuleClass<TExtratoContaModule>(u"TExtratoContaModule"_s);
}

TExtratoContaModule* TExtratoContaModule::Instancia()
{
    // Null if no module has this ID or if it is of another class.
    return dynamic_cast<TExtratoContaModule*>(
        ModuleManager().FindModule(QString::fromLatin1(TFormExtratoConta::ModuleIDExtratoConta)));
}

TFormExtratoConta* TExtratoContaModule::AbrirExtratoConta(const QString& ContaID)
{
    TFormMain* janela = TFormMain::Instancia();
    if (!janela)
        return nullptr;
    auto* form = new TFormExtratoConta;
    form->SelecionarConta(ContaID);
    form->SetModule(this);
    // Turns null if the form is destroyed while ShowForm fails, so the handler doesn't delete it a
    // second time.
    QPointer<TFormExtratoConta> vivo(form);
    try {
        janela->ShowForm(form);
    } catch (...) {
        // A form the window did not take in a tab is freed here.
        if (vivo && !vivo->parentWidget())
            delete vivo.data();
        throw;
    }
    return form;
}
