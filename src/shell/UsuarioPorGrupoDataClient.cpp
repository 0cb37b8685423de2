/*
 * Keeps the member rows of an access group in one dataset, where they are added, searched, listed
 * and deleted; applying the updates then sends a message to the rest of the process. A closed
 * dataset counts as a group without members: searches find nothing and the checks pass. The delete
 * method does not call the Validar methods, so a caller that needs the check runs it first.
 */
#include "shell/UsuarioPorGrupoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

TDmUsuarioPorGrupo::TDmUsuarioPorGrupo(QObject* owner) : TCustomDM(owner)
{
    cdsUsuarioPorGrupo = AddDataSet(u"cdsUsuarioPorGrupo"_s);
    cdsUsuarioPorGrupo->setProviderName(u"dspUsuarioPorGrupo"_s);
    USUARIO_POR_GRUPO_ID = cdsUsuarioPorGrupo->CreateField(u"USUARIO_POR_GRUPO_ID"_s, TFieldType::ftString, 36);
    USUARIO_ID = cdsUsuarioPorGrupo->CreateField(u"USUARIO_ID"_s, TFieldType::ftString, 36);
    GRUPO_USUARIO_ID = cdsUsuarioPorGrupo->CreateField(u"GRUPO_USUARIO_ID"_s, TFieldType::ftString, 36);
    EMPRESA_ID = cdsUsuarioPorGrupo->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    for (TField* f : {USUARIO_POR_GRUPO_ID, USUARIO_ID, GRUPO_USUARIO_ID, EMPRESA_ID})
        f->setVisible(false);
    USUARIO_POR_GRUPO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsUsuarioPorGrupo->setPKField(USUARIO_POR_GRUPO_ID);
    // The members changed on the server: the rights of the logged-in user follow.
    cdsUsuarioPorGrupo->AfterApplyUpdates = [this](TClientDataSet&, QVariant&) {
        TNotificationService::Instance().SendMessage(this, MsgGruposUsuarioAlterados);
    };
    SetDataSet(cdsUsuarioPorGrupo);
}

bool TDmUsuarioPorGrupo::Adicionar(const QString& Empresa, const QString& Usuario)
{
    // The pair is what must be unique: a user in two companies has two rows, and only a repeated
    // pair is turned down.
    if (UsuarioJaCadastradoNaEmpresa(Empresa, Usuario))
        return false;
    AdicionarUsuarioNoGrupo(Empresa, Usuario);
    return true;
}

void TDmUsuarioPorGrupo::AdicionarUsuarioNoGrupo(const QString& Empresa, const QString& Usuario)
{
    // Append needs an open dataset, so a closed one is opened without rows first.
    if (!cdsUsuarioPorGrupo->Active())
        cdsUsuarioPorGrupo->OpenEmpty();
    cdsUsuarioPorGrupo->Append();
    USUARIO_ID->setAsString(Usuario);
    EMPRESA_ID->setAsString(Empresa);
    cdsUsuarioPorGrupo->Post();
}

bool TDmUsuarioPorGrupo::UsuarioJaCadastradoNaEmpresa(const QString& Empresa, const QString& Usuario)
{
    if (!cdsUsuarioPorGrupo->Active())
        return false;
    return cdsUsuarioPorGrupo->Locate(u"USUARIO_ID;EMPRESA_ID"_s, QVariantList{Usuario, Empresa});
}

void TDmUsuarioPorGrupo::DeletarPermissoes(const QString& Usuario)
{
    if (!cdsUsuarioPorGrupo->Active())
        return;
    // Each hit becomes the current row, which Delete removes before the search runs again. With
    // three rows of the user, three are deleted and the fourth Locate ends the loop.
    while (cdsUsuarioPorGrupo->Locate(u"USUARIO_ID"_s, Usuario))
        cdsUsuarioPorGrupo->Delete();
}

QStringList TDmUsuarioPorGrupo::EmpresasDoUsuario(const QString& Usuario)
{
    QStringList empresas;
    if (!cdsUsuarioPorGrupo->Active())
        return empresas;
    TDataSetHelper::ForEach(*cdsUsuarioPorGrupo, [&] {
        if (USUARIO_ID->AsString() == Usuario)
            empresas << EMPRESA_ID->AsString();
    });
    return empresas;
}

bool TDmUsuarioPorGrupo::EditandoMesmaPessoaLogada() const
{
    // Without a row there is no current user to compare.
    if (!cdsUsuarioPorGrupo->Active() || cdsUsuarioPorGrupo->IsEmpty())
        return false;
    const QString logado = GetParamManager().UserID().toString();
    // Without the test for an empty id, a process with no logged-in user would match a row whose
    // USUARIO_ID is blank. Ids that differ only in letter case count as equal.
    return !logado.isEmpty() && USUARIO_ID->AsString().compare(logado, Qt::CaseInsensitive) == 0;
}

void TDmUsuarioPorGrupo::ValidarRemocaoUsuarioDoGrupo() const
{
    if (EditandoMesmaPessoaLogada())
        throw EValidationError(MensagemRemocaoPropria());
}

void TDmUsuarioPorGrupo::ValidarRemocaoAcessoTotal()
{
    if (!cdsUsuarioPorGrupo->Active())
        return;
    // The check reads the current row, which ForEach moves along; the first row of the logged-in
    // user throws and ends the walk.
    TDataSetHelper::ForEach(*cdsUsuarioPorGrupo, [this] { ValidarRemocaoUsuarioDoGrupo(); });
}
