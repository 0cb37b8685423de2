#include "FormsTestSupport.h"
#include "TextoPdf.h"
#include "DocumentosVendaTeste.h"

#include "data/AppRegistry.h"
#include "payments/ui/RegistrarTelasPagamentos.h"
#include "payments/ui/VendaImpressao.h"
#include "payments/ui/VendaImpressaoMultiplaForm.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaLookupDataClient.h"
#include "reports/SaidaRelatorio.h"
#include "sales/VendaEditorServicosIntf.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormVendaMan.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// What the preview was given: its name, pages and text.
class TVisualizacaoGravada : public TSaidaRelatorio
{
public:
    explicit TVisualizacaoGravada(QString Arquivo) : arquivo(std::move(Arquivo)) {}
    void Visualizar(TCustomDmReport& modulo) override
    {
        nomes << modulo.Report().Nome;
        TRelatorioExportacaoPDF::Exportar(modulo.Report().Preparado(), arquivo, modulo.Report().Nome);
        textos << pdfParaTexto(arquivo);
    }
    bool Imprimir(TRelatorio&) override { return false; }
    QString arquivo;
    QStringList nomes, textos;
};

// The sale editor over demo sale 98001 as the sales list hands it: a module listing several
// sales, the editor fetching their details itself; the payment screens registered as the
// program does, so "Imprimir" reaches the bundle of documents.
class VendaEditorImpressao : public TDocumentosVendaTeste
{
protected:
    void SetUp() override
    {
        TDocumentosVendaTeste::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        abrirVenda("docvenda");
        if (HasFatalFailure())
            return;
        registrarCompartilhados(
            {&TDmVendedor::staticMetaObject, &TDmProduto::staticMetaObject, &TDmEmpresaLookupClient::staticMetaObject,
             &TDmVendaRepositorio::staticMetaObject, &TDmProdutoRepositorio::staticMetaObject});
        RegistrarTelasPagamentos();
        saida = std::make_shared<TVisualizacaoGravada>(pasta.filePath(u"visualizado.pdf"_s));
        TSaidaRelatorio::Instalar(saida);
        tela = std::make_unique<TErrosTelaColetados>();
    }
    void TearDown() override
    {
        tela.reset();
        TFormVendaImpresssoMultipla::OnExecutar = nullptr;
        TAppRegistry::Instance().Remove<IVendaImpressao>();
        TDocumentosVendaTeste::TearDown();
    }
    QAction* acao(TFormVendaMan& form, const QString& texto)
    {
        for (QAction* a : form.PopupMenuImpressao()->actions())
            if (a->text() == texto)
                return a;
        ADD_FAILURE() << "no print item " << texto.toStdString();
        return nullptr;
    }
    // The document printed from a module of the sale alone.
    QString sozinha(TTipoImpressaoVenda Tipo)
    {
        const qsizetype antes = saida->textos.size();
        TVendaImpressao::Imprimir(t->v(), Tipo);
        return saida->textos.size() > antes ? saida->textos.constLast() : QString();
    }

    QTemporaryDir pasta;
    std::shared_ptr<TVisualizacaoGravada> saida;
    std::unique_ptr<TErrosTelaColetados> tela;
};

} // namespace

// Each kind chosen in the editor's print menu opens one preview named after it, with the
// document of this sale only (as printed from a module of the sale alone); the editor stays on
// its line and the module keeps every listed sale.
TEST_F(VendaEditorImpressao, CadaTipoDoMenuSoDaVenda)
{
    // The receipt already marked as printed: printing it twice (alone, then from the editor)
    // writes nothing, so neither module goes stale.
    const QString recibo = valorDemo("SELECT recibo_impresso FROM vendas WHERE id = md5('docvenda')::uuid::text");
    const auto voltar = qScopeGuard([&] {
        valorDemo("UPDATE vendas SET recibo_impresso = " + TSQLUtils::FormatarTexto(recibo).toUtf8() +
                  " WHERE id = md5('docvenda')::uuid::text RETURNING 1");
    });
    valorDemo("UPDATE vendas SET recibo_impresso = '1' WHERE id = md5('docvenda')::uuid::text RETURNING 1");
    abrirVenda("docvenda");
    TVendaTeste lista;
    TQueryDataSet& vendas = *lista.v().cdsVendas;
    vendas.AddCondition(lista.v().NUMERO, QList<int>{97001, 98001, 98002, 88002});
    vendas.Open();
    ASSERT_EQ(vendas.RecordCount(), 4);
    ASSERT_TRUE(vendas.Locate(u"ID"_s, idDemo("docvenda")));
    TFormVendaMan form;
    form.SetDataModule(&lista.v());
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(tela->erros.isEmpty()) << tela->erros.join(u'|').toStdString();
    // The receipts ask which payer: Beatriz's.
    TFormVendaImpresssoMultipla::OnExecutar = [](TFormVendaImpresssoMultipla& f) {
        for (QCheckBox* c : f.Itens())
            c->setChecked(c->text().contains(u"Beatriz"_s) || c->text() == u"Voucher"_s ||
                          c->text() == u"Venda"_s);
        return int(QDialog::Accepted);
    };
    struct Caso
    {
        QString item, nome;
        TTipoImpressaoVenda tipo;
    };
    const Caso casos[] = {
        {u"Venda"_s, u"Venda 98001"_s, TTipoImpressaoVenda::tiVenda},
        {u"Venda Detalhada"_s, u"Venda 98001"_s, TTipoImpressaoVenda::tiVendaDetalhada},
        {u"Voucher"_s, u"Voucher"_s, TTipoImpressaoVenda::tiVoucher},
        {u"Recibo"_s, u"Recibo - Venda Nº 98001"_s, TTipoImpressaoVenda::tiRecibo},
        {u"Recibo com Contrato"_s, u"Recibo com Contrato - Venda Nº 98001"_s,
         TTipoImpressaoVenda::tiReciboComContrato},
        {u"Impressão Múltipla"_s, u"Documentos - Venda Nº 98001"_s, TTipoImpressaoVenda::tiTodas},
    };
    const QString linha = lista.v().VP_VENDAS_PRODUTOS_ID->AsString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item.toStdString());
        const QString esperado = sozinha(c.tipo);
        ASSERT_FALSE(esperado.isEmpty());
        saida->nomes.clear();
        QAction* a = acao(form, c.item);
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_TRUE(tela->erros.isEmpty()) << tela->erros.join(u'|').toStdString();
        tela->erros.clear();
        ASSERT_EQ(saida->nomes, QStringList{c.nome});
        EXPECT_EQ(saida->textos.constLast().toStdString(), esperado.toStdString());
        EXPECT_FALSE(saida->textos.constLast().contains(u"AC-97001"_s));
        EXPECT_EQ(lista.v().VP_VENDAS_PRODUTOS_ID->AsString(), linha);
        EXPECT_EQ(vendas.RecordCount(), 4);
    }
    form.close();
}
