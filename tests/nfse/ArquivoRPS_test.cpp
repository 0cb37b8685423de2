// A file city end to end: invoices of TDmNotaFiscal on the local server exported into the folder
// the user picks, then their return confirmed by hand.
#include "NFSeServerTest.h"

#include "nfse/CidadesNFE.h"
#include "nfse/NFEManager.h"
#include "registers/EmpresaLookupDataClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString kSaoPaulo = u"{C027240C-047A-4E46-9BFC-748CB4D93ABE}"_s;
const QString kBarueri = u"{3F77162A-BE6C-479B-AEEA-DC2BB5281142}"_s;

class ArquivoRPS : public TNFSeServerTest
{
protected:
    void SetUp() override
    {
        TNFSeServerTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarNotasFiscaisEletronicas(); // cities already there are kept
        definir("NFECidade", kSaoPaulo);
        definir("NFENumeroUltimoLote", 20);
        definir("NFECodigoServico", u"09021"_s);
        definir("ISS", 2);
        TDmEmpresaLookupClient::LiberarPessoas();
    }

    // Exports into the test's folder, counting the times a folder was asked.
    std::function<void(TNotaFiscalEletronica&)> exportar()
    {
        return [this](TNotaFiscalEletronica& n) {
            n.OnSolicitarDiretorioExportacao = [this] {
                ++pedidosPasta;
                return pasta.path();
            };
            n.ExportarRPS();
        };
    }

    QTemporaryDir pasta;
    int pedidosPasta = 0;
};

// The file lands in the chosen folder under the batch's name; the invoices wait for the return
// with their batch; answered "Sim", the manual return issues them.
TEST_F(ArquivoRPS, ArquivoNaPastaEscolhidaERetornoConfirmado)
{
    const QStringList ids = notas({7301, 7302});
    EXPECT_EQ(executar(ids, exportar()), u"Operação concluída com sucesso."_s);
    EXPECT_EQ(pedidosPasta, 1);
    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1);
    const QString hoje = QDate::currentDate().toString(u"dd-MM-yyyy"_s);
    EXPECT_EQ(arquivos[0], u"RPS %1 a %1 - Lote 21.txt"_s.arg(hoje));
    QFile f(QDir(pasta.path()).filePath(arquivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> registros = f.readAll().split('\n');
    ASSERT_EQ(registros.size(), 4);
    EXPECT_TRUE(registros[0].startsWith("1001")) << registros[0].toStdString();
    EXPECT_TRUE(registros[1].startsWith("2RPS       000000007301")) << registros[1].toStdString();
    EXPECT_EQ(registros[3], QByteArray("9") + "0000002" + "000000000020000" + QByteArray(15, '0'));
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_lote"), (QStringList{u"AR 21"_s, u"AR 21"_s}));

    const QString retorno = executar(ids, [](TNotaFiscalEletronica& n) {
        n.OnObterRetornoManual = [] { return rmSucesso; };
        n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    });
    EXPECT_EQ(retorno, u"Notas emitidas e processadas com sucesso."_s);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_lote || ' ' || coalesce(erros, '-')"),
              (QStringList{u"EM 21 -"_s, u"EM 21 -"_s}));
}

// Answered "Não", the batch goes back to be exported again, each invoice told why.
TEST_F(ArquivoRPS, RetornoComErrosVoltaParaNaoEmitida)
{
    const QStringList ids = notas({7311});
    executarDemo("UPDATE nota_fiscal SET situacao = 'AR', nfse_lote = '20' WHERE nota_fiscal_id = '" + ids[0].toUtf8() + "'");
    executar(ids, [](TNotaFiscalEletronica& n) {
        n.OnObterRetornoManual = [] { return rmComErros; };
        n.ProcessarRetorno(TTipoProcessamentoRetorno::tprManual);
    });
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(erros, '-')"),
              (QStringList{u"NE - Retorno processado manualmente com erros.\r\n"_s}));
}

// Barueri: the upload file keeps its final CR LF; the portal's answer file, picked by the user,
// issues the invoices with the NFS-e numbers it gives.
TEST_F(ArquivoRPS, BarueriArquivoERetornoDaPrefeitura)
{
    definir("NFECidade", kBarueri);
    definir("NFECodigoAtividade", u"7911200"_s);
    // The city's registrations have seven digits; the demo head office's has eight.
    const QByteArray matriz = "6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11";
    const QByteArray inscricaoDemo = valorDemo("SELECT inscricao_municipal FROM pessoa WHERE pessoa_id = '" + matriz + "'").toUtf8();
    executarDemo("UPDATE pessoa SET inscricao_municipal = '3124567' WHERE pessoa_id = '" + matriz + "'");
    TDmEmpresaLookupClient::LiberarPessoas();
    const std::shared_ptr<void> restaurar(nullptr, [this, matriz, inscricaoDemo](void*) {
        executarDemo("UPDATE pessoa SET inscricao_municipal = '" + inscricaoDemo + "' WHERE pessoa_id = '" + matriz + "'");
        TDmEmpresaLookupClient::LiberarPessoas();
    });
    const QStringList ids = notas({7321, 7322});
    // A company taker: the city asks its e-mail.
    for (const QString& id : ids)
        executarDemo("UPDATE nota_fiscal SET email = 'fin@hotel.example' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    EXPECT_EQ(executar(ids, exportar()), u"Operação concluída com sucesso."_s) << errosNoModulo.join(u" / "_s).toStdString();
    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1);
    QFile f(QDir(pasta.path()).filePath(arquivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> registros = bytes.split('\n');
    registros.removeLast();
    ASSERT_EQ(registros.size(), 4);
    QList<qsizetype> tamanhos;
    for (const QByteArray& r : registros)
        tamanhos << r.size();
    EXPECT_EQ(tamanhos, (QList<qsizetype>{26, 1971, 1971, 39})); // each with its CR
    EXPECT_EQ(registros[1].mid(15, 10), "0000007321");
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_lote"), (QStringList{u"AR 21"_s, u"AR 21"_s}));

    // The answer: the registration the file carried, batch 21, an NFS-e line per RPS.
    const QByteArray inscricao = registros[0].mid(1, 7);
    EXPECT_EQ(inscricao, "3124567");
    const auto nfse = [](int NFSe, const char* Protocolo, int RPS) {
        QByteArray l(64, ' ');
        l.replace(6, 6, QByteArray::number(NFSe).rightJustified(6, '0'));
        l.replace(26, qstrlen(Protocolo), Protocolo);
        l.replace(54, 10, QByteArray::number(RPS).rightJustified(10, '0'));
        return l;
    };
    QByteArray cabecalho = "1" + inscricao + QByteArray(22, ' ') + QByteArray::number(21).rightJustified(11, '0');
    const QString resposta = QDir(pasta.path()).filePath(u"resposta.txt"_s);
    QFile r(resposta);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write(cabecalho + "\r\n" + nfse(801, "PROT801", 7321) + "\r\n3\r\n" + nfse(802, "PROT802", 7322) + "\r\n3\r\n9\r\n");
    r.close();
    const QString retorno = executar(ids, [&resposta](TNotaFiscalEletronica& n) {
        n.OnSolicitarArquivoDeRetorno = [&resposta] { return resposta; };
        n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    });
    EXPECT_EQ(retorno, u"Notas emitidas e processadas com sucesso."_s);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero || ' ' || nfse_protocolo || ' ' || coalesce(erros, '-')"),
              (QStringList{u"EM 801 PROT801 -"_s, u"EM 802 PROT802 -"_s}));
}

} // namespace
