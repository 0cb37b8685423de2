/*
 * Describes the quotes page as a link module: its menu place, its tool bar button and the address
 * it opens.
 */
#include "shell/ui/OrcamentosModule.h"

using namespace Qt::StringLiterals;

TOrcamentosModule::TOrcamentosModule()
{
    SetID(QString::fromLatin1(ModuleID));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Orçamentos"_s);
    SetImageIndex(31);
    SetInToolbar(true);
    SetToolbarIndex(2);
    SetURL(u"quotes"_s);
    SetRequirePermission(false);
}
