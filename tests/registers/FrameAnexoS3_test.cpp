// The attachments frame offscreen over the local server's file storage: attaching by drop, paste
// and in batches (with the refusals and the cancel), the actions the selection allows, the
// deleted rows, the questions and usage events, opening, saving and e-mailing attachments, and
// the paste preview and the helpers behind the frame.
#include "ZinvoAPIServidor.h"

#include "support/AutorizacaoFalsa.h"
#include "FormsTestSupport.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/AnexoS3Client.h"
#include "registers/DmAnexo.h"
#include "registers/NomeArquivoAnexo.h"
#include "registers/ui/FileAssociationDetails.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/FormPrevisualizarColagem.h"
#include "registers/ui/FrameAnexoS3.h"
#include "shell/ui/InputForm.h"
#include "shell/ui/ProgressoDX.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps each usage event as "event|description|amount|details", so a test can compare whole
// strings. Without details the text ends in a bar, as in "Anexo Restaurado|Pessoa de Teste|2|".
class TAnalyticsAnexos : public TAnalytics
{
public:
    // The short form counts as amount 1 with no details, so both ways of reporting give comparable
    // text.
    void TrackEvent(const QString& event, const QString& description) override { TrackEvent(event, description, 1, {}); }
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override
    {
        eventos << u"%1|%2|%3|%4"_s.arg(event, description).arg(amount).arg(details.toString());
    }
    QStringList eventos;
};

// The editor that hosts the frame: a form base, so drops and pastes reach the frame.
class TFormHospedeAnexos : public TFormBase
{
public:
    TFormHospedeAnexos()
    {
        // The frame's events carry this title as their description, which is why the expected
        // strings contain "Pessoa de Teste".
        setWindowTitle(u"Pessoa de Teste"_s);
        auto* layout = new QVBoxLayout(this);
        Frame = new TFrameAnexoS3(this);
        layout->addWidget(Frame);
        resize(760, 320);
    }
    // Owned by the form through its Qt parent; the pointer is good as long as the form lives.
    TFrameAnexoS3* Frame;
};

// Runs acao on the next modal window of class F; the ones before it (progress dialogs) pass.
template<class F>
void AoAbrirModalDe(std::function<void(F&)> acao)
{
    // The hook serves one modal window, so when another type opens it is armed again with the same
    // action. If no window of class F ever opens, acao never runs, and a test has to notice that
    // from what acao should have filled in.
    AoAbrirModal([acao](QWidget* w) {
        if (auto* f = qobject_cast<F*>(w))
            acao(*f);
        else
            AoAbrirModalDe<F>(acao);
    });
}

// A file that cannot be opened gives "<ausente>" rather than an empty array, so a missing file is
// not taken for an empty one.
QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class FrameAnexoS3Test : public ZinvoAPIServidor
{
protected:
    // Builds the data module first, then the form around it, and installs the dialog and error
    // hooks last. The dataset is open and has its authorisation before the frame receives it.
    void SetUp() override
    {
        ZinvoAPIServidor::SetUp();
        if (IsSkipped())
            return;
        anexos.reset(TCustomDM::Criar<TDmAnexo>());
        anexos->cds->OpenEmpty();
        // The fake is shared with the data module, so a test can change its rights midway and the
        // next check sees them.
        autorizacao = std::make_shared<TAutorizacaoFalsa>();
        anexos->setAutorizacao(autorizacao);
        form = std::make_unique<TFormHospedeAnexos>();
        frame = form->Frame;
        frame->Analytics = &analytics;
        frame->SetAnexos(anexos.get());
        form->show();
        // Several tests check visibility, keys and tool bar layout, which need a window that is
        // really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Title, message and button captions are joined by bars, so a test can check which choices
        // a question offered and not just its wording.
        TDialogoMensagem::SetRespostaAutomatica([this](TDialogoMensagem& d) {
            QStringList botoes;
            for (QPushButton* b : d.Botoes())
                botoes << b->text();
            perguntas << QString(d.LabelTitulo()->text() + u'|' + d.LabelMensagem()->text() + u'|' + botoes.join(u','));
            // With no answer queued the question is cancelled, which tests use to show that a
            // refusal changes nothing.
            return respostas.isEmpty() ? mrCancel : respostas.takeFirst();
        });
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    // The hooks go first because they capture the fixture. The form is destroyed before the data
    // module, whose dataset its frame uses, and the base class comes last. The clipboard is
    // cleared so that no picture or file list reaches the next test.
    void TearDown() override
    {
        TDialogoMensagem::SetRespostaAutomatica({});
        SetTratadorExcecaoTela({});
        QGuiApplication::clipboard()->clear();
        form.reset();
        anexos.reset();
        ZinvoAPIServidor::TearDown();
    }

    // Writes the file into the test's own folder and returns its full path. Using a name again
    // replaces the earlier contents.
    QString arquivo(const QString& nome, const QByteArray& dados = "conteúdo")
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(dados);
        return caminho;
    }
    // A row as the server would have read it: already stored.
    QString linha(const QString& descricao, const QString& extensao, bool excluido, const QByteArray& dados = "x")
    {
        // The contents are stored first and the row is posted with the id that came back, so
        // opening or saving it later finds a real object. No description dialog, permission check
        // or usage event of the frame takes part. The new row stays current, and its key is
        // returned.
        TAnexoS3Client cliente;
        const QString objeto = cliente.Salvar(arquivo(u"origem"_s + extensao.toLower(), dados));
        TQueryDataSet* ds = anexos->cds;
        ds->Append();
        anexos->DESCRICAO->setAsString(descricao);
        anexos->EXTENSAO->setAsString(extensao);
        anexos->OBJETO_ID->setAsString(objeto);
        anexos->EXCLUIDO->setAsBoolean(excluido);
        ds->Post();
        return anexos->ANEXO_ID->AsString();
    }
    // Selects exactly these rows and leaves the last one focused, which matters for the actions
    // that work on the focused row. A key without a record fails an assertion, but that returns
    // from this helper alone and the test goes on.
    void selecionar(const QStringList& chaves)
    {
        TGridDataController* dc = frame->GridView->DataController();
        dc->ClearSelection();
        for (const QString& chave : chaves) {
            const int r = dc->FindRecordIndexByKey(chave);
            ASSERT_GE(r, 0) << chave.toStdString();
            dc->SetFocusedRecordIndex(r);
        }
        // Moving the focus can change the selection, so it is cleared again before the wanted rows
        // are marked.
        dc->ClearSelection();
        for (const QString& chave : chaves)
            dc->ChangeRecordSelection(dc->FindRecordIndexByKey(chave), true);
        frame->AtualizarActions();
        // The tool bar lays its widgets out (and shows them) on its next pass.
        QApplication::processEvents();
    }
    // Counts the requests made so far, so tests compare it with a value taken earlier instead of
    // expecting a fixed number.
    int uploads() { return web().requestCount(u"POST"_s, u"api/v1/file"_s); }
    // Answers the next description dialog with that text (null: cancels it).
    void responderDescricao(const QString& titulo, const QString& texto, QString* proposto = nullptr)
    {
        // Must be called before the action that opens the dialog. The values are captured by copy
        // because the lambda runs after this function has returned; proposto is a plain pointer,
        // so the string it points to must still exist then.
        AoAbrirModal([=](QWidget* w) {
            auto* d = qobject_cast<TFormInput*>(w);
            ASSERT_NE(d, nullptr) << w->metaObject()->className();
            EXPECT_EQ(d->windowTitle(), titulo);
            EXPECT_EQ(d->LayoutItemEdit()->text(), u"Descrição:"_s);
            // Read before the text is replaced, so it holds what the frame suggested.
            if (proposto)
                *proposto = d->Edit()->text();
            // A null string means cancel. An empty string that is not null would be typed and
            // confirmed instead.
            if (texto.isNull()) {
                d->ActionCancelarExecute();
                return;
            }
            d->Edit()->setText(texto);
            d->ActionOKExecute();
        });
    }

    QTemporaryDir pasta;
    std::unique_ptr<TDmAnexo> anexos;
    std::shared_ptr<TAutorizacaoFalsa> autorizacao;
    std::unique_ptr<TFormHospedeAnexos> form;
    // A shortcut to the form's frame, not an owner: it dangles once the form is reset in TearDown.
    TFrameAnexoS3* frame = nullptr;
    // The frame holds the address of this recorder, which lives until the fixture is destroyed,
    // after TearDown has reset the form.
    TAnalyticsAnexos analytics;
    QStringList perguntas, erros;
    QList<TModalResult> respostas;
};

TEST_F(FrameAnexoS3Test, ADroppedFolderAndFileAttachOnlyTheFileUnderTheGivenDescription)
{
    const QString contrato = arquivo(u"contrato.pdf"_s, "%PDF-1.4 contrato");
    // The folder's name ends in ".pdf", so it can be left out only by looking at what it is, not
    // at its extension.
    QDir(pasta.path()).mkdir(u"pasta.pdf"_s);
    QString proposto;
    responderDescricao(u"Anexar Arquivo"_s, u"Contrato assinado"_s, &proposto);
    ASSERT_TRUE(form->OnDropFiles());
    // The folder is dropped in silence because a usable file came with it; a drop with nothing
    // usable is an error, which the next test covers.
    form->OnDropFiles()({pasta.filePath(u"pasta.pdf"_s), contrato});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(proposto, u"contrato.pdf"_s);
    ASSERT_EQ(anexos->cds->RecordCount(), 1);
    EXPECT_EQ(anexos->DESCRICAO->AsString(), u"Contrato assinado"_s);
    EXPECT_EQ(anexos->EXTENSAO->AsString(), u".PDF"_s);
    EXPECT_FALSE(anexos->EXCLUIDO->AsBoolean());
    EXPECT_EQ(anexos->cds->State(), TDataSetState::dsBrowse);
    // What the storage keeps is the file.
    TAnexoS3Client cliente;
    // The file is downloaded again and compared byte by byte, so the row's object id must lead to
    // the original contents.
    cliente.Baixar(anexos->OBJETO_ID->AsString(), pasta.filePath(u"volta.pdf"_s));
    EXPECT_EQ(conteudo(pasta.filePath(u"volta.pdf"_s)), QByteArray("%PDF-1.4 contrato"));
    EXPECT_EQ(analytics.eventos, QStringList{u"Arquivo Anexado|Pessoa de Teste|1|Arrastar e Soltar"_s});
    // The type column names the new extension.
    ASSERT_EQ(frame->ImageComboTipo->Items().size(), 1u);
    EXPECT_EQ(frame->ImageComboTipo->Items()[0].Value.toString(), u".PDF"_s);
    EXPECT_FALSE(frame->ImageComboTipo->Items()[0].Description.isEmpty());

    // Cancelled description: nothing attached, nothing uploaded.
    const int antes = uploads();
    responderDescricao(u"Anexar Arquivo"_s, QString());
    form->OnDropFiles()({contrato});
    EXPECT_EQ(anexos->cds->RecordCount(), 1);
    EXPECT_EQ(uploads(), antes);
}

TEST_F(FrameAnexoS3Test, FoldersFilesWithoutExtensionAndMoreThanTenAreRefusedWithoutUploading)
{
    QDir(pasta.path()).mkdir(u"documentos"_s);
    QStringList onze;
    // Eleven files, one above the limit of ten, and each would be acceptable alone.
    for (int i = 0; i < 11; ++i)
        onze << arquivo(u"a%1.txt"_s.arg(i));
    struct Caso
    {
        QStringList arquivos;
        QString erro;
    };
    // The first case mixes a folder with a file without extension, so nothing usable is left. The
    // second has good files and fails by number.
    const Caso casos[] = {
        {{pasta.filePath(u"documentos"_s), arquivo(u"LEIAME"_s)}, u"Não é possível anexar diretórios ou arquivos sem extensão."_s},
        {onze, u"Não é possível anexar mais de 10 arquivos ao mesmo tempo."_s},
    };
    const int antes = uploads();
    for (const Caso& c : casos) {
        // Cleared in each round so that the comparison sees just the error of that case.
        erros.clear();
        form->OnDropFiles()(c.arquivos);
        EXPECT_EQ(erros, QStringList{c.erro});
    }
    EXPECT_EQ(anexos->cds->RecordCount(), 0);
    EXPECT_EQ(uploads(), antes);
    EXPECT_TRUE(analytics.eventos.isEmpty());
}

TEST_F(FrameAnexoS3Test, SeveralFilesGoThroughTheProgressDialogWhichCanCancel)
{
    const QStringList arquivos{arquivo(u"um.txt"_s), arquivo(u"dois.png"_s), arquivo(u"tres.doc"_s)};
    // All of them, each under its file name, the dialog telling how far it got.
    QStringList passos;
    // AfterPost runs while the progress dialog is still modal, which lets the test read the label
    // and the bar in the middle of the batch.
    anexos->cds->AfterPost = [&](TDataSet&) {
        if (auto* p = qobject_cast<TFormProgressoDX*>(QApplication::activeModalWidget()))
            passos << u"%1 %2/%3"_s.arg(p->LabelMensagem()->text()).arg(p->ProgressBar()->value()).arg(p->ProgressBar()->maximum());
    };
    frame->AnexarArquivos(arquivos.mid(0, 2));
    // The bar moves on after a file is done: during the first post it still reads 0 of 2 and
    // during the second 1 of 2.
    EXPECT_EQ(passos, (QStringList{u"Anexando arquivos... 0/2"_s, u"Anexando arquivos... 1/2"_s}));
    QStringList descricoes;
    for (anexos->cds->First(); !anexos->cds->Eof(); anexos->cds->Next())
        descricoes << anexos->DESCRICAO->AsString() + anexos->EXTENSAO->AsString();
    // Sorted because the order of the rows is not what is tested. In a batch the description is
    // the whole file name, so with the extension field added "dois.png" reads "dois.png.PNG".
    descricoes.sort();
    EXPECT_EQ(descricoes, (QStringList{u"dois.png.PNG"_s, u"um.txt.TXT"_s}));

    // Cancelled after the first of three: that one stays, the others are not sent.
    const int antes = uploads();
    QString cancelando;
    anexos->cds->AfterPost = [&](TDataSet&) {
        // The test on cancelando makes the click happen once, at the first post of this batch.
        if (auto* p = qobject_cast<TFormProgressoDX*>(QApplication::activeModalWidget()); p && cancelando.isEmpty()) {
            p->ButtonCancelar()->click();
            cancelando = p->LabelMensagem()->text();
        }
    };
    frame->AnexarArquivos(arquivos);
    // The handler captures local variables, so it is removed before they go out of scope.
    anexos->cds->AfterPost = nullptr;
    EXPECT_EQ(cancelando, u"Cancelando envio"_s);
    // Two rows came from the first batch and one from the cancelled one, which gives 3 with a
    // single further upload. Cancelling does not undo the file already attached.
    EXPECT_EQ(anexos->cds->RecordCount(), 3);
    EXPECT_EQ(uploads(), antes + 1);
}

TEST_F(FrameAnexoS3Test, PasteIgnoresTextAttachesFilesAndAPictureOnlyWhenThePreviewIsConfirmed)
{
    QClipboard* area = QGuiApplication::clipboard();
    ASSERT_TRUE(form->OnPaste);
    area->setText(u"um texto qualquer"_s);
    // Returning false tells the form that the frame did not take the paste.
    EXPECT_FALSE(form->OnPaste()) << "text is left to the focused control";
    EXPECT_EQ(anexos->cds->RecordCount(), 0);

    // A list of files.
    auto* dados = new QMimeData;
    // The clipboard carries both a file address and a text here, and the file must win although
    // plain text alone is ignored.
    dados->setUrls({QUrl::fromLocalFile(arquivo(u"planilha.xlsx"_s))});
    dados->setText(u"planilha.xlsx"_s);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    area->setMimeData(dados);
    responderDescricao(u"Anexar Arquivo"_s, u"Planilha"_s);
    EXPECT_TRUE(form->OnPaste());
    ASSERT_EQ(anexos->cds->RecordCount(), 1);
    EXPECT_EQ(analytics.eventos.value(0), u"Arquivo Anexado|Pessoa de Teste|1|Copiar e Colar"_s);

    QImage figura(120, 80, QImage::Format_RGB32);
    figura.fill(Qt::darkCyan);
    area->setImage(figura);
    // Compared before and after the pastes, so files of this pattern that were already in the
    // temporary folder do not matter.
    const auto imagensTemporarias = [] { return QDir::temp().entryList({u"img*.jpg"_s}, QDir::Files); };
    const QStringList antes = imagensTemporarias();

    // Cancelled preview: nothing.
    AoAbrirModal([](QWidget* w) {
        auto* p = qobject_cast<TFormPrevisualizarColagem*>(w);
        ASSERT_NE(p, nullptr);
        p->ActionCancelarExecute();
    });
    // Even a cancelled preview counts as a paste that was handled, so the result is true while the
    // row count stays the same.
    EXPECT_TRUE(form->OnPaste());
    EXPECT_EQ(anexos->cds->RecordCount(), 1);

    // Confirmed: an empty description is refused first, then the picture goes as JPEG and its
    // temporary file is deleted.
    QString recusa;
    AoAbrirModal([&](QWidget* w) {
        auto* p = qobject_cast<TFormPrevisualizarColagem*>(w);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->windowTitle(), u"Pré-visualização"_s);
        // The error of the first OK is copied to recusa while the window is open, and the window
        // must stay open after it. The second OK, with a name typed, then closes it and lets the
        // paste go on.
        erros.clear();
        p->ActionOKExecute();
        recusa = erros.join(u'|');
        EXPECT_TRUE(p->isVisible());
        p->EditNomeArquivo()->setText(u"Print da reserva"_s);
        p->ActionOKExecute();
    });
    EXPECT_TRUE(form->OnPaste());
    EXPECT_EQ(recusa, u"Informe um nome para o arquivo."_s);
    ASSERT_EQ(anexos->cds->RecordCount(), 2);
    EXPECT_EQ(anexos->DESCRICAO->AsString(), u"Print da reserva"_s);
    EXPECT_EQ(anexos->EXTENSAO->AsString(), u".JPG"_s);
    EXPECT_EQ(imagensTemporarias(), antes);
    TAnexoS3Client cliente;
    cliente.Baixar(anexos->OBJETO_ID->AsString(), pasta.filePath(u"colada.jpg"_s));
    // The reader looks at the downloaded file, so the format shows that the picture was really
    // encoded as JPEG, and the size that it was not scaled.
    QImageReader leitor(pasta.filePath(u"colada.jpg"_s));
    EXPECT_EQ(leitor.format(), QByteArray("jpeg"));
    EXPECT_EQ(leitor.size(), QSize(120, 80));
}

TEST_F(FrameAnexoS3Test, TheSelectionDecidesWhichActionsShow)
{
    const QString a = linha(u"A"_s, u".PDF"_s, false), b = linha(u"B"_s, u".TXT"_s, false),
                  c = linha(u"C"_s, u".PDF"_s, true);
    // Without this the deleted row C would not be in the grid, and its cases could not select it.
    frame->CheckMostrarExcluidos->setChecked(true);
    struct Caso
    {
        QStringList selecao;
        bool excluir, restaurar, abrir;
        QAction* botao;
    };
    // One active row allows deleting and opening, two allow deleting but not opening, and a
    // deleted row allows restoring, deleting for good and opening. An active row together with a
    // deleted one allows none of these.
    const Caso casos[] = {
        {{a}, true, false, true, frame->ActionExcluir},
        {{a, b}, true, false, false, frame->ActionExcluir},
        {{c}, false, true, true, frame->ActionExcluirDefinitivamente},
        {{a, c}, false, false, false, nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.selecao.join(u',').toStdString());
        selecionar(k.selecao);
        EXPECT_EQ(frame->ActionExcluir->isVisible(), k.excluir);
        // E-mailing follows the same rule as deleting, deleting for good follows restoring, and
        // saving follows opening, so three flags cover six actions.
        EXPECT_EQ(frame->ActionEnviarEmail->isVisible(), k.excluir);
        EXPECT_EQ(frame->ActionRestaurar->isVisible(), k.restaurar);
        EXPECT_EQ(frame->ActionExcluirDefinitivamente->isVisible(), k.restaurar);
        EXPECT_EQ(frame->ActionAbrir->isEnabled(), k.abrir);
        EXPECT_EQ(frame->ActionSalvarComo->isEnabled(), k.abrir);
        // One button serves both kinds of deletion by changing its default action, and hides when
        // neither applies.
        EXPECT_EQ(frame->ButtonExcluir->isVisible(), k.botao != nullptr);
        if (k.botao) {
            EXPECT_EQ(frame->ButtonExcluir->defaultAction(), k.botao);
        }
    }
}

TEST_F(FrameAnexoS3Test, DeletedRowsHideUntilShownAndThenAreGrey)
{
    const QString a = linha(u"Ativo"_s, u".PDF"_s, false);
    const QString c = linha(u"Excluído"_s, u".PDF"_s, true);
    TGridTableView* view = frame->GridView;
    TGridDataController* dc = view->DataController();
    EXPECT_FALSE(frame->CheckMostrarExcluidos->isChecked());
    // Two rows are in the dataset but the deleted one is filtered out of the view, so the grid
    // counts one.
    EXPECT_EQ(dc->RowCount(), 1);
    frame->CheckMostrarExcluidos->setChecked(true);
    EXPECT_EQ(dc->RowCount(), 2);
    // Goes from key to record to visible row and calls the style event directly. The pointer stays
    // null when the handler leaves the default look. The row must be visible for this to work, so
    // deleted rows are switched on first.
    const auto estilo = [&](const QString& chave) {
        const TGridRowInfo r = dc->Row(dc->GetRowIndexByRecordIndex(dc->FindRecordIndexByKey(chave), false));
        const TGridStyle* s = nullptr;
        view->Styles.OnGetContentStyle(view, r, frame->GridViewDESCRICAO, s);
        return s;
    };
    // Compares addresses: the handler has to hand out the shared grey style itself, not one that
    // looks like it.
    EXPECT_EQ(estilo(c), &TDmRepositorioDx::Instance().cxStyleCinza);
    EXPECT_EQ(estilo(a), nullptr);
    frame->CheckMostrarExcluidos->setChecked(false);
    EXPECT_EQ(dc->RowCount(), 1);
}

TEST_F(FrameAnexoS3Test, DeleteRestoreAndDeleteForGoodAskFirstAndReportWhatTheyDid)
{
    const QString a = linha(u"A"_s, u".PDF"_s, false), b = linha(u"B"_s, u".PDF"_s, false);
    // Rows marked as deleted have to stay in the grid, since the test selects them again to
    // restore them and to delete them for good.
    frame->CheckMostrarExcluidos->setChecked(true);

    // The Delete key on an active row asks; refused, nothing changes.
    selecionar({a});
    // No answer is queued, so the fixture cancels the question and the row must keep its flag.
    QTest::keyClick(frame->Grid->Site(), Qt::Key_Delete);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].contains(u"Confirma a exclusão deste(s) registro(s)?"_s)) << perguntas[0].toStdString();
    // The fields show the current record, so the row is located before its flag is read.
    ASSERT_TRUE(anexos->cds->Locate(u"ANEXO_ID"_s, a));
    EXPECT_FALSE(anexos->EXCLUIDO->AsBoolean());

    respostas = {mrYes};
    selecionar({a, b});
    frame->ActionExcluir->trigger();
    for (const QString& k : {a, b}) {
        ASSERT_TRUE(anexos->cds->Locate(u"ANEXO_ID"_s, k));
        EXPECT_TRUE(anexos->EXCLUIDO->AsBoolean());
    }
    // Two rows deleted together make one event with amount 2, not two events.
    EXPECT_EQ(analytics.eventos.value(0), u"Anexo Excluído|Pessoa de Teste|2|"_s);
    // On a deleted row the key does nothing.
    perguntas.clear();
    selecionar({a});
    QTest::keyClick(frame->Grid->Site(), Qt::Key_Delete);
    EXPECT_TRUE(perguntas.isEmpty());

    perguntas.clear();
    respostas = {mrYes};
    selecionar({a, b});
    frame->ActionRestaurar->trigger();
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].contains(u"Confirma a restauração destes anexos?"_s)) << perguntas[0].toStdString();
    ASSERT_TRUE(anexos->cds->Locate(u"ANEXO_ID"_s, a));
    EXPECT_FALSE(anexos->EXCLUIDO->AsBoolean());
    EXPECT_EQ(analytics.eventos.value(1), u"Anexo Restaurado|Pessoa de Teste|2|"_s);

    // For good: one row leaves the dataset, pending for the owner's save.
    respostas = {mrYes};
    // Deleting for good is offered for rows already marked as deleted, so A goes through the
    // ordinary deletion first.
    selecionar({a});
    frame->ActionExcluir->trigger();
    perguntas.clear();
    // This question has buttons of its own, and its confirming one answers mrOk where the earlier
    // questions take mrYes.
    respostas = {mrOk};
    selecionar({a});
    frame->ActionExcluirDefinitivamente->trigger();
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_EQ(perguntas[0], u"Confirma a exclusão definitiva deste anexo?|Esta operação não poderá ser desfeita.|"
                            "Excluir Definitivamente,Cancelar"_s);
    // The ordinary deletion just sets a flag, but here the record leaves the dataset; B, left
    // unselected, must survive.
    EXPECT_FALSE(anexos->cds->Locate(u"ANEXO_ID"_s, a));
    EXPECT_TRUE(anexos->cds->Locate(u"ANEXO_ID"_s, b));
    EXPECT_EQ(analytics.eventos.last(), u"Anexo Excluído Definitivamente|Pessoa de Teste|1|"_s);
}

TEST_F(FrameAnexoS3Test, PermissionsAreCheckedBeforeAttachingAndDeleting)
{
    frame->PermissaoAdicaoAnexoID = u"{ADICAO}"_s;
    frame->PermissaoExclusaoAnexoID = u"{EXCLUSAO}"_s;
    const int antes = uploads();
    form->OnDropFiles()({arquivo(u"nota.xml"_s)});
    // The fake's message joins the permission and the company by a bar. Nothing follows the bar
    // because these attachments hang on no record with a company.
    EXPECT_EQ(erros, QStringList{u"Sem permissão: {ADICAO}|"_s});
    EXPECT_EQ(anexos->cds->RecordCount(), 0);
    EXPECT_EQ(uploads(), antes);

    // The row is added directly to the dataset, so the missing right to attach does not stop it.
    const QString a = linha(u"A"_s, u".PDF"_s, false);
    erros.clear();
    respostas = {mrYes};
    selecionar({a});
    frame->ActionExcluir->trigger();
    EXPECT_EQ(erros, QStringList{u"Sem permissão: {EXCLUSAO}|"_s});
    EXPECT_FALSE(anexos->EXCLUIDO->AsBoolean());

    // Granting the right in the shared fake is enough for the same drop to pass, so the refusal is
    // not remembered by the frame.
    autorizacao->direitos = {u"{ADICAO}|"_s};
    responderDescricao(u"Anexar Arquivo"_s, u"Nota"_s);
    erros.clear();
    form->OnDropFiles()({arquivo(u"nota.xml"_s)});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // One row came from linha and one from the second drop; the refused drop added none.
    EXPECT_EQ(anexos->cds->RecordCount(), 2);
}

TEST_F(FrameAnexoS3Test, RightsAreCheckedInTheCompanyTheRecordHoldsNow)
{
    // A record with a company, its attachments a detail of it; the user may attach in A only.
    TQueryDataSet registro;
    TField* id = registro.CreateField(u"VENDA_ID"_s, TFieldType::ftString, 36);
    TField* empresa = registro.CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    registro.setPKField(id);
    registro.setEmpresaField(empresa);
    // The dataset is closed to be linked as a detail and opened again once the master has its
    // record. The frame is then given the attachments anew, so that it works with the linked
    // dataset.
    anexos->cds->Close();
    registro.AddDetail(anexos->cds, anexos->VENDA_ID);
    registro.OpenEmpty();
    registro.Append();
    id->setAsString(u"5b0c2f4e-7d1a-4c3b-9e8f-0a1b2c3d4e5f"_s);
    empresa->setAsString(u"A"_s);
    registro.Post();
    anexos->cds->OpenEmpty();
    frame->SetAnexos(anexos.get());
    frame->PermissaoAdicaoAnexoID = u"{ADICAO}"_s;
    // The right is written as permission and company, so it holds for company A and not for B.
    autorizacao->direitos = {u"{ADICAO}|A"_s};

    responderDescricao(u"Anexar Arquivo"_s, u"Contrato"_s);
    form->OnDropFiles()({arquivo(u"contrato.pdf"_s)});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(anexos->cds->RecordCount(), 1);

    // The record moves to company B: the same right is now asked there, and refused.
    registro.Edit();
    empresa->setAsString(u"B"_s);
    registro.Post();
    const int antes = uploads();
    form->OnDropFiles()({arquivo(u"aditivo.pdf"_s)});
    EXPECT_EQ(erros, QStringList{u"Sem permissão: {ADICAO}|B"_s});
    EXPECT_EQ(anexos->cds->RecordCount(), 1);
    EXPECT_EQ(uploads(), antes);
    // Each drop asks once, and the second asks about B. A company remembered from the first drop
    // would give A twice and let the file through.
    EXPECT_EQ(autorizacao->verificacoes, (QStringList{u"{ADICAO}|A"_s, u"{ADICAO}|B"_s}));
    // The master is a local variable and disappears before the fixture's data module, so its
    // detail is closed while both still exist.
    anexos->cds->Close();
}

TEST_F(FrameAnexoS3Test, EmailedAttachmentsLiveInAPrivateFolderUnderSafeNamesAndAreGoneAfterwards)
{
    const QString a = linha(u"Contrato"_s, u".PDF"_s, false, "primeiro");
    // Same description and extension as the first row but other contents, so a clash of names
    // would show as a lost or repeated text.
    const QString b = linha(u"Contrato"_s, u".PDF"_s, false, "segundo");
    const QString c = linha(u"../../segredo"_s, u".TXT"_s, false, "terceiro");
    frame->OnDestinatarioEmail = [] { return QList<TDestinatarioEmail>{{u"Ana Souza"_s, u"ana@exemplo.com.br"_s}}; };
    QStringList anexados, nomes, conteudos, destinatarios;
    QString pastaEmail;
    QFileDevice::Permissions permissoes;
    // The files exist just while the compose form is open, so names, contents and permissions are
    // all collected inside this action and compared later.
    AoAbrirModalDe<TFormEnviarEmail>([&](TFormEnviarEmail& form) {
        TFormEnviarEmail* f = &form;
        anexados = f->Anexos();
        for (const QString& caminho : std::as_const(anexados)) {
            nomes << QFileInfo(caminho).fileName();
            conteudos << QString::fromUtf8(conteudo(caminho));
        }
        pastaEmail = QFileInfo(anexados.value(0)).absolutePath();
        permissoes = QFile::permissions(pastaEmail);
        for (int i = 0; i < f->QuantidadeDestinatarios(); ++i)
            destinatarios << f->EmailDestinatario(i);
        // Whatever the compose form does with them, they go afterwards.
        QFile::remove(anexados.value(0));
        f->close();
    });
    selecionar({a, b, c});
    frame->ActionEnviarEmail->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // The second "Contrato" gets " (2)". In "../../segredo" the slashes become underscores and the
    // leading dots go, leaving "_.._segredo", a plain name inside the folder. Extensions come out
    // in lower case.
    EXPECT_EQ(nomes, (QStringList{u"Contrato.pdf"_s, u"Contrato (2).pdf"_s, u"_.._segredo.txt"_s}));
    EXPECT_EQ(conteudos, (QStringList{u"primeiro"_s, u"segundo"_s, u"terceiro"_s}));
    // The files must have a folder of their own: the frame removes it afterwards, and the
    // temporary folder itself is shared with other programs.
    EXPECT_NE(QDir(pastaEmail).canonicalPath(), QDir::temp().canonicalPath());
    // Masks out the owner's rights, so the comparison is empty only when neither the group nor
    // others can read the folder.
    EXPECT_EQ(permissoes & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(destinatarios, QStringList{u"ana@exemplo.com.br"_s});
    for (const QString& caminho : std::as_const(anexados))
        EXPECT_FALSE(QFile::exists(caminho)) << caminho.toStdString();
    EXPECT_FALSE(QDir(pastaEmail).exists());
    EXPECT_EQ(analytics.eventos, QStringList{u"Anexo Enviado por E-mail|Pessoa de Teste|3|"_s});
}

TEST_F(FrameAnexoS3Test, RenameSaveAsAndOpenWorkOnTheFocusedRow)
{
    const QString a = linha(u"Voucher hotel.pdf"_s, u".PDF"_s, false, "voucher");
    selecionar({a});
    QString proposto;
    responderDescricao(u"Renomear Anexo"_s, u"Voucher do hotel"_s, &proposto);
    frame->ActionRenomear->trigger();
    EXPECT_EQ(proposto, u"Voucher hotel.pdf"_s);
    EXPECT_EQ(anexos->DESCRICAO->AsString(), u"Voucher do hotel"_s);
    EXPECT_EQ(analytics.eventos.value(0), u"Anexo Renomeado|Pessoa de Teste|1|"_s);

    // Saved under the chosen name with the row's extension.
    QString sugerido;
    AoAbrirModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr) << w->metaObject()->className();
        sugerido = d->selectedFiles().value(0);
        // This is the object name of the line edit in Qt's own file dialog, so the test depends on
        // that dialog being used instead of the platform's.
        auto* nome = d->findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(nome, nullptr);
        nome->setText(pasta.filePath(u"copia.txt"_s));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object,
        // directly and not queued.
        QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
    });
    frame->ActionSalvarComo->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_TRUE(sugerido.endsWith(u"Voucher do hotel"_s)) << sugerido.toStdString();
    // The typed name was copia.txt, but the row's extension replaces the typed one, and in the
    // case stored in the row: copia.PDF.
    EXPECT_EQ(conteudo(pasta.filePath(u"copia.PDF"_s)), QByteArray("voucher")) << QDir(pasta.path()).entryList().join(u' ').toStdString();

    // Opened by the desktop from a temporary "Anexo…" file with the row's extension.
    const QString registro = pasta.filePath(u"aberto.txt"_s);
    // Written aside and renamed: the file appears whole, never empty while the shell writes it.
    const QString abridor = arquivo(u"abridor.sh"_s, "#!/bin/sh\necho \"$1\" > \"" + registro.toUtf8() + ".tmp\" && mv \"" +
                                                         registro.toUtf8() + ".tmp\" \"" + registro.toUtf8() + "\"\n");
    // The script must be executable, as it is started in place of the desktop's opener. It writes
    // down the path it was given.
    QFile::setPermissions(abridor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString anterior = TShellUtils::Opener();
    TShellUtils::SetOpener(abridor);
    frame->ActionAbrir->trigger();
    // Put back right after the trigger, before the assertions, because the opener is shared by the
    // whole process.
    TShellUtils::SetOpener(anterior);
    QElapsedTimer t;
    t.start();
    // The opener runs as a separate process and may finish after the action returns, so the test
    // waits up to 10 seconds for its record to appear.
    while (!QFile::exists(registro) && t.elapsed() < 10000)
        QTest::qWait(20);
    // echo ends the path with a line break, which has to go before the path can be used.
    const QString aberto = QString::fromUtf8(conteudo(registro)).trimmed();
    EXPECT_TRUE(QFileInfo(aberto).fileName().startsWith(u"Anexo"_s)) << aberto.toStdString();
    EXPECT_TRUE(aberto.endsWith(u".pdf"_s)) << aberto.toStdString();
    EXPECT_EQ(conteudo(aberto), QByteArray("voucher"));
    // The opened copy is still there after the action, since another program may be reading it, so
    // the test deletes it itself.
    QFile::remove(aberto);
}

// ---- the pieces behind the frame ------------------------------------------------------------------------

TEST(FrameAnexoS3Partes, SafeDownloadNamesStayInTheirFolderAndNeverRepeat)
{
    // The set carries the names already given from one case to the next, so the order of the table
    // matters: the second case gets its number because of the first.
    QSet<QString> usados;
    struct Caso
    {
        QString descricao, extensao, nome;
    };
    // "contrato.pdf" clashes with "Contrato.pdf" though the case differs, and its extension is not
    // doubled. A description of nothing but dots leaves no name and becomes "Anexo". "XLSX"
    // without a dot gets one, and the last case is cut to TamanhoMaximo characters before the
    // extension is added.
    const Caso casos[] = {
        {u"Contrato"_s, u".PDF"_s, u"Contrato.pdf"_s},
        {u"contrato.pdf"_s, u".PDF"_s, u"contrato (2).pdf"_s},
        {u"../../etc/passwd"_s, u".TXT"_s, u"_.._etc_passwd.txt"_s},
        {u".."_s, u".TXT"_s, u"Anexo.txt"_s},
        {u"a\\b:c*d?e\"f<g>h|i"_s, u".DOC"_s, u"a_b_c_d_e_f_g_h_i.doc"_s},
        {u"  relatório final.  "_s, u"XLSX"_s, u"relatório final.xlsx"_s},
        {u"sem extensão"_s, QString(), u"sem extensão"_s},
        {QString(200, u'x'), u".PDF"_s, QString(TNomeArquivoAnexo::TamanhoMaximo, u'x') + u".pdf"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TNomeArquivoAnexo::Gerar(c.descricao, c.extensao, usados), c.nome) << c.descricao.toStdString();
}

TEST(FrameAnexoS3Partes, FileTypesAreSortedUpperCaseWithNamesAndIconsAlongside)
{
    TFileAssociationDetails tipos;
    // A file contributes its extension in upper case. The two spellings of PDF count as one and
    // LEIAME, having no extension, adds none, so five calls leave three entries.
    tipos.AddFile(u"/tmp/foto.jpg"_s);
    tipos.AddExtension(u"pdf"_s);
    tipos.AddExtension(u".PDF"_s);
    tipos.AddFile(u"LEIAME"_s);
    tipos.AddExtension(u".zzqx"_s);
    EXPECT_EQ(tipos.Extensions(), (QStringList{u".JPG"_s, u".PDF"_s, u".ZZQX"_s}));
    // Descriptions and images are filled by this call, in the order of the sorted extensions, so
    // index 1 is PDF and index 2 the unknown type.
    tipos.GetFileIconsAndDescriptions();
    ASSERT_EQ(tipos.Descriptions().size(), 3);
    ASSERT_EQ(tipos.Images().size(), 3);
    EXPECT_TRUE(tipos.Descriptions()[1].contains(u"PDF"_s)) << tipos.Descriptions()[1].toStdString();
    // An extension with no known type still gets a readable name, built from the extension without
    // its dot.
    EXPECT_EQ(tipos.Descriptions()[2], u"Arquivo ZZQX"_s);
    for (const QIcon& i : tipos.Images())
        EXPECT_FALSE(i.isNull());
    tipos.Clear();
    EXPECT_TRUE(tipos.Extensions().isEmpty());
}

TEST(FrameAnexoS3Partes, ThePreviewSizesItselfToThePictureWithinItsLimits)
{
    struct Caso
    {
        QSize figura, janela;
    };
    // The middle case shows the margins: 500 by 300 gives a window 60 wider and 150 taller. By the
    // same sum 100 by 100 would need 160 by 250 and is raised to 360 by 310, while 2000 by 1500 is
    // held at 800 by 600.
    const Caso casos[] = {{{100, 100}, {360, 310}}, {{500, 300}, {560, 450}}, {{2000, 1500}, {800, 600}}};
    for (const Caso& c : casos) {
        // A new form for each case, so the size left by one picture cannot influence the next.
        TFormPrevisualizarColagem p;
        QImage figura(c.figura, QImage::Format_RGB32);
        figura.fill(Qt::white);
        p.SetImagem(figura);
        EXPECT_EQ(p.size(), c.janela) << c.figura.width();
    }
}

} // namespace
