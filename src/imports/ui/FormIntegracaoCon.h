#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QMenu;
class TCheckComboBox;
class TComboEmpresaHelper;
class TDmIntegracaoDataClient;
class TIntegracaoModule;

// "Integrações": the integration configurations of the marked companies (and those of every
// company). "Novo" asks which integration the configuration is for; where tokens may be
// registered (internal use, full access) it is a drop-down that also makes web-API access tokens,
// which are listed only there.
class TFormIntegracaoCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormIntegracaoCon(QWidget* parent = nullptr);
    ~TFormIntegracaoCon() override;

    void ActionNovoTokenAcessoAPIZinvoExecute();
    bool NovoRegistro() override;
    bool EditarRegistro() override;
    void TextoConfirmacaoExclusao(QString& Texto) override;
    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;

    // The person of the integration's partner, found by CNPJ or registered (and saved) at once.
    struct TPessoaFornecedor
    {
        QString ID, Nome;
    };
    static TPessoaFornecedor ObterPessoaFornecedor(const QString& CNPJ, const QString& Nome);

    // Which "Novo" shows: the drop-down or the plain button.
    bool NovoOpcoesVisivel() const;
    bool NovoSimplesVisivel() const;

    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;
    QToolButton* dxBarItemNovoOpcoes = nullptr;
    QMenu* MenuNovo = nullptr;
    QAction* ActionNovoIntegracao = nullptr;
    QAction* ActionNovoTokenAcessoAPIZinvo = nullptr;

protected:
    void DoShow() override;
    void DoAfterShow() override;

private:
    TDmIntegracaoDataClient* integracao() const;
    TIntegracaoModule* modulo() const;
    void configurarBotaoNovo();
    void preencherNovaIntegracao();
    // The record already being inserted through the module's editor; the insert is undone when
    // its hook fails.
    bool inserirENovo(const std::function<void()>& Hook);

    QAction* FItemNovoOpcoes = nullptr;
    QAction* FItemNovoSimples = nullptr;
    bool FTokensPermitidos = false;
    bool FNovoToken = false;
};
