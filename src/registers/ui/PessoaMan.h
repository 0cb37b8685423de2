#pragma once

#include "forms/ui/FormBaseEditDx.h"

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TDateEditNulo;
class TDmCartaoCredito;
class TDmPessoaClient;
class TDmPessoaVendasRelacionadas;
class TDmVendedor;
class TFrameAnexoS3;
class TFrameImagemSelecao;
class TFrameLookupV2;
class TFrameSelecaoCliente;
class TGrid;
class TGridTableView;
class TLookupComboBox;
class TPesquisarCEP;
class TPessoaProdutoImpostoFrame;
class TTarefaFrame;
class TConfiguradorEditUsuarioSenha;

// "Pessoa Física" / "Pessoa Jurídica": the editor of one person with its roles — details and
// documents, additional data and last contacts, related sales, tags, cards and tax rules,
// contacts, system user and integration logins, attachments, tasks and airline codes. It
// adapts itself to the person's type and to a foreigner, fills the address from the postal
// code, copies the person to the clipboard and saves-and-adds a family member.
class TFormPessoaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoVerAbaUsuario = "{57E600EE-B3B3-4645-B2A1-7A6B6024CCD7}";
    static constexpr const char* PermissaoVerAbaFinanceiro = "{9943578E-72E3-4077-AFC9-A207F355762C}";
    static constexpr const char* PermissaoAnexoAdicionar = "{417F786A-963D-4E89-9A17-D1A0C2263163}";
    static constexpr const char* PermissaoAnexoRestaurar = "{20D597F1-BE35-4183-BB4F-D556CD5292E4}";
    static constexpr const char* PermissaoAnexoExcluir = "{55BC7E1F-2E17-4D28-8BE4-A0109820B4D8}";
    static constexpr const char* PermissaoAnexoExcluirDefinitivo = "{50CBC94E-4E95-46E3-8009-B604BD7EB26A}";
    static QString MensagemRemoverProprioAcesso()
    {
        return QStringLiteral("Não é possível remover seu próprio acesso.|Para remover seu acesso do sistema, solicite que outro usuário remova.");
    }

    // What higher subsystems supply; a missing one hides its group or column.
    // The stored-cards frame over the person's cards.
    static inline std::function<QWidget*(QWidget* Parent, TDmCartaoCredito* Cartoes)> CriarFrameCartoes;
    // Whether the service-invoice settings use pre-calculated taxes (shows "Reter IR", "Reter PIS/COFINS/CSLL").
    static inline std::function<bool()> UsaImpostosPreCalculados;
    // The integrations a user logs in to, as (id, caption), and the editor of one login.
    static inline std::function<QList<std::pair<QString, QString>>()> ListarIntegracoes;
    static inline std::function<void(TDmPessoaClient& Pessoa, const QString& IntegracaoID)> EditarLoginIntegracao;
    // Opens a sale by id in the sales module.
    static inline std::function<void(const QString& VendaID)> AbrirVenda;
    // The service invoices' check/cross display of a Boolean grid column ("Pagante", "Passageiro");
    // without it the column shows the same check and cross of its own.
    static inline std::function<void(class TGridColumn* Coluna)> ConfigurarColunaValido;

    Q_INVOKABLE explicit TFormPessoaMan(QWidget* parent = nullptr);
    ~TFormPessoaMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;
    TDmPessoaClient* Pessoa() const { return FPessoa; }

    // The clipboard text of "Copiar", from the editors' texts.
    QString TextoCopia() const;
    void Copiar();
    // Saves, then a new natural person in the same form with the family's address and phone.
    void OkFamilia();
    void AtualizarCEP();
    void EnviarWhatsApp();
    void NovaTarefa();
    // The check box "Esta pessoa é usuária do sistema" after the user's click.
    void UsuarioSistemaAlterado(bool Marcado);
    void AdicionarMarcador(const QString& MarcadorID);
    void EditarContato();
    void AbrirVendaSelecionada();
    // The age beside the birth date: "<n> anos", or empty without a date.
    QString TextoIdade() const;
    bool PessoaFisica() const;

    // --- parts of the window ----------------------------------------------------------------
    QWidget* TabDadosAdicionais = nullptr;
    QWidget* TabVendas = nullptr;
    QWidget* TabMarcadores = nullptr;
    QWidget* TabFinanceiro = nullptr;
    QWidget* TabContatos = nullptr;
    QWidget* TabUsuario = nullptr;
    QWidget* TabAnexos = nullptr;
    QWidget* TabTarefas = nullptr;
    QWidget* TabFornecedor = nullptr;

    QLabel* LabelCodigo = nullptr;
    QLineEdit* EditNome = nullptr;
    QLineEdit* EditRazaoSocial = nullptr;
    QLineEdit* EditCEP = nullptr;
    QAction* ActionCEP = nullptr;
    QLineEdit* EditEndereco = nullptr;
    QLineEdit* EditNumero = nullptr;
    QLineEdit* EditComplemento = nullptr;
    QLineEdit* EditBairro = nullptr;
    TFrameLookupV2* FrameCidade = nullptr;
    TFrameImagemSelecao* FrameImagem = nullptr;
    TDateEditNulo* EditNascimento = nullptr;
    QLabel* LabelNascimento = nullptr;
    QLabel* LabelIdade = nullptr;
    TLookupComboBox* ComboSexo = nullptr;
    QGroupBox* GroupPessoaFisica = nullptr;
    QLineEdit* EditCPF = nullptr;
    QLineEdit* EditRG = nullptr;
    QGroupBox* GroupPessoaJuridica = nullptr;
    QLineEdit* EditCNPJ = nullptr;
    QLineEdit* EditIE = nullptr;
    QLineEdit* EditIM = nullptr;
    QGroupBox* GroupPassaporte = nullptr;
    QLineEdit* EditPassaporte = nullptr;
    TDateEditNulo* EditValidadePassaporte = nullptr;
    QWidget* LayoutItemIdentificacaoFiscal = nullptr;
    QLineEdit* EditIdentificacaoFiscal = nullptr;
    QCheckBox* CheckEstrangeiro = nullptr;
    QGroupBox* GroupTelefones = nullptr;
    QLineEdit* EditTelefone = nullptr;
    QLineEdit* EditCelular = nullptr;
    QAction* ActionWhatsApp = nullptr;
    QLineEdit* EditTelefoneComercial = nullptr;
    QLineEdit* EditEmail = nullptr;
    QWidget* LayoutItemWebsite = nullptr;
    QLineEdit* EditWebsite = nullptr;
    QPlainTextEdit* MemoObservacoes = nullptr;
    QCheckBox* CheckCobrarTaxaBoleto = nullptr;
    TLookupComboBox* ComboVendedor = nullptr;
    QLabel* LabelCadastradoPor = nullptr;
    QLabel* LabelCadastradoEm = nullptr;

    QGroupBox* GroupDadosPessoaFisica = nullptr;
    TLookupComboBox* ComboEstadoCivil = nullptr;
    TFrameLookupV2* FrameLocalNascimento = nullptr;
    QLineEdit* EditOrgaoEmissor = nullptr;
    TDateEditNulo* EditDataEmissaoRG = nullptr;
    QLineEdit* EditCertidao = nullptr;
    QLineEdit* EditMae = nullptr;
    QGroupBox* GroupUltimosContatos = nullptr;
    QGroupBox* GroupRetencoes = nullptr;
    QCheckBox* CheckReterISS = nullptr;
    QCheckBox* CheckReterPIS = nullptr;
    QCheckBox* CheckReterIR = nullptr;

    TGrid* GridVendas = nullptr;
    TGridTableView* GridViewVendas = nullptr;
    TFrameLookupV2* FrameMarcador = nullptr;
    TGridTableView* GridViewMarcadores = nullptr;
    QGroupBox* GroupCartoes = nullptr;
    QGroupBox* GroupLeiKandir = nullptr;
    TPessoaProdutoImpostoFrame* FrameProdutoImposto = nullptr;
    TFrameSelecaoCliente* FrameAdicionarContato = nullptr;
    TGridTableView* GridViewContatos = nullptr;
    QCheckBox* CheckUsuarioSistema = nullptr;
    QGroupBox* GroupDadosAcesso = nullptr;
    QLineEdit* EditLogin = nullptr;
    QLineEdit* EditNovaSenha = nullptr;
    QGroupBox* GroupIntegracao = nullptr;
    QComboBox* ComboIntegracoes = nullptr;
    TGridTableView* GridViewIntegracoes = nullptr;
    TFrameAnexoS3* FrameAnexos = nullptr;
    TTarefaFrame* FrameTarefas = nullptr;
    QLineEdit* EditCodigoCiaAerea = nullptr;
    QLineEdit* EditNumeroCiaAerea = nullptr;

    QPushButton* ButtonCopiar = nullptr;
    QPushButton* ButtonOkFamilia = nullptr;
    QAction* ActionCopiar = nullptr;
    QAction* ActionOkFamilia = nullptr;

    TPesquisarCEP* PesquisaCEP() const { return FPesquisarCEP; }
    TDmPessoaVendasRelacionadas* VendasRelacionadas() const { return FVendas; }

    void ValidarEntradas() override;

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;
    void AtalhoSecreto() override;
    void closeEvent(QCloseEvent* event) override;
    void DoAfterShow() override;

private:
    void criarDetalhes();
    void criarDadosAdicionais();
    void criarAbas();
    QWidget* novaAba(const QString& Caption, const char* Nome);
    void vincular(QWidget* Editor, const QString& Campo);
    void vincularMascara(QLineEdit* Edit, const QString& Campo);
    void ajustarTipo();
    void ajustarEstrangeiro();
    void atualizarRotulos();
    void carregarVendedores();
    void abaAlterada(int Indice);
    void abrirDetalhe(TQueryDataSet* Detalhe);
    void mostrarUsuario();
    void mostrarVendas();
    bool usuarioLogado() const;

    TDmPessoaClient* FPessoa = nullptr;
    TDmVendedor* FVendedores = nullptr;
    TPesquisarCEP* FPesquisarCEP = nullptr;
    TDmPessoaVendasRelacionadas* FVendas = nullptr;
    TConfiguradorEditUsuarioSenha* FConfiguradorSenha = nullptr;
    class TClientDataSet* FListaSexo = nullptr;
    class TClientDataSet* FListaEstadoCivil = nullptr;
    class TClientDataSet* FListaVendedores = nullptr;
    class TDataSource* FDataSourceContatos = nullptr;
    class TDataSource* FDataSourceUsuario = nullptr;
    bool FAtualizandoUsuario = false;
    bool FTipoAjustado = false;
};
