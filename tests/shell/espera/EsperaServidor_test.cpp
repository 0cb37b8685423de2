// A server that stops answering while a screen waits for it: the window keeps painting, the wait
// dialog shows after two seconds, "Cancelar" ends the call at once and nothing changes.
#include "TesteParRuim.h"

#include "data/SQLUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/RestClientZinvo.h"
#include "shell/RestResource.h"
#include "shell/ui/EsperaServidor.h"
#include "shell/ui/ProgressoDX.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using TModo = TParRuim::TModo;

namespace {

int contarPessoas(const QString& nome)
{
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo.pessoa WHERE nome = " + TSQLUtils::FormatarTexto(nome).toUtf8());
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
}

// What one wait looked like, in milliseconds from the start of the call.
struct TEspera
{
    qint64 dialogoEm = -1;
    qint64 canceladoEm = -1;
    qint64 fimEm = -1;
    int tiques = 0;          // of a 50 ms timer while the call waited
    QString texto;           // what the dialog said
    bool digitadoRetido = false;
    bool cliqueRetido = false;
    QString erro;            // the message the call ended with
    bool abortada = false;   // EAbort: stopped, nothing to say
};

class EsperaServidor : public TTesteParRuim
{
protected:
    void SetUp() override
    {
        IniciarPar();
        if (IsSkipped())
            return;
        TEsperaServidor::Instalar();
        janela.resize(300, 100);
        campo = new QLineEdit(&janela);
        botao = new QPushButton(u"Gravar"_s, &janela);
        botao->move(0, 40);
        QObject::connect(botao, &QPushButton::clicked, [this] { ++cliques; });
        janela.show();
    }
    void TearDown() override
    {
        TEsperaTransferencia::Instalar(nullptr);
        TTesteParRuim::TearDown();
    }

    // Runs chamada (which must wait for the stalled peer) as a screen would, typing into the form
    // and clicking it while the call waits, and "Cancelar" once the dialog shows.
    TEspera esperarECancelar(const std::function<void()>& chamada)
    {
        TEspera r;
        QElapsedTimer t;
        t.start();
        QTimer tique;
        QObject::connect(&tique, &QTimer::timeout, [&] { ++r.tiques; });
        tique.start(50);
        bool mexeu = false;
        const int cliquesAntes = cliques;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (!mexeu && t.elapsed() > 300) {
                mexeu = true;
                QTest::keyClicks(campo, u"abc"_s);
                r.digitadoRetido = campo->text().isEmpty();
                QTest::mouseClick(botao, Qt::LeftButton);
                r.cliqueRetido = cliques == cliquesAntes;
            }
            TFormProgressoDX* d = TEsperaServidor::DialogoAtual();
            if (!d || !d->isVisible())
                return;
            if (r.dialogoEm < 0) {
                r.dialogoEm = t.elapsed();
                r.texto = d->LabelMensagem()->text();
            } else if (r.canceladoEm < 0 && t.elapsed() > r.dialogoEm + 100) {
                r.canceladoEm = t.elapsed();
                QTest::mouseClick(d->ButtonCancelar(), Qt::LeftButton);
            }
        });
        vigia.start(20);
        try {
            chamada();
        } catch (const EAbort&) {
            r.abortada = true;
        } catch (const Exception& e) {
            r.erro = e.message();
        }
        r.fimEm = t.elapsed();
        return r;
    }

    static void conferirEspera(const TEspera& r, const QString& texto)
    {
        EXPECT_GE(r.dialogoEm, TEsperaServidor::AtrasoDialogoMs) << "the dialog waits two seconds";
        EXPECT_LT(r.dialogoEm, TEsperaServidor::AtrasoDialogoMs + 1500);
        EXPECT_EQ(r.texto, texto);
        ASSERT_GE(r.canceladoEm, 0) << "cancelled";
        EXPECT_LT(r.fimEm - r.canceladoEm, 1000) << "the call ends within a second of \"Cancelar\"";
        EXPECT_GE(r.tiques, 20) << "timers run and the window paints while the call waits";
        EXPECT_TRUE(r.digitadoRetido) << "typing does not reach the waiting form";
        EXPECT_TRUE(r.cliqueRetido) << "nor does a click";
        EXPECT_EQ(TEsperaServidor::DialogoAtual(), nullptr);
    }

    QWidget janela;
    QLineEdit* campo = nullptr;
    QPushButton* botao = nullptr;
    int cliques = 0;
};

TEST_F(EsperaServidor, LoginCanceladoNaoEntra)
{
    par->umaVez("/Login/Login", TParRuim::Modo(TModo::Parar));
    const TEspera r = esperarECancelar([&] { login(); });
    conferirEspera(r, TBaseClientConnection::DescricaoEspera(TBaseClientConnection::TTipoChamada::Login));
    EXPECT_TRUE(r.abortada) << r.erro.toStdString();
    EXPECT_FALSE(conn->TemToken());
    // Once the user gave up, input reaches the form again, and the next try goes through.
    QTest::keyClicks(campo, u"abc"_s);
    EXPECT_EQ(campo->text(), u"abc"_s);
    EXPECT_NO_THROW(login());
    EXPECT_TRUE(conn->TemToken());
}

TEST_F(EsperaServidor, AberturaCanceladaDeixaOsDadosComoEstavam)
{
    login();
    const QString nome = u"Espera %1"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    TClientDataSet ds;
    ds.setProviderName(u"dspPessoa"_s);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 60);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"NOME"_s).setAsString(nome);
    ds.Post();
    par->umaVez("/GetRecords", TParRuim::Modo(TModo::Parar));
    const TEspera r = esperarECancelar([&] { abrirPessoas(ds, nome); });
    conferirEspera(r, TBaseClientConnection::DescricaoEspera(TBaseClientConnection::TTipoChamada::Consulta));
    EXPECT_TRUE(r.abortada) << r.erro.toStdString();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), nome);
    EXPECT_NO_THROW(abrirPessoas(ds, nome));
    EXPECT_EQ(ds.RecordCount(), 0);
}

// The server may have applied a save whose answer the user stopped waiting for: the user is told
// so, the change stays in the dataset, and the next save sends the same call, applied once.
TEST_F(EsperaServidor, GravacaoCanceladaAvisaEGravaUmaVez)
{
    login();
    const QString nome = u"Espera %1"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    TClientDataSet ds;
    abrirPessoas(ds, nome);
    ds.Append();
    ds.FieldByName(u"NOME"_s).setAsString(nome);
    ds.Post();
    par->umaVez("/ApplyDeltas", TParRuim::Modo(TModo::EncaminharEParar));
    const TEspera r = esperarECancelar([&] { TApplyClientDataSet::Aplicar(*conn, {&ds}, 0); });
    conferirEspera(r, TBaseClientConnection::DescricaoEspera(TBaseClientConnection::TTipoChamada::Gravacao));
    EXPECT_EQ(r.erro, TClientConnectionRest::MensagemCancelada());
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), nome);

    EXPECT_EQ(TApplyClientDataSet::Aplicar(*conn, {&ds}, 0), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(contarPessoas(nome), 1) << "applied once";
    EXPECT_EQ(par->contar("/ApplyDeltas"), 2);
}

TEST_F(EsperaServidor, DownloadCanceladoNaoDeixaNada)
{
    par->umaVez("/storage/demo/anexo.gz", TParRuim::Modo(TModo::Parar));
    auto cliente = TRestClientZinvo::NovaInstancia();
    const QString url = u"http://%1/storage/demo/anexo.gz"_s.arg(endereco());
    TRestResponse resposta;
    const TEspera r = esperarECancelar([&] {
        const TEsperaTransferencia::TDescricao descricao(u"Baixando o arquivo..."_s);
        TRestResource recurso(cliente, url);
        resposta = recurso.Get();
    });
    conferirEspera(r, u"Baixando o arquivo..."_s);
    EXPECT_TRUE(r.abortada) << r.erro.toStdString();
    EXPECT_TRUE(resposta.Content.isEmpty());
}

// A message that pops up while the call waits (a timer's) takes the user's answer; the form that
// waits does not.
TEST_F(EsperaServidor, JanelaAbertaDuranteAEsperaRecebeOClique)
{
    login();
    bool respondida = false;
    QTimer::singleShot(200, [&] {
        QDialog pergunta;
        auto* ok = new QPushButton(u"OK"_s, &pergunta);
        QObject::connect(ok, &QPushButton::clicked, &pergunta, &QDialog::accept);
        QTimer::singleShot(100, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        respondida = pergunta.exec() == QDialog::Accepted;
    });
    par->umaVez("/DataSnap/Get", TParRuim::Modo(TModo::Parar));
    const TEspera r = esperarECancelar([&] { conn->Get(u"EnderecoZinvoWeb"_s); });
    EXPECT_TRUE(respondida);
    EXPECT_TRUE(r.abortada) << r.erro.toStdString();
    EXPECT_TRUE(r.digitadoRetido);
}

// A call that answers within the two seconds shows no dialog and still runs off this thread.
TEST_F(EsperaServidor, ChamadaRapidaSemDialogo)
{
    login();
    int tiques = 0;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        ++tiques;
        EXPECT_EQ(TEsperaServidor::DialogoAtual(), nullptr);
    });
    tique.start(10);
    TParRuim::TAcao lenta = TParRuim::Responder(200, R"({"result":["x"]})");
    lenta.modo = TModo::Gotejar;
    lenta.bytesPorVez = 4;
    lenta.intervaloMs = 50;
    par->umaVez("/DataSnap/Get", lenta);
    EXPECT_EQ(conn->Get(u"EnderecoZinvoWeb"_s), u"x"_s);
    EXPECT_GT(tiques, 5);
}

} // namespace
