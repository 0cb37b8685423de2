#include "LoggedInServerTest.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "shell/ApplyClientDataSet.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Customers, their orders (server/schema/03-arvore.sql) and the records whose trigger gives the
// server's validation and time-out errors (05-dm.sql).
class TDmArvoreTeste : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmArvoreTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cliente = AddDataSet(u"cdsCliente"_s);
        cliente->setProviderName(u"dspArvoreCliente"_s);
        cliente->CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
        cliente->CreateField(u"NOME"_s, TFieldType::ftString, 60);

        pedido = AddDataSet(u"cdsPedido"_s);
        pedido->setProviderName(u"dspArvorePedido"_s);
        pedido->CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        numero = pedido->CreateField(u"NUMERO"_s, TFieldType::ftInteger);
        pedido->CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
        pedido->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
        pedido->AddErrorMessage(u"uk_arvore_pedido_numero"_s, u"Já existe um pedido com este número."_s, numero);

        registro = AddDataSet(u"cdsRegistro"_s);
        registro->setProviderName(u"dspDmRegistro"_s);
        registro->CreateField(u"REGISTRO_ID"_s, TFieldType::ftString, 36);
        registro->CreateField(u"CODIGO"_s, TFieldType::ftInteger);
        registro->CreateField(u"NOME"_s, TFieldType::ftString, 120);

        SetDataSet(pedido);
    }

    TQueryDataSet *cliente, *pedido, *registro;
    TField* numero;
};

namespace {

// Rows written straight into the customer's schema, past the server.
void sql(const QString& text)
{
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(), "SET search_path TO demo; " + text.toUtf8());
}

// Opens ds on the rows whose field equals the value.
void abrir(TQueryDataSet& ds, const QString& campo, const QVariant& valor)
{
    ds.Close();
    ds.ClearConditions();
    ds.AddCondition(campo, qcEqual, valor);
    ds.Open();
}

// One new record, pending, with the code and name given.
TQueryDataSet& novoRegistro(TDmArvoreTeste& dm, int codigo, const QString& nome)
{
    dm.registro->OpenEmpty();
    dm.registro->Append();
    dm.registro->FieldByName(u"REGISTRO_ID"_s).setAsString(NovoGUID());
    dm.registro->FieldByName(u"CODIGO"_s).setAsInteger(codigo);
    dm.registro->FieldByName(u"NOME"_s).setAsString(nome);
    dm.registro->Post();
    return *dm.registro;
}

class CustomDataModuleServer : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        // Numbers of this run only, so rows left by earlier runs never collide.
        base = QRandomGenerator::global()->bounded(1000000, 2000000000);
        dm.reset(TCustomDM::Criar<TDmArvoreTeste>());
    }

    static void aplicar(TQueryDataSet& ds)
    {
        TApplyClientDataSet::Aplicar(*ds.ClientConnection(), {&ds}, 0);
    }

    int base = 0;
    std::unique_ptr<TDmArvoreTeste> dm;
};

struct TCasoServidor
{
    const char* nome;
    // Prepares the rows and the pending change; returns the dataset to save.
    std::function<TQueryDataSet&(TDmArvoreTeste&, int base)> preparar;
    // %1: the run's base number.
    QString esperado;
    bool validacao;
};

const QString outroUsuario = u"Não foi possível gravar suas alterações.\r\n\r\nOs dados foram modificados por outro "
                             "usuário enquanto você estava visualizando."_s;

const TCasoServidor casos[] = {
    {"número de pedido repetido mostra a mensagem registrada e o número",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         sql(u"INSERT INTO arvore_pedido (pedido_id, numero) VALUES ('%1', %2)"_s.arg(NovoGUID()).arg(base));
         dm.pedido->OpenEmpty();
         dm.pedido->Append();
         dm.pedido->FieldByName(u"PEDIDO_ID"_s).setAsString(NovoGUID());
         dm.numero->setAsInteger(base);
         dm.pedido->Post();
         return *dm.pedido;
     },
     u"Já existe um pedido com este número.\r\n\r\n%1"_s, true},
    {"alteração para um número usado mostra o número novo",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         // Whole seconds: the update finds the row by every old value, and the fetched
         // date-times carry milliseconds only.
         sql(u"INSERT INTO arvore_pedido (pedido_id, numero, descricao, cadastrado_em) VALUES "
             "('%1', %2, 'a', '2024-01-01 10:00:00'), ('%3', %4, 'b', '2024-01-01 10:00:00')"_s
                 .arg(NovoGUID())
                 .arg(base)
                 .arg(NovoGUID())
                 .arg(base + 1));
         abrir(*dm.pedido, u"NUMERO"_s, base + 1);
         dm.pedido->Edit();
         dm.numero->setAsInteger(base);
         dm.pedido->Post();
         return *dm.pedido;
     },
     u"Já existe um pedido com este número.\r\n\r\n%1"_s, true},
    {"código repetido é cadastro duplicado",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         sql(u"INSERT INTO dm_registro (registro_id, codigo, nome) VALUES ('%1', %2, 'primeiro')"_s.arg(NovoGUID()).arg(base));
         return novoRegistro(dm, base, u"segundo"_s);
     },
     u"Cadastro duplicado não permitido: duplicate key value violates unique constraint \"dm_registro_unq_codigo\""_s,
     true},
    {"validação do servidor mostra só o texto, com as datas",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         return novoRegistro(dm, base, u"recusar:Período fechado até #Date(2024-01-31)#."_s);
     },
     u"Período fechado até 31/01/2024."_s, true},
    {"comando que passa do tempo limite",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         return novoRegistro(dm, base, u"demorar"_s);
     },
     u"Desculpe, não foi possível processar sua solicitação.|Já estamos verificando o problema, tente novamente em "
     "alguns instantes."_s,
     true},
    {"excluir cliente com pedidos",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         const QString cliente = NovoGUID();
         sql(u"INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('%1', 'c%2'); "
             "INSERT INTO arvore_pedido (pedido_id, numero, cliente_id) VALUES ('%3', %2, '%1')"_s.arg(cliente)
                 .arg(base)
                 .arg(NovoGUID()));
         abrir(*dm.cliente, u"CLIENTE_ID"_s, cliente);
         dm.cliente->Delete();
         return *dm.cliente;
     },
     u"Desculpe, não é possível excluir este item. \r\nExistem registros relacionados em outras partes do sistema."_s,
     true},
    {"pedido excluído por outro usuário durante a edição",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         const QString id = NovoGUID();
         sql(u"INSERT INTO arvore_pedido (pedido_id, numero) VALUES ('%1', %2)"_s.arg(id).arg(base));
         abrir(*dm.pedido, u"PEDIDO_ID"_s, id);
         sql(u"DELETE FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id));
         dm.pedido->Edit();
         dm.pedido->FieldByName(u"DESCRICAO"_s).setAsString(u"nova"_s);
         dm.pedido->Post();
         return *dm.pedido;
     },
     outroUsuario, true},
    {"pedido já excluído por outro usuário",
     [](TDmArvoreTeste& dm, int base) -> TQueryDataSet& {
         const QString id = NovoGUID();
         sql(u"INSERT INTO arvore_pedido (pedido_id, numero) VALUES ('%1', %2)"_s.arg(id).arg(base));
         abrir(*dm.pedido, u"PEDIDO_ID"_s, id);
         sql(u"DELETE FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id));
         dm.pedido->Delete();
         return *dm.pedido;
     },
     outroUsuario, true},
    {"restrição sem mensagem registrada chega com o nome do dataset",
     [](TDmArvoreTeste& dm, int) -> TQueryDataSet& {
         const QString cliente = NovoGUID();
         sql(u"INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('%1', 'c')"_s.arg(cliente));
         abrir(*dm.cliente, u"CLIENTE_ID"_s, cliente);
         dm.cliente->Edit();
         dm.cliente->FieldByName(u"NOME"_s).Clear();
         dm.cliente->Post();
         return *dm.cliente;
     },
     u"cdsCliente: null value in column \"nome\" of relation \"arvore_cliente\" violates not-null constraint"_s, false},
};

TEST_F(CustomDataModuleServer, ErrosReaisDoServidorViramMensagensDoUsuario)
{
    for (const TCasoServidor& c : casos) {
        SCOPED_TRACE(c.nome);
        dm.reset(TCustomDM::Criar<TDmArvoreTeste>());
        TQueryDataSet& ds = c.preparar(*dm, base);
        base += 10;
        const int pendentes = ds.ChangeCount();
        ASSERT_EQ(pendentes, 1);
        const QString esperado = c.esperado.contains(u"%1"_s) ? c.esperado.arg(base - 10) : c.esperado;
        try {
            aplicar(ds);
            ADD_FAILURE() << "gravou";
        } catch (const EValidationError& e) {
            EXPECT_TRUE(c.validacao);
            EXPECT_EQ(e.message(), esperado);
        } catch (const Exception& e) {
            EXPECT_FALSE(c.validacao);
            EXPECT_EQ(e.message(), esperado);
        }
        EXPECT_FALSE(ds.ReconcileMessage().isEmpty());
        // The change is kept for another try.
        EXPECT_EQ(ds.ChangeCount(), pendentes);
    }
}

} // namespace

#include "CustomDataModuleServer_test.moc"
