/*
 * Describes the products with their supplies as a detail, plus three lookups of people, and
 * enforces the rules for changing a product. Permission is checked on insert and again on post,
 * while ValidarEdicaoProduto serves both the product's post and the supply module through a
 * callback. The type tests and searches work on the current row of cdsProduto, so they share its
 * position. AdicionarProdutoInativoLookup goes through the same post and has to lift some of these
 * rules while it runs.
 */
#include "registers/DmProduto.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PermissoesProduto.h"
#include "registers/ProdutoConsts.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Builds one lookup of people. Only the dataset name, provider and key column differ between the
// three; each has a hidden key and searches by NOME.
TQueryDataSet* lookupPessoas(TCustomDM& dm, const QString& nome, const QString& provedor, const QString& chave)
{
    TQueryDataSet* ds = dm.AddDataSet(nome);
    ds->setProviderName(provedor);
    TField* id = ds->CreateField(chave, TFieldType::ftFixedChar, 36);
    TField* pessoa = ds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    pessoa->setDisplayLabel(u"Nome"_s);
    id->setVisible(false);
    id->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    ds->setPKField(id);
    ds->CamposLookup() = {pessoa};
    return ds;
}

} // namespace

TDmProduto::TDmProduto(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDProduto))
{
    cdsProduto = AddDataSet(u"cdsProduto"_s);
    cdsProduto->setProviderName(u"dspProduto"_s);
    ID = cdsProduto->CreateField(u"ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cdsProduto->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    DESCRICAO = cdsProduto->CreateField(u"DESCRICAO"_s, TFieldType::ftWideMemo);
    TIPO = cdsProduto->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 2);
    PASSAGEIROS = cdsProduto->CreateField(u"PASSAGEIROS"_s, TFieldType::ftFixedChar, 1);
    NOME_NAVIO = cdsProduto->CreateField(u"NOME_NAVIO"_s, TFieldType::ftString, 30);
    DESTINO_NAVIO = cdsProduto->CreateField(u"DESTINO_NAVIO"_s, TFieldType::ftString, 30);
    SISTEMA = cdsProduto->CreateField(u"SISTEMA"_s, TFieldType::ftFixedChar, 1);
    NOME_PACOTE = cdsProduto->CreateField(u"NOME_PACOTE"_s, TFieldType::ftString, 30);
    DESTINO = cdsProduto->CreateField(u"DESTINO"_s, TFieldType::ftString, 20);
    TRANSPORTE = cdsProduto->CreateField(u"TRANSPORTE"_s, TFieldType::ftString, 20);
    CODIGO_CVC = cdsProduto->CreateField(u"CODIGO_CVC"_s, TFieldType::ftInteger);
    ATIVO = cdsProduto->CreateField(u"ATIVO"_s, TFieldType::ftBoolean);
    TDataSetHelper::DefinirDisplayLabels(*cdsProduto, {{u"ID"_s, u"ID"_s},
                                                       {u"NOME"_s, u"Nome"_s},
                                                       {u"DESCRICAO"_s, u"Descrição"_s},
                                                       {u"TIPO"_s, u"Tipo"_s},
                                                       {u"PASSAGEIROS"_s, u"Passageiros"_s},
                                                       {u"NOME_NAVIO"_s, u"Nome do Navio"_s},
                                                       {u"DESTINO_NAVIO"_s, u"Destino do Navio"_s},
                                                       {u"SISTEMA"_s, u"Sistema"_s},
                                                       {u"NOME_PACOTE"_s, u"Nome do Pacote"_s},
                                                       {u"DESTINO"_s, u"Destino"_s},
                                                       {u"TRANSPORTE"_s, u"Transporte"_s},
                                                       {u"CODIGO_CVC"_s, u"CODIGO_CVC"_s},
                                                       {u"ATIVO"_s, u"Ativo"_s}});
    for (TField* f : {ID, NOME, TIPO, PASSAGEIROS, SISTEMA, ATIVO})
        f->setRequired(true);
    for (TField* f : {ID, NOME_NAVIO, DESTINO_NAVIO, NOME_PACOTE, DESTINO, TRANSPORTE, CODIGO_CVC})
        f->setVisible(false);
    // "1"/"0" flags shown as check boxes.
    PASSAGEIROS->setTag(10);
    SISTEMA->setTag(10);
    ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsProduto->setPKField(ID);
    cdsProduto->CamposLookup() = {NOME};
    cdsProduto->CreateView(u"Padrão"_s, {NOME, DESCRICAO, PASSAGEIROS, SISTEMA, ATIVO}, true);

    // Checking at the start of an insert refuses the user before a whole product has been typed.
    cdsProduto->BeforeInsert = [this](TDataSet&) { verificarPermissaoEdicao(); };
    cdsProduto->OnNewRecord = [this](TDataSet&) {
        // Setting the type runs its change handler, but "OU" matches neither case there, so the
        // defaults that follow are not disturbed.
        TIPO->setAsString(u"OU"_s);
        PASSAGEIROS->setAsString(u"0"_s);
        SISTEMA->setAsString(u"0"_s);
        ATIVO->setAsBoolean(true);
    };
    cdsProduto->BeforePost = [this](TDataSet& ds) {
        // A post that changes nothing skips both checks, so it needs no edit permission.
        if (!ds.Modified())
            return;
        verificarPermissaoEdicao();
        ValidarEdicaoProduto();
    };
    // Type "PT" drops the description and "OP" turns the passengers flag on; other types leave
    // both fields as they are.
    TIPO->OnChange = [this](TField&) {
        const QString tipo = TIPO->AsString();
        if (tipo == u"PT"_s)
            DESCRICAO->Clear();
        else if (tipo == u"OP"_s)
            PASSAGEIROS->setAsString(u"1"_s);
    };
    SetDataSet(cdsProduto);

    cdsFornecedoresLookup = lookupPessoas(*this, u"cdsFornecedoresLookup"_s, u"dspFornecedoresLookup"_s, u"FORNECEDOR_ID"_s);
    cdsRepresentantesLookup =
        lookupPessoas(*this, u"cdsRepresentantesLookup"_s, u"dspRepresentantesLookup"_s, u"REPRESENTANTE_ID"_s);
    cdsFornecedorRepresentanteLookup = lookupPessoas(*this, u"cdsFornecedorRepresentanteLookup"_s,
                                                     u"dspFornecedorRepresentanteLookup"_s, u"PESSOA_ID"_s);

    FFornecedor = TCustomDM::Criar<TDmFornecedorClient>(this);
    cdsProduto->AddDetail(FFornecedor->cdsFornecedor, FFornecedor->PRODUTO_ID);
    // The supply module gets the product's rule as a callback, so it can apply it without knowing
    // this class's fields.
    FFornecedor->SetOnValidarEdicaoProduto([this] { ValidarEdicaoProduto(); });
}

void TDmProduto::verificarPermissaoEdicao()
{
    // No result is looked at here, so a refusal stops the insert or post only by raising.
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoProduto::Editar), QString());
}

void TDmProduto::ValidarEdicaoProduto()
{
    // A "CV" product already stored is locked unless the flag is set; one still being inserted may
    // be posted.
    if (!FPermiteAlterarProdutoCVC && TIPO->AsString() == u"CV"_s &&
        cdsProduto->UpdateStatus() != TUpdateStatus::usInserted)
        throw EValidationError(u"Não é possível alterar produtos CVC."_s);
    // An own operation ("OP") has no need of a supplier, so the check below is skipped for it.
    if (IsOperacaoPropria())
        return;
    // Supplies not fetched are not known to be missing; the first one being inserted counts.
    TQueryDataSet* fornecimentos = FFornecedor->cdsFornecedor;
    if (fornecimentos->Active() && fornecimentos->IsEmpty() && fornecimentos->State() != TDataSetState::dsInsert)
        throw EValidationError(u"Você deve informar ao menos um fornecedor."_s);
}

void TDmProduto::OpenLookups()
{
    TCustomDM::OpenLookups();
    for (TQueryDataSet* ds : {cdsProduto, cdsFornecedorRepresentanteLookup, cdsFornecedoresLookup, cdsRepresentantesLookup})
        ds->Open();
}

void TDmProduto::FiltrarProdutosAtivos() { cdsProduto->SetFilter(ATIVO, fcEqual, QVariant(true)); }

void TDmProduto::FiltrarProdutosDiferenteDeOperacaoPropria()
{
    // A filter text can remain while filtering is off; extending it then would bring back a
    // condition no longer in force, so it is replaced instead. With ATIVO = true in force, the
    // result is active products that are not "OP".
    if (cdsProduto->Filtered() && !cdsProduto->Filter().isEmpty()) {
        cdsProduto->AddFilter(TIPO, fcNotEqual, u"OP"_s, qoAND);
        cdsProduto->setFiltered(true);
    } else {
        cdsProduto->SetFilter(TIPO, fcNotEqual, QVariant(u"OP"_s));
    }
}

bool TDmProduto::ExisteProdutoAtivoOperacaoPropria()
{
    // The test takes no row: it reads ATIVO and TIPO through the fields, which show whichever row
    // the search is on.
    return TDataSetHelper::LocalizarPor(*cdsProduto, [this] { return ATIVO->AsBoolean() && IsOperacaoPropria(); });
}

bool TDmProduto::IsCambio() const { return ID->AsString() == QLatin1String(ProdutoConsts::Cambio); }

bool TDmProduto::IsOperacaoPropria() const { return TIPO->AsString() == u"OP"_s; }

bool TDmProduto::IsPassagemAerea() const { return TIPO->AsString() == u"PA"_s; }

// A match becomes the current row, so IsCambio and the other type tests then speak of the product
// found.
bool TDmProduto::LocalizarPorCodigoCVC(int Codigo) { return cdsProduto->Locate(u"CODIGO_CVC"_s, Codigo); }

bool TDmProduto::PossuiRetencaoLeiKandir(const QString& ProdutoID)
{
    // The order matters: ID is read only after Locate has made the product current. Trimming and
    // ignoring case keep padding or letter case in the stored id from hiding a match.
    return !ProdutoID.isEmpty() && cdsProduto->Locate(u"ID"_s, ProdutoID) &&
           ProdutoConsts::ProdutosLeiKandir().contains(ID->AsString().trimmed(), Qt::CaseInsensitive);
}

void TDmProduto::AdicionarProdutoInativoLookup(const QString& ProdutoID)
{
    if (ProdutoID.isEmpty())
        return;
    // This runs with the filter off, because a filter on active products would hide the very row
    // it looks for. A product already active is left untouched.
    const auto reativar = [&] {
        cdsProduto->FindRecordByPK(ProdutoID);
        if (ATIVO->AsBoolean())
            return;
        cdsProduto->Edit();
        ATIVO->setAsBoolean(true);
        // Posting fires BeforePost with its permission check and the CVC rule, which is why full
        // access and the flag are arranged around this step.
        cdsProduto->Post();
    };
    // Without the flag, reactivating a stored "CV" product would end in the validation error about
    // CVC products.
    FPermiteAlterarProdutoCVC = true;
    try {
        TDataSetHelper::ExecutarSemFiltro(*cdsProduto, [&] {
            // Full access covers the reactivation alone. Under another authorization
            // implementation the step runs plainly, and the user's own edit permission decides.
            if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
                autorizacao->ExecuteWithFullAccess(reativar);
            else
                reativar();
        });
    } catch (...) {
        // The flag is lowered on the error path too, so a failed reactivation does not leave CVC
        // products open to editing.
        FPermiteAlterarProdutoCVC = false;
        throw;
    }
    FPermiteAlterarProdutoCVC = false;
}
