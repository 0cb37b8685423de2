/*
 * Prints the standard and the custom client invoice from the demo data of a local server and
 * compares the text of the resulting PDF, along with the report's state after printing. The
 * fixture owns one invoice data client; relatorio loads an invoice into it and links a new report
 * to it, and pdf prints and returns the text. The custom report also depends on the
 * CamposFaturaPersonalizada parameter, which selecionar sets before the report is created and
 * TearDown clears. Further tests cover the link between report and invoice, and the errors for an
 * empty or absent one.
 */
#include "FinanceServerTest.h"
#include "TextoPdf.h"

#include "billing/FaturaClienteDataClient.h"
#include "billing/FinanceiroFaturaPassageiroDataClient.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "platform/RelatorioObjeto.h"
#include "reports/FaturaPersonalizadaData.h"
#include "reports/FaturaPersonalizadaReportData.h"
#include "reports/FaturaReportData.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The invoices of server/schema/90-faturas-cliente-demo.sql and 81-documentos-demo.sql.
QString idFatura(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

// Turns a printed amount into Currency. The thousands dots must go before the comma becomes a
// point: "R$ 3.244,48" gives "3244.48", whereas the opposite order would drop the decimal point
// too.
Currency valorTexto(QString v)
{
    v.remove(u"R$"_s).remove(u'.').replace(u',', u'.');
    return *Currency::parse(v.trimmed());
}

// Every amount after the label in the text, in order.
QList<Currency> valoresApos(const QString& texto, const QString& rotulo)
{
    // The label is escaped, so it may contain characters such as "$". After it come optional
    // spaces, then an optional minus and "R$ ", then digits with dots, a comma and two decimals. A
    // label with no such amount behind it is passed over, and no match at all gives an empty list.
    QList<Currency> r;
    const QRegularExpression re(QRegularExpression::escape(rotulo) + u" *(-?(R\\$ )?[\\d.]+,\\d\\d)"_s);
    for (auto m = re.globalMatch(texto); m.hasNext();)
        r.append(valorTexto(m.next().captured(1)));
    return r;
}

// An empty list sums to zero, so a label missing from the text shows up as a wrong total in the
// comparison.
Currency soma(const QList<Currency>& l)
{
    Currency s;
    for (const Currency& v : l)
        s += v;
    return s;
}

// The standard and the custom client invoice over the local server's demo invoices, read back
// with pdftotext.
class FaturaClienteServidor : public TFinanceServerTest
{
protected:
    // Needs both the server and pdftotext; without either, the test is skipped and not failed.
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be checked
        // here before anything uses the server.
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // The static initializer runs once per process, in the first test that gets this far, so
        // the classes and parameters are not registered again for each test.
        static const bool registrado = [] {
            registrarCadastros();
            TDmFinanceiroFaturaPassageiroClient::Registrar(GetParamManager());
            TFaturaPersonalizadaData::RegistrarParametros(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        fatura.reset(TCustomDM::Criar<TDmFaturaClienteClient>());
    }

    // Runs after skipped tests as well, hence the check. The selection lives in the parameter
    // manager, outside the fixture, so it is emptied here to keep one test's columns from reaching
    // the next.
    void TearDown() override
    {
        if (!IsSkipped() && GetParamManager().HasParam(u"CamposFaturaPersonalizada"_s))
            GetParamManager().SetParamValue(u"CamposFaturaPersonalizada"_s, QString());
        TFinanceServerTest::TearDown();
    }

    // Loads the invoice into the fixture's single data client and links the new report to it by
    // raw pointer. Calling it again, or calling CarregarDetalhes, changes the data under a report
    // created earlier.
    template<class R>
    std::unique_ptr<R> relatorio(const char* chave)
    {
        fatura->CarregarDetalhes(idFatura(chave));
        std::unique_ptr<R> r(TCustomDM::Criar<R>());
        r->FFatura = fatura.get();
        return r;
    }

    // The file goes into the fixture's temporary folder, which is removed with the fixture; a test
    // that prints twice uses two names.
    QString pdf(TCustomDmReport& r, const QString& nome) { return textoDoRelatorio(r, pasta, nome); }

    // Field ids separated by semicolons. Call it before printing the custom report.
    static void selecionar(const QString& campos)
    {
        GetParamManager().SetParamValue(u"CamposFaturaPersonalizada"_s, campos);
    }

    // Owned by the fixture, so it outlives the reports, which are locals of the test bodies and
    // point to it.
    std::unique_ptr<TDmFaturaClienteClient> fatura;
    QTemporaryDir pasta;
};

// The texts must appear in this sequence, which also fixes the order of sales and products: the
// three invoiced rows of sale 90001, then the refund of sale 90002. The remaining checks cover
// sums, names, variables and the state left behind after printing.
TEST_F(FaturaClienteServidor, PadraoComRetencoesEReembolso)
{
    auto r = relatorio<TDmFaturaReport>("faturas-cliente-retencao");
    const QString texto = pdf(*r, u"padrao.pdf"_s);
    esperarEmOrdem(texto, {
                              u"Fatura: 9001"_s,
                              u"Valor: 3.244,48"_s,
                              u"Documento: NE-2026-0431"_s,
                              u"Sacado: Instituto Paulista de Pesquisas Aplicadas"_s,
                              u"Endereço: Rua da Consolação, 930"_s,
                              u"CEP: 01302-000"_s,
                              u"CPF/CNPJ: 61.888.999/0001-72 IE/RG: Isento"_s,
                              // Sale 90001 first: the air ticket, its passengers and legs.
                              u"Venda: 90001"_s,
                              u"Nº Externo: OC-2026-118 Centro de Custo: Diretoria"_s,
                              u"Cia Aérea: Azul Celeste Linhas Aéreas Localizador: QX7PLM"_s,
                              u"Passageiro: Marina Albuquerque Reis Nº Bilhete: 9572401188231"_s,
                              u"Passageiro: Otávio Sampaio Neto"_s,
                              u"Cia: ACL Voo: 4120 Origem / Destino: GRU Guarulhos / REC Guararapes"_s,
                              u"Cia: ACL Voo: 4121"_s,
                              u"Retenções: 126,45"_s,
                              u"Valor Faturado: 2.273,55"_s,
                              u"Hotel: Hotel Vista do Lago Reserva: RES-44021"_s,
                              u"Regime: Café da manhã Categoria: Luxo Acomodação: Single"_s,
                              u"Passageiro: Marina Albuquerque Reis"_s,
                              u"Valor Faturado: 1.140,93"_s,
                              u"Qtde: 2"_s,
                              u"Valor Faturado: 180,00"_s,
                              // The refund of sale 90002 last, without retentions.
                              u"Venda: 90002"_s,
                              u"Valor Reembolso: 350,00"_s,
                              u"Total Produtos:"_s,
                              u"Retenção da Lei 9.430 Art. 64:"_s,
                              u"Total Reembolso:"_s,
                              u"Total da Fatura:"_s,
                              u"Retenção da Lei Kandir (Lei 9430 - Art. 64)"_s,
                              // The rates of the last product with rates on the base.
                              u"Sobre Valor Produto 3.200,00 4,80 / 1,00 / 0,65 / 3,00"_s,
                              u"Sobre Taxa DU/RAV 100,00"_s,
                              u"Sobre Taxa de Serviço 60,00"_s,
                              u"Total 3.360,00"_s,
                              u"Pagamento por PIX"_s,
                              u"ACEITE:"_s,
                          });
    // The invoiced rows less the refunds make the invoice.
    const Currency faturado = soma(valoresApos(texto, u"Valor Faturado:"_s));
    // The labels differ, so refunds do not enter the invoiced sum: 2,273.55 + 1,140.93 + 180.00 =
    // 3,594.48, less 350.00 gives the 3,244.48 in the header.
    const Currency reembolso = soma(valoresApos(texto, u"Valor Reembolso:"_s));
    EXPECT_EQ(faturado - reembolso, *Currency::parse(u"3244.48"));
    // Every invoiced row shows its retentions, the refund none.
    EXPECT_EQ(valoresApos(texto, u"Retenções:"_s).size(), 3) << texto.toStdString();
    // Total retained: 126.45 of the ticket plus 119.07 of the hotel. Taken from the base of
    // 3,360.00 it leaves the net 3,114.48 expected next, which is also the value of
    // TotalLiquidoTotal below.
    EXPECT_TRUE(texto.contains(u"245,52"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"3.114,48"_s)) << texto.toStdString();

    EXPECT_EQ(r->Report().Nome, u"Fatura 9001"_s);
    EXPECT_EQ(r->ObterNomeDocumento(), u"Fatura Cliente"_s);
    EXPECT_EQ(r->DescricaoDocumento(), u"Fatura Cliente - Padrão"_s);
    EXPECT_EQ(r->EnderecoEmail(), u"compras@ipp.example.org"_s);
    // Variables by exact name.
    QVariant v;
    r->ReportGetValue(u"TotalLiquidoTotal"_s, v);
    EXPECT_EQ(v.value<Currency>(), *Currency::parse(u"3114.48"));
    // A name that differs in case is not found, and the variant stays invalid instead of receiving
    // a value.
    QVariant minusculo;
    r->ReportGetValue(u"totalliquidototal"_s, minusculo);
    EXPECT_FALSE(minusculo.isValid());
    // The invoice's products are free again, unfiltered.
    EXPECT_EQ(fatura->Produtos()->Master(), nullptr);
    // While printing, the products are narrowed by the row of cdsTipoProdutos; seeing all four
    // rows again shows that the link was undone.
    EXPECT_EQ(fatura->Produtos()->RecordCount(), 4);
    // A null override cursor means that a wait cursor set during the print was also restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FaturaClienteServidor, CadaLinhaDeProdutoTemSuaChave)
{
    // Two air tickets among four rows: numbering them under the type index once skipped a row.
    fatura->CarregarDetalhes(idFatura("faturas-cliente-retencao"));
    TQueryDataSet* produtos = fatura->Produtos();
    QSet<QString> chaves;
    // The set merges equal keys, so four entries for four rows prove that no two rows share one.
    // An empty key would still count as an entry and is therefore checked apart.
    for (produtos->First(); !produtos->Eof(); produtos->Next())
        chaves.insert(produtos->FieldByName(u"FATURA_PRODUTOS_ID"_s).AsString());
    EXPECT_EQ(produtos->RecordCount(), 4);
    EXPECT_EQ(chaves.size(), 4);
    EXPECT_FALSE(chaves.contains(QString()));
}

// Walks the report's data by hand, between ConfigurarDados and FinalizarDados, to ask the layout
// function for its answer on each product.
TEST_F(FaturaClienteServidor, MostrarRetencoesFalsoNoReembolso)
{
    auto r = relatorio<TDmFaturaReport>("faturas-cliente-retencao");
    r->ConfigurarDados();
    // One product at a time below its row of TipoProdutos, as the layout prints them.
    const QString reembolso = idFatura("faturas-cliente-reembolso");
    int linhas = 0;
    // Moving cdsTipoProdutos, the master, changes which product is visible in the invoice, so the
    // products dataset is not moved here.
    for (r->cdsTipoProdutos->First(); !r->cdsTipoProdutos->Eof(); r->cdsTipoProdutos->Next(), ++linhas) {
        TQueryDataSet* produtos = fatura->Produtos();
        ASSERT_EQ(produtos->RecordCount(), 1);
        // The demo ids are uuids made from the md5 of a key, so the refunded product can be
        // recognised by its id, without relying on its position.
        const bool eReembolso = produtos->FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString() == reembolso;
        QVariant resultado;
        // Functions are called by their lowercase name, unlike the variables of ReportGetValue,
        // which need the exact case.
        r->ExecutarFuncao(u"mostrarretencoes"_s, {}, resultado);
        EXPECT_EQ(resultado.toBool(), !eReembolso);
    }
    // Guards against a loop that ran too few times and so checked nothing.
    EXPECT_EQ(linhas, 4);
    // Releases the products that ConfigurarDados linked; the manual walk has to do this itself.
    r->FinalizarDados();
}

// Covers destruction in the unusual order, invoice before report, while the products are still a
// detail of the report's dataset.
TEST_F(FaturaClienteServidor, FaturaQueSaiAntesDoRelatorioNaoFicaLigada)
{
    auto r = relatorio<TDmFaturaReport>("faturas-cliente-retencao");
    r->ConfigurarDados();
    ASSERT_EQ(r->cdsTipoProdutos->DetailsCount(), 1);
    // A failed print leaves the products linked; the invoice may go first.
    r->FFatura = nullptr;
    // The dataset's destruction must also take it off the master's list, or cdsTipoProdutos would
    // keep a dangling pointer; the count of zero confirms it.
    fatura.reset();
    EXPECT_EQ(r->cdsTipoProdutos->DetailsCount(), 0);
    // Destroyed explicitly while the test is running, so that a report still reaching for the
    // released invoice would fail here.
    r.reset();
}

// Without retentions the whole table is hidden and the instructions move up into its space. The
// second half prints the invoice with retentions through the same report object, to show that
// hiding the table does not stick.
TEST_F(FaturaClienteServidor, PadraoSemRetencoesLevantaAsInstrucoes)
{
    auto r = relatorio<TDmFaturaReport>("documentos-fatura-cliente");
    const QString texto = pdf(*r, u"sem-retencao.pdf"_s);
    esperarEmOrdem(texto, {u"Fatura: 8105"_s, u"Sacado: Helena Duarte Moraes"_s, u"CPF/CNPJ: 381.726.495-09"_s,
                           u"Venda: 81001"_s, u"Passageiro: Caio Duarte Moraes"_s, u"Valor Faturado: 1.800,00"_s,
                           u"Valor Faturado: 350,00"_s, u"Total da Fatura:"_s, u"Pagamento por PIX"_s});
    EXPECT_FALSE(texto.contains(u"Lei Kandir"_s));
    EXPECT_FALSE(texto.contains(u"Retenções:"_s));
    EXPECT_FALSE(texto.contains(u"Total Produtos:"_s));
    // The instructions sit where the table would start.
    EXPECT_DOUBLE_EQ(r->Report().FindObject(u"RichEditInstrucoes"_s)->Topo,
                     r->Report().FindObject(u"MemoLeiKandirDescricao"_s)->Topo - 6);
    EXPECT_FALSE(r->Report().FindObject(u"MemoValorBaseTotal"_s)->Visivel);

    // The same report over the invoice with retentions shows the table again.
    fatura->CarregarDetalhes(idFatura("faturas-cliente-retencao"));
    // The first print hid objects and moved the instructions within this same layout; the second
    // has to bring the table back.
    EXPECT_TRUE(pdf(*r, u"com-retencao.pdf"_s).contains(u"Retenção da Lei Kandir (Lei 9430 - Art. 64)"_s));
}

// LeiKandir is selected, so fees are printed gross with the retentions in a cell of their own.
// Products are grouped by cost centre, Comercial before Diretoria, and no longer follow the order
// of the sales.
TEST_F(FaturaClienteServidor, PersonalizadaPorCentroDeCustoComRetencoes)
{
    selecionar(u"NumeroVenda;Produto;Fornecedor;TotalProdutosFatura;TaxaDU;TaxaServico;TotalTaxas;LeiKandir;"
               "Passageiros;Trechos;Aceite"_s);
    auto r = relatorio<TDmFaturaPersonalizadaReport>("faturas-cliente-retencao");
    const QString texto = pdf(*r, u"personalizada.pdf"_s);
    // Comercial holds the hotel and the insurance: 1,140.93 + 180.00 = 1,320.93 invoiced.
    // Diretoria holds the ticket and the refund, whose 350.00 has its own column and enters
    // neither Total Produtos nor Valor Faturado.
    esperarEmOrdem(texto, {
                              u"Fatura: 9001"_s,
                              u"Sacado: Instituto Paulista de Pesquisas Aplicadas"_s,
                              u"Centro de custo: Comercial"_s,
                              u"Hospedagem"_s,
                              u"Seguro Viagem"_s,
                              u"Totais centro de custo Comercial: Total Produtos: 1.380,00 Valor Faturado: 1.320,93"_s,
                              u"Centro de custo: Diretoria"_s,
                              u"Azul Celeste Linhas Aéreas"_s,
                              u"Passageiros: Marina Albuquerque Reis, Otávio Sampaio Neto"_s,
                              u"Trechos: GRU / REC"_s,
                              u"Valor Reembolso"_s,
                              // The refunded product counts only as refunded.
                              u"Totais centro de custo Diretoria: Total Produtos: 2.000,00 Valor Faturado: 2.273,55 Valor Reembolso: 350,00"_s,
                              u"Total da Fatura:"_s,
                              u"Retenção da Lei Kandir (Lei 9430 - Art. 64)"_s,
                              u"Observações: Empenho 2026NE000431."_s,
                              u"Pagamento por PIX"_s,
                              u"ACEITE:"_s,
                          });
    // The cells of each product add up to what it invoiced or refunded: 2,273.55 + 1,140.93 + 180
    // invoiced, 350 refunded.
    const Currency celulas = soma(valoresApos(texto, u"Valor Produto:"_s)) + soma(valoresApos(texto, u"Taxa DU:"_s)) +
                             soma(valoresApos(texto, u"Taxa Serviço:"_s)) + soma(valoresApos(texto, u"Total Taxas:"_s)) -
                             soma(valoresApos(texto, u"Retenções:"_s));
    // "R$" is part of the label on purpose: the product cells print it, while the cost centre
    // totals repeat "Valor Faturado:" without it and would otherwise be counted twice.
    EXPECT_EQ(soma(valoresApos(texto, u"Valor Faturado: R$"_s)), *Currency::parse(u"3594.48")) << texto.toStdString();
    // The refunded product's cells are positive as well, so the sum is 3,594.48 + 350.00 =
    // 3,944.48 and not the difference.
    EXPECT_EQ(celulas, *Currency::parse(u"3594.48") + *Currency::parse(u"350")) << texto.toStdString();
    EXPECT_EQ(r->DescricaoDocumento(), u"Fatura Cliente - Personalizada"_s);
    EXPECT_TRUE(r->Report().FindObject(u"MemoAceite"_s)->Visivel);
}

// With LeiKandir left out of the selection there is neither a table nor a retentions cell, so the
// fees have to absorb their own retention for the cells still to add up.
TEST_F(FaturaClienteServidor, PersonalizadaSemLeiKandirEscondeATabelaETaxasLiquidas)
{
    selecionar(u"NumeroVenda;TaxaDU;TaxaServico"_s);
    auto r = relatorio<TDmFaturaPersonalizadaReport>("faturas-cliente-retencao");
    const QString texto = pdf(*r, u"sem-lei-kandir.pdf"_s);
    EXPECT_FALSE(texto.contains(u"Lei Kandir"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Retenções"_s));
    EXPECT_FALSE(texto.contains(u"ACEITE:"_s));
    // The DU fee net of its retention, the hotel's service fee too.
    EXPECT_TRUE(valoresApos(texto, u"Taxa DU:"_s).contains(*Currency::parse(u"90.55"))) << texto.toStdString();
    // The rates printed by the standard invoice add up to 4.80 + 1.00 + 0.65 + 3.00 = 9.45%. Of
    // the DU fee of 100.00 that leaves 90.55, and of the service fee of 60.00, 54.33 after
    // rounding 5.67.
    EXPECT_TRUE(valoresApos(texto, u"Taxa Serviço:"_s).contains(*Currency::parse(u"54.33"))) << texto.toStdString();
    // Observations and instructions take the table's place.
    EXPECT_DOUBLE_EQ(r->Report().FindObject(u"MemoFaturaObservacoes"_s)->Topo,
                     r->Report().FindObject(u"MemoTituloLeiKandir"_s)->Topo);
    // Moving up must not change the order: the observations stay above the instructions.
    esperarEmOrdem(texto, {u"Total da Fatura:"_s, u"Observações: Empenho 2026NE000431."_s, u"Pagamento por PIX"_s});
}

TEST_F(FaturaClienteServidor, FaturaSemProdutosNaoImprime)
{
    // Its only item belongs to no sale.
    for (const bool personalizada : {false, true}) {
        // The invoice exists but yields no product rows; the assertion makes sure the test really
        // exercises the empty case.
        fatura->CarregarDetalhes(idFatura("documentos-fatura-liquidada"));
        ASSERT_TRUE(fatura->Produtos()->IsEmpty());
        std::unique_ptr<TDmBaseFaturaClienteReport> r;
        if (personalizada)
            r.reset(TCustomDM::Criar<TDmFaturaPersonalizadaReport>());
        else
            r.reset(TCustomDM::Criar<TDmFaturaReport>());
        r->FFatura = fatura.get();
        const QString arquivo = pasta.filePath(u"vazia.pdf"_s);
        const QString mensagem = mensagemFinanceira([&] { r->ExportarPDF(arquivo); });
        // The two reports refuse an empty invoice at different points, and so with different
        // messages.
        if (personalizada)
            EXPECT_EQ(mensagem, u"Registro não encontrado: "_s);
        else
            EXPECT_EQ(mensagem, u"Fatura sem itens."_s);
        // The refusal has to come before anything is written; both rounds use the same path, so a
        // file left by the first would also fail the second.
        EXPECT_FALSE(QFile::exists(arquivo));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// FFatura is left unset on purpose. That is a mistake of the calling code and raises
// EAssertionFailed, not one of the messages shown for an empty invoice.
TEST_F(FaturaClienteServidor, SemFaturaEhErroDeProgramacao)
{
    std::unique_ptr<TDmFaturaReport> r(TCustomDM::Criar<TDmFaturaReport>());
    try {
        r->Preparar();
        // Reached only if Preparar returns normally. An exception of another type is not caught
        // here and fails the test through the framework.
        FAIL() << "prepared without an invoice";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.message().contains(u"FaturaReportData"_s)) << e.message().toStdString();
    }
    // The cursor has to be restored on the exception path too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Nothing open yet: the document has no name to track.
    EXPECT_EQ(r->ObterNomeDocumento(), QString());
}

} // namespace
