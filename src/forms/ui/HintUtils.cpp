/*
 * Shows a warning, information or error balloon by a control, one at a time for all windows. The
 * three Mostrar functions differ in icon and border colour alone; mostrar closes the open balloon
 * and builds the next as a child of the control's window. From then on the balloon looks after
 * itself: as event filter of the control and its window it moves with them and closes when the
 * control hides. The pointer kept in balaoAberto is the shared state that the query functions
 * read.
 */
#include "forms/ui/HintUtils.h"

#include "forms/ui/PosicionarBalao.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

constexpr int LarguraMaximaHint = 380;

// The balloon is a child of the control's window, so it paints over the window's other
// controls without a window of its own that would take the focus.
class TBalaoHint : public QWidget
{
public:
    TBalaoHint(QWidget* controle, QStyle::StandardPixmap icone, const QString& cor, const QString& texto)
        : QWidget(controle->window()), m_controle(controle)
    {
        setObjectName(QLatin1String(THintUtils::NomeBalao));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        // A plain QWidget paints its style sheet background and border only with this attribute.
        setAttribute(Qt::WA_StyledBackground);
        // The selector names the balloon, so the border goes round it and not round the labels
        // inside.
        setStyleSheet(u"QWidget#%1 { background: #ffffe8; border: 1px solid %2; border-radius: 4px; }"
                      " QLabel { background: transparent; border: none; color: #212121; }"_s
                          .arg(QLatin1String(THintUtils::NomeBalao), cor));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 5, 8, 5);
        layout->setSpacing(6);
        auto* imagem = new QLabel(this);
        const int lado = style()->pixelMetric(QStyle::PM_SmallIconSize);
        imagem->setPixmap(style()->standardIcon(icone).pixmap(lado, lado));
        imagem->setAlignment(Qt::AlignTop);
        layout->addWidget(imagem);
        m_texto = new QLabel(texto, this);
        // Plain text, so a "<" in a message is shown and not read as markup.
        m_texto->setTextFormat(Qt::PlainText);
        m_texto->setWordWrap(true);
        // As wide as the window leaves to the right of the control, so it stands under it.
        QWidget* janela = controle->window();
        // With a window 800 wide, a control at x 500 and an icon of 16, 800 - 500 - 16 - 30 leaves
        // 254 for the text. At x 700 only 54 is left and the clamp raises it to 160; at x 0 the
        // 754 is cut to 380.
        const int aDireita = janela->width() - controle->mapTo(janela, QPoint(0, 0)).x() - lado - 30;
        const int largura = std::clamp(aDireita, 160, LarguraMaximaHint);
        m_texto->setMaximumWidth(largura);
        // A short text gets its full width and stays on one line; a long one wraps at largura.
        m_texto->setMinimumWidth(std::min(largura, m_texto->fontMetrics().horizontalAdvance(texto) + 2));
        layout->addWidget(m_texto, 1);
        // The size has to be settled before the balloon is placed.
        adjustSize();
        posicionar();
        controle->installEventFilter(this);
        controle->window()->installEventFilter(this);
        raise();
        // A child made after its window was shown stays hidden until it is shown itself.
        show();
    }

    QWidget* controle() const { return m_controle; }
    QString texto() const { return m_texto->text(); }

    // May run inside eventFilter, so the object is only hidden here and deleted later by the event
    // loop. The filters come off first, so no further move or hide reaches a closing balloon. A
    // second call on the same balloon does no harm.
    void fechar()
    {
        if (m_controle) {
            m_controle->removeEventFilter(this);
            if (m_controle->window())
                m_controle->window()->removeEventFilter(this);
        }
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (m_controle)
                posicionar();
            break;
        case QEvent::Hide:
            if (watched == m_controle.data())
                fechar();
            break;
        default: break;
        }
        // The events are only observed; the control and its window still get them.
        return false;
    }

private:
    void posicionar() { PosicionarBalao(this, m_controle); }

    QPointer<QWidget> m_controle;
    QLabel* m_texto = nullptr;
};

// A QPointer, as the window deletes the balloon along with its other children and the pointer must
// then read null.
QPointer<TBalaoHint>& balaoAberto()
{
    static QPointer<TBalaoHint> balao;
    return balao;
}

void mostrar(QWidget* controle, QStyle::StandardPixmap icone, const QString& cor, const QString& texto)
{
    // Comes before the check, so a call with a null control still closes the open balloon.
    THintUtils::CloseHint();
    if (!controle || !controle->window())
        return;
    balaoAberto() = new TBalaoHint(controle, icone, cor, texto);
}

} // namespace

void THintUtils::MostrarAviso(QWidget* Controle, const QString& Texto)
{
    mostrar(Controle, QStyle::SP_MessageBoxWarning, u"#f9a825"_s, Texto);
}

void THintUtils::MostrarInformacao(QWidget* Controle, const QString& Texto)
{
    mostrar(Controle, QStyle::SP_MessageBoxInformation, u"#1976d2"_s, Texto);
}

void THintUtils::MostrarErro(QWidget* Controle, const QString& Texto)
{
    mostrar(Controle, QStyle::SP_MessageBoxCritical, u"#d32f2f"_s, Texto);
}

void THintUtils::CloseHint()
{
    if (TBalaoHint* balao = balaoAberto())
        balao->fechar();
    balaoAberto().clear();
}

QWidget* THintUtils::BalaoAberto()
{
    // A closed balloon lingers, hidden, until the event loop deletes it.
    TBalaoHint* balao = balaoAberto();
    // Tests isHidden and not isVisible: a balloon counts as open even while its window is off the
    // screen.
    return balao && !balao->isHidden() ? balao : nullptr;
}

QWidget* THintUtils::ControleDoBalao()
{
    // The cast holds because mostrar alone fills the pointer, and always with a TBalaoHint.
    auto* balao = static_cast<TBalaoHint*>(BalaoAberto());
    return balao ? balao->controle() : nullptr;
}

QString THintUtils::TextoDoBalao()
{
    auto* balao = static_cast<TBalaoHint*>(BalaoAberto());
    return balao ? balao->texto() : QString();
}
