/*
 * Adds user and password to the web-service page by leaving their creation, reading and writing to
 * FCredenciais, each after the base's own step.
 */
#include "nfse/ui/FrameNFECentiConfig.h"

using namespace Qt::StringLiterals;

TFrameNFECentiConfig::TFrameNFECentiConfig(QWidget* owner) : TFrameNFEAbrasfConfigWebservice(owner)
{
    setObjectName(u"FrameNFECentiConfig"_s);
    // Must precede the two assignments, which only copy the pointers to the fields.
    FCredenciais.Criar(this, FForm);
    EditUsuario = FCredenciais.Usuario;
    EditSenha = FCredenciais.Senha;
}

void TFrameNFECentiConfig::LerParametros()
{
    TFrameNFEAbrasfConfigWebservice::LerParametros();
    FCredenciais.Ler();
}

void TFrameNFECentiConfig::GravarParametros()
{
    TFrameNFEAbrasfConfigWebservice::GravarParametros();
    FCredenciais.Gravar();
}
