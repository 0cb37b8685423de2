// Pictures of "Processar Retorno" after a run with a paid title, a rejection, a title the system
// does not know and an excluded receivable in error, and of its already-settled dialog.
#include "ContasTela.h"
#include "FinanceiroTela.h"
#include "ScreenshotRegistry.h"

#include "billing/ProcessarRetornoDataClient.h"
#include "billing/ui/FormProcessarRetorno.h"
#include "billing/ui/FormProcessarRetornoLancamentoLiquidado.h"
#include "finance/FinanceiroDataClient.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Builds two pictures from rows written straight into data modules. In the first, a fixed table is
// copied row by row through the module's fields into cdsRetorno, and the form that owns the module
// is shown in a tab. In the second, a callback fills a separate module before the dialog is
// constructed, because the dialog takes that module by reference. In both, the dataset has to be
// created before the first append.
ZINVO_SCREENSHOT(ProcessarRetorno, "processar-retorno")
{
    prepararTelasFinanceiroTela();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormProcessarRetorno;
    form->SetStoreGrid(false);
    TQueryDataSet* contas = contasTela(form, {{u"sicredi", u"Sicredi - Matriz 748"}});
    contas->First();
    TConfiguradorLookupComboBox::Executar(form->ComboConta, contas, ocComboListaFixa);
    TDmProcessarRetorno& d = form->Dm();
    d.cdsRetorno->CreateDataSet();
    const struct {
        const char16_t* id;
        int boleto;
        const char16_t *nosso, *pessoa, *descricao;
        int tipo;
        const char16_t* ocorrencia;
        // Amounts are in cents. The first row's credit of 152250 is 1522.50, of which 2250 (22.50)
        // is the surcharge on the 1500.00 that the dialog picture gives the same title.
        qint64 credito, acrescimo, desconto;
        const char16_t* erro;
    } linhas[] = {
        {u"00000000-0000-4000-9670-000000000001", 1204, u"262001204", u"Marina Albuquerque", u"Pacote Nordeste - entrada", 2,
         u"06 Liquidação", 152250, 2250, 0, nullptr},
        {u"00000000-0000-4000-9670-000000000002", 1207, u"262001207", u"Otávio Prates", u"Cruzeiro costa sul", 2,
         u"06 Liquidação", 98000, 0, 2000, nullptr},
        {u"00000000-0000-4000-9670-000000000003", 1210, u"262001210", u"Família Albuquerque", u"Hotel Gramado - saldo", 1,
         u"03 Entrada Rejeitada, 48 CEP Inválido", 0, 0, 0, nullptr},
        {nullptr, 1299, u"262001299", u"<< Título não encontrado no sistema >>", nullptr, 2, u"06 Liquidação", 45000, 0, 0,
         nullptr},
        {u"00000000-0000-4000-9670-000000000005", 1188, u"262001188", u"Imobiliária Central", u"Passagens grupo escolar", 2,
         u"06 Liquidação", 31000, 0, 0,
         u"O título Nº 1188 está excluído e não pode ser processado.\r\nAdicione a liquidação ao título que o substituiu."},
    };
    for (const auto& l : linhas) {
        d.cdsRetorno->Append();
        // A null id leaves FinanceiroID unset, which is how the row for boleto 1299 stands for a
        // title the system does not know.
        if (l.id)
            d.FinanceiroID->setAsString(QString::fromUtf16(l.id));
        d.BoletoNumero->setAsInteger(l.boleto);
        d.NossoNumero->setAsString(QString::fromUtf16(l.nosso));
        d.Pessoa->setAsString(QString::fromUtf16(l.pessoa));
        if (l.descricao)
            d.Descricao->setAsString(QString::fromUtf16(l.descricao));
        d.TipoOcorrencia->setAsInteger(l.tipo);
        // Only type 2 rows count as payments. The rejected entry has type 1, so it gets false here
        // and no credit date or amount below.
        d.Pagamento->setAsBoolean(l.tipo == 2);
        d.Ocorrencia->setAsString(QString::fromUtf16(l.ocorrencia));
        d.DataOcorrencia->setAsDate(QDate(2026, 12, 15));
        if (l.tipo == 2) {
            d.DataCredito->setAsDate(QDate(2026, 12, 16));
            d.ValorCredito->setAsCurrency(Currency::fromCents(l.credito));
        }
        // Zero means the field is not written at all, so it stays unset instead of holding 0.00.
        // The same goes for the discount.
        if (l.acrescimo)
            d.Acrescimo->setAsCurrency(Currency::fromCents(l.acrescimo));
        if (l.desconto)
            d.Desconto->setAsCurrency(Currency::fromCents(l.desconto));
        if (l.erro)
            d.Erro->setAsString(QString::fromUtf16(l.erro));
        d.cdsRetorno->Post();
    }
    // The appends leave the cursor on the last row.
    d.cdsRetorno->First();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 420);
    // The callback keeps raw pointers, so the form and contas must both still exist when the tabs
    // are shown. The account is read from the current row of contas, where First() left it.
    DepoisDeExibir(abas.get(), [form, contas] {
        form->ComboConta->setValue(contas->FieldByName(u"CONTA_ID"_s).AsString());
    });
    return abas;
}

namespace {

// The run's module, made before the dialog that holds it and dropped after it.
struct TDonoRetornoTela
{
    // This default is used only when no module is supplied. The dialog below passes its own filled
    // one, so no empty module is created first.
    std::unique_ptr<TDmProcessarRetorno> Dm = std::make_unique<TDmProcessarRetorno>();
};

// The module sits in a base listed before the dialog because bases are built in that order. As a
// member it would be built after the dialog base, too late for *Dm to be passed to it.
class TDialogoLiquidadoTela : private TDonoRetornoTela, public TFormProcessarRetornoLancamentoLiquidado
{
public:
    // Preencher runs once, during construction, and is not kept. The dialog's constructor
    // therefore already sees the filled module.
    explicit TDialogoLiquidadoTela(const std::function<void(TDmProcessarRetorno&)>& Preencher)
        : TDonoRetornoTela{preencher(Preencher)}, TFormProcessarRetornoLancamentoLiquidado(*Dm)
    {
    }

private:
    // Static because it runs before either base of the object exists.
    static std::unique_ptr<TDmProcessarRetorno> preencher(const std::function<void(TDmProcessarRetorno&)>& Preencher)
    {
        auto dm = std::make_unique<TDmProcessarRetorno>();
        Preencher(*dm);
        return dm;
    }
};

} // namespace

ZINVO_SCREENSHOT(ProcessarRetornoLancamentoLiquidado, "processar-retorno-liquidado")
{
    PrepararFinanceiroTela();
    return std::make_unique<TDialogoLiquidadoTela>([](TDmProcessarRetorno& d) {
        TDmFinanceiro& f = d.Financeiro();
        f.cdsFinanceiro->OpenEmpty();
        // The receivable is left in its append, with no Post, whereas the return row further down
        // is posted.
        f.cdsFinanceiro->Append();
        f.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9670-000000000001"_s);
        f.BOLETO_NUMERO->setAsInteger(1204);
        f.PESSOA_NOME->setAsString(u"Marina Albuquerque"_s);
        // Whole units here, cents for the credit below: 1500.00 against 1522.50, a difference of
        // 22.50.
        f.VALOR_FINAL->setAsCurrency(Currency::fromUnits(1500));
        d.cdsRetorno->CreateDataSet();
        d.cdsRetorno->Append();
        d.ValorCredito->setAsCurrency(Currency::fromCents(152250));
        d.cdsRetorno->Post();
    });
}
