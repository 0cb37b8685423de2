/*
 * Creates the common set of finance item fields on a dataset handed in by the derived class and
 * keeps the pointers to them as members. CriarCamposItem does this in two steps: it creates each
 * field, stripping the update flags from those that are only read, then marks the required, hidden
 * and key fields. ItensZerados reads through the stored VALOR pointer, so it works only after that
 * set-up and on that same dataset.
 */
#include "finance/CamposFinanceiroItem.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

// Hands the field back so that the call can wrap its creation within one assignment.
TField* TCamposFinanceiroItem::CampoLeitura(TField* f)
{
    f->setProviderFlags(0);
    return f;
}

// Tipo carries a TFieldType as a plain int and is cast back here. The label is decoded as UTF-8
// because texts such as "Descrição" have accents, while the names are plain ASCII. A null Rotulo
// leaves the field's label untouched.
TField* TCamposFinanceiroItem::CriarCampo(TQueryDataSet& ds, const char* Nome, int Tipo, int Tamanho, const char* Rotulo)
{
    TField* f = ds.CreateField(QString::fromLatin1(Nome), TFieldType(Tipo), Tamanho);
    if (Rotulo)
        f->setDisplayLabel(QString::fromUtf8(Rotulo));
    return f;
}

bool TCamposFinanceiroItem::ItensZerados(TQueryDataSet& ds) const
{
    // A closed or empty dataset answers false, so a caller can't take "no items" for "all items
    // are zero".
    if (!ds.Active() || ds.IsEmpty())
        return false;
    // The search is for an item that is not zero, and its result is negated: values 0, 0, 15 stop
    // on the third and give false, while 0, 0 gives true.
    return !TDataSetHelper::LocalizarPor(ds, [this] { return !VALOR->AsCurrency().isZero(); });
}

// The members hold one set of pointers, so a second call with another dataset would redirect all
// of them to it.
void TCamposFinanceiroItem::CriarCamposItem(TQueryDataSet& ds)
{
    using T = TFieldType;
    // Size 0 is passed for types without a text length, and a field given no label here gets none
    // from CriarCampo.
    const auto campo = [&](const char* nome, T tipo, int tamanho = 0, const char* rotulo = nullptr) {
        return CriarCampo(ds, nome, int(tipo), tamanho, rotulo);
    };
    FINANCEIRO_ITEM_ID = campo("FINANCEIRO_ITEM_ID", T::ftString, 36);
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36);
    EMPRESA_ID = campo("EMPRESA_ID", T::ftString, 36);
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID", T::ftString, 36);
    CVC_EXTRATO_ID = campo("CVC_EXTRATO_ID", T::ftString, 36);
    VENDA_ID = CampoLeitura(campo("VENDA_ID", T::ftString, 36));
    VENDA_NUMERO = CampoLeitura(campo("VENDA_NUMERO", T::ftInteger, 0, "Venda Nº"));
    DATA_VENDA = CampoLeitura(campo("DATA_VENDA", T::ftDate, 0, "Data Venda"));
    DOCUMENTO = CampoLeitura(campo("DOCUMENTO", T::ftString, 40, "Documento"));
    DATA_INICIO = CampoLeitura(campo("DATA_INICIO", T::ftDate, 0, "Data Início"));
    DATA_FIM = CampoLeitura(campo("DATA_FIM", T::ftDate, 0, "Data Fim"));
    DESCRICAO = campo("DESCRICAO", T::ftString, 100, "Descrição");
    PRODUTO = campo("PRODUTO", T::ftString, 50, "Produto");
    FORNECEDOR = CampoLeitura(campo("FORNECEDOR", T::ftString, 50, "Fornecedor"));
    CLIENTE_FORNECEDOR = campo("CLIENTE_FORNECEDOR", T::ftFixedChar, 1, "Tipo de Fatura");
    TIPO = campo("TIPO", T::ftFixedChar, 3, "Tipo");
    MOEDA = campo("MOEDA", T::ftFixedChar, 3, "Moeda");
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    PESSOA_ID = campo("PESSOA_ID", T::ftString, 36);
    PESSOA_NOME = CampoLeitura(campo("PESSOA_NOME", T::ftString, 50));
    VENCIMENTO = campo("VENCIMENTO", T::ftDate);
    EMPRESANOME = CampoLeitura(campo("EMPRESANOME", T::ftString, 50, "Empresa"));
    SALDO_PENDENTE_FINANCEIRO_ID = campo("SALDO_PENDENTE_FINANCEIRO_ID", T::ftString, 36);
    FINANCEIRO_ITEM_ORIGEM_ID = campo("FINANCEIRO_ITEM_ORIGEM_ID", T::ftString, 36);
    FINANCEIRO_ITEM_PAGAMENTO_ID = campo("FINANCEIRO_ITEM_PAGAMENTO_ID", T::ftString, 36);
    PAGAMENTO_CLIENTE_FORNECEDOR = campo("PAGAMENTO_CLIENTE_FORNECEDOR", T::ftString, 1);
    ATUALIZADO_EM = campo("ATUALIZADO_EM", T::ftString, 26);
    CENTRO_CUSTO = campo("CENTRO_CUSTO", T::ftString, 50, "Centro de Custo");
    FINANCEIRO_CANCELADO = CampoLeitura(campo("FINANCEIRO_CANCELADO", T::ftBoolean));
    FORMA_PAGAMENTO_ID = campo("FORMA_PAGAMENTO_ID", T::ftString, 36);
    FINANCEIRO_LIQUIDADO = CampoLeitura(campo("FINANCEIRO_LIQUIDADO", T::ftBoolean));
    COPIADO_ZERADO = campo("COPIADO_ZERADO", T::ftBoolean);
    FINANCEIRO_GERADO_SISTEMA = CampoLeitura(campo("FINANCEIRO_GERADO_SISTEMA", T::ftBoolean));
    EMISSAO = campo("EMISSAO", T::ftDate, 0, "Emissão");
    AGUARDANDO_EXCLUSAO = campo("AGUARDANDO_EXCLUSAO", T::ftBoolean);
    TAXA_CARTAO_AGENCIA = campo("TAXA_CARTAO_AGENCIA", T::ftCurrency);
    FINANCEIRO_TIPO = CampoLeitura(campo("FINANCEIRO_TIPO", T::ftString, 30));

    // FINANCEIRO_ID is not among the required fields, so an item can be posted before it belongs
    // to an entry.
    for (TField* f : {FINANCEIRO_ITEM_ID, EMPRESA_ID, CLIENTE_FORNECEDOR, TIPO, MOEDA, VALOR, PESSOA_ID})
        f->setRequired(true);
    // These are ids, flags and internal marks without a label. PESSOA_NOME, VENCIMENTO and
    // TAXA_CARTAO_AGENCIA have no label here either, but are not hidden.
    for (TField* f : {FINANCEIRO_ITEM_ID, FINANCEIRO_ID, EMPRESA_ID, VENDAS_PRODUTOS_ID, CVC_EXTRATO_ID, VENDA_ID,
                      PESSOA_ID, SALDO_PENDENTE_FINANCEIRO_ID, FINANCEIRO_ITEM_ORIGEM_ID, FINANCEIRO_ITEM_PAGAMENTO_ID,
                      PAGAMENTO_CLIENTE_FORNECEDOR, ATUALIZADO_EM, FINANCEIRO_CANCELADO, FORMA_PAGAMENTO_ID,
                      FINANCEIRO_LIQUIDADO, COPIADO_ZERADO, FINANCEIRO_GERADO_SISTEMA, AGUARDANDO_EXCLUSAO,
                      FINANCEIRO_TIPO})
        f->setVisible(false);
    // The id is sent with the update and also identifies the row to change. It is registered as
    // the dataset's key as well, a separate setting from these flags.
    FINANCEIRO_ITEM_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    ds.setPKField(FINANCEIRO_ITEM_ID);
}
