/*
 * Provides the common ground for the editor tests: data modules that describe an order tree field
 * by field, a small order editor, and a fixture tied to a local test server. Datasets and screens
 * work through one shared, logged-in connection, while the SQL helpers open database connections
 * of their own, so a test can prepare rows and check saved values without relying on the code it
 * exercises. The fixture connects first, then diverts caught errors and dialogs into lists, and
 * creates its data module last. Event lists and counters are static, so tests either clear them or
 * compare a value taken before with one taken after.
 */
#include "EditorTestSupport.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSetCustomFields.h"
#include "data/RecursiveEnumerator.h"
#include "forms/ui/AutoEditHelper.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Exception.h"
#include "shell/ClientConnectionRest.h"
#include "shell/CustomFieldsMetadataClient.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"
#include "support/TransporteContado.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Registered before anything asks for the tracker.
const bool analyticsEditorRegistrado = [] {
    // The lambda runs as the initialiser of a namespace-scope constant, which puts the class in
    // the registry before the tests start; the bool only gives the lambda something to initialise.
    TAppRegistry::Instance().AddClass<TAnalyticsGravador>();
    return true;
}();

// Hands out the same connection on each call. The first call configures it and logs in, so it
// needs the local server to be reachable by then.
TClientConnectionRest& conexaoEditorTeste()
{
    static TClientConnectionRest conn;
    // A local static is initialised once, so later calls skip the login. If the lambda throws, the
    // static stays uninitialised and the next call tries again.
    static const bool logado = [] {
        LocalTestServer& server = LocalTestServer::instance();
        // Set ahead of Login, so that the transports the connection asks for are of the counting
        // kind whose total appliesEditor reads.
        conn.SetTransportFactory([](const THttpClientConfig& cfg) { return std::make_shared<TTransporteContado>(cfg); });
        conn.SetEmissor(server.server().settings().issuer);
        conn.ConfigurarConexao(server.address());
        conn.Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword));
        TZinvoWeb::SetFonteEndereco(nullptr);
        TZinvoApiAutenticacao::SetDominioLogin(u"web.zinvo.test"_s);
        TAppRegistry::Instance().Add<ICustomFieldsMetadata>(std::make_shared<TCustomFieldsMetadataClient>(), true);
        return true;
    }();
    Q_UNUSED(logado);
    return conn;
}
} // namespace

void TAnalyticsGravador::TrackEvent(const QString& event, const QString& description)
{
    eventos << event + u'|' + description;
}

// Amount and details are dropped, so both overloads leave the same "event|description" text and a
// test need not know which of them the editor called.
void TAnalyticsGravador::TrackEvent(const QString& event, const QString& description, int, const QVariant&)
{
    eventos << event + u'|' + description;
}

TDmPedidoEditor::TDmPedidoEditor(QObject* owner) : TCustomDM(owner)
{
    pedido = AddDataSet(u"cdsPedido"_s);
    pedido->setProviderName(u"dspArvorePedido"_s);
    PEDIDO_ID = pedido->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
    NUMERO = pedido->CreateField(u"NUMERO"_s, TFieldType::ftInteger);
    NUMERO->setDisplayLabel(u"Número"_s);
    NUMERO->setRequired(true);
    EMPRESA_ID = pedido->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    DESCRICAO = pedido->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    DATA_INICIO = pedido->CreateField(u"DATA_INICIO"_s, TFieldType::ftDate);
    DATA_INICIO->setDisplayLabel(u"Início"_s);
    VALOR = pedido->CreateField(u"VALOR"_s, TFieldType::ftBCD);
    VALOR->setDisplayLabel(u"Valor"_s);
    EXCLUIDO = pedido->CreateField(u"EXCLUIDO"_s, TFieldType::ftString, 1);
    pedido->setPKField(PEDIDO_ID);
    pedido->setExcluidoField(EXCLUIDO);
    pedido->AddErrorMessage(u"uk_arvore_pedido_numero"_s, u"Já existe um pedido com este número."_s, NUMERO);
    // A new order starts as not deleted. The order editor has no input for this field, so the
    // value has to come from here.
    pedido->OnNewRecord = [this](TDataSet&) { EXCLUIDO->setAsString(u"0"_s); };

    itens = AddDataSet(u"cdsItem"_s);
    itens->setProviderName(u"dspArvorePedidoItem"_s);
    ITEM_ID = itens->CreateField(u"ITEM_ID"_s, TFieldType::ftString, 36);
    ITEM_PEDIDO_ID = itens->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
    PRODUTO = itens->CreateField(u"PRODUTO"_s, TFieldType::ftString, 60);
    PRODUTO->setDisplayLabel(u"Produto"_s);
    QUANTIDADE = itens->CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger);
    ITEM_VALOR = itens->CreateField(u"VALOR"_s, TFieldType::ftBCD);
    itens->setPKField(ITEM_ID);
    // Ties the name of a database constraint to a sentence and a field. Saving a second "a" in one
    // order breaks this constraint, and the refused-detail test looks for exactly this sentence.
    itens->AddErrorMessage(u"uk_arvore_item_produto"_s, u"Este produto já está no pedido."_s, PRODUTO);

    taxas = AddDataSet(u"cdsTaxa"_s);
    taxas->setProviderName(u"dspArvorePedidoItemTaxa"_s);
    TAXA_ID = taxas->CreateField(u"TAXA_ID"_s, TFieldType::ftString, 36);
    TAXA_ITEM_ID = taxas->CreateField(u"ITEM_ID"_s, TFieldType::ftString, 36);
    TAXA_DESCRICAO = taxas->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 60);
    taxas->setPKField(TAXA_ID);

    // The chain is nested: fees hang from items, not from the order. Fetching the order's items
    // alone leaves the fees closed, and the fees shown are those of the current item.
    pedido->AddDetail(itens);
    itens->AddDetail(taxas);
    SetDataSet(pedido);
}

TDmPedidoCampos::TDmPedidoCampos(QObject* owner) : TDmPedidoEditor(owner)
{
    // Replaces the provider name that the base constructor has just set; the fields created there
    // stay as they are.
    pedido->setProviderName(u"dspEditorPedido"_s);
    CAMPOS_ADICIONAIS = pedido->CreateField(u"CAMPOS_ADICIONAIS"_s, TFieldType::ftMemo);
    // Needs the memo field created on the line before, since that is where the custom values are
    // kept.
    pedido->CamposCustomizaveis().Configurar(CAMPOS_ADICIONAIS, ModuloPedidos);
    pedido->setLogAtivo(true);
    setPermissaoVisualizarLogID(PermissaoLog);
}

TDmPedidoAutoEdit::TDmPedidoAutoEdit(QObject* owner) : TDmPedidoCampos(owner)
{
    // The generated editor makes no input for a hidden field, so keys and link columns are hidden
    // here while the fields a user fills in stay visible.
    PEDIDO_ID->setVisible(false);
    EMPRESA_ID->setVisible(false);
    EXCLUIDO->setDisplayLabel(u"Excluído"_s);
    // Without this tag the one-character text field would get a text input; with it the helper
    // creates a check box.
    EXCLUIDO->setTag(TAutoEditHelper::TagCheckBox);
    ITEM_ID->setVisible(false);
    ITEM_PEDIDO_ID->setVisible(false);
    parcelas = AddDataSet(u"cdsParcela"_s);
    parcelas->setProviderName(u"dspArvorePedidoParcela"_s);
    TField* id = parcelas->CreateField(u"PARCELA_ID"_s, TFieldType::ftString, 36);
    id->setVisible(false);
    parcelas->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36)->setVisible(false);
    parcelas->CreateField(u"VENCIMENTO"_s, TFieldType::ftDate)->setDisplayLabel(u"Vencimento"_s);
    parcelas->CreateField(u"VALOR"_s, TFieldType::ftBCD)->setDisplayLabel(u"Valor"_s);
    parcelas->setPKField(id);
    // A second detail directly under the order. The generated editor shows one grid for each of
    // these two, and none for the fees, which belong to the items.
    pedido->AddDetail(parcelas);
}

TDmLogClient::TDmLogClient(QObject* owner) : TCustomDM(owner)
{
    ++criados;
    cdsLog = AddDataSet(u"cdsLog"_s);
    cdsLog->setProviderName(u"dspLog"_s);
    // Holds the key of the logged record, not one of the log row itself: the tests insert several
    // rows with the same order id here.
    TField* id = cdsLog->CreateField(u"LOG_ID"_s, TFieldType::ftFixedChar, 36);
    id->setVisible(false);
    cdsLog->CreateField(u"DATA_HORA"_s, TFieldType::ftDateTime)->setDisplayLabel(u"Data"_s);
    cdsLog->CreateField(u"PESSOA_NOME"_s, TFieldType::ftString, 50)->setDisplayLabel(u"Pessoa"_s);
    cdsLog->CreateField(u"LOG_ACAO"_s, TFieldType::ftString, 30)->setDisplayLabel(u"Ação"_s);
    cdsLog->CreateField(u"DESCRICAO"_s, TFieldType::ftWideMemo)->setDisplayLabel(u"Descrição"_s);
    cdsLog->CreateField(u"ORIGEM"_s, TFieldType::ftString, 100)->setVisible(false);
    cdsLog->setPKField(id);
    cdsLog->setAutoGeneratePKID(false);
    SetDataSet(cdsLog);
}

TFormPedidoEditor::TFormPedidoEditor(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Pedido"_s);
    // Lets the editor create its own data module when it is opened with only a record key.
    SetDataModuleClass(&TDmPedidoEditor::staticMetaObject);
    EditNumero = new QLineEdit(dxLayoutControlDetalhes());
    EditNumero->setObjectName(u"EditNumero"_s);
    EditDescricao = new QLineEdit(dxLayoutControlDetalhes());
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDataInicio = new TDateEditNulo(dxLayoutControlDetalhes());
    EditDataInicio->setObjectName(u"EditDataInicio"_s);
    EditValor = new TCurrencyEdit(dxLayoutControlDetalhes());
    EditValor->setObjectName(u"EditValor"_s);
    // These captions differ from the display labels of the fields ("Nº" against "Número"), which
    // is how a test can tell whether the editor replaced them.
    LayoutDetalhes()->addRow(u"Nº"_s, EditNumero);
    LayoutDetalhes()->addRow(u"Texto"_s, EditDescricao);
    LayoutDetalhes()->addRow(u"Data"_s, EditDataInicio);
    LayoutDetalhes()->addRow(u"Total"_s, EditValor);
}

// Binds the inputs the first time a dataset arrives. A null dataset, or a number input that
// already has a binding, ends the method early, so a repeated call does not bind the inputs twice.
void TFormPedidoEditor::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    if (!ADataSet || TDataBinding::De(EditNumero))
        return;
    new TDataBinding(EditNumero, DataSource(), u"NUMERO"_s);
    new TDataBinding(EditDescricao, DataSource(), u"DESCRICAO"_s);
    new TDataBinding(EditDataInicio, DataSource(), u"DATA_INICIO"_s);
    new TDataBinding(EditValor, DataSource(), u"VALOR"_s);
}

void TFormPedidoEditor::BeforePost()
{
    if (antesDeGravar)
        antesDeGravar();
    TFormBaseEditDx::BeforePost();
}

void TFormPedidoEditor::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; only shows requested by the program count.
    if (!event->spontaneous())
        ++exibicoes;
    TFormBaseEditDx::showEvent(event);
}

void sqlEditor(const QString& texto)
{
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(), "SET search_path TO demo; " + texto.toUtf8());
}

// Sets the schema in a separate call so that the result examined is that of the query alone. A
// null value also comes back as empty text, just like a missing row.
QString valorEditor(const QString& consulta)
{
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(), "SET search_path TO demo");
    auto r = PgTestCluster::exec(db.get(), consulta.toUtf8());
    return r && PQntuples(r.get()) > 0 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
}

// The query is wrapped as a subquery, so it has to be a complete SELECT without a closing
// semicolon.
int contarEditor(const QString& consulta)
{
    return valorEditor(u"SELECT count(*) FROM ("_s + consulta + u") c"_s).toInt();
}

int novoNumeroEditor()
{
    // The remainder is at most 99,999,999, so the start is at most 999,999,993 and fits an int. A
    // remainder of 12,345,678 gives 123,456,783, and the first number returned is 123,456,784.
    // Results are positive, which keeps them apart from the negative numbers used in the tests.
    static int proximo = int(QDateTime::currentMSecsSinceEpoch() % 100000000) * 10 + 3;
    return ++proximo;
}

QString criarPedidoEditor(int numero, const QString& descricao, bool comItens, const QString& excluido)
{
    const QString id = NovoGUID();
    sqlEditor(u"INSERT INTO arvore_pedido (pedido_id, numero, descricao, excluido, cadastrado_em) VALUES "
              "('%1', %2, '%3', '%4', '2026-01-05 10:00:00')"_s.arg(id).arg(numero).arg(descricao, excluido));
    if (comItens) {
        // Kept in a variable because the fee below needs the key of item "a". Item "b" gets no
        // fee, and one test depends on that.
        const QString a = NovoGUID();
        sqlEditor(u"INSERT INTO arvore_pedido_item (item_id, pedido_id, produto, quantidade) VALUES "
                  "('%1', '%2', 'a', 1), ('%3', '%2', 'b', 2)"_s.arg(a, id, NovoGUID()));
        sqlEditor(u"INSERT INTO arvore_pedido_item_taxa (taxa_id, item_id, descricao) VALUES ('%1', '%2', 't')"_s.arg(
            NovoGUID(), a));
    }
    return id;
}

QStringList itensCombo(const QComboBox* combo)
{
    QStringList itens;
    for (int i = 0; i < combo->count(); ++i)
        itens << combo->itemText(i);
    return itens;
}

// A running total for the whole program, so tests compare it before and after an action.
int appliesEditor()
{
    return TTransporteContado::applies.load();
}

void TEditorServidorTeste::SetUpTestSuite()
{
    if (PgTestCluster::instance().available())
        conexaoEditorTeste();
}

void TEditorServidorTeste::SetUp()
{
    // Skipping returns from this method only. The test body does not run, but TearDown still does,
    // with both pointers empty.
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    conexaoEditorTeste();
    SetTratadorExcecaoTela([this](std::exception_ptr erro, QWidget*) {
        try {
            // Rethrowing is the way to sort a stored exception by type. EAbort is dropped, so a
            // cancelled operation leaves nothing in erros.
            std::rethrow_exception(erro);
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            erros << e.message();
        } catch (const std::exception& e) {
            erros << QString::fromUtf8(e.what());
        }
    });
    m_resposta = std::make_unique<TRespostaAutomaticaDialogo>([this](TDialogoMensagem& d) -> TModalResult {
        const QString texto = d.LabelTitulo()->text() + u'|' + d.LabelMensagem()->text();
        // A dialog with fewer than two buttons only informs: it goes to mensagens and uses up no
        // answer.
        if (d.Botoes().size() < 2) {
            mensagens << texto;
            return mrOk;
        }
        QStringList botoes;
        for (QPushButton* b : d.Botoes())
            botoes << b->text();
        perguntas << texto + u'|' + botoes.join(u',');
        // The empty check comes first because takeFirst needs an element. With answers {false,
        // true}, the first question returns mrCancel, the second mrOk, and a third mrCancel again.
        const bool sim = !respostas.isEmpty() && respostas.takeFirst();
        return sim ? mrOk : mrCancel;
    });
    TAnalyticsGravador::eventos.clear();
    dm.reset(TCustomDM::Criar<TDmPedidoEditor>());
}

void TEditorServidorTeste::TearDown()
{
    // The module goes first, while errors and dialogs are still captured. The handler has to be
    // removed because its lambda holds a pointer to this fixture, which is destroyed after the
    // test.
    dm.reset();
    m_resposta.reset();
    SetTratadorExcecaoTela(nullptr);
}

void TEditorServidorTeste::aoAbrir(const std::function<void(TFormBaseEditDx&)>& acao) { AoAbrirEditor(acao); }
