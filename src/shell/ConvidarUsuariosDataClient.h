#pragma once

#include "data/CustomDataModule.h"

#include <QPointer>

#include <functional>

class IPessoaCadastro;
class TDmGrupoUsuario;
class TField;
class TPessoaDataHelper;

// The persons an administrator invites, one row each, in memory only: name, e-mail, access
// group, the companies of that group, and after the run the login and initial password made for
// the row. Blank rows (no name, e-mail or group) are ignored everywhere; a row with a login or a
// password was created already and is only mailed again.
class TDmConvidarUsuariosClient : public TCustomDM
{
    Q_OBJECT

public:
    // The companies offered for each row: those where the inviting user holds this permission.
    static constexpr const char* PermissaoEmpresas = "{57E600EE-B3B3-4645-B2A1-7A6B6024CCD7}";
    // The one access level whose users are not made salespersons.
    static constexpr const char* GrupoSemVendedor = "a2ad2416-0c01-45b7-a621-0e5fb8a46b1a";

    Q_INVOKABLE explicit TDmConvidarUsuariosClient(QObject* owner = nullptr);
    ~TDmConvidarUsuariosClient() override;

    // Opened empty with 11 blank rows, on the first.
    void PrepararClient();
    int TotalUsuarios();
    // The company column matters only when the user works in more than one company.
    bool ColunaEmpresaVisivel() const;

    // The template exists, then every non-blank row in order; a failure raises EValidationError
    // after a queued call (on Janela) to FOnFocarCelula with the row and the failing field.
    void Validar(QObject* Janela);
    // Creates and mails every row, in order, on the calling (main) thread; only the web API's
    // e-mail call goes through FOnEsperar. Ends with ValidarErros.
    void ConvidarPessoas();
    // Drops the rows that went through; raises EValidationError when any row failed.
    void ValidarErros();

    static QString MensagemErros()
    {
        return QStringLiteral("Não foi possível convidar as pessoas que permaneceram na tela.\r\n"
                              "Confira o endereço de e-mail e tente novamente.");
    }

    // Percent of the rows done.
    std::function<void(int)> FOnProgress;
    // A question (text, confirm-button caption): true to go on.
    std::function<bool(const QString& Texto, const QString& Botao)> FOnPerguntar;
    // Runs one network wait (the e-mail); unset: in place.
    std::function<void(const std::function<void()>& Espera)> FOnEsperar;
    // Moves the grid's focus to the row (0-based) and the field's column.
    std::function<void(int Linha, const QString& Campo)> FOnFocarCelula;

    TQueryDataSet* cds = nullptr;
    TField *NOME, *EMAIL, *GRUPO_ID, *COMBO_EMPRESA, *EMPRESAS_SELECIONADAS, *PESSOA_ID, *USUARIO, *SENHA, *ERRO;

private:
    bool linhaEmBranco() const;
    bool linhaCriada() const;
    void falhar(QObject* Janela, TField* Campo, const QString& Mensagem);
    void validarLinha(QObject* Janela);
    // The row's user, group memberships and salesperson in one save; the server's error count.
    int criarUsuario(IPessoaCadastro& Pessoa, TDmGrupoUsuario& Grupo, TPessoaDataHelper& Helper);
    void enviarConvite(const QString& Agencia);
    static void fechar(IPessoaCadastro& Pessoa, TDmGrupoUsuario& Grupo);
};
