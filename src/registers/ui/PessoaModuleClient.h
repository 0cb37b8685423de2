#pragma once

#include "registers/TipoPessoa.h"
#include "registers/ui/PessoaModuleBase.h"
#include "shell/EntityModule.h"

// "&Pessoas" in the registers menu and the first tool-bar button: the persons list, the person
// editor, and the kind of person the next new record or selection is of.
class TPessoaModule : public TEntityModule, public TPessoaModuleBase
{
public:
    TPessoaModule();

    // Builds the module of the catalogue entry "TPessoaModule" (before login).
    static void Registrar();

    TTipoPessoa TipoPessoa() const { return FTipoPessoa; }
    void SetTipoPessoa(TTipoPessoa Tipo) { FTipoPessoa = Tipo; }

    // TIPO of the new person from the kind chosen last: "F" or "J"; any other raises "Tipo inválido".
    void AfterInsert(TCustomDM* ADataModule) override;
    // The list comes up with "Tipo:" on the kind chosen last (tpTodos leaves it as it is).
    QWidget* GetFormInstance(QWidget* AOwner, TCustomDM* ADataModule = nullptr) override;

    // --- TPessoaModuleBase ----------------------------------------------------------------------
    std::unique_ptr<TCustomDM> CriarDadosPessoa() override;
    void Novo(TCustomDM& Dados, TTipoPessoa Tipo) override;
    bool NovoPF(TCustomDM& Dados) override;
    bool NovoPJ(TCustomDM& Dados) override;
    bool Selecionar(TCustomDM& Dados, TTipoPessoa Tipo) override;
    bool Editar(TCustomDM& Dados) override;
    using TEntityModule::Editar;
    using TEntityModule::Novo;
    using TEntityModule::Selecionar;

private:
    bool novo(TCustomDM& Dados, TTipoPessoa Tipo);

    TTipoPessoa FTipoPessoa = tpFisica;
};
