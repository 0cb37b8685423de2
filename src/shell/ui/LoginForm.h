#pragma once

#include "data/SecureString.h"
#include "forms/ui/FormBaseCore.h"

#include <QDialog>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TParamManager;

// "Controle de Acesso": user name and password of the login, whether to remember them, the
// maker's site and copyright in the footer, and the server and proxy settings in a pop-up menu
// (right click, the button beside the footer, or a double click on the logo). Registered by name
// in the service registry's class list; the session start creates the latest registered
// descendant.
class TFormLogin : public QDialog, public TFormBaseCore
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormLogin(QWidget* parent = nullptr);
    ~TFormLogin() override;

    // Settings read by the footer: the copyright text ("%1" the current year), global and local,
    // a deployment value. The site is the footer setting of the printed lists ("EnderecoSite").
    static QString ParamTextoCopyright();
    static QString TextoCopyrightPadrao();
    static void RegistrarParametros(TParamManager& params);

    // Shows the dialog modally with the edits filled from the two strings. On "Entrar" both
    // receive new strings with the typed texts (the whole password) and the result is true;
    // otherwise they are left as they were.
    bool Executar(std::shared_ptr<ISecureString>& Usuario, std::shared_ptr<ISecureString>& Senha);
    bool GetLembrarSenha() const;
    void SetLembrarSenha(bool lembrar);

    // "<application title> - <version>".
    static QString Titulo();
    // The site without "http://" or "https://".
    static QString TextoSite(const QString& endereco);

    QLineEdit* EditUsuario() const { return FEditUsuario; }
    QLineEdit* EditSenha() const { return FEditSenha; }
    QCheckBox* CbLembrarSenha() const { return FCbLembrarSenha; }
    QPushButton* ButtonEntrar() const { return FButtonEntrar; }
    QLabel* LabelEsqueciSenha() const { return FLabelEsqueciSenha; }
    QLabel* LabelCopyright() const { return FLabelCopyright; }
    QLabel* LabelSite() const { return FLabelSite; }
    QLabel* Logo() const { return FLogo; }
    QToolButton* ButtonConfiguracoes() const { return FButtonConfiguracoes; }
    QAction* ActionConfigurarServidor() const { return FActionConfigurarServidor; }
    QAction* ActionConfigurarProxy() const { return FActionConfigurarProxy; }

    void ActionConfigurarServidorExecute();
    void ActionConfigurarProxyExecute();

protected:
    // The maker's site address and the copyright notice of the footer.
    virtual QString EnderecoSite() const;
    virtual QString TextoCopyright() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* FLayoutControl = nullptr;
    QLabel* FLogo = nullptr;
    QLineEdit* FEditUsuario = nullptr;
    QLineEdit* FEditSenha = nullptr;
    QCheckBox* FCbLembrarSenha = nullptr;
    QPushButton* FButtonEntrar = nullptr;
    QLabel* FLabelEsqueciSenha = nullptr;
    QLabel* FLabelCopyright = nullptr;
    QLabel* FLabelSite = nullptr;
    QToolButton* FButtonConfiguracoes = nullptr;
    QMenu* FPopupMenu = nullptr;
    QAction* FActionConfigurarServidor = nullptr;
    QAction* FActionConfigurarProxy = nullptr;
    bool FRodapePreenchido = false;
};
