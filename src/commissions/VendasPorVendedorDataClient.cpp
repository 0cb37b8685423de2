/*
 * Sets up two read-only style summaries of sales over a period, one by salesperson and one by
 * company, each in its own module with its own provider. Both constructors follow the same path:
 * create the data set, declare the query parameters, create the fields from a table, then keep
 * pointers to the fields used elsewhere. The totals come from the server; nothing is summed here.
 * The company module also has a method that fills its period and limits its companies, while the
 * salesperson module leaves its parameter values to its caller.
 */
#include "commissions/VendasPorVendedorDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "platform/Params.h"
#include "registers/EmpresaDisponiveis.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using FVT = TFieldType;
constexpr unsigned NGVT = dcNaoGravado;
// Shared by the money columns of both tables; the part after the semicolon is for negative
// amounts, such as a total lowered by discounts.
const char* const DinheiroTotais = ",0.00;-,0.00";

// No column is flagged as a key, and every one is marked dcNaoGravado because the rows are totals,
// not records to save. TOTAL_VENDAS and TOTAL_PRODUTOS are integer counts, unlike
// VALOR_TOTAL_VENDAS and VALOR_TOTAL_PRODUTOS, which are amounts.
const TDefinicaoCampo DefinicaoCamposVendasPorVendedor[] = {
    {"VENDEDOR_ID", FVT::ftString, 36, dcOculto|NGVT, nullptr, nullptr},
    {"VENDEDOR_NOME", FVT::ftString, 50, NGVT, nullptr, "Vendedor"},
    {"FATURAMENTO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Faturamento"},
    {"RECEITAS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Receitas"},
    {"TOTAL_TAXAS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Total Taxas"},
    {"TAXA_DU", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa DU"},
    {"TAXA_CC_DU", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa CC DU"},
    {"TAXA_RAV", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa RAV"},
    {"TAXA_CC_RAV", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa CC RAV"},
    {"TOTAL_COMISSAO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Comissão"},
    {"TOTAL_SERVICO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa Serviço Destacada"},
    {"TOTAL_OVER", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Over"},
    {"TOTAL_DESCONTO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Desconto"},
    {"ABATIMENTOS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Abatimentos"},
    {"EMPRESA_ID", FVT::ftString, 36, dcObrigatorio|dcOculto|NGVT, nullptr, nullptr},
    {"TAXA_SERVICO_OCULTA", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa de Serviço Oculta"},
    {"COMISSAO_INTERMEDIARIO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Comissão Intermediário"},
    {"OVER_INTERMEDIARIO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Over Intermediário"},
    {"VALOR_TOTAL_VENDAS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Valor Total Vendas"},
    {"VALOR_TOTAL_PRODUTOS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Valor Total Produtos"},
    {"TOTAL_VENDAS", FVT::ftInteger, 0, NGVT, nullptr, "Total Vendas"},
    {"TOTAL_PRODUTOS", FVT::ftInteger, 0, NGVT, nullptr, "Total Produtos"},
    {"DESCONTO_TAXA_RAV", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Desconto Taxa RAV"},
    {"DESCONTO_TAXA_DU", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Desconto Taxa DU"},
};

// Several totals carry the same label as in the table above under another column name: SERVICO for
// TOTAL_SERVICO, COMISSAO for TOTAL_COMISSAO, VALOR_OVER_INTERMEDIARIO for OVER_INTERMEDIARIO.
// Code shared by both reports therefore cannot look those fields up by one name. The hidden
// service fee and the two counts exist only for salespeople.
const TDefinicaoCampo DefinicaoCamposVendasPorEmpresa[] = {
    {"EMPRESA", FVT::ftString, 50, NGVT, nullptr, "Empresa"},
    {"EMPRESA_ID", FVT::ftString, 36, dcObrigatorio|dcOculto|NGVT, nullptr, nullptr},
    {"FATURAMENTO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Faturamento"},
    {"RECEITAS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Receitas"},
    {"TOTAL_TAXAS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Total Taxas"},
    {"TAXA_DU", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa DU"},
    {"TAXA_CC_DU", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa CC DU"},
    {"TAXA_RAV", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa RAV"},
    {"TAXA_CC_RAV", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa CC RAV"},
    {"SERVICO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Taxa Serviço Destacada"},
    {"COMISSAO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Comissão"},
    {"OVER", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Over"},
    {"DESCONTO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Desconto"},
    {"ABATIMENTOS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Abatimentos"},
    {"VALOR_COMISSAO_INTERMEDIARIO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Comissão Intermediário"},
    {"VALOR_OVER_INTERMEDIARIO", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Over Intermediário"},
    {"VALOR_TOTAL_VENDAS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Valor Total Vendas"},
    {"VALOR_TOTAL_PRODUTOS", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Valor Total Produtos"},
    {"DESCONTO_TAXA_RAV", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Desconto Taxa RAV"},
    {"DESCONTO_TAXA_DU", FVT::ftCurrency, 0, NGVT, DinheiroTotais, "Desconto Taxa DU"},
};

} // namespace

// The parameters are declared here without values; whoever opens the data set assigns them first.
// EMPRESA_ID is kept as a member although the column is hidden, so that conditions can be placed
// on it.
TDmVendasPorVendedor::TDmVendasPorVendedor(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDVendasPorVendedor))
{
    cdsVendasPorVendedor = AddDataSet(u"cdsVendasPorVendedor"_s);
    cdsVendasPorVendedor->setProviderName(u"dspVendasPorVendedor"_s);
    TParams& p = cdsVendasPorVendedor->Params();
    p.CreateParam(TFieldType::ftDate, u"DATA_INICIO"_s, TParamType::ptInput);
    p.CreateParam(TFieldType::ftDate, u"DATA_FIM"_s, TParamType::ptInput);
    // A sale state is a fixed-length character code, while the product status below is an integer,
    // so values must be assigned in those types.
    p.CreateParam(TFieldType::ftFixedChar, u"SITUACAO_VENDA"_s, TParamType::ptInput);
    p.CreateParam(TFieldType::ftInteger, u"STATUS_PRODUTO"_s, TParamType::ptInput);
    TDefinicaoCampo::Criar(*cdsVendasPorVendedor, DefinicaoCamposVendasPorVendedor);
    // Looks the field up in this module's data set, so it can be used only after Criar has made
    // the fields.
    const auto campo = [this](const char* nome) { return &cdsVendasPorVendedor->FieldByName(QString::fromLatin1(nome)); };
    VENDEDOR_ID = campo("VENDEDOR_ID");
    VENDEDOR_NOME = campo("VENDEDOR_NOME");
    FATURAMENTO = campo("FATURAMENTO");
    RECEITAS = campo("RECEITAS");
    VALOR_TOTAL_VENDAS = campo("VALOR_TOTAL_VENDAS");
    EMPRESA_ID = campo("EMPRESA_ID");
    SetDataSet(cdsVendasPorVendedor);
}

// Takes the period alone; there is no state or status parameter as in the salesperson report. The
// field pointers must be set before CreateView, which receives them.
TDmVendasPorEmpresa::TDmVendasPorEmpresa(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDVendasPorEmpresa))
{
    cdsVendasPorEmpresa = AddDataSet(u"cdsVendasPorEmpresa"_s);
    cdsVendasPorEmpresa->setProviderName(u"dspVendasPorEmpresa"_s);
    cdsVendasPorEmpresa->Params().CreateParam(TFieldType::ftDate, u"DATA_INICIO"_s, TParamType::ptInput);
    cdsVendasPorEmpresa->Params().CreateParam(TFieldType::ftDate, u"DATA_FIM"_s, TParamType::ptInput);
    TDefinicaoCampo::Criar(*cdsVendasPorEmpresa, DefinicaoCamposVendasPorEmpresa);
    const auto campo = [this](const char* nome) { return &cdsVendasPorEmpresa->FieldByName(QString::fromLatin1(nome)); };
    EMPRESA = campo("EMPRESA");
    EMPRESA_ID = campo("EMPRESA_ID");
    FATURAMENTO = campo("FATURAMENTO");
    RECEITAS = campo("RECEITAS");
    VALOR_TOTAL_VENDAS = campo("VALOR_TOTAL_VENDAS");
    // The default view shows four of the columns, with the company first and the sales value
    // before revenue; the others stay defined in the data set.
    cdsVendasPorEmpresa->CreateView(u"Padrão"_s, {EMPRESA, VALOR_TOTAL_VENDAS, FATURAMENTO, RECEITAS}, true);
    SetDataSet(cdsVendasPorEmpresa);
}

// Call this before opening, so that the query runs with the period and the company limit. The
// dates are passed on as given, with no check that the start precedes the end. A repeated call
// overwrites the two parameter values but adds the company condition once more.
void TDmVendasPorEmpresa::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim)
{
    // The period travels as parameters and the companies as a condition on EMPRESA_ID, so changing
    // the dates alone needs just the two assignments below.
    TQueryDataSet& ds = *cdsVendasPorEmpresa;
    ds.Params().ParamByName(u"DATA_INICIO"_s).Value = DataInicio;
    ds.Params().ParamByName(u"DATA_FIM"_s).Value = DataFim;
    // Also a user of one company: the report never reaches another.
    ds.AddCondition(EMPRESA_ID, TEmpresasDisponiveis::Lista(QString::fromLatin1(ModuleIDVendasPorEmpresa)));
}
