/*
 * Lists the generated commissions grouped by person and turns the marked ones into a payment, for
 * their whole balance or for an amount typed in. The GERAR field is the mark: the grid edits it,
 * the totals and SomaMarcados read it, and AtualizarMantendoMarcas carries it over a reload. A
 * search runs through AdicionarCondicoes and ends in AposPesquisar, which also rebuilds the list
 * of people when no person was chosen. The grid is set up once, after SetDataSet has delivered the
 * columns. Both payment paths end in visualizar, and only when PagarComissoes reports success.
 */
#include "commissions/ui/FormPagarComissoes.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FinanceiroModule.h"
#include "forms/GridColumn.h"
#include "forms/cxGridDBTableStatus.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/FormInputDinheiro.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "sales/ui/BaseVendaModule.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ConfigItem.h"

#include <QAction>
#include <QBoxLayout>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The part after the semicolon formats negative values, so the sign stands before the currency
// symbol.
const QString FormatoSaldo = u"R$ ,0.00;-R$ ,0.00"_s;

// Takes a Currency as it is and converts other values through double. A null becomes zero, so a
// row without a balance is not treated as negative.
Currency moedaPagar(const QVariant& v)
{
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

} // namespace

TFormPagarComissoes::TFormPagarComissoes(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormPagarComissoes"_s);
    setWindowTitle(u"Pagar Comissões"_s);
    auto* combo = new TDisplayEmptyLookupComboBox;
    combo->setDisplayEmptyValue(u"[ Todas ]"_s);
    FComboPessoa = combo;
    FComboPessoa->setObjectName(u"ComboPessoa"_s);
    FComboPessoa->setMinimumWidth(220);
    // The person filter joins the base's own search line; if that layout is not a box layout, the
    // combo is not placed there.
    if (auto* linha = qobject_cast<QBoxLayout*>(GrupoPesquisarEm->layout()))
        linha->addWidget(ItemFiltro("LayoutItemPessoa", u"Pessoa:"_s, FComboPessoa));
    // Choosing a person searches at once. Code that changes the combo without wanting a search
    // must block its signals, as PesquisarTodas does.
    connect(FComboPessoa, &TLookupComboBox::valueChanged, this, [this] { Executar([this] { ActionPesquisarExecute(); }); });

    ActionGerarLancamentos = new QAction(u"Valor Total"_s, this);
    ActionGerarLancamentos->setObjectName(u"ActionGerarLancamentos"_s);
    ActionGerarLancamentoParcial = new QAction(QIcon::fromTheme(u"accessories-calculator"_s), u"Valor Parcial"_s, this);
    ActionGerarLancamentoParcial->setObjectName(u"ActionGerarLancamentoParcial"_s);
    ActionConfiguracoes = new QAction(QIcon::fromTheme(u"preferences-system"_s), u"Configurações"_s, this);
    ActionConfiguracoes->setObjectName(u"ActionConfiguracoes"_s);
    auto* menuFatura = new QMenu(this);
    menuFatura->addAction(ActionGerarLancamentos);
    menuFatura->addAction(ActionGerarLancamentoParcial);
    auto* fatura = new QToolButton(dxBarManagerBar1);
    fatura->setObjectName(u"ButtonGerarFatura"_s);
    fatura->setText(u"Gerar Fatura"_s);
    fatura->setIcon(QIcon::fromTheme(u"document-new"_s));
    fatura->setMenu(menuFatura);
    fatura->setPopupMode(QToolButton::InstantPopup);
    fatura->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManagerBar1->addWidget(fatura);
    ActionSelecionarTodos->setText(u"Todos"_s);
    ActionSelecionarNenhum->setText(u"Nenhum"_s);
    auto* menuSelecionar = new QMenu(this);
    menuSelecionar->addAction(ActionSelecionarTodos);
    menuSelecionar->addAction(ActionSelecionarNenhum);
    auto* selecionar = new QToolButton(dxBarManagerBar1);
    selecionar->setObjectName(u"ButtonSelecionarGerar"_s);
    selecionar->setText(u"Selecionar"_s);
    selecionar->setMenu(menuSelecionar);
    selecionar->setPopupMode(QToolButton::InstantPopup);
    selecionar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManagerBar1->addWidget(selecionar);
    // The partial payment is offered twice, in the invoice menu and directly on the bar; both
    // places share one action and therefore one enabled state.
    for (QAction* a : {ActionGerarLancamentoParcial, ActionConfiguracoes}) {
        dxBarManagerBar1->addAction(a);
        if (auto* b = qobject_cast<QToolButton*>(dxBarManagerBar1->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(ActionGerarLancamentos, &QAction::triggered, this, [this] { Executar([this] { GerarLancamentos(); }); });
    connect(ActionGerarLancamentoParcial, &QAction::triggered, this,
            [this] { Executar([this] { GerarLancamentoParcial(); }); });
    connect(ActionConfiguracoes, &QAction::triggered, this,
            [this] { Executar([this] { TFormConfigItem::Executar(QString::fromLatin1(ConfigComissaoID), this); }); });
    // The display is a replaceable callback: the default hands the entries to the finance module
    // and does nothing when that module is not available.
    VisualizarLancamentos = [](TDmFinanceiro& Lancamentos) {
        if (auto* financeiro = ModuleManager().GetModule<TFinanceiroModule>())
            financeiro->VisualizarLancamentos(Lancamentos);
    };
    SetPesquisarOnShow(true);
}

// Gives null while the data module is missing or of another class; configurarGrade checks for
// this, the other methods expect it to be set.
TDmPagarComissoes* TFormPagarComissoes::Dm() const { return qobject_cast<TDmPagarComissoes*>(DataModule()); }

void TFormPagarComissoes::SetDataSet(TQueryDataSet* Value)
{
    // The base has to take the dataset first, because the setup below looks the columns up by
    // field name.
    TFormBaseConsultaCadastro::SetDataSet(Value);
    configurarGrade();
}

void TFormPagarComissoes::configurarGrade()
{
    TDmPagarComissoes* dm = Dm();
    // Another dataset leaves the form unconfigured, so a later call with the right one still
    // works. Once done, the setup must not run again: it would add the summary items a second
    // time.
    if (FConfigurada || !dm || DataSet() != dm->cdsComissoesGeradas)
        return;
    FConfigurada = true;
    // Pagar e excluir apenas: the sums and balances stay in sight.
    for (const auto& [campo, largura] : {std::pair{"PRODUTO_DESCRICAO", 220}, std::pair{"DOCUMENTO", 90},
                                         std::pair{"PAGANTE", 150}, std::pair{"DATA_VENDA", 85}, std::pair{"VENDA", 70}})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(campo)))
            c->SetWidth(Escalar(largura));
    // Makes GERAR the field in which the list keeps its selection.
    SetCampoSelecao(dm->GERAR);
    TLookupComboBoxProperties& p = FComboPessoa->Properties();
    // The combo does not query people itself: PreencherLookupPessoas fills this dataset from the
    // commissions found.
    p.ListSource = dm->cdsPessoas;
    p.KeyFieldName = u"PESSOA_ID"_s;
    p.ListFieldNames = {u"NOME"_s};
    p.SortColumn = 0;
    p.CaseInsensitiveSearch = true;
    // Editing is opened for the whole view here; AposPesquisar then narrows it to the GERAR
    // column.
    GridView->OptionsData.Editing = true;
    GridView->OptionsView.Footer = true;
    if (TGridColumn* pessoa = GridView->GetColumnByFieldName(u"PESSOA"_s)) {
        // The person becomes the group heading, so the column itself is hidden.
        pessoa->SetGroupIndex(0);
        pessoa->SetVisible(false);
    }
    TGridSummary& somas = GridView->DataController()->Summary();
    if (TGridColumn* saldo = GridView->GetColumnByFieldName(u"SALDO"_s)) {
        // Only the rows to be paid count.
        const auto marcados = [this](int registro, QVariant& valor) {
            TDmPagarComissoes* d = Dm();
            if (!GridView->DataController()->Value(registro, d->GERAR).toBool())
                valor = QVariant::fromValue(Currency());
        };
        // The footer and the group totals share the callback, which turns an unmarked balance into
        // zero. With 100 and -30 marked and 50 unmarked, both show 70, the same sum SomaMarcados
        // gives.
        for (TGridSummaryItem* item : {somas.AddFooterSummaryItem(saldo, skSum, FormatoSaldo),
                                       somas.AddDefaultGroupSummaryItem(saldo, skSum, FormatoSaldo)})
            item->OnGetRecordValue = marcados;
    }
    GridView->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                const TGridStyle*& s) {
        // Group rows are left out before the record is read. A balance of exactly zero keeps the
        // normal style. The style is returned by address, so it must be an object that outlives
        // this call, such as the shared repository's.
        if (r.IsData() && moedaPagar(v->DataController()->Value(r.RecordIndex, Dm()->SALDO)) < Currency())
            s = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
}

void TFormPagarComissoes::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    // An empty value is the "[ Todas ]" entry and adds no condition.
    const QString pessoa = FComboPessoa->Value().toString();
    if (!pessoa.isEmpty())
        DataSet()->AddCondition(Dm()->PESSOA_ID, qcEqual, pessoa);
}

void TFormPagarComissoes::AposPesquisar()
{
    TFormBaseConsultaCadastro::AposPesquisar();
    for (int i = 0; i < GridView->ColumnCount(); ++i) {
        TGridColumn* c = GridView->Columns(i);
        // Set after each search for all the columns, so the mark is the one value that can be
        // changed in the grid.
        c->SetEditing(c->FieldName() == u"GERAR"_s);
        if (c->FieldName() == u"VENDA"_s)
            c->SetSortOrder(soAscending);
    }
    GridView->DataController()->FullExpand();
    // A search for one person returns just that person's rows; rebuilding the list from them would
    // leave the combo no one else to choose.
    if (FComboPessoa->Value().toString().isEmpty())
        PreencherLookupPessoas();
}

void TFormPagarComissoes::PesquisarTodas()
{
    {
        // The combo's own search on change would run the same search twice.
        const QSignalBlocker calado(FComboPessoa);
        FComboPessoa->setValue(QVariant());
    }
    ActionPesquisarExecute();
}

// Collects each person once, in the order of first appearance: rows of A, B, A give the two
// entries A and B.
void TFormPagarComissoes::PreencherLookupPessoas()
{
    TDmPagarComissoes& d = *Dm();
    TQueryDataSet& pessoas = *d.cdsPessoas;
    if (!pessoas.Active())
        pessoas.OpenEmpty();
    // The rows are deleted one by one, which leaves the dataset open for the combo that reads it.
    while (!pessoas.IsEmpty()) {
        pessoas.First();
        pessoas.Delete();
    }
    QSet<QString> vistas;
    TQueryDataSet& ds = *d.cdsComissoesGeradas;
    // The loop below moves the cursor of the grid's own dataset, so the current commission is
    // remembered by key and located again afterwards. With no rows the variant stays invalid and
    // nothing is located.
    const QVariant atual = ds.Active() && !ds.IsEmpty() ? d.VENDAS_COMISSAO_ID->AsVariant() : QVariant();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QString id = d.PESSOA_ID->AsString();
        if (vistas.contains(id))
            continue;
        vistas.insert(id);
        pessoas.Append();
        pessoas.FieldByName(u"PESSOA_ID"_s).setAsString(id);
        pessoas.FieldByName(u"NOME"_s).setAsString(d.PESSOA->AsString());
        pessoas.Post();
    }
    if (atual.isValid())
        ds.Locate(d.VENDAS_COMISSAO_ID->FieldName(), atual);
    // The combo has to read its list again to show the people just added.
    FComboPessoa->Recarregar();
}

void TFormPagarComissoes::ActionListUpdate()
{
    // The base goes first, so that the visibility set below is the one that holds.
    TFormBaseConsultaCadastro::ActionListUpdate();
    // Commissions come from sales and closings: no record is made or edited here.
    for (QAction* a : {ActionNovo, ActionEditar})
        a->setVisible(false);
    for (QToolButton* b : {dxBarButton1, dxBarButton2})
        if (b)
            b->setVisible(false);
    // Rows are enough to enable the payment actions; whether one is marked is not checked here.
    const bool linhas = DataSet() && DataSet()->Active() && !DataSet()->IsEmpty();
    ActionGerarLancamentos->setEnabled(linhas);
    ActionGerarLancamentoParcial->setEnabled(linhas);
}

// Walks all rows and leaves the cursor at the end, although the method is const. Negative balances
// reduce the sum.
Currency TFormPagarComissoes::SomaMarcados() const
{
    Currency soma;
    TDmPagarComissoes& d = *Dm();
    TQueryDataSet& ds = *d.cdsComissoesGeradas;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (d.GERAR->AsBoolean())
            soma += d.SALDO->AsCurrency();
    return soma;
}

void TFormPagarComissoes::visualizar()
{
    if (VisualizarLancamentos)
        VisualizarLancamentos(*Dm()->Financeiro());
}

void TFormPagarComissoes::GerarLancamentos()
{
    bool pago = false;
    // An amount of zero tells PagarComissoes to pay the whole balance. The result is kept outside
    // the lambda, so the entries are shown after the helper has finished.
    ExecutarComRegistrosSelecionados(GridView, [&] { pago = Dm()->PagarComissoes(Currency()); }, 0);
    if (pago)
        visualizar();
}

void TFormPagarComissoes::GerarLancamentoParcial()
{
    // A partial amount must belong to one person. That is given when the combo has a person, and
    // also when no person is chosen but the rows found happen to be of a single one.
    if (FComboPessoa->Value().toString().isEmpty() && Dm()->MaisDeUmaPessoaNaConsulta())
        throw EValidationError(u"Selecione apenas uma pessoa para gerar um lançamento parcial."_s);
    Currency valor = SomaMarcados();
    // The marked total is the starting value, which the handler or the dialog replaces. Negative
    // amounts are accepted because balances can be negative. A false result means the user gave
    // up, and nothing is paid.
    const bool ok = OnInformarValor ? OnInformarValor(valor)
                                    : TFormInputDinheiro::Executar(u"Valor"_s, valor, vpPositivo | vpNegativo);
    if (!ok)
        return;
    // Zero would read as "the whole balance".
    if (valor == Currency())
        throw EValidationError(u"Informe um valor diferente de zero."_s);
    bool pago = false;
    ExecutarComRegistrosSelecionados(GridView, [&] { pago = Dm()->PagarComissoes(valor); }, 0);
    if (pago)
        visualizar();
}

bool TFormPagarComissoes::ExisteComissaoManualSelecionada()
{
    bool manual = false;
    // A commission counts as manual when its PRODUTO_ID is empty or blank; if the dataset has no
    // such field, none does.
    TField* produto = DataSet()->FindField(u"PRODUTO_ID"_s);
    // The helper visits the selected rows, and the first manual one settles the answer: later rows
    // cannot set it back to false.
    ExecutarComRegistrosSelecionados(
        GridView, [&] { manual = manual || (produto && produto->AsString().trimmed().isEmpty()); },
        orsSomenteSelecionados);
    return manual;
}

// One manual commission among the selected ones is enough to replace the base's question with the
// stronger warning for the whole selection.
bool TFormPagarComissoes::ConfirmarExclusao()
{
    if (!ExisteComissaoManualSelecionada())
        return TFormBaseConsultaCadastro::ConfirmarExclusao();
    TInfoPergunta info;
    info.Titulo = u"Excluir comissões adicionadas manualmente?"_s;
    info.Texto = u"Algumas comissões selecionadas foram adicionadas manualmente, após excluídas elas não poderão ser restauradas."_s;
    info.BotaoSim = u"Excluir Permanentemente"_s;
    info.Icone = ipAviso;
    return TPergunta::Perguntar(info);
}

void TFormPagarComissoes::AbrirRegistro(QObject* Sender)
{
    Q_UNUSED(Sender)
    TDmPagarComissoes& d = *Dm();
    if (!d.cdsComissoesGeradas->Active() || d.cdsComissoesGeradas->IsEmpty())
        return;
    // A commission without a sale has nothing to open, so the action ends quietly.
    const QString venda = d.VENDAS_ID->AsString().trimmed();
    if (venda.isEmpty())
        return;
    TBaseVendaModule* modulo = ModuleManager().GetModule<TBaseVendaModule>();
    // The list is read again only when the editor reports true; otherwise the rows and marks stay
    // untouched.
    if (modulo && modulo->Editar(venda))
        AtualizarMantendoMarcas();
}

// Reads the commissions again and puts back what the user had: marks by commission key, then the
// grid's state, then the current record. The order matters, since restoring the marks moves the
// cursor.
void TFormPagarComissoes::AtualizarMantendoMarcas()
{
    TDmPagarComissoes& d = *Dm();
    TQueryDataSet& ds = *d.cdsComissoesGeradas;
    QHash<QString, bool> marcas;
    // Created on the first reload and then reused; the form is its parent.
    if (!FStatusKeeper) {
        FStatusKeeper = new TcxGridDBTableStatus(this);
        FStatusKeeper->SetGridView(GridView);
    }
    // Stored before the dataset is closed, while the rows it describes still exist.
    FStatusKeeper->Store();
    // Taken before the loop below, which moves the cursor off the current commission.
    const QString atual = ds.Active() && !ds.IsEmpty() ? d.VENDAS_COMISSAO_ID->AsString() : QString();
    for (ds.First(); !ds.Eof(); ds.Next())
        marcas.insert(d.VENDAS_COMISSAO_ID->AsString(), d.GERAR->AsBoolean());
    ds.Close();
    ds.Open();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto m = marcas.constFind(d.VENDAS_COMISSAO_ID->AsString());
        // A commission that was not there before keeps the mark it was loaded with, and a mark
        // that already agrees is not written again. One the user had cleared but that comes back
        // marked is cleared again.
        if (m == marcas.constEnd() || *m == d.GERAR->AsBoolean())
            continue;
        ds.Edit();
        d.GERAR->setAsBoolean(*m);
        ds.Post();
    }
    // The focused and selected rows and the groups the user left open, by key.
    FStatusKeeper->Restore();
    // The marks' pass left the cursor on the last row: the current record is the focused one
    // again, or the actions would work on another person's commission than the one shown.
    if (!atual.isEmpty())
        ds.Locate(u"VENDAS_COMISSAO_ID"_s, atual);
}
