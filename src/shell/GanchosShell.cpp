/*
 * Keeps the procedures of each step in one process-wide table without a lock, so calls from
 * different threads must not overlap.
 */
#include "shell/GanchosShell.h"

#include <QHash>
#include <QList>

namespace {

QHash<int, QList<std::function<void()>>>& ganchos()
{
    // Created on first use, so Adicionar also works during the initialisation of other static
    // objects.
    static QHash<int, QList<std::function<void()>>> g;
    return g;
}

} // namespace

void TGanchosShell::Adicionar(TGancho Gancho, std::function<void()> Procedimento)
{
    Q_ASSERT(Procedimento);
    ganchos()[Gancho].append(std::move(Procedimento));
}

void TGanchosShell::Executar(TGancho Gancho)
{
    // A copy: a procedure may add others while the step runs.
    const QList<std::function<void()>> procedimentos = ganchos().value(Gancho);
    for (const auto& p : procedimentos)
        p();
}

int TGanchosShell::Quantidade(TGancho Gancho) { return int(ganchos().value(Gancho).size()); }

void TGanchosShell::Limpar() { ganchos().clear(); }
