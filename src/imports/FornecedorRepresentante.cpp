/*
 * Registers the supplier and representative of an imported product, creating legal persons for
 * them where asked. The supply rows hang on the current product and the representation rows on the
 * current supply, so each level is fetched, searched, and if need be extended and saved before the
 * next is touched. A refusal by the server is raised as EValidationError and ends the work at that
 * level.
 */
#include "imports/FornecedorRepresentante.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/VendaVO.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/RepresentanteDataClient.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace Importacao {

namespace {

void aplicar(TQueryDataSet& ds)
{
    if (ds.ChangeCount() > 0 && ds.ApplyUpdates(0) > 0)
        throw EValidationError(ds.ReconcileMessage());
}

// Runs the shared steps for a new legal person, with Preencher filling the fields between Novo and
// Post. The id is returned only once the server has accepted the row; a refusal throws instead.
QString novaPessoaJuridica(const std::function<void(TDmPessoaClient&)>& Preencher)
{
    std::unique_ptr<TDmPessoaClient> pessoa(TCustomDM::Criar<TDmPessoaClient>());
    pessoa->Novo(tpJuridica);
    Preencher(*pessoa);
    pessoa->cdsPessoa->Post();
    const QString id = pessoa->PESSOA_ID->AsString();
    aplicar(*pessoa->cdsPessoa);
    return id;
}

// An empty outside value leaves the field as Novo set it, rather than overwriting it.
void texto(TField* Campo, const QString& Valor)
{
    if (!Valor.isEmpty())
        Campo->setAsString(Valor);
}

} // namespace

void TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(TDmProduto& Produto,
                                                                         const QString& FornecedorID,
                                                                         const QString& RepresentanteID)
{
    if (FornecedorID.isEmpty())
        return;
    TDmFornecedorClient& fornecedores = *Produto.Fornecedor();
    TQueryDataSet& supplies = *fornecedores.cdsFornecedor;
    // Loads the supplies of the current product, so Produto must already stand on the right one.
    Produto.cdsProduto->FetchDetail(&supplies);
    if (!fornecedores.LocalizarPessoa(FornecedorID)) {
        const QString fornecimento = fornecedores.Adicionar(FornecedorID, QString());
        supplies.Post();
        aplicar(supplies);
        // The supplies are reloaded after the save, so the new row is located again by its id. The
        // representations below are fetched for whichever supply is current.
        Produto.cdsProduto->FetchDetail(&supplies);
        supplies.Locate(u"FORNECIMENTO_ID"_s, fornecimento);
    }
    if (RepresentanteID.isEmpty())
        return;
    TDmRepresentanteClient& representantes = *fornecedores.Representante();
    TQueryDataSet& representacoes = *representantes.cdsRepresentante;
    supplies.FetchDetail(&representacoes);
    if (representantes.Localizar(RepresentanteID))
        return;
    const QString representacao = representantes.Adicionar(RepresentanteID);
    representacoes.Post();
    aplicar(representacoes);
    supplies.FetchDetail(&representacoes);
    representacoes.Locate(u"REPRESENTACAO_ID"_s, representacao);
}

QString TFornecedorRepresentante::NovoFornecedor(const TFornecedorProduto& Fornecedor)
{
    return novaPessoaJuridica([&](TDmPessoaClient& p) {
        // The name is written even when empty; the other fields go through texto and are skipped
        // then.
        p.NOME->setAsString(Fornecedor.Nome);
        texto(p.ENDERECO, Fornecedor.Endereco);
        texto(p.BAIRRO, Fornecedor.Bairro);
        texto(p.CEP, Fornecedor.CEP);
        texto(p.TELEFONE_COMERCIAL, Fornecedor.Telefone);
        texto(p.CIDADE_NOME, Fornecedor.Cidade);
        texto(p.CNPJ, Fornecedor.CNPJ);
    });
}

QString TFornecedorRepresentante::NovoRepresentante(const TRepresentanteProduto& Representante)
{
    return novaPessoaJuridica([&](TDmPessoaClient& p) {
        p.NOME->setAsString(Representante.Nome);
        texto(p.CNPJ, Representante.CNPJ);
    });
}

} // namespace Importacao
