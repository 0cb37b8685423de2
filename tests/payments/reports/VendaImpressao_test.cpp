#include "TextoPdf.h"
#include "ParSMTP.h"
#include "DocumentosVendaTeste.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "finance/DocumentosCobrancaIntf.h"
#include "finance/FinanceiroDataClient.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "payments/BaseNotaDebito.h"
#include "payments/NotaDebitoPersonalizadaData.h"
#include "payments/NotaDebitoPersonalizadaReportData.h"
#include "payments/ui/NotaDebitoReportSelecao.h"
#include "payments/RegistrarPayments.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "payments/ui/VendaImpressao.h"
#include "payments/ui/VendaImpressaoMultiplaForm.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "registers/RegistrarRegisters.h"
#include "registers/ui/FormEnviarEmail.h"
#include "registers/SMTPUtils.h"
#include "registers/ui/MailExport.h"
#include "forms/ui/DialogoMensagem.h"
#include "reports/SaidaRelatorio.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QListWidget>
#include <QFileInfo>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The wrap of the included services and remarks: breaks after spaces and hyphens, quoted passages
// whole, nothing past the width.
TEST(NotaDebitoTexto, QuebraTexto)
{
    struct Caso
    {
        QString texto;
        int largura;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {u"um dois tres"_s, 7, {u"um dois"_s, u"tres"_s}},
        {u"ida-e-volta curta"_s, 8, {u"ida-e-"_s, u"volta"_s, u"curta"_s}},
        {u"a \"b c d\" e"_s, 4, {u"a"_s, u"\"b c d\""_s, u"e"_s}},
        {u"linha1\nlinha2"_s, 20, {u"linha1"_s, u"linha2"_s}},
        {QString(), 10, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TNotaDebitoPersonalizadaData::QuebrarTexto(c.texto, c.largura), c.esperado) << c.texto.toStdString();
}

TEST(VendaImpressaoOrdem, OrdemPorTipo)
{
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiReciboComContrato).Index, 0);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiRecibo).Index, 1);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiAutorizacaoDebitoCVC).Index, 2);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiNotaDebito).Index, 3);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiVoucher).Index, 6);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiVendaDetalhada).Index, 8);
    EXPECT_EQ(TImpressao::Create(TTipoImpressao::tiTodas).Index, 0);
}

namespace {


class TSaidaGravada : public TSaidaRelatorio
{
public:
    void Visualizar(TCustomDmReport& modulo) override
    {
        ++vezes;
        nome = modulo.Report().Nome;
        paginas = modulo.Report().Preparado().Count();
        if (!arquivoPDF.isEmpty())
            TRelatorioExportacaoPDF::Exportar(modulo.Report().Preparado(), arquivoPDF, nome);
    }
    bool Imprimir(TRelatorio&) override { return false; }
    int vezes = 0;
    QString nome;
    // Where the preview's PDF export writes what was shown; empty: nothing written.
    QString arquivoPDF;
    int paginas = 0;
};

class VendaImpressaoServidor : public TDocumentosVendaTeste
{
protected:
    void SetUp() override
    {
        TDocumentosVendaTeste::SetUp();
        if (IsSkipped())
            return;
        abrirVenda("docvenda");
        saida = std::make_shared<TSaidaGravada>();
        TSaidaRelatorio::Instalar(saida);
    }
    void TearDown() override
    {
        TFormVendaImpresssoMultipla::OnExecutar = nullptr;
        TDocumentosVendaTeste::TearDown();
    }
    std::shared_ptr<TSaidaGravada> saida;
};

} // namespace

// One kind with one candidate prints without the dialog; the bundle takes the document's name.
TEST_F(VendaImpressaoServidor, VendaSemDialogoComNomeDoRelatorio)
{
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla&) -> int {
        ADD_FAILURE() << "dialog shown";
        return QDialog::Rejected;
    };
    const auto itens = TFormVendaImpresssoMultipla::CarregarImpressoes(t->v(), TTipoImpressao::tiVenda);
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].Tipo, TTipoImpressao::tiVenda);
    TVendaImpressao::Imprimir(t->v(), TTipoImpressao::tiVenda);
    EXPECT_EQ(saida->vezes, 1);
    EXPECT_EQ(saida->nome, u"Venda 98001"_s);
}

// All kinds: the candidates in order, all unticked; ticking the voucher and a receipt prints the
// receipt first, in one preview named after the sale.
TEST_F(VendaImpressaoServidor, TodasReciboAntesDoVoucher)
{
    QStringList textos;
    TFormVendaImpresssoMultipla::OnExecutar = [&](TFormVendaImpresssoMultipla& f) {
        for (QCheckBox* c : f.Itens()) {
            textos << c->text();
            EXPECT_FALSE(c->isChecked());
            if (c->text() == u"Voucher"_s || c->text().startsWith(u"Recibo - Pagante: Beatriz"_s))
                c->setChecked(true);
        }
        return int(QDialog::Accepted);
    };
    const auto itens = TFormVendaImpresssoMultipla::CarregarImpressoes(t->v(), TTipoImpressao::tiTodas);
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].Tipo, TTipoImpressao::tiRecibo);
    EXPECT_EQ(itens[1].Tipo, TTipoImpressao::tiVoucher);
    EXPECT_EQ(textos.mid(textos.size() - 3), (QStringList{u"Venda"_s, u"Venda Detalhada"_s, u"Voucher"_s}));

    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla&) { return int(QDialog::Rejected); };
    TVendaImpressao::Imprimir(t->v(), TTipoImpressao::tiTodas);
    EXPECT_EQ(saida->vezes, 0);
}

// Printed from a module holding several sales (the sales list's), each kind shows the pages of
// the same kind printed from a module of the sale alone; a voucher is judged by the sale's own
// lines.
TEST_F(VendaImpressaoServidor, DaListaSoAVendaImpressa)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TVendaTeste lista;
    abrirLista(lista, "docvenda");
    if (HasFatalFailure())
        return;
    QTemporaryDir pasta;
    const auto texto = [&](TDmBaseVendaClient& v, TTipoImpressao tipo, const QString& nome) {
        saida->arquivoPDF = pasta.filePath(nome);
        TVendaImpressao::Imprimir(v, tipo);
        return pdfParaTexto(saida->arquivoPDF);
    };
    for (TTipoImpressao tipo : {TTipoImpressao::tiVenda, TTipoImpressao::tiVendaDetalhada, TTipoImpressao::tiVoucher}) {
        SCOPED_TRACE(int(tipo));
        const QString esperado = texto(t->v(), tipo, u"sozinha.pdf"_s);
        EXPECT_FALSE(esperado.isEmpty());
        EXPECT_EQ(texto(lista.v(), tipo, u"lista.pdf"_s).toStdString(), esperado.toStdString());
    }
    // Sale 98002 has only air lines; the other sales of the list have lines with vouchers.
    ASSERT_TRUE(lista.v().cdsVendas->Locate(u"NUMERO"_s, 98002));
    const int antes = saida->vezes;
    try {
        TVendaImpressao::Imprimir(lista.v(), TTipoImpressao::tiVoucher);
        ADD_FAILURE() << "voucher printed";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Voucher não disponível para estes produtos."_s);
    }
    EXPECT_EQ(saida->vezes, antes);
}

namespace {

// Sale 123: a copy of the demo sale 98001 with two open invoice entries of the payer, one over the
// air line and the lodging, the other over the air line again.
class NotaDebitoServidor : public VendaImpressaoServidor
{
protected:
    void SetUp() override
    {
        VendaImpressaoServidor::SetUp();
        if (IsSkipped())
            return;
        criarVenda123();
        venda = std::make_unique<TVendaTeste>();
        ASSERT_TRUE(venda->v().AbrirVenda(idDemo("notadebito")));
        venda->v().AtualizarFinanceiroCliente();
        ASSERT_EQ(venda->v().NUMERO->AsInteger(), 123);
        GetParamManager().SetParamValue(u"CamposNotaDebitoPersonalizada"_s, QString());
    }
    void TearDown() override
    {
        TFormNotaDebitoReportSelecao::OnExecutar = nullptr;
        venda.reset();
        VendaImpressaoServidor::TearDown();
    }

    static void criarVenda123()
    {
        // Copies of the rows with new keys; generated columns are left to the server.
        const auto copiar = [](const char* tabela, const QByteArray& chaves, const QByteArray& origem) {
            const QByteArray colunas =
                valorDemo("SELECT string_agg(column_name, ', ' ORDER BY ordinal_position) FROM "
                          "information_schema.columns WHERE table_schema = 'demo' AND table_name = '" +
                          QByteArray(tabela) + "' AND is_generated = 'NEVER' AND is_identity = 'NO'")
                    .toUtf8();
            executarDemo("INSERT INTO " + QByteArray(tabela) + " (" + colunas + ") SELECT " + colunas +
                         " FROM (SELECT (jsonb_populate_record(NULL::" + tabela + ", to_jsonb(x) || jsonb_build_object(" +
                         chaves + "))).* " + origem + ") r ON CONFLICT DO NOTHING");
        };
        copiar("vendas", "'id', md5('notadebito')::uuid::text, 'numero', 123, 'recibo_impresso', '0'",
               "FROM vendas x WHERE x.id = md5('docvenda')::uuid::text");
        copiar("vendas_produtos",
               "'vendas_produtos_id', md5('nd-' || x.vendas_produtos_id)::uuid::text, 'vendas_id', "
               "md5('notadebito')::uuid::text",
               "FROM vendas_produtos x WHERE x.vendas_id = md5('docvenda')::uuid::text");
        copiar("vendas_produtos_passageiros",
               "'vendas_produtos_passageiros_id', md5('nd-' || x.vendas_produtos_passageiros_id)::uuid::text, "
               "'vendas_produtos_id', md5('nd-' || x.vendas_produtos_id)::uuid::text",
               "FROM vendas_produtos_passageiros x JOIN vendas_produtos p ON p.vendas_produtos_id = "
               "x.vendas_produtos_id WHERE p.vendas_id = md5('docvenda')::uuid::text");
        copiar("trecho_aereo",
               "'trecho_aereo_id', md5('nd-' || x.trecho_aereo_id)::uuid::text, 'vendas_produtos_id', "
               "md5('nd-' || x.vendas_produtos_id)::uuid::text",
               "FROM trecho_aereo x JOIN vendas_produtos p ON p.vendas_produtos_id = x.vendas_produtos_id "
               "WHERE p.vendas_id = md5('docvenda')::uuid::text");
        executarDemo(R"(
UPDATE vendas_produtos SET taxa_cc_rav = 0, taxa_cc_du = 0 WHERE vendas_id = md5('notadebito')::uuid::text;
INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento,
                        pessoa_id, numero, cancelado, venda_id, tipo)
SELECT md5('nd-fin-' || f.n)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Venda 123', current_date + 20,
       current_date, f.valor, f.valor, 'C', md5('docvenda-beatriz')::uuid::text, f.numero, '0',
       md5('notadebito')::uuid::text, 'fatura_cliente'
  FROM (VALUES (1, 1500::numeric, '12301'), (2, 200::numeric, '12302')) AS f (n, valor, numero)
ON CONFLICT DO NOTHING;
INSERT INTO financeiro_item (financeiro_item_id, financeiro_id, vendas_produtos_id, empresa_id, cliente_fornecedor, tipo,
                             valor, pessoa_id, vencimento, produto)
SELECT md5('nd-item-' || i.n)::uuid::text, md5('nd-fin-' || i.fin)::uuid::text,
       md5('nd-' || md5('docvenda-' || i.linha)::uuid::text)::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'C',
       'FAT', i.valor, md5('docvenda-beatriz')::uuid::text, current_date + 20, i.produto
  FROM (VALUES (1, 1, 'PA', 1000::numeric, 'Passagem Aérea'), (2, 1, 'DH', 500::numeric, 'Hospedagem'),
               (3, 2, 'PA', 200::numeric, 'Passagem Aérea')) AS i (n, fin, linha, valor, produto)
ON CONFLICT DO NOTHING;)");
    }

    std::unique_ptr<TVendaTeste> venda;
};

} // namespace

// The amounts to invoice add up per line (two entries on the air line), only those lines stay in
// the copy, and the sale being edited is not touched.
TEST_F(NotaDebitoServidor, ValoresAFaturarPorProduto)
{
    QStringList produtos;
    QList<Currency> valores;
    TBaseNotaDebito nota(venda->v().ID->AsString(), [&](TDmBaseVendaClient& copia) {
        EXPECT_NE(&copia, &venda->v());
        TDataSetHelper::ForEach(*copia.cdsVendasProdutos, [&] {
            produtos << copia.cdsVendasProdutos->FieldByName(u"TIPO"_s).AsString();
            valores << copia.cdsVendasProdutos->FieldByName(u"VALOR_FATURAR"_s).AsCurrency();
        });
        TNotaDebitoPersonalizadaData dados(copia);
        EXPECT_EQ(dados.TextoServicosProdutosRelacionados(),
                  u"Pela presente, iremos faturar os produtos e/ou serviços abaixo relacionados:"_s);
        copia.cdsVendasProdutos->FilterByKeyList({copia.VP_VENDAS_PRODUTOS_ID->AsString()});
        EXPECT_EQ(dados.TextoServicosProdutosRelacionados(),
                  u"Pela presente, iremos faturar o produto ou serviço abaixo relacionado:"_s);
    });
    nota.Imprimir();
    produtos.sort();
    EXPECT_EQ(produtos, (QStringList{u"DH"_s, u"PA"_s}));
    EXPECT_TRUE(valores.contains(Currency::fromUnits(1200)));
    EXPECT_TRUE(valores.contains(Currency::fromUnits(500)));
    EXPECT_EQ(nota.Produtos().size(), 2);
    EXPECT_FALSE(venda->v().cdsVendas->ChangeCount() > 0);
}

TEST_F(NotaDebitoServidor, SemPagamentoFaturarRecusa)
{
    try {
        TBaseNotaDebito::Imprimir(idDemo("docvenda"), [](TDmBaseVendaClient&) { ADD_FAILURE(); });
        FAIL() << "no error";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Nenhum produto a faturar encontrado."_s);
    }
}

// The fixed-width text of the air line: the chosen pieces, the passenger table with all five
// value columns (cost centre 20 wide) and the segments; nothing ticked prints only fixed fields.
TEST_F(NotaDebitoServidor, TextoDetalhes)
{
    GetParamManager().SetParamValue(u"CamposNotaDebitoPersonalizada"_s,
                                    u"Destino;Passageiros;TotalTaxas;TaxaDURAV;DescontoTaxaDURAV;ValorTotal;Trechos;"
                                    "ServicosInclusos;Observacoes;TipoAcomodacao"_s);
    QString pa, dh, vazio;
    TBaseNotaDebito::Imprimir(venda->v().ID->AsString(), [&](TDmBaseVendaClient& copia) {
        TNotaDebitoPersonalizadaData dados(copia);
        TQueryDataSet& p = *copia.cdsVendasProdutos;
        ASSERT_TRUE(p.Locate(u"TIPO"_s, u"PA"_s));
        pa = dados.TextoDetalhesNotaDebido();
        EXPECT_EQ(dados.TamanhoCampoCentroCustoPax(), 20);
        ASSERT_TRUE(p.Locate(u"TIPO"_s, u"DH"_s));
        dh = dados.TextoDetalhesNotaDebido();
        GetParamManager().SetParamValue(u"CamposNotaDebitoPersonalizada"_s, QString());
        TNotaDebitoPersonalizadaData nada(copia);
        vazio = nada.TextoDetalhesNotaDebido();
    });
    // The air line's destination comes first, a piece of its own.
    QStringList l = pa.split(u'\n');
    ASSERT_GE(l.size(), 10);
    EXPECT_EQ(l[0].trimmed(), u"Destino: Nacional"_s);
    EXPECT_EQ(l[1], u""_s);
    l = l.mid(2);
    const QString cabecalho = u"Passageiro"_s.leftJustified(51) + u"Documento"_s.leftJustified(31) +
                              u"Centro de Custo"_s.leftJustified(20) + u"       Valor Total Taxas Taxa DU/RAV Desc DU/RAV"_s +
                              u"  Valor Total"_s;
    EXPECT_EQ(l[0], cabecalho);
    EXPECT_EQ(l[0].size(), 163);
    EXPECT_EQ(l[1], u"Beatriz Lemos Andrade"_s.leftJustified(102) + u"   R$ 945,00    R$ 45,00     R$ 0,00     R$ 0,00"_s +
                        u"    R$ 945,00"_s);
    EXPECT_EQ(l[3], u""_s);
    EXPECT_EQ(l[4], u"Cia  Voo         Classe  Origem                                          Saída                 "
                    "Destino                                         Chegada             "_s);
    const QRegularExpression trecho(u"^ACL  3301        Y       GRU {45}[a-zá]{3} \\d\\d/\\d\\d/\\d{4} 08:15 +SSA "_s);
    EXPECT_TRUE(trecho.match(l[5]).hasMatch()) << l[5].toStdString();

    EXPECT_TRUE(dh.startsWith(u"Tipo de Acomodação: Suíte Vista Mar        \n\n"_s)) << dh.toStdString();
    EXPECT_TRUE(dh.contains(u"\nServiços Inclusos: Café da manhã incluso\n"_s));
    EXPECT_TRUE(dh.contains(u"\nObservações:       Check-in a partir das 14h\n"_s));
    EXPECT_EQ(vazio, QString());
}

// Without the tax columns the passenger's value takes the taxes, and the cost centre widens.
TEST_F(NotaDebitoServidor, TaxasNoValorDoCliente)
{
    GetParamManager().SetParamValue(u"CamposNotaDebitoPersonalizada"_s, u"Passageiros"_s);
    TBaseNotaDebito::Imprimir(venda->v().ID->AsString(), [&](TDmBaseVendaClient& copia) {
        ASSERT_TRUE(copia.cdsVendasProdutos->Locate(u"TIPO"_s, u"PA"_s));
        TNotaDebitoPersonalizadaData dados(copia);
        const QStringList l = dados.TextoDetalhesNotaDebido().split(u'\n');
        EXPECT_EQ(dados.TamanhoCampoCentroCustoPax(), 163 - 12 - 82);
        ASSERT_GE(l.size(), 2);
        EXPECT_EQ(l[0], u"Passageiro"_s.leftJustified(51) + u"Documento"_s.leftJustified(31) +
                            u"Centro de Custo"_s.leftJustified(69) + u"       Valor"_s);
        EXPECT_EQ(l[1], u"Beatriz Lemos Andrade"_s.leftJustified(151) + u"   R$ 990,00"_s);
        // The line's taxes fold into its value the same way.
        EXPECT_EQ(dados.TaxasProduto(), copia.cdsVendasProdutos->FieldByName(u"TOTAL_TAXAS"_s).AsCurrency() +
                                            copia.cdsVendasProdutos->FieldByName(u"TAXA_SERVICO"_s).AsCurrency() +
                                            copia.cdsVendasProdutos->FieldByName(u"TAXA_DU"_s).AsCurrency() +
                                            copia.cdsVendasProdutos->FieldByName(u"TAXA_RAV"_s).AsCurrency());
    });
}

// The debit note through the print bundle: the field choice asked first, one preview named after
// the note, its PDF/A with every font embedded and the texts in order. Cancelling the choice
// prints nothing.
TEST_F(NotaDebitoServidor, NotaDebitoNoPdf)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() || QStandardPaths::findExecutable(u"pdffonts"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir pasta;
    saida->arquivoPDF = pasta.filePath(u"nota.pdf"_s);
    TFormNotaDebitoReportSelecao::OnExecutar = [](TFormNotaDebitoReportSelecao&) { return int(QDialog::Rejected); };
    TVendaImpressao::Imprimir(venda->v(), TTipoImpressao::tiNotaDebito);
    EXPECT_EQ(saida->vezes, 0);

    TFormNotaDebitoReportSelecao::OnExecutar = [](TFormNotaDebitoReportSelecao& f) {
        return f.ActionOKExecute() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    TVendaImpressao::Imprimir(venda->v(), TTipoImpressao::tiNotaDebito);
    ASSERT_EQ(saida->vezes, 1);
    EXPECT_EQ(saida->nome, u"Nota de Débito - Venda 123"_s);
    // Kept for a look when asked.
    if (const QString copias = qEnvironmentVariable("ZINVO_PASTA_DOCUMENTOS"); !copias.isEmpty()) {
        QFile::remove(copias + u"/NotaDebito.pdf"_s);
        QFile::copy(saida->arquivoPDF, copias + u"/NotaDebito.pdf"_s);
    }
    const QString texto = pdfParaTexto(saida->arquivoPDF);
    esperarEmOrdem(texto, {u"Nota de Débito - Venda Nº 123"_s, u"Beatriz Lemos Andrade"_s,
                           u"Pela presente, iremos faturar os produtos e/ou serviços abaixo relacionados:"_s,
                           u"LOC98A"_s, u"Passageiro"_s, u"Café da manhã incluso"_s, u"Totais"_s});
    QProcess fontes;
    fontes.start(u"pdffonts"_s, {saida->arquivoPDF});
    ASSERT_TRUE(fontes.waitForFinished(30000));
    const QStringList linhas = QString::fromUtf8(fontes.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(linhas.size(), 2);
    for (const QString& l : linhas.mid(2))
        EXPECT_TRUE(l.contains(u" yes "_s)) << l.toStdString();
    QFile pdf(saida->arquivoPDF);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().contains("pdfaid:part"));
    // Every field was ticked the first time (empty setting) and is stored now.
    EXPECT_FALSE(GetParamManager().GetParamValue(u"CamposNotaDebitoPersonalizada"_s).toString().isEmpty());
}

namespace {

void marcar(TFormVendaImpresssoMultipla& f, const QStringList& textos)
{
    for (QCheckBox* c : f.Itens())
        for (const QString& t : textos)
            if (c->text().startsWith(t))
                c->setChecked(true);
}

} // namespace

// A receipt and the voucher ticked: one preview, the receipt's pages first, named after the sale;
// the receipt is marked printed on the server before the preview, even though nothing printed.
TEST_F(VendaImpressaoServidor, ReciboEVoucherNumaVisualizacao)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    const auto reabrir = qScopeGuard(
        [] { executarDemo("UPDATE vendas SET recibo_impresso = '0' WHERE id = md5('docvenda')::uuid::text"); });
    QTemporaryDir pasta;
    saida->arquivoPDF = pasta.filePath(u"documentos.pdf"_s);
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla& f) {
        marcar(f, {u"Voucher"_s, u"Recibo - Pagante: Beatriz"_s});
        return int(QDialog::Accepted);
    };
    TVendaImpressao::Imprimir(t->v(), TTipoImpressao::tiTodas);
    ASSERT_EQ(saida->vezes, 1);
    EXPECT_EQ(saida->nome, u"Documentos - Venda Nº 98001"_s);
    EXPECT_GE(saida->paginas, 2);
    esperarEmOrdem(pdfParaTexto(saida->arquivoPDF), {u"Recibo"_s, u"Beatriz Lemos Andrade"_s, u"Voucher - Venda Nº 98001"_s});
    EXPECT_EQ(valorDemo("SELECT recibo_impresso FROM vendas WHERE id = md5('docvenda')::uuid::text"), u"1"_s);
}

// Nothing ticked shows nothing; a voucher of a sale whose only lodging line is cancelled is
// refused and nothing is shown, not even the documents prepared before it.
TEST_F(NotaDebitoServidor, NadaMarcadoEVoucherIndisponivel)
{
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla&) { return int(QDialog::Accepted); };
    TVendaImpressao::Imprimir(venda->v(), TTipoImpressao::tiTodas);
    EXPECT_EQ(saida->vezes, 0);

    // Every line but the cancelled lodging deleted; put back afterwards.
    const auto restaurar = qScopeGuard([] {
        executarDemo("UPDATE vendas_produtos n SET status = o.status FROM vendas_produtos o "
                     "WHERE n.vendas_produtos_id = md5('nd-' || o.vendas_produtos_id)::uuid::text");
    });
    executarDemo("UPDATE vendas_produtos SET status = 2 WHERE vendas_id = md5('notadebito')::uuid::text "
                 "AND documento <> 'RES-4472'");
    TVendaTeste so;
    ASSERT_TRUE(so.v().AbrirVenda(idDemo("notadebito")));
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla& f) {
        marcar(f, {u"Venda Detalhada"_s, u"Voucher"_s});
        return int(QDialog::Accepted);
    };
    try {
        TVendaImpressao::Imprimir(so.v(), TTipoImpressao::tiTodas);
        ADD_FAILURE() << "no error";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Voucher não disponível para estes produtos."_s);
    }
    EXPECT_EQ(saida->vezes, 0);
}

// Receipts for one of two payers: two items; ticking the second gives that payer. Bank slips on
// a sale without any open: the dialog opens empty and prints nothing.
TEST_F(VendaImpressaoServidor, ReciboDeDoisPagantesEBoletoSemEntradas)
{
    QStringList textos;
    TFormVendaImpresssoMultipla::OnExecutar = [&](TFormVendaImpresssoMultipla& f) {
        for (QCheckBox* c : f.Itens())
            textos << c->text();
        if (!f.Itens().isEmpty())
            f.Itens().last()->setChecked(true);
        return int(QDialog::Accepted);
    };
    const auto recibos = TFormVendaImpresssoMultipla::CarregarImpressoes(t->v(), TTipoImpressao::tiRecibo);
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[0].startsWith(u"Recibo - Pagante: "_s));
    ASSERT_EQ(recibos.size(), 1u);
    EXPECT_EQ(recibos[0].Tipo, TTipoImpressao::tiRecibo);
    EXPECT_EQ(recibos[0].PaganteID, t->v().Pagantes().back().ID);

    textos.clear();
    EXPECT_TRUE(TFormVendaImpresssoMultipla::CarregarImpressoes(t->v(), TTipoImpressao::tiBoleto).empty());
    EXPECT_TRUE(textos.isEmpty());
}

// The bundle mailed to the payer: "Documentos - Venda Nº 98001.pdf" attached, the subject the
// bundle's name, the origin of the print; the file is gone after the form closed.
TEST_F(VendaImpressaoServidor, EmailDoPacoteAoPagante)
{
    const auto reabrir = qScopeGuard(
        [] { executarDemo("UPDATE vendas SET recibo_impresso = '0' WHERE id = md5('docvenda')::uuid::text"); });
    TVendaImpressao impressao(t->v(), TTipoImpressao::tiTodas);
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla& f) {
        marcar(f, {u"Venda Detalhada"_s});
        return int(QDialog::Accepted);
    };
    impressao.ImprimirDocumentos();
    ASSERT_EQ(saida->vezes, 1);
    EXPECT_EQ(impressao.NomeDocumento(), u"Documentos - Venda Nº 98001"_s);

    QString assunto, anexo, destinatario;
    bool existia = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFormEnviarEmail*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no compose form";
            return;
        }
        assunto = form->Assunto();
        anexo = form->Anexos().value(0);
        existia = QFileInfo::exists(anexo);
        destinatario = form->QuantidadeDestinatarios() > 0 ? form->EmailDestinatario(0) : QString();
        static_cast<QDialog*>(form)->reject();
    });
    impressao.EnviarEmail();
    EXPECT_EQ(assunto, u"Documentos - Venda Nº 98001"_s);
    EXPECT_EQ(QFileInfo(anexo).fileName(), u"Documentos - Venda Nº 98001.pdf"_s);
    EXPECT_TRUE(existia);
    EXPECT_FALSE(QFileInfo::exists(anexo));
    EXPECT_EQ(destinatario, u"beatriz.andrade@example.com"_s);
}

// The Lei Kandir summary of the lines to invoice and the retentions' total with the ISS.
TEST_F(NotaDebitoServidor, ResumoLeiKandir)
{
    const auto restaurar = qScopeGuard([] {
        executarDemo("UPDATE vendas_produtos SET retencao_sobre_valor = 0, retencao_sobre_tx_embarque = 0, "
                     "retencao_iss = 0 WHERE vendas_id = md5('notadebito')::uuid::text");
    });
    executarDemo("UPDATE vendas_produtos SET retencao_sobre_valor = 18, retencao_sobre_tx_embarque = 4.5, "
                 "retencao_iss = 10 WHERE vendas_produtos_id = md5('nd-' || md5('docvenda-PA')::uuid::text)::uuid::text");
    TBaseNotaDebito::Imprimir(venda->v().ID->AsString(), [&](TDmBaseVendaClient& copia) {
        TNotaDebitoPersonalizadaData dados(copia);
        EXPECT_EQ(dados.TextoLeiKandir(),
                  u"  Valor Produto  Taxa de Embarque      Taxa DU/RAV  Taxa de Serviço   Retenção Total\n"
                  "       R$ 18,00           R$ 4,50          R$ 0,00          R$ 0,00         R$ 22,50"_s);
        // The sale's ISS is the sum of its lines'.
        EXPECT_EQ(dados.RetencaoISS(), Currency::fromUnits(10));
        EXPECT_EQ(dados.TotalRetencoes(), Currency::fromCents(3250));
    });
}

// The field choice: ticked labels stored as their ids in list order; nothing ticked stores an
// empty choice, which ticks every field the next time; Cancel keeps what was stored.
TEST_F(NotaDebitoServidor, EscolhaDosCampos)
{
    const auto campos = [] { return GetParamManager().GetParamValue(u"CamposNotaDebitoPersonalizada"_s).toString(); };
    const auto marcados = [](TFormNotaDebitoReportSelecao& f) {
        QStringList r;
        for (int i = 0; i < f.ListBox()->count(); ++i)
            if (f.ListBox()->item(i)->checkState() == Qt::Checked)
                r << f.ListBox()->item(i)->text();
        return r;
    };
    {
        TFormNotaDebitoReportSelecao f;
        EXPECT_EQ(f.windowTitle(), u"Impressão Nota de Débito"_s);
        // The fixed fields are not offered; every other one is ticked while nothing is stored.
        EXPECT_EQ(marcados(f).size(), f.ListBox()->count());
        for (int i = 0; i < f.ListBox()->count(); ++i)
            EXPECT_NE(f.ListBox()->item(i)->text(), u"Valor"_s);
        for (int i = 0; i < f.ListBox()->count(); ++i) {
            const QString t = f.ListBox()->item(i)->text();
            f.ListBox()->item(i)->setCheckState(t == u"Trechos"_s || t == u"Passageiros"_s ? Qt::Checked : Qt::Unchecked);
        }
        ASSERT_TRUE(f.ActionOKExecute());
    }
    EXPECT_EQ(campos(), u"Passageiros;Trechos"_s);
    {
        TFormNotaDebitoReportSelecao f;
        EXPECT_EQ(marcados(f), (QStringList{u"Passageiros"_s, u"Trechos"_s}));
        for (int i = 0; i < f.ListBox()->count(); ++i)
            f.ListBox()->item(i)->setCheckState(Qt::Unchecked);
        f.ActionCancelarExecute();
    }
    EXPECT_EQ(campos(), u"Passageiros;Trechos"_s);
    {
        TFormNotaDebitoReportSelecao f;
        for (int i = 0; i < f.ListBox()->count(); ++i)
            f.ListBox()->item(i)->setCheckState(Qt::Unchecked);
        ASSERT_TRUE(f.ActionOKExecute());
    }
    EXPECT_EQ(campos(), QString());
    TFormNotaDebitoReportSelecao f;
    EXPECT_EQ(marcados(f).size(), f.ListBox()->count());
}

// The bank slips of billing as this print sees them: the entries and the kind it was given, and
// one small prepared page per call.
class TCobrancaBoleto : public QObject, public ICobrancaBoletoFinanceiro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCobrancaBoleto(QObject* owner) : QObject(owner) {}
    void Configurar(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo) override
    {
        entradas = Financeiro.cdsFinanceiro->RecordCount();
        tipos << Tipo;
    }
    bool GerarBoletos(const QStringList& KeyList) override
    {
        ids = KeyList;
        return true;
    }
    void Visualizar() override {}
    void Preparar(const std::function<void(TRelatorio*)>& Adicionar) override
    {
        TRelatorio r;
        r.Nome = tipos.last() == TTipoImpressaoCobranca::ticCarne ? u"Carnê"_s : u"Boleto"_s;
        r.Preparado().Paginas().emplace_back();
        Adicionar(&r);
    }
    static inline int entradas = 0;
    static inline QStringList ids;
    static inline QList<TTipoImpressaoCobranca> tipos;
};

// Bank slips and booklet of the sale's open slip entries, from billing's class found by name:
// the entries with a slip number, each kind once, their pages in the bundle.
TEST_F(NotaDebitoServidor, BoletoECarneDaCobranca)
{
    const auto restaurar = qScopeGuard([] {
        executarDemo("UPDATE financeiro SET boleto_numero = NULL WHERE financeiro_id = md5('nd-fin-1')::uuid::text");
    });
    executarDemo("UPDATE financeiro SET boleto_numero = '00190000090' WHERE financeiro_id = md5('nd-fin-1')::uuid::text");
    TVendaTeste so;
    ASSERT_TRUE(so.v().AbrirVenda(idDemo("notadebito")));
    so.v().AtualizarFinanceiroCliente();
    if (!TAppRegistry::Instance().FindClassByName(u"TCobrancaBoleto"_s))
        TAppRegistry::Instance().AddClass<TCobrancaBoleto>();
    TCobrancaBoleto::tipos.clear();
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla& f) {
        marcar(f, {u"Boleto"_s, u"Carnê"_s});
        return int(QDialog::Accepted);
    };
    TVendaImpressao::Imprimir(so.v(), TTipoImpressao::tiTodas);
    EXPECT_EQ(TCobrancaBoleto::ids, QStringList{idDemo("nd-fin-1")});
    EXPECT_EQ(TCobrancaBoleto::entradas, 1);
    EXPECT_EQ(TCobrancaBoleto::tipos,
              (QList<TTipoImpressaoCobranca>{TTipoImpressaoCobranca::ticBoleto, TTipoImpressaoCobranca::ticCarne}));
    ASSERT_EQ(saida->vezes, 1);
    EXPECT_EQ(saida->paginas, 2);
}

#include "VendaImpressao_test.moc"

// What the debit note shows of the retentions follows a real Lei Kandir retention (the payer's
// rule for the air product, from a supplier that gives it back; the ISS line only when the rule
// retains ISS), and the company's instructions close it, as its settings store them.
TEST_F(NotaDebitoServidor, RetencoesVisiveisEInstrucoesNoPdf)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    registrarCompartilhados({&TDmPessoaProdutoImpostoClient::staticMetaObject});
    TParamManager& params = GetParamManager();
    const QString nome = QString::fromLatin1(TDmNotaDebitoPersonalizadaReport::ParamInstrucoesNotaDebito);
    ASSERT_TRUE(params.HasParam(nome)) << "the instructions are a company setting kept by the server";
    const QString empresa = venda->v().EMPRESA_ID->AsString();
    TParamItem& instrucoes = params.ParamByName(nome);
    const QString antes = instrucoes.BlobAsStringByCompany(empresa);
    const auto regras = [] {
        TDmPessoaProdutoImpostoClient* r = GetLookup().Obter<TDmPessoaProdutoImpostoClient>();
        r->cds->Close();
        r->OpenLookups();
    };
    const auto restaurar = qScopeGuard([&] {
        instrucoes.SetBlobAsStringByCompany(empresa, antes);
        executarDemo("DELETE FROM pessoa_produto_imposto WHERE pessoa_produto_imposto_id = "
                     "md5('nd-regra-lei-kandir')::uuid::text; UPDATE vendas_produtos SET retencao_sobre_valor = 0, "
                     "retencao_sobre_tx_embarque = 0, retencao_iss = 0 WHERE vendas_id = md5('notadebito')::uuid::text");
        regras();
    });
    instrucoes.SetBlobAsStringByCompany(empresa, u"Depósito no Banco do Brasil, agência 1234-5."_s);
    TFormNotaDebitoReportSelecao::OnExecutar = [](TFormNotaDebitoReportSelecao& f) {
        return f.ActionOKExecute() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    struct Caso
    {
        const char* regra; // reter_iss of the payer's rule; null: no rule
        const char* iss;   // the line's ISS, as the rule computed it
        QStringList visiveis, ocultos;
    };
    const Caso casos[] = {
        {"true", "10",
         {u"Retenções Total Retenções: 32,50"_s, u"Retenção ISS: 10,00"_s, u"Retenções Lei Kandir"_s,
          u"Valor Produto Taxa de Embarque Taxa DU/RAV Taxa de Serviço Retenção Total"_s,
          u"R$ 18,00 R$ 4,50 R$ 0,00 R$ 0,00 R$ 22,50"_s},
         {}},
        {"false", "0", {u"Retenções Total Retenções: 22,50"_s, u"Retenções Lei Kandir"_s}, {u"Retenção ISS"_s}},
        // The amounts left on the line retain nothing without the rule.
        {nullptr, "10", {}, {u"Retenções"_s, u"Retenção ISS"_s, u"Lei Kandir"_s}},
    };
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.regra ? c.regra : "sem regra");
        executarDemo("DELETE FROM pessoa_produto_imposto WHERE pessoa_produto_imposto_id = "
                     "md5('nd-regra-lei-kandir')::uuid::text");
        if (c.regra)
            executarDemo("INSERT INTO pessoa_produto_imposto (pessoa_produto_imposto_id, pessoa_id, produto_id, "
                         "ir_valor_nacional, csll_valor_nacional, cofins_valor_nacional, pis_valor_nacional, "
                         "percentual_valor_nacional, reter_iss) VALUES (md5('nd-regra-lei-kandir')::uuid::text, "
                         "md5('docvenda-beatriz')::uuid::text, '39476d8f-d375-4daa-94ea-4136da2be63a', 1.5, 1, 3, "
                         "0.65, 100, " + QByteArray(c.regra) + ")");
        executarDemo("UPDATE vendas_produtos SET retencao_sobre_valor = 18, retencao_sobre_tx_embarque = 4.5, "
                     "retencao_iss = " + QByteArray(c.iss) +
                     " WHERE vendas_produtos_id = md5('nd-' || md5('docvenda-PA')::uuid::text)::uuid::text");
        regras();
        saida->arquivoPDF = pasta.filePath(u"nota.pdf"_s);
        const int vezes = saida->vezes;
        TVendaImpressao::Imprimir(venda->v(), TTipoImpressao::tiNotaDebito);
        ASSERT_EQ(saida->vezes, vezes + 1);
        // Spaces of the fixed-width summary folded: pdftotext keeps them as they fall.
        const QString texto = pdfParaTexto(saida->arquivoPDF).replace(QRegularExpression(u" +"_s), u" "_s);
        SCOPED_TRACE(texto.toStdString());
        QStringList esperadas = c.visiveis;
        esperadas << u"Depósito no Banco do Brasil, agência 1234-5."_s;
        esperarEmOrdem(texto, esperadas);
        for (const QString& fora : c.ocultos)
            EXPECT_FALSE(texto.contains(fora)) << fora.toStdString();
    }
}

// The bundle mailed through the company's SMTP server (the test peer on loopback): the payer gets
// one message with the bundle as "Documentos - Venda Nº 98001.pdf", and the file written for it
// is gone afterwards.
TEST_F(VendaImpressaoServidor, EmailDoPacoteEnviadoPeloSMTP)
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(TSMTPUtils::ParamHost))
        GTEST_SKIP() << "the SMTP settings are kept by the server";
    TParSMTP par;
    ASSERT_TRUE(par.Pronto()) << "python3-aiosmtpd is needed for the SMTP peer";
    std::vector<std::pair<QString, QVariant>> antes;
    for (const QString& n : {TSMTPUtils::ParamHostUsuario, TSMTPUtils::ParamUsuarioUsuario, TSMTPUtils::ParamAut,
                             TSMTPUtils::ParamSSL, TSMTPUtils::ParamAutUsuario, TSMTPUtils::ParamSSLUsuario,
                             TSMTPUtils::ParamHost, TSMTPUtils::ParamPorta, TSMTPUtils::ParamRemetenteUsuario,
                             TSMTPUtils::ParamRemetenteNomeUsuario})
        antes.emplace_back(n, p.GetParamValue(n));
    const auto restaurar = qScopeGuard([&] {
        for (const auto& [n, v] : antes)
            p.SetParamValue(n, v);
        TDialogoMensagem::SetRespostaAutomatica({});
        executarDemo("UPDATE vendas SET recibo_impresso = '0' WHERE id = md5('docvenda')::uuid::text");
    });
    // The company's server on loopback, without login or TLS; no personal server.
    for (const QString& n : {TSMTPUtils::ParamHostUsuario, TSMTPUtils::ParamUsuarioUsuario})
        p.SetParamValue(n, QString());
    for (const QString& n : {TSMTPUtils::ParamAut, TSMTPUtils::ParamSSL, TSMTPUtils::ParamAutUsuario,
                             TSMTPUtils::ParamSSLUsuario})
        p.SetParamValue(n, false);
    p.SetParamValue(TSMTPUtils::ParamHost, u"127.0.0.1"_s);
    p.SetParamValue(TSMTPUtils::ParamPorta, par.Porta());
    p.SetParamValue(TSMTPUtils::ParamRemetenteUsuario, u"ana@agencia.com.br"_s);
    p.SetParamValue(TSMTPUtils::ParamRemetenteNomeUsuario, u"Ana Freitas"_s);
    TDialogoMensagem::SetRespostaAutomatica([](TDialogoMensagem&) { return mrYes; });

    TVendaImpressao impressao(t->v(), TTipoImpressao::tiTodas);
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla& f) {
        marcar(f, {u"Venda"_s, u"Voucher"_s});
        return int(QDialog::Accepted);
    };
    impressao.ImprimirDocumentos();
    ASSERT_EQ(saida->vezes, 1);
    QString anexo;
    const auto configurar = impressao.MailExport().OnConfigurarEmail;
    impressao.MailExport().OnConfigurarEmail = [&](TFormEnviarEmail& form) {
        configurar(form);
        anexo = form.Anexos().value(0);
        QTimer::singleShot(0, &form, [&form] { form.Enviar(); });
    };
    impressao.EnviarEmail();
    EXPECT_EQ(QFileInfo(anexo).fileName(), u"Documentos - Venda Nº 98001.pdf"_s);
    EXPECT_FALSE(QFileInfo::exists(anexo));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(anexo).absolutePath()));

    const auto recebidas = par.Recebidas();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_TRUE(recebidas[0].Para().contains(u"beatriz.andrade@example.com"_s)) << recebidas[0].Para().join(u',').toStdString();
    const QByteArray m = recebidas[0].Conteudo;
    EXPECT_TRUE(m.contains("Content-Type: application/pdf")) << m.left(3000).toStdString();
    const QByteArray assunto = "Subject: =?UTF-8?B?" + u"Documentos - Venda Nº 98001"_s.toUtf8().toBase64() + "?=";
    const QByteArray nomeArquivo = "filename=\"" + u"Documentos - Venda Nº 98001.pdf"_s.toUtf8() + '"';
    EXPECT_TRUE(m.contains(assunto))
        << m.left(1500).toStdString();
    EXPECT_TRUE(m.contains(nomeArquivo));
    // The attachment is the bundle in its print order: the voucher, the sale, the detailed sale.
    const qsizetype parte = m.indexOf("Content-Type: application/pdf");
    ASSERT_GE(parte, 0);
    const qsizetype inicio = m.indexOf("\r\n\r\n", parte);
    const qsizetype fim = m.indexOf("\r\n--", inicio);
    ASSERT_TRUE(inicio > 0 && fim > inicio);
    const QByteArray pdf = QByteArray::fromBase64(m.mid(inicio, fim - inicio));
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(u"recebido.pdf"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(pdf);
    arquivo.close();
    if (!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        esperarEmOrdem(pdfParaTexto(arquivo.fileName()),
                       {u"Voucher - Venda Nº 98001 Hospedagem"_s, u"Venda Nº 98001 Emissão"_s, u"Valor: 7.350,00"_s,
                        u"Venda Nº 98001 Emissão"_s, u"Taxa cartão DU: -7,50"_s});
}
