/*
 * Edits the exchange rate and amount of one boleto directly in the caller's finance module.
 * SetDataSet ties the two inputs to its fields, and IniciarEdicao then replaces the stored rate if
 * a newer one can be found.
 */
#include "billing/ui/FormBoletoCambioMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/MoedaDataClient.h"
#include "forms/DecimalFixo.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <cmath>

using namespace Qt::StringLiterals;

TFormBoletoCambioMan::TFormBoletoCambioMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormBoletoCambioMan"_s);
    setWindowTitle(u"Câmbio Boleto"_s);
    SetMostrarExcluirRestaurar(false);
    SetCloseDetails(false);
    QWidget* area = dxLayoutControlDetalhes();
    FEditCambio = new TCurrencyEdit(area);
    FEditCambio->setObjectName(u"EditCambio"_s);
    FEditCambio->setFormato(TFormatoNumero::Cambio());
    FEditValor = new TCurrencyEdit(area);
    FEditValor->setObjectName(u"EditValor"_s);
    FEditValor->setFormato(TFormatoNumero::Moeda());
    LayoutDetalhes()->addRow(u"Câmbio:"_s, FEditCambio);
    LayoutDetalhes()->addRow(u"Valor:"_s, FEditValor);
    resize(300, 150);
}

void TFormBoletoCambioMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // Both bindings are made together, so testing one is enough; a second call must not bind the
    // inputs twice.
    if (!TDataBinding::De(FEditCambio)) {
        new TDataBinding(FEditCambio, DataSource(), u"BOLETO_CAMBIO"_s);
        new TDataBinding(FEditValor, DataSource(), u"BOLETO_VALOR"_s);
    }
}

void TFormBoletoCambioMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    auto* financeiro = qobject_cast<TDmFinanceiro*>(DataModule());
    // Null when the data module is not a TDmFinanceiro; the stored rate then stays.
    if (!financeiro)
        return;
    // The latest rate of the entry's currency; an inactive currency or one without a rate keeps
    // the stored rate.
    TDmMoedaClient& moedas = *GetLookup().Obter<TDmMoedaClient>();
    const QString moeda = financeiro->MOEDA->AsString().trimmed();
    if (!moedas.cdsMoeda->Active() || !moedas.cdsMoeda->Locate(u"CODIGO"_s, moeda))
        return;
    // The rate is a whole number of units with a count of decimal places: 54321 units with 4
    // places give 54321 / 10^4 = 5.4321. A rate of zero is treated like a missing one.
    if (const auto cambio = moedas.ObterUltimoValorCambio(moeda); cambio && !cambio->isZero())
        financeiro->BOLETO_CAMBIO->setAsFloat(double(cambio->unidades()) / std::pow(10.0, cambio->casas()));
}

// Works on the module passed in, not on a copy, so the edited values are found there afterwards.
bool TFormBoletoCambioMan::EditarCambioBoleto(TDmFinanceiro& Financeiro)
{
    return Editar<TFormBoletoCambioMan>(static_cast<TCustomDM*>(&Financeiro), false);
}
