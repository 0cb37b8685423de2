// Pictures of the client-invoice print choice.
#include "FaturaClienteMemoria.h"
#include "ScreenshotRegistry.h"
#include "reports/ui/FaturaReportSelecao.h"

using namespace Qt::StringLiterals;

namespace {

// Outlives every picture's form.
TFaturaClienteMemoria& faturaExemplo()
{
    // Static because the form is built over references into it; each call hands out the same
    // object.
    static TFaturaClienteMemoria fatura;
    fatura.NumeroExterno = true;
    return fatura;
}

} // namespace

ZINVO_SCREENSHOT(FaturaReportSelecao, "fatura-report-selecao")
{
    TFaturaClienteMemoria& f = faturaExemplo();
    auto form = std::make_unique<TFormFaturaReportSelecao>(nullptr, f.Financeiro, f);
    // One name gets the chosen model; any other name gets the field list.
    form->LerParametro = [](const QString& p) {
        return p == u"FaturaClienteSelecionada"_s ? u"Personalizada"_s : u"NumeroVenda;Produto;Passageiros;TaxaDU;LeiKandir"_s;
    };
    // Discards writes, so a picture leaves no stored choice behind.
    form->GravarParametro = [](const QString&, const QString&) {};
    return form;
}
