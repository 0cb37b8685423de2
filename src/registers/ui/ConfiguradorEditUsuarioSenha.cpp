/*
 * Sends each check through Verificar, which picks the rule for the edit and hands the resulting
 * message to Reportar, where an empty message means the rule is kept. Key releases come in with
 * mvHint and end in a balloon, while the Validar methods use mvException and throw. The rule that
 * login and password must differ is checked from the password side.
 */
#include "registers/ui/ConfiguradorEditUsuarioSenha.h"

#include "data/ValidationError.h"
#include "forms/ui/HintUtils.h"
#include "registers/ControleUsuarioSenha.h"

#include <QEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TConfiguradorEditUsuarioSenha::TConfiguradorEditUsuarioSenha(QLineEdit* Senha, QLineEdit* Usuario)
    : QObject(Senha), FUsuario(Usuario), FSenha(Senha)
{
    Q_ASSERT(Senha);
    Senha->installEventFilter(this);
    if (Usuario) {
        Usuario->installEventFilter(this);
        // Logins are lower case: what is typed in capitals is written in small letters.
        connect(Usuario, &QLineEdit::textEdited, this, [Usuario](const QString& texto) {
            const QString minusculo = texto.toLower();
            if (minusculo == texto)
                return;
            // setText moves the cursor to the end, so its place is restored: "B" typed between "a"
            // and "c" gives "abc" with the cursor still at 2. setText does not emit textEdited, so
            // this does not call itself.
            const int cursor = Usuario->cursorPosition();
            Usuario->setText(minusculo);
            Usuario->setCursorPosition(cursor);
        });
    }
}

TConfiguradorEditUsuarioSenha::~TConfiguradorEditUsuarioSenha()
{
    const QWidget* controle = THintUtils::ControleDoBalao();
    // The null test keeps a cleared pointer from matching when no balloon is open.
    if (controle && (controle == FSenha.data() || controle == FUsuario.data()))
        THintUtils::CloseHint();
}

QString TConfiguradorEditUsuarioSenha::MensagemSenhaIgualUsuario()
{
    return u"Usuário e senha não podem ser iguais."_s;
}

bool TConfiguradorEditUsuarioSenha::eventFilter(QObject* watched, QEvent* event)
{
    // On release the edit already holds the typed character, which it would not on press.
    if (event->type() == QEvent::KeyRelease && (watched == FSenha.data() || watched == FUsuario.data()))
        Verificar(static_cast<QLineEdit*>(watched), mvHint);
    return false;
}

void TConfiguradorEditUsuarioSenha::Validar()
{
    ValidarUsuario();
    ValidarSenha();
}

void TConfiguradorEditUsuarioSenha::ValidarUsuario() { Verificar(FUsuario, mvException); }

void TConfiguradorEditUsuarioSenha::ValidarSenha() { Verificar(FSenha, mvException); }

void TConfiguradorEditUsuarioSenha::Verificar(QLineEdit* Edit, TModoValidacao Modo)
{
    if (!Edit)
        return;
    const QString texto = Edit->text();
    if (texto.isEmpty())
        return;
    if (Edit == FUsuario.data()) {
        Reportar(Edit, TControleUsuarioSenha::ValidarUsuario(texto), Modo);
        return;
    }
    // With mvException a broken password rule throws here, before the password is compared with
    // the login.
    Reportar(Edit, TControleUsuarioSenha::ValidarSenha(texto), Modo);
    if (FUsuario)
        ValidarSenhaIgualUsuario(FUsuario->text(), Modo);
}

void TConfiguradorEditUsuarioSenha::ValidarSenhaIgualUsuario(const QString& Usuario, TModoValidacao Modo)
{
    if (FSenha && !FSenha->text().isEmpty() && FSenha->text() == Usuario)
        Reportar(FSenha, MensagemSenhaIgualUsuario(), Modo);
}

void TConfiguradorEditUsuarioSenha::Reportar(QLineEdit* Edit, const QString& Mensagem, TModoValidacao Modo)
{
    if (Mensagem.isEmpty()) {
        // A balloon that belongs to another control stays open.
        if (THintUtils::ControleDoBalao() == Edit)
            THintUtils::CloseHint();
        return;
    }
    if (Modo == mvHint)
        THintUtils::MostrarErro(Edit, Mensagem);
    else
        throw EValidationError(Mensagem, Edit);
}
