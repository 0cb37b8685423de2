#pragma once

class TField;
class TQueryDataSet;

// The fields of a finance item, as the entry's items and an invoice's items both carry them.
// Fields the server joins from the sale, the person, the company or the item's entry are read
// only: they are never sent back.
class TCamposFinanceiroItem
{
public:
    TField *FINANCEIRO_ITEM_ID = nullptr, *FINANCEIRO_ID = nullptr, *EMPRESA_ID = nullptr,
           *VENDAS_PRODUTOS_ID = nullptr, *CVC_EXTRATO_ID = nullptr, *VENDA_ID = nullptr, *VENDA_NUMERO = nullptr,
           *DATA_VENDA = nullptr, *DOCUMENTO = nullptr, *DATA_INICIO = nullptr, *DATA_FIM = nullptr,
           *DESCRICAO = nullptr, *PRODUTO = nullptr, *FORNECEDOR = nullptr, *CLIENTE_FORNECEDOR = nullptr,
           *TIPO = nullptr, *MOEDA = nullptr, *VALOR = nullptr, *PESSOA_ID = nullptr, *PESSOA_NOME = nullptr,
           *VENCIMENTO = nullptr, *EMPRESANOME = nullptr, *SALDO_PENDENTE_FINANCEIRO_ID = nullptr,
           *FINANCEIRO_ITEM_ORIGEM_ID = nullptr, *FINANCEIRO_ITEM_PAGAMENTO_ID = nullptr,
           *PAGAMENTO_CLIENTE_FORNECEDOR = nullptr, *ATUALIZADO_EM = nullptr, *CENTRO_CUSTO = nullptr,
           *FINANCEIRO_CANCELADO = nullptr, *FORMA_PAGAMENTO_ID = nullptr, *FINANCEIRO_LIQUIDADO = nullptr,
           *COPIADO_ZERADO = nullptr, *FINANCEIRO_GERADO_SISTEMA = nullptr, *EMISSAO = nullptr,
           *AGUARDANDO_EXCLUSAO = nullptr, *TAXA_CARTAO_AGENCIA = nullptr, *FINANCEIRO_TIPO = nullptr;

protected:
    // Creates the fields on ds, with labels, required marks and the key.
    void CriarCamposItem(TQueryDataSet& ds);
    // Fields read from the server and never written.
    static TField* CampoLeitura(TField* f);
    static TField* CriarCampo(TQueryDataSet& ds, const char* Nome, int Tipo, int Tamanho = 0,
                              const char* Rotulo = nullptr);
    // False without a current item; true when no item has a value; otherwise stays on the
    // first item with one.
    bool ItensZerados(TQueryDataSet& ds) const;
};
