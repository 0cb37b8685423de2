/*
 * Keeps the suppliers of products, one row per supply with its commission terms, and the
 * representatives of each supply as a detail dataset. Dataset events carry the rules: a new row
 * gets default terms, a change of commission type clears the other commission, and saving or
 * deleting first passes the permission checks shared through TTermosComissao. The search methods
 * move the dataset to the row they find, and several others work on that current row, so callers
 * search first. Edits stay in the dataset until applied, except in AdicionarRepresentante, which
 * saves its additions itself.
 */
#include "registers/FornecedorDataClient.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/PermissoesProduto.h"
#include "registers/RegrasFaturamentoPessoaIntf.h"
#include "registers/RepresentanteDataClient.h"
#include "registers/TermosComissao.h"

using namespace Qt::StringLiterals;

TDmFornecedorClient::TDmFornecedorClient(QObject* owner) : TCustomDM(owner)
{
    cdsFornecedor = AddDataSet(u"cdsFornecedor"_s);
    cdsFornecedor->setProviderName(u"dspFornecedor"_s);
    FORNECIMENTO_ID = cdsFornecedor->CreateField(u"FORNECIMENTO_ID"_s, TFieldType::ftFixedChar, 36);
    PRODUTO_ID = cdsFornecedor->CreateField(u"PRODUTO_ID"_s, TFieldType::ftFixedChar, 36);
    FORNECEDOR_ID = cdsFornecedor->CreateField(u"FORNECEDOR_ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cdsFornecedor->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    DESCRICAO = cdsFornecedor->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    PERCENTUAL_COMISSAO = cdsFornecedor->CreateField(u"PERCENTUAL_COMISSAO"_s, TFieldType::ftFloat);
    VALOR_COMISSAO = cdsFornecedor->CreateField(u"VALOR_COMISSAO"_s, TFieldType::ftCurrency);
    PERCENTUAL_OVER = cdsFornecedor->CreateField(u"PERCENTUAL_OVER"_s, TFieldType::ftFloat);
    OVER_SOBRE = cdsFornecedor->CreateField(u"OVER_SOBRE"_s, TFieldType::ftFloat);
    TIPO_COMISSAO = cdsFornecedor->CreateField(u"TIPO_COMISSAO"_s, TFieldType::ftFixedChar, 1);
    PERCENTUAL_TAXA_CC_DU = cdsFornecedor->CreateField(u"PERCENTUAL_TAXA_CC_DU"_s, TFieldType::ftFloat);
    CODIGO_CIA_AEREA = cdsFornecedor->CreateField(u"CODIGO_CIA_AEREA"_s, TFieldType::ftFixedChar, 3);
    PERCENTUAL_TAXA_CC_RAV = cdsFornecedor->CreateField(u"PERCENTUAL_TAXA_CC_RAV"_s, TFieldType::ftFloat);
    RESTITUI_LEI_KANDIR = cdsFornecedor->CreateField(u"RESTITUI_LEI_KANDIR"_s, TFieldType::ftBoolean);
    TDataSetHelper::DefinirDisplayLabels(*cdsFornecedor, {{u"FORNECIMENTO_ID"_s, u"FORNECIMENTO_ID"_s},
                                                          {u"PRODUTO_ID"_s, u"PRODUTO_ID"_s},
                                                          {u"FORNECEDOR_ID"_s, u"FORNECEDOR_ID"_s},
                                                          {u"NOME"_s, u"Nome"_s},
                                                          {u"DESCRICAO"_s, u"Descrição"_s},
                                                          {u"PERCENTUAL_COMISSAO"_s, u"Comissão %"_s},
                                                          {u"VALOR_COMISSAO"_s, u"Valor Comissão"_s},
                                                          {u"PERCENTUAL_OVER"_s, u"Over %"_s},
                                                          {u"OVER_SOBRE"_s, u"Over sobre"_s},
                                                          {u"TIPO_COMISSAO"_s, u"Tipo Comissão"_s},
                                                          {u"PERCENTUAL_TAXA_CC_DU"_s, u"Percentual Taxa CC DU"_s},
                                                          {u"CODIGO_CIA_AEREA"_s, u"Código Cia Aérea"_s},
                                                          {u"PERCENTUAL_TAXA_CC_RAV"_s, u"Percentual Taxa CC RAV"_s},
                                                          {u"RESTITUI_LEI_KANDIR"_s, u"Restitui Lei Kandir"_s}});
    // The commission figures are required, so an unused one holds zero and not null; the defaults
    // and the type change below write such values.
    for (TField* f : {FORNECIMENTO_ID, PRODUTO_ID, FORNECEDOR_ID, PERCENTUAL_COMISSAO, VALOR_COMISSAO, PERCENTUAL_OVER,
                      OVER_SOBRE, TIPO_COMISSAO, PERCENTUAL_TAXA_CC_DU, PERCENTUAL_TAXA_CC_RAV})
        f->setRequired(true);
    for (TField* f : {FORNECIMENTO_ID, PRODUTO_ID, FORNECEDOR_ID, TIPO_COMISSAO, CODIGO_CIA_AEREA, RESTITUI_LEI_KANDIR})
        f->setVisible(false);
    FORNECIMENTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // The supplier's name is the person's, joined by the server.
    NOME->setProviderFlags(0);
    cdsFornecedor->setPKField(FORNECIMENTO_ID);
    cdsFornecedor->CamposLookup() = {NOME};
    // Either constraint means the same to the user, so both names lead to one message.
    for (const QString& restricao : {u"UNQ_FORNECEDOR_PRODUTO_DESC"_s, u"UNQ_FORNECIMENTO_PRODUTO_FORNECEDOR_DESCRICAO"_s})
        cdsFornecedor->AddErrorMessage(restricao, u"Fornecedor e Descrição já cadastrados neste produto."_s);

    cdsFornecedor->OnNewRecord = [this](TDataSet&) {
        TTermosComissao::DefinirPadrao(*TIPO_COMISSAO, {PERCENTUAL_COMISSAO, PERCENTUAL_OVER, PERCENTUAL_TAXA_CC_DU, PERCENTUAL_TAXA_CC_RAV},
                                       *VALOR_COMISSAO, *OVER_SOBRE);
        RESTITUI_LEI_KANDIR->setAsBoolean(true);
    };
    // Only one of the two commissions holds on a supply.
    TIPO_COMISSAO->OnChange = [this](TField&) {
        if (IsTipoComissaoPercentual())
            VALOR_COMISSAO->setAsCurrency(Currency());
        else if (IsTipoComissaoValor())
            PERCENTUAL_COMISSAO->setAsFloat(0);
    };
    // The product's edit check is read from the member at each save, so one installed after
    // construction is used too.
    cdsFornecedor->BeforePost = [this](TDataSet& ds) {
        TTermosComissao::VerificarGravacao(ds, *Autorizacao(), FOnValidarEdicaoProduto, PermissaoProduto::AdicionarFornecedor,
                                           PermissaoProduto::EditarFornecedor);
    };
    cdsFornecedor->BeforeDelete = [this](TDataSet&) {
        // The billing rule is checked before the permission; an exception from either one stops
        // the deletion.
        ValidaRegraFaturamentoExistente();
        TTermosComissao::VerificarExclusao(*Autorizacao(), FOnValidarEdicaoProduto, PermissaoProduto::ExcluirFornecedor);
    };
    SetDataSet(cdsFornecedor);

    FRepresentante = TCustomDM::Criar<TDmRepresentanteClient>(this);
    // Ties the representatives to their supply by FORNECIMENTO_ID, which is what lets
    // AdicionarRepresentante look only at those of the current row.
    cdsFornecedor->AddDetail(FRepresentante->cdsRepresentante, FRepresentante->FORNECIMENTO_ID);
}

// Returns the new supply's id with the row still being inserted: the caller fills in the rest and
// posts it, and the rules in BeforePost apply only then.
QString TDmFornecedorClient::Adicionar(const QString& PessoaID, const QString& Descricao)
{
    if (!cdsFornecedor->Active())
        cdsFornecedor->OpenEmpty();
    cdsFornecedor->Append();
    FORNECEDOR_ID->setAsString(PessoaID);
    // An empty description is stored as null, not as an empty text.
    if (Descricao.isEmpty())
        DESCRICAO->Clear();
    else
        DESCRICAO->setAsString(Descricao);
    return FORNECIMENTO_ID->AsString();
}

// Gives the person to each supply in the dataset that does not have them yet and saves at once.
// With three supplies, one of them already having the person, two rows are added and sent in a
// single ApplyUpdates.
void TDmFornecedorClient::AdicionarRepresentante(const QString& PessoaID)
{
    TQueryDataSet* representacoes = FRepresentante->cdsRepresentante;
    try {
        cdsFornecedor->FetchAllDetails({representacoes}, true);
        TDataSetHelper::ForEach(*cdsFornecedor, [&] {
            if (!FRepresentante->Localizar(PessoaID)) {
                FRepresentante->Adicionar(PessoaID);
                representacoes->Post();
            }
        });
        // Saved before the details close: closing would drop what was added.
        if (representacoes->ChangeCount() > 0 && representacoes->ApplyUpdates(0) > 0)
            throw EValidationError(representacoes->ReconcileMessage());
    } catch (...) {
        // The details are closed on failure too, which drops the additions that were not saved.
        cdsFornecedor->CloseDetails();
        throw;
    }
    cdsFornecedor->CloseDetails();
}

bool TDmFornecedorClient::LocalizarPessoa(const QString& ProdutoID, const QString& PessoaID)
{
    return cdsFornecedor->Active() &&
           TDataSetHelper::LocalizarPorCampos(*cdsFornecedor, {PRODUTO_ID, FORNECEDOR_ID}, {ProdutoID, PessoaID});
}

// Looks at the supplier alone, so with several products or descriptions in the dataset it stops at
// the first matching row.
bool TDmFornecedorClient::LocalizarPessoa(const QString& PessoaID)
{
    return cdsFornecedor->Active() && cdsFornecedor->Locate(u"FORNECEDOR_ID"_s, PessoaID);
}

// Moves the dataset to the supply found; an empty result means no supply of that person, or a
// closed dataset.
QString TDmFornecedorClient::FornecimentoIDPorPessoa(const QString& PessoaID)
{
    if (!LocalizarPessoa(PessoaID))
        return {};
    return FORNECIMENTO_ID->AsString();
}

bool TDmFornecedorClient::LocalizarPorCodigoCiaAerea(const QString& CodigoCiaAerea)
{
    // Both sides are trimmed and put in upper case, so " g3 " finds "G3". An empty code is
    // refused, as it would match the first supply without an airline code.
    const QString codigo = CodigoCiaAerea.trimmed().toUpper();
    if (codigo.isEmpty() || !cdsFornecedor->Active())
        return false;
    return TDataSetHelper::LocalizarPor(*cdsFornecedor,
                                        [&] { return CODIGO_CIA_AEREA->AsString().trimmed().toUpper() == codigo; });
}

void TDmFornecedorClient::ValidaRegraFaturamentoExistente()
{
    // The billing rules are an optional service: when none is registered, the deletion goes on to
    // the permission check. The supplier and product are those of the current row.
    const auto regras = TAppRegistry::Instance().TryGet<IRegrasFaturamentoPessoa>();
    if (regras && regras->PossuiRegraProduto(FORNECEDOR_ID->AsString(), PRODUTO_ID->AsString()))
        throw EValidationError(
            u"Não é possível excluir, existe uma regra de faturamento vinculádo a este produto e fornecedor."_s);
}

// Hides the rows of that supplier with that description; nothing is deleted. Filters set earlier
// are dropped.
void TDmFornecedorClient::RemoverFornecedorASerExcluido(const QString& FornecedorID, const QString& Descricao)
{
    cdsFornecedor->DisableControls();
    try {
        cdsFornecedor->ClearFilters();
        cdsFornecedor->StartGroupFilter();
        cdsFornecedor->AddFilter(FORNECEDOR_ID, fcNotEqual, FornecedorID);
        // A row stays when either field differs, so only a match on both is hidden. For supplier A
        // with description "X", the rows A/"Y" and B/"X" remain. Joining with "and" would hide
        // those as well.
        cdsFornecedor->AddFilter(DESCRICAO, fcNotEqual, Descricao, qoOR);
        cdsFornecedor->EndGroupFilter();
        cdsFornecedor->setFiltered(true);
    } catch (...) {
        // Enabled again on both paths, or the screens bound to the dataset would stop updating.
        cdsFornecedor->EnableControls();
        throw;
    }
    cdsFornecedor->EnableControls();
}

bool TDmFornecedorClient::IsTipoComissaoPercentual() const { return TIPO_COMISSAO->AsString() == u"P"_s; }

bool TDmFornecedorClient::IsTipoComissaoValor() const { return TIPO_COMISSAO->AsString() == u"V"_s; }

// The name comes from the current row, so the dataset must stand on the intended supply when this
// is called.
void TDmFornecedorClient::ConfigUnificacao(TDadosUnificacao& Dados)
{
    Dados.Tabela = u"FORNECIMENTO"_s;
    Dados.Nome = NOME->AsString();
    Dados.Permissao = QString::fromLatin1(PermissaoProduto::UnificarFornecedores);
}

void TDmFornecedorClient::SetOnValidarEdicaoProduto(std::function<void()> Proc)
{
    // Copied here and then moved on, in that order, so supplies and representatives ask the same
    // check before an edit.
    FOnValidarEdicaoProduto = Proc;
    FRepresentante->SetOnValidarEdicaoProduto(std::move(Proc));
}
