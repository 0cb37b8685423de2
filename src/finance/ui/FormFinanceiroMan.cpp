/*
 * Edits one receivable or payable entry, including the card, customer and supplier invoices and
 * the commission payments kept as such entries, in one window whose pages and rows appear by kind.
 * The constructor builds the widgets without data; SetDataModule then binds them to a
 * TDmFinanceiro, which holds the fields and datasets, and installs callbacks through which the
 * module asks the form to confirm, inform or close. On show, FormShow fetches the details and
 * builds grid columns, and DoShow then fills the pickers and applies visibility. User actions run
 * through executar, so the methods they call refuse by throwing. FFinanceiro is null while no
 * module is bound, and desligarEventos has to run while both module and grids still exist.
 */
#include "finance/ui/FormFinanceiroMan.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/Ajuda.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ControleFatura.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroAlteracao.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/CentroCustoModule.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "finance/ui/ConfiguradorLookupComboBoxProduto.h"
#include "finance/ui/FormLancamentoCategoriaMan.h"
#include "finance/ui/FormParcelasAdicionais.h"
#include "finance/ui/FormPercentualMan.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/DataSource.h"
#include "forms/DecimalFixo.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridTableView.h"
#include "forms/FormatoNumero.h"
#include "forms/IEntityModule.h"
#include "forms/ui/ControlHelpers.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/Pergunta.h"
#include "data/DataSetHelper.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "forms/ui/Grid.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidadorDataMinima.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/DmAnexo.h"
#include "registers/EmailUtils.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"
#include "registers/ui/FrameAnexoS3.h"
#include "registers/ui/FrameLookupV2.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/FiltroRegistrosGrid.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the value stored in PERIODICIDADE: 0 is the empty text of an entry that does not
// repeat, and 3 gives "Mensal", the period RepetirAlterado writes by default. The order is
// therefore part of the stored data; DetalhesEvento checks the range before indexing.
const char* const PeriodicidadesTexto[] = {"", "Semanal", "Quinzenal", "Mensal", "Bimestral", "Trimestral",
                                           "Semestral", "Anual"};

QLineEdit* somenteLeitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// A grid with one table view, read-only unless asked.
TGrid* novaGrade(QWidget* pai, const QString& nome, TGridTableView*& view)
{
    auto* grid = new TGrid(pai);
    grid->setObjectName(nome);
    view = grid->CreateView<TGridTableView>();
    // The view takes the grid's name with a suffix, so GridCategorias gets GridCategoriasView.
    view->setObjectName(nome + u"View"_s);
    grid->CreateLevel()->SetGridView(view);
    // Cells are not edited in place. Lines change through the pickers and the double-click
    // handlers, which open an editor of their own, so a grid that needs inline editing has to
    // switch these options back on.
    view->OptionsData.Editing = false;
    view->OptionsData.Inserting = false;
    view->OptionsData.Deleting = false;
    view->OptionsView.GroupByBox = false;
    view->OptionsView.ColumnAutoWidth = true;
    return grid;
}

// A picker on a labelled row above a grid with footer totals, filling the container.
TGrid* seletorSobreGrade(QWidget* pai, const QString& rotulo, QWidget* seletor, const QString& nome, TGridTableView*& view)
{
    // The layout is installed on the container itself, which must not have one yet: a Qt widget
    // accepts a single layout.
    auto* coluna = new QVBoxLayout(pai);
    auto* linha = new QFormLayout;
    linha->addRow(rotulo, seletor);
    coluna->addLayout(linha);
    TGrid* grid = novaGrade(pai, nome, view);
    view->OptionsView.Footer = true;
    // Stretch 1 gives the grid the height left over by the picker row.
    coluna->addWidget(grid, 1);
    return grid;
}

// Ties a new column to a dataset field by name and returns it, so that callers can attach a
// display callback or a footer total.
TGridColumn* coluna(TGridTableView* view, const QString& campo, const QString& titulo)
{
    TGridColumn* c = view->CreateColumn();
    c->SetFieldName(campo);
    c->SetCaption(titulo);
    return c;
}

// The "Percentual" and "Valor" columns of an apportionment grid: the share with four decimals, the
// amount in cents (a share of an amount can have four decimals); returns the share column.
TGridColumn* colunasPercentualValor(TGridTableView* view)
{
    TGridColumn* percentual = coluna(view, u"PERCENTUAL"_s, u"Percentual"_s);
    percentual->OnGetDisplayText = [view](TGridColumn* c, int registro, QString& texto) {
        // The value is read by record index and not from the dataset's current row, because the
        // grid paints many rows while only one is current. Moving the dataset to read a cell would
        // disturb a line being edited.
        const QVariant valor = view->DataController()->Value(registro, c->Field());
        // The number is taken with a scale of four, so a share of one third, 33.3333, keeps its
        // last two digits.
        texto = TFormatoNumero::PercentualQuatroDecimais().Formatar(TDecimalFixo::DeVariant(valor, 4));
    };
    TGridColumn* valor = coluna(view, u"VALOR"_s, u"Valor"_s);
    valor->OnGetDisplayText = [view](TGridColumn* c, int registro, QString& texto) {
        const QVariant v = view->DataController()->Value(registro, c->Field());
        // A null amount leaves the cell blank, which tells a line without an amount from one of
        // zero.
        texto = isNullValue(v) ? QString() : TFormatoNumero{2, {}, {}, true}.Formatar(v.value<Currency>());
    };
    return percentual;
}

// Clicks of a label (the sale's number).
class TCliqueLink : public QObject
{
public:
    // The label becomes the parent and deletes the filter with itself, so the creator keeps no
    // pointer. The action must stay valid for as long as the label lives.
    TCliqueLink(QLabel* rotulo, std::function<void()> acao) : QObject(rotulo), m_acao(std::move(acao))
    {
        rotulo->installEventFilter(this);
        rotulo->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The action runs on release and the event is consumed, so the label does not handle it as
        // well. Other events return false and go on to the label as usual.
        if (e->type() == QEvent::MouseButtonRelease) {
            m_acao();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_acao;
};

// Gathers the keys a picker offers, in row order, leaving out null and empty ones. A blank row
// therefore does not count: a list with a blank and one company yields one key, and callers that
// test for more than one see no real choice.
QStringList chavesListadas(const TLookupComboBox* combo)
{
    QStringList chaves;
    for (int i = 0; i < combo->count(); ++i)
        if (const QVariant k = combo->KeyAt(i); !k.isNull() && !k.toString().isEmpty())
            chaves << k.toString();
    return chaves;
}

} // namespace

TFormFinanceiroMan::TFormFinanceiroMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormFinanceiroMan"_s);
    setWindowTitle(u"Conta a Receber"_s);
    // Invoices, recurring entries and card invoices open from the list by key, on a module of
    // their own.
    SetDataModuleClass(&TDmFinanceiro::staticMetaObject);
    // The grid views have to exist before SetDataModule runs, because it attaches datasets to them
    // without testing for null.
    criarDetalhes();
    criarPaginas();
    criarRodape();
    criarMenuItensFatura();
    // The items page is prepared on its first visit.
    connect(cxPageControl(), &QTabWidget::currentChanged, this, [this] {
        if (cxPageControl()->currentWidget() == TabItens && FFinanceiro && !ItensPreparados())
            executar([this] { PrepararItens(); });
    });
    // The sale's number is a link to the sale.
    new TCliqueLink(LabelVendaNumero, [this] { executar([this] { AbrirVenda(); }); });
    // Restoring a commission entry is refused with a message of its own.
    disconnect(ActionRestaurar(), &QAction::triggered, this, nullptr);
    // The action's earlier connections to this form were dropped just above. Without that, a
    // handler connected before would run beside this one on the same click.
    connect(ActionRestaurar(), &QAction::triggered, this, [this] { ActionRestaurarExecute(); });
    resize(Escalar(900), Escalar(680));
}

TFormFinanceiroMan::~TFormFinanceiroMan()
{
    // Layouts are saved first because salvarLayouts returns at once without a module, and
    // layoutItens reads the entry's TIPO. After desligarEventos nothing would be written.
    salvarLayoutComissoes();
    salvarLayouts();
    // The module can outlive the window, so its callbacks are cleared and the grids let go of its
    // datasets before the helpers built on it are destroyed.
    desligarEventos();
    FFinanceiroAlteracao.reset();
    FControleFatura.reset();
    // The filter lets go of its view, which goes with the page before the form's own children.
    delete FFiltroMovimentacoesPendentes;
    FFiltroMovimentacoesPendentes = nullptr;
}

TDmFinanceiro* TFormFinanceiroMan::Financeiro() const { return FFinanceiro; }

// Single way in for user actions. Qt does not support exceptions leaving a slot, so the action is
// run inside the shared handler, and the methods called can refuse with EValidationError or stop
// quietly with EAbort.
bool TFormFinanceiroMan::executar(const std::function<void()>& Acao) { return ExecutarTratandoExcecao(this, Acao); }

// Creates an action owned by the form, stores it in the caller's member and returns the same
// pointer, so it can be listed directly when a menu or bar is built. The function given runs
// through executar on each trigger.
QAction* TFormFinanceiroMan::novaAcao(QAction*& Acao, const QString& Nome, const QString& Texto,
                                      std::function<void()> Executar)
{
    Acao = new QAction(Texto, this);
    Acao->setObjectName(Nome);
    connect(Acao, &QAction::triggered, this, [this, f = std::move(Executar)] { executar(f); });
    return Acao;
}

void TFormFinanceiroMan::acaoComMenu(QToolBar* Barra, QAction*& Acao, const QString& Nome, const QString& Texto,
                                     std::initializer_list<QAction*> Itens)
{
    Acao = new QAction(Texto, this);
    Acao->setObjectName(Nome);
    auto* menu = new QMenu(Barra);
    for (QAction* item : Itens)
        menu->addAction(item);
    Acao->setMenu(menu);
    // The action has to be on the bar before widgetForAction can find its button. InstantPopup
    // then opens the menu on a plain click, which is needed because no handler is connected to the
    // action itself.
    Barra->addAction(Acao);
    if (auto* b = qobject_cast<QToolButton*>(Barra->widgetForAction(Acao)))
        b->setPopupMode(QToolButton::InstantPopup);
}

// ---- layout -----------------------------------------------------------------------------------------

void TFormFinanceiroMan::criarDetalhes()
{
    // Builds the details page from top to bottom with no entry data yet. Rows and tabs that depend
    // on the kind of entry are created regardless and hidden or shown later, so the rest of the
    // form can use these pointers without null checks.
    QWidget* area = dxLayoutControlDetalhes();
    QFormLayout* raiz = LayoutDetalhes();

    LabelAviso = new QLabel(area);
    LabelAviso->setObjectName(u"LabelAviso"_s);
    LabelAviso->setAlignment(Qt::AlignCenter);
    LabelAviso->setWordWrap(true);
    QPalette aviso = LabelAviso->palette();
    aviso.setColor(QPalette::WindowText, QColor(0xc0, 0x1c, 0x28));
    LabelAviso->setPalette(aviso);
    LabelAviso->hide();
    raiz->addRow(LabelAviso);

    auto* linhaDados = new QWidget(area);
    linhaDados->setObjectName(u"LayoutGroupDados"_s);
    auto* hDados = new QHBoxLayout(linhaDados);
    hDados->setContentsMargins(0, 0, 0, 0);
    // Both form layouts are kept as members because single rows are hidden later: company and
    // forecast account on the left; sale, invoice number and situation on the right. Hiding
    // through setRowVisible takes the label along with the editor.
    auto* esquerda = FLayoutEsquerda = new QFormLayout;
    auto* direita = FLayoutDireita = new QFormLayout;
    esquerda->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    direita->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // With stretches of 3 and 2, the left column gets about 300 of 500 free pixels and the right
    // one 200.
    hDados->addLayout(esquerda, 3);
    hDados->addSpacing(Escalar(12));
    hDados->addLayout(direita, 2);

    EditNumero = somenteLeitura(linhaDados, "EditNumero");
    DateEmissao = new TDateEditNulo(linhaDados);
    DateEmissao->setObjectName(u"DateEmissao"_s);
    ComboEmpresa = new TLookupComboBox(linhaDados);
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    FramePessoa = new TFrameSelecaoCliente(linhaDados);
    FramePessoa->setObjectName(u"FramePessoa"_s);
    FramePessoa->show();
    EditDescricao = new QLineEdit(linhaDados);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDocumento = new QLineEdit(linhaDados);
    EditDocumento->setObjectName(u"EditDocumento"_s);
    ComboConta = new TLookupComboBox(linhaDados);
    ComboConta->setObjectName(u"ComboConta"_s);
    esquerda->addRow(u"Número:"_s, EditNumero);
    esquerda->addRow(u"Emissão:"_s, DateEmissao);
    esquerda->addRow(u"Empresa:"_s, ComboEmpresa);
    esquerda->addRow(u"Pessoa:"_s, FramePessoa);
    esquerda->addRow(u"Descrição:"_s, EditDescricao);
    esquerda->addRow(u"Documento:"_s, EditDocumento);
    esquerda->addRow(u"Conta (previsão):"_s, ComboConta);

    DateVencimento = new TDateEditNulo(linhaDados);
    DateVencimento->setObjectName(u"DateVencimento"_s);
    EditValor = new TCurrencyEdit(linhaDados);
    EditValor->setObjectName(u"EditValor"_s);
    DateLiquidacao = new TDateEditNulo(linhaDados);
    DateLiquidacao->setObjectName(u"DateLiquidacao"_s);
    EditValorFinal = new TCurrencyEdit(linhaDados);
    EditValorFinal->setObjectName(u"EditValorFinal"_s);
    EditValorFinal->setReadOnly(true);
    EditValorFinal->setToolTip(u"Para alterar o Valor Final edite as categorias ou liquide."_s);
    LabelVendaNumero = new QLabel(linhaDados);
    LabelVendaNumero->setObjectName(u"LabelVendaNumero"_s);
    LabelVendaNumero->setStyleSheet(u"color: #1a5fb4; text-decoration: underline;"_s);
    EditFaturaNumero = somenteLeitura(linhaDados, "EditFaturaNumero");
    LabelSituacao = new QLabel(linhaDados);
    LabelSituacao->setObjectName(u"LabelSituacao"_s);
    direita->addRow(u"Vencimento:"_s, DateVencimento);
    direita->addRow(u"Valor:"_s, EditValor);
    direita->addRow(u"Liquidação:"_s, DateLiquidacao);
    direita->addRow(u"Valor Final:"_s, EditValorFinal);
    direita->addRow(u"Venda Nº:"_s, LabelVendaNumero);
    direita->addRow(u"Fatura Nº:"_s, EditFaturaNumero);
    direita->addRow(u"Situação:"_s, LabelSituacao);
    raiz->addRow(linhaDados);

    // Notes beside the recurrence group.
    auto* linhaMeio = new QWidget(area);
    linhaMeio->setObjectName(u"LayoutGroupMeio"_s);
    auto* hMeio = new QHBoxLayout(linhaMeio);
    hMeio->setContentsMargins(0, 0, 0, 0);
    auto* colObs = new QVBoxLayout;
    colObs->addWidget(new QLabel(u"Observações:"_s, linhaMeio));
    MemoObservacoes = new QPlainTextEdit(linhaMeio);
    MemoObservacoes->setObjectName(u"MemoObservacoes"_s);
    MemoObservacoes->setFixedHeight(Escalar(70));
    colObs->addWidget(MemoObservacoes);
    hMeio->addLayout(colObs, 3);

    GroupRecorrencia = new QGroupBox(linhaMeio);
    GroupRecorrencia->setObjectName(u"GroupRecorrencia"_s);
    auto* fRec = new QFormLayout(GroupRecorrencia);
    CheckRepetir = new QCheckBox(u"Repetir"_s, GroupRecorrencia);
    CheckRepetir->setObjectName(u"CheckRepetir"_s);
    auto* linhaRadios = new QWidget(GroupRecorrencia);
    linhaRadios->setObjectName(u"LayoutGroupRadios"_s);
    auto* hRadios = new QHBoxLayout(linhaRadios);
    hRadios->setContentsMargins(0, 0, 0, 0);
    RadioRecorrente = new QRadioButton(u"Recorrente"_s, linhaRadios);
    RadioRecorrente->setObjectName(u"RadioRecorrente"_s);
    RadioParcelado = new QRadioButton(u"Parcelado"_s, linhaRadios);
    RadioParcelado->setObjectName(u"RadioParcelado"_s);
    hRadios->addWidget(RadioRecorrente);
    hRadios->addWidget(RadioParcelado);
    hRadios->addStretch(1);
    ComboPeriodicidade = new TImageComboBox(GroupRecorrencia);
    ComboPeriodicidade->setObjectName(u"ComboPeriodicidade"_s);
    TConfiguradorImageComboBox::Configurar(ComboPeriodicidade);
    // The keys 1 to 7 are the values stored in PERIODICIDADE. Entry 0 of the table means no
    // repetition and is not offered, since unticking CheckRepetir expresses it.
    for (int i = 1; i <= 7; ++i)
        TConfiguradorImageComboBox::Adicionar(ComboPeriodicidade, i, QString::fromLatin1(PeriodicidadesTexto[i]));
    SpinQuantidade = new QSpinBox(GroupRecorrencia);
    SpinQuantidade->setObjectName(u"SpinQuantidade"_s);
    // lerRecorrencia clamps the stored count to these same limits, so the two places have to
    // change together.
    SpinQuantidade->setRange(2, 200);
    fRec->addRow(CheckRepetir);
    fRec->addRow(linhaRadios);
    fRec->addRow(u"Periodicidade:"_s, ComboPeriodicidade);
    fRec->addRow(u"Quantidade:"_s, SpinQuantidade);
    // These rows stay hidden until lerRecorrencia finds a recurrence type in the entry.
    fRec->setRowVisible(linhaRadios, false);
    fRec->setRowVisible(ComboPeriodicidade, false);
    fRec->setRowVisible(SpinQuantidade, false);
    hMeio->addWidget(GroupRecorrencia, 2);
    raiz->addRow(linhaMeio);
    // The clicked signal is used because setChecked does not emit it: lerRecorrencia can set the
    // box and the radios from the fields without starting a change of its own.
    connect(CheckRepetir, &QCheckBox::clicked, this, [this] { executar([this] { RepetirAlterado(); }); });
    connect(RadioRecorrente, &QRadioButton::clicked, this, [this] { executar([this] { TipoRecorrenciaAlterado(); }); });
    connect(RadioParcelado, &QRadioButton::clicked, this, [this] { executar([this] { TipoRecorrenciaAlterado(); }); });
    connect(ComboPeriodicidade, &QComboBox::activated, this, [this] {
        executar([this] {
            if (!FFinanceiro || FLendoRecorrencia)
                return;
            // A dataset in browse state does not take field values, so the first change by the
            // user opens the edit.
            if (FFinanceiro->cdsFinanceiro->State() == TDataSetState::dsBrowse)
                FFinanceiro->cdsFinanceiro->Edit();
            FFinanceiro->PERIODICIDADE->setAsInteger(ComboPeriodicidade->Value().toInt());
        });
    });
    // Unlike clicked, valueChanged is also emitted when code sets the value. FLendoRecorrencia
    // keeps lerRecorrencia from writing back what it has just read, and the radio test keeps a
    // count from being stored for an entry that is not in instalments.
    connect(SpinQuantidade, &QSpinBox::valueChanged, this, [this](int Valor) {
        executar([this, Valor] {
            if (!FFinanceiro || FLendoRecorrencia || !RadioParcelado->isChecked())
                return;
            if (FFinanceiro->cdsFinanceiro->State() == TDataSetState::dsBrowse)
                FFinanceiro->cdsFinanceiro->Edit();
            FFinanceiro->PARCELAS->setAsInteger(Valor);
        });
    });

    // The card invoice's purchases, the category lines and the payments.
    TabGroup = new QTabWidget(area);
    TabGroup->setObjectName(u"TabGroup"_s);
    CorrigirRolagemAbas(TabGroup);
    TabItensFatura = new QWidget(TabGroup);
    TabItensFatura->setObjectName(u"TabItensFatura"_s);
    auto* vItens = new QVBoxLayout(TabItensFatura);
    GridItensFatura = novaGrade(TabItensFatura, u"GridItensFatura"_s, GridViewItensFatura);
    vItens->addWidget(GridItensFatura);
    TabGroup->addTab(TabItensFatura, u"Itens da Fatura"_s);

    TabCategorias = new QWidget(TabGroup);
    TabCategorias->setObjectName(u"TabCategorias"_s);
    FrameCategoria = new TFrameCategoriaSelecao(TabCategorias);
    FrameCategoria->setObjectName(u"FrameCategoria"_s);
    GridCategorias = seletorSobreGrade(TabCategorias, u"Adicionar Categoria:"_s, FrameCategoria, u"GridCategorias"_s,
                                       GridViewCategorias);
    TabGroup->addTab(TabCategorias, u"Categorias"_s);
    FrameCategoria->OnCategoriaAlterada = [this] {
        // An empty id is ignored because CategoriaEscolhida clears the picker when it ends, and
        // that clearing must not add another line. The id is captured by value, so it survives the
        // clearing.
        const QString id = FrameCategoria->CategoriaID();
        if (!id.isEmpty())
            executar([this, id] { CategoriaEscolhida(id); });
    };
    GridViewCategorias->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        // Rows that are not data, such as group rows, are left to the grid's own handling. For a
        // data row tratado is set before the editor opens.
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { EditarCategoria(); });
    };
    // Expense lines in red.
    GridViewCategorias->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                          const TGridStyle*& estilo) {
        if (!r.IsData() || !FFinanceiro)
            return;
        // The kind is read by record index, because each painted row needs its own. The style is
        // handed back as a pointer, so it must outlive the painting; the shared repository's style
        // does.
        if (v->DataController()->Value(r.RecordIndex, FFinanceiro->Categorias()->TIPO).toString() == u"D"_s)
            estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
    connect(TabGroup, &QTabWidget::currentChanged, this, [this] {
        // Focus goes to the category picker so that a line can be typed straight away, but just
        // when it is enabled and visible, as on a locked entry it may be neither.
        if (TabGroup->currentWidget() == TabCategorias && FrameCategoria->ComboCategoria()->isEnabled() &&
            FrameCategoria->isVisible())
            FrameCategoria->ComboCategoria()->setFocus();
    });

    TabMovimentacoes = new QWidget(TabGroup);
    TabMovimentacoes->setObjectName(u"TabMovimentacoes"_s);
    GridMovimentacoes = novaGrade(TabMovimentacoes, u"GridMovimentacoes"_s, GridViewMovimentacoes);
    criarMovimentacoes(TabMovimentacoes);
    TabGroup->addTab(TabMovimentacoes, u"Movimentações"_s);
    TabGroup->setMinimumHeight(Escalar(190));
    raiz->addRow(TabGroup);

    auto* rodape = new QWidget(area);
    rodape->setObjectName(u"LayoutGroupRodapeDetalhes"_s);
    auto* hRodape = new QHBoxLayout(rodape);
    hRodape->setContentsMargins(0, 0, 0, 0);
    LabelCadastradoPor = new QLabel(rodape);
    LabelCadastradoPor->setObjectName(u"LabelCadastradoPor"_s);
    LabelCadastradoEm = new QLabel(rodape);
    LabelCadastradoEm->setObjectName(u"LabelCadastradoEm"_s);
    LabelDiasAtraso = new QLabel(rodape);
    LabelDiasAtraso->setObjectName(u"LabelDiasAtraso"_s);
    QPalette atraso = LabelDiasAtraso->palette();
    atraso.setColor(QPalette::WindowText, QColor(Qt::red));
    LabelDiasAtraso->setPalette(atraso);
    hRodape->addWidget(new QLabel(u"Cadastrado por:"_s, rodape));
    hRodape->addWidget(LabelCadastradoPor);
    auto* rotuloEm = new QLabel(u"em:"_s, rodape);
    // DoShow finds this label by its object name in order to hide it, so the name has to stay the
    // same in both places.
    rotuloEm->setObjectName(u"LabelEm"_s);
    hRodape->addWidget(rotuloEm);
    hRodape->addWidget(LabelCadastradoEm);
    hRodape->addStretch(1);
    hRodape->addWidget(LabelDiasAtraso);
    raiz->addRow(rodape);
}

void TFormFinanceiroMan::criarPaginas()
{
    QTabWidget* paginas = cxPageControl();
    // New pages go right after the details page and posicao moves on with each one. With the
    // details at index 0 the order is Comissões 1, Itens 2, Boleto 3, Rateios 4 and Anexos 5,
    // ahead of whatever pages followed before.
    int posicao = paginas->indexOf(cxTabSheetDetalhes()) + 1;
    const auto adicionar = [&](QWidget*& pagina, const QString& nome, const QString& titulo) {
        pagina = new QWidget(paginas);
        pagina->setObjectName(nome);
        paginas->insertTab(posicao++, pagina, titulo);
    };
    adicionar(TabComissoes, u"TabComissoes"_s, u"Comissões"_s);
    adicionar(TabItens, u"TabItens"_s, u"Itens"_s);
    adicionar(TabBoleto, u"TabBoleto"_s, u"Boleto"_s);
    adicionar(TabRateios, u"TabRateios"_s, u"Rateios"_s);
    adicionar(TabAnexos, u"TabAnexos"_s, u"Anexos"_s);

    GridComissoes = novaGrade(TabComissoes, u"GridComissoes"_s, GridViewComissoes);
    criarComissoes(TabComissoes);

    criarItens(TabItens);

    auto* fBoleto = new QFormLayout(TabBoleto);
    EditBoletoNumero = somenteLeitura(TabBoleto, "EditBoletoNumero");
    EditNossoNumero = somenteLeitura(TabBoleto, "EditNossoNumero");
    ComboContaBoleto = new TLookupComboBox(TabBoleto);
    ComboContaBoleto->setObjectName(u"ComboContaBoleto"_s);
    EditSituacaoCobranca = somenteLeitura(TabBoleto, "EditSituacaoCobranca");
    MemoRejeicao = new QPlainTextEdit(TabBoleto);
    MemoRejeicao->setObjectName(u"MemoRejeicao"_s);
    MemoRejeicao->setReadOnly(true);
    MemoDemonstrativo = new QPlainTextEdit(TabBoleto);
    MemoDemonstrativo->setObjectName(u"MemoDemonstrativo"_s);
    fBoleto->addRow(u"Boleto Nº:"_s, EditBoletoNumero);
    fBoleto->addRow(u"Nosso Número:"_s, EditNossoNumero);
    fBoleto->addRow(u"Conta:"_s, ComboContaBoleto);
    fBoleto->addRow(u"Situação Cobrança:"_s, EditSituacaoCobranca);
    fBoleto->addRow(u"Motivos Rejeição:"_s, MemoRejeicao);
    fBoleto->addRow(u"Demonstrativo:"_s, MemoDemonstrativo);

    // Apportionment: own operation, companies, cost centres.
    auto* vRat = new QVBoxLayout(TabRateios);
    // Kept as a member because ConfigurarVisibilidade hides the own-operation row for invoices,
    // commissions and some entries linked to a sale.
    auto* fOp = FLayoutOperacao = new QFormLayout;
    ComboOperacaoPropria = new TLookupComboBox(TabRateios);
    ComboOperacaoPropria->setObjectName(u"ComboOperacaoPropria"_s);
    fOp->addRow(u"Operação Própria:"_s, ComboOperacaoPropria);
    vRat->addLayout(fOp);
    GroupEntreEmpresas = new QGroupBox(u"Entre Empresas"_s, TabRateios);
    GroupEntreEmpresas->setObjectName(u"GroupEntreEmpresas"_s);
    ComboEmpresaRateio = new TLookupComboBox(GroupEntreEmpresas);
    ComboEmpresaRateio->setObjectName(u"ComboEmpresaRateio"_s);
    GridRateio = seletorSobreGrade(GroupEntreEmpresas, u"Empresa:"_s, ComboEmpresaRateio, u"GridRateio"_s, GridViewRateio);
    vRat->addWidget(GroupEntreEmpresas, 1);
    GroupEntreCentrosCusto = new QGroupBox(u"Entre Centros de Custo"_s, TabRateios);
    GroupEntreCentrosCusto->setObjectName(u"GroupEntreCentrosCusto"_s);
    FrameCentroCusto = new TFrameLookupV2(GroupEntreCentrosCusto);
    FrameCentroCusto->setObjectName(u"FrameCentroCusto"_s);
    FrameCentroCusto->ConfigureInMemoryDataSource();
    GridCentroCusto = seletorSobreGrade(GroupEntreCentrosCusto, u"Centro de Custo:"_s, FrameCentroCusto,
                                        u"GridCentroCusto"_s, GridViewCentroCusto);
    vRat->addWidget(GroupEntreCentrosCusto, 1);
    connect(ComboEmpresaRateio, &TLookupComboBox::valueChanged, this, [this] {
        const QVariant v = ComboEmpresaRateio->Value();
        // Clearing the picker is a change as well, so an empty value is dropped here and does not
        // add a line.
        if (!v.isNull() && !v.toString().isEmpty())
            executar([this, v] { EmpresaRateioEscolhida(v); });
    });
    FrameCentroCusto->OnEditChange = [this](QObject*) {
        const QVariant v = FrameCentroCusto->Combo->Value();
        // CentroCustoEscolhido clears this picker without blocking signals, so the test above is
        // what keeps that clearing from calling it again.
        if (!v.isNull() && !v.toString().isEmpty())
            executar([this, v] { CentroCustoEscolhido(v); });
    };
    GridViewCentroCusto->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { EditarCentroCusto(); });
    };
    GridViewRateio->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { EditarRateio(); });
    };
    // Details of these two pages are loaded on a visit and not when the window opens. RateiosShow
    // is called each time and decides for itself what is still to be done, while attachments are
    // fetched as long as their dataset is closed.
    connect(cxPageControl(), &QTabWidget::currentChanged, this, [this] {
        if (cxPageControl()->currentWidget() == TabRateios)
            executar([this] { RateiosShow(); });
        else if (cxPageControl()->currentWidget() == TabAnexos && FFinanceiro && !FFinanceiro->Anexos()->cds->Active())
            executar([this] { FFinanceiro->cdsFinanceiro->FetchDetail(FFinanceiro->Anexos()->cds); });
    });

    auto* vAnexos = new QVBoxLayout(TabAnexos);
    FrameAnexos = new TFrameAnexoS3(TabAnexos);
    FrameAnexos->setObjectName(u"FrameAnexos"_s);
    vAnexos->addWidget(FrameAnexos, 1);
    // The person's addresses are offered when attachments are e-mailed.
    FrameAnexos->OnDestinatarioEmail = [this] {
        // The person's e-mail field can hold several addresses: two of them give two recipients
        // with the same name. Without a module the list is empty.
        QList<TDestinatarioEmail> destinatarios;
        if (FFinanceiro)
            for (const QString& e : SepararEmails(FFinanceiro->PESSOA_EMAIL->AsString()))
                destinatarios << TDestinatarioEmail{FFinanceiro->PESSOA_NOME->AsString(), e};
        return destinatarios;
    };
    FrameAnexos->ConfiguraVisibilidadeBarManager(true);
}

void TFormFinanceiroMan::criarRodape()
{
    QHBoxLayout* rodape = LayoutGroupFooter();
    const int posOk = rodape->indexOf(ButtonOk());
    // Each insertion takes the OK button's place and pushes it right, so the new buttons stand
    // before it in call order. With OK at 3, the two menus go to 3 and 4 and the three push
    // buttons to 5, 6 and 7, leaving OK at 8.
    int pos = posOk;

    // A drop-down button of the bar: its menu takes the given entries, in order.
    const auto menu = [&](QToolButton*& b, const QString& nome, const QString& texto,
                          std::initializer_list<std::pair<QAction**, QString>> entradas) {
        b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(texto);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto* m = new QMenu(b);
        // The entries carry the addresses of the action members, which receive the actions made
        // here. They are thus set by the time criarAcoesDocumentos is called further down.
        for (const auto& [acao, rotulo] : entradas)
            *acao = m->addAction(rotulo);
        b->setMenu(m);
        rodape->insertWidget(pos++, b);
    };
    menu(ButtonEnviarEmail, u"ButtonEnviarEmail"_s, u"Enviar por e-mail"_s,
         {{&ActionEmailBoleto, u"Boleto"_s}, {&ActionEmailFatura, u"Fatura"_s},
          {&ActionEmailBoletoFatura, u"Boleto e Fatura"_s}});
    menu(ButtonImprimir, u"ButtonImprimir"_s, u"Imprimir"_s,
         {{&ActionImprimirRecibo, u"Recibo"_s}, {&ActionImprimirBoleto, u"Boleto"_s}, {&ActionImprimirCarne, u"Carnê"_s},
          {&ActionImprimirCheque, u"Cheque"_s}, {&ActionImprimirFatura, u"Fatura"_s}});

    const auto botao = [&](QPushButton*& b, const QString& nome, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // The buttons start hidden, as they suit few entries; ConfigurarVisibilidade shows Fechar
        // Fatura or Reabrir Fatura for a customer invoice.
        b->hide();
        rodape->insertWidget(pos++, b);
    };
    botao(ButtonFecharFatura, u"ButtonFecharFatura"_s, u"Fechar Fatura"_s);
    botao(ButtonReabrirFatura, u"ButtonReabrirFatura"_s, u"Reabrir Fatura"_s);
    botao(ButtonReenviarRemessa, u"ButtonReenviarRemessa"_s, u"Reenviar Remessa"_s);

    // OK carries the choice of additional instalments beside it.
    ActionParcelas = new QAction(u"Parcelas"_s, this);
    ActionParcelas->setObjectName(u"ActionParcelas"_s);
    connect(ActionParcelas, &QAction::triggered, this, [this] { executar([this] { ActionParcelasExecute(); }); });
    criarAcoesDocumentos();
    ButtonOkOpcoes = new QToolButton(this);
    ButtonOkOpcoes->setObjectName(u"ButtonOkOpcoes"_s);
    ButtonOkOpcoes->setPopupMode(QToolButton::InstantPopup);
    ButtonOkOpcoes->setArrowType(Qt::DownArrow);
    auto* menuOk = new QMenu(ButtonOkOpcoes);
    menuOk->addAction(ActionParcelas);
    ButtonOkOpcoes->setMenu(menuOk);
    // OK's index is looked up again because the insertions above have moved it; posOk no longer
    // points at it.
    rodape->insertWidget(rodape->indexOf(ButtonOk()) + 1, ButtonOkOpcoes);
}

// ---- binding ----------------------------------------------------------------------------------------

void TFormFinanceiroMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    auto* financeiro = qobject_cast<TDmFinanceiro*>(ADataModule);
    // A module of another class is left to the base class, and binding the same module twice does
    // nothing. Without the second test, the occupied-callback check below would refuse the form's
    // own module.
    if (!financeiro || financeiro == FFinanceiro)
        return;
    desligarEventos();
    // One editor per module: a second one while the first is bound is a mistake of the caller.
    if (financeiro->OnLiquidacaoAlterada || financeiro->OnSaldoPendenteAoLiquidar)
        throw EAssertionFailed(u"TFormFinanceiroMan: o módulo financeiro já está vinculado a outro editor."_s);
    // Assigned only after the check above. When that throws, desligarEventos has already left
    // FFinanceiro null, and the callbacks of the editor that holds the module are untouched.
    FFinanceiro = financeiro;
    TDmFinanceiro& f = *FFinanceiro;

    // The views follow the module's datasets from here on, even while these are closed.
    // GridViewRateio is not in this list; RateiosShow attaches it when the apportionment page is
    // first prepared.
    GridViewCentroCusto->DataController()->SetDataSet(f.cdsFinanceiroCentroCusto);
    GridViewCategorias->DataController()->SetDataSet(f.Categorias()->cds);
    GridViewMovimentacoes->DataController()->SetDataSet(f.Movimentacoes()->cds);
    GridViewItensFatura->DataController()->SetDataSet(f.cdsFaturaCartaoDetalhes);
    GridViewComissoes->DataController()->SetDataSet(f.cdsComissoesDetalhes);
    GridViewItens->DataController()->SetDataSet(f.FaturaItem()->cds);

    // The callbacks capture this form, so each one set here has its counterpart in
    // desligarEventos. When adding one, clear it there too, or a module that outlives the window
    // would call into a destroyed form.
    f.OnLiquidacaoAlterada = [this] {
        if (FFinanceiro)
            liquidacaoAlterada();
    };
    f.LIQUIDACAO->OnValidate = [this](TField&) {
        if (FFinanceiro)
            validarLiquidacao();
    };
    f.OnSaldoPendenteAoLiquidar = [this] { TratarSaldoPendente(); };
    // A refusal is reported with an EAbort that has no text, so the move in the module is unwound
    // instead of going on, and there is no message to show after the question.
    f.OnConfirmarFaturaSeraCancelada = [] {
        if (!TPergunta::Perguntar(u"Esta fatura será cancelada após mover este item. Continuar?"_s, u"Mover"_s, ipAviso))
            throw EAbort(QString());
    };
    f.OnFecharTela = [this] { SetModalResult(mrCancel); };
    f.OnEmissaoAtualizada = [this] {
        THintUtils::MostrarInformacao(DateEmissao, u"Emissão atualizada para a mesma data do vencimento."_s);
    };
    f.OnDadosBoletoAlterados = [] {
        TMensagem::Informacao(u"As alterações estão sendo processadas."_s,
                              u"Aguarde alguns instantes para imprimir o boleto atualizado."_s);
    };
    f.OnMovimentoChanged = [] {};
    f.OnFaturaInvalidaChanged = [] {};
    f.OnFaturaFechadaAtualizada = [] {};
    f.Movimentacoes()->OnAdicionarMovimento = [this] {
        if (FFinanceiro)
            validarNovaMovimentacao();
    };
    // Set for as long as the form is bound; desligarEventos sets it back to false.
    f.setUsuarioEditandoRegistro(true);

    FrameAnexos->SetAnexos(f.Anexos());
    // Editing attachments follows the entry's own edit permission, while adding, restoring,
    // deleting and deleting for good each have a separate one.
    FrameAnexos->PermissaoDeEdicaoID = f.cdsFinanceiro->PermissaoEdicaoID;
    FrameAnexos->PermissaoAdicaoAnexoID = QString::fromLatin1(PermissaoAdicionarAnexo);
    FrameAnexos->PermissaoRestaurarAnexoID = QString::fromLatin1(PermissaoRestaurarAnexo);
    FrameAnexos->PermissaoExclusaoAnexoID = QString::fromLatin1(PermissaoExcluirAnexo);
    FrameAnexos->PermissaoExclusaoDefinitivaAnexoID = QString::fromLatin1(PermissaoExcluirAnexoDefinitivo);

    // Both helpers work on the module given here, so they are built anew for each module bound;
    // assigning the new object destroys the previous one.
    FFinanceiroAlteracao = std::make_unique<TFinanceiroAlteracao>(f);
    // The invoice's navigation and item changes.
    FControleFatura = std::make_unique<TControleFatura>(f);
    configurarFaturaEventos();
    vincularCampos();
}

void TFormFinanceiroMan::vincularCampos()
{
    // Bindings are made once, and EditNumero stands for all of them. They refer to DataSource()
    // and not to the module, so binding another module needs no second set, which would write each
    // field twice.
    if (TDataBinding::De(EditNumero))
        return;
    const std::pair<QWidget*, const char*> campos[] = {
        {EditNumero, "NUMERO"},           {DateEmissao, "EMISSAO"},         {EditDescricao, "DESCRICAO"},
        {EditDocumento, "DOCUMENTO"},     {ComboConta, "CONTA_ID"},         {DateVencimento, "VENCIMENTO"},
        {EditValor, "VALOR"},             {DateLiquidacao, "LIQUIDACAO"},   {EditValorFinal, "VALOR_FINAL"},
        {EditFaturaNumero, "FATURA_NUMERO"}, {MemoObservacoes, "OBSERVACOES"}, {EditBoletoNumero, "BOLETO_NUMERO"},
        {EditNossoNumero, "BOLETO_NOSSO_NUMERO"}, {ComboContaBoleto, "CONTA_BOLETO_ID"},
        {MemoRejeicao, "REGISTRO_REJEICAO"},
        {MemoDemonstrativo, "BOLETO_DEMONSTRATIVO"}, {ComboEmpresa, "EMPRESA_ID"},
    };
    for (const auto& [editor, campo] : campos)
        new TDataBinding(editor, DataSource(), QString::fromLatin1(campo));
    connect(ComboEmpresa, &TLookupComboBox::valueChanged, this, [this] { executar([this] { empresaAlterada(); }); });
    connect(DataSource(), &TDataSource::DataChanged, this, [this] {
        // The recurrence controls and several labels have no binding and are refreshed here by
        // hand. The signal can also come with the dataset closed or empty, when there is no entry
        // to read.
        if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active() || FFinanceiro->cdsFinanceiro->IsEmpty())
            return;
        lerRecorrencia();
        atualizarRotulos();
    });
}

void TFormFinanceiroMan::desligarEventos()
{
    // Can be called repeatedly: SetDataModule and the destructor both do, and without a bound
    // module there is nothing to undo.
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    f.OnLiquidacaoAlterada = nullptr;
    f.OnSaldoPendenteAoLiquidar = nullptr;
    f.LIQUIDACAO->OnValidate = nullptr;
    f.OnConfirmarFaturaSeraCancelada = nullptr;
    f.OnFecharTela = nullptr;
    f.OnEmissaoAtualizada = nullptr;
    f.OnDadosBoletoAlterados = nullptr;
    f.OnMovimentoChanged = nullptr;
    f.OnFaturaInvalidaChanged = nullptr;
    f.OnFaturaFechadaAtualizada = nullptr;
    if (f.Movimentacoes())
        f.Movimentacoes()->OnAdicionarMovimento = nullptr;
    // These three are not set in SetDataModule, but are cleared here with the rest, so no item
    // change reaches the form after it lets go.
    if (f.FaturaItem()) {
        f.FaturaItem()->OnValorChange = nullptr;
        f.FaturaItem()->OnConferidoChange = nullptr;
        f.FaturaItem()->OnCentroCustoChange = nullptr;
    }
    f.setUsuarioEditandoRegistro(false);
    // The cast is needed because GridViewFaturaItemPesquisa has a more derived type, and the
    // elements of a braced list in a for loop must share one type.
    for (TGridTableView* v : {
             GridViewCentroCusto, GridViewCategorias, GridViewMovimentacoes, GridViewItensFatura, GridViewComissoes,
             GridViewItens, GridViewRateio, static_cast<TGridTableView*>(GridViewFaturaItemPesquisa)})
        v->DataController()->SetDataSet(nullptr);
    // Cleared last, since f is used up to here. From now on the FFinanceiro tests in slots and
    // handlers stop them.
    FFinanceiro = nullptr;
}

// ---- opening ------------------------------------------------------------------------------------------

bool TFormFinanceiroMan::Editar(const QString& ID, const QString& MovimentacaoID)
{
    Q_ASSERT_X(!ID.isEmpty(), "TFormFinanceiroMan::Editar", "no id");
    // Stored before the entry is opened because DoAfterShow reads it once the window is up. An
    // empty id leaves the window on its usual tab.
    FMovimentacaoID = MovimentacaoID;
    return EditarRegistro(ID);
}

void TFormFinanceiroMan::AbrirAbaMovimentacao()
{
    if (!FFinanceiro)
        return;
    TQueryDataSet* movimentos = FFinanceiro->Movimentacoes()->cds;
    // When the payment is not among the entry's lines, the tab chosen by DoShow stays.
    // LocateRecordByPk also makes the payment the dataset's current record.
    if (!movimentos->Active() || !movimentos->LocateRecordByPk(FMovimentacaoID))
        return;
    TabGroup->setCurrentWidget(TabMovimentacoes);
    TGridDataController* dc = GridViewMovimentacoes->DataController();
    // The grid keeps its own focused record, so it is set as well; a negative index means the grid
    // does not have the key.
    const int r = dc->FindRecordIndexByKey(FMovimentacaoID);
    if (r >= 0)
        dc->SetFocusedRecordIndex(r);
}

// ---- show ---------------------------------------------------------------------------------------------

void TFormFinanceiroMan::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimized window
    // returns, and must not prepare the form again. FormShow runs before the base class handles
    // the event and DoShow after it.
    if (!event->spontaneous() && FFinanceiro)
        executar([this] { FormShow(); });
    TFormBaseEditDx::showEvent(event);
    if (!event->spontaneous() && FFinanceiro)
        executar([this] { DoShow(); });
}

void TFormFinanceiroMan::FormShow()
{
    TDmFinanceiro& f = *FFinanceiro;
    setWindowTitle(f.IsContaReceber() ? u"Conta a Receber"_s : u"Conta a Pagar"_s);
    // The details in one round.
    QList<TQueryDataSet*> detalhes;
    // Only closed details are collected, so showing the form again does not fetch, and thereby
    // replace, lines already loaded or edited.
    for (TQueryDataSet* d : {f.Categorias()->cds, f.Movimentacoes()->cds, f.DadosPagamento()->cds, f.FaturaItem()->cds})
        if (!d->Active())
            detalhes << d;
    // A card invoice shows its charges.
    if (f.IsFaturaCartao() && !f.cdsFaturaCartaoDetalhes->Active())
        detalhes << f.cdsFaturaCartaoDetalhes;
    // An empty master has no entry to fetch details for, so the datasets then stay closed and
    // prepararGrids skips their columns.
    if (!detalhes.isEmpty() && !f.cdsFinanceiro->IsEmpty())
        f.cdsFinanceiro->FetchDetails(detalhes);
    const bool somenteLeitura = f.cdsFinanceiro->ReadOnly();
    if (somenteLeitura) {
        // Categories and payments are locked along with the entry, after the fetch above has
        // opened them.
        f.Categorias()->cds->setReadOnly(true);
        f.Movimentacoes()->cds->setReadOnly(true);
    }
    // The person frame is configured once, even if the window is shown again.
    if (!FPessoaConfigurada) {
        FPessoaConfigurada = true;
        FramePessoa->Configurar(f.PESSOA_ID, f.PESSOA_NOME, f.RAZAO_SOCIAL, f.PESSOA_EMAIL);
    }
    FramePessoa->setEnabled(!somenteLeitura);
    // Once a boleto has been issued the person can no longer be exchanged: the picker alone is
    // disabled, while the frame around it stays enabled unless the entry is read-only.
    FramePessoa->Combo()->setEnabled(!somenteLeitura && !f.BoletoEmitido());
    atualizarDiasAtraso();
    // Exactly one of these two tabs is visible: a card invoice is made of purchases, other entries
    // of category lines.
    TabGroup->setTabVisible(TabGroup->indexOf(TabItensFatura), f.IsFaturaCartao());
    TabGroup->setTabVisible(TabGroup->indexOf(TabCategorias), !f.IsFaturaCartao());
    AtualizarAviso();
    atualizarCores();
    if (somenteLeitura && !windowTitle().endsWith(u" - Somente Leitura"_s))
        setWindowTitle(windowTitle() + u" - Somente Leitura"_s);
    // Comes after the fetch because columns are created only for datasets that are open.
    prepararGrids();
}

void TFormFinanceiroMan::DoShow()
{
    TDmFinanceiro& f = *FFinanceiro;
    TabGroup->setCurrentWidget(f.IsFaturaCartao() ? TabItensFatura : TabCategorias);
    configurarEmpresa();
    configurarContaPrevisao();
    auto* rotuloEm = findChild<QLabel*>(u"LabelEm"_s);
    rotuloEm->setVisible(!f.CADASTRADO_EM->IsNull());
    LabelCadastradoEm->setVisible(!f.CADASTRADO_EM->IsNull());
    ConfigurarVisibilidade();
    FLayoutDireita->setRowVisible(LabelVendaNumero, !f.VENDA_NUMERO->IsNull());
    configurarRecorrencia();
    aplicarTamanhoDescricao();
    // Validators add up, so they are added only when there are none; a second show would otherwise
    // check the same two dates twice.
    if (QuantidadeValidadores() == 0)
        AdicionarValidador<TValidadorDataMinima>(QList<QDateEdit*>{DateVencimento, DateEmissao});
    atualizarRotulos();
    configurarContasMovimentacao();
    AtualizarVisibilidadeMovimentacoes();
    AtualizarSaldo();
}

void TFormFinanceiroMan::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    if (!FFinanceiro)
        return;
    // Done here and not in DoShow, which selects the default tab and would undo the choice of the
    // payments tab.
    if (!FMovimentacaoID.isEmpty())
        AbrirAbaMovimentacao();
    AtualizarTitulo();
}

void TFormFinanceiroMan::prepararGrids()
{
    // A column count of zero marks a grid not yet built, so this can be called again at any time,
    // as CategoriaEscolhida does after adding a line. A grid whose dataset is still closed is left
    // for a later call.
    if (GridViewCategorias->ColumnCount() == 0 && FFinanceiro->Categorias()->cds->Active()) {
        CriarColunas(GridViewCategorias);
        // The saved layout can only be applied to columns that exist, hence after CriarColunas.
        RestoreFromIniFile(GridViewCategorias);
        // The net total is the design's, not the saved layout's.
        GridViewCategorias->DataController()->Summary().ClearFooterSummaryItems();
        // The lookup can come back empty when there is no such column; the grid then has no footer
        // total, and the summary code is skipped.
        FColunaCategoriaValor = GridViewCategorias->GetColumnByFieldName(u"VALOR"_s);
        if (FColunaCategoriaValor) {
            TGridSummaryItem* total =
                GridViewCategorias->DataController()->Summary().AddFooterSummaryItem(FColunaCategoriaValor, skSum);
            // The net value: lines of the entry's negative kind count against it.
            total->OnGetText = [this](TGridSummaryItem*, const QVariant&, QString& texto) {
                // The item is declared as a plain sum, but the text shown is replaced: a sum of
                // the column would add the negative lines instead of taking them off.
                texto = TFormatoNumero::Moeda().Formatar(TotalCategorias());
            };
        }
    }
    if (GridViewMovimentacoes->ColumnCount() == 0 && FFinanceiro->Movimentacoes()->cds->Active())
        CriarColunas(GridViewMovimentacoes);
    if (GridViewItensFatura->ColumnCount() == 0 && FFinanceiro->cdsFaturaCartaoDetalhes->Active()) {
        CriarColunas(GridViewItensFatura);
        if (TGridColumn* valor = GridViewItensFatura->GetColumnByFieldName(u"VALOR"_s))
            GridViewItensFatura->DataController()->Summary().AddFooterSummaryItem(valor, skSum);
    }
    // Cached totals are dropped on each call, including calls that build no column.
    GridViewCategorias->DataController()->Summary().Invalidar();
}

// Adds the lines of the positive kind and subtracts those of the negative kind, which the
// categories module names. Lines of 100.00 and 50.00 with one negative line of 30.00 give 120.00.
// Amounts are stored without regard to this sign, so the kind decides. Returns zero while the
// lines are not loaded.
Currency TFormFinanceiroMan::TotalCategorias() const
{
    if (!FFinanceiro || !FFinanceiro->Categorias()->cds->Active())
        return Currency();
    // Read through the grid's records: walking the dataset would post a line being edited.
    TDmFinanceiroCategoriaClient& c = *FFinanceiro->Categorias();
    const QString negativo = QString(c.GetTipoNegativo());
    TGridDataController* dc = GridViewCategorias->DataController();
    Currency total;
    for (int r = 0; r < dc->RecordCount(); ++r) {
        const Currency v = dc->Value(r, c.VALOR).value<Currency>();
        total = dc->Value(r, c.TIPO).toString() == negativo ? total - v : total + v;
    }
    return total;
}

void TFormFinanceiroMan::atualizarDiasAtraso()
{
    TDmFinanceiro& f = *FFinanceiro;
    // The label is emptied for a new entry, for one without a due date and up to the due date
    // itself. With a due date on the 10th it is blank on the 10th and filled from the 11th on.
    if (EmInclusao() || f.cdsFinanceiro->State() == TDataSetState::dsInsert || f.VENCIMENTO->IsNull() ||
        QDate::currentDate() <= f.VENCIMENTO->AsDate())
        LabelDiasAtraso->clear();
    else
        LabelDiasAtraso->setText(u"%1 dias de atraso"_s.arg(f.DiasAtraso()));
}

void TFormFinanceiroMan::atualizarCores()
{
    // Payable entries show both amounts in red, and receivable ones take the form's own text
    // colour, so they follow the active theme.
    const QColor cor = FFinanceiro->IsContaReceber() ? palette().color(QPalette::WindowText) : QColor(Qt::red);
    for (QWidget* w : {static_cast<QWidget*>(EditValor), static_cast<QWidget*>(EditValorFinal)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, cor);
        p.setColor(QPalette::WindowText, cor);
        w->setPalette(p);
    }
}

void TFormFinanceiroMan::atualizarRotulos()
{
    TDmFinanceiro& f = *FFinanceiro;
    // These labels have no binding, so whatever changes the entry outside the bound editors has to
    // call this method, as AbrirVenda and CategoriaEscolhida do.
    LabelVendaNumero->setText(f.VENDA_NUMERO->AsString());
    EditSituacaoCobranca->setText(f.COBRANCA_SITUACAO->DisplayText());
    LabelCadastradoPor->setText(f.CADASTRADO_POR_NOME->AsString());
    LabelCadastradoEm->setText(f.CADASTRADO_EM->IsNull() ? QString()
                                                          : f.CADASTRADO_EM->AsDateTime().toString(u"dd/MM/yyyy HH:mm"_s));
    // For other kinds the text is left as it was, because ConfigurarVisibilidade hides the whole
    // row.
    if (f.IsFaturaCliente())
        LabelSituacao->setText(f.FATURA_FECHADA->AsBoolean() ? u"Fechada"_s : u"Aberta"_s);
    // The forecast account gives way as soon as a settlement date is filled in and returns when it
    // is cleared. ConfigurarVisibilidade applies the same rule; it is repeated here so that the
    // row follows the date while it is being edited.
    if (f.cdsFinanceiro->State() != TDataSetState::dsInactive)
        FLayoutEsquerda->setRowVisible(ComboConta, f.LIQUIDACAO->IsNull());
    GridViewCategorias->DataController()->Summary().Invalidar();
}

void TFormFinanceiroMan::AtualizarTitulo()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // The first match wins, and the order matters: an invoice or a commission that also has a
    // recurrence type is named for what it is, not as "Recorrente" or "Parcela".
    QString tipo;
    if (f.IsFaturaCartao())
        tipo = u"Fatura Cartão de Crédito"_s;
    else if (f.IsFaturaCliente())
        tipo = u"Fatura Cliente"_s;
    else if (f.IsFaturaFornecedor()) {
        // Within supplier invoices a stand-alone payment comes first. When automatic supplier
        // invoices are enabled and the system did not generate the entry, tipo stays empty, so
        // such an entry gets no kind in its title.
        if (f.IsAvulsoFornecedor())
            tipo = u"Pagamento Avulso"_s;
        else if (!(TConfiguracaoFaturaFornecedorAutomatica::Habilitada() && !f.GERADO_SISTEMA->AsBoolean()))
            tipo = u"Fatura Fornecedor"_s;
    } else if (f.IsComissao())
        tipo = u"Comissões"_s;
    else if (f.TIPO_RECORRENCIA->AsInteger() == 1)
        tipo = u"Recorrente"_s;
    else if (f.TIPO_RECORRENCIA->AsInteger() == 2)
        tipo = u"Parcela"_s;
    // Without a kind, the title set by FormShow stays as it is.
    if (!tipo.isEmpty())
        setWindowTitle(u"%1 - %2"_s.arg(f.IsContaReceber() ? u"Conta a Receber"_s : u"Conta a Pagar"_s, tipo));
}

// ---- company and account pickers ------------------------------------------------------------------------

bool TFormFinanceiroMan::possuiPermissao(const QString& PermissaoID, const QString& EmpresaID) const
{
    // When the module has no authorization object, the answer is yes for whatever permission is
    // asked.
    const auto autorizacao = FFinanceiro->Autorizacao();
    return !autorizacao || autorizacao->HasPermission(PermissaoID, EmpresaID);
}

bool TFormFinanceiroMan::acessoModuloFinanceiro() const
{
    // Asked with an empty company id, as this access decides about pages of the form and not about
    // one entry's company.
    return possuiPermissao(QString::fromLatin1(PermissaoModuloFinanceiro), QString());
}

void TFormFinanceiroMan::configurarEmpresa()
{
    TDmFinanceiro& f = *FFinanceiro;
    const QString permissao = QString::fromLatin1(TDmFinanceiro::PermissaoEditarLancamento);
    const QString empresa = f.EMPRESA_ID->AsString();
    // A list supplied by the module takes precedence over the general list of available companies.
    // ConfigurarVisibilidade fills the apportionment picker by the same rule.
    const QStringList empresas =
        f.EmpresasComPermissao ? f.EmpresasComPermissao(permissao) : TEmpresasDisponiveis::Lista(permissao);
    // Rebuilding the list can change the picker's value. The flag makes empresaAlterada ignore
    // that, which would otherwise count as the user's choice and load the default forecast
    // account.
    FAlterandoEmpresa = true;
    // A company the user may not edit for is offered alone, so it can be shown but not exchanged.
    // With A and B permitted and an entry of C the list holds just C; offering A and B would leave
    // the picker without the entry's own company.
    if (!empresa.isEmpty() && (!empresas.contains(empresa) || !possuiPermissao(permissao, empresa)))
        TConfiguradorLookupComboBoxEmpresa::Executar(ComboEmpresa, QStringList{empresa}, ocComboListaFixa);
    else
        TConfiguradorLookupComboBoxEmpresa::Executar(ComboEmpresa, empresas, ocComboListaFixa);
    // The list was replaced, so the field is read into the picker again.
    if (TDataBinding* v = TDataBinding::De(ComboEmpresa))
        v->Ler();
    FAlterandoEmpresa = false;
    FEmpresasListadas = int(chavesListadas(ComboEmpresa).size());
    // With a single company there is nothing to choose, and the row is hidden.
    FLayoutEsquerda->setRowVisible(ComboEmpresa, FEmpresasListadas > 1);
}

QStringList TFormFinanceiroMan::EmpresasListadas() const { return chavesListadas(ComboEmpresa); }

void TFormFinanceiroMan::empresaAlterada()
{
    if (!FFinanceiro || FAlterandoEmpresa)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    const QString escolhida = ComboEmpresa->Value().toString();
    // The field and not the picker is taken as the truth: a mismatch here means the choice was not
    // accepted. The flag covers the restoring, since setting the picker reports a change again and
    // would come back to this method.
    if (f.EMPRESA_ID->AsString() != escolhida) {
        // The module refused the company: the picker shows the field again.
        FAlterandoEmpresa = true;
        ComboEmpresa->LerCampo();
        if (TDataBinding* v = TDataBinding::De(ComboEmpresa))
            v->Ler();
        FAlterandoEmpresa = false;
        return;
    }
    // The default account is a field change, so it is loaded only while the entry is being edited
    // or inserted.
    const TDataSetState estado = f.cdsFinanceiro->State();
    if (estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert)
        f.CarregarContaPrevisaoPadrao();
    configurarContaPrevisao();
}

void TFormFinanceiroMan::configurarContaPrevisao()
{
    TDmFinanceiro& f = *FFinanceiro;
    const QString empresa = f.EMPRESA_ID->AsString();
    // Accounts are listed by company, so without one the picker keeps what it had.
    if (empresa.isEmpty())
        return;
    TQueryDataSet* contas =
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(ComboConta, TTipoConta::tcTodos, ocComboListaFixa, empresa);
    // The new list may lack the entry's account, typically after a change of company. The field is
    // then cleared below, but not in browse state or on a read-only entry, so merely opening an
    // entry leaves its stored account alone.
    if (TDataBinding* v = TDataBinding::De(ComboConta))
        v->Ler();
    // An account the list does not offer is left out.
    if (!f.CONTA_ID->IsNull() && contas && !chavesListadas(ComboConta).contains(f.CONTA_ID->AsString()) &&
        f.cdsFinanceiro->State() != TDataSetState::dsBrowse && !f.cdsFinanceiro->ReadOnly())
        f.CONTA_ID->Clear();
}

void TFormFinanceiroMan::aplicarTamanhoDescricao()
{
    // A field size of 100 gives a limit of 90. A stored text of 95 characters raises the limit to
    // 32767, QLineEdit's own default, because setMaxLength cuts text that is too long and the cut
    // text could then be saved. A size of 10 or less gives no usable limit and takes the same way.
    const int limite = FFinanceiro->DESCRICAO->Size() - 10;
    // A text stored longer than the limit stays whole and editable.
    if (limite <= 0 || FFinanceiro->DESCRICAO->AsString().size() > limite)
        EditDescricao->setMaxLength(32767);
    else
        EditDescricao->setMaxLength(limite);
}

// ---- visibility by kind -------------------------------------------------------------------------------------

void TFormFinanceiroMan::setTabVisivel(QWidget* Pagina, bool Visivel)
{
    cxPageControl()->setTabVisible(cxPageControl()->indexOf(Pagina), Visivel);
}

void TFormFinanceiroMan::AtualizarAbaCamposPersonalizados()
{
    // The kind and access rules are applied again after the base class has dealt with its page.
    // Without an open entry there is no kind to go by, so they wait for DoShow.
    TFormBaseEditDx::AtualizarAbaCamposPersonalizados();
    if (FFinanceiro && FFinanceiro->cdsFinanceiro->Active())
        ConfigurarVisibilidade();
}

void TFormFinanceiroMan::ConfigurarVisibilidade()
{
    // Works everything out afresh from the entry, so it can run on show, after a save and whenever
    // the pages are refreshed. The steps are ordered: the kind opens pages first, and the access
    // rule comes later and closes again what the user may not see.
    TDmFinanceiro& f = *FFinanceiro;
    // 1. hidden first
    setTabVisivel(TabComissoes, false);
    setTabVisivel(TabItens, false);
    QFormLayout* direita = FLayoutDireita;
    direita->setRowVisible(LabelSituacao, false);
    direita->setRowVisible(EditFaturaNumero, false);
    // 2. no additional instalments
    bool parcelas = !(f.IsComissao() || f.IsFaturaClienteFornecedor() || f.IsVinculadoVenda());
    // 3. by kind
    bool itens = false;
    // The kinds are tested in order and one branch applies. An entry that matches none of them
    // shows neither the items nor the commissions page.
    if (f.IsFaturaCliente()) {
        // Created once and then reused. The class is looked up by name in the registry, so this
        // form does not depend on its header; when it is not registered, FFatura stays null and
        // loading the details is skipped.
        if (!FFatura) {
            if (const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(u"TDmFaturaClienteClient"_s)) {
                // newInstance needs an invokable constructor taking a QObject parent and returns
                // null without one; the cast also gives null for a class that is not a TCustomDM.
                FFatura = qobject_cast<TCustomDM*>(classe->newInstance(Q_ARG(QObject*, this)));
                if (FFatura)
                    FFatura->AfterConstruction();
            }
        }
        // The method is called by name, so it has to remain a slot or be marked Q_INVOKABLE with a
        // single QString. Renaming it would still compile, and Qt would merely warn at run time.
        if (FFatura && !f.FINANCEIRO_ID->IsNull())
            QMetaObject::invokeMethod(FFatura.data(), "CarregarDetalhes", Q_ARG(QString, f.FINANCEIRO_ID->AsString()));
        itens = true;
        direita->setRowVisible(LabelSituacao, true);
        direita->setRowVisible(EditFaturaNumero, !f.FATURA_NUMERO->IsNull());
    } else if (f.IsFaturaFornecedor()) {
        itens = true;
    } else if (f.IsComissao()) {
        // The page is prepared before it is shown, and again each time visibility is worked out
        // for a commission.
        PrepararComissoes();
        setTabVisivel(TabComissoes, true);
    } else if (f.IsVinculadoVenda() && !f.IsAvulsoVenda()) {
        itens = true;
    }
    setTabVisivel(TabItens, itens);
    // The two conditions differ only in FATURA_FECHADA, so a customer invoice shows one of the
    // buttons and other entries neither.
    ButtonFecharFatura->setVisible(f.IsFaturaCliente() && !f.FATURA_FECHADA->AsBoolean());
    ButtonReabrirFatura->setVisible(f.IsFaturaCliente() && f.FATURA_FECHADA->AsBoolean());
    if (itens) {
        // Both groups sit on the items page, so their state matters only when that page is
        // visible.
        GroupNavegacaoItens->setVisible(f.DeveUtilizarNavegacaoEntreFaturas());
        GroupBotoesItens->setVisible(f.DevePermitirMovimentacaoDosItens());
    }
    // 4. the deleted mark
    LabelExcluido()->setText(f.IsFaturaCartao()               ? u"Fatura Cartão de Crédito excluída."_s
                             : f.IsComissao()                 ? u"Lançamento de comissão excluído."_s
                             : f.IsFaturaClienteFornecedor() ? u"Fatura excluída."_s
                                                              : u"Registro excluído!"_s);
    // 5. apportionment
    const bool acesso = acessoModuloFinanceiro();
    setTabVisivel(TabRateios, acesso && !f.IsFaturaCartao());
    // 6. forecast account while not settled
    FLayoutEsquerda->setRowVisible(ComboConta, f.LIQUIDACAO->IsNull());
    // 7. what the finance module's access opens
    if (!acesso) {
        // Overrides the earlier steps: without access to the finance module a commission loses
        // even the page opened for it above. The items page is not affected.
        setTabVisivel(TabBoleto, false);
        setTabVisivel(TabRateios, false);
        setTabVisivel(TabAnexos, false);
        setTabVisivel(TabComissoes, false);
    } else {
        setTabVisivel(TabBoleto, f.IsBoletoAtivo());
        setTabVisivel(TabAnexos, true);
    }
    // The documents' choices, after the access rule.
    AtualizarAcoesDocumentos();
    // 8. the instalments choice
    ActionParcelas->setVisible(parcelas);
    // The arrow belongs to the instalments choice, its one menu entry, so it goes when that does,
    // and also while the page control is hidden.
    ButtonOkOpcoes->setVisible(parcelas && !cxPageControl()->isHidden());
    // The rows of the apportionment page by kind.
    FLayoutOperacao->setRowVisible(ComboOperacaoPropria, !(f.IsFaturaClienteFornecedor() || f.IsComissao() ||
                                                   (f.IsVinculadoVenda() && !f.IsVinculadoOperacaoPropria())));
    // Filled once, since the permitted companies do not depend on the entry's kind and this method
    // runs often.
    if (ComboEmpresaRateio->count() == 0) {
        const QString permissao = QString::fromLatin1(TDmFinanceiro::PermissaoEditarLancamento);
        const QStringList empresas =
            f.EmpresasComPermissao ? f.EmpresasComPermissao(permissao) : TEmpresasDisponiveis::Lista(permissao);
        TConfiguradorLookupComboBoxEmpresa::Executar(ComboEmpresaRateio, empresas, ocComboListaFixa);
    }
    // Sharing an entry between companies takes at least two of them.
    GroupEntreEmpresas->setVisible(chavesListadas(ComboEmpresaRateio).size() > 1);
}

bool TFormFinanceiroMan::MostrarExcluirRestaurar()
{
    // Can only narrow the base class's answer: deleting and restoring also need access to the
    // finance module, and are not offered for invoices controlled by the system or for card
    // invoices.
    if (!TFormBaseEditDx::MostrarExcluirRestaurar() || !FFinanceiro)
        return false;
    return acessoModuloFinanceiro() && !FFinanceiro->IsFaturaControladaPeloSistema() && !FFinanceiro->IsFaturaCartao();
}

// ---- recurrence ------------------------------------------------------------------------------------------------

void TFormFinanceiroMan::configurarRecorrencia()
{
    GroupRecorrencia->setVisible(FFinanceiro->ExibirRecorrencia());
    lerRecorrencia();
}

void TFormFinanceiroMan::lerRecorrencia()
{
    // Shows TIPO_RECORRENCIA in the controls: 0 is no repetition, 1 "Recorrente", 2 "Parcelado".
    // The flag is up meanwhile because setting the spin box emits valueChanged, whose handler
    // would otherwise open an edit on an entry that is merely being displayed.
    TDmFinanceiro& f = *FFinanceiro;
    FLendoRecorrencia = true;
    const int tipo = f.TIPO_RECORRENCIA->AsInteger();
    CheckRepetir->setChecked(tipo != 0);
    RadioRecorrente->setChecked(tipo == 1);
    RadioParcelado->setChecked(tipo == 2);
    ComboPeriodicidade->setValue(f.PERIODICIDADE->AsInteger());
    // The clamp affects the display alone: a stored count of 1 shows as 2 and 250 as 200, while
    // the field keeps its value.
    if (tipo == 2)
        SpinQuantidade->setValue(std::clamp(f.PARCELAS->AsInteger(), 2, 200));
    auto* form = static_cast<QFormLayout*>(GroupRecorrencia->layout());
    // The two radio buttons share a container, which is what the form layout knows as the row;
    // asking it for the button itself would not find one.
    form->setRowVisible(RadioRecorrente->parentWidget(), tipo != 0);
    form->setRowVisible(ComboPeriodicidade, tipo != 0);
    form->setRowVisible(SpinQuantidade, tipo == 2);
    FLendoRecorrencia = false;
}

void TFormFinanceiroMan::RepetirAlterado()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // Refuses by throwing on a read-only entry, before the dataset is put into edit state.
    ValidarSomenteLeitura();
    if (f.cdsFinanceiro->State() == TDataSetState::dsBrowse)
        f.cdsFinanceiro->Edit();
    // The tick is read before the fields are written. Writing them can bring a data change, on
    // which lerRecorrencia sets the box from TIPO_RECORRENCIA, still 0 at that point, and the
    // user's choice would be lost.
    const bool marcado = CheckRepetir->isChecked();
    f.TIPO_RECORRENCIA->setAsInteger(0);
    // Ticking stores 3, "Mensal", and unticking 0. The type written above is 0 in both cases; for
    // a ticked box TipoRecorrenciaAlterado sets the real one below.
    f.PERIODICIDADE->setAsInteger(marcado ? 3 : 0);
    // Ticking starts a monthly repetition: "Recorrente" is chosen with it.
    FLendoRecorrencia = true;
    RadioRecorrente->setChecked(marcado);
    if (!marcado)
        RadioParcelado->setChecked(false);
    FLendoRecorrencia = false;
    // Called only after the flag is down, because TipoRecorrenciaAlterado returns at once while it
    // is up. Both branches end in lerRecorrencia, which brings the rows into line with the fields.
    if (marcado)
        TipoRecorrenciaAlterado();
    else
        lerRecorrencia();
}

void TFormFinanceiroMan::TipoRecorrenciaAlterado()
{
    if (!FFinanceiro || FLendoRecorrencia)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    if (f.cdsFinanceiro->State() == TDataSetState::dsBrowse)
        f.cdsFinanceiro->Edit();
    // Read before the writes, for the same reason as the tick in RepetirAlterado.
    const bool parcelado = RadioParcelado->isChecked();
    f.TIPO_RECORRENCIA->setAsInteger(parcelado ? 2 : 1);
    // "Parcelado" stores type 2 with 2 instalments, the least the spin box allows; "Recorrente"
    // stores type 1 with 0. Choosing a type therefore starts the count afresh.
    f.PARCELAS->setAsInteger(parcelado ? 2 : 0);
    // A period already chosen survives a change of type; only a missing one becomes monthly.
    if (f.PERIODICIDADE->AsInteger() == 0)
        f.PERIODICIDADE->setAsInteger(3);
    lerRecorrencia();
}

// ---- categories --------------------------------------------------------------------------------------------

void TFormFinanceiroMan::CategoriaEscolhida(const QString& CategoriaID)
{
    ValidarSomenteLeitura();
    // Run on success and on failure alike, so the picker is empty and ready for the next category.
    // It does not run when the read-only check above throws, since that happens outside the try
    // block.
    const auto limpar = [this] {
        FrameCategoria->Clear();
        // The grid may not have a site yet, in which case there are no columns to fit.
        if (GridCategorias->Site())
            GridCategorias->Site()->ApplyBestFitAll();
        GridViewCategorias->DataController()->Summary().Invalidar();
    };
    try {
        if (!CategoriaID.isEmpty()) {
            TDmFinanceiro& f = *FFinanceiro;
            // Checked before the line is added, so a refusal leaves no half-made category behind.
            // The exception carries ComboEmpresa as the control concerned.
            if (f.EMPRESA_ID->IsNull())
                throw EValidationError(u"\"Empresa\" é obrigatório."_s, ComboEmpresa);
            const Currency saldo = f.GetSaldoCategorias();
            // The line is proposed with the balance returned by the module, without its sign:
            // -50.00 is offered as 50.00. Whether the line adds or subtracts comes from its kind,
            // as in TotalCategorias.
            f.Categorias()->Adicionar(CategoriaID, QString(), coManual, saldo < Currency() ? -saldo : saldo);
            TFormBaseEditDx::Novo<TFormLancamentoCategoriaMan>(static_cast<TCustomDM*>(f.Categorias()), false);
        }
    } catch (...) {
        limpar();
        // Passed on so that executar can deal with it; the picker is already cleared.
        throw;
    }
    limpar();
    // Builds the category columns if the dataset was closed until now, and has the footer total
    // worked out again.
    prepararGrids();
    atualizarRotulos();
}

void TFormFinanceiroMan::EditarCategoria()
{
    ValidarSomenteLeitura();
    TDmFinanceiroCategoriaClient* c = FFinanceiro->Categorias();
    // The editor works on the dataset's current line, so there must be one.
    if (!c->cds->Active() || c->cds->IsEmpty())
        return;
    TFormBaseEditDx::Editar<TFormLancamentoCategoriaMan>(static_cast<TCustomDM*>(c), false);
    // Amount and kind may both have changed, and either alters the net total.
    GridViewCategorias->DataController()->Summary().Invalidar();
}

// ---- apportionment -------------------------------------------------------------------------------------------

void TFormFinanceiroMan::RateiosShow()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // This first part is checked step by step and may run on each call. CentroCustoEscolhido and
    // EmpresaRateioEscolhida call the method as well, to be sure the dataset is open before they
    // add a line.
    if (!f.cdsFinanceiroCentroCusto->Active() && !f.cdsFinanceiro->IsEmpty())
        f.cdsFinanceiro->FetchDetail(f.cdsFinanceiroCentroCusto);
    // The picker gets its module once, and only if cost centres are registered in this program;
    // otherwise it stays without entries.
    if (!FrameCentroCusto->Module() && ModuleManager().GetModule<TCentroCustoModule>())
        FrameCentroCusto->SetEntityModuleClass<TCentroCustoModule>();
    if (GridViewCentroCusto->ColumnCount() == 0) {
        TGridColumn* descricao = coluna(GridViewCentroCusto, u"CENTRO_CUSTO_ID"_s, u"Descrição"_s);
        // The column is bound to the id but shows the description of the same record. When that is
        // empty, the text the grid proposes remains.
        descricao->OnGetDisplayText = [this](TGridColumn*, int registro, QString& texto) {
            if (!FFinanceiro)
                return;
            const QString nome = GridViewCentroCusto->DataController()->Value(registro, FFinanceiro->CC_DESCRICAO).toString();
            if (!nome.isEmpty())
                texto = nome;
        };
        TGridColumn* percentual = colunasPercentualValor(GridViewCentroCusto);
        GridViewCentroCusto->DataController()->Summary().AddFooterSummaryItem(percentual, skSum, u",0.00%"_s);
    }
    // What follows needs doing once: fetching the company shares, attaching their grid and binding
    // the own-operation picker.
    if (FRateiosConfigurado)
        return;
    FRateiosConfigurado = true;
    if (!f.cdsFinanceiroRateio->Active() && !f.cdsFinanceiro->IsEmpty())
        f.cdsFinanceiro->FetchDetail(f.cdsFinanceiroRateio);
    GridViewRateio->DataController()->SetDataSet(f.cdsFinanceiroRateio);
    if (!TDataBinding::De(ComboOperacaoPropria)) {
        try {
            TConfiguradorLookupComboBoxProduto::ConfigurarCampoOperacaoPropria(ComboOperacaoPropria, f.OPERACAO_PROPRIA_ID);
        } catch (const Exception&) {
            // Without the products lookup the picker stays empty.
        }
        // The field is bound even when its list could not be loaded, so the rest of the page still
        // works.
        new TDataBinding(ComboOperacaoPropria, DataSource(), u"OPERACAO_PROPRIA_ID"_s);
    }
    // For an entry linked to a sale the operation is shown but cannot be changed here.
    ComboOperacaoPropria->setEnabled(!f.IsVinculadoVenda());
    if (GridViewRateio->ColumnCount() == 0) {
        coluna(GridViewRateio, u"EMPRESA"_s, u"Empresa"_s);
        TGridColumn* percentual = colunasPercentualValor(GridViewRateio);
        GridViewRateio->DataController()->Summary().AddFooterSummaryItem(percentual, skSum, u"0.00%"_s);
    }
}

void TFormFinanceiroMan::CentroCustoEscolhido(const QVariant& CentroCustoID)
{
    if (CentroCustoID.isNull() || !FFinanceiro)
        return;
    // The picker is emptied whether the line was added, edited or refused, so the same cost centre
    // can be chosen again afterwards.
    const auto limpar = [this] { FrameCentroCusto->Clear(); };
    try {
        ValidarSomenteLeitura();
        // Opens the dataset if the page has not been prepared yet; Locate and Append below need it
        // open.
        RateiosShow();
        TDmFinanceiro& f = *FFinanceiro;
        TQueryDataSet* cds = f.cdsFinanceiroCentroCusto;
        // Created without a parent, so the unique_ptr destroys the editor when the method ends,
        // also on an exception. It is given the share and amount fields and works on whichever
        // line is current.
        std::unique_ptr<TFormPercentualMan> form(TFormBaseCore::Criar<TFormPercentualMan>(nullptr, f.CC_PERCENTUAL, f.CC_VALOR));
        // A cost centre already there is edited, never added twice.
        if (cds->Locate(u"CENTRO_CUSTO_ID"_s, CentroCustoID)) {
            // Locate has made the existing line current, so the editor opens on it.
            form->EditarRegistro(cds, false);
        } else {
            cds->Append();
            f.CC_CENTRO_CUSTO_ID->setValue(CentroCustoID);
            // The name comes from the picker's text when the new line has none, so the grid can
            // show it at once instead of the id. A description already filled in is kept.
            const QString nome = FrameCentroCusto->Combo->currentText();
            if (f.CC_DESCRICAO->IsNull() && !nome.isEmpty())
                f.CC_DESCRICAO->setAsString(nome);
            form->NovoRegistro(cds, false, false);
        }
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

void TFormFinanceiroMan::EditarCentroCusto()
{
    ValidarSomenteLeitura();
    TDmFinanceiro& f = *FFinanceiro;
    // Without a current line there is nothing to edit.
    if (!f.cdsFinanceiroCentroCusto->Active() || f.cdsFinanceiroCentroCusto->IsEmpty())
        return;
    std::unique_ptr<TFormPercentualMan> form(TFormBaseCore::Criar<TFormPercentualMan>(nullptr, f.CC_PERCENTUAL, f.CC_VALOR));
    form->EditarRegistro(f.cdsFinanceiroCentroCusto, false);
}

void TFormFinanceiroMan::EmpresaRateioEscolhida(const QVariant& EmpresaID)
{
    if (EmpresaID.isNull() || !FFinanceiro)
        return;
    const auto limpar = [this] {
        // Setting the picker emits valueChanged, which is connected to this very action; the
        // blocker keeps the clearing silent until it goes out of scope.
        const QSignalBlocker bloqueio(ComboEmpresaRateio);
        ComboEmpresaRateio->setValue(QVariant());
    };
    try {
        ValidarSomenteLeitura();
        RateiosShow();
        TDmFinanceiro& f = *FFinanceiro;
        // A company already there gets another line: shares of one company may differ in kind.
        f.cdsFinanceiroRateio->Append();
        f.RT_EMPRESA_ID->setValue(EmpresaID);
        // RowOf gives a negative row for a company the picker does not list, and the name is then
        // left empty. A name already in the line is not overwritten.
        if (const int linha = ComboEmpresaRateio->RowOf(EmpresaID); f.RT_EMPRESA->IsNull() && linha >= 0)
            f.RT_EMPRESA->setAsString(ComboEmpresaRateio->itemText(linha));
        std::unique_ptr<TFormPercentualMan> form(TFormBaseCore::Criar<TFormPercentualMan>(nullptr, f.RT_PERCENTUAL, f.RT_VALOR));
        form->NovoRegistro(f.cdsFinanceiroRateio, false, false);
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

void TFormFinanceiroMan::EditarRateio()
{
    TDmFinanceiro& f = *FFinanceiro;
    // The editor opens on the current share line, so a closed or empty dataset ends the call.
    if (!f.cdsFinanceiroRateio->Active() || f.cdsFinanceiroRateio->IsEmpty())
        return;
    std::unique_ptr<TFormPercentualMan> form(TFormBaseCore::Criar<TFormPercentualMan>(nullptr, f.RT_PERCENTUAL, f.RT_VALOR));
    form->EditarRegistro(f.cdsFinanceiroRateio, false);
}

// ---- validation and save -----------------------------------------------------------------------------------

void TFormFinanceiroMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    TDmFinanceiro& f = *FFinanceiro;
    // The checks run from here to the end and the first one to throw stops the save, so the user
    // sees one message at a time.
    FramePessoa->Validar();
    if (f.DeveAdicionarMovimentacao())
        throw EValidationError(u"É necessário adicionar uma movimentação."_s, GridMovimentacoes);
    // Dates are compared only for a new entry or when they were changed. An older entry whose
    // dates do not fit can therefore still be saved after some other change.
    if (EmInclusao() || f.cdsFinanceiro->State() == TDataSetState::dsInsert || f.DatasModificadas()) {
        const QDate emissao = f.EMISSAO->AsDate();
        // A missing date breaks no rule, and equal dates are allowed: issued on the 10th, a due
        // date of the 9th is refused and one of the 10th accepted. Settlement follows the same
        // rule, and without an issue date neither is checked.
        const bool vencimentoAntes = !f.VENCIMENTO->IsNull() && f.VENCIMENTO->AsDate() < emissao;
        const bool liquidacaoAntes = !f.LIQUIDACAO->IsNull() && f.LIQUIDACAO->AsDate() < emissao;
        if (!f.EMISSAO->IsNull() && (vencimentoAntes || liquidacaoAntes))
            throw EValidationError(
                u"A data de emissão do lançamento não pode ser maior do que a data de vencimento ou liquidação."_s,
                DateEmissao);
    }
    // Asked last, so the user is not made to confirm a change that a check would then refuse. A
    // new entry is not asked about; a refusal stops the save with an EAbort that has no text.
    if (!EmInclusao() && !FFinanceiroAlteracao->ConfirmarAlteracao())
        throw EAbort(QString());
}

bool TFormFinanceiroMan::AplicarAlteracoes() { return FFinanceiro->ApplyUpdates(); }

void TFormFinanceiroMan::ConfigurarEdicao()
{
    TFormBaseEditDx::ConfigurarEdicao();
    // The print and e-mail choices follow the saved entry.
    if (FFinanceiro)
        ConfigurarVisibilidade();
}

void TFormFinanceiroMan::Excluir()
{
    // Comes before the base class deletes the entry, while its fields can still be used.
    FFinanceiroAlteracao->RedefinirDataLiquidacao();
    TFormBaseEditDx::Excluir();
}

void TFormFinanceiroMan::MarcarComoExcluido()
{
    // A negative answer aborts before the base class marks anything, so the entry stays as it was.
    if (!FFinanceiroAlteracao->Excluir())
        throw EAbort(QString());
    TFormBaseEditDx::MarcarComoExcluido();
}

void TFormFinanceiroMan::DetalhesEvento(TOperacaoRegistro Operacao, QVariant& Detalhes)
{
    if (Operacao == orInclusao) {
        // For a new entry the event's detail is the name of the period: 3 gives "Mensal" and 0 an
        // empty text. Values outside 0 to 7 also give an empty text, which keeps the table from
        // being read past its end.
        const int p = FFinanceiro ? FFinanceiro->PERIODICIDADE->AsInteger() : 0;
        Detalhes = QString::fromLatin1(p >= 0 && p <= 7 ? PeriodicidadesTexto[p] : "");
        return;
    }
    QString texto;
    // For other operations the detail is the option reported by FFinanceiroAlteracao; it stays
    // empty when there is none.
    if (FFinanceiroAlteracao)
        FFinanceiroAlteracao->OpcaoSelecionadaOperacaoRecorrentes(texto);
    Detalhes = texto;
}

bool TFormFinanceiroMan::DeveRegistrarEvento(TOperacaoRegistro Operacao)
{
    if (Operacao == orEdicao) {
        QString texto;
        if (FFinanceiroAlteracao)
            FFinanceiroAlteracao->OpcaoSelecionadaOperacaoRecorrentes(texto);
        // An edit is recorded only when such an option exists, which is also the text
        // DetalhesEvento stores. Ordinary edits and the first save of a new entry leave no event
        // of this type.
        return !EmInclusao() && !texto.isEmpty();
    }
    return TFormBaseEditDx::DeveRegistrarEvento(Operacao);
}

void TFormFinanceiroMan::ActionRestaurarExecute()
{
    // Only commissions are turned away, with an explanation; other entries are restored by the
    // base class.
    if (FFinanceiro && FFinanceiro->IsComissao()) {
        ExibirMensagemRestaurarComissao();
        return;
    }
    TFormBaseEditDx::ActionRestaurarExecute();
}

void TFormFinanceiroMan::ExibirMensagemRestaurarComissao()
{
    TInfoTela info;
    info.Titulo = u"Restaurar comissão"_s;
    info.Mensagem = u"Não é possível restaurar um lançamento de comissão excluído. Você pode gerar um novo "
                    "lançamento no menu Pagar Comissões"_s;
    info.Icone = tdiInformation;
    info.LinkDescricao = u"Como pagar comissões"_s;
    info.LinkURL = TAjuda::GerarURL(u"restaurar-pagamento-comissao"_s);
    TMensagem::Exibir(info);
}

void TFormFinanceiroMan::ActionParcelasExecute()
{
    if (!FFinanceiro)
        return;
    // The request goes with the entry: OK saves both and closes.
    if (!FFinanceiro->cdsParcelas->Active())
        FFinanceiro->cdsParcelas->CreateDataSet();
    // Confirming the dialog presses OK for the user, so the instalments go through the same
    // validation as the entry. Cancelling returns to the open window with nothing saved.
    if (TFormParcelasAdicionais::Novo(*FFinanceiro->cdsParcelas, this))
        ActionOk()->trigger();
}

// ---- linked sale ----------------------------------------------------------------------------------------------

void TFormFinanceiroMan::AbrirVenda()
{
    if (!FFinanceiro || FFinanceiro->VENDA_ID->IsNull())
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // The sales module is found at run time. The cast gives null both when it is absent and when
    // it cannot edit records, and either case is refused before anything is saved.
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDVendas)));
    if (!modulo)
        throw EValidationError(u"O módulo de vendas não está disponível."_s);
    // Pending changes are saved first, because the entry is opened again after the sale was
    // edited, and unsaved values would be lost then.
    Salvar();
    const bool confirmado = modulo->Editar(f.VENDA_ID->AsString());
    if (confirmado) {
        // Editing the sale can make this entry disappear. If it cannot be found again there is
        // nothing left to edit, and the window closes as cancelled.
        if (!f.ReOpenRestaurandoRegistroSelecionado()) {
            SetModalResult(mrCancel);
            return;
        }
        // The entry was opened anew, so its details are fetched again to match it.
        f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.Movimentacoes()->cds, f.FaturaItem()->cds});
    }
    // The editor goes back to edit state whether or not the sale was confirmed, since the save
    // above ended the earlier edit.
    f.cdsFinanceiro->Edit();
    atualizarRotulos();
}

// ---- close ----------------------------------------------------------------------------------------------------

// The items grid keeps one layout per entry kind.
QString TFormFinanceiroMan::layoutItens() const
{
    // A view named V and an entry whose TIPO is T give "V_T". Needs a bound module, which
    // salvarLayouts checks before calling.
    return u"%1_%2"_s.arg(GridViewItens->objectName(), FFinanceiro->TIPO->AsString());
}

void TFormFinanceiroMan::salvarLayouts()
{
    // A grid without columns was never prepared; storing it would replace the user's saved layout
    // with an empty one. The items grid has the same test of its own, as its page may not have
    // been visited.
    if (!FFinanceiro || GridViewCategorias->ColumnCount() == 0)
        return;
    try {
        StoreToIniFile(GridViewCategorias);
        if (GridViewItens->ColumnCount() > 0)
            StoreToIniFile(GridViewItens, layoutItens());
    } catch (const Exception&) {
        // A layout that cannot be written is no reason to keep the editor.
    }
}

void TFormFinanceiroMan::closeEvent(QCloseEvent* event)
{
    // Saved while the grids and the entry's kind are still available. The destructor saves as
    // well, for a form that goes away without a close event.
    salvarLayouts();
    TFormBaseEditDx::closeEvent(event);
    // The module is tested again because the base class has handled the close in between.
    // Instalments still waiting are dropped, so they cannot go along with a later save of the same
    // module.
    if (FFinanceiro && FFinanceiro->cdsParcelas && FFinanceiro->cdsParcelas->Active())
        FFinanceiro->cdsParcelas->EmptyDataSet();
}
