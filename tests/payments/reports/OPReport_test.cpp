#include "TextoPdf.h"
#include "DocumentosVendaTeste.h"

#include "data/ValidationError.h"
#include "payments/ConfigImpressaoOP.h"
#include "payments/OPReportData.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QCheckBox>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The operation orders of the demo sale 98002.
class OPReportServidor : public TDocumentosVendaTeste
{
protected:
    void SetUp() override
    {
        TDocumentosVendaTeste::SetUp();
        if (IsSkipped())
            return;
        abrirVenda("docop");
    }

    std::unique_ptr<TDmOPReport> op(const char* linha)
    {
        EXPECT_TRUE(t->v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, idDemo(linha)));
        std::unique_ptr<TDmOPReport> r(TCustomDM::Criar<TDmOPReport>());
        r->setVenda(&t->v());
        return r;
    }

    QTemporaryDir pasta;
};

} // namespace

// A line paid by one supplier card in 3 (two items of it) and an invoiced part: one card row
// with both items, its expiry and holder and no security code, and the invoiced part less the
// agency fee; the cancelled item adds nothing.
TEST_F(OPReportServidor, CartaoEmTresVezesEFaturado)
{
    auto r = op("docop-aereo");
    r->ConfigurarDados();
    TClientDataSet& formas = *r->cdsPagamentosOP();
    ASSERT_EQ(formas.RecordCount(), 2);
    ASSERT_TRUE(formas.Locate(u"ID"_s, idDemo("docop-cartao")));
    EXPECT_TRUE(formas.FieldByName(u"FORMA_PAGAMENTO"_s).AsString().startsWith(u"Cartão de crédito "_s))
        << formas.FieldByName(u"FORMA_PAGAMENTO"_s).AsString().toStdString();
    EXPECT_EQ(formas.FieldByName(u"VALOR"_s).AsCurrency(), Currency::fromUnits(1000));
    EXPECT_EQ(formas.FieldByName(u"PARCELAS"_s).AsInteger(), 3);
    EXPECT_EQ(formas.FieldByName(u"VALIDADE"_s).AsDate(), QDate(2028, 9, 30));
    EXPECT_EQ(formas.FieldByName(u"NOME"_s).AsString(), u"BEATRIZ L ANDRADE"_s);
    EXPECT_TRUE(formas.FieldByName(u"CVV"_s).AsString().isEmpty());
    ASSERT_TRUE(formas.Locate(u"ID"_s, QString::fromLatin1(TDmOPReport::IDFaturado)));
    EXPECT_EQ(formas.FieldByName(u"FORMA_PAGAMENTO"_s).AsString(), u"Faturado"_s);
    EXPECT_EQ(formas.FieldByName(u"VALOR"_s).AsCurrency(), Currency::fromUnits(200));
    EXPECT_EQ(formas.FieldByName(u"PARCELAS"_s).AsInteger(), 1);
    // The OP's own aliases: the sale documents' "Serviços Inclusos" is "Descricao" here.
    EXPECT_NE(r->frxVendasProdutos->Campo(u"Descricao"_s), nullptr);
    EXPECT_EQ(r->frxVendasProdutos->Campo(u"Serviços Inclusos"_s), nullptr);
    r->FinalizarDados();
    // The payer is not the e-mail recipient; the name is safe as a file name.
    EXPECT_TRUE(r->EnderecoEmail().isEmpty());
    EXPECT_EQ(r->Report().Nome, u"OP - Venda Nº  98002"_s);
    EXPECT_EQ(r->NomeImpressao(), u"Ordem de Passagem"_s);
    EXPECT_EQ(t->v().VP_VENDAS_PRODUTOS_ID->AsString(), idDemo("docop-aereo"));
}

// Invoiced items that add up exactly to the agency fee and the service fee leave no row.
TEST_F(OPReportServidor, FaturadoIgualAsTaxasNaoAparece)
{
    auto r = op("docop-aereo-faturado");
    r->ConfigurarDados();
    EXPECT_EQ(r->cdsPagamentosOP()->RecordCount(), 0);
    r->FinalizarDados();
}

// Braced ids find the row of the plain id; a new id appends one.
TEST_F(OPReportServidor, LocalizarPagamentoNormalizaOId)
{
    auto r = op("docop-aereo");
    TClientDataSet& formas = *r->cdsPagamentosOP();
    r->LocalizarPagamentoOP(u"772653c0-0461-4e7d-949c-fac1cd35e52b"_s);
    formas.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromUnits(5));
    formas.Post();
    r->LocalizarPagamentoOP(u"{772653C0-0461-4E7D-949C-FAC1CD35E52B}"_s);
    formas.Post();
    EXPECT_EQ(formas.RecordCount(), 1);
    r->LocalizarPagamentoOP(u"{0A000000-0000-0000-0000-00000000000B}"_s);
    EXPECT_EQ(formas.FieldByName(u"ID"_s).AsString(), u"0a000000-0000-0000-0000-00000000000b"_s);
    formas.Post();
    EXPECT_EQ(formas.RecordCount(), 2);
}

// The OP in PDF: the selected line only, its segment and passenger, the card row with its
// instalments, expiry, holder and an empty CVV, the invoiced row without them; included services
// and remarks only when asked.
TEST_F(OPReportServidor, OPEmPdf)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto r = op("docop-aereo");
    const QString sem = pasta.filePath(u"op.pdf"_s);
    r->ExportarPDF(sem);
    const QString texto = pdfParaTexto(sem);
    esperarEmOrdem(texto, {u"Ordem de Passagem - Venda Nº 98002"_s, u"Pagante: Beatriz Lemos Andrade"_s,
                           u"Passagem Aérea - Azul Celeste Linhas Aéreas"_s, u"Localizador: LOC98B"_s,
                           u"Voo ACL 4410: GRU → REC"_s, u"Passageiro: Beatriz Lemos Andrade"_s,
                           u"Formas de pagamento"_s, u"Faturado 200,00"_s, u"Cartão de crédito"_s,
                           u"Parcelas: 3 Validade: 09/2028 CVV: Titular: BEATRIZ L ANDRADE"_s});
    // The card number prints masked.
    EXPECT_FALSE(texto.contains(u"4111 1111 1111 1111"_s));
    EXPECT_TRUE(texto.contains(u"1111 1.000,00"_s));
    EXPECT_FALSE(texto.contains(u"LOC98C"_s));
    EXPECT_FALSE(texto.contains(u"Parcelas: 1"_s));
    EXPECT_FALSE(texto.contains(u"Bagagem"_s));
    EXPECT_FALSE(texto.contains(u"Assento"_s));

    auto com = op("docop-aereo");
    com->DeveImprimirServicosInclusos = true;
    com->DeveImprimirObservacoes = true;
    const QString arquivo = pasta.filePath(u"op-completa.pdf"_s);
    com->ExportarPDF(arquivo);
    esperarEmOrdem(pdfParaTexto(arquivo), {u"Passageiro: Beatriz Lemos Andrade"_s,
                                           u"Serviços inclusos: Bagagem de 23 kg"_s,
                                           u"Observações: Assento na janela"_s, u"Formas de pagamento"_s});
}

// The dialog starts from the last choice; a line still being inserted has no OP.
TEST_F(OPReportServidor, DialogoLembraAEscolhaEVendaNaoGravada)
{
    {
        std::unique_ptr<TConfigImpressaoOP> d(TFormBaseCore::Criar<TConfigImpressaoOP>());
        QFile::remove(d->NomeArquivoIni());
    }
    {
        std::unique_ptr<TConfigImpressaoOP> d(TFormBaseCore::Criar<TConfigImpressaoOP>());
        d->show();
        EXPECT_EQ(d->windowTitle(), u"Incluir na Impressão"_s);
        EXPECT_FALSE(d->cbImprimirServicosInclusos()->isChecked());
        EXPECT_FALSE(d->cbImprimirObservacoes()->isChecked());
        d->cbImprimirObservacoes()->setChecked(true);
        EXPECT_TRUE(d->ActionOKExecute());
        EXPECT_FALSE(d->DeveImprimirServicos());
        EXPECT_TRUE(d->DeveImprimirObservacoes());
    }
    {
        std::unique_ptr<TConfigImpressaoOP> d(TFormBaseCore::Criar<TConfigImpressaoOP>());
        d->show();
        EXPECT_FALSE(d->cbImprimirServicosInclusos()->isChecked());
        EXPECT_TRUE(d->cbImprimirObservacoes()->isChecked());
        d->ActionCancelarExecute();
    }
    t->v().cdsVendasProdutos->Append();
    try {
        TConfigImpressaoOP::ImprimirOP(t->v());
        ADD_FAILURE() << "no refusal";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"É necessário gravar a venda antes de imprimir a OP!"_s);
    }
    t->v().cdsVendasProdutos->Cancel();
}

// Sale 98002 opened from a list of several: the OP of each line reads as in a module of its own,
// and the list's line stays current.
TEST_F(OPReportServidor, OPDaVendaAbertaDaLista)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TVendaTeste lista;
    abrirLista(lista, "docop");
    if (HasFatalFailure())
        return;
    for (const char* linha : {"docop-aereo", "docop-aereo-faturado"}) {
        SCOPED_TRACE(linha);
        auto sozinha = op(linha);
        sozinha->ConfigurarDados();
        const int formasSozinha = sozinha->cdsPagamentosOP()->RecordCount();
        sozinha->FinalizarDados();
        const QString esperado = pasta.filePath(u"sozinha.pdf"_s);
        sozinha->ExportarPDF(esperado);

        ASSERT_TRUE(lista.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, idDemo(linha)));
        std::unique_ptr<TDmOPReport> r(TCustomDM::Criar<TDmOPReport>());
        r->setVenda(&lista.v());
        r->ConfigurarDados();
        const int formas = r->cdsPagamentosOP()->RecordCount();
        r->FinalizarDados();
        EXPECT_EQ(formas, formasSozinha);
        const QString arquivo = pasta.filePath(u"lista.pdf"_s);
        r->ExportarPDF(arquivo);
        EXPECT_EQ(pdfParaTexto(arquivo).toStdString(), pdfParaTexto(esperado).toStdString());
        EXPECT_EQ(lista.v().VP_VENDAS_PRODUTOS_ID->AsString(), idDemo(linha));
    }
}
