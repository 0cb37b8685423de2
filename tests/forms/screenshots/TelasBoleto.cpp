// Pictures of the boleto's rate form (an entry of 1 500.00 dollars at 5.25) and of a printed
// boleto with the bank's logo and a PIX code, and of a carnê of three instalments.
#include "EmpresasTela.h"
#include "billing/BoletosAmostra.h"
#include "FinanceiroTela.h"
#include "ScreenshotRegistry.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/ui/FormBoletoCambioMan.h"
#include "platform/ClientDataSet.h"
#include "reports/ui/FormPreviewRelatorio.h"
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
    // Lets the picture's function start the inherited editing step from outside the form.
    void Iniciar() { IniciarEdicao(); }
};

// The sample slips with a PIX code, prepared for the preview.
struct TBoletosAmostra
{
    // The order is fixed: the slips are filled, the printing object is built over their dataset,
    // and only then is the report prepared.
    TBoletosAmostra(TTipoImpressaoCobranca Tipo, int Parcelas)
    {
        PreencherBoletosAmostra(Boletos, Parcelas,
                                u"00020101021226800014br.gov.bcb.pix2558pix.example.com/qr/v2/cobv/9d36b84f-c70b-478f-b95c"
                                "-12729b90ca255204000053039865802BR5915VALE VERDE TUR6009SAO PAULO62070503***63041D3D"_s);
        Impressao = std::make_unique<TCobrancaImpressao>(*Boletos.cdsBoletos, Tipo);
        Impressao->PrepararCarneBoleto();
    }
    // Declared before Impressao on purpose: members are destroyed in reverse, so the dataset
    // outlives the printing object that refers to it.
    TDmBoleto Boletos;
    std::unique_ptr<TCobrancaImpressao> Impressao;
};

// The sample is a base class, listed first, because the preview's constructor already needs the
// finished report. A member would be built too late. On destruction the preview goes first and the
// report after it.
class TPreviewBoletoTela : private TBoletosAmostra, public TFormPreviewRelatorio
{
public:
    TPreviewBoletoTela(TTipoImpressaoCobranca Tipo, int Parcelas)
        : TBoletosAmostra(Tipo, Parcelas),
          TFormPreviewRelatorio(Impressao->Relatorio().Report(), &Impressao->Relatorio())
    {
        resize(1000, 1100);
    }
};

} // namespace

ZINVO_SCREENSHOT(PreviewBoleto, "relatorio-boleto")
{
    auto tela = std::make_unique<TPreviewBoletoTela>(TTipoImpressaoCobranca::ticBoleto, 1);
    auto* p = tela.get();
    // The zoom is set once the preview is on screen, through a raw pointer that outlasts the move
    // of tela.
    DepoisDeExibir(p, [p] { p->setZoom(0.9); });
    return tela;
}

ZINVO_SCREENSHOT(PreviewCarne, "relatorio-carne")
{
    auto tela = std::make_unique<TPreviewBoletoTela>(TTipoImpressaoCobranca::ticCarne, 3);
    auto* p = tela.get();
    DepoisDeExibir(p, [p] { p->setZoom(0.9); });
    return tela;
}

ZINVO_SCREENSHOT(CambioBoleto, "boleto-cambio")
{
    // Comes first, so that the finance lookups and the connection are registered before the module
    // is created.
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
    // At this rate the 1,500.00 dollars are worth 1500 x 5.25 = 7,875.00 in local currency.
    f.BOLETO_CAMBIO->setAsFloat(5.25);
    TDmFinanceiroCategoriaClient& c = *f.Categorias();
    // The categories may already be open at this point, so they are opened only when closed.
    if (!c.cds->Active())
        c.cds->OpenEmpty();
    c.cds->Append();
    c.FINANCEIRO_CATEGORIA_ID->setAsString(u"00000000-0000-4000-9000-00000000c001"_s);
    // Copied from the entry so that the revenue line belongs to it; its 1,500.00 covers the
    // entry's whole value.
    c.FINANCEIRO_ID->setAsString(f.FINANCEIRO_ID->AsString());
    c.CATEGORIA_FINANCEIRO_ID->setAsString(u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s);
    c.TIPO->setAsString(u"R"_s);
    c.ORIGEM->setAsString(u"manual"_s);
    c.VALOR->setAsCurrency(Currency::fromUnits(1500));
    c.cds->Post();
    f.cdsFinanceiro->Post();
    // Both datasets are merged before the form receives the module, so the editor starts on rows
    // with no pending changes.
    f.cdsFinanceiro->MergeChangeLog();
    c.cds->MergeChangeLog();
    form->SetDataModule(dm);
    form->Iniciar();
    return form;
}
