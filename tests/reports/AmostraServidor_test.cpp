/*
 * Runs the sales report on the demo server's rows and checks its ways out: PDF export, printing,
 * the preview with its text, HTML and JPEG files, and a run while a user layout is stored in the
 * remote parameters. The fixture loads the sales with their items and lends both datasets to the
 * report module. The PDF tests turn the file back into text and look for one list of expected
 * lines in reading order, so a change in the demo data or the layout has to be matched in that
 * list.
 */
#include "LoggedInServerTest.h"
#include "TextoPdf.h"
#include "VendasPorVendedorReport.h"

#include "data/DataSetParams.h"
#include "data/ParamDataClient.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "reports/ui/FormPreviewRelatorio.h"
#include "reports/ui/SaidaRelatorioTela.h"
#include "shell/ApplyClientDataSet.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QBuffer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TVendasServidor : public TQueryDataSet
{
public:
    TVendasServidor()
    {
        setName(u"vendas"_s);
        setProviderName(u"dspRelatorioVenda"_s);
        setPKField(CreateField(u"VENDA_ID"_s, TFieldType::ftInteger));
        CreateField(u"NUMERO"_s, TFieldType::ftInteger);
        CreateField(u"VENDEDOR"_s, TFieldType::ftString, 60);
        CreateField(u"CLIENTE"_s, TFieldType::ftString, 60);
        CreateField(u"DATA_VENDA"_s, TFieldType::ftDate);
        CreateField(u"VALOR"_s, TFieldType::ftBCD);
    }
};

class TItensServidor : public TQueryDataSet
{
public:
    TItensServidor()
    {
        setName(u"itens"_s);
        setProviderName(u"dspRelatorioVendaItem"_s);
        setPKField(CreateField(u"ITEM_ID"_s, TFieldType::ftInteger));
        // Carried beside the item's own key, so that an item can be tied to its sale.
        CreateField(u"VENDA_ID"_s, TFieldType::ftInteger);
        CreateField(u"PRODUTO"_s, TFieldType::ftString, 60);
        CreateField(u"VALOR"_s, TFieldType::ftBCD);
    }
};

// The lines of the sample report, in reading order.
const QStringList linhasEsperadas = {
    u"Vendas por vendedor"_s, u"Período: Março de 2026"_s, u"Vendedor: Ana Lima"_s,
    u"Venda 1001 - Marta Rocha 1.850,00"_s, u"Aéreo GRU-SSA 1.200,00"_s, u"Hotel 3 diárias 650,00"_s,
    u"Venda 1004 - Otávio Nunes 420,50"_s, u"Seguro viagem 420,50"_s, u"Total de Ana Lima: 2.270,50"_s,
    u"Vendedor: Bruno Costa"_s, u"Venda 1002 - Pedro Alves 3.200,00"_s, u"Pacote Gramado 3.200,00"_s,
    u"Venda 1005 - Júlia Pires 980,00"_s, u"Aéreo CGH-SDU 980,00"_s, u"Total de Bruno Costa: 4.180,00"_s,
    u"Página 1 de 2"_s, u"Vendas por vendedor"_s, u"Período: Março de 2026"_s, u"Vendedor: Carla Dias"_s,
    u"Venda 1003 - Renato Souza 12.500,75"_s, u"Cruzeiro 7 noites 9.800,75"_s, u"Traslado 2.700,00"_s,
    u"Total de Carla Dias: 12.500,75"_s, u"Total geral: 18.951,25 em 5 vendas"_s, u"Página 2 de 2"_s,
};

class AmostraServidor : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        // A machine without the tool skips the tests instead of failing them. This is settled
        // before the datasets are opened.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // The items are attached before the sales are opened, and then fetched for all the sales
        // at once, not just for the current one.
        vendas.AddDetail(&itens);
        vendas.Open();
        vendas.FetchAllDetails(true);
        // The expected lines are written for exactly these five sales: 2.270,50 + 4.180,00 +
        // 12.500,75 make the 18.951,25 of the grand total.
        ASSERT_EQ(vendas.RecordCount(), 5);
        modulo.reset(TCustomDM::Criar<TDmVendasPorVendedorReport>());
        modulo->Vendas = &vendas;
        modulo->Itens = &itens;
    }

    // The module keeps plain pointers to both datasets. Declared after them, it is destroyed
    // first, while they still exist.
    TVendasServidor vendas;
    TItensServidor itens;
    std::unique_ptr<TDmVendasPorVendedorReport> modulo;
    QTemporaryDir pasta;
};

TEST_F(AmostraServidor, RendersToPdfWithTheLinesInOrder)
{
    const QString arquivo = pasta.filePath(u"vendas.pdf"_s);
    modulo->ExportarPDF(arquivo);
    esperarEmOrdem(pdfParaTexto(arquivo), linhasEsperadas);

    QProcess info;
    info.start(u"pdfinfo"_s, {arquivo});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString saida = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(saida.contains(QRegularExpression(u"Pages:\\s+2\n"_s))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QRegularExpression(u"Title:\\s+Vendas por vendedor\n"_s))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QRegularExpression(u"Page size:.*\\(A4\\)"_s))) << saida.toStdString();
    QProcess fontes;
    fontes.start(u"pdffonts"_s, {arquivo});
    ASSERT_TRUE(fontes.waitForFinished(30000));
    const QStringList linhasFontes = QString::fromUtf8(fontes.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines of pdffonts are its heading and the rule under it, so more than two
    // means that at least one font is listed. The loop skips those two.
    ASSERT_GT(linhasFontes.size(), 2);
    for (const QString& l : linhasFontes.mid(2))
        EXPECT_TRUE(l.contains(u" yes "_s)) << "font not embedded: " << l.toStdString();
}

TEST_F(AmostraServidor, PrintsToAPdfFilePrinter)
{
    // ImprimirEm takes pages already prepared, so the report has to be prepared before it is
    // printed.
    modulo->Preparar();
    const QString arquivo = pasta.filePath(u"impressora.pdf"_s);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);
    TSaidaRelatorioTela::ImprimirEm(impressora, modulo->Report().Preparado());
    esperarEmOrdem(pdfParaTexto(arquivo), linhasEsperadas);
    // A page range prints only those pages.
    const QString segunda = pasta.filePath(u"pagina2.pdf"_s);
    impressora.setOutputFileName(segunda);
    // The range counts pages from 1, while Pagina() of the prepared report counts from 0. Ana Lima
    // appears only on the first page, so her absence shows that it was left out.
    TSaidaRelatorioTela::ImprimirEm(impressora, modulo->Report().Preparado(), 2, 2);
    const QString texto = pdfParaTexto(segunda);
    EXPECT_TRUE(texto.contains(u"Página 2 de 2"_s));
    EXPECT_FALSE(texto.contains(u"Ana Lima"_s));
}

TEST_F(AmostraServidor, ShowsInThePreviewOffscreen)
{
    TSaidaRelatorioTela::Instalar();
    // Its destructor takes the screen output away again on every way out of the test, also when an
    // assertion returns early, so the next test does not inherit it.
    struct TDesinstalar
    {
        ~TDesinstalar() { TSaidaRelatorio::Instalar(nullptr); }
    } desinstalar;
    bool visto = false;
    // Visualizar blocks while the preview is open, so the checks run from a timer started before
    // it. The function sets itself again every 20 ms until the preview is the active modal window.
    // It is captured by reference and has to live until Visualizar returns.
    std::function<void()> inspecionar = [&] {
        auto* p = qobject_cast<TFormPreviewRelatorio*>(QApplication::activeModalWidget());
        if (!p) {
            QTimer::singleShot(20, inspecionar);
            return;
        }
        visto = true;
        EXPECT_EQ(p->Paginas(), 2);
        EXPECT_EQ(p->Pagina(), 0);
        EXPECT_EQ(p->TextoStatus(), u"Página 1 de 2"_s);
        EXPECT_FALSE(p->grab().isNull());
        // The search ignores case and moves the preview to the page of the match: index 1, shown
        // to the user as page 2.
        EXPECT_TRUE(p->Localizar(u"carla dias"_s));
        EXPECT_EQ(p->Pagina(), 1);
        EXPECT_EQ(p->TextoStatus(), u"Página 2 de 2"_s);
        EXPECT_FALSE(p->Localizar(u"Não existe"_s));
        p->setZoom(2);
        EXPECT_DOUBLE_EQ(p->Zoom(), 2);
        // The exports of the preview.
        p->ExportarTexto(pasta.filePath(u"Anexo.txt"_s));
        p->ExportarHTML(pasta.filePath(u"Anexo.html"_s));
        EXPECT_EQ(p->ExportarJPEG(pasta.filePath(u"Anexo.jpg"_s)), QStringList{pasta.filePath(u"Anexo.jpg"_s)});
        // A new page setup prepares the report again, on landscape pages.
        QPageLayout paisagem(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12));
        p->AplicarConfiguracaoPagina(paisagem);
        EXPECT_EQ(p->Paginas(), 2);
        EXPECT_DOUBLE_EQ(modulo->Report().Preparado().Pagina(0).Largura, 297);
        EXPECT_DOUBLE_EQ(modulo->Report().Preparado().Pagina(0).Altura, 210);
        // Closes the preview and lets Visualizar return. The flag checked after it tells a preview
        // that was inspected from one that never showed.
        p->accept();
    };
    QTimer::singleShot(20, inspecionar);
    modulo->Visualizar();
    EXPECT_TRUE(visto);

    QFile txt(pasta.filePath(u"Anexo.txt"_s));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(texto.contains(u"Vendas por vendedor\n"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"\n\n"_s));
    esperarEmOrdem(texto, {u"Vendedor: Ana Lima"_s, u"Venda 1001 - Marta Rocha"_s, u"Total de Carla Dias: 12.500,75"_s});
    QFile html(pasta.filePath(u"Anexo.html"_s));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(html.readAll().contains("Total de Bruno Costa: 4.180,00"));
    QImage jpeg(pasta.filePath(u"Anexo.jpg"_s));
    // At 96 dots per inch of 25.4 mm, 210 mm gives 793.7, rounded to 794, and 297 mm gives 1122.5,
    // rounded to 1123. Both pages stand one above the other in a single image, 2246 high; each is
    // rounded before doubling, as rounding the sum would give 2245.
    EXPECT_EQ(jpeg.width(), qRound(210 * 96 / 25.4));
    EXPECT_EQ(jpeg.height(), 2 * qRound(297 * 96 / 25.4));
    // The page setup stays with the report for its next preparations.
    EXPECT_EQ(modulo->Report().Paginas.front()->Orientacao(), QPageLayout::Landscape);
}

// The settings of this program over the demo customer's server store.
TParamManager& parametrosDoServidor()
{
    // The static initializer runs once per process, so later calls only return the manager and do
    // not register the parameter again.
    static const bool registrado = [] {
        TParamManager& m = GetParamManager();
        // The document tests of this program may have set the server store already.
        if (!m.HasRemoteParams())
            TDataSetParams::Registrar(m, [](TClientDataSet& ds) {
                // Turns a non-zero result into an exception, so that a save the server refuses
                // cannot pass for done.
                if (TApplyClientDataSet::Aplicar(conexaoDemo(), {&ds}, 0) != 0)
                    throw EValidationError(u"parâmetro recusado pelo servidor"_s);
            });
        m.RegisterParam(u"LayoutNotaFiscal"_s, QVariant(), TParamSystemScope::ssGlobal, TParamPersistenceScope::psRemote);
        // The cast needs the remote store to be a TDataSetParams, also when it was set elsewhere.
        // The pointer gets an empty deleter because the connection is not owned here and must
        // survive it.
        static_cast<TDataSetParams*>(m.RemoteParams())
            ->DmParamClient()
            .cdsParam()
            .setClientConnection(std::shared_ptr<IClientConnection>(&conexaoDemo(), [](IClientConnection*) {}));
        return true;
    }();
    Q_UNUSED(registrado);
    return GetParamManager();
}

class TDmRelatorioComLayoutUsuario : public TDmVendasPorVendedorReport
{
public:
    using TDmVendasPorVendedorReport::TDmVendasPorVendedorReport;
    // Ties the report to the parameter in which the test stores a user layout.
    QString NomeParametroLayout() override { return u"LayoutNotaFiscal"_s; }
};

QByteArray blob(TParamItem& item)
{
    // Returns the buffer's whole content, wherever the stream position stands after the save.
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    item.SaveToStream(b);
    return b.data();
}

TEST_F(AmostraServidor, AStoredUserLayoutIsLeftAsItWas)
{
    TParamItem& item = parametrosDoServidor().ParamByName(u"LayoutNotaFiscal"_s);
    // The time in milliseconds makes the bytes differ from those of an earlier run, so an old
    // value left on the server cannot satisfy the last check.
    const QByteArray guardado = "<?xml version=\"1.0\"?><TfrxReport Version=\"6\"><Page1/></TfrxReport> "
                                + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
    QBuffer entrada;
    entrada.setData(guardado);
    entrada.open(QIODevice::ReadOnly);
    item.LoadFromStream(entrada);
    ASSERT_EQ(blob(item), guardado);

    std::unique_ptr<TDmRelatorioComLayoutUsuario> r(TCustomDM::Criar<TDmRelatorioComLayoutUsuario>());
    r->Vendas = &vendas;
    r->Itens = &itens;
    // The built-in layout prints.
    EXPECT_EQ(r->Preparar().Preparado().Count(), 2);
    r->ExportarPDF(pasta.filePath(u"nota.pdf"_s));
    EXPECT_EQ(blob(item), guardado);
    // And the server still holds the same bytes.
    parametrosDoServidor().Refresh();
    EXPECT_EQ(blob(parametrosDoServidor().ParamByName(u"LayoutNotaFiscal"_s)), guardado);
}

} // namespace
