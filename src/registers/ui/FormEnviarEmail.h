#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QString>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolBar;
class TDataSet;
class TEditorHTML;
class TEnviadorEmailCliente;
class TVisualModule;

// "Enviar E-mail": recipients, the sender's name and address, a subject, an HTML body and
// attached files, sent over SMTP by a TEnviadorEmailCliente with its progress and log; what
// failed stays in the recipients grid and may be sent again. Closing is refused while a send
// runs.
class TFormEnviarEmail : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormEnviarEmail(QWidget* owner = nullptr);
    // The recipients of a dataset: the rows with an address not yet present (letter case ignored).
    TFormEnviarEmail(QWidget* owner, const QString& AEmailField, const QString& ANomeField, TDataSet* ADataSet);
    ~TFormEnviarEmail() override;

    // The form on the dataset's recipients, modal.
    static void Executar(TDataSet* ADataSet, const QString& ANomeField, const QString& AEmailField);

    // The person search of the "Adicionar:" line, installed by the persons register: it makes
    // the widget and calls AdicionarDestinatario for the person chosen. Without one the line is a
    // plain address field.
    using TSeletorPessoa = std::function<QWidget*(TFormEnviarEmail& Form, QWidget* Parent)>;
    static void SetSeletorPessoa(TSeletorPessoa Seletor);

    QString Assunto() const;
    void SetAssunto(const QString& Valor);
    // The HTML of the body (the "HTML" tab); setting it loads it into the editor.
    QString Texto() const;
    void SetTexto(const QString& Valor);
    QString RemetenteNome() const;
    void SetRemetenteNome(const QString& Valor);
    bool CopiaRemetente() const { return FCopiaRemetente; }
    void SetCopiaRemetente(bool Valor) { FCopiaRemetente = Valor; }
    bool TextoIndividual() const { return FTextoIndividual; }
    void SetTextoIndividual(bool Valor);
    bool Enviado() const { return FEnviado; }
    bool FecharAposEnvio() const { return FFecharAposEnvio; }
    void SetFecharAposEnvio(bool Valor) { FFecharAposEnvio = Valor; }
    QString Descricao() const { return FDescricao; }
    void SetDescricao(const QString& Valor) { FDescricao = Valor; }
    QString Origem() const { return FOrigem; }
    void SetOrigem(const QString& Valor) { FOrigem = Valor; }
    // Whose export permission governs copying the addresses; may be null.
    TVisualModule* Module() const { return FModule; }
    void SetModule(TVisualModule* Valor) { FModule = Valor; }
    bool Enviando() const { return FEnviando; }

    // A row unless one holds exactly that address.
    void AdicionarDestinatario(const QString& Endereco, const QString& Nome, const QString& Texto = QString());
    // An attachment row (name, "%d KB", path); shows the attachments.
    void Anexar(const QString& Arquivo);
    int QuantidadeDestinatarios() const;
    QString EmailDestinatario(int Linha) const;
    QStringList Anexos() const;

    // The actions (also on the tool bar).
    void Enviar();
    void SalvarArquivo(const QString& Arquivo);
    void AbrirArquivo(const QString& Arquivo);
    void CopiarEnderecos();
    void CancelarEnvio();

    QAction* ActionEnviar() const { return FActionEnviar; }
    QAction* ActionSalvarArquivo() const { return FActionSalvarArquivo; }
    QAction* ActionAnexar() const { return FActionAnexar; }
    QAction* ActionAbrirArquivo() const { return FActionAbrirArquivo; }
    QAction* ActionCopiar() const { return FActionCopiar; }
    QAction* ActionCancelarEnvio() const { return FActionCancelarEnvio; }
    QLineEdit* EditNome() const { return FEditNome; }
    QLineEdit* EditEndereco() const { return FEditEndereco; }
    QLineEdit* EditAssunto() const { return FEditAssunto; }
    QTableWidget* GridDestinatarios() const { return FGridDestinatarios; }
    QTableWidget* GridAnexos() const { return FGridAnexos; }
    TEditorHTML* Browser() const { return FBrowser; }
    QPlainTextEdit* MemoTexto() const { return FMemoTexto; }
    QPlainTextEdit* MemoLog() const { return FMemoLog; }
    QTabWidget* PaginasEditor() const { return FPaginasEditor; }
    QGroupBox* GroupProgresso() const { return FGroupProgresso; }
    QLabel* LabelProgresso() const { return FLabelProgresso; }
    QProgressBar* Progresso() const { return FProgresso; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void criarTela();
    void carregarDataSet(const QString& CampoEmail, const QString& CampoNome, TDataSet& DataSet);
    void browserParaMemo();
    void memoParaBrowser();
    void mostrarTextoIndividual();
    QString prepararHTML(TEnviadorEmailCliente& Enviador);
    QString htmlIndividual(int Linha);
    void fimEnvio(TEnviadorEmailCliente* Enviador);
    void removerDestinatario(const QString& Endereco);
    void finalizarEdicao();
    void anexarComDialogo();
    void salvarComDialogo();
    void abrirComDialogo();
    void incluirLinha();
    void excluirSelecionados();

    QLineEdit* FEditNome = nullptr;
    QLineEdit* FEditEndereco = nullptr;
    QWidget* FComboAdicionar = nullptr;
    QTableWidget* FGridDestinatarios = nullptr;
    QToolBar* FBarra = nullptr;
    QLineEdit* FEditAssunto = nullptr;
    QTabWidget* FPaginasEditor = nullptr;
    TEditorHTML* FBrowser = nullptr;
    QPlainTextEdit* FMemoTexto = nullptr;
    QPlainTextEdit* FDBMemoTexto = nullptr;
    QWidget* FTabTexto = nullptr;
    QLabel* FLabelAnexos = nullptr;
    QTableWidget* FGridAnexos = nullptr;
    QGroupBox* FGroupProgresso = nullptr;
    QLabel* FLabelProgresso = nullptr;
    QProgressBar* FProgresso = nullptr;
    QPushButton* FButtonCancelar = nullptr;
    QPlainTextEdit* FMemoLog = nullptr;
    QAction* FActionEnviar = nullptr;
    QAction* FActionSalvarArquivo = nullptr;
    QAction* FActionAnexar = nullptr;
    QAction* FActionAbrirArquivo = nullptr;
    QAction* FActionCopiar = nullptr;
    QAction* FActionCancelarEnvio = nullptr;

    bool FCopiaRemetente = false;
    bool FTextoIndividual = false;
    bool FEnviado = false;
    bool FFecharAposEnvio = false;
    QString FDescricao;
    QString FOrigem;
    TVisualModule* FModule = nullptr;
    bool FCancelar = false;
    bool FEnviando = false;
    bool FConfirmar = true;
    bool FCarregandoTexto = false;
};
