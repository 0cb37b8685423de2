/*
 * Edits one product line of a sale, with its supplier, dates, rate, commission, values, notes,
 * taxes and invoices. The constructor builds the grids and tabs with field names but no data;
 * SetDataSet then binds them, puts the exchange question in front of the rate field's validation
 * and listens for data changes. The first show runs prepararExibicao, which hides, formats and
 * titles the parts according to the line, so the data module and the dataset must be in place
 * before it. From then on dadosAlterados compares each change with the last values seen, and OK
 * and the copy both pass through ValidarProduto before saving.
 */
#include "sales/ui/FormBaseProdutoVendaMan.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/Analytics.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/GridDataController.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/EditItemData.h"
#include "forms/ui/EditItemHora.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/EditItemMemo.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/EditItemTexto.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridHelper.h"
#include "forms/ui/VerticalGridRow.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "registers/ui/FormFornecimentoMan.h"
#include "registers/ui/FormRepresentacaoMan.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/CopiaProdutoVenda.h"
#include "sales/NotasFiscaisProdutoVendaIntf.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormServisosInclusosView.h"
#include "sales/ui/FrameProdutoVendaConfig.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The key configurarNotasFiscais asks the sale's authorization about; without it the invoices tab
// stays hidden whatever the line holds.
const QString PermissaoNotasFiscais = u"{C9554AFF-376D-4390-9A8C-39822ACAE052}"_s;

// The end-date kind: its editors refuse dates before the start.
class TEditItemDataFim : public TEditItemData
{
public:
    using TEditItemData::TEditItemData;
    // Read when an editor is created, so a new value reaches the next editor opened and not one
    // that is already on screen. prepararExibicao and inicioAlterado keep it equal to the line's
    // start date, and it is an invalid QDate while the start is empty.
    QDate Minima;
    QWidget* CreateEditor(QWidget* parent) const override
    {
        QWidget* w = TEditItemData::CreateEditor(parent);
        // The limit goes only to an editor that really is a TDateEditNulo; another kind of widget
        // from the base class is returned as it came.
        if (auto* d = qobject_cast<TDateEditNulo*>(w))
            d->setDataMinima(Minima);
        return w;
    }
};

// The grid belongs to the given parent and starts without a dataset, so its rows can be added
// first and bound later by SetDataSet.
TVerticalGrid* grade(QWidget* parent, const char* nome, int larguraCabecalho)
{
    auto* g = new TVerticalGrid(parent);
    g->setObjectName(QString::fromLatin1(nome));
    g->OptionsView.RowHeaderWidth = larguraCabecalho;
    // A line's details are typed row by row: Enter goes on to the next row, not to OK.
    g->OptionsBehavior.GoToNextCellOnEnter = true;
    return g;
}

// A row of two editors: the origin currency's value, then the sale currency's.
TVerticalGridRow* dupla(TVerticalGrid* g, TVerticalGridRow* categoria, const char* nome, const QString& caption,
                        const QString& origem, const QString& venda, TEditItem* itemOrigem, TEditItem* itemVenda,
                        bool somenteLeitura = false)
{
    // The order of the cells is a rule for the rest of the class: ConfigurarFormatosValores
    // formats cell 0 as origin and cell 1 as sale currency. The finance grid uses the same two
    // places for intermediary and supplier, and configurarColunasFinanceiras empties cell 1 there.
    // Swapping the two AddCell calls would switch these meanings without a compile error.
    TVerticalGridRow* r = g->AddMultiEditorRow(categoria);
    r->setObjectName(QString::fromLatin1(nome));
    r->AddCell(caption, origem, itemOrigem).ReadOnly = somenteLeitura;
    r->AddCell(caption, venda, itemVenda).ReadOnly = somenteLeitura;
    if (somenteLeitura)
        r->SetFocusing(false);
    return r;
}

// Makes a row with one editor. A null item goes to the grid as it is, as for the additional
// fields, and an empty field name gives a row tied to no column, as Espacador uses. A read-only
// row also gives up focus, so it is shown but not stopped at.
TVerticalGridRow* simples(TVerticalGrid* g, TVerticalGridRow* categoria, const char* nome, const QString& caption,
                          const QString& campo, TEditItem* item = nullptr, bool somenteLeitura = false)
{
    TVerticalGridRow* r = g->AddEditorRow(caption, campo, item, categoria);
    r->setObjectName(QString::fromLatin1(nome));
    if (somenteLeitura) {
        r->Cells(0).ReadOnly = true;
        r->SetFocusing(false);
    }
    return r;
}

TVerticalGridRow* categoria(TVerticalGrid* g, const char* nome, const QString& caption)
{
    TVerticalGridRow* r = g->AddCategory(caption);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

// Each call creates a new item owned by the grid. ConfigurarFormatosValores later changes the
// format inside the item, so one item shared by an origin cell and a sale cell would end with the
// last format set for both.
TEditItemMoeda* moeda(QObject* owner, bool simbolo = true)
{
    return new TEditItemMoeda(TFormatoNumero::Moeda(simbolo ? TOpcoesConfiguradorEdit() : TOpcoesConfiguradorEdit(oeSemSimbolo)),
                              owner);
}

TEditItemMoeda* percentual(QObject* owner) { return new TEditItemMoeda(TFormatoNumero::PercentualDuasDecimais(), owner); }

} // namespace

TFormBaseProdutoVendaMan::TFormBaseProdutoVendaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormBaseProdutoVendaMan"_s);
    setWindowTitle(u"Produto"_s);
    // Closing the form leaves the sale's details open.
    SetCloseDetails(false);
    // Both repositories must be obtained before criarGrades, which takes the product, supplier,
    // representative and currency editors from them.
    FVendaRepositorio = GetLookup().Obter<TDmVendaRepositorio>();
    FProdutoRepositorio = GetLookup().Obter<TDmProdutoRepositorio>();

    ActionNovoFornecedor = new QAction(u"Novo Fornecedor"_s, this);
    ActionNovoFornecedor->setObjectName(u"ActionNovoFornecedor"_s);
    // The exceptions thrown by the action, such as the validation error for a missing supplier,
    // are handled inside ExecutarTratandoExcecao and do not escape into Qt's signal delivery. The
    // next two actions are wired in the same way.
    connect(ActionNovoFornecedor, &QAction::triggered, this, [this] { ExecutarTratandoExcecao(this, [this] { ActionNovoFornecedorExecute(); }); });
    ActionNovoRepresentante = new QAction(u"Novo Representante"_s, this);
    ActionNovoRepresentante->setObjectName(u"ActionNovoRepresentante"_s);
    connect(ActionNovoRepresentante, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionNovoRepresentanteExecute(); }); });
    ActionEditarServicosInclusos = new QAction(u"Editar Serviços Inclusos"_s, this);
    ActionEditarServicosInclusos->setObjectName(u"ActionEditarServicosInclusos"_s);
    connect(ActionEditarServicosInclusos, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionEditarServicosInclusosExecute(); }); });
    ActionCriarCopia = new QAction(u"OK && Criar Cópia"_s, this);
    ActionCriarCopia->setObjectName(u"ActionCriarCopia"_s);
    ActionCriarCopia->setToolTip(u"Grava este produto e cria uma cópia."_s);
    // Connected without the wrapper because ActionCriarCopiaExecute wraps its own two stages and
    // needs the result of the first to decide on the second.
    connect(ActionCriarCopia, &QAction::triggered, this, [this] { ActionCriarCopiaExecute(); });
    // OK runs the product's own checks before the editor's save (and its required editors).
    disconnect(ActionOk(), &QAction::triggered, this, nullptr);
    // ValidarProduto reports by throwing, and the wrapper then returns false, so ActionOkExecute
    // is not reached and the form stays open. The earlier connection had to be removed first;
    // otherwise one click would also run the inherited handler, without waiting for these checks.
    connect(ActionOk(), &QAction::triggered, this, [this] {
        if (ExecutarTratandoExcecao(this, [this] { ValidarProduto(); }))
            ActionOkExecute();
    });
    PopupMenuFornecedor = new QMenu(this);
    PopupMenuFornecedor->setObjectName(u"PopupMenuFornecedor"_s);
    PopupMenuFornecedor->addAction(ActionNovoFornecedor);
    PopupMenuRepresentante = new QMenu(this);
    PopupMenuRepresentante->setObjectName(u"PopupMenuRepresentante"_s);
    PopupMenuRepresentante->addAction(ActionNovoRepresentante);

    criarGrades();
    criarAbas();
    // The products with passengers and segments are taller than a 768-line screen.
    RolarDetalhes();

    LabelProdutoImportado = new QLabel(this);
    LabelProdutoImportado->setObjectName(u"LabelProdutoImportado"_s);
    // The button sits in its own container so that prepararExibicao can show or hide the whole
    // footer item through LayoutItemOKCopia.
    LayoutItemOKCopia = new QWidget(this);
    LayoutItemOKCopia->setObjectName(u"LayoutItemOKCopia"_s);
    auto* copia = new QHBoxLayout(LayoutItemOKCopia);
    copia->setContentsMargins(0, 0, 0, 0);
    ButtonOKCopia = new QPushButton(ActionCriarCopia->text().replace(u"&&"_s, u"&&"_s), LayoutItemOKCopia);
    ButtonOKCopia->setObjectName(u"ButtonOKCopia"_s);
    ButtonOKCopia->setToolTip(ActionCriarCopia->toolTip());
    connect(ButtonOKCopia, &QPushButton::clicked, ActionCriarCopia, &QAction::trigger);
    copia->addWidget(ButtonOKCopia);
    // Beside OK in the footer; the imported-line note on the footer's left.
    for (QBoxLayout* caixa : findChildren<QBoxLayout*>()) {
        // The footer is recognised as the box layout that holds OK directly; indexOf gives -1 for
        // the others. With OK at index 2, the copy item takes 2 and OK moves to 3, then the label
        // enters at 0 and they end at 3 and 4. The search stops there, since both widgets now have
        // their place.
        const int ok = caixa->indexOf(ButtonOk());
        if (ok < 0)
            continue;
        caixa->insertWidget(ok, LayoutItemOKCopia);
        caixa->insertWidget(0, LabelProdutoImportado);
        break;
    }
    resize(980, 680);
}

// The handler placed in the rate field captures this form, so leaving it there would make the next
// rate change call into a destroyed object.
TFormBaseProdutoVendaMan::~TFormBaseProdutoVendaMan()
{
    // The line outlives the form: its rate check goes back to what it was.
    if (FCampoCambio)
        FCampoCambio->OnValidate = FValidarCambioAnterior;
    THintUtils::CloseHint();
}

// Null when no data module is set or it is of another class. prepararExibicao tests this once, and
// the configurar methods it calls then use the result without testing again.
TDmBaseVendaClient* TFormBaseProdutoVendaMan::Venda() const { return qobject_cast<TDmBaseVendaClient*>(DataModule()); }

// Looks the column up anew on each call and gives null when there is no dataset. Product types
// differ in their columns, so a caller tests the result unless the field is one its work cannot do
// without.
TField* TFormBaseProdutoVendaMan::campo(const char* Nome) const
{
    return DataSet() ? DataSet()->FindField(QString::fromLatin1(Nome)) : nullptr;
}

// The order of the calls is the order of the rows on screen. Rows and cells get their field names
// here and receive values only when SetDataSet hands the dataset to the grids; the row pointers
// are kept because later steps hide, rename or reformat them.
void TFormBaseProdutoVendaMan::criarGrades()
{
    QWidget* area = dxLayoutControlDetalhes();
    cxDBVerticalGridProduto = grade(area, "cxDBVerticalGridProduto", 150);
    TVerticalGrid* g = cxDBVerticalGridProduto;
    ComboProduto = simples(g, nullptr, "ComboProduto", u"Produto"_s, u"PRODUTO_ID"_s,
                           FProdutoRepositorio->cxEditRepositoryLookupComboBoxItemProduto, true);
    ComboFornecedor = simples(g, nullptr, "ComboFornecedor", u"Fornecedor"_s, u"FORNECIMENTO_ID"_s,
                              FProdutoRepositorio->cxEditRepositoryLookupComboBoxItemFornecedor);
    EditRepresentante = simples(g, nullptr, "EditRepresentante", u"Representante"_s, u"REPRESENTACAO_ID"_s,
                                FProdutoRepositorio->cxEditRepositoryLookupComboBoxItemRepresentante);
    Espacador = simples(g, nullptr, "Espacador", QString(), QString(), nullptr, true);
    EditDocumento = simples(g, nullptr, "EditDocumento", u"Documento"_s, u"DOCUMENTO"_s, new TEditItemTexto(g));
    // Starts with no field and hidden. While it is hidden AjustarEspacador shows the blank row
    // above in its place.
    EditVencimento = simples(g, nullptr, "EditVencimento", u"Vencimento"_s, QString(), new TEditItemData(g));
    EditVencimento->SetVisible(false);
    EditDataHoraInicio = g->AddMultiEditorRow();
    EditDataHoraInicio->setObjectName(u"EditDataHoraInicio"_s);
    EditDataHoraInicio->AddCell(u"Início"_s, u"DATA_INICIO"_s, new TEditItemData(g));
    EditDataHoraInicio->AddCell(u"Início"_s, u"HORA_INICIO"_s, new TEditItemHora(g));
    EditDataHoraFim = g->AddMultiEditorRow();
    EditDataHoraFim->setObjectName(u"EditDataHoraFim"_s);
    // Kept in a member because the minimum date changes while the form is open. The code that
    // reads or sets Minima casts it back to TEditItemDataFim with static_cast, so no other kind of
    // item may be stored there.
    FItemDataFim = new TEditItemDataFim(g);
    EditDataHoraFim->AddCell(u"Fim"_s, u"DATA_FIM"_s, FItemDataFim);
    EditDataHoraFim->AddCell(u"Fim"_s, u"HORA_FIM"_s, new TEditItemHora(g));

    cxDBVerticalGridServicosInclusos = grade(area, "cxDBVerticalGridServicosInclusos", 150);
    MemoDetalhesServicosInclusos = simples(cxDBVerticalGridServicosInclusos, nullptr, "MemoDetalhesServicosInclusos",
                                           u"Serviços Inclusos"_s, u"DESCRICAO"_s, new TEditItemMemo(cxDBVerticalGridServicosInclusos));
    MemoDetalhesServicosInclusos->SetHeight(5 * cxDBVerticalGridServicosInclusos->DefaultRowHeight());

    cxDBVerticalGridFinanceiro = grade(area, "cxDBVerticalGridFinanceiro", 140);
    g = cxDBVerticalGridFinanceiro;
    CategoriaComissao = categoria(g, "CategoriaComissao", u"Comissão"_s);
    EditPercentualComissao = dupla(g, CategoriaComissao, "EditPercentualComissao", u"%"_s, u"PERCENTUAL_COMISSAO_INTERMED"_s,
                                   u"PERCENTUAL_COMISSAO"_s, percentual(g), percentual(g));
    EditValorComissao = dupla(g, CategoriaComissao, "EditValorComissao", u"Valor"_s, u"VALOR_COMISSAO_INTERMEDIARIO"_s,
                              u"VALOR_COMISSAO"_s, moeda(g), moeda(g));
    CategoriaOver = categoria(g, "CategoriaOver", u"Over"_s);
    EditPercentualOver = dupla(g, CategoriaOver, "EditPercentualOver", u"%"_s, u"PERCENTUAL_OVER_INTERMEDIARIO"_s,
                               u"PERCENTUAL_OVER"_s, percentual(g), percentual(g));
    EditOverSobre = dupla(g, CategoriaOver, "EditOverSobre", u"Sobre"_s, u"OVER_SOBRE_INTERMEDIARIO"_s, u"OVER_SOBRE"_s,
                          moeda(g), moeda(g));
    EditValorOver = dupla(g, CategoriaOver, "EditValorOver", u"Valor"_s, u"VALOR_OVER_INTERMEDIARIO"_s, u"VALOR_OVER"_s,
                          moeda(g), moeda(g));
    CategoriaAdicionais = categoria(g, "CategoriaAdicionais", u"Adicionais"_s);
    // The captions given to these three rows are provisional: configurarAdicionais replaces them
    // with the fields' display labels and shows only the rows whose field exists and is visible.
    EditNumeroExterno = simples(g, CategoriaAdicionais, "EditNumeroExterno", u"Número Externo"_s, u"NUMERO_EXTERNO"_s);
    EditAdicional1 = simples(g, CategoriaAdicionais, "EditAdicional1", u"Adicional 1"_s, u"ADICIONAL1"_s);
    EditAdicional2 = simples(g, CategoriaAdicionais, "EditAdicional2", u"Adicional 2"_s, u"ADICIONAL2"_s);

    cxDBVerticalGridValores = grade(area, "cxDBVerticalGridValores", 180);
    g = cxDBVerticalGridValores;
    CategoriaCambio = categoria(g, "CategoriaCambio", u"Câmbio"_s);
    EditMoeda = dupla(g, CategoriaCambio, "EditMoeda", u"Moeda: Origem / Venda"_s, u"MOEDA_ORIGEM"_s, u"MOEDA_VENDA"_s,
                      FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda,
                      FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda);
    // The currency of the sale is shown beside the origin currency for reference; on this row only
    // the origin can be chosen.
    EditMoeda->Cells(1).ReadOnly = true;
    EditCambioOperadora = simples(g, CategoriaCambio, "EditCambioOperadora", u"Valor"_s, u"CAMBIO_OPERADORA"_s,
                                  new TEditItemMoeda(TFormatoNumero::Cambio(), g));
    CategoriaValores = categoria(g, "CategoriaValores", u"Operadora"_s);
    EditAbatimentos = dupla(g, CategoriaValores, "EditAbatimentos", u"Abatimentos"_s, u"ABATIMENTOS_MOEDA_ORIGEM"_s,
                            u"ABATIMENTOS"_s, moeda(g), moeda(g));
    EditTaxaCCRAV = simples(g, CategoriaValores, "EditTaxaCCRAV", u"Taxa CC RAV"_s, u"TAXA_CC_RAV"_s, moeda(g));
    CategoriaValoresAgencia = categoria(g, "CategoriaValoresAgencia", u"Agência"_s);
    EditTaxaServico = dupla(g, CategoriaValoresAgencia, "EditTaxaServico", u"Taxa de Serviço Destacada"_s,
                            u"TAXA_SERVICO_MOEDA_ORIGEM"_s, u"TAXA_SERVICO"_s, moeda(g), moeda(g));
    EditTaxaCartaoAgencia = simples(g, CategoriaValoresAgencia, "EditTaxaCartaoAgencia", u"Taxa Cartão Agência"_s,
                                    u"TAXA_CARTAO_AGENCIA"_s, moeda(g), true);
    EditDesconto = dupla(g, CategoriaValoresAgencia, "EditDesconto", u"Desconto"_s, u"DESCONTO_MOEDA_ORIGEM"_s,
                         u"DESCONTO"_s, moeda(g), moeda(g));
    // From here on the rows show results, so dupla makes both cells read-only and unfocusable.
    // EditTaxaCartaoAgencia above is treated the same way through simples.
    EditTotalDesconto = dupla(g, CategoriaValoresAgencia, "EditTotalDesconto", u"Total Desconto"_s,
                              u"TOTAL_DESCONTO_MOEDA_ORIGEM"_s, u"TOTAL_DESCONTO"_s, moeda(g), moeda(g), true);
    EditLeiKandir = dupla(g, CategoriaValoresAgencia, "EditLeiKandir", u"Lei Kandir"_s, u"RETENCAO_TOTAL_MOEDA_ORIGEM"_s,
                          u"RETENCAO_TOTAL"_s, moeda(g), moeda(g), true);
    EditRetencaoISS = dupla(g, CategoriaValoresAgencia, "EditRetencaoISS", u"Retenção ISS"_s,
                            u"RETENCAO_ISS_MOEDA_ORIGEM"_s, u"RETENCAO_ISS"_s, moeda(g), moeda(g), true);
    EditValorFinal = dupla(g, CategoriaValoresAgencia, "EditValorFinal", u"Valor Total"_s, u"VALOR_TOTAL_MOEDA_ORIGEM"_s,
                           u"VALOR_TOTAL"_s, moeda(g), moeda(g), true);

    // Product and services on the left; the finance grid under its two column labels, and the
    // values, on the right.
    LayoutGroupCabecalhoFinanceiro = new QWidget(area);
    LayoutGroupCabecalhoFinanceiro->setObjectName(u"LayoutGroupCabecalhoFinanceiro"_s);
    auto* cabecalho = new QHBoxLayout(LayoutGroupCabecalhoFinanceiro);
    // The left margin equals the 140 header width given to cxDBVerticalGridFinanceiro. The two
    // labels share what remains equally, so they stand over the two value columns; changing one of
    // the two numbers alone would shift them.
    cabecalho->setContentsMargins(140, 0, 0, 0);
    // One label is stored under two names, here and for the supplier below. Hiding
    // LayoutItemFinanceiroFornecedor in configurarColunasFinanceiras therefore hides the
    // supplier's label itself.
    LayoutItemFinanceiroIntermediario = LabelFinanceiroIntermediario = new QLabel(u"Intermediário"_s, LayoutGroupCabecalhoFinanceiro);
    LabelFinanceiroIntermediario->setObjectName(u"LabelFinanceiroIntermediario"_s);
    LabelFinanceiroIntermediario->setAlignment(Qt::AlignCenter);
    LayoutItemFinanceiroFornecedor = LabelFinanceiroFornecedor = new QLabel(u"Fornecedor"_s, LayoutGroupCabecalhoFinanceiro);
    LabelFinanceiroFornecedor->setObjectName(u"LabelFinanceiroFornecedor"_s);
    LabelFinanceiroFornecedor->setAlignment(Qt::AlignCenter);
    cabecalho->addWidget(LabelFinanceiroIntermediario, 1);
    cabecalho->addWidget(LabelFinanceiroFornecedor, 1);
    LayoutGroupFinanceiro = new QWidget(area);
    LayoutGroupFinanceiro->setObjectName(u"LayoutGroupFinanceiro"_s);
    auto* financeiro = new QVBoxLayout(LayoutGroupFinanceiro);
    financeiro->setContentsMargins(0, 0, 0, 0);
    financeiro->setSpacing(2);
    financeiro->addWidget(LayoutGroupCabecalhoFinanceiro);
    financeiro->addWidget(cxDBVerticalGridFinanceiro);
    LayoutItemValores = new QWidget(area);
    LayoutItemValores->setObjectName(u"LayoutItemValores"_s);
    auto* valores = new QVBoxLayout(LayoutItemValores);
    valores->setContentsMargins(0, 0, 0, 0);
    valores->addWidget(cxDBVerticalGridValores);

    // The two columns share the width equally, and the stretch at the foot of each keeps the grids
    // at the top when AjustarAlturaVerticalGrid makes them shorter than the area.
    auto* corpo = new QWidget(area);
    auto* colunas = new QHBoxLayout(corpo);
    colunas->setContentsMargins(0, 0, 0, 0);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(cxDBVerticalGridProduto);
    esquerda->addWidget(cxDBVerticalGridServicosInclusos);
    esquerda->addStretch(1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(LayoutGroupFinanceiro);
    direita->addWidget(LayoutItemValores);
    direita->addStretch(1);
    colunas->addLayout(esquerda, 1);
    colunas->addLayout(direita, 1);
    LayoutDetalhes()->addRow(corpo);
}

void TFormBaseProdutoVendaMan::criarAbas()
{
    QTabWidget* abas = cxPageControl();
    // The new tabs follow the details tab in a fixed order. With details at index 0, notes get 1,
    // Lei Kandir 2 and invoices 3. The pages are created without a parent because insertTab gives
    // them to the tab widget.
    int posicao = abas->indexOf(cxTabSheetDetalhes()) + 1;
    TabObservacoes = new QWidget;
    TabObservacoes->setObjectName(u"TabObservacoes"_s);
    auto* obs = new QVBoxLayout(TabObservacoes);
    MemoObservacoes = new QPlainTextEdit(TabObservacoes);
    MemoObservacoes->setObjectName(u"MemoObservacoes"_s);
    obs->addWidget(MemoObservacoes);
    abas->insertTab(posicao++, TabObservacoes, u"Observações"_s);

    TabSheetLeiKandir = new QWidget;
    TabSheetLeiKandir->setObjectName(u"TabSheetLeiKandir"_s);
    auto* lk = new QVBoxLayout(TabSheetLeiKandir);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(u"Retenção Total:"_s, TabSheetLeiKandir));
    LabelRetencaoTotalLeiKandir = new QLabel(TabSheetLeiKandir);
    LabelRetencaoTotalLeiKandir->setObjectName(u"LabelRetencaoTotalLeiKandir"_s);
    total->addWidget(LabelRetencaoTotalLeiKandir);
    total->addStretch(1);
    lk->addLayout(total);
    lk->addWidget(new QLabel(u"Retenção da Lei Kandir sobre:"_s, TabSheetLeiKandir));
    auto* grades = new QHBoxLayout;
    // Adds one category of tax rows for a calculation base, composing the field names from the tax
    // and the base. For base VALOR the IR row reads PERCENTUAL_IR_VALOR and IR_VALOR, and the
    // total row reads PERCENTUAL_SOBRE_VALOR and RETENCAO_SOBRE_VALOR. Here the two cells of dupla
    // are percentage and amount, not two currencies, and both are read-only. A base passed to it
    // must match the dataset's column suffix exactly.
    const auto impostos = [](TVerticalGrid* g, const QString& titulo, const QString& base) {
        TVerticalGridRow* c = g->AddCategory(titulo);
        for (const auto& [rotulo, imposto] : {std::pair{u"IR"_s, u"IR"_s}, {u"CSLL"_s, u"CSLL"_s}, {u"PIS"_s, u"PIS"_s},
                                              {u"COFINS"_s, u"COFINS"_s}})
            dupla(g, c, "", rotulo, u"PERCENTUAL_"_s + imposto + u'_' + base, imposto + u'_' + base, percentual(g),
                  moeda(g), true);
        dupla(g, c, "", u"Total"_s, u"PERCENTUAL_SOBRE_"_s + base, u"RETENCAO_SOBRE_"_s + base, percentual(g), moeda(g), true);
    };
    VerticalGridValorTxServico = grade(TabSheetLeiKandir, "VerticalGridValorTxServico", 120);
    impostos(VerticalGridValorTxServico, u"Valor"_s, u"VALOR"_s);
    impostos(VerticalGridValorTxServico, u"Taxa de Serviço"_s, u"TX_SERVICO"_s);
    VerticalGridTxDURAVTxEmbarque = grade(TabSheetLeiKandir, "VerticalGridTxDURAVTxEmbarque", 120);
    impostos(VerticalGridTxDURAVTxEmbarque, u"Taxa DU/RAV"_s, u"TX_DURAV"_s);
    impostos(VerticalGridTxDURAVTxEmbarque, u"Taxa de Embarque"_s, u"TX_EMBARQUE"_s);
    grades->addWidget(VerticalGridValorTxServico);
    grades->addWidget(VerticalGridTxDURAVTxEmbarque);
    lk->addLayout(grades, 1);
    abas->insertTab(posicao++, TabSheetLeiKandir, u"Lei Kandir"_s);

    TabNotasFiscais = new QWidget;
    TabNotasFiscais->setObjectName(u"TabNotasFiscais"_s);
    auto* nf = new QVBoxLayout(TabNotasFiscais);
    // The caption and the number share this container so that configurarNotasFiscais can hide both
    // together when the line has no number.
    LayoutItemNumeroNF = new QWidget(TabNotasFiscais);
    auto* numero = new QHBoxLayout(LayoutItemNumeroNF);
    numero->setContentsMargins(0, 0, 0, 0);
    numero->addWidget(new QLabel(u"Número NF:"_s, LayoutItemNumeroNF));
    EditNumeroNF2 = new QLineEdit(LayoutItemNumeroNF);
    EditNumeroNF2->setObjectName(u"EditNumeroNF2"_s);
    EditNumeroNF2->setReadOnly(true);
    numero->addWidget(EditNumeroNF2);
    numero->addStretch(1);
    nf->addWidget(LayoutItemNumeroNF);
    GridNotasFiscais = new TGrid(TabNotasFiscais);
    GridNotasFiscais->setObjectName(u"GridNotasFiscais"_s);
    GridViewNotasFiscais = GridNotasFiscais->CreateView<TGridTableView>();
    GridViewNotasFiscais->setObjectName(u"GridViewNotasFiscais"_s);
    GridNotasFiscais->CreateLevel()->SetGridView(GridViewNotasFiscais);
    nf->addWidget(GridNotasFiscais, 1);
    abas->insertTab(posicao, TabNotasFiscais, u"Notas Fiscais"_s);
}

// Returns a factory and creates nothing itself; the frame comes into being when the caller runs it
// with an owner.
TClasseFrameConfiguracao TFormBaseProdutoVendaMan::ClasseFrameConfiguracao()
{
    return [](QWidget* owner) -> QWidget* { return new TFrameProdutoVendaConfig(owner); };
}

// Does its binding once for a given dataset. Repeating it for the same one would store this form's
// own rate handler as the previous one, and that handler would then call itself without end; the
// comparison with FLinhas prevents this. The data module must be set earlier, because Venda() is
// read here to prepare the sale's repository.
void TFormBaseProdutoVendaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    if (!ADataSet || FLinhas == ADataSet)
        return;
    FLinhas = ADataSet;
    for (TVerticalGrid* g : {cxDBVerticalGridProduto, cxDBVerticalGridServicosInclusos, cxDBVerticalGridFinanceiro,
                             cxDBVerticalGridValores, VerticalGridValorTxServico, VerticalGridTxDURAVTxEmbarque})
        g->SetDataSet(ADataSet);
    if (ADataSet->FindField(u"OBSERVACOES"_s))
        new TDataBinding(MemoObservacoes, DataSource(), u"OBSERVACOES"_s);
    if (TDmBaseVendaClient* v = Venda(); v && v->ProdutoLookup())
        FVendaRepositorio->SetVenda(v);
    // The invoices issued for this line, when the invoices' library is there.
    if (auto notas = TAppRegistry::Instance().TryGet<INotasFiscaisProdutoVenda>(QString::fromLatin1(INotasFiscaisProdutoVenda::IID))) {
        // A dataset without this column leaves FNotas null, which configurarNotasFiscais treats as
        // a line with no invoices.
        if (TField* id = ADataSet->FindField(u"VENDAS_PRODUTOS_ID"_s)) {
            FNotas = notas->AbrirNotas(this, id->AsString());
            GridViewNotasFiscais->DataController()->SetDataSet(FNotas);
        }
    }
    // The rate's question comes before the sale recalculates the line.
    if (TField* cambio = ADataSet->FindField(u"CAMBIO_OPERADORA"_s)) {
        // The field and its former handler are kept together so that the destructor can put the
        // handler back. The new handler calls the former one even after a refusal, because
        // validarCambio answers through a flag on the sale and does not stop the change itself.
        FCampoCambio = cambio;
        FValidarCambioAnterior = cambio->OnValidate;
        cambio->OnValidate = [this](TField& f) {
            validarCambio(f);
            if (FValidarCambioAnterior)
                FValidarCambioAnterior(f);
        };
    }
    // Connected last, after the binding. Notifications that arrive before the first show are
    // dropped by dadosAlterados, since the values to compare with have not been taken yet.
    connect(DataSource(), &TDataSource::DataChanged, this, [this] { dadosAlterados(); });
}

void TFormBaseProdutoVendaMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // The setup runs on the first show only, so hiding and showing the form again keeps the
    // categories the user has opened. The flag is set before the call, which lets dadosAlterados
    // work from the moment the setup begins.
    if (!FPreparado) {
        FPreparado = true;
        prepararExibicao();
    }
}

// The order matters. The values seen are taken first, so that opening the form does not look like
// typing and does not move the end date or raise a document warning. The shared setup follows, and
// PrepararTipo comes after it so that what it changes is not overwritten. The grids are fitted
// once more at the end because visible rows may have changed.
void TFormBaseProdutoVendaMan::prepararExibicao()
{
    TDmBaseVendaClient* v = Venda();
    if (!v || !DataSet())
        return;
    // 1 date coupling: from what the line holds now
    FInicioVisto = campo("DATA_INICIO") ? campo("DATA_INICIO")->Value() : QVariant();
    FDocumentoVisto = campo("DOCUMENTO") ? campo("DOCUMENTO")->Value() : QVariant();
    FFornecimentoVisto = campo("FORNECIMENTO_ID") ? campo("FORNECIMENTO_ID")->Value() : QVariant();
    static_cast<TEditItemDataFim*>(FItemDataFim)->Minima = FInicioVisto.toDate();
    // 3 formats, 5 spacer
    ConfigurarFormatosValores();
    AjustarEspacador();
    // 6 Lei Kandir
    configurarLeiKandir();
    // 7 imported line
    LabelProdutoImportado->clear();
    if (TField* importado = campo("IMPORTADO_EM"); importado && !importado->IsNull())
        LabelProdutoImportado->setText(u"Produto importado em %1."_s.arg(importado->AsString()));
    // 9, 10 finance columns and additional fields
    configurarColunasFinanceiras();
    configurarAdicionais();
    // 12 copy only while the sale is open
    LayoutItemOKCopia->setVisible(v->Aberta());
    ActionCriarCopia->setEnabled(v->Aberta());
    // 13 invoices
    configurarNotasFiscais();
    // 14 own operation
    configurarOperacaoPropria();
    // The supplier picker offers the supplies of this line's product only (only product forms use
    // it, each sets its own line's product).
    if (TField* produto = campo("PRODUTO_ID"))
        FProdutoRepositorio->ProdutoAtual = produto->AsString();
    // 15 the grids fitted to their rows
    if (!findChild<TVerticalGridHelper*>())
        new TVerticalGridHelper(this, vgoSingleCaptionInMultiEditor);
    // Captures only the form, so the timer can keep its own copy after this method returns. The
    // timer also takes the form as context and drops the call if the form is destroyed first.
    const auto ajustar = [this] {
        for (TVerticalGrid* g : {cxDBVerticalGridProduto, cxDBVerticalGridServicosInclusos, cxDBVerticalGridFinanceiro,
                                 cxDBVerticalGridValores})
            AjustarAlturaVerticalGrid(g);
    };
    ajustar();
    // Once laid out, with the rows' final heights.
    QTimer::singleShot(0, this, ajustar);
    // 16 groups collapsed by the user's setting
    if (TFrameProdutoVendaConfig::MinimizarComissaoOver()) {
        CategoriaComissao->SetExpanded(false);
        CategoriaOver->SetExpanded(false);
    }
    PrepararTipo();
    ajustar();
}

// Cell 0 gets the format without a symbol, because the origin currency varies from line to line,
// and cell 1 gets the default money format. A cell whose editor is not a TEditItemMoeda is skipped
// by the cast.
void TFormBaseProdutoVendaMan::ConfigurarFormatosValores()
{
    if (auto* cambio = qobject_cast<TEditItemMoeda*>(EditCambioOperadora->Cells(0).Properties.data()))
        cambio->SetFormato(TFormatoNumero::Cambio());
    // The retention and the total too: a dollar amount never shows "R$".
    for (TVerticalGridRow* r : {EditAbatimentos, EditTaxaServico, EditDesconto, EditRetencaoISS, EditTotalDesconto,
                                EditLeiKandir, EditValorFinal}) {
        if (auto* origem = qobject_cast<TEditItemMoeda*>(r->Cells(0).Properties.data()))
            origem->SetFormato(TFormatoNumero::Moeda(oeSemSimbolo));
        if (auto* venda = qobject_cast<TEditItemMoeda*>(r->Cells(1).Properties.data()))
            venda->SetFormato(TFormatoNumero::Moeda());
    }
}

// Exactly one of the two rows is visible, so the rows below keep their place. Call it again after
// changing the visibility of EditVencimento.
void TFormBaseProdutoVendaMan::AjustarEspacador() { Espacador->SetVisible(!EditVencimento->Visible()); }

void TFormBaseProdutoVendaMan::configurarLeiKandir()
{
    TDmBaseVendaClient& v = *Venda();
    bool retem = false;
    // Retention depends on payer, product and supplier together. When there are no tax rules or no
    // product column the answer stays false, and the tab and both rows are hidden. A missing
    // supplier column is passed on as an empty text.
    if (TDmPessoaProdutoImpostoClient* regras = v.RegrasImpostos(); regras && campo("PRODUTO_ID"))
        retem = regras->PossuiRetencao(v.PAGANTE_ID->AsString(), campo("PRODUTO_ID")->AsString(),
                                       campo("FORNECIMENTO_ID") ? campo("FORNECIMENTO_ID")->AsString() : QString());
    cxPageControl()->setTabVisible(cxPageControl()->indexOf(TabSheetLeiKandir), retem);
    EditLeiKandir->SetVisible(retem);
    // The ISS row needs both answers: a product that retains ISS still does not show it when the
    // rules give no retention for this payer.
    EditRetencaoISS->SetVisible(retem && v.ProdutoRetemISS());
    if (TField* total = campo("RETENCAO_TOTAL"))
        LabelRetencaoTotalLeiKandir->setText(total->AsString());
}

void TFormBaseProdutoVendaMan::configurarColunasFinanceiras()
{
    if (!Venda()->IsProdutoAtualOperacaoPropria())
        return;
    // The own operation pays no supplier: only the intermediary's column stays.
    for (TVerticalGridRow* r : {EditPercentualComissao, EditValorComissao, EditPercentualOver, EditOverSobre, EditValorOver})
        if (r->CellCount() > 1) {
            r->Cells(1).FieldName.clear();
            r->Cells(1).Width = 0;
            r->Cells(1).ReadOnly = true;
        }
    LayoutItemFinanceiroFornecedor->setVisible(false);
}

void TFormBaseProdutoVendaMan::configurarAdicionais()
{
    bool algum = false;
    for (TVerticalGridRow* r : {EditNumeroExterno, EditAdicional1, EditAdicional2}) {
        // A field that is missing or hidden hides its row. The category stays while at least one
        // row is visible, for example with only ADICIONAL1 in use, and goes when none is, so no
        // empty heading remains.
        TField* f = DataSet()->FindField(r->Cells(0).FieldName);
        const bool visivel = f && f->Visible();
        r->SetVisible(visivel);
        if (f)
            r->SetCaption(f->DisplayLabel());
        algum = algum || visivel;
    }
    CategoriaAdicionais->SetVisible(algum);
}

void TFormBaseProdutoVendaMan::configurarNotasFiscais()
{
    QTabWidget* abas = cxPageControl();
    const int aba = abas->indexOf(TabNotasFiscais);
    // Permission comes first, and then there must be something to show: a number in ADICIONAL2 or
    // at least one invoice record. With only a number the grid is hidden, with only records the
    // number row is hidden, and with neither the whole tab goes.
    bool visivel = Venda()->Autorizacao()->HasPermission(PermissaoNotasFiscais, QString());
    if (visivel) {
        const QString numero = campo("ADICIONAL2") ? campo("ADICIONAL2")->AsString() : QString();
        EditNumeroNF2->setText(numero);
        LayoutItemNumeroNF->setVisible(!numero.isEmpty());
        const bool comNotas = FNotas && FNotas->Active() && !FNotas->IsEmpty();
        GridNotasFiscais->setVisible(comNotas);
        visivel = !numero.isEmpty() || comNotas;
        // The status column is set up by the invoices' own library, and only when there are
        // records, the library is registered and the grid has a SITUACAO column.
        if (comNotas)
            if (auto notas = TAppRegistry::Instance().TryGet<INotasFiscaisProdutoVenda>(QString::fromLatin1(INotasFiscaisProdutoVenda::IID)))
                if (TGridColumn* situacao = GridViewNotasFiscais->GetColumnByFieldName(u"SITUACAO"_s))
                    notas->ConfigurarColunaSituacao(situacao);
    }
    abas->setTabVisible(aba, visivel);
}

void TFormBaseProdutoVendaMan::configurarOperacaoPropria()
{
    if (!Venda()->IsProdutoAtualOperacaoPropria())
        return;
    setWindowTitle(u"Operação Própria"_s);
    // The own operation gets the supplier editor held in
    // cxEditRepositoryLookupComboBoxItemFornecedorSemBotao, and the representative row is detached
    // from its editor and hidden.
    ComboFornecedor->Cells(0).Properties = FProdutoRepositorio->cxEditRepositoryLookupComboBoxItemFornecedorSemBotao;
    EditRepresentante->Cells(0).Properties = nullptr;
    EditRepresentante->SetVisible(false);
    CategoriaValores->SetVisible(false);
}

QDate TFormBaseProdutoVendaMan::DataMinimaFim() const { return static_cast<TEditItemDataFim*>(FItemDataFim)->Minima; }

// Works out which field the user changed, because the notification does not say. The current
// values are compared with those last seen; a new start date leads to inicioAlterado, and a new
// document or supply leads to verificarDocumento. While inicioAlterado writes the end date,
// FAjustandoDatas makes the nested notification return at once.
void TFormBaseProdutoVendaMan::dadosAlterados()
{
    if (!FPreparado || FAjustandoDatas || !DataSet() || !DataSet()->Active())
        return;
    const QVariant inicio = campo("DATA_INICIO") ? campo("DATA_INICIO")->Value() : QVariant();
    // A row cancelled or only browsed is no typing to follow: nothing is written into it.
    const TDataSetState estado = DataSet()->State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert) {
        // Outside editing the values are still recorded, so that the next edit is compared with
        // the row now shown and not with one cancelled or left.
        FInicioVisto = inicio;
        FDocumentoVisto = campo("DOCUMENTO") ? campo("DOCUMENTO")->Value() : QVariant();
        FFornecimentoVisto = campo("FORNECIMENTO_ID") ? campo("FORNECIMENTO_ID")->Value() : QVariant();
        return;
    }
    if (inicio != FInicioVisto) {
        // Stored before the call, so that a later notification with the same start date is not
        // taken for another change, even if the call fails.
        FInicioVisto = inicio;
        inicioAlterado();
    }
    const QVariant documento = campo("DOCUMENTO") ? campo("DOCUMENTO")->Value() : QVariant();
    const QVariant fornecimento = campo("FORNECIMENTO_ID") ? campo("FORNECIMENTO_ID")->Value() : QVariant();
    // A change of supply repeats the check although the document text is the same.
    if (documento != FDocumentoVisto || fornecimento != FFornecimentoVisto) {
        FDocumentoVisto = documento;
        FFornecimentoVisto = fornecimento;
        verificarDocumento();
    }
}

void TFormBaseProdutoVendaMan::inicioAlterado()
{
    TField* inicio = campo("DATA_INICIO");
    TField* fim = campo("DATA_FIM");
    if (!inicio || !fim)
        return;
    const QDate data = inicio->IsNull() ? QDate() : inicio->AsDate();
    // The limit follows the start even when it is cleared, and then the end date is left alone.
    // Otherwise an empty or earlier end is moved to the start: with the start changed to 20 May,
    // an end of 15 May becomes 20 May, while 25 May stays.
    static_cast<TEditItemDataFim*>(FItemDataFim)->Minima = data;
    if (!data.isValid())
        return;
    if (fim->IsNull() || fim->AsDate() < data) {
        FAjustandoDatas = true;
        try {
            fim->setAsDate(data);
        } catch (...) {
            // The flag must be lowered on failure too; left up, it would make dadosAlterados
            // ignore all further changes in this form.
            FAjustandoDatas = false;
            throw;
        }
        FAjustandoDatas = false;
    }
}

QString TFormBaseProdutoVendaMan::MensagemDocumentoDuplicado(const QString& Caption)
{
    // The ending agrees with the caption's last letter: "Documento" gives "Documento já
    // cadastrado." and "Reserva" gives "Reserva já cadastrada."
    return u"%1 já cadastrad%2."_s.arg(Caption, Caption.endsWith(u'a') ? u"a"_s : u"o"_s);
}

void TFormBaseProdutoVendaMan::verificarDocumento()
{
    const TDataSetState estado = DataSet()->State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        return;
    // Back on the row the user was on, also after a failure.
    TVerticalGridRow* focada = cxDBVerticalGridProduto->FocusedRow();
    // Restores the focused row in its destructor, which covers the early return, the normal end
    // and an exception alike. With no row focused at the start it does nothing.
    struct TRestaurar
    {
        TVerticalGrid* g;
        TVerticalGridRow* r;
        ~TRestaurar()
        {
            if (r)
                g->SetFocusedRow(r);
        }
    } restaurar{cxDBVerticalGridProduto, focada};
    const QString documento = campo("DOCUMENTO") ? campo("DOCUMENTO")->AsString() : QString();
    if (!Venda()->DocumentoDuplicado(documento))
        return;
    // The caption is taken from the row, so a renamed document row names itself correctly in the
    // message. This is a notice only: the value stays and ValidarProduto does not refuse it.
    FUltimoAviso = MensagemDocumentoDuplicado(EditDocumento->Caption());
    THintUtils::MostrarAviso(cxDBVerticalGridProduto, FUltimoAviso);
}

void TFormBaseProdutoVendaMan::validarCambio(TField& Campo)
{
    Q_UNUSED(Campo)
    if (PerguntaCambioDelegada)
        return;
    // A line in BRL, or with no origin currency yet, passes without a question.
    TField* moedaOrigem = campo("MOEDA_ORIGEM");
    if (!moedaOrigem || moedaOrigem->AsString() == u"BRL"_s || moedaOrigem->AsString().isEmpty())
        return;
    // One yes holds for the rest of the form's life, so later rate changes are not asked about. A
    // no is not remembered: the next change asks again.
    if (!FAlteracaoCambioConfirmada)
        FAlteracaoCambioConfirmada =
            TPergunta::Perguntar(u"Todos os valores dos passageiros e do produto serão recalculados. Confirma?"_s);
    if (!FAlteracaoCambioConfirmada)
        Venda()->RestaurarUltimoCambio = true;
}

// Joins the product's rules to the inherited entry checks, which run first; a failure there ends
// the method before ValidarProduto.
void TFormBaseProdutoVendaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    ValidarProduto();
}

// Throws at the first rule broken and returns quietly when all hold. The start is checked before
// the comparison, so AsDate is read from a filled field. Equal start and end dates pass, and an
// empty end passes unless FDataFimObrigatorio is set. The messages use the form's own titles, so a
// product type that renames a row is quoted by its own name.
void TFormBaseProdutoVendaMan::ValidarProduto()
{
    const auto vazio = [this](const char* nome) {
        TField* f = campo(nome);
        // A column the dataset lacks counts as empty, so a required field that is missing is
        // refused like a blank one.
        return !f || f->IsNull() || f->AsString().isEmpty();
    };
    const auto obrigatorio = [](const QString& titulo) { return u"\"%1\" é obrigatório."_s.arg(titulo); };
    if (vazio("FORNECIMENTO_ID"))
        throw EValidationError(obrigatorio(TituloFornecedor()), cxDBVerticalGridProduto);
    if (vazio("DATA_INICIO"))
        throw EValidationError(obrigatorio(TituloDataInicio()), cxDBVerticalGridProduto);
    if (!vazio("DATA_FIM") && campo("DATA_FIM")->AsDate() < campo("DATA_INICIO")->AsDate())
        throw EValidationError(u"%1 não pode ser anterior a %2."_s.arg(TituloDataFim(), TituloDataInicio()), cxDBVerticalGridProduto);
    if (FDataFimObrigatorio && vazio("DATA_FIM"))
        throw EValidationError(obrigatorio(TituloDataFim()), cxDBVerticalGridProduto);
}

QString TFormBaseProdutoVendaMan::MensagemCopia(bool ComPassageiros)
{
    return u"Produto gravado e cópia criada.\r\nEste cadastro é uma cópia do produto anterior.\r\n"_s +
           (ComPassageiros ? u"Alguns dados como passageiros e documentos não foram copiados."_s
                           : u"Alguns dados como documentos não foram copiados."_s);
}

// Saves the line, then makes the copy in the same form. The result is true only when both stages
// succeed, and a failed check or save returns before any copy exists. The enabled test is repeated
// here because the method can be called without going through the action; prepararExibicao enables
// it for an open sale.
bool TFormBaseProdutoVendaMan::ActionCriarCopiaExecute()
{
    if (!ActionCriarCopia->isEnabled())
        return false;
    // OK's checks and save; the form stays open on the saved line.
    if (!ExecutarTratandoExcecao(this, [this] {
            ValidarProduto();
            Salvar();
        }))
        return false;
    return ExecutarTratandoExcecao(this, [this] {
        // Editing has to be started again after the save, before the copier works on the sale. The
        // copier lives in its own block, so it is finished and destroyed before the fields are
        // read for the message.
        IniciarEdicao();
        {
            TCopiaProdutoVenda copia(*Venda());
            copia.Copiar();
        }
        // Read after copying; the value 1 selects the message that also mentions passengers, and a
        // missing column selects the shorter one.
        TField* passageiros = campo("PASSAGEIROS");
        FUltimaInformacao = MensagemCopia(passageiros && passageiros->AsString() == u"1"_s);
        THintUtils::MostrarInformacao(cxDBVerticalGridProduto, FUltimaInformacao);
        // The first value the copy needs.
        cxDBVerticalGridProduto->setFocus();
        cxDBVerticalGridProduto->SetFocusedRow(EditDocumento);
    });
}

void TFormBaseProdutoVendaMan::ActionEditarServicosInclusosExecute()
{
    TField* descricao = campo("DESCRICAO");
    if (!descricao)
        return;
    QString texto = descricao->AsString();
    GetAnalytics().TrackEvent(u"Edição de Servicos Inclusos Acessada"_s, windowTitle());
    bool confirmado = false;
    // A function set in AbrirServicosInclusos takes the place of the dialog, and its result counts
    // as the user's confirmation.
    if (AbrirServicosInclusos) {
        confirmado = AbrirServicosInclusos(this, texto);
    } else {
        const std::unique_ptr<TFormServisosInclusosView> dialogo(new TFormServisosInclusosView(this, texto));
        confirmado = dialogo->exec() == QDialog::Accepted;
        texto = dialogo->Texto();
    }
    if (!confirmado)
        return;
    // The dataset enters editing only after confirmation, so opening and cancelling the dialog
    // leaves a browsed line untouched. A dataset already in edit or insert keeps its state.
    if (DataSet()->State() == TDataSetState::dsBrowse)
        DataSet()->Edit();
    descricao->setAsString(texto);
    cxDBVerticalGridServicosInclusos->SetFocusedRow(MemoDetalhesServicosInclusos);
}

void TFormBaseProdutoVendaMan::ActionNovoFornecedorExecute()
{
    const TPessoaSelecao pessoa = TFormSelecaoPessoa::Selecionar(u"Selecione uma Pessoa"_s, QString());
    if (!pessoa.Selecionada)
        return;
    TDmProduto* produtos = Venda()->ProdutoLookup();
    // The supply is created in a separate product module, loaded from this line's product, and not
    // in the lookup the combo uses. A cancelled editor returns early and the module is discarded
    // with its new row. The references taken below point into this module and are valid only while
    // it lives.
    std::unique_ptr<TDmProduto> produto(TCustomDM::Criar<TDmProduto>());
    produto->cdsProduto->GetRecordByPK(campo("PRODUTO_ID")->Value());
    produto->cdsProduto->FetchDetails();
    TDmFornecedorClient& fornecimentos = *produto->Fornecedor();
    fornecimentos.Adicionar(pessoa.ID, QString());
    fornecimentos.cdsFornecedor->FieldByName(u"NOME"_s).setAsString(pessoa.Nome);
    {
        // The block closes the supply editor before its new key is read.
        TFormFornecimentoMan editor;
        if (!editor.NovoRegistro(fornecimentos.cdsFornecedor, true, false))
            return;
    }
    const QVariant novo = fornecimentos.cdsFornecedor->FieldByName(u"FORNECIMENTO_ID"_s).Value();
    // The lookup is refreshed before the new key is written to the line, so that the combo already
    // has the supply when it has to show its name.
    if (produtos)
        produtos->Fornecedor()->cdsFornecedor->Refresh();
    if (DataSet()->State() == TDataSetState::dsBrowse)
        DataSet()->Edit();
    campo("FORNECIMENTO_ID")->setValue(novo);
}

void TFormBaseProdutoVendaMan::ActionNovoRepresentanteExecute()
{
    TField* fornecimento = campo("FORNECIMENTO_ID");
    // A representative belongs to a supply, so the supplier is required first. The error is thrown
    // before the person picker opens, which spares the user a useless choice.
    if (!fornecimento || fornecimento->IsNull() || fornecimento->AsString().isEmpty())
        throw EValidationError(u"Selecione um Fornecedor."_s, cxDBVerticalGridProduto);
    const TPessoaSelecao pessoa = TFormSelecaoPessoa::Selecionar(u"Selecione uma Pessoa"_s, QString());
    if (!pessoa.Selecionada)
        return;
    std::unique_ptr<TDmProduto> produto(TCustomDM::Criar<TDmProduto>());
    produto->cdsProduto->GetRecordByPK(campo("PRODUTO_ID")->Value());
    produto->cdsProduto->FetchDetails();
    TDmFornecedorClient& fornecimentos = *produto->Fornecedor();
    // The fresh module stands on no particular supply, so the line's one must be located before
    // its details are fetched; otherwise the representative would be added under another supplier.
    // A supply no longer in the product's list ends the action with an error.
    if (!fornecimentos.cdsFornecedor->Locate(u"FORNECIMENTO_ID"_s, fornecimento->Value()))
        throw EValidationError(u"Registro não encontrado."_s);
    fornecimentos.cdsFornecedor->FetchDetails();
    TDmRepresentanteClient& representacoes = *fornecimentos.Representante();
    representacoes.Adicionar(pessoa.ID);
    representacoes.cdsRepresentante->FieldByName(u"NOME"_s).setAsString(pessoa.Nome);
    {
        TFormRepresentacaoMan editor;
        if (!editor.NovoRegistro(representacoes.cdsRepresentante, true, false))
            return;
    }
    const QVariant novo = representacoes.cdsRepresentante->FieldByName(u"REPRESENTACAO_ID"_s).Value();
    // The lookup's details are fetched again before the line receives the new key, in the same
    // order as for a new supplier.
    if (TDmProduto* produtos = Venda()->ProdutoLookup())
        produtos->Fornecedor()->cdsFornecedor->FetchDetails();
    if (DataSet()->State() == TDataSetState::dsBrowse)
        DataSet()->Edit();
    campo("REPRESENTACAO_ID")->setValue(novo);
}
