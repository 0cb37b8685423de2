#include "payments/ui/RegistrarTelasPagamentos.h"

#include "data/AppRegistry.h"
#include "payments/ui/FormContaPagamentoGeral.h"
#include "payments/ui/FormaPagamentoGenericaModule.h"
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/FormVendaPagamentoFormas.h"
#include "payments/ui/FormVendaPagamentoOutros.h"
#include "payments/ui/FrameCartaoCredito.h"
#include "payments/ui/PagamentoVendaHelper.h"
#include "payments/ui/VendaEditorFinanceiro.h"
#include "payments/ui/VendaImpressao.h"
#include "sales/VendaEditorServicosIntf.h"

namespace {

// The sale editor's prints, through the bundle of the sale's documents.
class TVendaImpressaoServico : public IVendaImpressao
{
public:
    void Imprimir(TDmBaseVendaClient& Venda, TTipoImpressaoVenda Tipo, QWidget*) override
    {
        TVendaImpressao::Imprimir(Venda, Tipo);
    }
};

} // namespace

void RegistrarTelasPagamentos()
{
    TFrameCartaoCredito::Registrar();
    TFormaPagamentoGenericaModule::Registrar();
    // The entry editor opens it by name, as a record editor, for a payment of an entry.
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormContaPagamentoGeral::staticMetaObject))
        registro.AddClass<TFormContaPagamentoGeral>();
    // The sale's payment forms by kind, made by name by the payment controllers.
    for (const QMetaObject* classe :
         {&TFormVendaPagamento::staticMetaObject, &TFormVendaPagamentoFaturar::staticMetaObject,
          &TFormVendaPagamentoReembolso::staticMetaObject, &TFormVendaPagamentoDeposito::staticMetaObject,
          &TFormVendaPagamentoCheque::staticMetaObject, &TFormVendaPagamentoBoleto::staticMetaObject,
          &TFormVendaPagamentoCartaoCreditoAgencia::staticMetaObject, &TFormVendaPagamentoCredito::staticMetaObject,
          &TFormVendaPagamentoCartaoCreditoFornecedor::staticMetaObject,
          &TFormVendaPagamentoChequeFornecedor::staticMetaObject, &TFormVendaPagamentoChequesFornecedor::staticMetaObject,
          &TFormVendaPagamentoOutrosFornecedor::staticMetaObject, &TFormVendaPagamentoOutros::staticMetaObject})
        TPagamentoVendaHelper::RegistrarForm(*classe);
    RegistrarVendaEditorFinanceiro();
    registro.Add<IVendaImpressao>(std::make_shared<TVendaImpressaoServico>(), true);
}
