#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

class TField;

// The members of an access group: one row per user and company (provider "dspUsuarioPorGrupo"),
// held as the detail of the group. Saving them tells the process that the user groups changed,
// so the logged-in user's rights are read again.
class TDmUsuarioPorGrupo : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmUsuarioPorGrupo(QObject* owner = nullptr);

    // False (nothing added) when the user is already a member in that company.
    bool Adicionar(const QString& Empresa, const QString& Usuario);
    // A member row for the user in the company, posted; the group id comes from the master.
    void AdicionarUsuarioNoGrupo(const QString& Empresa, const QString& Usuario);
    bool UsuarioJaCadastradoNaEmpresa(const QString& Empresa, const QString& Usuario);
    // Every row of the user in the group, whatever the company.
    void DeletarPermissoes(const QString& Usuario);
    // The companies in which the user is a member of the group, in row order.
    QStringList EmpresasDoUsuario(const QString& Usuario);

    // The current row is the logged-in user's.
    bool EditandoMesmaPessoaLogada() const;
    // Nobody removes his own access: EValidationError on the logged-in user's row.
    void ValidarRemocaoUsuarioDoGrupo() const;
    // The check above on every row: a group holding the logged-in user keeps its full access.
    void ValidarRemocaoAcessoTotal();

    static QString MensagemRemocaoPropria()
    {
        return QStringLiteral("Não é possível remover seu próprio acesso.|Para remover seu acesso do sistema, "
                              "solicite que outro usuário remova.");
    }

    TQueryDataSet* cdsUsuarioPorGrupo = nullptr;
    TField *USUARIO_POR_GRUPO_ID, *USUARIO_ID, *GRUPO_USUARIO_ID, *EMPRESA_ID;
};
