/*
 * Replaces whatever the combo held with the card brands and leaves no brand selected.
 */
#include "payments/ui/ConfiguradorComboBoxCartoes.h"

#include "registers/CartaoCreditoConsts.h"

#include <QComboBox>

void TConfiguradorComboBoxCartoes::Configurar(QComboBox* Combo)
{
    Combo->setEditable(false);
    Combo->clear();
    Combo->addItems(OperadorasCartao());
    Combo->setCurrentIndex(-1);
}
