// The print of a sale's documents: the debit note's field choice, the multiple print dialog and
// the preview of a bundle of two documents.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "payments/NotaDebitoPersonalizadaData.h"
#include "payments/ui/NotaDebitoReportSelecao.h"
#include "payments/ui/VendaImpressao.h"
#include "payments/ui/VendaImpressaoMultiplaForm.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioLayout.h"
#include "reports/ui/FormPreviewRelatorio.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void registrarCamposNotaDebito()
{
    TParamManager& params = GetParamManager();
    const QString nome = QString::fromLatin1(TNotaDebitoPersonalizadaData::ParamCamposNotaDebitoPersonalizada);
    if (!params.HasParam(nome))
        params.RegisterParam(nome, u"DataInicio;DataFim;Destino;TipoAcomodacao;TotalTaxas;Passageiros;Trechos;"
                                   "ServicosInclusos;Observacoes"_s,
                             TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
}

// An open sale in memory with two payers, one of them to invoice later.
TDmBaseVendaClient* vendaAmostra(QObject* dono)
{
    prepararTelasVendas();
    auto* dm = TCustomDM::Criar<TDmBaseVendaClient>(dono);
    dm->NovaVenda();
    TQueryDataSet& v = *dm->cdsVendas;
    v.Append();
    dm->NUMERO->setAsInteger(84001);
    dm->PAGANTE_ID->setAsString(u"00000000-0000-4000-9500-000000084001"_s);
    dm->VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
    dm->EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    v.Post();
    TDmVendaFinanceiroCliente& p = *dm->PagamentosCliente();
    if (!p.cds->Active())
        p.cds->OpenEmpty();
    for (const auto& [id, nome, tipo] :
         {std::tuple{"00000000-0000-4000-9500-000000084001", "Beatriz Lemos Andrade", "pagamento_venda"},
          std::tuple{"00000000-0000-4000-9500-000000084002", "Vale Verde Engenharia Ltda.", "fatura_cliente"}}) {
        p.cds->Append();
        p.id->setAsString(QString::fromLatin1(id).replace(u"9500"_s, u"9700"_s));
        p.pagante_id->setAsString(QString::fromLatin1(id));
        p.pagante_nome->setAsString(QString::fromUtf8(nome));
        p.financeiro_tipo->setAsString(QString::fromLatin1(tipo));
        p.liquidado->setAsBoolean(false);
        p.cancelado->setAsBoolean(false);
        p.cds->Post();
    }
    return dm;
}

void documentoAmostra(TRelatorio& r, const QString& nome, const QString& linha)
{
    const QByteArray json = R"({"relatorio": ")" + nome.toUtf8() + R"(", "paginas": [{"nome": "Pagina1", "bandas": [
        {"tipo": "titulo", "altura": 30, "objetos": [
          {"tipo": "texto", "nome": "MemoTitulo", "x": 0, "y": 0, "largura": 190, "altura": 10,
           "texto": ")" + nome.toUtf8() + R"(", "fonte": {"tamanho": 15, "negrito": true}},
          {"tipo": "texto", "nome": "MemoLinha", "x": 0, "y": 14, "largura": 190, "altura": 6,
           "texto": ")" + linha.toUtf8() + R"("}]}]}]})";
    TRelatorioLayout::CarregarDeTexto(r, json, u"amostra"_s);
    r.Preparar();
}

// The bundle of a receipt and a voucher, shown as the print shows it.
class TPreviewPacote : public QWidget
{
public:
    TPreviewPacote()
    {
        FVenda = vendaAmostra(this);
        FImpressao = std::make_unique<TVendaImpressao>(*FVenda, TTipoImpressao::tiTodas);
        documentoAmostra(FRecibo, u"Recibo - Venda Nº 84001"_s, u"Recebemos de Beatriz Lemos Andrade a importância de R$ 4.350,00."_s);
        documentoAmostra(FVoucher, u"Voucher - Venda Nº 84001"_s, u"Pousada Mar Azul - Suíte Vista Mar - 2 hóspedes"_s);
        FImpressao->AdicionarRelatorio(&FRecibo);
        FImpressao->AdicionarRelatorio(&FVoucher);
        FImpressao->Relatorios().Report().Nome = FImpressao->NomeDocumento();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new TFormPreviewRelatorio(FImpressao->Relatorios().Report(), &FImpressao->Relatorios(), this);
        preview->setWindowFlags(Qt::Widget);
        layout->addWidget(preview);
        setWindowTitle(preview->windowTitle());
        resize(1000, 860);
    }

    // The preview reads the bundle: it goes before it.
    ~TPreviewPacote() override { delete preview; }

private:
    TFormPreviewRelatorio* preview = nullptr;
    TDmBaseVendaClient* FVenda = nullptr;
    TRelatorio FRecibo, FVoucher;
    std::unique_ptr<TVendaImpressao> FImpressao;
};

} // namespace

ZINVO_SCREENSHOT(NotaDebitoSelecao, "nota-debito-selecao")
{
    registrarCamposNotaDebito();
    return std::make_unique<TFormNotaDebitoReportSelecao>();
}

ZINVO_SCREENSHOT(VendaImpressaoMultipla, "venda-impressao-multipla")
{
    auto dono = std::make_unique<QObject>();
    auto* venda = vendaAmostra(dono.get());
    auto form = std::make_unique<TFormVendaImpresssoMultipla>(*venda, TTipoImpressao::tiTodas);
    // The sale lives as long as the dialog.
    dono.release()->setParent(form.get());
    return form;
}

ZINVO_SCREENSHOT(PreviewPacoteVenda, "venda-impressao-pacote")
{
    return std::make_unique<TPreviewPacote>();
}
