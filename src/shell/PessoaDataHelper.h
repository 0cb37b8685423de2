#pragma once

#include <QSet>
#include <QString>

class IPessoaCadastro;
class TDmGrupoUsuario;

// The steps that turn an invited person into a system user: the person, its user with a login
// of its own, its access group per company and its salesperson row. Logins handed out by one
// helper are kept, so two persons of one run never get the same one before the users lookup is
// read again.
class TPessoaDataHelper
{
public:
    // A new natural person, turned into a user; its id.
    QString CadastrarNovoUsuario(IPessoaCadastro& Pessoa, const QString& Nome, const QString& Senha,
                                 const QString& Email);
    // The loaded person's user: LOGIN from its name, made unique with 1, 2, 3 ... while the users
    // lookup (or this helper) has it, SENHA and ATIVO "1". Returns the login.
    QString ConverterPessoaEmUsuario(IPessoaCadastro& Pessoa, const QString& Senha);
    void CadastrarPessoaFisica(IPessoaCadastro& Pessoa, const QString& Nome, QString& PessoaID, const QString& Email);
    // The person becomes a member of the group in the company; the group is read with its
    // details when it is not the current one.
    static void CadastrarPessoaGrupoUsuario(TDmGrupoUsuario& Grupo, const QString& EmpresaID, const QString& GrupoID,
                                            const QString& PessoaID);
    static void CadastrarPessoaComoVendedor(IPessoaCadastro& Pessoa);

    // The first free login for the name.
    QString LoginUnico(const QString& Nome) const;
    // A login that was not saved after all can be handed out again.
    void Liberar(const QString& Login) { FLoginsUsados.remove(Login.toLower()); }

private:
    bool loginUsado(const QString& Login) const;

    QSet<QString> FLoginsUsados;
};
