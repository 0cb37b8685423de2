/*
 * Compares an engine that turns invoices into the batch files of various cities with hand-written
 * writers of the same content, and checks the results as well as the times. A single static
 * scenario of 1 000 notes feeds both sides. Each benchmark hands its two sides to medirEmPares,
 * which fills a pair of global sample lists, while the last output of each side stays in other
 * globals. After the runs main checks the signatures of the ABRASF, Infisc and DSF batches,
 * compares the remaining files byte by byte and reports the ratios. The signing key and the
 * address file must be ready before the first benchmark, so main prepares them first.
 */
#include "nfse/BenchAssinaturaXml.h"
#include "BenchRatios.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/providers/Abrasf201.h"
#include "nfse/providers/Abrasf202.h"
#include "nfse/providers/Barueri.h"
#include "nfse/providers/Generativa.h"
#include "nfse/providers/Betha.h"
#include "nfse/providers/Thema.h"
#include "nfse/providers/Variantes.h"
#include "nfse/providers/GovDigital.h"
#include "nfse/providers/IssWeb.h"
#include "nfse/providers/CaboFrio.h"
#include "nfse/providers/DSF.h"
#include "nfse/providers/Infisc.h"
#include "nfse/providers/Conam.h"
#include "nfse/providers/GeisWeb.h"
#include "nfse/providers/Londrina.h"
#include "data/StringUtils.h"
#include "nfse/NFSeEnderecos.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <cstdio>

#include <libxml/xmlwriter.h>
#include <xmlsec/xmltree.h>
#include <openssl/sha.h>

using namespace Qt::StringLiterals;

// One batch of 1 000 RPS written and signed per ABRASF layout (2.02, 2.01, 1.00, the Betha
// 1.00 batch whose RPS are signed one by one as documents, the Thema 1.00 batch with "id"
// attributes, the operation nature and the CNAE, and the GovDigital 2.01 synchronous batch signed
// per declaration and then as a whole, the IssWeb 2.01 synchronous batch whose RPS are signed
// one by one as documents through their declarations, then the batch, and the Infisc batch of
// access-keyed NFS-e signed as a whole, and the Cabo Frio 2.01 batch with the credentials, unsigned as the
// city takes it, the DSF batch with the SHA-1 digest of every RPS and the Lote signed, and Natal's 1.00 file) by the engine's writer and signer, against a hand-written libxml2 text writer of the same elements signed by a
// libxmlsec loop with the same key, both in the same run. The loop signs each element found by
// its Id in a small document of its own, as a careful hand signer does (xmlsec canonicalises the
// whole document for each such reference); the signatures of both sides are checked afterwards.
// The two sides of every case take turns within each iteration, so that a burst of load on the
// machine meets both; the cases of some milliseconds give many samples.
namespace {

// Number of notes in the scenario, and also the batch limit given to the engine. With both equal
// the notes fit one batch, which is why the code below reads just ObterLote(0).
constexpr int kRps = 1000;
constexpr double kMaximo = 2.0;

// The values serve as indexes into the sample and output arrays and into the table of names in
// main, and as the argument of BM_Lote. A new layout needs its name at the same position and
// kLayouts raised by one; Natal, the last, is 10, so there are 11.
enum class TLayout { v202, v201, v100, Betha, Thema, GovDigital, IssWeb, Infisc, CaboFrio, DSF, Natal };
constexpr int kLayouts = 11;
// Used twice: main writes it into the address file for the engine, and loteManual writes it as the
// namespace of the root. Both must see the same text.
constexpr const char* kNamespaceBetha = "urn:betha-bench";

// Gives the 2.02 provider the XML file export as its export class; provedor() creates this type
// for v202.
class TProvedor202Bench : public TNFEAbrasf202
{
protected:
    TClasseExportacao ClasseExportacao() const override { return TClasseExportacao::De<TNFEExportacaoArquivoXML>(); }
};

std::unique_ptr<TNFEBase> provedor(TLayout Layout)
{
    // v100 leaves the switch and gets the plain ABRASF provider below it, which is also the answer
    // for a value outside the enumeration.
    switch (Layout) {
    case TLayout::v202: return CriarNFE<TProvedor202Bench>();
    case TLayout::v201: return CriarNFE<TNFEBaseAbrasf201>();
    case TLayout::v100: break;
    case TLayout::Betha: return CriarNFE<TNFEBetha>();
    case TLayout::Thema: return CriarNFE<TNFEThema>();
    case TLayout::GovDigital: return CriarNFE<TNFEGovDigital>();
    case TLayout::IssWeb: return CriarNFE<TNFEIssWeb>();
    case TLayout::Infisc: return CriarNFE<TNFEInfisc>();
    case TLayout::CaboFrio: return CriarNFE<TNFECaboFrio>();
    case TLayout::DSF: return CriarNFE<TNFEDSFWeb>();
    case TLayout::Natal: return CriarNFE<TNFENatalExportacao>();
    }
    return CriarNFE<TNFEBaseAbrasf>();
}

// The notes differ in their number alone. Each is worth 1 000.00 at a rate of 5, which makes a tax
// of 50.00 per note and 1 000 000.00 for the whole batch. The hand-written sides have several of
// these results as literals, so a change here has to be carried over to them.
struct TCenario
{
    TNFEPrestador Prestador;
    TListaNotasFiscais Notas;
    TCenario()
    {
        Prestador.setRazaoSocial(u"Agência Central Viagens"_s);
        Prestador.setCPF_CNPJ(u"11222333000181"_s);
        Prestador.setInscricaoMunicipal(u"1234567"_s);
        Prestador.setCodigo_IBGE(u"3550308"_s);
        // Two codes for the same city: the hand-written ABRASF batches carry the IBGE code, the
        // DSF one the SIAFI code. The takers below have both for the same reason.
        Prestador.setCodigo_SIAFI(u"7107"_s);
        Prestador.setCidade(u"São Paulo"_s);
        Prestador.AliquotaISS = Currency::fromUnits(5);
        for (int i = 1; i <= kRps; ++i) {
            TNFENotaFiscal& nf = *Notas.Add();
            nf.NumeroNF = i;
            nf.SerieNF = u"A"_s;
            // Midnight. The layouts that show a time expect 09:00:00, which the hand-written
            // batches have as a literal and the GeisWeb lines get by adding nine hours.
            nf.DataEmissao = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
            nf.ValorTotal = Currency::fromUnits(1000);
            TNFETomador& t = nf.Tomador();
            t.setRazaoSocial(u"Hotel Praia Azul S.A."_s);
            t.setCPF_CNPJ(u"11444777000161"_s);
            t.setEndereco(u"Avenida Atlântica"_s);
            t.setEnderecoNro(u"200"_s);
            t.setBairro(u"Copacabana"_s);
            t.setCodigo_IBGE(u"3304557"_s);
            t.setCodigo_SIAFI(u"6001"_s);
            t.setCidade(u"Rio de Janeiro"_s);
            t.UF = u"RJ"_s;
            t.Codigo_SISBACEN = u"1058"_s;
            t.setCEP(u"22010000"_s);
            TNFENotaFiscalItem& item = nf.AdicionarItem();
            item.setDescricao(u"Pacote Nordeste"_s);
            item.Valor = Currency::fromUnits(1000);
        }
    }
};

TCenario& cenario()
{
    // Built on first use and then shared, so both sides read the very same notes and building them
    // is not repeated in each iteration.
    static TCenario c;
    return c;
}

// One run of the engine's generator over the scenario's notes; Usar takes the first batch.
template <class Gerador, class F>
void gerarLote(TNFEParametroConfig& Parametros, F&& Usar)
{
    // The batches live only as long as this call, so Usar must copy what it wants to keep from the
    // batch it is handed.
    TNFELotes lotes(TTipoLote::tlEmissao);
    Gerador gerador(Parametros, cenario().Prestador);
    gerador.Gerar(cenario().Notas, lotes);
    Usar(lotes.ObterLote(0));
}

// One list per side and layout, indexed by the TLayout value; filled by BM_Lote and read by main.
TAmostras g_motor[kLayouts], g_manual[kLayouts];
// The last batch each side signed, checked after the run.
QStringList g_saidaMotor[kLayouts];
QByteArray g_saidaManual[kLayouts];

// The city's sequence answered in place of the service: the numbers the notes already carry.
class TGeradorDSFBench : public TNFEDSFWebGeradorLote
{
public:
    using TNFEDSFWebGeradorLote::TNFEDSFWebGeradorLote;

protected:
    QString ConsultarUltimoNumeroLote(const QString&) override
    {
        // A last number of 0 fits notes that are numbered from 1.
        return u"<r><Cabecalho><NroUltimoRps>0</NroUltimoRps></Cabecalho></r>"_s;
    }
};

// The engine's side of one layout: the city's catalogue set up once, then one batch written and
// signed per call.
class TMotorLayout
{
public:
    // Setting up the provider and its parameters happens here, outside the timed calls. The values
    // set in this constructor reappear as literals in the hand-written writers, so they have to be
    // changed in both places.
    explicit TMotorLayout(TLayout Layout) : layout(Layout), p(provedor(Layout))
    {
        TNFEParametroConfig& c = p->Parametros();
        // The DSF catalogue has neither CNAE nor municipal activity.
        for (const auto& [chave, valor] : {std::pair{u"NFECodigoServico"_s, u"09.02"_s}, std::pair{u"NFECodigoCNAE"_s, u"7911200"_s},
                                           std::pair{u"NFECodigoAtividade"_s, u"7911200"_s}})
            if (c.Contem(chave))
                c.GetParametro(chave).Valor = valor;
        // The next line sets the limit for all layouts, so a catalogue that has no such parameter
        // gets one first.
        if (!c.Contem(u"NFELimitePorLote"_s))
            c.CriarLimitePorLote();
        c.GetParametro(u"NFELimitePorLote"_s).Valor = kRps;
        if (layout == TLayout::Thema)
            c.GetParametro(u"NFENaturezaOperacao"_s).Valor = u"50"_s;
        // Replaces the 09.02 set in the loop above, since the Infisc batch writes the service code
        // without the point, 0902.
        if (layout == TLayout::Infisc)
            c.GetParametro(u"NFECodigoServico"_s).Valor = u"0902"_s;
        // These match the activity code and the tax letter T that loteDSFManual writes, both as
        // elements and inside the text it digests.
        if (layout == TLayout::DSF) {
            c.GetParametro(u"NFEGeralCodigoFederal"_s).Valor = u"791120000"_s;
            c.GetParametro(u"NFETributacao"_s).Valor = u"T"_s;
            c.GetParametro(u"NFESimplesNacional"_s).Valor = false;
        }
        // The Cabo Frio batch carries credentials inside the provider element; loteManual writes
        // the same two values.
        if (layout == TLayout::CaboFrio) {
            c.GetParametro(u"NFESenha"_s).Valor = u"senha1"_s;
            c.GetParametro(u"NFEFraseSecreta"_s).Valor = u"frase-secreta"_s;
        }
    }

    // Generator and signer are created on each call, so their construction counts in the engine's
    // time, along with writing and signing.
    QStringList operator()()
    {
        TNFEParametroConfig& c = p->Parametros();
        // Every batch is number 1, as the hand-written one.
        c.GetParametro(u"NFENumeroUltimoLote"_s).Valor = 0;
        // The signers take a factory instead of a finished signer. Each call of it makes a new
        // TNFEAssinadorXML, which in turn gets the certificate through a function of its own.
        const TNFEBaseAssinadorLote::TFabricaAssinador fabrica = [] {
            return std::make_unique<TNFEAssinadorXML>([] { return TCertificadoAssinatura{chave().pkcs12, u"bench"_s}; });
        };
        TNFELotes lotes(TTipoLote::tlEmissao);
        std::unique_ptr<TNFEBaseGeradorLote> gerador;
        std::unique_ptr<TNFEBaseAssinadorLote> assinador;
        // Pairs a generator with the signer of its layout. Natal and Thema have their own
        // generators but share the ABRASF 1.00 signer, and v100 reaches the last branch.
        if (layout == TLayout::v202) {
            gerador = std::make_unique<TNFEAbrasfGeradorLote202>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEAbrasfAssinadorLote202>(fabrica);
        } else if (layout == TLayout::v201) {
            gerador = std::make_unique<TNFEAbrasfGeradorLote201>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEAbrasfAssinadorLote201>(fabrica);
        } else if (layout == TLayout::GovDigital) {
            gerador = std::make_unique<TNFEGovDigitalGeradorLote>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEGobDigitalAssinadorLote>(fabrica);
        } else if (layout == TLayout::IssWeb) {
            gerador = std::make_unique<TNFEIssWebGeradorLote>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEIssWebAssinadorLote>(fabrica);
        } else if (layout == TLayout::Infisc) {
            gerador = std::make_unique<TNFEInfiscGeradorLote>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEInfiscAssinadorLote>(fabrica);
        } else if (layout == TLayout::DSF) {
            gerador = std::make_unique<TGeradorDSFBench>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEDSFWebAssinadorLote>(fabrica);
        } else if (layout == TLayout::CaboFrio) {
            gerador = std::make_unique<TNFECaboFrioGeradorLote>(c, cenario().Prestador);
            // The base class stands in as signer for the one layout that goes out unsigned; main
            // expects no signature in this batch.
            assinador = std::make_unique<TNFEBaseAssinadorLote>(fabrica);
        } else if (layout == TLayout::Betha) {
            gerador = std::make_unique<TNFEBethaGeradorLote>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEBethaAssinadorLote>(fabrica);
        } else if (layout == TLayout::Natal) {
            gerador = std::make_unique<TNFENatalGeradorLote>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEAbrasfAssinadorLote>(fabrica);
        } else if (layout == TLayout::Thema) {
            gerador = std::make_unique<TNFEThemaGeradorLote>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEAbrasfAssinadorLote>(fabrica);
        } else {
            gerador = std::make_unique<TNFEABrasfGeradorLote>(c, cenario().Prestador);
            assinador = std::make_unique<TNFEAbrasfAssinadorLote>(fabrica);
        }
        gerador->Gerar(cenario().Notas, lotes);
        assinador->Assinar(lotes);
        // The limit equals the number of notes, so the first batch holds them all.
        return lotes.ObterLote(0).Lote();
    }

private:
    TLayout layout;
    std::unique_ptr<TNFEBase> p;
};


// The same elements written straight with libxml2's text writer.
class TEscritor
{
public:
    TEscritor() : buf(xmlBufferCreate()), w(xmlNewTextWriterMemory(buf, 0)) { xmlTextWriterSetIndent(w, 1); }
    // texto() sets w to null after freeing the writer, and the test keeps it from being freed
    // twice. The buffer is released here in either case.
    ~TEscritor()
    {
        if (w)
            xmlFreeTextWriter(w);
        xmlBufferFree(buf);
    }
    void abrir(const char* n) { xmlTextWriterStartElement(w, BAD_CAST n); }
    void atributo(const char* n, const QByteArray& v) { xmlTextWriterWriteAttribute(w, BAD_CAST n, BAD_CAST v.constData()); }
    void fechar() { xmlTextWriterEndElement(w); }
    void valor(const char* n, const QByteArray& v) { xmlTextWriterWriteElement(w, BAD_CAST n, BAD_CAST v.constData()); }
    // Ends the writing: it closes what is still open, frees the writer so that pending text
    // reaches the buffer, and copies the buffer out. It has to be the last call on the object,
    // because no writer is left afterwards.
    QByteArray texto()
    {
        xmlTextWriterEndDocument(w);
        xmlFreeTextWriter(w);
        w = nullptr;
        return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    }
    // Must stay declared before w: members are initialised in this order, and the writer is
    // created on the buffer.
    xmlBufferPtr buf;
    xmlTextWriterPtr w;
};

// A free text as the cities take it: accents dropped, 7-bit ASCII.
QByteArray texto(const QString& Valor)
{
    QByteArray r;
    // Form D splits an accented letter into its base and a combining mark. The mark lies above
    // 0x7F and is dropped, so Agência becomes Agencia. A character without an ASCII base
    // disappears altogether, which shortens the text.
    for (QChar c : Valor.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 0x80)
            r.append(char(c.unicode()));
    return r;
}

// Writes nine of the eleven layouts, those built on ABRASF; Infisc and DSF have writers of their
// own. The flags at the top choose names, order and formats, and the rest runs straight from the
// root to the last RPS. The result is unsigned.
QByteArray loteManual(TLayout Layout)
{
    // The flags include one another: IssWeb counts as GovDigital, and those two, Cabo Frio, 2.02
    // and 2.01 all count as v2. A branch that must treat IssWeb apart therefore has to test iss
    // before gov.
    const bool iss = Layout == TLayout::IssWeb;
    const bool gov = Layout == TLayout::GovDigital || iss;
    const bool cabo = Layout == TLayout::CaboFrio;
    const bool v2 = Layout == TLayout::v202 || Layout == TLayout::v201 || gov || cabo;
    const bool betha = Layout == TLayout::Betha;
    const bool thema = Layout == TLayout::Thema;
    // Natal: ABRASF 1.00 without "versao", its own identifiers, no municipal tax code.
    const bool natal = Layout == TLayout::Natal;
    const char* id = thema ? "id" : "Id";
    // Dates without time: 2.02, GovDigital and IssWeb.
    const bool data = Layout == TLayout::v202 || gov || cabo;
    TEscritor e;
    // Betha and IssWeb start directly with the root element, without an XML declaration.
    if (!betha && !iss)
        xmlTextWriterStartDocument(e.w, "1.0", "UTF-8", nullptr);
    // Only the root of the Betha batch carries the prefix; the elements inside are written without
    // one.
    if (betha) {
        e.abrir("e:EnviarLoteRpsEnvio");
        e.atributo("xmlns:e", kNamespaceBetha);
    } else {
        e.abrir(Layout == TLayout::v202 || gov ? "EnviarLoteRpsSincronoEnvio" : "EnviarLoteRpsEnvio");
        e.atributo("xmlns", v2 ? "http://www.abrasf.org.br/nfse.xsd" : "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
        if (Layout == TLayout::v202) {
            e.atributo("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
            e.atributo("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
        }
    }
    e.abrir("LoteRps");
    // The signing step finds the batch by this identifier. For 2.02 it is the word Lote followed
    // by the CNPJ and the municipal registration; the other layouts use fixed texts.
    e.atributo(id, Layout == TLayout::v202 ? "Lote112223330001811234567" : betha ? "Lote_1" : iss ? "lote1" : cabo ? "1" : natal ? "lote" : "Lote");
    if (!betha && !thema && !natal)
        e.atributo("versao", Layout == TLayout::v202 ? "2.02" : Layout == TLayout::v201 || iss || cabo ? "2.01" : "1.00");
    e.valor("NumeroLote", "1");
    e.valor("Cnpj", "11222333000181");
    e.valor("InscricaoMunicipal", "1234567");
    e.valor("QuantidadeRps", QByteArray::number(kRps));
    e.abrir("ListaRps");
    for (const TNFENotaFiscal* nf : cenario().Notas) {
        const QByteArray n = QByteArray::number(nf->NumeroNF);
        e.abrir("Rps");
        // The RPS opens in four ways. 2.02 and IssWeb repeat the namespace and identify the
        // declaration, GovDigital identifies the declaration alone, 2.01 and Cabo Frio identify
        // the inner Rps, and the 1.00 family has no declaration but an InfRps. Note 7 becomes
        // Rps7A1 in 2.02, rps7A in IssWeb, rps_7A1 in Natal and Rps_7A1 in the others, except Cabo
        // Frio and 2.01 where that same text sits on the inner element.
        if (Layout == TLayout::v202 || iss) {
            e.atributo("xmlns", "http://www.abrasf.org.br/nfse.xsd");
            e.abrir("InfDeclaracaoPrestacaoServico");
            e.atributo("Id", iss ? QByteArray("rps" + n + "A") : QByteArray("Rps" + n + "A1"));
            e.abrir("Rps");
        } else if (gov) {
            e.abrir("InfDeclaracaoPrestacaoServico");
            e.atributo("Id", "Rps_" + n + "A1");
            e.abrir("Rps");
        } else if (v2) {
            e.abrir("InfDeclaracaoPrestacaoServico");
            e.abrir("Rps");
            e.atributo("Id", "Rps_" + n + "A1");
        } else {
            e.abrir("InfRps");
            e.atributo(id, (natal ? "rps_" : "Rps_") + n + "A1");
        }
        e.abrir("IdentificacaoRps");
        e.valor("Numero", n);
        e.valor("Serie", "A");
        e.valor("Tipo", "1");
        e.fechar();
        // The flag is also set for Cabo Frio. The layouts that keep the time are 2.01, 1.00,
        // Betha, Thema and Natal.
        e.valor("DataEmissao", data ? "2024-05-01" : "2024-05-01T09:00:00");
        if (!v2) {
            e.valor("NaturezaOperacao", thema ? "50" : "1");
            e.valor("OptanteSimplesNacional", "2");
            e.valor("IncentivadorCultural", "2");
        }
        e.valor("Status", "1");
        // In v2 the inner Rps holds just the identification, the date and the status, and ends
        // here. The rest belongs to the declaration. In the 1.00 family there is no inner element
        // to close.
        if (v2) {
            e.fechar();
            e.valor("Competencia", data ? "2024-05-01" : "2024-05-01T09:00:00");
        }
        e.abrir("Servico");
        e.abrir("Valores");
        e.valor("ValorServicos", "1000.00");
        if (!v2)
            e.valor("IssRetido", "2");
        e.valor("ValorIss", "50.00");
        if (!v2)
            e.valor("BaseCalculo", "1000.00");
        // One rate of 5 percent in three notations: 5.00 for 2.02 and IssWeb, 5.0000 for the other
        // v2 layouts, and the fraction 0.0500 for the 1.00 family.
        e.valor("Aliquota", Layout == TLayout::v202 || iss ? "5.00" : v2 ? "5.0000" : "0.0500");
        if (!v2)
            e.valor("ValorLiquidoNfse", "1000.00");
        e.fechar();
        // In v2 this element follows Valores, while the 1.00 family has it inside, written above.
        // Its place decides whether the two sides hold the same structure.
        if (v2)
            e.valor("IssRetido", "2");
        e.valor("ItemListaServico", "09.02");
        if (Layout == TLayout::v202 || thema || cabo)
            e.valor("CodigoCnae", "7911200");
        if (!natal)
            e.valor("CodigoTributacaoMunicipio", "7911200");
        e.valor("Discriminacao", texto(nf->Items().front()->Descricao() + u": R$ 1.000,00"_s));
        e.valor("CodigoMunicipio", "3550308");
        if (v2) {
            e.valor("CodigoPais", "1058");
            e.valor("ExigibilidadeISS", "1");
            e.valor("MunicipioIncidencia", "3550308");
        }
        e.fechar();
        e.abrir("Prestador");
        e.valor("Cnpj", "11222333000181");
        e.valor("InscricaoMunicipal", "1234567");
        if (cabo) {
            e.valor("Senha", "senha1");
            e.valor("FraseSecreta", "frase-secreta");
        }
        e.fechar();
        e.abrir("Tomador");
        e.abrir("IdentificacaoTomador");
        e.valor("Cnpj", nf->Tomador().CPF_CNPJ().toUtf8());
        e.fechar();
        e.valor("RazaoSocial", texto(nf->Tomador().RazaoSocial()));
        e.abrir("Endereco");
        e.valor("Endereco", texto(nf->Tomador().Endereco()));
        e.valor("Numero", "200");
        e.valor("Bairro", texto(nf->Tomador().Bairro()));
        e.valor("CodigoMunicipio", "3304557");
        e.valor("Uf", "RJ");
        if (v2 && !iss)
            e.valor("CodigoPais", "1058");
        e.valor("Cep", "22010000");
        e.fechar();
        e.fechar();
        if (v2) {
            e.valor("OptanteSimplesNacional", "2");
            e.valor("IncentivoFiscal", "2");
        }
        if (cabo)
            e.valor("Producao", "1");
        // Closes the declaration or InfRps, and the next line closes the outer Rps.
        e.fechar();
        e.fechar();
    }
    e.fechar();
    e.fechar();
    e.fechar();
    return e.texto();
}

// The Infisc batch: the access key per RPS, the parties, one item with its ISS, the totals.
QByteArray loteInfiscManual()
{
    const TNFEPrestador& p = cenario().Prestador;
    const QByteArray cnpj = p.CPF_CNPJ().toLatin1();
    const QByteArray ibge = p.Codigo_IBGE().toLatin1();
    // The batch number in nine positions, 000000001, used on its own and again as the end of each
    // access key.
    const QByteArray lote = QByteArray::number(1).rightJustified(9, '0');
    TEscritor e;
    e.abrir("envioLote");
    e.atributo("versao", "1.0");
    e.valor("CNPJ", cnpj);
    // The current time makes the bytes differ from run to run, so this batch cannot be compared
    // with the engine's text; main checks its signature instead.
    e.valor("dhTrans", QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s).toLatin1());
    for (const TNFENotaFiscal* nf : cenario().Notas) {
        const TNFETomador& t = nf->Tomador();
        const QByteArray serie = nf->SerieNF.toLatin1();
        const QByteArray numero = QByteArray::number(nf->NumeroNF);
        const QByteArray valor = nf->ValorTotal.toString(2).toLatin1();
        // The rate is a percentage: 5 * 1000 / 100 gives 50.00.
        const QByteArray iss = (p.AliquotaISS * nf->ValorTotal / 100).toString(2).toLatin1();
        e.abrir("NFS-e");
        e.abrir("infNFSe");
        e.atributo("versao", "1.1");
        e.abrir("Id");
        e.valor("cNFS-e", lote);
        e.valor("mod", "98");
        e.valor("serie", serie);
        e.valor("nNFS-e", numero);
        e.valor("dEmi", nf->DataEmissao.toString(u"yyyy-MM-dd"_s).toLatin1());
        e.valor("hEmi", nf->DataEmissao.toString(u"hh:mm"_s).toLatin1());
        e.valor("tpNF", "1");
        // The key has 39 positions: 43, the 14 digits of the CNPJ, 98, the series filled with
        // zeros behind it to three, the number in nine and the batch in nine. For note 7 of series
        // A the last three parts are A00, 000000007 and 000000001.
        e.valor("refNF", "43" + cnpj + "98" + serie.leftJustified(3, '0') + numero.rightJustified(9, '0') + lote);
        e.valor("tpImp", "1");
        e.valor("tpEmis", "N");
        e.valor("ambienteEmi", "1");
        e.valor("formaEmi", "2");
        e.valor("empreitadaGlobal", "2");
        e.fechar();
        e.abrir("prest");
        e.valor("CNPJ", cnpj);
        e.valor("xNome", texto(p.RazaoSocial()));
        e.valor("IM", p.InscricaoMunicipal().toLatin1());
        // Data the scenario does not supply is written as an empty element, not left out.
        e.valor("xEmail", "");
        e.abrir("end");
        for (const char* n : {"xLgr", "nro", "xBairro"})
            e.valor(n, "");
        e.valor("cMun", ibge);
        for (const char* n : {"xMun", "UF", "CEP"})
            e.valor(n, "");
        e.valor("cPais", "1058");
        e.valor("xPais", "Brasil");
        e.fechar();
        e.valor("fone", "");
        e.valor("IE", "");
        e.valor("regimeTrib", "3");
        e.fechar();
        e.abrir("TomS");
        e.valor("CNPJ", t.CPF_CNPJ().toLatin1());
        e.valor("xNome", texto(t.RazaoSocial()));
        e.abrir("ender");
        e.valor("xLgr", texto(t.Endereco()));
        e.valor("nro", t.EnderecoNro().toLatin1());
        e.valor("xBairro", texto(t.Bairro()));
        e.valor("cMun", t.Codigo_IBGE().toLatin1());
        e.valor("xMun", "");
        e.valor("UF", t.UF.toLatin1());
        e.valor("CEP", t.CEP().toLatin1());
        e.valor("cPais", t.Codigo_SISBACEN.toLatin1());
        e.valor("xPais", "");
        e.fechar();
        e.fechar();
        // nItem is fixed at 1 and vISS takes the tax of the whole note. Both hold because the
        // scenario gives each note a single item; a second one would need its own number and tax.
        for (const auto& item : nf->Items()) {
            const QByteArray v = item->Valor.toString(2).toLatin1();
            e.abrir("det");
            e.valor("nItem", "1");
            e.abrir("serv");
            e.valor("cServ", "7911200");
            e.valor("cLCServ", "0902");
            e.valor("xServ", texto(item->Descricao()));
            e.valor("localTributacao", ibge);
            e.valor("localVerifResServ", "1");
            e.valor("uTrib", "UN");
            e.valor("qTrib", "1");
            e.valor("vUnit", v);
            e.valor("vServ", v);
            e.valor("vBCISS", v);
            e.valor("pISS", p.AliquotaISS.toString(2).toLatin1());
            e.valor("vISS", iss);
            e.fechar();
            e.fechar();
        }
        e.abrir("total");
        e.valor("vServ", valor);
        e.valor("vtNF", valor);
        e.valor("vtLiq", valor);
        e.abrir("ISS");
        e.valor("vBCISS", valor);
        e.valor("vISS", iss);
        e.fechar();
        e.fechar();
        e.valor("infAdicLT", ibge);
        e.valor("infAdicAT", "1");
        e.fechar();
        e.fechar();
    }
    e.fechar();
    return e.texto();
}

// Each tag's elements signed in turn through small documents.
QByteArray assinarTags(const QByteArray& texto, std::initializer_list<const char*> tags, xmlSecKey* k)
{
    // Takes and returns text, so that calls can be chained, as GovDigital does before its whole
    // batch is signed.
    return assinarTagsManual(texto, tags, k, assinarEmDocumentoPequeno);
}

// The whole text signed as one document.
QByteArray assinarDocumentoTexto(const QByteArray& Lote, xmlSecKey* k)
{
    xmlDoc* doc = xmlReadMemory(Lote.constData(), int(Lote.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    // The signature goes into the tree itself, so the tree is written out as text only after this
    // call.
    assinarDocumentoManual(doc, k);
    xmlChar* out = nullptr;
    int n = 0;
    // The function allocates the output; it is copied into r and then released with xmlFree.
    xmlDocDumpMemoryEnc(doc, &out, &n, "UTF-8");
    QByteArray r(reinterpret_cast<const char*>(out), n);
    xmlFree(out);
    xmlFreeDoc(doc);
    return r;
}

// Each RPS signed as a document of its own, put back between the list's tags, then the batch.
QByteArray assinarBethaManual(const QByteArray& Lote, xmlSecKey* k)
{
    xmlDoc* doc = xmlReadMemory(Lote.constData(), int(Lote.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    std::vector<xmlNode*> rps;
    coletarManual(xmlDocGetRootElement(doc), "Rps", rps);
    QByteArray lista;
    for (xmlNode* r : rps) {
        xmlDoc* d = xmlNewDoc(BAD_CAST "1.0");
        // The copy makes this Rps the root of a document of its own, so the signature covers one
        // RPS and not the batch. The original tree is left as it was, and the signed pieces are
        // gathered as text in their old order.
        xmlDocSetRootElement(d, xmlDocCopyNode(r, d, 1));
        assinarDocumentoManual(d, k);
        xmlBufferPtr b = xmlBufferCreate();
        xmlNodeDump(b, d, xmlDocGetRootElement(d), 0, 0);
        lista.append(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
        xmlBufferFree(b);
        xmlFreeDoc(d);
    }
    xmlFreeDoc(doc);
    // 10 is the length of the opening tag, so inicio points just past it, while fim is where the
    // closing tag starts. The signed pieces replace what lies between, and both tags stay.
    // Searching for the plain tag works because loteManual writes the list without attributes.
    const qsizetype inicio = Lote.indexOf("<ListaRps>") + 10;
    const qsizetype fim = Lote.indexOf("</ListaRps>");
    return assinarDocumentoTexto(Lote.left(inicio) + lista + Lote.mid(fim), k);
}

// Each RPS signed as a document of its own through its declaration's Id, put back between the
// list's tags, then the batch through its Id.
QByteArray assinarIssWebManual(const QByteArray& Lote, xmlSecKey* k)
{
    xmlDoc* doc = xmlReadMemory(Lote.constData(), int(Lote.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    QByteArray lista;
    std::vector<xmlNode*> todos;
    coletarManual(xmlDocGetRootElement(doc), "Rps", todos);
    for (xmlNode* r : todos) {
        // The outer Rps only: the inner one sits under a declaration.
        if (!xmlStrEqual(r->parent->name, BAD_CAST "ListaRps"))
            continue;
        xmlBufferPtr b = xmlBufferCreate();
        // Only the element is written out, and assinarTags reads it back as a small document with
        // the Rps as its root.
        xmlNodeDump(b, doc, r, 0, 0);
        const QByteArray um(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
        xmlBufferFree(b);
        QByteArray assinado = assinarTags(um, {"InfDeclaracaoPrestacaoServico"}, k);
        // An XML declaration may stand only at the start of a document. If the signed piece came
        // back with one, it is cut off with the white space after it before the piece joins the
        // list.
        if (assinado.startsWith("<?xml"))
            assinado = assinado.mid(assinado.indexOf("?>") + 2).trimmed();
        lista += assinado;
    }
    xmlFreeDoc(doc);
    const qsizetype inicio = Lote.indexOf("<ListaRps>") + 10;
    const qsizetype fim = Lote.indexOf("</ListaRps>");
    // The batch is signed last, over text that already contains the signed RPS; anything added
    // inside it later would change its digest.
    return assinarTags(Lote.left(inicio) + lista + Lote.mid(fim), {"LoteRps"}, k);
}

// The DSF batch: each RPS with the SHA-1 of its fixed-width fields, then the Lote signed.
QByteArray loteDSFManual()
{
    const auto digest = [](const QByteArray& t) {
        unsigned char d[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(t.constData()), size_t(t.size()), d);
        // The 20 bytes of the digest become 40 lower-case hexadecimal characters.
        return QByteArray(reinterpret_cast<const char*>(d), SHA_DIGEST_LENGTH).toHex();
    };
    TEscritor e;
    e.abrir("ns1:ReqEnvioLoteRPS");
    e.atributo("xmlns:ns1", "http://localhost:8080/WsNFe2/lote");
    e.atributo("xmlns:tipos", "http://localhost:8080/WsNFe2/tp");
    e.atributo("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    e.atributo("xsi:schemaLocation", "http://localhost:8080/WsNFe2/lote http://localhost:8080/WsNFe2/xsd/ReqEnvioLoteRPS.xsd");
    e.abrir("Cabecalho");
    // The total in this header is a literal: 1 000 notes of 1 000.00 each. It has to follow any
    // change to the number or the value of the notes, unlike the count, which comes from kRps.
    for (const auto& [n, v] : std::initializer_list<std::pair<const char*, QByteArray>>{
             {"CodCidade", "7107"}, {"CPFCNPJRemetente", "11222333000181"}, {"RazaoSocialRemetente", "Agencia Central Viagens"},
             {"transacao", "true"}, {"dtInicio", "2024-05-01"}, {"dtFim", "2024-05-01"}, {"QtdRPS", QByteArray::number(kRps)},
             {"ValorTotalServicos", "1000000.00"}, {"ValorTotalDeducoes", "0.00"}, {"Versao", "1"}, {"MetodoEnvio", "WS"}})
        e.valor(n, v);
    e.fechar();
    e.abrir("Lote");
    e.atributo("Id", "lote1ABCDZ");
    for (const TNFENotaFiscal* nf : cenario().Notas) {
        const QByteArray n = QByteArray::number(nf->NumeroNF);
        // The digest depends on each character, so the widths matter: the number takes 12
        // positions, the amounts 15 each and the taker's document 14. The amount is in cents, 1
        // 000.00 as 000000000100000, and the deductions are fifteen zeros. The adjacent literals
        // are joined by the compiler before the first plus. The whole has 94 characters.
        const QByteArray campos = "00001234567" "NF   " + n.rightJustified(12, '0') + "20240501" "T " "NN" "000000000100000" +
                                  QByteArray(15, '0') + "0791120000" + nf->Tomador().CPF_CNPJ().toLatin1().rightJustified(14, '0');
        e.abrir("RPS");
        e.atributo("Id", "rps" + n);
        e.valor("Assinatura", digest(campos));
        // Written in the order of the list, empty values included, so the last few entries still
        // produce their elements.
        for (const auto& [c, v] : std::initializer_list<std::pair<const char*, QByteArray>>{
                 {"InscricaoMunicipalPrestador", "1234567"}, {"RazaoSocialPrestador", "Agencia Central Viagens"}, {"TipoRPS", "RPS"},
                 {"SerieRPS", "NF"}, {"NumeroRPS", n}, {"DataEmissaoRPS", "2024-05-01T09:00:00-03:00"}, {"SituacaoRPS", "N"},
                 {"DataEmissaoNFSeSubstituida", "1900-01-01"}, {"SeriePrestacao", "99"}, {"InscricaoMunicipalTomador", "00000000000"},
                 {"CPFCNPJTomador", nf->Tomador().CPF_CNPJ().toLatin1()}, {"RazaoSocialTomador", texto(nf->Tomador().RazaoSocial())},
                 {"TipoLogradouroTomador", "Rua"}, {"LogradouroTomador", texto(nf->Tomador().Endereco())},
                 {"NumeroEnderecoTomador", "200"}, {"ComplementoEnderecoTomador", "-"}, {"TipoBairroTomador", "Bairro"},
                 {"BairroTomador", "Copacabana"}, {"CidadeTomador", "6001"}, {"CidadeTomadorDescricao", "Rio de Janeiro"},
                 {"CEPTomador", "22010000"}, {"EmailTomador", "-"}, {"CodigoAtividade", "791120000"},
                 {"AliquotaAtividade", "5.0000"}, {"TipoRecolhimento", "A"}, {"MunicipioPrestacao", "7107"},
                 {"MunicipioPrestacaoDescricao", "Sao Paulo"}, {"Operacao", "A"}, {"Tributacao", "T"}, {"ValorPIS", "0.00"},
                 {"ValorCOFINS", "0.00"}, {"ValorINSS", "0.00"}, {"ValorIR", "0.00"}, {"ValorCSLL", "0.00"}, {"AliquotaPIS", "0.0000"},
                 {"AliquotaCOFINS", "0.0000"}, {"AliquotaINSS", "0.0000"}, {"AliquotaIR", "0.0000"}, {"AliquotaCSLL", "0.0000"},
                 {"DescricaoRPS", " "}, {"DDDPrestador", ""}, {"TelefonePrestador", ""}, {"DDDTomador", ""}, {"TelefoneTomador", ""},
                 {"MotCancelamento", ""}, {"Deducoes", ""}})
            e.valor(c, v);
        e.abrir("Itens");
        e.abrir("Item");
        e.valor("DiscriminacaoServico", texto(nf->Items().front()->Descricao()));
        e.valor("Quantidade", "1");
        e.valor("ValorUnitario", "1000.00");
        e.valor("ValorTotal", "1000.00");
        e.valor("Tributavel", "S");
        e.fechar();
        e.fechar();
        e.fechar();
    }
    e.fechar();
    e.fechar();
    return e.texto();
}

// The hand-written side of one layout: the batch written and, but for Cabo Frio, signed.
QByteArray loteManualAssinado(TLayout layout, xmlSecKey* k)
{
    const QByteArray lote = layout == TLayout::Infisc ? loteInfiscManual() : layout == TLayout::DSF ? loteDSFManual() : loteManual(layout);
    // Where an inner element and the batch are both signed, the inner tag is named first: a
    // signature added inside LoteRps afterwards would change what the batch's digest covers.
    // GovDigital does the same in two calls, the declarations first and then the whole document.
    return layout == TLayout::CaboFrio     ? lote
           : layout == TLayout::DSF        ? assinarTags(lote, {"Lote"}, k)
           : layout == TLayout::Infisc     ? assinarDocumentoTexto(lote, k)
           : layout == TLayout::v202       ? assinarTags(lote, {"InfDeclaracaoPrestacaoServico", "LoteRps"}, k)
           : layout == TLayout::v201       ? assinarTags(lote, {"LoteRps"}, k)
           : layout == TLayout::Betha      ? assinarBethaManual(lote, k)
           : layout == TLayout::IssWeb     ? assinarIssWebManual(lote, k)
           : layout == TLayout::GovDigital ? assinarDocumentoTexto(assinarTags(lote, {"InfDeclaracaoPrestacaoServico"}, k), k)
                                           : assinarTags(lote, {"InfRps", "LoteRps"}, k);
}

// Each layout's two sides take turns within each iteration, so that a burst of load on the machine
// meets both; the unsigned Cabo Frio batch, some milliseconds a side, over many samples.
void BM_Lote(benchmark::State& state)
{
    const auto layout = TLayout(state.range(0));
    const int i = int(layout);
    // The engine object and the key are made before the timed pairs and reused by them, so neither
    // setup enters the samples.
    TMotorLayout motor(layout);
    xmlSecKey* k = chaveManual();
    medirEmPares(
        state, g_motor[i], g_manual[i],
        [&] {
            // The result goes into a global, so main can check the last batch of each side once
            // the runs are over.
            g_saidaMotor[i] = motor();
            benchmark::DoNotOptimize(g_saidaMotor[i].size());
        },
        [&] {
            g_saidaManual[i] = loteManualAssinado(layout, k);
            benchmark::DoNotOptimize(g_saidaManual[i].size());
        });
    // chaveManual() hands the key over to its caller, who has to destroy it; main does the same
    // with its own.
    xmlSecKeyDestroy(k);
}
// The two ranges are 0 to 7 and 9 to 10. They leave out Cabo Frio, number 8, which is registered
// below with ten iterations instead of one.
BENCHMARK(BM_Lote)
    ->DenseRange(0, int(TLayout::Infisc))
    ->DenseRange(int(TLayout::DSF), kLayouts - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK(BM_Lote)->Arg(int(TLayout::CaboFrio))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A city's upload file written by the engine from its catalogue, as the file's bytes, and by its
// hand-written writer, the two in turns within each iteration over many samples (some
// milliseconds a side).
template <class Gerador>
void medirArquivoEmPares(benchmark::State& state, TNFEParametroConfig& Parametros, bool QuebraFinal, TAmostras& Motor,
                         TAmostras& Manual, QByteArray& ArquivoMotor, QByteArray& ArquivoManual, QByteArray (*EscreverManual)())
{
    medirEmPares(
        state, Motor, Manual,
        [&] {
            // Set back before each run, so that the engine writes batch number 1 every time, as
            // the hand-written file has it. Without that the bytes could differ merely by the
            // number.
            Parametros.GetParametro(u"NFENumeroUltimoLote"_s).Valor = 0;
            gerarLote<Gerador>(Parametros, [&](TNFELote& l) {
                // QuebraFinal decides whether the file ends with a line break. Barueri passes
                // true, since its hand-written file ends with CR and LF; Generativa passes false,
                // since its file ends right after the last separator.
                ArquivoMotor = TNFEBaseExportacaoArquivo::Codificar(l.Lote(), TCodificacaoArquivo::USASCII, QuebraFinal);
            });
            benchmark::DoNotOptimize(ArquivoMotor.size());
        },
        [&] {
            ArquivoManual = EscreverManual();
            benchmark::DoNotOptimize(ArquivoManual.size());
        });
}

// --- Barueri: the 1 000 details of the upload file, as the file's bytes ---

constexpr double kMaximoBarueri = 3.0;
TAmostras g_barueriMotor, g_barueriManual;
// Main compares these two byte by byte, so any difference in width, filling or rounding fails the
// run whatever the times are.
QByteArray g_barueriArquivoMotor, g_barueriArquivoManual;

std::unique_ptr<TNFEBase> provedorBarueri()
{
    // Made once per benchmark, before the timed pairs start.
    std::unique_ptr<TNFEBase> p = CriarNFE<TNFEBarueri>();
    p->Parametros().GetParametro(u"NFECodigoAtividade"_s).Valor = u"7911200"_s;
    p->Parametros().GetParametro(u"NFELimitePorLote"_s).Valor = kRps;
    p->Parametros().GetParametro(u"NFENumeroUltimoLote"_s).Valor = 0;
    return p;
}


// Right-aligned in n positions, cut to n, accents dropped as the US-ASCII file has them.
void barueriCampo(QByteArray& s, const QString& v, qsizetype n, char fill = ' ')
{
    // A longer value loses its end, and a shorter one gets the filling in front: 1 in eleven
    // positions filled with zeros gives 00000000001. An empty value gives the filling alone.
    const qsizetype k = std::min(v.size(), n);
    s.append(n - k, fill);
    for (qsizetype i = 0; i < k; ++i) {
        const QChar c = v[i];
        if (c.unicode() < 128) {
            s += char(c.unicode());
        } else {
            // The first character of the decomposition is the base letter, a for á. Without an
            // ASCII base a question mark takes the place. One character in gives one byte out, so
            // the field keeps its width, whereas texto() above drops what it cannot map.
            const QString d = c.decomposition();
            s += !d.isEmpty() && d[0].unicode() < 128 ? char(d[0].unicode()) : '?';
        }
    }
}

QByteArray barueriManual()
{
    const TCenario& c = cenario();
    const TNFEPrestador& p = c.Prestador;
    QByteArray s;
    // A detail line has 1 970 characters plus CR and LF. Reserving the whole size at once spares
    // the repeated growing and copying of a buffer of about two megabytes.
    s.reserve(qsizetype(kRps) * 1972 + 100);
    // The first character tells the kinds of line apart: 1 for the opening line, 2 for a note, 9
    // for the closing one.
    s += '1';
    barueriCampo(s, p.InscricaoMunicipal(), 7);
    s += "PMB002";
    barueriCampo(s, u"1"_s, 11, '0');
    s += "\r\n";
    long long total = 0;
    for (const TNFENotaFiscal* nf : c.Notas) {
        const TNFETomador& t = nf->Tomador();
        s += "2RPS  ";
        barueriCampo(s, nf->SerieNF, 4);
        s.append(5, ' ');
        // The zeros in front merge with the filling: note 7 is passed as 0007 and comes out as
        // 0000000007.
        barueriCampo(s, u"000"_s + QString::number(nf->NumeroNF), 10, '0');
        s += nf->DataEmissao.toString(u"yyyyMMddHHmmss"_s).toLatin1();
        s += 'E';
        // One run of 202 blanks for several adjoining fields; the sum keeps their single widths
        // visible.
        s.append(2 + 7 + 5 + 8 + 180, ' ');
        barueriCampo(s, u"7911200"_s, 9, '0');
        s += "12";
        barueriCampo(s, p.Endereco(), 75);
        barueriCampo(s, p.EnderecoNro(), 9);
        barueriCampo(s, p.Complemento(), 30);
        barueriCampo(s, p.Bairro(), 40);
        barueriCampo(s, p.Cidade(), 40);
        barueriCampo(s, p.UF, 2);
        barueriCampo(s, p.CEP(), 8);
        s += "000001";
        // raw() counts in units of 1 / Currency::Scale, so dividing by Scale / 100 leaves cents: 1
        // 000.00 gives 100000, written as 000000000100000. A value of zero is passed as an empty
        // text, which the filling turns into fifteen zeros.
        const long long cents = nf->ValorTotal.raw() / (Currency::Scale / 100);
        total += cents;
        barueriCampo(s, cents ? QString::number(cents) : QString(), 15, '0');
        s.append(5, ' ');
        s.append(15, '0');
        s += t.Estrangeiro ? '1' : '2';
        // A taker who is not foreign has no country code, and the empty text becomes 000.
        barueriCampo(s, t.Estrangeiro ? TListaCodigoPaisesBarueri::ObterCodigoPaisPorCodSISBACEN(t.Codigo_SISBACEN) : QString(), 3, '0');
        s += '2';
        s += t.IsPessoaJuridica() ? '2' : '1';
        barueriCampo(s, t.CPF_CNPJ(), 14, '0');
        barueriCampo(s, t.RazaoSocial(), 60);
        barueriCampo(s, t.Endereco(), 75);
        barueriCampo(s, t.EnderecoNro(), 9);
        barueriCampo(s, t.Complemento(), 30);
        barueriCampo(s, t.Bairro(), 40);
        barueriCampo(s, t.Cidade(), 40);
        barueriCampo(s, t.UF, 2);
        barueriCampo(s, t.CEP(), 8);
        barueriCampo(s, t.Email(), 152);
        s.append(6 + 15, '0');
        s.append(15, ' ');
        QString d;
        for (const auto& item : nf->Items())
            d += item->Descricao() + u"; "_s;
        // Puts a bar at positions 99, 199 and so on for as long as the text reaches beyond them.
        // Each insertion makes the text longer, so the size is read again in each round. With the
        // bar added in front below, the text is divided into stretches of 99 characters. The
        // scenario's description has 17 characters with its separator and gets none inside.
        for (qsizetype i = 100; d.size() > i; i += 100)
            d.insert(i - 1, u'|');
        barueriCampo(s, u'|' + d, 1000);
        s += "\r\n";
    }
    s += '9';
    // Counts the lines of the file including the first and this one: 1 000 + 2, written as
    // 0001002.
    barueriCampo(s, QString::number(kRps + 2), 7, '0');
    barueriCampo(s, total ? QString::number(total) : QString(), 15, '0');
    s.append(15, '0');
    s += "\r\n";
    return s;
}

void BM_Barueri(benchmark::State& state)
{
    const std::unique_ptr<TNFEBase> p = provedorBarueri();
    // The provider p owns the parameters, so it has to live until the pairs have run.
    medirArquivoEmPares<TNFEBarueriGeradorLote>(state, p->Parametros(), true, g_barueriMotor, g_barueriManual,
                                                g_barueriArquivoMotor, g_barueriArquivoManual, barueriManual);
}
BENCHMARK(BM_Barueri)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// --- Generativa: the 1 000 "|"-separated records of the upload file, as the file's bytes ---

TAmostras g_generativaMotor, g_generativaManual;
// Compared byte by byte in main, like the Barueri pair.
QByteArray g_generativaArquivoMotor, g_generativaArquivoManual;


// A field and its "|", accents dropped as the US-ASCII file has them.
void generativaCampo(QByteArray& s, QStringView v)
{
    // There is no fixed width here: callers that have a maximum cut the text with left()
    // beforehand. An empty text leaves just the separator, so the fields after it keep their
    // position.
    for (const QChar c : v) {
        if (c.unicode() < 128) {
            s += char(c.unicode());
        } else {
            const QString d = c.decomposition();
            s += !d.isEmpty() && d[0].unicode() < 128 ? char(d[0].unicode()) : '?';
        }
    }
    s += '|';
}

void generativaValor(QByteArray& s, long long centavos)
{
    // Writes cents with a decimal comma: 123456 gives 1234,56 and 5 gives 0,05. Taking the digits
    // by remainder works for amounts that are not negative, as they are here.
    s += QByteArray::number(centavos / 100);
    s += ',';
    s += char('0' + centavos % 100 / 10);
    s += char('0' + centavos % 10);
    s += '|';
}

QByteArray generativaManual()
{
    const TCenario& c = cenario();
    const TNFEPrestador& p = c.Prestador;
    // The rate in hundredths of a percent, 500 for 5 percent, which generativaValor prints as
    // 5,00. For a note of 100000 cents the tax below is (100000 * 500 + 5000) / 10000 = 5000
    // cents, or 50,00.
    const long long aliquota = p.AliquotaISS.raw() / (Currency::Scale / 100);
    QByteArray s;
    s.reserve(qsizetype(kRps) * 200 + 100);
    // The header shows one date twice. Taking it from the first note holds because the scenario
    // gives all notes the same date, and it needs at least one note.
    const QString data = c.Notas[0]->DataEmissao.toString(u"dd/MM/yyyy"_s);
    s += "10|";
    generativaCampo(s, p.CPF_CNPJ());
    generativaCampo(s, data);
    generativaCampo(s, data);
    s += "1||";
    generativaValor(s, aliquota);
    s += "1.00|";
    long long total = 0, totalISS = 0;
    for (const TNFENotaFiscal* nf : c.Notas) {
        const TNFETomador& t = nf->Tomador();
        const long long cents = nf->ValorTotal.raw() / (Currency::Scale / 100);
        // Half away from zero, of total × rate ÷ 100 in cents: every value here is positive.
        const long long iss = (cents * aliquota + 5000) / 10000;
        total += cents;
        totalISS += iss;
        // The line break stands before each record instead of after it, so the file ends without
        // one, in line with the false passed for QuebraFinal.
        s += "\r\n20|RPS|";
        s += QByteArray::number(nf->NumeroNF).rightJustified(9, '0');
        s += '|';
        generativaCampo(s, QStringView(nf->SerieNF).left(3));
        generativaCampo(s, nf->DataEmissao.toString(u"dd/MM/yyyy"_s));
        s += "NAO|09.02|";
        QString d;
        for (const auto& item : nf->Items())
            d += item->Descricao() + u'-';
        generativaCampo(s, d);
        generativaValor(s, cents);
        s += "||";
        generativaValor(s, cents);
        generativaValor(s, aliquota);
        generativaValor(s, iss);
        s += '|';
        generativaCampo(s, t.CPF_CNPJ());
        generativaCampo(s, QStringView(t.RazaoSocial()).left(60));
        s += "RUA|";
        generativaCampo(s, QStringView(t.Endereco()).left(60));
        generativaCampo(s, QStringView(t.EnderecoNro()).left(10));
        s += '|';
        generativaCampo(s, QStringView(t.Bairro()).left(60));
        generativaCampo(s, QStringView(t.Cidade()).left(60));
        generativaCampo(s, t.UF);
        generativaCampo(s, t.CEP());
        s += '|';
        generativaCampo(s, QStringView(t.InscricaoMunicipal()).left(20));
        s += "||||||||";
        generativaCampo(s, QStringView(t.Email()).left(120));
        s += "||";
    }
    // The closing record: the number of notes in five positions, 01000, then the sum of the values
    // and the sum of the taxes, both gathered in the loop.
    s += "\r\n90|";
    s += QByteArray::number(kRps).rightJustified(5, '0');
    s += '|';
    generativaValor(s, total);
    generativaValor(s, totalISS);
    s += "0,00|0,00|";
    return s;
}

void BM_Generativa(benchmark::State& state)
{
    std::unique_ptr<TNFEBase> p = CriarNFE<TNFEBaseExportacaoGenerativa>();
    TNFEParametroConfig& c = p->Parametros();
    c.GetParametro(u"NFETributacao"_s).Valor = u"1"_s;
    c.GetParametro(u"NFECodigoServico"_s).Valor = u"09.02"_s;
    c.GetParametro(u"NFELimitePorLote"_s).Valor = kRps;
    // The batch number is not set above because medirArquivoEmPares resets it before each engine
    // run.
    medirArquivoEmPares<TNFEGenerativaGeradorLote>(state, c, false, g_generativaMotor, g_generativaManual,
                                                   g_generativaArquivoMotor, g_generativaArquivoManual, generativaManual);
}
BENCHMARK(BM_Generativa)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// --- Conam: the request object of 1 000 RPS built and serialised, as its bytes ---

constexpr double kMaximoConam = 2.0;
TAmostras g_conamMotor, g_conamManual;
// The serialised request of each side, compared byte by byte in main.
QByteArray g_conamMotorXml, g_conamManualXml;

TNFEParametroConfig& parametrosConam()
{
    // The provider is created on the first call and kept. The batch number is set back on each
    // call, outside the static, so each run writes batch 1 again.
    static const std::unique_ptr<TNFEBase> p = [] {
        std::unique_ptr<TNFEBase> r = CriarNFE<TNFEConam>();
        TNFEParametroConfig& c = r->Parametros();
        c.GetParametro(u"NFECodigoUsuario"_s).Valor = u"AGBENCH"_s;
        c.GetParametro(u"NFECodigoContribuinte"_s).Valor = u"998877"_s;
        c.GetParametro(u"NFESimplesNacional"_s).Valor = false;
        c.GetParametro(u"NFECodigoServico"_s).Valor = u"0902"_s;
        c.GetParametro(u"NFELimitePorLote"_s).Valor = kRps;
        return r;
    }();
    p->Parametros().GetParametro(u"NFENumeroUltimoLote"_s).Valor = 0;
    return p->Parametros();
}


void conamElemento(xmlTextWriterPtr w, const char* nome, const QString& valor)
{
    // The element is written even when the value is empty, as the engine's bytes are compared with
    // these. The Londrina requests below use this function as well.
    xmlTextWriterStartElement(w, BAD_CAST nome);
    xmlTextWriterWriteString(w, BAD_CAST valor.toUtf8().constData());
    xmlTextWriterEndElement(w);
}

// The same request written element by element with libxml2's text writer.
QByteArray conamManual()
{
    // No indentation is switched on and no XML declaration is written, so the request comes out as
    // one unbroken text starting at its root element.
    xmlBufferPtr b = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(b, 0);
    const TNFEPrestador& pr = cenario().Prestador;
    const TListaNotasFiscais& notas = cenario().Notas;
    const auto valor = [](Currency v) { return v.toString(2, u','); };
    xmlTextWriterStartElement(w, BAD_CAST "ws_nfe.PROCESSARPS");
    xmlTextWriterWriteAttribute(w, BAD_CAST "xmlns", BAD_CAST "NFe");
    xmlTextWriterStartElement(w, BAD_CAST "Sdt_processarpsin");
    xmlTextWriterStartElement(w, BAD_CAST "Login");
    conamElemento(w, "CodigoUsuario", u"AGBENCH"_s);
    conamElemento(w, "CodigoContribuinte", u"998877"_s);
    xmlTextWriterEndElement(w);
    xmlTextWriterStartElement(w, BAD_CAST "SDTRPS");
    // Starts from a far future and a far past date, so the first note replaces both. With an empty
    // list these two dates would be written as they are.
    QDate ini(9999, 12, 31), fim(100, 1, 1);
    for (const TNFENotaFiscal* nf : notas) {
        ini = std::min(ini, nf->DataEmissao.date());
        fim = std::max(fim, nf->DataEmissao.date());
    }
    conamElemento(w, "Ano", QString::number(ini.year()));
    conamElemento(w, "Mes", QString::number(ini.month()));
    conamElemento(w, "CPFCNPJ", pr.CPF_CNPJ());
    conamElemento(w, "DTIni", ini.toString(u"dd/MM/yyyy"_s));
    conamElemento(w, "DTFin", fim.toString(u"dd/MM/yyyy"_s));
    conamElemento(w, "TipoTrib", u"1"_s);
    conamElemento(w, "Versao", u"2.00"_s);
    xmlTextWriterStartElement(w, BAD_CAST "Reg20");
    Currency total, totalIss;
    // The provider's address is the same for all notes, so it is split once before the loop. Using
    // the engine's own function makes both sides divide the street type from the name in the same
    // way.
    const auto [tipoPre, logPre] = TNFEConamGeradorLote::TipoELogradouro(pr.Endereco());
    for (const TNFENotaFiscal* nf : notas) {
        const TNFETomador& t = nf->Tomador();
        // Both raw values carry the factor Currency::Scale, so dividing by its square leaves rate
        // times total. As the rate is a percentage, that number is already in cents: 5 * 1 000 = 5
        // 000 cents, or 50.00. The 128-bit product has room for the two factors before the
        // division, and halves are rounded away from zero.
        const Currency iss = Currency::fromCents(
            divRoundHalfAway(__int128(pr.AliquotaISS.raw()) * nf->ValorTotal.raw(), __int128(Currency::Scale) * Currency::Scale));
        total += nf->ValorTotal;
        totalIss += iss;
        QStringList descricoes;
        for (const auto& i : nf->Items())
            descricoes << i->Descricao();
        const auto [tipoTom, logTom] = TNFEConamGeradorLote::TipoELogradouro(t.Endereco());
        xmlTextWriterStartElement(w, BAD_CAST "Reg20Item");
        conamElemento(w, "TipoNFS", u"RPS"_s);
        conamElemento(w, "NumRps", QString::number(nf->NumeroNF));
        conamElemento(w, "SerRps", nf->SerieNF);
        conamElemento(w, "DtEmi", nf->DataEmissao.date().toString(u"dd/MM/yyyy"_s));
        conamElemento(w, "RetFonte", u"NAO"_s);
        conamElemento(w, "CodSrv", u"0902"_s);
        // Several descriptions would be joined by two backslashes; the scenario has one item per
        // note, so none appears.
        conamElemento(w, "DiscrSrv", descricoes.join(u"\\\\"_s));
        conamElemento(w, "VlNFS", valor(nf->ValorTotal));
        conamElemento(w, "VlDed", valor(Currency()));
        conamElemento(w, "VlBasCalc", valor(nf->ValorTotal));
        conamElemento(w, "AlqIss", valor(pr.AliquotaISS));
        conamElemento(w, "VlIss", valor(iss));
        conamElemento(w, "VlIssRet", valor(Currency()));
        conamElemento(w, "CpfCnpTom", t.CPF_CNPJ());
        conamElemento(w, "RazSocTom", t.RazaoSocial());
        conamElemento(w, "TipoLogtom", tipoTom);
        conamElemento(w, "LogTom", logTom);
        conamElemento(w, "NumEndTom", t.EnderecoNro());
        conamElemento(w, "ComplEndTom", t.Complemento());
        conamElemento(w, "BairroTom", t.Bairro());
        conamElemento(w, "MunTom", t.Cidade());
        conamElemento(w, "SiglaUFTom", t.UF);
        conamElemento(w, "CepTom", t.CEP());
        conamElemento(w, "Telefone", t.Telefone());
        conamElemento(w, "InscricaoMunicipal", t.InscricaoMunicipal());
        conamElemento(w, "TipoLogLocPre", tipoPre);
        conamElemento(w, "LogLocPre", logPre);
        conamElemento(w, "NumEndLocPre", pr.EnderecoNro());
        conamElemento(w, "ComplEndLocPre", pr.Complemento());
        conamElemento(w, "BairroLocPre", pr.Bairro());
        conamElemento(w, "MunLocPre", pr.Cidade());
        conamElemento(w, "SiglaUFLocpre", pr.UF);
        conamElemento(w, "CepLocPre", pr.CEP());
        conamElemento(w, "Email1", t.Email());
        xmlTextWriterEndElement(w);
    }
    xmlTextWriterEndElement(w);
    xmlTextWriterStartElement(w, BAD_CAST "Reg90");
    conamElemento(w, "QtdRegNormal", QString::number(notas.Count()));
    conamElemento(w, "ValorNFS", valor(total));
    conamElemento(w, "ValorISS", valor(totalIss));
    conamElemento(w, "ValorDed", valor(Currency()));
    conamElemento(w, "ValorIssRetTom", valor(Currency()));
    conamElemento(w, "QtdReg30", u"0"_s);
    conamElemento(w, "ValorTributos", valor(Currency()));
    // Four elements are still open at this point: Reg90, SDTRPS, Sdt_processarpsin and the root.
    for (int aberto = 0; aberto < 4; ++aberto)
        xmlTextWriterEndElement(w);
    // The writer is freed before the buffer is read, because text it still holds reaches the
    // buffer only then. The buffer in turn is freed after the copy.
    xmlFreeTextWriter(w);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
    xmlBufferFree(b);
    return r;
}

void BM_Conam(benchmark::State& state)
{
    medirEmPares(
        state, g_conamMotor, g_conamManual,
        [] {
            // Building the request and turning it into text both fall inside the engine's time, as
            // the manual side also ends with the finished bytes.
            gerarLote<TNFEConamGeradorLote>(parametrosConam(), [](TNFELote& l) { g_conamMotorXml = l.Objeto->Texto().toUtf8(); });
            benchmark::DoNotOptimize(g_conamMotorXml.size());
        },
        [] {
            g_conamManualXml = conamManual();
            benchmark::DoNotOptimize(g_conamManualXml.size());
        });
}
BENCHMARK(BM_Conam)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// --- GeisWeb: 1 000 RPS lines and their taker lines, as the two files' bytes ---

constexpr double kMaximoGeisWeb = 3.0;
TAmostras g_geisMotor, g_geisManual;
// Two files per side: the lines of the notes and the lines of their takers. Main requires both to
// be equal.
QByteArray g_geisRpsMotor, g_geisTomadoresMotor, g_geisRpsManual, g_geisTomadoresManual;

TNFEParametroConfig& parametrosGeisWeb()
{
    // Kept across calls like the Conam provider, with the batch number set back each time. The
    // service code 01.07 has to agree with the 0107 in the lines of geisManual.
    static const std::unique_ptr<TNFEBase> p = [] {
        std::unique_ptr<TNFEBase> r = CriarNFE<TNFEGeisWeb>();
        r->Parametros().GetParametro(u"NFECodigoServico"_s).Valor = u"01.07"_s;
        r->Parametros().GetParametro(u"NFESimplesNacional"_s).Valor = false;
        r->Parametros().GetParametro(u"NFELimitePorLote"_s).Valor = kRps;
        return r;
    }();
    p->Parametros().GetParametro(u"NFENumeroUltimoLote"_s).Valor = 0;
    return p->Parametros();
}


// n positions: right-aligned (fill in front) or left-aligned (fill behind), cut to n.
void geisCampo(QByteArray& s, const QString& v, qsizetype n, char fill, bool direita)
{
    // Cutting first means the filling is never a negative count, and Latin-1 has one byte per
    // character, so the field is exactly n bytes wide. With width 4, 12 gives 0012 when
    // right-aligned with zeros and 12 followed by two blanks when left-aligned.
    const QByteArray b = v.left(n).toLatin1();
    if (direita)
        s.append(n - b.size(), fill);
    s.append(b);
    if (!direita)
        s.append(n - b.size(), fill);
}

QString geisMaiuscula(const QString& t) { return TStringUtils::RemoverAcentos(t).toUpper(); }

// Builds both files in one pass over the notes, appending to the two globals: a line for each
// note, then a line for its taker when there is a usable document.
void geisManual()
{
    // The function runs once per iteration and appends, so without clearing the files would grow
    // with each run.
    g_geisRpsManual.clear();
    g_geisTomadoresManual.clear();
    const TNFEPrestador& pr = cenario().Prestador;
    for (const TNFENotaFiscal* nf : cenario().Notas) {
        const TNFETomador& t = nf->Tomador();
        // The break goes in front of all lines but the first, so the file does not end with one,
        // as the engine's side is encoded with false for the final break.
        if (!g_geisRpsManual.isEmpty())
            g_geisRpsManual.append("\r\n");
        QByteArray& l = g_geisRpsManual;
        // This gives cents when Currency::Scale is 10 000: 1 000.00 is then 10000000 raw and
        // 100000 here. A zero becomes an empty text and so fourteen zeros in the field.
        const qint64 c = nf->ValorTotal.raw() / 100;
        const QString centavos = c == 0 ? QString() : QString::number(c);
        geisCampo(l, pr.CPF_CNPJ(), 14, '0', true);
        l.append("  RPS U");
        geisCampo(l, QString::number(nf->NumeroNF), 8, '0', true);
        l.append("0107N");
        l.append(nf->DataEmissao.date().toString(u"yyyyMMdd"_s).toLatin1());
        geisCampo(l, centavos, 14, '0', true);
        geisCampo(l, centavos, 14, '0', true);
        // A taker without a document is shown as fourteen ones; the test below then leaves the
        // taker out of the second file.
        geisCampo(l, t.CPF_CNPJ().isEmpty() ? QString(14, u'1') : t.CPF_CNPJ(), 14, ' ', true);
        geisCampo(l, geisMaiuscula(t.Cidade()), 50, ' ', false);
        // The notes are dated at midnight, and nine hours are added to get the time that the line
        // shows, 090000.
        l.append(nf->DataEmissao.addSecs(9 * 3600).toString(u"yyyyMMddHHmmss"_s).toLatin1());
        QStringList servicos;
        for (const auto& i : nf->Items())
            servicos << geisMaiuscula(i->Descricao());
        // The separator is the four characters backslash, r, backslash, n, spelled out. A real
        // line break would split the fixed-width record in two.
        geisCampo(l, servicos.join(u"\\r\\n"_s), 900, ' ', false);
        geisCampo(l, u"0|0|0|0|0"_s, 100, ' ', false);
        // The line of the note is complete by now, so continue skips the taker's line alone.
        if (t.CPF_CNPJ().isEmpty() || (!t.IsPessoaFisica() && !t.IsPessoaJuridica()))
            continue;
        QByteArray& m = g_geisTomadoresManual;
        if (!m.isEmpty())
            m.append("\r\n");
        geisCampo(m, t.CPF_CNPJ(), 14, ' ', false);
        m.append(t.IsPessoaFisica() ? 'F' : 'J');
        geisCampo(m, geisMaiuscula(t.RazaoSocial()), 100, ' ', false);
        // Street, number and complement are joined with blanks before the cut to 60, so a long
        // street pushes the complement out of the field.
        geisCampo(m, geisMaiuscula(t.Endereco() + u' ' + t.EnderecoNro() + u' ' + t.Complemento()), 60, ' ', false);
        geisCampo(m, geisMaiuscula(t.Bairro()), 40, ' ', false);
        geisCampo(m, geisMaiuscula(t.Cidade()), 40, ' ', false);
        geisCampo(m, geisMaiuscula(t.UF), 2, ' ', true);
        geisCampo(m, t.CEP(), 8, ' ', true);
        geisCampo(m, t.Telefone(), 10, ' ', true);
        geisCampo(m, t.Email().toLower(), 50, ' ', false);
    }
}

void BM_GeisWeb(benchmark::State& state)
{
    medirEmPares(
        state, g_geisMotor, g_geisManual,
        [] {
            gerarLote<TNFEGeisWebGeradorLote>(parametrosGeisWeb(), [](TNFELote& l) {
                g_geisRpsMotor = TNFEBaseExportacaoArquivo::Codificar(l.Lote(), TCodificacaoArquivo::USASCII, false);
                // The batch object of this city holds the taker lines. static_cast makes no check
                // at run time, so the generator must have put a TNFEGeisWebTomadores there.
                g_geisTomadoresMotor = TNFEBaseExportacaoArquivo::Codificar(
                    static_cast<const TNFEGeisWebTomadores&>(*l.Objeto).Linhas, TCodificacaoArquivo::USASCII, false);
            });
            benchmark::DoNotOptimize(g_geisRpsMotor.size() + g_geisTomadoresMotor.size());
        },
        [] {
            geisManual();
            benchmark::DoNotOptimize(g_geisRpsManual.size() + g_geisTomadoresManual.size());
        });
}
BENCHMARK(BM_GeisWeb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace



// --- Londrina: 1 000 requests, one per note, built and serialised, as their bytes ---

constexpr double kMaximoLondrina = 2.0;
// From here on the code is outside the unnamed namespace, so functions and variables such as these
// are visible to the linker by name.
TAmostras g_londrinaMotor, g_londrinaManual;
QByteArray g_londrinaMotorXml, g_londrinaManualXml;

TNFEParametroConfig& parametrosLondrina()
{
    // The codes set here are repeated as literals in londrinaManual. No batch limit is set, unlike
    // for the other cities, because each note becomes a request of its own.
    static const std::unique_ptr<TNFEBase> p = [] {
        std::unique_ptr<TNFEBase> r = CriarNFE<TNFELondrina>();
        TNFEParametroConfig& c = r->Parametros();
        c.GetParametro(u"NFECMC"_s).Valor = u"12345"_s;
        c.GetParametro(u"NFECPF"_s).Valor = u"52998224725"_s;
        c.GetParametro(u"NFESenha"_s).Valor = u"senha"_s;
        c.GetParametro(u"NFECodigoServico"_s).Valor = u"902"_s;
        return r;
    }();
    p->Parametros().GetParametro(u"NFENumeroUltimoLote"_s).Valor = 0;
    return p->Parametros();
}

// The engine's requests, as their bytes.
QByteArray londrinaMotor()
{
    TNFEParametroConfig& p = parametrosLondrina();
    // gerarLote would pass on the first batch only. This city gives one per note, so the generator
    // is run directly and the texts of all batches are joined in their order.
    TNFELotes lotes(TTipoLote::tlEmissao);
    TNFELondrinaGeradorLote gerador(p, cenario().Prestador);
    gerador.Gerar(cenario().Notas, lotes);
    QByteArray r;
    for (int i = 0; i < lotes.Count(); ++i)
        r += lotes.ObterLote(i).Objeto->Texto().toUtf8();
    return r;
}

// The same requests written element by element with libxml2's text writer.
QByteArray londrinaManual()
{
    const TNFEPrestador& pr = cenario().Prestador;
    const auto valor = [](Currency v) { return v.toString(2, u','); };
    // The same rounding as for the tax in conamManual: rate times total is a number of cents,
    // rounded half away from zero. It serves the pis and cofins elements, whose rates the scenario
    // leaves at their defaults.
    const auto imposto = [](Currency aliquota, Currency total) {
        return Currency::fromCents(divRoundHalfAway(__int128(aliquota.raw()) * total.raw(), __int128(Currency::Scale) * Currency::Scale));
    };
    QByteArray r;
    for (const TNFENotaFiscal* nf : cenario().Notas) {
        // Each note is a request of its own, so buffer and writer are made and freed inside the
        // loop, and r collects the texts one after another.
        xmlBufferPtr b = xmlBufferCreate();
        xmlTextWriterPtr w = xmlNewTextWriterMemory(b, 0);
        const TNFETomador& t = nf->Tomador();
        xmlTextWriterStartElement(w, BAD_CAST "GerarNota");
        // This text starts with the host that main writes into the address file for the engine. If
        // one of them changed alone, the byte comparison would fail.
        xmlTextWriterWriteAttribute(w, BAD_CAST "xmlns", BAD_CAST "http://londrina.bench.test/ws/v1_03");
        xmlTextWriterStartElement(w, BAD_CAST "DescricaoRps");
        conamElemento(w, "ccm", u"12345"_s);
        conamElemento(w, "cnpj", pr.CPF_CNPJ());
        conamElemento(w, "cpf", u"52998224725"_s);
        conamElemento(w, "senha", u"senha"_s);
        conamElemento(w, "aliquota", valor(pr.AliquotaISS));
        conamElemento(w, "servico", u"902"_s);
        conamElemento(w, "situacao", u"tp"_s);
        conamElemento(w, "valor", valor(nf->ValorTotal));
        conamElemento(w, "base", valor(nf->ValorTotal));
        conamElemento(w, "ir", valor(Currency()));
        conamElemento(w, "pis", valor(imposto(pr.AliquotaPIS, nf->ValorTotal)));
        conamElemento(w, "cofins", valor(imposto(pr.AliquotaCOFINS, nf->ValorTotal)));
        conamElemento(w, "csll", valor(Currency()));
        conamElemento(w, "inss", valor(Currency()));
        conamElemento(w, "retencao_iss", valor(Currency()));
        conamElemento(w, "cod_municipio_prestacao_servico", u"4113700"_s);
        conamElemento(w, "cod_municipio_incidencia", u"4113700"_s);
        QStringList descricoes;
        for (const auto& i : nf->Items())
            descricoes << i->Descricao();
        conamElemento(w, "descricaoNF", descricoes.join(u"\r\n"_s));
        conamElemento(w, "tomador_tipo", QString::number(TNFELondrinaGeradorLote::TipoTomador(t)));
        // A taker who is neither a natural nor a legal person is described by the type alone; the
        // twelve elements with document, name and address are left out.
        if (t.IsPessoaFisica() || t.IsPessoaJuridica()) {
            conamElemento(w, "tomador_cnpj", t.CPF_CNPJ());
            conamElemento(w, "tomador_email", t.Email());
            conamElemento(w, "tomador_ie", t.IE_RG());
            conamElemento(w, "tomador_im", t.InscricaoMunicipal());
            conamElemento(w, "tomador_razao", t.RazaoSocial());
            conamElemento(w, "tomador_endereco", t.Endereco());
            conamElemento(w, "tomador_numero", t.EnderecoNro());
            conamElemento(w, "tomador_complemento", t.Complemento());
            conamElemento(w, "tomador_bairro", t.Bairro());
            conamElemento(w, "tomador_CEP", t.CEP());
            conamElemento(w, "tomador_cod_cidade", t.Codigo_IBGE());
            conamElemento(w, "tomador_fone", t.Telefone());
        }
        conamElemento(w, "rps_num", QString::number(nf->NumeroNF));
        conamElemento(w, "rps_serie", nf->SerieNF);
        conamElemento(w, "rps_tipo", u"1"_s);
        const QDate d = nf->DataEmissao.date();
        conamElemento(w, "rps_dia", QString::number(d.day()));
        conamElemento(w, "rps_mes", QString::number(d.month()));
        conamElemento(w, "rps_ano", QString::number(d.year()));
        xmlTextWriterEndElement(w);
        xmlTextWriterEndElement(w);
        // Frees the writer first, so that its remaining text is in the buffer when it is copied.
        xmlFreeTextWriter(w);
        r.append(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
        xmlBufferFree(b);
    }
    return r;
}

// Some milliseconds a side: the two run in turn within each iteration, over many samples.
void BM_Londrina(benchmark::State& state)
{
    medirEmPares(
        state, g_londrinaMotor, g_londrinaManual,
        [] {
            g_londrinaMotorXml = londrinaMotor();
            // Reading the size in DoNotOptimize keeps the compiler from discarding the work as
            // unused; the bytes themselves stay for the check in main.
            benchmark::DoNotOptimize(g_londrinaMotorXml.size());
        },
        [] {
            g_londrinaManualXml = londrinaManual();
            benchmark::DoNotOptimize(g_londrinaManualXml.size());
        });
}
BENCHMARK(BM_Londrina)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Runs in three stages: prepare the key, the address file and the signer, run the benchmarks, then
// check and report. A signature that does not match sets the result to 1 and the report goes on,
// while unequal bytes end the program at once with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The signed layouts cannot be built without the key, so the program stops here when it is not
    // available.
    if (!chavePronta())
        return 1;
    // The Betha namespace comes from the file.
    QTemporaryDir pasta;
    // The folder belongs to a local of main, so the file lasts until the program ends and is
    // removed with it.
    const QString ini = QDir(pasta.path()).filePath(u"NFSeEnderecos.ini"_s);
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray("[Betha]\nNamespace=") + kNamespaceBetha + "\n[Londrina]\nHost=http://londrina.bench.test\n");
    // Closed before its path is handed over, so that the whole text is on disk when the addresses
    // are read from it.
    f.close();
    NFSeEnderecos::DefinirArquivoIni(ini);
    // The engine's signer starts the libraries before any benchmark runs.
    try {
        TNFEAssinadorXML([] { return TCertificadoAssinatura{chave().pkcs12, u"bench"_s}; }).AssinarXML(u"<a/>"_s);
    } catch (const std::exception& e) {
        // Signing a tiny document is also a trial run. If it throws, the program says why and ends
        // before any time is measured.
        std::fprintf(stderr, "Assinatura indisponível: %s\n", e.what());
        return 1;
    }
    if (!runBenchmarks(argc, argv))
        return 1;
    // The position in this table is the TLayout value, so the order must follow the enumeration.
    const char* nomes[kLayouts] = {"ABRASF 2.02", "ABRASF 2.01", "ABRASF 1.00", "ABRASF Betha 1.00", "ABRASF Thema 1.00",
                                   "ABRASF GovDigital 2.01", "ABRASF IssWeb 2.01", "Infisc",
                                   "ABRASF Cabo Frio 2.01 (sem assinatura)", "DSF (digestos e assinatura)",
                                   "ABRASF Natal 1.00"};
    int r = 0;
    xmlSecKey* k = chaveManual();
    for (int i = 0; i < kLayouts; ++i) {
        // Cabo Frio is the one batch without signatures, and the check has to be told so.
        const bool assinado = TLayout(i) != TLayout::CaboFrio;
        // Both outputs of the layout go through the same check. An empty text means that the
        // layout did not run, for instance because a filter was given on the command line, and it
        // is passed over.
        for (const auto& [lado, texto] : {std::pair{"motor", g_saidaMotor[i].join(u'\n').toUtf8()}, std::pair{"manual", g_saidaManual[i]}})
            if (!texto.isEmpty() && !assinaturasConferem(texto, k, assinado)) {
                std::printf("Lote %s: as assinaturas do %s não conferem\n", nomes[i], lado);
                r = 1;
            }
        // Taking the maximum keeps the worst result, so a good report cannot cover an earlier
        // failure.
        r = std::max(r, relatarRazao(u"Lote %1 de 1 000 RPS escrito e assinado"_s.arg(QString::fromLatin1(nomes[i])), "motor",
                                     g_motor[i], "libxml2+libxmlsec", g_manual[i], kMaximo, 1));
    }
    xmlSecKeyDestroy(k);
    // Equal bytes are required before the times are reported, because a ratio between two
    // different files would say nothing. If the case did not run, both arrays are empty and count
    // as equal.
    if (g_barueriArquivoMotor != g_barueriArquivoManual) {
        std::printf("Arquivo Barueri: o motor e o laço manual escreveram bytes diferentes\n");
        return 1;
    }
    r = std::max(r, relatarRazao(u"Arquivo Barueri de 1 000 RPS"_s, "motor", g_barueriMotor, "QByteArray manual", g_barueriManual,
                                 kMaximoBarueri, 1));
    if (g_generativaArquivoMotor != g_generativaArquivoManual) {
        std::printf("Arquivo Generativa: o motor e o laço manual escreveram bytes diferentes\n");
        return 1;
    }
    // Uses the same limit as the Barueri file, as both are plain text built by hand in a
    // QByteArray.
    r = std::max(r, relatarRazao(u"Arquivo Generativa de 1 000 RPS"_s, "motor", g_generativaMotor, "QByteArray manual",
                                 g_generativaManual, kMaximoBarueri, 1));
    if (g_conamMotorXml != g_conamManualXml) {
        std::printf("Pedido Conam: o motor e o libxml2 manual escreveram bytes diferentes\n");
        return 1;
    }
    r = std::max(r, relatarRazao(u"Pedido Conam de 1 000 RPS montado e serializado"_s, "motor", g_conamMotor, "libxml2 manual",
                                 g_conamManual, kMaximoConam, 1));
    // Either file can fail the comparison: the notes' lines and the takers' lines are checked
    // separately.
    if (g_geisRpsMotor != g_geisRpsManual || g_geisTomadoresMotor != g_geisTomadoresManual) {
        std::printf("Arquivos GeisWeb: o motor e o laço manual escreveram bytes diferentes\n");
        return 1;
    }
    r = std::max(r, relatarRazao(u"Arquivos GeisWeb de 1 000 RPS e seus tomadores"_s, "motor", g_geisMotor, "QByteArray manual",
                                 g_geisManual, kMaximoGeisWeb, 1));
    if (g_londrinaMotorXml != g_londrinaManualXml) {
        std::printf("Pedidos Londrina: o motor e o libxml2 manual escreveram bytes diferentes\n");
        return 1;
    }
    r = std::max(r, relatarRazao(u"1 000 pedidos Londrina montados e serializados"_s, "motor", g_londrinaMotor, "libxml2 manual",
                                 g_londrinaManual, kMaximoLondrina, 1));
    // Zero only if all signature checks passed and no report returned anything higher; the
    // unequal-byte cases have already returned.
    return r;
}
