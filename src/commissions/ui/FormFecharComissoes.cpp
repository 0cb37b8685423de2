/*
 * Calculates one role's open commissions up to a date, shows a summary row per person with the
 * detail rows below, and records the marked ones. A search runs through AbrirConsulta, which
 * checks the filters, fills the data module's datasets and keeps the date in FDataFechamento, and
 * then AposPesquisar, which adapts notes, columns and sorting to the result. Closing and the link
 * to open sales use that kept date, not the editor, so they depend on a search having run. Closing
 * and a saved plan both end with a new search, so the grids show the state after the change.
 */
#include "commissions/ui/FormFecharComissoes.h"

#include "commissions/DmPagarComissoes.h"
#include "commissions/ui/ConfiguradorLookupComboBoxFuncao.h"
#include "commissions/ui/FormFuncaoPessoaPessoaMan.h"
#include "commissions/ui/FormPagarComissoes.h"
#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"
#include "sales/ui/BaseVendaModule.h"
#include "shell/IntegradorAnalytics.h"
#include "shell/ModuleManager.h"
#include "shell/VisualModule.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/ImagensModulos.h"
#include "shell/ui/ProgressoDX.h"
#include "shell/ui/MainForm.h"

#include <QAction>
#include <QScopeGuard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString PermissaoEditarFuncoes = u"bab33574-c8fc-468f-8c50-ed9165125d75"_s;
const char* const ModuloPagarComissoes = TDmPagarComissoes::ModuleIDPagarComissoes;

// Grid values arrive as variants. One that already holds a Currency is taken as it is, which
// avoids a round trip through double; any other number is converted, and null becomes zero. A
// summary row with a null SALDO is therefore styled like one with a balance of 0.
Currency moeda(const QVariant& v)
{
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

// The toolbar makes the button itself when the action is added, so it has to be asked for
// afterwards. The result is null when the widget made for the action is not a QToolButton.
QToolButton* botaoTexto(QToolBar* Barra, QAction* Acao)
{
    Barra->addAction(Acao);
    auto* b = qobject_cast<QToolButton*>(Barra->widgetForAction(Acao));
    if (b)
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

void TConfiguradorComboSituacaoComissao::Configurar(TEditItemImageComboBox& Propriedades)
{
    Propriedades.SetAlignment(Qt::AlignCenter);
    Propriedades.SetShowDescriptions(false);
    Propriedades.ClearItems();
    // Each pair is a situation value and the index of its image: 0 shows image 3, 1 shows image 2
    // and 2 shows image 53. The descriptions are empty because the cell shows the image alone; the
    // summary grid explains it through the cell's hint.
    for (const auto& [valor, imagem] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{2, 53}})
        Propriedades.AddItem(valor, QString(), TImagensModulos::Icone(imagem));
}

TFormFecharComissoes::TFormFecharComissoes(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormFecharComissoes"_s);
    setWindowTitle(u"Fechar Comissões"_s);
    // Created before any widget, because the handlers and both grids below take their datasets
    // from it. The form is its owner.
    FDm = TCustomDM::Criar<TDmPlanoComissao>(this);
    FDm->VendasComissao()->setFechandoComissoes(true);
    // A default that callers may replace or clear; FecharComissoes tests it before the call.
    RegistrarEventoEmpresa = [](const QDateTime& Quando) {
        TIntegradorAnalytics::Instance().RegistrarEventoEmpresa(TEventosAnalytics::comissao_fechada_at, Quando);
    };

    FEditData = new TDateEditNulo;
    FEditData->setObjectName(u"EditDataFechamento"_s);
    FComboFuncao = new TLookupComboBox;
    FComboFuncao->setObjectName(u"ComboFuncao"_s);
    FComboFuncao->setMinimumWidth(180);
    TConfiguradorLookupComboBoxFuncao::Configurar(FComboFuncao);
    FLabelAviso = new QLabel;
    FLabelAviso->setObjectName(u"LabelAviso"_s);
    FLabelAviso->setStyleSheet(u"color: red; font-weight: bold;"_s);
    FLabelAviso->setCursor(Qt::PointingHandCursor);
    // Rich text is needed for the anchor that AposPesquisar writes into the label. Without it the
    // tag would not be a link and linkActivated would not fire.
    FLabelAviso->setTextFormat(Qt::RichText);
    FLabelAviso->setVisible(false);
    connect(FLabelAviso, &QLabel::linkActivated, this, [this] { Executar([this] { AbrirVendasAbertas(); }); });
    FLabelObs = new QLabel(u"Obs: Mostrando somente suas comissões em aberto."_s);
    FLabelObs->setObjectName(u"LabelObs"_s);
    FLabelObs->setVisible(false);
    auto* linhaFiltros = new QWidget(dxLayoutGroupFiltros);
    linhaFiltros->setObjectName(u"GrupoFiltrosFecharComissoes"_s);
    auto* linha = new QHBoxLayout(linhaFiltros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(ItemFiltro("LayoutItemData", u"Fechar comissões até:"_s, FEditData));
    linha->addWidget(ItemFiltro("LayoutItemFuncao", u"Função:"_s, FComboFuncao));
    linha->addWidget(FLabelAviso);
    linha->addWidget(FLabelObs);
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);
    connect(FComboFuncao, &TLookupComboBox::valueChanged, this, [this] { Executar([this] { funcaoAlterada(); }); });

    ActionFecharComissoes = new QAction(QIcon::fromTheme(u"document-save"_s), u"Fechar"_s, this);
    ActionFecharComissoes->setObjectName(u"ActionFecharComissoes"_s);
    ActionDefinirPlanoMetas = new QAction(QIcon::fromTheme(u"document-properties"_s), u"Definir Plano e Metas"_s, this);
    ActionDefinirPlanoMetas->setObjectName(u"ActionDefinirPlanoMetas"_s);
    ActionSelecionarTodos->setText(u"Todos"_s);
    ActionSelecionarNenhum->setText(u"Nenhum"_s);
    // The base's two selection actions are reused with shorter texts, since the button that opens
    // this menu already says what they do.
    auto* menuSelecionar = new QMenu(this);
    menuSelecionar->addAction(ActionSelecionarTodos);
    menuSelecionar->addAction(ActionSelecionarNenhum);
    auto* selecionar = new QToolButton(dxBarManagerBar1);
    selecionar->setObjectName(u"ButtonSelecionar"_s);
    selecionar->setText(u"Selecionar"_s);
    selecionar->setIcon(QIcon::fromTheme(u"edit-select-all"_s));
    selecionar->setMenu(menuSelecionar);
    selecionar->setPopupMode(QToolButton::InstantPopup);
    selecionar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManagerBar1->addWidget(selecionar);
    botaoTexto(dxBarManagerBar1, ActionFecharComissoes);
    botaoTexto(dxBarManagerBar1, ActionDefinirPlanoMetas);
    connect(ActionFecharComissoes, &QAction::triggered, this, [this] { Executar([this] { FecharComissoes(); }); });
    connect(ActionDefinirPlanoMetas, &QAction::triggered, this, [this] { Executar([this] { DefinirPlanoMetas(); }); });

    // The summary above, the person's rows below.
    FViewDetalhes = CriarGradeDetalhes(FGridDetalhes, 3, 2);
    FViewDetalhes->OptionsData.Editing = false;
    FViewDetalhes->OptionsView.Footer = true;
    FViewDetalhes->OptionsView.GroupByBox = false;

    // The lower grid reads the sales module's own dataset, while the upper one reads cdsResumo of
    // the plan module.
    TQueryDataSet* comissoes = FDm->VendasComissao()->cdsVendasComissao;
    FViewDetalhes->DataController()->SetDataSet(comissoes);
    FViewDetalhes->DataController()->SetKeyFieldNames(u"VENDAS_COMISSAO_ID"_s);
    CriarColunas(FViewDetalhes);
    // Hidden from the user, but CALCULADA is still needed: estiloDetalhe reads its value through
    // the field, which does not depend on a visible column.
    for (const char* oculta : {"CALCULADA", "DESCRICAO"})
        if (TGridColumn* c = FViewDetalhes->GetColumnByFieldName(QString::fromLatin1(oculta)))
            c->SetVisible(false);
    TGridSummary& somas = FViewDetalhes->DataController()->Summary();
    for (const char* campo : {"VALOR", "VALOR_RETIDO", "SALDO"})
        if (TGridColumn* c = FViewDetalhes->GetColumnByFieldName(QString::fromLatin1(campo)))
            somas.AddFooterSummaryItem(c, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
    FViewDetalhes->Styles.OnGetContentStyle = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*,
                                                     const TGridStyle*& s) { estiloDetalhe(r, s); };
    // Setting h marks the double click as handled. The sale is taken from the dataset's current
    // record, not from the row passed in, so this counts on the clicked row being the current one.
    // A row without a sale id opens nothing.
    FViewDetalhes->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& h) {
        h = true;
        Executar([this] {
            const QString venda = FDm->VendasComissao()->VENDAS_ID->AsString().trimmed();
            if (venda.isEmpty())
                return;
            if (TBaseVendaModule* modulo = ModuleManager().GetModule<TBaseVendaModule>())
                modulo->Editar(venda);
        });
    };

    TQueryDataSet* resumo = FDm->cdsResumo;
    // Bound before the loops below, which look up the grid's columns by their field names.
    SetDataSet(resumo);
    GridView->DataController()->SetKeyFieldNames(u"RESUMO_ID"_s);
    SetCampoSelecao(&resumo->FieldByName(u"GERAR"_s));
    for (const char* oculta : {"META_NAO_ATINGIDA", "ULTIMO_ERRO"})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(oculta)))
            c->SetVisible(false);
    // Editing is switched on for the whole view and then off again column by column, which leaves
    // the GERAR mark as the one cell the user can change.
    GridView->OptionsData.Editing = true;
    for (int i = 0; i < GridView->ColumnCount(); ++i) {
        TGridColumn* c = GridView->Columns(i);
        c->SetEditing(c->FieldName() == u"GERAR"_s);
        if (c->FieldName() != u"SITUACAO"_s)
            continue;
        auto* situacao = new TEditItemImageComboBox(c);
        TConfiguradorComboSituacaoComissao::Configurar(*situacao);
        c->SetProperties(situacao);
        // The hint shows the hidden ULTIMO_ERRO of the row under the mouse. It is read by record
        // index, so the dataset's cursor stays where it is and the row need not be the current
        // one.
        c->OnGetCellHint = [this](TGridColumn*, const TGridRowInfo& r, QString& texto) {
            if (TField* erro = FDm->cdsResumo->FindField(u"ULTIMO_ERRO"_s))
                texto = GridView->DataController()->Value(r.RecordIndex, erro).toString();
        };
    }
}

TFormFecharComissoes::~TFormFecharComissoes() = default;

// With nothing chosen the null value becomes an empty string, which AbrirConsulta refuses as a
// missing role.
QString TFormFecharComissoes::funcao() const { return FComboFuncao->Value().toString().trimmed(); }

bool TFormFecharComissoes::intermediario() const
{
    return funcao().compare(QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID), Qt::CaseInsensitive) == 0;
}

void TFormFecharComissoes::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    FEditData->setData(FDm->DataFechamento());
}

void TFormFecharComissoes::LimparFiltros()
{
    TFormBaseConsultaGrid::LimparFiltros();
    FEditData->setData(FDm->DataFechamento());
    // The filter row's notes are no editors: they keep their text and wait for the next search.
    FLabelObs->setText(u"Obs: Mostrando somente suas comissões em aberto."_s);
    FLabelAviso->setVisible(false);
}

// Runs when the role changes, not when the date does, so the user can still pick another date
// afterwards. If the date is already today it returns early and shows no hint about a change that
// did not happen.
void TFormFecharComissoes::funcaoAlterada()
{
    // The intermediaries' commissions are closed up to today.
    if (!intermediario() || FEditData->data() == QDate::currentDate())
        return;
    FEditData->setData(QDate::currentDate());
    THintUtils::MostrarInformacao(FEditData, u"Data alterada para a data atual."_s);
}

// The filters and the permission are checked before any dataset or grid is touched, so a refused
// search leaves the screen as it was. The errors carry the editor they belong to.
void TFormFecharComissoes::AbrirConsulta()
{
    if (FEditData->vazio())
        throw EValidationError(u"Data inválida."_s, FEditData);
    if (funcao().isEmpty())
        throw EValidationError(u"Selecione uma função."_s, FComboFuncao);
    FDm->VerificarPermissoes(funcao());
    // Read once, so that the date used in the calculation and the one kept at the end are the
    // same.
    const QDate data = FEditData->data();
    GridView->DataController()->BeginUpdate();
    FViewDetalhes->DataController()->BeginUpdate();
    // Releases both grids in the reverse order of the locking, also when the calculation throws.
    // Without the guard an exception would leave them locked and no longer following their data.
    const auto retomar = qScopeGuard([this] {
        FViewDetalhes->DataController()->EndUpdate();
        GridView->DataController()->EndUpdate();
    });
    // The list base closes the summary before every search; the calculation fills it in memory.
    for (TQueryDataSet* ds : {FDm->cdsResumo, FDm->cdsResumoDetalhes})
        if (!ds->Active())
            ds->OpenEmpty();
    // Closing also stopped the summary filtering its rows.
    FDm->cdsResumo->setFilterDetails(true);
    const QString f = funcao();
    TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
        progresso.ConfigurarProgresso(u"Calculando comissões..."_s, 100, 0);
        // The callback holds a reference to the progress window, which is valid only during this
        // run. The guard on the next line drops it on every way out, so a later calculation cannot
        // report to a window that is gone.
        FDm->FOnProgress = [&progresso](int p) { progresso.AtualizarProgresso(p); };
        const auto soltar = qScopeGuard([this] { FDm->FOnProgress = nullptr; });
        FDm->ConsultarComissoesEmAberto(f, data);
    });
    // Reached after the calculation, so an exception that leaves the steps above keeps the date of
    // the previous search.
    FDataFechamento = data;
}

void TFormFecharComissoes::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // The count may not have been opened in this search. A closed dataset counts as zero, which
    // hides the warning below.
    const int abertas = FDm->cdsContarVendasEmAberto->Active()
                            ? FDm->cdsContarVendasEmAberto->FieldByName(u"COUNT"_s).AsInteger()
                            : 0;
    // The inner text is filled first and then placed in the link: with 5 open sales the label
    // reads "Existem 5 vendas abertas" inside the anchor.
    FLabelAviso->setText(u"<a href=\"#\" style=\"color: red; text-decoration: none;\">%1</a>"_s.arg(
        u"Atenção: Existem %1 vendas abertas no período!"_s.arg(abertas)));
    // A user limited to his own commissions does not get the warning, even when there are open
    // sales. He gets the note below instead, provided the searched role is the salesperson's.
    FLabelAviso->setVisible(abertas > 0 && !FDm->FSomenteVerPropriasComissoes);
    FLabelObs->setVisible(FDm->FSomenteVerPropriasComissoes &&
                          funcao().compare(QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID), Qt::CaseInsensitive) == 0);
    // Retained value and balance are shown for the intermediary role and hidden for the others, in
    // both grids. It is decided again after each search because the role may have changed.
    const bool retido = intermediario();
    for (TGridTableView* v : {GridView, FViewDetalhes})
        for (const char* campo : {"VALOR_RETIDO", "SALDO"})
            if (TGridColumn* c = v->GetColumnByFieldName(QString::fromLatin1(campo)))
                c->SetVisible(retido);
    // All sort orders are cleared first, so that NUMERO ends up as the single one. A sorting the
    // user chose in the detail grid therefore lasts until the next search.
    for (int i = 0; i < FViewDetalhes->ColumnCount(); ++i)
        FViewDetalhes->Columns(i)->SetSortOrder(soNone);
    if (TGridColumn* numero = FViewDetalhes->GetColumnByFieldName(u"NUMERO"_s))
        numero->SetSortOrder(soAscending);
}

void TFormFecharComissoes::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // Active is tested first, so a summary that has not been opened yet simply disables both
    // buttons.
    const bool linhas = FDm->cdsResumo->Active() && !FDm->cdsResumo->IsEmpty();
    ActionFecharComissoes->setEnabled(linhas);
    ActionDefinirPlanoMetas->setEnabled(linhas);
}

// The order of the tests decides the look. Situation 1 is struck through whatever its balance is;
// otherwise a negative balance is red and a zero one grey. A balance of 10.00 keeps the style the
// base gave. Rows that hold no data, such as group rows, stop before any value is read.
void TFormFecharComissoes::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                         TGridColumn* AItem, const TGridStyle*& AStyle)
{
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
    if (!ARecord.IsData())
        return;
    TGridDataController* dc = Sender->DataController();
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    if (dc->Value(ARecord.RecordIndex, &FDm->cdsResumo->FieldByName(u"SITUACAO"_s)).toInt() == 1) {
        AStyle = &r.cxStyleCinzaRiscado;
        return;
    }
    const Currency saldo = moeda(dc->Value(ARecord.RecordIndex, &FDm->cdsResumo->FieldByName(u"SALDO"_s)));
    if (saldo < Currency())
        AStyle = &r.cxStyleVermelho;
    else if (saldo == Currency())
        AStyle = &r.cxStyleCinza;
}

void TFormFecharComissoes::estiloDetalhe(const TGridRowInfo& ARecord, const TGridStyle*& AStyle)
{
    if (!ARecord.IsData())
        return;
    TDmComissoesVendas& c = *FDm->VendasComissao();
    TGridDataController* dc = FViewDetalhes->DataController();
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    if (dc->Value(ARecord.RecordIndex, c.CALCULADA).toString() == u"0"_s) {
        AStyle = &r.cxStyleCinzaRiscado;
        return;
    }
    if (moeda(dc->Value(ARecord.RecordIndex, c.SALDO)).roundToCents() < Currency())
        AStyle = &r.cxStyleVermelho;
}

// Both questions of the closing pass through here, so one handler in OnPerguntar answers them
// without a dialog.
bool TFormFecharComissoes::perguntar(const QString& Texto)
{
    return OnPerguntar ? OnPerguntar(Texto) : TPergunta::Perguntar(Texto);
}

// Permission and both questions come before the recording, so a refusal at any of them leaves the
// data untouched. The events, the new search and the payments list follow only after
// GravarComissoes has returned.
void TFormFecharComissoes::FecharComissoes()
{
    if (FDm->FSomenteVerPropriasComissoes)
        throw EValidationError(u"Você não tem permissão para fechar comissões."_s);
    if (!perguntar(u"Tem certeza que deseja fechar as comissões?"_s))
        return;
    // Compared with the day of the searched date: with 25 configured, a search up to the 31st asks
    // and one up to the 25th does not. A parameter that is not a number becomes 0, a day no valid
    // date has, so the question is asked.
    const int dia = GetParamManager().ValorOuPadrao(u"DiaFechamentoMeta"_s).toInt();
    if (FDataFechamento.day() != dia &&
        !perguntar(u"O dia selecionado não é o dia configurado para fechamento das metas. Continuar?"_s))
        return;
    // Counted before the recording and the new search, which refills the summary. The number goes
    // into the usage event below.
    int marcados = 0;
    TQueryDataSet& resumo = *FDm->cdsResumo;
    for (resumo.First(); !resumo.Eof(); resumo.Next())
        marcados += resumo.FieldByName(u"GERAR"_s).AsBoolean() ? 1 : 0;
    // If this throws, neither event is sent and the screen is not searched again.
    FDm->GravarComissoes();
    TAnalytics& analytics = FAnalytics ? *FAnalytics : GetAnalytics();
    analytics.TrackEvent(u"Comissão Fechada"_s, windowTitle(), marcados, QVariant());
    if (RegistrarEventoEmpresa)
        RegistrarEventoEmpresa(QDateTime::currentDateTime());
    ActionPesquisarExecute();
    // The commissions are already recorded here, so a missing payments module or main window just
    // ends the method.
    auto* pagar = dynamic_cast<TVisualModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuloPagarComissoes)));
    TFormMain* principal = TFormMain::Instancia();
    if (!pagar || !principal)
        return;
    // A new tab searches all persons when shown; one already open still lists what it had.
    const QList<TFormPagarComissoes*> abertas = principal->PageControl()->findChildren<TFormPagarComissoes*>();
    // The open tabs had to be listed before this call. Afterwards the list would include a tab
    // opened just now, which would then be searched a second time.
    principal->AbrirModule(pagar);
    if (!abertas.isEmpty())
        abertas.first()->PesquisarTodas();
}

void TFormFecharComissoes::DefinirPlanoMetas()
{
    TQueryDataSet& resumo = *FDm->cdsResumo;
    if (!resumo.Active() || resumo.IsEmpty())
        return;
    FDm->Autorizacao()->CheckPermission(PermissaoEditarFuncoes, GetParamManager().CompanyID().toString());
    // Created on first use and kept for later calls. It is a module apart from FDm, so editing a
    // role does not disturb the calculated commissions.
    if (!FDmFuncao)
        FDmFuncao = TCustomDM::Criar<TDmFuncaoPessoa>(this);
    TDmFuncaoPessoa& d = *FDmFuncao;
    const QString funcaoID = resumo.FieldByName(u"FUNCAO_PESSOA_ID"_s).AsString().trimmed();
    const QString pessoaID = resumo.FieldByName(u"PESSOA_ID"_s).AsString().trimmed();
    TQueryDataSet* funcoes = d.cdsFuncaoPessoa;
    // The module is reused, so the previous call's condition must go before the new one is added.
    // The role comes from the summary row, or from the filter when the row has none.
    funcoes->Close();
    funcoes->ClearConditions();
    funcoes->AddCondition(d.FUNCAO_PESSOA_ID->FieldName(), qcEqual, funcaoID.isEmpty() ? funcao() : funcaoID);
    funcoes->Open();
    if (funcoes->IsEmpty())
        throw EValidationError(u"Função não encontrada."_s);
    funcoes->FetchDetails({d.cdsFuncaoPessoaSobre, d.cdsFuncaoPessoaPessoa});
    d.cdsFuncaoPessoaPessoa->FetchAllDetails(true);
    TQueryDataSet* pessoas = d.cdsFuncaoPessoaPessoa;
    bool existe = false;
    // Next still runs once after the match, before the condition ends the loop: a match on the
    // second row leaves the cursor on the third. That is why the person is located again before
    // editing.
    for (pessoas->First(); !pessoas->Eof() && !existe; pessoas->Next())
        existe = d.FPP_PESSOA_ID->AsString().trimmed() == pessoaID;
    bool salvo = false;
    if (existe) {
        pessoas->Locate(d.FPP_PESSOA_ID->FieldName(), pessoaID);
        salvo = TFormBaseEditDx::Editar<TFormFuncaoPessoaPessoaMan>(pessoas, false);
    } else {
        // A person who has commissions but no entry in the role gets a new one, filled with the id
        // and name from the summary row.
        pessoas->Append();
        d.FPP_PESSOA_ID->setAsString(pessoaID);
        d.FPP_NOME->setAsString(resumo.FieldByName(u"PESSOA"_s).AsString());
        salvo = TFormBaseEditDx::Novo<TFormFuncaoPessoaPessoaMan>(pessoas, false);
    }
    // The module outlives this call, so the changes of an abandoned edit are given up here.
    // Nothing was saved, hence no new search.
    if (!salvo) {
        funcoes->CancelUpdates();
        return;
    }
    funcoes->ApplyUpdates(0);
    // The commissions are calculated again, since the plan or goals behind them may have changed.
    ActionPesquisarExecute();
}

void TFormFecharComissoes::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    DefinirPlanoMetas();
}

// Uses the searched date, so the list matches the search behind the warning even if the date
// editor has been changed since. Without a sales module the click does nothing.
void TFormFecharComissoes::AbrirVendasAbertas()
{
    if (TBaseVendaModule* modulo = ModuleManager().GetModule<TBaseVendaModule>())
        modulo->VendasAbertasAte(FDataFechamento);
}
