/*
 * Fills lists of notes from one answer text, once with the engine's reader and once with
 * lerManual, and compares the times. The link between the two sides of the data is the RPS number:
 * novasNotas numbers the notes from 1 and resposta() uses the same numbers, so a reader can find
 * the note an answer belongs to. BM_Retorno runs both readers in the same iteration and checks
 * them with preenchidas before it keeps their times. main reports the ratio from g_motor and
 * g_libxml.
 */
#include "BenchRatios.h"
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFENotaFiscal.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <unordered_map>

using namespace Qt::StringLiterals;

// The ABRASF answer of a batch of 1 000 issued NFS-e read into 1 000 notes by the engine's reader,
// against a hand-written libxml2 walk of the same answer writing the same three values.
namespace {

constexpr int kNotas = 1000;
constexpr double kMaximo = 2.0;

const QString& resposta()
{
    static const QString r = []() -> QString {
        QString t = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsResposta "
                    u"xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"><ListaNfse>"_s;
        for (int i = 1; i <= kNotas; ++i)
            t += u"<CompNfse><Nfse><InfNfse Id=\"nfse%1\"><Numero>2024%1</Numero><CodigoVerificacao>CV-%1</CodigoVerificacao>"
                 u"<DataEmissao>2024-05-01T10:00:00</DataEmissao><IdentificacaoRps><Numero>%1</Numero><Serie>A</Serie>"
                 u"<Tipo>1</Tipo></IdentificacaoRps><DataEmissaoRps>2024-05-01</DataEmissaoRps><NaturezaOperacao>1"
                 u"</NaturezaOperacao><OptanteSimplesNacional>2</OptanteSimplesNacional><IncentivadorCultural>2"
                 u"</IncentivadorCultural><Competencia>2024-05-01</Competencia><Servico><Valores><ValorServicos>1000.00"
                 u"</ValorServicos><IssRetido>2</IssRetido><ValorIss>50.00</ValorIss><BaseCalculo>1000.00</BaseCalculo>"
                 u"<Aliquota>0.05</Aliquota><ValorLiquidoNfse>1000.00</ValorLiquidoNfse></Valores><ItemListaServico>09.02"
                 u"</ItemListaServico><Discriminacao>Pacote turistico %1: R$ 1.000,00</Discriminacao><CodigoMunicipio>"
                 u"3550308</CodigoMunicipio></Servico><ValorCredito>0.00</ValorCredito><PrestadorServico>"
                 u"<IdentificacaoPrestador><Cnpj>47058362000105</Cnpj><InscricaoMunicipal>31245678</InscricaoMunicipal>"
                 u"</IdentificacaoPrestador><RazaoSocial>Agencia Central Viagens e Turismo Ltda.</RazaoSocial></PrestadorServico>"
                 u"<TomadorServico><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador>"
                 u"<RazaoSocial>Hotel Praia Azul S.A.</RazaoSocial></TomadorServico></InfNfse></Nfse></CompNfse>"_s.arg(i);
        return t + u"</ListaNfse></ConsultarLoteRpsResposta>"_s;
    }();
    return r;
}

void novasNotas(TListaNotasFiscais& NFs)
{
    // The numbers must run from 1 to kNotas as in the answer; a note outside that range would find
    // no match and stay unfilled.
    for (int i = 1; i <= kNotas; ++i)
        NFs.Add()->NumeroNF = i;
}

TAmostras g_motor, g_libxml;

xmlNode* filho(xmlNode* n, const char* nome)
{
    // A null node gives null back, so calls can be nested without a test at each level. A null
    // name accepts the first child element whatever it is called, and text nodes are skipped.
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (!nome || xmlStrEqual(c->name, BAD_CAST nome)))
            return c;
    return nullptr;
}

QString texto(xmlNode* n)
{
    // libxml2 allocates the content, so it has to be released here. A missing node leaves a null
    // pointer, which becomes an empty text, and freeing null does nothing.
    xmlChar* t = n ? xmlNodeGetContent(n) : nullptr;
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

// The same three values read by a hand-written walk of the libxml2 tree.
void lerManual(TListaNotasFiscais& nfs)
{
    // The index spares a search through the list for each answer. It holds plain pointers to the
    // notes in nfs, so the list must not change while it is in use.
    std::unordered_map<int, TNFENotaFiscal*> porNumero;
    for (TNFENotaFiscal* nf : nfs)
        porNumero[nf->NumeroNF] = nf;
    const QByteArray dados = resposta().toUtf8();
    xmlDoc* doc = xmlReadMemory(dados.constData(), int(dados.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    // The first element under the root is the list, and the loop starts at its first CompNfse and
    // follows the siblings.
    for (xmlNode* comp = filho(filho(xmlDocGetRootElement(doc), nullptr), "CompNfse"); comp; comp = comp->next) {
        if (comp->type != XML_ELEMENT_NODE)
            continue;
        xmlNode* inf = filho(filho(comp, nullptr), "InfNfse");
        // Two elements are called Numero: the one inside IdentificacaoRps is the key, and the one
        // directly under InfNfse is the number given to the note. As filho looks at direct
        // children only, they are not mixed up. A text that is not a number becomes 0, which is
        // not in the index, so that answer is skipped.
        const auto it = porNumero.find(texto(filho(filho(inf, "IdentificacaoRps"), "Numero")).toInt());
        if (it == porNumero.end())
            continue;
        it->second->NFENumero = texto(filho(inf, "Numero"));
        it->second->NFECodigoVerificacao = texto(filho(inf, "CodigoVerificacao"));
    }
    xmlFreeDoc(doc);
}

bool preenchidas(const TListaNotasFiscais& nfs)
{
    // Looks at both ends of the list: the last note must carry "20241000", and the first must
    // count as valid.
    return nfs[kNotas - 1]->NFENumero == u"2024%1"_s.arg(kNotas) && nfs[0]->IsValida();
}

// Some milliseconds a side: the two take turns within each iteration, each on notes of its own,
// so that a burst of load on the machine meets both.
void BM_Retorno(benchmark::State& state)
{
    for (auto _ : state) {
        // New lists in each iteration, filled outside the timed calls, so that neither reader
        // meets notes that already hold values.
        TListaNotasFiscais motor, manual;
        novasNotas(motor);
        novasNotas(manual);
        const double sMotor = segundosDe([&] { TNFEAbrasfRetornoXML().ProcessarXMLRetorno(resposta(), motor); });
        const double sManual = segundosDe([&] { lerManual(manual); });
        // Checked before the samples are added, so a failed reading leaves no time behind and ends
        // the benchmark.
        if (!preenchidas(motor) || !preenchidas(manual)) {
            state.SkipWithError("notas não preenchidas");
            return;
        }
        g_motor.add(sMotor);
        g_libxml.add(sManual);
        // The library's own table shows the engine's time; the other side's time goes to g_libxml
        // alone.
        state.SetIterationTime(sMotor);
    }
}
// Ten iterations give ten samples a side.
BENCHMARK(BM_Retorno)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, {}, [] {
        return relatarRazao(u"Resposta ABRASF de 1 000 NFS-e lida em 1 000 notas"_s, "motor NFS-e", g_motor, "libxml2", g_libxml,
                            kMaximo, 1);
    });
}
