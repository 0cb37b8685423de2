/*
 * Sets up the accounts module and picks the editor that suits the kind of account. Registration
 * makes the form classes known to the registry and the module to the module manager. To edit, the
 * account is first loaded into a data module, which goes to the base class along with the ID;
 * GetManFormClass then reads the kind from such an open module. The balances panel is added when
 * the widgets are created, if the user has the right.
 */
#include "billing/ui/ContaModuleClient.h"

#include "billing/ui/FormBaseContaMan.h"
#include "billing/ui/FormContaCartaoCredito.h"
#include "billing/ui/FormContaCon.h"
#include "billing/ui/FormContaCorrente.h"
#include "billing/ui/FormContaCorrenteCobrancaMan.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/TipoConta.h"
#include "finance/ui/SaldoContasFrame.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ModuloCatalogo.h"

#include <memory>

using namespace Qt::StringLiterals;

TContaModule::TContaModule()
{
    SetID(QString::fromLatin1(TDmConta::ModuleIDConta));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"C&ontas e Cartões"_s);
    SetTabela(u"CONTA"_s);
    SetDataModuleClass(&TDmConta::staticMetaObject);
    SetManFormClass(&TFormBaseContaMan::staticMetaObject);
    // The list form is looked up by its class name, while the editor set above is a default that
    // GetManFormClass refines for each account.
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormContaCon"_s));
}

void TContaModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // Classes already in the registry are skipped, so registering again, or after another module
    // that shares a form, adds no duplicate.
    for (const QMetaObject* classe :
         {&TFormContaCon::staticMetaObject, &TFormBaseContaMan::staticMetaObject, &TFormContaCorrente::staticMetaObject,
          &TFormContaCaixaMan::staticMetaObject, &TFormContaCartaoCredito::staticMetaObject,
          &TFormNumeracaoBoletos::staticMetaObject, &TFormContaCorrenteCobrancaMan::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TContaModule>(u"TContaModule"_s);
}

void TContaModule::CreateWidgets()
{
    TEntityModule::CreateWidgets();
    TFormMain* janela = TFormMain::Instancia();
    auto autorizacao = TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID));
    // No main window, no authorisation service or no permission each mean no balances panel; the
    // module itself still works.
    if (!janela || !autorizacao || !autorizacao->HasPermission(QString::fromLatin1(PermissaoSaldoContas), QString()))
        return;
    janela->AddWidget(u"Contas Bancárias"_s, new TSaldoContasFrame(janela));
}

bool TContaModule::Editar(const QString& ID)
{
    // A blank ID has no record to load, so the base class handles it alone.
    if (ID.trimmed().isEmpty())
        return TEntityModule::Editar(ID);
    // This data module lives only until the function returns; nothing may keep a pointer to it
    // afterwards.
    const std::unique_ptr<TDmConta> conta(TCustomDM::Criar<TDmConta>());
    conta->cdsConta->GetRecordByPK(ID);
    return TEntityModule::Editar(conta.get(), ID);
}

const QMetaObject* TContaModule::GetManFormClass(TCustomDM* ADataModule)
{
    // The kind is read from the current record, so a wrong or closed data module stops here
    // instead of choosing an editor from an empty field.
    auto* conta = qobject_cast<TDmConta*>(ADataModule);
    if (!conta || !conta->cdsConta->Active())
        FalhaAssercao(u"TContaModule: a conta precisa estar aberta."_s);
    // Trimmed so that padding blanks in the field do not turn a known kind into an invalid one.
    const QString tipo = conta->TIPO->AsString().trimmed();
    if (tipo == QLatin1String(TipoConta::Corrente))
        return &TFormContaCorrente::staticMetaObject;
    if (tipo == QLatin1String(TipoConta::CartaoCredito))
        return &TFormContaCartaoCredito::staticMetaObject;
    if (tipo == QLatin1String(TipoConta::Cheque))
        return &TFormBaseContaMan::staticMetaObject;
    if (tipo == QLatin1String(TipoConta::Caixa))
        return &TFormContaCaixaMan::staticMetaObject;
    throw Exception(u"Tipo inválido!"_s);
}
