/*
 * Fills an image combo with one entry for true and one for false, taking the pictures from the
 * shared repository item, and can attach such a combo to a grid column.
 */
#include "forms/ui/ConfiguradorColunaValido.h"

#include "forms/GridColumn.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"

using namespace Qt::StringLiterals;

void TConfiguradorColunaValido::Configurar(TEditItemImageComboBox* Properties)
{
    // The program's validation images, as the repository's validity item has them.
    const auto& imagens = TDmRepositorioDx::Instance().cxEditRepositoryImageComboBoxItemValidacao->Items();
    // The images are taken by position, first valid, then invalid; a missing one leaves an empty
    // icon while its entry is still added.
    const QIcon valido = imagens.size() > 0 ? imagens[0].Image : QIcon();
    const QIcon invalido = imagens.size() > 1 ? imagens[1].Image : QIcon();
    Properties->ClearItems();
    Properties->SetAlignment(Qt::AlignCenter);
    Properties->SetShowDescriptions(false);
    Properties->AddItem(true, u"Válido"_s, valido);
    Properties->AddItem(false, u"Inválido"_s, invalido);
}

void TConfiguradorColunaValido::Configurar(TGridColumn* Coluna)
{
    auto* propriedades = new TEditItemImageComboBox(Coluna);
    Configurar(propriedades);
    Coluna->SetProperties(propriedades);
}
