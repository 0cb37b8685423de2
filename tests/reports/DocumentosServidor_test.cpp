/*
 * Renders receipts and invoices from demo entries of a local server to PDF, extracts the text and
 * checks that the expected lines appear in order. The fixture opens one financial entry by key in
 * a data module, wraps it in a report data object and lends that object to the report under test.
 * All reports of a test share that module, so opening another key changes what an existing report
 * prints next. Other tests cover the tracked events, the names used for files and e-mails, and
 * failures that must leave no file or busy cursor behind.
 */
#include "EventosRastreados.h"
#include "FinanceServerTest.h"
#include "TextoPdf.h"

#include "billing/FinanceiroFaturaPassageiroDataClient.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroRelatorio.h"
#include "platform/Field.h"
#include "registers/RegistrarRegisters.h"
#include "reports/FaturaSimplificadaReportData.h"
#include "reports/ReciboFaturaConsolidadorReportData.h"
#include "reports/ReciboReportData.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The entries of server/schema/81-documentos-demo.sql.
QString idDocumento(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

// Returns the document properties that pdfinfo prints, waiting at most 30 seconds. If the program
// does not start the result is empty, so a check for a title fails instead of passing unnoticed.
QString infoPdf(const QString& arquivo)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {arquivo});
    info.waitForFinished(30000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

// The head office's header as every document prints it.
const QStringList cabecalhoMatriz = {
    u"Agência Central"_s,
    u"Agência Central Viagens e Turismo Ltda. CNPJ: 47.058.362/0001-05"_s,
    u"Avenida Paulista, 1578 Conj. 42 - Bela Vista"_s,
    u"São Paulo - SP CEP: 01310-200"_s,
    u"Telefone: (11) 3285-0000"_s,
    u"Website: www.agenciacentral.com.br E-mail: contato@agenciacentral.com.br"_s,
};

// Company-headed documents rendered from the local server's demo rows, read back with pdftotext.
class DocumentosServidor : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the lines
        // below would go on without the server.
        if (IsSkipped())
            return;
        // A machine without the tool skips the tests instead of failing them.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // A static local, so the registration runs once per process, in the first test that gets
        // this far, and before any data module is created below.
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            TDmFinanceiroFaturaPassageiroClient::Registrar(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        financeiro.reset(TCustomDM::Criar<TDmFinanceiro>());
        // Holds a reference to the data module, so it has to be created after it in each SetUp.
        dados = std::make_unique<TFinanceiroRelatorio>(*financeiro);
    }

    // Turns the key into the entry's id and loads the entry with its categories and movements into
    // the shared module, replacing what was open.
    void abrir(const char* chave) { financeiro->AbrirComCategoriasEMovimentacoes(idDocumento(chave)); }

    // Opens the entry first and then builds the receipt. The report borrows dados, which the
    // fixture goes on owning, so the returned report must be gone before the fixture is.
    std::unique_ptr<TDmReciboReport> recibo(const char* chave)
    {
        abrir(chave);
        std::unique_ptr<TDmReciboReport> r(TCustomDM::Criar<TDmReciboReport>());
        r->FLancamento = dados.get();
        return r;
    }

    // Works like recibo, but the invoice takes its data through FFinanceiro.
    std::unique_ptr<TDmFaturaSimplificadaReport> fatura(const char* chave)
    {
        abrir(chave);
        std::unique_ptr<TDmFaturaSimplificadaReport> r(TCustomDM::Criar<TDmFaturaSimplificadaReport>());
        r->FFinanceiro = dados.get();
        return r;
    }

    // Exports into the fixture's temporary folder, where tests can still inspect the file by the
    // same name, and returns its text.
    QString pdf(TCustomDmReport& r, const QString& nome) { return textoDoRelatorio(r, pasta, nome); }

    // The order matters at destruction: dados goes first, then the module it refers to.
    std::unique_ptr<TDmFinanceiro> financeiro;
    std::unique_ptr<TFinanceiroRelatorio> dados;
    QTemporaryDir pasta;
};

TEST_F(DocumentosServidor, ReciboEmReaisTemCabecalhoValorEExtenso)
{
    auto r = recibo("documentos-recibo-brl");
    const QString texto = pdf(*r, u"recibo.pdf"_s);
    // The card fee is no part of what was received: 1,280.00 of categories, not the final 1,250.00.
    esperarEmOrdem(texto, cabecalhoMatriz + QStringList{
                                                u"Recibo Nº 81001 R$ 1.280,00"_s,
                                                u"Recebemos de: Helena Duarte Moraes"_s,
                                                u"Rua das Acácias, 245, Apto 31 - Jardim Paulista - CEP: 01426-001"_s,
                                                u"São Paulo - SP"_s,
                                                u"(11) 3333-4444 (11) 98765-4321"_s,
                                                u"CPF: 381.726.495-09 RG: 32.456.789-1"_s,
                                                u"Vencimento:"_s,
                                                u"A quantia de: UM MIL E DUZENTOS E OITENTA REAIS"_s,
                                                u"Referente a: Pacote Serra Gaúcha - sinal"_s,
                                                u"Observações:"_s,
                                                u"Sinal pago no cartão em 3 vezes."_s,
                                                u"São Paulo, "_s,
                                                u"Agência Central Viagens e Turismo Ltda."_s,
                                                u"Página 1 de 1"_s,
                                            });
    // 1.250,00 on the page would mean that the final value was printed. The two labels below
    // belong to payables, as the guide's receipt shows.
    EXPECT_FALSE(texto.contains(u"1.250,00"_s));
    EXPECT_FALSE(texto.contains(u"Liquidação"_s));
    EXPECT_FALSE(texto.contains(u"Recebi de:"_s));
    // Name of the PDF file and subject of the e-mail.
    EXPECT_EQ(r->Report().Nome, u"Recibo Nº 81001"_s);
    EXPECT_TRUE(infoPdf(pasta.filePath(u"recibo.pdf"_s)).contains(QRegularExpression(u"Title:\\s+Recibo Nº 81001\n"_s)));
    // The e-mail recipient comes from the person of the entry, without the test setting it.
    EXPECT_EQ(r->EnderecoEmail(), u"helena.moraes@example.com"_s);
    EXPECT_EQ(r->NomeEmail(), u"Helena Duarte Moraes"_s);
    EXPECT_EQ(r->Report().OpcoesImpressao.Papel, 9);
    // The logo of the head office prints.
    EXPECT_TRUE(r->PossuiLogotipo());
}

TEST_F(DocumentosServidor, ReciboEmDolarMostraAMoedaESemExtenso)
{
    auto r = recibo("documentos-recibo-usd");
    const QString texto = pdf(*r, u"usd.pdf"_s);
    // A foreign currency appears by its code in front of the amount, where a receipt in reais has
    // R$.
    esperarEmOrdem(texto, {u"Recibo Nº 81002 USD 300,00"_s, u"Recebemos de: Helena Duarte Moraes"_s,
                           u"Referente a: Passeios em Orlando"_s});
    // The amount in words is left out together with its label for this currency, so no empty line
    // introduces it.
    EXPECT_FALSE(texto.contains(u"A quantia de"_s));
    EXPECT_FALSE(texto.contains(u"R$"_s));
    // Blank observations leave their lines out.
    EXPECT_FALSE(texto.contains(u"Observações"_s));
}

TEST_F(DocumentosServidor, FaturaDeCartaoImprimeSeuValorFinal)
{
    // Its categories without the card fee make 820.00; the card invoice prints its final value.
    auto r = recibo("documentos-fatura-cartao");
    // Checks the demo data itself: the sum is 820.00 and the final value 845.30. If the two were
    // equal, the printed amount could not tell which one the receipt uses.
    EXPECT_EQ(dados->ValorTotalCategoriasSemTaxas(), *Currency::parse(u"820"));
    const QString texto = pdf(*r, u"cartao.pdf"_s);
    esperarEmOrdem(texto, {u"Recibo Nº 81003 R$ 845,30"_s, u"A quantia de: OITOCENTOS E QUARENTA E CINCO REAIS E TRINTA CENTAVOS"_s});
    EXPECT_FALSE(texto.contains(u"820,00"_s));
}

TEST_F(DocumentosServidor, ContaPagarEhEmitidaPelaPessoa)
{
    // On a payable the roles swap: the person heads the page and signs, and the agency appears as
    // the payer with its address.
    auto r = recibo("documentos-pagar-guia");
    const QString texto = pdf(*r, u"pagar.pdf"_s);
    // The guide heads the page; the agency is who paid.
    esperarEmOrdem(texto, {
                              u"Rafael Teixeira Lima"_s,
                              u"Rua Bocaiúva, 88 - Centro - CEP: 88015-530"_s,
                              u"Florianópolis - SC"_s,
                              u"(48) 99123-4567"_s,
                              u"CPF: 274.618.359-55"_s,
                              u"Recibo Nº 81004 R$ 640,00"_s,
                              u"Recebi de: Agência Central Viagens e Turismo Ltda. CNPJ: 47.058.362/0001-05"_s,
                              u"Avenida Paulista, 1578 Conj. 42 - Bela Vista"_s,
                              u"Liquidação:"_s,
                              u"Referente a: Guia em Florianópolis - 2 diárias"_s,
                          });
    EXPECT_FALSE(texto.contains(u"Recebemos de:"_s));
    // A payable shows Liquidação where a receivable shows Vencimento.
    EXPECT_FALSE(texto.contains(u"Vencimento:"_s));
    // The signature is the guide's.
    const QStringList linhas = texto.split(u'\n');
    // Counts the lines that contain the name: one is the heading, so a second one is needed for
    // the signature.
    EXPECT_TRUE(linhas.filter(u"Rafael Teixeira Lima"_s).size() >= 2) << texto.toStdString();

    // The same report on a receivable gives the layout's own texts back.
    abrir("documentos-recibo-usd");
    // Reuses the report that has just printed a payable, so headings and labels changed for it
    // must have been put back.
    const QString outro = pdf(*r, u"receber.pdf"_s);
    esperarEmOrdem(outro, cabecalhoMatriz + QStringList{u"Recebemos de: Helena Duarte Moraes"_s});
    EXPECT_FALSE(outro.contains(u"Rafael"_s));
}

TEST_F(DocumentosServidor, ImpressaoRastreadaComoReciboReceberOuPagar)
{
    for (const auto& [chave, detalhe] : {std::pair{"documentos-recibo-brl", u"Receber"_s}, std::pair{"documentos-pagar-guia", u"Pagar"_s}}) {
        auto r = recibo(chave);
        // Cleared after the report is built, so that the single event counted below can only come
        // from Preparar.
        eventosRastreados().clear();
        EXPECT_GT(r->Preparar().Preparado().Count(), 0);
        ASSERT_EQ(eventosRastreados().size(), 1u) << chave;
        EXPECT_EQ(eventosRastreados()[0].Evento, u"Impressão"_s);
        EXPECT_EQ(eventosRastreados()[0].Descricao, u"Recibo"_s);
        // The same detail goes into the event and into the description, which becomes "Recibo -
        // Receber" or "Recibo - Pagar".
        EXPECT_EQ(eventosRastreados()[0].Detalhes.toString(), detalhe);
        EXPECT_EQ(r->DescricaoDocumento(), u"Recibo - "_s + detalhe);
    }
}

TEST_F(DocumentosServidor, PessoaQueNaoExisteMaisNaoImprimeNada)
{
    auto r = recibo("documentos-recibo-brl");
    const QString sumida = u"0a0b0c0d-0000-4000-8000-00000000dead"_s;
    // The entry is pointed at an id that has no person, only in the open edit; it is never posted.
    financeiro->cdsFinanceiro->Edit();
    financeiro->PESSOA_ID->setAsString(sumida);
    const QString arquivo = pasta.filePath(u"nada.pdf"_s);
    // The helper runs the action and gives back the text of the error, which must name the missing
    // id.
    const QString mensagem = mensagemFinanceira([&] { r->ExportarPDF(arquivo); });
    EXPECT_TRUE(mensagem.startsWith(u"Registro não encontrado: "_s)) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(sumida)) << mensagem.toStdString();
    // The failure has to come before the file is created, so that no partial PDF stays behind.
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Drops the edit, so the changed id never leaves the dataset.
    financeiro->cdsFinanceiro->Cancel();
}

// A descendant that never calls DefinirEmpresa.
class TDmSemEmpresa : public TDmBaseRelatorioCabecalho
{
public:
    using TDmBaseRelatorioCabecalho::TDmBaseRelatorioCabecalho;
};

TEST_F(DocumentosServidor, CabecalhoSemEmpresaFalhaNaPrimeiraBanda)
{
    // Created outside the try block: building the report without a company is allowed, and the
    // error belongs to the preparation.
    std::unique_ptr<TDmSemEmpresa> r(TCustomDM::Criar<TDmSemEmpresa>());
    try {
        r->Preparar();
        // Reached only if Preparar returns without the assertion.
        FAIL() << "prepared without a company";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.message().contains(u"BaseRelatorioCabecalho"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DocumentosServidor, FaturaClienteComPassageirosEInstrucoes)
{
    auto r = fatura("documentos-fatura-cliente");
    const QString texto = pdf(*r, u"fatura.pdf"_s);
    // Each passenger line belongs to the item above it, which is why one passenger is expected
    // twice, under the flight and under the insurance. The two totals are the same amount in
    // different formats: 2.150,00 and 2150 BRL.
    esperarEmOrdem(texto, cabecalhoMatriz + QStringList{
                                                u"Fatura 8105"_s,
                                                u"Documento: FAT-81005"_s,
                                                u"Helena Duarte Moraes"_s,
                                                u"CPF: 381.726.495-09"_s,
                                                u"Celular: (11) 98765-4321"_s,
                                                u"Aéreo GRU-FLN ida e volta"_s,
                                                u"Passageiro: Caio Duarte Moraes"_s,
                                                u"Passageiro: Helena Duarte Moraes"_s,
                                                // An item without description shows its product.
                                                u"Seguro Viagem"_s,
                                                u"Passageiro: Helena Duarte Moraes"_s,
                                                u"Total dos itens: 2.150,00"_s,
                                                u"Total da Fatura: 2150 BRL"_s,
                                                u"Instruções"_s,
                                                u"Pagamento por PIX (chave financeiro@agenciacentral.com.br)"_s,
                                            });
    // The report takes its name from the page heading, while the document name tells a customer
    // invoice from a supplier one.
    EXPECT_EQ(r->Report().Nome, u"Fatura 8105"_s);
    EXPECT_EQ(r->ObterNomeDocumento(), u"Fatura Cliente"_s);
    EXPECT_EQ(r->NomeEmail(), u"Helena Duarte Moraes"_s);
}

TEST_F(DocumentosServidor, FaturaFornecedorNegativaESemInstrucoes)
{
    auto r = fatura("documentos-fatura-fornecedor");
    const QString texto = pdf(*r, u"fornecedor.pdf"_s);
    // The supplier's total keeps its sign, -1320 BRL.
    esperarEmOrdem(texto, {u"Fatura 81006"_s, u"Mar Aberto Turismo Ltda."_s, u"CNPJ: 33.444.555/0001-81"_s,
                           u"Cruzeiro costa brasileira - cabine dupla"_s, u"Total da Fatura: -1320 BRL"_s});
    EXPECT_FALSE(texto.contains(u"Instruções"_s));
    EXPECT_FALSE(texto.contains(u"PIX"_s));
    // An item of no sale prints no sale line.
    EXPECT_FALSE(texto.contains(u"Venda:"_s));
    // With no instruction text the heading is left out too, so the page does not end in an empty
    // section.
    EXPECT_EQ(r->TextoInstrucoes(), QString());
    EXPECT_EQ(r->ObterNomeDocumento(), u"Fatura Fornecedor"_s);
}

TEST_F(DocumentosServidor, SegundaAcaoDaFaturaFalhaAntesDePreparar)
{
    auto r = fatura("documentos-fatura-cliente");
    // The first action uses the report up: a second one on the same object throws before it writes
    // anything, and printing again takes a new report.
    ASSERT_GT(r->Preparar().Preparado().Count(), 0);
    const QString arquivo = pasta.filePath(u"segunda.pdf"_s);
    EXPECT_THROW(r->ExportarPDF(arquivo), EAssertionFailed);
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Freeing the report unlinks its passengers from the items, which stay usable.
    TQueryDataSet* itens = dados->ItensFatura();
    // The passengers are a detail dataset of the invoice items and go away with the report, so
    // this pointer must not be used after the reset below.
    TQueryDataSet* passageiros = r->Passageiros();
    EXPECT_EQ(passageiros->Master(), itens);
    // Taken while the report is alive; the reset must lower it by exactly one, the report's own
    // link.
    const int detalhes = itens->DetailsCount();
    r.reset();
    EXPECT_EQ(itens->DetailsCount(), detalhes - 1);
    // A second report on the same data must still prepare pages, which shows that the items
    // survived the first one.
    std::unique_ptr<TDmFaturaSimplificadaReport> outro(TCustomDM::Criar<TDmFaturaSimplificadaReport>());
    outro->FFinanceiro = dados.get();
    EXPECT_GT(outro->Preparar().Preparado().Count(), 0);
}

TEST_F(DocumentosServidor, ReciboConsolidadorSomaOsValoresDeOrigemDosMovimentos)
{
    abrir("documentos-fatura-liquidada");
    std::unique_ptr<TDmReciboFaturaConsolidadorReport> r(TCustomDM::Criar<TDmReciboFaturaConsolidadorReport>());
    r->FFinanceiro = dados.get();
    const QString texto = pdf(*r, u"consolidador.pdf"_s);
    // The amount is the sum of the payments, 400.00 + 500.00 = 900.00, and it appears both in the
    // heading and as the total received. Each payment prints its original value before its payment
    // method.
    esperarEmOrdem(texto, cabecalhoMatriz + QStringList{
                                                u"Recibo Nº 81007 Valor: BRL 900,00"_s,
                                                u"Recebemos de"_s,
                                                u"Helena Duarte Moraes"_s,
                                                u"Referente a: Fatura de hospedagem - quitada"_s,
                                                u"Pagamentos"_s,
                                                u"Valor Origem: 400,00"_s,
                                                u"Moeda Conta: BRL Moeda: BRL Conta: Banco do Brasil"_s,
                                                u"Forma Pagamento: PIX"_s,
                                                u"Valor Origem: 500,00"_s,
                                                u"Forma Pagamento: Dinheiro"_s,
                                                u"Total recebido: 900,00"_s,
                                                u"São Paulo, "_s,
                                            });
    // It keeps the invoice's names.
    EXPECT_EQ(r->Report().Nome, u"Fatura 8107"_s);
    // The page is headed as a receipt, yet file and document names still follow the invoice.
    EXPECT_EQ(r->ObterNomeDocumento(), u"Fatura Cliente"_s);
}

} // namespace
