/*
 * Builds the dataset of invoice items, searches for items of other invoices, and keeps the
 * selection and the totals. A tick is a value in SELECIONADO, whose change handler keeps
 * FTotalItensSelecionados in step; the selection methods look at that counter first and fall back
 * on the current row when it is zero. Code that changes ticks with the handler silenced must
 * therefore set the counter itself. The totals are computed on request by walking the rows with a
 * condition.
 */
#include "finance/FaturaItemDataClient.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

namespace {

// Used in conditions only: never written.
TField* fatItemOndeSomente(TField* f)
{
    f->setProviderFlags(pfInWhere);
    return f;
}

} // namespace

TDmFaturaItemClient::TDmFaturaItemClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFaturaItem"_s);
    // Comes first because the code below already uses fields it creates, such as VALOR,
    // CENTRO_CUSTO and FINANCEIRO_TIPO.
    CriarCamposItem(*cds);
    using T = TFieldType;
    const auto campo = [&](const char* nome, T tipo, int tamanho = 0, const char* rotulo = nullptr) {
        return CriarCampo(*cds, nome, int(tipo), tamanho, rotulo);
    };
    FINANCEIRO_NUMERO = fatItemOndeSomente(campo("FINANCEIRO_NUMERO", T::ftString, 10, "Lançamento Nº"));
    FINANCEIRO_VENCIMENTO = fatItemOndeSomente(campo("FINANCEIRO_VENCIMENTO", T::ftDate, 0, "Vencimento"));
    TAXA_DU = campo("TAXA_DU", T::ftCurrency, 0, "Taxa DU");
    TAXA_RAV = campo("TAXA_RAV", T::ftCurrency, 0, "Taxa RAV");
    TAXA_CC_DU = campo("TAXA_CC_DU", T::ftCurrency, 0, "Taxa CC DU");
    TAXA_CC_RAV = campo("TAXA_CC_RAV", T::ftCurrency, 0, "Taxa CC RAV");
    VALOR_COMISSAO = campo("VALOR_COMISSAO", T::ftCurrency, 0, "Comissão");
    VALOR_OVER = campo("VALOR_OVER", T::ftCurrency, 0, "Over");
    DESCONTO = campo("DESCONTO", T::ftCurrency, 0, "Desconto");
    CONFERIDO = campo("CONFERIDO", T::ftBoolean, 0, "Conferido");
    FORNECEDOR_ID = fatItemOndeSomente(campo("FORNECEDOR_ID", T::ftString, 36));
    NUMERO_EXTERNO = fatItemOndeSomente(campo("NUMERO_EXTERNO", T::ftString, 50, "Número externo"));
    REPRESENTANTE = fatItemOndeSomente(campo("REPRESENTANTE", T::ftString, 50, "Representante"));
    APROVADOR = fatItemOndeSomente(campo("APROVADOR", T::ftString, 50, "Aprovador"));
    SOLICITANTE = fatItemOndeSomente(campo("SOLICITANTE", T::ftString, 50, "Solicitante"));
    PRODUTO_CANCELADO = fatItemOndeSomente(campo("PRODUTO_CANCELADO", T::ftBoolean, 0, "Produto Cancelado"));
    VENDA_SITUACAO = fatItemOndeSomente(campo("VENDA_SITUACAO", T::ftString, 1, "Venda Situação"));
    FATURA_FECHADA = fatItemOndeSomente(campo("FATURA_FECHADA", T::ftBoolean));
    OPERACAO_PROPRIA = CampoLeitura(campo("OPERACAO_PROPRIA", T::ftString, 50, "Operação Própria"));
    CAMBIO_OPERADORA = CampoLeitura(campo("CAMBIO_OPERADORA", T::ftCurrency, 0, "Câmbio"));
    MOEDA_ORIGEM = CampoLeitura(campo("MOEDA_ORIGEM", T::ftString, 3, "Moeda Origem"));
    // The selection lives in the client only: ticking an item changes nothing to be saved.
    SELECIONADO = cds->CreateField(u"SELECIONADO"_s, T::ftInteger, 0, TFieldKind::fkInternalCalc);
    // Created with the common item fields, so its flags are narrowed afterwards; AbrirPesquisa
    // filters on it.
    fatItemOndeSomente(FINANCEIRO_TIPO);
    for (TField* f : {FORNECEDOR_ID, FATURA_FECHADA, SELECIONADO})
        f->setVisible(false);
    SELECIONADO->setTag(10);
    // The column depends on the parameter that Registrar creates; where that is absent, the field
    // is hidden without reading it.
    if (GetParamManager().HasParam(QString::fromLatin1(ParametroTituloNumeroExterno)))
        ConfigurarCampoAdicional(NUMERO_EXTERNO, QString::fromLatin1(ParametroTituloNumeroExterno));
    else
        NUMERO_EXTERNO->setVisible(false);

    // The range a value may take: anything wider is a typing slip.
    VALOR->OnValidate = [](TField& f) {
        // An empty value is accepted, so the field can be cleared.
        if (f.IsNull())
            return;
        const Currency v = f.AsCurrency();
        if (v.abs() > Currency::fromUnits(int64_t(ValorMaximo)))
            throw EValidationError(u"O valor %1 está fora do intervalo permitido (-999.999.999.999 a 999.999.999.999)."_s
                                       .arg(v.toString(2, u',')));
    };
    // The callback is looked up at each change, so it may be set or replaced after construction.
    VALOR->OnChange = [this](TField&) {
        if (OnValorChange)
            OnValorChange();
    };
    CONFERIDO->OnChange = [this](TField&) {
        if (OnConferidoChange)
            OnConferidoChange();
    };
    CENTRO_CUSTO->OnChange = [this](TField&) {
        if (OnCentroCustoChange)
            OnCentroCustoChange();
    };
    SELECIONADO->OnChange = [this](TField&) { selecionadoAlterado(); };
    cds->OnNewRecord = [this](TDataSet&) {
        SELECIONADO->setAsInteger(0);
        CONFERIDO->setAsBoolean(false);
    };
    // Ticks don't come from the server, so freshly opened rows start with none and the counter
    // must not carry over from the previous ones.
    cds->AfterOpen = [this](TDataSet&) { FTotalItensSelecionados = 0; };
    cds->AfterCancel = [this](TDataSet&) { FTotalItensSelecionados = 0; };
    cds->CreateView(u"Padrão"_s, {VENDA_NUMERO, DATA_VENDA, PRODUTO, DESCRICAO, DOCUMENTO, VALOR, CONFERIDO}, true);
    SetDataSet(cds);
}

TDmFaturaItemClient::~TDmFaturaItemClient() = default;

// Has to run before the clients are created, since the constructor checks for the parameter.
// Without a remote store nothing is registered, and a repeated call leaves an existing parameter
// alone.
void TDmFaturaItemClient::Registrar(TParamManager& Params)
{
    const QString nome = QString::fromLatin1(ParametroTituloNumeroExterno);
    if (Params.HasRemoteParams() && !Params.HasParam(nome))
        Params.RegisterParam(nome, QString(), TParamSystemScope::ssGlobal, TParamPersistenceScope::psRemote);
}

void TDmFaturaItemClient::CriarViewPadraoCliente()
{
    // Uses the constructor's view name "Padrão" with other columns: FORNECEDOR and CENTRO_CUSTO
    // come in, DESCRICAO and CONFERIDO go out.
    cds->CreateView(u"Padrão"_s, {VENDA_NUMERO, DATA_VENDA, PRODUTO, DOCUMENTO, FORNECEDOR, CENTRO_CUSTO, VALOR}, true);
}

void TDmFaturaItemClient::CriarViewPadraoFornecedor()
{
    // The supplier's columns under the same view name: fees and commission appear beside the
    // value, without PRODUTO and CONFERIDO.
    cds->CreateView(u"Padrão"_s,
                    {VENDA_NUMERO, DATA_VENDA, DOCUMENTO, FORNECEDOR, DESCRICAO, TAXA_DU, TAXA_RAV, VALOR_COMISSAO, VALOR},
                    true);
}

// Counts changes instead of rows, so each call must stand for one tick set or removed. The result
// is held between 0 and the number of rows; the inner max matters because std::clamp requires an
// upper bound not below the lower one.
void TDmFaturaItemClient::selecionadoAlterado()
{
    FTotalItensSelecionados += SELECIONADO->AsInteger() != 0 ? 1 : -1;
    FTotalItensSelecionados = std::clamp(FTotalItensSelecionados, 0, std::max(cds->RecordCount(), 0));
}

// The search runs in this object, while Fatura is the invoice being edited and is only read: its
// current row supplies the entry to leave out, the company and the currency. It must therefore
// stand on an item of that invoice. An empty PessoaID searches across all persons.
void TDmFaturaItemClient::AbrirPesquisa(const QString& PessoaID, TFinanceiroTipo TipoFatura, TDmFaturaItemClient& Fatura)
{
    DBHELPERS_ASSERT(TipoFatura == ftAvulsoFornecedor || TipoFatura == ftFaturaCliente || TipoFatura == ftFaturaFornecedor,
                     u"Tipo de fatura sem pesquisa de itens"_s);
    const auto ref = [this](TField* f) -> QString { return cds->FieldReference(*f); };
    // Quotes a text for SQL by doubling the apostrophes inside it: D'Or becomes 'D''Or'.
    const auto literal = [](const QString& texto) -> QString { return u"'"_s + QString(texto).replace(u'\'', u"''"_s) + u"'"_s; };
    // Conditions of an earlier search are dropped, otherwise they would go on narrowing this one.
    cds->Close();
    cds->ClearConditions();
    cds->AddCondition(FINANCEIRO_ID, qcIsNotNull);
    cds->AddCondition(FINANCEIRO_LIQUIDADO, qcIsNull);
    if (!PessoaID.isEmpty())
        cds->AddCondition(PESSOA_ID, qcEqual, PessoaID);
    const QString tipo = ref(FINANCEIRO_TIPO);
    // Both supplier kinds share the second branch: supplier entries count only when generated by
    // the system, ad-hoc ones in either case. The outer parentheses keep the OR from loosening the
    // other conditions.
    if (TipoFatura == ftFaturaCliente)
        cds->AddCondition(tipo + u" = "_s + literal(FinanceiroConsts::CodigoTipo(ftFaturaCliente)));
    else
        cds->AddCondition(u"(("_s + tipo + u" = "_s + literal(FinanceiroConsts::CodigoTipo(ftFaturaFornecedor)) +
                          u" AND "_s + ref(FINANCEIRO_GERADO_SISTEMA) + u" = true) OR "_s + tipo + u" = "_s +
                          literal(FinanceiroConsts::CodigoTipo(ftAvulsoFornecedor)) + u")"_s);
    // Keeps the invoice's own items out of the result.
    cds->AddCondition(ref(FINANCEIRO_ID) + u" IS DISTINCT FROM "_s + literal(Fatura.FINANCEIRO_ID->AsString()));
    if (!Fatura.EMPRESA_ID->AsString().isEmpty())
        cds->AddCondition(EMPRESA_ID, qcEqual, Fatura.EMPRESA_ID->AsString());
    // In SQL a null is not equal to false, so an item without this mark is left out as well.
    cds->AddCondition(ref(FATURA_FECHADA) + u" = false"_s);
    cds->AddCondition(MOEDA, qcEqual, Fatura.MOEDA->AsString());
    cds->Open();
}

// A tick has to be written as 1: the counter takes any nonzero value for a tick, but the walks
// over the selection accept only 1.
bool TDmFaturaItemClient::Selecionado() const { return SELECIONADO->AsInteger() == 1; }
bool TDmFaturaItemClient::IsConferido() const { return CONFERIDO->AsBoolean(); }
bool TDmFaturaItemClient::IsReembolso() const { return TIPO->AsString() == u"RMB"_s; }
bool TDmFaturaItemClient::TipoFaturar() const { return TIPO->AsString() == u"FAT"_s; }

QList<TIDValor> TDmFaturaItemClient::Selecionados()
{
    QList<TIDValor> itens;
    // Reads whichever row the cursor is on, so it serves both the single current item and the walk
    // below.
    const auto atual = [&] {
        itens << TIDValor::Create(FINANCEIRO_ITEM_ID->AsString(), IsConferido(), VALOR->AsCurrency());
    };
    // With no ticks the current row stands in for the selection; a closed or empty dataset gives
    // an empty list.
    if (FTotalItensSelecionados <= 0) {
        if (cds->Active() && !cds->IsEmpty())
            atual();
        return itens;
    }
    TDataSetHelper::ForEach(*cds, [&] {
        if (Selecionado())
            atual();
    });
    return itens;
}

bool TDmFaturaItemClient::PossuiItemConferidoSelecionado()
{
    // Goes through Selecionados, so with nothing ticked it is the current item that is tested.
    for (const TIDValor& item : Selecionados())
        if (item.Conferido)
            return true;
    return false;
}

Currency TDmFaturaItemClient::ValorTotalItensSelecionados()
{
    // Same fallback as in Selecionados, so the amount matches the items that would be sent. Ticked
    // values of 10, 20 and -5 give 25.
    if (FTotalItensSelecionados <= 0)
        return VALOR->AsCurrency();
    return TDataSetHelper::SumCondicional(*cds, *VALOR, [this] { return Selecionado(); });
}

Currency TDmFaturaItemClient::ValorTotalItensConferidos()
{
    // Covers the rows marked as checked whether or not they are ticked.
    return TDataSetHelper::SumCondicional(*cds, *VALOR, [this] { return IsConferido(); });
}

void TDmFaturaItemClient::LimparSelecao()
{
    // The change handler is silenced during the walk, so the counter isn't lowered row by row.
    SELECIONADO->semOnChange([this] {
        TDataSetHelper::ForEach(*cds, [this] {
            // Leaves the lambda only, and the walk goes on to the next row; rows without a tick
            // are spared an edit.
            if (SELECIONADO->AsInteger() == 0)
                return;
            cds->Edit();
            SELECIONADO->setAsInteger(0);
            cds->Post();
        });
    });
    // Needed because the silenced handler has not counted the removed ticks.
    FTotalItensSelecionados = 0;
}

bool TDmFaturaItemClient::SomenteItensZerados() { return ItensZerados(*cds); }

// Sinal is 1 or -1, as returned by sign(), so zero values enter neither sum. FAT items of 100, -30
// and 0 give 100 for the positive total and -30 for the negative one. Items without a
// FINANCEIRO_ID are skipped.
Currency TDmFaturaItemClient::somarTipo(const char* Tipo, int Sinal)
{
    const QLatin1String tipo(Tipo);
    return TDataSetHelper::SumCondicional(*cds, *VALOR, [&] {
        return TIPO->AsString() == tipo && !FINANCEIRO_ID->IsNull() && VALOR->AsCurrency().sign() == Sinal;
    });
}

// The negative totals keep their minus sign, so adding the two totals of a kind gives its net
// amount.
Currency TDmFaturaItemClient::TotalItensTipoFaturaPositivo() { return somarTipo("FAT", 1); }
Currency TDmFaturaItemClient::TotalItensTipoFaturaNegativo() { return somarTipo("FAT", -1); }
Currency TDmFaturaItemClient::TotalItensTipoFaturaReembolsoPositivo() { return somarTipo("RMB", 1); }
Currency TDmFaturaItemClient::TotalItensTipoFaturaReembolsoNegativo() { return somarTipo("RMB", -1); }
