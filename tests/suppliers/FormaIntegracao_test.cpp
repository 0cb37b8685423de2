// The Forma Turismo descriptor: its values and registration, when the pending-trips screen is
// needed, and whole imports from a configuration of this supplier through the sale editor's
// import entry: the login, the person screen, the trips of the PaxServices peer and the sale saved
// on the local server and read back.
#include "CasosFornecedor.h"
#include "DadosLemontech.h"
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"
#include "ParForma.h"
#include "ParLemontech.h"
#include "RegistroSuppliersTeste.h"
#include "support/QtPrinters.h"

#include "data/ParamManager.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/TratamentoExcecao.h"
#include "imports/ClassesIntegracao.h"
#include "imports/IntegracaoManager.h"
#include "imports/ZinvoAPIIntegracoes.h"
#include "imports/ui/FormIntegracaoUsuarioMan.h"
#include "nfse/WebServiceUtils.h"
#include "registers/ProdutoConsts.h"
#include "sales/ImportacaoVendaIntf.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FrameProdutoVendaConfig.h"
#include "suppliers/DmFormaIntegracao.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"
#include "suppliers/FormaIntegracao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/ui/FormFormaIntegracaoPessoaCon.h"
#include "suppliers/ui/FormFormaIntegracaoVendaCon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUuid>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString kFormaID = u"63dfc32e-1cb8-4aa4-927f-9176e5385ae4"_s;

TEST(FormaIntegracao, DescritorERegistro)
{
    const TFormaIntegracao d;
    EXPECT_EQ(d.FornecedorID(), kFormaID);
    EXPECT_EQ(d.Fornecedor->CNPJ, u"02144077000160"_s);
    EXPECT_EQ(d.Nome(), u"Forma Turismo"_s);
    EXPECT_EQ(d.FormClass, u"TFormFormaIntegracaoVendaCon"_s);
    EXPECT_EQ(d.DmIntegracaoClass, u"TDmFormaIntegracao"_s);
    EXPECT_EQ(d.Importacao.ConsultaVendas.URIAjuda, u"530-integracao-forma-turismo"_s);
    EXPECT_EQ(d.InformacaoFaltanteIntegracao(), QString());
    // The key and token are the login and password each user keeps for the configuration: a
    // configuration holds no password of its own, so the login is asked at the first import.
    EXPECT_TRUE(d.Importacao.AutenticacaoPorUsuario);
    // Only the address as an extra field.
    ASSERT_EQ(d.TelaCadastroIntegracao.CamposAdicionais.size(), 1u);
    const TCampoAdicional& url = d.TelaCadastroIntegracao.CamposAdicionais[0];
    EXPECT_EQ(url.Nome, u"url_ws"_s);
    EXPECT_EQ(url.ValorPadrao, TFormaIntegracao::URLPadraoServico());
    EXPECT_TRUE(url.ValorPadrao.startsWith(u"http://"_s));
    EXPECT_TRUE(url.ValorPadrao.endsWith(u"/PaxServices.asmx"_s));

    // Registered once, whatever the number of start-ups; the first slot of the built-in list
    // creates it too.
    TParamManager params;
    RegistrarSuppliers(params);
    TIntegracaoZinvo* registrado = TIntegracaoManager::Instance().Item(kFormaID);
    ASSERT_NE(dynamic_cast<TFormaIntegracao*>(registrado), nullptr);
    RegistrarSuppliers(params);
    EXPECT_EQ(TIntegracaoManager::Instance().Item(kFormaID), registrado);
    ASSERT_EQ(TIntegracoesNativas::Nomes().value(0), u"TFormaIntegracao"_s);
    const TIntegracoesNativas::TFabrica fabrica = TIntegracoesNativas::Fabrica(u"TFormaIntegracao"_s);
    ASSERT_TRUE(fabrica);
    EXPECT_NE(dynamic_cast<TFormaIntegracao*>(fabrica().get()), nullptr);
    EXPECT_NE(TClassesIntegracao::Classe(u"TDmFormaIntegracao"_s), nullptr);
}

// A trip answer of one record per (id, issue date) given.
std::string viagensForma(const QList<std::pair<QString, QString>>& Viagens)
{
    QString r = u"{\"results\":["_s;
    for (qsizetype i = 0; i < Viagens.size(); ++i)
        r += (i ? u","_s : QString()) +
             uR"({"IdCheckin":7001,"IdViagem":"%1","Viagem":"PACOTE PATAGÔNIA","De":"2024-07-10 08:30:00",)"
             uR"("Ate":"2024-07-17","Inscricao":"%2 14:10:00","MnTaxa":"50,00","MnPgc":"20,00",)"
             uR"("ValorNetoForma":"800,00","ValorTotalViagem":"950,00"})"_s.arg(Viagens[i].first, Viagens[i].second);
    return QString(r + u"]}"_s).toStdString();
}

const char* const kPaxForma =
    R"({"results":[{"Nome":"JOÃO","SobrenomeCompleto":"DA","Sobrenome":"SILVA","Cpf":"482.517.390-61","Sexo":"M",)"
    R"("Cep":"01310-100","Telefone":"(11) 3333-4444","Nascimento":"1980-05-17"}]})";
const char* const kPaganteForma =
    R"({"results":[{"Nome":"MARIA DA SILVA","Cpf":"735.104.628-90","Telefone":"(11) 3555-6666","Observacao":"Prefere contato à tarde"}]})";

class ImportacaoFormaPelaTela : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        registrarImportacaoSuppliers();
        configuracoesDoTeste();
        respostas = std::make_unique<TRespostaAutomaticaDialogo>([this](TDialogoMensagem& d) {
            mensagens << d.LabelMensagem()->text();
            return mrOk;
        });
        // The line editor's pickers.
        registrarCompartilhados({&TDmVendaRepositorio::staticMetaObject, &TDmProdutoRepositorio::staticMetaObject});
        TFrameProdutoVendaConfig::RegistrarParametros(GetParamManager());
        TWebServiceUtils::DefinirAutoridades(AutoridadeLemontech().pem);
        // The persons of the answers are the ones this test registers, not those of earlier runs.
        for (const char* cpf : {"48251739061", "73510462890"})
            valorDemo("WITH x AS (UPDATE pessoa SET cpf = NULL WHERE cpf = '" + QByteArray(cpf) + "' RETURNING 1) SELECT count(*) FROM x");
        fornecedor = vendaSrvPessoa("Forma Turismo", "J");
        fornecimento = valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + QByteArray(ProdutoConsts::Pacote) +
                                 "', '" + fornecedor.toUtf8() + "') RETURNING fornecimento_id");
        viagem = u"V-"_s + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
        par.json("GetAgencyPaxData", R"({"results":[{"IdPassageiro":"4411","Nome":"JOÃO DA","Sobrenome":"SILVA"},)"
                                     R"({"IdPassageiro":"4410","Nome":"ANA","Sobrenome":"COSTA"}],"error":""})");
        par.json("GetPaxData", kPaxForma);
        par.json("GetPaxResponsibleData", kPaganteForma);
        par.json("GetTravelData", viagensForma({{viagem, u"2024-05-20"_s}}));
    }

    // A configuration of this supplier on the peer's address, the supplier person its own.
    QString configuracao()
    {
        nome = nomeUnico("Forma");
        return ConfiguracaoFornecedorTeste(kFormaID, nome, u"{\"url_ws\":\"%1\"}"_s.arg(par.endereco()), fornecedor);
    }

    // Every modal window of the import, by its class: the login typed, the person screen and the
    // trips screen run by their hooks, the line editor confirmed with the package's supply. A
    // window the hook leaves open is closed as a failure.
    void janelas()
    {
        AoAbrirModal([this](QWidget* w) {
            janelas();
            // The next hook is armed before this one acts; events processed while it acts can hand
            // it the same window, still up: that window is this hook's.
            for (const QPointer<QWidget>& t : tratadas)
                if (t == w)
                    return;
            tratadas << QPointer<QWidget>(w);
            const QString classe = QString::fromLatin1(w->metaObject()->className());
            abertas << classe;
            if (auto* login = qobject_cast<TFormIntegracaoUsuarioMan*>(w)) {
                const QString usuario = QString::fromStdString(par.Chave), senha = QString::fromStdString(par.Token);
                login->EditUsuario()->setText(usuario);
                emit login->EditUsuario()->textEdited(usuario);
                login->EditSenha()->setText(senha);
                emit login->EditSenha()->textEdited(senha);
                login->Salvar();
                login->ActionOkExecute();
            } else if (auto* pessoa = qobject_cast<TFormFormaIntegracaoPessoaCon*>(w)) {
                if (naPessoa)
                    naPessoa(*pessoa);
            } else if (auto* viagens = qobject_cast<TFormFormaIntegracaoVendaCon*>(w)) {
                if (nasViagens)
                    nasViagens(*viagens);
            } else if (auto* editor = qobject_cast<TFormBaseEditDx*>(w)) {
                TQueryDataSet& linhas = *venda->v().cdsVendasProdutos;
                if (linhas.State() == TDataSetState::dsBrowse)
                    linhas.Edit();
                if (linhas.FieldByName(u"FORNECIMENTO_ID"_s).IsNull())
                    linhas.FieldByName(u"FORNECIMENTO_ID"_s).setAsString(fornecimento);
                editor->ActionOkExecute();
            }
            if (w->isVisible() && !fechaSozinha) {
                ADD_FAILURE() << "left open: " << classe.toStdString();
                w->close();
            }
        });
    }

    // The person screen searched over a period and the row of Forma id PessoaID confirmed.
    void escolherPessoa(TFormFormaIntegracaoPessoaCon& f, const QString& PessoaID)
    {
        QApplication::processEvents();
        moduloPessoa = {f.DataModule->URL, f.DataModule->Usuario, f.DataModule->Senha};
        f.Periodo()->SetDataInicio(QDate(2024, 5, 1));
        f.Periodo()->SetDataFim(QDate(2024, 5, 31));
        f.ButtonPesquisar()->click();
        TGridDataController& dados = *f.GridView()->DataController();
        for (int i = 0; i < dados.RowCount(); ++i)
            if (dados.Value(dados.Row(i).RecordIndex, f.DataModule->cdsPessoaVendaID).toString() == PessoaID)
                dados.SetFocusedRowIndex(i);
        EXPECT_TRUE(f.ActionOKExecute());
    }

    // One import of the configuration into a new sale; the errors the screens showed.
    QStringList importar(const QString& Integracao)
    {
        venda = std::make_unique<TVendaTeste>();
        importacaoNovaVenda(*venda, QString(), QDate(2024, 6, 1));
        TErrosTelaColetados erros;
        abortada = false;
        try {
            TAppRegistry::Instance().Get<IImportacaoVenda>()->Importar(venda->v(), Integracao, nullptr);
        } catch (const EAbort&) {
            abortada = true;
        } catch (const Exception& e) {
            erros.erros << u"fim: "_s + e.message();
        }
        return erros.erros;
    }

    std::vector<std::string> operacoes()
    {
        std::vector<std::string> r;
        for (const TParSOAP::TPedido& p : par.pedidos())
            r.push_back(p.SOAPAction.substr(std::strlen(TParForma::Namespace)));
        return r;
    }

    TParForma par{AutoridadeLemontech().ac};
    QString fornecedor, fornecimento, viagem, nome;
    std::unique_ptr<TVendaTeste> venda;
    // Every message box of the import, answered OK.
    QStringList mensagens;
    std::unique_ptr<TRespostaAutomaticaDialogo> respostas;
    bool abortada = false;
    // The window of the hook closes by itself (after an error of its own).
    bool fechaSozinha = false;
    QStringList abertas;
    QList<QPointer<QWidget>> tratadas;
    std::array<QString, 3> moduloPessoa;
    std::function<void(TFormFormaIntegracaoPessoaCon&)> naPessoa;
    std::function<void(TFormFormaIntegracaoVendaCon&)> nasViagens;
};

// A new trip imports at once: no trips screen; the sale saved carries it, and a second import of
// the same trip is marked on the screen that now opens.
TEST_F(ImportacaoFormaPelaTela, ViagemUnicaImportadaEGravada)
{
    const QString integracao = configuracao();
    naPessoa = [this](TFormFormaIntegracaoPessoaCon& f) { escolherPessoa(f, u"4411"_s); };
    janelas();
    EXPECT_EQ(importar(integracao), QStringList());
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    EXPECT_EQ(abertas, (QStringList{u"TFormIntegracaoUsuarioMan"_s, u"TFormFormaIntegracaoPessoaCon"_s,
                                    u"TFormBaseProdutoVendaMan"_s}));
    // The configuration's address and the login reach the person screen's module and every call.
    EXPECT_EQ(moduloPessoa, (std::array<QString, 3>{par.endereco(), QString::fromStdString(par.Chave),
                                                     QString::fromStdString(par.Token)}));
    const std::vector<std::string> ops = operacoes();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front(), "GetAgencyPaxData");
    EXPECT_NE(std::find(ops.begin(), ops.end(), "GetTravelData"), ops.end());
    for (const TParSOAP::TPedido& p : par.pedidos())
        for (const auto& [arg, valor] : TParForma::argumentos(p.Corpo))
            if (arg == "paxId") {
                EXPECT_EQ(valor, "4411");
            }

    TDmBaseVendaClient& v = venda->v();
    ASSERT_EQ(v.cdsVendasProdutos->RecordCount(), 1);
    EXPECT_EQ(venda->p("DOCUMENTO").AsString(), viagem);
    EXPECT_EQ(venda->p("PRODUTO_ID").AsString(), QLatin1String(ProdutoConsts::Pacote));
    EXPECT_EQ(venda->p("FORNECEDOR_ID").AsString(), fornecedor);
    ASSERT_EQ(v.ApplyUpdates(), 0);
    const QByteArray id = v.cdsVendas->FieldByName(u"ID"_s).AsString().toUtf8();
    EXPECT_EQ(valorDemo("SELECT p.nome FROM vendas v JOIN pessoa p ON p.pessoa_id = v.pagante_id WHERE v.id = '" + id + "'"),
              u"Maria Da Silva"_s);
    EXPECT_EQ(valorDemo("SELECT string_agg(concat_ws('|', vp.documento, vp.data_emissao::date, x.nome_emissao, x.documento, "
                        "x.valor::numeric(12,2), x.taxa1::numeric(12,2), x.taxa2::numeric(12,2), x.fee_agencia::numeric(12,2)), ';') "
                        "FROM vendas_produtos vp JOIN vendas_produtos_passageiros x USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + id + "'"),
              viagem + u"|2024-05-20|João Da Silva|4411|730.00|50.00|20.00|150.00"_s);

    // Again: the trip is already in a sale of this issue date, so the screen opens and tells it;
    // cancelling it leaves the new sale as it was.
    QString documento;
    nasViagens = [&](TFormFormaIntegracaoVendaCon& f) {
        TGridDataController& dados = *f.GridView()->DataController();
        if (dados.RecordCount() == 1)
            documento = dados.DisplayText(dados.Row(0).RecordIndex, f.GridViewColumnDocumento());
        f.ActionCancelarExecute();
    };
    abertas.clear();
    EXPECT_EQ(importar(integracao), QStringList());
    EXPECT_EQ(abertas, (QStringList{u"TFormFormaIntegracaoPessoaCon"_s, u"TFormFormaIntegracaoVendaCon"_s}));
    EXPECT_EQ(documento, viagem + u" (Já importado)"_s);
    EXPECT_TRUE(venda->v().cdsVendasProdutos->IsEmpty());

    // Issued again on another day (a reissue): imported at once.
    par.json("GetTravelData", viagensForma({{viagem, u"2024-05-22"_s}}));
    abertas.clear();
    EXPECT_EQ(importar(integracao), QStringList());
    EXPECT_EQ(abertas, (QStringList{u"TFormFormaIntegracaoPessoaCon"_s, u"TFormBaseProdutoVendaMan"_s}));
    EXPECT_EQ(venda->v().cdsVendasProdutos->RecordCount(), 1);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
}

// Two trips: the screen lists both and imports the one chosen; none: the screen warns and its OK
// is refused.
TEST_F(ImportacaoFormaPelaTela, TelaDeViagensComDuasOuNenhuma)
{
    const QString integracao = configuracao();
    const QString outra = viagem + u"B"_s;
    par.json("GetTravelData", viagensForma({{viagem, u"2024-05-20"_s}, {outra, u"2024-05-21"_s}}));
    naPessoa = [this](TFormFormaIntegracaoPessoaCon& f) { escolherPessoa(f, u"4411"_s); };
    int listadas = -1;
    QString titulo;
    nasViagens = [&](TFormFormaIntegracaoVendaCon& f) {
        QApplication::processEvents();
        titulo = f.windowTitle();
        TDmBaseIntegracao& dm = *f.DataModule();
        listadas = dm.cdsVendas->RecordCount();
        TGridDataController& dados = *f.GridView()->DataController();
        for (int i = 0; i < dados.RowCount(); ++i)
            if (dados.Value(dados.Row(i).RecordIndex, dm.VendasDocumento).toString() == outra)
                dados.SetFocusedRowIndex(i);
        f.Perguntar = [](const QString&) { return true; };
        EXPECT_TRUE(f.ActionOKExecute());
    };
    janelas();
    EXPECT_EQ(importar(integracao), QStringList());
    EXPECT_EQ(abertas, (QStringList{u"TFormIntegracaoUsuarioMan"_s, u"TFormFormaIntegracaoPessoaCon"_s,
                                    u"TFormFormaIntegracaoVendaCon"_s, u"TFormBaseProdutoVendaMan"_s}));
    EXPECT_EQ(listadas, 2);
    EXPECT_EQ(titulo, u"Importação "_s + nome);
    ASSERT_EQ(venda->v().cdsVendasProdutos->RecordCount(), 1);
    EXPECT_EQ(venda->p("DOCUMENTO").AsString(), outra);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();

    par.json("GetTravelData", R"({"results":[]})");
    QStringList recusas;
    nasViagens = [&](TFormFormaIntegracaoVendaCon& f) {
        QApplication::processEvents();
        TErrosTelaColetados erros;
        EXPECT_FALSE(f.ActionOKExecute());
        recusas = erros.erros;
        f.ActionCancelarExecute();
    };
    abertas.clear();
    EXPECT_EQ(importar(integracao), QStringList());
    EXPECT_EQ(abertas, (QStringList{u"TFormFormaIntegracaoPessoaCon"_s, u"TFormFormaIntegracaoVendaCon"_s}));
    EXPECT_EQ(mensagens, QStringList{TFormFormaIntegracaoVendaCon::MensagemNenhumaVendaPessoa});
    EXPECT_EQ(recusas, QStringList{TFormBaseIntegracaoVendaCon::MensagemSelecione});
    EXPECT_TRUE(venda->v().cdsVendasProdutos->IsEmpty());
}

// Cancelling the person screen ends the import without a word: no message, no trip asked for,
// the sale untouched.
TEST_F(ImportacaoFormaPelaTela, CancelarPessoaEncerraEmSilencio)
{
    const QString integracao = configuracao();
    naPessoa = [](TFormFormaIntegracaoPessoaCon& f) { f.ActionCancelarExecute(); };
    janelas();
    EXPECT_EQ(importar(integracao), QStringList());
    EXPECT_TRUE(abortada);
    EXPECT_EQ(abertas, (QStringList{u"TFormIntegracaoUsuarioMan"_s, u"TFormFormaIntegracaoPessoaCon"_s}));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(par.pedidos().empty());
    EXPECT_TRUE(venda->v().cdsVendasProdutos->IsEmpty());
    EXPECT_TRUE(venda->v().PAGANTE_ID->IsNull());
    // The descriptor itself ends it with a silent abort.
    TFormaIntegracao d;
    TDadosIntegracao dados;
    EXPECT_THROW(d.Importar(venda->v(), integracao, dados), EAbort);
}

// A failing trip query ends the import with its error, before any screen of trips; the sale is
// untouched.
TEST_F(ImportacaoFormaPelaTela, FalhaNasViagensEncerraComOErro)
{
    const QString integracao = configuracao();
    naPessoa = [this](TFormFormaIntegracaoPessoaCon& f) {
        escolherPessoa(f, u"4411"_s);
        par.falha("Servidor em manutenção");
    };
    janelas();
    const QStringList erros = importar(integracao);
    ASSERT_EQ(erros.size(), 1) << erros.join(u'\n').toStdString();
    EXPECT_TRUE(erros[0].startsWith(u"fim: "_s)) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(u"Servidor em manutenção"_s)) << erros[0].toStdString();
    EXPECT_EQ(abertas, (QStringList{u"TFormIntegracaoUsuarioMan"_s, u"TFormFormaIntegracaoPessoaCon"_s}));
    EXPECT_TRUE(venda->v().cdsVendasProdutos->IsEmpty());
    EXPECT_TRUE(venda->v().PAGANTE_ID->IsNull());
}

// The trips listed, then the screen's own query fails as it opens: the error is shown, the screen
// closes without a choice and nothing is imported.
TEST_F(ImportacaoFormaPelaTela, FalhaNaTelaDeViagensNadaImporta)
{
    const QString integracao = configuracao();
    par.json("GetTravelData", viagensForma({{viagem, u"2024-05-20"_s}, {viagem + u"B"_s, u"2024-05-21"_s}}));
    par.falhaApos("GetTravelData", 1, "Servidor em manutenção");
    naPessoa = [this](TFormFormaIntegracaoPessoaCon& f) { escolherPessoa(f, u"4411"_s); };
    fechaSozinha = true;
    janelas();
    const QStringList erros = importar(integracao);
    ASSERT_EQ(erros.size(), 1) << erros.join(u'\n').toStdString();
    EXPECT_FALSE(erros[0].startsWith(u"fim: "_s)) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(u"Servidor em manutenção"_s)) << erros[0].toStdString();
    EXPECT_FALSE(abortada);
    EXPECT_TRUE(venda->v().cdsVendasProdutos->IsEmpty());
    EXPECT_TRUE(venda->v().PAGANTE_ID->IsNull());
}

// Whether the trips screen is needed: only one row not yet imported skips it.
TEST_F(ImportacaoFormaPelaTela, VendaUnicaPendente)
{
    std::unique_ptr<TDmFormaIntegracao> dm(TCustomDM::Criar<TDmFormaIntegracao>());
    struct Caso
    {
        QList<int> status;
        bool unica;
    };
    const Caso casos[] = {{{}, false}, {{0}, true}, {{2}, true}, {{1}, false}, {{3}, true}, {{4}, true}, {{0, 0}, false}};
    for (const Caso& c : casos) {
        QStringList nomes;
        for (int st : c.status)
            nomes << QString::number(st);
        SCOPED_TRACE(nomes.join(u',').toStdString());
        dm->cdsVendas->Close();
        dm->cdsVendas->OpenEmpty();
        for (int s : c.status) {
            dm->cdsVendas->Append();
            dm->VendasDocumento->setAsString(u"V-1"_s);
            dm->VendasStatus->setAsInteger(s);
            dm->cdsVendas->Post();
        }
        dm->cdsVendas->First();
        EXPECT_EQ(TFormaIntegracao::VendaUnicaPendente(*dm), c.unica);
    }
    dm->cdsVendas->Close();
    EXPECT_FALSE(TFormaIntegracao::VendaUnicaPendente(*dm));
}

} // namespace
