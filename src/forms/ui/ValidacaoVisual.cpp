/*
 * Shows a failed check on the screen: Exibir looks for the control at fault, first in the
 * exception and then through the data bindings of the origin's window, and falls back to a message
 * box. Marcar frames the control, brings it into view and opens the balloon; Desmarcar and Limpar
 * undo this. The state of a mark lives in two dynamic properties of the control itself, so no list
 * of marked controls is kept.
 */
#include "forms/ui/ValidacaoVisual.h"

#include "data/ValidationError.h"
#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/Mensagem.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Holds the control's style sheet from before the mark, which Desmarcar puts back.
constexpr const char* PropriedadeEstiloAnterior = "erroValidacaoEstiloAnterior";

QString linhasHtml(const QString& texto)
{
    // Escaping comes first, or the inserted tags would be escaped too. "\r\n" is replaced before
    // "\n", so that no stray "\r" is left behind.
    QString html = texto.toHtmlEscaped();
    html.replace(u"\r\n"_s, u"<br>"_s);
    html.replace(u'\n', u"<br>"_s);
    return html;
}

QList<TBalaoValidacao*> baloesDe(const QWidget* janela)
{
    return janela->findChildren<TBalaoValidacao*>(QLatin1String(TValidacaoVisual::NomeBalao), Qt::FindDirectChildrenOnly);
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
    // A page's parent is the tab widget's inner stack, and the tab widget is the parent of that,
    // hence the two steps up. Prepending puts the outermost page first.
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

void TValidacaoVisual::Marcar(QWidget* controle, const QString& headline, const QString& explicacao, bool alerta)
{
    Q_ASSERT(controle);
    // Saved at the first mark only: on a control already marked, the current sheet holds the
    // frame, and Desmarcar would then restore the frame.
    if (!Marcado(controle))
        controle->setProperty(PropriedadeEstiloAnterior, controle->styleSheet());
    // Amber for a warning, red for an error, as their balloons.
    controle->setStyleSheet(controle->property(PropriedadeEstiloAnterior).toString() +
                            (alerta ? u"\nborder: 2px solid #f9a825;"_s : u"\nborder: 2px solid #d32f2f;"_s));
    controle->setProperty(PropriedadeErro, true);
    // Polishing again makes style sheet rules that depend on the property take effect.
    controle->style()->unpolish(controle);
    controle->style()->polish(controle);

    // The page must be showing before the focus is set, as a hidden control cannot take it.
    mostrarPaginas(controle);
    if (controle->window())
        controle->window()->activateWindow();
    controle->setFocus(Qt::OtherFocusReason);

    if (TBalaoValidacao* anterior = balaoDe(controle))
        anterior->fechar();
    const QString html = headline.isEmpty()
        ? linhasHtml(explicacao)
        : u"<b>%1</b><br>%2"_s.arg(linhasHtml(headline), linhasHtml(explicacao));
    new TBalaoValidacao(controle, html, alerta);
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
    // An invalid QVariant removes a dynamic property, so Marcado is false from here on. The old
    // sheet has to be read before this.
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
    // Balloons are looked up on the top-level window, which may hold more than janela; those of
    // controls outside janela stay, and those whose control is gone are closed.
    for (TBalaoValidacao* balao : baloesDe(janela->window()))
        if (!balao->controle() || janela->isAncestorOf(balao->controle()))
            balao->fechar();
}

bool TValidacaoVisual::Marcado(const QWidget* controle)
{
    return controle && controle->property(PropriedadeErro).toBool();
}

TBalaoValidacao* TValidacaoVisual::Balao(const QWidget* controle)
{
    return balaoDe(controle);
}

namespace {

QWidget* editorDoCampo(QWidget* origem, const QString& campo)
{
    if (!origem || campo.isEmpty())
        return nullptr;
    QWidget* achado = nullptr;
    for (TDataBinding* vinculo : origem->window()->findChildren<TDataBinding*>(QString::fromLatin1(TDataBinding::NomeObjeto))) {
        QWidget* editor = vinculo->Editor();
        if (!editor || !editor->isEnabled() || vinculo->DataField().compare(campo, Qt::CaseInsensitive) != 0)
            continue;
        // One on the current page wins over one on a hidden tab.
        if (editor->isVisible())
            return editor;
        if (!achado)
            achado = editor;
    }
    return achado;
}

} // namespace

void TValidacaoVisual::Exibir(const EValidation& erro, QWidget* origem)
{
    // Gives null for a missing component as well as for one that is no widget; both go on to the
    // field name.
    QWidget* controle = qobject_cast<QWidget*>(erro.component());
    if (!controle)
        controle = editorDoCampo(origem, erro.fieldName());
    if (controle) {
        Marcar(controle, erro.headline(), erro.explanation(), dynamic_cast<const EValidationAlert*>(&erro) != nullptr);
        return;
    }
    if (dynamic_cast<const EValidationAlert*>(&erro)) {
        TMensagem::Alerta(erro.message(), {}, erro.details());
        return;
    }
    if (erro.details().isEmpty()) {
        TMensagem::Erro(erro.message());
        return;
    }
    TInfoTela info;
    info.Titulo = erro.message();
    TMensagem::SepararTituloMensagem(info.Titulo, info.Mensagem);
    info.Icone = tdiError;
    info.Detalhes = erro.details();
    TMensagem::Exibir(info);
}
