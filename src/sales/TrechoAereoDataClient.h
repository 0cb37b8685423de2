#pragma once

#include "data/CustomDataModule.h"

#include <QDateTime>
#include <functional>

class TDmAeroporto;
class TField;

// The air segments of a sale's product lines. The owner checks a segment before it is changed or
// deleted and hears when the segments changed (the line's period follows them).
class TDmTrechoAereoClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmTrechoAereoClient(QObject* owner = nullptr);

    // Earliest departure and latest arrival of the segments in view; empty dates take no part,
    // and the answer is invalid when no segment has one.
    QDateTime MenorDataSaida();
    QDateTime MaiorDataChegada();
    // The airports registered on the fly while segments were posted are saved first; false when
    // the server refused one (its reconcile error reports why).
    bool AplicarAeroportosPendentes();
    // The shared airports lookup, reached on first need; null where the program has none.
    TDmAeroporto* AeroportoLookup();

    std::function<void()> OnValidarAlteracaoTrecho;
    std::function<void()> OnTrechoAlterado;
    std::function<void()> OnValidarExclusaoTrecho;

    TQueryDataSet* cds = nullptr;
    TField *TRECHO_AEREO_ID = nullptr, *VENDAS_PRODUTOS_ID = nullptr, *ORIGEM = nullptr, *DESTINO = nullptr,
           *SAIDA = nullptr, *CHEGADA = nullptr, *CODIGO_CIA_AEREA = nullptr, *VOO_NUMERO = nullptr, *CLASSE = nullptr,
           *AEROPORTO_ORIGEM = nullptr, *LOCAL_ORIGEM = nullptr, *AEROPORTO_DESTINO = nullptr, *LOCAL_DESTINO = nullptr;

private:
    void aeroportoAlterado(TField& Codigo, TField& Nome, TField& Local);
    void registrarAeroporto(const TField& Codigo);

    TDmAeroporto* FAeroportoLookup = nullptr;
};
