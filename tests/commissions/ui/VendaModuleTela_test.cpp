// The sales lists of the menu offscreen against the local server: the hints of the sales list,
// the fare-spreadsheet import of the consolidator's list and which list the sales entry opens.
#include "RelatoriosVendasServerTest.h"
#include "PriceSurferTeste.h"

#include "commissions/ui/VendaModule.h"
#include "data/Analytics.h"
#include "data/ParamManager.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "registers/DmVendedor.h"
#include "sales/VendaConsolidadorDataClient.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps each usage event as "event|description" in order of arrival. The using declaration keeps
// the base's other TrackEvent overloads visible, which the override would otherwise hide.
class TAnalyticsVendas : public TAnalytics
{
public:
    using TAnalytics::TrackEvent;
    void TrackEvent(const QString& event, const QString& description) override { eventos << event + u'|' + description; }
    QStringList eventos;
};

// The file the dialog gives back while alive.
struct TArquivoEscolhido
{
    // EscolherArquivo is a static shared by all the forms, so the previous function is kept here
    // and put back by the destructor. Nested objects must end in reverse order of creation.
    explicit TArquivoEscolhido(const QString& Arquivo)
        : anterior(TFormVendaConsolidadorCon::EscolherArquivo)
    {
        // The function captures this to count its calls, so the object has to stay in place while
        // it is installed.
        TFormVendaConsolidadorCon::EscolherArquivo = [this, Arquivo](QWidget*) {
            ++vezes;
            return Arquivo;
        };
    }
    ~TArquivoEscolhido() { TFormVendaConsolidadorCon::EscolherArquivo = anterior; }
    std::function<QString(QWidget*)> anterior;
    // How many times the dialog was asked for; a test can tell a cancelled dialog from one that
    // was not opened.
    int vezes = 0;
};

class VendaModuleTela : public TRelatoriosVendasServerTest
{
protected:
    void SetUp() override
    {
        TRelatoriosVendasServerTest::SetUp();
        // A skip in the base's SetUp only returns from that method, so it is asked about here
        // before the demo data is touched.
        if (IsSkipped())
            return;
        psiDemoVendedor();
        // The shared instance is dropped after the demo salesperson is set up, so data loaded
        // earlier does not carry over.
        descartarCompartilhado<TDmVendedor>();
        // SetUp runs for each test, but a static local is initialised once per process, so the
        // lookup registers the repository a single time.
        static const bool registrado = [] {
            GetLookup().Registrar<TDmVendaRepositorio>();
            return true;
        }();
        Q_UNUSED(registrado);
    }
    std::unique_ptr<TFormVendaConsolidadorCon> consolidador()
    {
        auto form = std::make_unique<TFormVendaConsolidadorCon>();
        form->SetStoreGrid(false);
        form->SetDataModule(TCustomDM::Criar<TDmVendaConsolidadorClient>(form.get()));
        // The form gets a pointer to a member of the fixture; forms created here must end before
        // the fixture does, as a test's locals do.
        form->SetAnalytics(&analytics);
        return form;
    }
    TAnalyticsVendas analytics;
    QTemporaryDir pasta;
};

TEST_F(VendaModuleTela, ListaDeVendasComDicasDasFormulas)
{
    TFormVendaCon f;
    f.SetStoreGrid(false);
    f.SetDataModule(TCustomDM::Criar<TDmBaseVendaClient>(&f));
    // Shown, and the pending events handled, before the columns are read, so work the form puts
    // off until then is done.
    f.show();
    QCoreApplication::processEvents();
    // The hints are compared to the character, including the double space before "Multa
    // Fornecedor".
    const std::pair<const char*, QString> dicas[] = {
        {"RECEITAS", u"(Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa Serviço Oculta + Comissão + Over + Reembolso "
                     u"Fornecedor) - (Desconto + Desconto Taxa DU + Desconto Taxa RAV + Taxa CC DU + Taxa CC RAV + Taxa "
                     u"Cartão Agência + Comissão Intermediário + Over Intermediário + Reembolso Cliente +  Multa Fornecedor "
                     u"+ Saldo Excluído)"_s},
        {"FATURAMENTO", u"(Produtos - Abatimentos - Desconto) + Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa de "
                        u"Serviço Oculta"_s},
        {"VALOR_FINAL", u"(Produtos + Total Taxas + Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa Serviço Oculta) - "
                        u"(Desconto + Abatimentos)"_s},
        {"TOTAL_TAXAS", u"Taxas + Outras Taxas"_s},
    };
    for (const auto& [campo, dica] : dicas) {
        TGridColumn* c = f.GridView->GetColumnByFieldName(QString::fromLatin1(campo));
        // Stops here on a missing column, since the next line dereferences it.
        ASSERT_NE(c, nullptr) << campo;
        EXPECT_EQ(c->HeaderHint(), dica) << campo;
    }
    EXPECT_EQ(f.GridView->OptionsBehavior.HintHidePause, 0);
}

// "Importar" → "PriceSurfer": the sales imported fill the list; a cancelled dialog leaves it as
// it was; the usage event either way.
TEST_F(VendaModuleTela, ConsolidadorImportaPlanilha)
{
    auto f = consolidador();
    ASSERT_NE(f->ButtonImportar->menu(), nullptr);
    ASSERT_EQ(f->ButtonImportar->menu()->actions(), QList<QAction*>{f->ActionImportarPriceSurfer});
    EXPECT_EQ(f->ButtonImportar->text(), u"Importar"_s);
    EXPECT_EQ(f->ActionImportarPriceSurfer->text(), u"PriceSurfer"_s);
    TQueryDataSet& ds = *f->Venda()->cdsVendas;
    {
        // An empty path is what a cancelled dialog gives back. The inner block limits the
        // replacement to this one trigger.
        TArquivoEscolhido cancelado{QString()};
        f->ActionImportarPriceSurfer->trigger();
        EXPECT_EQ(cancelado.vezes, 1);
    }
    // Cancelling must not even open the list.
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(analytics.eventos, QStringList{u"Venda Importada|PriceSurfer"_s});

    TPsiLinha r = psiReserva();
    // A name of its own keeps this run's reservations apart from others in the same database. The
    // second row differs from the first by Localizador alone and must still become a sale of its
    // own.
    r.Hospedes = nomeUnico("Hóspede");
    TPsiLinha segunda = r;
    segunda.Localizador = u"PS2"_s;
    const QString arquivo = pasta.filePath(u"reservas.xlsx"_s);
    psiEscrever(arquivo, {r, segunda});
    {
        TArquivoEscolhido escolhido{arquivo};
        f->ActionImportarPriceSurfer->trigger();
    }
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 2);
    // Both sales carry the agency of the sheet as their intermediary.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        EXPECT_EQ(ds.FieldByName(u"SITUACAO"_s).AsString(), u"F"_s);
        EXPECT_EQ(ds.FieldByName(u"INTERMEDIARIO"_s).AsString(), r.Agencia);
    }
    // One event per trigger: the cancelled one and the real import make two.
    EXPECT_EQ(analytics.eventos.size(), 2);
}

// The sales entry opens the consolidator's list when the local setting asks for it.
TEST_F(VendaModuleTela, EntradaDeVendasSegueConfiguracao)
{
    const QString id = QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas);
    // The permission manager is shared by the process, so the id is registered only when nothing
    // has done so yet.
    if (!ModulePermissionManager().GetModulePermissionID(id))
        ModulePermissionManager().RegisterModulePermissions(std::make_unique<TVisualModulePermission>(id, u"Vendas"_s));
    TParamManager& params = GetParamManager();
    VendaModule::Registrar(params);
    const QString param = QString::fromLatin1(VendaModule::ParamEdicaoConsolidador);
    // Without a stored choice, the ordinary sales list is the default.
    EXPECT_FALSE(params.GetParamValue(param).toBool());
    for (const bool consolidador : {false, true}) {
        params.SetParamValue(param, consolidador);
        // Registrar runs again after each change, before the module is created, so that the name
        // "TVendaModule" stands for the list just chosen.
        VendaModule::Registrar(params);
        std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TVendaModule"_s);
        ASSERT_NE(m, nullptr);
        // Exactly one of the two casts must succeed, which also requires that neither class derive
        // from the other.
        EXPECT_EQ(dynamic_cast<TVendaConsolidadorModule*>(m.get()) != nullptr, consolidador);
        EXPECT_EQ(dynamic_cast<TVendaModule*>(m.get()) != nullptr, !consolidador);
        // Both lists answer with the same module id. The expected literal loses its braces because
        // ID() comes without them, and upper case on both sides ignores the spelling.
        EXPECT_EQ(m->ID().toUpper(), u"{86847829-6AC9-4FBC-84D5-EF0093DEE800}"_s.toUpper().remove(u'{').remove(u'}'))
            << m->ID().toStdString();
    }
    // Puts the shared setting and the registration back on the default for the tests that follow.
    params.SetParamValue(param, false);
    VendaModule::Registrar(params);
}

} // namespace
