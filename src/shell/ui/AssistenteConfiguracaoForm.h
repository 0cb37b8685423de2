#pragma once

#include <QWizard>

#include <memory>

class IPessoaCadastro;
class IValidadorSenha;
class QLabel;
class QLineEdit;
class TDataSource;
class TFrameAssistenteConfiguracaoPessoa;
class TFrameConvidarUsuarios;
class TParamManager;

// "Bem-vindo ao Zinvo!": the first run of a customer (and of each new user) walks through the
// agency's registration, the user's own, the login with a new password and the invitation of the
// agency's people. Every page is saved with full access when "Continuar" is pressed and stays
// when its save fails; "Finish" clears the first-run settings, Cancel ends the program.
class TFormAssistenteConfiguracao : public QWizard
{
    Q_OBJECT

public:
    enum TPagina { PaginaIntroducao, PaginaAgencia, PaginaPessoa, PaginaUsuario, PaginaConvidarPessoas, PaginaFinal };

    static QString ParamPrimeiroAcesso() { return QStringLiteral("PrimeiroAcesso"); }
    static QString ParamPrimeiroAcessoUsuario() { return QStringLiteral("PrimeiroAcessoUsuario"); }
    static void RegistrarParametros(TParamManager& Params);
    // The customer's system or this user has not been through the assistant.
    static bool PrimeiroAcesso();
    // The customer's system has not been set up ("PrimeiroAcesso").
    static bool PrimeiroAcessoSistema();

    Q_INVOKABLE explicit TFormAssistenteConfiguracao(QWidget* parent = nullptr);
    ~TFormAssistenteConfiguracao() override;

    // Shows the assistant modally when it is due and the user has a company; false when the user
    // cancelled it (the start is abandoned).
    Q_INVOKABLE bool Executar();
    // Loads the persons and sets the pages and texts (done by Executar; the screenshots and tests
    // call it to look at the pages).
    void Preparar();

    bool validateCurrentPage() override;

    TFrameAssistenteConfiguracaoPessoa* FrameAgencia() const { return FFrameAgencia; }
    TFrameAssistenteConfiguracaoPessoa* FramePessoa() const { return FFramePessoa; }
    TFrameConvidarUsuarios* FrameConvidarUsuarios() const { return FFrameConvidar; }
    QLineEdit* EditUsuario() const { return FEditUsuario; }
    QLineEdit* EditSenha() const { return FEditSenha; }
    QLineEdit* EditConfirmarSenha() const { return FEditConfirmarSenha; }
    QLabel* LabelIntroducao() const { return FLabelIntroducao; }
    QLabel* LabelFinal() const { return FLabelFinal; }
    IPessoaCadastro* Pessoa() const { return FPessoa.get(); }
    IPessoaCadastro* Agencia() const { return FAgencia.get(); }
    bool AtualizouUsuarioSenha() const { return FAtualizouUsuarioSenha; }

private:
    void paginaAlterada(int Id);
    void pular();
    void salvarPagina(int Id);
    void salvarUsuario();
    void limparSenhas();

    std::unique_ptr<IPessoaCadastro> FPessoa;
    std::unique_ptr<IPessoaCadastro> FAgencia;
    std::unique_ptr<IValidadorSenha> FUsuarioSenha;
    TDataSource* FDataSourceUsuario = nullptr;
    bool FAtualizouUsuarioSenha = false;
    bool FPulando = false;
    QLabel* FLabelIntroducao = nullptr;
    QLabel* FLabelUsuario = nullptr;
    QLabel* FLabelSenha = nullptr;
    QLabel* FLabelRodapeUsuario = nullptr;
    QLabel* FLabelFinal = nullptr;
    TFrameAssistenteConfiguracaoPessoa* FFrameAgencia = nullptr;
    TFrameAssistenteConfiguracaoPessoa* FFramePessoa = nullptr;
    TFrameConvidarUsuarios* FFrameConvidar = nullptr;
    QLineEdit* FEditUsuario = nullptr;
    QLineEdit* FEditSenha = nullptr;
    QLineEdit* FEditConfirmarSenha = nullptr;
};
