#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "shell/EmpresasPorUsuario.h"

class QGroupBox;
class TDmUsuarioPorGrupo;
class TFrameEmpresaSelecao;
class TLookupComboBox;

// Picks a user for an access group and the companies his membership applies to: the user
// from the users lookup of the registers, the companies among those in which the logged-in user
// may see the users' tab. With a single company only the user is asked for.
class TFormUsuarioEmpresaSelecao : public TFormBaseDialog
{
    Q_OBJECT

public:
    // The users' tab right: the companies a membership may be given in.
    static constexpr const char* PermissaoVerAbaUsuario = "{57E600EE-B3B3-4645-B2A1-7A6B6024CCD7}";
    static QString NomeClasseUsuarios() { return QStringLiteral("TDmUsuarioLookupDataClient"); }

    Q_INVOKABLE explicit TFormUsuarioEmpresaSelecao(QWidget* parent = nullptr);
    ~TFormUsuarioEmpresaSelecao() override;

    // Shown modally over the group's members; an empty user when cancelled.
    static TEmpresasPorUsuario Selecionar(TDmUsuarioPorGrupo* UsuarioPorGrupo);
    // The hook that shows the dialog (tests answer it); unset: exec().
    static inline std::function<bool(TFormUsuarioEmpresaSelecao&)> ExibirModal;

    void SetUsuarioPorGrupo(TDmUsuarioPorGrupo* v) { FUsuarioPorGrupo = v; }
    // The chosen companies: the frame's checked ones, or the current company alone when the
    // companies are not asked for.
    QStringList EmpresasEscolhidas() const;
    // The chosen user: his companies in the group come checked.
    void UsuarioEscolhido();

    TLookupComboBox* ComboUsuario() const { return FComboUsuario; }
    QGroupBox* LayoutGroupEmpresas() const { return FLayoutGroupEmpresas; }
    TFrameEmpresaSelecao* FrameEmpresaSelecao() const { return FFrameEmpresaSelecao; }

    void ValidarEntradas() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDmUsuarioPorGrupo* FUsuarioPorGrupo = nullptr;
    TLookupComboBox* FComboUsuario = nullptr;
    QGroupBox* FLayoutGroupEmpresas = nullptr;
    TFrameEmpresaSelecao* FFrameEmpresaSelecao = nullptr;
    bool FAjustado = false;
};
