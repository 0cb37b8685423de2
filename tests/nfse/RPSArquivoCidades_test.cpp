// The GeisWeb, Itaguaí and SigCorp rules the case folders do not reach one by one.
#include "nfse/CidadesNFE.h"
#include "nfse/NFELote.h"
#include "nfse/NFEManager.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/providers/GeisWeb.h"
#include "nfse/providers/Itaguai.h"
#include "nfse/providers/SigCorp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as "(ausente)", so a missing export fails the comparison with
// a telling text and is not taken for an empty file.
QByteArray conteudoArquivoRPS(const QString& Arquivo)
{
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

// A second export of the same batch keeps the first RPS file (" - 1" on the new one) and
// replaces the taker file.
TEST(GeisWeb, SegundaExportacaoNumeraORPSESubstituiOsTomadores)
{
    // The folder is created outside the loop on purpose: the second export must find the files of
    // the first, since with a folder for each pass no name would ever collide.
    QTemporaryDir pasta;
    TListaNotasFiscais notas;
    // Batch, taker object and exporter are built anew in each pass, so besides the folder only the
    // empty note list carries over between the two exports.
    for (const char* linhas : {"primeira", "segunda"}) {
        TNFELote lote;
        lote.NumeroLote = u"7"_s;
        lote.Lote() << u"RPS %1"_s.arg(QString::fromLatin1(linhas));
        auto tomadores = std::make_unique<TNFEGeisWebTomadores>();
        tomadores->Linhas << u"tomador %1"_s.arg(QString::fromLatin1(linhas)) << u"outro"_s;
        // The taker lines travel inside the batch, which takes ownership here; tomadores is null
        // afterwards, so its lines have to be filled in before this step.
        lote.Objeto = std::move(tomadores);
        TNFEGeisWebExportacaoTXT envio;
        // Both ends of the period are the same day, which the RPS file name repeats as "15-03-2027
        // a 15-03-2027".
        envio.DataInicio = envio.DataFim = QDate(2027, 3, 15);
        envio.OnSolicitarDiretorioExportacao = [&pasta] { return pasta.path(); };
        envio.Exportar(lote, notas);
    }
    const QDir d(pasta.path());
    // The whole listing is compared, so an extra or missing file fails too. In name order " -
    // 1.txt" precedes ".txt" because a space sorts before a dot, hence the newer RPS file comes
    // first.
    EXPECT_EQ(d.entryList(QDir::Files, QDir::Name).join(u" | "_s).toStdString(),
              "RPS 15-03-2027 a 15-03-2027 - Lote 7 - 1.txt | RPS 15-03-2027 a 15-03-2027 - Lote 7.txt | Tomadores - Lote 7.txt");
    EXPECT_EQ(conteudoArquivoRPS(d.filePath(u"RPS 15-03-2027 a 15-03-2027 - Lote 7.txt"_s)), QByteArray("RPS primeira"));
    EXPECT_EQ(conteudoArquivoRPS(d.filePath(u"RPS 15-03-2027 a 15-03-2027 - Lote 7 - 1.txt"_s)), QByteArray("RPS segunda"));
    // The lines are joined with CRLF and none follows the last one; text left over from the first
    // pass would show up here.
    EXPECT_EQ(conteudoArquivoRPS(d.filePath(u"Tomadores - Lote 7.txt"_s)), QByteArray("tomador segunda\r\noutro"));
}

// "C" whatever the taker; a company of the company's city (any case) "R"; everything else "T",
// a foreign document of no kind too, so the line keeps its columns.
TEST(SigCorp, LetraDeSituacao)
{
    // The company's city is in capitals while the cases write "Itapira", so the expected "R" of
    // the first case also proves that letter case is ignored.
    TNFEPrestador empresa;
    empresa.setCidade(u"ITAPIRA"_s);
    struct TCaso
    {
        const char16_t* Documento;
        TNFETipoPessoa Tipo;
        const char16_t* Cidade;
        bool Cancelada, Estrangeiro;
        QChar Letra;
    };
    // The first two cases differ only in the city and give "R" and "T". The third repeats the
    // first with the cancelled flag, so "C" has to win over "R". The fifth is an individual living
    // in the company's own city, who still gets "T": the city counts for companies only.
    const TCaso casos[] = {
        {u"11444777000161", TNFETipoPessoa::tnpJuridica, u"Itapira", false, false, u'R'},
        {u"11444777000161", TNFETipoPessoa::tnpJuridica, u"Mogi Guaçu", false, false, u'T'},
        {u"11444777000161", TNFETipoPessoa::tnpJuridica, u"Itapira", true, false, u'C'},
        {u"", TNFETipoPessoa::tnpIndefinido, u"Itapira", true, false, u'C'},
        {u"52998224725", TNFETipoPessoa::tnpFisica, u"Itapira", false, false, u'T'},
        {u"", TNFETipoPessoa::tnpIndefinido, u"Itapira", false, false, u'T'},
        {u"123456", TNFETipoPessoa::tnpIndefinido, u"Itapira", false, true, u'T'},
    };
    for (const TCaso& c : casos) {
        TNFENotaFiscal nf;
        nf.Cancelada = c.Cancelada;
        nf.Tomador().setCPF_CNPJ(QString::fromUtf16(c.Documento));
        // The kind is set after the document, so the value that stands is the one the case names,
        // including tnpIndefinido for an empty or foreign document.
        nf.Tomador().Tipo = c.Tipo;
        nf.Tomador().setCidade(QString::fromUtf16(c.Cidade));
        nf.Tomador().Estrangeiro = c.Estrangeiro;
        EXPECT_EQ(TNFESigCorpGeradorLote::Situacao(nf, empresa), c.Letra) << QString::fromUtf16(c.Documento).toStdString();
    }
}

// The nine cities: their ids, pages and providers, the manual return after "AR", no
// cancellation, the settings they require.
TEST(CidadesArquivoRPS, RegistroProvedoresEConfiguracoes)
{
    // Registration has to come first, because the loop looks each id up in this same manager.
    RegistrarNotasFiscaisEletronicas(ObterNFEManager());
    // The last column holds the required settings in the order the provider lists its keys,
    // separated by one space, so a changed order fails just as a missing key does.
    const std::tuple<const char16_t*, const char16_t*, const char16_t*, const char*> cidades[] = {
        {u"{8020E25A-DAF6-4E71-A978-9705E109B97E}", u"Mogi Mirim, SP", u"TFrameNFEGeisWebConfig", "NFECodigoServico NFESimplesNacional"},
        {u"{F307BDEB-E2A2-4A08-AA35-5AD95C5084FD}", u"Votorantim, SP", u"TFrameNFEGeisWebConfig", "NFECodigoServico NFESimplesNacional"},
        {u"{1CE7E32D-5A93-4CB2-851B-127D209FCB62}", u"Tietê, SP", u"TFrameNFEGeisWebConfig", "NFECodigoServico NFESimplesNacional"},
        {u"{F11C2F51-B969-4D73-B264-CBA4FA798758}", u"Itaguaí, RJ", u"TFrameNFEItaguaiConfig",
         "NFECodigoServico NFEGeralIncentivoCultural NFESimplesNacional NFEGeralCodigoFederal"},
        {u"{AD3880FA-B6C3-40FF-85A6-C8619208DE3B}", u"Itapira, SP", u"TFrameNFESigCorpConfig", "NFECodigoServico"},
        {u"{6E0CA06D-609F-40C7-8CCA-4AD32CB12CF4}", u"São João de Meriti, RJ", u"TFrameNFESigCorpConfig", "NFECodigoServico"},
        {u"{C971215B-74A1-4625-8E9F-0B4E685B4443}", u"Mogi Guaçu, SP", u"TFrameNFESigCorpConfig", "NFECodigoServico"},
        {u"{F4BF803F-4791-4DFE-B38F-CC24704C9561}", u"Cianorte, PR", u"TFrameNFESigCorpConfig", "NFECodigoServico"},
        {u"{E787FB50-35C5-440E-A468-BD290588C32A}", u"São Gonçalo, RJ", u"TFrameNFESigCorpConfig", "NFECodigoServico"},
    };
    for (const auto& [id, nome, pagina, exigidas] : cidades) {
        SCOPED_TRACE(QString::fromUtf16(nome).toStdString());
        const TNFEBaseFactory& f = ObterNFEManager().Obter(QString::fromUtf16(id));
        EXPECT_EQ(f.NomeCidade(), QString::fromUtf16(nome));
        EXPECT_EQ(f.FrameConfigClass(), QString::fromUtf16(pagina));
        // NFEClass() returns something callable, and the second pair of parentheses calls it to
        // make a provider that the test owns until the end of the pass.
        const std::unique_ptr<TNFEBase> p = f.NFEClass()();
        EXPECT_TRUE(dynamic_cast<TNFEGeisWeb*>(p.get()) || dynamic_cast<TNFEItaguaiExportacao*>(p.get()) ||
                    dynamic_cast<TNFESigCorp*>(p.get()));
        EXPECT_EQ(p->ObterSituacaoAposExportacao(), u"AR"_s);
        EXPECT_FALSE(p->ExisteProcessamentoRetornoAutomatico());
        EXPECT_FALSE(p->PossuiCancelmento());
        EXPECT_TRUE(p->PermitirEnvioDeVariosLotes());
        QStringList requeridas;
        // NFENumeroUltimoLote is left out of the comparison even when it is required, so the table
        // names only the other settings: for Itapira just NFECodigoServico remains.
        for (const QString& k : p->Parametros().Chaves())
            if (p->Parametros().GetParametro(k).Requerido && k != u"NFENumeroUltimoLote"_s)
                requeridas << k;
        EXPECT_EQ(requeridas.join(u" "_s).toStdString(), std::string(exigidas));
    }
}

} // namespace
