// Pictures of the dialogs around invoice items: the due date that moved items go to, and the card
// fees and commission of an air ticket sold, over a sale filled in memory.
#include "ScreenshotRegistry.h"
#include "ServicosVendaTeste.h"

#include "data/QueryDataSet.h"
#include "finance/ui/DataDestinoFaturaItensForm.h"
#include "forms/ui/DateEditNulo.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/FormAlterarTaxasCCComissoes.h"

using namespace Qt::StringLiterals;

ZINVO_SCREENSHOT(TelaDataDestinoFaturaItens, "data-destino-fatura-itens")
{
    auto form = std::make_unique<TDataDestinoFaturaItensForm>();
    form->EditVencimento()->setData(QDate::currentDate().addDays(30));
    return form;
}

ZINVO_SCREENSHOT(TelaAlterarTaxasCCComissoes, "alterar-taxas-cc-comissoes")
{
    // The clerk and companies a sale module asks for, for the program's run.
    static TServicosVendaTeste servicos;
    auto form = std::make_unique<TFormAlterarTaxasCCComissoes>();
    TDmBaseVendaClient& v = form->Venda();
    v.NovaVenda();
    v.cdsVendas->Append();
    v.cdsVendasProdutos->Append();
    const std::pair<const char*, const char*> valores[] = {
        {"TOTAL_PRODUTOS", "2480.00"}, {"VALOR_COMISSAO", "148.80"}, {"PERCENTUAL_COMISSAO", "6"},
        {"PERCENTUAL_OVER", "1.5"},     {"VALOR_OVER", "37.20"},     {"TAXA_DU", "96.00"},
        {"TAXA_CC_DU", "4.80"},         {"TAXA_RAV", "60.00"},       {"TAXA_CC_RAV", "3.00"},
    };
    for (const auto& [campo, valor] : valores)
        v.cdsVendasProdutos->FieldByName(QString::fromLatin1(campo)).setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
    v.cdsVendasProdutos->FieldByName(u"DOCUMENTO"_s).setAsString(u"957-2481736450"_s);
    form->ExibirLinha();
    form->ConfigurarTaxas(false, true);
    return form;
}
