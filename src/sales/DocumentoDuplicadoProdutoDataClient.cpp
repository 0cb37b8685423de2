/*
 * Runs one yes-or-no query per call: Consultar fills the four input parameters, opens the data
 * set, reads DUPLICADO and closes it again. No row and a false flag both mean that the document is
 * not a duplicate.
 */
#include "sales/DocumentoDuplicadoProdutoDataClient.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmDocumentoDuplicadoProdutoDataClient::TDmDocumentoDuplicadoProdutoDataClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspDocumentoDuplicadoProduto"_s);
    for (const QString& nome : {u"VENDAS_PRODUTOS_ID"_s, u"PRODUTO_ID"_s, u"FORNECIMENTO_ID"_s, u"DOCUMENTO"_s})
        cds->Params().CreateParam(TFieldType::ftString, nome, TParamType::ptInput);
    DUPLICADO = cds->CreateField(u"DUPLICADO"_s, TFieldType::ftBoolean, 0);
    SetDataSet(cds);
}

bool TDmDocumentoDuplicadoProdutoDataClient::Consultar(const QString& VendasProdutosID, const QString& ProdutoID,
                                                       const QString& Documento, const QString& FornecimentoID)
{
    // Blank text counts as no supply too, since the value is trimmed before the test.
    if (FornecimentoID.trimmed().isEmpty())
        return false;
    // Closed before the parameters change, so that Open runs the query with the new values.
    cds->Close();
    cds->Params().ParamByName(u"VENDAS_PRODUTOS_ID"_s).Value = VendasProdutosID;
    cds->Params().ParamByName(u"PRODUTO_ID"_s).Value = ProdutoID;
    cds->Params().ParamByName(u"FORNECIMENTO_ID"_s).Value = FornecimentoID;
    cds->Params().ParamByName(u"DOCUMENTO"_s).Value = Documento;
    cds->Open();
    // The flag is copied before Close, because the field has no row to read afterwards.
    const bool duplicado = !cds->IsEmpty() && DUPLICADO->AsBoolean();
    cds->Close();
    return duplicado;
}
