/*
 * Shows an already prepared report in a window and wires the toolbar that moves through it,
 * searches, prints and exports it. The report is held by reference and not owned, so it must
 * outlive the window. The page view holds the current page: moves are requested from it, and
 * atualizar copies the outcome to the spin box and the status line. Page setup alters the report's
 * own pages, prepares it again and hands the result back to the view. Exports and printing started
 * from the toolbar run inside comMensagem.
 */
#include "reports/ui/FormPreviewRelatorio.h"

#include "data/FileUtils.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/Mensagem.h"
#include "platform/Exception.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioExportacaoHTML.h"
#include "platform/RelatorioExportacaoImagem.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "platform/RelatorioExportacaoTexto.h"
#include "reports/CustomReportData.h"
#include "reports/ExportacoesRelatorio.h"
#include "reports/ui/SaidaRelatorioTela.h"
#include "reports/ui/VisaoPaginasRelatorio.h"

#include <QComboBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Errors of an export reach the user as a message, not as an exception out of a button.
void comMensagem(QWidget* pai, const std::function<void()>& f)
{
    // Catches Exception and the types derived from it; anything else still leaves the function.
    try {
        f();
    } catch (const Exception& e) {
        Q_UNUSED(pai)
        TMensagem::Erro(e.message());
    }
}

} // namespace

TFormPreviewRelatorio::TFormPreviewRelatorio(TRelatorio& relatorio, TCustomDmReport* modulo, QWidget* parent)
    : QDialog(parent), m_relatorio(relatorio), m_modulo(modulo)
{
    setWindowTitle(relatorio.Nome.isEmpty() ? u"Visualização"_s : u"Visualização - %1"_s.arg(relatorio.Nome));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 760);
    // A default the owner may replace after construction, for a report that needs more than
    // Preparar to be built again.
    Repreparar = [this] { m_relatorio.Preparar(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_barra = new QToolBar(this);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(m_barra);
    m_visao = new TVisaoPaginasRelatorio(this);
    layout->addWidget(m_visao, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(true);
    m_status = new QLabel(status);
    status->addWidget(m_status);
    layout->addWidget(status);

    QAction* imprimir = m_barra->addAction(TAppImages::Icone(u"document-print"_s), u"&Imprimir"_s, this,
                                           &TFormPreviewRelatorio::imprimir);
    imprimir->setShortcut(QKeySequence::Print);

    auto* exportar = new QToolButton(m_barra);
    exportar->setText(u"&Exportar"_s);
    exportar->setIcon(TAppImages::Icone(u"document-save-as"_s));
    exportar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportar->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportar);
    menu->addAction(u"Arquivo PDF..."_s, this, [this] {
        // The suggested name is the module's PDF name, then the report's name, then "Relatorio";
        // the extension is added to whichever is used.
        const QString nome = m_modulo && !m_modulo->NomeArquivoPDF().isEmpty() ? m_modulo->NomeArquivoPDF()
                                                                                : m_relatorio.Nome;
        exportarComDialogo(u"Arquivos PDF (*.pdf)"_s, (nome.isEmpty() ? u"Relatorio"_s : nome) + u".pdf"_s,
                           [this](const QString& a) { ExportarPDF(a); });
    });
    menu->addAction(u"Texto..."_s, this, [this] {
        exportarComDialogo(u"Arquivos de texto (*.txt)"_s, u"Anexo.txt"_s, [this](const QString& a) { ExportarTexto(a); });
    });
    menu->addAction(u"Página HTML..."_s, this, [this] {
        exportarComDialogo(u"Páginas HTML (*.html)"_s, u"Anexo.html"_s, [this](const QString& a) { ExportarHTML(a); });
    });
    menu->addAction(u"Imagem JPEG..."_s, this, [this] {
        exportarComDialogo(u"Imagens JPEG (*.jpg)"_s, u"Anexo.jpg"_s, [this](const QString& a) { ExportarJPEG(a); });
    });
    menu->addAction(u"Impressora matricial..."_s, this, &TFormPreviewRelatorio::imprimirMatricial);
    // Registered exports work on the module, so without one they are left out. The list is read
    // while the window is built; an export registered later does not appear in this menu.
    if (m_modulo && !TExportacoesRelatorio::Registradas().empty()) {
        menu->addSeparator();
        for (const auto& e : TExportacoesRelatorio::Registradas()) {
            // The menu action runs long after this loop, so it keeps its own copy of the function.
            auto executar = e.Executar;
            menu->addAction(e.Legenda, this, [this, executar] { comMensagem(this, [&] { executar(*m_modulo, this); }); });
        }
    }
    exportar->setMenu(menu);
    m_barra->addWidget(exportar);
    m_barra->addAction(TAppImages::Icone(u"document-page-setup"_s), u"Configurar &página"_s, this,
                       &TFormPreviewRelatorio::configurarPagina);
    m_barra->addSeparator();

    m_zoom = new QComboBox(m_barra);
    m_zoom->setEditable(true);
    m_zoom->setToolTip(u"Zoom"_s);
    m_zoom->addItems({u"Largura da página"_s, u"Página inteira"_s, u"50%"_s, u"75%"_s, u"100%"_s, u"150%"_s, u"200%"_s});
    m_zoom->setCurrentText(u"100%"_s);
    m_barra->addWidget(m_zoom);
    // textActivated answers the user's choice and not setCurrentText, so setZoom can write the box
    // without starting another zoom change.
    connect(m_zoom, &QComboBox::textActivated, this, [this] { atualizarZoom(); });
    m_barra->addSeparator();

    m_barra->addAction(TAppImages::Icone(u"go-first"_s), u"Primeira"_s, this, [this] { IrParaPagina(0); });
    m_barra->addAction(TAppImages::Icone(u"go-previous"_s), u"Anterior"_s, this, [this] { IrParaPagina(Pagina() - 1); });
    m_pagina = new QSpinBox(m_barra);
    m_pagina->setMinimum(1);
    m_pagina->setToolTip(u"Página"_s);
    m_barra->addWidget(m_pagina);
    m_total = new QLabel(m_barra);
    m_barra->addWidget(m_total);
    // The box counts pages from 1 and the view from 0: typing 3 goes to page 2. editingFinished
    // comes with Enter or loss of focus, so the view does not jump at each digit typed.
    connect(m_pagina, &QSpinBox::editingFinished, this, [this] { IrParaPagina(m_pagina->value() - 1); });
    m_barra->addAction(TAppImages::Icone(u"go-next"_s), u"Próxima"_s, this, [this] { IrParaPagina(Pagina() + 1); });
    m_barra->addAction(TAppImages::Icone(u"go-last"_s), u"Última"_s, this, [this] { IrParaPagina(Paginas() - 1); });
    m_barra->addSeparator();

    m_localizar = new QLineEdit(m_barra);
    m_localizar->setPlaceholderText(u"Localizar"_s);
    m_localizar->setClearButtonEnabled(true);
    m_localizar->setMaximumWidth(180);
    m_barra->addWidget(m_localizar);
    QAction* proximo = m_barra->addAction(TAppImages::Icone(u"edit-find"_s), u"&Localizar"_s, this, [this] {
        // A failed search does not call atualizar, so this message stays until the status line is
        // next refreshed.
        if (!m_localizar->text().isEmpty() && !Localizar(m_localizar->text()))
            m_status->setText(u"Texto \"%1\" não encontrado."_s.arg(m_localizar->text()));
    });
    proximo->setShortcut(QKeySequence::FindNext);
    // Enter in the box triggers the same action as the find-next shortcut, so pressing it
    // repeatedly steps through the matches.
    connect(m_localizar, &QLineEdit::returnPressed, proximo, &QAction::trigger);
    // This action has no button; adding it to the window is what makes its shortcut work.
    auto* localizarAtalho = new QAction(this);
    localizarAtalho->setShortcut(QKeySequence::Find);
    connect(localizarAtalho, &QAction::triggered, m_localizar, [this] { m_localizar->setFocus(); m_localizar->selectAll(); });
    addAction(localizarAtalho);
    m_barra->addSeparator();
    m_barra->addAction(TAppImages::Icone(u"window-close"_s), u"&Fechar"_s, this, &QDialog::accept);

    connect(m_visao, &TVisaoPaginasRelatorio::PaginaAlterada, this, [this](int) { atualizar(); });
    // The view works from the report's own prepared pages, so it must be given them again whenever
    // the report is prepared anew.
    m_visao->setPreparado(&m_relatorio.Preparado());
    atualizar();
}

TFormPreviewRelatorio::~TFormPreviewRelatorio() = default;

// A negative current page in the view is reported as page 0.
int TFormPreviewRelatorio::Pagina() const { return std::max(0, m_visao->PaginaAtual()); }
int TFormPreviewRelatorio::Paginas() const { return m_relatorio.Preparado().Count(); }
double TFormPreviewRelatorio::Zoom() const { return m_visao->Zoom(); }

void TFormPreviewRelatorio::setZoom(double zoom)
{
    m_visao->setZoom(zoom);
    // Keeps the box in step with a zoom set from code: 1.25 is shown as "125%".
    m_zoom->setCurrentText(u"%1%"_s.arg(qRound(zoom * 100)));
}

void TFormPreviewRelatorio::IrParaPagina(int pagina)
{
    // The page is zero-based and passed on unclamped: "Anterior" on the first page sends -1. The
    // controls are then filled from the page the view reports, not from the one requested.
    m_visao->IrParaPagina(pagina);
    atualizar();
}

QString TFormPreviewRelatorio::TextoStatus() const { return m_status->text(); }

void TFormPreviewRelatorio::atualizar()
{
    const int n = Paginas();
    // The maximum is set before the value because a spin box clamps to its range: with a maximum
    // still at 3, page 5 would show as 3. An empty report keeps the range 1 to 1.
    m_pagina->setMaximum(std::max(1, n));
    m_pagina->setValue(Pagina() + 1);
    m_total->setText(u" de %1 "_s.arg(n));
    m_status->setText(n == 0 ? u"O relatório não tem páginas."_s : u"Página %1 de %2"_s.arg(Pagina() + 1).arg(n));
}

// Applies the zoom box. The two fit entries are matched by their text, so those strings must stay
// equal to the items added in the constructor.
void TFormPreviewRelatorio::atualizarZoom()
{
    const QString t = m_zoom->currentText();
    if (t == u"Largura da página"_s)
        m_visao->setZoom(m_visao->ZoomLarguraPagina());
    else if (t == u"Página inteira"_s)
        m_visao->setZoom(m_visao->ZoomPaginaInteira());
    else {
        bool ok = false;
        // "75%" becomes 75 and then a zoom of 0.75. Text that is not a number, zero and negative
        // values leave the zoom as it was.
        const double v = QString(t).remove(u'%').trimmed().toDouble(&ok);
        if (ok && v > 0)
            m_visao->setZoom(v / 100);
    }
    atualizar();
}

// Steps through the matches by ordinal number. Each call counts the matches again from the first
// page and stops at the first one beyond m_ultimaBusca, so several matches on one page are visited
// in turn and the page on screen does not affect where the search resumes.
bool TFormPreviewRelatorio::Localizar(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    // Shows in the box a text that was passed in from code.
    if (m_localizar->text() != texto)
        m_localizar->setText(texto);
    const TRelatorioPreparado& prep = m_relatorio.Preparado();
    // A different text starts again from the first match. This comparison is case-sensitive, so
    // changing just the case restarts the search too.
    if (texto != m_textoBusca) {
        m_textoBusca = texto;
        m_ultimaBusca = -1;
    }
    // Every match in drawing order, page by page; the search goes on after the last one found.
    int indice = 0;
    for (int p = 0; p < prep.Count(); ++p)
        for (const TRelatorioOperacao& op : prep.Pagina(p).Operacoes) {
            // Operations not meant for the screen are skipped, since the user could not see a
            // match in them.
            if (op.tipo != TRelatorioOperacao::Tipo::Texto || !op.Visivel(TRelatorioDestino::Tela))
                continue;
            // Lines are joined with a space so that a phrase wrapped across two lines is found:
            // "nota" above "fiscal" matches "nota fiscal".
            if (!op.Linhas.join(u' ').contains(texto, Qt::CaseInsensitive))
                continue;
            // With m_ultimaBusca at 0, match 0 is skipped and leaves indice at 1; match 1 passes
            // the test, raises indice to 2 and is stored as 1.
            if (indice++ <= m_ultimaBusca)
                continue;
            m_ultimaBusca = indice - 1;
            m_visao->IrParaPagina(p);
            m_visao->Destacar(p, op.Retangulo);
            atualizar();
            return true;
        }
    // No match is left: the highlight is cleared, and the next call with the same text begins
    // again at the first match.
    m_ultimaBusca = -1;
    m_visao->Destacar(-1, QRectF());
    return false;
}

// Like the other export methods, lets exceptions through to a direct caller; the menu reaches it
// through exportarComDialogo, which turns them into messages.
void TFormPreviewRelatorio::ExportarPDF(const QString& arquivo)
{
    TRelatorioExportacaoPDF::Exportar(m_relatorio.Preparado(), arquivo, m_relatorio.Nome);
}

void TFormPreviewRelatorio::ExportarTexto(const QString& arquivo)
{
    TRelatorioExportacaoTexto::Exportar(m_relatorio.Preparado(), arquivo);
}

void TFormPreviewRelatorio::ExportarHTML(const QString& arquivo)
{
    TRelatorioExportacaoHTML::Exportar(m_relatorio.Preparado(), arquivo, m_relatorio.Nome);
}

QStringList TFormPreviewRelatorio::ExportarJPEG(const QString& arquivo)
{
    return TRelatorioExportacaoImagem::ExportarJPEG(m_relatorio.Preparado(), arquivo);
}

void TFormPreviewRelatorio::exportarComDialogo(const QString& filtro, const QString& nome,
                                               const std::function<void(const QString&)>& f)
{
    const QString pasta = TFileUtils::PastaDocumentos();
    const QString arquivo = QFileDialog::getSaveFileName(this, u"Exportar"_s, pasta + u'/' + nome, filtro);
    // An empty name means the user cancelled the file dialog.
    if (arquivo.isEmpty())
        return;
    comMensagem(this, [&] { f(arquivo); });
}

void TFormPreviewRelatorio::imprimir()
{
    comMensagem(this, [this] {
        TRelatorio::TOpcoesImpressao antes = m_relatorio.OpcoesImpressao;
        // The toolbar button asks for the dialog whatever the report's own options say.
        m_relatorio.OpcoesImpressao.MostrarDialogo = true;
        TSaidaRelatorioTela::ImprimirComDialogo(m_relatorio, this);
        m_relatorio.OpcoesImpressao = antes;
    });
}

void TFormPreviewRelatorio::imprimirMatricial()
{
    QPrinter impressora;
    impressora.setDocName(m_relatorio.Nome);
    QPrintDialog dialogo(&impressora, this);
    dialogo.setWindowTitle(u"Impressora matricial"_s);
    // The report is turned into text after the user confirms, so cancelling costs no conversion.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    comMensagem(this, [&] {
        TSaidaRelatorioTela::ImprimirTexto(impressora, TRelatorioExportacaoTexto::Texto(m_relatorio.Preparado()));
    });
}

void TFormPreviewRelatorio::configurarPagina()
{
    if (m_relatorio.Paginas.empty())
        return;
    // The first page supplies the values the dialog opens with, although the result is applied to
    // more pages than this one.
    const TRelatorioPagina& p = *m_relatorio.Paginas.front();
    QPrinter impressora;
    const bool paisagem = p.Orientacao() == QPageLayout::Landscape;
    // QPageSize expects portrait dimensions, with the orientation given separately. A landscape
    // page of 297 x 210 is therefore passed as 210 x 297; unswapped, it would not be recognised as
    // A4.
    const QSizeF tam = paisagem ? QSizeF(p.Altura, p.Largura) : QSizeF(p.Largura, p.Altura);
    impressora.setPageLayout(QPageLayout(QPageSize(tam, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                         p.Orientacao(), p.Margens, QPageLayout::Millimeter));
    QPageSetupDialog dialogo(&impressora, this);
    dialogo.setWindowTitle(u"Configurar página"_s);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    comMensagem(this, [&] { AplicarConfiguracaoPagina(impressora.pageLayout()); });
}

// Writes the new layout into the report's pages, so later printing and exports from this window
// use it as well.
void TFormPreviewRelatorio::AplicarConfiguracaoPagina(const QPageLayout& layout)
{
    const QSizeF tam = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margens = layout.margins(QPageLayout::Millimeter);
    for (const auto& p : m_relatorio.Paginas) {
        // Subreport pages keep their own size and margins.
        if (p->SubRelatorio)
            continue;
        // The size in the layout does not depend on orientation: A4 is 210 x 297 either way. The
        // page is therefore made portrait first, given that size, and turned to the chosen
        // orientation last.
        p->DefinirOrientacao(QPageLayout::Portrait);
        p->Largura = tam.width();
        p->Altura = tam.height();
        p->DefinirOrientacao(layout.orientation());
        p->Margens = margens;
    }
    // With an empty Repreparar the pages change but the prepared output is shown as it stands.
    if (Repreparar)
        Repreparar();
    m_visao->setPreparado(&m_relatorio.Preparado());
    atualizar();
}
