/*
 * Declares the editing form for a single service invoice, with the invoice's data held outside the
 * form in a data module reached through one pointer. Commands are public methods, so they run
 * without a click, and the questions they need answered go through replaceable function members.
 * Most widgets are public pointers that start null, which lets outside code inspect them once they
 * have been built. The loading and saving steps are overrides of the base form's virtual methods,
 * so the base class's flow reaches this form through them.
 */
#pragma once

#include "forms/ui/FormBaseEditDx.h"
#include "invoices/NotaFiscalInfo.h"

#include <functional>

// Pointers and references need only these names, which keeps the widget headers out of here; code
// that uses a member of one of these types must include its full definition.
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TDateEditNulo;
class TDmNotaFiscal;
class TFrameSelecaoCliente;
class TGrid;
class TGridTableView;
class TLookupComboBox;

// "Nota Fiscal": one service invoice (taker, items, taxes) and what is done to it alone: the
// printed invoice or the RPS, a manual NFS-e issue, the issued NFS-e's XML, PDF and gateway data,
// and the cancellation by the route that applies (locally, at the gateway or at the city).
class TFormNotaFiscalMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    // Q_INVOKABLE on the constructor lets Qt's meta-object system create the form through
    // QMetaObject::newInstance, without the caller naming the class at compile time.
    Q_INVOKABLE explicit TFormNotaFiscalMan(QWidget* parent = nullptr);
    ~TFormNotaFiscalMan() override;

    // Takes the base module type to match the virtual method, whereas this form works with the
    // narrower TDmNotaFiscal.
    void SetDataModule(TCustomDM* ADataModule) override;
    // Null until a module has been assigned, so callers that may run earlier must check it.
    TDmNotaFiscal* NotaFiscal() const { return FNotaFiscal; }
    TTipoNF TipoNF() const { return FTipoNF; }
    bool PermitirEdicaoArquivo() const { return FPermitirEdicaoArquivo; }

    // The rules of what shows for the current invoice and route.
    void AtualizarVisibilidade();
    // "Utilizar do Cadastro" (true) or "Preencher Manualmente".
    void SelecionarTomadorCadastro(bool Cadastro);
    void EstrangeiroAlterado();

    // The actions (the tests call them as the buttons do).
    void ActionImprimirExecute();
    // These are ordinary methods, not slots: connect them by member pointer or lambda, since a
    // lookup by name through the meta-object does not find them.
    void ActionImprimirRPSExecute();
    void ActionEmissaoManualExecute();
    void ActionCancelarNFExecute();
    void ActionXMLExecute();
    void ActionPDFExecute();
    void ActionDownloadJSONExecute();
    void ActionExibirEditorExecute();
    void AbrirVenda();
    // The items' navigator.
    void NovoItem();
    void ExcluirItem();
    void GravarItem();
    void CancelarItem();

    // The question of a local cancellation.
    static QString TextoCancelamentoLocal();

    // Where addresses are opened (the browser unless replaced).
    static inline std::function<void(const QString& URL)> AbrirEndereco;
    // What the user is asked; unset, the dialogs of the program.
    std::function<QString()> EscolherArquivoXML;
    // Unlike AbrirEndereco, which is static and therefore shared by all instances, these belong to
    // one form. Calling an empty std::function throws std::bad_function_call, so each must be
    // tested before use.
    std::function<QString()> EscolherPasta;
    // The text travels through the reference, leaving the bool to report the outcome separately
    // from an empty text.
    std::function<bool(QString& Numero)> InformarNumeroNFSe;
    std::function<bool(QString& Motivo)> InformarMotivoCancelamento;
    // Receives a reference, so an invoice module must exist before the call.
    std::function<void(TDmNotaFiscal& NF)> ImprimirNota;
    std::function<void(TDmNotaFiscal& NF)> VisualizarRPS;

    QTabWidget* Paginas() const { return cxPageControl(); }
    // The widget pointers from here on have null defaults, so code that can run before the pages
    // are built must not dereference them.
    QWidget* TabObservacoes = nullptr;
    QWidget* TabCVC = nullptr;
    QWidget* TabNFSe = nullptr;
    QWidget* TabTributacoes = nullptr;
    QLabel* LabelNumero = nullptr;
    QLineEdit* EditNumero = nullptr;
    QLineEdit* EditSerie = nullptr;
    QLineEdit* EditNaturezaOperacao = nullptr;
    QLineEdit* EditCFOP = nullptr;
    TDateEditNulo* EditDataEmissao = nullptr;
    QWidget* LinhaVenda = nullptr;
    QLabel* LabelVendaNumero = nullptr;
    QLabel* LabelSituacao = nullptr;
    QGroupBox* GrupoTomador = nullptr;
    QRadioButton* RadioCadastro = nullptr;
    QRadioButton* RadioManual = nullptr;
    TFrameSelecaoCliente* FramePessoa = nullptr;
    QWidget* LinhaPessoa = nullptr;
    QWidget* LinhaNome = nullptr;
    QLineEdit* EditNome = nullptr;
    QCheckBox* CheckEstrangeiro = nullptr;
    QLineEdit *EditEndereco = nullptr, *EditEnderecoNumero = nullptr, *EditComplemento = nullptr, *EditBairro = nullptr,
              *EditCEP = nullptr, *EditCPFCNPJ = nullptr, *EditInscricaoEstadual = nullptr,
              *EditInscricaoMunicipal = nullptr, *EditDocumentoEstrangeiro = nullptr, *EditTelefone = nullptr,
              *EditEmail = nullptr;
    TLookupComboBox* ComboCidade = nullptr;
    // Hiding a parent widget in Qt also hides its children, so a row can be shown or hidden as a
    // unit, apart from the editor pointers above.
    QWidget *LinhaCPFCNPJ = nullptr, *LinhaInscricaoEstadual = nullptr, *LinhaInscricaoMunicipal = nullptr,
            *LinhaDocumentoEstrangeiro = nullptr;
    TGrid* GridItens = nullptr;
    TGridTableView* GridViewItens = nullptr;
    QPushButton *ButtonNovoItem = nullptr, *ButtonExcluirItem = nullptr, *ButtonGravarItem = nullptr,
                *ButtonCancelarItem = nullptr;
    QLabel* LabelCadastradoPor = nullptr;
    QLabel* LabelCadastradoEm = nullptr;
    QLabel* LabelImpressaEm = nullptr;
    QLabel* LabelImpressaEmValor = nullptr;
    QPlainTextEdit* MemoObservacoes = nullptr;
    QPlainTextEdit* MemoCVC = nullptr;
    QLabel *LabelLote = nullptr, *LabelProcessadaEm = nullptr, *LabelNumeroNFSe = nullptr,
           *LabelCodigoVerificacao = nullptr, *LabelProtocolo = nullptr;
    QPlainTextEdit* MemoErros = nullptr;
    QPushButton* ButtonEmissaoManual = nullptr;
    QGroupBox* GrupoENotas = nullptr;
    QLabel* LabelEmpresaENotas = nullptr;
    QLabel* LabelNotaENotas = nullptr;
    QGroupBox* GrupoDownload = nullptr;
    QLabel* LabelDownloadPDF = nullptr;
    QLabel* LabelDownloadXML = nullptr;
    QLabel* LabelDownloadJSON = nullptr;
    QCheckBox *CheckReterISS = nullptr, *CheckReterIR = nullptr, *CheckReterPisCofinsCsll = nullptr;
    TGrid* GridImpostos = nullptr;
    TGridTableView* GridViewImpostos = nullptr;
    QLabel* LabelEmissaoManual = nullptr;
    QPushButton* ButtonImprimir = nullptr;
    QPushButton* ButtonImprimirRPS = nullptr;
    QPushButton* ButtonCancelarNF = nullptr;
    QPushButton* ButtonExportar = nullptr;
    // The QAction objects are distinct from the Execute methods of similar name;
    // ActionDownloadJSONExecute has no QAction member here.
    QAction* ActionImprimir = nullptr;
    QAction* ActionImprimirRPS = nullptr;
    QAction* ActionEmissaoManual = nullptr;
    QAction* ActionCancelarNF = nullptr;
    QAction* ActionXML = nullptr;
    QAction* ActionPDF = nullptr;
    QAction* ActionExibirEditor = nullptr;

protected:
    void IniciarInclusao() override;
    void IniciarEdicao() override;
    // Alone among these overrides it returns a result; the others are void and cannot report
    // failure by return value.
    bool AplicarAlteracoes() override;
    void BeforePost() override;
    void ConfigurarEdicao() override;

private:
    void criarDetalhes();
    void criarPaginas();
    void criarRodape();
    void vincular();
    void preparar(bool Nova);
    void atualizarRotulos();
    void retomarEdicao();
    void cancelarNaPrefeitura();
    QWidget* linha(QWidget* Editor, const QString& Rotulo, const char* Nome);

    // A raw pointer, so destroying the form does not by itself delete the module.
    TDmNotaFiscal* FNotaFiscal = nullptr;
    TTipoNF FTipoNF = TTipoNF::tnfImpressa;
    bool FPermitirEdicaoArquivo = false;
    bool FVinculado = false;
    // Setting a radio button from code emits toggled just as a user's choice does; a flag like
    // this lets a handler tell the two apart.
    bool FAtualizandoTomador = false;
};
