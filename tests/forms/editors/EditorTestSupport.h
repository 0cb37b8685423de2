#pragma once

#include "FormsTestSupport.h"
#include "LocalTestServer.h"

#include "data/Analytics.h"
#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/ui/FormAutoEdit.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

class QComboBox;
class QLineEdit;
class TCurrencyEdit;
class TDateEditNulo;

// The local server's order tree (server/schema/03-arvore.sql): orders (soft deleted through
// EXCLUIDO, owned by a company, unique by number) → items (unique product per order) → fees.
class TDmPedidoEditor : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPedidoEditor(QObject* owner = nullptr);

    TQueryDataSet *pedido, *itens, *taxas;
    TField *PEDIDO_ID, *NUMERO, *EMPRESA_ID, *DESCRICAO, *DATA_INICIO, *VALOR, *EXCLUIDO;
    TField *ITEM_ID, *ITEM_PEDIDO_ID, *PRODUTO, *QUANTIDADE, *ITEM_VALOR;
    TField *TAXA_ID, *TAXA_ITEM_ID, *TAXA_DESCRICAO;
};

// The same orders through the editors' provider: the custom fields of the orders' module
// ("Situação" with choices A;B, "Observação interna" required) in CAMPOS_ADICIONAIS, and the
// change log kept (its rows are read by the stand-in log client).
class TDmPedidoCampos : public TDmPedidoEditor
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPedidoCampos(QObject* owner = nullptr);
    bool PossuiRecursoCamposCustomizaveis() override { return true; }

    static inline const QString ModuloPedidos = QStringLiteral("{6D2B9E41-3C7A-4F0B-9A51-2E8C4D7F1A36}");
    static inline const QString PermissaoLog = QStringLiteral("visualizar_log_pedido");
    TField* CAMPOS_ADICIONAIS;
};

// An order with two details of its own: its items (with their fees) and its instalments.
class TDmPedidoAutoEdit : public TDmPedidoCampos
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPedidoAutoEdit(QObject* owner = nullptr);

    TQueryDataSet* parcelas;
};

// The change-log client the real program registers from a higher library, found by its class
// name: the log rows of the record over the server's log provider.
class TDmLogClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmLogClient(QObject* owner = nullptr);
    ~TDmLogClient() override { ++liberados; }

    TQueryDataSet* cdsLog;
    static inline int criados = 0;
    static inline int liberados = 0;
};

// An order's editor as a register would write one: number, description, start date and value.
class TFormPedidoEditor : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormPedidoEditor(QWidget* parent = nullptr);

    QLineEdit* EditNumero;
    QLineEdit* EditDescricao;
    TDateEditNulo* EditDataInicio;
    TCurrencyEdit* EditValor;

    int atalhos = 0;
    std::function<void()> antesDeGravar;
    static inline int exibicoes = 0;

    void SetDataSet(TQueryDataSet* ADataSet) override;

protected:
    void AtalhoSecreto() override { ++atalhos; }
    void BeforePost() override;
    void showEvent(QShowEvent* event) override;
};

// Usage events of the test program (registered before the first event).
class TAnalyticsGravador : public TAnalytics
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAnalyticsGravador(QObject* parent = nullptr) : TAnalytics(parent) {}
    void TrackEvent(const QString& event, const QString& description) override;
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override;

    // "event|description" in the order sent.
    static inline QStringList eventos;
};

// Statements straight into the demo customer's schema, past the server.
void sqlEditor(const QString& texto);
// The first column of the first row of a query in the demo schema (empty without rows).
QString valorEditor(const QString& consulta);
int contarEditor(const QString& consulta);
// Order numbers unique in the table (earlier runs of the program left theirs).
int novoNumeroEditor();
// An order written past the server: its key; items "a"/"b" with a fee on "a" when asked.
QString criarPedidoEditor(int numero, const QString& descricao, bool comItens, const QString& excluido = QStringLiteral("0"));
// The texts of a combo's items, in order.
QStringList itensCombo(const QComboBox* combo);
// The applies that reached the server so far.
int appliesEditor();

// Tests over the local server (skipped without its cluster): logged in as the demo user, the
// screens' errors and questions captured instead of shown.
class TEditorServidorTeste : public testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs acao on the editor once it is up (modal), then the test's modal call runs.
    static void aoAbrir(const std::function<void(TFormBaseEditDx&)>& acao);

    // The messages the screens would show ("title|message"), and the errors they caught.
    QStringList mensagens;
    QStringList erros;
    // Answers of the questions in order (true: the yes button); none left answers no.
    QList<bool> respostas;
    // "title|message|button,button" of each question asked.
    QStringList perguntas;
    std::unique_ptr<TDmPedidoEditor> dm;

private:
    std::unique_ptr<TRespostaAutomaticaDialogo> m_resposta;
};
