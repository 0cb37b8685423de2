/*
 * Builds the data module behind financial entries: a master dataset whose events default,
 * recalculate and validate each record, and the detail datasets linked to it. Changes to fields
 * ripple through OnChange handlers into amounts, dates and accounts, and a post passes through
 * antesDeGravar and aposGravar. ApplyUpdates then sends a card-invoice buffer, the master and any
 * extra datasets together, and undoes the card-invoice links when that fails. Several answers
 * depend on details being fetched first, since a closed detail reads as empty. Flags such as
 * FInserindo and FEditandoPelaVenda carry context between events, and optional function members
 * let callers supply steps.
 */
#include "finance/FinanceiroDataClient.h"

#include "data/ReleituraServidor.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/ParamItem.h"
#include "data/QueryDataSetCustomFields.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/FaturaCartaoVencimentosDataClient.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FaturaUtils.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataToJson.h"
#include "finance/FinanceiroDataToJson.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/FinanceiroParcelas.h"
#include "finance/FinanceiroPercentuais.h"
#include "finance/PermissaoAcessoPorContaHelper.h"
#include "finance/SaldoPendenteFaturaIntf.h"
#include "finance/ValidadorFaturaCartaoCredito.h"
#include "finance/ValidadorFaturaConsolidador.h"
#include "platform/ClientDataSet.h"
#include "registers/DmAnexo.h"
#include "registers/EmpresaDisponiveis.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/EventosAnalytics.h"
#include "shell/IntegradorAnalytics.h"

using namespace Qt::StringLiterals;

namespace {

// Unassigned and null both read as false, so a caller can pass an OldValue without testing either
// first.
bool finDmBool(const TFieldValue& v) { return v.assigned && !isNullValue(v.value) && v.value.toBool(); }

// Unassigned and null both give an empty text. IsCancelando and IsReativando rely on this: a
// missing old value then equals neither "0" nor "1".
QString finDmTexto(const TFieldValue& v) { return v.assigned && !isNullValue(v.value) ? v.value.toString() : QString(); }

// The length stays 0 for types that have none, and the kind defaults to a stored data field.
// Fields computed on the client pass fkInternalCalc instead.
TField* finDmCampo(TQueryDataSet* ds, const char* nome, TFieldType tipo, int tamanho = 0,
                   TFieldKind tipoCampo = TFieldKind::fkData)
{
    return ds->CreateField(QString::fromLatin1(nome), tipo, tamanho, tipoCampo);
}

// No detail of the dataset open, at any depth, and none filtered by it: as its Close leaves them.
bool finDetalhesFechados(const TQueryDataSet& ds)
{
    if (ds.FilterDetails())
        return false;
    for (const TQueryDataSet* d : ds.Details())
        if (d->Active() || !finDetalhesFechados(*d))
            return false;
    return true;
}

// Open empty, unfiltered, with nothing written to it and its details closed: what Close and
// OpenEmpty would give again.
bool finBufferComoAberto(const TQueryDataSet& ds)
{
    // A record count of zero is not enough by itself: a filter can hide rows, and an edit in
    // progress or pending changes would still be there to send.
    return ds.Active() && ds.OpenedEmpty() && ds.State() == TDataSetState::dsBrowse && ds.ChangeCount() == 0 &&
           ds.RecordCount() == 0 && !ds.Filtered() && finDetalhesFechados(ds);
}

} // namespace

// The order of construction matters. The main fields come first because labels, flags, events and
// the share calculations refer to them, and each detail is created before it is attached to the
// master.
TDmFinanceiro::TDmFinanceiro(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDFinanceiro))
{
    // The company and permission sources are functions, so they can be replaced after
    // construction; novoRegistro picks the default company through them.
    EmpresasComPermissao = [](const QString& p) { return TEmpresasDisponiveis::Lista(p); };
    TotalEmpresas = [] { return TEmpresasDisponiveis::TotalEmpresas(); };
    EmpresaAtual = [] { return GetParamManager().CompanyID().toString(); };

    cdsFinanceiro = AddDataSet(u"cdsFinanceiro"_s);
    cdsFinanceiro->setProviderName(u"dspFinanceiro"_s);
    using T = TFieldType;
    TQueryDataSet* f = cdsFinanceiro;
    FINANCEIRO_ID = finDmCampo(f, "FINANCEIRO_ID", T::ftString, 36);
    EMPRESA_ID = finDmCampo(f, "EMPRESA_ID", T::ftString, 36);
    EMPRESA_NOME = finDmCampo(f, "EMPRESA_NOME", T::ftString, 50);
    PESSOA_NOME = finDmCampo(f, "PESSOA_NOME", T::ftString, 50);
    RAZAO_SOCIAL = finDmCampo(f, "RAZAO_SOCIAL", T::ftString, 100);
    CONTA_ID = finDmCampo(f, "CONTA_ID", T::ftString, 36);
    CONTA_DESCRICAO = finDmCampo(f, "CONTA_DESCRICAO", T::ftString, 50);
    DOCUMENTO = finDmCampo(f, "DOCUMENTO", T::ftString, 50);
    NUMERO = finDmCampo(f, "NUMERO", T::ftString, 10);
    DESCRICAO = finDmCampo(f, "DESCRICAO", T::ftString, 60);
    VENCIMENTO = finDmCampo(f, "VENCIMENTO", T::ftDate);
    VALOR = finDmCampo(f, "VALOR", T::ftCurrency);
    LIQUIDACAO = finDmCampo(f, "LIQUIDACAO", T::ftDate);
    MOVIMENTO = finDmCampo(f, "MOVIMENTO", T::ftFixedChar, 1);
    VALOR_FINAL = finDmCampo(f, "VALOR_FINAL", T::ftCurrency);
    CANCELADO = finDmCampo(f, "CANCELADO", T::ftFixedChar, 1);
    BOLETO_NUMERO = finDmCampo(f, "BOLETO_NUMERO", T::ftInteger);
    NOTA_FISCAL_ID = finDmCampo(f, "NOTA_FISCAL_ID", T::ftString, 36);
    PESSOA_ID = finDmCampo(f, "PESSOA_ID", T::ftString, 36);
    OBSERVACOES = finDmCampo(f, "OBSERVACOES", T::ftWideMemo);
    EMISSAO = finDmCampo(f, "EMISSAO", T::ftDate);
    CADASTRADO_EM = finDmCampo(f, "CADASTRADO_EM", T::ftDateTime);
    CADASTRADO_POR = finDmCampo(f, "CADASTRADO_POR", T::ftString, 36);
    BOLETO_DEMONSTRATIVO = finDmCampo(f, "BOLETO_DEMONSTRATIVO", T::ftWideMemo);
    VENDEDOR_NOME = finDmCampo(f, "VENDEDOR_NOME", T::ftString, 50);
    CADASTRADO_POR_NOME = finDmCampo(f, "CADASTRADO_POR_NOME", T::ftString, 50);
    CONTA_BOLETO_ID = finDmCampo(f, "CONTA_BOLETO_ID", T::ftString, 36);
    ATUALIZADO_EM = finDmCampo(f, "ATUALIZADO_EM", T::ftString, 26);
    MOEDA = finDmCampo(f, "MOEDA", T::ftFixedChar, 3);
    BOLETO_CAMBIO = finDmCampo(f, "BOLETO_CAMBIO", T::ftFloat);
    BOLETO_VALOR = finDmCampo(f, "BOLETO_VALOR", T::ftCurrency);
    BOLETO_NOSSO_NUMERO = finDmCampo(f, "BOLETO_NOSSO_NUMERO", T::ftString, 30);
    PESSOA_CODIGO = finDmCampo(f, "PESSOA_CODIGO", T::ftInteger);
    REGISTRO_REJEICAO = finDmCampo(f, "REGISTRO_REJEICAO", T::ftWideMemo);
    BOLETO_EMITIDO = finDmCampo(f, "BOLETO_EMITIDO", T::ftFixedChar, 1);
    VENDA_ID = finDmCampo(f, "VENDA_ID", T::ftString, 36);
    VENDA_NUMERO = finDmCampo(f, "VENDA_NUMERO", T::ftInteger);
    FATURA_NUMERO = finDmCampo(f, "FATURA_NUMERO", T::ftInteger);
    // These two are calculated on the client: BOLETO_VALIDO follows ERRO_REMESSA in the
    // OnCalcFields handler below.
    BOLETO_VALIDO = finDmCampo(f, "BOLETO_VALIDO", T::ftBoolean, 0, TFieldKind::fkInternalCalc);
    ERRO_REMESSA = finDmCampo(f, "ERRO_REMESSA", T::ftString, 500, TFieldKind::fkInternalCalc);
    COBRANCA_SITUACAO = finDmCampo(f, "COBRANCA_SITUACAO", T::ftSmallint);
    COBRANCA_SITUACAO_ANTERIOR = finDmCampo(f, "COBRANCA_SITUACAO_ANTERIOR", T::ftSmallint);
    // Stored with the entry: a partial payment must still read as one after a reload.
    STATUS_PAGAMENTO = finDmCampo(f, "STATUS_PAGAMENTO", T::ftInteger);
    PESSOA_EMAIL = finDmCampo(f, "PESSOA_EMAIL", T::ftString, 200);
    PERIODICIDADE = finDmCampo(f, "PERIODICIDADE", T::ftInteger);
    ALTERAR_RELACIONADOS = finDmCampo(f, "ALTERAR_RELACIONADOS", T::ftBoolean);
    PARCELAS = finDmCampo(f, "PARCELAS", T::ftInteger);
    TIPO_RECORRENCIA = finDmCampo(f, "TIPO_RECORRENCIA", T::ftInteger);
    FORMA_PAGAMENTO_ID = finDmCampo(f, "FORMA_PAGAMENTO_ID", T::ftString, 36);
    OPERACAO_PROPRIA_ID = finDmCampo(f, "OPERACAO_PROPRIA_ID", T::ftString, 36);
    OPERACAO_PROPRIA_NOME = finDmCampo(f, "OPERACAO_PROPRIA_NOME", T::ftWideMemo);
    GERADO_SISTEMA = finDmCampo(f, "GERADO_SISTEMA", T::ftBoolean);
    CAMPOS_ADICIONAIS = finDmCampo(f, "CAMPOS_ADICIONAIS", T::ftWideMemo);
    CONFERIDO = finDmCampo(f, "CONFERIDO", T::ftBoolean);
    TIPO = finDmCampo(f, "TIPO", T::ftString, 30);
    BOLETO_LINHA_DIGITAVEL = finDmCampo(f, "BOLETO_LINHA_DIGITAVEL", T::ftString, 60);
    FINANCEIRO_RELACIONAMENTO_ID = finDmCampo(f, "FINANCEIRO_RELACIONAMENTO_ID", T::ftString, 36);
    FORMAS_PAGAMENTOS_NOMES = finDmCampo(f, "FORMAS_PAGAMENTOS_NOMES", T::ftString, 100);
    FATURA_INVALIDA = finDmCampo(f, "FATURA_INVALIDA", T::ftBoolean);
    FATURA_FECHADA = finDmCampo(f, "FATURA_FECHADA", T::ftBoolean);
    BILLET_IDENTIFIER_AT_EMITTER = finDmCampo(f, "BILLET_IDENTIFIER_AT_EMITTER", T::ftString, 100);
    QRCODE = finDmCampo(f, "QRCODE", T::ftWideMemo);

    ConfigurarDisplayLabels();
    // novoRegistro gives most of these a value. PESSOA_ID, DESCRICAO, VENCIMENTO and VALOR get no
    // default there and must be filled in, while VALOR_FINAL follows VALOR through valorAlterado.
    for (TField* c : {FINANCEIRO_ID, EMPRESA_ID, DESCRICAO, VENCIMENTO, VALOR, MOVIMENTO, VALOR_FINAL, CANCELADO, PESSOA_ID,
                      EMISSAO, MOEDA, BOLETO_CAMBIO, BOLETO_VALOR, BOLETO_EMITIDO, COBRANCA_SITUACAO,
                      COBRANCA_SITUACAO_ANTERIOR, TIPO})
        c->setRequired(true);
    for (TField* c : {FINANCEIRO_ID, EMPRESA_ID, CONTA_ID, CANCELADO, NOTA_FISCAL_ID, PESSOA_ID, CADASTRADO_POR,
                      BOLETO_DEMONSTRATIVO, CONTA_BOLETO_ID, ATUALIZADO_EM, MOEDA, BOLETO_CAMBIO, BOLETO_VALOR,
                      REGISTRO_REJEICAO, VENDA_ID, BOLETO_VALIDO, ERRO_REMESSA, COBRANCA_SITUACAO_ANTERIOR,
                      STATUS_PAGAMENTO, PESSOA_EMAIL, PERIODICIDADE, ALTERAR_RELACIONADOS, PARCELAS, TIPO_RECORRENCIA,
                      FORMA_PAGAMENTO_ID, OPERACAO_PROPRIA_ID, GERADO_SISTEMA, CAMPOS_ADICIONAIS,
                      BOLETO_LINHA_DIGITAVEL, FINANCEIRO_RELACIONAMENTO_ID, FATURA_INVALIDA,
                      BILLET_IDENTIFIER_AT_EMITTER, QRCODE})
        c->setVisible(false);
    // Marks the id as the key used in the WHERE part of an update, so the row is found by it and
    // not by comparing the other columns.
    FINANCEIRO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsFinanceiro->setPKField(FINANCEIRO_ID);
    // Deleting an entry means setting CANCELADO to "1"; the row stays and can be restored by
    // setting it back to "0", subject to validarExclusaoRestauracao.
    cdsFinanceiro->setExcluidoField(CANCELADO);
    cdsFinanceiro->setEmpresaField(EMPRESA_ID);
    cdsFinanceiro->setEmpresaNomeField(EMPRESA_NOME);
    cdsFinanceiro->setLogAtivo(true);
    // The F prefix is the alias of the finance table in the query, the same one the condition in
    // AdicionarFiltroPorPermissaoNaConta uses. They have to change together.
    cdsFinanceiro->setFTSFieldName(u"F.FTS_DOCUMENT"_s);
    // The users' extra fields of the finance module, where the program has their definitions.
    if (TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>(QString::fromLatin1(ICustomFieldsMetadata::IID)))
        cdsFinanceiro->CamposCustomizaveis().Configurar(CAMPOS_ADICIONAIS, QString::fromLatin1(ModuleIDFinanceiro));
    // "1"/"0" shown as check boxes; document numbers with a suffix sort by their parts.
    CANCELADO->setTag(10);
    BOLETO_EMITIDO->setTag(10);
    NUMERO->setTag(25);
    cdsFinanceiro->CamposLookup() = {NUMERO, PESSOA_NOME, DESCRICAO};
    cdsFinanceiro->CreateView(u"Padrão"_s, {NUMERO, PESSOA_NOME, DESCRICAO, VENCIMENTO, LIQUIDACAO, VALOR_FINAL}, true);
    cdsFinanceiro->DefinirCamposNaoPesquisaveis({TIPO});
    // Checked supplier invoices matter only while they are invoiced automatically.
    CONFERIDO->setVisible(GetParamManager().HasParam(QString::fromLatin1(TConfiguracaoFaturaFornecedorAutomatica::Parametro)) &&
                          TConfiguracaoFaturaFornecedorAutomatica::Habilitada());

    // The four record events form the life of an edit: defaults, lookups made ready, checks and
    // derived values before the post, and follow-up work after it.
    cdsFinanceiro->OnNewRecord = [this](TDataSet&) { novoRegistro(); };
    cdsFinanceiro->AfterEdit = [this](TDataSet&) { aposEditar(); };
    cdsFinanceiro->BeforePost = [this](TDataSet&) { antesDeGravar(); };
    cdsFinanceiro->AfterPost = [this](TDataSet&) { aposGravar(); };
    // An empty error text means valid, so a record whose ERRO_REMESSA nothing has filled yet also
    // reads as valid.
    cdsFinanceiro->OnCalcFields = [this](TDataSet&) { BOLETO_VALIDO->setAsBoolean(ERRO_REMESSA->AsString().isEmpty()); };
    EMPRESA_ID->OnChange = [this](TField&) { empresaAlterada(); };
    // The callback is optional, so it is tested before the call; calling an empty std::function
    // would throw.
    MOVIMENTO->OnChange = [this](TField&) {
        if (OnMovimentoChanged)
            OnMovimentoChanged();
    };
    VALOR->OnChange = [this](TField&) { valorAlterado(); };
    VENCIMENTO->OnChange = [this](TField&) { vencimentoAlterado(); };
    FATURA_INVALIDA->OnChange = [this](TField&) {
        if (OnFaturaInvalidaChanged)
            OnFaturaInvalidaChanged();
    };
    // Null shows as blank, "C" as credit, and any other content as debit.
    MOVIMENTO->OnGetText = [](TField& c, QString& texto, bool) {
        texto = c.IsNull() ? QString() : c.AsString() == u"C"_s ? u"Crédito"_s : u"Débito"_s;
    };
    // The field keeps codes such as "comissao" and this shows their legend. The kind tests of this
    // class compare the code, never the displayed text.
    TIPO->OnGetText = [](TField& c, QString& texto, bool) {
        texto = FinanceiroConsts::LegendaTipo(FinanceiroConsts::TipoDeTexto(c.AsString()));
    };
    // The sign is dropped for display only: a stored -15 is shown as 15, so code that needs the
    // sign has to read the value and not the text.
    BOLETO_NUMERO->OnGetText = [](TField& c, QString& texto, bool) {
        texto = c.IsNull() ? QString() : QString::number(std::abs(c.AsLargeInt()));
    };
    // The fallback applies to entries tied to a sale: with no payment names they show "Boleto" if
    // a slip number exists and "Outros" if not. An entry without a sale stays blank.
    FORMAS_PAGAMENTOS_NOMES->OnGetText = [this](TField& c, QString& texto, bool) {
        texto = c.AsString();
        if (texto.isEmpty() && !VENDA_ID->IsNull())
            texto = BOLETO_NUMERO->IsNull() ? u"Outros"_s : u"Boleto"_s;
    };
    // Every saved entry reaches the web API with its movements.
    cdsFinanceiro->setQueryDataSetToJsonConverterClass(
        [](TQueryDataSet& ds) { return std::make_unique<TFinanceiroDataToJson>(ds); });
    SetDataSet(cdsFinanceiro);

    // Cost-centre shares.
    cdsFinanceiroCentroCusto = AddDataSet(u"cdsFinanceiroCentroCusto"_s);
    cdsFinanceiroCentroCusto->setProviderName(u"dspFinanceiroCentroCusto"_s);
    CC_FINANCEIRO_CENTRO_CUSTO_ID = finDmCampo(cdsFinanceiroCentroCusto, "FINANCEIRO_CENTRO_CUSTO_ID", T::ftString, 36);
    CC_FINANCEIRO_ID = finDmCampo(cdsFinanceiroCentroCusto, "FINANCEIRO_ID", T::ftString, 36);
    CC_CENTRO_CUSTO_ID = finDmCampo(cdsFinanceiroCentroCusto, "CENTRO_CUSTO_ID", T::ftString, 36);
    CC_DESCRICAO = finDmCampo(cdsFinanceiroCentroCusto, "DESCRICAO", T::ftString, 50);
    CC_PERCENTUAL = finDmCampo(cdsFinanceiroCentroCusto, "PERCENTUAL", T::ftFloat);
    CC_ATUALIZADO_EM = finDmCampo(cdsFinanceiroCentroCusto, "ATUALIZADO_EM", T::ftString, 26);
    // The amount is calculated on the client from the percentage and the entry's final value, so
    // it has to be recomputed each time the lines are loaded.
    CC_VALOR = finDmCampo(cdsFinanceiroCentroCusto, "VALOR", T::ftCurrency, 0, TFieldKind::fkInternalCalc);
    // Apportionment between companies.
    cdsFinanceiroRateio = AddDataSet(u"cdsFinanceiroRateio"_s);
    cdsFinanceiroRateio->setProviderName(u"dspFinanceiroRateio"_s);
    RT_FINANCEIRO_RATEIO_ID = finDmCampo(cdsFinanceiroRateio, "FINANCEIRO_RATEIO_ID", T::ftString, 36);
    RT_FINANCEIRO_ID = finDmCampo(cdsFinanceiroRateio, "FINANCEIRO_ID", T::ftString, 36);
    RT_EMPRESA_ID = finDmCampo(cdsFinanceiroRateio, "EMPRESA_ID", T::ftString, 36);
    RT_EMPRESA = finDmCampo(cdsFinanceiroRateio, "EMPRESA", T::ftString, 50);
    RT_PERCENTUAL = finDmCampo(cdsFinanceiroRateio, "PERCENTUAL", T::ftFloat);
    RT_ATUALIZADO_EM = finDmCampo(cdsFinanceiroRateio, "ATUALIZADO_EM", T::ftString, 26);
    RT_VALOR = finDmCampo(cdsFinanceiroRateio, "VALOR", T::ftCurrency, 0, TFieldKind::fkInternalCalc);
    // A line cannot be posted while the company name is blank, even though that field itself takes
    // no part in updates. Code that sets RT_EMPRESA_ID has to fill the name too.
    RT_EMPRESA->setRequired(true);
    for (TField* c : {CC_FINANCEIRO_CENTRO_CUSTO_ID, CC_FINANCEIRO_ID, CC_CENTRO_CUSTO_ID, CC_ATUALIZADO_EM,
                      RT_FINANCEIRO_RATEIO_ID, RT_FINANCEIRO_ID, RT_EMPRESA_ID, RT_ATUALIZADO_EM})
        c->setVisible(false);
    for (TField* c : {CC_PERCENTUAL, RT_PERCENTUAL})
        c->setEditMask(u"0.00%"_s);
    CC_FINANCEIRO_CENTRO_CUSTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    RT_FINANCEIRO_RATEIO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Joined from the companies: never sent.
    RT_EMPRESA->setProviderFlags(0);
    cdsFinanceiroCentroCusto->setPKField(CC_FINANCEIRO_CENTRO_CUSTO_ID);
    cdsFinanceiroRateio->setPKField(RT_FINANCEIRO_RATEIO_ID);

    // The card movements that make up a card invoice (read only).
    cdsFaturaCartaoDetalhes = AddDataSet(u"cdsFaturaCartaoDetalhes"_s);
    cdsFaturaCartaoDetalhes->setProviderName(u"dspFaturaCartaoDetalhes"_s);
    TQueryDataSet* d = cdsFaturaCartaoDetalhes;
    TField* fcEmissao = finDmCampo(d, "EMISSAO", T::ftDate);
    TField* fcNumero = finDmCampo(d, "NUMERO", T::ftString, 10);
    TField* fcDescricao = finDmCampo(d, "DESCRICAO", T::ftWideMemo);
    TField* fcPessoa = finDmCampo(d, "PESSOA", T::ftString, 50);
    TField* fcFinanceiro = finDmCampo(d, "FINANCEIRO_ID", T::ftString, 36);
    TField* fcValor = finDmCampo(d, "VALOR", T::ftCurrency);
    TField* fcMovimento = finDmCampo(d, "CONTA_MOVIMENTO_ID", T::ftString, 36);
    TField* fcConta = finDmCampo(d, "CONTA_ID", T::ftString, 36);
    fcEmissao->setDisplayLabel(u"Data"_s);
    fcNumero->setDisplayLabel(u"Número"_s);
    fcNumero->setTag(25);
    fcDescricao->setDisplayLabel(u"Descrição"_s);
    fcPessoa->setDisplayLabel(u"Pessoa"_s);
    fcValor->setDisplayLabel(u"Valor"_s);
    for (TField* c : {fcFinanceiro, fcMovimento, fcConta})
        c->setVisible(false);
    fcMovimento->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    d->setPKField(fcMovimento);
    d->CreateView(u"Padrão"_s, {fcEmissao, fcPessoa, fcDescricao, fcValor}, true);
    // This is the parameter that AddDetail names further down to tie the rows to the current
    // invoice; both places must use the same name.
    d->Params().CreateParam(T::ftString, u"PFATURA_CARTAO_ID"_s, TParamType::ptInput);

    // The sales behind a commission payable (read only), through its own page.
    cdsComissoesDetalhes = AddDataSet(u"cdsComissoesDetalhes"_s);
    cdsComissoesDetalhes->setProviderName(u"dspComissoesDetalhes"_s);
    // No key field is set for this dataset, so there is no id to generate for its rows.
    cdsComissoesDetalhes->setAutoGeneratePKID(false);
    TQueryDataSet* cm = cdsComissoesDetalhes;
    finDmCampo(cm, "VENDAS_ID", T::ftString, 36)->setVisible(false);
    finDmCampo(cm, "VENDA", T::ftInteger)->setDisplayLabel(u"Venda Nº"_s);
    TField* cmData = finDmCampo(cm, "DATA_VENDA", T::ftDate);
    cmData->setDisplayLabel(u"Data"_s);
    finDmCampo(cm, "DESCRICAO", T::ftString, 500)->setDisplayLabel(u"Descrição"_s);
    finDmCampo(cm, "DOCUMENTO", T::ftString, 40)->setDisplayLabel(u"Documento"_s);
    finDmCampo(cm, "VALOR", T::ftCurrency)->setDisplayLabel(u"Valor"_s);
    finDmCampo(cm, "VALOR_RETIDO", T::ftCurrency)->setDisplayLabel(u"Valor Retido"_s);
    finDmCampo(cm, "SALDO", T::ftCurrency)->setDisplayLabel(u"Saldo"_s);
    finDmCampo(cm, "PRODUTO", T::ftString, 500)->setDisplayLabel(u"Produto"_s);
    cm->Params().CreateParam(T::ftString, u"FINANCEIRO_ID"_s, TParamType::ptInput);
    // Ordered by date and then by sale number, so sales of the same day still come out in a fixed
    // sequence.
    cm->AddOrder(cmData, odAsc);
    cm->AddOrder(u"VENDA"_s);

    // The instalment request, in memory only.
    cdsParcelas = std::make_unique<TClientDataSet>();
    TField* quantidade = cdsParcelas->CreateField(u"QUANTIDADE"_s, T::ftInteger);
    TField* periodicidade = cdsParcelas->CreateField(u"PERIODICIDADE"_s, T::ftInteger);
    cdsParcelas->CreateField(u"USARDATAVENCIMENTO"_s, T::ftBoolean);
    quantidade->setRequired(true);
    quantidade->setDisplayLabel(u"Quantidade"_s);
    periodicidade->setRequired(true);
    periodicidade->setDisplayLabel(u"Periodicidade"_s);
    // Opens the dataset with no rows. A row found here after a post is one of the two conditions
    // that make aposGravar generate instalments.
    cdsParcelas->CreateDataSet();

    // Details in the order the batched save sends them. The movements take their place after
    // the payment data, invoice items and pending-balance items after the commissions, as they
    // come.
    cdsFinanceiro->AddDetail(cdsFinanceiroCentroCusto);
    // Linked through the PFATURA_CARTAO_ID parameter created with the dataset, because its
    // FINANCEIRO_ID column is a field of the movement row and not the link to the invoice.
    cdsFinanceiro->AddDetail(cdsFaturaCartaoDetalhes, u"PFATURA_CARTAO_ID"_s);
    cdsFinanceiro->AddDetail(cdsFinanceiroRateio);
    FDadosPagamento = TCustomDM::Criar<TDmFinanceiroDadosPagamento>(this);
    cdsFinanceiro->AddDetail(FDadosPagamento->cds);
    FMovimentacoes = TDmFinanceiroContaMovimento::Criar(this, nullptr, this);
    // The movements ask for the account lookup through a function, so it is cloned when first
    // needed and not while the module is being built.
    FMovimentacoes->FonteContaLookup = [this] { return ContaLookup(); };
    FMovimentacoes->cds->setQueryDataSetToJsonConverterClass(
        [](TQueryDataSet& ds) { return std::make_unique<TFinanceiroContaMovimentoDataToJson>(ds); });
    cdsFinanceiro->AddDetail(FMovimentacoes->cds);
    ligarMovimentacoes();
    FCategorias = TDmFinanceiroCategoriaClient::Criar(this, this);
    // Changing or deleting a category line goes through the same recalculation, which keeps
    // VALOR_FINAL equal to the sum of the lines while the entry is being edited.
    FCategorias->OnAposAtualizar = [this] { AtualizarValorFinalPelasCategorias(); };
    // This copies the handler as it is now. Replacing OnAposAtualizar later leaves OnAposExcluir
    // with the old one.
    FCategorias->OnAposExcluir = FCategorias->OnAposAtualizar;
    // The card-fee line gone, no movement keeps a fee (nor brings the line back).
    FCategorias->OnAtualizarValorTaxaCartao = [this] {
        TDmFinanceiroContaMovimento& m = *FMovimentacoes;
        if (!m.cds->Active())
            return;
        // Relies on Existe leaving the dataset on the row it matched: that row's fee is zeroed,
        // the row is posted, and the search starts over. Zeroing has to make IsCartaoComTaxa false
        // for the row, as that is what ends the loop.
        while (TDataSetHelper::Existe(*m.cds, [&m] { return m.IsCartaoComTaxa(); })) {
            m.ZerarValorTaxaCartao();
            // Posted without events so that the movement's own handlers do not run and recreate
            // the category line that was just removed.
            TDataSetHelper::PostSemEventos(*m.cds);
        }
    };
    cdsFinanceiro->AddDetail(FCategorias->cds);
    FAnexos = TCustomDM::Criar<TDmAnexo>(this);
    cdsFinanceiro->AddDetail(FAnexos->cds, FAnexos->FINANCEIRO_ID);
    cdsFinanceiro->AddDetail(cdsComissoesDetalhes, u"FINANCEIRO_ID"_s);
    FFaturaItem = TCustomDM::Criar<TDmFaturaItemClient>(this);
    cdsFinanceiro->AddDetail(FFaturaItem->cds);
    // A second instance that is not attached as a detail, so its rows do not follow the current
    // entry the way FFaturaItem does.
    FFaturaItemPesquisa = TCustomDM::Criar<TDmFaturaItemClient>(this);
    FItemSaldo = TCustomDM::Criar<TDmFinanceiroItemFornecedor>(this);
    // Attached through SALDO_PENDENTE_FINANCEIRO_ID, so its rows are the items whose pending
    // balance refers to this entry.
    cdsFinanceiro->AddDetail(FItemSaldo->cds, FItemSaldo->SALDO_PENDENTE_FINANCEIRO_ID);
    // Not a detail either; it receives its account lookup later, on the first call to
    // FaturaCartaoVencimentos.
    FFaturaCartaoVencimentos = TCustomDM::Criar<TDmFaturaCartaoVencimentos>(this);
    // This check and the next are held as functions so they can be replaced or cleared;
    // ValidarDadosLancamento skips one that is empty.
    ValidarFaturaCartaoCredito = [this] { TValidadorFaturaCartaoCredito::Validar(*this); };
    ValidarCentrosCustoERateio = [this] {
        TFinanceiroPercentuais::ValidarCentrosCusto(*cdsFinanceiroCentroCusto, *CC_PERCENTUAL);
        TFinanceiroPercentuais::ValidarRateio(*cdsFinanceiroRateio, *RT_PERCENTUAL);
    };
    ligarPercentuais();
    ligarCobranca();
    GerarParcelasLancamento = [this] { TFinanceiroParcelas::Gerar(*this); };
    LancarSaldoPendenteFatura = [this] { ISaldoPendenteFatura::LancarRegistrado(*this); };
}

// In each pair the handler of one field writes the other, whose handler points back. How
// TFinanceiroPercentuais writes its result therefore matters: a plain change of value there could
// make the two call each other.
void TDmFinanceiro::ligarPercentuais()
{
    // A share's value follows its percentage and the other way round; opening or refreshing the
    // lines recomputes every value from the stored percentages and the current final value.
    cdsFinanceiroCentroCusto->AfterOpen = [this](TDataSet&) { CalcularValorCentroCusto(); };
    // Copies the handler just assigned, so a later change to AfterOpen has to be repeated for
    // AfterRefresh.
    cdsFinanceiroCentroCusto->AfterRefresh = cdsFinanceiroCentroCusto->AfterOpen;
    CC_PERCENTUAL->OnChange = [this](TField&) { CalcularValor(CC_PERCENTUAL, CC_VALOR, VALOR_FINAL); };
    CC_VALOR->OnChange = [this](TField&) { CalcularPercentual(CC_PERCENTUAL, CC_VALOR, VALOR_FINAL); };
    cdsFinanceiroRateio->AfterOpen = [this](TDataSet&) { CalcularValorRateio(); };
    cdsFinanceiroRateio->AfterRefresh = cdsFinanceiroRateio->AfterOpen;
    RT_PERCENTUAL->OnChange = [this](TField&) { CalcularValor(RT_PERCENTUAL, RT_VALOR, VALOR_FINAL); };
    RT_VALOR->OnChange = [this](TField&) { CalcularPercentual(RT_PERCENTUAL, RT_VALOR, VALOR_FINAL); };
}

void TDmFinanceiro::CalcularValor(TField* FieldPercentual, TField* FieldValor, TField* FieldValorFinal)
{
    TFinanceiroPercentuais::CalcularValor(*FieldPercentual, *FieldValor, *FieldValorFinal);
}

void TDmFinanceiro::CalcularPercentual(TField* FieldPercentual, TField* FieldValor, TField* FieldValorFinal)
{
    TFinanceiroPercentuais::CalcularPercentual(*FieldPercentual, *FieldValor, *FieldValorFinal);
}

void TDmFinanceiro::CalcularValorCentroCusto()
{
    TFinanceiroPercentuais::CalcularValores(*cdsFinanceiroCentroCusto, *CC_PERCENTUAL, *CC_VALOR, *VALOR_FINAL);
}

void TDmFinanceiro::CalcularValorRateio()
{
    TFinanceiroPercentuais::CalcularValores(*cdsFinanceiroRateio, *RT_PERCENTUAL, *RT_VALOR, *VALOR_FINAL);
}

// Hands over the account lookup on first use, which spares the constructor from cloning the
// accounts. A lookup that is already set is kept, whoever set it.
TDmFaturaCartaoVencimentos* TDmFinanceiro::FaturaCartaoVencimentos()
{
    if (!FFaturaCartaoVencimentos->ContaLookup())
        FFaturaCartaoVencimentos->SetContaLookup(ContaLookup());
    return FFaturaCartaoVencimentos;
}

// Defaulted here and not in the header, because destroying a unique_ptr member needs the complete
// type, which this source file includes.
TDmFinanceiro::~TDmFinanceiro() = default;

// Registers the module with the lookup and then declares its remote, per-company parameters.
// Without remote parameters it stops after the first step, so readers of these parameters must
// cope with their absence.
void TDmFinanceiro::Registrar(TParamManager& Params)
{
    GetLookup().Registrar<TDmFinanceiro>();
    if (!Params.HasRemoteParams())
        return;
    TParamManager& params = Params;
    // A parameter that is already registered is left alone, so running this again, or after
    // another module declared the same name, does not replace its default.
    const auto registrar = [&](const char* nome, const QVariant& padrao) {
        if (!params.HasParam(QString::fromLatin1(nome)))
            params.RegisterParam(QString::fromLatin1(nome), padrao, TParamSystemScope::ssCompany,
                                 TParamPersistenceScope::psRemote);
    };
    registrar("CategoriaAcrescimoPago", QString());
    registrar("CategoriaDescontoRecebido", QString());
    registrar("CategoriaPadraoAcrescimo", QString());
    registrar("CategoriaPadraoDesconto", QString());
    registrar("CategoriaPadraoTaxaCobranca", QVariant());
    registrar("CategoriaPadraoTaxaBanco", QVariant());
    // Of the category parameters this is the one with an id as its default; the others start empty
    // or null.
    registrar("CategoriaPadraoTaxaCartao", u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2"_s);
    // Read by CarregarContaPrevisaoPadrao for the entry's own company. Empty means that new
    // entries get no default forecast account.
    registrar("ContaPrevisaoPadrao", QString());
    // The cheque printer of the company.
    registrar("PadraoImpressaoCheque", u"icMatricial"_s);
    registrar("PortaImpressoraCheque", u"COM1"_s);
    // The franchise settings belong to the imports; registered here, once, for the supplier
    // invoice test.
    registrar("CVC_Agencia", false);
    registrar("PessoaCVC", QString());
}

void TDmFinanceiro::ConfigurarDisplayLabels()
{
    const std::pair<TField*, const char*> rotulos[] = {
        {FINANCEIRO_ID, "FINANCEIRO_ID"}, {EMPRESA_ID, "Empresa"}, {EMPRESA_NOME, "Empresa"}, {PESSOA_NOME, "Pessoa"},
        {RAZAO_SOCIAL, "Razão Social"}, {CONTA_ID, "Conta (Previsão)"}, {CONTA_DESCRICAO, "Conta (Previsão)"},
        {DOCUMENTO, "Documento"}, {NUMERO, "Número"}, {DESCRICAO, "Descrição"}, {VENCIMENTO, "Vencimento"},
        {VALOR, "Valor"}, {LIQUIDACAO, "Liquidação"}, {MOVIMENTO, "Movimento"}, {VALOR_FINAL, "Valor Final"},
        {CANCELADO, "Excluido"}, {BOLETO_NUMERO, "Boleto Número"}, {NOTA_FISCAL_ID, "NOTA_FISCAL_ID"},
        {PESSOA_ID, "Pessoa"}, {OBSERVACOES, "Observações"}, {EMISSAO, "Emissão"}, {CADASTRADO_EM, "Cadastrado em"},
        {CADASTRADO_POR, "CADASTRADO_POR"}, {BOLETO_DEMONSTRATIVO, "Demonstrativo Boleto"},
        {VENDEDOR_NOME, "Vendedor da Pessoa"}, {CADASTRADO_POR_NOME, "Cadastrado por"}, {CONTA_BOLETO_ID, "Conta Boleto"},
        {ATUALIZADO_EM, "Atualiado Em"}, {MOEDA, "Moeda"}, {BOLETO_CAMBIO, "Câmbio Boleto"},
        {BOLETO_VALOR, "Valor Boleto"}, {BOLETO_NOSSO_NUMERO, "Nosso Número"}, {PESSOA_CODIGO, "Código Pessoa"},
        {REGISTRO_REJEICAO, "Motivo Rejeição"}, {BOLETO_EMITIDO, "Boleto Emitido"}, {VENDA_ID, "VENDA_ID"},
        {VENDA_NUMERO, "Venda Nº"}, {FATURA_NUMERO, "Fatura Cliente Nº"}, {BOLETO_VALIDO, "Válido"},
        {COBRANCA_SITUACAO, "Situação Cobrança"}, {COBRANCA_SITUACAO_ANTERIOR, "Situação Anterior Cobrança"},
        {PESSOA_EMAIL, "PESSOA_EMAIL"}, {PERIODICIDADE, "PERIODICIDADE"}, {ALTERAR_RELACIONADOS, "ALTERAR_RELACIONADOS"},
        {PARCELAS, "PARCELAS"}, {TIPO_RECORRENCIA, "TIPO_RECORRENCIA"}, {FORMA_PAGAMENTO_ID, "Forma de Pagamento"},
        {OPERACAO_PROPRIA_ID, "OPERACAO_PROPRIA_ID"}, {OPERACAO_PROPRIA_NOME, "Operação Própria"},
        {GERADO_SISTEMA, "GERADO_SISTEMA"}, {CAMPOS_ADICIONAIS, "Campos Adicionais"},
        {CONFERIDO, "Fatura Fornecedor Conferida"}, {TIPO, "Tipo"}, {BOLETO_LINHA_DIGITAVEL, "Boleto linha digitável"},
        {FINANCEIRO_RELACIONAMENTO_ID, "FINANCEIRO_RELACIONAMENTO_ID"}, {FORMAS_PAGAMENTOS_NOMES, "Forma Pagamento"},
        {FATURA_INVALIDA, "Fatura inválida"}, {FATURA_FECHADA, "Fatura Cliente Fechada"},
        {BILLET_IDENTIFIER_AT_EMITTER, "BILLET_IDENTIFIER_AT_EMITTER"}, {QRCODE, "QRCODE"}};
    // The labels are narrow literals with accents, so they are read as UTF-8; fromLatin1 would
    // show "Número" with two wrong characters in place of the accented letter.
    for (const auto& [campo, rotulo] : rotulos)
        campo->setDisplayLabel(QString::fromUtf8(rotulo));
    // The constructor calls this before it creates the cost-centre and apportionment datasets, so
    // their fields can be labelled only when the method runs after that point. The test keeps the
    // earlier call from touching fields that do not exist yet.
    if (cdsFinanceiroCentroCusto) {
        CC_CENTRO_CUSTO_ID->setDisplayLabel(u"Centro de Custo"_s);
        CC_DESCRICAO->setDisplayLabel(u"Descrição"_s);
        CC_PERCENTUAL->setDisplayLabel(u"Percentual"_s);
        CC_VALOR->setDisplayLabel(u"Valor"_s);
        RT_EMPRESA_ID->setDisplayLabel(u"Empresa"_s);
        RT_EMPRESA->setDisplayLabel(u"Empresa"_s);
        RT_PERCENTUAL->setDisplayLabel(u"Percentual"_s);
        RT_VALOR->setDisplayLabel(u"Valor"_s);
    }
}

// --- IFinanceiro ------------------------------------------------------------------------------

QString TDmFinanceiro::TipoMovimento() const { return MOVIMENTO->AsString(); }

// Judges by the settlement date held before the current edit. An entry being settled right now
// still gives false and one being reopened still gives true, which is what antesDeGravar needs to
// decide whether a settled entry is being changed. A new entry or a closed dataset gives false.
bool TDmFinanceiro::IsLiquidado() const
{
    if (!cdsFinanceiro->Active() || cdsFinanceiro->State() == TDataSetState::dsInsert)
        return false;
    const TFieldValue antigo = LIQUIDACAO->OldValue();
    return antigo.assigned && !isNullValue(antigo.value);
}

// "C" is receivable and "D" payable. While MOVIMENTO is empty, both this and IsContaPagar are
// false, so one is not simply the negation of the other.
bool TDmFinanceiro::IsContaReceber() const { return MOVIMENTO->AsString() == u"C"_s; }
QString TDmFinanceiro::EmpresaID() const { return EMPRESA_ID->AsString(); }
QDateTime TDmFinanceiro::Liquidacao() const { return LIQUIDACAO->AsDateTime(); }
Currency TDmFinanceiro::ValorFinal() const { return VALOR_FINAL->AsCurrency(); }
QString TDmFinanceiro::Moeda() const { return MOEDA->AsString(); }
QString TDmFinanceiro::PessoaID() const { return PESSOA_ID->AsString(); }
bool TDmFinanceiro::IsVinculadoVenda() const { return !VENDA_ID->IsNull(); }

bool TDmFinanceiro::IsPagamentoCartao() const
{
    const QString forma = FORMA_PAGAMENTO_ID->AsString();
    return forma == QLatin1String(FinanceiroConsts::FormaPagamentoCartaoCredito) ||
           forma == QLatin1String(FinanceiroConsts::FormaPagamentoCartaoDebito);
}

// --- kinds and states -------------------------------------------------------------------------

TFinanceiroTipo TDmFinanceiro::Tipo() const { return FinanceiroConsts::TipoDeTexto(TIPO->AsString()); }
bool TDmFinanceiro::IsNormal() const { return TIPO->AsString() == u"normal"_s; }
bool TDmFinanceiro::IsAvulsoVenda() const { return TIPO->AsString() == u"avulso_venda"_s; }
bool TDmFinanceiro::IsAvulsoFornecedor() const { return TIPO->AsString() == u"avulso_fornecedor"_s; }
bool TDmFinanceiro::IsFaturaCartao() const { return TIPO->AsString() == u"fatura_cartao_credito"_s; }
bool TDmFinanceiro::IsComissao() const { return TIPO->AsString() == u"comissao"_s; }
bool TDmFinanceiro::IsFaturaCliente() const { return TIPO->AsString() == u"fatura_cliente"_s; }
// Includes the stand-alone supplier kind. Code that means "fatura_fornecedor" alone has to compare
// TIPO itself, as IsFaturaFornecedorCVC does.
bool TDmFinanceiro::IsFaturaFornecedor() const { return TIPO->AsString() == u"fatura_fornecedor"_s || IsAvulsoFornecedor(); }
bool TDmFinanceiro::IsFaturaClienteFornecedor() const { return IsFaturaCliente() || IsFaturaFornecedor(); }
bool TDmFinanceiro::IsFaturaAutomatica() const { return IsFaturaClienteFornecedor() && GERADO_SISTEMA->AsBoolean(); }
bool TDmFinanceiro::IsFaturaClienteAutomatica() const { return IsFaturaCliente() && GERADO_SISTEMA->AsBoolean(); }
// Derived from the client invoice kind and the GERADO_SISTEMA flag; unlike the stand-alone
// supplier kind, it has no TIPO code of its own here.
bool TDmFinanceiro::IsAvulsoCliente() const { return IsFaturaCliente() && !GERADO_SISTEMA->AsBoolean(); }
bool TDmFinanceiro::IsFaturaFornecedorAutomatica() const { return IsFaturaFornecedor() && GERADO_SISTEMA->AsBoolean(); }
bool TDmFinanceiro::IsFaturaFornecedorManual() const { return IsFaturaFornecedor() && !GERADO_SISTEMA->AsBoolean(); }
bool TDmFinanceiro::IsAvulsoFornecedorManual() const { return IsAvulsoFornecedor() && !GERADO_SISTEMA->AsBoolean(); }

bool TDmFinanceiro::IsFaturaSemItens()
{
    // Known once the items were fetched (the editor fetches them with the entry).
    return !FFaturaItem->cds->Active() || FFaturaItem->cds->IsEmpty();
}

// Needs the items to be fetched beforehand: while their dataset is closed IsFaturaSemItens is true
// and this gives false, whatever the invoice holds on the server.
bool TDmFinanceiro::IsFaturaControladaPeloSistema()
{
    return IsFaturaAutomatica() && !IsAvulsoFornecedor() && !IsFaturaSemItens();
}

// Compares the code directly because IsFaturaFornecedor would also let "avulso_fornecedor"
// through. Where CVC_Agencia is not registered it falls back to false, and so does the result.
bool TDmFinanceiro::IsFaturaFornecedorCVC() const
{
    if (TIPO->AsString() != u"fatura_fornecedor"_s)
        return false;
    const TParamManager& params = GetParamManager();
    return params.ValorOuPadrao(u"CVC_Agencia"_s, false).toBool() &&
           PESSOA_ID->AsString() == params.ValorOuPadrao(u"PessoaCVC"_s, QString()).toString();
}

bool TDmFinanceiro::IsContaPagar() const { return MOVIMENTO->AsString() == u"D"_s; }

// Searches for one payable entry and negates the result. An empty dataset gives false, so a caller
// never takes "nothing there" for "all receivable".
bool TDmFinanceiro::SomenteContasReceber()
{
    return !cdsFinanceiro->IsEmpty() && !TDataSetHelper::Existe(*cdsFinanceiro, [this] { return IsContaPagar(); });
}

bool TDmFinanceiro::IsCancelado() const { return CANCELADO->AsString() == u"1"_s; }

// True during the change from "0" to "1", not for an entry that was already cancelled before this
// edit. IsReativando is the same test in the other direction.
bool TDmFinanceiro::IsCancelando() const
{
    return finDmTexto(CANCELADO->OldValue()) == u"0"_s && CANCELADO->AsString() == u"1"_s;
}

bool TDmFinanceiro::IsReativando() const
{
    return finDmTexto(CANCELADO->OldValue()) == u"1"_s && CANCELADO->AsString() == u"0"_s;
}

// An entry still being inserted does not count, even when a recurrence has already been chosen for
// it.
bool TDmFinanceiro::IsRecorrente() const
{
    return cdsFinanceiro->State() != TDataSetState::dsInsert && TIPO_RECORRENCIA->AsInteger() != 0;
}

bool TDmFinanceiro::IsVinculadoOperacaoPropria() const { return !OPERACAO_PROPRIA_ID->IsNull(); }
// spParcialGerado is the finished state. spParcialGerar marks an entry for which aposGravar still
// has to call GerarParcelas.
bool TDmFinanceiro::IsPagamentoParcial() const { return STATUS_PAGAMENTO->AsInteger() == spParcialGerado; }
// An instalment is recognised by the dash in its number, as in "1520-2"; any number that contains
// a dash counts as one.
bool TDmFinanceiro::LancamentoJaParcelado() const { return NUMERO->AsString().contains(u'-'); }

bool TDmFinanceiro::ExibirRecorrencia()
{
    return !IsRecorrente() && !IsVinculadoVenda() && !IsFaturaClienteFornecedor() && !IsFaturaCartao() &&
           !LancamentoJaParcelado();
}

// Manual supplier invoices of both kinds are left out, since IsFaturaFornecedorManual covers the
// stand-alone one as well.
bool TDmFinanceiro::DeveUtilizarNavegacaoEntreFaturas() const
{
    return IsFaturaClienteFornecedor() && !IsAvulsoFornecedorManual() && !IsFaturaFornecedorCVC() &&
           !IsFaturaFornecedorManual();
}

bool TDmFinanceiro::DevePermitirMovimentacaoDosItens() const
{
    return IsFaturaClienteFornecedor() && !IsCancelado() && !IsFaturaFornecedorCVC() && !IsFaturaFornecedorManual();
}

bool TDmFinanceiro::DatasModificadas() const
{
    return TFieldHelper::Alterado(*EMISSAO) || TFieldHelper::Alterado(*VENCIMENTO) || TFieldHelper::Alterado(*LIQUIDACAO);
}

// An open entry counts from the due date to today and goes negative before it is due: due in three
// days gives -3. A settled entry never goes negative: due on the 10th, settled on the 14th gives
// 4, settled on the 8th gives 0.
int TDmFinanceiro::DiasAtraso() const
{
    const QDate vencimento = VENCIMENTO->AsDate();
    if (LIQUIDACAO->IsNull())
        return int(vencimento.daysTo(QDate::currentDate()));
    const QDate liquidacao = LIQUIDACAO->AsDate();
    return liquidacao <= vencimento ? 0 : int(vencimento.daysTo(liquidacao));
}

// A settlement date outweighs the closed flag, so an invoice that is both closed and settled reads
// "Liquidada". Stand-alone supplier invoices get a prefix, for example "Avulsa - Aberta".
QString TDmFinanceiro::SituacaoFatura() const
{
    const QString situacao = !LIQUIDACAO->IsNull()        ? u"Liquidada"_s
                             : FATURA_FECHADA->AsBoolean() ? u"Fechada"_s
                                                           : u"Aberta"_s;
    return IsAvulsoFornecedor() ? u"Avulsa - %1"_s.arg(situacao) : situacao;
}

// Both parts are needed: editing an existing entry from its sale is not an insertion.
// validarBloqueios uses this to skip the due-date limit for new entries coming from a sale.
bool TDmFinanceiro::InserindoPelaVenda() const
{
    return FEditandoPelaVenda && cdsFinanceiro->State() == TDataSetState::dsInsert;
}

void TDmFinanceiro::setUsuarioEditandoRegistro(bool v) { cdsFinanceiro->AbortApplyUpdatesWhenApiRequestFails = v; }

// A closed dataset sums to 0 and is not opened for the purpose. The field must belong to the
// dataset passed in, because it is read on whichever record ForEach stands.
double TDmFinanceiro::somaPercentual(TQueryDataSet& ds, TField& campo)
{
    double total = 0;
    if (ds.Active())
        TDataSetHelper::ForEach(ds, [&] { total += campo.AsFloat(); });
    return total;
}

double TDmFinanceiro::TotalPercentualCentroCusto() { return somaPercentual(*cdsFinanceiroCentroCusto, *CC_PERCENTUAL); }
double TDmFinanceiro::TotalPercentualRateio() { return somaPercentual(*cdsFinanceiroRateio, *RT_PERCENTUAL); }

// --- record events ----------------------------------------------------------------------------

void TDmFinanceiro::novoRegistro()
{
    CANCELADO->setAsString(u"0"_s);
    // The types and states are set as codes that the kind tests compare, so a new entry starts as
    // a normal one with no partial payment.
    TIPO->setAsString(FinanceiroConsts::CodigoTipo(ftNormal));
    EMISSAO->setAsDate(QDate::currentDate());
    // Any kind of entry other than tlReceber starts as payable.
    MOVIMENTO->setAsString(FTipoLancamento == tlReceber ? u"C"_s : u"D"_s);
    STATUS_PAGAMENTO->setAsInteger(spNormal);
    MOEDA->setAsString(u"BRL"_s);
    BOLETO_VALOR->setAsCurrency(Currency());
    // A rate of 1 is neutral and goes with the BRL currency set just above.
    BOLETO_CAMBIO->setAsFloat(1);
    COBRANCA_SITUACAO->setAsInteger(0);
    COBRANCA_SITUACAO_ANTERIOR->setAsInteger(0);
    BOLETO_EMITIDO->setAsString(u"0"_s);
    TIPO_RECORRENCIA->setAsInteger(0);
    PERIODICIDADE->setAsInteger(0);
    ALTERAR_RELACIONADOS->setAsBoolean(false);
    PARCELAS->setAsInteger(0);
    GERADO_SISTEMA->setAsBoolean(false);
    FATURA_FECHADA->setAsBoolean(false);
    FATURA_INVALIDA->setAsBoolean(false);
    CONFERIDO->setAsBoolean(false);
    // These two are reset for each record, here and in aposEditar, so the settlement date
    // remembered from the previous entry does not leak into this one.
    FPermitirAlterarLiquidacao = true;
    FUltimaLiquidacao = QDate();
    // The company: the only one where the user may edit entries, or the session's when the user
    // has no such right anywhere or only one company at all.
    const QStringList empresas = EmpresasComPermissao(QString::fromLatin1(PermissaoEditarLancamento));
    // With several permitted companies EMPRESA_ID is left empty for the user to choose, unless
    // only one company exists. Setting it fires empresaAlterada, which fills the company name and
    // filters the accounts.
    if (empresas.size() == 1)
        EMPRESA_ID->setAsString(empresas.first());
    else if (empresas.isEmpty() || TotalEmpresas() == 1)
        EMPRESA_ID->setAsString(EmpresaAtual());
    // Still called here for the case where no company was set and empresaAlterada therefore did
    // not run.
    filtrarContas();
    // Comes after the company is decided, because the default account is looked up by company and
    // the method returns at once without one.
    CarregarContaPrevisaoPadrao();
}

// Clones the lookup on first use and keeps that one instance. Its company filter therefore
// survives from entry to entry, and filtrarContas can skip the work when the company is the same.
TDmConta* TDmFinanceiro::ContaLookup()
{
    if (!FContaLookup)
        FContaLookup = TDmConta::Clonar(this);
    return FContaLookup;
}

// A new entry and its company's change filter the accounts each: entry after entry of one company
// (instalments, a series) finds them as the last one left them.
void TDmFinanceiro::filtrarContas() { ContaLookup()->FiltrarContasEmpresaSeAlterado(EMPRESA_ID->AsString()); }

// The entry's billing account stays choosable while it is edited, though the slip lookup leaves
// it out now (switched off, or a kind the company no longer offers).
void TDmFinanceiro::restaurarContaBoleto()
{
    const QString cobranca = CONTA_BOLETO_ID->AsString();
    TDmConta* contas = ContaLookup();
    if (cobranca.isEmpty() || !contas)
        return;
    TQueryDataSet& boletos = *contas->cdsContaBoleto;
    // The lookup returns the id itself when the row is present, so null means the slip list leaves
    // this account out.
    if (boletos.Active() && !boletos.Lookup(contas->BOLETO_CONTA_COBRANCA_ID->FieldName(), cobranca,
                                            contas->BOLETO_CONTA_COBRANCA_ID->FieldName()).isNull())
        return;
    // The row is taken from the billing accounts module, which may not be open yet at this point.
    TDmContaCobrancaClient* cobrancas = GetLookup().Obter<TDmContaCobrancaClient>();
    if (!cobrancas->cds->Active())
        cobrancas->OpenLookups();
    // If the billing accounts do not have the id either, nothing is added and the entry keeps its
    // CONTA_BOLETO_ID unchanged.
    if (cobrancas->cds->LocateRecordByPk(cobranca))
        contas->AdicionarDadosContaCobrancaAoLookupBoletos(*cobrancas);
}

// Closed payment data reads as none, so the entry has to be opened with its details, as
// AbrirComCategoriasEMovimentacoes does, before this answer means anything.
bool TDmFinanceiro::PossuiDadosPagamento() const
{
    return FDadosPagamento->cds->Active() && !FDadosPagamento->cds->IsEmpty();
}

// Entries linked to a sale and entries without a company get no default. When a default exists it
// replaces whatever CONTA_ID held; an empty one leaves the field as it is.
void TDmFinanceiro::CarregarContaPrevisaoPadrao()
{
    if (EMPRESA_ID->IsNull() || IsVinculadoVenda())
        return;
    const QString parametro = u"ContaPrevisaoPadrao"_s;
    TParamManager& params = GetParamManager();
    if (!params.HasParam(parametro))
        return;
    // Asks for the value of the entry's company, which can differ from the session's company.
    const QString conta = params.ParamByName(parametro).ValueByCompany(EMPRESA_ID->AsString()).toString();
    if (!conta.isEmpty())
        CONTA_ID->setAsString(conta);
}

void TDmFinanceiro::aposEditar()
{
    // Editing entry after entry of one company finds the accounts as the last edit left them.
    ContaLookup()->FiltrarContasEmpresaSeAlterado(EMPRESA_ID->AsString());
    // Done after the filter, so the account is added to the lookup in the state the user will
    // choose from.
    restaurarContaBoleto();
    // Remembers the settlement date as it was when the edit began.
    FUltimaLiquidacao = LIQUIDACAO->AsDate();
    FPermitirAlterarLiquidacao = true;
}

// An empty company is refused with an exception before anything else is touched. After that the
// billing account, the account filter, the forecast account and the name are brought in line with
// the new company.
void TDmFinanceiro::empresaAlterada()
{
    const QString empresa = EMPRESA_ID->AsString();
    if (empresa.isEmpty())
        throw EValidationError(u"Empresa inválida."_s);
    // The billing account is dropped on any change of company, whereas the forecast account below
    // survives if the new company may use it.
    CONTA_BOLETO_ID->Clear();
    filtrarContas();
    if (!CONTA_ID->IsNull() && !ContaLookup()->ContaDisponivelParaEmpresa(CONTA_ID->AsString(), empresa))
        CONTA_ID->Clear();
    // The name is a separate field and would go on showing the previous company if it were not set
    // here.
    EMPRESA_NOME->setAsString(TEmpresasDisponiveis::Nome(empresa));
    // Runs last, once the accounts and the name already match the new company.
    DoEmpresaAlterada();
}

void TDmFinanceiro::valorAlterado()
{
    TDmFinanceiroCategoriaClient& c = *FCategorias;
    if (c.cds->Active() && c.cds->RecordCount() == 1) {
        c.cds->First();
        if (!c.IsCategoriaGerada()) {
            c.cds->Edit();
            c.VALOR->setAsCurrency(VALOR->AsCurrency());
            c.cds->Post();
        }
    }
    VALOR_FINAL->setAsCurrency(VALOR->AsCurrency());
}

// Category events can arrive while the entry is only being viewed; outside edit and insert the
// fields cannot be written, so the call does nothing.
void TDmFinanceiro::AtualizarValorFinalPelasCategorias()
{
    if (cdsFinanceiro->State() != TDataSetState::dsEdit && cdsFinanceiro->State() != TDataSetState::dsInsert)
        return;
    const Currency total = FCategorias->ValorTotalCategorias();
    VALOR_FINAL->setAsCurrency(total);
    // A negative total on an invoice that is not flagged FATURA_INVALIDA stays negative, and
    // ValidarDadosLancamento then refuses it.
    if (total >= Currency() || !FATURA_INVALIDA->AsBoolean())
        return;
    // An invoice whose credits outweigh its debits turns over, worth its items.
    MOVIMENTO->setAsString(IsContaReceber() ? u"D"_s : u"C"_s);
    // Example: a receivable invoice whose lines total -30 becomes payable with a final value of
    // 30, as amounts are kept positive and MOVIMENTO carries the direction.
    VALOR_FINAL->setAsCurrency(total.abs());
    TQueryDataSet& itens = *FFaturaItem->cds;
    // The items have to be loaded before they are summed; a closed dataset has nothing to add up.
    if (!itens.Active())
        cdsFinanceiro->FetchDetails({&itens});
    Currency itensTotal = TDataSetHelper::Sum(itens, *FFaturaItem->VALOR);
    // MOVIMENTO already holds the new direction here. If the items point the other way they are
    // worth nothing: an invoice now payable whose items sum to 50 gets VALOR 0, while items
    // summing to -50 give VALOR 50.
    if ((IsContaPagar() && itensTotal > Currency()) || (IsContaReceber() && itensTotal < Currency()))
        itensTotal = Currency();
    // Set without events, because valorAlterado would overwrite VALOR_FINAL and a lone category
    // line with this amount.
    TDataSetHelper::DefinirValorSemEventos({VALOR}, QVariant::fromValue(itensTotal.abs()));
    // Cleared so that the next recalculation does not turn the invoice over again. The change of
    // direction still passes validation, which reads the flag's old value.
    FATURA_INVALIDA->setAsBoolean(false);
}

// An entry cannot be due before it was issued, so the issue date gives way: issued on the 10th and
// due on the 5th, it becomes issued on the 5th. Equal dates and a missing date change nothing.
void TDmFinanceiro::vencimentoAlterado()
{
    if (VENCIMENTO->IsNull() || EMISSAO->IsNull() || VENCIMENTO->AsDate() >= EMISSAO->AsDate())
        return;
    EMISSAO->setAsDate(VENCIMENTO->AsDate());
    if (OnEmissaoAtualizada)
        OnEmissaoAtualizada();
}

// --- validation -------------------------------------------------------------------------------

void TDmFinanceiro::ValidarDadosLancamento()
{
    // Each check reports its failure by throwing, so the first one that fails is the one the user
    // sees. antesDeGravar may run the whole sequence twice for one post, so the checks must bear
    // repeating.
    const bool inserindo = cdsFinanceiro->State() == TDataSetState::dsInsert;
    // Reads the flag as it was before the edit, because AtualizarValorFinalPelasCategorias clears
    // it in the same step that turns MOVIMENTO around.
    if (TFieldHelper::Alterado(*MOVIMENTO) && !finDmBool(FATURA_INVALIDA->OldValue()))
        throw EValidationError(u"Não é possível alterar o movimento de uma conta a pagar/receber."_s);
    // Zero passes here and in the next check; only negative amounts are refused.
    if (TFieldHelper::AlteradoOuInserindo(*VALOR) && VALOR->AsCurrency() < Currency())
        throw EValidationError(u"Valor precisa ser positivo."_s);
    if (TFieldHelper::AlteradoOuInserindo(*VALOR_FINAL) && VALOR_FINAL->AsCurrency() < Currency())
        throw EValidationError(u"Valor final precisa ser positivo."_s);
    if (ValidarFaturaCartaoCredito)
        ValidarFaturaCartaoCredito();
    // The currency can be chosen while inserting and is fixed from then on.
    if (!inserindo && TFieldHelper::Alterado(*MOEDA))
        throw EValidationError(u"Não é possível alterar a moeda de uma conta a pagar/receber."_s);
    validarCategorias();
    if (ValidarCentrosCustoERateio)
        ValidarCentrosCustoERateio();
    // A settled entry has to be reopened, that is lose its LIQUIDACAO, before it can be cancelled.
    if (cdsFinanceiro->Modified() && IsCancelado() && !LIQUIDACAO->IsNull())
        throw EValidationError(
            u"Não é possível excluir uma conta a pagar/receber liquidada.|Para excluir, primeiro reabra esta conta."_s);
    VerificarAlteracaoEmpresa();
    // Optional steps, run in this order and skipped when empty. The list holds pointers so the
    // functions are called in place and not copied.
    for (const std::function<void()>* passo : {&ValidarBoleto, &ValidarLiquidacao, &ValidarPagamentos,
                                               &ValidarDataLiquidacaoMovimentos})
        if (*passo)
            (*passo)();
    validarVendaVinculada();
    if (IsFaturaClienteFornecedor())
        TValidadorFaturaConsolidador::Validar(*this);
    validarBloqueios();
    // Has to stay last: on refusal it cancels the edit, and the other checks would then look at
    // the restored values.
    validarExclusaoRestauracao();
}

// FNaoValidarCategorias waives the check only while the lines are closed; once open, they are
// checked regardless. Card invoices are exempt in both cases.
void TDmFinanceiro::validarCategorias()
{
    TQueryDataSet& linhas = *FCategorias->cds;
    if ((FNaoValidarCategorias && !linhas.Active()) || IsFaturaCartao())
        return;
    // Closed lines count as no lines, so an entry with an amount needs its categories fetched
    // before it is posted, or the flag above set.
    const bool semLinhas = !linhas.Active() || linhas.IsEmpty();
    if (VALOR->AsCurrency() > Currency() && semLinhas)
        throw EValidationError(u"É necessário adicionar categorias."_s);
    // An entry that aposGravar has still to split is not held to the equality below.
    if (STATUS_PAGAMENTO->AsInteger() == spParcialGerar)
        return;
    const Currency total = linhas.Active() ? FCategorias->ValorTotalCategorias() : Currency();
    const Currency final = VALOR_FINAL->AsCurrency();
    // There is no tolerance: a final value of 100.00 against lines of 99.99 is refused.
    if (total != final)
        throw EValidationError(
            TStringHelperEx::Format(u"Valor final %m não bate com o total das categorias %m."_s, final, total));
}

// Entries created from a sale keep its person, company and amount. The two permission flags lift
// the first two limits, and an already generated partial payment may change its amount.
// Stand-alone sale entries and new ones are not restricted.
void TDmFinanceiro::validarVendaVinculada()
{
    if (VENDA_ID->IsNull() || IsAvulsoVenda() || cdsFinanceiro->State() == TDataSetState::dsInsert)
        return;
    if ((TFieldHelper::Alterado(*EMPRESA_ID) && !FPermitirAlterarEmpresa) ||
        (TFieldHelper::Alterado(*PESSOA_ID) && !FPermitirAlterarPagante) ||
        (TFieldHelper::Alterado(*VALOR) && STATUS_PAGAMENTO->AsInteger() != spParcialGerado))
        throw EValidationError(
            u"Os campos Pessoa, Empresa e Valor não podem ser alterados em lançamentos gerados a partir de uma venda."_s);
}

// Picks at most one reason for refusing. FEditandoPelaVenda lifts the first alone, so an invoice
// controlled by the system is refused even when the change comes from the sale. Other invoices may
// be cancelled but not restored.
void TDmFinanceiro::validarExclusaoRestauracao()
{
    if (!TFieldHelper::Alterado(*CANCELADO))
        return;
    QString erro;
    const bool excluindo = IsCancelado();
    if ((IsVinculadoVenda() || IsAvulsoFornecedorManual()) && !FEditandoPelaVenda)
        erro = excluindo ? u"Este lançamento foi gerado a partir de uma venda e só pode ser excluído a partir da venda."_s
                         : u"Este lançamento foi gerado a partir de uma venda e deve ser restaurado a partir da venda."_s;
    else if (IsFaturaControladaPeloSistema())
        erro = u"Não é possível excluir ou restaurar faturas geradas pelo sistema."_s;
    else if (!excluindo && IsFaturaClienteFornecedor())
        erro = u"Faturas ou lançamentos de comissão excluidos não podem ser restauradas."_s;
    if (erro.isEmpty())
        return;
    // The refused delete or restore leaves the entry as it was, still in edit.
    cdsFinanceiro->Cancel();
    // Cancel also discards the other changes typed in this edit, and Edit fires aposEditar, so the
    // accounts and the remembered settlement date are set up afresh.
    cdsFinanceiro->Edit();
    throw EValidationError(erro);
}

void TDmFinanceiro::validarBloqueios()
{
    if (STATUS_PAGAMENTO->AsInteger() != spNormal || IsFaturaClienteFornecedor() || IsFaturaCartao())
        return;
    const QString empresa = EMPRESA_ID->AsString();
    // The due-date limit concerns receivables alone, and not those a sale is inserting.
    if (IsContaReceber() && TFieldHelper::AlteradoOuInserindo(*VENCIMENTO) && !InserindoPelaVenda())
        TBloqueioFinanceiro::ValidarDataVencimento(empresa, VENCIMENTO->AsDate());
    if (TFieldHelper::AlteradoOuInserindo(*VALOR) || TFieldHelper::AlteradoOuInserindo(*VALOR_FINAL)) {
        TDmFinanceiroCategoriaClient& c = *FCategorias;
        Currency valor;
        if (c.cds->Active())
            valor = c.ExistemCategoriasGeradas() ? c.ValorTotalCategoriasAdicionadas()
                                                 : c.ValorTotalCategoriasAdicionadas() - VALOR->AsCurrency();
        TBloqueioFinanceiro::ValidarAcrescimoDesconto(empresa, valor);
    }
}

// The company is free to change on a new entry or when FPermitirAlterarEmpresa is set. Otherwise
// settlement, a slip, a sale or an invoice each stop it, in that order.
void TDmFinanceiro::VerificarAlteracaoEmpresa()
{
    if (cdsFinanceiro->State() == TDataSetState::dsInsert || !TFieldHelper::Alterado(*EMPRESA_ID) ||
        FPermitirAlterarEmpresa)
        return;
    // Both the old and the current date must be present, so reopening the entry and moving it to
    // another company can be done in the same edit.
    const TFieldValue liquidacaoAntiga = LIQUIDACAO->OldValue();
    if (liquidacaoAntiga.assigned && !isNullValue(liquidacaoAntiga.value) && !LIQUIDACAO->IsNull())
        throw EValidationError(u"Não é possível alterar a empresa de contas a pagar/receber liquidadas."_s);
    if (COBRANCA_SITUACAO->AsInteger() == 3 || BOLETO_EMITIDO->AsString() == u"1"_s)
        throw EValidationError(u"Não é possível alterar a empresa após registrar ou emitir boleto."_s);
    if (IsVinculadoVenda())
        throw EValidationError(u"Não é possível alterar a empresa de contas a pagar/receber geradas por uma venda."_s);
    if (IsFaturaClienteFornecedor())
        throw EValidationError(u"Não é possível alterar a empresa de uma fatura."_s);
}

// The permission depends on the direction and is asked for the company the entry has now, unlike
// the settled-entry check in antesDeGravar, which uses the previous company.
void TDmFinanceiro::verificarPermissaoLiquidarLancamento()
{
    Autorizacao()->CheckPermission(
        QString::fromLatin1(IsContaReceber() ? PermissaoLiquidarContaReceber : PermissaoLiquidarContaPagar),
        EMPRESA_ID->AsString());
}

void TDmFinanceiro::antesDeGravar()
{
    // Kept in a member because the dataset is no longer in insert state when aposGravar needs to
    // know.
    FInserindo = cdsFinanceiro->State() == TDataSetState::dsInsert;
    FSaldoPendenteTratado = false;
    ValidarDadosLancamento();
    // Asked when a settlement date is being set or changed. Clearing the date does not come
    // through here, but falls under the next check.
    if (!LIQUIDACAO->IsNull() && TFieldHelper::AlteradoOuInserindo(*LIQUIDACAO))
        verificarPermissaoLiquidarLancamento();
    // IsLiquidado looks at the old date, so this covers changes to an entry that was already
    // settled, including its reopening. The old company is used because the edit itself may be
    // changing EMPRESA_ID.
    if (IsLiquidado() && TDataSetHelper::RegistroAlterado(*cdsFinanceiro))
        Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoEditarLancamentoLiquidado),
                                       finDmTexto(EMPRESA_ID->OldValue()));
    // Settling a normal entry refreshes the final value first; entries in a partial payment state
    // keep the one they have.
    if (!LIQUIDACAO->IsNull() && TFieldHelper::Alterado(*LIQUIDACAO) && STATUS_PAGAMENTO->AsInteger() == spNormal)
        AtualizarValorFinal();
    AtualizarSituacaoCobranca();
    if (cdsFinanceiro->Modified()) {
        // Validated again because the steps above may have changed the amounts or the billing
        // state after the first pass.
        ValidarDadosLancamento();
        ajustarRemocaoLiquidacao();
        // Comes after the second validation, so an entry that it refuses logs no event.
        registrarEventosGravacao();
    }
}

bool TDmFinanceiro::FaturaLiquidadaSemBoleto() const
{
    return IsFaturaCliente() && BOLETO_EMITIDO->AsString() == u"0"_s && !LIQUIDACAO->IsNull();
}

bool TDmFinanceiro::IsCancelamentoFaturaClienteFornecedor() const { return IsFaturaClienteFornecedor() && IsCancelando(); }

void TDmFinanceiro::registrarEventosGravacao()
{
    TIntegradorAnalytics& analytics = TIntegradorAnalytics::Instance();
    if (!OPERACAO_PROPRIA_ID->IsNull() && TFieldHelper::AlteradoOuPreenchido(*OPERACAO_PROPRIA_ID))
        analytics.RegistrarEvento(u"Operação Própria adicionada a um lançamento financeiro"_s, QString());
    if (!LIQUIDACAO->IsNull() && TFieldHelper::AlteradoOuPreenchido(*LIQUIDACAO)) {
        analytics.RegistrarEventoUsuarioEmpresa(TEventosAnalytics::conta_pagar_receber_liquidada_at, EMPRESA_ID->AsString());
        // Logged in addition to the settlement event, not in its place.
        if (FaturaLiquidadaSemBoleto())
            analytics.RegistrarEventoUsuarioEmpresa(TEventosAnalytics::fatura_cliente_liquidada_sem_boleto_at,
                                                    EMPRESA_ID->AsString());
    }
    if (IsCancelamentoFaturaClienteFornecedor())
        analytics.RegistrarEvento(u"Fatura Cancelada"_s, TFaturaUtils::ObterTextoTipoFatura(*this));
}

void TDmFinanceiro::aposGravar()
{
    // Two things ask for instalments: a partial payment waiting to be split, or a row in the
    // in-memory request.
    if (STATUS_PAGAMENTO->AsInteger() == spParcialGerar || (cdsParcelas->Active() && !cdsParcelas->IsEmpty())) {
        // Instalments follow from a post that has already been checked, so they are created with
        // full access where the authorisation object offers it. Another implementation of the
        // interface simply runs with its usual permissions.
        if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
            autorizacao->ExecuteWithFullAccess([this] { GerarParcelas(); });
        else
            GerarParcelas();
    }
    // Counts entries created on their own; invoices and entries that come from a sale are left
    // out.
    if (FInserindo && !IsFaturaClienteFornecedor() && !IsFaturaCartao() && !IsVinculadoVenda())
        TIntegradorAnalytics::Instance().RegistrarEventoUsuarioEmpresa(TEventosAnalytics::conta_pagar_receber_cadastrada,
                                                                       EMPRESA_ID->AsString());
    FInserindo = false;
    dadosBoletoAlteradosAposGravar();
}

// --- opening and saving -----------------------------------------------------------------------

void TDmFinanceiro::AbrirComCategoriasEMovimentacoes(const QString& FinanceiroID)
{
    // The details are loaded with the entry because the validation needs the categories open and
    // PossuiDadosPagamento takes closed payment data for none.
    cdsFinanceiro->GetRecordByPK(FinanceiroID);
    cdsFinanceiro->FetchDetails({FCategorias->cds, FMovimentacoes->cds, FDadosPagamento->cds});
}

// Relies on the call before it having opened the movements, since the search runs in that dataset.
void TDmFinanceiro::AbrirFinanceiroEMovimentacao(const QString& FinanceiroID, const QString& MovimentacaoID)
{
    AbrirComCategoriasEMovimentacoes(FinanceiroID);
    FMovimentacoes->cds->FindRecordByPK(MovimentacaoID);
}

// Reloads the entry and its three details and leaves it in edit state, so aposEditar runs on the
// fresh values.
void TDmFinanceiro::Atualizar()
{
    cdsFinanceiro->Refresh();
    cdsFinanceiro->FetchDetails({FCategorias->cds, FMovimentacoes->cds, FDadosPagamento->cds});
    cdsFinanceiro->Edit();
}

// Reopens the list so that the selected entry is in it even when it no longer meets the current
// conditions, by adding its id as an alternative. Returns false when the entry still cannot be
// found.
bool TDmFinanceiro::ReOpenRestaurandoRegistroSelecionado()
{
    const QString id = FINANCEIRO_ID->AsString();
    // The operator applies to conditions added from now on, so it is put back on both paths;
    // otherwise later conditions would be joined with OR and widen the list.
    const TQueryOperator antes = cdsFinanceiro->DefaultOperator;
    cdsFinanceiro->DefaultOperator = qoOR;
    try {
        cdsFinanceiro->AddCondition(FINANCEIRO_ID, qcEqual, id);
    } catch (...) {
        cdsFinanceiro->DefaultOperator = antes;
        throw;
    }
    cdsFinanceiro->DefaultOperator = antes;
    cdsFinanceiro->ReOpen();
    return cdsFinanceiro->LocateRecordByPk(id);
}

void TDmFinanceiro::AdicionarCondicaoPorEmpresa(const QString& EmpresaID)
{
    cdsFinanceiro->AddCondition(EMPRESA_ID, qcEqual, EmpresaID);
}

void TDmFinanceiro::AdicionarFiltroPorPermissaoNaConta()
{
    // Open entries always pass. A settled one passes when none of its movements is in an account
    // outside the permitted list put in place of %s: with access to account A alone, an entry with
    // movements in A and B is hidden.
    TPermissaoAcessoPorContaHelper::AdicionarFiltroPorPermissaoNaConta(
        *cdsFinanceiro, u"(F.LIQUIDACAO IS NULL) OR  NOT exists(  SELECT 1 FROM CONTA_MOVIMENTO CM  WHERE "
                        u"CM.FINANCEIRO_ID = F.FINANCEIRO_ID  AND CM.CONTA_ID NOT IN (%s))"_s);
}

// Tells whether the user should be asked about the related entries of a series. Entries that are
// not recurrent never ask.
bool TDmFinanceiro::DeveSolicitarConfirmacaoRecorrentes()
{
    if (!IsRecorrente())
        return false;
    // The listed fields are the ones whose change does not count by itself, among them settlement,
    // cancellation and names that are only displayed.
    if (TDataSetHelper::RegistroAlterado(*cdsFinanceiro,
                                         {LIQUIDACAO, CANCELADO, CONTA_ID, CONTA_DESCRICAO, CONTA_BOLETO_ID,
                                          COBRANCA_SITUACAO, BOLETO_DEMONSTRATIVO, RAZAO_SOCIAL, PESSOA_NOME, PESSOA_EMAIL,
                                          OPERACAO_PROPRIA_NOME, EMPRESA_NOME, VENDEDOR_NOME}))
        return true;
    // CONTA_ID is on the list above, so it is tested here separately: it counts when it changed
    // without the billing account changing too.
    if (TFieldHelper::Alterado(*CONTA_ID) && !TFieldHelper::Alterado(*CONTA_BOLETO_ID))
        return true;
    for (TQueryDataSet* detalhe : {FCategorias->cds, cdsFinanceiroCentroCusto, cdsFinanceiroRateio})
        if (detalhe->Active() && !detalhe->IsEmpty() && TDataSetHelper::RegistroAlterado(*detalhe))
            return true;
    return false;
}

// Creates a second module of this same class on the first save. The constructor cannot do it,
// since each module would then build another without end.
TDmFinanceiro& TDmFinanceiro::bufferFaturaCartao()
{
    if (!FBufferFaturaCartao) {
        FBufferFaturaCartao = TCustomDM::Criar<TDmFinanceiro>(this);
        FBufferFaturaCartao->setAllowApplyUpdates(true);
        // Shares the authorisation and the connection of this module, so that its dataset can go
        // out in the same call as the entry.
        FBufferFaturaCartao->setAutorizacao(Autorizacao());
        FBufferFaturaCartao->cdsFinanceiro->setClientConnection(cdsFinanceiro->ClientConnection());
    }
    // Most saves make no card invoice: a buffer still as reopening leaves it is kept, instead of
    // building its dataset again on every save.
    TQueryDataSet& b = *FBufferFaturaCartao->cdsFinanceiro;
    // Rows left over from an earlier save would otherwise be sent again with this one.
    if (!finBufferComoAberto(b)) {
        b.Close();
        b.OpenEmpty();
    }
    return *FBufferFaturaCartao;
}

bool TDmFinanceiro::ApplyUpdates() { return ApplyUpdates({}); }

bool TDmFinanceiro::ApplyUpdates(const QList<TQueryDataSet*>& DataSetsAdicionais)
{
    TDmFinanceiro& buffer = bufferFaturaCartao();
    // The buffer goes first, so a card invoice made for this save comes before the movements that
    // refer to it.
    QList<IApplyDataSet*> enviar{buffer.cdsFinanceiro->ApplyDataSet(), cdsFinanceiro->ApplyDataSet()};
    for (TQueryDataSet* ds : DataSetsAdicionais)
        enviar << ds->ApplyDataSet();
    // Sending is allowed for the length of this save; success and failure of the send both switch
    // it off again.
    FAllowApplyUpdates = true;
    FVinculosFaturaCartao.clear();
    TReleituraServidor releitura;
    // The records are noted before sending and read again after success. When the option is off
    // nothing is noted, so there is nothing to read at the end.
    if (FReleituraAposGravar) {
        releitura.AnotarComDetalhes(*cdsFinanceiro);
        for (TQueryDataSet* ds : DataSetsAdicionais)
            releitura.AnotarComDetalhes(*ds);
    }
    int erros = 0;
    // A movement still being typed loses what was not sent when the save fails; the card-invoice
    // links of this save go with the buffer they point into.
    const auto falhou = [this] {
        // The links are undone first, while the movement rows that hold them are still there.
        desfazerVinculosFaturaCartao();
        TQueryDataSet& m = *FMovimentacoes->cds;
        if (m.State() == TDataSetState::dsEdit || m.State() == TDataSetState::dsInsert) {
            // Cancel leaves the edit state, then CancelUpdates drops the pending changes of the
            // movements. When no movement is being typed, the pending ones are kept for another
            // attempt.
            m.Cancel();
            m.CancelUpdates();
        }
        FAllowApplyUpdates = false;
    };
    // The linking is inside the try as well, so a failure halfway through it is undone like a
    // failed send.
    try {
        VincularMovimentosFaturaCartao();
        DesvincularMovimentosDaFaturaCartaoCredito();
        erros = cdsFinanceiro->ClientConnection()->ApplyCDS(enviar, 0);
    } catch (...) {
        falhou();
        throw;
    }
    // Errors reported by the server come back as false and not as an exception, so callers have to
    // test the result.
    if (erros != 0) {
        falhou();
        return false;
    }
    // The save went through, so the links are final and no longer need to be undone.
    FVinculosFaturaCartao.clear();
    FAllowApplyUpdates = false;
    releitura.Reler();
    return true;
}

// Reads the given entries again from the server without saving anything, using the same
// note-then-read steps as ApplyUpdates.
void TDmFinanceiro::RelerLancamentos(const QStringList& IDs)
{
    TReleituraServidor releitura;
    releitura.Anotar(*cdsFinanceiro, IDs);
    releitura.Reler();
}
