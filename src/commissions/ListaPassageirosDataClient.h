#pragma once

#include "data/CustomDataModule.h"

class TField;
class TFormatadorNumeroTelefone;

// The passengers of the sold products (provider "dspListaPassageiros"), one row per passenger of a
// product line, with the sale, the product, the passenger's personal and document data, the
// parties and the values. The air legs of the line are "TA" and the passenger's person "P" in
// the provider's query, so condition texts may name them.
class TDmListaPassageiros : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDListaPassageiros = "{1EE7C8D9-8A5D-4796-B5E7-9E6EE52946F5}";
    static constexpr const char* PermissaoConsultarOutrosVendedores = "{C6C06858-5718-4FC4-AD08-F831E001C849}";

    Q_INVOKABLE explicit TDmListaPassageiros(QObject* owner = nullptr);
    ~TDmListaPassageiros() override;

    // Nothing when both are empty; else the rows of that salesperson OR of that intermediary.
    void AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(const QString& VendedorID,
                                                                 const QString& IntermediarioID);
    // The product sold, or the own operation the sale went through.
    void AdicionarCondicaoProduto(const QString& ProdutoID);

    TQueryDataSet* cdsListaPassageiros = nullptr;
    TField *ID, *PESSOA_ID, *DATA_VENDA, *VENDA_NUMERO, *NOME, *EMAIL, *DATA_NASCIMENTO, *IDADE, *DATA_INICIO, *DATA_FIM,
        *DATA_CANCELAMENTO, *PRODUTO_ID, *OPERACAO_PROPRIA_ID, *VENDEDOR_ID, *INTERMEDIARIO_ID, *EMPRESA_ID,
        *EMPRESA_NOME, *SITUACAO, *PAGANTE_ID, *SOLICITANTE_ID, *APROVADOR_ID, *PROMOTOR_ID, *FORNECEDOR_ID,
        *REPRESENTANTE_ID, *CIDADE_ID, *TRECHOS, *TRECHOS_FORMATADOS, *VALOR_TOTAL, *VENDAS_PRODUTOS_PASSAGEIROS_ID;

private:
    void calcularCampos();
    void configurarCampos();
    void criarVisoes();

    TFormatadorNumeroTelefone* FFormatadorTelefone = nullptr;
};
