#pragma once

#include "data/CustomDataModule.h"

class TField;

// The sale lines in which a person appears, as payer or passenger (provider
// "dspVendasRelacionadas", detail of the person by PESSOA_ID); cancelled lines are flagged.
class TDmPessoaVendasRelacionadas : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoAbrirVendas = "{86847829-6AC9-4FBC-84D5-EF0093DEE800}";
    static constexpr const char* PermissaoAbrirVendasOutrosVendedores = "{E416E244-3A19-44DD-B33C-69C7E94C6C23}";

    Q_INVOKABLE explicit TDmPessoaVendasRelacionadas(QObject* owner = nullptr);

    // The current sale may be opened by the logged-in user: the sales permission in the sale's
    // company and, for another salesperson's sale, the one to open others' sales too.
    void VerificarPermissaoAbrirVendas();

    TQueryDataSet* cds = nullptr;
    TField *ID, *VENDEDOR_ID, *EMPRESA_ID, *NUMERO, *DATA_VENDA, *DATA_EMBARQUE, *PRODUTO, *PAGANTE, *PASSAGEIRO,
        *PRODUTO_CANCELADO;
};
