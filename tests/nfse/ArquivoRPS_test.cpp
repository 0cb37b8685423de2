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

} // namespace
