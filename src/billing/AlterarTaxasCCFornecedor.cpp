/*
 * Changes the card fee on one product line of a sale and saves the sale. The outer class checks
 * the permission, opens the sale in its own module and places the cursor on the line; the inner
 * one then validates and writes to whatever line is current. Both public operations share a single
 * path and differ only in the member function passed along it.
 */
#include "billing/AlterarTaxasCCFornecedor.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

void TAlterarTaxaCC::AlterarValorTaxaCCDU(const Currency& Valor) { alterar("DU", u"DU"_s, Valor); }

void TAlterarTaxaCC::AlterarValorTaxaCCRAV(const Currency& Valor) { alterar("RAV", u"RAV"_s, Valor); }

// Taxa builds the field names, so "DU" reads TAXA_DU and writes TAXA_CC_DU; Sigla only goes into
// the message.
void TAlterarTaxaCC::alterar(const char* Taxa, const QString& Sigla, const Currency& Valor)
{
    TQueryDataSet& produtos = *FVenda.cdsVendasProdutos;
    const QString taxa = QString::fromLatin1(Taxa);
    if (produtos.FieldByName(u"TAXA_"_s + taxa).AsCurrency() <= Currency())
        throw EValidationError(u"Não é possível alterar a Taxa CC %1 quando não houver Taxa %1."_s.arg(Sigla));
    // Zero is accepted and removes the card fee; only negative values are refused.
    if (Valor < Currency())
        throw EValidationError(u"Valor inválido."_s);
    TField& taxaCC = produtos.FieldByName(u"TAXA_CC_"_s + taxa);
    // Leaves before Edit, so an unchanged value causes no save.
    if (taxaCC.AsCurrency() == Valor)
        return;
    produtos.Edit();
    taxaCC.setAsCurrency(Valor);
    produtos.Post();
    // A refusal has been shown by the save.
    if (FVenda.ApplyUpdates() != 0)
        throw EAbort(QString());
}

// FVenda has to be built first, because the helper keeps a reference to the module it points to.
TAlterarTaxasCCFornecedor::TAlterarTaxasCCFornecedor()
    : FVenda(TCustomDM::Criar<TDmBaseVendaClient>()), FAlterarTaxaCC(std::make_unique<TAlterarTaxaCC>(*FVenda))
{
}

TAlterarTaxasCCFornecedor::~TAlterarTaxasCCFornecedor() = default;

void TAlterarTaxasCCFornecedor::AlterarTaxaCCDU(const QString& VendaID, const QString& VendaProdutoID, const Currency& Valor)
{
    executar(VendaID, VendaProdutoID, &TAlterarTaxaCC::AlterarValorTaxaCCDU, Valor);
}

void TAlterarTaxasCCFornecedor::AlterarTaxaCCRAV(const QString& VendaID, const QString& VendaProdutoID, const Currency& Valor)
{
    executar(VendaID, VendaProdutoID, &TAlterarTaxaCC::AlterarValorTaxaCCRAV, Valor);
}

void TAlterarTaxasCCFornecedor::executar(const QString& VendaID, const QString& VendaProdutoID,
                                         void (TAlterarTaxaCC::*Alterar)(const Currency&), const Currency& Valor)
{
    TDmAutorizacao& autorizacao = DmAutorizacao();
    // Checked before full access is granted, so the user's own rights in the current company
    // decide.
    autorizacao.CheckPermission(QString::fromLatin1(PermissaoAlterarTaxaCC), GetParamManager().CompanyID().toString());
    if (!FVenda->AbrirVenda(VendaID))
        throw EValidationError(u"Venda não encontrada."_s);
    // Locate also makes the line current, which the change below depends on.
    if (!FVenda->cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, VendaProdutoID))
        throw EValidationError(u"Produto da venda não encontrado."_s);
    autorizacao.ExecuteWithFullAccess([&] { (FAlterarTaxaCC.get()->*Alterar)(Valor); });
}
