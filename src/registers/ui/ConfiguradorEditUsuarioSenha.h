#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;

enum TModoValidacao { mvException, mvHint };

// Binds the login and password rules to a password edit and an optional user-name edit: while
// the user types, a broken rule shows as an error balloon beside the edit (THintUtils); the
// Validar operations raise EValidationError naming the edit instead. An empty edit is never
// reported (emptiness is checked where the record is saved). The user-name edit is kept in
// lower case. Owned by the password edit.
class TConfiguradorEditUsuarioSenha : public QObject
{
    Q_OBJECT

public:
    TConfiguradorEditUsuarioSenha(QLineEdit* Senha, QLineEdit* Usuario = nullptr);
    ~TConfiguradorEditUsuarioSenha() override;

    void Validar();
    void ValidarUsuario();
    void ValidarSenha();
    // "Usuário e senha não podem ser iguais." on the password edit when it holds Usuario.
    void ValidarSenhaIgualUsuario(const QString& Usuario, TModoValidacao Modo);

    static QString MensagemSenhaIgualUsuario();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Verificar(QLineEdit* Edit, TModoValidacao Modo);
    void Reportar(QLineEdit* Edit, const QString& Mensagem, TModoValidacao Modo);

    QPointer<QLineEdit> FUsuario;
    QPointer<QLineEdit> FSenha;
};
