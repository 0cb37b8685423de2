/*
 * Gives a salesperson combo its own copy of the shared data and replaces that copy after each
 * refresh. configurar serves both the first fill and the later ones, and VendedorEscolhido
 * resolves the combo's key against the current copy.
 */
#include "sales/ui/ConfiguradorLookupComboBoxVendedor.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "data/UsuarioAtualIntf.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/DmVendedor.h"

TConfiguradorLookupComboBoxVendedor::TConfiguradorLookupComboBoxVendedor(TDisplayEmptyLookupComboBox* Combo)
    : QObject(Combo), FCombo(Combo)
{
    Q_ASSERT(Combo);
    // Has to run before the subscription, because it creates the FLookup whose provider name is
    // used there.
    configurar();
    TRefresher::Instance().AdicionarNotificacaoAposRefresh(FLookup->cds->ProviderName(), this,
                                                           [this](IRefreshDataModule&) { configurar(); });
}

TConfiguradorLookupComboBoxVendedor::~TConfiguradorLookupComboBoxVendedor()
{
    TRefresher::Instance().RemoverNotificacaoAposRefresh(this);
}

void TConfiguradorLookupComboBoxVendedor::configurar()
{
    if (!FCombo)
        return;
    TDmVendedor* compartilhado = GetLookup().Obter<TDmVendedor>();
    // The shared data is opened if needed before the copy is taken from it.
    if (!compartilhado->cds->Active())
        compartilhado->OpenLookups();
    // Kept until the end of the method, as the combo still lists this copy while the new one is
    // prepared.
    TDmVendedor* anterior = FLookup;
    FLookup = GetLookup().Copiar<TDmVendedor>(FCombo);
    FLookup->AdicionarDescricaoSituacao();
    // Read before the combo is set up again and reloaded, then put back, so a refresh does not
    // lose the choice.
    const QVariant valor = FCombo->Value();
    TConfiguradorLookupComboBox::Executar(FCombo, FLookup->cds, ocComboListaFixa);
    FCombo->Recarregar();
    if (!valor.isNull())
        FCombo->setValue(valor);
    // The combo listed the old copy until now.
    delete anterior;
}

QString TConfiguradorLookupComboBoxVendedor::VendedorEscolhido() const
{
    if (!FCombo || !FLookup)
        return {};
    const QVariant chave = FCombo->Value();
    // A null key and an empty text both count as no choice.
    if (chave.isNull() || chave.toString().isEmpty())
        return {};
    TQueryDataSet& ds = *FLookup->cds;
    // Locate moves the copy to the chosen row, and VENDEDOR_ID is then read from that row; a key
    // not found gives an empty result.
    if (!ds.Active() || !ds.Locate(FCombo->Properties().KeyFieldName, chave))
        return {};
    return FLookup->VENDEDOR_ID->AsString();
}

QString TConfiguradorLookupComboBoxVendedor::UsuarioAtual()
{
    // As the settings hold it, else as the session tells.
    if (const QString id = GetParamManager().UserID().toString(); !id.isEmpty())
        return id;
    if (auto usuario = TAppRegistry::Instance().TryGet<IUsuarioAtual>(QString::fromLatin1(IUsuarioAtual::IID)))
        return usuario->Dados().ID;
    return {};
}

void TConfiguradorLookupComboBoxVendedor::PreencherFiltroPadrao(bool ConsultaOutrosVendedores)
{
    if (!FCombo)
        return;
    // Users who may consult others keep the combo's present value; for the rest it is locked on
    // their own id.
    FCombo->setEnabled(ConsultaOutrosVendedores);
    if (!ConsultaOutrosVendedores)
        FCombo->setValue(UsuarioAtual());
}
