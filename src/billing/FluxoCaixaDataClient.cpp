#include "billing/FluxoCaixaDataClient.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemUtils.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

TField* campoFluxo(TQueryDataSet* ds, const char* nome, TFieldType tipo, int tamanho, const char* rotulo, bool visivel = true)
{
    TField* f = ds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
    if (rotulo)
        f->setDisplayLabel(QString::fromUtf8(rotulo));
    f->setVisible(visivel);
    return f;
}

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
    cdsFluxoCaixaDATA = campoFluxo(cdsFluxoCaixa, "DATA", T::ftDate, 0, "Data");
    cdsFluxoCaixaDEBITO = campoFluxo(cdsFluxoCaixa, "DEBITO", T::ftCurrency, 0, "Débito");
    cdsFluxoCaixaCREDITO = campoFluxo(cdsFluxoCaixa, "CREDITO", T::ftCurrency, 0, "Crédito");
    cdsFluxoCaixaSALDO = campoFluxo(cdsFluxoCaixa, "SALDO", T::ftCurrency, 0, "Saldo");
    cdsFluxoCaixa->setPKField(cdsFluxoCaixaDATA);
    parametrosFluxo(cdsFluxoCaixa, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO", T::ftString);

    cdsFluxoPorConta = AddDataSet(u"cdsFluxoPorConta"_s);
    cdsFluxoPorConta->setProviderName(u"dspFluxoPorConta"_s);
    cdsFluxoPorContaCONTA_ID = campoFluxo(cdsFluxoPorConta, "CONTA_ID", T::ftString, 36, nullptr, false);
    cdsFluxoPorContaDESCRICAO = campoFluxo(cdsFluxoPorConta, "DESCRICAO", T::ftString, 50, "Conta", false);
    cdsFluxoPorContaDATA = campoFluxo(cdsFluxoPorConta, "DATA", T::ftDate, 0, "Data");
    cdsFluxoPorContaDEBITO = campoFluxo(cdsFluxoPorConta, "DEBITO", T::ftCurrency, 0, "Débito");
    cdsFluxoPorContaCREDITO = campoFluxo(cdsFluxoPorConta, "CREDITO", T::ftCurrency, 0, "Crédito");
    cdsFluxoPorContaSALDO = campoFluxo(cdsFluxoPorConta, "SALDO", T::ftCurrency, 0, "Saldo");
    parametrosFluxo(cdsFluxoPorConta, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO", T::ftString);

    cdsDetalhe = AddDataSet(u"cdsDetalhe"_s);
    cdsDetalhe->setProviderName(u"dspFluxoCaixaDetalhe"_s);
    cdsDetalheFINANCEIRO_ID = campoFluxo(cdsDetalhe, "FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    cdsDetalheDATA = campoFluxo(cdsDetalhe, "DATA", T::ftDate, 0, "Data");
    cdsDetalheCONTA_ID = campoFluxo(cdsDetalhe, "CONTA_ID", T::ftString, 36, nullptr, false);
    cdsDetalheCONTA = campoFluxo(cdsDetalhe, "CONTA", T::ftString, 50, "Conta");
    cdsDetalhePESSOA = campoFluxo(cdsDetalhe, "PESSOA", T::ftString, 50, "Pessoa");
    cdsDetalheDESCRICAO = campoFluxo(cdsDetalhe, "DESCRICAO", T::ftString, 50, "Descrição");
    cdsDetalheVALOR_FINAL = campoFluxo(cdsDetalhe, "VALOR_FINAL", T::ftCurrency, 0, "Valor");
    cdsDetalheVENDA_ID = campoFluxo(cdsDetalhe, "VENDA_ID", T::ftString, 36, nullptr, false);
    cdsDetalheVENDA_NUMERO = campoFluxo(cdsDetalhe, "VENDA_NUMERO", T::ftInteger, 0, "Venda Nº");
    cdsDetalheLIQUIDADO = campoFluxo(cdsDetalhe, "LIQUIDADO", T::ftString, 1, nullptr, false);
    cdsDetalheDESCRICAO->OnGetText = [](TField& f, QString& texto, bool) { texto = DescricaoDetalhe(f.AsString()); };
    cdsDetalhe->setIndexFieldNames(u"DATA"_s);
    parametrosFluxo(cdsDetalhe, "EMPRESA_ID", "LIQUIDADO", "DATA_INICIO", "DATA_FIM", "USUARIO_ID", T::ftFixedChar);

    SetDataSet(cdsFluxoCaixa);
}

TDmFluxoCaixa::~TDmFluxoCaixa() = default;

QString TDmFluxoCaixa::DescricaoDetalhe(const QString& Texto)
{
    const QString tipo = TFinanceiroItemUtils::Descricao(Texto);
    return tipo.isEmpty() ? Texto : tipo;
}

void TDmFluxoCaixa::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, bool Liquidado)
{
    const TParamManager& m = GetParamManager();
    const QString empresa = m.CompanyID().toString();
    const QString usuario = m.UserID().toString();
    const QString liquidado = Liquidado ? u"1"_s : u"0"_s;
    const auto preencher = [&](TQueryDataSet* ds, const char* pEmpresa, const char* pLiquidado, const char* pInicio,
                               const char* pFim, const char* pUsuario) {
        ds->Close();
        TParams& p = ds->Params();
        p.ClearValues();
        p.ParamByName(QString::fromLatin1(pEmpresa)).Value = empresa;
        p.ParamByName(QString::fromLatin1(pInicio)).Value = DataInicio;
        p.ParamByName(QString::fromLatin1(pFim)).Value = DataFim;
        p.ParamByName(QString::fromLatin1(pLiquidado)).Value = liquidado;
        p.ParamByName(QString::fromLatin1(pUsuario)).Value = usuario;
    };
    preencher(cdsFluxoCaixa, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO");
    preencher(cdsFluxoPorConta, "PEMPRESA", "PLIQUIDADO", "PDATA_INICIO", "PDATA_FIM", "PUSUARIO");
    preencher(cdsDetalhe, "EMPRESA_ID", "LIQUIDADO", "DATA_INICIO", "DATA_FIM", "USUARIO_ID");
}
