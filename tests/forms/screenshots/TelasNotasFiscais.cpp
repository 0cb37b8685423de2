// Pictures of the service invoices: the date asked for a change of issue date, the percentage of
// a value adjustment and the RPS of an invoice.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/RPSReportData.h"
#include "platform/Field.h"
#include "reports/DadosRelatorioIntf.h"
#include "reports/ui/FormPreviewRelatorio.h"
#include "support/AutorizacaoFalsa.h"

#include "forms/ui/DateEditNulo.h"
#include "invoices/ui/FormDialogData.h"
#include "invoices/ui/FormInputPercentual.h"
#include "platform/Currency.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

// Two small dialogs are created, titled and preset with a value, and the third picture previews a
// report over an invoice built in memory. For the preview, TRPSAmostra registers the services the
// data modules ask for, fills an invoice with two items, and prepares the report module from it.
// TPreviewRPS then joins that data with the preview form in one object, so both live and die
// together. The order inside TRPSAmostra matters: services first, then the invoice, then the
// report that reads it.
ZINVO_SCREENSHOT(NotaFiscalDialogoData, "notas-fiscais-data-emissao")
{
    // Criar returns a plain pointer, so it is wrapped at once to give the dialog an owner.
    auto d = std::unique_ptr<TFormDialogData>(TFormDialogData::Criar<TFormDialogData>());
    d->setWindowTitle(u"Alterar data de emissão"_s);
    d->EditData()->setData(QDate(2027, 3, 15));
    return d;
}

ZINVO_SCREENSHOT(NotaFiscalDialogoPercentual, "notas-fiscais-ajustar-valor")
{
    auto d = std::unique_ptr<TFormInputPercentual>(TFormInputPercentual::Criar<TFormInputPercentual>());
    d->setWindowTitle(u"Ajustar valor das notas fiscais (%)"_s);
    // The result of parse is dereferenced without a test, so the literal must be a valid number.
    // The minus sign makes the sample a reduction of 7.5 percent.
    d->SetValor(*Currency::parse(u"-7.5"));
    return d;
}

namespace {

// The clerk who prints.
class TUsuarioTelaNotaFiscal : public IUsuarioAtual
{
public:
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9000-000000000001"_s, u"Marta Alves"_s, {}}; }
};

// An issued invoice of the head office in memory, with its RPS prepared.
struct TRPSAmostra
{
    // The registers for the report are added each time, while the user and the authorisation are
    // added just when the registry has none, so services set up by an earlier screen stay in use.
    TRPSAmostra()
    {
        TAppRegistry::Instance().Add<ICadastrosRelatorio>(cadastrosDocumentosTela(), true);
        if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>())
            TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioTelaNotaFiscal>(), true);
        if (!TAppRegistry::Instance().TryGet<IAutorizacao>())
            TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoLivre>(), true);
        NF.reset(TCustomDM::Criar<TDmNotaFiscal>());
        NF->cdsNotaFiscal->OpenEmpty();
        NF->cdsNotaFiscalItem->OpenEmpty();
        // The invoice stays open for editing while its items are appended, and is posted after
        // them.
        NF->cdsNotaFiscal->Append();
        NF->EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        NF->NUMERO->setAsInteger(1042);
        NF->DATA_EMISSAO->setAsDate(QDate(2027, 3, 15));
        NF->NOME_RAZAO_SOCIAL->setAsString(u"Helena Duarte Moraes"_s);
        NF->CPF_CNPJ->setAsString(u"38172649509"_s);
        NF->ENDERECO->setAsString(u"Rua das Acácias"_s);
        NF->ENDERECO_NUMERO->setAsString(u"245"_s);
        NF->BAIRRO->setAsString(u"Jardim Paulista"_s);
        NF->CIDADE->setAsString(u"São Paulo"_s);
        NF->UF->setAsString(u"SP"_s);
        NF->CEP->setAsString(u"01426001"_s);
        NF->EMAIL->setAsString(u"helena.moraes@example.com"_s);
        // Descriptions are UTF-16 for their accents and amounts are plain text with a decimal
        // point. The items add up to 380.00 + 245.50 = 625.50.
        const std::pair<const char16_t*, const char*> itens[] = {
            {u"Prestação de serviço de intermediação de venda de Aéreo GRU-REC-GRU", "380.00"},
            {u"Prestação de serviço de intermediação de venda de Hospedagem Recife, 5 noites", "245.50"}};
        for (const auto& [descricao, valor] : itens) {
            NF->cdsNotaFiscalItem->Append();
            NF->ITEM_DESCRICAO->setAsString(QString::fromUtf16(descricao));
            NF->ITEM_VALOR_TOTAL->setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
            NF->cdsNotaFiscalItem->Post();
        }
        NF->cdsNotaFiscal->Post();
        // The report module gets a bare pointer to the invoice and no parent, so this struct must
        // keep both alive.
        RPS.reset(TDmRPSReportData::Criar(nullptr, NF.get()));
        RPS->Preparar();
    }
    // NF is declared before RPS on purpose: members are destroyed in reverse order, so the report
    // module goes before the invoice it points to.
    std::unique_ptr<TDmNotaFiscal> NF;
    std::unique_ptr<TDmRPSReportData> RPS;
};

// The sample is a base class and not a member because bases are built in the order listed: RPS
// must exist before its Report() is passed to the form's constructor. On destruction the order is
// reversed and the form goes before its data.
class TPreviewRPS : private TRPSAmostra, public TFormPreviewRelatorio
{
public:
    TPreviewRPS() : TRPSAmostra(), TFormPreviewRelatorio(RPS->Report(), RPS.get()) { resize(1000, 860); }
};

} // namespace

ZINVO_SCREENSHOT(NotaFiscalPreviewRPS, "notas-fiscais-rps")
{
    auto tela = std::make_unique<TPreviewRPS>();
    auto* p = tela.get();
    // The zoom is set once the form is showing. The captured pointer stays valid after the return,
    // because moving a unique_ptr doesn't move the form.
    DepoisDeExibir(p, [p] { p->setZoom(1.0); });
    return tela;
}
