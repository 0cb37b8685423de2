#pragma once

#include "data/CustomDataModule.h"

#include <QVariant>

class TField;

// Brazil's fixed row of the country register.
inline constexpr const char* PaisBrasilID = "279a5150-ce40-4bf4-bfca-fc7c48b1c992";

// The country register (provider "dspPais"), shared through the lookup registry.
class TDmPaisClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPaisClient(QObject* owner = nullptr);

    static QString BrasilID() { return QString::fromLatin1(PaisBrasilID); }

    void OpenLookups() override;
    // "Brasil" (exactly) gives Brazil's id without the dataset; another name the id of the row
    // of that name ignoring case, or null.
    QVariant SelecionarPais(const QString& Nome);
    // The same, registering a new country (pending in the dataset) when there is none.
    QString SelecionarOuCadastrarPais(const QString& Nome);

    TQueryDataSet* cdsPais = nullptr;
    TField *PAIS_ID, *NOME, *SIGLA_2, *SIGLA_3;
};
