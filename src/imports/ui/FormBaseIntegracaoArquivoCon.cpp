/*
 * Lets the user pick or drop files and query the sales in them. Both routes replace the list
 * FArquivos and trigger ActionConsultar; Consultar reads that list and hands each path to a
 * callback. The callbacks have to be assigned before the screen shows, since DoAfterShow asserts
 * two of them. The previous-sales button takes a separate route that switches input validation off
 * and goes on to OK.
 */
#include "imports/ui/FormBaseIntegracaoArquivoCon.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "shell/AsyncAPIRESTClient.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;

TFormBaseIntegracaoArquivoCon::TFormBaseIntegracaoArquivoCon(QWidget* parent) : TFormBaseIntegracaoVendaCon(parent)
{
    setObjectName(u"FormBaseIntegracaoArquivoCon"_s);
    setWindowTitle(u"Consultar vendas"_s);
    setAcceptDrops(true);
    QWidget* area = TabDetalhes();
    FButtonSelecionarArquivo = new QPushButton(u"Selecionar arquivo"_s, area);
    FButtonSelecionarArquivo->setObjectName(u"ButtonSelecionarArquivo"_s);
    // Push buttons in a dialog are auto-default in Qt, so without this Enter could press the
    // button and open the file dialog.
    FButtonSelecionarArquivo->setAutoDefault(false);
    FLabelArraste = new QLabel(u"Ou arraste o arquivo para esta janela."_s, area);
    FLabelArraste->setObjectName(u"LabelArraste"_s);
    FButtonVendasAnteriores = new QPushButton(u"Vendas anteriores"_s, area);
    FButtonVendasAnteriores->setObjectName(u"ButtonVendasAnteriores"_s);
    FButtonVendasAnteriores->setAutoDefault(false);
    auto* linha = new QHBoxLayout;
    linha->addWidget(FButtonSelecionarArquivo);
    linha->addWidget(FLabelArraste, 1);
    linha->addWidget(FButtonVendasAnteriores);
    LayoutDetalhes()->insertRow(0, linha);
    connect(FButtonSelecionarArquivo, &QPushButton::clicked, this, [this] { ButtonSelecionarArquivoClick(); });
    connect(FButtonVendasAnteriores, &QPushButton::clicked, this, [this] { ActionVendasAnterioresExecute(); });
    EscolherArquivo = [](QWidget* Dono) {
        return QFileDialog::getOpenFileName(Dono, QString(), QString(), FiltroArquivo);
    };
}

TFormBaseIntegracaoArquivoCon::~TFormBaseIntegracaoArquivoCon() = default;

void TFormBaseIntegracaoArquivoCon::DoAfterShow()
{
    TFormBaseIntegracaoVendaCon::DoAfterShow();
    // FOnConsultarVendasSemFiltro is not asserted because it is optional: Consultar tests it
    // before the call.
    DBHELPERS_ASSERT(bool(FOnConsultarVendasPorArquivo), u"A consulta por arquivo não foi informada."_s);
    DBHELPERS_ASSERT(bool(FOnConsultarVendasAnteriores), u"A consulta das vendas anteriores não foi informada."_s);
    LabelMensagemPersonalizada()->setVisible(false);
    LabelConferencia()->setVisible(false);
    FButtonSelecionarArquivo->setMinimumWidth(FButtonSelecionarArquivo->sizeHint().width());
    // Lets pending layout and paint events run, so the window is drawn before the query below
    // starts.
    QApplication::processEvents();
    ActionConsultar()->trigger();
}

void TFormBaseIntegracaoArquivoCon::ValidarEntradas()
{
    if (FValidarEntradas)
        TFormBaseIntegracaoVendaCon::ValidarEntradas();
}

void TFormBaseIntegracaoArquivoCon::Consultar()
{
    // The early return also skips ValidarResultado, so a query without files does not go through
    // the check for an empty result.
    if (FArquivos.isEmpty()) {
        if (FOnConsultarVendasSemFiltro)
            FOnConsultarVendasSemFiltro();
        return;
    }
    try {
        // The result is checked once, after the last file. An EAsyncProcessError from one file
        // ends the loop, so with three files and a failure in the second, the third is not
        // queried.
        for (const QString& arquivo : std::as_const(FArquivos))
            FOnConsultarVendasPorArquivo(arquivo);
        ValidarResultado(MensagemNenhumaVenda);
    } catch (const EAsyncProcessError& e) {
        TMensagem::Alerta(QString(), e.message().isEmpty() ? MensagemNenhumaVenda : e.message(), e.Erro());
    }
}

void TFormBaseIntegracaoArquivoCon::SoltarArquivos(const QList<QUrl>& Urls)
{
    QStringList arquivos;
    for (const QUrl& url : Urls)
        if (url.isLocalFile())
            arquivos << url.toLocalFile();
    // A drop holding just web links leaves the earlier list alone and starts no query; one link
    // dropped with two local files gives a list of two paths.
    if (arquivos.isEmpty())
        return;
    FArquivos = arquivos;
    ActionConsultar()->trigger();
}

void TFormBaseIntegracaoArquivoCon::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if the drag was accepted here. Any URL is accepted at this point;
    // SoltarArquivos filters out those that are not local.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormBaseIntegracaoArquivoCon::dropEvent(QDropEvent* event)
{
    SoltarArquivos(event->mimeData()->urls());
    event->acceptProposedAction();
}

void TFormBaseIntegracaoArquivoCon::ButtonSelecionarArquivoClick()
{
    const QString arquivo = EscolherArquivo ? EscolherArquivo(this) : QString();
    // A cancelled dialog gives an empty path, which keeps the previous list.
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    FArquivos = QStringList{arquivo};
    ActionConsultar()->trigger();
}

void TFormBaseIntegracaoArquivoCon::ActionVendasAnterioresExecute()
{
    if (!FOnConsultarVendasAnteriores || !FOnConsultarVendasAnteriores())
        return;
    // Has to be cleared before OK runs, because ValidarEntradas reads it to decide whether the
    // inherited checks apply.
    FValidarEntradas = false;
    ActionOKExecute();
}
