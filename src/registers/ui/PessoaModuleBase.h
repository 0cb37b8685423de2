#pragma once

#include "registers/TipoPessoa.h"

#include <memory>

class TCustomDM;

// What the person pickers need of the persons module (module id
// {B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}): the module registered under that id implements this
// base besides its module class, and the pickers find it in the module registry. Each operation
// works on a person data module the module made (its main dataset has PESSOA_ID, CODIGO, NOME,
// RAZAO_SOCIAL, EMAIL and CPF) and answers whether the user confirmed.
class TPessoaModuleBase
{
public:
    static constexpr const char* ModuleIDPessoa = "{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}";

    virtual ~TPessoaModuleBase() = default;

    // A new person data module, owned by the caller.
    virtual std::unique_ptr<TCustomDM> CriarDadosPessoa() = 0;
    // Opens the dataset empty when it is closed and inserts a person of that type ("F" or "J").
    virtual void Novo(TCustomDM& Dados, TTipoPessoa Tipo) = 0;
    // The editor of a new natural / legal person: on the record being inserted, or on a new one;
    // saved on OK.
    virtual bool NovoPF(TCustomDM& Dados) = 0;
    virtual bool NovoPJ(TCustomDM& Dados) = 0;
    // The persons list in selection mode, of that type; on OK the dataset is on the chosen person.
    virtual bool Selecionar(TCustomDM& Dados, TTipoPessoa Tipo) = 0;
    // The editor on the current person, saved on OK.
    virtual bool Editar(TCustomDM& Dados) = 0;

    // The module registered under the persons id, when it implements this base.
    static TPessoaModuleBase* Registrado();
};
