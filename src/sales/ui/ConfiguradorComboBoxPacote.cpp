/*
 * Lists the package names in a combo or in a grid column's combo item, depending on the
 * constructor used. Both go through assinar, which gets the shared package module, fills once and
 * subscribes to its refreshes; each refresh runs preencher again.
 */
#include "sales/ui/ConfiguradorComboBoxPacote.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/EditItemComboBox.h"
#include "sales/DmPacote.h"

#include <QComboBox>

TConfiguradorComboBoxPacote::TConfiguradorComboBoxPacote(QComboBox* Combo, TOpcoesConfiguradorComboBox Opcoes)
    : QObject(Combo), FCombo(Combo), FOpcoes(Opcoes)
{
    Q_ASSERT(Combo);
    assinar();
}

TConfiguradorComboBoxPacote::TConfiguradorComboBoxPacote(QObject* owner, TOpcoesConfiguradorComboBox Opcoes,
                                                         TEditItemComboBox* Properties)
    : QObject(owner), FProperties(Properties), FOpcoes(Opcoes)
{
    Q_ASSERT(Properties);
    assinar();
}

// The subscribed callback captures this, so it must be removed before the object is gone.
TConfiguradorComboBoxPacote::~TConfiguradorComboBoxPacote() { TRefresher::Instance().RemoverNotificacaoAposRefresh(this); }

void TConfiguradorComboBoxPacote::assinar()
{
    // Must come first: preencher and the subscription both read from FDmPacote.
    FDmPacote = GetLookup().Obter<TDmPacote>();
    preencher();
    TRefresher::Instance().AdicionarNotificacaoAposRefresh(FDmPacote->cdsPacote->ProviderName(), this,
                                                           [this](IRefreshDataModule&) { preencher(); });
}

void TConfiguradorComboBoxPacote::preencher()
{
    QStringList nomes;
    TQueryDataSet& pacotes = *FDmPacote->cdsPacote;
    // While the packages are closed, the list is built without names.
    if (pacotes.Active())
        nomes = TDataSetHelper::ValoresCampo(pacotes, *FDmPacote->NOME);
    if (FCombo) {
        // The text is read before the refill and restored after it. A name no longer listed
        // survives as typed text in an editable combo; in a fixed one it is not put back.
        const QString valor = FCombo->currentText();
        TConfiguradorComboBox::Executar(FCombo, nomes, FOpcoes);
        const int indice = FCombo->findText(valor);
        if (indice >= 0)
            FCombo->setCurrentIndex(indice);
        else if (FCombo->isEditable())
            FCombo->setEditText(valor);
    }
    if (FProperties) {
        FProperties->SetItems(TConfiguradorComboBox::Itens(nomes, FOpcoes));
        FProperties->SetFixedList(!FOpcoes.testFlag(ocListaEditavel));
    }
}
