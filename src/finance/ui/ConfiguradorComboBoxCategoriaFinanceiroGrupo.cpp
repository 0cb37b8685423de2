/*
 * Fills an image combo with the two kind codes and their captions, without clearing items already
 * there.
 */
#include "finance/ui/ConfiguradorComboBoxCategoriaFinanceiroGrupo.h"

#include "forms/ui/EditItemImageComboBox.h"

using namespace Qt::StringLiterals;

void TConfiguradorComboBoxCategoriaFinanceiroGrupo::Configurar(TEditItemImageComboBox* Properties)
{
    Q_ASSERT(Properties);
    Properties->AddItem(u"D"_s, u"Despesa"_s);
    Properties->AddItem(u"R"_s, u"Receita"_s);
}
