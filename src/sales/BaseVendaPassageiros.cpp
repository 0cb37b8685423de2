// The passengers of a sale's lines as the sale sees them: their values total into the line, and
// a person chosen as passenger gets the sale's salesperson. Part of TDmBaseVendaClient.
#include "sales/BaseVendaDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/PessoaPassageiro.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaHelper.h"

using namespace Qt::StringLiterals;

// The hooks let the passenger module reach rules and data that live in the sale. Each captures
// this module by pointer, so they may only be called while it exists.
void TDmBaseVendaClient::ConfigurarEventosPassageiro()
{
    TDmPassageiroVenda& p = *FProduto->FPassageiro;
    p.OnValidarExclusaoPassageiro = [this] { ValidarExclusaoPassageiro(); };
    // The rate is read from the current line at each call, so the answer depends on where the line
    // cursor stands.
    p.OnValorCambioProduto = [this] {
        return TVendaHelper::Decimal(cdsVendasProdutos->FieldByName(u"CAMBIO_OPERADORA"_s), TVendaHelper::CasasCambio);
    };
    p.OnPassageiroAtualizado = [this] { AtualizarValoresProdutoComPassageiro(); };
    p.OnPessoaPassageiroAlterada = [this] { PessoaPassageiroAlterada(); };
}

void TDmBaseVendaClient::configurarPessoaVendedor()
{
    cdsVendaPessoaVendedor = AddDataSet(u"cdsVendaPessoaVendedor"_s);
    cdsVendaPessoaVendedor->setProviderName(u"dspVendaPessoaVendedor"_s);
    TField* pessoa = cdsVendaPessoaVendedor->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    pessoa->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsVendaPessoaVendedor->setPKField(pessoa);
    cdsVendaPessoaVendedor->CreateField(u"VENDEDOR_ID"_s, TFieldType::ftFixedChar, 36);
    // The key is the id of an existing person, so none may be generated for it.
    cdsVendaPessoaVendedor->setAutoGeneratePKID(false);
    // Saved in the sale's one apply, before the sale itself.
    cdsVendas->AddDependency(cdsVendaPessoaVendedor);
}

void TDmBaseVendaClient::PessoaPassageiroAlterada()
{
    TDmPassageiroVenda& p = *FProduto->FPassageiro;
    const QString id = p.PESSOA_ID->AsString();
    TPessoaPassageiro::TDados dados;
    // During an import the same person may come on many receipts: the data read the first time are
    // reused from the map.
    if (auto lida = FPessoasPassageiros.constFind(id); Importando() && lida != FPessoasPassageiros.constEnd()) {
        dados = *lida;
    } else {
        dados = TPessoaPassageiro(p, id, *cdsVendaPessoaVendedor).Dados();
        if (Importando())
            FPessoasPassageiros.insert(id, dados);
    }
    // Checked before the copy, so a person refused here leaves the passenger's fields as they
    // were.
    TPessoaPassageiro::Validar(dados);
    TPessoaPassageiro::Copiar(p, dados);
    // The payer is left out: only other people get the sale's salesperson here.
    if (id != PAGANTE_ID->AsString())
        TPessoaPassageiro::DefinirVendedor(*cdsVendaPessoaVendedor, id, VENDEDOR_ID->AsString());
}

void TDmBaseVendaClient::EndImport()
{
    FPessoasPassageiros.clear();
    TCustomDM::EndImport();
}
