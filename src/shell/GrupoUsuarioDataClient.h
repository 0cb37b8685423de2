#pragma once

#include "data/CustomDataModule.h"

class TDmContaGrupoUsuarioDataClient;
class TDmDireitoClient;
class TDmUsuarioPorGrupo;
class TField;

// The access groups (provider "dspGrupoUsuario"): a name and full access ("1") or the rights of
// the rights client; the members per company and the accounts the group is restricted to. The
// three detail clients belong to the module and are saved with the group.
class TDmGrupoUsuario : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDGrupoUsuario = "{35EDD3ED-F380-41FF-B97B-9872FC365D66}";

    Q_INVOKABLE explicit TDmGrupoUsuario(QObject* owner = nullptr);

    TDmUsuarioPorGrupo* UsuarioGrupo() const { return FUsuariosGrupo; }
    TDmDireitoClient* Direitos() const { return FDireitos; }
    TDmContaGrupoUsuarioDataClient* Contas() const { return FContas; }

    bool AcessoTotal() const;

    TQueryDataSet* cdsGrupoUsuario = nullptr;
    TField *GRUPO_USUARIO_ID, *NOME, *ACESSO_TOTAL;

private:
    TDmUsuarioPorGrupo* FUsuariosGrupo = nullptr;
    TDmDireitoClient* FDireitos = nullptr;
    TDmContaGrupoUsuarioDataClient* FContas = nullptr;
};
