/*
 * Shows the products of a sale with the value paid for each, along with the due date, the payer
 * and the totals, and serves as a base for more specific payment forms. SetDataModule() connects
 * the grid and hooks the module's change events, so that an edited value leads to
 * AtualizarTotais(). Each show started by the program passes through mostrar(), which prepares the
 * payer, the totals and the grid columns. FNovo separates a new payment, whose values can be
 * edited, from an existing one. The module lives longer than the form, so the destructor takes the
 * hooks out again.
 */
#include "payments/ui/FormVendaPagamento.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridTableViewEditEnterESCForwarder.h"
#include "forms/ui/cxGridUtils.h"
#include "payments/VendaPagamentoData.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

TFormVendaPagamento::TFormVendaPagamento(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormVendaPagamento"_s);
    setWindowTitle(u"Dinheiro"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FGrid = new TGrid(area);
    FGrid->setObjectName(u"GridProdutos"_s);
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridViewProdutos"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    FGridView->OptionsView.GroupByBox = false;
    FGridView->OptionsView.ColumnAutoWidth = true;
    FGridView->OptionsData.Inserting = false;
    FGridView->OptionsData.Deleting = false;
    FGrid->setMinimumHeight(Escalar(150));
    // Enter and Esc typed in a cell act on the form.
    new TcxGridTableViewEditEnterESCForwarder(this, FGridView);
    // Colours a row by the value paid: -50.00 turns red, 0.00 turns grey, and 120.00 leaves the
    // style as it was. The value is read by record index, so painting does not move the dataset's
    // cursor.
    FGridView->Styles.OnGetContentStyle = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*,
                                                const TGridStyle*& s) {
        if (!r.IsData() || !FPagamento)
            return;
        const Currency valor = FGridView->DataController()->Value(r.RecordIndex, FPagamento->cdsSaldoValorPago).value<Currency>();
        TDmRepositorioDx& repositorio = TDmRepositorioDx::Instance();
        if (valor < Currency())
            s = &repositorio.cxStyleVermelho;
        if (valor == Currency())
            s = &repositorio.cxStyleCinza;
    };

    FLayoutCampos = new QFormLayout;
    FEditVencimento = new TDateEditNulo(area);
    FEditVencimento->setObjectName(u"EditVencimento"_s);
    FEditVencimento->setMaximumWidth(Escalar(130));
    FFramePagante = new TFrameSelecaoCliente(area);
    FFramePagante->setObjectName(u"FramePagante"_s);
    FLayoutCampos->addRow(u"&Vencimento:"_s, FEditVencimento);
    FLayoutCampos->addRow(u"&Pagante:"_s, FFramePagante);
    // addRow() created this label from the text, so it has to be fetched back here for
    // FormaPagamento() to rename it later.
    FLabelPagante = qobject_cast<QLabel*>(FLayoutCampos->labelForField(FFramePagante));

    FGrupoTotais = new QGroupBox(area);
    FGrupoTotais->setObjectName(u"GrupoTotais"_s);
    auto* totais = new QGridLayout(FGrupoTotais);
    FLabelTotal = new QLabel(FGrupoTotais);
    FLabelTotal->setObjectName(u"LabelTotal"_s);
    FLabelSaldo = new QLabel(FGrupoTotais);
    FLabelSaldo->setObjectName(u"LabelSaldo"_s);
    QFont negrito = FLabelTotal->font();
    negrito.setBold(true);
    for (QLabel* l : {FLabelTotal, FLabelSaldo}) {
        l->setFont(negrito);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    FLabelSaldoTitulo = new QLabel(u"Saldo:"_s, FGrupoTotais);
    FLabelTotalTitulo = new QLabel(u"Total:"_s, FGrupoTotais);
    totais->addWidget(FLabelTotalTitulo, 0, 0);
    totais->addWidget(FLabelTotal, 0, 1);
    totais->addWidget(FLabelSaldoTitulo, 1, 0);
    totais->addWidget(FLabelSaldo, 1, 1);
    totais->setColumnStretch(1, 1);
    // Stays hidden until mostrar() has decided which totals apply.
    FGrupoTotais->hide();

    QFormLayout* l = LayoutDetalhes();
    l->addRow(FGrid);
    l->addRow(FGrupoTotais);
    l->addRow(FLayoutCampos);
    resize(Escalar(720), Escalar(420));
}

TFormVendaPagamento::~TFormVendaPagamento()
{
    // The module outlives the form.
    if (FPagamento) {
        FPagamento->OnValorPagoChanged = nullptr;
        // Gives the dataset back the handler it had before this form, since the one installed by
        // SetDataModule() captures the form.
        FPagamento->cdsSaldo->AfterPost = FAfterPostSaldoAnterior;
    }
}

QString TFormVendaPagamento::AjudaURI() const { return u"formas-de-pagamento-da-venda"_s; }

void TFormVendaPagamento::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    FPagamento = qobject_cast<TDmVendaPagamento*>(ADataModule);
    // The module must be a TDmVendaPagamento, as everything below works through this pointer.
    Q_ASSERT_X(FPagamento, "TFormVendaPagamento", "the sale payment module");
    // Summing moves the balance rows' cursor: a row being edited is summed once it is posted.
    FPagamento->OnValorPagoChanged = [this](TDmVendaPagamento& p) {
        if (p.cdsSaldo->State() == TDataSetState::dsBrowse)
            AtualizarTotais();
    };
    FAfterPostSaldoAnterior = FPagamento->cdsSaldo->AfterPost;
    // Chains the handlers: the earlier one runs first, so whatever it does on a post is finished
    // before the totals are read.
    FPagamento->cdsSaldo->AfterPost = [this](TDataSet& ds) {
        if (FAfterPostSaldoAnterior)
            FAfterPostSaldoAnterior(ds);
        AtualizarTotais();
    };
    FGridView->DataController()->SetDataSet(FPagamento->cdsSaldo);
    if (!TDataBinding::De(FEditVencimento))
        new TDataBinding(FEditVencimento, DataSource(), FPagamento->cdsVencimento->FieldName());
}

void TFormVendaPagamento::MoverVencimento(QFormLayout* Destino, const QString& Rotulo)
{
    // takeRow() removes the row without deleting its widgets, which leaves the label and the
    // layout items to be freed here. The label widget goes before its item, because it is reached
    // through that item. Deleting the field item frees only the layout's wrapper; the date editor
    // itself survives and moves to the new layout, with its binding intact.
    const QFormLayout::TakeRowResult linha = FLayoutCampos->takeRow(FEditVencimento);
    if (linha.labelItem) {
        delete linha.labelItem->widget();
        delete linha.labelItem;
    }
    delete linha.fieldItem;
    Destino->addRow(Rotulo, FEditVencimento);
}

void TFormVendaPagamento::FormaPagamento(TFormaPagamentoVenda Forma)
{
    // Methods not listed keep the title already set, which is "Dinheiro" from this constructor
    // unless something has changed it.
    switch (Forma) {
    case TFormaPagamentoVenda::fpvRetidoIntermediario:
        setWindowTitle(u"Retido pelo Intermediário"_s);
        break;
    case TFormaPagamentoVenda::fpvDevolucaoContaPagar:
        setWindowTitle(u"Gerar Conta a Pagar"_s);
        if (FLabelPagante)
            FLabelPagante->setText(u"Pe&ssoa:"_s);
        break;
    default:
        break;
    }
}

QString TFormVendaPagamento::MensagemValorProdutos() const { return u"Informe o valor dos produtos."_s; }

void TFormVendaPagamento::IniciarInclusao()
{
    // Set before the base starts the insertion, because mostrar() and ConfigurarGrid() read it
    // when the form appears.
    FNovo = true;
    TFormBaseEditDx::IniciarInclusao();
}

void TFormVendaPagamento::AtualizarTotais()
{
    // Does nothing while a balance row is being edited, as summing would move the cursor off it.
    // Nothing is lost: the AfterPost hook calls this again once the row is posted.
    if (!FPagamento || FPagamento->cdsSaldo->State() != TDataSetState::dsBrowse)
        return;
    const TFormatoNumero moeda = TFormatoNumero::Moeda();
    FLabelSaldo->setText(moeda.Formatar(FPagamento->Saldo()));
    FLabelTotal->setText(moeda.Formatar(FPagamento->Total()));
}

void TFormVendaPagamento::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    if (event->spontaneous() || !FPagamento)
        return;
    ExecutarTratandoExcecao(this, [this] { mostrar(); });
}

void TFormVendaPagamento::mostrar()
{
    // The payer: the sale's passengers come first.
    TField* pagante = FPagamento->FieldPaganteID();
    // Configured once: on later shows the frame already has its field and keeps it. A module
    // without a payer field leaves the frame unconfigured.
    if (pagante && !FFramePagante->CampoID())
        FFramePagante->Configurar(pagante, nullptr, nullptr, nullptr, FPagamento->Venda()->PassageirosID());
    FFramePagante->OnPessoaIDChanged = [this] { PaganteAlterado(); };
    FFramePagante->MensagemValidacao = MensagemPagante;
    FFramePagante->show();
    // The balance matters while a new payment is being entered; for an existing one just the total
    // is shown.
    FLabelSaldoTitulo->setVisible(FNovo);
    FLabelSaldo->setVisible(FNovo);
    FGrupoTotais->show();
    AtualizarTotais();
    // Virtual, so a derived form's own column setup also runs from here.
    ConfigurarGrid();
}

void TFormVendaPagamento::ConfigurarGrid()
{
    TGridTableView* v = FGridView;
    v->BeginUpdate();
    CriarColunas(v);
    // Names and documents take the width their field size would give them; the values must
    // stay readable beside them.
    for (TGridColumn* c : v->VisibleColumns()) {
        // Text columns are capped and currency columns get a minimum. At a scale of 1, a name of
        // 300 shrinks to 130 while one of 90 stays, and a value column of 80 grows to 115 while
        // one of 140 stays. Columns without a field are left as they are.
        const TField* f = c->Field();
        if (f && f->DataType() == TFieldType::ftString && c->Width() > Escalar(130))
            c->SetWidth(Escalar(130));
        else if (f && f->DataType() == TFieldType::ftCurrency)
            c->SetWidth(std::max(c->Width(), Escalar(115)));
    }
    TGridColumn* gerar = v->GetColumnByFieldName(FPagamento->cdsSaldoGerar->FieldName());
    TGridColumn* valor = v->GetColumnByFieldName(FPagamento->cdsSaldoValorPago->FieldName());
    // A new payment opens just the mark and the paid value for editing. Either column may be
    // absent, hence the null tests before each use.
    if (FNovo) {
        std::vector<TGridColumn*> editaveis;
        for (TGridColumn* c : {gerar, valor})
            if (c)
                editaveis.push_back(c);
        PermitirEdicaoColunas(v, editaveis, isebNever);
        if (valor) {
            auto* editor = new TEditItemMoeda(TFormatoNumero::Moeda(), v);
            editor->SetNullable(false);
            editor->SetImmediatePost(true);
            valor->SetProperties(editor);
            valor->Style() = TDmRepositorioDx::Instance().cxStyleEdicaoGrid;
            v->SetFocusedColumn(valor);
        }
        if (gerar)
            gerar->SetCaption(QString());
    } else {
        // An existing payment is for viewing: the whole grid is closed to editing, and the mark
        // column is hidden because there is nothing left to choose.
        v->OptionsData.Editing = false;
        if (gerar)
            gerar->SetVisible(false);
    }
    v->EndUpdate();
    v->DataController()->FullExpand();
    if (FNovo && valor)
        FGrid->setFocus();
}

void TFormVendaPagamento::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    // The callback belongs to the first show. The flag is set before the call, so a callback that
    // causes another show does not run again.
    if (FAposExibirFeito)
        return;
    FAposExibirFeito = true;
    if (FOnAfterShow && FPagamento)
        FOnAfterShow(*this, *FPagamento);
}

void TFormVendaPagamento::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    // Rejects a payment that covers nothing while something is still owed: a balance of 300.00
    // with a total of 0.00 fails and puts the error on the grid. A total of 100.00 passes, and so
    // does 0.00 when the balance is also 0.00. The payer is checked last, so the missing value is
    // reported first.
    if (FPagamento->Total() == Currency() && FPagamento->Saldo() != Currency())
        throw EValidationError(MensagemValorProdutos(), FGrid);
    FFramePagante->Validar();
}
