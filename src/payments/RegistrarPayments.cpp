/*
 * Connects this library to the rest of the program at start-up. RegistrarPayments sets up the
 * settings and the generic payment method, then puts two service objects in the application
 * registry under interfaces declared by the sales library. Sales code can so reach the finance
 * builders and the operation order report through those interfaces. The services hold no state:
 * each call works on the sale it is given.
 */
#include "payments/RegistrarPayments.h"

#include "data/AppRegistry.h"
#include "platform/Field.h"
#include "payments/ConfigImpressaoOP.h"
#include "payments/FormaPagamentoGenericaData.h"
#include "payments/NotaDebitoPersonalizadaData.h"
#include "payments/NotaDebitoPersonalizadaReportData.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/OPReportData.h"
#include "payments/VendaFinanceiroFornecedor.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ImpressaoOPIntf.h"
#include "sales/VendaFinanceiroIntf.h"

namespace {

// What the sale asks of its finance entries.
class TVendaFinanceiroServico : public IVendaFinanceiro
{
public:
    void AtualizarEmpresaFinanceiro(TDmBaseVendaClient& Venda) override
    {
        const QString empresa = Venda.EMPRESA_ID->AsString();
        // The client side runs first; an exception there leaves the supplier side untouched.
        TVendaFinanceiroCliente::AtualizarEmpresaDoFinanceiro(Venda, empresa);
        TVendaFinanceiroFornecedor::AtualizarEmpresaDoFinanceiro(Venda, empresa);
    }
    void AtualizarPaganteFinanceiro(TDmBaseVendaClient& Venda) override
    {
        TVendaFinanceiroCliente::AtualizarPaganteDoFinanceiro(Venda, Venda.PAGANTE_ID->AsString());
    }
    void RemoverPagamentosCliente(TDmBaseVendaClient& Venda) override
    {
        // The overload without keys takes every payment of the sale, and may leave the saving to
        // the sale itself.
        TVendaFinanceiroCliente::ExcluirPagamentos(Venda);
    }
};

// The operation order the agency's air-ticket form prints.
class TImpressaoOPServico : public IImpressaoOP
{
public:
    bool Opcoes(bool& ImprimirServicos, bool& ImprimirObservacoes, QWidget* Owner) override
    {
        return TConfigImpressaoOP::Executar(ImprimirServicos, ImprimirObservacoes, Owner);
    }
    void Visualizar(TDmBaseVendaClient& Venda, bool ImprimirServicos, bool ImprimirObservacoes) override
    {
        // The report module lives for this call alone, and needs the sale and both choices before
        // it is shown.
        std::unique_ptr<TDmOPReport> r(TCustomDM::Criar<TDmOPReport>());
        r->setVenda(&Venda);
        r->DeveImprimirServicosInclusos = ImprimirServicos;
        r->DeveImprimirObservacoes = ImprimirObservacoes;
        r->Visualizar();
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
    TAppRegistry::Instance().Add<IImpressaoOP>(std::make_shared<TImpressaoOPServico>(), true);
}
