/*
 * Holds the commission plans as four linked datasets (plan, target band, product, rule per
 * function) and the datasets used to calculate commissions from them. The constructor creates the
 * four levels with their events, links them from the top down and then builds the calculation
 * side, whose summary lives only in memory. Events keep the plans consistent while they are
 * edited: a new band gets its general product row, a rule holds a percentage or an amount, and a
 * percentage needs the fields it applies to. Two flags, FPermitirExcluirProduto and FAjustandoPar,
 * tell those handlers when a change comes from the module itself.
 */
#include "commissions/DmPlanoComissao.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DecimalFixo.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DefinicaoCampo.h"
#include "sales/DmFuncaoPessoa.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// Places of the plans' percentages, as the server keeps them.
constexpr int CasasPercentual = 6;

const TDefinicaoCampo CamposPlano[] = {
    {"PLANO_COMISSAO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"DESCRICAO", TFieldType::ftString, 30, dcObrigatorio, nullptr, "Nome do Plano"},
};
// A band is one percentage of the target reached; the same percentage twice in a plan is answered
// with the message set in criarMetas.
const TDefinicaoCampo CamposMeta[] = {
    {"PLANO_COMISSAO_META_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"PLANO_COMISSAO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PERCENTUAL_ATINGIDO", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.00%", "Percentual atingido da meta"},
};
// PRODUTO_ID is not required, because a null there has a meaning: the band's general row, valid
// for products in general.
const TDefinicaoCampo CamposProduto[] = {
    {"PLANO_COMISSAO_PRODUTO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"PLANO_COMISSAO_META_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PRODUTO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, "Produto"},
};
// Two parallel sets, each with type, percentage, amount and base fields: one for ordinary sales,
// one for sales with an intermediary. Within a set, percentage and amount exclude each other,
// which percentualOuValor sees to. Both are required, so the unused one holds zero and not null.
const TDefinicaoCampo CamposRegra[] = {
    {"PLANO_COMISSAO_PESSOA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"PLANO_COMISSAO_PRODUTO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"FUNCAO_PESSOA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio, nullptr, "Função"},
    {"TIPO_COMISSAO", TFieldType::ftFixedChar, 1, dcObrigatorio, nullptr, "Tipo"},
    {"PERCENTUAL", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.0000%", "Percentual de comissão"},
    {"VALOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, "Valor"},
    {"PERCENTUAL_SOBRE", TFieldType::ftString, 1000, dcOculto, nullptr, "Percentual sobre"},
    {"DIFERENCIAR_INTERMEDIARIO", TFieldType::ftFixedChar, 1, dcObrigatorio, nullptr, "Diferencial Intermediario"},
    {"TIPO_COMISSAO_INTERMEDIARIO", TFieldType::ftFixedChar, 1, dcObrigatorio, nullptr, "Tipo com Intermediário"},
    {"PERCENTUAL_COM_INTERMEDIARIO", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.0000%", "Percentual com Intermediário"},
    {"VALOR_COM_INTERMEDIARIO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, "Valor com Intermediário"},
    {"PERCENTUAL_INTERMEDIARIO_SOBRE", TFieldType::ftString, 1000, dcOculto, nullptr, "Percentual com Intermediário sobre"},
};

const TDefinicaoCampo CamposEmAberto[] = {
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"VENDAS_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"NUMERO", TFieldType::ftInteger, 0, 0, nullptr, "Venda"},
    {"DOCUMENTO", TFieldType::ftString, 40, 0, nullptr, "Documento"},
    {"EMISSAO", TFieldType::ftDate, 0, 0, nullptr, "Emissão"},
    {"PRODUTO", TFieldType::ftString, 50, 0, nullptr, "Produto"},
    {"PRODUTO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"VENDEDOR", TFieldType::ftString, 50, 0, nullptr, "Vendedor"},
    {"VENDEDOR_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"INTERMEDIARIO", TFieldType::ftString, 50, 0, nullptr, "Intermediário"},
    {"INTERMEDIARIO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"EMPRESA_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PESSOA_COMISSAO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"VALOR_TOTAL", TFieldType::ftCurrency, 0, 0, nullptr, "Valor Total"},
    {"TOTAL_PRODUTOS", TFieldType::ftCurrency, 0, 0, nullptr, "Total Produtos"},
    {"TOTAL_TAXAS", TFieldType::ftCurrency, 0, 0, nullptr, "Total Taxas"},
    {"TAXA_DU", TFieldType::ftCurrency, 0, 0, nullptr, "Taxa DU"},
    {"TAXA_SERVICO", TFieldType::ftCurrency, 0, 0, nullptr, "Taxa Serviço"},
    {"FEE_AGENCIA", TFieldType::ftCurrency, 0, 0, nullptr, "Taxa Serviço Passageiros"},
    {"TAXA_RAV", TFieldType::ftCurrency, 0, 0, nullptr, "Taxa RAV"},
    {"VALOR_COMISSAO", TFieldType::ftCurrency, 0, 0, nullptr, "Comissão"},
    {"VALOR_OVER", TFieldType::ftCurrency, 0, 0, nullptr, "Over"},
    {"VALOR_COMISSAO_INTERMEDIARIO", TFieldType::ftCurrency, 0, 0, nullptr, "Comissão Intermediário"},
    {"VALOR_OVER_INTERMEDIARIO", TFieldType::ftCurrency, 0, 0, nullptr, "Over Intermediário"},
    {"DESCONTO", TFieldType::ftCurrency, 0, 0, nullptr, "Desconto"},
    {"TAXA_CC_DU", TFieldType::ftCurrency, 0, 0, nullptr, "Taxa CC DU"},
    {"TAXA_CC_RAV", TFieldType::ftCurrency, 0, 0, nullptr, "Taxa CC RAV"},
    {"ABATIMENTOS", TFieldType::ftCurrency, 0, 0, nullptr, "Abatimentos"},
    {"RECEITAS", TFieldType::ftCurrency, 0, 0, nullptr, "Receitas"},
    {"DESCONTO_TAXA_RAV", TFieldType::ftCurrency, 0, 0, nullptr, "Desconto Taxa RAV"},
    {"DESCONTO_TAXA_DU", TFieldType::ftCurrency, 0, 0, nullptr, "Desconto Taxa DU"},
    {"VALOR_RETIDO", TFieldType::ftCurrency, 0, 0, nullptr, "Valor Retido"},
    {"STATUS", TFieldType::ftInteger, 0, dcOculto, nullptr, "Status"},
    {"PRODUTO_CANCELADO", TFieldType::ftBoolean, 0, dcCliente, nullptr, "Produto Cancelado"},
};

// Has no provider behind it. RESUMO_ID is what ties a summary row to its details and to the
// commission rows of FVendasComissao, so it must be filled in on all three sides.
const TDefinicaoCampo CamposResumo[] = {
    {"RESUMO_ID", TFieldType::ftString, 36, dcOculto|dcChave, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"PESSOA", TFieldType::ftString, 50, 0, nullptr, "Pessoa"},
    {"FUNCAO_PESSOA_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"FUNCAO", TFieldType::ftString, 30, 0, nullptr, "Função"},
    {"PLANO_COMISSAO_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"PLANO", TFieldType::ftString, 50, 0, nullptr, "Plano"},
    {"PLANO_COMISSAO_META_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"VENDEDOR", TFieldType::ftBoolean, 0, dcOculto, nullptr, "Vendedor"},
    {"INTERMEDIARIO", TFieldType::ftBoolean, 0, dcOculto, nullptr, "Intermediário"},
    {"GERAR", TFieldType::ftBoolean, 0, 0, nullptr, "Gerar"},
    {"DATA_INICIO", TFieldType::ftDate, 0, dcOculto, nullptr, "Data Início"},
    {"META_MES", TFieldType::ftCurrency, 0, 0, nullptr, "Meta do mês"},
    {"VALOR_META", TFieldType::ftCurrency, 0, 0, nullptr, "Meta atingida (R$)"},
    {"PERCENTUAL_META", TFieldType::ftCurrency, 0, 0, "0.00%", "Meta atingida (%)"},
    {"VALOR_COMISSAO", TFieldType::ftCurrency, 0, 0, nullptr, "Comissão Calculada"},
    {"VALOR_RETIDO", TFieldType::ftCurrency, 0, 0, nullptr, "Valor Retido"},
    {"SALDO", TFieldType::ftCurrency, 0, 0, nullptr, "Saldo"},
    {"SITUACAO", TFieldType::ftInteger, 0, 0, nullptr, "Válido"},
    {"ULTIMO_ERRO", TFieldType::ftString, 500, 0, nullptr, "Último erro"},
    {"META_NAO_ATINGIDA", TFieldType::ftBoolean, 0, dcOculto, nullptr, "Meta não atingida"},
};
const TDefinicaoCampo CamposResumoDetalhes[] = {
    {"RESUMO_DETALHE_ID", TFieldType::ftString, 36, dcOculto|dcChave, nullptr, nullptr},
    {"RESUMO_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"EMPRESA", TFieldType::ftBoolean, 0, 0, nullptr, "Empresa"},
};

// FieldByName returns a reference, so callers get a pointer they need not test for null.
TField* campo(TQueryDataSet& ds, const char* nome) { return &ds.FieldByName(QString::fromLatin1(nome)); }

// Compares as a fixed decimal with the plans' six places, avoiding binary rounding. A value that
// gives no decimal counts as not above zero, just like zero and negatives.
bool acimaDeZero(const TField& f)
{
    const std::optional<TDecimalFixo> v = TDecimalFixo::DeCampo(f.Value(), CasasPercentual);
    return v && !v->isZero() && !v->negativo();
}

} // namespace

// Links need both ends: each AddDetail takes the detail's field that points to its master, so the
// four datasets are created first. FVendasComissao must exist before criarCalculo, which links its
// dataset to the summary.
TDmPlanoComissao::TDmPlanoComissao(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDPlanoComissao))
{
    criarPlanos();
    criarMetas();
    criarProdutos();
    criarRegras();
    // The plan is the module's main dataset; the other three levels hang from it.
    SetDataSet(cdsPlanoComissao);
    cdsPlanoComissao->AddDetail(cdsPlanoComissaoMeta, META_PLANO_COMISSAO_ID);
    cdsPlanoComissaoMeta->AddDetail(cdsPlanoComissaoProduto, PRODUTO_PLANO_COMISSAO_META_ID);
    cdsPlanoComissaoProduto->AddDetail(cdsPlanoComissaoPessoa, REGRA_PLANO_COMISSAO_PRODUTO_ID);
    FVendasComissao = TCustomDM::Criar<TDmComissoesVendas>(this);
    criarCalculo();
}

TDmPlanoComissao::~TDmPlanoComissao() = default;

// Creates a dataset with its fields in the order of the table. An empty provider name leaves it
// without one, as the in-memory summary datasets need.
TQueryDataSet* TDmPlanoComissao::criarDataSet(const QString& Nome, const QString& Provider,
                                              std::span<const TDefinicaoCampo> Campos)
{
    TQueryDataSet* ds = AddDataSet(Nome);
    if (!Provider.isEmpty())
        ds->setProviderName(Provider);
    TDefinicaoCampo::Criar(*ds, Campos);
    return ds;
}

// Takes the shared lookups only if their classes are registered. Otherwise the pointer is left
// untouched, so code that uses it has to cope with a lookup that was not obtained.
void TDmPlanoComissao::DataModuleCreate()
{
    TLookup& lookup = GetLookup();
    if (lookup.ClassesRegistradas().contains(&TDmFuncaoPessoa::staticMetaObject))
        FFuncaoLookup = lookup.Obter<TDmFuncaoPessoa>();
    if (lookup.ClassesRegistradas().contains(&TDmComissoesVendas::staticMetaObject))
        FComissoesVendasLookup = lookup.Obter<TDmComissoesVendas>();
}

void TDmPlanoComissao::criarPlanos()
{
    cdsPlanoComissao = criarDataSet(u"cdsPlanoComissao"_s, u"dspPlanoComissao"_s, CamposPlano);
    cdsPlanoComissao->setLogAtivo(true);
    PLANO_COMISSAO_ID = campo(*cdsPlanoComissao, "PLANO_COMISSAO_ID");
    PLANO_DESCRICAO = campo(*cdsPlanoComissao, "DESCRICAO");
    // Plans are looked up by their description.
    cdsPlanoComissao->CamposLookup() = {PLANO_DESCRICAO};
}

// Besides the fields, installs the events that tie a band to its general product row, both when it
// is born and when it is deleted.
void TDmPlanoComissao::criarMetas()
{
    cdsPlanoComissaoMeta = criarDataSet(u"cdsPlanoComissaoMeta"_s, u"dspPlanoComissaoMeta"_s, CamposMeta);
    META_PLANO_COMISSAO_META_ID = campo(*cdsPlanoComissaoMeta, "PLANO_COMISSAO_META_ID");
    META_PLANO_COMISSAO_ID = campo(*cdsPlanoComissaoMeta, "PLANO_COMISSAO_ID");
    META_PERCENTUAL_ATINGIDO = campo(*cdsPlanoComissaoMeta, "PERCENTUAL_ATINGIDO");
    cdsPlanoComissaoMeta->AddErrorMessage(u"UNQ_PLANO_COMISSAO_META_PERCENT"_s,
                                          u"Percentual de Meta já cadastrado neste plano."_s);
    // Runs right after the insert, while the band itself is not posted yet; its key must already
    // be there for the product row to point to.
    cdsPlanoComissaoMeta->AfterInsert = [this](TDataSet&) { faixaInserida(); };
    // Only a band takes its general row with it.
    cdsPlanoComissaoMeta->BeforeDelete = [this](TDataSet&) { FPermitirExcluirProduto = true; };
    // Closes the permission again, so that a later delete of the general row alone is refused.
    cdsPlanoComissaoMeta->AfterDelete = [this](TDataSet&) { FPermitirExcluirProduto = false; };
}

void TDmPlanoComissao::criarProdutos()
{
    cdsPlanoComissaoProduto = criarDataSet(u"cdsPlanoComissaoProduto"_s, u"dspPlanoComissaoProduto"_s, CamposProduto);
    PRODUTO_PLANO_COMISSAO_PRODUTO_ID = campo(*cdsPlanoComissaoProduto, "PLANO_COMISSAO_PRODUTO_ID");
    PRODUTO_PLANO_COMISSAO_META_ID = campo(*cdsPlanoComissaoProduto, "PLANO_COMISSAO_META_ID");
    PRODUTO_PRODUTO_ID = campo(*cdsPlanoComissaoProduto, "PRODUTO_ID");
    // Two messages, because a second general row and a repeated product are different conflicts:
    // the first has no product to name.
    cdsPlanoComissaoProduto->AddErrorMessage(u"UNQ_PLANO_COMISSAO_PRODUTO_GERAL"_s,
                                             u"Esta faixa de meta já possui a regra geral de produtos."_s);
    cdsPlanoComissaoProduto->AddErrorMessage(u"UNQ_PLANO_COMISSAO_PRODUTO"_s,
                                             u"Produto já cadastrado nesta faixa de meta."_s);
    cdsPlanoComissaoProduto->BeforeDelete = [this](TDataSet&) {
        // The general row, recognized by its null product, goes only with its band. Deleting it
        // directly finds the flag false and throws; deleting the band sets the flag first and lets
        // it through. Rows with a product can be deleted at any time.
        if (!FPermitirExcluirProduto && PRODUTO_PRODUTO_ID->IsNull())
            throw EValidationError(u"Não é possível excluir este item."_s);
    };
}

// Connects the rule's fields to the handlers that give defaults, validate on post and keep
// percentage and amount from being set together.
void TDmPlanoComissao::criarRegras()
{
    cdsPlanoComissaoPessoa = criarDataSet(u"cdsPlanoComissaoPessoa"_s, u"dspPlanoComissaoPessoa"_s, CamposRegra);
    const auto c = [this](const char* nome) { return campo(*cdsPlanoComissaoPessoa, nome); };
    REGRA_PLANO_COMISSAO_PESSOA_ID = c("PLANO_COMISSAO_PESSOA_ID");
    REGRA_PLANO_COMISSAO_PRODUTO_ID = c("PLANO_COMISSAO_PRODUTO_ID");
    REGRA_FUNCAO_PESSOA_ID = c("FUNCAO_PESSOA_ID");
    REGRA_TIPO_COMISSAO = c("TIPO_COMISSAO");
    REGRA_PERCENTUAL = c("PERCENTUAL");
    REGRA_VALOR = c("VALOR");
    REGRA_PERCENTUAL_SOBRE = c("PERCENTUAL_SOBRE");
    REGRA_DIFERENCIAR_INTERMEDIARIO = c("DIFERENCIAR_INTERMEDIARIO");
    REGRA_TIPO_COMISSAO_INTERMEDIARIO = c("TIPO_COMISSAO_INTERMEDIARIO");
    REGRA_PERCENTUAL_COM_INTERMEDIARIO = c("PERCENTUAL_COM_INTERMEDIARIO");
    REGRA_VALOR_COM_INTERMEDIARIO = c("VALOR_COM_INTERMEDIARIO");
    REGRA_PERCENTUAL_INTERMEDIARIO_SOBRE = c("PERCENTUAL_INTERMEDIARIO_SOBRE");
    // A "1"/"0" flag shown as a check box.
    REGRA_DIFERENCIAR_INTERMEDIARIO->setTag(10);
    cdsPlanoComissaoPessoa->AddErrorMessage(u"UNQ_PLANO_COMISSAO_PESSOA_FUNCAO"_s,
                                            u"Função já cadastrada para este produto."_s);
    cdsPlanoComissaoPessoa->OnNewRecord = [this](TDataSet&) { regraNova(); };
    // An exception thrown here stops the post, so the rule stays in edit until it is completed.
    cdsPlanoComissaoPessoa->BeforePost = [this](TDataSet&) { validarRegra(); };
    // Each of the four fields names itself first and its counterpart second. The ordinary pair and
    // the intermediary pair are independent: a percentage in one can stand beside an amount in the
    // other.
    REGRA_PERCENTUAL->OnChange = [this](TField&) { percentualOuValor(REGRA_PERCENTUAL, REGRA_VALOR); };
    REGRA_VALOR->OnChange = [this](TField&) { percentualOuValor(REGRA_VALOR, REGRA_PERCENTUAL); };
    REGRA_PERCENTUAL_COM_INTERMEDIARIO->OnChange = [this](TField&) {
        percentualOuValor(REGRA_PERCENTUAL_COM_INTERMEDIARIO, REGRA_VALOR_COM_INTERMEDIARIO);
    };
    REGRA_VALOR_COM_INTERMEDIARIO->OnChange = [this](TField&) {
        percentualOuValor(REGRA_VALOR_COM_INTERMEDIARIO, REGRA_PERCENTUAL_COM_INTERMEDIARIO);
    };
}

// Builds the read-only inputs of the calculation and the in-memory summary that receives its
// result, linked to its two details.
void TDmPlanoComissao::criarCalculo()
{
    cdsComissoesEmAberto = criarDataSet(u"cdsComissoesEmAberto"_s, u"dspComissoesEmAberto"_s, CamposEmAberto);
    // A line comes once per person commissioned on it: no key of its own.
    cdsComissoesEmAberto->setReadOnly(true);
    // Acts only in the internal calculation, whose result is stored with the row, and skips the
    // other calculation passes. A STATUS of 1 gives true; 0 or 2 gives false.
    cdsComissoesEmAberto->OnCalcFields = [this](TDataSet& ds) {
        if (ds.State() == TDataSetState::dsInternalCalc)
            campo(*cdsComissoesEmAberto, "PRODUTO_CANCELADO")
                ->setAsBoolean(campo(*cdsComissoesEmAberto, "STATUS")->AsInteger() == 1);
    };
    // Only declared here: the values must be set before the dataset is opened. The closing date is
    // created apart because it is a date and not text.
    for (const char* p : {"FUNCAO_ID", "EMPRESA_ID", "VENDEDOR_ID", "COMISSIONADO_ID"})
        cdsComissoesEmAberto->Params().CreateParam(TFieldType::ftString, QString::fromLatin1(p), TParamType::ptInput);
    cdsComissoesEmAberto->Params().CreateParam(TFieldType::ftDate, u"DATA_FECHAMENTO_META"_s, TParamType::ptInput);

    cdsContarVendasEmAberto = AddDataSet(u"cdsContarVendasEmAberto"_s);
    cdsContarVendasEmAberto->setProviderName(u"dspContarVendasEmAberto"_s);
    cdsContarVendasEmAberto->CreateField(u"COUNT"_s, TFieldType::ftFloat);
    cdsContarVendasEmAberto->setReadOnly(true);
    // Like the other query, this one is opened by its user after setting the date and the company.
    cdsContarVendasEmAberto->Params().CreateParam(TFieldType::ftDate, u"PDATA_VENDA"_s, TParamType::ptInput);
    cdsContarVendasEmAberto->Params().CreateParam(TFieldType::ftString, u"PEMPRESA_ID"_s, TParamType::ptInput);

    cdsResumo = criarDataSet(u"cdsResumo"_s, QString(), CamposResumo);
    cdsResumoDetalhes = criarDataSet(u"cdsResumoDetalhes"_s, QString(), CamposResumoDetalhes);
    TField* resumoId = campo(*cdsResumo, "RESUMO_ID");
    cdsResumo->AddDetail(cdsResumoDetalhes, campo(*cdsResumoDetalhes, "RESUMO_ID"));
    // Reuses the commission dataset of the sales module as a detail of the summary. The link goes
    // by the master's field name, so that dataset must have a RESUMO_ID too.
    cdsResumo->AddDetail(FVendasComissao->cdsVendasComissao,
                         &FVendasComissao->cdsVendasComissao->FieldByName(resumoId->FieldName()));
    cdsResumo->setFilterDetails(true);
    // Without a provider there is nothing to fetch, so the summary starts open and empty, master
    // first, ready to take rows.
    cdsResumo->OpenEmpty();
    cdsResumoDetalhes->OpenEmpty();
    // The calculation starts with no field added or subtracted, neither for the commission nor for
    // the target; the lists have to be filled before they have any effect.
    FCamposSomados.clear();
    FCamposSubtraidos.clear();
    FCamposSomadosCalculoMeta.clear();
    FCamposSubtraidosCalculoMeta.clear();
}

// Leaves plans that are already open as they are, so their loaded rows and pending edits survive;
// use AbrirPlanos to force a reload.
void TDmPlanoComissao::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cdsPlanoComissao->Active())
        cdsPlanoComissao->Open();
}

// Reloads the plans with all their levels. Closing first drops what was loaded, so pending edits
// should be saved before the call.
void TDmPlanoComissao::AbrirPlanos()
{
    cdsPlanoComissao->Close();
    cdsPlanoComissao->Open();
    // Goes from the top down, as each level can only bring the details of rows it already has.
    // Three calls serve four levels, because the last one brings the rules of the products.
    cdsPlanoComissao->FetchAllDetails(false);
    cdsPlanoComissaoMeta->FetchAllDetails(false);
    cdsPlanoComissaoProduto->FetchAllDetails(false);
    // Turned on only after the three fetches have finished.
    for (TQueryDataSet* ds : {cdsPlanoComissao, cdsPlanoComissaoMeta, cdsPlanoComissaoProduto})
        ds->setFilterDetails(true);
}

// Gives a new band its general product row at once, so it has a place for rules before a product
// is chosen.
void TDmPlanoComissao::faixaInserida()
{
    cdsPlanoComissaoProduto->Append();
    // The null is the mark of the general row; criarProdutos relies on it to refuse the delete.
    PRODUTO_PRODUTO_ID->Clear();
    cdsPlanoComissaoProduto->Post();
}

// Starts a rule as a percentage ("P") without intermediary distinction, all values at zero. A
// percentage still lacks its base fields, so validarRegra refuses the untouched rule.
void TDmPlanoComissao::regraNova()
{
    REGRA_DIFERENCIAR_INTERMEDIARIO->setAsString(u"0"_s);
    REGRA_TIPO_COMISSAO->setAsString(u"P"_s);
    REGRA_TIPO_COMISSAO_INTERMEDIARIO->setAsString(u"P"_s);
    // Assigning the zeros fires the OnChange handlers; the flag makes them return without touching
    // the counterparts.
    const QScopedValueRollback ajustando(FAjustandoPar, true);
    for (TField* f : {REGRA_PERCENTUAL, REGRA_PERCENTUAL_COM_INTERMEDIARIO})
        f->setAsString(u"0"_s);
    for (TField* f : {REGRA_VALOR, REGRA_VALOR_COM_INTERMEDIARIO})
        f->setAsCurrency(Currency());
}

// Zeroes the other half of a pair when one half gets a value. With VALOR at 10.00, typing 2.5 in
// PERCENTUAL sets VALOR to 0; typing 0 in PERCENTUAL changes nothing, so the amount is kept.
void TDmPlanoComissao::percentualOuValor(TField* Alterado, TField* Outro)
{
    if (FAjustandoPar || !acimaDeZero(*Alterado))
        return;
    // Changing the other field fires its own OnChange, which sees the flag and stops there. The
    // rollback restores the flag even when the assignment throws.
    const QScopedValueRollback ajustando(FAjustandoPar, true);
    // The pair mixes two types: amounts are currency fields and percentages are decimals, which
    // take their zero as text.
    if (Outro->DataType() == TFieldType::ftCurrency)
        Outro->setAsCurrency(Currency());
    else
        Outro->setAsString(u"0"_s);
}

// Runs before each post of a rule. A type other than "P" passes without base fields, as they
// matter only to a percentage.
void TDmPlanoComissao::validarRegra()
{
    // An empty check list is no list either.
    if (REGRA_TIPO_COMISSAO->AsString() == u"P"_s && REGRA_PERCENTUAL_SOBRE->AsString().trimmed().isEmpty()) {
        EValidationError erro(u"Informe os campos sobre os quais o percentual de comissão será calculado."_s);
        // Carries the field's name with the error, so that whoever catches it can tell which field
        // is missing.
        erro.setFieldName(REGRA_PERCENTUAL_SOBRE->FieldName());
        throw erro;
    }
}
