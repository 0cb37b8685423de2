#pragma once

#include "forms/ui/FormBaseEditDx.h"

#include <QDate>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TDmBaseVendaClient;
class TDmNotaFiscalProdutoVenda;
class TDmProdutoRepositorio;
class TDmVendaRepositorio;
class TEditItemData;
class TField;
class TGrid;
class TGridTableView;
class TQueryDataSet;
class TVerticalGrid;
class TVerticalGridRow;

// The edit form of a sale's product line, base of the forms by product type: product, supplier,
// representative, document, period and included services; commission and over of the
// intermediary and of the supplier, the additional fields; currencies, rate and values in both
// currencies; the Lei Kandir detail, the service invoices, observations. Opened on the sale data
// module's current line by TProdutoVendaHelper, never saving to the server by itself.
class TFormBaseProdutoVendaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseProdutoVendaMan(QWidget* parent = nullptr);
    ~TFormBaseProdutoVendaMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;
    TDmBaseVendaClient* Venda() const;

    // The checks OK runs before saving: supplier, start date, end not before start, and the end
    // date when required.
    virtual void ValidarProduto();
    virtual QString TituloDataInicio() const { return QStringLiteral("Data Início"); }
    virtual QString TituloDataFim() const { return QStringLiteral("Data Fim"); }
    virtual QString TituloFornecedor() const { return QStringLiteral("Fornecedor"); }

    bool DataFimObrigatorio() const { return FDataFimObrigatorio; }
    void SetDataFimObrigatorio(bool v) { FDataFimObrigatorio = v; }
    bool AlteracaoCambioConfirmada() const { return FAlteracaoCambioConfirmada; }
    // The earliest end date the end editor offers (null: none).
    QDate DataMinimaFim() const;
    // The last duplicate-document warning shown (empty: none).
    QString UltimoAviso() const { return FUltimoAviso; }
    // The last information hint shown (empty: none).
    QString UltimaInformacao() const { return FUltimaInformacao; }
    // "Documento já cadastrado." from the document row's caption.
    static QString MensagemDocumentoDuplicado(const QString& Caption);

    // "OK && Criar Cópia": the line saved as OK saves it, then a copy of it to go on with; false
    // when the save failed (no copy).
    bool ActionCriarCopiaExecute();
    static QString MensagemCopia(bool ComPassageiros);

    // The included-services dialog on the line's DESCRICAO.
    void ActionEditarServicosInclusosExecute();
    // A supply (representation) of a chosen person for the line's product (supply).
    void ActionNovoFornecedorExecute();
    void ActionNovoRepresentanteExecute();

    // While a passenger editor is up it asks the rate question itself.
    bool PerguntaCambioDelegada = false;

    // Opens the services dialog (tests answer it); true when confirmed, with the text.
    static inline std::function<bool(QWidget* Parent, QString& Texto)> AbrirServicosInclusos;

    TVerticalGrid* cxDBVerticalGridProduto = nullptr;
    TVerticalGrid* cxDBVerticalGridServicosInclusos = nullptr;
    TVerticalGrid* cxDBVerticalGridFinanceiro = nullptr;
    TVerticalGrid* cxDBVerticalGridValores = nullptr;
    TVerticalGridRow *ComboProduto = nullptr, *ComboFornecedor = nullptr, *EditRepresentante = nullptr,
                     *Espacador = nullptr, *EditDocumento = nullptr, *EditVencimento = nullptr,
                     *EditDataHoraInicio = nullptr, *EditDataHoraFim = nullptr;
    TVerticalGridRow* MemoDetalhesServicosInclusos = nullptr;
    TVerticalGridRow *CategoriaComissao = nullptr, *EditPercentualComissao = nullptr, *EditValorComissao = nullptr,
                     *CategoriaOver = nullptr, *EditPercentualOver = nullptr, *EditOverSobre = nullptr,
                     *EditValorOver = nullptr, *CategoriaAdicionais = nullptr, *EditNumeroExterno = nullptr,
                     *EditAdicional1 = nullptr, *EditAdicional2 = nullptr;
    TVerticalGridRow *CategoriaCambio = nullptr, *EditMoeda = nullptr, *EditCambioOperadora = nullptr,
                     *CategoriaValores = nullptr, *EditAbatimentos = nullptr, *EditTaxaCCRAV = nullptr,
                     *CategoriaValoresAgencia = nullptr, *EditTaxaServico = nullptr, *EditTaxaCartaoAgencia = nullptr,
                     *EditDesconto = nullptr, *EditTotalDesconto = nullptr, *EditLeiKandir = nullptr,
                     *EditRetencaoISS = nullptr, *EditValorFinal = nullptr;
    QLabel *LabelFinanceiroIntermediario = nullptr, *LabelFinanceiroFornecedor = nullptr,
           *LabelProdutoImportado = nullptr, *LabelRetencaoTotalLeiKandir = nullptr;
    QWidget *LayoutGroupCabecalhoFinanceiro = nullptr, *LayoutGroupFinanceiro = nullptr, *LayoutItemValores = nullptr,
            *LayoutItemFinanceiroIntermediario = nullptr, *LayoutItemFinanceiroFornecedor = nullptr,
            *LayoutItemOKCopia = nullptr;
    QWidget *TabObservacoes = nullptr, *TabSheetLeiKandir = nullptr, *TabNotasFiscais = nullptr;
    QPlainTextEdit* MemoObservacoes = nullptr;
    QLineEdit* EditNumeroNF2 = nullptr;
    QWidget* LayoutItemNumeroNF = nullptr;
    TGrid* GridNotasFiscais = nullptr;
    TGridTableView* GridViewNotasFiscais = nullptr;
    TVerticalGrid *VerticalGridValorTxServico = nullptr, *VerticalGridTxDURAVTxEmbarque = nullptr;
    QPushButton* ButtonOKCopia = nullptr;
    QAction *ActionNovoFornecedor = nullptr, *ActionNovoRepresentante = nullptr, *ActionCriarCopia = nullptr,
            *ActionEditarServicosInclusos = nullptr;
    QMenu *PopupMenuFornecedor = nullptr, *PopupMenuRepresentante = nullptr;

protected:
    TClasseFrameConfiguracao ClasseFrameConfiguracao() override;
    void ValidarEntradas() override;
    void showEvent(QShowEvent* event) override;
    // The display formats of the value editors.
    virtual void ConfigurarFormatosValores();
    // The spacer row shows exactly when the due-date row is hidden.
    virtual void AjustarEspacador();
    // The steps of a form by type, once, after the base form's show processing.
    virtual void PrepararTipo() {}

private:
    void criarGrades();
    void criarAbas();
    void prepararExibicao();
    void configurarLeiKandir();
    void configurarColunasFinanceiras();
    void configurarAdicionais();
    void configurarNotasFiscais();
    void configurarOperacaoPropria();
    void dadosAlterados();
    void inicioAlterado();
    void verificarDocumento();
    void validarCambio(TField& Campo);
    TField* campo(const char* Nome) const;

    bool FDataFimObrigatorio = false;
    bool FAlteracaoCambioConfirmada = false;
    bool FPreparado = false;
    bool FAjustandoDatas = false;
    QString FUltimoAviso;
    QString FUltimaInformacao;
    TDmVendaRepositorio* FVendaRepositorio = nullptr;
    TDmProdutoRepositorio* FProdutoRepositorio = nullptr;
    TEditItemData* FItemDataFim = nullptr;
    TQueryDataSet* FNotas = nullptr;
    TQueryDataSet* FLinhas = nullptr;
    // What the line held when last seen: the changes the form answers are told by these.
    QVariant FInicioVisto, FDocumentoVisto, FFornecimentoVisto;
    // The rate field's own check, put back when the form goes.
    std::function<void(TField&)> FValidarCambioAnterior;
    TField* FCampoCambio = nullptr;
};
