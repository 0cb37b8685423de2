#include "registers/ui/ComboEmpresaHelper.h"

#include "data/ParamManager.h"
#include "registers/EmpresaDisponiveis.h"

using namespace Qt::StringLiterals;

TComboEmpresaHelper::TComboEmpresaHelper(TCheckComboBox* combo, const QString& PermissaoID)
    : TCheckComboHelper(combo), FPermissaoID(PermissaoID)
{
}

TComboEmpresaHelper* TComboEmpresaHelper::Criar(TCheckComboBox* combo, const QString& PermissaoID)
{
    auto* helper = TCheckComboHelper::Criar<TComboEmpresaHelper>(combo, PermissaoID);
    helper->PreencherFiltroPadrao();
    return helper;
}

void TComboEmpresaHelper::CarregarCodigos() { FCodigos = TEmpresasDisponiveis::Lista(FPermissaoID); }

QString TComboEmpresaHelper::DescricaoCodigo(const QString& codigo) const { return TEmpresasDisponiveis::Nome(codigo); }

QString TComboEmpresaHelper::TextoValidacao() const { return u"Selecione uma empresa."_s; }

void TComboEmpresaHelper::PreencherFiltroPadrao()
{
    Limpar();
    const QString atual = GetParamManager().CompanyID().toString();
    for (const QString& codigo : FCodigos)
        if (codigo.compare(atual, Qt::CaseInsensitive) == 0)
            Selecionar(codigo);
}

int TComboEmpresaHelper::QuantidadeEmpresasDisponiveis() const { return int(TEmpresasDisponiveis::Lista(FPermissaoID).size()); }
