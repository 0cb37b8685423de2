// The sale editor's import menu: bookings of the integrations configured for the sale's company
// come in as product lines, through the imports library's registered service.
#include "sales/ui/FormVendaMan.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ImportacaoVendaIntf.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

using namespace Qt::StringLiterals;

// With no import service registered the hook does nothing, so a sale can be saved without its link
// being updated.
void TFormVendaMan::ligarVinculoZinvoAPI()
{
    // Looked up at each save: the hook outlives neither the registry nor anything of the form.
    FVenda->OnAtualizarVinculoZinvoAPI = [](const QString& IntegracaoID, const QString& VendaID,
                                            const QString& ZinvoAPIVendaID) {
        if (auto importacao = TAppRegistry::Instance().TryGet<IImportacaoVenda>())
            importacao->AtualizarVinculoVenda(IntegracaoID, VendaID, ZinvoAPIVendaID);
    };
}

void TFormVendaMan::CarregarIntegracoes()
{
    // Clearing first lets the menu be rebuilt on each call without repeated entries; actions the
    // menu owns are deleted along with their connections.
    FMenuIntegracao->clear();
    // Without a sale or a company the menu stays empty, without even the disabled placeholder.
    if (!FVenda || FVenda->EMPRESA_ID->AsString().isEmpty())
        return;
    QList<TIntegracaoVenda> integracoes;
    if (auto importacao = TAppRegistry::Instance().TryGet<IImportacaoVenda>())
        integracoes = importacao->IntegracoesAtivas({FVenda->EMPRESA_ID->AsString()});
    // Sorting comes before numbering, so index 0 is the first entry shown; equal descriptions keep
    // the order the service gave.
    std::stable_sort(integracoes.begin(), integracoes.end(), [](const TIntegracaoVenda& a, const TIntegracaoVenda& b) {
        return QString::localeAwareCompare(a.Descricao, b.Descricao) < 0;
    });
    for (int i = 0; i < integracoes.size(); ++i) {
        QAction* item = FMenuIntegracao->addAction(integracoes.at(i).Descricao);
        item->setData(i);
        FIntegracoes.insert(i, integracoes.at(i).IntegracaoID);
        // The action carries only its index; ImportarVenda turns it back into the integration's ID
        // through FIntegracoes when clicked.
        connect(item, &QAction::triggered, this, [this, i] { executar([this, i] { ImportarVenda(i); }); });
    }
    // Also reached when no import service is registered, since the list then stays empty.
    if (FMenuIntegracao->isEmpty())
        FMenuIntegracao->addAction(u"(Nenhuma integração cadastrada)"_s)->setEnabled(false);
}

// A closed sale or a missing seller raises a validation error before anything is imported, while a
// missing service or an unknown index returns silently.
void TFormVendaMan::ImportarVenda(int Indice)
{
    if (!FVenda)
        return;
    if (!FVenda->Aberta())
        throw EValidationError(u"Só é possível adicionar produtos em vendas abertas."_s);
    if (!FVenda->VendedorPreenchido())
        throw EValidationError(u"Informe o vendedor."_s, FComboVendedor);
    auto importacao = TAppRegistry::Instance().TryGet<IImportacaoVenda>();
    const QString integracao = FIntegracoes.value(Indice);
    if (!importacao || integracao.isEmpty())
        return;
    // Counted before the import so that added lines can be detected afterwards.
    const int linhas = FVenda->cdsVendasProdutos->RecordCount();
    importacao->Importar(*FVenda, integracao, this);
    // An import may bring the payer of the booking.
    FFramePagante->SetPessoaID(FVenda->PAGANTE_ID->AsString());
    FFramePagante->AtualizarValoresCampos();
    if (FGridProdutos->Site())
        FGridProdutos->Site()->ApplyBestFitAll();
    // Only a higher row count triggers the save: going from 3 lines to 5 saves, staying at 3 does
    // not.
    if (FVenda->cdsVendasProdutos->RecordCount() > linhas)
        SalvarEContinuar();
    AtualizarAcoesProduto();
}
