// The electronic issue of service invoices end to end: the export, the return and the cancellation
// through the engine on the loopback Ginfes service, the batch reversal, the gateway route and the
// web API's refresh of the company, all against the local server.
#include "BillingWebTest.h"
#include "GinfesTeste.h"
#include "ShellTestSupport.h"

#include "data/QueryDataSet.h"
#include "invoices/ENotasEmissao.h"
#include "invoices/NotaFiscalEletronicaCancelamento.h"
#include "invoices/NotaFiscalEletronicaExportacao.h"
#include "invoices/NotaFiscalEletronicaRetorno.h"
#include "invoices/NotaFiscalLoteDataClient.h"
#include "invoices/NotaFiscalReverterEmissao.h"
#include "invoices/ZinvoAPIENotas.h"
#include "platform/Field.h"
#include "shell/AnalyticsLote.h"
#include "shell/IntegradorAnalytics.h"
#include "support/AutorizacaoFalsa.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

using namespace ginfesteste;

const QString kUmLotePorVez = u"{0F4B7A21-5C3D-4E8F-9A61-2B7C8D9E0A13}"_s;
const QString kNumeraNaPrefeitura = u"{6A2C9E41-7B3D-4F15-8C27-3D4E5F6A7B82}"_s;
const QString kArquivo = u"{9C1D2E3F-4A5B-4C6D-8E7F-0A1B2C3D4E95}"_s;

// A Ginfes city that takes one batch at a time.
class TGinfesUmLotePorVezTeste : public TNFEBaseGinfes
{
public:
    bool PermitirEnvioDeVariosLotes() const override { return false; }
};

// A Ginfes city that gives the invoices their numbers.
class TGinfesNumeraNaPrefeituraTeste : public TNFEBaseGinfes
{
public:
    bool NumeroGeradoNaPrefeitura() const override { return true; }
};

// The usage events of a run, as the analytics destinations would get them.
struct TAnalyticsGravado
{
    std::shared_ptr<TFakeTransport> transporte = std::make_shared<TFakeTransport>();
    TIntegradorAnalytics integrador;
    TAnalyticsLote analytics;

    TAnalyticsGravado()
        : integrador(configuracao(), [] { return contexto(); }, transporte), analytics(integrador)
    {
        transporte->fallback = [](const TFakeTransport::Request&) { return TScripted{200, "{}"}; };
        TOperacaoNotaFiscalEletronica::DefinirAnalytics(&analytics, &integrador);
    }
    ~TAnalyticsGravado() { TOperacaoNotaFiscalEletronica::DefinirAnalytics(nullptr, nullptr); }

    std::vector<json> eventos()
    {
        integrador.EnviarEventosPendentes();
        return EventosAnalyticsEnviados(*transporte);
    }
    static TAnalyticsConfig configuracao()
    {
        TAnalyticsConfig c;
        c.Endereco = u"https://analytics.invalid"_s;
        c.ChaveEscrita = u"chave"_s;
        c.ChaveEscritaInterna = u"chave-interna"_s;
        return c;
    }
    static TContextoAnalytics contexto()
    {
        TContextoAnalytics c;
        c.UsuarioID = u"a1b2c3d4-0000-4000-8000-00000000000a"_s;
        c.EmpresaID = financedemo::EmpresaCentral;
        c.Schema = u"demo"_s;
        return c;
    }
};

class EmissaoNFSe : public TGinfesServerTest
{
protected:
    void SetUp() override
    {
        TGinfesServerTest::SetUp();
        if (IsSkipped())
            return;
        static const bool cidades = [] {
            TNFEManager& m = ObterNFEManager();
            m.Registrar(std::make_unique<TCidadeLoaderFactory<TGinfesUmLotePorVezTeste>>(kUmLotePorVez,
                                                                                        u"Cidade de Um Lote por Vez, SP"_s));
            m.Registrar(std::make_unique<TCidadeLoaderFactory<TGinfesNumeraNaPrefeituraTeste>>(
                kNumeraNaPrefeitura, u"Cidade que Numera, SP"_s));
            m.Registrar(std::make_unique<TCidadeLoaderFactory<TProvedorAbrasfArquivoTeste>>(kArquivo,
                                                                                          u"Cidade de Arquivo, SP"_s));
            return true;
        }();
        Q_UNUSED(cidades);
    }

    // Invoices to issue without their numbers, as a new issue finds them.
    QStringList semNumero(std::initializer_list<int> numeros)
    {
        const QStringList ids = notas(numeros);
        for (const QString& id : ids)
            executarDemo("UPDATE nota_fiscal SET numero = NULL WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        return ids;
    }
    // The invoices of those keys in a new module.
    std::unique_ptr<TDmNotaFiscal> abertas(const QStringList& ids)
    {
        std::unique_ptr<TDmNotaFiscal> dm = modulo();
        abrirVarias(*dm, ids);
        return dm;
    }
    // What an operation said: its message, or the error it stopped with ("<silêncio>" for none).
    template <class Op>
    static QString executar(Op& Operacao, const std::function<void()>& Executar)
    {
        QString mensagem = u"<silêncio>"_s;
        Operacao.OnExibirMensagem = [&](const QString& m) { mensagem = m; };
        try {
            Executar();
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            mensagem = e.message();
        }
        return mensagem;
    }
    QString exportar(const QStringList& ids, const std::function<void(TNotaFiscalEletronicaExportacao&)>& Preparar = {})
    {
        const auto dm = abertas(ids);
        TNotaFiscalEletronicaExportacao exportacao(*dm);
        if (Preparar)
            Preparar(exportacao);
        const QString m = executar(exportacao, [&] { exportacao.Exportar(); });
        pendentesNoModulo = dm->cdsNotaFiscal->ChangeCount();
        return m;
    }
    QString processar(const QString& Lote, TTipoProcessamentoRetorno Tipo, bool Sucesso = true)
    {
        const auto dm = modulo();
        TNotaFiscalEletronicaRetorno retorno(*dm);
        retorno.OnPerguntarLoteProcessadoSucesso = [Sucesso] { return Sucesso; };
        const QString m = executar(retorno, [&] { retorno.ProcessarRetorno(Lote, Tipo); });
        linhasRetorno = dm->cdsNotaFiscal->RecordCount();
        return m;
    }
    static QString reverter(const QString& Lote)
    {
        TNotaFiscalReverterEmissao reversao;
        return executar(reversao, [&] { reversao.Execute(Lote); });
    }
    static QStringList lotesAguardando()
    {
        const std::unique_ptr<TDmNotaFiscalLoteClient> lotes(TCustomDM::Criar<TDmNotaFiscalLoteClient>());
        lotes->Abrir();
        QStringList r;
        for (lotes->cdsLotesAguardandoRetorno->First(); !lotes->cdsLotesAguardandoRetorno->Eof();
             lotes->cdsLotesAguardandoRetorno->Next())
            r << lotes->NUMERO_LOTE->AsString();
        return r;
    }
    void retornoDaPrefeitura(const QList<std::pair<int, QString>>& Notas)
    {
        QStringList comps;
        for (const auto& [rps, numero] : Notas)
            comps << compNfse(rps, numero, u"V"_s + numero);
        par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(4))},
                                     {TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarLoteRpsV3", lote(comps))}});
    }

    int pendentesNoModulo = -1;
    int linhasRetorno = -1;
};

// --- export ---------------------------------------------------------------------------------------

// One issued invoice among new ones stops the export, naming its status, before anything is written
// or sent.
TEST_F(EmissaoNFSe, NotaEmitidaEntreNovasParaAntesDeQualquerGravacao)
{
    QStringList ids = semNumero({11101, 11102});
    const QStringList emitida = notas({11103});
    executarDemo("UPDATE nota_fiscal SET situacao = 'EM', nfse_numero = '7711103' WHERE nota_fiscal_id = '" +
                 emitida[0].toUtf8() + "'");
    ids << emitida;
    EXPECT_EQ(exportar(ids), u"Não é possível emitir notas fiscais com a situação \"Emitida\"."_s);
    EXPECT_EQ(pendentesNoModulo, 0);
    EXPECT_TRUE(par->pedidos().empty());
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(numero::text, '-')"),
              (QStringList{u"NE -"_s, u"NE -"_s, u"EM 11103"_s}));
}

// A city taking one batch at a time refuses a new one while batch 12 (3 invoices sent on
// 01/02/2024) waits for its answer; the same invoices go out once that batch is answered.
TEST_F(EmissaoNFSe, CidadeDeUmLotePorVezEsperaOLotePendente)
{
    definir("NFECidade", kUmLotePorVez);
    const QStringList pendentes = aguardando({11201, 11202, 11203}, "12");
    for (const QString& id : pendentes)
        executarDemo("UPDATE nota_fiscal SET impressa_gerada_em = '2024-02-01 09:30' WHERE nota_fiscal_id = '" +
                     id.toUtf8() + "'");
    const QStringList ids = semNumero({11204});
    EXPECT_EQ(exportar(ids), u"O lote 12 com 3 NFs enviado em 01/02/2024 está pendente de processamento.\r\n"
                             u"É necessário que este lote seja processado antes do envio de um novo."_s);
    EXPECT_TRUE(par->pedidos().empty());
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(numero::text, '-')"), QStringList{u"NE -"_s});
}

// A city that numbers the invoices refuses while an unissued invoice carries a number; without
// one the checks pass.
TEST_F(EmissaoNFSe, CidadeQueNumeraRecusaNotaNaoEmitidaNumerada)
{
    definir("NFECidade", kNumeraNaPrefeitura);
    notas({11301});
    const QStringList ids = semNumero({11302});
    EXPECT_EQ(exportar(ids), u"Existem notas fiscais não emitidas com numeração preenchida."_s);
    EXPECT_TRUE(par->pedidos().empty());

    executarDemo("UPDATE nota_fiscal SET numero = NULL WHERE situacao = 'NE' AND empresa_id = '" +
                 financedemo::EmpresaCentral.toUtf8() + "'");
    const auto dm = abertas(ids);
    TNotaFiscalEletronicaExportacao exportacao(*dm);
    EXPECT_EQ(mensagemFinanceira([&] { exportacao.ValidarNumeracao(); }), QString());
}

// The whole road: prepared (approximate taxes), numbered from the company's next number, signed,
// sent and written back "AR" with batch and protocol; the success text asks for the return, and
// both usage events are recorded.
TEST_F(EmissaoNFSe, ExportacaoPreparaNumeraEnviaEGrava)
{
    definir("PercAproxTributos", u"10"_s);
    const QStringList ids = semNumero({11401, 11402});
    const int proximo = valorDemo("SELECT coalesce(max(numero), 0) + 1 FROM nota_fiscal WHERE empresa_id = '" +
                                  financedemo::EmpresaCentral.toUtf8() + "' AND serie = '1'")
                            .toInt();
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, respostaGinfes("RecepcionarLoteRpsV3", protocolo(u"G-914"_s, u"91"_s))}});
    TAnalyticsGravado gravado;
    QStringList progresso;
    const QString m = exportar(ids, [&](TNotaFiscalEletronicaExportacao& e) {
        e.OnMensagemProgresso = [&](const QString& t) { progresso << t; };
    });
    EXPECT_EQ(m, u"O Lote foi exportado com sucesso\r\nPara finalizar a emissão deve ser feito o processamento de retorno."_s);
    EXPECT_TRUE(progresso.contains(u"Preparando dados da Nota Fiscal para emissão..."_s)) << progresso.join(u'|').toStdString();
    ASSERT_EQ(par->pedidos().size(), 1u);
    const QString enviado = argumentos(par->pedidos()[0]).arg1;
    EXPECT_TRUE(enviado.contains(u"<Numero>%1</Numero>"_s.arg(proximo))) << enviado.toStdString();
    EXPECT_TRUE(enviado.contains(u"<Numero>%1</Numero>"_s.arg(proximo + 1))) << enviado.toStdString();
    // Invoices of one date without numbers tie in the module's order: either may take the first number.
    QStringList gravadas = linhas(ids, "situacao || ' ' || numero || ' ' || nfse_lote || ' ' || nfse_protocolo || ' ' || "
                                       "valor_aprox_tributos::numeric(10,2)");
    gravadas.sort();
    EXPECT_EQ(gravadas, (QStringList{u"AR %1 91 G-914 10.00"_s.arg(proximo), u"AR %1 91 G-914 10.00"_s.arg(proximo + 1)}));

    const std::vector<json> eventos = gravado.eventos();
    const auto track = std::find_if(eventos.begin(), eventos.end(), [](const json& e) {
        return e.value("event", "") == "Notas Emitidas";
    });
    ASSERT_NE(track, eventos.end()) << json(eventos).dump();
    EXPECT_EQ((*track)["properties"].dump().find("Padrão") != std::string::npos, true) << track->dump();
    EXPECT_NE(track->dump().find("São Caetano do Sul"), std::string::npos) << track->dump();
    const bool contador = std::any_of(eventos.begin(), eventos.end(), [](const json& e) {
        return e.contains("traits") && e["traits"].contains("notas_emitidas");
    });
    EXPECT_TRUE(contador) << json(eventos).dump();
}

// The batch editor's change goes out, and the batch the city gets is signed over the edited text.
TEST_F(EmissaoNFSe, LoteEditadoChegaAssinado)
{
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "xmlsec1 missing";
    const QStringList ids = semNumero({11501});
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, respostaGinfes("RecepcionarLoteRpsV3", protocolo(u"G-915"_s, u"91"_s))}});
    QString mostrado;
    const QString m = exportar(ids, [&](TNotaFiscalEletronicaExportacao& e) {
        e.OnLoteGerado = [&](QString& lote) {
            mostrado = lote;
            lote.replace(u"Servico 1|"_s, u"Servico revisado pelo usuario|"_s);
        };
    });
    EXPECT_TRUE(m.startsWith(u"O Lote foi exportado com sucesso"_s)) << m.toStdString();
    EXPECT_TRUE(mostrado.contains(u"Servico 1|"_s)) << mostrado.toStdString();
    ASSERT_EQ(par->pedidos().size(), 1u);
    const QString enviado = argumentos(par->pedidos()[0]).arg1;
    EXPECT_TRUE(enviado.contains(u"Servico revisado pelo usuario|"_s)) << enviado.toStdString();
    EXPECT_FALSE(enviado.contains(u"Servico 1|"_s));
    EXPECT_TRUE(parsoap::AssinaturaConfere(enviado, acEmpresa, 1));
    EXPECT_EQ(linhas(ids, "situacao"), QStringList{u"AR"_s});
}

// A city of upload files: cancelling the folder dialog stops without a word and nothing is saved.
TEST_F(EmissaoNFSe, PastaCanceladaNaoMudaNada)
{
    definir("NFECidade", kArquivo);
    const QStringList ids = semNumero({11601});
    QString titulo;
    const QString m = exportar(ids, [&](TNotaFiscalEletronicaExportacao& e) {
        e.OnEscolherPasta = [&](const QString& t) {
            titulo = t;
            return QString();
        };
    });
    EXPECT_EQ(titulo, u"Onde deseja salvar o arquivo?"_s);
    EXPECT_EQ(m, u"<silêncio>"_s);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(numero::text, '-') || ' ' || coalesce(nfse_lote, '-')"),
              QStringList{u"NE - -"_s});
}

// --- return and reversal --------------------------------------------------------------------------

// The automatic return issues the batch; the batch leaves the list of those awaiting an answer.
TEST_F(EmissaoNFSe, RetornoAutomaticoEmiteOLote)
{
    const QStringList ids = aguardando({11701, 11702}, "117");
    EXPECT_TRUE(lotesAguardando().contains(u"117"_s));
    retornoDaPrefeitura({{11701, u"1701"_s}, {11702, u"1702"_s}});
    EXPECT_EQ(processar(u"117"_s, TTipoProcessamentoRetorno::tprAutomatico), u"Notas emitidas e processadas com sucesso."_s);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero"), (QStringList{u"EM 1701"_s, u"EM 1702"_s}));
    EXPECT_FALSE(lotesAguardando().contains(u"117"_s));
}

// The user tells the city failed: every invoice of the batch gets the manual-return error and goes
// back to "NE"; nothing is asked of the city.
TEST_F(EmissaoNFSe, RetornoManualComNaoMarcaTodasAsNotas)
{
    const QStringList ids = aguardando({11801, 11802}, "118");
    EXPECT_EQ(processar(u"118"_s, TTipoProcessamentoRetorno::tprManual, false),
              u"Operação concluída, mas algumas notas não foram processadas."_s);
    EXPECT_TRUE(par->pedidos().empty());
    const QString esperado = u"NE - Retorno processado manualmente com erros.\r\n"_s;
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(erros, '')"), (QStringList{esperado, esperado}));
}

// A batch with no invoice waiting opens nothing and changes nothing.
TEST_F(EmissaoNFSe, RetornoDeLoteSemNotasAguardandoNaoMudaNada)
{
    const QStringList ids = notas({11901});
    executarDemo("UPDATE nota_fiscal SET situacao = 'EM', nfse_lote = '119', nfse_numero = '1901' WHERE nota_fiscal_id = '" +
                 ids[0].toUtf8() + "'");
    const QString antes = linhas(ids, "situacao || ' ' || nfse_numero || ' ' || atualizado_em").value(0);
    processar(u"119"_s, TTipoProcessamentoRetorno::tprAutomatico);
    EXPECT_EQ(linhasRetorno, 0);
    EXPECT_TRUE(par->pedidos().empty());
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero || ' ' || atualizado_em").value(0), antes);
}

// Reversal: an unknown batch, a cancelled one and one awaiting an answer are refused unchanged; an
// issued batch goes back to "AR", is listed again and its answer is read anew.
TEST_F(EmissaoNFSe, ReversaoDeLote)
{
    const QStringList cancelada = aguardando({12001}, "120");
    executarDemo("UPDATE nota_fiscal SET situacao = 'CL', nfse_numero = '2001' WHERE nota_fiscal_id = '" +
                 cancelada[0].toUtf8() + "'");
    const QStringList aguardandoIds = aguardando({12011}, "121");
    const QStringList emitidas = aguardando({12021, 12022}, "122");
    executarDemo("UPDATE nota_fiscal SET situacao = 'EM', nfse_numero = '20' || numero WHERE nfse_lote = '122'");

    const struct
    {
        const char* lote;
        QString mensagem;
    } recusas[] = {
        {"999123", u"Lote não encontrado."_s},
        {"", u"Lote não encontrado."_s},
        {"120", u"Não é possível reverter lotes com situação Cancelada."_s},
        {"121", u"Não é possível reverter lotes com situação Aguardando retorno da emissão."_s},
    };
    for (const auto& r : recusas)
        EXPECT_EQ(reverter(QString::fromLatin1(r.lote)), r.mensagem) << r.lote;
    EXPECT_EQ(linhas(cancelada + aguardandoIds, "situacao"), (QStringList{u"CL"_s, u"AR"_s}));

    EXPECT_FALSE(lotesAguardando().contains(u"122"_s));
    EXPECT_EQ(reverter(u"122"_s), u"Operação concluída com sucesso."_s);
    EXPECT_EQ(linhas(emitidas, "situacao"), (QStringList{u"AR"_s, u"AR"_s}));
    EXPECT_TRUE(lotesAguardando().contains(u"122"_s));
    retornoDaPrefeitura({{12021, u"2221"_s}, {12022, u"2222"_s}});
    EXPECT_EQ(processar(u"122"_s, TTipoProcessamentoRetorno::tprAutomatico), u"Notas emitidas e processadas com sucesso."_s);
    EXPECT_EQ(linhas(emitidas, "situacao || ' ' || nfse_numero"), (QStringList{u"EM 2221"_s, u"EM 2222"_s}));
}

// --- cancellation ---------------------------------------------------------------------------------

// Without "Emitir NFS-e" nothing is asked of the city; with it, "E79" cancels and another code is
// the city's refusal with the invoice unchanged.
TEST_F(EmissaoNFSe, CancelamentoNaPrefeitura)
{
    definir("NFECidade", kCidadeCancelamento);
    const QStringList ids = notas({12101, 12102});
    for (const QString& id : ids)
        executarDemo("UPDATE nota_fiscal SET situacao = 'EM', nfse_numero = '81' || numero WHERE nota_fiscal_id = '" +
                     id.toUtf8() + "'");
    const auto cancelar = [&](const QString& id, std::shared_ptr<IAutorizacao> autorizacao = {}) {
        const auto dm = abertas({id});
        if (autorizacao)
            dm->setAutorizacao(std::move(autorizacao));
        TNotaFiscalEletronicaCancelamento cancelamento(*dm);
        return executar(cancelamento, [&] { cancelamento.Cancelar(); });
    };
    EXPECT_EQ(cancelar(ids[0], std::make_shared<TAutorizacaoFalsa>()),
              u"Sem permissão: {7BF7CDE0-810E-4FC1-BDC3-336F0E56EC56}|"_s);
    EXPECT_TRUE(par->pedidos().empty());

    const auto resposta = [](const char* Codigo, const QString& Texto) {
        return respostaGinfes("CancelarNfse", u"<CancelarNfseResposta xmlns=\"urn:resposta\">"_s +
                                                  mensagem(QString::fromLatin1(Codigo), Texto, QString()) +
                                                  u"</CancelarNfseResposta>"_s);
    };
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, resposta("E79", u"Esta NFS-e já está cancelada."_s)},
                                 {TParSOAP::TTipo::Corpo, resposta("E78", u"Prazo de cancelamento vencido."_s)}});
    EXPECT_EQ(cancelar(ids[0]), u"Operação concluída com sucesso."_s);
    EXPECT_EQ(cancelar(ids[1]), u"E78 - Prazo de cancelamento vencido."_s);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero"), (QStringList{u"CL 8112101"_s, u"EM 8112102"_s}));
}

// --- gateway route --------------------------------------------------------------------------------

// Of two invoices one fails its checks: the other is marked "AE" and saved, and the run ends with
// the partial text; the gateway's usage events name the company's city.
TEST_F(EmissaoNFSe, ENotasMarcaAsValidasEAvisaDasOutras)
{
    definir("NFEEnotas", true);
    definir("EnotasEmpresaId", u"enotas-central"_s);
    QStringList todas = semNumero({12201});
    todas << inserirNota("NE", {"-10.00"});
    TAnalyticsGravado gravado;
    const auto dm = abertas(todas);
    TENotasEmissao emissao(*dm);
    EXPECT_EQ(executar(emissao, [&] { emissao.Emitir(); }), u"Operação concluída, mas algumas notas não foram processadas."_s);
    EXPECT_EQ(linhas(todas, "situacao"), (QStringList{u"AE"_s, u"NE"_s}));
    EXPECT_FALSE(dm->cdsNotaFiscalItem->Active());
    const std::vector<json> eventos = gravado.eventos();
    const auto track = std::find_if(eventos.begin(), eventos.end(), [](const json& e) {
        return e.value("event", "") == "Notas Emitidas";
    });
    ASSERT_NE(track, eventos.end()) << json(eventos).dump();
    EXPECT_NE(track->dump().find("ENotas"), std::string::npos) << track->dump();
}

class ENotasEmpresa : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        if (IsSkipped())
            return;
        reiniciarWebApiTeste();
    }
    void TearDown() override
    {
        encerrarWebApiTeste();
        TNotasFiscaisServerTest::TearDown();
    }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }
};

// The refresh of a known company goes through and switches the setting off; the API's refusals
// compose their message and leave the setting on for the next time.
TEST_F(ENotasEmpresa, AtualizacaoDaEmpresaNoGateway)
{
    definir("AtualizarEmpresaEnotas", true);
    QStringList passos;
    EXPECT_EQ(mensagemFinanceira([&] { TZinvoAPIENotas::AtualizarEmpresaSePendente([&](const QString& m) { passos << m; }); }),
              QString());
    EXPECT_EQ(passos, QStringList{u"Atualizando dados da empresa..."_s});
    EXPECT_FALSE(GetParamManager().GetParamValue(u"AtualizarEmpresaEnotas"_s).toBool());
    EXPECT_EQ(mensagemFinanceira([] { TZinvoAPIENotas::AtualizarEmpresaSePendente(); }), QString());

    const struct
    {
        int status;
        QByteArray corpo;
        QString esperado;
    } casos[] = {
        {422, R"({"error_id":"invalid","error":"Dados inválidos","errors":["CNPJ inválido","Endereço incompleto"]})",
         u"Erro ao atualizar os dados da empresa: 422|CNPJ inválido\r\nEndereço incompleto\r\n\r\nAtualize o cadastro da "
         u"empresa no Zinvo e tente novamente."_s},
        {500, R"({"error_id":"erro","error":"Falha"})", u"Erro ao atualizar os dados da empresa: 500"_s},
        {404, R"({"error_id":"not_found","error":"Empresa não encontrada."})",
         u"Erro ao atualizar os dados da empresa: 404|Empresa não encontrada.\r\n\r\nVerifique se esta empresa está "
         u"habilitada para emissão de Notas Fiscais."_s},
    };
    for (const auto& c : casos) {
        definir("AtualizarEmpresaEnotas", true);
        web().failNext(c.status, 1, u"tax_invoices"_s, c.corpo);
        EXPECT_EQ(mensagemFinanceira([] { TZinvoAPIENotas::AtualizarEmpresaSePendente(); }), c.esperado) << c.status;
        EXPECT_TRUE(GetParamManager().GetParamValue(u"AtualizarEmpresaEnotas"_s).toBool());
    }

    // A company the web API does not know.
    EXPECT_EQ(mensagemFinanceira([] { TZinvoAPIENotas::AtualizarEmpresaENotas(u"00000000-0000-4000-8000-00000000dead"_s); }),
              u"Erro ao atualizar os dados da empresa: 404|Empresa não encontrada.\r\n\r\nVerifique se esta empresa "
              u"está habilitada para emissão de Notas Fiscais."_s);
}

} // namespace
