/*
 * Fills a combo from the integration registry by sorting a local list and adding one item per
 * supplier that is still current.
 */
#include "imports/ui/ConfiguradorLookupComboBoxIntegracoes.h"

#include "forms/ui/ImageComboBox.h"
#include "imports/IntegracaoManager.h"
#include "imports/IntegracaoZinvo.h"

#include <algorithm>

void TConfiguradorLookupComboBoxIntegracoes::Configurar(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    // The list is a local copy of pointers, so sorting it leaves the registry's own order alone;
    // the integrations are not owned here.
    QList<TIntegracaoZinvo*> integracoes = TIntegracaoManager::Instance().Integracoes();
    std::sort(integracoes.begin(), integracoes.end(), [](const TIntegracaoZinvo* a, const TIntegracaoZinvo* b) {
        return a->Fornecedor->Descricao.toLower() < b->Fornecedor->Descricao.toLower();
    });
    for (const TIntegracaoZinvo* i : integracoes)
        if (!i->Fornecedor->Depreciado)
            TConfiguradorImageComboBox::Adicionar(Combo, i->Fornecedor->ID(), i->Fornecedor->Descricao);
}
