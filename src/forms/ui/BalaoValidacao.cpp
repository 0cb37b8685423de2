/*
 * Shows a validation message as a framed child of the control's window and takes it away again.
 * The constructor does the whole setup: it builds the labels, fixes the size, finds a place, then
 * starts watching the control and the window. From there eventFilter keeps the balloon beside its
 * control, and a key or click on the control has TValidacaoVisual remove the mark. fechar, also
 * run by a timer, undoes the window's growth and deletes the balloon.
 */
#include "forms/ui/BalaoValidacao.h"

#include "forms/ui/PosicionarBalao.h"
#include "forms/ui/ValidacaoVisual.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int DuracaoBalaoMs = 10000;
constexpr int LarguraMaxima = 360;
constexpr int Distancia = 2; // between the balloon and its control
constexpr int TamanhoIcone = 16;


} // namespace

// The control must not be null: its window becomes the parent, so the balloon can lie over the
// control's neighbours and is destroyed with the window.
TBalaoValidacao::TBalaoValidacao(QWidget* controle, const QString& html, bool alerta)
    : QFrame(controle->window()), m_controle(controle), m_alerta(alerta)
{
    setObjectName(QLatin1String(TValidacaoVisual::NomeBalao));
    setAttribute(Qt::WA_StyledBackground);
    const QString borda = alerta ? u"#f9a825"_s : u"#d32f2f"_s;
    setStyleSheet(u"TBalaoValidacao { background: #fff8e1; border: 1px solid %1; border-radius: 4px; }"
                  " QLabel { background: transparent; color: #3e2723; }"_s.arg(borda));

    m_icone = new QLabel(this);
    m_icone->setObjectName(u"IconeBalao"_s);
    const QIcon icone = style()->standardIcon(alerta ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxCritical);
    m_icone->setPixmap(icone.pixmap(TamanhoIcone, TamanhoIcone));
    m_icone->setAlignment(Qt::AlignTop);
    m_legenda = new QLabel(QString::fromUtf8(alerta ? LegendaAlerta : LegendaErro), this);
    m_legenda->setObjectName(u"LegendaBalao"_s);
    QFont negrito = m_legenda->font();
    negrito.setBold(true);
    m_legenda->setFont(negrito);
    m_texto = new QLabel(this);
    m_texto->setObjectName(u"TextoBalao"_s);
    m_texto->setTextFormat(Qt::RichText);
    m_texto->setText(html);

    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(6, 5, 8, 6);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(2);
    grade->addWidget(m_icone, 0, 0, 2, 1);
    grade->addWidget(m_legenda, 0, 1);
    grade->addWidget(m_texto, 1, 1);
    grade->setColumnStretch(1, 1);

    // One line when it fits; a wrapped text would otherwise pick its narrowest width.
    QWidget* janela = controle->window();
    // The widest allowed size: a window 300 wide gives 292, one 1000 wide gives 360, and one 100
    // wide still gives 140.
    const int largura = std::max(140, std::min(LarguraMaxima, janela->width() - 8));
    grade->activate();
    if (sizeHint().width() > largura) {
        m_texto->setWordWrap(true);
        grade->invalidate();
        // The height of wrapped text depends on the width, so it is asked for at this width; the
        // invalidate above drops the sizes cached before wrapping.
        setFixedSize(largura, grade->totalHeightForWidth(largura));
    } else {
        setFixedSize(sizeHint());
    }
    posicionar();
    controle->installEventFilter(this);
    janela->installEventFilter(this);
    // With the balloon as context, the call is dropped if the balloon is deleted before the 10
    // seconds are over.
    QTimer::singleShot(DuracaoBalaoMs, this, [this] { fechar(); });
    raise();
    show();
}

QString TBalaoValidacao::legenda() const
{
    return m_legenda->text();
}

QString TBalaoValidacao::text() const
{
    return m_texto->text();
}

void TBalaoValidacao::fechar()
{
    if (m_controle)
        m_controle->removeEventFilter(this);
    QWidget* janela = parentWidget();
    if (janela) {
        janela->removeEventFilter(this);
        // The room made for the balloon goes with it, unless the user sized the window since.
        if (m_tamanhoCrescido.isValid() && janela->size() == m_tamanhoCrescido)
            janela->resize(m_tamanhoAntes);
    }
    // Until the deferred deletion happens fechar may be called again; with this size cleared, a
    // second call does not resize the window.
    m_tamanhoCrescido = QSize();
    hide();
    // Deferred because fechar can run inside the balloon's own timer callback.
    deleteLater();
}

bool TBalaoValidacao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_controle) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            TValidacaoVisual::Desmarcar(m_controle);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            posicionar();
            break;
        default: break;
        }
    } else if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        // Looks for a place without growing the window, since growing would resize it from within
        // its own resize.
        tentarPosicionar();
    }
    // The events are just observed, so the control and the window still handle them.
    return false;
}

bool TBalaoValidacao::tentarPosicionar()
{
    return TentarPosicionarBalao(this, m_controle);
}

void TBalaoValidacao::crescerJanela()
{
    QWidget* janela = parentWidget();
    m_tamanhoAntes = janela->size();
    // A window 200 high with a balloon 50 high becomes 200 + 50 + 4 = 254 high.
    janela->resize(janela->width(), janela->height() + height() + 2 * Distancia);
    if (QLayout* layout = janela->layout())
        layout->activate();
    // Read back from the window, which may have limited the size asked for; fechar compares
    // against it to tell whether the user has resized since.
    m_tamanhoCrescido = janela->size();
}

void TBalaoValidacao::posicionar()
{
    if (tentarPosicionar())
        return;
    // A dialog too small for the balloon beside its buttons grows once to make room under the
    // control; other windows (a tab of the main window) get the balloon under the control.
    QWidget* janela = parentWidget();
    // A valid m_tamanhoCrescido means the dialog has already grown, so moving the control again
    // does not make it grow further.
    if (qobject_cast<QDialog*>(janela) && !m_tamanhoCrescido.isValid()) {
        crescerJanela();
        if (tentarPosicionar())
            return;
    }
    PosicionarBalaoAbaixo(this, m_controle);
}
