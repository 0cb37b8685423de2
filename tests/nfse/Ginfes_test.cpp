// The Ginfes cities end to end: invoices of TDmNotaFiscal on the local server, signed and sent to
// the loopback city service, their batch situation and NFS-e read back into the rows.
#include "GinfesTeste.h"

#include "data/DataSetHelper.h"
#include "nfse/NotaFiscalEletronica.h"
#include "platform/Field.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace ginfesteste;

// Gives the tests the short suite name and adds nothing to the fixture.
class Ginfes : public TGinfesServerTest
{
};

// Three invoices: the batch, signed on LoteRps only, goes to RecepcionarLoteRpsV3 at "…?wsdl"
// with the header document; protocol and batch come back onto the rows, all "AR".
TEST_F(Ginfes, ExportacaoAssinaSoOLoteEGravaProtocolo)
{
    // Without xmlsec1 the signature itself could not be verified, and that is the point of this
    // test.
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "xmlsec1 missing";
    const QStringList ids = notas({9101, 9102, 9103});
    // The scripted answer is reached only when the batch passes the fixture's checks.
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, respostaGinfes("RecepcionarLoteRpsV3", protocolo(u"G-777"_s, u"91"_s))}});
    const QString mensagem = executar(ids, [](TNotaFiscalEletronica& n) { n.ExportarRPS(); });
    EXPECT_EQ(mensagem, u"Operação concluída com sucesso."_s) << errosNoModulo.join(u" | "_s).toStdString();
    ASSERT_EQ(par->pedidos().size(), 1u);
    const TParSOAP::TPedido pedido = par->pedidos()[0];
    // "?wsdl" is added by the client; the configured address ends in "/ginfes".
    EXPECT_EQ(pedido.Alvo, "/ginfes?wsdl");
    const TArgumentosGinfes a = argumentos(pedido);
    EXPECT_EQ(a.Operacao, u"RecepcionarLoteRpsV3"_s);
    EXPECT_EQ(a.arg0, kCabecalhoEnvio);
    EXPECT_EQ(a.arg1.count(QRegularExpression(u"<Signature[\\s>]"_s)), 1) << a.arg1.toStdString();
    // The batch travels inside another document and so has no XML declaration, while the header
    // document in arg0 does have one.
    EXPECT_FALSE(a.arg1.contains(u"<?xml"_s));
    // 90 is stored as the last batch, so this one is 91.
    EXPECT_TRUE(a.arg1.contains(u"<LoteRps Id=\"Lote_91\">"_s));
    EXPECT_EQ(a.arg1.count(u"<InfRps>"_s), 3);
    EXPECT_TRUE(parsoap::AssinaturaConfere(a.arg1, acEmpresa, 1));
    EXPECT_EQ(ValidarEsquema(PastaDadosTeste() + u"/ginfes/esquemas/ginfes-envio.xsd"_s, a.arg1), QString());
    // Joining with NULL gives NULL in SQL, so the line matches only when situation, batch and
    // protocol are all filled. The errors alone may be NULL, shown as "-".
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_lote || ' ' || nfse_protocolo || ' ' || coalesce(erros, '-')"),
              (QStringList{u"AR 91 G-777 -"_s, u"AR 91 G-777 -"_s, u"AR 91 G-777 -"_s}));
}

// A batch signed with a certificate the city does not trust: the city's refusal, code first,
// reaches every invoice.
TEST_F(Ginfes, ErroNaEntregaVaiParaCadaNota)
{
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "xmlsec1 missing";
    // This authority is not acEmpresa, against which the service checks the signature. The batch
    // is well signed and only the origin of the certificate is wrong.
    const TACTeste outra("AC Desconhecida");
    const QByteArray pfx = outra.PKCS12(outra.Emitir("Agencia Central", std::string(), 12), "s");
    // Has to be in place before the export, which takes its signer from this factory. The
    // certificate bytes are captured by value in both lambdas, so each signer has its own copy.
    TNFEBaseAssinadorLote::DefinirFabricaPadrao(
        [pfx] { return std::make_unique<TNFEAssinadorXML>([pfx] { return TCertificadoAssinatura{pfx, u"s"_s}; }); });
    const QStringList ids = notas({9201, 9202});
    // An acceptance is scripted on purpose: if the check let the batch through, the rows would
    // show protocol G-0.
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, respostaGinfes("RecepcionarLoteRpsV3", protocolo(u"G-0"_s, u"91"_s))}});
    EXPECT_TRUE(executar(ids, [](TNotaFiscalEletronica& n) { n.ExportarRPS(); }).startsWith(u"A exportação não pode continuar."_s));
    // The situation comes first, then the city's code, text and correction.
    const QString esperado = u"NE - E4 - Assinatura inválida. Assine o lote com o certificado da empresa.\r\n"_s;
    EXPECT_EQ(errosNoModulo, (QStringList{esperado, esperado}));
    // The refused batch leaves no protocol on the rows.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(nfse_protocolo, '-')"), (QStringList{u"NE -"_s, u"NE -"_s}));
}

// No answer in time: the invoices go back with the advice and keep their RPS numbers, so the new
// export sends the same numbers.
TEST_F(Ginfes, EntregaSemRespostaMantemOsNumerosParaReexportar)
{
    const QStringList ids = notas({9301, 9302});
    // Shorter than the 2500 the first answer is held back, so the first export gives up before it
    // arrives. The second answer comes at once.
    TWebServiceUtils::DefinirTempoResposta(800);
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Atrasado, respostaGinfes("RecepcionarLoteRpsV3", protocolo(u"G-1"_s, u"91"_s)), 2500},
                                 {TParSOAP::TTipo::Corpo, respostaGinfes("RecepcionarLoteRpsV3", protocolo(u"G-2"_s, u"92"_s))}});
    executar(ids, [](TNotaFiscalEletronica& n) { n.ExportarRPS(); });
    // The rows are back to "NE" but still hold the RPS numbers they were sent with.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || numero"), (QStringList{u"NE 9301"_s, u"NE 9302"_s}));
    for (const QString& linha : errosNoModulo) {
        EXPECT_TRUE(linha.startsWith(u"NE "_s)) << linha.toStdString();
        // Only the fixed part of the message is compared; the detail of the failed call comes
        // after it.
        EXPECT_TRUE(linha.contains(u"- Erro ao enviar RPS para a prefeitura.\r\nVerifique no site da prefeitura se o RPS foi "
                                   u"emitido. Caso tenha sido emitido, utilize a opção \"Informar emissão manual de NFS-e\" e "
                                   u"informe o número da NF gerado pela prefeitura.\r\nErro na chamada ao web service: "_s))
            << linha.toStdString();
    }
    // Without this the second export would also run under the limit of 800.
    TWebServiceUtils::DefinirTempoResposta(0);
    executar(ids, [](TNotaFiscalEletronica& n) { n.ExportarRPS(); });
    // The first request reached the service although its answer came too late, so it counts too.
    ASSERT_EQ(par->pedidos().size(), 2u);
    for (const TParSOAP::TPedido& p : par->pedidos()) {
        const QString rps = argumentos(p).arg1;
        EXPECT_TRUE(rps.contains(u"<Numero>9301</Numero>"_s) && rps.contains(u"<Numero>9302</Numero>"_s)) << rps.toStdString();
    }
    // G-2 shows that the late G-1 was not stored.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || numero || ' ' || nfse_protocolo"), (QStringList{u"AR 9301 G-2"_s, u"AR 9302 G-2"_s}));
}

// The return asks the situation, then the batch: numbers and codes onto the rows, all "EM";
// Ginfes keeps no XML.
TEST_F(Ginfes, RetornoConsultaSituacaoELoteEEmite)
{
    const QStringList ids = aguardando({9401, 9402, 9403});
    // Answers are used in the order of the calls: the situation first, and the batch only because
    // 4 says it was processed.
    par->roteiro("/ginfes", "",
                 {{TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(4))},
                  {TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarLoteRpsV3", lote({compNfse(9401, u"301"_s, u"V1"_s),
                                                                                       compNfse(9402, u"302"_s, u"V2"_s),
                                                                                       compNfse(9403, u"303"_s, u"V3"_s)}))}});
    const QString m = executar(ids, [](TNotaFiscalEletronica& n) { n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico); });
    EXPECT_EQ(m, u"Notas emitidas e processadas com sucesso."_s);
    ASSERT_EQ(par->pedidos().size(), 2u);
    const TArgumentosGinfes sit = argumentos(par->pedidos()[0]);
    EXPECT_EQ(sit.Operacao, u"ConsultarSituacaoLoteRpsV3"_s);
    EXPECT_EQ(sit.arg0, kCabecalhoConsulta);
    EXPECT_FALSE(sit.arg0.contains(u"xmlns:xsi"_s));
    EXPECT_TRUE(sit.arg1.contains(u"<ConsultarSituacaoLoteRpsEnvio xmlns:tipos=\"http://www.ginfes.com.br/tipos_v03.xsd\" "
                                  u"xmlns=\"http://www.ginfes.com.br/servico_consultar_situacao_lote_rps_envio_v03.xsd\">"_s))
        << sit.arg1.toStdString();
    // The provider's fields carry the tipos prefix, while the protocol stands in the default
    // namespace of the query.
    EXPECT_TRUE(sit.arg1.contains(u"<tipos:InscricaoMunicipal>31245678</tipos:InscricaoMunicipal>"_s));
    EXPECT_TRUE(sit.arg1.contains(u"<Protocolo>G-91</Protocolo>"_s));
    EXPECT_EQ(argumentos(par->pedidos()[1]).Operacao, u"ConsultarLoteRpsV3"_s);
    // nullif turns an empty XML into NULL, so a row with an empty nfse_xml and one with NULL both
    // show "-".
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero || ' ' || nfse_codigo_verificacao || ' ' || coalesce(nullif(nfse_xml, ''), '-')"),
              (QStringList{u"EM 301 V1 -"_s, u"EM 302 V2 -"_s, u"EM 303 V3 -"_s}));
}

// Situation 2: nothing changes, and the next return succeeds.
TEST_F(Ginfes, LoteAindaNaoProcessadoNaoMudaNadaEDepoisEmite)
{
    const QStringList ids = aguardando({9501});
    // Three answers for two returns: the first return uses one and stops, the second uses the
    // situation and the batch.
    par->roteiro("/ginfes", "",
                 {{TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(2))},
                  {TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(4))},
                  {TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarLoteRpsV3", lote({compNfse(9501, u"401"_s, u"W1"_s)}))}});
    const auto retorno = [](TNotaFiscalEletronica& n) { n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico); };
    EXPECT_EQ(executar(ids, retorno), u"Lote ainda não foi processado pela prefeitura."_s);
    // Still "AR", with neither number nor error, so the same invoices can be asked for again.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(nfse_numero, '-') || ' ' || coalesce(erros, '-')"), QStringList{u"AR - -"_s});
    executar(ids, retorno);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero"), QStringList{u"EM 401"_s});
}

// The situation's own stops and errors: E315 stops with the city's text, situation 3 with a
// message marks every invoice and sends them all back.
TEST_F(Ginfes, SituacaoComMensagemDaPrefeitura)
{
    const QStringList ids = aguardando({9601, 9602});
    const auto retorno = [](TNotaFiscalEletronica& n) { n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico); };
    // The situation is 3 in both answers, so the message code alone makes the difference: E315
    // stops the return, and E160 is taken as the refusal of the batch.
    par->roteiro("/ginfes", "",
                 {{TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3",
                                                          situacao(3, mensagem(u"E315"_s, u"Lote em processamento."_s, u"Aguarde."_s)))},
                  {TParSOAP::TTipo::Corpo,
                   respostaGinfes("ConsultarSituacaoLoteRpsV3",
                                  situacao(3, mensagem(u"E160"_s, u"CNPJ do prestador não autorizado."_s, u"Verifique."_s)))}});
    EXPECT_EQ(executar(ids, retorno), u"E315 - Lote em processamento. Aguarde."_s);
    // E315 is reported only as the result of the call; the rows stay as they were, which lets the
    // second return ask again.
    EXPECT_EQ(linhas(ids, "situacao"), (QStringList{u"AR"_s, u"AR"_s}));
    executar(ids, retorno);
    const QString esperado = u"NE - E160 - CNPJ do prestador não autorizado. Verifique.\r\n"_s;
    // The stored error already begins with "- ", so the situation and a blank in front give "NE -
    // E160 ...".
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(erros, '')"), (QStringList{esperado, esperado}));
    // Neither return went on to ask for the batch itself.
    EXPECT_EQ(par->pedidos().size(), 2u);
}

// Situation 1 stops the return with nothing changed; situation 3 without a message lets the
// batch query run.
TEST_F(Ginfes, LoteNaoRecebidoParaESituacao3SemMensagemSegue)
{
    const QStringList ids = aguardando({9611});
    // The first return uses only the answer with 1; the second uses the answer with 3 and then the
    // batch.
    par->roteiro("/ginfes", "",
                 {{TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(1))},
                  {TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(3))},
                  {TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarLoteRpsV3", lote({compNfse(9611, u"611"_s, u"Y1"_s)}))}});
    const auto retorno = [](TNotaFiscalEletronica& n) { n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico); };
    EXPECT_EQ(executar(ids, retorno), u"Lote não recebido pela prefeitura."_s);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(nfse_numero, '-')"), QStringList{u"AR -"_s});
    executar(ids, retorno);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero || ' ' || nfse_codigo_verificacao"), QStringList{u"EM 611 Y1"_s});
    // One query from the return that stopped and two from the one that finished.
    EXPECT_EQ(par->pedidos().size(), 3u);
}

// The situation query gets no answer in time: the return stops with the call's error and the
// invoices keep waiting for the city.
TEST_F(Ginfes, ConsultaSemRespostaNaoMudaAsNotas)
{
    const QStringList ids = aguardando({9651});
    // The answer is held back for 2500, well past this limit.
    TWebServiceUtils::DefinirTempoResposta(800);
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Atrasado, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(4)), 2500}});
    const QString m = executar(ids, [](TNotaFiscalEletronica& n) { n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico); });
    EXPECT_TRUE(m.startsWith(u"Erro na chamada ao web service: \r\n\r\n"_s)) << m.toStdString();
    // Unlike a failed sending, a failed query writes nothing to the rows: the situation and the
    // protocol stay, so a later return can ask again.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_protocolo || ' ' || coalesce(erros, '-')"), QStringList{u"AR G-91 -"_s});
}

// The batch answer leaves one RPS out: that one goes back with its number in the message.
TEST_F(Ginfes, RetornoSemUmRpsDevolveSoEle)
{
    const QStringList ids = aguardando({9701, 9702, 9703});
    // 9702 is missing from the batch although the city reports it as processed.
    par->roteiro("/ginfes", "",
                 {{TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarSituacaoLoteRpsV3", situacao(4))},
                  {TParSOAP::TTipo::Corpo, respostaGinfes("ConsultarLoteRpsV3", lote({compNfse(9701, u"501"_s, u"X1"_s),
                                                                                       compNfse(9703, u"503"_s, u"X3"_s)}))}});
    const QString m = executar(ids, [](TNotaFiscalEletronica& n) { n.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico); });
    // A partial result has its own message; the invoices that were found are issued all the same.
    EXPECT_EQ(m, u"Operação concluída, mas algumas notas não foram processadas."_s);
    // In the second line the first "-" stands for the missing NFS-e number and the next one begins
    // the error text. The issued rows end in a blank because their error is empty.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || coalesce(nfse_numero, '-') || ' ' || coalesce(erros, '')"),
              (QStringList{u"EM 501 "_s, u"NE - - Nota Fiscal Número 9702 não foi encontrada no retorno.\r\n"_s, u"EM 503 "_s}));
}

// A family that cancels: "E79" (already cancelled) counts as done, another code is the city's
// refusal and the invoice stays as it was.
TEST_F(Ginfes, CancelamentoDaFamiliaDeTeste)
{
    // Replaces the city chosen by SetUp, which has no cancellation in these tests.
    definir("NFECidade", kCidadeCancelamento);
    const QStringList ids = notas({9801, 9802});
    // Marks the invoices as issued without going through the city. The NFS-e number is "80"
    // followed by the RPS number, so 9801 becomes 809801 and the two cannot be confused.
    for (const QString& id : ids)
        executarDemo("UPDATE nota_fiscal SET situacao = 'EM', nfse_numero = '80' || numero WHERE nota_fiscal_id = '" +
                     id.toUtf8() + "'");
    // The service gives both outcomes as messages, so only the code tells the cancelled invoice
    // from the refused one.
    const QString cancelada = u"<CancelarNfseResposta xmlns=\"urn:resposta\">"_s +
                              mensagem(u"E79"_s, u"Esta NFS-e já está cancelada."_s, QString()) + u"</CancelarNfseResposta>"_s;
    const QString recusada = u"<CancelarNfseResposta xmlns=\"urn:resposta\">"_s +
                             mensagem(u"E78"_s, u"Prazo de cancelamento vencido."_s, u"Procure a prefeitura."_s) +
                             u"</CancelarNfseResposta>"_s;
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, respostaGinfes("CancelarNfse", cancelada)},
                                 {TParSOAP::TTipo::Corpo, respostaGinfes("CancelarNfse", recusada)}});
    const auto cancelar = [](TNotaFiscalEletronica& n) { n.CancelarNF(); };
    // One invoice at a time, so that E79 goes to the first and E78 to the second.
    executar({ids[0]}, cancelar);
    EXPECT_EQ(executar({ids[1]}, cancelar), u"E78 - Prazo de cancelamento vencido. Procure a prefeitura."_s);
    // The NFS-e number stays on the row after the cancellation too.
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_numero"), (QStringList{u"CL 809801"_s, u"EM 809802"_s}));
    ASSERT_EQ(par->pedidos().size(), 2u);
    const TArgumentosGinfes a = argumentos(par->pedidos()[0]);
    EXPECT_EQ(a.Operacao, u"CancelarNfse"_s);
    // Cancellation names the NFS-e number, not that of the RPS, and its document is the first
    // argument because this call has no header.
    EXPECT_TRUE(a.arg0.contains(u"<Numero>809801</Numero>"_s)) << a.arg0.toStdString();
}

} // namespace
