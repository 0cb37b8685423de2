#pragma once

#include "data/CustomDataModule.h"

#include <QDateTime>
#include <functional>

class TField;

// The air segments of a sale's product lines. The owner checks a segment before it is changed or
// deleted and hears when the segments changed (the line's period follows them).
class TDmTrechoAereoClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmTrechoAereoClient(QObject* owner = nullptr);

    // Earliest departure and latest arrival of the segments in view; invalid without segments.
    QDateTime MenorDataSaida();
    QDateTime MaiorDataChegada();

    std::function<void()> OnValidarAlteracaoTrecho;
    std::function<void()> OnTrechoAlterado;
    std::function<void()> OnValidarExclusaoTrecho;

    TQueryDataSet* cds = nullptr;
    TField *TRECHO_AEREO_ID = nullptr, *VENDAS_PRODUTOS_ID = nullptr, *ORIGEM = nullptr, *DESTINO = nullptr,
           *SAIDA = nullptr, *CHEGADA = nullptr, *CODIGO_CIA_AEREA = nullptr, *VOO_NUMERO = nullptr;
};
