/*
 * Maps the one-letter situation codes of a sale to the captions shown in their place; a code
 * outside these gets no item here.
 */
#include "finance/ui/ConfiguradorImageComboBoxVendaSituacao.h"

#include "forms/ui/EditItemImageComboBox.h"

using namespace Qt::StringLiterals;

void TConfiguradorImageComboBoxVendaSituacao::Configurar(TEditItemImageComboBox* Properties)
{
    Q_ASSERT(Properties);
    Properties->SetShowDescriptions(true);
    Properties->AddItem(u"A"_s, u"Aberta"_s);
    Properties->AddItem(u"F"_s, u"Fechada"_s);
    Properties->AddItem(u"C"_s, u"Excluída"_s);
}
