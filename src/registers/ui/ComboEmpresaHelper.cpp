/*
 * Fills a check combo with the companies open to a permission and checks the default one. Criar
 * has the base class build the helper, then applies the default filter, which works on the codes
 * that CarregarCodigos put in FCodigos.
 */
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
    // Ids are compared ignoring case, but the list's own spelling is selected. A current company
    // outside the list checks nothing here.
    for (const QString& codigo : FCodigos)
        if (codigo.compare(atual, Qt::CaseInsensitive) == 0)
            Selecionar(codigo);
    // The one company the user may list is the filter, whichever he works in: its combo is hidden
    // then, and an empty one could never be filled.
    if (FCodigos.size() == 1 && Selecionadas(TValidarSelecionadas::vsNaoValidar).isEmpty())
        Selecionar(FCodigos.first());
}

// Asks for the list again instead of counting FCodigos, so it does not depend on the last load.
int TComboEmpresaHelper::QuantidadeEmpresasDisponiveis() const { return int(TEmpresasDisponiveis::Lista(FPermissaoID).size()); }
