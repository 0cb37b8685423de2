/*
 * Fills the image combo of the add column with a single item, valued 0, whose description is
 * empty, so the cell shows the picture alone.
 */
#include "finance/ui/ConfiguradorImageComboBoxFaturaItemAdicionar.h"

#include "forms/ui/AppImages.h"
#include "forms/ui/EditItemImageComboBox.h"

using namespace Qt::StringLiterals;

void TConfiguradorImageComboBoxFaturaItemAdicionar::Configurar(TEditItemImageComboBox* Properties)
{
    Q_ASSERT(Properties);
    Properties->SetShowDescriptions(false);
    Properties->SetAlignment(Qt::AlignCenter);
    // The first picture of the program's images: "list-add".
    Properties->AddItem(0, QString(), TAppImages::Icone(u"list-add"_s));
}
