#include "payments/RegistrarPayments.h"

#include "data/AppRegistry.h"
#include "platform/Field.h"
#include "payments/FormaPagamentoGenericaData.h"
#include "payments/NotaDebitoPersonalizadaData.h"
#include "payments/NotaDebitoPersonalizadaReportData.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/VendaFinanceiroFornecedor.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaFinanceiroIntf.h"

namespace {

// What the sale asks of its finance entries.
class TVendaFinanceiroServico : public IVendaFinanceiro
{
public:
    void AtualizarEmpresaFinanceiro(TDmBaseVendaClient& Venda) override
    {
        const QString empresa = Venda.EMPRESA_ID->AsString();
        TVendaFinanceiroCliente::AtualizarEmpresaDoFinanceiro(Venda, empresa);
        TVendaFinanceiroFornecedor::AtualizarEmpresaDoFinanceiro(Venda, empresa);
    }
    void AtualizarPaganteFinanceiro(TDmBaseVendaClient& Venda) override
    {
        TVendaFinanceiroCliente::AtualizarPaganteDoFinanceiro(Venda, Venda.PAGANTE_ID->AsString());
    }
    void RemoverPagamentosCliente(TDmBaseVendaClient& Venda) override
    {
        TVendaFinanceiroCliente::ExcluirPagamentos(Venda);
    }
};

} // namespace

void RegistrarPayments(TParamManager& Params)
{
    TVendaFinanceiroCliente::Registrar(Params);
    RegistrarFormaPagamentoGenerica();
    TNotaDebitoPersonalizadaData::RegistrarParametros(Params);
    TDmNotaDebitoPersonalizadaReport::RegistrarParametros(Params);
    TAppRegistry::Instance().Add<IVendaFinanceiro>(std::make_shared<TVendaFinanceiroServico>(), true);
}
