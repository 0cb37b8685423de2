// Picture of the boleto's rate form: an entry of 1 500.00 dollars at 5.25.
#include "EmpresasTela.h"
#include "FinanceiroTela.h"
#include "ScreenshotRegistry.h"

#include "billing/ui/FormBoletoCambioMan.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// The form as EditarCambioBoleto opens it, without the modal loop.
class TFormBoletoCambioManTela : public TFormBoletoCambioMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

} // namespace

ZINVO_SCREENSHOT(CambioBoleto, "boleto-cambio")
{
    PrepararFinanceiroTela();
    auto form = std::make_unique<TFormBoletoCambioManTela>();
    auto* dm = TCustomDM::Criar<TDmFinanceiro>(form.get());
    TDmFinanceiro& f = *dm;
    f.cdsFinanceiro->OpenEmpty();
    f.cdsFinanceiro->Append();
    f.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9000-00000000b001"_s);
    f.MOVIMENTO->setAsString(u"C"_s);
    f.TIPO->setAsString(u"avulso"_s);
    f.EMPRESA_ID->setAsString(EmpresaTelaCentral);
    f.PESSOA_ID->setAsString(u"00000000-0000-4000-9000-00000000e101"_s);
    f.PESSOA_NOME->setAsString(u"Helena Moraes"_s);
    f.NUMERO->setAsString(u"81006"_s);
    f.DESCRICAO->setAsString(u"Pacote Orlando"_s);
    f.EMISSAO->setAsDate(QDate(2026, 12, 1));
    f.VENCIMENTO->setAsDate(QDate(2026, 12, 28));
    f.MOEDA->setAsString(u"USD"_s);
    f.VALOR->setAsCurrency(Currency::fromUnits(1500));
    f.VALOR_FINAL->setAsCurrency(Currency::fromUnits(1500));
    f.BOLETO_CAMBIO->setAsFloat(5.25);
    TDmFinanceiroCategoriaClient& c = *f.Categorias();
    if (!c.cds->Active())
        c.cds->OpenEmpty();
    c.cds->Append();
    c.FINANCEIRO_CATEGORIA_ID->setAsString(u"00000000-0000-4000-9000-00000000c001"_s);
    c.FINANCEIRO_ID->setAsString(f.FINANCEIRO_ID->AsString());
    c.CATEGORIA_FINANCEIRO_ID->setAsString(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s);
    c.TIPO->setAsString(u"R"_s);
    c.ORIGEM->setAsString(u"manual"_s);
    c.VALOR->setAsCurrency(Currency::fromUnits(1500));
    c.cds->Post();
    f.cdsFinanceiro->Post();
    f.cdsFinanceiro->MergeChangeLog();
    c.cds->MergeChangeLog();
    form->SetDataModule(dm);
    form->Iniciar();
    return form;
}
