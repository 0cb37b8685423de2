#pragma once

#include <QString>

class TDmTarefaClient;
class TField;

// The automatic history texts of a task: what changed in the task, or in one of its
// attachments, in Portuguese, each piece with its own spaces.
class TTextoHistoricoTarefa
{
public:
    // The task's change texts, or (Anexo) those of the attachment about to be posted.
    static QString HistoricoDeAlteracoes(TDmTarefaClient& Tarefa, bool Anexo);
    // The final deletion of the current attachment.
    static QString HistoricoDeExclusaoDeAnexo(TDmTarefaClient& Tarefa);

    // " '<label>' alterado de '<old>' para '<new>' ".
    static QString TextoAlteracao(const QString& Rotulo, const QString& De, const QString& Para);

private:
    TTextoHistoricoTarefa(TDmTarefaClient& Tarefa, bool Anexo) : FTarefa(Tarefa), FAnexo(Anexo) {}
    void historicoTarefa();
    void historicoAnexo();
    void adicionarSeAlterado(const TField& Campo, const QString& Prefixo = QString());
    static QString textoValor(const TField& Campo, const QVariant& Valor);

    TDmTarefaClient& FTarefa;
    bool FAnexo;
    QString FTextoHistorico;
};
