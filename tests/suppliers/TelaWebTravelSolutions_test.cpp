// The XML file screen offscreen: a cancelled file dialog, then, from a WebTravelSolutions
// configuration, a file that is no XML (its parser message in the warning box, the screen kept)
// and a valid booking chosen next, which closes the screen and is imported and saved on the
// local server without the base screen's already-imported question.
#include "CasosFornecedor.h"
#include "DadosLemontech.h"
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"
#include "RegistroSuppliersTeste.h"

#include "data/ParamManager.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "registers/ProdutoConsts.h"
#include "sales/ImportacaoVendaIntf.h"
#include "suppliers/DmWebTravelSolutionsEventosIntegracao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/WebTravelSolutionsEventosIntegracao.h"
#include "suppliers/ui/FormBaseIntegracaoArquivoXMLVendaCon.h"
#include "suppliers/ui/RegistrarTelasSuppliers.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a new data module pointed at the fixture's own sale. The module holds only the
// address of that sale, so it must be gone before the sale is.
class TelaArquivoXML : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        dm.reset(TCustomDM::Criar<TDmWebTravelSolutionsEventosIntegracao>());
        dm->Venda = &venda.v();
    }
    void TearDown() override
    {
        // Released before the base fixture tears down, while the sale it points to still exists.
        dm.reset();
        TImportacaoServidorTeste::TearDown();
    }
    TVendaTeste venda;
    std::unique_ptr<TDmWebTravelSolutionsEventosIntegracao> dm;
};

TEST_F(TelaArquivoXML, DialogoCanceladoMantemATela)
{
    std::unique_ptr<TFormBaseIntegracaoArquivoXMLVendaCon> f(TFormBaseCore::Criar<TFormBaseIntegracaoArquivoXMLVendaCon>());
    f->SetDataModule(dm.get());
    int dialogos = 0;
    // An empty path stands for the cancelled dialog. The counter shows that the click reached the
    // dialog, so the unchanged screen below is not just a click that did nothing.
    f->OpenDialog = [&dialogos](QWidget*) {
        ++dialogos;
        return QString();
    };
    f->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->ButtonOK()->text(), u"Abrir Arquivo"_s);
    f->ButtonOK()->click();
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(f->result(), QDialog::Accepted);
    // Passes for a dataset never opened as well as for one open without rows; IsEmpty is asked
    // only when it is active.
    EXPECT_FALSE(dm->cdsVendas->Active() && !dm->cdsVendas->IsEmpty());
    f->close();
}

class ImportacaoWtsPelaTela : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        registrarImportacaoSuppliers();
        configuracoesDoTeste();
    }
};

TEST_F(ImportacaoWtsPelaTela, ArquivoInvalidoDepoisValidoImporta)
{
    const QString nome = nomeUnico("WTS Eventos");
    const QString integracao = ConfiguracaoFornecedorTeste(u"93668d64-9ebe-4e4e-8578-4e770e72c73f"_s, nome, u"{}"_s);
    ASSERT_FALSE(integracao.isEmpty());

    const QString pagante = vendaSrvPessoa("Cliente WTS tela");
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    QString alerta, titulo;
    bool abertaAposErro = false, aceita = false;
    int perguntas = 0;
    // Hooked before Importar is called, because the screen opens inside that call. What the checks
    // at the end need is copied into locals here, while the screen still exists. A window of
    // another type is reported and closed, so that it does not hold up the import.
    AoAbrirModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormBaseIntegracaoArquivoXMLVendaCon*>(w);
        if (!f) {
            ADD_FAILURE() << w->metaObject()->className();
            w->close();
            return;
        }
        titulo = f->windowTitle();
        TDmBaseIntegracao* m = f->DataModule();
        m->OnVincularPagante = [] { return true; };
        m->OnVincularPassageiros = [] { return true; };
        m->OnAlerta = [](const QString&) {};
        // Plays the user completing the line: Edit is called only from browse state, since the
        // line may already be in edition, and only null fields are filled, so whatever the import
        // brought stays.
        m->OnEditarProduto = [m] {
            TQueryDataSet& linhas = *m->Venda->cdsVendasProdutos;
            if (linhas.State() == TDataSetState::dsBrowse)
                linhas.Edit();
            if (linhas.FieldByName(u"FORNECIMENTO_ID"_s).IsNull())
                linhas.FieldByName(u"FORNECIMENTO_ID"_s).setAsString(TIntegracaoTeste::FornecimentoInicial());
            if (linhas.FieldByName(u"DATA_INICIO"_s).IsNull())
                linhas.FieldByName(u"DATA_INICIO"_s).setAsDate(QDate(2024, 3, 20));
            linhas.Post();
            return true;
        };
        // Answers yes, so a question wrongly asked would not stop the import; only the count,
        // expected to be 0, would give it away.
        f->Perguntar = [&perguntas](const QString&) {
            ++perguntas;
            return true;
        };
        QStringList arquivos{PastaDadosTeste() + u"/wts-arquivos/quebrado.xml"_s,
                             PastaDadosTeste() + u"/wts-arquivos/valida.xml"_s};
        // The lambda is mutable because it consumes its own copy of the list: the first OK gets
        // quebrado.xml, the second valida.xml. A third call would find the list empty.
        f->OpenDialog = [arquivos](QWidget*) mutable { return arquivos.takeFirst(); };
        // Set before the first OK, since the warning box opens during that call. Its title and
        // label texts are joined as "Alerta: ..." for the checks below, and closing it lets the
        // call return.
        AoAbrirModal([&](QWidget* caixa) {
            alerta = caixa->windowTitle() + u": "_s;
            for (QLabel* l : caixa->findChildren<QLabel*>())
                alerta += l->text();
            caixa->close();
        });
        EXPECT_FALSE(f->ActionOKExecute());
        abertaAposErro = f->isVisible();
        // The same screen is used again, now through its action, and takes the second file.
        f->ActionOK()->trigger();
        aceita = f->result() == QDialog::Accepted;
    });
    TErrosTelaColetados erros;
    TAppRegistry::Instance().Get<IImportacaoVenda>()->Importar(t.v(), integracao, nullptr);
    // The refused file ends its OK silently (EAbort), after the warning box.
    erros.erros.removeAll(QString());
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    EXPECT_EQ(titulo, u"Importação "_s + nome);
    EXPECT_TRUE(alerta.startsWith(u"Alerta: "_s)) << alerta.toStdString();
    EXPECT_TRUE(alerta.contains(u"Arquivo XML inválido: linha "_s)) << alerta.toStdString();
    EXPECT_TRUE(abertaAposErro);
    EXPECT_TRUE(aceita);
    EXPECT_EQ(perguntas, 0);
    ASSERT_EQ(t.v().cdsVendasProdutos->RecordCount(), 1);
    EXPECT_EQ(t.p("DOCUMENTO").AsString(), u"WTS-TELA-01"_s);
    // The sale is saved first; the count below then reads the server's tables, not the dataset in
    // memory.
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QByteArray venda = t.v().cdsVendas->FieldByName(u"ID"_s).AsString().toUtf8();
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos vp WHERE vp.vendas_id = '" + venda + "' AND vp.documento = 'WTS-TELA-01'"),
              u"1"_s);
}

} // namespace
