// The integration configurations' screens offscreen against the local server: the editor made
// from the descriptor, the list with its company filter and "Novo", the integration picker and
// the web-API access token editor.
#include "FormsTestSupport.h"
#include "DireitosCatalogoTeste.h"
#include "IntegracaoTeste.h"

#include "data/ParamManager.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/ControlHelpers.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "imports/IntegracaoManager.h"
#include "imports/IntegracaoZinvo.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/FormBaseIntegracaoMan.h"
#include "imports/ui/FormIntegracaoCon.h"
#include "imports/ui/FormSelecaoIntegracao.h"
#include "imports/ui/FormTokenAcessoAPIZinvoMan.h"
#include "imports/ui/IntegracaoModule.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/AnalyticsConfig.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// A configuration with this supplier id is an access token and opens the token editor. The tests
// pass it to gravar() to store a token directly.
const QString TokenID = QString::fromLatin1(TDmIntegracaoDataClient::FornecedorTokenAcessoZinvoAPI);

// A CNPJ with its two check digits, new for each call.
QString cnpjNovo()
{
    // Eight random digits and the branch 0001 are followed by two check digits. For 11222333 0001
    // the first weighted sum is 102, remainder 3, digit 8. The second sum includes that 8 and is
    // 120, remainder 10, digit 1, which gives 11222333000181.
    QList<int> d;
    for (int i = 0; i < 8; ++i)
        d << int(QRandomGenerator::global()->bounded(10));
    d << 0 << 0 << 0 << 1;
    for (const QList<int>& pesos : {QList<int>{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, QList<int>{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}}) {
        int soma = 0;
        for (int i = 0; i < pesos.size(); ++i)
            soma += d[i] * pesos[i];
        const int resto = soma % 11;
        // Remainders 0 and 1 give the digit 0, since 11 minus them would not fit in one digit. The
        // digit is appended inside the loop because the second list of 13 weights covers it too.
        d << (resto < 2 ? 0 : 11 - resto);
    }
    QString r;
    for (int v : d)
        r += QString::number(v);
    return r;
}

TCampoAdicional campo(const char* Nome, const char* Descricao, TTipoCampo Tipo, const QString& Padrao = {},
                      const QString& Grupo = {}, const QStringList& Mensagens = {})
{
    TCampoAdicional c;
    c.Nome = QString::fromLatin1(Nome);
    // Captions carry accents, so they are read as UTF-8, while field names are plain ASCII keys of
    // the stored object.
    c.Descricao = QString::fromUtf8(Descricao);
    c.Tipo = Tipo;
    c.ValorPadrao = Padrao;
    c.GrupoDescricao = Grupo;
    c.GrupoMensagens = Mensagens;
    return c;
}

// Most tests register a descriptor, open an editor through novo(), editar() or the list form, act
// inside a callback while it is open, and then read the stored record back. Descriptions are kept
// in criadas so that TearDown can delete the records.
class IntegracaoCadastroTelas : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        RegistrarTelasImportacao();
        configuracoesDoTeste();
        TParamManager& p = GetParamManager();
        // The parameter is registered only if it is not there yet, because the manager is shared
        // and outlives a single test.
        if (!p.HasParam(TAnalyticsConfig::ParamUsoInterno()))
            p.RegisterParam(TAnalyticsConfig::ParamUsoInterno(), false, TParamSystemScope::ssGlobal,
                            TParamPersistenceScope::psSession);
        // Internal use is switched on here because the list offers token registration only with
        // it. TearDown switches it off again.
        usoInterno(true);
        registrarDireitosQueFaltam();
        std::unique_ptr<TModule> m = ModuleManager().CreateModule(u"TIntegracaoModule"_s);
        // release() gives up the pointer before the cast, so modulo becomes the only owner. The
        // assertion stops the test if the class is another one.
        modulo.reset(dynamic_cast<TIntegracaoModule*>(m.release()));
        ASSERT_NE(modulo, nullptr);
    }
    void TearDown() override
    {
        // A skipped test has created nothing, and the clean-up needs the database.
        if (!IsSkipped()) {
            usoInterno(false);
            // Other tests count the configurations of a company: this test's go.
            QStringList nomes;
            for (const QString& n : criadas)
                nomes << TSQLUtils::FormatarTexto(n);
            // An empty list would produce "IN ()", which is not valid SQL.
            if (!nomes.isEmpty())
                valorDemo("WITH d AS (DELETE FROM integracao WHERE nome IN (" + nomes.join(u", "_s).toUtf8() +
                          ") RETURNING 1) SELECT count(*) FROM d");
        }
        // The base class is torn down last, because the deletion above still uses its database
        // access.
        TImportacaoServidorTeste::TearDown();
    }
    static void usoInterno(bool v) { GetParamManager().SetParamValue(TAnalyticsConfig::ParamUsoInterno(), v); }

    // A descriptor in the registry (the registry owns it).
    static TIntegracaoZinvo* registrar(const QString& Descricao, TTipoIntegracao Tipo,
                                       std::vector<TCampoAdicional> Campos = {}, const QString& CNPJ = {},
                                       bool Depreciado = false)
    {
        auto d = std::make_unique<TIntegracaoZinvo>();
        // A random id keeps descriptors registered by different tests apart, since the registry is
        // a shared instance.
        d->Fornecedor->setID(QUuid::createUuid().toString(QUuid::WithoutBraces));
        d->Fornecedor->Descricao = Descricao;
        d->Fornecedor->Tipo = Tipo;
        d->Fornecedor->CNPJ = CNPJ;
        d->Fornecedor->Depreciado = Depreciado;
        d->Importacao.AutenticacaoPorUsuario = false;
        d->Importacao.ConsultaVendas.URIAjuda = u"ajuda-consulta-teste"_s;
        d->TelaCadastroIntegracao.URIAjuda = u"ajuda-configuracao-teste"_s;
        d->TelaCadastroIntegracao.CamposAdicionais = std::move(Campos);
        // The plain pointer is taken before the move, as d is empty afterwards. Callers must not
        // delete it.
        TIntegracaoZinvo* r = d.get();
        TIntegracaoManager::Instance().RegisterIntegracao(std::move(d));
        return r;
    }
    // A configuration written straight by the data client; its id.
    QString gravar(const QString& Fornecedor, const QString& Descricao, const QString& Empresa = {},
                   const QString& Dados = {})
    {
        // The name is noted before anything is written, so TearDown removes the record even if a
        // later step fails.
        criadas << Descricao;
        std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
        dm->cds->OpenEmpty();
        dm->cds->Append();
        dm->INTEGRACAO_FORNECEDOR_ID->setAsString(Fornecedor);
        dm->DESCRICAO->setAsString(Descricao);
        if (!Empresa.isEmpty())
            dm->EMPRESA_ID->setAsString(Empresa);
        if (!Dados.isEmpty())
            dm->DADOS_ADICIONAIS->setAsString(Dados);
        dm->cds->Post();
        // The id is already there after Post, before the record reaches the server, so it can be
        // returned as the key for lido().
        const QString id = dm->INTEGRACAO_ID->AsString();
        // EXPECT is used because ASSERT can't appear in a function that returns a value. The
        // reconcile message tells why the server refused.
        EXPECT_EQ(dm->cds->ApplyUpdates(0), 0) << dm->cds->ReconcileMessage().toStdString();
        return id;
    }
    // The stored record, read back through the provider.
    static std::unique_ptr<TDmIntegracaoDataClient> lido(const QString& ID)
    {
        std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
        dm->cds->GetRecordByPK(ID);
        return dm;
    }
    static int contar(const QString& Descricao)
    {
        // The description is stored in the column nome. FormatarTexto turns it into an SQL text
        // literal.
        return valorDemo("SELECT count(*) FROM integracao WHERE nome = " + TSQLUtils::FormatarTexto(Descricao).toUtf8())
            .toInt();
    }
    // A new configuration of the descriptor through the module's editor; Acao runs in the editor.
    bool novo(TIntegracaoZinvo* Integracao, TDmIntegracaoDataClient& Dm, const QString& Descricao,
              std::function<void(TFormBaseIntegracaoMan&)> Acao)
    {
        criadas << Descricao;
        modulo->FIntegracao = Integracao;
        // A module already in use is not opened again, so a test can pass the same one to several
        // calls.
        if (!Dm.cds->Active())
            Dm.cds->OpenEmpty();
        Dm.cds->Append();
        Dm.INTEGRACAO_FORNECEDOR_ID->setAsString(Integracao ? Integracao->Fornecedor->ID() : u"sem-descritor"_s);
        Dm.DESCRICAO->setAsString(Descricao);
        // The callback must be set before Novo is called, because Novo opens the editor it acts
        // on.
        AoAbrirEditor([Acao](TFormBaseEditDx& e) {
            auto* f = qobject_cast<TFormBaseIntegracaoMan*>(&e);
            // A failed ASSERT inside the callback leaves the callback only, and the test itself
            // goes on.
            ASSERT_NE(f, nullptr) << e.metaObject()->className();
            Acao(*f);
        });
        return modulo->Novo(&Dm, false);
    }
    // The module used for editing dies when this returns, so tests check the result with a new
    // lido(). The callback receives the base editor type and casts it itself.
    bool editar(TIntegracaoZinvo* Integracao, const QString& ID, std::function<void(TFormBaseEditDx&)> Acao)
    {
        modulo->FIntegracao = Integracao;
        std::unique_ptr<TDmIntegracaoDataClient> dm = lido(ID);
        AoAbrirEditor(std::move(Acao));
        return modulo->Editar(dm.get(), true);
    }
    static nlohmann::ordered_json objeto(const QString& Texto)
    {
        return nlohmann::ordered_json::parse(Texto.toStdString());
    }
    // Both pointers hold the same form for a moment. When the cast succeeds, w lets go so that
    // only l owns it; when it fails, w deletes the widget and the result is null.
    std::unique_ptr<TFormIntegracaoCon> lista()
    {
        std::unique_ptr<QWidget> w(modulo->GetFormInstance(nullptr, nullptr));
        std::unique_ptr<TFormIntegracaoCon> l(qobject_cast<TFormIntegracaoCon*>(w.get()));
        if (l)
            w.release();
        return l;
    }
    static QStringList descricoes(TFormIntegracaoCon& l)
    {
        QStringList r;
        auto* dm = qobject_cast<TDmIntegracaoDataClient*>(l.DataModule());
        // The walk leaves the cursor at the end, so a caller that needs a certain record has to
        // locate it afterwards.
        for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
            r << dm->DESCRICAO->AsString();
        return r;
    }

    std::unique_ptr<TIntegracaoModule> modulo;
    // Descriptions to delete in TearDown. A test that renames a record or creates one outside
    // gravar() and novo() must add the name itself.
    QStringList criadas;
};

// The person follows the descriptor's kind: hidden for a searcher, optional for a sales
// representative, required for a supplier.
TEST_F(IntegracaoCadastroTelas, PessoaConformeOTipoDaIntegracao)
{
    struct Caso
    {
        TTipoIntegracao tipo;
        bool visivel, salva;
        const char* legenda;
    };
    // No person is chosen in any of the cases, so salva is false only for the supplier kind, which
    // requires one. A null caption means that the label is not compared.
    const Caso casos[] = {
        {TTipoIntegracao::tpBuscador, false, true, nullptr},
        {TTipoIntegracao::tpRepresentanteVendas, true, true,
         "Pessoa que será vinculada como representante nos produtos importados:"},
        {TTipoIntegracao::tpFornecedor, true, false, "Pessoa que será vinculada como fornecedor nos produtos importados:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.tipo));
        TIntegracaoZinvo* d = registrar(nomeUnico("Tipo"), c.tipo);
        const QString descricao = nomeUnico("Pessoa por tipo");
        TErrosTelaColetados erros;
        std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
        bool fechou = false;
        novo(d, *dm, descricao, [&](TFormBaseIntegracaoMan& f) {
            EXPECT_EQ(f.PessoaVisivel(), c.visivel);
            EXPECT_EQ(f.FramePessoa->isVisible(), c.visivel);
            if (c.legenda) {
                EXPECT_EQ(f.LabelPessoa->text(), QString::fromUtf8(c.legenda));
            }
            EXPECT_TRUE(f.LabelAjuda->isVisible());
            EXPECT_EQ(f.LabelAjuda->text(), u"Onde encontro essas informações?"_s);
            EXPECT_EQ(f.AjudaURI(), u"ajuda-configuracao-teste"_s);
            EXPECT_EQ(f.CheckBoxAtiva->isChecked(), true) << "a new configuration starts active";
            f.ActionOkExecute();
            // The result is noted inside the callback, while the form still exists, and compared
            // after Novo has returned.
            fechou = !f.isVisible();
        });
        EXPECT_EQ(fechou, c.salva);
        EXPECT_EQ(contar(descricao), c.salva ? 1 : 0);
        if (!c.salva) {
            // The collector gathers the error messages the screens show, so a refused save can be
            // checked by its exact text.
            EXPECT_EQ(erros.erros, QStringList{u"Selecione uma pessoa."_s});
        }
    }
}

// "url_ws" with its default and an "api_key" memo: every field is required, the saved object holds
// exactly their two strings (non-ASCII escaped), and a member no longer declared goes at the next save.
TEST_F(IntegracaoCadastroTelas, CamposAdicionaisObrigatoriosEGravadosComoObjeto)
{
    // Only url_ws has a default, so a first OK with nothing typed must complain about API Key
    // alone.
    TIntegracaoZinvo* d = registrar(nomeUnico("Campos"), TTipoIntegracao::tpBuscador,
                                    {campo("url_ws", "URL Webservice", TTipoCampo::tcTexto, u"https://ws.exemplo.com.br/servico"_s),
                                     campo("api_key", "API Key", TTipoCampo::tcToken)});
    const QString descricao = nomeUnico("Campos adicionais");
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    TErrosTelaColetados erros;
    QString id;
    novo(d, *dm, descricao, [&](TFormBaseIntegracaoMan& f) {
        EXPECT_EQ(f.NomesCampos(), (QStringList{u"url_ws"_s, u"api_key"_s}));
        auto* url = qobject_cast<QLineEdit*>(f.EditorCampo(u"url_ws"_s));
        auto* chave = qobject_cast<QPlainTextEdit*>(f.EditorCampo(u"api_key"_s));
        ASSERT_NE(url, nullptr);
        ASSERT_NE(chave, nullptr) << "a token field is a memo";
        EXPECT_EQ(url->text(), u"https://ws.exemplo.com.br/servico"_s);
        EXPECT_TRUE(chave->toPlainText().isEmpty());
        f.ActionOkExecute();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(erros.erros, QStringList{u"API Key é obrigatório."_s});
        // The expected error is cleared so that the check after the editor closes sees only errors
        // from the second OK.
        erros.erros.clear();
        chave->setPlainText(u"chave-ação-77"_s);
        // The id is read while the new record is current, since the stored record is looked up by
        // it later.
        id = dm->INTEGRACAO_ID->AsString();
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    ASSERT_EQ(contar(descricao), 1);
    {
        std::unique_ptr<TDmIntegracaoDataClient> r = lido(id);
        const QString texto = r->DADOS_ADICIONAIS->AsString();
        EXPECT_TRUE(texto.contains(u"\\u00e7"_s)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(u"ç"_s));
        const auto o = objeto(texto);
        ASSERT_EQ(o.size(), 2u) << texto.toStdString();
        EXPECT_EQ(o.at("url_ws"), "https://ws.exemplo.com.br/servico");
        EXPECT_EQ(QString::fromStdString(o.at("api_key").get<std::string>()), u"chave-ação-77"_s);
    }

    // A member the descriptor no longer declares goes; an array member reads as its JSON text.
    {
        std::unique_ptr<TDmIntegracaoDataClient> r = lido(id);
        r->cds->Edit();
        // This goes past the editor, through the data client, to store what the editor itself
        // would not produce: an array in a text field and a member without a declared field.
        r->DADOS_ADICIONAIS->setAsString(uR"({"url_ws":["a","b"],"api_key":"chave-ação-77","antigo":"x"})"_s);
        r->cds->Post();
        ASSERT_EQ(r->cds->ApplyUpdates(0), 0) << r->cds->ReconcileMessage().toStdString();
    }
    editar(d, id, [&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormBaseIntegracaoMan&>(e);
        EXPECT_EQ(TextoDoEditor(f.EditorCampo(u"url_ws"_s)), uR"(["a","b"])"_s);
        EXPECT_EQ(TextoDoEditor(f.EditorCampo(u"api_key"_s)), u"chave-ação-77"_s) << "the escape reads back";
        // Replacing the array text with a plain address makes the later check show that the edited
        // value was saved.
        DefinirTextoDoEditor(f.EditorCampo(u"url_ws"_s), u"https://outro.exemplo.com.br"_s);
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    const auto o = objeto(lido(id)->DADOS_ADICIONAIS->AsString());
    EXPECT_EQ(o.size(), 2u);
    // The member "antigo" was never shown in the editor, and its absence shows that the object is
    // rebuilt from the declared fields and not merged with the old text.
    EXPECT_FALSE(o.contains("antigo"));
    EXPECT_EQ(o.at("url_ws"), "https://outro.exemplo.com.br");
}

// Each field with a group caption gets a group box of its own; a repeated field name keeps the
// editor shut, naming the field.
TEST_F(IntegracaoCadastroTelas, GruposPorCampoENomeRepetidoNaoAbre)
{
    // Both fields carry the same group caption on purpose: the two boxes expected below show that
    // groups are not merged by caption.
    TIntegracaoZinvo* d = registrar(
        nomeUnico("Grupos"), TTipoIntegracao::tpBuscador,
        {campo("agencia", "Agência", TTipoCampo::tcTexto, {}, u"Credenciais"_s,
               {u"Veja <a href=\"onde-encontro\">onde encontrar</a>."_s}),
         campo("senha", "Senha", TTipoCampo::tcSenha, {}, u"Credenciais"_s)});
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    novo(d, *dm, nomeUnico("Grupos"), [&](TFormBaseIntegracaoMan& f) {
        ASSERT_EQ(f.GruposCampos().size(), 2);
        for (QGroupBox* g : f.GruposCampos())
            EXPECT_EQ(g->title(), u"Credenciais"_s);
        EXPECT_EQ(qobject_cast<QLineEdit*>(f.EditorCampo(u"senha"_s))->echoMode(), QLineEdit::Password);
        // The group's message is the first label in its box and keeps its link markup as written
        // in the descriptor.
        EXPECT_EQ(f.GruposCampos().first()->findChildren<QLabel*>().first()->text(),
                  u"Veja <a href=\"onde-encontro\">onde encontrar</a>."_s);
    });
    // The same module is used again below, so whatever the first Novo left pending is dropped
    // before the next Append.
    dm->cds->Cancel();

    TIntegracaoZinvo* repetido = registrar(nomeUnico("Repetido"), TTipoIntegracao::tpBuscador,
                                           {campo("codigo", "Código", TTipoCampo::tcTexto),
                                            campo("codigo", "Código de novo", TTipoCampo::tcTexto)});
    // novo() is not used here because it would set a callback for an editor that must not open,
    // and the exception from Novo has to be caught around that call.
    modulo->FIntegracao = repetido;
    dm->cds->Append();
    dm->INTEGRACAO_FORNECEDOR_ID->setAsString(repetido->Fornecedor->ID());
    try {
        modulo->Novo(dm.get(), false);
        // This is reached only when Novo returns without throwing.
        ADD_FAILURE() << "the editor opened";
    } catch (const EValidationError& e) {
        EXPECT_TRUE(e.message().contains(u"codigo"_s)) << e.message().toStdString();
    }
}

// With two companies the all-companies item stores an empty company; with one, the field is
// hidden and that company is stored.
TEST_F(IntegracaoCadastroTelas, EmpresaTodasOuAUnica)
{
    TIntegracaoZinvo* d = registrar(nomeUnico("Empresas"), TTipoIntegracao::tpBuscador);
    const QString todas = nomeUnico("Todas as empresas");
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    dm->cds->OpenEmpty();
    novo(d, *dm, todas, [&](TFormBaseIntegracaoMan& f) {
        EXPECT_TRUE(f.EmpresaVisivel());
        // A company is chosen first and then emptied, so the empty value must really replace an
        // earlier one in the bound field.
        f.ComboEmpresa->setValue(financedemo::EmpresaPraia);
        f.ComboEmpresa->setValue(QVariant());
        f.ActionOkExecute();
    });
    // The query turns a null company into a visible marker, so that "no company" can be compared
    // as text.
    EXPECT_EQ(valorDemo("SELECT coalesce(max(empresa_id), '<vazia>') FROM integracao WHERE nome = " +
                        TSQLUtils::FormatarTexto(todas).toUtf8()),
              u"<vazia>"_s);

    // One company offered: the shared company lookup keeps only the central one.
    ASSERT_GE(TEmpresasDisponiveis::TodasEmpresas().size(), 2);
    // The lookup is shared with the screens, so filtering it makes the editor see a single company
    // without touching the database.
    TQueryDataSet& empresas = *GetLookup().Obter<TDmEmpresaLookupClient>()->cds;
    empresas.FilterByKeyList({financedemo::EmpresaCentral});
    // The guard lifts the filter even if the test ends early, as later tests would otherwise see
    // one company too.
    const auto restaurar = qScopeGuard([&] { empresas.setFiltered(false); });
    const QString uma = nomeUnico("Uma empresa");
    novo(d, *dm, uma, [&](TFormBaseIntegracaoMan& f) {
        EXPECT_FALSE(f.EmpresaVisivel());
        EXPECT_FALSE(f.ComboEmpresa->isVisible());
        f.ActionOkExecute();
    });
    EXPECT_EQ(valorDemo("SELECT coalesce(max(empresa_id), '<vazia>') FROM integracao WHERE nome = " +
                        TSQLUtils::FormatarTexto(uma).toUtf8()),
              financedemo::EmpresaCentral);
}

// A configuration whose descriptor is not registered saves its other fields and keeps its stored
// extra values; a description already in use is refused with the unique-name message.
TEST_F(IntegracaoCadastroTelas, SemDescritorGuardaOsDadosEDescricaoRepetida)
{
    // The random supplier id matches no registered descriptor, so the editor has no field list for
    // the two stored values.
    const QString id = gravar(QUuid::createUuid().toString(QUuid::WithoutBraces), nomeUnico("Sem descritor"), {},
                              uR"({"url_ws":"https://guardado.exemplo.com.br","senha":"s"})"_s);
    // Without its descriptor the person stays required.
    {
        std::unique_ptr<TDmIntegracaoDataClient> r = lido(id);
        r->cds->Edit();
        r->PESSOA_ID->setAsString(vendaSrvPessoa("Pessoa da configuração", "J"));
        r->cds->Post();
        ASSERT_EQ(r->cds->ApplyUpdates(0), 0);
    }
    const QString nova = nomeUnico("Renomeada");
    // The record gets a new description in the editor, so that one must be noted for deletion as
    // well.
    criadas << nova;
    TErrosTelaColetados erros;
    editar(nullptr, id, [&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormBaseIntegracaoMan&>(e);
        EXPECT_TRUE(f.NomesCampos().isEmpty());
        EXPECT_FALSE(f.LabelAjuda->isVisible());
        f.EditDescricao->setText(nova);
        // Qt does not emit textEdited for setText, only for typing. The signal is sent by hand so
        // that the form reacts as it does to a user.
        emit f.EditDescricao->textEdited(nova);
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    std::unique_ptr<TDmIntegracaoDataClient> r = lido(id);
    EXPECT_EQ(r->DESCRICAO->AsString(), nova);
    // Both members must remain. With no declared fields, rebuilding the object from the editor
    // would have emptied it.
    EXPECT_EQ(objeto(r->DADOS_ADICIONAIS->AsString()).size(), 2u) << "the stored values stay";

    TIntegracaoZinvo* d = registrar(nomeUnico("Repetida"), TTipoIntegracao::tpBuscador);
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    // The new configuration uses the description just saved, so the clash is found on saving and
    // the editor has to stay open.
    novo(d, *dm, nova, [&](TFormBaseIntegracaoMan& f) {
        f.ActionOkExecute();
        EXPECT_TRUE(f.isVisible()) << "the editor stays with what was typed";
    });
    EXPECT_EQ(erros.erros,
              QStringList{u"Integração já cadastrada com essa descrição. Por favor utilize outra descrição."_s});
    // Still one record: the renamed one. The refused configuration was not stored next to it.
    EXPECT_EQ(contar(nova), 1);
}

// Without token registration (no internal use, or a user without full access) no token record
// is listed, only the plain "Novo" shows, and the server itself gives a normal user none.
TEST_F(IntegracaoCadastroTelas, TokensSoParaQuemPodeCadastrar)
{
    const QString token = nomeUnico("Token da lista");
    gravar(TokenID, token, financedemo::EmpresaCentral, uR"({"token":"abc"})"_s);
    const QString config = nomeUnico("Configuração da lista");
    gravar(QUuid::createUuid().toString(QUuid::WithoutBraces), config, financedemo::EmpresaCentral);
    // The list filters by the current company at first, so it is set to the one that both records
    // belong to.
    GetParamManager().SetCompanyID(financedemo::EmpresaCentral);

    for (bool permitido : {true, false}) {
        SCOPED_TRACE(permitido);
        // The parameter is changed before the list is created, and each pass makes a new form, so
        // no state is carried over from the other case.
        usoInterno(permitido);
        std::unique_ptr<TFormIntegracaoCon> l = lista();
        ASSERT_NE(l, nullptr);
        l->show();
        l->ActionPesquisarExecute();
        EXPECT_EQ(l->NovoOpcoesVisivel(), permitido);
        EXPECT_EQ(l->NovoSimplesVisivel(), !permitido);
        const QStringList linhas = descricoes(*l);
        // The plain configuration must be listed in both passes. This shows that the search worked
        // even when the token is absent.
        EXPECT_TRUE(linhas.contains(config));
        EXPECT_EQ(linhas.contains(token), permitido);
    }

    // A user without full access, straight to the provider.
    const QString login = u"integracoes%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    LocalTestServer::instance().server().createUser(login, QByteArray("senha-integracoes-1"), u"demo"_s, false);
    auto conexao = std::make_shared<TClientConnectionRest>();
    conexao->SetEmissor(LocalTestServer::instance().server().settings().issuer);
    conexao->ConfigurarConexao(LocalTestServer::instance().address());
    conexao->Login(login, u"senha-integracoes-1"_s);
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    // The data set gets its own connection with this login, so the provider answers for that user
    // and not for the test's usual session. No form is involved, which leaves the filtering to the
    // server.
    dm->cds->setClientConnection(conexao);
    dm->cds->Open();
    bool tokenVisto = false, configVista = false;
    for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next()) {
        tokenVisto = tokenVisto || dm->IsTokenAcessoZinvoAPI();
        configVista = configVista || dm->DESCRICAO->AsString() == config;
    }
    // Seeing the configuration proves that the user does receive records. Without it, the missing
    // token could just mean an empty answer.
    EXPECT_TRUE(configVista);
    EXPECT_FALSE(tokenVisto) << "the server keeps the tokens from a user without full access";
}

// A configuration of every company shows under any company filter; one of another company only
// when that company is marked.
TEST_F(IntegracaoCadastroTelas, SemEmpresaApareceEmQualquerFiltro)
{
    const QString fornecedor = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString todas = nomeUnico("De todas");
    const QString praia = nomeUnico("Da praia");
    // No company is given, so the record belongs to every company.
    gravar(fornecedor, todas);
    gravar(fornecedor, praia, financedemo::EmpresaPraia);
    // Central is the current company and thus the first filter, which is why the record of Praia
    // must be absent from the first search.
    GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
    std::unique_ptr<TFormIntegracaoCon> l = lista();
    l->show();
    // Pending events are handled first, so the layout's visibility is settled when it is checked.
    QApplication::processEvents();
    EXPECT_TRUE(l->LayoutItemEmpresa->isVisible()) << "two companies: the filter shows";
    l->ActionPesquisarExecute();
    EXPECT_TRUE(descricoes(*l).contains(todas));
    EXPECT_FALSE(descricoes(*l).contains(praia));
    l->FComboEmpresaHelper->SelecionarOpcaoTodas();
    // Marking all companies changes the filter only; the records follow with a new search.
    l->ActionPesquisarExecute();
    EXPECT_TRUE(descricoes(*l).contains(todas));
    EXPECT_TRUE(descricoes(*l).contains(praia));
    QString texto;
    l->TextoConfirmacaoExclusao(texto);
    EXPECT_EQ(texto, u"A configuração será excluída. No caso das integrações, as credenciais vinculadas a elas serão "
                     u"excluídas também."_s);
}

// The picker orders by description whatever the case and leaves deprecated integrations out;
// a configuration of a deprecated one still edits with its descriptor.
TEST_F(IntegracaoCadastroTelas, SeletorOrdenadoSemDepreciadas)
{
    // The shared suffix marks this test's descriptors, so the picker can be checked although the
    // registry holds others.
    const QString sufixo = nomeUnico("");
    TIntegracaoZinvo* gamma = registrar(u"gamma"_s + sufixo, TTipoIntegracao::tpBuscador);
    TIntegracaoZinvo* alpha = registrar(u"alpha"_s + sufixo, TTipoIntegracao::tpBuscador);
    TIntegracaoZinvo* beta = registrar(u"Beta"_s + sufixo, TTipoIntegracao::tpBuscador);
    // Its name would sort first, so if deprecated integrations were offered it would show up at
    // the head of the list.
    TIntegracaoZinvo* velha = registrar(u"aaa velha"_s + sufixo, TTipoIntegracao::tpBuscador,
                                        {campo("codigo", "Código", TTipoCampo::tcTexto)}, {}, true);
    TErrosTelaColetados erros;
    {
        TFormSelecaoIntegracao s;
        EXPECT_EQ(s.windowTitle(), u"Selecione uma integração"_s);
        EXPECT_EQ(s.ComboIntegracao->maxVisibleItems(), 20);
        QStringList ordem;
        for (int i = 0; i < s.ComboIntegracao->count(); ++i)
            if (s.ComboIntegracao->itemText(i).endsWith(sufixo))
                ordem << s.ComboIntegracao->itemText(i);
        // The capital in "Beta" tests the order: a comparison by character code would put it
        // before "alpha".
        EXPECT_EQ(ordem, (QStringList{alpha->Fornecedor->Descricao, beta->Fornecedor->Descricao,
                                      gamma->Fornecedor->Descricao}));
        // With nothing chosen, OK is refused with a message and the picker can be used further, as
        // the next steps do.
        EXPECT_FALSE(s.ActionOKExecute());
        EXPECT_EQ(erros.erros, QStringList{u"Selecione uma integração."_s});
        s.ComboIntegracao->setValue(beta->Fornecedor->ID());
        EXPECT_TRUE(s.ActionOKExecute());
        EXPECT_EQ(s.Integracao(), beta);
    }

    // The stored value C-1 is what the editor must show, which it can do only by finding the
    // deprecated descriptor and its field.
    const QString id = gravar(velha->Fornecedor->ID(), nomeUnico("Depreciada"), {}, uR"({"codigo":"C-1"})"_s);
    GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
    std::unique_ptr<TFormIntegracaoCon> l = lista();
    l->show();
    l->ActionPesquisarExecute();
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(l->DataModule());
    ASSERT_TRUE(dm->cds->Locate(u"INTEGRACAO_ID"_s, id));
    QString codigo;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        // The value is copied out, because the editor is gone by the time it is compared.
        codigo = TextoDoEditor(static_cast<TFormBaseIntegracaoMan&>(e).EditorCampo(u"codigo"_s));
    });
    l->ActionEditarExecute();
    EXPECT_EQ(codigo, u"C-1"_s);
}

// A supplier-kind integration with a CNPJ registers its legal person before the editor opens,
// once: the next configuration finds the same person. Deleting a configuration deletes its logins.
TEST_F(IntegracaoCadastroTelas, FornecedorCriaAPessoaUmaVezELoginsVaoComAConfiguracao)
{
    // A new CNPJ makes sure no person has it yet, so the count of one below can only come from
    // this test.
    const QString cnpj = cnpjNovo();
    TIntegracaoZinvo* d = registrar(nomeUnico("Parceira"), TTipoIntegracao::tpFornecedor, {}, cnpj);
    d->Fornecedor->NomePessoa = nomeUnico("Parceira Ltda");
    GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
    std::unique_ptr<TFormIntegracaoCon> l = lista();
    l->show();
    TErrosTelaColetados erros;
    QStringList pessoas;
    // The second round must find the person that the first one registered, and so both rounds are
    // expected to note the same id.
    for (int i = 0; i < 2; ++i) {
        // Two windows follow each other: the picker and then the editor. The editor's callback is
        // set inside the picker's, before OK, so that it is ready when the editor opens.
        AoAbrirModal([&](QWidget* w) {
            auto* s = qobject_cast<TFormSelecaoIntegracao*>(w);
            ASSERT_NE(s, nullptr) << w->metaObject()->className();
            s->ComboIntegracao->setValue(d->Fornecedor->ID());
            AoAbrirEditor([&](TFormBaseEditDx& e) {
                auto& f = static_cast<TFormBaseIntegracaoMan&>(e);
                pessoas << f.FramePessoa->PessoaID();
                EXPECT_EQ(f.FramePessoa->PessoaNome(), d->Fornecedor->NomePessoa);
                EXPECT_EQ(f.EditDescricao->text(), d->Fornecedor->Descricao);
            });
            s->ActionOKExecute();
        });
        l->ActionNovoExecute();
    }
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    ASSERT_EQ(pessoas.size(), 2);
    EXPECT_FALSE(pessoas[0].isEmpty());
    EXPECT_EQ(pessoas[0], pessoas[1]);
    // The person remains although both editors were closed without saving, since it is registered
    // before the editor opens.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa WHERE cnpj = '" + cnpj.toUtf8() + "' AND tipo = 'J'"), u"1"_s);
    EXPECT_EQ(contar(d->Fornecedor->Descricao), 0) << "both editors were cancelled";

    // The logins of a deleted configuration go with it.
    const QString id = gravar(d->Fornecedor->ID(), nomeUnico("Com logins"));
    // RETURNING 1 gives valorDemo a value to return from the INSERT. The login belongs to the demo
    // user, who exists already.
    valorDemo("INSERT INTO usuario_integracao (integracao_id, usuario_id, login, senha) VALUES ('" + id.toUtf8() +
              "', (SELECT usuario_id FROM usuario WHERE lower(login) = 'demo'), 'agente', '') RETURNING 1");
    std::unique_ptr<TDmIntegracaoDataClient> dm = lido(id);
    // Deleting through the data client sends the removal to the provider with ApplyUpdates, and
    // the logins are then counted directly in the table.
    dm->cds->Delete();
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0) << dm->cds->ReconcileMessage().toStdString();
    EXPECT_EQ(valorDemo("SELECT count(*) FROM usuario_integracao WHERE integracao_id = '" + id.toUtf8() + "'"), u"0"_s);
}

// A new token is 64 lower-case hex characters, new each time; cancelling stores nothing; OK keeps
// "token" as the only member, and editing shows and keeps the same token. The instructions are
// three lines.
TEST_F(IntegracaoCadastroTelas, TokenNovoCanceladoGravadoEEditado)
{
    GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
    std::unique_ptr<TFormIntegracaoCon> l = lista();
    l->show();
    TErrosTelaColetados erros;
    const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    // Tokens from both editors are collected here, so they can be checked for their format and for
    // being different.
    QStringList tokens;
    const QString cancelado = nomeUnico("Token cancelado");
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto* f = qobject_cast<TFormTokenAcessoAPIZinvoMan*>(&e);
        ASSERT_NE(f, nullptr) << e.metaObject()->className();
        EXPECT_EQ(f->windowTitle(), u"Token de acesso a API do Zinvo"_s);
        tokens << f->EditToken->text();
        f->EditDescricao->setText(cancelado);
        emit f->EditDescricao->textEdited(cancelado);
        // Cancel comes after a description was typed, so the missing record is due to the cancel
        // and not to an empty form.
        f->ActionCancelarExecute();
    });
    l->ActionNovoTokenAcessoAPIZinvoExecute();
    EXPECT_EQ(contar(cancelado), 0);

    const QString descricao = nomeUnico("Token gravado");
    criadas << descricao;
    QString id;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormTokenAcessoAPIZinvoMan&>(e);
        tokens << f.EditToken->text();
        EXPECT_EQ(f.ComboEmpresa->Value().toString(), financedemo::EmpresaCentral) << "the current company";
        EXPECT_TRUE(f.EditURL->text().endsWith(u"/api/v3"_s)) << f.EditURL->text().toStdString();
        f.ActionCopiarTokenExecute();
        // The copied text uses CRLF between its lines, and the order is documentation, address,
        // token.
        const QStringList linhas = QApplication::clipboard()->text().split(u"\r\n"_s);
        ASSERT_EQ(linhas.size(), 3);
        EXPECT_TRUE(linhas[0].startsWith(u"Documentação: "_s));
        // The documentation line may end right after its label; both forms are accepted.
        EXPECT_TRUE(linhas[0].endsWith(u"/api/v3/documentation"_s) || linhas[0] == u"Documentação: "_s);
        EXPECT_EQ(linhas[1], u"URL: "_s + f.EditURL->text());
        EXPECT_EQ(linhas[2], u"Token: "_s + f.EditToken->text());
        EXPECT_EQ(THintUtils::TextoDoBalao(), u"Instruções copiadas para a área de transferência."_s);
        f.EditDescricao->setText(descricao);
        emit f.EditDescricao->textEdited(descricao);
        // The id is read from the editor's own data set before OK, as the module is created by the
        // list action and the test has no other hold on it.
        id = f.DataModule()->DataSet()->FieldByName(u"INTEGRACAO_ID"_s).AsString();
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible());
    });
    l->ActionNovoTokenAcessoAPIZinvoExecute();
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    ASSERT_EQ(tokens.size(), 2);
    for (const QString& t : tokens)
        EXPECT_TRUE(hex.match(t).hasMatch()) << t.toStdString();
    EXPECT_NE(tokens[0], tokens[1]);
    {
        std::unique_ptr<TDmIntegracaoDataClient> r = lido(id);
        EXPECT_EQ(r->EMPRESA_ID->AsString(), financedemo::EmpresaCentral);
        EXPECT_EQ(r->ATIVA->AsString(), u"1"_s);
        const auto o = objeto(r->DADOS_ADICIONAIS->AsString());
        ASSERT_EQ(o.size(), 1u);
        // The second token is the saved one, since the first editor was cancelled.
        EXPECT_EQ(QString::fromStdString(o.at("token").get<std::string>()), tokens[1]);
        // An extra member a stored token picked up goes at the next save.
        r->cds->Edit();
        // The token can be placed in the JSON text without escaping because it is made of hex
        // digits only.
        r->DADOS_ADICIONAIS->setAsString(uR"({"token":")"_s + tokens[1] + uR"(","outro":"1"})"_s);
        r->cds->Post();
        ASSERT_EQ(r->cds->ApplyUpdates(0), 0);
    }

    // The list has not been searched since the token was saved, so the search is needed before
    // Locate can find it.
    l->ActionPesquisarExecute();
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(l->DataModule());
    ASSERT_TRUE(dm->cds->Locate(u"INTEGRACAO_ID"_s, id));
    QString mostrado;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto* f = qobject_cast<TFormTokenAcessoAPIZinvoMan*>(&e);
        ASSERT_NE(f, nullptr) << "a token record opens the token editor";
        mostrado = f->EditToken->text();
        // OK without any change still rewrites the stored object, which is what removes "outro".
        f->ActionOkExecute();
    });
    l->ActionEditarExecute();
    EXPECT_EQ(mostrado, tokens[1]);
    const auto o = objeto(lido(id)->DADOS_ADICIONAIS->AsString());
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(QString::fromStdString(o.at("token").get<std::string>()), tokens[1]);
}

// The token's company is required; with one company offered the field is hidden and a new token
// takes that company.
TEST_F(IntegracaoCadastroTelas, TokenEmpresaObrigatoriaOuAUnica)
{
    // Praia is made the current company, which shows that the editor takes its initial value from
    // the session.
    GetParamManager().SetCompanyID(financedemo::EmpresaPraia);
    std::unique_ptr<TFormIntegracaoCon> l = lista();
    l->show();
    TErrosTelaColetados erros;
    const QString sem = nomeUnico("Token sem empresa");
    criadas << sem;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormTokenAcessoAPIZinvoMan&>(e);
        EXPECT_TRUE(f.EmpresaVisivel());
        EXPECT_EQ(f.ComboEmpresa->Value().toString(), financedemo::EmpresaPraia) << "the current company";
        // Cleared as the clerk does, so the bound field is cleared too.
        QTest::keyClick(f.ComboEmpresa, Qt::Key_Delete);
        EXPECT_TRUE(f.ComboEmpresa->Value().isNull());
        f.EditDescricao->setText(sem);
        emit f.EditDescricao->textEdited(sem);
        f.ActionOkExecute();
        // The editor has to stay open after the refusal, so the clerk can still choose a company.
        EXPECT_TRUE(f.isVisible());
    });
    l->ActionNovoTokenAcessoAPIZinvoExecute();
    EXPECT_EQ(erros.erros, QStringList{u"Empresa é obrigatório."_s});
    EXPECT_EQ(contar(sem), 0);

    // The test database needs at least two companies, or the single-company case below would prove
    // nothing about the filter.
    ASSERT_GE(TEmpresasDisponiveis::TodasEmpresas().size(), 2);
    TQueryDataSet& empresas = *GetLookup().Obter<TDmEmpresaLookupClient>()->cds;
    // The list form stays open while the lookup is filtered, so only editors opened from here on
    // are checked with one company.
    empresas.FilterByKeyList({financedemo::EmpresaCentral});
    const auto restaurar = qScopeGuard([&] { empresas.setFiltered(false); });
    const QString uma = nomeUnico("Token de uma empresa");
    criadas << uma;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormTokenAcessoAPIZinvoMan&>(e);
        EXPECT_FALSE(f.EmpresaVisivel());
        f.EditDescricao->setText(uma);
        emit f.EditDescricao->textEdited(uma);
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible());
    });
    l->ActionNovoTokenAcessoAPIZinvoExecute();
    // The session's company is still Praia, so finding Central here shows that the only company
    // offered wins over the current one.
    EXPECT_EQ(valorDemo("SELECT coalesce(max(empresa_id), '<vazia>') FROM integracao WHERE nome = " +
                        TSQLUtils::FormatarTexto(uma).toUtf8()),
              financedemo::EmpresaCentral);
}

// The module of the catalogue entry: its menu and classes.
TEST_F(IntegracaoCadastroTelas, ModuloDoMenu)
{
    // The id links the module to its catalogue entry, so it must stay the same whatever happens to
    // the captions.
    EXPECT_EQ(modulo->ID(), u"e6a6b6bd-0d5d-4671-9a66-f3ddb2ef1e98"_s);
    EXPECT_EQ(modulo->MenuCategory(), u"&Cadastros"_s);
    EXPECT_EQ(modulo->MenuCaption(), u"&Integrações"_s);
    std::unique_ptr<TFormIntegracaoCon> l = lista();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->windowTitle(), u"Integrações"_s);
}

} // namespace
