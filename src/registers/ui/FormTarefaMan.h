#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QTextEdit;
class QTimeEdit;
class QToolButton;
class TCustomDataSource;
class TDateEditNulo;
class TDisplayEmptyLookupComboBox;
class TDmTarefaClient;
class TFrameAnexoS3;
class TFrameLookupV2;
class TFrameSelecaoCliente;
class TLookupComboBox;
class TParamManager;

// "Tarefa": title, category, responsible, client, due date and time, a text for the history,
// the conclusion mark and the company; the client's contacts (e-mail opens the compose form,
// the mobile number WhatsApp); the history, typed texts only or with the change descriptions;
// the attachments. After a save the task's e-mail goes out.
class TFormTarefaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormTarefaMan(QWidget* parent = nullptr);
    ~TFormTarefaMan() override;

    // Per user, on the server: whether the history shows the change descriptions.
    static QString ParamMostrarDetalhesHistorico() { return QStringLiteral("MostrarDetalhesHistorico"); }
    static void RegistrarParametros(TParamManager& Params);

    static constexpr const char* PermissaoAdicionarAnexos = "{5F8F6B33-ED2B-43E9-ACD6-AF5F99B09A5E}";
    static constexpr const char* PermissaoRestaurarAnexos = "{65587DF4-AC3A-452F-8DC9-5DE5CC542890}";
    static constexpr const char* PermissaoExcluirAnexos = "{B4D0A1C5-F823-4F7F-9B60-6F5FD1299E46}";
    static constexpr const char* PermissaoExcluirAnexosDefinitivamente = "{6120D7C1-8C1C-4196-9D8F-2C98EFB5C423}";

    void SetDataSet(TQueryDataSet* ADataSet) override;
    TDmTarefaClient* Tarefa() const { return FTarefa; }

    // The history shows what the setting says; the button flips and stores it.
    void AplicarDetalhesHistorico();
    void AlternarDetalhesHistorico();
    // The client's phones and CPF from the person register, then the contact rows.
    void AtualizarDadosPessoa();
    void AtualizarContatos();
    // The companies the combo offers (the entry for all companies counts).
    int QuantidadeOpcoesEmpresa() const { return FOpcoesEmpresa; }
    void AbrirWhatsApp();
    void AbrirEmail();

    QLabel* LabelNumero = nullptr;
    QLineEdit* EditTitulo = nullptr;
    TFrameLookupV2* FrameLookupCategoria = nullptr;
    TLookupComboBox* ComboResponsavel = nullptr;
    TFrameSelecaoCliente* FramePessoa = nullptr;
    TDateEditNulo* DateEditVencimento = nullptr;
    QTimeEdit* TimeEditVencimento = nullptr;
    QTextEdit* MemoTexto = nullptr;
    QCheckBox* cbConcluida = nullptr;
    TDisplayEmptyLookupComboBox* ComboEmpresa = nullptr;
    QGroupBox* GroupContato = nullptr;
    QLabel* LabelEmail = nullptr;
    QLineEdit* EditMaskTelefone = nullptr;
    QLineEdit* EditMaskTelefoneCelular = nullptr;
    QLineEdit* EditMaskTelefoneComercial = nullptr;
    QLineEdit* EditCPF = nullptr;
    QAction* ActionWhatsApp = nullptr;
    QListView* GridHistorico = nullptr;
    QToolButton* FMostrarDetalhes = nullptr;
    QWidget* TabAnexos = nullptr;
    TFrameAnexoS3* FrameAnexos = nullptr;
    TCustomDataSource* FCustomDataSource = nullptr;

protected:
    void ValidarEntradas() override;
    void BeforePost() override;
    void GravarAlteracoes() override;
    void showEvent(QShowEvent* event) override;
    void DoAfterShow() override;

private:
    void configurarEmpresa();
    void aoMostrarAba(int indice);

    TDmTarefaClient* FTarefa = nullptr;
    QFormLayout* FLayoutContato = nullptr;
    int FOpcoesEmpresa = 0;
    bool FPessoaConfigurada = false;
};
