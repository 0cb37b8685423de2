/*
 * Loads the daily totals of a statement period together with the lines behind them.
 * AdicionarCondicoes sets the period and the closing date first; opening or refreshing the summary
 * then fills the query parameters and, once the days have arrived, fetches their lines in a single
 * request. FSomenteRepasse is fixed at construction and shared by the summary query, the detail
 * module and the period validator, so the three work on the same kind of statement.
 */
#include "imports/DmCVCFechamentoExtratoClient.h"

#include "data/QueryDataSet.h"
#include "imports/CVCFechamentoExtratoValidadorPeriodo.h"
#include "imports/DmFechamentoExtratoCVCDetalhes.h"
#include "platform/Field.h"
#include "platform/Params.h"

using namespace Qt::StringLiterals;

TDmCVCFechamentoExtratoClient::TDmCVCFechamentoExtratoClient(QObject* owner, bool SomenteRepasse)
    : TCustomDM(owner), FSomenteRepasse(SomenteRepasse)
{
    using T = TFieldType;
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFechamentoExtratoResumo"_s);
    // Created and filled by the same helper class as the earliest-open-date query, which keeps the
    // parameter names in step with the values set before each open.
    TDmCVCFechamentoExtratoMenorDataEmAbertoClient::CriarParametrosFechamento(cds->Params());
    const auto dinheiro = [this](const char* nome, const char* rotulo) {
        TField* f = cds->CreateField(QString::fromLatin1(nome), T::ftCurrency, 0);
        if (rotulo)
            f->setDisplayLabel(QString::fromUtf8(rotulo));
        // Without pfInUpdate the totals are never part of an update sent to the server.
        f->setProviderFlags(pfInWhere);
        return f;
    };
    DATA_MOVIMENTACAO = cds->CreateField(u"DATA_MOVIMENTACAO"_s, T::ftDate, 0);
    DATA_MOVIMENTACAO->setDisplayLabel(u"Data Movimentação"_s);
    DATA_MOVIMENTACAO->setRequired(true);
    DATA_MOVIMENTACAO->setReadOnly(true);
    // The movement day is the row's key: the summary has one row per day.
    DATA_MOVIMENTACAO->setProviderFlags(pfInWhere | pfInKey);
    TOTAL_LANCAMENTOS = dinheiro("TOTAL_LANCAMENTOS", "Lançamentos");
    TOTAL_TAXAS = dinheiro("TOTAL_TAXAS", "Taxas");
    TOTAL_DESCONTOS = dinheiro("TOTAL_DESCONTOS", "Descontos");
    TOTAL_ABATIMENTOS = dinheiro("TOTAL_ABATIMENTOS", "Abatimentos");
    COMISSAO_CALCULADA = dinheiro("COMISSAO_CALCULADA", "Comissão Calculada");
    COMISSAO_RETIDA = dinheiro("COMISSAO_RETIDA", "Comissão Retida");
    DEPOSITO = dinheiro("DEPOSITO", "Depósito");
    OPFAX = dinheiro("OPFAX", nullptr);
    SALDO = dinheiro("SALDO", "Saldo");
    cds->setPKField(DATA_MOVIMENTACAO);

    FDetalhes = TCustomDM::Criar<TDmFechamentoExtratoCVCDetalhes>(this);
    // Links the lines to the day row through their movement date.
    cds->AddDetail(FDetalhes->cds, FDetalhes->DATA_MOVIMENTACAO);

    // Runs before each open and each refresh, so the parameters are renewed each time rather than
    // kept from the first load.
    const auto parametros = [this](TDataSet&) {
        TDmCVCFechamentoExtratoMenorDataEmAbertoClient::PreencherParametrosFechamento(cds->Params(), FSomenteRepasse);
    };
    cds->BeforeOpen = parametros;
    cds->BeforeRefresh = parametros;
    cds->AfterOpen = [this](TDataSet&) { BuscarDetalhes(); };
    cds->AfterRefresh = [this](TDataSet&) { BuscarDetalhes(); };
    SetDataSet(cds);

    // Fails the creation when the earliest open date cannot be read.
    FValidadorPeriodo = std::make_unique<TCVCFechamentoExtratoValidadorPeriodo>(FSomenteRepasse);
}

// Defined here because the unique_ptr needs the validator's complete type, which the header only
// declares.
TDmCVCFechamentoExtratoClient::~TDmCVCFechamentoExtratoClient() = default;

TDmCVCFechamentoExtratoClient* TDmCVCFechamentoExtratoClient::Criar(QObject* owner, bool SomenteRepasse)
{
    // AfterConstruction is called once the object is complete. A plain new skips that step, so
    // callers should come through here.
    auto* dm = new TDmCVCFechamentoExtratoClient(owner, SomenteRepasse);
    dm->AfterConstruction();
    return dm;
}

void TDmCVCFechamentoExtratoClient::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim)
{
    // Both ends belong to the period: 1 to 31 March selects both days and makes 31 March the
    // closing date.
    cds->AddCondition(DATA_MOVIMENTACAO, qcMajorOrEqual, DataInicio);
    cds->AddCondition(DATA_MOVIMENTACAO, qcLessOrEqual, DataFim);
    FDataFechamento = DataFim;
}

void TDmCVCFechamentoExtratoClient::BuscarDetalhes()
{
    // All days' lines in one request; the grid then shows the current day's.
    FDetalhes->setSomenteRepasse(FSomenteRepasse);
    // The lines' receipt list is built from every line of the period: no day filter left over
    // from before the lines were closed.
    cds->setFilterDetails(false);
    FDetalhes->cds->setFiltered(false);
    cds->FetchAllDetails(true);
}

void TDmCVCFechamentoExtratoClient::ConfigurarVizualizacaoMasterFraqueado()
{
    // The existing views go first, so the reduced "Padrão" replaces the earlier layout instead of
    // joining it. The detail module is switched along with it to keep both grids consistent.
    cds->ClearViews();
    cds->CreateView(u"Padrão"_s, {DATA_MOVIMENTACAO, COMISSAO_CALCULADA, SALDO}, true);
    FDetalhes->ConfigurarVisualizacaoMasterFranqueado();
}
