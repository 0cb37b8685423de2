#pragma once

#include "data/CustomDataModule.h"
#include "forms/DecimalFixo.h"
#include "platform/Currency.h"

#include <optional>

class TField;

// The currencies (provider "dspMoeda") with their latest exchange rate, and the rate history of
// the current one (detail "dspMoedaCambio"). The shared lookup holds the active currencies only,
// active ones first by name. Rates are exact decimals of six places: the amount of national
// currency one unit buys.
class TDmMoedaClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDMoeda = "{1EB6FC40-59F4-4FE1-A11E-5D0EA133D18C}";
    static constexpr const char* IndexAtivasDescricao = "IndexAtivasDescricao";
    static constexpr int CasasCambio = 6;
    // Conversion factors between two currencies keep four places.
    static constexpr int CasasFator = 4;

    Q_INVOKABLE explicit TDmMoedaClient(QObject* owner = nullptr);

    void OpenLookups() override;

    // The currency's latest rate; empty when it has none. An unknown code raises the dataset's
    // not-found error.
    std::optional<TDecimalFixo> ObterUltimoValorCambio(const QString& Moeda);
    // The factor that turns an amount in MoedaB into MoedaA (amount in A = amount in B x factor):
    // B's rate over A's, rounded half away from zero to four places; empty when either rate is
    // empty or zero.
    std::optional<TDecimalFixo> ObterUltimoValorCambio(const QString& MoedaA, const QString& MoedaB);
    bool IsMoedaAtiva(const QString& Codigo);
    // The symbol; empty for an absent code.
    QString ObterSimboloMoeda(const QString& Codigo);
    // A new rate for the current currency: a history row now and the currency's latest rate,
    // both posted; nothing when it equals the latest rate. The caller applies the changes.
    void AtualizarCambio(Currency Valor);
    void AtualizarCambio(const TDecimalFixo& Valor);
    // The named index as the dataset's order (active first, then by name).
    void UsarIndexAtivasDescricao();

    TQueryDataSet* cdsMoeda = nullptr;
    TField *CODIGO, *DESCRICAO, *SIMBOLO, *ATIVA, *DATA_CAMBIO, *VALOR_CAMBIO;
    TQueryDataSet* cdsMoedaCambio = nullptr;
    TField *MOEDA_CAMBIO_ID, *CAMBIO_MOEDA, *CAMBIO_DATA_CAMBIO, *CAMBIO_VALOR;
};
