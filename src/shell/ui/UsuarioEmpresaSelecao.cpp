/*
 * Builds and runs a dialog that pairs one user with a list of companies. Choosing a user reloads
 * the company frame with his companies in the group, and the first showing hides the company group
 * when there is nothing to choose between. EmpresasEscolhidas later reads that hidden state to
 * decide where the companies come from. Selecionar ties it together: it hands over the group data
 * before showing and collects the answer after the dialog has closed.
 */
#include "shell/ui/UsuarioEmpresaSelecao.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "shell/LookupPorNome.h"
#include "shell/ServicosCadastro.h"
#include "shell/UsuarioPorGrupoDataClient.h"
#include "shell/ui/EmpresaSelecaoFrame.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormUsuarioEmpresaSelecao::TFormUsuarioEmpresaSelecao(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"UsuarioEmpresaSelecao"_s);
    setWindowTitle(u"Selecione"_s);
    FComboUsuario = new TLookupComboBox(TabDetalhes());
    FComboUsuario->setObjectName(u"ComboUsuario"_s);
    FComboUsuario->setMinimumWidth(Escalar(320));
    LayoutDetalhes()->addRow(u"Usuário:"_s, FComboUsuario);

    FLayoutGroupEmpresas = new QGroupBox(u"Conceder permissão nas seguintes empresas"_s, TabDetalhes());
    FLayoutGroupEmpresas->setObjectName(u"LayoutGroupEmpresas"_s);
    auto* grupo = new QVBoxLayout(FLayoutGroupEmpresas);
    FFrameEmpresaSelecao = new TFrameEmpresaSelecao(FLayoutGroupEmpresas);
    FFrameEmpresaSelecao->setMinimumHeight(Escalar(160));
    grupo->addWidget(FFrameEmpresaSelecao);
    LayoutDetalhes()->addRow(FLayoutGroupEmpresas);

    // When no lookup class is found under this name, the combo is left unconfigured.
    if (const QMetaObject* usuarios = TLookupPorNome::Classe(NomeClasseUsuarios()))
        TConfiguradorLookupComboBox::Executar(FComboUsuario, *usuarios, ocComboListaFixa);
    connect(FComboUsuario, &TLookupComboBox::valueChanged, this, [this] { UsuarioEscolhido(); });
}

TFormUsuarioEmpresaSelecao::~TFormUsuarioEmpresaSelecao() = default;

void TFormUsuarioEmpresaSelecao::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once; the flag keeps the company count and the resizing to
    // the first time.
    if (!FAjustado) {
        FAjustado = true;
        if (TServicosCadastro::TotalEmpresas() <= 1) {
            FLayoutGroupEmpresas->setVisible(false);
            AjustarTamanhoAoLayout(TabDetalhes());
        }
    }
    TFormBaseDialog::showEvent(event);
}

void TFormUsuarioEmpresaSelecao::UsuarioEscolhido()
{
    const QVariant usuario = FComboUsuario->Value();
    // A cleared combo leaves the frame as it was; ValidarEntradas is what refuses a missing user.
    if (usuario.isNull() || !usuario.isValid())
        return;
    // Without group data no company is passed on as already belonging to the user.
    const QStringList empresas = FUsuarioPorGrupo ? FUsuarioPorGrupo->EmpresasDoUsuario(usuario.toString()) : QStringList();
    FFrameEmpresaSelecao->CarregarEmpresas(QString::fromLatin1(PermissaoVerAbaUsuario), &empresas);
}

void TFormUsuarioEmpresaSelecao::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    const QVariant usuario = FComboUsuario->Value();
    // An empty text counts as no user, as null does. The exception carries the combo the message
    // is about.
    if (usuario.isNull() || !usuario.isValid() || usuario.toString().isEmpty())
        throw EValidationError(u"Selecione um usuário!"_s, FComboUsuario);
}

QStringList TFormUsuarioEmpresaSelecao::EmpresasEscolhidas() const
{
    // isHidden tells only whether the group itself was hidden. isVisible would also be false once
    // the dialog has closed, which is when Selecionar asks, and the choice made in the frame would
    // be lost.
    if (!FLayoutGroupEmpresas->isHidden())
        return FFrameEmpresaSelecao->Empresas(TStatusEmpresa::seDisponiveis);
    return {GetParamManager().CompanyID().toString()};
}

TEmpresasPorUsuario TFormUsuarioEmpresaSelecao::Selecionar(TDmUsuarioPorGrupo* UsuarioPorGrupo)
{
    const std::unique_ptr<TFormUsuarioEmpresaSelecao> dialogo(Criar<TFormUsuarioEmpresaSelecao>());
    dialogo->SetUsuarioPorGrupo(UsuarioPorGrupo);
    const bool ok = ExibirModal ? ExibirModal(*dialogo) : dialogo->exec() == QDialog::Accepted;
    TEmpresasPorUsuario r;
    if (ok) {
        r.Usuario = dialogo->FComboUsuario->Value().toString();
        r.Empresas = dialogo->EmpresasEscolhidas();
    }
    return r;
}
