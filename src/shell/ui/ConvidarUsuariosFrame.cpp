/*
 * Shows an editable grid of people to invite and turns its rows into users and invitations. The
 * data module FDm holds the rows and does the work; the frame gives it hooks for questions,
 * waiting, cell focus and progress, so the module reaches the screen only through them. FGrupos
 * supplies the access levels for the lookup column. Salvar drives the sequence: settle the row
 * being edited, validate, ask, then convidar runs the invitations behind a progress window and
 * reads the levels again.
 */
#include "shell/ui/ConvidarUsuariosFrame.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "platform/Field.h"
#include "shell/ConvidarUsuariosDataClient.h"
#include "shell/GrupoUsuarioDataClient.h"
#include "shell/ServicosConvite.h"
#include "shell/ui/EditItemCheckComboEmpresa.h"
#include "shell/ui/ProgressoDX.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include <atomic>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Runs a network wait on a worker thread while the main thread keeps painting; the worker's
// exception is raised here once it ended.
void cuEsperarEmThread(const std::function<void()>& Espera)
{
    // Needs no lock: the worker writes it before setting terminou, and this thread reads it only
    // after the final wait.
    std::exception_ptr erro;
    std::atomic<bool> terminou{false};
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            Espera();
        } catch (...) {
            erro = std::current_exception();
        }
        terminou = true;
    }));
    thread->start();
    while (!terminou) {
        // User input is held back, so a click or key cannot start another action while the caller
        // is still in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, TFormProgressoDX::IntervaloEsperaMs);
        // Returns early when the thread ends; otherwise the timeout paces the loop, so it neither
        // spins nor stops painting for long.
        thread->wait(TFormProgressoDX::IntervaloEsperaMs);
    }
    // terminou is set inside the thread's function, slightly before the thread itself ends.
    // Destroying a QThread that is still running is fatal, so the end is awaited here.
    thread->wait();
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace

// Builds the widgets and columns first, then installs the hooks, and reads data last. Visibility
// of the companies column is asked only after PrepararClient, and the view gets its dataset once
// its columns and their editors exist.
TFrameConvidarUsuarios::TFrameConvidarUsuarios(QWidget* parent)
    : TFrame(parent), FDm(TCustomDM::Criar<TDmConvidarUsuariosClient>()),
      FGrupos(TCustomDM::Criar<TDmGrupoUsuario>())
{
    setObjectName(u"FrameConvidarUsuarios"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    FLabelCabecalho = new QLabel(this);
    FLabelCabecalho->setObjectName(u"LabelCabecalho"_s);
    FLabelCabecalho->setWordWrap(true);
    layout->addWidget(FLabelCabecalho);

    auto* barra = new QToolBar(this);
    barra->setObjectName(u"BarraConvidarUsuarios"_s);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FActionAdicionar = barra->addAction(u"Adicionar"_s);
    FActionAdicionar->setObjectName(u"ActionAdicionar"_s);
    FActionExcluir = barra->addAction(u"Excluir"_s);
    FActionExcluir->setObjectName(u"ActionExcluir"_s);
    layout->addWidget(barra);

    FGrid = new TGrid(this);
    FGrid->setObjectName(u"GridConvidarUsuarios"_s);
    FView = FGrid->CreateView<TGridTableView>();
    FView->setObjectName(u"GridConvidarUsuariosView"_s);
    FGrid->CreateLevel()->SetGridView(FView);
    FView->OptionsData.Editing = true;
    FView->OptionsView.GroupByBox = false;
    FView->OptionsView.ColumnAutoWidth = true;
    FView->OptionsView.Indicator = true;
    FView->OptionsCustomize.ColumnFiltering = false;
    FView->OptionsCustomize.ColumnSorting = false;
    layout->addWidget(FGrid, 1);

    FLabelRodape = new QLabel(this);
    FLabelRodape->setObjectName(u"LabelRodape"_s);
    FLabelRodape->setWordWrap(true);
    layout->addWidget(FLabelRodape);

    // The column's object name is the view's name plus the field, for example
    // "GridConvidarUsuariosViewEmail", so each column can be found by name.
    auto coluna = [this](const QString& campo, const QString& caption) {
        TGridColumn* c = FView->CreateColumn();
        c->setObjectName(u"GridConvidarUsuariosView"_s + campo);
        c->SetFieldName(campo);
        c->SetCaption(caption);
        return c;
    };
    FColunaNome = coluna(u"Nome"_s, u"Nome"_s);
    FColunaEmail = coluna(u"Email"_s, u"E-mail"_s);
    FColunaGrupo = coluna(u"GrupoID"_s, u"Nível da permissão de acesso"_s);
    FEditGrupo = new TEditItemLookupComboBox(this);
    FEditGrupo->Properties().ListSource = FGrupos->cdsGrupoUsuario;
    FEditGrupo->Properties().KeyFieldName = u"GRUPO_USUARIO_ID"_s;
    FEditGrupo->Properties().ListFieldNames = {u"NOME"_s};
    FEditGrupo->Properties().SortColumn = 0;
    FEditGrupo->SetImmediatePost(true);
    FColunaGrupo->SetProperties(FEditGrupo);
    FColunaEmpresas = coluna(u"EmpresasSelecionadas"_s, u"Empresas da permissão de acesso"_s);
    FEditEmpresas = new TEditItemCheckComboEmpresa(QString::fromLatin1(TDmConvidarUsuariosClient::PermissaoEmpresas), this);
    FColunaEmpresas->SetProperties(FEditEmpresas);

    DefinirCabecalho(u"Os usuários abaixo serão adicionados ao sistema com as permissões de acesso do nível "
                     "selecionado e receberão um e-mail com todos os detalhes para instalar e acessar o sistema."_s);
    DefinirRodape(u"•  Você pode alterar as permissões de acesso a qualquer momento acessando o menu Funcionários > "
                  "Permissões de Acesso."_s);

    FDm->FOnPerguntar = [](const QString& texto, const QString& botao) { return TPergunta::Perguntar(texto, botao); };
    FDm->FOnEsperar = &cuEsperarEmThread;
    // The hooks capture this or call into the interface; they stay valid because the frame owns
    // FDm.
    FDm->FOnFocarCelula = [this](int linha, const QString& campo) { FocarCelula(linha, campo); };
    connect(FActionAdicionar, &QAction::triggered, this, [this] {
        FDm->cds->CheckBrowseMode();
        FDm->cds->Append();
        FDm->cds->Post();
        // RecNo counts from 1 and FocarCelula from 0: a new third record has RecNo 3 and is
        // focused as row 2.
        FocarCelula(FDm->cds->RecNo() - 1, u"Nome"_s);
    });
    connect(FActionExcluir, &QAction::triggered, this, [this] {
        if (!FDm->cds->IsEmpty())
            FDm->cds->Delete();
    });

    AtualizarGrupos();
    FDm->PrepararClient();
    FColunaEmpresas->SetVisible(FDm->ColunaEmpresaVisivel());
    FView->DataController()->SetDataSet(FDm->cds);
}

// This body runs before FDm and FGrupos are destroyed. Left to Qt's parent ownership, the grid
// would be deleted only in the base destructor, after both members and their datasets were gone.
TFrameConvidarUsuarios::~TFrameConvidarUsuarios()
{
    // The grid goes before the datasets it shows.
    delete FGrid;
    FGrid = nullptr;
}

void TFrameConvidarUsuarios::DefinirCabecalho(const QString& Texto) { FLabelCabecalho->setText(Texto); }

void TFrameConvidarUsuarios::DefinirRodape(const QString& Texto) { FLabelRodape->setText(Texto); }

// Accepts "ComboEmpresa" as a second name for the companies column, whose field is
// "EmpresasSelecionadas". An unknown name gives nullptr, which callers must check.
TGridColumn* TFrameConvidarUsuarios::Coluna(const QString& Campo) const
{
    if (Campo == u"ComboEmpresa"_s)
        return FColunaEmpresas;
    for (TGridColumn* c : {FColunaNome, FColunaEmail, FColunaGrupo, FColunaEmpresas})
        if (c->FieldName() == Campo)
            return c;
    return nullptr;
}

// Serves both the first reading and later refreshes. A failed reading is swallowed, and the
// dataset is opened empty only if it was left closed, so the lookup has an open list either way.
void TFrameConvidarUsuarios::AtualizarGrupos()
{
    TQueryDataSet& grupos = *FGrupos->cdsGrupoUsuario;
    try {
        if (grupos.Active())
            grupos.ReOpen();
        else
            grupos.Open();
    } catch (const Exception&) {
        // Without a server the grid still opens; the levels come with the next reading.
        if (!grupos.Active())
            grupos.OpenEmpty();
    }
}

// A negative row keeps the current row and an unknown field keeps the current column; the grid
// takes the keyboard focus in both cases.
void TFrameConvidarUsuarios::FocarCelula(int Linha, const QString& Campo)
{
    if (Linha >= 0)
        FView->DataController()->SetFocusedRecordIndex(Linha);
    if (TGridColumn* c = Coluna(Campo))
        FView->SetFocusedColumn(c);
    FGrid->setFocus();
}

bool TFrameConvidarUsuarios::Salvar()
{
    TQueryDataSet& cds = *FDm->cds;
    // A row still being edited is settled before counting: typed changes are posted so they take
    // part, while an untouched insert or edit is cancelled.
    if (cds.State() != TDataSetState::dsBrowse) {
        if (cds.Modified())
            cds.Post();
        else
            cds.Cancel();
    }
    const int total = FDm->TotalUsuarios();
    // Nothing to invite counts as success, without validation or a question, so a caller can close
    // normally.
    if (total == 0)
        return true;
    // Validation comes before the question, and a failure leaves by exception, so the user is
    // never asked to confirm rows that were refused.
    FDm->Validar(this);
    // With 3 users the question says "essas 3 pessoas"; with 1 it uses the form without a number.
    const QString pergunta = total > 1 ? u"Confirma o envio do convite para essas %1 pessoas?"_s.arg(total)
                                       : u"Confirma o envio do convite?"_s;
    if (!TPergunta::Perguntar(pergunta, u"Confirmar"_s))
        return false;
    // A failure here leaves Salvar by exception, so the success message appears only after
    // convidar has returned normally.
    convidar();
    TMensagem::Informacao(u"Convites enviados com sucesso."_s, QString());
    return true;
}

void TFrameConvidarUsuarios::convidar()
{
    // Runs after success and failure alike, so the levels and users are read again even when the
    // invitations stopped with an error.
    const auto depois = [this] {
        AtualizarGrupos();
        TServicosConvite::AtualizarUsuarios();
    };
    try {
        TFormProgressoDX::Executar([this](TFormProgressoDX& progresso) {
            progresso.ConfigurarProgresso(u"Cadastrando os usuários e encaminhando os convites..."_s, 100, 0);
            // The hook holds a reference to the progress window, which belongs to this run only.
            // Both paths below clear it, so a later call from the data module cannot reach a
            // window that is gone.
            FDm->FOnProgress = [&progresso](int valor) { progresso.AtualizarProgresso(valor); };
            FDm->ConvidarPessoas();
        });
    } catch (...) {
        FDm->FOnProgress = nullptr;
        depois();
        // Rethrows the original exception with its type intact, after the cleanup.
        throw;
    }
    FDm->FOnProgress = nullptr;
    depois();
}
