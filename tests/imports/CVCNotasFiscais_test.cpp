// The CVC service-invoice file against the local server: invoices and their customers, receipts
// imported before, and a save the server refuses.
#include "NotasFiscaisServerTest.h"
#include "ServicosVendaTeste.h"

#include "imports/CVCImportacaoArquivoNF.h"
#include "imports/RegistrarImports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A test writes a file with escrever() from rows built by linhaCVC(), then hands it to the
// importer, which works on an invoice module and a log owned by the test. The outcome is read from
// four places: the returned text, the log, whether the file still exists, and the rows on the
// server. Receipts begin with CVC- and customers are stored as "Cvc ...", which is what the setup
// cleans by.
class CVCNotasFiscais : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        // A skip in the base setup returns to this method, which must then stop on its own.
        if (IsSkipped())
            return;
        // The companies' service the person and invoice modules ask for.
        servicos = std::make_unique<TServicosVendaTeste>();
        RegistrarImports();
        definir("CVC_PrefixoArquivoNF", u"nfe_teste"_s);
        // Items go first because they are found through their invoices. Persons of other tests
        // that hold one of the two documents lose it but stay, so the import can't match them
        // instead of the customers expected here.
        executarDemo("DELETE FROM nota_fiscal_item WHERE nota_fiscal_id IN (SELECT nota_fiscal_id FROM nota_fiscal "
                     "WHERE documento LIKE 'CVC-%'); DELETE FROM nota_fiscal WHERE documento LIKE 'CVC-%'; "
                     "UPDATE pessoa SET cpf = NULL, cnpj = NULL WHERE (cpf = '39053344705' OR cnpj = '45723174000110') "
                     "AND nome NOT LIKE 'Cvc %'; DELETE FROM pessoa WHERE nome LIKE 'Cvc %'");
    }
    void TearDown() override
    {
        // The services were made after the base setup, so they are released before the base is
        // torn down.
        servicos.reset();
        TNotasFiscaisServerTest::TearDown();
    }
    QString escrever(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Rows are joined and closed with CRLF. A list with a single empty text therefore gives a
        // file with nothing but a line break, the blank file of the last check.
        f.write(linhas.join(u"\r\n"_s).toUtf8() + "\r\n");
        return caminho;
    }
    QTemporaryDir pasta;
    std::unique_ptr<TServicosVendaTeste> servicos;
};

// Builds a row of exactly 18 columns, the minimum the importer accepts, with the receipt in the
// last one. The placeholders are filled in one pass, so a percent sign inside a value would not be
// taken for another placeholder.
QString linhaCVC(const char* recibo, const char* nome, const char* tipo, const char* documento, const char* email = "")
{
    return u"12/03/2026;%1;RUA;DAS FLORES;10;CENTRO;;SAO PAULO;SP;1310100;%2;0;%3;%4;0;PACOTE NORDESTE;1500.50;%5"_s
        .arg(QString::fromUtf8(nome), QString::fromLatin1(email), QString::fromLatin1(tipo),
             QString::fromLatin1(documento), QString::fromLatin1(recibo));
}

} // namespace

// Each of the four rows stands for a case: a customer known by CPF, a new company, a foreigner
// without a document, and a receipt that was imported before.
TEST_F(CVCNotasFiscais, NotasEPessoas)
{
    // An existing customer with its own name and e-mail, no address; a receipt imported before.
    executarDemo("INSERT INTO pessoa (pessoa_id, nome, tipo, cpf, email) VALUES (md5('cvc-nf-ana')::uuid::text, "
                 "'Cvc Ana Existente', 'F', '39053344705', 'ana@antiga.com.br')");
    // An ordinary invoice is made and then given the receipt's number, which is enough for the
    // import to treat the receipt as known.
    const QString antiga = inserirNota("NE", {"10.00"});
    executarDemo("UPDATE nota_fiscal SET documento = 'CVC-ANTIGO' WHERE nota_fiscal_id = '" + antiga.toUtf8() + "'");

    // The name is in capitals while the parameter holds nfe_teste, so this also shows that the
    // prefix matches regardless of case.
    const QString caminho = escrever(u"NFE_TESTE_20260312.csv"_s,
                                     {linhaCVC("CVC-1", "CVC ANA NOVA", "1", "39053344705", "Ana@Nova.com"),
                                      linhaCVC("CVC-2", "CVC VIAGENS LTDA", "2", "45723174000110"),
                                      linhaCVC("CVC-3", "CVC JOHN SMITH", "3", ""),
                                      linhaCVC("CVC-ANTIGO", "CVC OUTRO", "1", "11144477735")});
    auto nf = modulo();
    QStringList log;
    TCVCImportacaoArquivoNF importacao(*nf, log);
    // An empty text means there is nothing to report. The known receipt gives a warning in the log
    // without stopping the other three, and the file is gone afterwards.
    EXPECT_EQ(importacao.Importar(caminho, true), QString());
    EXPECT_EQ(log, QStringList{u"Aviso: Nota Fiscal do Recibo Nº CVC-ANTIGO já importada. Não será importada novamente."_s});
    EXPECT_FALSE(QFile::exists(caminho));

    // Type 1 becomes F, 2 becomes J, and 3 becomes F marked as foreign. The known customer keeps
    // its name and e-mail and gains just the address it lacked, built from the two columns RUA and
    // DAS FLORES.
    EXPECT_EQ(valorDemo("SELECT string_agg(n.documento || '=' || p.nome || '/' || p.tipo || '/' || p.estrangeiro || '/' || "
                        "coalesce(p.endereco, '') || '/' || coalesce(p.email, ''), ', ' ORDER BY n.documento) "
                        "FROM nota_fiscal n JOIN pessoa p ON p.pessoa_id = n.pessoa_id WHERE n.documento IN "
                        "('CVC-1', 'CVC-2', 'CVC-3')"),
              u"CVC-1=Cvc Ana Existente/F/false/Rua Das Flores/ana@antiga.com.br, "
              u"CVC-2=Cvc Viagens Ltda/J/false/Rua Das Flores/, CVC-3=Cvc John Smith/F/true/Rua Das Flores/"_s);
    // The id was derived from a fixed text when the person was inserted, so it can be computed
    // again to prove that the invoice uses that same row.
    EXPECT_EQ(valorDemo("SELECT p.pessoa_id = md5('cvc-nf-ana')::uuid::text FROM nota_fiscal n JOIN pessoa p ON "
                        "p.pessoa_id = n.pessoa_id WHERE n.documento = 'CVC-1'"),
              u"t"_s);
    // The underscore matches exactly one character, which takes in CVC-1 to CVC-3 and leaves out
    // CVC-ANTIGO.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal_item i JOIN nota_fiscal n USING (nota_fiscal_id) WHERE "
                        "n.documento LIKE 'CVC-_' AND i.valor_total = 1500.50"),
              u"3"_s);
    EXPECT_TRUE(valorDemo("SELECT dados_originais_cvc FROM nota_fiscal WHERE documento = 'CVC-2'")
                    .endsWith(u"Produto: PACOTE NORDESTE"_s));

    // A second import of the same receipts warns for each and saves nothing new.
    log.clear();
    const QString outra = escrever(u"nfe_teste_2.csv"_s, {linhaCVC("CVC-1", "CVC ANA", "1", "39053344705")});
    EXPECT_EQ(importacao.Importar(outra, false), QString());
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE documento = 'CVC-1'"), u"1"_s);
}

// One importer and one module serve all the files, so a refusal must not leave anything behind
// that disturbs the next file.
TEST_F(CVCNotasFiscais, ArquivoRecusadoFica)
{
    auto nf = modulo();
    QStringList log;
    TCVCImportacaoArquivoNF importacao(*nf, log);
    // The cases fail at different points: the file name, the second row and the person type. In
    // the second case row 1 is valid, so the final count also shows that a good row is not saved
    // from a refused file.
    struct Caso
    {
        const char* nome;
        QStringList linhas;
        QString mensagem;
    } casos[] = {
        {"nfe_outra_1.csv", {linhaCVC("CVC-4", "CVC A", "1", "39053344705")},
         u"Arquivo nfe_outra_1.csv não possui o prefixo nfe_teste. Verifique se o arquivo é mesmo de Notas Fiscais e "
         u"se a empresa atual é a correta."_s},
        {"nfe_teste_5.csv", {linhaCVC("CVC-5", "CVC A", "1", "39053344705"), u"12/03/2026;CURTA"_s},
         u"Linha 2 do arquivo nfe_teste_5.csv: possui 2 colunas; são esperadas ao menos 18."_s},
        {"nfe_teste_6.csv", {linhaCVC("CVC-6", "CVC A", "9", "39053344705")}, u"Tipo de pessoa inválido."_s},
    };
    for (const Caso& c : casos) {
        const QString caminho = escrever(QString::fromLatin1(c.nome), c.linhas);
        EXPECT_EQ(mensagemFinanceira([&] { importacao.Importar(caminho, true); }), c.mensagem) << c.nome;
        EXPECT_TRUE(QFile::exists(caminho)) << c.nome;
    }
    // The server refuses the save: no invoice, the file stays, and the next file imports.
    executarDemo("ALTER TABLE nota_fiscal ADD CONSTRAINT teste_cvc_recusa CHECK (documento <> 'CVC-7')");
    const QString recusado = escrever(u"nfe_teste_7.csv"_s, {linhaCVC("CVC-7", "CVC A", "1", "39053344705")});
    const QString erro = mensagemFinanceira([&] { importacao.Importar(recusado, true); });
    // Dropped before the checks, so the constraint doesn't stay in the table for later tests.
    executarDemo("ALTER TABLE nota_fiscal DROP CONSTRAINT teste_cvc_recusa");
    // Just the beginning is compared, because what follows the bar is not fixed by this test.
    EXPECT_TRUE(erro.startsWith(u"As Notas Fiscais do arquivo nfe_teste_7.csv não foram gravadas.|"_s)) << erro.toStdString();
    EXPECT_TRUE(QFile::exists(recusado));
    // Covers CVC-4 to CVC-7 together; the count rises to 1 once CVC-8 is imported below.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE documento LIKE 'CVC-%'"), u"0"_s);
    EXPECT_FALSE(nf->Importando());
    EXPECT_EQ(importacao.Importar(escrever(u"nfe_teste_8.csv"_s, {linhaCVC("CVC-8", "CVC A", "1", "39053344705")}), true),
              QString());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM nota_fiscal WHERE documento LIKE 'CVC-%'"), u"1"_s);
    // A blank file is only reported.
    EXPECT_EQ(importacao.Importar(escrever(u"nfe_teste_9.csv"_s, {QString()}), true),
              u"O arquivo: nfe_teste_9.csv está em branco e não foi importado."_s);
}
