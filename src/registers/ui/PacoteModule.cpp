/*
 * Sets up the packages module around a data module class that is looked up by name.
 */
#include "registers/ui/PacoteModule.h"

#include "shell/ModuleManager.h"
#include "shell/ui/ClassePorNome.h"

using namespace Qt::StringLiterals;

TPacoteModule::TPacoteModule(const QMetaObject* DataModule)
{
    SetID(QString::fromLatin1(ModuleIDPacote));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"&Pacotes"_s);
    SetInMenu(false);
    SetModal(false);
    SetDataModuleClass(DataModule);
}

void TPacoteModule::Registrar()
{
    ModuleManager().RegisterModuleClass(u"TPacoteModule"_s, []() -> std::unique_ptr<TModule> {
        // Looked up on each call, not at registration: a null now does not prevent a later call
        // from finding the class.
        const QMetaObject* dm = TClassePorNome::Classe(QString::fromLatin1(ClasseDataModule));
        if (!dm)
            return nullptr;
        return TModule::Criar<TPacoteModule>(dm);
    });
}
