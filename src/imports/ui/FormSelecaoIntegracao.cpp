/*
 * Lets the user pick one integration from a combo and turns the pick into its descriptor.
 * ValidarEntradas refuses an empty choice, and AoConfirmar relies on that when it looks the
 * combo's value up in TIntegracaoManager and keeps the result for Integracao().
 */
#include "imports/ui/FormSelecaoIntegracao.h"

#include "data/ValidationError.h"
#include "forms/ui/ImageComboBox.h"
#include "imports/IntegracaoManager.h"
#include "imports/ui/ConfiguradorLookupComboBoxIntegracoes.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TFormSelecaoIntegracao::TFormSelecaoIntegracao(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormSelecaoIntegracao"_s);
    setWindowTitle(u"Selecione uma integração"_s);
    ComboIntegracao = new TImageComboBox(TabDetalhes());
    ComboIntegracao->setObjectName(u"ComboIntegracao"_s);
    ComboIntegracao->setMaxVisibleItems(20);
    ComboIntegracao->setMinimumWidth(Escalar(300));
    LayoutDetalhes()->addRow(u"Fornecedor:"_s, ComboIntegracao);
    TConfiguradorLookupComboBoxIntegracoes::Configurar(ComboIntegracao);
    // Drops any selection left by the setup above, so the user has to choose and no supplier is
    // confirmed by default.
    ComboIntegracao->setCurrentIndex(-1);
    AjustarTamanhoAoLayout(TabDetalhes());
}

TFormSelecaoIntegracao::~TFormSelecaoIntegracao() = default;

void TFormSelecaoIntegracao::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (ComboIntegracao->Value().isNull())
        throw EValidationError(u"Selecione uma integração."_s, ComboIntegracao);
}

void TFormSelecaoIntegracao::AoConfirmar()
{
    FIntegracao = TIntegracaoManager::Instance().Item(ComboIntegracao->Value().toString(), TFormaNotificacao::fnValidationError);
}
