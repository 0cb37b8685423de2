// The Lemontech query screen offscreen: the first show, the pages it asks for, the search by
// number and the kind kept after OK; and the whole import from a Lemontech configuration, the
// screen listing the peer's requests and the chosen one saved into the sale on the local server.
#include "CasosFornecedor.h"
#include "DadosLemontech.h"
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"
#include "ParLemontech.h"
#include "RegistroSuppliersTeste.h"

#include "data/ParamManager.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/RegistrarImports.h"
#include "forms/ui/ControlHelpers.h"
#include "imports/IntegracaoManager.h"
#include "imports/ui/FormBaseIntegracaoMan.h"
#include "imports/ui/FormIntegracaoUsuarioMan.h"
#include "imports/ui/IntegracaoModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/PermissionCatalogue.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "sales/ImportacaoVendaIntf.h"
#include "suppliers/DmLemontechIntegracao.h"
#include "suppliers/LemontechIntegracao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/ui/FormLemontechIntegracaoVendaCon.h"
#include "suppliers/ui/RegistrarTelasSuppliers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Lists Linhas requests and records the page and number of every query.
class TDmLemontechPaginasTeste : public TDmLemontechIntegracao
{
public:
    using TDmLemontechIntegracao::TDmLemontechIntegracao;
    int Linhas = 0;
    QList<std::pair<int, int>> Consultas;

protected:
    void DoConsultarVendas(const QDateTime&, const QDateTime& Fim) override
    {
        Consultas.append({Pagina, NumeroSV});
        for (int i = 0; i < Linhas; ++i)
            AdicionarVenda(i, QString::number(Pagina + i), Fim, u"Ana Souza"_s);
    }
};

class TelaLemontech : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        dm.reset(TCustomDM::Criar<TDmLemontechPaginasTeste>());
        dm->Venda = &venda.v();
        if (!params.HasParam(TFormLemontechIntegracaoVendaCon::ParametroPesquisaSelecionada))
            params.RegisterParam(TFormLemontechIntegracaoVendaCon::ParametroPesquisaSelecionada, 0, TParamSystemScope::ssUser,
                                 TParamPersistenceScope::psSession);
        params.SetParamValue(TFormLemontechIntegracaoVendaCon::ParametroPesquisaSelecionada, 0);
    }
    void TearDown() override
    {
        dm.reset();
        TImportacaoServidorTeste::TearDown();
    }
    std::unique_ptr<TFormLemontechIntegracaoVendaCon> tela()
    {
        std::unique_ptr<TFormLemontechIntegracaoVendaCon> f(TFormBaseCore::Criar<TFormLemontechIntegracaoVendaCon>());
        f->SetDataModule(dm.get());
        f->SetParamManager(&params);
        f->show();
        f->activateWindow();
        QCoreApplication::processEvents();
        return f;
    }
    static QList<int> paginas(const QList<std::pair<int, int>>& c)
    {
        QList<int> r;
        for (const auto& [pagina, numero] : c)
            r << pagina;
        return r;
    }

    TVendaTeste venda;
    std::unique_ptr<TDmLemontechPaginasTeste> dm;
    TParamManager params;
};

TEST_F(TelaLemontech, PrimeiraExibicaoPaginasENumeroSV)
{
    auto f = tela();
    EXPECT_EQ(f->ComboPesquisa()->currentText(), u"Data venda"_s);
    EXPECT_EQ(f->EditData()->data(), QDate::currentDate());
    EXPECT_TRUE(f->LayoutItemDataVisivel());
    EXPECT_FALSE(f->LayoutItemNumeroSVVisivel());
    EXPECT_TRUE(dm->Consultas.isEmpty());
    EXPECT_FALSE(f->ButtonAnterior()->isEnabled());
    EXPECT_TRUE(f->ButtonProxima()->isEnabled());
    EXPECT_EQ(f->LabelQuantidadeVendas()->text(), u"Nenhuma venda encontrada"_s);
    EXPECT_EQ(f->QuantidadeRegistros(), 50);
    // A new day alone runs nothing.
    f->EditData()->setData(QDate(2026, 3, 14));
    EXPECT_TRUE(dm->Consultas.isEmpty());

    dm->Linhas = 37;
    f->ButtonConsultar()->click();
    EXPECT_EQ(f->LabelQuantidadeVendas()->text(), u"Mostrando 37 vendas"_s);
    // A short page still offers the next one.
    EXPECT_TRUE(f->ButtonProxima()->isEnabled());
    const QList<bool> anterior = [&] {
        QList<bool> r;
        for (QPushButton* b : {f->ButtonProxima(), f->ButtonProxima(), f->ButtonAnterior(), f->ButtonAnterior()}) {
            b->click();
            r << f->ButtonAnterior()->isEnabled();
        }
        return r;
    }();
    EXPECT_EQ(paginas(dm->Consultas), (QList<int>{1, 51, 101, 51, 1}));
    EXPECT_EQ(anterior, (QList<bool>{true, true, true, false}));
    for (const auto& [pagina, numero] : dm->Consultas)
        EXPECT_EQ(numero, 0);

    // By number: the digits of what was typed, the next page off, no query on the switch.
    dm->Consultas.clear();
    dm->Pagina = 51;
    f->ComboPesquisa()->setCurrentIndex(1);
    EXPECT_EQ(dm->Pagina, 1);
    EXPECT_TRUE(dm->Consultas.isEmpty());
    EXPECT_FALSE(f->ButtonProxima()->isEnabled());
    EXPECT_FALSE(f->LayoutItemDataVisivel());
    EXPECT_TRUE(f->LayoutItemNumeroSVVisivel());
    dm->Linhas = 1;
    f->EditNumeroSV()->setText(u"ab-1234"_s);
    f->ButtonConsultar()->click();
    ASSERT_EQ(dm->Consultas.size(), 1);
    EXPECT_EQ(dm->Consultas[0].second, 1234);
    EXPECT_EQ(f->LabelQuantidadeVendas()->text(), u"Mostrando 1 vendas"_s);
    // The kind is kept only once OK took a row.
    EXPECT_EQ(params.GetParamValue(TFormLemontechIntegracaoVendaCon::ParametroPesquisaSelecionada).toInt(), 0);
    ASSERT_TRUE(f->ActionOKExecute());
    EXPECT_EQ(params.GetParamValue(TFormLemontechIntegracaoVendaCon::ParametroPesquisaSelecionada).toInt(), 1);

    // Back to the day: the number is cleared and the page reset, without a query.
    dm->Pagina = 101;
    f->ComboPesquisa()->setCurrentIndex(0);
    EXPECT_EQ(f->EditNumeroSV()->text(), QString());
    EXPECT_EQ(dm->Pagina, 1);
    EXPECT_EQ(dm->Consultas.size(), 1);
    EXPECT_TRUE(f->ButtonProxima()->isEnabled());
    f->close();

    // The next screen opens on the kind confirmed.
    auto g = tela();
    EXPECT_EQ(g->ComboPesquisa()->currentText(), u"Número SV"_s);
    EXPECT_FALSE(g->LayoutItemDataVisivel());
    EXPECT_FALSE(g->ButtonProxima()->isEnabled());
    // Without digits the day is searched; a number too long for an integer too.
    g->EditNumeroSV()->setText(u"SV-"_s);
    g->ButtonConsultar()->click();
    g->EditNumeroSV()->setText(u"99999999999999"_s);
    g->ButtonConsultar()->click();
    ASSERT_EQ(dm->Consultas.size(), 3);
    EXPECT_EQ(dm->Consultas[1].second, 0);
    EXPECT_EQ(dm->Consultas[2].second, 0);
    g->close();
}

// From a Lemontech configuration: the login asked first, the screen captioned after the
// configuration, the day's requests of the peer listed and the first one imported and saved. The
// configuration has no URL: the call goes to the default endpoint, bound to the peer here.
class ImportacaoLemontechPelaTela : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        registrarImportacaoSuppliers();
        configuracoesDoTeste();
        TWebServiceUtils::DefinirAutoridades(AutoridadeLemontech().pem);
        Lemontech::TNamespacesLemontech::DefinirRaiz(QString::fromLatin1(TParLemontech::Raiz));
        Lemontech::TNamespacesLemontech::DefinirHostPadrao(u"127.0.0.1:%1"_s.arg(par.porta()));
    }
    void TearDown() override
    {
        Lemontech::TNamespacesLemontech::DefinirRaiz(QString());
        Lemontech::TNamespacesLemontech::DefinirHostPadrao(QString());
        TImportacaoServidorTeste::TearDown();
    }
    TParLemontech par{AutoridadeLemontech().ac};
};

TEST_F(ImportacaoLemontechPelaTela, ListaEImportaDaConfiguracao)
{
    par.responder(LerDadoTeste(u"lemontech-import/listagem-e-aereo/answer.xml"_s).toStdString());
    const QString nome = nomeUnico("Lemontech");
    const QString integracao = ConfiguracaoFornecedorTeste(u"002a2245-2df1-4f18-9edb-9509d9238b7c"_s, nome, u"{\"url_ws\":\"\",\"api_key\":\"%1\"}"_s.arg(QString::fromStdString(par.Chave)));
    ASSERT_FALSE(integracao.isEmpty());

    const QString pagante = vendaSrvPessoa("Cliente corporativo");
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2026, 3, 10));
    QString titulo;
    int listadas = -1;
    QStringList alertas;
    const auto naTela = [&] {
        AoAbrirModal([&](QWidget* w) {
            auto* f = qobject_cast<TFormLemontechIntegracaoVendaCon*>(w);
            if (!f) {
                ADD_FAILURE() << w->metaObject()->className();
                w->close();
                return;
            }
            titulo = f->windowTitle();
            f->EditData()->setData(QDate(2026, 3, 14));
            f->ButtonConsultar()->click();
            TDmBaseIntegracao* m = f->DataModule();
            listadas = m->cdsVendas->RecordCount();
            // The payer is the sale's, every passenger as found, and the line is completed by the user.
            m->OnVincularPagante = [] { return true; };
            m->OnAlerta = [&alertas](const QString& s) { alertas << s; };
            m->OnVincularPassageiros = [] { return true; };
            m->OnEditarProduto = [m] {
                TQueryDataSet& linhas = *m->Venda->cdsVendasProdutos;
                if (linhas.State() == TDataSetState::dsBrowse)
                    linhas.Edit();
                if (linhas.FieldByName(u"FORNECIMENTO_ID"_s).IsNull())
                    linhas.FieldByName(u"FORNECIMENTO_ID"_s).setAsString(TIntegracaoTeste::FornecimentoInicial());
                linhas.Post();
                return true;
            };
            f->Perguntar = [](const QString&) { return true; };
            f->GridView()->DataController()->GotoFirst();
            EXPECT_TRUE(f->ActionOKExecute());
        });
    };
    // Every user logs in with a login of their own: asked before the screen.
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormIntegracaoUsuarioMan&>(e);
        const QString usuario = QString::fromStdString(par.Usuario), senha = QString::fromStdString(par.Senha);
        f.EditUsuario()->setText(usuario);
        emit f.EditUsuario()->textEdited(usuario);
        f.EditSenha()->setText(senha);
        emit f.EditSenha()->textEdited(senha);
        f.Salvar();
        f.ActionOkExecute();
        naTela();
    });
    TErrosTelaColetados erros;
    TAppRegistry::Instance().Get<IImportacaoVenda>()->Importar(t.v(), integracao, nullptr);
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    EXPECT_EQ(titulo, u"Importação "_s + nome);
    EXPECT_EQ(listadas, 2);
    // The request's two cards are not among the payer's: the user is told of each.
    EXPECT_EQ(alertas.size(), 2) << alertas.join(u'\n').toStdString();
    ASSERT_EQ(t.v().cdsVendasProdutos->RecordCount(), 1);
    EXPECT_EQ(t.p("DOCUMENTO").AsString(), u"LOCA1"_s);
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QByteArray venda = t.v().cdsVendas->FieldByName(u"ID"_s).AsString().toUtf8();
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + venda + "' AND vp.documento = 'LOCA1'"),
              u"3"_s);
    EXPECT_FALSE(par.pedidos().empty());
}

// A new Lemontech configuration in the real editor offers the service's URL with its default and
// an empty API Key, which OK refuses to leave empty.
TEST_F(ImportacaoLemontechPelaTela, EditorDaConfiguracaoOfereceURLEAPIKey)
{
    if (!ModulePermissionManager().GetModulePermissionID(QString::fromLatin1(TDmIntegracaoDataClient::ModuleIDIntegracao)))
        TPermissionCatalogue::RegistrarTodos(ModulePermissionManager(), false);
    std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TIntegracaoModule"_s);
    auto* modulo = dynamic_cast<TIntegracaoModule*>(m.get());
    ASSERT_NE(modulo, nullptr);
    modulo->FIntegracao = TIntegracaoManager::Instance().Item(u"002a2245-2df1-4f18-9edb-9509d9238b7c"_s);
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    dm->cds->OpenEmpty();
    dm->cds->Append();
    dm->INTEGRACAO_FORNECEDOR_ID->setAsString(u"002a2245-2df1-4f18-9edb-9509d9238b7c"_s);
    dm->DESCRICAO->setAsString(nomeUnico("Lemontech"));
    TErrosTelaColetados erros;
    bool aberto = false;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto* f = qobject_cast<TFormBaseIntegracaoMan*>(&e);
        ASSERT_NE(f, nullptr) << e.metaObject()->className();
        aberto = true;
        EXPECT_EQ(f->NomesCampos(), (QStringList{u"url_ws"_s, u"api_key"_s}));
        const auto legenda = [f](const QString& Nome) {
            for (QLabel* l : f->findChildren<QLabel*>())
                if (l->buddy() == f->EditorCampo(Nome))
                    return l->text();
            return QString();
        };
        EXPECT_EQ(legenda(u"url_ws"_s), u"URL Webservice:"_s);
        EXPECT_EQ(legenda(u"api_key"_s), u"API Key:"_s);
        // The default of the descriptor registered at start-up: HTTPS on the service's path.
        const QString url = TextoDoEditor(f->EditorCampo(u"url_ws"_s));
        const QString padrao = modulo->FIntegracao->TelaCadastroIntegracao.CamposAdicionais.at(0).ValorPadrao;
        EXPECT_EQ(url.toStdString(), padrao.toStdString());
        EXPECT_TRUE(url.startsWith(u"https://"_s) && url.endsWith(u"/wsselfbooking/WsSelfBookingService"_s))
            << url.toStdString();
        EXPECT_EQ(TextoDoEditor(f->EditorCampo(u"api_key"_s)), QString());
        EXPECT_EQ(f->AjudaURI(), u"455-integracao-lemontech"_s);
        f->ActionOkExecute();
        EXPECT_TRUE(f->isVisible());
    });
    EXPECT_FALSE(modulo->Novo(dm.get(), false));
    EXPECT_TRUE(aberto);
    EXPECT_EQ(erros.erros, QStringList{u"API Key é obrigatório."_s});
}

} // namespace
