/*
 * Composes an e-mail to a list of recipients and sends it through a TEnviadorEmailCliente. The
 * common body lives in two editors, rich text and HTML source, copied into each other when tabs
 * change and before saving or sending. With FTextoIndividual each recipient has a text of its own,
 * kept in the grid. Enviar checks, fills the sender and starts it; its callbacks show progress and
 * remove delivered rows, and fimEnvio closes the run and may start another with the rows left.
 * FEnviando blocks closing meanwhile, since the callbacks use the form.
 */
#include "registers/ui/FormEnviarEmail.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/FileUtils.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSet.h"
#include "platform/Field.h"
#include "registers/EmailUtils.h"
#include "registers/EnviadorEmailCliente.h"
#include "registers/SMTPUtils.h"
#include "registers/ui/EditorHTML.h"
#include "registers/ui/EnviarEmailModule.h"
#include "registers/ui/WebBrowserUtils.h"
#include "shell/ModuleManager.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <cassert>

using namespace Qt::StringLiterals;

namespace {

constexpr int ColNome = 0;
constexpr int ColEmail = 1;
// Role under which the item in ColNome holds the recipient's own text, so the text moves and
// disappears with its row.
constexpr int PapelTexto = Qt::UserRole + 1;

// One selector for the whole program, created at first use. While it is empty, criarTela falls
// back to a plain line edit.
TFormEnviarEmail::TSeletorPessoa& seletorPessoaEnviarEmail()
{
    static TFormEnviarEmail::TSeletorPessoa seletor;
    return seletor;
}

QString textoCelulaEnviarEmail(const QTableWidget* grid, int linha, int coluna)
{
    const QTableWidgetItem* item = grid->item(linha, coluna);
    // A cell that was never given an item reads as empty text.
    return item ? item->text() : QString();
}

QString parametroTexto(const QString& nome, QString (*ler)())
{
    // The reader is called only when the parameter exists; otherwise the field on screen starts
    // empty.
    return GetParamManager().HasParam(nome) ? ler() : QString();
}

QString brQuebras(const QString& texto)
{
    QString r = texto;
    // The pair has to be replaced before its single characters, or one Windows line break would
    // become two break tags.
    r.replace(u"\r\n"_s, u"<br />"_s).replace(u'\n', u"<br />"_s).replace(u'\r', u"<br />"_s);
    return r;
}

} // namespace

// Reaches only forms created afterwards, because criarTela asks for the selector once.
void TFormEnviarEmail::SetSeletorPessoa(TSeletorPessoa Seletor) { seletorPessoaEnviarEmail() = std::move(Seletor); }

TFormEnviarEmail::TFormEnviarEmail(QWidget* owner) : TFormBaseDialog(owner)
{
    setObjectName(u"FormEnviarEmail"_s);
    setWindowTitle(u"Enviar E-mail"_s);
    // Has to come first: all that follows works on the widgets it creates.
    criarTela();
    FEditNome->setText(parametroTexto(TSMTPUtils::ParamRemetenteNome, &TSMTPUtils::ObterNomeRemetente));
    FEditEndereco->setText(parametroTexto(TSMTPUtils::ParamRemetente, &TSMTPUtils::ObterEnderecoRemetente));
    // The tab of individual texts stays hidden until SetTextoIndividual(true).
    FPaginasEditor->setTabVisible(FPaginasEditor->indexOf(FTabTexto), false);
    FPaginasEditor->setCurrentIndex(0);
    PageControl()->setCurrentIndex(0);
    FGroupProgresso->hide();
    FLabelAnexos->hide();
    FGridAnexos->hide();
    // The editor is cleared before the signature goes in; in the opposite order the signature
    // would be wiped from it.
    TWebBrowserUtils::LimparWebBrowser(*FBrowser);
    TParamManager& params = GetParamManager();
    if (params.HasParam(TSMTPUtils::ParamAssinaturaEmail)) {
        // The signature is optional: without the parameter, or with an empty one, the body stays
        // blank. Two break tags go before it, leaving room to write above, and its CRLF line ends
        // become break tags too.
        const QString assinatura = params.ParamByName(TSMTPUtils::ParamAssinaturaEmail).BlobAsString();
        if (!assinatura.isEmpty())
            SetTexto(u"<br /><br />%1"_s.arg(QString(assinatura).replace(u"\r\n"_s, u"<br />"_s)));
    }
    // Defaults for the usage event. fimEnvio records it only while both texts are filled.
    FDescricao = u"Avulso"_s;
    FOrigem = u"Enviar e-mail"_s;
    // CopiarEnderecos takes the export permission from this module.
    FModule = ModuleManager().GetModule<TEnviarEmailModule>();
}

TFormEnviarEmail::TFormEnviarEmail(QWidget* owner, const QString& AEmailField, const QString& ANomeField,
                                   TDataSet* ADataSet)
    : TFormEnviarEmail(owner)
{
    // In builds where assert is compiled out, the test below still protects against a null
    // dataset, which then leaves the recipient list empty.
    assert(ADataSet && !AEmailField.isEmpty() && !ANomeField.isEmpty());
    if (ADataSet)
        carregarDataSet(AEmailField, ANomeField, *ADataSet);
}

TFormEnviarEmail::~TFormEnviarEmail() = default;

void TFormEnviarEmail::Executar(TDataSet* ADataSet, const QString& ANomeField, const QString& AEmailField)
{
    // The form lives on the stack and exec returns when it is closed. Closing is refused during a
    // run, which keeps the form alive for the sender's callbacks.
    TFormEnviarEmail form(nullptr, AEmailField, ANomeField, ADataSet);
    form.exec();
}

void TFormEnviarEmail::criarTela()
{
    resize(780, 720);
    // The dialog's own buttons are not used: sending starts from the toolbar.
    ButtonOK()->hide();
    ButtonCancelar()->hide();
    PageControl()->tabBar()->show();
    // removeTab only detaches the page, which stays a child of its old parent, so it is hidden
    // too.
    PageControl()->removeTab(PageControl()->indexOf(TabDetalhes()));
    TabDetalhes()->hide();

    auto* pagina = new QWidget(PageControl());
    pagina->setObjectName(u"TabMensagem"_s);
    auto* layout = new QVBoxLayout(pagina);

    auto* remetente = new QHBoxLayout;
    FEditNome = new QLineEdit(pagina);
    FEditNome->setObjectName(u"EditNome"_s);
    FEditEndereco = new QLineEdit(pagina);
    FEditEndereco->setObjectName(u"EditEndereco"_s);
    remetente->addWidget(new QLabel(u"Remetente:"_s, pagina));
    remetente->addWidget(FEditNome, 1);
    remetente->addWidget(new QLabel(u"Endereço:"_s, pagina));
    remetente->addWidget(FEditEndereco, 1);
    layout->addLayout(remetente);

    auto* grupo = new QGroupBox(u"Destinatários"_s, pagina);
    grupo->setObjectName(u"GroupDestinatarios"_s);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    auto* adicionar = new QHBoxLayout;
    adicionar->addWidget(new QLabel(u"Adicionar:"_s, grupo));
    // The installed selector has to return a widget, because the result is used below without a
    // null test.
    if (seletorPessoaEnviarEmail()) {
        FComboAdicionar = seletorPessoaEnviarEmail()(*this, grupo);
    } else {
        auto* edit = new QLineEdit(grupo);
        edit->setPlaceholderText(u"Digite um endereço de e-mail e tecle Enter"_s);
        // The line is cleared only after the address is accepted, so an invalid one stays there to
        // be corrected. A repeated address adds no row but still clears the line.
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            ExecutarTratandoExcecao(this, [&] {
                const QString texto = edit->text().trimmed();
                if (texto.isEmpty())
                    return;
                if (!EmailsValidos(texto))
                    throw EValidationError(u"Endereço de e-mail inválido."_s, edit);
                AdicionarDestinatario(texto, QString());
                edit->clear();
            });
        });
        FComboAdicionar = edit;
    }
    FComboAdicionar->setObjectName(u"ComboAdicionar"_s);
    adicionar->addWidget(FComboAdicionar, 1);
    layoutGrupo->addLayout(adicionar);
    FGridDestinatarios = new QTableWidget(0, 2, grupo);
    FGridDestinatarios->setObjectName(u"GridViewDestinatarios"_s);
    FGridDestinatarios->setHorizontalHeaderLabels({u"Nome"_s, u"E-mail"_s});
    FGridDestinatarios->horizontalHeader()->setSectionResizeMode(ColEmail, QHeaderView::Stretch);
    FGridDestinatarios->setColumnWidth(ColNome, 260);
    FGridDestinatarios->verticalHeader()->hide();
    FGridDestinatarios->verticalHeader()->setDefaultSectionSize(FGridDestinatarios->fontMetrics().height() + 8);
    FGridDestinatarios->setMinimumHeight(130);
    FGridDestinatarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGridDestinatarios->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGridDestinatarios->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu acts on the selected rows, the same two operations that Insert and Delete offer
    // below.
    connect(FGridDestinatarios, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(u"Incluir destinatário"_s, this, &TFormEnviarEmail::incluirLinha);
        menu.addAction(u"Excluir destinatário(s)"_s, this, &TFormEnviarEmail::excluirSelecionados);
        menu.exec(FGridDestinatarios->viewport()->mapToGlobal(p));
    });
    auto* incluir = new QAction(FGridDestinatarios);
    incluir->setShortcut(Qt::Key_Insert);
    // With WidgetShortcut the key works only while the grid itself has the focus, so Insert and
    // Delete keep their usual meaning inside a cell editor or the message body.
    incluir->setShortcutContext(Qt::WidgetShortcut);
    connect(incluir, &QAction::triggered, this, &TFormEnviarEmail::incluirLinha);
    FGridDestinatarios->addAction(incluir);
    auto* excluir = new QAction(FGridDestinatarios);
    excluir->setShortcut(QKeySequence::Delete);
    excluir->setShortcutContext(Qt::WidgetShortcut);
    connect(excluir, &QAction::triggered, this, &TFormEnviarEmail::excluirSelecionados);
    FGridDestinatarios->addAction(excluir);
    // With individual texts, moving to another recipient brings up that recipient's text; in the
    // common mode the call returns at once.
    connect(FGridDestinatarios, &QTableWidget::currentCellChanged, this, [this] { mostrarTextoIndividual(); });
    layoutGrupo->addWidget(FGridDestinatarios);
    layout->addWidget(grupo, 2);

    FBarra = new QToolBar(pagina);
    FBarra->setObjectName(u"BarraFerramentas"_s);
    FBarra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FActionEnviar = FBarra->addAction(TAppImages::Icone(u"mail-send"_s), u"Enviar"_s, this, &TFormEnviarEmail::Enviar);
    FActionEnviar->setObjectName(u"ActionEnviar"_s);
    FActionSalvarArquivo =
        FBarra->addAction(TAppImages::Icone(u"document-save"_s), u"Salvar"_s, this, &TFormEnviarEmail::salvarComDialogo);
    FActionSalvarArquivo->setObjectName(u"ActionSalvarArquivo"_s);
    FActionAnexar = FBarra->addAction(TAppImages::Icone(u"mail-attachment"_s), u"Anexar Arquivo"_s, this,
                                      &TFormEnviarEmail::anexarComDialogo);
    FActionAnexar->setObjectName(u"ActionAnexar"_s);
    FActionAbrirArquivo = FBarra->addAction(TAppImages::Icone(u"document-open"_s), u"Abrir arquivo"_s, this,
                                            &TFormEnviarEmail::abrirComDialogo);
    FActionAbrirArquivo->setObjectName(u"ActionAbrirArquivo"_s);
    FActionCopiar = FBarra->addAction(TAppImages::Icone(u"edit-copy"_s), u"Copiar Endereços"_s, this,
                                      &TFormEnviarEmail::CopiarEnderecos);
    FActionCopiar->setObjectName(u"ActionCopiar"_s);
    layout->addWidget(FBarra);

    auto* assunto = new QHBoxLayout;
    FEditAssunto = new QLineEdit(pagina);
    FEditAssunto->setObjectName(u"EditAssunto"_s);
    assunto->addWidget(new QLabel(u"Assunto:"_s, pagina));
    assunto->addWidget(FEditAssunto, 1);
    layout->addLayout(assunto);

    FPaginasEditor = new QTabWidget(pagina);
    FPaginasEditor->setObjectName(u"PageControlEditor"_s);
    FBrowser = new TEditorHTML(FPaginasEditor);
    FBrowser->setObjectName(u"WebBrowser"_s);
    FPaginasEditor->addTab(FBrowser, u"Editar"_s);
    FMemoTexto = new QPlainTextEdit(FPaginasEditor);
    FMemoTexto->setObjectName(u"MemoTexto"_s);
    FMemoTexto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FMemoTexto->setTabChangesFocus(false);
    FMemoTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    FPaginasEditor->addTab(FMemoTexto, u"HTML"_s);
    FDBMemoTexto = new QPlainTextEdit(FPaginasEditor);
    FDBMemoTexto->setObjectName(u"DBMemoTexto"_s);
    // The tab page is the memo itself, so this pointer serves to find the tab's index.
    FTabTexto = FDBMemoTexto;
    FPaginasEditor->addTab(FDBMemoTexto, u"Texto"_s);
    // Typing goes straight into the current recipient's item, so nothing has to be saved when the
    // row or tab changes. The flag skips changes made by mostrarTextoIndividual, and with no
    // current row there is no item to write to.
    connect(FDBMemoTexto, &QPlainTextEdit::textChanged, this, [this] {
        const int linha = FGridDestinatarios->currentRow();
        if (FCarregandoTexto || linha < 0 || !FGridDestinatarios->item(linha, ColNome))
            return;
        FGridDestinatarios->item(linha, ColNome)->setData(PapelTexto, FDBMemoTexto->toPlainText());
    });
    // Connected after the three tabs are added, so building them copies nothing. Entering the
    // source tab takes the rich text. Entering the rich tab renders the source or, with individual
    // texts, the current recipient's text. The text tab needs no copy, since it is stored as it is
    // typed.
    connect(FPaginasEditor, &QTabWidget::currentChanged, this, [this](int indice) {
        QWidget* aba = FPaginasEditor->widget(indice);
        if (aba == FMemoTexto)
            browserParaMemo();
        else if (aba == FBrowser)
            FTextoIndividual ? mostrarTextoIndividual() : memoParaBrowser();
    });
    layout->addWidget(FPaginasEditor, 3);

    FLabelAnexos = new QLabel(u"Anexos:"_s, pagina);
    layout->addWidget(FLabelAnexos);
    FGridAnexos = new QTableWidget(0, 3, pagina);
    FGridAnexos->setObjectName(u"GridViewAnexos"_s);
    FGridAnexos->setHorizontalHeaderLabels({u"Arquivo"_s, u"Tamanho"_s, u"Caminho"_s});
    FGridAnexos->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    FGridAnexos->setColumnWidth(0, 220);
    FGridAnexos->verticalHeader()->hide();
    FGridAnexos->verticalHeader()->setDefaultSectionSize(FGridAnexos->fontMetrics().height() + 8);
    FGridAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGridAnexos->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGridAnexos->setMaximumHeight(110);
    connect(FGridAnexos, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        // Column 2 holds the path as it was given to Anexar; column 0 has only the file name.
        QDesktopServices::openUrl(QUrl::fromLocalFile(textoCelulaEnviarEmail(FGridAnexos, linha, 2)));
    });
    layout->addWidget(FGridAnexos);

    FGroupProgresso = new QGroupBox(u"Progresso"_s, pagina);
    FGroupProgresso->setObjectName(u"GroupProgresso"_s);
    auto* layoutProgresso = new QHBoxLayout(FGroupProgresso);
    auto* textoProgresso = new QVBoxLayout;
    FLabelProgresso = new QLabel(FGroupProgresso);
    FLabelProgresso->setObjectName(u"LabelProgresso"_s);
    FProgresso = new QProgressBar(FGroupProgresso);
    FProgresso->setObjectName(u"ProgressBar"_s);
    textoProgresso->addWidget(FLabelProgresso);
    textoProgresso->addWidget(FProgresso);
    layoutProgresso->addLayout(textoProgresso, 1);
    FActionCancelarEnvio = new QAction(u"Cancelar"_s, this);
    FActionCancelarEnvio->setObjectName(u"ActionCancelarEnvio"_s);
    // The button below triggers this action, so both ways of cancelling end in CancelarEnvio.
    connect(FActionCancelarEnvio, &QAction::triggered, this, &TFormEnviarEmail::CancelarEnvio);
    FButtonCancelar = new QPushButton(u"Cancelar"_s, FGroupProgresso);
    FButtonCancelar->setObjectName(u"ButtonCancelarEnvio"_s);
    // Push buttons in a dialog are auto-default otherwise, and Enter typed in the address line
    // could press this one.
    FButtonCancelar->setAutoDefault(false);
    connect(FButtonCancelar, &QPushButton::clicked, FActionCancelarEnvio, &QAction::trigger);
    layoutProgresso->addWidget(FButtonCancelar);
    layout->addWidget(FGroupProgresso);

    // The message page goes to index 0, the one the constructor selects, and the log comes after
    // it.
    PageControl()->insertTab(0, pagina, u"E-mail"_s);
    FMemoLog = new QPlainTextEdit(PageControl());
    FMemoLog->setObjectName(u"MemoLog"_s);
    FMemoLog->setReadOnly(true);
    PageControl()->addTab(FMemoLog, u"Log"_s);
}

// ---- properties ---------------------------------------------------------------------------------

QString TFormEnviarEmail::Assunto() const { return FEditAssunto->text(); }
void TFormEnviarEmail::SetAssunto(const QString& Valor) { FEditAssunto->setText(Valor); }
// Reads the source editor, so changes made in the rich one count only after browserParaMemo has
// copied them.
QString TFormEnviarEmail::Texto() const { return FMemoTexto->toPlainText(); }

void TFormEnviarEmail::SetTexto(const QString& Valor)
{
    // The source is set first because memoParaBrowser renders from it.
    FMemoTexto->setPlainText(Valor);
    memoParaBrowser();
}

QString TFormEnviarEmail::RemetenteNome() const { return FEditNome->text(); }
void TFormEnviarEmail::SetRemetenteNome(const QString& Valor) { FEditNome->setText(Valor); }

void TFormEnviarEmail::SetTextoIndividual(bool Valor)
{
    FTextoIndividual = Valor;
    const int aba = FPaginasEditor->indexOf(FTabTexto);
    FPaginasEditor->setTabVisible(aba, Valor);
    // With individual texts the rich editor is only a preview of the current recipient's text,
    // which is typed in the other tab.
    FBrowser->setReadOnly(Valor);
    if (Valor)
        FPaginasEditor->setCurrentIndex(aba);
}

int TFormEnviarEmail::QuantidadeDestinatarios() const { return FGridDestinatarios->rowCount(); }

QString TFormEnviarEmail::EmailDestinatario(int Linha) const
{
    return textoCelulaEnviarEmail(FGridDestinatarios, Linha, ColEmail);
}

QStringList TFormEnviarEmail::Anexos() const
{
    QStringList r;
    // The result follows the grid's order and holds full paths as they were given, ready for the
    // sender.
    for (int i = 0; i < FGridAnexos->rowCount(); ++i)
        r << textoCelulaEnviarEmail(FGridAnexos, i, 2);
    return r;
}

// ---- recipients and attachments -----------------------------------------------------------------

void TFormEnviarEmail::AdicionarDestinatario(const QString& Endereco, const QString& Nome, const QString& Texto)
{
    // A cell still being edited is closed first, so the comparison sees the text just typed.
    finalizarEdicao();
    // A repeated address is dropped silently and the first row keeps its name and text. The
    // comparison is exact, so two spellings that differ only in case are one recipient when loaded
    // by carregarDataSet and two when added here.
    for (int i = 0; i < FGridDestinatarios->rowCount(); ++i)
        if (EmailDestinatario(i) == Endereco)
            return;
    const int linha = FGridDestinatarios->rowCount();
    FGridDestinatarios->insertRow(linha);
    auto* nome = new QTableWidgetItem(Nome);
    // The individual text is stored even in the common mode, where it is simply not read.
    nome->setData(PapelTexto, Texto);
    FGridDestinatarios->setItem(linha, ColNome, nome);
    FGridDestinatarios->setItem(linha, ColEmail, new QTableWidgetItem(Endereco));
}

void TFormEnviarEmail::carregarDataSet(const QString& CampoEmail, const QString& CampoNome, TDataSet& DataSet)
{
    assert(DataSet.FindField(CampoEmail) && DataSet.FindField(CampoNome));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FGridDestinatarios->setUpdatesEnabled(false);
    // The guard also runs when reading the dataset throws; otherwise the wait cursor would stay
    // and the grid would no longer repaint.
    const auto restaurar = qScopeGuard([this] {
        FGridDestinatarios->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    // A return inside this function only skips the row: one without an address, or with an address
    // already listed.
    TDataSetHelper::ForEach(DataSet, [&] {
        const TField& email = DataSet.FieldByName(CampoEmail);
        if (email.IsNull() || email.AsString().isEmpty())
            return;
        const QString endereco = email.AsString();
        // Each address is compared with all those before it, so the work grows with the square of
        // the list: 1000 different addresses cost about 500,000 comparisons here and as many again
        // in AdicionarDestinatario.
        for (int i = 0; i < FGridDestinatarios->rowCount(); ++i)
            if (EmailDestinatario(i).compare(endereco, Qt::CaseInsensitive) == 0)
                return;
        AdicionarDestinatario(endereco, DataSet.FieldByName(CampoNome).AsString());
    });
}

void TFormEnviarEmail::Anexar(const QString& Arquivo)
{
    // An empty path is a caller's error. The file is not opened here, and attaching the same one
    // twice gives two rows.
    assert(!Arquivo.isEmpty());
    const QFileInfo info(Arquivo);
    const int linha = FGridAnexos->rowCount();
    FGridAnexos->insertRow(linha);
    FGridAnexos->setItem(linha, 0, new QTableWidgetItem(info.fileName()));
    // The division drops the remainder: 1500 bytes show as "1 KB" and anything under 1024 as "0
    // KB".
    FGridAnexos->setItem(linha, 1, new QTableWidgetItem(u"%1 KB"_s.arg(info.size() / 1024)));
    FGridAnexos->setItem(linha, 2, new QTableWidgetItem(Arquivo));
    // The constructor hides the label and grid, so the first attachment brings them up.
    FLabelAnexos->show();
    FGridAnexos->show();
}

void TFormEnviarEmail::incluirLinha()
{
    finalizarEdicao();
    const int linha = FGridDestinatarios->rowCount();
    FGridDestinatarios->insertRow(linha);
    // Both cells get an item at once: editItem needs one to open the editor, and the individual
    // text is kept in the one of ColNome.
    FGridDestinatarios->setItem(linha, ColNome, new QTableWidgetItem);
    FGridDestinatarios->setItem(linha, ColEmail, new QTableWidgetItem);
    FGridDestinatarios->setCurrentCell(linha, ColNome);
    FGridDestinatarios->editItem(FGridDestinatarios->item(linha, ColNome));
}

void TFormEnviarEmail::excluirSelecionados()
{
    finalizarEdicao();
    QList<int> linhas;
    for (const QModelIndex& i : FGridDestinatarios->selectionModel()->selectedRows())
        linhas << i.row();
    // Rows go from the bottom up. Removing row 2 before row 5 would move the latter to 4, and
    // index 5 would then hit another recipient.
    std::sort(linhas.begin(), linhas.end(), std::greater<>());
    for (int l : linhas)
        FGridDestinatarios->removeRow(l);
}

// Called for each address the sender reports as delivered, so the rows left at the end are those a
// new attempt has to send. One row goes per call, so an address typed into two rows needs two
// successes.
void TFormEnviarEmail::removerDestinatario(const QString& Endereco)
{
    for (int i = FGridDestinatarios->rowCount() - 1; i >= 0; --i)
        if (EmailDestinatario(i) == Endereco) {
            FGridDestinatarios->removeRow(i);
            return;
        }
}

void TFormEnviarEmail::finalizarEdicao()
{
    // An editor open in the grid gives its text to the cell.
    QWidget* editor = QApplication::focusWidget();
    // The focused widget counts as a cell editor only when it sits inside the grid's viewport;
    // focus anywhere else leaves the grid alone.
    if (editor && FGridDestinatarios->viewport()->isAncestorOf(editor)) {
        QAbstractItemDelegate* d = FGridDestinatarios->itemDelegate();
        // The text has to be committed before the editor closes, since closing alone would discard
        // it. Methods that read, add or delete rows rely on this.
        emit d->commitData(editor);
        emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---- the body -----------------------------------------------------------------------------------

void TFormEnviarEmail::browserParaMemo()
{
    // With individual texts the rich editor shows one recipient's preview, and copying it would
    // overwrite the common source.
    if (!FTextoIndividual)
        FMemoTexto->setPlainText(FBrowser->HTMLRaiz());
}

// Replaces whatever the rich editor holds, so it is called only when the source is the newer of
// the two.
void TFormEnviarEmail::memoParaBrowser()
{
    TWebBrowserUtils::NavegarAPartirDoHTML(*FBrowser, FMemoTexto->toPlainText());
}

void TFormEnviarEmail::mostrarTextoIndividual()
{
    if (!FTextoIndividual)
        return;
    const int linha = FGridDestinatarios->currentRow();
    // With no current row, or a row without an item, both the memo and the preview are emptied.
    const QTableWidgetItem* item = linha < 0 ? nullptr : FGridDestinatarios->item(linha, ColNome);
    const QString texto = item ? item->data(PapelTexto).toString() : QString();
    // setPlainText emits textChanged at once; without the flag the handler would write the text
    // just loaded back into the row.
    FCarregandoTexto = true;
    FDBMemoTexto->setPlainText(texto);
    FCarregandoTexto = false;
    TWebBrowserUtils::NavegarAPartirDoHTML(*FBrowser, brQuebras(texto));
}

QString TFormEnviarEmail::prepararHTML(TEnviadorEmailCliente& Enviador)
{
    // Brings the source up to date with the rich editor. With individual texts the call changes
    // nothing and the source is used as it stands.
    browserParaMemo();
    // Local images travel as parts of the message, referred to by Content-ID; the editor keeps
    // showing the files.
    static const QRegularExpression imagem(uR"((<img\b[^>]*?\bsrc\s*=\s*")(file:///[^"]*)("))"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    QString html = FTextoIndividual ? FMemoTexto->toPlainText() : FBrowser->HTMLRaiz();
    QString r;
    // Marks the end of the part of html already copied to r.
    qsizetype ultimo = 0;
    auto it = imagem.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        QString fonte = m.captured(2);
        // The address is an HTML attribute, so an ampersand in a file name is written there as an
        // entity and has to be restored before the path is taken.
        fonte.replace(u"&amp;"_s, u"&"_s);
        const QString arquivo = QUrl(fonte).toLocalFile();
        // Each occurrence gets an id of its own without braces, so a picture used twice is added
        // twice.
        const QString cid = GerarGUID().toLower().remove(u'{').remove(u'}');
        Enviador.AddHTMLFile(arquivo, cid);
        // Only the address between the quotes is replaced. If it takes positions 10 to 22, the ten
        // characters before it are copied, the new reference is added and ultimo becomes 23, so
        // the closing quote opens the next piece.
        r += html.mid(ultimo, m.capturedStart(2) - ultimo) + u"cid:"_s + cid;
        ultimo = m.capturedEnd(2);
    }
    // The rest after the last picture; with no local pictures this is the whole text, unchanged.
    r += html.mid(ultimo);
    return r;
}

QString TFormEnviarEmail::htmlIndividual(int Linha)
{
    const QTableWidgetItem* item = FGridDestinatarios->item(Linha, ColNome);
    // The individual text is typed as plain lines, so its line ends become break tags before the
    // text is wrapped as a body. A row without an item gives an empty text.
    return TEditorHTML::HTMLCorpo(brQuebras(item ? item->data(PapelTexto).toString() : QString()));
}

void TFormEnviarEmail::SalvarArquivo(const QString& Arquivo)
{
    // When the source tab is in front its text is the newer one and has to reach the rich editor
    // first, or the copy back on the next step would overwrite it.
    if (FPaginasEditor->currentWidget() == FMemoTexto)
        memoParaBrowser();
    browserParaMemo();
    QFile f(Arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EValidationError(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(Arquivo, f.errorString()));
    // Written as UTF-8, the encoding AbrirArquivo tries first.
    f.write(FMemoTexto->toPlainText().toUtf8());
}

void TFormEnviarEmail::AbrirArquivo(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EValidationError(u"Erro ao abrir o arquivo. Verifique se ele não está aberto por outro programa."_s);
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 make the whole file be read as Latin-1, where every byte is a
    // character, so this second reading cannot fail. A lone E7 byte, "ç" in Latin-1, is such a
    // case.
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    SetTexto(texto);
}

void TFormEnviarEmail::salvarComDialogo()
{
    ExecutarTratandoExcecao(this, [this] {
        const QString arquivo =
            QFileDialog::getSaveFileName(this, u"Salvar"_s, TFileUtils::PastaDocumentos(), u"Arquivos html (*.html)"_s);
        // Cancelling the dialog gives an empty path, and nothing is written.
        if (!arquivo.isEmpty())
            SalvarArquivo(arquivo);
    });
}

void TFormEnviarEmail::abrirComDialogo()
{
    ExecutarTratandoExcecao(this, [this] {
        const QString arquivo =
            QFileDialog::getOpenFileName(this, QString(), TFileUtils::PastaDocumentos(), u"Arquivos Html (*.html *.htm)"_s);
        if (!arquivo.isEmpty())
            AbrirArquivo(arquivo);
    });
}

void TFormEnviarEmail::anexarComDialogo()
{
    // Several files can be chosen at once; cancelling gives an empty list and attaches nothing.
    for (const QString& arquivo : QFileDialog::getOpenFileNames(this, QString(), TFileUtils::PastaDocumentos()))
        Anexar(arquivo);
}

void TFormEnviarEmail::CopiarEnderecos()
{
    ExecutarTratandoExcecao(this, [this] {
        finalizarEdicao();
        // Without a module, or when it has no export permission id, no permission is asked.
        // Otherwise the check is made for the current company, before anything reaches the
        // clipboard.
        const QString permissao = FModule ? FModule->ExportarPermissionID() : QString();
        if (!permissao.isEmpty())
            TAppRegistry::Instance().Get<IAutorizacao>()->CheckPermission(permissao, GetParamManager().CompanyID().toString());
        QString texto;
        for (int i = 0; i < FGridDestinatarios->rowCount(); ++i) {
            const QString email = EmailDestinatario(i);
            if (email.isEmpty())
                continue;
            const QString nome = textoCelulaEnviarEmail(FGridDestinatarios, i, ColNome);
            // Each entry is the quoted name, if there is one, then the address in angle brackets
            // and a comma, which the last entry gets as well. Rows without an address are left
            // out.
            if (!nome.isEmpty())
                texto += u"\""_s + nome + u"\" "_s;
            texto += u"<"_s + email + u">,"_s;
        }
        QApplication::clipboard()->setText(texto);
        TMensagem::Alerta(u"Endereços de e-mail copiados para a área de transferência."_s);
    });
}

// ---- sending ------------------------------------------------------------------------------------

void TFormEnviarEmail::Enviar()
{
    // The checks below leave by exception, and the wrapper deals with them here, since this method
    // is also called straight from the toolbar. The order is from the hard requirements to the
    // questions the user may refuse.
    ExecutarTratandoExcecao(this, [this] {
        finalizarEdicao();
        if (FGridDestinatarios->rowCount() == 0)
            throw EValidationError(u"Informe o(s) destinatário(s)."_s, FGridDestinatarios);
        if (FEditNome->text().trimmed().isEmpty())
            throw EValidationError(u"Informe o nome do remetente."_s, FEditNome);
        if (!EmailsValidos(FEditEndereco->text()))
            throw EValidationError(u"E-mail do remetente é inválido."_s, FEditEndereco);
        if (FEditAssunto->text().trimmed().isEmpty() &&
            !TPergunta::Perguntar(u"Deseja enviar este e-mail sem assunto?"_s, u"Sim"_s, u"Não"_s, ipPergunta, bpSim))
            return;
        // As in SalvarArquivo, source text being edited goes to the rich editor before the copy
        // back, so that both hold the same body.
        if (FPaginasEditor->currentWidget() == FMemoTexto)
            memoParaBrowser();
        browserParaMemo();
        const QString corpo = FTextoIndividual ? QString() : FBrowser->toPlainText().trimmed();
        // A body with only pictures has no plain text, so the HTML is searched for an image before
        // asking. Individual texts are not checked, since each row has its own.
        if (!FTextoIndividual && corpo.isEmpty() && !FBrowser->HTMLRaiz().contains(u"<img"_s, Qt::CaseInsensitive) &&
            !TPergunta::Perguntar(u"Deseja enviar este e-mail sem texto no corpo da mensagem?"_s, u"Sim"_s, u"Não"_s,
                                  ipPergunta, bpSim))
            return;
        // Counted once, because the question, the copy loop and the progress maximum have to
        // agree, while rows leave the grid as messages are delivered.
        const int quantidade = FGridDestinatarios->rowCount();
        // False during the new attempt started by fimEnvio, where the user has already agreed.
        if (FConfirmar) {
            // Up to 10 recipients get the short question; from 11 on it warns about the limits of
            // mail servers.
            const QString pergunta =
                quantidade > 10
                    ? u"Esta mensagem tem %1 destinatários.\r\n\r\nTodos os e-mails serão enviados para seu servidor de "
                      "e-mails. Alguns servidores possuem limites para a quantidade de e-mails enviados. Pode ocorrer de "
                      "alguns e-mails não serem entregues para seus destinatários ou que o servidor desconecte o Zinvo "
                      "antes do término do envio.\r\nSe isso ocorrer, entre em contato com seu provedor de e-mails para "
                      "verificar se existe algum limite.\r\n\r\nConfirma o envio?"_s.arg(quantidade)
                    : u"A mensagem será enviada para %1 pessoa(s). Confirma?"_s.arg(quantidade);
            if (!TPergunta::Perguntar(pergunta, u"Sim"_s, u"Não"_s, ipPergunta, bpSim))
                return;
        }
        TParamManager& params = GetParamManager();
        // The sender typed on the form is stored before the sending object is created, and stays
        // stored even if the run fails.
        params.SetParamValue(TSMTPUtils::ParamRemetenteNomeUsuario, FEditNome->text());
        params.SetParamValue(TSMTPUtils::ParamRemetenteUsuario, FEditEndereco->text().trimmed());

        TEnviadorEmailCliente* enviador = CriarEnviadorEmail();
        enviador->SetTextoIndividual(FTextoIndividual);
        FEnviado = false;
        // The callbacks hold a pointer to this form, which is why closeEvent and reject refuse to
        // close it while FEnviando is true.
        enviador->OnLog = [this](const QString& t) {
            FMemoLog->appendPlainText(u"%1: %2"_s.arg(QDateTime::currentDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s), t));
        };
        // Failures advance the bar too: 7 sent and 2 failed put it at 9. A cancel request reaches
        // the sender only through this reference, so it is answered at the next report and not
        // when the button is pressed.
        enviador->OnSend = [this](bool& cancelar, int enviados, int falhas) {
            FLabelProgresso->setText(u"Enviados %1, Falhas ao enviar %2"_s.arg(enviados).arg(falhas));
            FProgresso->setValue(enviados + falhas);
            cancelar = FCancelar;
        };
        enviador->OnError = [](const QString& m) { throw EValidationError(m); };
        // The sender hands itself over because fimEnvio reads its counts and last error.
        enviador->OnTerminate = [this, enviador] { fimEnvio(enviador); };
        // Delivered addresses leave the grid during the run; a new attempt depends on this.
        enviador->OnSendSuccess = [this](const QString& e) { removerDestinatario(e); };
        // Reset for each run, or a cancel given in the previous one would stop this one at its
        // first report.
        FCancelar = false;
        FEnviando = true;
        try {
            FActionEnviar->setEnabled(false);
            enviador->SetAssunto(FEditAssunto->text());
            // prepararHTML also adds the local pictures to this sender, so the HTML and its parts
            // belong together and cannot be reused with another sender.
            enviador->SetHTML(prepararHTML(*enviador));
            for (const QString& anexo : Anexos())
                enviador->Anexar(anexo);
            enviador->Destinatarios().Clear();
            // The rows are copied into the sender, so removing them from the grid later does not
            // disturb its list.
            for (int i = 0; i < quantidade; ++i)
                enviador->Destinatarios().Enderecos.Add(EmailDestinatario(i),
                                                        textoCelulaEnviarEmail(FGridDestinatarios, i, ColNome),
                                                        FTextoIndividual ? htmlIndividual(i) : QString());
            // The sender's own copy is blind, so the recipients do not see that address.
            if (FCopiaRemetente)
                enviador->Destinatarios().CopiaOculta.Add(enviador->RemetenteEndereco(), enviador->RemetenteNome());
            FLabelProgresso->setText(u"Iniciando envio de e-mails..."_s);
            FProgresso->setMaximum(quantidade);
            FProgresso->setValue(0);
            FGroupProgresso->show();
        } catch (...) {
            // Nothing has started yet, so the object is deleted here. fimEnvio with null only
            // restores the screen, without a result message, and the error goes on to the wrapper
            // around this method.
            delete enviador;
            fimEnvio(nullptr);
            throw;
        }
        // Comes last, once the data and callbacks are all in place. The outcome arrives through
        // OnTerminate, not as a result of this method.
        enviador->start();
    });
}

void TFormEnviarEmail::CancelarEnvio()
{
    // Only raises the flag that OnSend passes on. The form stays locked until fimEnvio runs.
    FCancelar = true;
    FLabelProgresso->setText(u"Cancelando envio, aguarde..."_s);
}

void TFormEnviarEmail::fimEnvio(TEnviadorEmailCliente* Enviador)
{
    // The screen is released before any message or new action: with FEnviando still true, the
    // close() below would be refused.
    FActionEnviar->setEnabled(true);
    FEnviando = false;
    FGroupProgresso->hide();
    if (!Enviador)
        return;
    const int enviados = Enviador->Enviados();
    const int falhas = Enviador->Falhas();
    // Runs that failed in part are recorded as well, each with its own count: 8 sent out of 10,
    // then the other 2 on a new attempt, give two events of 8 and 2.
    if (enviados > 0 && !FDescricao.isEmpty() && !FOrigem.isEmpty())
        GetAnalytics().TrackEvent(u"E-mails Enviados"_s, FDescricao, enviados, FOrigem);
    if (falhas < 1) {
        // A run stopped by its own checks (no server, no sender) counted no failure but sent
        // nothing: that is not a finished send.
        if (!Enviador->UltimoErro().isEmpty()) {
            TMensagem::Alerta(Enviador->UltimoErro());
            return;
        }
        TMensagem::Informacao(u"Envio de e-mail(s) finalizado."_s, QString());
        // Set only after a run without failures or an error of its own, and before close(), so it
        // is already true when the form closes.
        FEnviado = true;
        if (FFecharAposEnvio)
            close();
        return;
    }
    // Delivered rows have left the grid, so a new attempt takes only the rest: with 10 recipients
    // and 3 failures the second run has 3.
    if (TPergunta::Perguntar(u"Falha ao enviar %1 e-mail(s).\r\n\r\nTentar enviá-lo(s) novamente?"_s.arg(falhas),
                             u"Sim"_s, u"Não"_s, ipPergunta, bpSim)) {
        // Enviar reads the flag before it starts the sender, so the flag can be restored as soon
        // as the call returns, even though that run is still to report its end.
        FConfirmar = false;
        Enviar();
        FConfirmar = true;
    }
}

// ---- window -------------------------------------------------------------------------------------

void TFormEnviarEmail::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    // Placed after the base call, so the tab bar ends up visible whatever that call does to it.
    PageControl()->tabBar()->show();
}

void TFormEnviarEmail::closeEvent(QCloseEvent* event)
{
    if (FEnviando) {
        // Ignoring the event is what keeps the window open; the message alone would not stop it
        // from closing.
        event->ignore();
        TMensagem::Alerta(u"Aguarde o término do envio de e-mails."_s);
        return;
    }
    TFormBaseDialog::closeEvent(event);
}

// Esc in a dialog calls this method directly, so the refusal made in closeEvent is needed here
// too.
void TFormEnviarEmail::reject()
{
    if (FEnviando) {
        TMensagem::Alerta(u"Aguarde o término do envio de e-mails."_s);
        return;
    }
    TFormBaseDialog::reject();
}
