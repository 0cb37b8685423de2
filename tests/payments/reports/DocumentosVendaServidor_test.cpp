#include "TextoPdf.h"
#include "DocumentosVendaTeste.h"

#include "data/DataSetHelper.h"
#include "payments/VendaReportData.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The documents of the demo sale 98001 (server/schema/98-documentos-venda-demo.sql) over the
// open sale module, as the sale editor holds it.
class DocumentosVendaServidor : public TDocumentosVendaTeste
{
protected:
    void SetUp() override
    {
        TDocumentosVendaTeste::SetUp();
        if (IsSkipped())
            return;
        abrirVenda("docvenda");
        if (HasFatalFailure())
            return;
        ASSERT_EQ(t->v().NUMERO->AsInteger(), 98001);
        beatriz = idDemo("docvenda-beatriz");
        valeVerde = idDemo("docvenda-valeverde");
    }
    template <typename T>
    std::unique_ptr<T> documento(const QString& pagante = QString())
    {
        std::unique_ptr<T> r(TCustomDM::Criar<T>());
        r->setVenda(&t->v());
        r->setPaganteID(pagante);
        return r;
    }

    static QVariant variavel(TCustomDmReport& r, const char* nome)
    {
        QVariant v(u"sem valor"_s);
        r.ReportGetValue(QString::fromUtf8(nome), v);
        return v;
    }
    static Currency moeda(TCustomDmReport& r, const char* nome) { return variavel(r, nome).value<Currency>(); }

    QStringList linhas(TDataSet& ds, const char* campo)
    {
        QStringList r;
        TDataSetHelper::ForEach(ds, [&] { r << ds.FieldByName(QString::fromUtf8(campo)).AsString(); });
        return r;
    }

    QString pdf(TCustomDmReport& r, const QString& nome)
    {
        const QString arquivo = pasta.filePath(nome);
        r.ExportarPDF(arquivo);
        return pdfParaTexto(arquivo);
    }
    // The documents that list the sale's payments and its products line by line.
    std::vector<std::pair<const char*, std::unique_ptr<TDmCustomVendaReportData>>> documentosComPagamentos()
    {
        std::vector<std::pair<const char*, std::unique_ptr<TDmCustomVendaReportData>>> r;
        r.emplace_back("venda", documento<TDmVendaReport>());
        r.emplace_back("detalhada", documento<TDmVendaDetalhadaReport>());
        r.emplace_back("recibo", documento<TDmReciboVendaReport>(beatriz));
        r.emplace_back("contrato", documento<TDmReciboComContratoVendaReport>(valeVerde));
        return r;
    }
    bool semPdfToText() const { return QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(); }

    QString beatriz, valeVerde;
    QTemporaryDir pasta;
};

} // namespace

// A receipt for one of two payers: the chosen payer, only her visible payments (the cancelled
// entry and the open item of 0 are left out), the sentence with the sale's total in money and in
// words, and only the categories added by hand to the active entries.
TEST_F(DocumentosVendaServidor, ReciboDeUmDeDoisPagantes)
{
    auto r = documento<TDmReciboVendaReport>(beatriz);
    r->ConfigurarDados();
    EXPECT_EQ(r->frxPagante->DataSet()->FieldByName(u"NOME"_s).AsString(), u"Beatriz Lemos Andrade"_s);
    EXPECT_EQ(r->EnderecoEmail(), u"beatriz.andrade@example.com"_s);
    EXPECT_EQ(r->Report().Nome, u"Recibo - Venda Nº 98001"_s);
    EXPECT_EQ(moeda(*r, "TotalPorPagante"), Currency::fromUnits(4350));
    EXPECT_EQ(variavel(*r, "ComplementoTextoRecibo").toString(),
              u"O total deste recibo é de R$ 7.350,00 (SETE MIL E TREZENTOS E CINQUENTA REAIS) complementado por "
              "outros pagantes conforme consta nas formas de pagamento."_s);
    EXPECT_EQ(moeda(*r, "CategoriasAdicionadasAcrescimos"), Currency::fromUnits(80));
    EXPECT_EQ(moeda(*r, "CategoriasAdicionadasDescontos"), Currency::fromUnits(-30));
    EXPECT_EQ(moeda(*r, "TotalDesconto"), Currency::fromUnits(-30));
    EXPECT_EQ(moeda(*r, "SaldoExcluidoCliente"), Currency::fromUnits(150));
    EXPECT_EQ(variavel(*r, "Desconhecida").toString(), u"sem valor"_s);

    TDataSet& pagamentos = *r->frxPagamento->DataSet();
    // By payer id, then due date.
    EXPECT_EQ(linhas(pagamentos, "valor"), (QStringList{u"3000"_s, u"4350"_s})); // money, not the decimal text
    EXPECT_EQ(linhas(*r->frxTipoProdutos->DataSet(), "TIPO"),
              (QStringList{u"PA"_s, u"DH"_s, u"DH"_s, u"PT"_s, u"LV"_s, u"OU"_s, u"CM"_s}));
    r->FinalizarDados();

    auto outro = documento<TDmReciboVendaReport>(valeVerde);
    outro->ConfigurarDados();
    EXPECT_EQ(moeda(*outro, "TotalPorPagante"), Currency::fromUnits(3000));
    EXPECT_EQ(outro->frxPagante->DataSet()->FieldByName(u"RAZAO_SOCIAL"_s).AsString(), u"Vale Verde Engenharia Ltda."_s);
    outro->FinalizarDados();
}

// One payer and no active entries: no sentence, no added categories, nobody's payments.
TEST_F(DocumentosVendaServidor, UmPaganteSemLancamentosAtivos)
{
    valorDemo("UPDATE financeiro SET cancelado = '1' WHERE financeiro_id = md5('docvenda-fin-valeverde')::uuid::text "
              "RETURNING 1");
    valorDemo("UPDATE financeiro SET cancelado = '1' WHERE financeiro_id = md5('docvenda-fin-beatriz')::uuid::text "
              "RETURNING 1");
    TVendaTeste outra;
    ASSERT_TRUE(outra.v().AbrirVenda(idDemo("docvenda")));
    outra.v().AtualizarFinanceiroCliente();
    std::unique_ptr<TDmReciboVendaReport> r(TCustomDM::Criar<TDmReciboVendaReport>());
    r->setVenda(&outra.v());
    r->ConfigurarDados();
    const QVariant complemento = variavel(*r, "ComplementoTextoRecibo");
    const Currency acrescimos = moeda(*r, "CategoriasAdicionadasAcrescimos");
    const Currency descontos = moeda(*r, "CategoriasAdicionadasDescontos");
    const Currency total = moeda(*r, "TotalPorPagante");
    const int pagamentos = r->frxPagamento->DataSet()->RecordCount();
    r->FinalizarDados();
    valorDemo("UPDATE financeiro SET cancelado = '0' WHERE financeiro_id IN (md5('docvenda-fin-valeverde')::uuid::text, "
              "md5('docvenda-fin-beatriz')::uuid::text) RETURNING 1");
    EXPECT_EQ(complemento.toString(), QString());
    EXPECT_EQ(acrescimos, Currency());
    EXPECT_EQ(descontos, Currency());
    // The receipt of the sale's payer without a chosen payer sums nobody's payments.
    EXPECT_EQ(total, Currency());
    EXPECT_EQ(pagamentos, 0);
}

// After every document the sale editor has its products and payments in their own order and
// filter, on the line it had.
TEST_F(DocumentosVendaServidor, VendaVoltaComoEstava)
{
    TQueryDataSet& produtos = *t->v().cdsVendasProdutos;
    TQueryDataSet& pagamentos = *t->v().PagamentosCliente()->cds;
    produtos.setIndexFieldNames(u"DOCUMENTO"_s);
    t->v().FiltrarProdutosAtivos();
    produtos.setFilter(u"TIPO <> 'CM'"_s);
    produtos.setFiltered(true);
    ASSERT_TRUE(produtos.Locate(u"DOCUMENTO"_s, u"PKG-220"_s));
    pagamentos.setIndexFieldNames(u"valor"_s);
    pagamentos.setFilter(u"tipo = 'DIN'"_s);
    pagamentos.setFiltered(true);
    const QStringList ordemProdutos = linhas(produtos, "DOCUMENTO");
    const QStringList ordemPagamentos = linhas(pagamentos, "valor");
    TQueryDataSet& passageiros = *t->v().Produto()->FPassageiro->cds;

    std::vector<std::unique_ptr<TDmCustomVendaReportData>> documentos;
    documentos.push_back(documento<TDmVendaReport>());
    documentos.push_back(documento<TDmVendaDetalhadaReport>());
    documentos.push_back(documento<TDmReciboVendaReport>(beatriz));
    documentos.push_back(documento<TDmReciboComContratoVendaReport>(valeVerde));
    documentos.push_back(documento<TDmVoucherReport>());
    for (auto& d : documentos) {
        SCOPED_TRACE(d->NomeImpressao().toStdString());
        d->Preparar();
        EXPECT_EQ(produtos.Filter(), u"TIPO <> 'CM'"_s);
        EXPECT_TRUE(produtos.Filtered());
        EXPECT_EQ(produtos.IndexFieldNames(), u"DOCUMENTO"_s);
        EXPECT_EQ(linhas(produtos, "DOCUMENTO"), ordemProdutos);
        EXPECT_EQ(t->v().VP_VENDAS_PRODUTOS_ID->AsString(), idDemo("docvenda-PT"));
        EXPECT_EQ(pagamentos.Filter(), u"tipo = 'DIN'"_s);
        EXPECT_TRUE(pagamentos.Filtered());
        EXPECT_EQ(pagamentos.IndexFieldNames(), u"valor"_s);
        EXPECT_EQ(linhas(pagamentos, "valor"), ordemPagamentos);
        EXPECT_FALSE(produtos.AfterFilterDetails);
        EXPECT_FALSE(passageiros.Filter().contains(u"DATA_CANCELAMENTO"_s));
    }
}

// Names of the documents (the PDF file name and the e-mail subject) and their print names.
TEST_F(DocumentosVendaServidor, NomesDosDocumentos)
{
    struct Caso
    {
        std::unique_ptr<TDmCustomVendaReportData> r;
        QString impressao, nome;
    };
    std::vector<Caso> casos;
    casos.push_back({documento<TDmVendaReport>(), u"Venda"_s, u"Venda 98001"_s});
    casos.push_back({documento<TDmVendaDetalhadaReport>(), u"Venda Detalhada"_s, u"Venda 98001"_s});
    casos.push_back({documento<TDmReciboVendaReport>(), u"Recibo - Venda"_s, u"Recibo - Venda Nº 98001"_s});
    casos.push_back({documento<TDmReciboComContratoVendaReport>(), u"Recibo com Contrato - Venda"_s,
                     u"Recibo com Contrato - Venda Nº 98001"_s});
    casos.push_back({documento<TDmVoucherReport>(), u"Voucher"_s, u"Voucher"_s});
    for (Caso& c : casos) {
        c.r->Preparar();
        EXPECT_EQ(c.r->NomeImpressao(), c.impressao);
        EXPECT_EQ(c.r->Report().Nome, c.nome);
    }
}

// The detailed sale's card fees come from every line, the deleted one included, negated.
TEST_F(DocumentosVendaServidor, VendaDetalhadaTaxasCartao)
{
    auto r = documento<TDmVendaDetalhadaReport>();
    r->ConfigurarDados();
    EXPECT_EQ(moeda(*r, "TaxaCCRAV"), *Currency::parse(u"-17.50"_s));
    EXPECT_EQ(moeda(*r, "TaxaCCDU"), *Currency::parse(u"-7.50"_s));
    EXPECT_EQ(variavel(*r, "TituloAdicional1").toString(), u"Localizador"_s);
    r->FinalizarDados();
}

// The voucher lists only the active lodging, car rental, package and other lines, each with
// its supplier, and no cancelled passenger.
TEST_F(DocumentosVendaServidor, VoucherSoLinhasAtivasSemPassageiroCancelado)
{
    auto r = documento<TDmVoucherReport>();
    r->ConfigurarDados();
    TDataSet& produtos = *r->frxVendasProdutos->DataSet();
    EXPECT_EQ(linhas(produtos, "DOCUMENTO"), (QStringList{u"RES-4471"_s, u"PKG-220"_s, u"CAR-51"_s, u"OUT-7"_s}));
    ASSERT_TRUE(produtos.Locate(u"DOCUMENTO"_s, u"RES-4471"_s));
    EXPECT_EQ(linhas(*r->frxProdutosPassageiros->DataSet(), "PASSAGEIRO_NOME"),
              (QStringList{u"Beatriz Lemos Andrade"_s, u"Rafael Andrade"_s}));
    EXPECT_EQ(r->frxFornecedor->DataSet()->FieldByName(u"NOME"_s).AsString(), u"Pousada Mar Azul"_s);
    ASSERT_TRUE(produtos.Locate(u"DOCUMENTO"_s, u"PKG-220"_s));
    EXPECT_EQ(r->frxFornecedor->DataSet()->FieldByName(u"NOME"_s).AsString(), u"Mar Aberto Operadora"_s);
    r->FinalizarDados();
}

// The sale: payer, products by family in date order (the cancelled lodging kept, the deleted line
// left out), each family's own line, discount, included services and remarks only where present,
// the payments and the totals with the balance of the deleted line.
TEST_F(DocumentosVendaServidor, VendaEmPdf)
{
    if (semPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto r = documento<TDmVendaReport>();
    const QString texto = pdf(*r, u"venda.pdf"_s);
    esperarEmOrdem(texto, {u"Agência Central"_s, u"Venda Nº 98001"_s, u"Pagante: Beatriz Lemos Andrade"_s,
                           u"Vendedor:"_s, u"Produtos Valor"_s,
                           u"Aéreo Passagem Aérea - Azul Celeste Linhas Aéreas 1.890,00"_s,
                           u"Voo ACL 3301: GRU → SSA"_s, u"Passageiro: Rafael Andrade"_s,
                           u"Hospedagem Hospedagem - Pousada Mar Azul 1.200,00"_s, u"Acomodação: Suíte Vista Mar"_s,
                           u"Desconto: 30,00"_s, u"Serviços inclusos: Café da manhã incluso"_s,
                           u"Observações: Check-in a partir das 14h"_s,
                           u"Hospedagem - Pousada Mar Azul (cancelado) 800,00"_s,
                           u"Pacote Pacote Terrestre - Mar Aberto Operadora 1.500,00"_s,
                           u"Pacote: Chapada Diamantina"_s, u"Locação de Veículo Locação de Veículo"_s,
                           u"Produto Outros - Mar Aberto Operadora 300,00"_s, u"Cruzeiro Cruzeiro"_s,
                           u"Navio: Costa Serena"_s, u"Formas de pagamento"_s, u"Boleto"_s, u"4.350,00"_s, u"Total produtos: 7.200,00"_s, u"Descontos: -30,00"_s,
                           u"Acréscimos adicionados: 80,00"_s, u"Descontos adicionados: -30,00"_s,
                           u"Valor: 7.350,00"_s, u"Saldo de produtos excluídos: 150,00"_s});
    EXPECT_FALSE(texto.contains(u"TRF-1"_s));
    EXPECT_FALSE(texto.contains(u"Hospedagem Hospedagem - Pousada Mar Azul (cancelado)"_s));
    // One discount line, one remark: the other lines have none.
    EXPECT_EQ(texto.count(u"Desconto: "_s), 1);
    EXPECT_EQ(texto.count(u"Observações: "_s), 1);
    // A cancelled payment and one of 0 are no part of the document.
    EXPECT_FALSE(texto.contains(u" 500,00"_s));
    EXPECT_FALSE(texto.contains(u"Dinheiro"_s));
}

// The detailed sale: each passenger's taxes and the summary's boarding taxes, cruise gratuities
// and card fees (negated, the deleted line's fee included).
TEST_F(DocumentosVendaServidor, VendaDetalhadaEmPdf)
{
    if (semPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto r = documento<TDmVendaDetalhadaReport>();
    const QString texto = pdf(*r, u"detalhada.pdf"_s);
    esperarEmOrdem(texto, {u"Venda Nº 98001"_s, u"Passageiro: Beatriz Lemos Andrade Taxa 1: 45,00 Taxa 2: 0,00"_s,
                           u"Passageiro: Beatriz Lemos Andrade Taxa 1: 0,00 Taxa 2: 60,00"_s, u"Valor: 7.350,00"_s,
                           u"Taxas de embarque: 90,00"_s, u"Gorjetas (cruzeiro): 60,00"_s,
                           u"Taxa cartão RAV: -17,50"_s, u"Taxa cartão DU: -7,50"_s});
}

// A receipt for one of two payers: her amount in money and words, the sentence on the sale's
// total, the payer column of the payments.
TEST_F(DocumentosVendaServidor, ReciboDeUmPaganteEmPdf)
{
    if (semPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto r = documento<TDmReciboVendaReport>(beatriz);
    const QString texto = pdf(*r, u"recibo.pdf"_s);
    esperarEmOrdem(texto, {u"Recibo - Venda Nº 98001 R$ 4.350,00"_s, u"Recebemos de: Beatriz Lemos Andrade"_s,
                           u"A quantia de QUATRO MIL E TREZENTOS E CINQUENTA REAIS, referente à venda Nº 98001"_s,
                           u"O total deste recibo é de R$ 7.350,00 (SETE MIL E TREZENTOS E CINQUENTA REAIS)"_s,
                           u"conforme consta nas formas de pagamento."_s, u"Pagante"_s, u"Vale Verde"_s,
                           u"Beatriz Lemos Andrade"_s, u"Agência Central Viagens e Turismo Ltda."_s});

    // The company as payer: "razão social - nome".
    auto empresa = documento<TDmReciboVendaReport>(valeVerde);
    esperarEmOrdem(pdf(*empresa, u"recibo-empresa.pdf"_s),
                   {u"R$ 3.000,00"_s, u"Recebemos de: Vale Verde Engenharia Ltda. - Vale Verde"_s});
}

// The receipt with contract ends with the company's contract text.
TEST_F(DocumentosVendaServidor, ReciboComContratoEmPdf)
{
    if (semPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto r = documento<TDmReciboComContratoVendaReport>();
    const QString texto = pdf(*r, u"contrato.pdf"_s);
    esperarEmOrdem(texto, {u"Recibo com Contrato - Venda Nº 98001 R$ 7.350,00"_s, u"Formas de pagamento"_s,
                           u"Contrato"_s,
                           u"O contratante declara conhecer as condições gerais de viagem da agência."_s,
                           u"Agência Central Viagens e Turismo Ltda."_s});
}

// One voucher per active lodging, package, car rental and other line with its supplier and the
// passengers not cancelled.
TEST_F(DocumentosVendaServidor, VoucherEmPdf)
{
    if (semPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto r = documento<TDmVoucherReport>();
    const QString texto = pdf(*r, u"voucher.pdf"_s);
    esperarEmOrdem(texto, {u"Voucher - Venda Nº 98001 Hospedagem"_s, u"Documento: RES-4471"_s,
                           u"Serviços inclusos: Café da manhã incluso"_s, u"Fornecedor: Pousada Mar Azul"_s,
                           u"Passageiro: Beatriz Lemos Andrade"_s, u"Passageiro: Rafael Andrade"_s,
                           u"Voucher - Venda Nº 98001 Pacote"_s, u"Documento: PKG-220"_s,
                           u"Fornecedor: Mar Aberto Operadora"_s, u"Voucher - Venda Nº 98001 Locação de Veículo"_s,
                           u"Documento: CAR-51"_s, u"Voucher - Venda Nº 98001 Outros"_s, u"Documento: OUT-7"_s});
    // The supplier's phone as the program shows phones, not its bare digits.
    esperarEmOrdem(texto, {u"Fornecedor: Pousada Mar Azul (73) 3288-1000 reservas@pousadamarazul.com.br"_s});
    EXPECT_FALSE(texto.contains(u"7332881000"_s));
    for (const QString& fora : {u"RES-4472"_s, u"LOC98A"_s, u"CRZ-9"_s, u"TRF-1"_s, u"Lúcia Ferraz"_s})
        EXPECT_FALSE(texto.contains(fora)) << fora.toStdString();
}

// Each payment row names its kind once ("PIX", not "PIX PIX"), then its due date and amount.
TEST_F(DocumentosVendaServidor, FormasDePagamentoEmPdf)
{
    if (semPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QRegularExpression pix(u"^PIX \\d\\d/\\d\\d/\\d{4} 4\\.350,00$"_s, QRegularExpression::MultilineOption);
    const QRegularExpression boleto(u"^Boleto \\d\\d/\\d\\d/\\d{4} 3\\.000,00$"_s,
                                    QRegularExpression::MultilineOption);
    for (auto& [nome, r] : documentosComPagamentos()) {
        SCOPED_TRACE(nome);
        const QString texto = pdf(*r, QString::fromLatin1(nome) + u".pdf"_s);
        EXPECT_TRUE(pix.match(texto).hasMatch()) << texto.toStdString();
        EXPECT_TRUE(boleto.match(texto).hasMatch()) << texto.toStdString();
        EXPECT_FALSE(texto.contains(u"PIX PIX"_s));
    }
}

// Below a product's document, period and family lines the next line follows at once: the
// family's own line, the included services, the supplier, the flights, the passengers or the
// next product, with no empty line for a line the product has not.
TEST_F(DocumentosVendaServidor, SemLinhaVaziaNosProdutos)
{
    const QString inicios[] = {u"Documento: "_s, u"Período: "_s, u"Acomodação: "_s, u"Pacote: "_s, u"Navio: "_s,
                               u"Veículo: "_s};
    auto casos = documentosComPagamentos();
    casos.emplace_back("voucher", documento<TDmVoucherReport>());
    for (auto& [nome, r] : casos) {
        SCOPED_TRACE(nome);
        r->Preparar();
        int produtos = 0;
        for (const TRelatorioPaginaPreparada& pagina : r->Report().Preparado().Paginas()) {
            std::vector<std::pair<double, QString>> linhas;
            for (const TRelatorioOperacao& op : pagina.Operacoes)
                if (op.tipo == TRelatorioOperacao::Tipo::Texto && !op.Linhas.isEmpty())
                    linhas.emplace_back(op.Retangulo.top(), op.Linhas.join(u' '));
            for (const auto& [topo, texto] : linhas) {
                if (std::none_of(std::begin(inicios), std::end(inicios),
                                 [&](const QString& i) { return texto.startsWith(i); }))
                    continue;
                double seguinte = pagina.Altura;
                for (const auto& [outro, _] : linhas)
                    if (outro > topo + 0.1 && outro < seguinte)
                        seguinte = outro;
                if (seguinte >= pagina.Altura)
                    continue; // the page's last line
                ++produtos;
                // A line is 5 mm high at most; the next product or the supplier starts 1 mm lower.
                EXPECT_LE(seguinte - topo, 6.5) << texto.toStdString();
            }
        }
        EXPECT_GE(produtos, 7);
    }
}

namespace {

// The demo sale 98001 opened from a list of several sales.
class DocumentosVendaDaLista : public DocumentosVendaServidor
{
protected:
    void SetUp() override
    {
        DocumentosVendaServidor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        lista = std::make_unique<TVendaTeste>();
        abrirLista(*lista, "docvenda");
        if (HasFatalFailure())
            return;
        TDmBaseVendaClient& v = lista->v();
        linhasOutras = linhasSemFiltro(*v.cdsVendasProdutos);
        ASSERT_GT(linhasOutras.size(), linhas(*v.cdsVendasProdutos, "DOCUMENTO").size());
    }
    void TearDown() override
    {
        lista.reset();
        DocumentosVendaServidor::TearDown();
    }
    static QStringList linhasSemFiltro(TDataSet& ds)
    {
        QStringList r;
        TDataSetHelper::ForEachSemFiltro(ds, [&] { r << ds.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString(); });
        r.sort();
        return r;
    }
    template <typename T> std::unique_ptr<T> documentoDaLista(const QString& pagante = QString())
    {
        std::unique_ptr<T> r(TCustomDM::Criar<T>());
        r->setVenda(&lista->v());
        r->setPaganteID(pagante);
        return r;
    }

    std::unique_ptr<TVendaTeste> lista;
    QStringList linhasOutras;
};

} // namespace

// Each document of a sale opened from the list reads as the same document of the sale opened
// alone, and the list's module keeps every sale's lines, its filter and its current line.
TEST_F(DocumentosVendaDaLista, CadaDocumentoSoDaVendaImpressa)
{
    if (semPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Caso
    {
        const char* nome;
        std::unique_ptr<TDmCustomVendaReportData> sozinha, daLista;
    };
    std::vector<Caso> casos;
    casos.push_back({"venda", documento<TDmVendaReport>(), documentoDaLista<TDmVendaReport>()});
    casos.push_back({"detalhada", documento<TDmVendaDetalhadaReport>(), documentoDaLista<TDmVendaDetalhadaReport>()});
    casos.push_back({"recibo", documento<TDmReciboVendaReport>(beatriz), documentoDaLista<TDmReciboVendaReport>(beatriz)});
    casos.push_back({"contrato", documento<TDmReciboComContratoVendaReport>(valeVerde),
                     documentoDaLista<TDmReciboComContratoVendaReport>(valeVerde)});
    casos.push_back({"voucher", documento<TDmVoucherReport>(), documentoDaLista<TDmVoucherReport>()});
    TQueryDataSet& produtos = *lista->v().cdsVendasProdutos;
    TQueryDataSet& passageiros = *lista->v().Produto()->FPassageiro->cds;
    const QString filtro = produtos.Filter();
    const QString linhaAtual = lista->v().VP_VENDAS_PRODUTOS_ID->AsString();
    const QStringList visiveis = linhas(produtos, "DOCUMENTO");
    const int todosPassageiros = [&] {
        int n = 0;
        TDataSetHelper::ForEachSemFiltro(passageiros, [&] { ++n; });
        return n;
    }();
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString esperado = pdf(*c.sozinha, QString::fromLatin1(c.nome) + u"-sozinha.pdf"_s);
        const QString texto = pdf(*c.daLista, QString::fromLatin1(c.nome) + u"-lista.pdf"_s);
        EXPECT_FALSE(esperado.isEmpty());
        EXPECT_EQ(texto.toStdString(), esperado.toStdString());
        EXPECT_FALSE(texto.contains(u"AC-97001"_s));
        EXPECT_FALSE(texto.contains(u"CVC-88002"_s));
        EXPECT_EQ(linhasSemFiltro(produtos), linhasOutras);
        EXPECT_EQ(produtos.Filter(), filtro);
        EXPECT_EQ(lista->v().VP_VENDAS_PRODUTOS_ID->AsString(), linhaAtual);
        EXPECT_EQ(linhas(produtos, "DOCUMENTO"), visiveis);
        int n = 0;
        TDataSetHelper::ForEachSemFiltro(passageiros, [&] { ++n; });
        EXPECT_EQ(n, todosPassageiros);
    }
}

// What the documents total and list over the sale's own rows: the driver of product families,
// the card fees of the detailed sale (the deleted line included), the voucher's lines and a
// payer's payments.
TEST_F(DocumentosVendaDaLista, TotaisEListasSoDaVendaImpressa)
{
    auto venda = documentoDaLista<TDmVendaReport>();
    venda->ConfigurarDados();
    EXPECT_EQ(linhas(*venda->frxTipoProdutos->DataSet(), "TIPO"),
              (QStringList{u"PA"_s, u"DH"_s, u"DH"_s, u"PT"_s, u"LV"_s, u"OU"_s, u"CM"_s}));
    EXPECT_EQ(linhas(*venda->frxPagamento->DataSet(), "valor"), (QStringList{u"3000"_s, u"4350"_s}));
    venda->FinalizarDados();

    auto detalhada = documentoDaLista<TDmVendaDetalhadaReport>();
    detalhada->ConfigurarDados();
    EXPECT_EQ(moeda(*detalhada, "TaxaCCRAV"), *Currency::parse(u"-17.50"_s));
    EXPECT_EQ(moeda(*detalhada, "TaxaCCDU"), *Currency::parse(u"-7.50"_s));
    detalhada->FinalizarDados();

    auto recibo = documentoDaLista<TDmReciboVendaReport>(beatriz);
    recibo->ConfigurarDados();
    EXPECT_EQ(moeda(*recibo, "TotalPorPagante"), Currency::fromUnits(4350));
    EXPECT_EQ(moeda(*recibo, "CategoriasAdicionadasAcrescimos"), Currency::fromUnits(80));
    recibo->FinalizarDados();

    auto voucher = documentoDaLista<TDmVoucherReport>();
    voucher->ConfigurarDados();
    EXPECT_EQ(linhas(*voucher->frxVendasProdutos->DataSet(), "DOCUMENTO"),
              (QStringList{u"RES-4471"_s, u"PKG-220"_s, u"CAR-51"_s, u"OUT-7"_s}));
    voucher->FinalizarDados();
}
