#pragma once

#include "forms/ui/FormBaseEditDx.h"
#include "imports/IntegracaoZinvo.h"

class QLabel;
class QLineEdit;
class TDmUsuarioIntegracao;

// "Usuário Integração": a system user's own login in one integration, captioned as the
// integration's descriptor says; an item without caption is left out, and only what is shown is
// required.
class TFormIntegracaoUsuarioMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormIntegracaoUsuarioMan(QWidget* parent = nullptr);
    ~TFormIntegracaoUsuarioMan() override;

    void Configurar(const TInfoTelaCadastroUsuario& Info);
    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditUsuario() const { return FEditUsuario; }
    QLineEdit* EditSenha() const { return FEditSenha; }
    QLabel* LabelAjuda() const { return FLabelAjuda; }
    bool LayoutItemUsuarioVisivel() const { return FUsuarioVisivel; }
    bool LayoutItemSenhaVisivel() const { return FSenhaVisivel; }
    bool LayoutItemLinkVisivel() const { return FLinkVisivel; }

protected:
    void DoAfterShow() override;

private:
    QLineEdit *FEditUsuario = nullptr, *FEditSenha = nullptr;
    QLabel* FLabelAjuda = nullptr;
    bool FUsuarioVisivel = false, FSenhaVisivel = false, FLinkVisivel = false;
};

// The per-user logins of the integrations: adding and changing one through the editor above.
class TUsuarioIntegracao
{
public:
    TUsuarioIntegracao() = delete;

    // A new login of the configuration in Usuario (a record being inserted is filled instead);
    // true when confirmed. Saving is the caller's.
    static bool AdicionarUsuario(const QString& IntegracaoID, TDmUsuarioIntegracao& Usuario);
    // Asks the current user for a missing login when the integration needs one, and saves it;
    // false only when the user gave up.
    static bool AdicionarUsuario(const QString& IntegracaoID);
    // The current login record of Usuario; true when confirmed. Saving is the caller's.
    static bool AlterarUsuario(const QString& IntegracaoID, TDmUsuarioIntegracao& Usuario);

private:
    static std::unique_ptr<TFormIntegracaoUsuarioMan> CriarFormulario(const QString& FornecedorID);
};
