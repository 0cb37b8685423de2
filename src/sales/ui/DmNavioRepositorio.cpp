/*
 * Feeds two grid combo items from the shared ships and refills them through that data set's
 * AfterOpen and AfterRefresh events. The constructor makes the items, takes the events and fills
 * once; the destructor releases the events. Each event holds one handler, so two repositories
 * cannot serve the same ships at once.
 */
#include "sales/ui/DmNavioRepositorio.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/EditItemComboBox.h"
#include "sales/DmNavio.h"

using namespace Qt::StringLiterals;

TDmNavioRepositorio::TDmNavioRepositorio(QObject* owner) : TCustomDM(owner)
{
    cxEditRepositoryComboBoxItemNavio = new TEditItemComboBox({}, this);
    cxEditRepositoryComboBoxItemNavio->setObjectName(u"cxEditRepositoryComboBoxItemNavio"_s);
    cxEditRepositoryComboBoxItemNavio->SetFixedList(false);
    cxEditRepositoryComboBoxItemNavioTodos = new TEditItemComboBox({}, this);
    cxEditRepositoryComboBoxItemNavioTodos->setObjectName(u"cxEditRepositoryComboBoxItemNavioTodos"_s);
    cxEditRepositoryComboBoxItemNavioTodos->SetFixedList(true);

    FDmNavio = GetLookup().Obter<TDmNavio>();
    TQueryDataSet& navios = *FDmNavio->cdsNavio;
    // The assignments that follow would replace a handler already set there, and its owner would
    // stop being told.
    Q_ASSERT_X(!navios.AfterOpen && !navios.AfterRefresh, "TDmNavioRepositorio",
               "the ships' after-open and after-refresh events are taken by the repository");
    navios.AfterOpen = [this](TDataSet&) { preencher(); };
    navios.AfterRefresh = [this](TDataSet&) { preencher(); };
    // Ships that were open before this point raise no event, so the first fill is done directly.
    preencher();
}

TDmNavioRepositorio::~TDmNavioRepositorio()
{
    // The shared ships may outlive the repository.
    if (FDmNavio) {
        // Both handlers capture this, so a later open or refresh would call into a destroyed
        // repository.
        FDmNavio->cdsNavio->AfterOpen = {};
        FDmNavio->cdsNavio->AfterRefresh = {};
    }
}

void TDmNavioRepositorio::preencher()
{
    TQueryDataSet& navios = *FDmNavio->cdsNavio;
    // Closed ships count as an empty list, so their NOME values are not read.
    const QStringList nomes = navios.Active() ? TDataSetHelper::ValoresCampo(navios, *FDmNavio->NOME) : QStringList();
    cxEditRepositoryComboBoxItemNavio->SetItems(TConfiguradorComboBox::Itens(nomes, ocOrdenar));
    cxEditRepositoryComboBoxItemNavioTodos->SetItems(TConfiguradorComboBox::Itens(nomes, ocOrdenar | ocIncluirItemTodos));
}
