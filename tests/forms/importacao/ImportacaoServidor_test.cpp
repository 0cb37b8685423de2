/*
 * Runs the import steps without any dialog, from a file or a text in memory to the rows in
 * PostgreSQL. In each test TImportadorDados calls a function that reads a table, matches its
 * header to the fields and loads the lines into the dataset; a true result leads to the apply,
 * with AntesDeImportar run first where it is set. The tests then compare the number of applies,
 * the server's rows and the import state of the data module and the connection, for good files,
 * bad files, a large file and a refused apply.
 */
#include "ImportacaoServidorTeste.h"

#include "data/ValidationError.h"
#include "forms/ImportadorDados.h"

using namespace Qt::StringLiterals;

// Good files of the fixtures go through the import steps into PostgreSQL in one apply and read
// back as the fixture says.
TEST_F(TImportacaoServidorTeste, CsvEXlsxGravadosNumaChamada)
{
    for (const QString& caso : {u"csv-utf8-ponto-virgula"_s, u"csv-windows1252-virgula"_s, u"xlsx-completo"_s,
                                u"xls-completo"_s}) {
        SCOPED_TRACE(caso.toStdString());
        // A new batch for each file, so that reading back finds this file's rows alone. MarcarLote
        // uses the value current when it runs.
        lote = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TImportadorDados importador(*dm->cds, dm.get());
        importador.AntesDeImportar = [&] { MarcarLote(*dm->cds); };
        // Kept outside the function because the comparison after the import needs to know which
        // fields were mapped.
        std::vector<TField*> mapa;
        bool importandoNoDialogo = false;
        const int antes = TTransporteContado::applies;
        const bool gravou = importador.Executar([&](TQueryDataSet& ds) {
            // This state exists only while Executar runs, so it is recorded from inside: importing
            // is on and the connection's refresh is off. Both must be reversed afterwards.
            importandoNoDialogo = dm->Importando() && !conexao->RefreshAtivo();
            const TTabelaImportacao tabela = LerArquivoImportacao(ArquivoEntradaImportacao(caso));
            mapa = TMapeamentoImportacao::PorRotulo(tabela.Cabecalho, TMapeamentoImportacao::CamposOferecidos(ds));
            return TCargaImportacao::Carregar(ds, tabela, mapa) > 0;
        });
        EXPECT_TRUE(gravou);
        EXPECT_TRUE(importandoNoDialogo);
        EXPECT_EQ(TTransporteContado::applies - antes, 1);
        // After the apply no change may stay pending, or the same rows could be sent again.
        EXPECT_EQ(dm->cds->ChangeCount(), 0);
        EXPECT_TRUE(conexao->RefreshAtivo());
        EXPECT_FALSE(dm->Importando());
        EXPECT_EQ(LidoDoServidor(CamposMapeados(mapa)).toStdString(), EsperadoImportacao(caso).toStdString());
    }
}

// A bad value sends nothing; the server keeps no row and the connection is as before.
TEST_F(TImportacaoServidorTeste, ArquivoRuimNaoEnviaNada)
{
    // No AntesDeImportar is set here, so a row sent by mistake would carry no batch.
    // LinhasNoServidor counts such rows as well, which makes the comparison at the end meaningful.
    const int linhasAntes = LinhasNoServidor();
    for (const QString& caso : {u"data-invalida"_s, u"zip-truncado"_s, u"xml-entidade"_s}) {
        SCOPED_TRACE(caso.toStdString());
        TImportadorDados importador(*dm->cds, dm.get());
        const int antes = TTransporteContado::applies;
        try {
            importador.Executar([&](TQueryDataSet& ds) {
                const TTabelaImportacao tabela = LerArquivoImportacao(ArquivoEntradaImportacao(caso));
                return TCargaImportacao::Carregar(
                           ds, tabela,
                           TMapeamentoImportacao::PorRotulo(tabela.Cabecalho, TMapeamentoImportacao::CamposOferecidos(ds))) > 0;
            });
            // Reached only if the import raised nothing, which for these files is itself a
            // failure.
            ADD_FAILURE() << "sem erro";
        } catch (const EValidationError& e) {
            EXPECT_EQ(QString(u"erro: "_s + e.headline()).toStdString(), EsperadoImportacao(caso).toStdString());
        }
        EXPECT_EQ(TTransporteContado::applies - antes, 0);
        EXPECT_EQ(dm->cds->RecordCount(), 0);
        EXPECT_TRUE(conexao->RefreshAtivo());
        EXPECT_FALSE(dm->Importando());
    }
    EXPECT_EQ(LinhasNoServidor(), linhasAntes);
}

// 1,000 lines of a file become 1,000 rows of one ApplyDeltas.
TEST_F(TImportacaoServidorTeste, MilLinhasNumaChamada)
{
    QByteArray csv = "Nome;Quantidade;Valor;Nascimento\r\n";
    for (int i = 1; i <= 1000; ++i)
        csv += "Cliente " + QByteArray::number(i) + ';' + QByteArray::number(i) + ";1.000," +
               QByteArray::number(i % 100).rightJustified(2, '0') + ";01/01/2000\r\n";
    TImportadorDados importador(*dm->cds, dm.get());
    importador.AntesDeImportar = [&] { MarcarLote(*dm->cds); };
    const int antes = TTransporteContado::applies;
    EXPECT_TRUE(importador.Executar([&](TQueryDataSet& ds) {
        const TTabelaImportacao tabela = TLeitorCSV::LerDados(csv);
        return TCargaImportacao::Carregar(
                   ds, tabela, TMapeamentoImportacao::PorRotulo(tabela.Cabecalho, TMapeamentoImportacao::CamposOferecidos(ds))) ==
               1000;
    }));
    EXPECT_EQ(TTransporteContado::applies - antes, 1);
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT count(*), sum(quantidade), sum(valor) FROM demo.importacao_registro WHERE lote = '" +
                                               lote.toLatin1() + "'");
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "1000");
    // The quantities are 1 to 1000, so the sum is 1000 * 1001 / 2 = 500500; a lost or doubled line
    // would change it.
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "500500");
    // 1000 * 1000 + 10 * (0 + 0.01 + ... + 0.99)
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 2), "1000495.00");
}

// The server refuses the apply (two rows with one key): it raises, nothing is kept, and the
// connection and the data module leave the import state all the same.
TEST_F(TImportacaoServidorTeste, RecusaDoServidorRestauraEstado)
{
    TImportadorDados importador(*dm->cds, dm.get());
    // Gives the last and the first row, Carla and Ana, the same key while Beto keeps his own. The
    // batch identifier serves as that key because it already has the form of one. The rows are
    // tagged first, so that the count at the end can find them.
    importador.AntesDeImportar = [&] {
        MarcarLote(*dm->cds);
        dm->cds->Last();
        dm->cds->Edit();
        dm->cds->FieldByName(u"REGISTRO_ID"_s).setAsString(lote);
        dm->cds->Post();
        dm->cds->First();
        dm->cds->Edit();
        dm->cds->FieldByName(u"REGISTRO_ID"_s).setAsString(lote);
        dm->cds->Post();
    };
    EXPECT_ANY_THROW(importador.Executar([&](TQueryDataSet& ds) {
        const TTabelaImportacao tabela = TLeitorCSV::LerDados("Nome\nAna\nBeto\nCarla\n");
        return TCargaImportacao::Carregar(
                   ds, tabela, TMapeamentoImportacao::PorRotulo(tabela.Cabecalho, TMapeamentoImportacao::CamposOferecidos(ds))) > 0;
    }));
    EXPECT_TRUE(conexao->RefreshAtivo());
    EXPECT_FALSE(dm->Importando());
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo.importacao_registro WHERE lote = '" + lote.toLatin1() + "'");
    // Not even Beto's row, whose key clashes with nothing, may remain: the apply is kept whole or
    // not at all.
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "0");
}
