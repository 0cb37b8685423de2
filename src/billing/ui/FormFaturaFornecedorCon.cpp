/*
 * Searches supplier invoice items, shows them by person and supplier with the passengers as a
 * detail level, and changes the card fees of the current item. Construction has two phases: the
 * constructor makes filters and actions, then Inicializar creates the data module and the
 * passengers' view over it. In a search, the choice in ComboPor sends the period either to one
 * date field or to a condition over all four dates. A second screen reuses all this over a data
 * class looked up by name, and a last class shows a message and aborts instead of opening.
 */
#include "billing/ui/FormFaturaFornecedorCon.h"

#include "billing/AlterarTaxasCCFornecedor.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "billing/FaturaFornecedorPassageirosDataClient.h"
#include "billing/ui/ConfiguradorComboRegraFaturamentoDestino.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/Ajuda.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/FormInputDinheiro.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;

TFormFaturaFornecedorCon::TFormFaturaFornecedorCon(QWidget* parent) : TFormFaturaFornecedorCon(parent, true) {}

// Inicializar relies on the virtual ClasseFatura, and a virtual call made while this constructor
// runs reaches this class's version, not a descendant's. A descendant with its own data class
// therefore passes false and calls Inicializar from its own constructor.
TFormFaturaFornecedorCon::TFormFaturaFornecedorCon(QWidget* parent, bool Inicializar_) : TFormBaseFaturaCon(parent)
{
    setObjectName(u"FormFaturaFornecedorCon"_s);
    setWindowTitle(u"Fatura Fornecedor"_s);
    LabelComboPessoa->setText(u"Fornecedor/ Representante:"_s);
    ComboDestino = new TImageComboBox;
    ComboDestino->setObjectName(u"ComboDestino"_s);
    ComboDestino->setMinimumWidth(130);
    ComboPor = new QComboBox;
    ComboPor->setObjectName(u"ComboPor"_s);
    // The order has to match TCampoPor, since the current index is compared with its values:
    // "Vencimento" is the third item, index 2, cpVencimento.
    for (const QString& item : {u"[ Todas ]"_s, u"Data da Venda"_s, u"Vencimento"_s, u"Data Início"_s, u"Data Fim"_s})
        ComboPor->addItem(item);
    ComboPor->setCurrentIndex(cpTodas);
    LayoutItemDestino = ItemFiltro("LayoutItemDestino", u"Destino:"_s, ComboDestino);
    LayoutItemPor = ItemFiltro("LayoutItemPor", u"por:"_s, ComboPor);
    // "por:" follows the period it qualifies; the destination comes after the person.
    while (QLayoutItem* i = LinhaFiltros->takeAt(0))
        delete i;
    // Deleting the layout items taken out above leaves their widgets alive, so the same widgets
    // can go back in the new order. Whatever else the row held, such as a stretch, is not put
    // back.
    for (QWidget* item : {LayoutItemPeriodo, LayoutItemPor, LayoutItemComboPessoa, LayoutItemDestino, LayoutItemEmpresa})
        LinhaFiltros->addWidget(item);
    TConfiguradorComboRegraFaturamentoDestino::ConfigurarCombo(ComboDestino);
    ComboDestino->setCurrentIndex(0);

    ActionAlterarTaxaCCDU = new QAction(u"Alterar Taxa CC DU"_s, this);
    ActionAlterarTaxaCCDU->setObjectName(u"ActionAlterarTaxaCCDU"_s);
    ActionAlterarTaxaCCRAV = new QAction(u"Alterar Taxa CC RAV"_s, this);
    ActionAlterarTaxaCCRAV->setObjectName(u"ActionAlterarTaxaCCRAV"_s);
    dxBarPopupMenu->addAction(ActionAlterarTaxaCCDU);
    dxBarPopupMenu->addAction(ActionAlterarTaxaCCRAV);
    connect(ActionAlterarTaxaCCDU, &QAction::triggered, this, [this] { Executar([this] { ActionAlterarTaxaCCDUExecute(); }); });
    connect(ActionAlterarTaxaCCRAV, &QAction::triggered, this, [this] { Executar([this] { ActionAlterarTaxaCCRAVExecute(); }); });
    InformarValor = [](const QString& Titulo, Currency& Valor) {
        // Zero is accepted besides positive values, so a fee can be removed.
        return TFormInputDinheiro::Executar(Titulo, Valor, vpPositivo | vpZero);
    };
    if (Inicializar_)
        Inicializar();
}

TFormFaturaFornecedorCon::~TFormFaturaFornecedorCon() = default;

void TFormFaturaFornecedorCon::Inicializar()
{
    // Comes first, because the lines below use the data module without a null check. The
    // passengers are switched on before their dataset is handed to the view.
    CriarFatura();
    TDmFaturaFornecedorClient& f = *FaturaFornecedor();
    f.setMostrarPassageiros(true);
    FAlterarTaxaCC = std::make_unique<TAlterarTaxasCCFornecedor>();

    GridViewPassageiros = Grid->CreateView<TGridTableView>();
    GridViewPassageiros->setObjectName(u"GridViewPassageiros"_s);
    GridViewPassageiros->OptionsData.Editing = false;
    GridViewPassageiros->OptionsData.Inserting = false;
    GridViewPassageiros->OptionsData.Deleting = false;
    GridViewPassageiros->OptionsView.GroupByBox = false;
    GridViewPassageiros->OptionsView.ColumnAutoWidth = true;
    // Links the two views by product: an item whose VENDAS_PRODUTOS_ID is 7 shows the passenger
    // rows that carry 7.
    GridViewPassageiros->DataController()->SetMasterKeyFieldNames(u"VENDAS_PRODUTOS_ID"_s);
    GridViewPassageiros->DataController()->SetDetailKeyFieldNames(u"VENDAS_PRODUTOS_ID"_s);
    GridViewPassageiros->DataController()->SetDataSet(f.Passageiros()->cds);
    CriarColunas(GridViewPassageiros);
    // Added under the items' level and not beside it, which makes the passengers a detail of each
    // item row.
    GridLevelPassageiros = GridLevel1->Add();
    GridLevelPassageiros->SetCaption(u"Passageiros"_s);
    GridLevelPassageiros->SetGridView(GridViewPassageiros);
}

TDmFaturaFornecedorClient* TFormFaturaFornecedorCon::FaturaFornecedor() const
{
    // The cast is unchecked, so each class given by ClasseFatura has to be
    // TDmFaturaFornecedorClient or derive from it.
    return static_cast<TDmFaturaFornecedorClient*>(Fatura());
}

const QMetaObject& TFormFaturaFornecedorCon::ClasseFatura() const { return TDmFaturaFornecedorClient::staticMetaObject; }

void TFormFaturaFornecedorCon::PreencherFiltroPadrao()
{
    TFormBaseFaturaCon::PreencherFiltroPadrao();
    ComboPor->setCurrentIndex(cpTodas);
    ComboDestino->setCurrentIndex(0);
}

void TFormFaturaFornecedorCon::ConfigurarColunas()
{
    TDmFaturaFornecedorClient& f = *FaturaFornecedor();
    TGridDataController* dc = GridView->DataController();
    // Grouping goes by id and not by name, so two people with the same name keep separate groups.
    // Like the other columns here, this one is skipped when the view does not have it.
    if (TGridColumn* pessoa = Coluna(f.PESSOA_ID)) {
        pessoa->setObjectName(u"GridViewColumnPessoaID"_s);
        pessoa->SetVisible(false);
        pessoa->SetGroupIndex(0);
        // The group row names the person.
        pessoa->OnGetDisplayText = [dc, &f](TGridColumn*, int Registro, QString& Texto) {
            // Runs whenever the grid needs the text, long after this method has returned, so the
            // captured module and controller have to live as long as the column.
            Texto = dc->Value(Registro, f.PESSOA).toString();
        };
    }
    if (TGridColumn* fornecedor = Coluna(f.FORNECEDOR)) {
        fornecedor->SetVisible(false);
        fornecedor->SetGroupIndex(1);
    }
    GridView->OptionsView.Footer = true;
    GridView->OptionsView.GroupRowCaption = false;
    TGridSummary& s = dc->Summary();
    for (TField* campo : {f.VALOR, f.VALOR_GERAR})
        if (TGridColumn* c = Coluna(campo)) {
            // Each amount is summed over the whole list and per group: items of 100 and 50 for one
            // supplier and 30 for another give group sums of 150 and 30 and a footer of 180.
            s.AddFooterSummaryItem(c, skSum);
            s.AddDefaultGroupSummaryItem(c, skSum);
        }
    GridListaFinanceira::Larguras(GridView, {{"VENDA_NUMERO", 80}, {"DOCUMENTO", 110}, {"TIPO_DESCRICAO", 110},
                                             {"PRODUTO", 180}, {"DESCRICAO", 260}, {"VALOR", 120}, {"VALOR_GERAR", 120}});
}

// Gives the single date field the period applies to. Null for "[ Todas ]", the case in which
// UsarCondicoesPeriodo answers true and AdicionarCondicoesPeriodo covers the four dates.
TField* TFormFaturaFornecedorCon::CampoDataPeriodo()
{
    TDmFaturaFornecedorClient& f = *FaturaFornecedor();
    switch (ComboPor->currentIndex()) {
    case cpDataVenda: return f.DATA_VENDA;
    case cpVencimento: return f.VENCIMENTO;
    case cpDataInicio: return f.DATA_INICIO;
    case cpDataFim: return f.DATA_FIM;
    default: return nullptr;
    }
}

bool TFormFaturaFornecedorCon::UsarCondicoesPeriodo() { return ComboPor->currentIndex() == cpTodas; }

void TFormFaturaFornecedorCon::AdicionarCondicoesPeriodo()
{
    // The bounds are stored before the early return, so DataInicio and DataFim tell what the last
    // run used, nulls included. With both empty no date condition is added.
    FDataInicio = Periodo->InicioVazio() ? QVariant() : QVariant(Periodo->DataInicio());
    FDataFim = Periodo->FimVazio() ? QVariant() : QVariant(Periodo->DataFim());
    if (FDataInicio.isNull() && FDataFim.isNull())
        return;
    // A missing bound is replaced by a far date, so that one BETWEEN serves every case: a start of
    // 01/03/2024 alone searches up to the last millisecond of 31/12/9999.
    const QVariant inicio = FDataInicio.isNull() ? QVariant(QDate(100, 1, 1)) : FDataInicio;
    const QVariant fim =
        FDataFim.isNull() ? QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))) : FDataFim;
    TDmFaturaFornecedorClient& f = *FaturaFornecedor();
    TQueryDataSet& ds = *f.cds;
    ds.AddGroupConditionsOR([&] {
        // The alternatives are joined by OR, so one match is enough. For a period of March, an
        // item sold in February but due on 10/03 is kept by its due date, and an item with no sale
        // date is kept whatever its other dates are.
        ds.AddCondition(f.DATA_VENDA, qcIsNull);
        for (TField* campo : {f.DATA_VENDA, f.VENCIMENTO, f.DATA_INICIO, f.DATA_FIM})
            ds.AddCondition(campo, qcBetween, QVariantList{inicio, fim});
    });
}

QString TFormFaturaFornecedorCon::DescricaoEventoFaturas() { return u"Fornecedor"_s; }

// Closes the passengers' detail of each open item. Group rows are passed over by the IsData test,
// and without a site there is nothing to close.
void TFormFaturaFornecedorCon::recolherPassageiros()
{
    TGridSite* site = Grid->Site();
    if (!site)
        return;
    TGridDataController* dc = GridView->DataController();
    for (int i = 0; i < dc->RowCount(); ++i)
        if (dc->Row(i).IsData() && site->DetailExpanded(i))
            site->SetDetailExpanded(i, false);
}

void TFormFaturaFornecedorCon::AposPesquisar()
{
    TFormBaseFaturaCon::AposPesquisar();
    // Comes after the base step, so it works on the rows of the new search and the list starts
    // with the passengers closed.
    recolherPassageiros();
}

void TFormFaturaFornecedorCon::ActionListUpdate()
{
    TFormBaseFaturaCon::ActionListUpdate();
    // Availability hides the actions, while the lack of a current row just disables them. The
    // item's type is not tested here: alterarTaxaCC refuses a wrong one with a message.
    ActionAlterarTaxaCCDU->setVisible(FIsAlterarTaxaCCDisponivel);
    ActionAlterarTaxaCCRAV->setVisible(FIsAlterarTaxaCCDisponivel);
    const bool registro = PossuiRegistro();
    ActionAlterarTaxaCCDU->setEnabled(registro);
    ActionAlterarTaxaCCRAV->setEnabled(registro);
}

// An item with a sale opens through the base class; one without a VENDA_ID opens the financial
// entry it came from. Either way the caller gets the result of that opening.
bool TFormFaturaFornecedorCon::AbrirOrigem()
{
    TDmFaturaFornecedorClient& f = *FaturaFornecedor();
    if (!f.VENDA_ID->AsString().isEmpty())
        return TFormBaseFaturaCon::AbrirOrigem();
    return GridListaFinanceira::EditarLancamento(f.FINANCEIRO_ORIGEM_ID->AsString());
}

void TFormFaturaFornecedorCon::ActionAlterarTaxaCCDUExecute() { alterarTaxaCC(true); }

void TFormFaturaFornecedorCon::ActionAlterarTaxaCCRAVExecute() { alterarTaxaCC(false); }

// Serves both fees; DU picks the field read and the method that writes. The type is checked before
// the user is asked, so no value is typed in vain, and cancelling returns before anything is
// written.
void TFormFaturaFornecedorCon::alterarTaxaCC(bool DU)
{
    if (!PossuiRegistro())
        return;
    TDmFaturaFornecedorClient& f = *FaturaFornecedor();
    if (!f.IsFaturar())
        throw EValidationError(u"A Taxa CC só pode ser alterada em tipo Faturar."_s);
    // The current fee is the starting value and the same variable brings back the answer: with
    // 12.50 stored and 0 typed, 0 is what gets written.
    Currency valor = (DU ? f.TAXA_CC_DU : f.TAXA_CC_RAV)->AsCurrency();
    if (!InformarValor(u"Informe o valor da Taxa CC"_s, valor))
        return;
    const QString venda = f.VENDA_ID->AsString(), produto = f.VENDAS_PRODUTOS_ID->AsString();
    if (DU)
        FAlterarTaxaCC->AlterarTaxaCCDU(venda, produto, valor);
    else
        FAlterarTaxaCC->AlterarTaxaCCRAV(venda, produto, valor);
    // Reads the data again to show the new fee, keeping the grid's selection so that the user
    // stays on the item.
    AtualizarDadosMantendoSelecaoGrid();
}

// --- the franchise statements' screen -------------------------------------------------------------

TFormFaturaFornecedorCVCCon::TFormFaturaFornecedorCVCCon(QWidget* parent) : TFormFaturaFornecedorCon(parent, false)
{
    setObjectName(u"FormFaturaFornecedorCVCCon"_s);
    // The base was built with false, so this test runs before any data module is created, and a
    // missing class ends in a message instead of a half-built screen.
    if (!TAppRegistry::Instance().FindClassByName(ClasseFaturaCVC))
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    // From this constructor the call to ClasseFatura reaches the override below, so the module is
    // made from the registered class.
    Inicializar();
}

// The lookup is repeated here because the result is a reference and cannot be null: a missing
// class raises the same message as in the constructor.
const QMetaObject& TFormFaturaFornecedorCVCCon::ClasseFatura() const
{
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(ClasseFaturaCVC);
    if (!classe)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    return *classe;
}

// --- the information on automatic invoices --------------------------------------------------------

TInfoTela TFormFaturaFornecedorInformacao::Informacao()
{
    TInfoTela info;
    info.Icone = tdiInformation;
    info.Titulo = u"Mudamos o processo de geração da fatura fornecedor."_s;
    // The article's address takes the place of %1 here, so the replacement of line breaks below
    // works on the finished text.
    info.Mensagem = u"O processo de geração das faturas foi automatizado para facilitar e otimizar o dia a dia da "
                    "agência.\r\nPara entender o que mudou e como vai funcionar, leia o artigo sobre a <A href=\"%1\">"
                    "Nova Fatura Fornecedor</A> em nossa central de ajuda."_s.arg(TAjuda::GerarURL(ArtigoAjuda));
    // The message is read as HTML for its link: the line break has to be one.
    info.Mensagem.replace(u"\r\n"_s, u"<br>"_s);
    info.UtilizaHiperLinkNaMensagem = true;
    return info;
}

// This constructor never completes: it shows the message and then throws, so the QWidget part is
// destroyed again and the caller gets no widget. The message has to come first, as nothing after
// the throw would run, and the EAbort carries an empty text.
TFormFaturaFornecedorInformacao::TFormFaturaFornecedorInformacao(QWidget* parent) : QWidget(parent)
{
    TMensagem::Exibir(Informacao());
    throw EAbort(QString());
}
