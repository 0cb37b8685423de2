#pragma once

#include "data/CustomDataModule.h"
#include "registers/DadosTarefaEnviarEmail.h"

#include <QStringList>

#include <functional>
#include <memory>

class ITarefaEnviarEmail;
class TDmAnexo;
class TDmTarefaHistoricoDataClient;
class TDmUsuarioLookupDataClient;
class TField;
class TFormatadorNumeroTelefone;

// What a task's save tells the people concerned; the word it puts in the e-mail's subject.
enum class TTipoNotificacao { tnNenhuma, tnNovaTarefa, tnTarefaAtualizada, tnTarefaConcluida, tnTarefaReativada };
QString PalavraNotificacao(TTipoNotificacao Tipo);

// The tasks of the staff (provider "dspTarefa"), with their history and attachments as details.
// Every save writes a history entry describing what changed and prepares the e-mail to the
// responsible (and to the creator when someone else concludes or reactivates the task), which
// the editor sends once the save went through (EnviarEmail). The responsible opening a task
// for editing marks it seen at once. A task is deleted softly; a concluded one cannot be.
class TDmTarefaClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDTarefa = "{118573DF-B0F8-4D97-ACDD-0156FE707C5E}";
    static constexpr const char* PermissaoVerTarefasOutrosUsuarios = "{051FB115-6625-4414-96AE-066CC4640B1E}";
    static constexpr const char* PermissaoEditarTarefa = "{768FFE49-DFF3-47A2-A955-10A4E6865B38}";

    Q_INVOKABLE explicit TDmTarefaClient(QObject* owner = nullptr);
    ~TDmTarefaClient() override;

    // The client's tasks of those companies and of no company; no company: an empty list
    // without asking the server. Without "Ver tarefas de outros usuários" only the user's own.
    void AbrirTarefasPorPessoa(const QString& PessoaID, const QStringList& Empresas);
    // Sends the e-mail the last save prepared, once.
    void EnviarEmail();
    bool RefreshPersonalizado(const QString& ProviderName) override;
    bool PossuiRecursoCamposCustomizaveis() override { return true; }

    TDmTarefaHistoricoDataClient* Historico() const { return FHistorico; }
    TDmAnexo* Anexos() const { return FAnexos; }
    const std::shared_ptr<ITarefaEnviarEmail>& EmailEnvio() const { return FEmailEnvio; }
    void SetEmailEnvio(std::shared_ptr<ITarefaEnviarEmail> v) { FEmailEnvio = std::move(v); }
    bool FiltroMinhasTarefas() const { return FFiltroMinhasTarefas; }
    void SetFiltroMinhasTarefas(bool v) { FFiltroMinhasTarefas = v; }
    std::function<void(TDataSet&)> OnAfterOpen;

    // What the last save decided (for the editor and the tests).
    TTipoNotificacao Notificacao() const { return FNotificacao; }
    const TDadosTarefaEnviarEmail& DadosEmail() const { return *FDadosEmail; }
    // The change description gathered in the current editing session.
    QString& TextoHistorico() { return FTextoHistorico; }

    // The logged-in user's id.
    static QString UsuarioAtualID();

    TQueryDataSet* cdsTarefa = nullptr;
    TField *TAREFA_ID, *NUMERO, *CATEGORIA, *TITULO, *RESPONSAVEL_NOME, *PESSOA_NOME, *PESSOA_CPF, *RESPONSAVEL_ID,
        *VENCIMENTO, *CADASTRADO_POR, *CADASTRADO_EM, *CONCLUIDA_EM, *ABERTA, *PESSOA_ID, *ULTIMA_ATUALIZACAO, *EMPRESA_ID,
        *EMPRESA_NOME, *EXCLUIDO, *PESSOA_EMAIL, *PESSOA_TELEFONE_CELULAR, *PESSOA_TELEFONE, *PESSOA_TELEFONE_COMERCIAL,
        *CAMPOS_ADICIONAIS;

private:
    void criarCampos();
    void aposEditar();
    void antesDeGravar();
    void aposGravar();
    void prepararEmail();
    bool usuarioConhecido(const QString& UsuarioID);
    void inserirHistorico();

    bool FEmailEnviado = false;
    QString FTextoHistorico;
    TTipoNotificacao FNotificacao = TTipoNotificacao::tnNenhuma;
    QString FTextoConteudoHistorico;
    TDmTarefaHistoricoDataClient* FHistorico = nullptr;
    std::shared_ptr<ITarefaEnviarEmail> FEmailEnvio;
    bool FFiltroMinhasTarefas = false;
    TDmUsuarioLookupDataClient* FUsuarioLookup = nullptr;
    TDmAnexo* FAnexos = nullptr;
    std::unique_ptr<TDadosTarefaEnviarEmail> FDadosEmail;
    TFormatadorNumeroTelefone* FFormatadorTelefone = nullptr;
};
