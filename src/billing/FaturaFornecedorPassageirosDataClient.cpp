/*
 * Defines the passenger rows that the supplier-invoice module opens beside its items, restricted
 * to the products listed there. It sets no condition itself: its owner must add the product ids
 * before opening it.
 */
#include "billing/FaturaFornecedorPassageirosDataClient.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmFaturaFornecedorPassageiros::TDmFaturaFornecedorPassageiros(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFaturaFornecedorDetalhes"_s);
    using T = TFieldType;
    const auto campo = [this](const char* nome, T tipo, int tamanho, const char* rotulo) {
        TField* f = cds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        f->setDisplayLabel(QString::fromUtf8(rotulo));
        return f;
    };
    // The product id links a passenger to the invoice items, so it is required, yet it stays
    // hidden from the user.
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID", T::ftString, 36, "Produto");
    VENDAS_PRODUTOS_ID->setRequired(true);
    VENDAS_PRODUTOS_ID->setVisible(false);
    NOME = campo("NOME", T::ftString, 50, "Passageiro");
    DOCUMENTO = campo("DOCUMENTO", T::ftString, 40, "Documento");
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    TAXAS = campo("TAXAS", T::ftCurrency, 0, "Taxas");
    TAXA_DU = campo("TAXA_DU", T::ftCurrency, 0, "Taxa DU");
    TAXA_RAV = campo("TAXA_RAV", T::ftCurrency, 0, "Taxa RAV");
    TAXA_RAV->setRequired(true);
    // Indexing by product keeps the passengers of one product together.
    cds->setIndexFieldNames(u"VENDAS_PRODUTOS_ID"_s);
    SetDataSet(cds);
}

TDmFaturaFornecedorPassageiros::~TDmFaturaFornecedorPassageiros() = default;
