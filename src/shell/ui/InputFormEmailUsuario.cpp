/*
 * Turns the input dialog into one that ends only with an accepted address. The cancel button is
 * hidden, reject does nothing and closeEvent refuses until the result is Accepted, which leaves
 * confirming as the way out. ValidarEntradas stands on that way and stops it by an exception while
 * the text is not acceptable.
 */
#include "shell/ui/InputFormEmailUsuario.h"

#include "forms/ui/Mensagem.h"
#include "platform/DataSetTypes.h"
#include "shell/ServicosEmailUsuario.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormInputEmailUsuario::TFormInputEmailUsuario(QWidget* parent) : TFormInput(parent)
{
    // Naming the hints one by one leaves a title bar without the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ButtonCancelar()->setVisible(false);
    FLabelInformativo = new QLabel(this);
    FLabelInformativo->setObjectName(u"LabelInformativo"_s);
    // The target is a mere placeholder: the click arrives as linkActivated, and the handler shows
    // the explanation.
    FLabelInformativo->setText(u"<a href=\"#\">Por que precisamos do seu e-mail?</a>"_s);
    FLabelInformativo->setTextFormat(Qt::RichText);
    FLabelInformativo->setCursor(Qt::PointingHandCursor);
    LayoutGroupBotoes()->insertWidget(0, FLabelInformativo);
    connect(FLabelInformativo, &QLabel::linkActivated, this,
            [] { TMensagem::Informacao(QString(), TextoInformativo()); });
}

TFormInputEmailUsuario::~TFormInputEmailUsuario() = default;

QString TFormInputEmailUsuario::TextoInformativo()
{
    return u"Seu cadastro no Zinvo não possui um e-mail cadastrado. Com ele poderemos avisar sempre que alguma "
           u"coisa importante acontecer no sistema, como quando alguém te enviar uma tarefa por exemplo. Em breve "
           u"você poderá também recuperar sua senha por e-mail caso esqueça, além de uma série de outras coisas "
           u"legais que estamos preparando."_s;
}

void TFormInputEmailUsuario::ValidarEntradas()
{
    // The base class's checks run first and may already stop the confirmation.
    TFormInput::ValidarEntradas();
    if (Edit()->text().trimmed().isEmpty()) {
        TMensagem::Informacao(QString(), TextoInformativo());
        Edit()->setFocus();
        // The abort carries no text because the explanation has just been shown; throwing keeps
        // the address check below from running on an empty entry.
        throw EAbort(QString());
    }
    TServicosEmailUsuario::ValidarEmails(Edit()->text());
}

// Neither Esc nor the window's close leaves without an address.
void TFormInputEmailUsuario::reject() {}

void TFormInputEmailUsuario::closeEvent(QCloseEvent* event)
{
    // Once confirmed, the close has to get through; before that it is ignored.
    if (result() == QDialog::Accepted) {
        TFormInput::closeEvent(event);
        return;
    }
    event->ignore();
}

void TFormInputEmailUsuario::keyPressEvent(QKeyEvent* event)
{
    // Alt+F4 is swallowed when it arrives as a key press; the other keys keep their usual
    // handling, Esc ending in the empty reject.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        return;
    }
    TFormInput::keyPressEvent(event);
}
