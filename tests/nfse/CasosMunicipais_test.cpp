// The one runner of the municipal cases: every folder tests/nfse/data/<provider>/<case>/ holds
// entrada.json (provider, operation, company, settings, notes), esperado/ (the documents the
// operation must write, one file per batch), optionally roteiro.json (the city service's answers,
// for "exportar-servico", "retorno-servico" and "cancelar-servico", which the provider runs against
// the loopback peer) and
// resultado.json (what each note must carry afterwards). Every expected document also validates
// against the schema the case names, from the provider's esquemas/ folder. An answer case
// (operation "envio", "situacao", "retorno" or "cancelamento-resposta") reads its resposta.xml
// into the notes instead; resultado.json then also holds the message it stopped with ("erro")
// and whether the batch query may run ("continua"). "agora" in entrada.json fixes the clock of
// batches that carry their transmission time.
#include "ACTeste.h"
#include "EsquemaTeste.h"
#include "GeradorAbrasfTeste.h"
#include "ParSOAP.h"
#include "ProvedoresAbrasfTeste.h"
#include "data/ValidationError.h"
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAssinadorXML.h"
#include "nfse/NFEAbrasfSituacaoLoteXML.h"
#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/NFECuritiba.h"
#include "nfse/providers/Generativa.h"
#include "nfse/providers/SeteLagoas.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/providers/Abaco.h"
#include "nfse/providers/Barueri.h"
#include "nfse/providers/BarueriRetorno.h"
#include "nfse/providers/Betha.h"
#include "nfse/providers/Contagem.h"
#include "nfse/providers/Thema.h"
#include "nfse/providers/Centi.h"
#include "nfse/providers/GovDigital.h"
#include "nfse/providers/IssWeb.h"
#include "nfse/providers/Infisc.h"
#include "nfse/providers/Maringa.h"
#include "nfse/providers/WebISS.h"
#include "nfse/providers/NFEBHISS.h"
#include "nfse/providers/NFEGinfes.h"
#include "nfse/providers/NFEGoiania.h"
#include "nfse/providers/NFEOsasco.h"
#include "nfse/providers/NFESIGISSWeb.h"
#include "nfse/providers/NFESaoPaulo.h"
#include "nfse/providers/NFETiplan.h"
#include "nfse/providers/NotaControl.h"
#include "nfse/providers/Conam.h"
#include "nfse/providers/Londrina.h"
#include "nfse/providers/Rlz.h"
#include "nfse/providers/Variantes.h"
#include "nfse/providers/Simpliss.h"
#include "nfse/providers/GeisWeb.h"
#include "nfse/providers/Itaguai.h"
#include "nfse/providers/SigCorp.h"
#include "nfse/providers/CaboFrio.h"
#include "nfse/providers/Fortaleza.h"
#include "nfse/providers/DSF.h"
#include "nfse/providers/SaoLuis.h"
#include "platform/Exception.h"
#include "support/PastasTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {


// A provider of the cases: its catalogue comes from the provider itself, the writer may be one
// the case configures (the file cities run the whole export, operation "arquivo", and need none).
struct TProvedorCaso
{
    // Builds a new provider at each call, so the settings and notes of one case do not reach the
    // next.
    std::function<std::unique_ptr<TNFEBase>()> CriarProvedor;
    // Left empty for the providers that run their own export. Calling an empty std::function
    // throws std::bad_function_call, so a case whose operation goes through the writer needs an
    // entry with this filled in. The first two parameters are references, and the test keeps both
    // objects alive longer than the writer.
    std::function<std::unique_ptr<TNFEBaseGeradorLote>(TNFEParametroConfig&, TNFEPrestador&, const QJsonObject&)> CriarGerador;
};

// The map is built on the first call and shared by the cases after it. Its key is the provider
// folder's name, unless entrada.json names another under "provider"; a new folder without an entry
// here stops at the "provedor desconhecido" check.
const std::map<QString, TProvedorCaso>& provedoresCaso()
{
    static const std::map<QString, TProvedorCaso> m{
        {u"abrasf"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBaseAbrasf>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject& e) {
              // An absent "versao" and an empty one are different cases: without the key the
              // writer gets nullopt, while "versao": "" gives it an optional that holds an empty
              // string.
              const QJsonValue v = e.value(u"versao"_s);
              return std::make_unique<TGeradorAbrasfVersao>(P, Pr, v.isString() ? std::optional(v.toString()) : std::nullopt);
          }}},
        {u"ginfes"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBaseGinfes>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) {
              return std::make_unique<TNFEGinfesGeradorLote>(P, Pr);
          }}},
        {u"sigissweb"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFESIGISSWeb>()); }, {}}},
        {u"barueri"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBarueri>()); }, {}}},
        {u"macae"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEMacae>()); }, {}}},
        {u"americana"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEAmericanaExportacao>()); }, {}}},
        {u"osasco"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEOsasco>()); }, {}}},
        {u"saopaulo"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFESaoPauloExportacao>()); }, {}}},
        {u"curitiba"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFECuritibaExportacao>()); }, {}}},
        {u"betha"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBetha>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEBethaGeradorLote>(P, Pr); }}},
        {u"abaco"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEAbaco>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEAbacoGeradorLote>(P, Pr); }}},
        {u"thema"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEThema>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEThemaGeradorLote>(P, Pr); }}},
        {u"contagem"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEContagem>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEContagemGeradorLote>(P, Pr); }}},
        {u"issnet"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBaseNotaControl>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) {
              return std::make_unique<TNFEBaseNotaControlGeradorLote>(P, Pr);
          }}},
        {u"anapolis"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEAnapolis>()); }, {}}},
        {u"bhiss"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBHISS>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEBHISSGeradorLote>(P, Pr); }}},
        {u"goiania"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEGoiania>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEGoianiaGeradorLote>(P, Pr); }}},
        {u"abrasf202"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEAbrasf202Teste>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) {
              return std::make_unique<TNFEAbrasfGeradorLote202>(P, Pr);
          }}},
        {u"webiss"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBaseWebISS202>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) {
              return std::make_unique<TNFEBaseWebISSGeradorLote202>(P, Pr);
          }}},
        {u"govdigital"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEGovDigital>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEGovDigitalGeradorLote>(P, Pr); }}},
        {u"maringa"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEMaringa>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEMaringaGeradorLote>(P, Pr); }}},
        {u"issweb"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEIssWeb>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEIssWebGeradorLote>(P, Pr); }}},
        {u"centi"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFECenti>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFECentiGeradorLote>(P, Pr); }}},
        {u"infisc"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEInfisc>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEInfiscGeradorLote>(P, Pr); }}},
        {u"abrasf201"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEAbrasf201Teste>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) {
              return std::make_unique<TNFEAbrasfGeradorLote201>(P, Pr);
          }}},
        {u"generativa"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBaseExportacaoGenerativa>()); }, {}}},
        {u"setelagoas"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFESeteLagoas>()); }, {}}},
        {u"conam"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEConam>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEConamGeradorLote>(P, Pr); }}},
        {u"simpliss"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEBaseSimpliss>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFESimplissGeradorLote>(P, Pr); }}},
        {u"geisweb"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEGeisWeb>()); }, {}}},
        {u"itaguai"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEItaguaiExportacao>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEItaguaiGeradorLote>(P, Pr); }}},
        {u"sigcorp"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFESigCorp>()); }, {}}},
        {u"londrina"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFELondrina>()); }, {}}},
        {u"rlz"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFERlz>()); }, {}}},
        {u"riodejaneiro"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFERioDeJaneiro>()); }, {}}},
        {u"recife"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFERecifeExportacao>()); }, {}}},
        {u"guarulhos"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEGuarulhos>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEGuarulhosGeradorLote>(P, Pr); }}},
        {u"santos"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFESantos>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFESantosGeradorLote>(P, Pr); }}},
        {u"hortolandia"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEHortolandia>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEHortolandiaGeradorLote>(P, Pr); }}},
        {u"cuiaba"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFECuiaba>()); }, {}}},
        {u"natal"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFENatalExportacao>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFENatalGeradorLote>(P, Pr); }}},
        {u"portoalegre"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFPortoAlegre>()); }, {}}},
        {u"cabofrio"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFECaboFrio>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFECaboFrioGeradorLote>(P, Pr); }}},
        {u"fortaleza"_s,
         {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEFortaleza>()); },
          [](TNFEParametroConfig& P, TNFEPrestador& Pr, const QJsonObject&) { return std::make_unique<TNFEGinfesGeradorLote>(P, Pr); }}},
        {u"dsf"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFEDSFWeb>()); }, {}}},
        {u"teresina"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFETeresina>()); }, {}}},
        {u"saoluis"_s, {[] { return std::unique_ptr<TNFEBase>(CriarNFE<TNFESaoLuis>()); }, {}}},
    };
    return m;
}

// Amounts are written in the JSON as strings, such as "12.50". QJsonValue::toString does not
// convert numbers, so a bare 12.5 would reach the parser as empty text.
Currency valor(const QJsonObject& o, const QString& chave)
{
    const QJsonValue v = o.value(chave);
    // Undefined means that the key is missing, which gives a default Currency. A key that is
    // present with null is not undefined and goes on to the parser.
    if (v.isUndefined())
        return {};
    const auto c = Currency::parse(v.toString());
    // Stops the case with the key and the text that failed, rather than letting a mistyped amount
    // turn into a wrong document further on.
    if (!c)
        throw Exception(u"valor inválido em %1: %2"_s.arg(chave, v.toString()));
    return *c;
}

// Serves both the company and the taker of a note. Text fields missing from the JSON are set to
// empty strings, so a case lists just the fields it needs and whatever the object held before is
// overwritten. The kind is the exception: it is left alone unless "Tipo" is a string.
void lerPessoa(TNFEPessoa& p, const QJsonObject& o)
{
    p.setRazaoSocial(o.value(u"RazaoSocial"_s).toString());
    p.setCPF_CNPJ(o.value(u"CPF_CNPJ"_s).toString());
    p.setInscricaoMunicipal(o.value(u"InscricaoMunicipal"_s).toString());
    p.setEndereco(o.value(u"Endereco"_s).toString());
    p.setEnderecoNro(o.value(u"EnderecoNro"_s).toString());
    p.setComplemento(o.value(u"Complemento"_s).toString());
    p.setBairro(o.value(u"Bairro"_s).toString());
    p.setCidade(o.value(u"Cidade"_s).toString());
    p.setPais(o.value(u"Pais"_s).toString());
    p.setCEP(o.value(u"CEP"_s).toString());
    p.setTelefone(o.value(u"Telefone"_s).toString());
    p.setEmail(o.value(u"Email"_s).toString());
    p.setCodigo_IBGE(o.value(u"Codigo_IBGE"_s).toString());
    p.setCodigo_SIAFI(o.value(u"Codigo_SIAFI"_s).toString());
    p.UF = o.value(u"UF"_s).toString();
    p.Codigo_SISBACEN = o.value(u"Codigo_SISBACEN"_s).toString();
    p.Codigo_SETEC = o.value(u"Codigo_SETEC"_s).toString();
    p.DocumentoEstrangeiro = o.value(u"DocumentoEstrangeiro"_s).toString();
    p.PaisSigla3 = o.value(u"PaisSigla3"_s).toString();
    // toBool gives false for anything but a JSON boolean, so the string "true" does not mark a
    // person as foreign.
    p.Estrangeiro = o.value(u"Estrangeiro"_s).toBool();
    p.setIE_RG(o.value(u"IE_RG"_s).toString());
    // The loader gives the kind from the register; a case may name it ("F", "J", "" undefined).
    if (const QJsonValue tipo = o.value(u"Tipo"_s); tipo.isString())
        p.Tipo = tipo.toString() == u"F"_s   ? TNFETipoPessoa::tnpFisica
                 : tipo.toString() == u"J"_s ? TNFETipoPessoa::tnpJuridica
                                             : TNFETipoPessoa::tnpIndefinido;
}

// Fills one note from its JSON object. The test uses it for its own list, and the loading event
// set by ligarProvedor uses it for the provider's list, so both start from the same data.
void lerNota(TNFENotaFiscal& nf, const QJsonObject& o)
{
    nf.NFID = o.value(u"NFID"_s).toString();
    // Has to be a JSON number, since toInt gives 0 for a string. conferirResultado finds the note
    // again by this number, so the notes of one case need different ones.
    nf.NumeroNF = o.value(u"NumeroNF"_s).toInt();
    nf.SerieNF = o.value(u"SerieNF"_s).toString();
    // The case gives a date alone and the time is set to midnight. A missing or malformed date
    // leaves an invalid QDateTime.
    nf.DataEmissao = QDateTime(QDate::fromString(o.value(u"DataEmissao"_s).toString(), Qt::ISODate), QTime(0, 0));
    nf.Cancelada = o.value(u"Cancelada"_s).toBool();
    nf.NFENumero = o.value(u"NFENumero"_s).toString();
    nf.NFEProtocolo = o.value(u"NFEProtocolo"_s).toString();
    nf.NFELote = o.value(u"NFELote"_s).toString();
    nf.NFECodigoVerificacao = o.value(u"NFECodigoVerificacao"_s).toString();
    nf.MotivoCancelamento = o.value(u"MotivoCancelamento"_s).toString();
    // A note without "Situacao" starts as "NE"; an empty string in the JSON is kept as empty.
    nf.Situacao = o.value(u"Situacao"_s).toString(u"NE"_s);
    nf.ValorTotal = valor(o, u"ValorTotal"_s);
    nf.ValorTotalServico = valor(o, u"ValorTotalServico"_s);
    nf.ValorISS = valor(o, u"ValorISS"_s);
    nf.ValorPIS = valor(o, u"ValorPIS"_s);
    nf.ValorCOFINS = valor(o, u"ValorCOFINS"_s);
    nf.ValorIR = valor(o, u"ValorIR"_s);
    nf.ValorCSLL = valor(o, u"ValorCSLL"_s);
    nf.ValorLiquido = valor(o, u"ValorLiquido"_s);
    nf.setTextoValorAproxTributos(o.value(u"TextoValorAproxTributos"_s).toString());
    const QJsonObject tomador = o.value(u"Tomador"_s).toObject();
    lerPessoa(nf.Tomador(), tomador);
    nf.Tomador().ReterISS = tomador.value(u"ReterISS"_s).toBool();
    // Errors the note already carries before the operation. conferirResultado compares the whole
    // list, so any of these that survive the operation must be in the expected list too.
    for (const QJsonValue& e : o.value(u"Erros"_s).toArray())
        nf.AdicionarErro(e.toString());
    for (const QJsonValue& i : o.value(u"Itens"_s).toArray()) {
        TNFENotaFiscalItem& item = nf.AdicionarItem();
        item.setDescricao(i.toObject().value(u"Descricao"_s).toString());
        item.Valor = valor(i.toObject(), u"Valor"_s);
        item.ValorTotalServico = valor(i.toObject(), u"ValorTotalServico"_s);
    }
}

// A missing file gives an empty object, which is how the optional files are handled: without
// resultado.json the test expects no error message and checks no note. Malformed JSON throws with
// the file's name, so a typo cannot pass for a missing file.
QJsonObject lerJson(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &erro);
    if (erro.error != QJsonParseError::NoError)
        throw Exception(u"%1: %2"_s.arg(arquivo, erro.errorString()));
    return d.object();
}

// Reads a text file as UTF-8 without its final line feeds, so a closing newline in an expected
// file does not count. The text compared with it is not trimmed, so a document generated with a
// newline at its end would differ. A missing file gives an empty string.
QString lerTexto(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString t = QString::fromUtf8(f.readAll());
    // Removes line feeds alone: "a\n\n" becomes "a", while "a\r\n" becomes "a\r". Cases where the
    // bytes at the end matter are read with lerBytes.
    while (t.endsWith(u'\n'))
        t.chop(1);
    return t;
}

// One case folder, and the parameter of the test. Pasta is the path the test opens; Provedor and
// Nome come from the two folder levels and also form the test's name.
struct TCasoMunicipal
{
    QString Provedor, Nome, Pasta;
};

// GoogleTest finds this function by argument-dependent lookup and prints "provider/case" in its
// messages instead of the bytes of the struct. It must stay in the namespace of TCasoMunicipal to
// be found.
void PrintTo(const TCasoMunicipal& c, std::ostream* os) { *os << QString(c.Provedor + u'/' + c.Nome).toStdString(); }

// Builds the list of tests from the folders on disk, so adding a case to a known provider takes no
// change in the code. Both levels are listed by name, which keeps the order the same from run to
// run.
std::vector<TCasoMunicipal> casosMunicipais()
{
    std::vector<TCasoMunicipal> r;
    const QDir raiz(PastaDadosTeste());
    for (const QString& provedor : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dp(raiz.filePath(provedor));
        for (const QString& caso : dp.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            // Passes over folders that are not cases, such as esquemas/ with the provider's
            // schemas.
            if (!QFile::exists(dp.filePath(caso + u"/entrada.json"_s)))
                continue;
            // The typed client's own cases (no "operation") have their runner (SimplissWSClient_test).
            if (provedor == u"simpliss"_s && !lerJson(dp.filePath(caso + u"/entrada.json"_s)).contains(u"operation"_s))
                continue;
            r.push_back({provedor, caso, dp.filePath(caso)});
        }
    }
    return r;
}

// Compares the notes with "notas" of resultado.json. A key that is absent there is not checked,
// and neither is a note the file does not mention, so a case states as much as it wants to prove.
void conferirResultado(const QJsonObject& esperado, const TListaNotasFiscais& notas)
{
    for (const QJsonValue& v : esperado.value(u"notas"_s).toArray()) {
        const QJsonObject o = v.toObject();
        const int numero = o.value(u"NumeroNF"_s).toInt();
        const TNFENotaFiscal* nf = nullptr;
        // Runs through the whole list without stopping, so if two notes had the same number the
        // last one would be compared.
        for (const TNFENotaFiscal* n : notas)
            if (n->NumeroNF == numero)
                nf = n;
        // A missing note ends this function, because nf is read just below. The ASSERT returns
        // from the helper alone, so the caller goes on after it.
        ASSERT_NE(nf, nullptr) << "RPS " << numero;
        const std::pair<const char16_t*, QString> campos[] = {
            {u"Situacao", nf->Situacao}, {u"NFELote", nf->NFELote}, {u"NFEProtocolo", nf->NFEProtocolo},
            {u"NFENumero", nf->NFENumero}, {u"NFECodigoVerificacao", nf->NFECodigoVerificacao}};
        for (const auto& [chave, obtido] : campos) {
            if (o.contains(QString::fromUtf16(chave))) {
                EXPECT_EQ(obtido.toStdString(), o.value(QString::fromUtf16(chave)).toString().toStdString())
                    << "RPS " << numero << " " << QString::fromUtf16(chave).toStdString();
            }
        }
        // The ISS the city computed, as the note keeps it ("12.50").
        if (o.contains(u"ValorISS"_s)) {
            // Compared as text with two decimals: the case must say "12.50", since "12.5" would
            // differ.
            EXPECT_EQ(nf->ValorISS.toString(2).toStdString(), o.value(u"ValorISS"_s).toString().toStdString()) << "RPS " << numero;
        }
        if (o.contains(u"NFEXMLInicio"_s)) {
            // A prefix is enough here, so a case can prove which document was kept on the note
            // without repeating the whole of it.
            EXPECT_TRUE(nf->NFEXML.startsWith(o.value(u"NFEXMLInicio"_s).toString())) << nf->NFEXML.toStdString();
        }
        if (o.contains(u"Erros"_s)) {
            QStringList erros;
            for (const QJsonValue& e : o.value(u"Erros"_s).toArray())
                erros << e.toString();
            // Joining both lists checks their content, order and length in one comparison and
            // shows the full lists when it fails. An empty "Erros" array states that the note must
            // end without errors.
            EXPECT_EQ(nf->Erros().join(u" | "_s).toStdString(), erros.join(u" | "_s).toStdString()) << "RPS " << numero;
        }
    }
}

// The answer readers a case may run over its resposta.xml.
class TEnvioCaso : public TNFEBaseAbrasfExportacao
{
public:
    // The city's answer, to be set before Exportar is called.
    QString Resposta;

protected:
    // Hands back the prepared answer in place of a transmission and ignores the batch it receives,
    // so Exportar goes on to read the answer without a service behind it.
    QString EnviarLote(const QString&) override { return Resposta; }
};

// The cancellation's counterpart of TEnvioCaso: Cancelar receives Resposta from the overridden
// EnviarCancelamento and applies it to the notes.
class TCancelamentoCaso : public TNFEBaseAbrasfCancelamento
{
public:
    QString Resposta;

protected:
    QString EnviarCancelamento(const QString&) override { return Resposta; }
};

// Runs the reader the operation names over the answer; false when the operation is no answer's.
// Erro gets the message a reader stopped with, Continua whether the batch query may run.
bool lerResposta(const QString& Operacao, const QJsonObject& Entrada, const QString& Resposta, TListaNotasFiscais& Notas,
                 QString& Erro, std::optional<bool>& Continua)
{
    // Catches EValidationError alone, as that is the message a case can expect. Any other
    // exception leaves the function and fails the test. Notes changed before the throw stay
    // changed, and the test compares them as well.
    try {
        if (Operacao == u"envio"_s) {
            TEnvioCaso envio;
            envio.Resposta = Resposta;
            // Stays empty: EnviarLote above answers without looking at the batch.
            TNFELote lote;
            envio.Exportar(lote, Notas);
        } else if (Operacao == u"situacao"_s) {
            // The one branch that sets Continua. After the others it remains nullopt, so a
            // resultado.json with "continua" can match only a "situacao" case.
            Continua = TNFEAbrasfSituacaoLoteXML().ProcessarSituacaoLote(Resposta, Notas);
        } else if (Operacao == u"retorno"_s) {
            // The comparison is textual: "2.01" selects the 2.01 reader, while "2.00", "1.00" and
            // an absent version, which reads as an empty string, keep the base one.
            const bool v201 = Entrada.value(u"versao"_s).toString() > u"2.00"_s;
            std::unique_ptr<TNFEAbrasfRetornoXML> leitor =
                v201 ? std::make_unique<TNFEAbrasfRetornoXML201>() : std::make_unique<TNFEAbrasfRetornoXML>();
            leitor->DeveGravarXML = Entrada.value(u"DeveGravarXML"_s).toBool();
            leitor->ProcessarXMLRetorno(Resposta, Notas);
        } else if (Operacao == u"cancelamento-resposta"_s) {
            TCancelamentoCaso cancelamento;
            cancelamento.Resposta = Resposta;
            TNFELote lote;
            cancelamento.Cancelar(lote, Notas);
        } else {
            // Tells the test that the operation is not one of these, so it goes on to its other
            // branches with the notes untouched.
            return false;
        }
    } catch (const EValidationError& e) {
        Erro = e.message();
    }
    return true;
}

// The service's namespaces of a case ("enderecos": {family: {role: value}}) in an
// NFSeEnderecos.ini of its own while the case runs; "{par}" in a value stands for the loopback
// peer's address (a fixed address of a city pointed at it).
class TEnderecosCaso
{
public:
    explicit TEnderecosCaso(const QJsonObject& Familias, const QString& Par = QString())
    {
        // With no families the path is left alone and FDefinido stays false, so the destructor
        // does nothing either. Most objects of this class can therefore be made unconditionally.
        if (Familias.isEmpty())
            return;
        const QString ini = QDir(FPasta.path()).filePath(u"NFSeEnderecos.ini"_s);
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return;
        // Each family becomes a section and each role a line. For example {"X": {"envio":
        // "{par}/ws"}} is written as [X] followed by envio= with the peer's address and /ws.
        for (auto fam = Familias.begin(); fam != Familias.end(); ++fam) {
            f.write(u"[%1]\n"_s.arg(fam.key()).toUtf8());
            const QJsonObject papeis = fam.value().toObject();
            for (auto p = papeis.begin(); p != papeis.end(); ++p)
                f.write(u"%1=%2\n"_s.arg(p.key(), p.value().toString().replace(u"{par}"_s, Par)).toUtf8());
        }
        // Closed before the path is announced, because QFile buffers its writes and a reader could
        // otherwise find the file incomplete.
        f.close();
        NFSeEnderecos::DefinirArquivoIni(ini);
        FDefinido = true;
    }
    ~TEnderecosCaso()
    {
        // Clears the path rather than restoring an earlier one. The body of a destructor runs
        // before the members are destroyed, so the path is withdrawn while FPasta still has its
        // folder on disk.
        if (FDefinido)
            NFSeEnderecos::DefinirArquivoIni(QString());
    }
    // A copy would clear the path when it ended, while the first object was still meant to hold
    // it.
    TEnderecosCaso(const TEnderecosCaso&) = delete;
    TEnderecosCaso& operator=(const TEnderecosCaso&) = delete;

private:
    QTemporaryDir FPasta;
    bool FDefinido = false;
};

// An operation of the provider itself against the loopback city service, which answers as the
// case's roteiro.json says: {"caminho", "namespace", "tempoResposta" (ms, optional),
// "respostas": [{"tipo": "corpo" | "falha" | "vazio" | "atrasado" | "malformado" | "doctype" |
// "bruto", "operacao", "documento" (a file of the case, sent as the operation's RPC result),
// "corpo" (a file sent as the Body), "texto", "ms", "caminho", "acao"}], "enderecos", "pedidos":
// [{"caminho", "acao", "contem", "semTexto"}]}. The documents are the batches as written, before
// they are signed.
struct TExecucaoServico
{
    QStringList Documentos;
    // Stays empty when the operation ends without an Exception, and is compared with "erro" of
    // resultado.json.
    QString Erro;
    QString Par; // the peer's address, for "{par}" in the expected message
    QString URL; // of the loopback service, for "{URL}" in the expected message
};

// A batch's text, or the request its object carries when the provider writes none.
QString textoLote(const TNFELote& Lote, const QString& Quebra)
{
    // Both conditions count: an empty batch without an object falls through to the join and gives
    // an empty string, and a batch that has lines gives those lines even when it also carries an
    // object.
    if (Lote.Lote().isEmpty() && Lote.Objeto)
        return Lote.Objeto->Texto();
    return Lote.Lote().join(Quebra);
}

// The provider's events as the loader would wire them, fed from the case: the company, the notes,
// the settings (then Ajustar), and each batch as written, its lines joined with Quebra.
void ligarProvedor(TNFEBase& Provedor, const QJsonObject& Entrada, const TNFEPrestador& Prestador, QStringList& Documentos,
                   const QString& Quebra, const std::function<void(TNFEParametroConfig&)>& Ajustar)
{
    // Prestador is captured by reference and copied when the event fires, so the caller's object
    // must outlive the provider's run. The same holds for Entrada in the handlers below.
    Provedor.OnCarregarDadosPrestador = [&Prestador](TNFEPrestador& p) { p = Prestador; };
    // Adds the notes of the case to whatever list the provider passes and does not clear it first.
    // These are separate objects from the test's own notes, so after such a run the results have
    // to be read from the provider.
    const auto carregar = [&Entrada](TListaNotasFiscais& l) {
        for (const QJsonValue& n : Entrada.value(u"notes"_s).toArray())
            lerNota(*l.Add(), n.toObject());
    };
    Provedor.OnCarregarNotasFiscais = carregar;
    Provedor.OnCarregarNotaFiscal = carregar;
    // Nothing is asserted in this event or the next; what happened to the notes is seen later,
    // when conferirResultado reads their state and errors.
    Provedor.OnNotasInvalidas = [](TListaNotasFiscais&) {};
    Provedor.OnNotasFiscaisGeradas = [](TListaNotasFiscais&) {};
    // Ajustar runs after the settings of the case and so has the last word, which is how the
    // loopback address replaces a service URL written in entrada.json. It is captured by value
    // because the handler is called after this function has returned.
    Provedor.OnCarregarParametros = [&Entrada, Ajustar](TNFEParametroConfig& c) {
        const QJsonObject config = Entrada.value(u"settings"_s).toObject();
        for (auto it = config.begin(); it != config.end(); ++it)
            c.GetParametro(it.key()).Valor = it.value().toVariant();
        if (Ajustar)
            Ajustar(c);
    };
    // Nothing is stored, so settings the provider changes during a run do not outlast the case.
    Provedor.OnGravarParametros = [](TNFEParametroConfig&) {};
    // The texts are copied into Documentos while the event is running, so a later change to a
    // batch does not alter what the test compares.
    Provedor.OnLotesGerados = [&Documentos, Quebra](TNFELotes& Lotes) {
        // A batch with lines and an object adds two entries, the lines first; a batch with just an
        // object adds one, through textoLote. Two batches of the first kind therefore need four
        // files in esperado/.
        for (int i = 0; i < Lotes.Count(); ++i) {
            Documentos << textoLote(Lotes.ObterLote(i), Quebra);
            // A second file of the batch (GeisWeb's takers), even an empty one.
            if (!Lotes.ObterLote(i).Lote().isEmpty() && Lotes.ObterLote(i).Objeto)
                Documentos << Lotes.ObterLote(i).Objeto->Texto();
        }
    };
}

// The whole export of a file city: the checks, the batches and the real sender writing into a
// temporary folder. Documentos are the batches in the file's encoding; Arquivos the files the
// sender wrote, by name.
struct TExecucaoArquivo
{
    QList<QByteArray> Documentos;
    // The map keeps its names sorted, as the listing of esperado/ is, so the two lists of names
    // can be compared directly.
    std::map<QString, QByteArray> Arquivos;
    QString Erro;
};

// The company's authority of the signing cases and its certificate ("s" its password).
const TACTeste& acEmpresaCasos()
{
    // One authority for the whole process: the certificate that signs is issued by it and the
    // signatures are later checked against it, so both sides must get the same object.
    static const TACTeste ac("AC Empresas Casos");
    return ac;
}

void assinarComEmpresaCasos()
{
    // The certificate is issued on the first call and reused afterwards. Being static, it can be
    // used by the factory below without a capture and is still there when a signer is built later.
    static const QByteArray pfx = acEmpresaCasos().PKCS12(acEmpresaCasos().Emitir("Empresa dos Casos", std::string(), 21), "s");
    // Replaces the default factory for signers throughout the process. Both functions that call
    // this one put it back with an empty factory once the provider has run.
    TNFEBaseAssinadorLote::DefinirFabricaPadrao(
        [] { return std::make_unique<TNFEAssinadorXML>([] { return TCertificadoAssinatura{pfx, u"s"_s}; }); });
}

// Wires the provider's events, sets the process-wide values, runs the export, puts those values
// back and then gathers the results. The batches come from the OnLotesGerados event and the files
// from the folder, so the test can compare what was generated with what was written.
TExecucaoArquivo exportarArquivo(TNFEBase& Provedor, const QJsonObject& Entrada, const TNFEPrestador& Prestador,
                                 TCodificacaoArquivo Codificacao)
{
    TExecucaoArquivo r;
    // Removed when this function returns, which is why the files are read into the result before
    // that.
    QTemporaryDir pasta;
    QStringList textos;
    ligarProvedor(Provedor, Entrada, Prestador, textos, u"\r\n"_s, {});
    Provedor.OnSolicitarDiretorioExportacao = [&pasta] { return pasta.path(); };
    if (Entrada.contains(u"assinado"_s))
        assinarComEmpresaCasos();
    // Set for both writers whichever provider is running. Without "dataGeracao" the date is
    // invalid, the same state the lines after the export restore.
    TNFESIGISSWebGeradorLote::DefinirDataGeracao(QDate::fromString(Entrada.value(u"dataGeracao"_s).toString(), Qt::ISODate));
    TNFESigCorpGeradorLote::DefinirDataGeracao(QDate::fromString(Entrada.value(u"dataGeracao"_s).toString(), Qt::ISODate));
    try {
        Provedor.ExportarRPS();
    } catch (const Exception& e) {
        // The message is kept for comparison, and execution goes on to the resets below, so an
        // export that is expected to fail does not leave its dates or its signer to the next case.
        r.Erro = e.message();
    }
    TNFESIGISSWebGeradorLote::DefinirDataGeracao(QDate());
    TNFESigCorpGeradorLote::DefinirDataGeracao(QDate());
    TNFEBaseAssinadorLote::DefinirFabricaPadrao({});
    // "quebraFinal": the city's file keeps the line break after its last line.
    const QByteArray final = Entrada.value(u"quebraFinal"_s).toBool() ? QByteArray("\r\n") : QByteArray();
    // Encoded here to be compared byte for byte with esperado/. The lines "a" and "b" arrive
    // joined as "a\r\nb"; with "quebraFinal" they become "a\r\nb\r\n".
    for (const QString& t : textos)
        r.Documentos << TNFEBaseExportacaoArquivo::Codificar(t, Codificacao) + final;
    const QDir dir(pasta.path());
    for (const QString& nome : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            r.Arquivos[nome] = f.readAll();
    }
    return r;
}

// Keeps what a failing case produced, for inspection. A file that cannot be opened is skipped,
// since the comparison has its own failure message.
void gravarObtido(const QTemporaryDir& Pasta, const QString& Nome, const QByteArray& Dados)
{
    QFile f(QDir(Pasta.path()).filePath(Nome));
    if (f.open(QIODevice::WriteOnly))
        f.write(Dados);
}

// Unlike lerTexto it neither decodes nor trims, so the encoding and the last line break take part
// in the comparison. A missing file gives an empty array.
QByteArray lerBytes(const QString& Arquivo)
{
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of the request's first element of that local name (its elements as XML, when the
// part came unescaped).
QString textoParte(const std::string& Corpo, const QString& Nome)
{
    try {
        const TNFERespostaXML doc(QByteArray::fromStdString(Corpo));
        xmlNodePtr no = TNFERespostaXML::Localizar(doc.Raiz(), Nome.toUtf8().constData());
        // An element with child elements is returned as XML and one with text alone as its
        // unescaped text, so <p><a/></p> and <p>&lt;a/&gt;</p> both give <a/>. A missing element
        // gives an empty string.
        return no ? (TNFERespostaXML::PrimeiroElemento(no) ? TNFERespostaXML::XMLInterno(no) : TNFERespostaXML::Texto(no)) : QString();
    } catch (const EValidationError& e) {
        // A request that cannot be parsed gives the parser's message as the text, so the caller's
        // comparison fails with the reason in view and the remaining checks still run.
        return e.message();
    }
}

// The request's first element of that local name as a document of its own.
QString elementoPedido(const std::string& Corpo, const QString& Nome)
{
    try {
        const TNFERespostaXML doc(QByteArray::fromStdString(Corpo));
        xmlNodePtr no = TNFERespostaXML::Localizar(doc.Raiz(), Nome.toUtf8().constData());
        // Keeps the element's own tags, which textoParte leaves out. This is needed when the
        // signed document is itself an element of the request.
        return no ? TNFERespostaXML::XMLExterno(no) : QString();
    } catch (const EValidationError& e) {
        return e.message();
    }
}

// The reference of each Signature of a document, in document order.
QStringList referenciasAssinadas(const QString& XML)
{
    QStringList r;
    const TNFERespostaXML doc(XML);
    // A std::function captured by reference, so the lambda can call itself for the children. Each
    // level goes through its elements in order, which gives the references in document order.
    const std::function<void(xmlNodePtr)> visitar = [&](xmlNodePtr no) {
        for (xmlNodePtr c = TNFERespostaXML::PrimeiroElemento(no); c; c = TNFERespostaXML::ProximoElemento(c)) {
            // The name in a libxml2 node carries no prefix, so a prefixed ds:Signature is found as
            // well.
            if (xmlStrEqual(c->name, BAD_CAST "Signature")) {
                // xmlGetProp returns a copy that the caller must release, hence the xmlFree after
                // the conversion. A Reference without a URI adds an empty string, so the signature
                // still takes its place in the list.
                xmlChar* uri = xmlGetProp(TNFERespostaXML::Localizar(c, "Reference"), BAD_CAST "URI");
                r << QString::fromUtf8(reinterpret_cast<const char*>(uri));
                xmlFree(uri);
                // The content of a Signature is not searched, so a signature nested in another one
                // is not listed.
                continue;
            }
            visitar(c);
        }
    };
    // The search starts with the children of the root; the root element itself is not compared
    // with the name.
    visitar(doc.Raiz());
    return r;
}

// Runs one operation of the provider over a real exchange with the loopback peer. The authorities,
// the signer and the response time are set for the whole process, then the answers are laid out,
// the provider runs, and the requests the peer received are checked. The process-wide values are
// put back at the end, and the result holds what the test compares with esperado/ and
// resultado.json.
TExecucaoServico executarNoServico(TNFEBase& Provedor, const QString& Operacao, const QDir& Pasta, const QJsonObject& Entrada,
                                   const TNFEPrestador& Prestador)
{
    static const TACTeste acServidor("AC Servidores Casos");
    const TACTeste& acEmpresa = acEmpresaCasos();
    QTemporaryDir dir;
    const QString pem = QDir(dir.path()).filePath(u"ac.pem"_s);
    // The file must exist before its path is given out on the next line, and its folder lasts
    // until this function returns, after the path has been cleared.
    acServidor.GravarPEM(pem);
    TWebServiceUtils::DefinirAutoridades(pem);
    assinarComEmpresaCasos();
    const QJsonObject roteiro = lerJson(Pasta.filePath(u"roteiro.json"_s));
    // Without "tempoResposta" this passes 0, the value that is also put back after the run. Cases
    // with a late answer set a short time here.
    TWebServiceUtils::DefinirTempoResposta(roteiro.value(u"tempoResposta"_s).toInt());
    TParSOAP par({"127.0.0.1", &acServidor, nullptr});
    const QString caminho = roteiro.value(u"caminho"_s).toString(u"/nfse"_s);
    // Comes after the peer because "{par}" is replaced with its address. It has a name so that the
    // addresses last until the end of the function; an unnamed object would withdraw them at once.
    const TEnderecosCaso enderecos(roteiro.value(u"enderecos"_s).toObject(), par.endereco(QString()));
    // Answers of one path and action in turn; a response may name its own ("caminho", "acao").
    std::map<std::pair<std::string, std::string>, std::vector<TParSOAP::TRoteiro>> porRota;
    // Groups the answers by path and action and keeps the script's order inside each group. With
    // answers for the actions A, B and A, route A gets the first and the third, and B the second.
    // A missing "acao" gives the route with an empty action.
    for (const QJsonValue& v : roteiro.value(u"respostas"_s).toArray()) {
        const QJsonObject r = v.toObject();
        std::vector<TParSOAP::TRoteiro>& respostas =
            porRota[{r.value(u"caminho"_s).toString(caminho).toStdString(), r.value(u"acao"_s).toString().toStdString()}];
        const QString tipo = r.value(u"tipo"_s).toString(u"corpo"_s);
        // The result part: "resultado" (or "parte") of the answer, else of the script, else "return".
        const QString resultado = r.value(u"resultado"_s).toString(r.value(u"parte"_s).toString(
            roteiro.value(u"resultado"_s).toString(roteiro.value(u"parte"_s).toString(u"return"_s))));
        // The document goes in escaped, as the text of the result part. Operation X, namespace
        // urn:x and document <r/> give <ns1:XResponse
        // xmlns:ns1="urn:x"><return>&lt;r/&gt;</return></ns1:XResponse>. The texts go to a single
        // arg call, which does not scan inserted text again, so a %1 inside the document stays as
        // it is.
        const QString corpo = u"<ns1:%1Response xmlns:ns1=\"%2\"><%4>%3</%4></ns1:%1Response>"_s.arg(
            r.value(u"operacao"_s).toString(), roteiro.value(u"namespace"_s).toString(),
            lerTexto(Pasta.filePath(r.value(u"documento"_s).toString())).toHtmlEscaped(), resultado);
        TParSOAP::TRoteiro item;
        // A kind that matches none of these names is answered as a normal body; "bruto" is settled
        // further down.
        item.Tipo = tipo == u"falha"_s ? TParSOAP::TTipo::Falha
                    : tipo == u"vazio"_s ? TParSOAP::TTipo::Vazio
                    : tipo == u"atrasado"_s ? TParSOAP::TTipo::Atrasado
                    : tipo == u"malformado"_s ? TParSOAP::TTipo::Malformado
                    : tipo == u"doctype"_s ? TParSOAP::TTipo::Doctype
                                             : TParSOAP::TTipo::Corpo;
        // For "falha" the key "texto" is the text of the fault itself, whereas for "bruto" it
        // names a file. The assignments that follow override this one when their keys apply.
        item.Corpo = (tipo == u"falha"_s ? r.value(u"texto"_s).toString() : corpo).toStdString();
        // "corpo": the Body's content as the file has it; "bruto": the whole answer.
        if (r.contains(u"corpo"_s))
            item.Corpo = lerTexto(Pasta.filePath(r.value(u"corpo"_s).toString())).toStdString();
        // Comes last so that it wins over the body built above and over a "corpo" key.
        if (tipo == u"bruto"_s) {
            item.Tipo = TParSOAP::TTipo::Bruto;
            item.Corpo = lerTexto(Pasta.filePath(r.value(u"texto"_s).toString())).toStdString();
        }
        item.AtrasoMs = r.value(u"ms"_s).toInt();
        respostas.push_back(item);
    }
    // Each route is given to the peer once, with its complete list, after the whole script has
    // been read.
    for (const auto& [rota, respostas] : porRota)
        par.roteiro(rota.first, rota.second, respostas);

    TExecucaoServico r;
    r.Par = par.endereco(QString());
    r.URL = par.endereco(caminho);
    // r.Documentos is filled by reference while the provider runs. The address is replaced just
    // for providers that have this setting; those with fixed addresses reach the peer through
    // "enderecos".
    ligarProvedor(Provedor, Entrada, Prestador, r.Documentos, u"\n"_s, [&](TNFEParametroConfig& c) {
        if (c.Contem(u"NFEWebServiceURL"_s))
            c.GetParametro(u"NFEWebServiceURL"_s).Valor = par.endereco(caminho);
    });
    // A failed operation may already have sent requests, so its message is kept and the checks
    // below still run. "retorno-servico" is the operation that ends in the last branch, as the
    // caller sends three names here.
    try {
        if (Operacao == u"exportar-servico"_s)
            Provedor.ExportarRPS();
        else if (Operacao == u"cancelar-servico"_s)
            Provedor.CancelarNF();
        else
            Provedor.ProcessarRetorno(TTipoProcessamentoRetorno::tprAutomatico);
    } catch (const Exception& e) {
        r.Erro = e.message();
    }
    // The requests as the city received them ("pedidos": path, SOAPAction, Content-Type, texts
    // each must hold or not, the document its parameter carries and the signatures in it).
    const std::vector<TParSOAP::TPedido> pedidos = par.pedidos();
    const QJsonArray esperados = roteiro.value(u"pedidos"_s).toArray();
    // The number of requests is checked when the script has the key, even with an empty array,
    // which states that nothing may be sent. Without the key the requests are not examined.
    if (roteiro.contains(u"pedidos"_s)) {
        EXPECT_EQ(pedidos.size(), size_t(esperados.size())) << "pedidos recebidos";
    }
    // Bounded by both lists because the count check above does not stop the function: with three
    // expected and two received, the first two are still compared.
    for (qsizetype i = 0; i < esperados.size() && size_t(i) < pedidos.size(); ++i) {
        const QJsonObject e = esperados[i].toObject();
        // Path and action are compared for each listed request, so leaving out "acao" states that
        // the SOAPAction must be empty. The checks after these two depend on their own keys.
        EXPECT_EQ(pedidos[size_t(i)].Caminho, e.value(u"caminho"_s).toString().toStdString()) << "pedido " << i;
        EXPECT_EQ(pedidos[size_t(i)].SOAPAction, e.value(u"acao"_s).toString().toStdString()) << "pedido " << i;
        if (e.contains(u"tipoConteudo"_s)) {
            EXPECT_EQ(pedidos[size_t(i)].TipoConteudo, e.value(u"tipoConteudo"_s).toString().toStdString()) << "pedido " << i;
        }
        if (e.contains(u"parametro"_s)) {
            // The text the parameter carries, unescaped: a document before any signature ("documento")
            // or signed ("assinaturas": how many, each verified against the company's authority).
            const TNFERespostaXML doc(QByteArray::fromStdString(pedidos[size_t(i)].Corpo));
            const QString texto =
                TNFERespostaXML::Texto(TNFERespostaXML::Localizar(doc.Raiz(), e.value(u"parametro"_s).toString().toUtf8().constData()));
            if (e.contains(u"documento"_s)) {
                EXPECT_EQ(texto.toStdString(), lerTexto(Pasta.filePath(e.value(u"documento"_s).toString())).toStdString()) << "pedido " << i;
            }
            // The default of -1 tells an absent key from a zero: 0 demands a document without
            // signatures, while an absent key demands nothing.
            const int assinaturas = e.value(u"assinaturas"_s).toInt(-1);
            if (assinaturas >= 0) {
                // The space after the name matters: it counts opening tags that have attributes
                // and leaves out SignatureValue and the closing tags.
                EXPECT_EQ(texto.count(u"<Signature "_s), assinaturas) << "pedido " << i;
                // Signatures are numbered from 1 in this check, here and in the other loops that
                // use it.
                for (int a = 1; a <= assinaturas; ++a)
                    EXPECT_TRUE(parsoap::AssinaturaConfere(texto, acEmpresa, a)) << "pedido " << i << " assinatura " << a;
            }
        }
        // These are literal texts that must not occur in the raw request, unlike "contem", whose
        // entries are names of files.
        for (const QJsonValue& c : e.value(u"semTexto"_s).toArray()) {
            EXPECT_EQ(pedidos[size_t(i)].Corpo.find(c.toString().toStdString()), std::string::npos)
                << "pedido " << i << " com " << c.toString().toStdString();
        }
        // "partes": {element: file}, the text of that element of the request byte for byte.
        const QJsonObject partes = e.value(u"partes"_s).toObject();
        // The key is the element and the value is the file. The file is read with lerBytes, so a
        // newline at its end counts as part of the expected text.
        for (auto it = partes.begin(); it != partes.end(); ++it) {
            EXPECT_EQ(textoParte(pedidos[size_t(i)].Corpo, it.key()).toStdString(), lerBytes(Pasta.filePath(it.value().toString())).toStdString())
                << "pedido " << i << " " << it.key().toStdString();
        }
        // "assinado": {"parte", "referencias"}: the document in that element holds exactly those
        // signatures, in order, each checked with xmlsec1 against the company's authority.
        if (const QJsonObject assinado = e.value(u"assinado"_s).toObject(); !assinado.isEmpty()) {
            // "elemento" instead of "parte": the document is that element of the request itself.
            const QString documento = assinado.contains(u"elemento"_s)
                                          ? elementoPedido(pedidos[size_t(i)].Corpo, assinado.value(u"elemento"_s).toString())
                                          : textoParte(pedidos[size_t(i)].Corpo, assinado.value(u"parte"_s).toString());
            QStringList esperadas;
            for (const QJsonValue& ref : assinado.value(u"referencias"_s).toArray())
                esperadas << ref.toString();
            EXPECT_EQ(referenciasAssinadas(documento).join(u" | "_s).toStdString(), esperadas.join(u" | "_s).toStdString()) << "pedido " << i;
            // The number of signatures to verify comes from the expected references. If the
            // document holds fewer, both the list comparison and the checks of the missing ones
            // fail.
            for (qsizetype k = 1; k <= esperadas.size(); ++k) {
                EXPECT_TRUE(parsoap::AssinaturaConfere(documento, acEmpresa, int(k))) << "pedido " << i << " assinatura " << k;
            }
        }
        // The file's bytes as they are, for a body sent in a charset other than UTF-8.
        for (const QJsonValue& c : e.value(u"contemBytes"_s).toArray()) {
            QFile f(Pasta.filePath(c.toString()));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << c.toString().toStdString();
            // Searched as raw bytes because decoding would damage them: in ISO-8859-1 an é is the
            // single byte E9, which is not valid UTF-8. Trimming keeps the file's closing newline
            // out of the search.
            const QByteArray trecho = f.readAll().trimmed();
            EXPECT_NE(pedidos[size_t(i)].Corpo.find(trecho.toStdString()), std::string::npos)
                << "pedido " << i << " sem " << c.toString().toStdString() << ":\n" << pedidos[size_t(i)].Corpo;
        }
        for (const QJsonValue& c : e.value(u"contem"_s).toArray()) {
            const std::string trecho = lerTexto(Pasta.filePath(c.toString())).toStdString();
            EXPECT_NE(pedidos[size_t(i)].Corpo.find(trecho), std::string::npos)
                << "pedido " << i << " sem " << c.toString().toStdString() << ":\n" << pedidos[size_t(i)].Corpo;
        }
    }
    // Puts back the process-wide values set at the start, since the next test in the same program
    // would otherwise inherit this case's response time, signer and authorities.
    TWebServiceUtils::DefinirTempoResposta(0);
    TNFEBaseAssinadorLote::DefinirFabricaPadrao({});
    TWebServiceUtils::DefinirAutoridades(QString());
    return r;
}

// Holds no state of its own; what a case needs is built in the test body, and GoogleTest creates a
// new fixture object for each case.
class CasosMunicipais : public ::testing::TestWithParam<TCasoMunicipal>
{
};

// Prepares the provider, company and notes, then follows the operation to one of four ends: an
// answer read into the notes, an answer file read back, a whole export to files, or documents from
// the provider or its writer. The first three return early. The last one compares the documents
// with esperado/, and all four finish with conferirResultado.
TEST_P(CasosMunicipais, Documentos)
{
    const TCasoMunicipal& caso = GetParam();
    const QDir pasta(caso.Pasta);
    const QJsonObject entrada = lerJson(pasta.filePath(u"entrada.json"_s));
    // "provider" in entrada.json takes precedence over the folder's name, so a folder can hold
    // cases that run with another entry of the catalogue.
    const auto p = provedoresCaso().find(entrada.value(u"provider"_s).toString(caso.Provedor));
    ASSERT_NE(p, provedoresCaso().end()) << "provedor desconhecido";

    const std::unique_ptr<TNFEBase> provedor = p->second.CriarProvedor();
    // A reference into the provider, so the settings written here are the ones the writer receives
    // below. When the provider runs its own operation, its loading event applies the same settings
    // again.
    TNFEParametroConfig& parametros = provedor->Parametros();
    const QJsonObject config = entrada.value(u"settings"_s).toObject();
    for (auto it = config.begin(); it != config.end(); ++it)
        parametros.GetParametro(it.key()).Valor = it.value().toVariant();
    // Marks further settings as compulsory for this case, in addition to what the provider
    // declares itself.
    for (const QJsonValue& r : entrada.value(u"required"_s).toArray())
        parametros.GetParametro(r.toString()).Requerido = true;

    TNFEPrestador prestador;
    const QJsonObject empresa = entrada.value(u"company"_s).toObject();
    // Fills the part the company shares with a taker; the three rates that follow are read
    // separately, as strings like the other amounts.
    lerPessoa(prestador, empresa);
    prestador.AliquotaISS = valor(empresa, u"AliquotaISS"_s);
    prestador.AliquotaPIS = valor(empresa, u"AliquotaPIS"_s);
    prestador.AliquotaCOFINS = valor(empresa, u"AliquotaCOFINS"_s);

    // Used by the answer readers and the writers. Operations run by the provider load notes of
    // their own, and their results are taken from NFs() instead.
    TListaNotasFiscais notas;
    for (const QJsonValue& n : entrada.value(u"notes"_s).toArray())
        lerNota(*notas.Add(), n.toObject());

    // A case without "operation" has an empty name here, matches none of the special branches and
    // ends in the writer's Gerar.
    const QString operacao = entrada.value(u"operation"_s).toString();
    const TEnderecosCaso enderecos(entrada.value(u"enderecos"_s).toObject());
    // "agora": the clock of the batches that carry their transmission time.
    TNFEInfiscGeradorLote::DefinirAgora(QDateTime::fromString(entrada.value(u"agora"_s).toString(), Qt::ISODate));
    // The guard puts the clock back on each way out of the test, including the early returns and a
    // failed ASSERT, which also returns.
    const auto relogio = qScopeGuard([] { TNFEInfiscGeradorLote::DefinirAgora(QDateTime()); });
    QString erro;
    std::optional<bool> continua;
    // resposta.xml is read before the operation is known; for the other operations the file may be
    // missing, and the empty text is not used.
    if (lerResposta(operacao, entrada, lerTexto(pasta.filePath(u"resposta.xml"_s)), notas, erro, continua)) {
        const QJsonObject resultado = lerJson(pasta.filePath(u"resultado.json"_s));
        // Without "erro" in resultado.json the reader must finish without a message, so an
        // unexpected stop shows up here.
        EXPECT_EQ(erro.toStdString(), resultado.value(u"erro"_s).toString().toStdString());
        if (resultado.contains(u"continua"_s)) {
            EXPECT_EQ(continua, std::optional(resultado.value(u"continua"_s).toBool()));
        }
        conferirResultado(resultado, notas);
        return;
    }
    if (operacao == u"retorno-arquivo"_s) {
        // The city's answer file, read back into the batch's notes.
        TNFEBarueriRetorno retorno(prestador);
        const QString arquivo = pasta.filePath(u"resposta.txt"_s);
        // The handler supplies the path when Processar asks for the file, so it must be set before
        // that call. It holds arquivo by reference, which is in scope for the whole block.
        retorno.OnSolicitarArquivoDeRetorno = [&arquivo] { return arquivo; };
        try {
            retorno.Processar(notas);
        } catch (const Exception& e) {
            erro = e.message();
        }
        const QJsonObject resultado = lerJson(pasta.filePath(u"resultado.json"_s));
        EXPECT_EQ(erro.toStdString(), resultado.value(u"erro"_s).toString().toStdString());
        conferirResultado(resultado, notas);
        return;
    }
    if (operacao == u"arquivo"_s) {
        // Expected files are named as the sender names them and hold its bytes: encoding, CR LF
        // between lines, no final line break.
        const QDir esperado(pasta.filePath(u"esperado"_s));
        const QStringList nomes = esperado.entryList(QDir::Files, QDir::Name);
        // Any value other than exactly "utf-8", including a missing key, selects USASCII.
        const TCodificacaoArquivo codificacao =
            entrada.value(u"codificacao"_s).toString() == u"utf-8"_s ? TCodificacaoArquivo::UTF8 : TCodificacaoArquivo::USASCII;
        const TExecucaoArquivo execucao = exportarArquivo(*provedor, entrada, prestador, codificacao);
        const QJsonObject resultado = lerJson(pasta.filePath(u"resultado.json"_s));
        EXPECT_EQ(execucao.Erro.toStdString(), resultado.value(u"erro"_s).toString().toStdString());
        QStringList escritos;
        for (const auto& [nome, dados] : execucao.Arquivos)
            escritos << nome;
        // Compares the complete sets of names, so a file too many, a missing one and a wrong name
        // are each reported.
        EXPECT_EQ(escritos.join(u" | "_s).toStdString(), nomes.join(u" | "_s).toStdString());
        // Must stop the test, because the loop uses one index for both lists. Expected files are
        // taken by name and batches in the order they were generated, so the names have to sort in
        // that order: "lote10" comes before "lote2", while "lote02" keeps its place.
        ASSERT_EQ(execucao.Documentos.size(), nomes.size()) << "documentos esperados x lotes";
        QTemporaryDir obtidos;
        // The folder has to outlive the test when something differs, so that the obtained files
        // can be examined; it is removed by hand when everything matched.
        obtidos.setAutoRemove(false);
        bool igual = true;
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            const QByteArray previsto = lerBytes(esperado.filePath(nomes[i]));
            const auto escrito = execucao.Arquivos.find(nomes[i]);
            const QByteArray noArquivo = escrito == execucao.Arquivos.end() ? QByteArray() : escrito->second;
            // "assinado": {"referencias"}: the file is the document signed, each signature checked
            // with xmlsec1 against the company's authority; the document is compared before it.
            const QJsonObject assinado = entrada.value(u"assinado"_s).toObject();
            // For an unsigned case the batch and the written file must both equal the expected
            // bytes. For a signed one just the batch is compared here, since the file also
            // contains the signatures, which are checked below.
            if (execucao.Documentos[i] != previsto || (assinado.isEmpty() && noArquivo != previsto)) {
                igual = false;
                gravarObtido(obtidos, nomes[i], execucao.Documentos[i]);
            }
            EXPECT_EQ(execucao.Documentos[i].toStdString(), previsto.toStdString()) << nomes[i].toStdString();
            if (assinado.isEmpty()) {
                EXPECT_EQ(noArquivo.toStdString(), previsto.toStdString()) << "gravado: " << nomes[i].toStdString();
                continue;
            }
            if (noArquivo.isEmpty())
                continue; // not written under that name: reported above
            QString texto = QString::fromUtf8(noArquivo);
            // Drops a leading byte order mark, so the text given to the signature checks begins
            // with the document.
            if (texto.startsWith(QChar(0xFEFF)))
                texto.remove(0, 1);
            QStringList esperadas;
            for (const QJsonValue& ref : assinado.value(u"referencias"_s).toArray())
                esperadas << ref.toString();
            EXPECT_EQ(referenciasAssinadas(texto).join(u" | "_s).toStdString(), esperadas.join(u" | "_s).toStdString()) << nomes[i].toStdString();
            for (qsizetype k = 1; k <= esperadas.size(); ++k) {
                EXPECT_TRUE(parsoap::AssinaturaConfere(texto, acEmpresaCasos(), int(k))) << nomes[i].toStdString() << " assinatura " << k;
            }
        }
        if (igual)
            obtidos.remove();
        else
            ADD_FAILURE() << "obtido em " << obtidos.path().toStdString();
        // NFs() returns a pointer that is dereferenced on the next line, so a null one must end
        // the test here.
        ASSERT_NE(provedor->NFs(), nullptr);
        conferirResultado(resultado, *provedor->NFs());
        return;
    }
    QStringList gerados;
    // Points to the notes the operation changed: the test's own list for a writer, replaced by the
    // provider's list when the provider runs the operation itself.
    const TListaNotasFiscais* resultantes = &notas;
    if (operacao == u"exportar-servico"_s || operacao == u"retorno-servico"_s || operacao == u"cancelar-servico"_s) {
        const TExecucaoServico execucao = executarNoServico(*provedor, operacao, pasta, entrada, prestador);
        gerados = execucao.Documentos;
        erro = execucao.Erro;
        resultantes = provedor->NFs();
        QString previsto = lerJson(pasta.filePath(u"resultado.json"_s)).value(u"erro"_s).toString();
        // The peer's address is known once it is running, so the expected message has placeholders
        // that are filled in here, after the run.
        previsto.replace(u"{par}"_s, execucao.Par).replace(u"{URL}"_s, execucao.URL);
        EXPECT_EQ(erro.toStdString(), previsto.toStdString());
    } else {
        // The kind of the batches is fixed when the list is made and has to agree with the method
        // called below.
        TNFELotes lotes(operacao == u"cancelamento"_s ? TTipoLote::tlCancelamento : TTipoLote::tlEmissao);
        // Fails with std::bad_function_call for a provider registered without a writer, so such a
        // provider needs one of the operations handled above. The writer is given references to
        // the settings and the company, both declared earlier in this test and therefore destroyed
        // after it.
        auto gerador = p->second.CriarGerador(parametros, prestador, entrada);
        if (operacao == u"cancelamento"_s)
            gerador->GerarCancelamento(notas, lotes);
        else
            gerador->Gerar(notas, lotes);
        for (int i = 0; i < lotes.Count(); ++i)
            gerados << textoLote(lotes.ObterLote(i), u"\n"_s);
    }

    const QDir esperado(pasta.filePath(u"esperado"_s));
    const QStringList documentos = esperado.entryList(QDir::Files, QDir::Name);
    // Ends the test before the loop indexes both lists together. Here too the files in order of
    // name are paired with the batches in order of generation.
    ASSERT_EQ(documentos.size(), gerados.size()) << "documentos esperados x lotes";
    // The folder is the one the case lies in, even when "provider" selects another entry of the
    // catalogue. The path is not used unless the case has "schema".
    const QString esquema = QDir(PastaDadosTeste()).filePath(caso.Provedor + u"/esquemas/"_s + entrada.value(u"schema"_s).toString());
    QTemporaryDir obtidos;
    obtidos.setAutoRemove(false);
    bool igual = true;
    for (qsizetype i = 0; i < gerados.size(); ++i) {
        const QString& texto = gerados[i];
        const QString previsto = lerTexto(esperado.filePath(documentos[i]));
        if (texto != previsto) {
            igual = false;
            QFile f(QDir(obtidos.path()).filePath(documentos[i]));
            // The added newline makes the file ready to be copied over the expected one, as
            // lerTexto removes it when reading.
            if (f.open(QIODevice::WriteOnly))
                f.write(texto.toUtf8() + '\n');
        }
        EXPECT_EQ(texto.toStdString(), previsto.toStdString()) << documentos[i].toStdString();
        if (entrada.contains(u"schema"_s)) {
            // Validates the expected file rather than the generated text, so a wrong sample is
            // caught by itself; when the two are equal the generated text is covered as well. An
            // empty message means that the document is valid.
            EXPECT_EQ(ValidarEsquema(esquema, previsto).toStdString(), "") << documentos[i].toStdString();
        }
    }
    if (igual)
        obtidos.remove();
    else
        ADD_FAILURE() << "obtido em " << obtidos.path().toStdString();
    // For a service operation this pointer came from NFs(), so it is checked before being
    // dereferenced.
    ASSERT_NE(resultantes, nullptr);
    conferirResultado(lerJson(pasta.filePath(u"resultado.json"_s)), *resultantes);
}

INSTANTIATE_TEST_SUITE_P(Pastas, CasosMunicipais, ::testing::ValuesIn(casosMunicipais()),
                         [](const ::testing::TestParamInfo<TCasoMunicipal>& i) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so a case "rps-simples" of betha becomes betha_rps_simples. Names
                             // must also be unique, so folders "a-b" and "a_b" of one provider
                             // would collide.
                             QString n = i.param.Provedor + u'_' + i.param.Nome;
                             n.replace(u'-', u'_');
                             return n.toStdString();
                         });

} // namespace
