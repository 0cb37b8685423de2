/*
 * Lists the ticket rows of one card format, marks the invalid ones and writes the export file. A
 * search first settles the format in AdicionarCondicoes, which may swap the data module, the
 * exporter and the grid columns as one set; AposPesquisar then has the exporter check the rows.
 * The red style and the hint read the validity and error fields of the module in use. An export
 * runs from GerarArquivo through the folder choice to gravarArquivo.
 */
#include "commissions/ui/FormCartaoPassagemExportacaoCon.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/DmBaseCartaoPassagem.h"
#include "commissions/RegistrarCommissions.h"
#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorColunaValido.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/ZinvoLibTela.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/CartaoPassagemIntegracao.h"
#include "sales/ui/BaseVendaModule.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString CampoValido = u"VALIDO"_s;

QString escolherPastaSistema(QWidget* Parent, const QString& Titulo, const QString& Inicio)
{
    return QFileDialog::getExistingDirectory(Parent, Titulo, Inicio);
}

} // namespace

TFormCartaoPassagemExportacaoCon::TFormCartaoPassagemExportacaoCon(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setWindowTitle(u"Exportação Cartão Passagem"_s);
    // Each format keeps a layout of its own, stored and restored here under its name.
    SetStoreGrid(false);

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboCartaoPassagem = new QComboBox;
    ComboCartaoPassagem->setObjectName(u"ComboCartaoPassagem"_s);
    ComboCartaoPassagem->setEditable(false);
    ComboCartaoPassagem->setMinimumWidth(120);
    auto* linhaFiltros = new QWidget(dxLayoutGroupFiltros);
    linhaFiltros->setObjectName(u"GrupoFiltrosCartaoPassagem"_s);
    auto* linha = new QHBoxLayout(linhaFiltros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(12);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemCartaoPassagem", u"Cartão Passagem:"_s, ComboCartaoPassagem));
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);

    ActionGerarArquivo = new QAction(QIcon::fromTheme(u"document-save"_s), u"Gerar arquivo"_s, this);
    ActionGerarArquivo->setObjectName(u"ActionGerarArquivo"_s);
    dxBarManagerBar1->addAction(ActionGerarArquivo);
    if (auto* botao = qobject_cast<QToolButton*>(dxBarManagerBar1->widgetForAction(ActionGerarArquivo)))
        botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(ActionGerarArquivo, &QAction::triggered, this, [this] { Executar([this] { ActionGerarArquivoExecute(); }); });

    // The first format is taken at once so that the data module, the exporter and the grid's
    // dataset exist before any search. No signal of the combo is connected, so later choices wait
    // for the next search.
    QStringList formatos;
    TCartaoPassagemIntegracao::Instance().PreencherLista(formatos);
    ComboCartaoPassagem->addItems(formatos);
    ComboCartaoPassagem->setCurrentIndex(0);
    SelecionarCartaoPassagem();
}

TFormCartaoPassagemExportacaoCon::~TFormCartaoPassagemExportacaoCon()
{
    // The layout is stored while the columns still exist. The exporter goes before the data module
    // because it was created with a pointer to it.
    if (FCartaoPassagem)
        StoreToIniFile(GridView, FCartaoPassagem->Nome());
    FExportador.reset();
    FDm.reset();
}

void TFormCartaoPassagemExportacaoCon::SelecionarCartaoPassagem()
{
    // Formats are compared by address, so the same name has to give the same object. On the first
    // call FCartaoPassagem is null and the swap goes ahead.
    TCartaoPassagem* novo = &TCartaoPassagemIntegracao::Instance().Obter(ComboCartaoPassagem->currentText());
    if (novo == FCartaoPassagem)
        return;
    // Both objects are made before the screen changes: if a factory throws, the old format stays
    // in use with its columns and dataset.
    std::unique_ptr<TDmBaseCartaoPassagem> dm = CriarDataModuleCartaoPassagem(novo->Nome());
    std::unique_ptr<TBaseCartaoPassagemExportacao> exportador = CriarExportacaoCartaoPassagem(novo->Nome(), dm.get());
    Q_ASSERT(dm->DataSet());
    // Has to come before FCartaoPassagem and the columns change, or the old layout would be stored
    // under the new name.
    if (FCartaoPassagem)
        StoreToIniFile(GridView, FCartaoPassagem->Nome());
    FCartaoPassagem = novo;

    // The columns and the search chooser of the old format go before the new dataset binds.
    for (int i = GridView->ColumnCount() - 1; i >= 0; --i)
        if (GridView->Columns(i) != GridViewColumnNumeroLinha)
            delete GridView->Columns(i);
    ComboCampos->clear();
    GridView->DataController()->SetKeyFieldNames(u"ID"_s);
    // The grid moves to the new dataset while the old module is still alive. The two moves below
    // then free the old exporter first and its module second.
    SetDataSet(dm->DataSet());
    FExportador = std::move(exportador);
    FDm = std::move(dm);
    recriarColunas();
}

void TFormCartaoPassagemExportacaoCon::recriarColunas()
{
    CriarColunas(GridView);
    TGridColumn* valido = GridView->GetColumnByFieldName(CampoValido);
    Q_ASSERT(valido);
    TConfiguradorColunaValido::Configurar(valido);
    // The columns are made anew for each format, so the handler is attached each time.
    valido->OnGetCellHint = [this](TGridColumn* Sender, const TGridRowInfo& ARecord, QString& AText) {
        GridViewColumnValidoGetCellHint(Sender, ARecord, AText);
    };
    RestoreFromIniFile(GridView, FCartaoPassagem->Nome());
    // A stored layout may have moved or hidden the validity column, so its place and visibility
    // are forced after the restore.
    valido->SetIndex(GridView->ColumnCount() - 1);
    valido->SetVisible(true);
}

void TFormCartaoPassagemExportacaoCon::GridViewColumnValidoGetCellHint(TGridColumn* Sender, const TGridRowInfo& ARecord,
                                                                       QString& AText)
{
    Q_UNUSED(Sender);
    if (!ARecord.IsData() || !FDm)
        return;
    const TGridDataController* dc = GridView->DataController();
    // Only an explicit false shows the errors; a missing or null validity leaves AText as it came.
    const QVariant valido = dc->Value(ARecord.RecordIndex, FDm->CampoValido());
    if (valido.isValid() && !valido.isNull() && !valido.toBool())
        AText = dc->Value(ARecord.RecordIndex, FDm->CampoErros()).toString();
}

void TFormCartaoPassagemExportacaoCon::AdicionarCondicoes()
{
    // The format first: the search text then goes to the dataset the search opens.
    SelecionarCartaoPassagem();
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TQueryDataSet& ds = *FDm->DataSet();
    ds.Params().ParamByName(u"PTIPO_CARTAO"_s).Value = ComboCartaoPassagem->currentText();
    ds.Params().ParamByName(u"PPASSAGEM_AEREA_ID"_s).Value = QString::fromLatin1(PassagemAereaID);
    // Both bounds are inclusive and a missing one adds no condition: with only a start, the list
    // has no upper limit.
    if (Periodo->DataInicio().isValid())
        ds.AddCondition(FDm->CampoDataVenda(), qcMajorOrEqual, Periodo->DataInicio());
    if (Periodo->DataFim().isValid())
        ds.AddCondition(FDm->CampoDataVenda(), qcLessOrEqual, Periodo->DataFim());
}

void TFormCartaoPassagemExportacaoCon::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    FExportador->ValidarDados();
}

void TFormCartaoPassagemExportacaoCon::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    if (!DataSet() || DataSet()->IsEmpty())
        return;
    const QString venda = FDm->CampoVendaID()->AsString();
    if (TBaseVendaModule* modulo = ModuleManager().GetModule<TBaseVendaModule>())
        modulo->Editar(venda);
    // The sale may have been corrected: its rows come again and are checked again.
    TQueryDataSet& ds = *FDm->DataSet();
    // The query runs again without passing through AdicionarCondicoes, so a format newly picked in
    // the combo is not taken up here.
    ds.Close();
    ds.Open();
    FExportador->ValidarDados();
    AgendarAtualizacaoAcoes();
}

void TFormCartaoPassagemExportacaoCon::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    ActionGerarArquivo->setEnabled(DataSet() && DataSet()->Active() && !DataSet()->IsEmpty());
}

void TFormCartaoPassagemExportacaoCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                                     TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData() && FDm) {
        const QVariant valido = Sender->DataController()->Value(ARecord.RecordIndex, FDm->CampoValido());
        if (valido.isValid() && !valido.isNull() && !valido.toBool())
            AStyle = &TDmRepositorioDx::Instance().cxStyleVermelho;
    }
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

void TFormCartaoPassagemExportacaoCon::ActionGerarArquivoExecute()
{
    ExecutarComRegistrosSelecionados(GridView, [this] { gerarArquivo(); }, 0);
}

void TFormCartaoPassagemExportacaoCon::gerarArquivo()
{
    // One day for the records and the file's name.
    if (ObterDataAtual)
        FExportador->ObterDataAtual = ObterDataAtual;
    // Runs before the folder is asked for, so an export that is not valid ends without a dialog or
    // a file.
    FExportador->GerarArquivo();
    if (!FExportador->Valido())
        return;
    const auto escolher = EscolherPasta ? EscolherPasta : escolherPastaSistema;
    const QString pasta = escolher(this, u"Onde deseja salvar o arquivo?"_s, FPasta);
    if (pasta.isEmpty())
        return;
    FPasta = pasta;
    const QDate hoje = ObterDataAtual ? ObterDataAtual() : QDate::currentDate();
    // On day 5 of month 3 the name ends in _05_03_ and the four-digit year, then the extension. A
    // second export of the format that day into the same folder overwrites the first.
    FCaminhoCompletoArquivo = QDir(pasta).filePath(FCartaoPassagem->Nome() + u'_' + hoje.toString(u"dd_MM_yyyy"_s) +
                                                   FExportador->ObterExtensaoArquivo());
    gravarArquivo();
    // Reached only when gravarArquivo did not throw, so no success is reported for a file that
    // could not be written.
    FExportador->ArquivoGravado();
    (FAnalytics ? *FAnalytics : GetAnalytics()).TrackEvent(u"Cartão Passagem Exportado"_s, FCartaoPassagem->Nome());
    MensagemInformacao(u"Arquivo gerado com sucesso: %1"_s.arg(QDir::toNativeSeparators(FCaminhoCompletoArquivo)));
}

void TFormCartaoPassagemExportacaoCon::gravarArquivo()
{
    // The file holds whole card numbers: readable by its owner only, also when it was there.
    constexpr QFileDevice::Permissions SomenteDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile arquivo(FCaminhoCompletoArquivo);
    // The system's reason, after what could not be done.
    const auto falha = [&arquivo, this] {
        // Reads the file's latest error, so it has to be called straight after the failed step.
        return EValidationError(u"Não foi possível gravar o arquivo %1: %2"_s.arg(
            QDir::toNativeSeparators(FCaminhoCompletoArquivo), arquivo.errorString()));
    };
    // The permissions passed to open count only for a file it creates, so an existing one is
    // restricted first. If that fails, its old content is still there.
    if (arquivo.exists() && !arquivo.setPermissions(SomenteDono))
        throw falha();
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate, SomenteDono))
        throw falha();
    const QByteArray conteudo = FExportador->ConteudoArquivo();
    // A short write counts as a failure, and flush brings out errors on data still in the buffer,
    // such as a full disk.
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
        throw falha();
    arquivo.close();
}
