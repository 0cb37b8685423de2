#pragma once

#include "forms/ui/Frame.h"

#include <memory>

class QAction;
class QToolBar;
class TDmTarefaClient;
class TGrid;
class TGridTableView;

// The tasks tab of the person editor: the person's tasks of the companies the user may see,
// coloured as in the task list, with new, edit and (soft) delete.
class TTarefaFrame : public TFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTarefaFrame(QWidget* parent = nullptr);
    ~TTarefaFrame() override;

    QString PessoaID() const { return FPessoaID; }
    void SetPessoaID(const QString& v) { FPessoaID = v; }
    QString PessoaNome() const { return FPessoaNome; }
    void SetPessoaNome(const QString& v) { FPessoaNome = v; }
    TDmTarefaClient* Tarefa() const { return FTarefa.get(); }

    void AbrirTarefasPessoa();
    void Novo();
    void Editar();
    // Asks, then marks every selected task deleted and saves them in one call.
    void Excluir();
    void AtualizarActions();

    TGrid* GridTarefas = nullptr;
    TGridTableView* GridView = nullptr;
    QToolBar* BarraFerramentas = nullptr;
    QAction* ActionNovo = nullptr;
    QAction* ActionEditar = nullptr;
    QAction* ActionExcluir = nullptr;

private:
    void executar(const std::function<void()>& acao);

    std::unique_ptr<TDmTarefaClient> FTarefa;
    QString FPessoaID;
    QString FPessoaNome;
};
