// "Importação CVC" through its actions, offscreen, against the loopback FTP peer and the local
// server: the files of the CVC fixtures served, imported in their order and moved on the peer.
#include "CVCTeste.h"
#include "FormsTestSupport.h"
#include "ParFTP.h"
#include "support/PastasTeste.h"

#include "data/AppRegistry.h"
#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/FormCVCImportacao.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "registers/EmpresaLookupDataClient.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that can't be opened reads as empty bytes, the same as an empty file, so a missing file
// shows up as a failed content comparison.
QByteArray lerTelaCVC(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Missing parent folders are made first, which is how Importados comes to exist on the peer before
// a run. A failed ASSERT_TRUE leaves just this helper; the test that called it goes on.
void gravarTelaCVC(const QString& caminho, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// The relative paths under a folder, sorted.
QStringList arvoreTelaCVC(const QString& pasta)
{
    QStringList r;
    // QDir::Files lists files alone, so an empty folder leaves no trace in the result.
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(pasta).relativeFilePath(it.next());
    // The iterator promises no order. The sort compares character codes, so capitals come first:
    // "Importados/..." stands before "nfe_fora.csv" in the expected lists.
    r.sort();
    return r;
}

const QString kExtratoV3 = u"/cvc-extrato/versao-3/"_s;
const QString kExtratoCanc = u"/cvc-extrato/cancelamentos/"_s;
const QString kPessoas = u"/cvc-pessoas/dois-arquivos/"_s;

// A test places files in the peer's folder, opens the screen with abrir() and runs it with
// importar(). It then compares the log, the tree left on the peer, the download folder and the
// rows in the database. Receipts and file names of these tests carry 77 and person codes lie in
// 77000 to 78999, the ranges limpar() resets.
class CVCImportacaoTela : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        RegistrarTelasImportacao();
        limpar();
        cvcTiposMovimentoTeste();
        // If the peer is not ready, the setup ends here and the parameters below keep their
        // values.
        ASSERT_TRUE(par.Pronto());
        definir("CVC_Agencia", true);
        definir("PessoaCVC", u"00aa557c-87a5-4b76-ba6a-36db40252006"_s);
        definir("CVC_UsuarioFTP", TParFTP::Usuario);
        definir("CVC_SenhaFTP", TParFTP::Senha);
        definir("CVC_FTPPassivo", true);
        // The server address is set without a company, unlike the parameters above, so TearDown
        // clears it separately with a null value.
        GetParamManager().ParamByName(u"CVC_ServidorFTP"_s).SetValue(par.Servidor());
    }
    void TearDown() override
    {
        if (!IsSkipped() && GetParamManager().HasParam(u"CVC_Agencia"_s)) {
            // CVC_ImportarNF is not set by the setup but by single tests. It is put back here as
            // well, since the parameter manager outlives the fixture and the next test expects
            // invoices off.
            for (const char* c : {"CVC_Agencia", "PessoaCVC", "CVC_UsuarioFTP", "CVC_SenhaFTP", "CVC_FTPPassivo",
                                  "CVC_ImportarNF"}) {
                TParamItem& item = GetParamManager().ParamByName(QString::fromLatin1(c));
                item.SetValueByCompany(financedemo::EmpresaCentral, item.DefaultValue());
            }
            GetParamManager().ParamByName(u"CVC_ServidorFTP"_s).SetValue(QVariant());
            limpar();
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void definir(const char* chave, const QVariant& v)
    {
        GetParamManager().ParamByName(QString::fromLatin1(chave)).SetValueByCompany(financedemo::EmpresaCentral, v);
    }
    static void limpar()
    {
        // The backslash makes the underscore literal in LIKE, where a bare one matches any
        // character. Sales and persons are kept and merely lose the document or code that ties
        // them to a run, so the next import can't find them by it. Invoice documents of those
        // persons are cleared too.
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '77%'; "
                     "DELETE FROM cvc_arquivo WHERE cvc_arquivo LIKE 'Extrato\\_77%'; "
                     "UPDATE vendas_produtos SET documento = NULL WHERE documento LIKE '77%'; "
                     "UPDATE pessoa SET codigo_cvc = NULL, cpf = NULL, cnpj = NULL WHERE codigo_cvc BETWEEN 77000 AND 78999");
    }
    // A fixture file served under the given name, with documents of its own: the invoice tests
    // clear the fixture's persons and must not meet sales of this run.
    void servir(const QString& origem, const QString& nome)
    {
        QByteArray conteudo = lerTelaCVC(PastaDadosTeste() + origem);
        // A document takes three fields in the file: 390533447;0;05 stands for 39053344705. The
        // replacements have the same width and separators, so the columns stay in place, and a
        // file without these texts is served unchanged.
        conteudo.replace("390533447;0;05", "529982247;0;25").replace("987654321;0;00", "935411347;0;80");
        gravarTelaCVC(par.Pasta() + u'/' + nome, conteudo);
    }
    // The download folder outlives the form, so leftovers of an earlier run are removed before the
    // new one starts. The question handler captures the fixture and reads resposta when it is
    // called, so a test can change the answer up to that moment.
    std::unique_ptr<TFormCVCImportacao> abrir()
    {
        auto f = std::make_unique<TFormCVCImportacao>();
        QDir(f->PastaDestino()).removeRecursively();
        f->OnPerguntar = [this](const QString& p) {
            perguntas << p;
            return resposta;
        };
        return f;
    }
    // The checks directly after trigger() rely on the import having finished when it returns. The
    // result is the form's whole log, which grows from run to run; for a second run on the same
    // form, cut off the earlier lines first.
    QStringList importar(TFormCVCImportacao& f)
    {
        f.ActionImportar->trigger();
        EXPECT_TRUE(f.ActionImportar->isEnabled());
        EXPECT_FALSE(f.Extrato().Importando());
        EXPECT_EQ(f.MemoLog->toPlainText(), f.Log().join(u'\n'));
        return f.Log();
    }
    static QString arquivosGravados()
    {
        // Without matching rows string_agg gives NULL, which coalesce turns into an empty string.
        // The inner ORDER BY makes the result independent of the order of import.
        return valorDemo("SELECT coalesce(string_agg(cvc_arquivo, ',' ORDER BY cvc_arquivo), '') FROM cvc_arquivo "
                         "WHERE cvc_arquivo LIKE 'Extrato\\_77%'");
    }

    TParFTP par;
    // Collects the errors shown on screen, as opposed to those written to the log; the tests check
    // the two separately.
    TErrosTelaColetados tela;
    QStringList perguntas;
    bool resposta = true;
};

// Covers a run where every step has work: persons, movement types, then statements, with the
// cancellation file ahead of Extrato_77v3. Importados already holds two files in the way of the
// move, so the renaming is tested too.
TEST_F(CVCImportacaoTela, FullRunInOrderMovesEverythingAndPushesOldNames)
{
    servir(kPessoas + u"Vendedor_78a.txt"_s, u"Vendedor_78a.txt"_s);
    gravarTelaCVC(par.Pasta() + u"/TipoMovimento_1.txt"_s, "CD;DS\r\n0;VENDA\r\n");
    servir(kExtratoV3 + u"Extrato_77v3.txt"_s, u"Extrato_77v3.txt"_s);
    servir(kExtratoV3 + u"Pax_77v3.txt"_s, u"Pax_77v3.txt"_s);
    servir(kExtratoCanc + u"Extrato_77canc_1.txt"_s, u"Extrato_77canc_1.txt"_s);
    gravarTelaCVC(par.Pasta() + u"/Importados/Extrato_77v3.txt"_s, "anterior");
    gravarTelaCVC(par.Pasta() + u"/Importados/Extrato_77v3.txt.old"_s, "mais antigo");
    gravarTelaCVC(par.Pasta() + u"/nfe_fora.csv"_s, "nao importado: CVC_ImportarNF desligado");

    auto f = abrir();
    const QStringList log = importar(*f);
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    // The movements are older than 60 days: asked once for the whole run.
    EXPECT_EQ(perguntas.size(), 1);

    // The five are the salesperson file, the movement types, two statements and one passenger
    // file. nfe_fora.csv is not counted while CVC_ImportarNF is off.
    const QStringList inicio{u"Conectando ao servidor FTP..."_s, u"Consultando arquivos..."_s, u"5 arquivo(s) encontrado(s)."_s};
    // Guards the fixed positions below. Three opening lines take indexes 0 to 2 and the five files
    // 3 to 7, which puts the disconnection at 8.
    ASSERT_GE(log.size(), 9);
    EXPECT_EQ(log.mid(0, 3), inicio);
    EXPECT_EQ(log.at(8), u"Desconectando..."_s);
    const auto posicao = [&log](const QString& l) { return log.indexOf(l); };
    EXPECT_LT(posicao(u"Importando: Vendedor_78a.txt"_s), posicao(u"Importando: TipoMovimento_1.txt"_s));
    EXPECT_LT(posicao(u"Importando: TipoMovimento_1.txt"_s), posicao(u"Importando: Extrato_77canc_1.txt"_s));
    EXPECT_LT(posicao(u"Importando: Extrato_77canc_1.txt"_s), posicao(u"Importando: Extrato_77v3.txt"_s));
    // A run closes its log with an empty line, so the final message is the last but one.
    EXPECT_EQ(log.mid(log.size() - 2), QStringList({u"Processo de importação concluído."_s, QString()}));
    EXPECT_FALSE(f->MemoLog->toPlainText().contains(TParFTP::Senha));

    EXPECT_EQ(arvoreTelaCVC(par.Pasta()),
              QStringList({u"Importados/Extrato_77canc_1.txt"_s, u"Importados/Extrato_77v3.txt"_s,
                           u"Importados/Extrato_77v3.txt.old"_s, u"Importados/Extrato_77v3.txt.old.old"_s,
                           u"Importados/Pax_77v3.txt"_s, u"Importados/TipoMovimento_1.txt"_s,
                           u"Importados/Vendedor_78a.txt"_s, u"nfe_fora.csv"_s}));
    // The contents tell which file was renamed. "anterior" had to give way to the new statement,
    // and as .old was taken it became .old.old, while "mais antigo" kept its name.
    EXPECT_EQ(lerTelaCVC(par.Pasta() + u"/Importados/Extrato_77v3.txt.old.old"_s), "anterior");
    EXPECT_EQ(lerTelaCVC(par.Pasta() + u"/Importados/Extrato_77v3.txt.old"_s), "mais antigo");
    // Imported files leave the download folder; the passenger file stays.
    EXPECT_EQ(arvoreTelaCVC(f->PastaDestino()), QStringList{u"Pax_77v3.txt"_s});
    // Just the two statements are recorded as processed; the passenger file leaves no entry of its
    // own.
    EXPECT_EQ(arquivosGravados(), u"Extrato_77canc_1.txt,Extrato_77v3.txt"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa WHERE codigo_cvc = 78040"), u"1"_s);
    // The passengers of Extrato_77v3 reached its sale; the statement without Pax got none.
    EXPECT_EQ(valorDemo("SELECT string_agg(DISTINCT numero_recibo, ',' ORDER BY numero_recibo) FROM cvc_extrato "
                        "WHERE numero_recibo LIKE '77%'"),
              u"77000001,77000002,77000003,77000801,77000802,77000803"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE documento = '77000001' AND descricao LIKE '%JULIANA LIMA%'"),
              u"1"_s);
    // Prints the full log once if a check failed, since the single messages don't show the order
    // of the run.
    if (HasFailure())
        ADD_FAILURE() << log.join(u'\n').toStdString();
}

// Nothing to import, a refused password and an unreachable host each end as a line in the log, and
// the run still reports its conclusion. Missing access data is different: it is shown as an error
// on screen.
TEST_F(CVCImportacaoTela, OnlyInvoiceFilesWithInvoicesOffAndFtpFailuresGoOn)
{
    gravarTelaCVC(par.Pasta() + u"/nfe1.csv"_s, "x");
    auto f = abrir();
    EXPECT_EQ(importar(*f), QStringList({u"Conectando ao servidor FTP..."_s, u"Consultando arquivos..."_s,
                                         u"Erro: Nenhum arquivo para importação encontrado."_s,
                                         u"Processo de importação concluído."_s, QString()}));
    EXPECT_EQ(arvoreTelaCVC(par.Pasta()), QStringList{u"nfe1.csv"_s});

    // New credentials count at the next "Importar", on the same screen.
    definir("CVC_SenhaFTP", u"senha-errada"_s);
    // The log keeps the lines of the first run, so the second is compared from this size on.
    const qsizetype antes = f->Log().size();
    EXPECT_EQ(importar(*f).mid(antes), QStringList({u"Conectando ao servidor FTP..."_s,
                                                    u"Erro: O servidor FTP recusou o usuário ou a senha."_s,
                                                    u"Processo de importação concluído."_s, QString()}));
    EXPECT_FALSE(f->MemoLog->toPlainText().contains(u"senha-errada"_s));

    // The host is read when the screen opens.
    GetParamManager().ParamByName(u"CVC_ServidorFTP"_s).SetValue(u"127.0.0.1:1"_s);
    // The right password is back, which leaves the host as the sole reason for the failure.
    definir("CVC_SenhaFTP", TParFTP::Senha);
    auto g = abrir();
    const QStringList log = importar(*g);
    // The four lines are the connection attempt, the error, the conclusion and the closing empty
    // line.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log.at(1), u"Erro: Não foi possível conectar ao servidor FTP 127.0.0.1:1."_s);
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();

    // An empty user is noticed before the run begins: the error appears on screen and the log
    // still has its four lines.
    definir("CVC_UsuarioFTP", QString());
    g->ActionImportar->trigger();
    EXPECT_EQ(tela.erros, QStringList{u"Importação CVC não configurada.|É necessário configurar os dados de acesso ao FTP "
                                      u"para efetuar a importação."_s});
    EXPECT_EQ(g->Log().size(), 4);
}

// The first half imports a statement whose name is already recorded, the second answers the
// question with no. Both halves share the fixture, so the database, the peer's folder and the
// answer are reset in between.
TEST_F(CVCImportacaoTela, ProcessedStatementIsSkippedButMovedAndDeclinedQuestionAborts)
{
    // Records the file name without any receipts, so the zero count of cvc_extrato below proves
    // that the statement was skipped.
    executarDemo("INSERT INTO cvc_arquivo (cvc_arquivo) VALUES ('Extrato_77canc_1.txt')");
    servir(kExtratoCanc + u"Extrato_77canc_1.txt"_s, u"Extrato_77canc_1.txt"_s);
    auto f = abrir();
    QStringList log = importar(*f);
    EXPECT_TRUE(log.contains(u"Aviso: O arquivo Extrato_77canc_1.txt já foi processado anteriormente e não será importado."_s));
    EXPECT_EQ(arvoreTelaCVC(par.Pasta()), QStringList{u"Importados/Extrato_77canc_1.txt"_s});
    EXPECT_TRUE(arvoreTelaCVC(f->PastaDestino()).isEmpty());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cvc_extrato WHERE numero_recibo LIKE '77%'"), u"0"_s);

    // Declined: the statement step ends, nothing of it moves, the invoice step still runs.
    limpar();
    // The first half moved a file of the same name there; left in place, it would appear in the
    // tree compared at the end.
    QDir(par.Pasta() + u"/Importados"_s).removeRecursively();
    servir(kExtratoCanc + u"Extrato_77canc_1.txt"_s, u"Extrato_77canc_1.txt"_s);
    servir(kExtratoV3 + u"Extrato_77v3.txt"_s, u"Extrato_77v3.txt"_s);
    gravarTelaCVC(par.Pasta() + u"/leia.csv"_s, "outro arquivo, baixado e movido sem importar");
    definir("CVC_ImportarNF", true);
    resposta = false;
    auto g = abrir();
    log = importar(*g);
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();
    // perguntas spans both halves. One entry means that the skipped statement asked nothing and
    // that the refusal ended the step before a second question.
    EXPECT_EQ(perguntas.size(), 1);
    const qsizetype abortado = log.indexOf(u"Processo de importação abortado."_s);
    ASSERT_GE(abortado, 0);
    EXPECT_FALSE(log.contains(u"Importando: Extrato_77v3.txt"_s));
    // The line right after the abort is passed over; from the next one a new connection belongs to
    // the invoice step. It finds one file, leia.csv, because the two statements still on the peer
    // don't count for it.
    EXPECT_EQ(log.mid(abortado + 2, 3), QStringList({u"Conectando ao servidor FTP..."_s, u"Consultando arquivos..."_s,
                                                     u"1 arquivo(s) encontrado(s)."_s}));
    EXPECT_EQ(arvoreTelaCVC(par.Pasta()),
              QStringList({u"Extrato_77canc_1.txt"_s, u"Extrato_77v3.txt"_s, u"Importados/leia.csv"_s}));
    EXPECT_EQ(arquivosGravados(), QString());
    EXPECT_EQ(log.last(), QString());
}

TEST_F(CVCImportacaoTela, PersonFileErrorIsShownAndNothingMoves)
{
    // The header has two columns and lacks ID_CNPJ, so the file fails before the person 78041 can
    // be stored.
    gravarTelaCVC(par.Pasta() + u"/Vendedor_1.txt"_s, "CD_PESSOA;NM_PESSOA\r\n78041;SEM COLUNAS\r\n");
    servir(kExtratoCanc + u"Extrato_77canc_1.txt"_s, u"Extrato_77canc_1.txt"_s);
    gravarTelaCVC(par.Pasta() + u"/nfe1.csv"_s, "x");
    definir("CVC_ImportarNF", true);
    auto f = abrir();
    const QStringList log = importar(*f);
    EXPECT_EQ(tela.erros, QStringList{u"coluna ID_CNPJ não encontrada no cabeçalho do arquivo."_s});
    EXPECT_FALSE(log.contains(u"Processo de importação concluído."_s));
    // The invoice step would open a connection of its own, so a single connection line shows that
    // the error ended the whole run although invoices are on.
    EXPECT_EQ(log.count(u"Conectando ao servidor FTP..."_s), 1) << "the invoice step ran";
    EXPECT_EQ(arvoreTelaCVC(par.Pasta()), QStringList({u"Extrato_77canc_1.txt"_s, u"Vendedor_1.txt"_s, u"nfe1.csv"_s}));
    // The failed file stays for the next run.
    EXPECT_TRUE(QFile::exists(f->PastaDestino() + u"Vendedor_1.txt"_s));
}

TEST_F(CVCImportacaoTela, FolderButtonMenuEntryAndCompanyWithoutCnpj)
{
    auto f = abrir();
    // The folder's last part is the company's CNPJ reduced to its digits: 45.723.174/0001-10 would
    // give 45723174000110. The 'g' flag strips every separator, not just the first.
    EXPECT_TRUE(f->PastaDestino().endsWith(u"/CVC/"_s + valorDemo(
        "SELECT regexp_replace(cnpj, '\\D', '', 'g') FROM pessoa WHERE pessoa_id = '" + financedemo::EmpresaCentral.toUtf8() + "'") + u'/'));
    QTemporaryDir pasta;
    const QString abertos = pasta.filePath(u"abertos"_s), abridor = pasta.filePath(u"abrir"_s);
    // A small script takes the place of the system's opener and writes down the path it receives.
    // It appends, so a second start would add a line and break the comparison below.
    gravarTelaCVC(abridor, "#!/bin/sh\necho \"$1\" >> '" + abertos.toUtf8() + "'\n");
    QFile(abridor).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString opener = TShellUtils::Opener();
    TShellUtils::SetOpener(abridor);
    f->ActionLocalArquivos->trigger();
    // The script runs apart from the test, so its output is awaited for up to 100 times 20 ms,
    // about two seconds. The loop ends as soon as the file exists.
    for (int i = 0; i < 100 && !QFile::exists(abertos); ++i)
        QThread::msleep(20);
    TShellUtils::SetOpener(opener);
    // abrir() had removed the folder, so the action must have created it before opening it.
    EXPECT_TRUE(QFileInfo(f->PastaDestino()).isDir());
    EXPECT_EQ(QString::fromUtf8(lerTelaCVC(abertos)).trimmed(), f->PastaDestino());
    EXPECT_TRUE(tela.erros.isEmpty()) << tela.erros.join(u'\n').toStdString();

    // The catalogue entry "Importação de Extratos" opens the form registered under its class name.
    const TFormClass classe = TModuloCatalogo::FormClassPorNome(u"TFormCVCImportacao"_s);
    // Stops the test before a null factory could be called below.
    ASSERT_TRUE(classe);
    std::unique_ptr<QWidget> aberta(classe(nullptr));
    EXPECT_NE(qobject_cast<TFormCVCImportacao*>(aberta.get()), nullptr);

    const QString cnpj = valorDemo("SELECT coalesce(cnpj, '') FROM pessoa WHERE pessoa_id = '" + financedemo::EmpresaCentral.toUtf8() + "'");
    // The company loses its CNPJ for a moment. LiberarPessoas follows both changes of the row, so
    // that persons read earlier don't hide the current value.
    executarDemo("UPDATE pessoa SET cnpj = NULL WHERE pessoa_id = '" + financedemo::EmpresaCentral.toUtf8() + "'");
    TDmEmpresaLookupClient::LiberarPessoas();
    QString erro;
    // The error is kept and compared after the CNPJ is restored, so that a wrong message can't
    // leave the demo company without one.
    try {
        TFormCVCImportacao semCnpj;
    } catch (const EValidationError& e) {
        erro = e.message();
    }
    executarDemo("UPDATE pessoa SET cnpj = '" + cnpj.toUtf8() + "' WHERE pessoa_id = '" + financedemo::EmpresaCentral.toUtf8() + "'");
    TDmEmpresaLookupClient::LiberarPessoas();
    EXPECT_EQ(erro, u"CNPJ da empresa do sistema não definido."_s);
}

} // namespace
