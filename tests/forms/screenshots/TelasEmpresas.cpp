// Pictures of the company pickers of the lists: the check combo and the lookup combo.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

namespace {

const QString TelaEmpresaCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString TelaEmpresaPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
const QString TelaEmpresaSerra = u"b2a1c3d4-5e6f-4a7b-8c9d-0e1f2a3b4c55"_s;

// The shared company lookup with three companies, in memory; the middle one is current.
void lookupEmpresasTela()
{
    auto dm = std::unique_ptr<TDmEmpresaLookupClient>(TCustomDM::Criar<TDmEmpresaLookupClient>());
    dm->cds->OpenEmpty();
    for (const auto& [id, nome] : {std::pair{TelaEmpresaCentral, u"Agência Central"_s}, std::pair{TelaEmpresaPraia, u"Filial Praia"_s},
                                   std::pair{TelaEmpresaSerra, u"Filial Serra Gaúcha"_s}}) {
        dm->cds->Append();
        dm->EMPRESA_ID->setAsString(id);
        dm->NOME->setAsString(nome);
        dm->cds->Post();
    }
    dm->cds->MergeChangeLog();
    GetLookup().Registrar(std::move(dm));
    GetParamManager().SetCompanyID(TelaEmpresaPraia);
}

// The check combo over every company of the lookup (the screens pass the user's companies for a
// permission).
class TComboEmpresaTela : public TComboEmpresaHelper
{
public:
    using TComboEmpresaHelper::TComboEmpresaHelper;

protected:
    void CarregarCodigos() override { FCodigos = TEmpresasDisponiveis::TodasEmpresas(); }
};

} // namespace

// The current company checked, the list open.
ZINVO_SCREENSHOT(ComboEmpresaCheck, "empresa-check-combo")
{
    lookupEmpresasTela();
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Filtros"_s);
    auto* combo = new TCheckComboBox(tela.get());
    auto* helper = TCheckComboHelper::Criar<TComboEmpresaTela>(combo, u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s);
    helper->PreencherFiltroPadrao();
    auto* layout = new QFormLayout(tela.get());
    layout->addRow(u"Empresa:"_s, combo);
    tela->resize(380, 60);
    DepoisDeExibir(tela.get(), [t = tela.get(), combo] { FixarListaAberta(t, combo); });
    return tela;
}

// The lookup combo over two of the three companies.
ZINVO_SCREENSHOT(ComboEmpresaLookup, "empresa-lookup-combo")
{
    lookupEmpresasTela();
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Venda"_s);
    auto* combo = new TLookupComboBox(tela.get());
    TConfiguradorLookupComboBoxEmpresa::Executar(combo, QStringList{TelaEmpresaCentral, TelaEmpresaSerra}, ocComboListaFixa);
    combo->setValue(TelaEmpresaCentral);
    auto* layout = new QFormLayout(tela.get());
    layout->addRow(u"Empresa:"_s, combo);
    tela->resize(380, 60);
    DepoisDeExibir(tela.get(), [t = tela.get(), combo] { FixarListaAberta(t, combo); });
    return tela;
}
