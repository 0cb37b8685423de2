/*
 * Sets up three datasets that present one cash flow query at three depths: per day, per account
 * and day, and row by row. The constructor fixes the provider, fields and five input parameters of
 * each, and AdicionarCondicoes later gives all three the same values. It leaves them closed, so
 * the caller opens what it needs afterwards. The two methods meet only through parameter names,
 * which must therefore match between them.
 */
#include "billing/FluxoCaixaDataClient.h"

#include "billing/CampoRelatorio.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemUtils.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

// Adds the five inputs in a fixed order: company, settled flag, start, end, user. The names are
// arguments because the detail's provider uses other ones, and the flag's type is an argument
// because the detail declares it as fixed char while the two summaries use a string.
void parametrosFluxo(TQueryDataSet* ds, const char* empresa, const char* liquidado, const char* inicio, const char* fim,
                     const char* usuario, TFieldType tipoLiquidado)
{
    TParams& p = ds->Params();
    p.CreateParam(TFieldType::ftString, QString::fromLatin1(empresa), TParamType::ptInput);
    p.CreateParam(tipoLiquidado, QString::fromLatin1(liquidado), TParamType::ptInput);
    p.CreateParam(TFieldType::ftDate, QString::fromLatin1(inicio), TParamType::ptInput);
    p.CreateParam(TFieldType::ftDate, QString::fromLatin1(fim), TParamType::ptInput);
    p.CreateParam(TFieldType::ftString, QString::fromLatin1(usuario), TParamType::ptInput);
}

} // namespace

TDmFluxoCaixa::TDmFluxoCaixa(QObject* owner) : TCustomDM(owner)
{
    using T = TFieldType;
    cdsFluxoCaixa = AddDataSet(u"cdsFluxoCaixa"_s);
    cdsFluxoCaixa->setProviderName(u"dspFluxoCaixa"_s);
    cdsFluxoCaixaDATA = CampoRelatorio(cdsFluxoCaixa, "DATA", T::ftDate, 0, "Data");
    cdsFluxoCaixaDEBITO = CampoRelatorio(cdsFluxoCaixa, "DEBITO", T::ftCurrency, 0, "Débito");
    cdsFluxoCaixaCREDITO = CampoRelatorio(cdsFluxoCaixa, "CREDITO", T::ftCurrency, 0, "Crédito");
    cdsFluxoCaixaSALDO = CampoRelatorio(cdsFluxoCaixa, "SALDO", T::ftCurrency, 0, "Saldo");
    // The date can be the key here because this dataset holds one row per day. The per-account
    // dataset below gets no key, since the same date comes back for each account.
    cdsFluxoCaixa->setPKField(cdsFluxoCaixaDATA);
    parametrosFluxo(cdsFluxoCaixa, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO", T::ftString);

    cdsFluxoPorConta = AddDataSet(u"cdsFluxoPorConta"_s);
    cdsFluxoPorConta->setProviderName(u"dspFluxoPorConta"_s);
    // Ids are carried for code that needs them, so they have no caption and are not visible.
    cdsFluxoPorContaCONTA_ID = CampoRelatorio(cdsFluxoPorConta, "CONTA_ID", T::ftString, 36, nullptr, false);
    cdsFluxoPorContaDESCRICAO = CampoRelatorio(cdsFluxoPorConta, "DESCRICAO", T::ftString, 50, "Conta", false);
    cdsFluxoPorContaDATA = CampoRelatorio(cdsFluxoPorConta, "DATA", T::ftDate, 0, "Data");
    cdsFluxoPorContaDEBITO = CampoRelatorio(cdsFluxoPorConta, "DEBITO", T::ftCurrency, 0, "Débito");
    cdsFluxoPorContaCREDITO = CampoRelatorio(cdsFluxoPorConta, "CREDITO", T::ftCurrency, 0, "Crédito");
    cdsFluxoPorContaSALDO = CampoRelatorio(cdsFluxoPorConta, "SALDO", T::ftCurrency, 0, "Saldo");
    parametrosFluxo(cdsFluxoPorConta, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO", T::ftString);

    cdsDetalhe = AddDataSet(u"cdsDetalhe"_s);
    cdsDetalhe->setProviderName(u"dspFluxoCaixaDetalhe"_s);
    cdsDetalheFINANCEIRO_ID = CampoRelatorio(cdsDetalhe, "FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    cdsDetalheDATA = CampoRelatorio(cdsDetalhe, "DATA", T::ftDate, 0, "Data");
    cdsDetalheCONTA_ID = CampoRelatorio(cdsDetalhe, "CONTA_ID", T::ftString, 36, nullptr, false);
    cdsDetalheCONTA = CampoRelatorio(cdsDetalhe, "CONTA", T::ftString, 50, "Conta");
    cdsDetalhePESSOA = CampoRelatorio(cdsDetalhe, "PESSOA", T::ftString, 50, "Pessoa");
    cdsDetalheDESCRICAO = CampoRelatorio(cdsDetalhe, "DESCRICAO", T::ftString, 50, "Descrição");
    cdsDetalheVALOR_FINAL = CampoRelatorio(cdsDetalhe, "VALOR_FINAL", T::ftCurrency, 0, "Valor");
    cdsDetalheVENDA_ID = CampoRelatorio(cdsDetalhe, "VENDA_ID", T::ftString, 36, nullptr, false);
    cdsDetalheVENDA_NUMERO = CampoRelatorio(cdsDetalhe, "VENDA_NUMERO", T::ftInteger, 0, "Venda Nº");
    cdsDetalheLIQUIDADO = CampoRelatorio(cdsDetalhe, "LIQUIDADO", T::ftString, 1, nullptr, false);
    // Changes only the text shown; the field keeps its stored value. The lambda captures nothing,
    // which works because DescricaoDetalhe is static, and it ignores the flag argument, so the
    // text is the same in both cases.
    cdsDetalheDESCRICAO->OnGetText = [](TField& f, QString& texto, bool) { texto = DescricaoDetalhe(f.AsString()); };
    cdsDetalhe->setIndexFieldNames(u"DATA"_s);
    // The detail has its own parameter names, without the P prefix; AdicionarCondicoes must use
    // these same names.
    parametrosFluxo(cdsDetalhe, "EMPRESA_ID", "LIQUIDADO", "DATA_INICIO", "DATA_FIM", "USUARIO_ID", T::ftFixedChar);

    SetDataSet(cdsFluxoCaixa);
}

TDmFluxoCaixa::~TDmFluxoCaixa() = default;

QString TDmFluxoCaixa::DescricaoDetalhe(const QString& Texto)
{
    // Descricao is expected to give an empty string for text it has no caption for. That is the
    // signal to show the stored text unchanged, so free text typed by a user still appears.
    const QString tipo = TFinanceiroItemUtils::Descricao(Texto);
    return tipo.isEmpty() ? Texto : tipo;
}

void TDmFluxoCaixa::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, bool Liquidado)
{
    const TParamManager& m = GetParamManager();
    const QString empresa = m.CompanyID().toString();
    const QString usuario = m.UserID().toString();
    // The flag travels as text, matching the string and fixed char types the parameters were
    // created with.
    const QString liquidado = Liquidado ? u"1"_s : u"0"_s;
    // Captures by reference, so it may only be used inside this call, while the session values and
    // the dates are still alive.
    const auto preencher = [&](TQueryDataSet* ds, const char* pEmpresa, const char* pLiquidado, const char* pInicio,
                               const char* pFim, const char* pUsuario) {
        // Closing first means no dataset goes on showing rows of the previous range; the new
        // values count from the next opening.
        ds->Close();
        TParams& p = ds->Params();
        // Old values are dropped before the five are set, so nothing from an earlier call remains.
        p.ClearValues();
        p.ParamByName(QString::fromLatin1(pEmpresa)).Value = empresa;
        p.ParamByName(QString::fromLatin1(pInicio)).Value = DataInicio;
        p.ParamByName(QString::fromLatin1(pFim)).Value = DataFim;
        p.ParamByName(QString::fromLatin1(pLiquidado)).Value = liquidado;
        p.ParamByName(QString::fromLatin1(pUsuario)).Value = usuario;
    };
    preencher(cdsFluxoCaixa, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO");
    preencher(cdsFluxoPorConta, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO");
    // All three datasets receive the same range, flag, company and user, so the detail rows belong
    // to the same query as the totals.
    preencher(cdsDetalhe, "EMPRESA_ID", "LIQUIDADO", "DATA_INICIO", "DATA_FIM", "USUARIO_ID");
}
