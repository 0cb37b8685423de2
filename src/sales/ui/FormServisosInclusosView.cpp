/*
 * Shows a text given to the constructor in a plain-text memo that fills the dialog's details tab,
 * and hands the edited text back through Texto(). The memo is the one place the text lives, so
 * Texto() has to be called while the dialog still exists.
 */
#include "sales/ui/FormServisosInclusosView.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormServisosInclusosView::TFormServisosInclusosView(QWidget* AOwner, const QString& Texto) : TFormBaseDialog(AOwner)
{
    setObjectName(u"FormServisosInclusosView"_s);
    setWindowTitle(u"Serviços Inclusos "_s);
    MemoServicosInclusos = new QPlainTextEdit(TabDetalhes());
    MemoServicosInclusos->setObjectName(u"MemoServicosInclusos"_s);
    MemoServicosInclusos->setPlainText(Texto);
    MemoServicosInclusos->installEventFilter(this);
    // The memo fills the details tab.
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MemoServicosInclusos);
    // Qt refuses a second layout on a widget that has one, so an existing layout gets the memo's
    // layout nested in it.
    if (QLayout* atual = TabDetalhes()->layout()) {
        if (auto* caixa = qobject_cast<QBoxLayout*>(atual))
            caixa->addLayout(layout, 1);
        else
            atual->addItem(layout);
    } else {
        TabDetalhes()->setLayout(layout);
    }
    resize(789, 640);
}

QString TFormServisosInclusosView::Texto() const { return MemoServicosInclusos->toPlainText(); }

bool TFormServisosInclusosView::eventFilter(QObject* watched, QEvent* event)
{
    // Typing goes on where the text ends.
    if (watched == MemoServicosInclusos && event->type() == QEvent::FocusIn) {
        QTextCursor cursor = MemoServicosInclusos->textCursor();
        cursor.movePosition(QTextCursor::End);
        // textCursor() returns a copy: without setting it back the caret would not move.
        MemoServicosInclusos->setTextCursor(cursor);
    }
    return TFormBaseDialog::eventFilter(watched, event);
}
