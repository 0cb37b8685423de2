// The cheque form over a cheque of two payees' entries (the payee still to pick), and the cheque
// in the preview, in memory.
#include "ContasTela.h"
#include "ScreenshotRegistry.h"

#include "billing/ChequeDataClient.h"
#include "billing/ChequeReportData.h"
#include "billing/ui/ImpressaoChequeMan.h"
#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "reports/ui/FormPreviewRelatorio.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

const QString ContaChequeTela = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s;

// The cheque row as the form leaves it, without the accounts lookup of a server: the account's
// bank and the holder's city are written as the module would.
TDmCheque* chequeTela(QObject* dono, bool gravado)
{
    auto* dm = TCustomDM::Criar<TDmCheque>(dono);
    dm->CONTA_ID->OnChange = nullptr;
    dm->cdsCheque->BeforePost = nullptr;
    dm->cdsCheque->OpenEmpty();
    dm->cdsCheque->Append();
    dm->VALOR->setAsCurrency(Currency::fromCents(219540));
    dm->DATA->setAsDate(QDate(2026, 3, 9));
    if (gravado) {
        dm->CONTA_ID->setAsString(ContaChequeTela);
        dm->BANCO->setAsString(u"237"_s);
        dm->NUMERO->setAsInteger(4711);
        dm->FAVORECIDO->setAsString(u"Gráfica Litoral Impressos Ltda."_s);
        dm->CIDADE->setAsString(u"São Paulo"_s);
        dm->cdsCheque->Post();
    }
    return dm;
}

// The report with its sample cheque, made before the preview and freed after it.
struct TChequeAmostra
{
    TChequeAmostra() : Relatorio(TCustomDM::Criar<TDmChequeReport>())
    {
        Relatorio->Preparar(chequeTela(Relatorio.get(), true));
    }
    std::unique_ptr<TDmChequeReport> Relatorio;
};

class TPreviewChequeTela : private TChequeAmostra, public TFormPreviewRelatorio
{
public:
    TPreviewChequeTela() : TFormPreviewRelatorio(Relatorio->Report(), Relatorio.get()) { resize(1000, 560); }
};

} // namespace

ZINVO_SCREENSHOT(FormImpressaoCheque, "form-impressao-cheque")
{
    prepararTelasFinanceiroTela();
    auto form = std::make_unique<TFormImpressaoCheque>();
    TDmCheque* dm = chequeTela(form.get(), false);
    form->SetDataModule(dm);
    TLookupComboBoxProperties& p = form->ComboConta()->Properties();
    p.ListSource = contasTela(form.get(), {{u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01", u"Bradesco - Cheques"},
                                           {u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09", u"Conta em Dólar"}});
    form->ComboConta()->Recarregar();
    form->ComboConta()->setValue(ContaChequeTela);
    return form;
}

ZINVO_SCREENSHOT(PreviewCheque, "relatorio-cheque")
{
    auto tela = std::make_unique<TPreviewChequeTela>();
    auto* p = tela.get();
    DepoisDeExibir(p, [p] { p->setZoom(1.0); });
    return tela;
}
