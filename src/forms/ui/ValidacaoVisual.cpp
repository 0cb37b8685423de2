#include "forms/ui/ValidacaoVisual.h"

#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/PosicionarBalao.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* PropriedadeEstiloAnterior = "erroValidacaoEstiloAnterior";
constexpr int DuracaoBalaoMs = 10000;
constexpr int LarguraMaxima = 360;

QString linhasHtml(const QString& texto)
{
    QString html = texto.toHtmlEscaped();
    html.replace(u"\r\n"_s, u"<br>"_s);
    html.replace(u'\n', u"<br>"_s);
    return html;
}

// The balloon lives in the control's window and follows nothing: it goes when the user works on
// the control again.
class TBalaoValidacao : public QLabel
{
public:
    TBalaoValidacao(QWidget* controle, const QString& html)
        : QLabel(controle->window()), m_controle(controle)
    {
        setObjectName(QLatin1String(TValidacaoVisual::NomeBalao));
        setTextFormat(Qt::RichText);
        setText(html);
        setMargin(6);
        setStyleSheet(u"QLabel { background: #fff8e1; color: #3e2723; border: 1px solid #d32f2f;"
                      " border-radius: 4px; }"_s);
        // One line when it fits; a wrapped label would otherwise pick its narrowest width.
        adjustSize();
        const int largura = std::max(120, std::min(LarguraMaxima, controle->window()->width() - 8));
        if (width() > largura) {
            setWordWrap(true);
            setFixedWidth(largura);
            setFixedHeight(heightForWidth(largura));
        }
        posicionar();
        controle->installEventFilter(this);
        QTimer::singleShot(DuracaoBalaoMs, this, [this] { fechar(); });
        raise();
        show();
    }

    QWidget* controle() const { return m_controle; }

    void fechar()
    {
        if (m_controle)
            m_controle->removeEventFilter(this);
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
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
        }
        return false;
    }

private:
    void posicionar() { PosicionarBalao(this, m_controle); }

    QPointer<QWidget> m_controle;
};

// The balloons of a window. They are labels without a meta-object of their own, so they are told
// from the window's other labels by their name and their C++ type.
QList<TBalaoValidacao*> baloesDe(const QWidget* janela)
{
    QList<TBalaoValidacao*> baloes;
    for (QLabel* label : janela->findChildren<QLabel*>(QLatin1String(TValidacaoVisual::NomeBalao),
                                                       Qt::FindDirectChildrenOnly))
        if (auto* balao = dynamic_cast<TBalaoValidacao*>(label))
            baloes << balao;
    return baloes;
}

TBalaoValidacao* balaoDe(const QWidget* controle)
{
    if (!controle)
        return nullptr;
    for (TBalaoValidacao* balao : baloesDe(controle->window()))
        if (balao->controle() == controle && balao->isVisible())
            return balao;
    return nullptr;
}

// Brings up every tab page that holds the control, from the outside in.
void mostrarPaginas(QWidget* controle)
{
    QList<QPair<QTabWidget*, QWidget*>> paginas;
    for (QWidget* w = controle; w && w->parentWidget(); w = w->parentWidget()) {
        QWidget* pilha = w->parentWidget();
        if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()); abas && abas->indexOf(w) >= 0)
            paginas.prepend({abas, w});
    }
    for (const auto& [abas, pagina] : paginas)
        abas->setCurrentWidget(pagina);
}

} // namespace

void TValidacaoVisual::Marcar(QWidget* controle, const QString& headline, const QString& explicacao)
{
    Q_ASSERT(controle);
    if (!Marcado(controle)) {
        controle->setProperty(PropriedadeEstiloAnterior, controle->styleSheet());
        controle->setStyleSheet(controle->styleSheet() + u"\nborder: 2px solid #d32f2f;"_s);
    }
    controle->setProperty(PropriedadeErro, true);
    controle->style()->unpolish(controle);
    controle->style()->polish(controle);

    mostrarPaginas(controle);
    if (controle->window())
        controle->window()->activateWindow();
    controle->setFocus(Qt::OtherFocusReason);

    if (TBalaoValidacao* anterior = balaoDe(controle))
        anterior->fechar();
    const QString html = headline.isEmpty()
        ? linhasHtml(explicacao)
        : u"<b>%1</b><br>%2"_s.arg(linhasHtml(headline), linhasHtml(explicacao));
    new TBalaoValidacao(controle, html);
}

void TValidacaoVisual::Desmarcar(QWidget* controle)
{
    if (!controle)
        return;
    if (TBalaoValidacao* balao = balaoDe(controle))
        balao->fechar();
    if (!Marcado(controle))
        return;
    controle->setStyleSheet(controle->property(PropriedadeEstiloAnterior).toString());
    controle->setProperty(PropriedadeEstiloAnterior, QVariant());
    controle->setProperty(PropriedadeErro, QVariant());
}

void TValidacaoVisual::Limpar(QWidget* janela)
{
    if (!janela)
        return;
    for (QWidget* w : janela->findChildren<QWidget*>())
        if (Marcado(w))
            Desmarcar(w);
    for (TBalaoValidacao* balao : baloesDe(janela->window()))
        if (!balao->controle() || janela->isAncestorOf(balao->controle()))
            balao->fechar();
}

bool TValidacaoVisual::Marcado(const QWidget* controle)
{
    return controle && controle->property(PropriedadeErro).toBool();
}

QLabel* TValidacaoVisual::Balao(const QWidget* controle)
{
    return balaoDe(controle);
}

void TValidacaoVisual::Exibir(const EValidation& erro)
{
    if (auto* controle = qobject_cast<QWidget*>(erro.component())) {
        Marcar(controle, erro.headline(), erro.explanation());
        return;
    }
    if (dynamic_cast<const EValidationAlert*>(&erro))
        TMensagem::Alerta(erro.message());
    else
        TMensagem::Erro(erro.message());
}
