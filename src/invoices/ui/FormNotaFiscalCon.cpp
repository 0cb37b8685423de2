/*
 * Lists invoices and runs the operations on them: printing, electronic issue, and changes or
 * exports on the selected rows. A search passes through AdicionarCondicoes, which turns the
 * filters into dataset conditions, and AposPesquisar, which sets up the columns again. Most row
 * operations work inside nfConExecutarNasLinhas, whose callback reads the invoices from the data
 * module's dataset. Electronic issue goes through one of two objects that criarEmissao builds, so
 * the data module must be attached first. FTipoNF decides which columns and actions are seen.
 */
#include "invoices/ui/FormNotaFiscalCon.h"

#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorColunaValido.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "invoices/AjustarValorNF.h"
#include "invoices/CopiarNotaFiscal.h"
#include "invoices/ENotasEmissao.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalDataEmissao.h"
#include "invoices/NotaFiscalEletronicaExportacao.h"
#include "invoices/NotaFiscalEmissao.h"
#include "invoices/NotaFiscalNumeracao.h"
#include "invoices/NotaFiscalReport.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/VerificarConsultaNF.h"
#include "invoices/ZinvoAPIENotas.h"
#include "invoices/ui/FormDialogData.h"
#include "invoices/ui/FormInputPercentual.h"
#include "invoices/ui/FormNFEEditorArquivo.h"
#include "invoices/ui/NotaFiscalProcessamentoRetorno.h"
#include "invoices/ui/NotaFiscalSituacaComboBox.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "shell/ui/ProgressoDX.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>

#include <exception>

using namespace Qt::StringLiterals;

// Choosing one code of a group searches for the whole group: AE also finds AR and PR, and CL also
// finds PC. AR, PC and PR are handed to the combo's setup as the hidden codes, so keep the three
// lists in step when a code is added.
const QStringList TFormNotaFiscalCon::SituacoesFiltroCanceladas{u"CL"_s, u"PC"_s};
const QStringList TFormNotaFiscalCon::SituacoesFiltroAguardando{u"AE"_s, u"AR"_s, u"PR"_s};
const QStringList TFormNotaFiscalCon::SituacoesOcultasFiltro{u"AR"_s, u"PC"_s, u"PR"_s};

namespace {

// Runs Proc on the grid's rows (the selected ones or all shown) and lets its error reach the
// caller instead of the grid helper's own message.
void nfConExecutarNasLinhas(TGridTableView* View, bool SomenteSelecionadas, const std::function<void()>& Proc)
{
    std::exception_ptr erro;
    // The grid's order is kept in both cases, which is what makes a sort done just before the
    // call, as by ordenarPorEmissao, count. The error is held until the helper has returned, so
    // whatever the helper does after the callback still runs.
    ExecutarComRegistrosSelecionados(View, [&] {
        try {
            Proc();
        } catch (...) {
            erro = std::current_exception();
        }
    }, (SomenteSelecionadas ? orsSomenteSelecionados : 0u) | orsManterOrdenacaoGrid);
    if (erro)
        std::rethrow_exception(erro);
}

QAction* nfConAcao(QObject* dono, const char* nome, const QString& texto)
{
    auto* a = new QAction(texto, dono);
    a->setObjectName(QString::fromLatin1(nome));
    return a;
}

} // namespace

TFormNotaFiscalCon::TFormNotaFiscalCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormNotaFiscalCon"_s);
    setWindowTitle(u"Nota Fiscal"_s);
    // Taken once, at construction; the columns, the visible actions and the creation of the
    // issuing objects all go by this copy.
    FTipoNF = TNotaFiscalInfo::TipoNF();

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboSituacao = new TImageComboBox;
    ComboSituacao->setObjectName(u"ComboSituacao"_s);
    ComboSituacao->setMinimumWidth(200);
    TNotaFiscalSituacaComboBox::Configurar(ComboSituacao, SituacoesOcultasFiltro);
    auto* grupo = new QWidget(dxLayoutGroupFiltros);
    grupo->setObjectName(u"GrupoFiltrosNotaFiscal"_s);
    auto* linha = new TLayoutFluxo(grupo);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao));
    FiltrosEmDuasLinhas(grupo, true);

    ActionImprimirNF = nfConAcao(this, "ActionImprimirNF", u"Imprimir NFs"_s);
    ActionEmitirNFSe = nfConAcao(this, "ActionEmitirNFSe", u"Emitir NFS-e"_s);
    ActionNFEProcessarRetorno = nfConAcao(this, "ActionNFEProcessarRetorno", u"Processar Retorno"_s);
    ActionAjustarValor = nfConAcao(this, "ActionAjustarValor", u"Ajustar Valor"_s);
    ActionRemoverNumeracao = nfConAcao(this, "ActionRemoverNumeracao", u"Remover Numeração"_s);
    ActionAlterarDataEmissao = nfConAcao(this, "ActionAlterarDataEmissao", u"Alterar Data de Emissão"_s);
    ActionCopiarNFE = nfConAcao(this, "ActionCopiarNFE", u"Criar Cópias para Reemissão"_s);
    ActionExportarXMLEmissao = nfConAcao(this, "ActionExportarXMLEmissao", u"Exportar XML da Emissão"_s);
    ActionExibirEditorXML = nfConAcao(this, "ActionExibirEditorXML", QString());
    atualizarCaptionEditor();

    for (QAction* a : {ActionImprimirNF, ActionEmitirNFSe, ActionNFEProcessarRetorno})
        dxBarManagerBar1->addAction(a);
    for (QAction* a : {ActionAjustarValor, ActionRemoverNumeracao, ActionAlterarDataEmissao, ActionCopiarNFE,
                       ActionExportarXMLEmissao})
        dxBarPopupMenu->addAction(a);
    // The batch editor toggle lives in the filter area's own menu.
    LayoutControlFiltros->setContextMenuPolicy(Qt::ActionsContextMenu);
    LayoutControlFiltros->addAction(ActionExibirEditorXML);

    // A new action needs an entry here as well as a place in a menu or bar, or triggering it does
    // nothing.
    const std::pair<QAction*, void (TFormNotaFiscalCon::*)()> handlers[] = {
        {ActionImprimirNF, &TFormNotaFiscalCon::ActionImprimirNFExecute},
        {ActionEmitirNFSe, &TFormNotaFiscalCon::ActionEmitirNFSeExecute},
        {ActionNFEProcessarRetorno, &TFormNotaFiscalCon::ActionNFEProcessarRetornoExecute},
        {ActionAjustarValor, &TFormNotaFiscalCon::ActionAjustarValorExecute},
        {ActionRemoverNumeracao, &TFormNotaFiscalCon::ActionRemoverNumeracaoExecute},
        {ActionAlterarDataEmissao, &TFormNotaFiscalCon::ActionAlterarDataEmissaoExecute},
        {ActionCopiarNFE, &TFormNotaFiscalCon::ActionCopiarNFEExecute},
        {ActionExportarXMLEmissao, &TFormNotaFiscalCon::ActionExportarXMLEmissaoExecute},
        {ActionExibirEditorXML, &TFormNotaFiscalCon::ActionExibirEditorXMLExecute},
    };
    // The method pointer is copied into the lambda because the table is a local array that is gone
    // when an action is triggered. The call goes through Executar, since the handlers report
    // refusals and failures by throwing.
    for (const auto& [acao, metodo] : handlers)
        connect(acao, &QAction::triggered, this, [this, m = metodo] { Executar([this, m] { (this->*m)(); }); });

    // Many columns: they keep their widths and the grid scrolls sideways.
    GridView->OptionsView.ColumnAutoWidth = false;
    QFont negrito = font();
    negrito.setBold(true);
    FEstiloNaoEmitida.SetFont(negrito);

    // These members are the handlers' only way to the percentage, date and folder dialogs and to
    // the printer. Replacing one changes the answer or the output without touching the handler
    // that uses it.
    InformarPercentual = [](Currency& Percentual) { return TFormInputPercentual::Executar(u"Ajustar valor"_s, Percentual); };
    InformarDataEmissao = [] { return TFormDialogData::ObterData(u"Informe a data de emissão"_s); };
    EscolherPasta = [this](const QString& Inicial) {
        return QFileDialog::getExistingDirectory(this, u"Onde deseja salvar o arquivo?"_s, Inicial);
    };
    // A new report is built for each invoice. The flag comes from imprimirNotas, which asks for
    // the print dialog on the first invoice only.
    ImprimirNota = [](TDmNotaFiscal& NF, bool MostrarDialogo) {
        TDmNotaFiscalReport relatorio;
        relatorio.setNotaFiscal(&NF);
        relatorio.Report().OpcoesImpressao.MostrarDialogo = MostrarDialogo;
        relatorio.Imprimir();
    };
}

TFormNotaFiscalCon::~TFormNotaFiscalCon() = default;

// Null when there is no data module or it is of another class. The set-up and styling methods
// check for that; the searches and actions dereference the result directly, so they need the data
// module in place.
TDmNotaFiscal* TFormNotaFiscalCon::NotaFiscal() const { return qobject_cast<TDmNotaFiscal*>(DataModule()); }

void TFormNotaFiscalCon::atualizarCaptionEditor()
{
    // The caption names what the next click will do, so it is the opposite of the present state.
    ActionExibirEditorXML->setText(FPermitirEdicaoArquivo ? u"Não exibir editor antes da exportação"_s
                                                          : u"Exibir editor antes da exportação"_s);
}

void TFormNotaFiscalCon::SetDataSet(TQueryDataSet* Value)
{
    // The base class gets the dataset first, null included; the rest needs a real one. The key set
    // here identifies the rows, and ActionAjustarValorExecute later hands the selected keys on as
    // invoice ids.
    TFormBaseConsultaCadastro::SetDataSet(Value);
    if (!Value)
        return;
    GridView->DataController()->SetKeyFieldNames(u"NOTA_FISCAL_ID"_s);
    criarEmissao();
    FColunasConfiguradas = false;
    configurarColunas();
}

void TFormNotaFiscalCon::criarEmissao()
{
    // At most one issuing object is made, and an existing one is kept. Because a failed attempt
    // leaves both pointers empty, emitirNotas can simply call this again and pick up a
    // configuration completed in the meantime.
    TDmNotaFiscal* nf = NotaFiscal();
    if (!nf || FTipoNF != TTipoNF::tnfEletronica || FNFEletronicaExportacao || FENotasEmissao)
        return;
    // What the route can do is asked once: the action list is updated all the time.
    try {
        FMunicipioSalvaXML = nf->MunicipioSalvaXML();
    } catch (const Exception&) {
        // Failing to find out counts as no: the list still opens, only without the XML export
        // action.
        FMunicipioSalvaXML = false;
    }
    const auto alerta = [](const QString& m) { TMensagem::Alerta(m); };
    if (TNotaFiscalInfo::ENotasDisponivel()) {
        FENotasEmissao = std::make_unique<TENotasEmissao>(*nf);
        FENotasEmissao->OnExibirMensagem = alerta;
        return;
    }
    // Without a city there is nothing to issue to; the action then tells so.
    if (!TNotaFiscalInfo::NFEDisponivel())
        return;
    // A validation error here is not shown while the list is opening; the pointer stays empty and
    // the user hears of it on trying to issue. Other errors pass through to the caller.
    try {
        FNFEletronicaExportacao = std::make_unique<TNotaFiscalEletronicaExportacao>(*nf);
    } catch (const EValidationError&) {
        return;
    }
    FProcessaRetorno = !TNotaFiscalInfo::ENotasDisponivel() && FNFEletronicaExportacao->NFE().ExisteProcessamentoRetorno();
    FNFEletronicaExportacao->OnExibirMensagem = alerta;
    // The flag is read when a batch is ready, not when this is set, so the menu toggle also
    // affects an object created earlier. Cancelling the editor leaves Lote as generated, and
    // nothing is reported back to the export.
    FNFEletronicaExportacao->OnLoteGerado = [this](QString& Lote) {
        if (FPermitirEdicaoArquivo)
            TFormNFEEditorArquivo::Editar(Lote);
    };
}

void TFormNotaFiscalCon::configurarColunas()
{
    // Called on attaching the dataset, on showing the form and after a search; the flag makes
    // repeated calls cheap. Without a data module the flag stays unset, so a later call can still
    // do the work.
    TDmNotaFiscal* nf = NotaFiscal();
    if (!nf || FColunasConfiguradas)
        return;
    FColunasConfiguradas = true;
    // Both helpers accept a field or column that does not exist: coluna gives null and mostrar
    // then does nothing. The steps below rely on this instead of checking each field themselves.
    const auto coluna = [this](TField* f) { return f ? GridView->GetColumnByFieldName(f->FieldName()) : nullptr; };
    const auto mostrar = [&](TField* f, bool visivel) {
        if (TGridColumn* c = coluna(f)) {
            c->SetVisible(visivel);
            // A hidden column is also taken out of the customization list, so the user cannot
            // bring it back from there.
            c->SetVisibleForCustomization(visivel);
        }
    };
    // The status is what the list is about: always shown, as its text; the validity beside it.
    for (TField* f : {nf->SITUACAO, nf->VALIDA})
        if (!coluna(f)) {
            TGridColumn* c = GridView->CreateColumn();
            c->SetFieldName(f->FieldName());
        }
    mostrar(nf->SITUACAO, true);
    if (TGridColumn* c = coluna(nf->SITUACAO)) {
        c->SetCaption(u"Situação"_s);
        // Beside the taker, where the eye looks first.
        if (TGridColumn* tomador = coluna(nf->NOME_RAZAO_SOCIAL))
            c->SetIndex(tomador->Index() + 1);
    }
    if (TGridColumn* c = coluna(nf->VALIDA))
        c->SetCaption(u"Válida"_s);
    const std::pair<TField*, const char16_t*> titulos[] = {
        {nf->NFSE_LOTE, u"Lote"}, {nf->NFSE_PROCESSADA_EM, u"Processada Em"}, {nf->NFSE_NUMERO, u"Número NFS-e"},
        {nf->NFSE_CODIGO_VERIFICACAO, u"Código de Verificação"}, {nf->ERROS, u"Erros"}};
    // Only a caption that is still the bare field name is replaced, so a title set elsewhere is
    // kept. The column is tested first because campo may be null when it is not found.
    for (const auto& [campo, titulo] : titulos)
        if (TGridColumn* c = coluna(campo); c && c->Caption() == campo->FieldName())
            c->SetCaption(QString::fromUtf16(titulo));
    const std::pair<TField*, int> larguras[] = {
        {nf->NUMERO, 70}, {nf->SERIE, 45}, {nf->DATA_EMISSAO, 90}, {nf->NOME_RAZAO_SOCIAL, 250},
        {nf->VALOR_TOTAL, 100}, {nf->VALOR_TOTAL_SERVICO, 100}, {nf->IMPRESSA_GERADA_EM, 125},
        {nf->SITUACAO, 200}, {nf->NFSE_LOTE, 60}, {nf->NFSE_PROCESSADA_EM, 125}, {nf->NFSE_NUMERO, 100},
        {nf->NFSE_CODIGO_VERIFICACAO, 110}, {nf->VALIDA, 50}};
    for (const auto& [campo, largura] : larguras)
        if (TGridColumn* c = coluna(campo))
            c->SetWidth(largura);
    // Only the displayed text changes. The cell's value remains the code, which
    // GridViewStylesGetContentStyle compares, and a code without a description is shown as it is.
    if (TGridColumn* s = coluna(nf->SITUACAO))
        s->OnGetDisplayText = [](TGridColumn*, int, QString& Texto) {
            if (const QString d = TNotaFiscalUtils::DescricaoSituacao(Texto); !d.isEmpty())
                Texto = d;
        };
    if (TGridColumn* v = coluna(nf->VALIDA))
        TConfiguradorColunaValido::Configurar(v);
    mostrar(nf->VALOR_TOTAL_SERVICO, GetParamManager().GetParamValue(u"NFEUtilizarValorTotalServico"_s).toBool());
    mostrar(nf->VALOR_LIQUIDO, false);
    const bool eletronica = FTipoNF == TTipoNF::tnfEletronica;
    if (TGridColumn* c = coluna(nf->IMPRESSA_GERADA_EM))
        c->SetCaption(eletronica ? u"Gerada Em"_s : u"Impressa Em"_s);
    mostrar(nf->ERROS, eletronica);
    mostrar(nf->VALIDA, eletronica);
    // For the printed kind the NFS-e columns are hidden as well; for the electronic kind their
    // visibility is left as it was.
    if (!eletronica)
        for (TField* f : {nf->NFSE_LOTE, nf->NFSE_PROCESSADA_EM, nf->NFSE_NUMERO, nf->NFSE_CODIGO_VERIFICACAO})
            mostrar(f, false);
}

void TFormNotaFiscalCon::FormShow()
{
    TFormBaseConsultaCadastro::FormShow();
    configurarColunas();
}

void TFormNotaFiscalCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaCadastro::PreencherFiltroPadrao();
    ComboSituacao->setCurrentIndex(0);
}

bool TFormNotaFiscalCon::PossuiFiltro()
{
    if (!Periodo->Vazio() || !PesquisaVazia())
        return true;
    return !ComboSituacao->Value().toString().isEmpty();
}

void TFormNotaFiscalCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    TDmNotaFiscal& nf = *NotaFiscal();
    TQueryDataSet& ds = *nf.cdsNotaFiscal;
    // The row limit is lifted only when the whole search text, trimmed, is a single asterisk. Text
    // that merely contains one, such as "abc*", still gets the limit.
    if (EditPesquisar->text().trimmed() != u"*"_s)
        ds.setLimit(LimiteNotas);
    // The period is validated before its dates are read. Either end may be empty, and then that
    // side stays open.
    Periodo->Validar(true);
    if (!Periodo->InicioVazio())
        ds.AddCondition(nf.DATA_EMISSAO, qcMajorOrEqual, QDateTime(Periodo->DataInicio(), QTime(0, 0)));
    // The end reaches the last millisecond of its day, so the period takes in whole days: from 1
    // to 5 March, an invoice issued on the 5th at 18:00 is found, which a limit at midnight would
    // miss.
    if (!Periodo->FimVazio())
        ds.AddCondition(nf.DATA_EMISSAO, qcLessOrEqual, QDateTime(Periodo->DataFim(), QTime(23, 59, 59, 999)));
    const QString situacao = ComboSituacao->Value().toString();
    if (situacao.isEmpty())
        return;
    // Groups are tested before the single code. With AE chosen the condition is AE, AR or PR; a
    // code in neither group is compared by itself.
    if (SituacoesFiltroCanceladas.contains(situacao))
        ds.AddCondition(nf.SITUACAO, SituacoesFiltroCanceladas);
    else if (SituacoesFiltroAguardando.contains(situacao))
        ds.AddCondition(nf.SITUACAO, SituacoesFiltroAguardando);
    else
        ds.AddCondition(nf.SITUACAO, qcEqual, situacao);
}

void TFormNotaFiscalCon::AposPesquisar()
{
    TFormBaseConsultaCadastro::AposPesquisar();
    // Without this reset configurarColunas would return at once. The listed widths, captions and
    // visibilities are therefore applied again after each search, over changes made in the grid.
    FColunasConfiguradas = false;
    configurarColunas();
}

void TFormNotaFiscalCon::ActionListUpdate()
{
    TFormBaseConsultaCadastro::ActionListUpdate();
    const bool eletronica = FTipoNF == TTipoNF::tnfEletronica;
    const bool comNotas = PossuiRegistro();
    // Visibility follows the kind of invoice and what the issuing route offers, while the enabled
    // state follows whether there are rows. Processar Retorno is only shown or hidden here; an
    // empty list does not disable it.
    ActionImprimirNF->setVisible(!eletronica);
    ActionImprimirNF->setEnabled(comNotas);
    ActionEmitirNFSe->setVisible(eletronica);
    ActionEmitirNFSe->setEnabled(comNotas);
    ActionNFEProcessarRetorno->setVisible(FProcessaRetorno);
    ActionExportarXMLEmissao->setVisible(FMunicipioSalvaXML);
    for (QAction* a : {ActionAjustarValor, ActionRemoverNumeracao, ActionAlterarDataEmissao, ActionCopiarNFE,
                       ActionExportarXMLEmissao})
        a->setEnabled(comNotas);
    ActionExibirEditorXML->setVisible(eletronica);
}

bool TFormNotaFiscalCon::RegistroCancelado(const TGridRowInfo& ARecord)
{
    TDmNotaFiscal* nf = NotaFiscal();
    // Goes by the cancellation date and not by the status code. Rows that hold no record, such as
    // group rows, do not count as cancelled.
    return nf && ARecord.IsData() && !GridView->DataController()->Value(ARecord.RecordIndex, nf->CANCELADA_EM).isNull();
}

void TFormNotaFiscalCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                       TGridColumn* AItem, const TGridStyle*& AStyle)
{
    // The bold style is set before the base class runs, so a style chosen there replaces it.
    // Calling the base first would let bold win over that style.
    if (TDmNotaFiscal* nf = NotaFiscal(); nf && ARecord.IsData() &&
        Sender->DataController()->Value(ARecord.RecordIndex, nf->SITUACAO).toString() == QLatin1String(SituacaoNF::NaoEmitida))
        AStyle = &FEstiloNaoEmitida;
    TFormBaseConsultaCadastro::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

QString TFormNotaFiscalCon::TextoAjustarValor(Currency Percentual)
{
    // The sign picks the verb and only the absolute value is printed: -2.5 reads "reduzido em
    // 2,50%" and 3 reads "acrescido em 3,00%". Zero falls under "acrescido".
    return u"O valor das notas selecionadas será %1 em %2%. Continuar?"_s.arg(
        Percentual < Currency() ? u"reduzido"_s : u"acrescido"_s, Percentual.abs().toString(2, u','));
}

QString TFormNotaFiscalCon::TextoXMLExportados(bool HouveSemXML)
{
    QString texto = u"XMLs exportados com sucesso."_s;
    if (HouveSemXML)
        texto += u"\r\n\r\nAlgumas Notas Fiscais não possuíam XML salvo e não foram exportadas."_s;
    return texto;
}

void TFormNotaFiscalCon::ordenarPorEmissao()
{
    TDmNotaFiscal& nf = *NotaFiscal();
    // Replaces the user's own sorting. Printing and issuing call this before
    // nfConExecutarNasLinhas, which keeps the grid's order, so that invoices are handed over from
    // the oldest to the newest.
    GridView->DataController()->ClearSorting();
    if (TGridColumn* c = GridView->GetColumnByFieldName(nf.DATA_EMISSAO->FieldName()))
        c->SetSortOrder(soAscending);
}

// ---- printing ------------------------------------------------------------------------------------------------

void TFormNotaFiscalCon::ActionImprimirNFExecute()
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoImprimirNF), QString());
    // The count covers all listed rows, matching the false passed below: printing does not look at
    // the selection.
    const int linhas = GridView->DataController()->RecordCount();
    if (!TPergunta::Perguntar(u"Serão impressas %1 notas. Continuar?"_s.arg(linhas), u"Imprimir"_s))
        return;
    ordenarPorEmissao();
    nfConExecutarNasLinhas(GridView, false, [this] { imprimirNotas(); });
}

void TFormNotaFiscalCon::imprimirNotas()
{
    TDmNotaFiscal& nf = *NotaFiscal();
    TQueryDataSet& ds = *nf.cdsNotaFiscal;
    // Run on every way out, whether refusal, error or success, so that neither the order by number
    // nor a filter on the items outlives the printing.
    const auto limpar = [&] {
        ds.setIndexFieldNames(QString());
        nf.cdsNotaFiscalItem->setFiltered(false);
        ds.setFilterDetails(false);
    };
    try {
        TVerificarConsultaNF::VerificarExistenciaDeNotasCanceladas(nf);
        if (TVerificarConsultaNF::ExistemNFsImpressas(nf) &&
            !TPergunta::Perguntar(u"Existem notas já impressas na consulta.\r\nDeseja imprimi-las novamente?"_s, u"Imprimir"_s)) {
            limpar();
            return;
        }
        TNotaFiscalEmissaoImpressa(nf).PrepararNotasFiscaisParaImpressao();
        // Ordering by number comes after the preparation, so numbers given in that step already
        // count in the printing order.
        ds.setIndexFieldNames(nf.NUMERO->FieldName());
        TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
            progresso.ConfigurarProgresso(u"Imprimindo notas fiscais..."_s, ds.RecordCount(), 0);
            int n = 0;
            for (ds.First(); !ds.Eof(); ds.Next()) {
                // Zero or a negative number stops the whole run, not just this invoice; the
                // invoices after it are not printed and the save below is not reached.
                if (nf.NUMERO->AsInteger() <= 0)
                    throw Exception(u"Nota fiscal sem número para impressão."_s);
                // With three invoices n is 0, 1 and 2 here, so only the first shows the dialog,
                // while the progress advances to 1, 2 and 3.
                ImprimirNota(nf, n == 0);
                progresso.AtualizarProgresso(++n);
            }
        });
        // Saved once, after the last invoice. A false result is turned into an error, with the
        // dataset's own message when there is one.
        if (!nf.ApplyUpdates())
            throw EValidationError(ds.ReconcileMessage().isEmpty() ? u"As notas fiscais não foram gravadas."_s
                                                                  : ds.ReconcileMessage());
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

// ---- electronic issue -----------------------------------------------------------------------------------------

void TFormNotaFiscalCon::ActionEmitirNFSeExecute()
{
    TInfoPergunta info;
    info.Titulo = u"Revise suas notas"_s;
    info.Texto = u"Antes de emitir, verifique se existem notas de vendas canceladas que não devem ser emitidas. Se "
                 "necessário, exclua essas notas para não pagar impostos indevidos.\r\n\r\nSe você importa vendas via "
                 "integração, os cancelamentos no fornecedor não são processados automaticamente no Zinvo. Você precisa "
                 "cancelar manualmente as vendas que foram canceladas no fornecedor.\r\n\r\nNa tela de Gerar Notas "
                 "Fiscais, os produtos cancelados ficam destacados em cinza para ajudar na identificação de notas que você "
                 "provavelmente não deveria emitir."_s;
    info.BotaoSim = u"Estou ciente e quero emitir"_s;
    info.BotaoNao = u"Cancelar"_s;
    // The negative button is the default, so issuing takes a deliberate choice.
    info.BotaoPadrao = bpNao;
    if (!TPergunta::Perguntar(info))
        return;
    ordenarPorEmissao();
    // Issues all listed invoices, not the selection; the filters decide what goes out.
    nfConExecutarNasLinhas(GridView, false, [this] { emitirNotas(); });
}

void TFormNotaFiscalCon::emitirNotas()
{
    TDmNotaFiscal& nf = *NotaFiscal();
    // Does nothing when an issuing object already exists; otherwise it is a second attempt after
    // the one made in SetDataSet.
    criarEmissao();
    if (FENotasEmissao) {
        // Declining ends the run before anything is issued. Accepting only lets it go on: this
        // method does no recalculation itself. The rate is shown with four decimals, so 5 reads
        // "5,0000%".
        if (nf.NotasFiscaisComISSDiferenteDoConfigurado()) {
            const QString iss = TNotaFiscalUtils::ParametroValor("ISS").toString(4, u',') + u"%"_s;
            if (!TPergunta::Perguntar(u"Recalcular impostos e emitir?\r\n\r\nA alíquota de ISS das notas fiscais está "
                                      "diferente da alíquota das configurações (%1).\r\nÉ necessário recalcular o imposto "
                                      "antes de emitir."_s.arg(iss),
                                      u"Recalcular e Emitir"_s))
                return;
        }
        TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
            // Pending company data is handled before the invoices; if that throws, Emitir is not
            // reached.
            TZinvoAPIENotas::AtualizarEmpresaSePendente([&](const QString& m) { progresso.MostrarMensagem(m, false); });
            progresso.MostrarMensagem(u"Atualizando Notas Fiscais..."_s, false);
            FENotasEmissao->Emitir();
        });
        return;
    }
    if (!FNFEletronicaExportacao)
        throw EValidationError(u"Nenhuma cidade configurada para a emissão de NFS-e."_s);
    TNotaFiscalEletronicaExportacao& exportacao = *FNFEletronicaExportacao;
    TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
        // Gives the bar a definite range until the export announces its own maximum; in Qt a range
        // of 0 to 0 would show a busy indicator.
        progresso.ProgressBar()->setRange(0, 1);
        // These callbacks hold a reference to progresso, which is valid only inside this function,
        // while the export object belongs to the form and lives on. They are therefore cleared
        // both after an error and after success; a new callback needs clearing in both places.
        exportacao.OnAtualizarProgresso = [&progresso](int p) { progresso.AtualizarProgresso(p); };
        exportacao.OnAtualizarMensagemProgresso = [&progresso](const QString& m, int maximo) {
            progresso.ConfigurarProgresso(m, maximo, 0);
        };
        exportacao.OnMensagemProgresso = [&progresso](const QString& m) { progresso.MostrarMensagem(m, true); };
        try {
            exportacao.Exportar();
        } catch (...) {
            exportacao.OnAtualizarProgresso = nullptr;
            exportacao.OnAtualizarMensagemProgresso = nullptr;
            exportacao.OnMensagemProgresso = nullptr;
            throw;
        }
        exportacao.OnAtualizarProgresso = nullptr;
        exportacao.OnAtualizarMensagemProgresso = nullptr;
        exportacao.OnMensagemProgresso = nullptr;
    });
}

void TFormNotaFiscalCon::ActionNFEProcessarRetornoExecute()
{
    TNotaFiscalProcessamentoRetorno::Processar(*NotaFiscal());
    AtualizarConsulta();
}

// ---- operations on the selected rows -------------------------------------------------------------------------

void TFormNotaFiscalCon::ActionAjustarValorExecute()
{
    Currency percentual;
    if (!InformarPercentual(percentual))
        return;
    if (!TPergunta::Perguntar(TextoAjustarValor(percentual), u"Continuar"_s) ||
        !TPergunta::Perguntar(u"O valor de todas as notas selecionadas será modificado e esta operação não pode ser "
                              "desfeita. Confirma?"_s, u"Confirmar"_s))
        return;
    // Works from the selected keys, where the other operations on selected rows run inside
    // nfConExecutarNasLinhas. The search is then repeated so that the grid shows the new values.
    const QStringList ids = ObterChavesSelecionadas(GridView->DataController(), true);
    TAjustarValorNF::Executar(*NotaFiscal(), ids, percentual);
    AtualizarConsulta();
}

void TFormNotaFiscalCon::ActionRemoverNumeracaoExecute()
{
    if (!TPergunta::Perguntar(u"Remover o número e série de todas as NFs selecionadas?"_s, u"Remover"_s))
        return;
    nfConExecutarNasLinhas(GridView, true, [this] { TNotaFiscalNumeracao::RemoverNumeracao(*NotaFiscal()); });
}

void TFormNotaFiscalCon::ActionAlterarDataEmissaoExecute()
{
    nfConExecutarNasLinhas(GridView, true, [this] {
        // Asked once inside the callback, so the whole selection gets the same date.
        const QDate data = InformarDataEmissao();
        TDmNotaFiscal& nf = *NotaFiscal();
        // The items are loaded for the change and closed again whether it succeeds or throws, so
        // they do not stay open after this operation.
        nf.cdsNotaFiscal->FetchDetails();
        try {
            TNotaFiscalDataEmissao::AlterarDataEmissao(nf, data);
        } catch (...) {
            nf.cdsNotaFiscalItem->Close();
            throw;
        }
        nf.cdsNotaFiscalItem->Close();
    });
}

void TFormNotaFiscalCon::ActionCopiarNFEExecute()
{
    // The permission is checked before the question, so a user without it is refused at once.
    if (!Autorizacao()->HasPermission(QString::fromLatin1(PermissaoCopiarNF), QString()))
        throw EValidationError(u"Você não tem permissão para criar cópias de notas fiscais para reemissão."_s);
    if (!TPergunta::Perguntar(u"Os dados das notas fiscais selecionadas serão copiados para reemissão."_s, u"Copiar"_s))
        return;
    nfConExecutarNasLinhas(GridView, true, [this] { TCopiarNotaFiscal::Executar(*NotaFiscal()); });
    // Searches again so that the list reflects the copies just made.
    AtualizarConsulta();
}

void TFormNotaFiscalCon::ActionExportarXMLEmissaoExecute()
{
    nfConExecutarNasLinhas(GridView, true, [this] { exportarXML(); });
}

void TFormNotaFiscalCon::exportarXML()
{
    TDmNotaFiscal& nf = *NotaFiscal();
    TQueryDataSet& ds = *nf.cdsNotaFiscal;
    nf.ValidarExportacaoXML();
    // Counts the whole selection, including invoices that turn out to have no XML. With 5 selected
    // and 2 of them lacking it, the question says 5, SalvarXML is called for 3, and the progress
    // still runs to 5.
    const int total = ds.RecordCount();
    if (!TPergunta::Perguntar(u"A exportação irá criar %1 arquivos, um para cada nota selecionada.\r\n\r\nDeseja continuar?"_s
                                  .arg(total),
                              u"Exportar"_s))
        return;
    const QString pasta = EscolherPasta(FDiretorioExportacaoXML);
    if (pasta.isEmpty())
        return;
    // Remembered as the starting folder for the next export from this form; cancelling the choice
    // keeps the earlier one.
    FDiretorioExportacaoXML = pasta;
    bool semXML = false;
    TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
        progresso.ConfigurarProgresso(u"Exportando arquivos..."_s, total, 0);
        int n = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Either the stored XML or its address is enough to export. An invoice with neither is
            // skipped without stopping the others, and the closing message mentions it.
            if (nf.NFSE_XML->AsString().isEmpty() && nf.NFSE_URL_XML->AsString().isEmpty())
                semXML = true;
            else
                nf.SalvarXML(pasta);
            progresso.AtualizarProgresso(++n);
        }
    });
    TMensagem::Informacao(TextoXMLExportados(semXML), QString());
}

void TFormNotaFiscalCon::ActionExibirEditorXMLExecute()
{
    // The caption must be renewed with the flag, as it is not derived again elsewhere after the
    // form is built.
    FPermitirEdicaoArquivo = !FPermitirEdicaoArquivo;
    atualizarCaptionEditor();
}
