#pragma once

#include "data/CustomDataModule.h"

#include <QVariant>

#include <memory>

class TDmPaisClient;
class TField;
class TIndiceTexto;

// The state register (provider "dspEstados"), shared through the lookup registry. New states are
// registered through the shared country lookup.
class TDmEstadoClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEstadoClient(QObject* owner = nullptr);
    ~TDmEstadoClient() override;

    void OpenLookups() override;
    // The row of that abbreviation and country name, ignoring case; null when none.
    QVariant SelecionarEstado(const QString& Sigla, const QString& Pais);
    // The same, registering the state (named after its abbreviation) and, when needed, the
    // country; the new rows stay pending in the lookups.
    QString SelecionarOuCadastrarEstado(const QString& Sigla, const QString& Pais);
    // The first state of that abbreviation, in dataset order, whatever its country; null when none.
    QVariant UFIDPorSigla(const QString& Sigla);

    // The shared country lookup, taken on first use unless given.
    TDmPaisClient* PaisLookup();
    void setPaisLookup(TDmPaisClient* v) { FPaisLookup = v; }

    TQueryDataSet* cdsEstado = nullptr;
    TField *ESTADO_ID, *PAIS_ID, *SIGLA, *NOME, *PAIS;

private:
    TDmPaisClient* FPaisLookup = nullptr;
    // The states by SIGLA, with ESTADO_ID: each typed city asks for its state.
    std::unique_ptr<TIndiceTexto> FIndiceSiglas;
};
