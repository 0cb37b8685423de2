/*
 * Builds the entry forms for the kinds of sale payment that need more than the base form: each
 * constructor adds its own editors to the layouts inherited from the base. Bindings between
 * editors and payment fields come later, once a data module is given, and some wait for the first
 * show. The show handlers fill lists that depend on the payment's company, payer or suppliers,
 * then read the bound fields again so the editors match them. Overrides run the inherited step
 * first, because FPagamento and the data source are used right after it. Small local helpers
 * create the common editors, make each binding once and put the payment into edit before a field
 * is written.
 */
#include "payments/ui/FormVendaPagamentoFormas.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "forms/FormatoNumero.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorTextEditPlaceholder.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LayoutItemHelper.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "payments/ParcelasData.h"
#include "payments/ui/CartaoCreditoSelecaoVenda.h"
#include "payments/ui/ConfiguradorComboBoxCartaoCredito.h"
#include "payments/ui/ConfiguradorComboBoxCartoes.h"
#include "payments/ui/ConfiguradoresPagamentoVenda.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Scales a pixel measure for the helpers that have no form at hand. The widget's own screen
// decides the dpi, then the primary screen; with no screen at all 96 is used.
int escalar(const QWidget* w, int valor)
{
    const QScreen* tela = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return TFormBaseCore::Escalar(valor, tela ? qRound(tela->logicalDotsPerInchY()) : 96);
}

// Makes the binding once per editor, so a step that runs again, such as SetDataModule or a
// repeated show, adds no second one. An existing binding stays as it is, even when the call names
// another field or source.
void vincular(QWidget* Editor, TDataSource* DataSource, const QString& Campo)
{
    if (!TDataBinding::De(Editor))
        new TDataBinding(Editor, DataSource, Campo);
}

QSpinBox* criarSpinParcelas(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(u"SpinParcelas"_s);
    // The lower limit keeps a payment from being entered here with zero instalments.
    spin->setRange(1, 99);
    spin->setMaximumWidth(escalar(parent, 70));
    return spin;
}

TImageComboBox* criarComboPeriodo(QWidget* parent)
{
    auto* combo = new TImageComboBox(parent);
    combo->setObjectName(u"ComboPeriodo"_s);
    // The list is filled when the combo is created, so it is in place before SetDataModule links
    // the combo to the Periodo field.
    TConfiguradorComboBoxPeriodo::Configurar(combo);
    combo->setMaximumWidth(escalar(parent, 140));
    return combo;
}

// Largura is an unscaled width: it is scaled here, so callers must not pass it through Escalar
// first. Zero, the default, leaves the width without a limit.
QLineEdit* criarEdit(QWidget* parent, const QString& Nome, int Largura = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(Nome);
    if (Largura > 0)
        e->setMaximumWidth(escalar(parent, Largura));
    return e;
}

QLineEdit* criarEditNumeroCheque(QWidget* parent)
{
    QLineEdit* e = criarEdit(parent, u"EditNumero"_s, 120);
    // The pattern takes zero to nine digits, so 123456789 is accepted and a tenth digit is
    // refused. Empty text also passes, which is why a form that requires the number has to check
    // it in ValidarEntradas.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), e));
    return e;
}

// The grid of the instalments a payment makes; its columns come from the list's fields.
TGrid* criarGridParcelas(QWidget* parent, TGridTableView*& View)
{
    // View is an output: the caller keeps it to connect the data and to create the columns later.
    // The view has neither when this returns.
    auto* grid = new TGrid(parent);
    grid->setObjectName(u"GridParcelas"_s);
    View = grid->CreateView<TGridTableView>();
    View->setObjectName(u"GridViewParcelas"_s);
    // The level is what places the view in the grid.
    grid->CreateLevel()->SetGridView(View);
    View->OptionsView.GroupByBox = false;
    View->OptionsView.ColumnAutoWidth = true;
    // The rows are there to be read: they cannot be edited, added or deleted through the grid.
    View->OptionsData.Editing = false;
    View->OptionsData.Inserting = false;
    View->OptionsData.Deleting = false;
    grid->setMinimumHeight(escalar(parent, 100));
    return grid;
}

// The payment's own fields beside the instalments they make.
QWidget* linhaComParcelas(QWidget* parent, QWidget* Dados, TGrid* Parcelas)
{
    auto* linha = new QWidget(parent);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    // Stretch 0 here against 1 for the grid: extra width goes to the instalments while the fields
    // keep their size at the top.
    h->addWidget(Dados, 0, Qt::AlignTop);
    auto* parcelas = new QVBoxLayout;
    parcelas->addWidget(new QLabel(u"Parcelas:"_s, linha));
    parcelas->addWidget(Parcelas, 1);
    // The inner layout was created without a parent; adding it here gives it one and makes linha
    // the parent of the grid inside it.
    h->addLayout(parcelas, 1);
    return linha;
}

// Connects the data alone. The columns follow in criarColunasParcelas when the form is shown, as
// they are made from the fields of this data set. Pagamento must not be null, so the call belongs
// after the inherited SetDataModule.
void ligarGridParcelas(TGridTableView* View, TDmVendaPagamento* Pagamento)
{
    View->DataController()->SetDataSet(Pagamento->Parcelas()->cds);
}

void criarColunasParcelas(TGridTableView* View)
{
    // Groups the creation of the columns into one update of the view. The data set must already be
    // connected by ligarGridParcelas.
    View->BeginUpdate();
    CriarColunas(View);
    View->EndUpdate();
}

// Call this before writing a field. A data set already in insert or edit is left in that state,
// and a null or closed one is ignored, so callers test Active themselves before they write.
void editarPagamento(TDataSet* DataSet)
{
    if (DataSet && DataSet->Active() && DataSet->State() == TDataSetState::dsBrowse)
        DataSet->Edit();
}

// For code that may fill in a value while the user is already editing but must not open an edit on
// a payment that is merely being viewed.
bool pagamentoEmEdicao(const TDataSet& ds)
{
    return ds.State() == TDataSetState::dsInsert || ds.State() == TDataSetState::dsEdit;
}

// The only entry of a fixed list becomes the payment's.
void selecionarUnica(TLookupComboBox* Combo, TField* Campo)
{
    // Two or more entries leave the choice to the user, and an empty list has nothing to choose.
    if (Combo->count() != 1 || !Campo->DataSet()->Active())
        return;
    const QVariant chave = Combo->KeyAt(0);
    // Keys are compared as text. If the list's one key is 5 and the field already holds "5", the
    // method ends here and the payment is not put into edit for nothing.
    if (chave.isNull() || Campo->AsString() == chave.toString())
        return;
    editarPagamento(Campo->DataSet());
    Campo->setAsString(chave.toString());
}

} // namespace

// ---- Faturar ------------------------------------------------------------------------------------------------

TFormVendaPagamentoFaturar::TFormVendaPagamentoFaturar(QWidget* parent) : TFormVendaPagamento(parent)
{
    setObjectName(u"FormVendaPagamentoFaturar"_s);
    setWindowTitle(u"Faturar"_s);
    LabelTotalTitulo()->setText(u"Valor Faturar:"_s);
    FEditCentroCusto = criarEdit(dxLayoutControlDetalhes(), u"EditCentroCusto"_s, 260);
    LayoutCampos()->addRow(u"&Centro de Custo:"_s, FEditCentroCusto);
    // The row is hidden, not removed, so EditVencimento() still returns a valid editor and the
    // base can go on using it.
    LayoutCampos()->setRowVisible(EditVencimento(), false);
}

void TFormVendaPagamentoFaturar::SetDataModule(TCustomDM* ADataModule)
{
    TFormVendaPagamento::SetDataModule(ADataModule);
    vincular(FEditCentroCusto, DataSource(), u"CentroCusto"_s);
}

// ---- Reembolso ----------------------------------------------------------------------------------------------

TFormVendaPagamentoReembolso::TFormVendaPagamentoReembolso(QWidget* parent) : TFormVendaPagamentoFaturar(parent)
{
    // Deriving from the Faturar form brings the cost centre row and the hidden due date along; the
    // description is added below them.
    setObjectName(u"FormVendaPagamentoReembolso"_s);
    setWindowTitle(u"Reembolso"_s);
    FEditDescricao = criarEdit(dxLayoutControlDetalhes(), u"EditDescricao"_s);
    LayoutCampos()->addRow(u"&Descrição:"_s, FEditDescricao);
}

void TFormVendaPagamentoReembolso::SetDataModule(TCustomDM* ADataModule)
{
    TFormVendaPagamentoFaturar::SetDataModule(ADataModule);
    vincular(FEditDescricao, DataSource(), u"Descricao"_s);
}

// The same form also serves fpvDevolucaoFaturar, which shows other texts. For any other kind the
// caption set in the constructor stays. This runs before the form is shown, so the user does not
// see the text change.
void TFormVendaPagamentoReembolso::FormaPagamento(TFormaPagamentoVenda Forma)
{
    TFormVendaPagamentoFaturar::FormaPagamento(Forma);
    if (Forma == TFormaPagamentoVenda::fpvDevolucaoFaturar) {
        setWindowTitle(u"Faturar"_s);
        LabelPagante()->setText(u"Pe&ssoa:"_s);
    }
}

// ---- Depósito -----------------------------------------------------------------------------------------------

TFormVendaPagamentoDeposito::TFormVendaPagamentoDeposito(QWidget* parent) : TFormVendaPagamento(parent)
{
    setObjectName(u"FormVendaPagamentoDeposito"_s);
    setWindowTitle(u"Depósito em Conta"_s);
    FComboConta = new TLookupComboBox(dxLayoutControlDetalhes());
    FComboConta->setObjectName(u"ComboConta"_s);
    FComboConta->setMinimumWidth(Escalar(260));
    // Row 0 puts the account above the rows that the base has already added.
    LayoutCampos()->insertRow(0, u"C&onta:"_s, FComboConta);
    // The label is looked up through its editor because the row inserted above has shifted the row
    // numbers. The cast gives null if the row has no QLabel, and then the text is left alone.
    if (auto* rotulo = qobject_cast<QLabel*>(LayoutCampos()->labelForField(EditVencimento())))
        rotulo->setText(u"Previsão de depósito (&Vencimento):"_s);
}

void TFormVendaPagamentoDeposito::SetDataModule(TCustomDM* ADataModule)
{
    TFormVendaPagamento::SetDataModule(ADataModule);
    // The field name is read from the field object, so the binding follows the module if that name
    // changes.
    vincular(FComboConta, DataSource(), FPagamento->cdsContaID->FieldName());
}

void TFormVendaPagamentoDeposito::showEvent(QShowEvent* event)
{
    TFormVendaPagamento::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not fill the list again or write to the payment. Without a data module
    // there is no company to filter by.
    if (event->spontaneous() || !FPagamento)
        return;
    // The work runs inside the handler because an exception must not escape from a Qt event
    // function.
    ExecutarTratandoExcecao(this, [this] {
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboConta, TTipoConta::tcCorrente,
                                                               ocComboListaFixa | ocSelecionarQuandoApenasUm,
                                                               FPagamento->EmpresaID());
        // The binding was made in SetDataModule, before the combo had a list. Reading the field
        // again lets the combo find the stored account among the entries just loaded.
        if (TDataBinding* v = TDataBinding::De(FComboConta))
            v->Ler();
        // This comes after the read, so a sole account ends up in the payment's field as well as
        // on the screen.
        selecionarUnica(FComboConta, FPagamento->cdsContaID);
    });
}

// ---- Cheque -------------------------------------------------------------------------------------------------

TFormVendaPagamentoCheque::TFormVendaPagamentoCheque(QWidget* parent) : TFormVendaPagamento(parent)
{
    setObjectName(u"FormVendaPagamentoCheque"_s);
    setWindowTitle(u"Cheque"_s);
    QWidget* area = dxLayoutControlDetalhes();
    // The group asks for the first cheque alone; the number of instalments and the period beside
    // it go with the grid that lists the instalments.
    FGrupoCheque = new QGroupBox(u"Dados do primeiro cheque:"_s, area);
    FGrupoCheque->setObjectName(u"GrupoCheque"_s);
    FLayoutCheque = new QFormLayout(FGrupoCheque);
    FEditBanco = criarEdit(FGrupoCheque, u"EditBanco"_s, 70);
    FEditBanco->setMaxLength(3);
    FEditNumero = criarEditNumeroCheque(FGrupoCheque);
    FSpinParcelas = criarSpinParcelas(FGrupoCheque);
    FComboPeriodo = criarComboPeriodo(FGrupoCheque);
    FEditCpfCnpj = criarEdit(FGrupoCheque, u"EditCpfCnpj"_s, 180);
    // Fourteen characters hold a CNPJ without punctuation; a CPF needs eleven.
    FEditCpfCnpj->setMaxLength(14);
    new TConfiguradorTextEditPlaceholder(FEditCpfCnpj, u"opcional"_s);
    FLayoutCheque->addRow(u"&Banco:"_s, FEditBanco);
    FLayoutCheque->addRow(u"&Número:"_s, FEditNumero);
    FLayoutCheque->addRow(u"P&arcelas:"_s, FSpinParcelas);
    FLayoutCheque->addRow(u"Perío&do:"_s, FComboPeriodo);
    FLayoutCheque->addRow(u"CPF/CN&PJ:"_s, FEditCpfCnpj);
    // Moves the base's own due date editor to the end of this group. After this it is no longer a
    // row of LayoutCampos(), so a lookup of its label there finds nothing.
    MoverVencimento(FLayoutCheque, u"&Vencimento:"_s);
    FGridParcelas = criarGridParcelas(area, FGridViewParcelas);
    LayoutCampos()->addRow(linhaComParcelas(area, FGrupoCheque, FGridParcelas));
    resize(Escalar(780), Escalar(560));
}

void TFormVendaPagamentoCheque::SetDataModule(TCustomDM* ADataModule)
{
    TFormVendaPagamento::SetDataModule(ADataModule);
    ligarGridParcelas(FGridViewParcelas, FPagamento);
    vincular(FEditBanco, DataSource(), u"ChequeBanco"_s);
    vincular(FEditNumero, DataSource(), u"ChequeNumero"_s);
    vincular(FEditCpfCnpj, DataSource(), u"ChequeCPFCNPJ"_s);
    // One test covers both links, since the two are created together. The spin box and the period
    // combo use TVinculoValorCampo instead of the binding made by vincular.
    if (!TVinculoValorCampo::De(FSpinParcelas)) {
        new TVinculoValorCampo(FSpinParcelas, DataSource(), u"Parcelas"_s);
        new TVinculoValorCampo(FComboPeriodo, DataSource(), u"Periodo"_s);
    }
}

void TFormVendaPagamentoCheque::showEvent(QShowEvent* event)
{
    TFormVendaPagamento::showEvent(event);
    if (event->spontaneous() || !FPagamento)
        return;
    // The columns are left until the show, after SetDataModule has connected the grid to the
    // instalments.
    criarColunasParcelas(FGridViewParcelas);
}

// ---- Boleto -------------------------------------------------------------------------------------------------

TFormVendaPagamentoBoleto::TFormVendaPagamentoBoleto(QWidget* parent) : TFormVendaPagamento(parent)
{
    setObjectName(u"FormVendaPagamentoBoleto"_s);
    setWindowTitle(u"Boleto"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FComboConta = new TLookupComboBox(area);
    FComboConta->setObjectName(u"ComboConta"_s);
    FComboConta->setMinimumWidth(Escalar(260));
    FSpinParcelas = criarSpinParcelas(area);
    FComboPeriodo = criarComboPeriodo(area);
    // A plain widget holds the fields so that linhaComParcelas can set them beside the grid as one
    // block.
    auto* dados = new QWidget(area);
    auto* l = new QFormLayout(dados);
    l->setContentsMargins(0, 0, 0, 0);
    l->addRow(u"C&onta:"_s, FComboConta);
    l->addRow(u"P&arcelas:"_s, FSpinParcelas);
    l->addRow(u"Perío&do:"_s, FComboPeriodo);
    // The due date joins the account, instalments and period, so the values entered for the
    // instalments stand together.
    MoverVencimento(l, u"&Vencimento:"_s);
    FGridParcelas = criarGridParcelas(area, FGridViewParcelas);
    LayoutCampos()->addRow(linhaComParcelas(area, dados, FGridParcelas));
    resize(Escalar(780), Escalar(540));
}

void TFormVendaPagamentoBoleto::SetDataModule(TCustomDM* ADataModule)
{
    TFormVendaPagamento::SetDataModule(ADataModule);
    ligarGridParcelas(FGridViewParcelas, FPagamento);
    vincular(FComboConta, DataSource(), FPagamento->cdsContaID->FieldName());
    if (!TVinculoValorCampo::De(FSpinParcelas)) {
        new TVinculoValorCampo(FSpinParcelas, DataSource(), u"Parcelas"_s);
        new TVinculoValorCampo(FComboPeriodo, DataSource(), u"Periodo"_s);
    }
}

// Fills the account list here and not in SetDataModule, since it depends on the payment's company
// and on whether a boleto may be generated.
void TFormVendaPagamentoBoleto::showEvent(QShowEvent* event)
{
    TFormVendaPagamento::showEvent(event);
    if (event->spontaneous() || !FPagamento)
        return;
    ExecutarTratandoExcecao(this, [this] {
        const QString empresa = FPagamento->EmpresaID();
        // One combo gets one of two lists: the accounts for charging when the payment may generate
        // a boleto, otherwise the company's accounts of type tcCorrente. The choice is made again
        // at each show that is not spontaneous.
        if (FPagamento->PermiteGerarBoleto())
            TConfiguradorLookupComboBoxContaCobranca::ConfigurarPorEmpresa(FComboConta, empresa,
                                                                          TTipoRegistroCobranca::trcTodas);
        else
            TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboConta, TTipoConta::tcCorrente, ocComboListaFixa,
                                                                   empresa);
        // Must follow the list: the combo was bound while still empty and has to look up the
        // stored account now. The sole entry, if there is one, is written after that.
        if (TDataBinding* v = TDataBinding::De(FComboConta))
            v->Ler();
        selecionarUnica(FComboConta, FPagamento->cdsContaID);
        criarColunasParcelas(FGridViewParcelas);
    });
}

// ---- Cartão da agência --------------------------------------------------------------------------------------

TFormVendaPagamentoCartaoCreditoAgencia::TFormVendaPagamentoCartaoCreditoAgencia(QWidget* parent)
    : TFormVendaPagamento(parent)
{
    setObjectName(u"FormVendaPagamentoCartaoCreditoAgencia"_s);
    setWindowTitle(u"Cartão de Crédito/Débito"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FComboTipo = new TImageComboBox(area);
    FComboTipo->setObjectName(u"ComboTipo"_s);
    FComboTipo->setMaximumWidth(Escalar(140));
    TConfiguradorImageComboBoxCartaoTipo::Configurar(FComboTipo);
    FComboConta = new TLookupComboBox(area);
    FComboConta->setObjectName(u"ComboConta"_s);
    FComboConta->setMinimumWidth(Escalar(260));
    FEditTaxa = new TCurrencyEdit(area);
    FEditTaxa->setObjectName(u"EditTaxaCartaoAgencia"_s);
    FEditTaxa->setFormato(TFormatoNumero::PercentualDuasDecimais());
    FEditTaxa->setMaximumWidth(Escalar(90));
    QFormLayout* campos = LayoutCampos();
    // Rows 0, 1 and 2 place type, account and fee above the rows of the base, in this order.
    campos->insertRow(0, u"&Tipo:"_s, FComboTipo);
    campos->insertRow(1, u"C&onta:"_s, FComboConta);
    campos->insertRow(2, u"Ta&xa Cartão Agência:"_s, FEditTaxa);

    FGrupoCredito = new QGroupBox(u"Cartão de Crédito"_s, area);
    FGrupoCredito->setObjectName(u"GrupoCredito"_s);
    auto* credito = new QHBoxLayout(FGrupoCredito);
    FFrameCartao = new TFramePagamentoCartaoAgencia(FGrupoCredito);
    credito->addWidget(FFrameCartao);
    // The grid belongs to the credit group, so it disappears together with it when the type is
    // debit.
    FGridParcelas = criarGridParcelas(FGrupoCredito, FGridViewParcelas);
    auto* parcelas = new QVBoxLayout;
    parcelas->addWidget(new QLabel(u"Parcelas:"_s, FGrupoCredito));
    parcelas->addWidget(FGridParcelas, 1);
    credito->addLayout(parcelas, 1);

    FGrupoDebito = new QGroupBox(u"Cartão de Débito"_s, area);
    FGrupoDebito->setObjectName(u"GrupoDebito"_s);
    auto* debito = new QFormLayout(FGrupoDebito);
    FComboOperadora = new QComboBox(FGrupoDebito);
    FComboOperadora->setObjectName(u"ComboOperadora"_s);
    // Before the binding: filling the list later would clear the bound brand.
    TConfiguradorComboBoxCartoes::Configurar(FComboOperadora);
    FEditUltimosDigitos = criarEdit(FGrupoDebito, u"EditUltimosDigitos"_s, 70);
    FEditUltimosDigitos->setMaxLength(4);
    // Accepts zero to four digits, so both an empty text and a partial one such as 12 pass the
    // validator.
    FEditUltimosDigitos->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), FEditUltimosDigitos));
    debito->addRow(u"Op&eradora:"_s, FComboOperadora);
    debito->addRow(u"4 últimos dígitos:"_s, FEditUltimosDigitos);
    campos->addRow(FGrupoCredito);
    campos->addRow(FGrupoDebito);
    // Connected last, when the type list is filled and both groups are in the layout. Signals
    // raised while the list was being filled therefore reach no handler that would need those
    // groups.
    connect(FComboTipo, &QComboBox::currentIndexChanged, this,
            [this] { ExecutarTratandoExcecao(this, [this] { atualizarGrupos(); }); });
    resize(Escalar(820), Escalar(640));
}

void TFormVendaPagamentoCartaoCreditoAgencia::SetDataModule(TCustomDM* ADataModule)
{
    TFormVendaPagamento::SetDataModule(ADataModule);
    ligarGridParcelas(FGridViewParcelas, FPagamento);
    vincular(FComboConta, DataSource(), FPagamento->cdsContaID->FieldName());
    vincular(FEditTaxa, DataSource(), FPagamento->cdsTaxaCartaoAgencia->FieldName());
    // This editor and the next belong to the debit group, but CartaoOperadora and
    // CartaoUltimosDigitos are also handed to the credit frame in configurarFrame. Both groups
    // work on the same fields, whichever one is visible.
    vincular(FComboOperadora, DataSource(), u"CartaoOperadora"_s);
    vincular(FEditUltimosDigitos, DataSource(), u"CartaoUltimosDigitos"_s);
    if (!TVinculoValorCampo::De(FComboTipo))
        new TVinculoValorCampo(FComboTipo, DataSource(), FPagamento->cdsCartaoTipo->FieldName());
}

void TFormVendaPagamentoCartaoCreditoAgencia::showEvent(QShowEvent* event)
{
    TFormVendaPagamento::showEvent(event);
    if (event->spontaneous() || !FPagamento)
        return;
    ExecutarTratandoExcecao(this, [this] {
        TDmVendaPagamento& p = *FPagamento;
        // This form has no editor for the period and sets it to 2 itself. The comparison comes
        // first so that a payment already holding 2 is not put into edit by being opened.
        if (p.cds->Active() && p.cdsPeriodo->AsInteger() != 2) {
            editarPagamento(p.cds);
            p.cdsPeriodo->setAsInteger(2);
        }
        criarColunasParcelas(FGridViewParcelas);
        // Has to be called here because PaganteAlterado skips the frame while the form is not
        // visible; this call picks up the payer chosen before the show.
        configurarFrame();
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboConta, TTipoConta::tcCorrente,
                                                               ocComboListaFixa | ocSelecionarQuandoApenasUm, p.EmpresaID());
        const QString padrao = GetParamManager().HasParam(u"ContaPadraoCartao"_s)
                                   ? GetParamManager().GetParamValue(u"ContaPadraoCartao"_s).toString()
                                   : QString();
        // A filled ContaPadraoCartao replaces the payment's account at each such show: with "3" in
        // the parameter and "7" in the field, the field becomes "3". Without the parameter, or
        // with an empty one, the field keeps its value.
        if (!padrao.isEmpty() && p.cds->Active() && p.cdsContaID->AsString() != padrao) {
            editarPagamento(p.cds);
            p.cdsContaID->setAsString(padrao);
        }
        // Read after both the list and the default account are in place, so the combo shows the
        // account that the field now holds.
        if (TDataBinding* v = TDataBinding::De(FComboConta))
            v->Ler();
        // Runs after the default, so when the list has a single account that account wins over the
        // parameter.
        selecionarUnica(FComboConta, p.cdsContaID);
        if (TVinculoValorCampo* v = TVinculoValorCampo::De(FComboTipo))
            v->Ler();
        // Called directly because reading the type may leave the combo's index as it was, and then
        // no signal would update the groups.
        atualizarGrupos();
    });
}

// Hands the frame the payment's fields and the current payer. The payer is passed as a value of
// this moment, so the method must run again whenever the payer changes.
void TFormVendaPagamentoCartaoCreditoAgencia::configurarFrame()
{
    TDmVendaPagamento& p = *FPagamento;
    const auto campo = [&p](const char* nome) { return &p.cds->FieldByName(QString::fromLatin1(nome)); };
    TPagamentoCartaoConfig config;
    config.DataSet = p.cds;
    config.CampoOperadora = campo("CartaoOperadora");
    config.CampoNumero = campo("CartaoNumero");
    config.CampoUltimosDigitos = campo("CartaoUltimosDigitos");
    config.CampoAutorizacao = campo("CartaoAutorizacao");
    config.CampoParcelas = p.cdsParcelas;
    config.CampoCartaoPassagem = campo("CartaoPassagem");
    config.PessoaID = p.PaganteID();
    // Each call gives the frame a new selection object, shared by pointer and built on the same
    // payment.
    FFrameCartao->Configurar(config, std::make_shared<TCartaoCreditoSelecaoAgencia>(FPagamento));
}

void TFormVendaPagamentoCartaoCreditoAgencia::atualizarGrupos()
{
    // A type not chosen yet counts as credit, so exactly one of the two groups is visible at any
    // time.
    const bool debito = FComboTipo->Value().isValid() && FComboTipo->Value().toInt() == static_cast<int>(TTipoCartao::tcDebito);
    LayoutCampos()->setRowVisible(FGrupoCredito, !debito);
    LayoutCampos()->setRowVisible(FGrupoDebito, debito);
}

void TFormVendaPagamentoCartaoCreditoAgencia::PaganteAlterado()
{
    // Before the form is visible there is nothing to refresh: showEvent configures the frame with
    // the payer it finds then.
    if (FPagamento && isVisible())
        configurarFrame();
}

void TFormVendaPagamentoCartaoCreditoAgencia::ValidarEntradas()
{
    TFormVendaPagamento::ValidarEntradas();
    // Account, due date and fee are required. The name passed on is the label now in the layout,
    // so a changed caption shows up in the check too; an editor without a label in this layout is
    // skipped.
    for (QWidget* editor : {static_cast<QWidget*>(FComboConta), static_cast<QWidget*>(EditVencimento()),
                            static_cast<QWidget*>(FEditTaxa)})
        if (auto* rotulo = qobject_cast<QLabel*>(LayoutCampos()->labelForField(editor)))
            ValidarObrigatorio(rotulo->text(), editor);
    // Zero is accepted; values below it are refused.
    if (FPagamento->cdsTaxaCartaoAgencia->AsCurrency() < Currency())
        throw EValidationError(MensagemTaxaNegativa, FEditTaxa);
    // Decided by the payment's field and not by the combo. Debit requires the brand here and does
    // not ask for the last digits; credit leaves the checks to the frame.
    const bool debito = FPagamento->cdsCartaoTipo->AsInteger() == static_cast<int>(TTipoCartao::tcDebito);
    if (debito)
        ValidarObrigatorio(u"Operadora:"_s, FComboOperadora);
    else
        FFrameCartao->Validar();
}

// ---- Crédito ------------------------------------------------------------------------------------------------

TFormVendaPagamentoCredito::TFormVendaPagamentoCredito(QWidget* parent) : TFormVendaPagamentoFornecedor(parent)
{
    setObjectName(u"FormVendaPagamentoCredito"_s);
    setWindowTitle(u"Crédito no Fornecedor"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FEditDocumento = criarEdit(area, u"EditDocumento"_s, 260);
    LayoutCampos()->addRow(u"&Documento:"_s, FEditDocumento);
    FGrupoOrigem = new QGroupBox(u"Número da venda que originou o crédito:"_s, area);
    FGrupoOrigem->setObjectName(u"GrupoOrigemCredito"_s);
    auto* h = new QHBoxLayout(FGrupoOrigem);
    FEditVendaOrigem = criarEdit(FGrupoOrigem, u"EditVendaOrigem"_s, 120);
    // Up to nine digits or nothing, since the sale of origin may be left blank.
    FEditVendaOrigem->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), FEditVendaOrigem));
    FButtonRemover = new QToolButton(FGrupoOrigem);
    FButtonRemover->setObjectName(u"ButtonRemover"_s);
    FButtonRemover->setText(u"Remover"_s);
    FButtonRemover->setToolTip(u"Remover"_s);
    // The link target is a dummy: it makes the label emit linkActivated, and the handler opens the
    // sale.
    FLabelAbrirVenda = new QLabel(u"<a href=\"#\">Abrir venda</a>"_s, FGrupoOrigem);
    FLabelAbrirVenda->setObjectName(u"LabelAbrirVenda"_s);
    h->addWidget(FEditVendaOrigem);
    h->addWidget(FButtonRemover);
    h->addWidget(FLabelAbrirVenda);
    h->addStretch(1);
    LayoutCampos()->addRow(FGrupoOrigem);
    connect(FButtonRemover, &QToolButton::clicked, this,
            [this] { ExecutarTratandoExcecao(this, [this] { RemoverVendaOrigem(); }); });
    connect(FLabelAbrirVenda, &QLabel::linkActivated, this,
            [this] { ExecutarTratandoExcecao(this, [this] { AbrirVendaOrigem(); }); });
    // textChanged also fires when a program sets the text, so the button and the link follow a
    // value read from the field as well as typing.
    connect(FEditVendaOrigem, &QLineEdit::textChanged, this, [this] { atualizarRemover(); });
}

TFormVendaPagamentoCredito::~TFormVendaPagamentoCredito()
{
    // The callback installed by ConfigurarGrupoOrigemCredito captures this form. It is removed
    // here so that a later change in the sale's payment data does not call into a destroyed form.
    // The payment must still exist at this point.
    if (FPagamento && FPagamento->Venda())
        FPagamento->Venda()->DadosPagamento()->OnVendaOrigemCreditoChanged = nullptr;
}

// Must run before the show: showEvent and ConfigurarGrupoOrigemCredito read FCreditoAgencia to
// choose the caption and the visible rows.
void TFormVendaPagamentoCredito::FormaPagamento(TFormaPagamentoVenda Forma)
{
    TFormVendaPagamentoFornecedor::FormaPagamento(Forma);
    FCreditoAgencia = Forma == TFormaPagamentoVenda::fpvCreditoAgencia;
    FIsPagamentoAgencia = FCreditoAgencia;
}

void TFormVendaPagamentoCredito::showEvent(QShowEvent* event)
{
    TFormVendaPagamentoFornecedor::showEvent(event);
    if (event->spontaneous() || !FPagamento)
        return;
    setWindowTitle(FCreditoAgencia ? u"Crédito na Agência"_s : u"Crédito no Fornecedor"_s);
    // Agency credit has no supplier to choose, so that row is hidden; the group with the sale of
    // origin does the opposite and shows for agency credit alone.
    LayoutDetalhes()->setRowVisible(ComboFornecedor(), !FCreditoAgencia);
    TDmFinanceiroItemPagamento* dados = FPagamento->Venda()->DadosPagamento();
    auto* fonte = DataSource();
    // Bound at the show and not in SetDataModule; the guard in vincular makes a repeated show
    // harmless.
    vincular(FEditDocumento, fonte, u"DOCUMENTO"_s);
    vincular(FEditVendaOrigem, fonte, dados->NUMERO_VENDA_ORIGEM_CREDITO->FieldName());
    ConfigurarGrupoOrigemCredito();
}

void TFormVendaPagamentoCredito::ConfigurarGrupoOrigemCredito()
{
    LayoutCampos()->setRowVisible(FGrupoOrigem, FCreditoAgencia);
    // The assignment replaces any handler set earlier, so calling this again does not pile up
    // callbacks.
    FPagamento->Venda()->DadosPagamento()->OnVendaOrigemCreditoChanged = [this] { atualizarRemover(); };
    // No change has been announced yet, so the first state of the button and link is set by hand.
    atualizarRemover();
}

void TFormVendaPagamentoCredito::atualizarRemover()
{
    // Text made of blanks counts as empty, the same test that AbrirVendaOrigem applies.
    const bool comValor = !FEditVendaOrigem->text().trimmed().isEmpty();
    FButtonRemover->setVisible(comValor);
    FLabelAbrirVenda->setVisible(comValor);
}

// Clears the number and the ID together. AbrirVendaOrigem goes by the ID, so leaving it would keep
// the payment tied to the removed sale. With the data set closed, just the editor is emptied.
void TFormVendaPagamentoCredito::RemoverVendaOrigem()
{
    FEditVendaOrigem->clear();
    TDmFinanceiroItemPagamento* dados = FPagamento->Venda()->DadosPagamento();
    if (dados->cds->Active()) {
        editarPagamento(dados->cds);
        dados->NUMERO_VENDA_ORIGEM_CREDITO->Clear();
        dados->VENDA_ORIGEM_CREDITO_ID->Clear();
    }
    atualizarRemover();
}

void TFormVendaPagamentoCredito::AbrirVendaOrigem()
{
    if (FEditVendaOrigem->text().trimmed().isEmpty())
        return;
    // The sale is opened by the stored ID, not by the number on the screen. A number typed in
    // without an ID behind it ends in the alert below.
    const QString venda = FPagamento->Venda()->DadosPagamento()->VENDA_ORIGEM_CREDITO_ID->AsString();
    if (venda.isEmpty()) {
        TMensagem::Alerta(MensagemVendaNaoEncontrada);
        return;
    }
    // The result is null both when no module is found under this ID and when the one found does
    // not offer IEntityModule; the error below covers the two cases.
    auto* modulo = dynamic_cast<IEntityModule*>(
        ModuleManager().FindModule(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas)));
    if (!modulo)
        throw EValidationError(u"O módulo de vendas não está disponível."_s);
    modulo->Editar(venda);
}

// ---- Cartão do fornecedor -----------------------------------------------------------------------------------

TFormVendaPagamentoCartaoCreditoFornecedor::TFormVendaPagamentoCartaoCreditoFornecedor(QWidget* parent)
    : TFormVendaPagamentoFornecedor(parent)
{
    setObjectName(u"FormVendaPagamentoCartaoCreditoFornecedor"_s);
    setWindowTitle(u"Cartão de Crédito Fornecedor"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FComboCartao = new QComboBox(area);
    FComboCartao->setObjectName(u"ComboCartao"_s);
    FComboCartao->setMinimumWidth(Escalar(300));
    FSpinParcelas = criarSpinParcelas(area);
    FEditAutorizacao = criarEdit(area, u"EditAutorizacao"_s, 160);
    FComboReferente = new QComboBox(area);
    FComboReferente->setObjectName(u"ComboReferente"_s);
    FComboReferente->setMaximumWidth(Escalar(160));
    FEditRequisicao = criarEdit(area, u"EditRequisicao"_s, 180);
    // The same layout as LayoutCampos(), kept so that rows can be shown, hidden and queried by
    // their editor.
    FLayoutCartao = LayoutCampos();
    FLayoutCartao->addRow(u"&Cartão:"_s, FComboCartao);
    FLayoutCartao->addRow(u"P&arcelas:"_s, FSpinParcelas);
    FLayoutCartao->addRow(u"A&utorização:"_s, FEditAutorizacao);
    FLayoutCartao->addRow(u"&Referente a:"_s, FComboReferente);
    FLayoutCartao->addRow(u"Re&quisição:"_s, FEditRequisicao);
}

// Looks for the configurator among the combo's direct children. Null means that ConfigurarCombos
// has not run yet, and showEvent and PaganteAlterado rely on that instead of a separate flag.
TConfiguradorComboBoxCartaoCredito* TFormVendaPagamentoCartaoCreditoFornecedor::ConfiguradorCartao() const
{
    return FComboCartao->findChild<TConfiguradorComboBoxCartaoCredito*>(QString(), Qt::FindDirectChildrenOnly);
}

bool TFormVendaPagamentoCartaoCreditoFornecedor::LinhaVisivel(QWidget* Editor) const
{
    // Stays at -1 when the editor is not in the layout, and the answer is then false. The result
    // speaks of the row's own setting, so a row can count as visible while the form itself is
    // hidden.
    int linha = -1;
    QFormLayout::ItemRole papel;
    FLayoutCartao->getWidgetPosition(Editor, &linha, &papel);
    return linha >= 0 && FLayoutCartao->isRowVisible(linha);
}

void TFormVendaPagamentoCartaoCreditoFornecedor::showEvent(QShowEvent* event)
{
    TFormVendaPagamentoFornecedor::showEvent(event);
    // An existing configurator means the combos are ready; a second show must not attach another
    // one to the same combo.
    if (event->spontaneous() || !FPagamento || ConfiguradorCartao())
        return;
    ExecutarTratandoExcecao(this, [this] { ConfigurarCombos(); });
}

// Joins the editors to the sale's payment data at the first show. The card list needs its fields
// and the payer first.
void TFormVendaPagamentoCartaoCreditoFornecedor::ConfigurarCombos()
{
    TDmFinanceiroItemPagamento* dados = FPagamento->Venda()->DadosPagamento();
    const auto campo = [dados](const char* nome) { return &dados->cds->FieldByName(QString::fromLatin1(nome)); };
    vincular(FEditAutorizacao, DataSource(), u"AUTORIZACAO_CARTAO"_s);
    vincular(FEditRequisicao, DataSource(), u"CARTAO_PASSAGEM_REQUISICAO"_s);
    if (!TVinculoValorCampo::De(FSpinParcelas))
        new TVinculoValorCampo(FSpinParcelas, DataSource(), u"PARCELAS"_s);
    auto* cartoes = new TConfiguradorComboBoxCartaoCredito(FComboCartao, std::make_shared<TCartaoCreditoSelecaoFornecedor>(dados),
                                                           TextoNaoInformado);
    cartoes->ConfigurarCampos(campo("OPERADORA"), campo("NUMERO"), campo("CARTAO_PASSAGEM"));
    cartoes->SetPessoaID(FPagamento->PaganteID());
    // From here on a change of card adjusts the dependent rows. The call at the end of this method
    // does the same once for the card already stored.
    cartoes->FAfterEditValueChanged = [this] { AtualizarCartaoPassagem(); };
    new TConfiguradorComboBoxReferente(FComboReferente, campo("REFERENTE"));
    AtualizarCartaoPassagem();
}

// EBTA shows both the reference and the requisition, CTA the reference alone, and any other code
// hides both. The code is read from the field and not from the combo, so the field must be up to
// date before the call.
void TFormVendaPagamentoCartaoCreditoFornecedor::AtualizarCartaoPassagem()
{
    const QString codigo = FPagamento->Venda()->DadosPagamento()->cds->FieldByName(u"CARTAO_PASSAGEM"_s).AsString();
    const bool ebta = codigo == u"EBTA"_s;
    FLayoutCartao->setRowVisible(FComboReferente, ebta || codigo == u"CTA"_s);
    FLayoutCartao->setRowVisible(FEditRequisicao, ebta);
    // Fifteen characters apply to EBTA; 32767 is QLineEdit's default limit. Lowering the limit
    // cuts a longer text, so a 20 character requisition keeps its first 15 when the card becomes
    // EBTA.
    FEditRequisicao->setMaxLength(ebta ? 15 : 32767);
}

void TFormVendaPagamentoCartaoCreditoFornecedor::PaganteAlterado()
{
    TConfiguradorComboBoxCartaoCredito* cartoes = ConfiguradorCartao();
    // Before the first show there is nothing to refresh, because ConfigurarCombos will read the
    // payer itself.
    if (!cartoes)
        return;
    // The order matters: the old payer's card is cleared, then the new payer is set, then the list
    // is loaded for that payer. The rows come last, as they depend on the card that remains.
    cartoes->Limpar();
    cartoes->SetPessoaID(FPagamento->PaganteID());
    cartoes->AtualizarCartoes();
    AtualizarCartaoPassagem();
}

// ---- Cheque ao fornecedor -----------------------------------------------------------------------------------

TFormVendaPagamentoChequeFornecedor::TFormVendaPagamentoChequeFornecedor(QWidget* parent)
    : TFormVendaPagamentoFornecedor(parent)
{
    setObjectName(u"FormVendaPagamentoChequeFornecedor"_s);
    setWindowTitle(u"Cheque"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FEditBanco = criarEdit(area, u"EditBanco"_s, 70);
    FEditBanco->setMaxLength(3);
    // A single cheque is entered here, so unlike the client's cheque form there is no number of
    // instalments, period or grid.
    FEditNumero = criarEditNumeroCheque(area);
    FEditCpfCnpj = criarEdit(area, u"EditCpfCnpj"_s, 180);
    FEditCpfCnpj->setMaxLength(14);
    new TConfiguradorTextEditPlaceholder(FEditCpfCnpj, u"opcional"_s);
    LayoutCampos()->addRow(u"&Banco:"_s, FEditBanco);
    LayoutCampos()->addRow(u"&Número:"_s, FEditNumero);
    LayoutCampos()->addRow(u"CPF/CN&PJ:"_s, FEditCpfCnpj);
}

void TFormVendaPagamentoChequeFornecedor::SetDataModule(TCustomDM* ADataModule)
{
    TFormVendaPagamentoFornecedor::SetDataModule(ADataModule);
    // The editors look like those of the client's cheque form but go to other fields: BANCO here,
    // ChequeBanco there.
    vincular(FEditBanco, DataSource(), u"BANCO"_s);
    vincular(FEditNumero, DataSource(), u"CHEQUE_NUMERO"_s);
    vincular(FEditCpfCnpj, DataSource(), u"CPF_CNPJ"_s);
}

void TFormVendaPagamentoChequeFornecedor::ValidarEntradas()
{
    TFormVendaPagamentoFornecedor::ValidarEntradas();
    // The validator lets empty text through, so the missing number is caught here. The editor goes
    // with the exception to tell which entry is at fault.
    if (FEditNumero->text().trimmed().isEmpty())
        throw EValidationError(MensagemNumeroCheque, FEditNumero);
}

// ---- Cheques ao fornecedor ----------------------------------------------------------------------------------

TFormVendaPagamentoChequesFornecedor::TFormVendaPagamentoChequesFornecedor(QWidget* parent)
    : TFormVendaPagamentoCheque(parent)
{
    setObjectName(u"FormVendaPagamentoChequesFornecedor"_s);
    setWindowTitle(u"Cheque Direto ao Fornecedor"_s);
    FComboFornecedor = new TImageComboBox(dxLayoutControlDetalhes());
    FComboFornecedor->setObjectName(u"ComboFornecedor"_s);
    FComboFornecedor->setMinimumWidth(Escalar(260));
    // Goes into the outer details layout, above everything else, and not among the fields of
    // LayoutCampos().
    LayoutDetalhes()->insertRow(0, u"&Fornecedor/Representante:"_s, FComboFornecedor);
    connect(FComboFornecedor, &QComboBox::currentIndexChanged, this,
            [this] { ExecutarTratandoExcecao(this, [this] { fornecedorAlterado(); }); });
}

void TFormVendaPagamentoChequesFornecedor::showEvent(QShowEvent* event)
{
    TFormVendaPagamentoCheque::showEvent(event);
    // The list is appended to, not replaced, so a second load would show each supplier twice. The
    // flag is set before the work, so a load that fails is not tried again at the next show.
    if (event->spontaneous() || !FPagamento || FFornecedoresCarregados)
        return;
    FFornecedoresCarregados = true;
    ExecutarTratandoExcecao(this, [this] {
        const std::vector<TFornecedorRepresentante> fornecedores = FPagamento->Fornecedores();
        TField* pessoa = FPagamento->cdsPessoaID;
        // The first supplier becomes the default just for a payment already being inserted or
        // edited that has no person yet. A payment opened for viewing is not changed here.
        if (!fornecedores.empty() && pagamentoEmEdicao(*FPagamento->cds) && pessoa->AsString().isEmpty())
            pessoa->setAsString(fornecedores.front().ID);
        {
            // Adding the first entry to an empty combo selects it and raises a signal. Unblocked,
            // fornecedorAlterado would write that first supplier over the one stored in the
            // payment.
            const QSignalBlocker bloqueio(FComboFornecedor);
            for (const TFornecedorRepresentante& f : fornecedores)
                TConfiguradorImageComboBox::Adicionar(FComboFornecedor, f.ID, f.Nome);
            FComboFornecedor->setValue(pessoa->AsString());
        }
        // The signals were blocked, so the balances are filtered for the selected supplier by this
        // one call.
        fornecedorAlterado();
        // With one supplier there is nothing to choose: the focus is set on the combo so that
        // focusNextChild moves on from there to the next editor.
        if (FComboFornecedor->count() == 1) {
            FComboFornecedor->setFocus();
            focusNextChild();
        }
    });
}

// Shared by the user's choice and by the first load. Without a supplier it returns early and
// leaves the balances and totals as they are.
void TFormVendaPagamentoChequesFornecedor::fornecedorAlterado()
{
    const QVariant valor = FComboFornecedor->Value();
    if (!FPagamento || !valor.isValid() || valor.toString().isEmpty())
        return;
    FPagamento->FiltrarSaldoFornecedor(valor.toString(), QString(), QString());
    TField* pessoa = FPagamento->cdsPessoaID;
    // Writes when the supplier differs, so the call made at load time does not put a payment that
    // already has this supplier into edit.
    if (FPagamento->cds->Active() && pessoa->AsString() != valor.toString()) {
        editarPagamento(FPagamento->cds);
        pessoa->setAsString(valor.toString());
    }
    // Comes last, so the totals are worked out on the balances left by the filter for this
    // supplier.
    AtualizarTotais();
}
