/*
 * Gives a text editor a context menu, formatting shortcuts and clickable links. The base frame
 * creates its actions without an editor and applies them to whichever one SetMemo last attached;
 * without one they do nothing. Mouse clicks come in through an event filter on the editor's
 * viewport, and LinkEm decides whether one hit a link. The derived frame supplies an editor of its
 * own and attaches it.
 */
#include "registers/ui/RichEditFrame.h"

#include "data/ShellUtils.h"
#include "shell/Module.h"

#include <QAction>
#include <QFontDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameBaseRichEdit::TFrameBaseRichEdit(QWidget* parent) : TFrame(parent)
{
    setObjectName(u"FrameBaseRichEdit"_s);
    FPopup = new QMenu(this);
    FPopup->setObjectName(u"PopupMenu"_s);
    // Wraps an editor method so that FMemo is read when the action runs, not when it is created.
    // That is why the actions can be built before SetMemo is called.
    const auto memo = [this](void (QTextEdit::*metodo)()) {
        return [this, metodo] {
            if (FMemo)
                (FMemo->*metodo)();
        };
    };
    QAction* desfazer = acao(u"Desfazer"_s, QKeySequence(u"Ctrl+Z"_s), memo(&QTextEdit::undo));
    QAction* recortar = acao(u"Recor&tar"_s, QKeySequence(u"Ctrl+X"_s), memo(&QTextEdit::cut));
    QAction* copiar = acao(u"&Copiar"_s, QKeySequence(u"Ctrl+C"_s), memo(&QTextEdit::copy));
    QAction* colar = acao(u"C&olar"_s, QKeySequence(u"Ctrl+V"_s), memo(&QTextEdit::paste));
    QAction* excluir = acao(u"&Excluir"_s, QKeySequence(Qt::Key_Delete), [this] {
        // textCursor() returns a copy, but it edits the same document. Without a selection nothing
        // is removed.
        if (FMemo)
            FMemo->textCursor().removeSelectedText();
    });
    QAction* tudo = acao(u"Selecion&ar Tudo"_s, QKeySequence(u"Ctrl+A"_s), memo(&QTextEdit::selectAll));
    QAction* negrito = acao(u"Negrito"_s, QKeySequence(u"Ctrl+N"_s), [this] { AlternarNegrito(); });
    QAction* italico = acao(u"Itálico"_s, QKeySequence(u"Ctrl+I"_s), [this] { AlternarItalico(); });
    QAction* sublinhado = acao(u"Sublinhado"_s, QKeySequence(u"Ctrl+S"_s), [this] { AlternarSublinhado(); });
    QAction* maiusculas = acao(u"Maiúsculas"_s, {}, [this] { Maiusculas(); });
    QAction* minusculas = acao(u"Minúsculas"_s, {}, [this] { Minusculas(); });
    QAction* fonte = acao(u"Fonte"_s, {}, [this] { Fonte(); });
    QAction* esquerda = acao(u"Alinhar a Esquerda"_s, {}, [this] { Alinhar(Qt::AlignLeft); });
    QAction* centro = acao(u"Centralizar"_s, {}, [this] { Alinhar(Qt::AlignHCenter); });
    QAction* direita = acao(u"Alinha a Direita"_s, {}, [this] { Alinhar(Qt::AlignRight); });
    // The editor's own keys stay with it; the menu shows the shortcuts.
    for (QAction* a : {desfazer, recortar, copiar, colar, excluir, tudo})
        a->setShortcutContext(Qt::WidgetShortcut);
    for (const QList<QAction*>& grupo :
         {QList<QAction*>{desfazer}, {recortar, copiar, colar, excluir}, {negrito, italico, sublinhado},
          {maiusculas, minusculas}, {fonte}, {esquerda, centro, direita}}) {
        // A separator goes in front of each group but the first, when the menu is still empty.
        if (!FPopup->isEmpty())
            FPopup->addSeparator();
        FPopup->addActions(grupo);
    }
    FPopup->addSeparator();
    FPopup->addAction(tudo);
}

TFrameBaseRichEdit::~TFrameBaseRichEdit() = default;

QAction* TFrameBaseRichEdit::acao(const QString& caption, const QKeySequence& atalho, std::function<void()> executar)
{
    auto* a = new QAction(caption, this);
    a->setShortcut(atalho);
    // The shortcut has to work while the focus is in the editor, a child of the frame, and not
    // just on the frame itself. This also requires adding the action to the frame.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [executar = std::move(executar)] { executar(); });
    addAction(a);
    FAcoes << a;
    return a;
}

QAction* TFrameBaseRichEdit::Acao(const QString& Caption) const
{
    // The caption is given without its mnemonic mark, so "Recortar" finds "Recor&tar". The first
    // match in order of creation wins, and an unknown caption gives null.
    for (QAction* a : FAcoes)
        if (RemoverPrimeiroEComercial(a->text()) == Caption)
            return a;
    return nullptr;
}

void TFrameBaseRichEdit::SetMemo(QTextEdit* Memo)
{
    // The old editor must lose the filter first, or its clicks would keep arriving here. Passing
    // null just detaches.
    if (FMemo)
        FMemo->viewport()->removeEventFilter(this);
    FMemo = Memo;
    if (!FMemo)
        return;
    // Qt delivers a text editor's mouse events to its viewport, so a filter on the editor itself
    // would miss the clicks.
    FMemo->viewport()->installEventFilter(this);
    // This policy makes Qt emit the signal below instead of showing the editor's standard menu.
    // The position arrives in viewport coordinates, hence the mapping through the viewport.
    FMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMemo, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& p) {
                if (FMemo)
                    FPopup->popup(FMemo->viewport()->mapToGlobal(p));
            });
}

bool TFrameBaseRichEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (FMemo && watched == FMemo->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        // A release that ends a drag leaves a selection and must not open a link; only a plain
        // left click does.
        if (e->button() == Qt::LeftButton && !FMemo->textCursor().hasSelection()) {
            const QTextCursor c = FMemo->cursorForPosition(e->position().toPoint());
            // The search covers the clicked paragraph alone, so the position has to be relative to
            // that block, not to the document.
            const QString link = LinkEm(c.block().text(), c.positionInBlock());
            if (!link.isEmpty()) {
                if (AbrirLink)
                    AbrirLink(link);
                else
                    TShellUtils::TryOpenInBrowser(link.startsWith(u"www."_s) ? u"http://"_s + link : link);
            }
        }
    }
    // The click is not consumed here; the base class decides, so the editor can still place its
    // cursor.
    return TFrame::eventFilter(watched, event);
}

QString TFrameBaseRichEdit::LinkEm(const QString& Texto, int Posicao)
{
    static const QRegularExpression url(uR"((?:https?://|www\.)[^\s<>"]+)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = url.globalMatch(Texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString link = m.captured();
        while (!link.isEmpty() && QStringLiteral(".,;:!?)").contains(link.back()))
            link.chop(1);
        if (Posicao >= m.capturedStart() && Posicao < m.capturedStart() + link.size())
            return link;
    }
    return QString();
}

void TFrameBaseRichEdit::AlternarNegrito()
{
    if (!FMemo)
        return;
    QTextCharFormat f;
    // The format at the cursor decides for the whole selection, even a mixed one: bold or heavier
    // turns normal, anything lighter turns bold.
    f.setFontWeight(FMemo->textCursor().charFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    FMemo->textCursor().mergeCharFormat(f);
    // The first merge changes the selected text; this one also sets the format for what is typed
    // next, which is all that happens without a selection. As f holds a single property, the
    // others are kept.
    FMemo->mergeCurrentCharFormat(f);
}

void TFrameBaseRichEdit::AlternarItalico()
{
    if (!FMemo)
        return;
    QTextCharFormat f;
    f.setFontItalic(!FMemo->textCursor().charFormat().fontItalic());
    FMemo->textCursor().mergeCharFormat(f);
    FMemo->mergeCurrentCharFormat(f);
}

void TFrameBaseRichEdit::AlternarSublinhado()
{
    if (!FMemo)
        return;
    QTextCharFormat f;
    f.setFontUnderline(!FMemo->textCursor().charFormat().fontUnderline());
    FMemo->textCursor().mergeCharFormat(f);
    FMemo->mergeCurrentCharFormat(f);
}

void TFrameBaseRichEdit::substituirSelecao(bool maiusculas)
{
    if (!FMemo)
        return;
    QTextCursor c = FMemo->textCursor();
    if (!c.hasSelection())
        return;
    // The start is noted before the insertion, which replaces the selection and moves the cursor.
    const int inicio = c.selectionStart();
    const QString texto = c.selectedText();
    const QLocale local;
    const QString novo = maiusculas ? local.toUpper(texto) : local.toLower(texto);
    // The replacement takes one format throughout, the one at the cursor.
    c.insertText(novo, c.charFormat());
    c.setPosition(inicio);
    // Selects the new text again using its own length, since changing case can change it: "straße"
    // has 6 characters, "STRASSE" has 7. The anchor set at the start stays while the position
    // moves to the end.
    c.setPosition(inicio + int(novo.size()), QTextCursor::KeepAnchor);
    FMemo->setTextCursor(c);
}

void TFrameBaseRichEdit::Maiusculas() { substituirSelecao(true); }
void TFrameBaseRichEdit::Minusculas() { substituirSelecao(false); }

void TFrameBaseRichEdit::Fonte()
{
    if (!FMemo)
        return;
    bool ok = false;
    // The dialog starts from the font at the cursor. Cancelling it leaves ok false and the text
    // unchanged.
    const QFont fonte = QFontDialog::getFont(&ok, FMemo->textCursor().charFormat().font(), this, u"Fonte"_s);
    if (!ok)
        return;
    QTextCharFormat f;
    f.setFont(fonte);
    FMemo->textCursor().mergeCharFormat(f);
    FMemo->mergeCurrentCharFormat(f);
}

void TFrameBaseRichEdit::Alinhar(Qt::Alignment Alinhamento)
{
    // Alignment belongs to paragraphs, so it affects the whole current paragraph, or all those the
    // selection touches.
    if (FMemo)
        FMemo->setAlignment(Alinhamento);
}

TRichEditFrame::TRichEditFrame(QWidget* parent) : TFrameBaseRichEdit(parent)
{
    setObjectName(u"RichEditFrame"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FMemoTexto = new QTextEdit(this);
    FMemoTexto->setObjectName(u"MemoTexto"_s);
    FMemoTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(FMemoTexto);
    // Comes last because the editor must exist before the filter and the menu can be attached to
    // it.
    SetMemo(FMemoTexto);
}
