#pragma once

#include "data/CustomDataModule.h"
#include "sales/VendaCamposReceitaDesconto.h"

class TField;

// The commissions computed or entered for the product lines of sales: a person's share, how it
// was calculated, what is withheld and the payable once paid.
class TDmComissoesVendas : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoAdicionarComissoes = "{902222E8-4AF4-4CB2-AC0D-F5BDF87737AC}";
    static constexpr const char* PermissaoExcluirComissoes = "{24C4878E-E20D-4825-97EF-6AD4E440856D}";

    Q_INVOKABLE explicit TDmComissoesVendas(QObject* owner = nullptr);

    // The view used inside a sale.
    void CreateViewVenda();
    // The value fields a commission base may use, from the sale value catalogue.
    void OpenLookups() override;
    // The company's commissions are other rows: the module is freed.
    void CompanyChanged(bool& Destroy) override;
    // The commission base of a role: the ids of Campos (";"-separated), in order, split into the
    // fields that add and those that subtract. Ids outside CamposComissao are left out (logged).
    void GetCampos(const QString& FuncaoID, const QString& Campos, TListaCampos& CamposSomados,
                   TListaCampos& CamposSubtraidos) const;

    // Set while the commission closing writes rows: no right is asked for them.
    bool FechandoComissoes() const { return FFechandoComissoes; }
    void setFechandoComissoes(bool v) { FFechandoComissoes = v; }
    const TListaCampos& CamposComissao() const { return FCamposComissao; }

    TQueryDataSet* cdsVendasComissao = nullptr;
    TField *VENDAS_COMISSAO_ID = nullptr, *VENDAS_ID = nullptr, *VENDAS_PRODUTOS_ID = nullptr, *PESSOA_ID = nullptr,
           *DESCRICAO = nullptr, *EMPRESA_ID = nullptr, *VALOR = nullptr, *VALOR_RETIDO = nullptr, *SALDO = nullptr,
           *PESSOA = nullptr, *FUNCAO = nullptr, *PRODUTO = nullptr, *DOCUMENTO = nullptr, *CALCULADA = nullptr,
           *FINANCEIRO_ID = nullptr, *FUNCAO_PESSOA_ID = nullptr, *STATUS = nullptr, *PRODUTO_CANCELADO = nullptr;

protected:
    // The role names come from the shared roles, when the program has them.
    void DataModuleCreate() override;

private:
    bool FFechandoComissoes = false;
    TListaCampos FCamposComissao;
};
