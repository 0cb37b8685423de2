/*
 * Sets up the persons module for the registers menu and answers the person pickers by passing
 * their calls to the entity module's own new, select and edit operations. The kind of person
 * travels in FTipoPessoa: the picker calls store it first, AfterInsert writes it into TIPO and
 * GetFormInstance applies it to the list. Registrar makes the form classes and the module known.
 */
#include "registers/ui/PessoaModuleClient.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/ui/PessoaCon.h"
#include "registers/ui/PessoaConZinvo.h"
#include "registers/ui/PessoaMan.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TPessoaModule::TPessoaModule()
{
    SetID(QString::fromLatin1(ModuleIDPessoa));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"&Pessoas"_s);
    SetInToolbar(true);
    SetToolbarIndex(0);
    SetImageIndex(0);
    SetModal(false);
    SetTabela(u"PESSOA"_s);
    SetDataModuleClass(&TDmPessoaClient::staticMetaObject);
    SetManFormClass(&TFormPessoaMan::staticMetaObject);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormPessoaConZinvo"_s));
}

void TPessoaModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The FindClass test lets Registrar run again without adding a form class twice.
    for (const QMetaObject* classe : {&TFormPessoaCon::staticMetaObject, &TFormPessoaConZinvo::staticMetaObject,
                                      &TFormPessoaMan::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TPessoaModule>(u"TPessoaModule"_s);
}

void TPessoaModule::AfterInsert(TCustomDM* ADataModule)
{
    TEntityModule::AfterInsert(ADataModule);
    auto* pessoa = qobject_cast<TDmPessoaClient*>(ADataModule);
    if (!pessoa)
        return;
    // A kind such as tpTodos can serve a selection but not a new record, which needs one definite
    // TIPO code.
    switch (FTipoPessoa) {
    case tpFisica: pessoa->TIPO->setAsString(u"F"_s); break;
    case tpJuridica: pessoa->TIPO->setAsString(u"J"_s); break;
    default: throw Exception(u"Tipo inválido"_s);
    }
}

QWidget* TPessoaModule::GetFormInstance(QWidget* AOwner, TCustomDM* ADataModule)
{
    QWidget* form = TEntityModule::GetFormInstance(AOwner, ADataModule);
    // The cast lets null and forms of other classes through untouched.
    if (auto* lista = qobject_cast<TFormPessoaCon*>(form))
        lista->SelecionarTipo(FTipoPessoa);
    return form;
}

std::unique_ptr<TCustomDM> TPessoaModule::CriarDadosPessoa()
{
    return std::unique_ptr<TCustomDM>(TCustomDM::Criar<TDmPessoaClient>());
}

void TPessoaModule::Novo(TCustomDM& Dados, TTipoPessoa Tipo)
{
    if (auto* pessoa = qobject_cast<TDmPessoaClient*>(&Dados)) {
        pessoa->Novo(Tipo);
        return;
    }
    // A data module of another class gets the same result through its main dataset. Append needs
    // an open dataset, hence OpenEmpty first. Any kind but tpJuridica becomes "F" here, and
    // FTipoPessoa is neither read nor changed.
    TQueryDataSet* ds = Dados.DataSet();
    if (!ds->Active())
        ds->OpenEmpty();
    ds->Append();
    ds->FieldByName(u"TIPO"_s).setAsString(Tipo == tpJuridica ? u"J"_s : u"F"_s);
}

bool TPessoaModule::novo(TCustomDM& Dados, TTipoPessoa Tipo)
{
    // The kind has to be stored before the base operation starts, because AfterInsert reads it
    // from the field, not from a parameter. It stays set afterwards.
    SetTipoPessoa(Tipo);
    return TEntityModule::Novo(&Dados, false);
}

bool TPessoaModule::NovoPF(TCustomDM& Dados) { return novo(Dados, tpFisica); }

bool TPessoaModule::NovoPJ(TCustomDM& Dados) { return novo(Dados, tpJuridica); }

bool TPessoaModule::Selecionar(TCustomDM& Dados, TTipoPessoa Tipo)
{
    SetTipoPessoa(Tipo);
    return TEntityModule::Selecionar(&Dados);
}

bool TPessoaModule::Editar(TCustomDM& Dados) { return TEntityModule::Editar(&Dados, true); }
