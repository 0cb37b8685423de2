#pragma once

#include "shell/DataSnapServiceIntf.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class IApplyDataSet;

// What one apply leaves for the next: the call whose answer never came, which is sent again,
// exactly, before any later change (the server answers a committed call again without applying
// it), and the answers that came at last for calls whose datasets have not taken them yet.
class TEstadoApply
{
public:
    struct TPendente
    {
        QString Chave;
        int MaxErrors = 0;
        std::vector<TDelta> Deltas;
        // The datasets that sent each delta; only looked at within the same top-level call.
        QList<IApplyDataSet*> DataSets;
        quint64 Chamada = 0;
    };

    TEstadoApply();

    // A new key per sent call; empty sends none (and nothing is remembered).
    std::function<QString()> NovaChave;

    // Each top-level apply (with its repetitions after a lost answer) is one call.
    void NovaChamada() { ++FChamada; }
    quint64 Chamada() const { return FChamada; }

    const std::optional<TPendente>& Pendente() const { return FPendente; }
    void SetPendente(TPendente p) { FPendente = std::move(p); }
    void LimparPendente() { FPendente.reset(); }

    // The answer of a call that saved everything, kept for its datasets (the last few calls).
    void Confirmar(const QString& Chave, std::vector<TApplyUpdatesResult> Resultados);
    // The answer for delta Indice of that call; null when unknown.
    const TApplyUpdatesResult* Confirmado(const QString& Chave, int Indice) const;

private:
    static constexpr size_t MaxConfirmados = 16;

    struct TConfirmado
    {
        QString Chave;
        std::vector<TApplyUpdatesResult> Resultados;
    };

    std::optional<TPendente> FPendente;
    std::deque<TConfirmado> FConfirmados;
    quint64 FChamada = 0;
};
