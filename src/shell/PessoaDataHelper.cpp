#include "shell/PessoaDataHelper.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "shell/GrupoUsuarioDataClient.h"
#include "shell/PessoaCadastroIntf.h"
#include "shell/ServicosConvite.h"
#include "shell/UsuarioPorGrupoDataClient.h"

using namespace Qt::StringLiterals;

QString TPessoaDataHelper::CadastrarNovoUsuario(IPessoaCadastro& Pessoa, const QString& Nome, const QString& Senha,
                                                const QString& Email)
{
    QString id;
    CadastrarPessoaFisica(Pessoa, Nome, id, Email);
    ConverterPessoaEmUsuario(Pessoa, Senha);
    return id;
}

QString TPessoaDataHelper::ConverterPessoaEmUsuario(IPessoaCadastro& Pessoa, const QString& Senha)
{
    const QString login = LoginUnico(Pessoa.Pessoa().FieldByName(u"NOME"_s).AsString());
    Pessoa.TornarUsuario(login, Senha);
    FLoginsUsados.insert(login.toLower());
    return login;
}

void TPessoaDataHelper::CadastrarPessoaFisica(IPessoaCadastro& Pessoa, const QString& Nome, QString& PessoaID,
                                              const QString& Email)
{
    PessoaID = Pessoa.NovaPessoaFisica(Nome, Email);
}

void TPessoaDataHelper::CadastrarPessoaGrupoUsuario(TDmGrupoUsuario& Grupo, const QString& EmpresaID,
                                                    const QString& GrupoID, const QString& PessoaID)
{
    TQueryDataSet& grupos = *Grupo.cdsGrupoUsuario;
    if (!grupos.Active() || grupos.IsEmpty() || Grupo.GRUPO_USUARIO_ID->AsString().compare(GrupoID, Qt::CaseInsensitive) != 0) {
        grupos.GetRecordByPK(GrupoID);
        grupos.FetchDetails();
    }
    Grupo.UsuarioGrupo()->Adicionar(EmpresaID, PessoaID);
}

void TPessoaDataHelper::CadastrarPessoaComoVendedor(IPessoaCadastro& Pessoa) { Pessoa.CadastrarComoVendedor(); }

QString TPessoaDataHelper::LoginUnico(const QString& Nome) const
{
    const QString base = TServicosConvite::GerarUsuario(Nome);
    QString login = base;
    for (int sufixo = 1; loginUsado(login); ++sufixo)
        login = base + QString::number(sufixo);
    return login;
}

bool TPessoaDataHelper::loginUsado(const QString& Login) const
{
    return FLoginsUsados.contains(Login.toLower()) || TServicosConvite::LoginCadastrado(Login);
}
