/*
 * Shows a record's attachments in a grid and lets the user attach, open, save, rename, mark as
 * deleted, restore, erase or e-mail them. The rows live in the dataset bound through SetAnexos,
 * while the file contents travel through FAnexoS3Client and each row keeps the object id that
 * links the two. Files picked by button, dropped on the form or pasted meet in AnexarArquivos or
 * anexarColagem, and both end in AnexarArquivo, which uploads and posts one row. Changes of
 * selection, focus or dataset state run AtualizarActions, which decides what can be used. FOrigem
 * must be set before attaching, because the usage event reads it.
 */
#include "registers/ui/FrameAnexoS3.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/CursorEspera.h"
#include "data/FileUtils.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/AnexoS3Client.h"
#include "registers/DmAnexo.h"
#include "registers/ExportacaoAnexo.h"
#include "registers/NomeArquivoAnexo.h"
#include "registers/ui/FileAssociationDetails.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/FormPrevisualizarColagem.h"
#include "shell/FiltroRegistrosGrid.h"
#include "shell/ui/InputForm.h"
#include "shell/ui/ProgressoDX.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The description a single file is attached under: asked, with the file name proposed.
bool perguntarDescricao(const QString& Titulo, QString& Descricao)
{
    // Descricao goes in as the proposal and comes out as the typed text; on cancel it is left
    // untouched and the result is false, so callers can return without undoing anything.
    const std::unique_ptr<TFormInput> dialogo(TFormInput::Criar<TFormInput>());
    dialogo->Configurar(Titulo, u"Descrição:"_s, QString(), false, QString());
    dialogo->Edit()->setText(Descricao);
    dialogo->Edit()->selectAll();
    if (dialogo->exec() != QDialog::Accepted)
        return false;
    Descricao = dialogo->Edit()->text();
    return true;
}

QString extensaoDoArquivo(const QString& Caminho)
{
    // Only the part after the last dot counts: "nota.pdf" gives ".PDF" and "copia.tar.gz" gives
    // ".GZ". A name without a suffix gives an empty text rather than a lone dot.
    const QString sufixo = QFileInfo(Caminho).suffix().trimmed();
    return sufixo.isEmpty() ? QString() : u'.' + sufixo.toUpper();
}

} // namespace

TFrameAnexoS3::TFrameAnexoS3(QWidget* parent)
    : TFrame(parent), FFileAssociation(std::make_unique<TFileAssociationDetails>()),
      FAnexoS3Client(std::make_unique<TAnexoS3Client>())
{
    setObjectName(u"FrameAnexoS3"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // The frame is the parent of these actions, so the tool bar, the menu and the grid share them
    // without owning them.
    const auto acao = [this](const QString& Texto, const QString& Nome) {
        auto* a = new QAction(Texto, this);
        a->setObjectName(Nome);
        return a;
    };
    ActionAnexar = acao(u"Anexar"_s, u"ActionAnexar"_s);
    ActionAnexar->setToolTip(u"Permite selecionar um arquivo para ser anexado ao cadastro"_s);
    ActionColar = acao(u"Colar"_s, u"ActionColar"_s);
    ActionColar->setToolTip(u"Colar da área de transferência"_s);
    ActionColar->setShortcut(QKeySequence(u"Ctrl+V"_s));
    // With this context Ctrl+V works while the focus is inside a widget that holds the action.
    // Pastes made elsewhere on the form arrive through the OnPaste handler set in registrarNoForm.
    ActionColar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ActionExcluir = acao(u"Excluir"_s, u"ActionExcluir"_s);
    ActionRestaurar = acao(u"Restaurar"_s, u"ActionRestaurar"_s);
    ActionEnviarEmail = acao(u"Enviar por E-mail"_s, u"ActionEnviarEmail"_s);
    ActionAbrir = acao(u"Abrir"_s, u"ActionAbrir"_s);
    ActionSalvarComo = acao(u"Salvar como..."_s, u"ActionSalvarComo"_s);
    ActionRenomear = acao(u"Renomear"_s, u"ActionRenomear"_s);
    ActionRenomear->setShortcut(QKeySequence(Qt::Key_F2));
    // F2 renames only while the grid has the focus.
    ActionRenomear->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ActionExcluirDefinitivamente = acao(u"Excluir Definitivamente"_s, u"ActionExcluirDefinitivamente"_s);

    BarManager = new QToolBar(this);
    BarManager->setObjectName(u"BarManager"_s);
    BarManager->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BarManager->addAction(ActionAnexar);
    BarManager->addAction(ActionColar);
    ButtonExcluir = new QToolButton(BarManager);
    ButtonExcluir->setObjectName(u"ButtonExcluir"_s);
    ButtonExcluir->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ButtonExcluir->setAutoRaise(true);
    // The action returned here is kept because AtualizarActions needs it to show or hide the
    // button; the button itself has no fixed action and borrows one according to the selection.
    FAcaoBotaoExcluir = BarManager->addWidget(ButtonExcluir);
    BarManager->addAction(ActionRestaurar);
    BarManager->addAction(ActionEnviarEmail);
    auto* espaco = new QWidget(BarManager);
    espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BarManager->addWidget(espaco);
    CheckMostrarExcluidos = new QCheckBox(u"Mostrar Excluídos"_s, BarManager);
    CheckMostrarExcluidos->setObjectName(u"CheckMostrarExcluidos"_s);
    CheckMostrarExcluidos->setChecked(false);
    BarManager->addWidget(CheckMostrarExcluidos);
    layout->addWidget(BarManager);

    Grid = new TGrid(this);
    Grid->setObjectName(u"Grid"_s);
    GridView = Grid->CreateView<TGridTableView>();
    GridView->setObjectName(u"GridView"_s);
    Grid->CreateLevel()->SetGridView(GridView);
    GridView->OptionsData.Editing = false;
    GridView->OptionsData.Inserting = false;
    GridView->OptionsData.Deleting = false;
    GridView->OptionsSelection.MultiSelect = true;
    GridView->OptionsSelection.CellSelect = false;
    GridView->OptionsView.GroupByBox = false;
    GridView->OptionsView.ColumnAutoWidth = true;
    GridView->OptionsView.Footer = true;
    GridView->OptionsBehavior.IncSearch = true;
    GridViewDESCRICAO = GridView->CreateColumn();
    GridViewDESCRICAO->SetFieldName(u"DESCRICAO"_s);
    GridViewDESCRICAO->SetCaption(u"Descrição"_s);
    GridViewEXTENSAO = GridView->CreateColumn();
    GridViewEXTENSAO->SetFieldName(u"EXTENSAO"_s);
    GridViewEXTENSAO->SetCaption(u"Tipo"_s);
    ImageComboTipo = new TEditItemImageComboBox(GridViewEXTENSAO);
    GridViewEXTENSAO->SetProperties(ImageComboTipo);
    GridViewEXCLUIDO = GridView->CreateColumn();
    GridViewEXCLUIDO->SetFieldName(u"EXCLUIDO"_s);
    GridViewEXCLUIDO->SetCaption(u"Excluído"_s);
    // Hidden from the user but still needed: the grey style, the filter, the Delete key and the
    // counts in AtualizarActions all read the deleted mark through this column.
    GridViewEXCLUIDO->SetVisible(false);
    GridView->OptionsBehavior.IncSearchItem = GridViewDESCRICAO;
    GridView->DataController()->Summary().AddFooterSummaryItem(GridViewDESCRICAO, skCount);
    // Runs for the cells being painted, so it only reads the deleted mark and points to a shared
    // style. Rows that are not data have no record to ask and leave the style as it came.
    GridView->Styles.OnGetContentStyle = [this](TGridTableView*, const TGridRowInfo& Registro, TGridColumn*,
                                                const TGridStyle*& Estilo) {
        if (!Registro.IsData())
            return;
        if (GridView->DataController()->Value(Registro.RecordIndex, GridViewEXCLUIDO).toBool())
            Estilo = &TDmRepositorioDx::Instance().cxStyleCinza;
    };
    layout->addWidget(Grid, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(u"PopupMenu"_s);
    PopupMenu->addAction(ActionAbrir);
    PopupMenu->addAction(ActionSalvarComo);
    PopupMenu->addAction(ActionRenomear);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ActionExcluir);
    PopupMenu->addAction(ActionExcluirDefinitivamente);
    // Sitting in the popup menu is not enough for a shortcut limited to a widget and its children.
    // Adding the actions here lets F2 work from the grid and Ctrl+V from anywhere in the frame.
    Grid->addAction(ActionRenomear);
    addAction(ActionColar);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Refreshed before the menu opens, so that its entries match the rows selected at that
        // moment.
        AtualizarActions();
        PopupMenu->popup(Grid->mapToGlobal(p));
    });
    // Key events go to whichever widget holds the focus, so the grid, its site and the site's
    // viewport are all watched for the Delete key.
    Grid->installEventFilter(this);
    if (TGridSite* site = Grid->Site()) {
        site->installEventFilter(this);
        site->viewport()->installEventFilter(this);
    }

    // Takes methods without arguments or result. They signal refusals and failures by throwing,
    // and Qt does not support exceptions leaving a slot, so each call is wrapped. Colar returns a
    // bool and therefore cannot pass through this helper.
    const auto ligar = [this](QAction* Acao, void (TFrameAnexoS3::*Metodo)()) {
        connect(Acao, &QAction::triggered, this, [this, Metodo] { ExecutarTratandoExcecao(this, [&] { (this->*Metodo)(); }); });
    };
    ligar(ActionAnexar, &TFrameAnexoS3::Anexar);
    connect(ActionColar, &QAction::triggered, this, [this] { ExecutarTratandoExcecao(this, [&] { Colar(); }); });
    ligar(ActionExcluir, &TFrameAnexoS3::Excluir);
    ligar(ActionRestaurar, &TFrameAnexoS3::Restaurar);
    ligar(ActionEnviarEmail, &TFrameAnexoS3::EnviarPorEmail);
    ligar(ActionAbrir, &TFrameAnexoS3::Abrir);
    ligar(ActionSalvarComo, &TFrameAnexoS3::SalvarComo);
    ligar(ActionRenomear, &TFrameAnexoS3::Renomear);
    ligar(ActionExcluirDefinitivamente, &TFrameAnexoS3::ExcluirDefinitivamente);
    GridView->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& Registro, TGridColumn*, bool& Tratado) {
        if (!Registro.IsData())
            return;
        // Marks the double click as handled before opening, so the mark stands even if Abrir
        // fails.
        Tratado = true;
        ExecutarTratandoExcecao(this, [&] { Abrir(); });
    };
    GridView->OnSelectionChanged = [this](TGridTableView*) { AtualizarActions(); };
    GridView->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { AtualizarActions(); };

    FFiltroExcluidos = new TFiltroRegistrosGrid(this, GridView, GridViewEXCLUIDO, false, foEqual);
    FFiltroExcluidos->OnStatusDoFiltro = [this] { return CheckMostrarExcluidos->isChecked(); };
    // The second AtualizarActions comes after the filter because showing or hiding rows can change
    // which ones are selected or focused.
    connect(CheckMostrarExcluidos, &QCheckBox::toggled, this, [this] {
        AtualizarActions();
        aplicarFiltroExcluidos();
        AtualizarActions();
    });
    aplicarFiltroExcluidos();

    FDataSource = new TDataSource(this);
    connect(FDataSource, &TDataSource::DataChanged, this, [this] {
        // The value -1 stands for no dataset and differs from every real state. Posting a new row
        // goes from dsInsert to dsBrowse and rebuilds the types; moving between rows stays in
        // dsBrowse, so the extensions are not gathered again at each step.
        const TDataSet* ds = FDataSource->DataSet();
        const int estado = ds ? int(ds->State()) : -1;
        // Back to browse (a row posted or cancelled, the rows read again): the types follow.
        if (estado == int(TDataSetState::dsBrowse) && FEstadoAnterior != estado)
            AtualizarTipos();
        // Stored only after the comparison above; storing it earlier would make the two values
        // equal and the types would not be refreshed.
        FEstadoAnterior = estado;
        AtualizarActions();
    });
    // The frame may already be inside a form at this point. If it is not, the ParentChange event
    // tries again later.
    registrarNoForm();
    AtualizarActions();
}

TFrameAnexoS3::~TFrameAnexoS3()
{
    // The form may outlive the frame: it drops the frame's handlers.
    if (FFormRegistrado)
        if (TFormBaseCore* form = TFormBaseCore::De(FFormRegistrado)) {
            form->SetOnDropFiles(nullptr);
            form->OnPaste = nullptr;
        }
    // The filter leaves the view before the grid takes the view with it.
    delete FFiltroExcluidos;
    FFiltroExcluidos = nullptr;
    // The dataset comes from outside the frame, so both bindings are released while the data
    // source and the grid still exist.
    FDataSource->SetDataSet(nullptr);
    GridView->DataController()->SetDataSet(nullptr);
}

// ---- binding and looks ------------------------------------------------------------------------------

void TFrameAnexoS3::SetAnexos(TDmAnexo* Value)
{
    // Accepts null, which unbinds everything and leaves the attach and paste actions disabled. The
    // previous state is reset so that the first notification in browse counts as a change. The
    // grid is bound before the data source because the DataChanged handler reads the dataset
    // through the grid's controller.
    FAnexos = Value;
    TQueryDataSet* ds = Value ? Value->cds : nullptr;
    FEstadoAnterior = -1;
    GridView->DataController()->SetDataSet(ds);
    if (ds && ds->PKField())
        GridView->DataController()->SetKeyFieldNames(ds->PKField()->FieldName());
    FDataSource->SetDataSet(ds);
    AtualizarTipos();
    AtualizarActions();
}

void TFrameAnexoS3::ConfiguraVisibilidadeBarManager(bool Visivel) { BarManager->setVisible(Visivel); }

void TFrameAnexoS3::aplicarFiltroExcluidos()
{
    if (CheckMostrarExcluidos->isChecked())
        FFiltroExcluidos->Mostrar();
    else
        FFiltroExcluidos->Ocultar();
}

// Rebuilds the list that turns a stored extension into an icon and a description. The extensions
// are collected from the controller's records first and resolved together afterwards. With no open
// dataset the list simply ends up empty.
void TFrameAnexoS3::AtualizarTipos()
{
    FFileAssociation->Clear();
    TGridDataController* dc = GridView->DataController();
    const TClientDataSet* ds = dc->DataSet();
    if (ds && ds->Active())
        if (const TField* extensao = ds->FindField(u"EXTENSAO"_s))
            for (int r = 0; r < dc->RecordCount(); ++r)
                FFileAssociation->AddExtension(dc->Value(r, extensao).toString());
    FFileAssociation->GetFileIconsAndDescriptions();
    ImageComboTipo->ClearItems();
    // The three lists run in parallel: position i holds the extension, its description and its
    // image, so none of them may be reordered alone.
    const QStringList& extensoes = FFileAssociation->Extensions();
    for (qsizetype i = 0; i < extensoes.size(); ++i)
        ImageComboTipo->AddItem(extensoes[i], FFileAssociation->Descriptions()[i], FFileAssociation->Images()[i]);
    Grid->update();
    if (TGridSite* site = Grid->Site())
        site->viewport()->update();
}

namespace {
struct TContagemSelecao
{
    // Counts of the chosen rows by deleted mark. Both can be above zero when deleted rows are
    // shown and the selection mixes the two kinds.
    int Ativos = 0;
    int Excluidos = 0;
};
} // namespace

// Recomputes which actions apply from the current rows alone, so it can be called at any time and
// in any order. It copes with no FAnexos, no dataset and a closed dataset by counting nothing.
void TFrameAnexoS3::AtualizarActions()
{
    TGridDataController* dc = GridView->DataController();
    const TClientDataSet* ds = dc->DataSet();
    const bool aberto = FAnexos && ds && ds->Active();
    TContagemSelecao contagem;
    if (aberto) {
        std::vector<int> registros = dc->SelectedRecordIndexes();
        // With nothing selected the focused row stands in for the selection, the same rule
        // selecionados applies, so the actions offered and the methods behind them agree.
        if (registros.empty() && dc->FocusedRecordIndex() >= 0)
            registros.push_back(dc->FocusedRecordIndex());
        for (int r : registros)
            (dc->Value(r, GridViewEXCLUIDO).toBool() ? contagem.Excluidos : contagem.Ativos)++;
    }
    // A mixed selection matches neither case. Two active rows and one deleted give Ativos = 2 and
    // Excluidos = 1, so deleting, restoring, erasing and e-mailing are all hidden; two active rows
    // alone bring back deleting and e-mailing.
    const bool ativos = contagem.Ativos > 0 && contagem.Excluidos == 0;
    const bool excluidos = contagem.Excluidos > 0 && contagem.Ativos == 0;
    ActionExcluir->setVisible(ativos);
    ActionEnviarEmail->setVisible(ativos);
    ActionExcluirDefinitivamente->setVisible(excluidos);
    ActionRestaurar->setVisible(excluidos);
    // The one tool-bar button stands for the ordinary or the permanent deletion, depending on the
    // rows. When neither applies it keeps its last action but is hidden.
    QAction* botao = ativos ? ActionExcluir : excluidos ? ActionExcluirDefinitivamente : nullptr;
    if (botao)
        ButtonExcluir->setDefaultAction(botao);
    // A tool-bar widget shows and hides through its action.
    FAcaoBotaoExcluir->setVisible(botao != nullptr);
    // Opening and saving work on exactly one row, whether it is deleted or not.
    const bool um = contagem.Ativos + contagem.Excluidos == 1;
    ActionAbrir->setEnabled(um);
    ActionSalvarComo->setEnabled(ActionAbrir->isEnabled());
    // Renaming acts on the focused row, so it stays available with several rows selected. The test
    // of aberto comes first because ds may be null.
    ActionRenomear->setEnabled(aberto && !ds->IsEmpty() && dc->FocusedRecordIndex() >= 0);
    ActionAnexar->setEnabled(FAnexos != nullptr);
    ActionColar->setEnabled(FAnexos != nullptr);
}

// Three selected rows give 3; none selected but one focused gives 1; neither gives 0, which the
// callers take as nothing to do.
int TFrameAnexoS3::selecionados() const
{
    TGridDataController* dc = GridView->DataController();
    const int n = dc->SelectedRecordCount();
    return n > 0 ? n : (dc->FocusedRecordIndex() >= 0 ? 1 : 0);
}

QString TFrameAnexoS3::caption() const { return window() ? window()->windowTitle() : QString(); }

// An instance set on the frame takes precedence over the shared one.
TAnalytics& TFrameAnexoS3::analytics() const { return Analytics ? *Analytics : GetAnalytics(); }

void TFrameAnexoS3::registrarEvento(const QString& Evento, int Quantidade, const QString& Detalhe)
{
    // An empty detail is sent as a null value rather than as an empty text.
    analytics().TrackEvent(Evento, caption(), Quantidade, Detalhe.isEmpty() ? QVariant() : QVariant(Detalhe));
}

// An empty permission id means the operation has no restriction here, and it returns before
// FAnexos is needed. Otherwise a missing FAnexos is a programming error and throws, since the
// company could not be determined.
void TFrameAnexoS3::checarPermissao(const QString& PermissaoID)
{
    if (PermissaoID.isEmpty())
        return;
    if (!FAnexos)
        throw EAssertionFailed(u"TFrameAnexoS3: Anexos não informado."_s);
    // In the company the record holds now: a sale or entry moved to another company is judged there.
    FAnexos->Autorizacao()->CheckPermission(PermissaoID, FAnexos->EmpresaDoRegistro());
}

// ---- the form's drop and paste ----------------------------------------------------------------------

bool TFrameAnexoS3::event(QEvent* event)
{
    // The base class handles the event first. After a ParentChange, window() already gives the new
    // top-level widget, which is the one to register with.
    const bool r = TFrame::event(event);
    if (event->type() == QEvent::ParentChange)
        registrarNoForm();
    return r;
}

// Does nothing while the frame is not inside a TFormBase, or when the current window is already
// registered, so repeated calls from the constructor and from event are harmless.
void TFrameAnexoS3::registrarNoForm()
{
    QWidget* janela = window();
    auto* form = dynamic_cast<TFormBase*>(janela);
    if (!form || FFormRegistrado == janela)
        return;
    FFormRegistrado = janela;
    // The handlers are kept by the form, which may live longer than the frame. The guarded pointer
    // turns them into calls that do nothing once the frame is gone.
    const QPointer<TFrameAnexoS3> eu(this);
    form->SetOnDropFiles([eu](const QStringList& Arquivos) {
        if (eu)
            ExecutarTratandoExcecao(eu, [&] { eu->ArquivosSoltos(Arquivos); });
    });
    form->OnPaste = [eu] {
        // Stays false when the frame no longer exists or Colar finds nothing to attach, which
        // tells the form that the paste was not handled here.
        bool tratado = false;
        if (eu)
            ExecutarTratandoExcecao(eu, [&] { tratado = eu->Colar(); });
        return tratado;
    };
}

bool TFrameAnexoS3::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // Only a plain Delete on a focused row that is not marked as deleted starts the deletion.
        // The key is then consumed, so it does not travel on to the grid's parents and ask again.
        // Other keys, Delete with a modifier and Delete on a deleted row follow their normal path.
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            TGridDataController* dc = GridView->DataController();
            const int r = dc->FocusedRecordIndex();
            if (FAnexos && r >= 0 && !dc->Value(r, GridViewEXCLUIDO).toBool()) {
                ExecutarTratandoExcecao(this, [&] { Excluir(); });
                return true;
            }
        }
    }
    return TFrame::eventFilter(watched, event);
}

void TFrameAnexoS3::trazerParaFrente()
{
    QWidget* janela = window();
    janela->raise();
    janela->activateWindow();
    // The frame's tab comes forward too.
    for (QWidget* w = this; w && w != janela; w = w->parentWidget()) {
        // QTabWidget keeps its pages in an inner QStackedWidget, so a widget is a page when its
        // parent is such a stack and its grandparent is the tab widget. The walk continues up to
        // the window, so tabs inside tabs are all switched.
        auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr)
            abas->setCurrentWidget(w);
    }
}

void TFrameAnexoS3::ArquivosSoltos(const QStringList& Arquivos)
{
    FOrigem = OrigemArrastar();
    trazerParaFrente();
    AnexarArquivos(Arquivos);
}

// Returns true once files or an image were found, even if the user then cancels the description or
// the preview. False means the clipboard held nothing for this frame.
bool TFrameAnexoS3::Colar()
{
    QStringList arquivos;
    QImage imagem;
    try {
        const QMimeData* dados = QGuiApplication::clipboard()->mimeData();
        if (!dados)
            return false;
        // Files copied in a file manager come with their paths as text too: files first.
        if (dados->hasUrls())
            for (const QUrl& url : dados->urls())
                if (url.isLocalFile())
                    arquivos << url.toLocalFile();
        // The image is considered only when no local file was found; links to remote addresses do
        // not count as files.
        if (arquivos.isEmpty() && dados->hasImage())
            imagem = qvariant_cast<QImage>(dados->imageData());
    } catch (const std::exception&) {
        // An unreadable clipboard pastes nothing.
        return false;
    }
    // Tested before bringing the window forward, so a paste with nothing to attach does not move
    // the focus or change tabs.
    if (arquivos.isEmpty() && imagem.isNull())
        return false;
    FOrigem = OrigemColar();
    trazerParaFrente();
    if (!arquivos.isEmpty())
        AnexarArquivos(arquivos);
    else
        anexarColagem(imagem);
    return true;
}

void TFrameAnexoS3::anexarColagem(const QImage& Imagem)
{
    // The permission is checked before the preview, so the user does not prepare an image that
    // would then be refused.
    checarPermissao(PermissaoAdicaoAnexoID);
    const TAnexoInfo info = TFormPrevisualizarColagem::Executar(Imagem);
    // An empty path means there is nothing to attach. Otherwise the image file named in the result
    // is ours to remove, which happens below both after success and after a failure.
    if (info.CaminhoArquivo.isEmpty())
        return;
    try {
        const TCursorEspera cursor;
        AnexarArquivo(info);
    } catch (...) {
        QFile::remove(info.CaminhoArquivo);
        throw;
    }
    QFile::remove(info.CaminhoArquivo);
}

// ---- attaching ---------------------------------------------------------------------------------------

void TFrameAnexoS3::Anexar()
{
    // Checked here so that the file dialog does not open in vain. AnexarArquivos checks again
    // because dropped and pasted files reach it without passing through this method.
    checarPermissao(PermissaoAdicaoAnexoID);
    QFileDialog dialogo(window(), u"Selecione o Arquivo"_s);
    dialogo.setFileMode(QFileDialog::ExistingFiles);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    FOrigem = OrigemBotao();
    AnexarArquivos(dialogo.selectedFiles());
}

void TFrameAnexoS3::AnexarArquivos(const QStringList& Caminhos)
{
    checarPermissao(PermissaoAdicaoAnexoID);
    QStringList arquivos;
    for (const QString& caminho : Caminhos) {
        const QFileInfo info(caminho);
        // Folders and files without an extension are skipped quietly as long as something else
        // remains. A folder, "LEIAME" and "nota.pdf" leave one file, which then takes the
        // single-file path with its description prompt.
        if (info.isDir() || info.suffix().trimmed().isEmpty())
            continue;
        arquivos << info.absoluteFilePath();
    }
    if (arquivos.isEmpty())
        throw EValidationError(u"Não é possível anexar diretórios ou arquivos sem extensão."_s);
    // Counts what is left after the skipping above. Exactly MaximoArquivosPorVez files still pass;
    // the whole batch is refused beyond that, before any upload.
    if (arquivos.size() > MaximoArquivosPorVez)
        throw EValidationError(u"Não é possível anexar mais de %1 arquivos ao mesmo tempo."_s.arg(MaximoArquivosPorVez));
    if (arquivos.size() > 1) {
        anexarVarios(arquivos);
        return;
    }
    TAnexoInfo info{QFileInfo(arquivos[0]).fileName(), arquivos[0]};
    if (!perguntarDescricao(u"Anexar Arquivo"_s, info.Descricao))
        return;
    // A description of blanks only falls back to the file name, so the row does not show up
    // without a text.
    if (info.Descricao.trimmed().isEmpty())
        info.Descricao = QFileInfo(arquivos[0]).fileName();
    const TCursorEspera cursor;
    AnexarArquivo(info);
}

void TFrameAnexoS3::anexarVarios(const QStringList& Arquivos)
{
    // These fields belong to the frame and keep their values between batches, so they are reset
    // before each one.
    FCancelado = false;
    FQuantidadeArquivos = int(Arquivos.size());
    FIndiceArquivoAtual = 0;
    TFormProgressoDX::Executar([&](TFormProgressoDX& Progresso) {
        FFormProgresso = &Progresso;
        // Clears the pointer however the work ends, by completion, cancelling or an exception,
        // because Progresso must not be used after its run.
        struct TFim
        {
            TFrameAnexoS3* Frame;
            ~TFim() { Frame->FFormProgresso = nullptr; }
        } fim{this};
        Progresso.SetPodeCancelar(true);
        // Only raises a flag that the loop reads between files, so the current file is finished
        // first. With five files and a cancel during the third, the index goes from 2 to 3, the
        // loop stops and three attachments stay.
        Progresso.OnCancelar = [this, &Progresso] {
            FCancelado = true;
            Progresso.ConfigurarProgresso(u"Cancelando envio"_s, FQuantidadeArquivos, FIndiceArquivoAtual);
        };
        Progresso.ConfigurarProgresso(u"Anexando arquivos..."_s, FQuantidadeArquivos, 0);
        for (const QString& arquivo : Arquivos) {
            if (FCancelado)
                break;
            Progresso.AtualizarProgresso(FIndiceArquivoAtual);
            // A failure here leaves the loop and abandons the remaining files; the rows already
            // posted stay.
            AnexarArquivo({QFileInfo(arquivo).fileName(), arquivo});
            ++FIndiceArquivoAtual;
            Progresso.AtualizarProgresso(FIndiceArquivoAtual);
        }
    });
}

// Attaches one file as one row. The order matters: open the row in insert state, confirm that the
// file can be read, upload it, store the returned object id and only then post, so that a posted
// row already has its object. The event is recorded after the post succeeds.
void TFrameAnexoS3::AnexarArquivo(const TAnexoInfo& Info)
{
    // An empty path, a folder or a file that has disappeared is ignored without an error.
    if (Info.CaminhoArquivo.isEmpty() || !QFileInfo(Info.CaminhoArquivo).isFile())
        return;
    if (!FAnexos)
        throw EAssertionFailed(u"TFrameAnexoS3: Anexos não informado."_s);
    checarPermissao(PermissaoDeEdicaoID);
    TQueryDataSet* ds = FAnexos->cds;
    ds->Insert();
    try {
        FAnexos->DESCRICAO->setAsString(Info.Descricao);
        FAnexos->EXTENSAO->setAsString(extensaoDoArquivo(Info.CaminhoArquivo));
        {
            // Opened only to turn an unreadable file into a clear message before the upload
            // starts. The inner block closes it again before the client reads the same path.
            QFile arquivo(Info.CaminhoArquivo);
            if (!arquivo.open(QIODevice::ReadOnly))
                throw EFOpenError(arquivo.errorString());
        }
        FAnexos->OBJETO_ID->setAsString(FAnexoS3Client->Salvar(Info.CaminhoArquivo));
        ds->Post();
    } catch (const EFOpenError& e) {
        ds->Cancel();
        throw EValidationError(u"Não foi possível abrir o arquivo: %1"_s.arg(e.message()));
    } catch (...) {
        // Depending on where the failure happened the row may still be in insert state; cancelling
        // then returns the dataset to browse and drops the unfinished row.
        if (ds->State() != TDataSetState::dsBrowse)
            ds->Cancel();
        throw;
    }
    registrarEvento(u"Arquivo Anexado"_s, 1, FOrigem);
}

// ---- one row ------------------------------------------------------------------------------------------

void TFrameAnexoS3::Abrir()
{
    if (!FAnexos || !FAnexos->cds->Active() || FAnexos->cds->IsEmpty() || selecionados() != 1)
        return;
    const TCursorEspera cursor;
    // Qt replaces the X's with a unique part and keeps what follows, so ".PDF" leads to a name
    // ending in ".pdf" and the system can choose the program by extension.
    QTemporaryFile temporario(QDir(QDir::tempPath()).filePath(u"AnexoXXXXXX"_s + FAnexos->EXTENSAO->AsString().toLower()));
    // The file must outlive this method, because the program that opens it reads it after the
    // temporary object is gone.
    temporario.setAutoRemove(false);
    if (!temporario.open())
        throw EValidationError(u"Não foi possível criar o arquivo temporário: %1"_s.arg(temporario.errorString()));
    const QString caminho = temporario.fileName();
    // Closed before the download writes to the same path; the empty file stays and reserves the
    // name.
    temporario.close();
    try {
        FAnexoS3Client->Baixar(FAnexos->OBJETO_ID->AsString(), caminho);
    } catch (...) {
        QFile::remove(caminho);
        throw;
    }
    TShellUtils::Execute(caminho);
}

void TFrameAnexoS3::SalvarComo()
{
    if (!FAnexos || !FAnexos->cds->Active() || FAnexos->cds->IsEmpty() || selecionados() != 1)
        return;
    // Read before the dialog opens, since the dialog keeps processing events and the current row
    // could change meanwhile.
    const QString extensao = FAnexos->EXTENSAO->AsString().trimmed();
    const QString objeto = FAnexos->OBJETO_ID->AsString();
    QFileDialog dialogo(window(), u"Salvar como..."_s);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // The description may look like a path; only its last part is proposed, cleaned for use as a
    // file name.
    dialogo.selectFile(TNomeArquivoAnexo::Limpar(QFileInfo(FAnexos->DESCRICAO->AsString()).fileName()));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    const QFileInfo escolhido(dialogo.selectedFiles().constFirst());
    QString nome = escolhido.fileName();
    // The stored extension replaces the one chosen in the dialog. For "contrato.pdf" the suffix
    // has 3 characters, so 4 are cut with the dot, leaving "contrato", and adding ".PDF" gives
    // "contrato.PDF".
    if (!escolhido.suffix().isEmpty())
        nome.chop(escolhido.suffix().size() + 1);
    const QString destino = escolhido.dir().filePath(nome + extensao);
    const TCursorEspera cursor;
    FAnexoS3Client->Baixar(objeto, destino);
}

void TFrameAnexoS3::Renomear()
{
    // Unlike opening and saving, this asks only for a focused row and does not count the
    // selection.
    if (!FAnexos || !FAnexos->cds->Active() || FAnexos->cds->IsEmpty() || GridView->DataController()->FocusedRecordIndex() < 0)
        return;
    QString descricao = FAnexos->DESCRICAO->AsString();
    if (!perguntarDescricao(u"Renomear Anexo"_s, descricao))
        return;
    const TCursorEspera cursor;
    TQueryDataSet* ds = FAnexos->cds;
    ds->Edit();
    try {
        FAnexos->DESCRICAO->setAsString(descricao);
        ds->Post();
    } catch (...) {
        // A failed post can leave the row being edited; cancelling restores the old description
        // and frees the dataset for other work.
        if (ds->State() != TDataSetState::dsBrowse)
            ds->Cancel();
        throw;
    }
    registrarEvento(u"Anexo Renomeado"_s);
}

// ---- the selected rows ----------------------------------------------------------------------------------

void TFrameAnexoS3::marcarSelecionados(bool Excluido, const QString& Evento)
{
    // The helper below is told to work on selected rows only, so a row that is merely focused is
    // first made a real selection.
    TGridDataController* dc = GridView->DataController();
    if (dc->SelectedRecordCount() == 0 && dc->FocusedRecordIndex() >= 0)
        dc->ChangeRecordSelection(dc->FocusedRecordIndex(), true);
    int tratados = 0;
    TQueryDataSet* ds = FAnexos->cds;
    ExecutarComRegistrosSelecionados(
        GridView,
        [&] {
            // Walks the dataset from start to end and changes every row it meets, so it must stay
            // inside the helper that limits it to the selected rows.
            for (ds->First(); !ds->Eof(); ds->Next()) {
                ds->Edit();
                FAnexos->EXCLUIDO->setAsBoolean(Excluido);
                ds->Post();
                ++tratados;
            }
        },
        orsSomenteSelecionados);
    AtualizarActions();
    // No event is recorded when no row was changed.
    if (tratados > 0)
        registrarEvento(Evento, tratados);
}

// Sets the deleted mark and keeps the row, so Restaurar can bring it back. The permission is
// checked after the confirmation and before any row is changed.
void TFrameAnexoS3::Excluir()
{
    if (!FAnexos || selecionados() == 0)
        return;
    if (!TPergunta::Perguntar(u"Confirma a exclusão deste(s) registro(s)?"_s))
        return;
    checarPermissao(PermissaoExclusaoAnexoID);
    marcarSelecionados(true, u"Anexo Excluído"_s);
}

void TFrameAnexoS3::Restaurar()
{
    if (!FAnexos || selecionados() == 0)
        return;
    // Here the permission comes before the question, so a user without it is not asked to confirm.
    checarPermissao(PermissaoRestaurarAnexoID);
    const QString quais = TStringUtils::Pluralize(selecionados(), u"deste anexo"_s, u"destes anexos"_s);
    if (!TPergunta::Perguntar(u"Confirma a restauração %1?"_s.arg(quais)))
        return;
    marcarSelecionados(false, u"Anexo Restaurado"_s);
}

void TFrameAnexoS3::ExcluirDefinitivamente()
{
    if (!FAnexos || selecionados() == 0)
        return;
    TInfoPergunta pergunta;
    pergunta.Titulo = u"Confirma a exclusão definitiva %1"_s.arg(
        TStringUtils::Pluralize(selecionados(), u"deste anexo?"_s, u"destes anexos?"_s));
    pergunta.Texto = u"Esta operação não poderá ser desfeita."_s;
    pergunta.BotaoSim = u"Excluir Definitivamente"_s;
    pergunta.BotaoNao = u"Cancelar"_s;
    // The refusing button is the default, so pressing Enter by reflex does not erase anything.
    pergunta.BotaoPadrao = bpNao;
    pergunta.Icone = ipAviso;
    if (!TPergunta::Perguntar(pergunta))
        return;
    checarPermissao(PermissaoExclusaoDefinitivaAnexoID);
    TGridDataController* dc = GridView->DataController();
    // The keys are taken from the selection, so a row that is only focused has to be selected
    // first.
    if (dc->SelectedRecordCount() == 0 && dc->FocusedRecordIndex() >= 0)
        dc->ChangeRecordSelection(dc->FocusedRecordIndex(), true);
    // By key: the record numbers move as rows go.
    const QStringList chaves = ObterChavesSelecionadas(dc, true);
    TQueryDataSet* ds = FAnexos->cds;
    int excluidos = 0;
    // A key no longer found is passed over and not counted: three keys with one missing delete two
    // rows and record an event with 2.
    for (const QString& chave : chaves)
        if (ds->Locate(FAnexos->ANEXO_ID->FieldName(), chave)) {
            ds->Delete();
            ++excluidos;
        }
    AtualizarActions();
    if (excluidos > 0)
        registrarEvento(u"Anexo Excluído Definitivamente"_s, excluidos);
}

void TFrameAnexoS3::EnviarPorEmail()
{
    if (!FAnexos || selecionados() == 0)
        return;
    TGridDataController* dc = GridView->DataController();
    if (dc->SelectedRecordCount() == 0 && dc->FocusedRecordIndex() >= 0)
        dc->ChangeRecordSelection(dc->FocusedRecordIndex(), true);
    // Taken once, after the focused row became a selection, and used for both the progress total
    // and the event.
    const int quantidade = selecionados();
    // A folder of its own, readable only by the user, holds the downloads under names made from
    // the descriptions; it goes, with whatever is in it, after the compose form.
    QTemporaryDir pasta(QDir(QDir::tempPath()).filePath(u"AnexosEmailXXXXXX"_s));
    if (!pasta.isValid())
        throw EValidationError(u"Não foi possível criar a pasta temporária: %1"_s.arg(pasta.errorString()));
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Declared after the folder and therefore destroyed before it, so the form is gone by the time
    // the folder with its attachments is removed.
    const std::unique_ptr<TFormEnviarEmail> form(TFormEnviarEmail::Criar<TFormEnviarEmail>());
    QList<TExportacaoAnexo> baixados;
    bool completo = false;
    TQueryDataSet* ds = FAnexos->cds;
    ExecutarComRegistrosSelecionados(
        GridView,
        [&] {
            TFormProgressoDX::Executar([&](TFormProgressoDX& Progresso) {
                Progresso.ConfigurarProgresso(u"Baixando anexos..."_s, quantidade, 0);
                // Lives through the whole loop so that name generation can take into account the
                // names already given; two attachments may share a description.
                QSet<QString> usados;
                int n = 0;
                for (ds->First(); !ds->Eof(); ds->Next()) {
                    TExportacaoAnexo exportacao;
                    exportacao.Descricao = FAnexos->DESCRICAO->AsString();
                    exportacao.Nome = TNomeArquivoAnexo::Gerar(exportacao.Descricao, FAnexos->EXTENSAO->AsString(), usados);
                    exportacao.Caminho = QDir(pasta.path()).filePath(exportacao.Nome);
                    FAnexoS3Client->Baixar(FAnexos->OBJETO_ID->AsString(), exportacao.Caminho);
                    baixados << exportacao;
                    form->Anexar(exportacao.Caminho);
                    Progresso.AtualizarProgresso(++n);
                }
            });
            // Reached only when the download run returns normally. If it stays false, the files
            // fetched so far are removed and the compose form is not shown.
            completo = true;
        },
        orsSomenteSelecionados);
    const auto apagar = [&] {
        for (const TExportacaoAnexo& e : std::as_const(baixados))
            QFile::remove(e.Caminho);
    };
    if (!completo) {
        apagar();
        return;
    }
    // The owner of the frame may supply recipients; without a callback the form opens with none
    // added here.
    if (OnDestinatarioEmail)
        for (const TDestinatarioEmail& d : OnDestinatarioEmail())
            form->AdicionarDestinatario(d.Email, d.Nome);
    try {
        // The downloaded files are needed until the form closes, so they are removed only after
        // exec returns or throws.
        form->exec();
    } catch (...) {
        apagar();
        throw;
    }
    apagar();
    registrarEvento(u"Anexo Enviado por E-mail"_s, quantidade);
}
