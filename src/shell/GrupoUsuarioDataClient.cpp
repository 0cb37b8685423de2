/*
 * Builds the client dataset of the access groups and hangs the datasets of rights, members and
 * accounts under it as details. The constructor does all the wiring: fields and their rules first,
 * then the detail modules, then the links, and SetDataSet last with the finished dataset.
 */
#include "shell/GrupoUsuarioDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "shell/ContaGrupoUsuarioDataClient.h"
#include "shell/DireitoDataClient.h"
#include "shell/UsuarioPorGrupoDataClient.h"

using namespace Qt::StringLiterals;

TDmGrupoUsuario::TDmGrupoUsuario(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDGrupoUsuario))
{
    cdsGrupoUsuario = AddDataSet(u"cdsGrupoUsuario"_s);
    cdsGrupoUsuario->setProviderName(u"dspGrupoUsuario"_s);
    GRUPO_USUARIO_ID = cdsGrupoUsuario->CreateField(u"GRUPO_USUARIO_ID"_s, TFieldType::ftString, 36);
    NOME = cdsGrupoUsuario->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    ACESSO_TOTAL = cdsGrupoUsuario->CreateField(u"ACESSO_TOTAL"_s, TFieldType::ftFixedChar, 1);
    TDataSetHelper::DefinirDisplayLabels(*cdsGrupoUsuario, {{u"GRUPO_USUARIO_ID"_s, u"GRUPO_USUARIO_ID"_s},
                                                            {u"NOME"_s, u"Nome"_s},
                                                            {u"ACESSO_TOTAL"_s, u"Acesso Total"_s}});
    GRUPO_USUARIO_ID->setVisible(false);
    // Hidden from the user, yet part of updates and of the condition that finds the row to change.
    GRUPO_USUARIO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    NOME->setRequired(true);
    ACESSO_TOTAL->setRequired(true);
    // Grids show it as a check box of "1" / "0".
    ACESSO_TOTAL->setTag(10);
    cdsGrupoUsuario->setPKField(GRUPO_USUARIO_ID);
    cdsGrupoUsuario->CamposLookup() = {NOME};
    // A new group starts without full access, which also gives this required field a value.
    cdsGrupoUsuario->OnNewRecord = [this](TDataSet&) { ACESSO_TOTAL->setAsString(u"0"_s); };

    // The three modules are created before the AddDetail calls, which take the dataset each of
    // them holds.
    FUsuariosGrupo = new TDmUsuarioPorGrupo(this);
    FUsuariosGrupo->AfterConstruction();
    FDireitos = new TDmDireitoClient(this);
    FDireitos->AfterConstruction();
    FContas = new TDmContaGrupoUsuarioDataClient(this);
    FContas->AfterConstruction();
    cdsGrupoUsuario->AddDetail(FDireitos->cdsDireito);
    cdsGrupoUsuario->AddDetail(FUsuariosGrupo->cdsUsuarioPorGrupo);
    cdsGrupoUsuario->AddDetail(FContas->cds);
    SetDataSet(cdsGrupoUsuario);
}

bool TDmGrupoUsuario::AcessoTotal() const { return ACESSO_TOTAL->AsString() == u"1"_s; }
