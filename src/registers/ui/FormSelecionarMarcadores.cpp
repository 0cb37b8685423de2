/*
 * Modal dialog for checking one or more tags in a combo. The configurator fills the combo, keeps
 * the checked ids and validates them; Selecionar wraps creation, execution and reading in one
 * call.
 */
#include "registers/ui/FormSelecionarMarcadores.h"

#include "forms/ui/CheckComboBox.h"
#include "registers/ui/ConfiguradorComboMarcador.h"

#include <QFormLayout>

#include <memory>

using namespace Qt::StringLiterals;

TFormSelecionarMarcadores::TFormSelecionarMarcadores(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Selecione um ou mais marcadores..."_s);
    FCombo = new TCheckComboBox(TabDetalhes());
    FCombo->setObjectName(u"ComboMarcadores"_s);
    FCombo->setMinimumWidth(Escalar(320));
    LayoutDetalhes()->addRow(u"Marcadores:"_s, FCombo);
    FConfigurador =
        TCheckComboHelper::Criar<TConfiguradorComboMarcador>(FCombo, TDisponibilidadeItemSemMarcador::sgIndisponivel);
    // Clears the checks, so the dialog opens with nothing selected.
    FConfigurador->Limpar();
    resize(Escalar(440), Escalar(125));
}

QStringList TFormSelecionarMarcadores::Selecionar()
{
    const std::unique_ptr<TFormSelecionarMarcadores> dialogo(Criar<TFormSelecionarMarcadores>());
    // Cancel gives an empty list, so the caller can't tell it from an empty selection and needn't:
    // both mean no tags.
    if (dialogo->exec() != QDialog::Accepted)
        return {};
    return dialogo->Marcadores();
}

QStringList TFormSelecionarMarcadores::Marcadores() const { return FConfigurador->Selecionadas(); }

void TFormSelecionarMarcadores::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    FConfigurador->Validar();
}
