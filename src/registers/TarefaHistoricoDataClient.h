#pragma once

#include "data/CustomDataModule.h"
#include "registers/HistoricoTarefa.h"

#include <memory>
#include <vector>

class TField;

// The history of a task (provider "dspTarefaHistorico"), a detail of the task, newest entry
// first. Each entry holds a text typed by a user, an automatic change description, or both;
// ListaHistoricos lists them one item each, as the editor shows them.
class TDmTarefaHistoricoDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmTarefaHistoricoDataClient(QObject* owner = nullptr);
    ~TDmTarefaHistoricoDataClient() override;

    // Puts the change description into the pending entry (a new one unless one is being
    // inserted), without posting.
    void InserirHistoricoAlteracoes(const QString& Texto);
    // The same for a typed text, then posts the entry.
    void InserirTexto(const QString& Texto);

    const std::vector<std::unique_ptr<THistorico>>& ListaHistoricos() const { return FListaHistoricos; }
    // Rebuilds ListaHistoricos from the rows held (done after every open).
    void MontarListaHistoricos();

    TQueryDataSet* cdsTarefaHistorico = nullptr;
    TField *TAREFA_HISTORICO_ID, *TAREFA_ID, *DATA_HORA, *PESSOA_ID, *PESSOA_NOME, *TEXTO, *HISTORICO;

private:
    void inserir();

    std::vector<std::unique_ptr<THistorico>> FListaHistoricos;
};
