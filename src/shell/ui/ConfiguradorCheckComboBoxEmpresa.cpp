/*
 * Offers the companies that hold one permission in a check combo and converts the ticks to and
 * from a semicolon-separated id list. SetValor compares against FCodigos, so CarregarCodigos must
 * have run for it to recognise a full selection.
 */
#include "shell/ui/ConfiguradorCheckComboBoxEmpresa.h"

#include "forms/ui/CheckComboBox.h"
#include "shell/ServicosCadastro.h"

#include <QSet>

TConfiguradorCheckComboBoxEmpresa::TConfiguradorCheckComboBoxEmpresa(TCheckComboBox* combo, const QString& PermissaoID)
    : TCheckComboHelper(combo), FPermissaoID(PermissaoID)
{
}

void TConfiguradorCheckComboBoxEmpresa::CarregarCodigos() { FCodigos = TServicosCadastro::EmpresasComPermissao(FPermissaoID); }

QString TConfiguradorCheckComboBoxEmpresa::DescricaoCodigo(const QString& codigo) const
{
    const QString nome = TServicosCadastro::NomeEmpresa(codigo);
    return nome.isEmpty() ? codigo : nome;
}

QString TConfiguradorCheckComboBoxEmpresa::Valor() const
{
    return Selecionadas(TValidarSelecionadas::vsNaoValidar).join(u';');
}

void TConfiguradorCheckComboBoxEmpresa::SetValor(const QString& Valor)
{
    const QStringList ids = Valor.split(u';', Qt::SkipEmptyParts);
    const QSet<QString> marcadas(ids.begin(), ids.end());
    const QSet<QString> todas(FCodigos.begin(), FCodigos.end());
    // With codes 1 and 2, "1;2;9" selects the all option. Every set contains the empty set, hence
    // the check for loaded codes.
    if (!FCodigos.isEmpty() && marcadas.contains(todas)) {
        SelecionarOpcaoTodas();
        return;
    }
    Limpar();
    for (const QString& id : ids)
        Selecionar(id);
}
