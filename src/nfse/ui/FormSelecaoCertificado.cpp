/*
 * Shows the certificates of a repository and gives back the file of the chosen one. Atualizar()
 * fills FCertificados and the rows of the list in the same order, and Escolhido() turns the
 * current row into a file through that shared index. Importar() and Remover() change the
 * repository first and then rebuild the list from it. RegistrarSelecaoCertificado() must have run
 * before the web-service code can use this dialog as its chooser.
 */
#include "nfse/ui/FormSelecaoCertificado.h"

#include "data/AppRegistry.h"
#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "nfse/WebServiceUtils.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// "CN=Agência Central:11222333000181,O=..." shows as its common name; other names as they are.
QString nomeComum(const QString& nome)
{
    // Returns the first comma-separated part that starts with "CN=", without those three
    // characters: "O=Loja, CN=Filial:123" gives "Filial:123". The test is case-sensitive, and the
    // trim allows for the blank after a comma.
    for (const QString& parte : nome.split(u','))
        if (parte.trimmed().startsWith(u"CN="_s))
            return parte.trimmed().mid(3);
    return nome;
}

} // namespace

TFormSelecaoCertificado::TFormSelecaoCertificado(std::shared_ptr<TRepositorioCertificados> Repositorio, QWidget* parent)
    : TFormBaseDialog(parent), FRepositorio(std::move(Repositorio))
{
    setWindowTitle(u"Certificado(s) Digital(is) disponível(is)"_s);
    auto* texto = new QLabel(u"Selecione o Certificado Digital para uso no aplicativo"_s, TabDetalhes());
    FLista = new QTreeWidget(TabDetalhes());
    FLista->setRootIsDecorated(false);
    FLista->setUniformRowHeights(true);
    FLista->setAllColumnsShowFocus(true);
    FLista->setHeaderLabels({u"Emitido para"_s, u"Emitido por"_s, u"Válido até"_s, u"Série"_s});
    FLista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    texto->setBuddy(FLista);
    LayoutDetalhes()->addRow(texto);
    LayoutDetalhes()->addRow(FLista);
    FButtonImportar = new QPushButton(u"&Importar..."_s, this);
    FButtonRemover = new QPushButton(u"&Remover"_s, this);
    // Positions 0 and 1 put the two buttons ahead of whatever the base dialog already has in this
    // layout.
    LayoutGroupBotoes()->insertWidget(0, FButtonImportar);
    LayoutGroupBotoes()->insertWidget(1, FButtonRemover);
    connect(FButtonImportar, &QPushButton::clicked, this, [this] { Importar(); });
    connect(FButtonRemover, &QPushButton::clicked, this, [this] { Remover(); });
    // A double click takes the same path as the OK button instead of closing the dialog by itself.
    connect(FLista, &QTreeWidget::itemDoubleClicked, this, [this] { ActionOKExecute(); });
    connect(FLista, &QTreeWidget::currentItemChanged, this, [this] { FButtonRemover->setEnabled(FLista->currentItem()); });
    setTabOrder(FLista, FButtonImportar);
    setTabOrder(FButtonImportar, FButtonRemover);
    resize(640, 320);

    // These three defaults can be replaced after construction, which lets import and removal run
    // without opening windows. A cancelled file dialog gives an empty name, which Importar() takes
    // as giving up.
    OnSolicitarArquivo = [this] {
        return QFileDialog::getOpenFileName(this, u"Importar certificado digital"_s, QString(),
                                            u"Certificados PKCS#12 (*.pfx *.p12)"_s);
    };
    // The result tells a cancel from an empty password: ok is false only on cancel, so a
    // certificate without a password can still go on to the import.
    OnSolicitarSenha = [this](QString& senha) {
        bool ok = false;
        senha = QInputDialog::getText(this, u"Importar certificado digital"_s, u"&Senha do certificado:"_s,
                                      QLineEdit::Password, QString(), &ok);
        return ok;
    };
    OnConfirmarRemocao = [](const TCertificadoInfo& c) {
        return Confirmar(u"Remover o certificado digital de %1?"_s.arg(c.Assunto));
    };
    Atualizar();
}

void TFormSelecaoCertificado::Atualizar()
{
    // Read before FCertificados is replaced, while rows and list still match. The choice is kept
    // by file because indexes move: if B is current at row 1 and an import puts a new certificate
    // ahead of it, B becomes current again at row 2.
    const QString atual = Escolhido();
    FCertificados = FRepositorio->Listar();
    FLista->clear();
    for (const TCertificadoInfo& c : std::as_const(FCertificados)) {
        // Passing FLista as parent appends the row and makes the list its owner. Row i must stay
        // the row of FCertificados[i], so sorting the widget alone would make Escolhido() return
        // the wrong file.
        auto* item = new QTreeWidgetItem(
            FLista, {nomeComum(c.Assunto), nomeComum(c.Emissor), c.ValidoAte.toLocalTime().toString(u"dd/MM/yyyy"_s), c.Serie});
        if (c.Arquivo == atual)
            FLista->setCurrentItem(item);
    }
    // Covers the first filling and a choice that has just been removed. An empty repository leaves
    // no current row.
    if (!FLista->currentItem() && FLista->topLevelItemCount() > 0)
        FLista->setCurrentItem(FLista->topLevelItem(0));
    // Set here too, because a list that was empty and stays empty sends no currentItemChanged.
    FButtonRemover->setEnabled(FLista->currentItem());
}

QString TFormSelecaoCertificado::Escolhido() const
{
    // With no current row the index is -1 and the result is an empty string, which the callers
    // read as "nothing chosen".
    const int i = FLista->currentItem() ? FLista->indexOfTopLevelItem(FLista->currentItem()) : -1;
    return i >= 0 && i < FCertificados.size() ? FCertificados[i].Arquivo : QString();
}

void TFormSelecaoCertificado::Importar()
{
    const QString arquivo = OnSolicitarArquivo();
    if (arquivo.isEmpty())
        return;
    QString senha;
    if (!OnSolicitarSenha(senha))
        return;
    try {
        // A validation error thrown here skips the refresh, so the list and the choice stay as
        // they were; other exceptions pass on to the caller.
        const TCertificadoInfo info = FRepositorio->Importar(arquivo, senha);
        Atualizar();
        // Atualizar() has restored the earlier choice, so the new certificate is looked up by its
        // file and made current instead.
        for (int i = 0; i < FCertificados.size(); ++i)
            if (FCertificados[i].Arquivo == info.Arquivo)
                FLista->setCurrentItem(FLista->topLevelItem(i));
    } catch (const EValidationError& e) {
        TMensagem::Erro(e.message());
    }
}

void TFormSelecaoCertificado::Remover()
{
    const QString arquivo = Escolhido();
    if (arquivo.isEmpty())
        return;
    // The loop finds the whole record, which the confirmation needs. The return after Atualizar()
    // is essential: that call replaces the list being walked, and both the iterators and c would
    // dangle. A refusal changes nothing.
    for (const TCertificadoInfo& c : std::as_const(FCertificados))
        if (c.Arquivo == arquivo && OnConfirmarRemocao(c)) {
            FRepositorio->Remover(arquivo);
            Atualizar();
            return;
        }
}

void TFormSelecaoCertificado::ValidarEntradas()
{
    if (Escolhido().isEmpty())
        throw EValidationError(u"Selecione um certificado digital."_s, FLista);
}

QString TFormSelecaoCertificado::Escolher(std::shared_ptr<TRepositorioCertificados> Repositorio)
{
    TFormSelecaoCertificado dialogo(std::move(Repositorio));
    // The first row is current by default, so only the result of exec() can tell a cancel from a
    // choice.
    return dialogo.exec() == QDialog::Accepted ? dialogo.Escolhido() : QString();
}

TFormSelecaoCertificado::TFormSelecaoCertificado(QWidget* parent)
    : TFormSelecaoCertificado(TWebServiceUtils::Repositorio(), parent)
{
}

void RegistrarSelecaoCertificado()
{
    // The check keeps a second call from registering the class twice; such a call just sets the
    // chooser again.
    if (!TAppRegistry::Instance().FindClass(TFormSelecaoCertificado::staticMetaObject))
        TAppRegistry::Instance().AddClass(TFormSelecaoCertificado::staticMetaObject);
    TWebServiceUtils::DefinirEscolhaCertificado([](const QList<TCertificadoInfo>&) {
        QString escolhido;
        // Capturing escolhido by reference works because the blocking connection holds the worker
        // until the dialog has closed. On the application's own thread that connection would
        // deadlock, hence the direct call there. The certificates passed to the chooser go unused,
        // as the dialog lists the repository itself.
        const auto escolher = [&escolhido] { escolhido = TFormSelecaoCertificado::Escolher(TWebServiceUtils::Repositorio()); };
        // A server's request may arrive on the worker of the wait dialog; windows live on theirs.
        if (qApp && QThread::currentThread() != qApp->thread())
            QMetaObject::invokeMethod(qApp, escolher, Qt::BlockingQueuedConnection);
        else
            escolher();
        return escolhido;
    });
}
