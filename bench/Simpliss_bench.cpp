/*
 * Compares the speed of a typed object tree with that of direct libxml2 calls, for writing one
 * large document and for reading another. One lazily built data object holds the batch to write
 * and the serialized answer to read, and all the measurements share it. Before timing, main checks
 * that both ways give identical results, and stops if they do not. Each benchmark then collects
 * samples for both ways side by side, and main turns each pair of sample sets into a report whose
 * result becomes the exit code.
 */
#include "BenchRatios.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/SimplissXml.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

using namespace Qt::StringLiterals;

// The Simpliss typed trees against hand-written libxml2 code for the same documents: a batch of
// 1,000 RPS written, and a batch answer of 1,000 NFS-e read into the same objects.
namespace {

// Handed to relatarRazao for the writing and the reading comparison alike.
constexpr double kMaximo = 2.0;
constexpr int kNotas = 1000;

// escreverManual uses only Dados, as the default namespace of the root; the typed writer receives
// the whole object.
TNamespacesSimpliss namespaces()
{
    TNamespacesSimpliss ns;
    ns.Dados = "http://simpliss.bench/Nfse/arquivos/nfse_3.xsd";
    ns.Parametros = "http://simpliss.bench/Sistema.Ws.Nfse.Cn";
    return ns;
}

// Builds the batch that both writers serialize. escreverManual follows these pointers without null
// checks and writes a fixed list of fields, so a part added or removed here needs the same change
// there, or mesmosDocumentos stops the run.
std::unique_ptr<EnviarLoteRpsEnvio> lote()
{
    auto e = std::make_unique<EnviarLoteRpsEnvio>();
    e->LoteRps = std::make_unique<tcLoteRps>();
    tcLoteRps& l = *e->LoteRps;
    l.id = u"37"_s;
    l.NumeroLote = Currency::fromUnits(37);
    l.Cnpj = u"11222333000181"_s;
    l.InscricaoMunicipal = u"123456"_s;
    l.QuantidadeRps = kNotas;
    for (int i = 1; i <= kNotas; ++i) {
        // The assignment yields the unique_ptr just filled, so r refers to the heap object itself
        // and does not depend on where the list keeps its items.
        tcInfRps& r = *(l.ListaRps.Adicionar().InfRps = std::make_unique<tcInfRps>());
        r.id = QString::number(i);
        r.IdentificacaoRps = std::make_unique<tcIdentificacaoRps>();
        r.IdentificacaoRps->Numero = Currency::fromUnits(i);
        r.IdentificacaoRps->Serie = u"A"_s;
        r.IdentificacaoRps->Tipo = 1;
        r.DataEmissao = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30));
        r.NaturezaOperacao = 1;
        r.OptanteSimplesNacional = 2;
        r.IncentivadorCultural = 2;
        r.Status = 1;
        r.Servico = std::make_unique<tcDadosServico>();
        r.Servico->Valores = std::make_unique<tcValores>();
        tcValores& v = *r.Servico->Valores;
        // Amounts vary with the index so that the notes are not identical: note 1 is worth
        // 1,000.01 and note 1000 is worth 1,010.00.
        v.ValorServicos = Currency::fromCents(100000 + i);
        // Assigned although it is zero, because escreverManual writes this element without testing
        // it, and both documents must contain it.
        v.ValorDeducoes = Currency();
        v.IssRetido = 2;
        // 25.00 is 2.50 percent of 1,000.00; it stays fixed and is not recalculated as the service
        // value grows with the index.
        v.ValorIss = Currency::fromCents(2500);
        v.BaseCalculo = Currency::fromCents(100000 + i);
        v.Aliquota = Currency::fromCents(250);
        v.ValorLiquidoNfse = Currency::fromCents(100000 + i);
        r.Servico->ItemListaServico = u"9.02"_s;
        // The accented letters take two bytes each in UTF-8, so the text conversion is part of
        // what is measured and compared.
        r.Servico->Discriminacao = u"Prestação de Serviço"_s;
        r.Servico->CodigoMunicipio = 3538709;
        tcItemServico& it = r.Servico->ItensServico.Adicionar();
        it.Descricao = u"Pacote aéreo e hotel, 5 noites"_s;
        it.Quantidade = Currency::fromUnits(1);
        it.ValorUnitario = Currency::fromCents(100000 + i);
        r.Prestador = std::make_unique<tcIdentificacaoPrestador>();
        r.Prestador->Cnpj = u"11222333000181"_s;
        r.Prestador->InscricaoMunicipal = u"123456"_s;
        r.Tomador = std::make_unique<tcDadosTomador>();
        r.Tomador->IdentificacaoTomador = std::make_unique<tcIdentificacaoTomador>();
        r.Tomador->IdentificacaoTomador->CpfCnpj = std::make_unique<tcCpfCnpj>();
        r.Tomador->IdentificacaoTomador->CpfCnpj->Cpf = u"12345678909"_s;
        r.Tomador->RazaoSocial = u"Maria da Silva %1"_s.arg(i);
        r.Tomador->Endereco = std::make_unique<tcEndereco>();
        r.Tomador->Endereco->Endereco = u"Rua das Flores"_s;
        r.Tomador->Endereco->Numero = QString::number(i);
        r.Tomador->Endereco->CodigoMunicipio = 3538709;
        r.Tomador->Endereco->Uf = u"SP"_s;
        r.Tomador->Contato = std::make_unique<tcContato>();
        r.Tomador->Contato->Email = u"maria%1@exemplo.example"_s.arg(i);
    }
    return e;
}

// The hand-written writer: the same elements by name, straight from the fields it knows are set.
struct TEscritaManual
{
    // Borrowed: escreverManual creates the writer and frees it, and this struct has no destructor
    // to do so.
    xmlTextWriterPtr w;
    // Each abrir needs its own fechar, which closes the innermost open element and takes no name
    // to check against.
    void abrir(const char* n) { xmlTextWriterStartElement(w, BAD_CAST n); }
    void fechar() { xmlTextWriterEndElement(w); }
    // xmlTextWriterWriteString escapes markup characters, so a value with & or < still gives
    // well-formed XML. The value is passed as a C string and would end at an embedded zero byte.
    void texto(const char* n, const QByteArray& v)
    {
        xmlTextWriterStartElement(w, BAD_CAST n);
        xmlTextWriterWriteString(w, BAD_CAST v.constData());
        xmlTextWriterEndElement(w);
    }
    void texto(const char* n, const QString& v) { texto(n, v.toUtf8()); }
    // The number text comes from the TSimplissXml helper, so there is no second decimal format
    // here to keep in step.
    void decimal(const char* n, Currency v) { texto(n, TSimplissXml::TextoDecimal(v).toLatin1()); }
    void inteiro(const char* n, int v) { texto(n, QByteArray::number(v)); }
};

// Writes the batch in one pass, in a fixed element order. That order is part of the contract,
// since mesmosDocumentos compares the result byte by byte with the typed writer's document.
QByteArray escreverManual(const EnviarLoteRpsEnvio& e, const TNamespacesSimpliss& ns)
{
    // The writer appends to this buffer but does not own it, so the two are freed separately at
    // the end.
    xmlBufferPtr b = xmlBufferCreate();
    TEscritaManual m{xmlNewTextWriterMemory(b, 0)};
    const tcLoteRps& l = *e.LoteRps;
    // No xmlTextWriterStartDocument comes first, so the output begins at the root element, without
    // an XML declaration.
    m.abrir("EnviarLoteRpsEnvio");
    // Attributes must be written while the start tag is still open, that is, before any text or
    // child. Declared on the root, the default namespace also covers the unprefixed elements below
    // it.
    xmlTextWriterWriteAttribute(m.w, BAD_CAST "xmlns", BAD_CAST ns.Dados.constData());
    m.abrir("LoteRps");
    // The temporary UTF-8 array lives until the end of the full expression, long enough for the
    // call to copy the text.
    xmlTextWriterWriteAttribute(m.w, BAD_CAST "id", BAD_CAST l.id.Valor().toUtf8().constData());
    m.decimal("NumeroLote", l.NumeroLote.Valor());
    m.texto("Cnpj", l.Cnpj.Valor());
    m.texto("InscricaoMunicipal", l.InscricaoMunicipal.Valor());
    m.inteiro("QuantidadeRps", l.QuantidadeRps);
    m.abrir("ListaRps");
    for (size_t i = 0; i < l.ListaRps.size(); ++i) {
        const tcInfRps& r = *l.ListaRps[i].InfRps;
        m.abrir("Rps");
        m.abrir("InfRps");
        xmlTextWriterWriteAttribute(m.w, BAD_CAST "id", BAD_CAST r.id.Valor().toUtf8().constData());
        m.abrir("IdentificacaoRps");
        m.decimal("Numero", r.IdentificacaoRps->Numero.Valor());
        m.texto("Serie", r.IdentificacaoRps->Serie.Valor());
        m.inteiro("Tipo", r.IdentificacaoRps->Tipo);
        m.fechar();
        m.texto("DataEmissao", TSimplissXml::TextoDataHora(r.DataEmissao).toLatin1());
        m.inteiro("NaturezaOperacao", r.NaturezaOperacao);
        m.inteiro("OptanteSimplesNacional", r.OptanteSimplesNacional);
        m.inteiro("IncentivadorCultural", r.IncentivadorCultural);
        m.inteiro("Status", r.Status);
        m.abrir("Servico");
        const tcValores& v = *r.Servico->Valores;
        m.abrir("Valores");
        m.decimal("ValorServicos", v.ValorServicos);
        m.decimal("ValorDeducoes", v.ValorDeducoes.Valor());
        m.inteiro("IssRetido", v.IssRetido);
        m.decimal("ValorIss", v.ValorIss.Valor());
        m.decimal("BaseCalculo", v.BaseCalculo.Valor());
        m.decimal("Aliquota", v.Aliquota.Valor());
        m.decimal("ValorLiquidoNfse", v.ValorLiquidoNfse.Valor());
        m.fechar();
        m.texto("ItemListaServico", r.Servico->ItemListaServico.Valor());
        m.texto("Discriminacao", r.Servico->Discriminacao.Valor());
        m.inteiro("CodigoMunicipio", r.Servico->CodigoMunicipio);
        // The items have no wrapping element: ItensServico itself is repeated inside Servico, once
        // per item.
        for (size_t k = 0; k < r.Servico->ItensServico.size(); ++k) {
            const tcItemServico& it = r.Servico->ItensServico[k];
            m.abrir("ItensServico");
            m.texto("Descricao", it.Descricao.Valor());
            m.decimal("Quantidade", it.Quantidade);
            m.decimal("ValorUnitario", it.ValorUnitario);
            m.fechar();
        }
        m.fechar();
        m.abrir("Prestador");
        m.texto("Cnpj", r.Prestador->Cnpj.Valor());
        m.texto("InscricaoMunicipal", r.Prestador->InscricaoMunicipal.Valor());
        m.fechar();
        const tcDadosTomador& t = *r.Tomador;
        m.abrir("Tomador");
        m.abrir("IdentificacaoTomador");
        m.abrir("CpfCnpj");
        m.texto("Cpf", t.IdentificacaoTomador->CpfCnpj->Cpf.Valor());
        // Closes CpfCnpj; the next call closes IdentificacaoTomador.
        m.fechar();
        m.fechar();
        m.texto("RazaoSocial", t.RazaoSocial.Valor());
        m.abrir("Endereco");
        m.texto("Endereco", t.Endereco->Endereco.Valor());
        m.texto("Numero", t.Endereco->Numero.Valor());
        m.inteiro("CodigoMunicipio", t.Endereco->CodigoMunicipio.Valor());
        m.texto("Uf", t.Endereco->Uf.Valor());
        m.fechar();
        m.abrir("Contato");
        m.texto("Email", t.Contato->Email.Valor());
        m.fechar();
        // The three calls from here close Tomador, InfRps and Rps, in that order, so the next Rps
        // starts directly under ListaRps.
        m.fechar();
        m.fechar();
        m.fechar();
    }
    // Closes ListaRps, then LoteRps, then the root.
    m.fechar();
    m.fechar();
    m.fechar();
    // Moves what the writer still holds into the buffer; read earlier, the content could lack its
    // end.
    xmlTextWriterFlush(m.w);
    // Copies the bytes into the QByteArray, which must happen before the buffer is freed.
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
    // The writer goes first because it still refers to the buffer.
    xmlFreeTextWriter(m.w);
    xmlBufferFree(b);
    return r;
}

// The answer: 1,000 NFS-e of a batch, as the service writes them.
QByteArray respostaLote(const TNamespacesSimpliss& ns)
{
    // The typed writer produces this document, and both readers take it as input. A field added
    // here also needs a branch in lerManual, or the comparison in mesmosDocumentos fails.
    ConsultarLoteRpsResposta r;
    for (int i = 1; i <= kNotas; ++i) {
        tcCompNfse& c = r.ListaNfse.Adicionar();
        c.Nfse = std::make_unique<tcNfse>();
        tcInfNfse& n = *(c.Nfse->InfNfse = std::make_unique<tcInfNfse>());
        // The numbers run from 5001 to 6000 and are text here, unlike the numeric RPS numbers.
        n.Numero = QString::number(5000 + i);
        n.CodigoVerificacao = u"AB%1-CD"_s.arg(i);
        // Carries a fixed offset of -10,800 seconds (UTC-03:00), while Competencia below is given
        // without a zone, so the readers meet both kinds of date.
        n.DataEmissao = QDateTime(QDate(2024, 5, 1), QTime(11, 0), QTimeZone(-3 * 3600));
        n.IdentificacaoRps = std::make_unique<tcIdentificacaoRps>();
        n.IdentificacaoRps->Numero = Currency::fromUnits(i);
        n.IdentificacaoRps->Serie = u"A"_s;
        n.IdentificacaoRps->Tipo = 1;
        n.NaturezaOperacao = 1;
        n.OptanteSimplesNacional = 2;
        n.IncentivadorCultural = 2;
        n.Competencia = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
        n.Servico = std::make_unique<tcDadosServico>();
        n.Servico->Valores = std::make_unique<tcValores>();
        n.Servico->Valores->ValorServicos = Currency::fromCents(100000 + i);
        n.Servico->Valores->IssRetido = 2;
        n.Servico->Valores->ValorIss = Currency::fromCents(2500);
        n.Servico->Valores->Aliquota = Currency::fromCents(250);
        n.Servico->ItemListaServico = u"9.02"_s;
        n.Servico->Discriminacao = u"Prestação de Serviço"_s;
        n.Servico->CodigoMunicipio = 3538709;
        n.PrestadorServico = std::make_unique<tcDadosPrestador>();
        n.PrestadorServico->IdentificacaoPrestador = std::make_unique<tcIdentificacaoPrestador>();
        n.PrestadorServico->IdentificacaoPrestador->Cnpj = u"11222333000181"_s;
        n.PrestadorServico->IdentificacaoPrestador->InscricaoMunicipal = u"123456"_s;
        n.PrestadorServico->RazaoSocial = u"Agência de Viagens"_s;
        n.TomadorServico = std::make_unique<tcDadosTomador>();
        n.TomadorServico->IdentificacaoTomador = std::make_unique<tcIdentificacaoTomador>();
        n.TomadorServico->IdentificacaoTomador->CpfCnpj = std::make_unique<tcCpfCnpj>();
        n.TomadorServico->IdentificacaoTomador->CpfCnpj->Cpf = u"12345678909"_s;
        n.TomadorServico->RazaoSocial = u"Maria da Silva %1"_s.arg(i);
    }
    return TEscritorSimpliss::Documento("ConsultarLoteRpsResult", r, ns);
}

// The hand-written reader: a walk over the children by name into the same objects.
#define NOME(n, s) xmlStrEqual((n)->name, BAD_CAST s)
// Reads only the first child node, which is enough for an element with a single run of text;
// content split by a comment or a CDATA section would be cut at the split. An empty element gives
// an empty string.
QString txt(xmlNodePtr n)
{
    return n->children ? QString::fromUtf8(reinterpret_cast<const char*>(n->children->content)) : QString();
}
// Text that does not parse becomes a zero amount instead of an error; num likewise gives 0, and dh
// an invalid date.
Currency dec(xmlNodePtr n) { return TSimplissXml::LerDecimal(txt(n)).value_or(Currency()); }
int num(xmlNodePtr n) { return txt(n).toInt(); }
QDateTime dh(xmlNodePtr n) { return TSimplissXml::LerDataHora(txt(n)).value_or(QDateTime()); }
// Calls f for each direct child that is an element, skipping the text and comment nodes between
// them. It does not descend: lerManual nests one call per level of the document.
template <class F>
void filhos(xmlNodePtr n, F&& f)
{
    for (xmlNodePtr c = n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            f(c);
}

// Fills r from the children of raiz; the name of raiz itself is not checked. Names are compared
// without their namespace, fields may come in any order, and an unknown field is ignored.
void lerManual(xmlNodePtr raiz, ConsultarLoteRpsResposta& r)
{
    filhos(raiz, [&](xmlNodePtr lista) {
        if (!NOME(lista, "ListaNfse"))
            return;
        // Runs as soon as the list element is found, so it also happens for a list without items.
        r.ListaNfse.Atribuir();
        filhos(lista, [&](xmlNodePtr comp) {
            // The reference is used only until this callback ends, before the next Adicionar call
            // can change the list.
            tcCompNfse& c = r.ListaNfse.Adicionar();
            filhos(comp, [&](xmlNodePtr nfse) {
                // Neither this level nor the next one tests names: a child element of the item is
                // taken as Nfse, and a child of that as InfNfse. This fits respostaLote, which
                // fills just one of each; a second one would replace the first.
                c.Nfse = std::make_unique<tcNfse>();
                filhos(nfse, [&](xmlNodePtr inf) {
                    tcInfNfse& n = *(c.Nfse->InfNfse = std::make_unique<tcInfNfse>());
                    filhos(inf, [&](xmlNodePtr e) {
                        if (NOME(e, "Numero"))
                            n.Numero = txt(e);
                        else if (NOME(e, "CodigoVerificacao"))
                            n.CodigoVerificacao = txt(e);
                        else if (NOME(e, "DataEmissao"))
                            n.DataEmissao = dh(e);
                        else if (NOME(e, "IdentificacaoRps")) {
                            // The object must exist before the nested walk, whose callbacks write
                            // through this pointer.
                            n.IdentificacaoRps = std::make_unique<tcIdentificacaoRps>();
                            // Codes are narrowed from int to qint8. The values 1 and 2 used here
                            // fit, but 300 would be stored as 44.
                            filhos(e, [&](xmlNodePtr x) {
                                if (NOME(x, "Numero"))
                                    n.IdentificacaoRps->Numero = dec(x);
                                else if (NOME(x, "Serie"))
                                    n.IdentificacaoRps->Serie = txt(x);
                                else if (NOME(x, "Tipo"))
                                    n.IdentificacaoRps->Tipo = qint8(num(x));
                            });
                        } else if (NOME(e, "NaturezaOperacao"))
                            n.NaturezaOperacao = qint8(num(e));
                        else if (NOME(e, "OptanteSimplesNacional"))
                            n.OptanteSimplesNacional = qint8(num(e));
                        else if (NOME(e, "IncentivadorCultural"))
                            n.IncentivadorCultural = qint8(num(e));
                        else if (NOME(e, "Competencia"))
                            n.Competencia = dh(e);
                        else if (NOME(e, "Servico")) {
                            n.Servico = std::make_unique<tcDadosServico>();
                            filhos(e, [&](xmlNodePtr x) {
                                if (NOME(x, "Valores")) {
                                    // Created when the element appears, so an answer without
                                    // Valores leaves the pointer as it was.
                                    n.Servico->Valores = std::make_unique<tcValores>();
                                    tcValores& v = *n.Servico->Valores;
                                    filhos(x, [&](xmlNodePtr y) {
                                        if (NOME(y, "ValorServicos"))
                                            v.ValorServicos = dec(y);
                                        else if (NOME(y, "IssRetido"))
                                            v.IssRetido = qint8(num(y));
                                        else if (NOME(y, "ValorIss"))
                                            v.ValorIss = dec(y);
                                        else if (NOME(y, "Aliquota"))
                                            v.Aliquota = dec(y);
                                    });
                                } else if (NOME(x, "ItemListaServico"))
                                    n.Servico->ItemListaServico = txt(x);
                                else if (NOME(x, "Discriminacao"))
                                    n.Servico->Discriminacao = txt(x);
                                else if (NOME(x, "CodigoMunicipio"))
                                    n.Servico->CodigoMunicipio = num(x);
                            });
                        } else if (NOME(e, "PrestadorServico")) {
                            n.PrestadorServico = std::make_unique<tcDadosPrestador>();
                            filhos(e, [&](xmlNodePtr x) {
                                if (NOME(x, "IdentificacaoPrestador")) {
                                    // A reference to the unique_ptr member, not to the object it
                                    // holds, so the assignment below sets the member of n itself.
                                    auto& ip = n.PrestadorServico->IdentificacaoPrestador;
                                    ip = std::make_unique<tcIdentificacaoPrestador>();
                                    filhos(x, [&](xmlNodePtr y) {
                                        if (NOME(y, "Cnpj"))
                                            ip->Cnpj = txt(y);
                                        else if (NOME(y, "InscricaoMunicipal"))
                                            ip->InscricaoMunicipal = txt(y);
                                    });
                                } else if (NOME(x, "RazaoSocial"))
                                    n.PrestadorServico->RazaoSocial = txt(x);
                            });
                        } else if (NOME(e, "TomadorServico")) {
                            n.TomadorServico = std::make_unique<tcDadosTomador>();
                            filhos(e, [&](xmlNodePtr x) {
                                if (NOME(x, "IdentificacaoTomador")) {
                                    // Refers to the owning pointer, as ip does above, so the new
                                    // object ends up in TomadorServico.
                                    auto& it = n.TomadorServico->IdentificacaoTomador;
                                    it = std::make_unique<tcIdentificacaoTomador>();
                                    filhos(x, [&](xmlNodePtr y) {
                                        if (NOME(y, "CpfCnpj")) {
                                            it->CpfCnpj = std::make_unique<tcCpfCnpj>();
                                            // Cpf and Cnpj are both accepted, though respostaLote
                                            // fills in only Cpf.
                                            filhos(y, [&](xmlNodePtr z) {
                                                if (NOME(z, "Cpf"))
                                                    it->CpfCnpj->Cpf = txt(z);
                                                else if (NOME(z, "Cnpj"))
                                                    it->CpfCnpj->Cnpj = txt(z);
                                            });
                                        }
                                    });
                                } else if (NOME(x, "RazaoSocial"))
                                    n.TomadorServico->RazaoSocial = txt(x);
                            });
                        }
                    });
                });
            });
        });
    });
}
#undef NOME

// Members are initialized in the order they are declared, and resposta is built from ns, so ns
// must stay above it.
struct TDados
{
    TNamespacesSimpliss ns = namespaces();
    std::unique_ptr<EnviarLoteRpsEnvio> envio = lote();
    QByteArray resposta = respostaLote(ns);
};

// The data is built on the first call. That call comes from mesmosDocumentos, before the
// benchmarks start, so building the 1,000 notes does not enter the samples.
TDados& dados()
{
    static TDados d;
    return d;
}

// One pair per direction, filled by the benchmarks and read by relatarRazao in main after they
// have run.
TAmostras g_escritaTipada, g_escritaManual, g_leituraTipada, g_leituraManual;

void BM_Escrita(benchmark::State& state)
{
    // The lambdas must come in the same order as the sample sets, typed first and manual second,
    // or the ratio would be turned upside down. DoNotOptimize keeps the compiler from discarding
    // results that are not otherwise used.
    medirEmPares(
        state, g_escritaTipada, g_escritaManual,
        [] { benchmark::DoNotOptimize(TEscritorSimpliss::Documento("EnviarLoteRpsEnvio", *dados().envio, dados().ns).size()); },
        [] { benchmark::DoNotOptimize(escreverManual(*dados().envio, dados().ns).size()); });
}
BENCHMARK(BM_Escrita)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_Leitura(benchmark::State& state)
{
    const QByteArray& t = dados().resposta;
    medirEmPares(
        state, g_leituraTipada, g_leituraManual,
        [] {
            // Parsing is inside the measured lambda, as it is on the manual side, so both samples
            // go from raw bytes to filled objects.
            const TNFERespostaXML doc(dados().resposta);
            ConsultarLoteRpsResposta r;
            TSimplissXml::Ler(doc.Raiz(), r);
            benchmark::DoNotOptimize(r.ListaNfse.size());
        },
        [&] {
            // The length is passed explicitly, and XML_PARSE_NONET forbids network access while
            // parsing. No encoding is given, so libxml2 detects it from the document.
            xmlDocPtr doc = xmlReadMemory(t.constData(), int(t.size()), nullptr, nullptr, XML_PARSE_NONET);
            ConsultarLoteRpsResposta r;
            lerManual(xmlDocGetRootElement(doc), r);
            // The tree can go before r is used, because txt has copied the text into Qt strings.
            // Freeing it here makes the release part of the sample.
            xmlFreeDoc(doc);
            benchmark::DoNotOptimize(r.ListaNfse.size());
        });
}
BENCHMARK(BM_Leitura)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Both sides must write, and read, the same thing, or the ratio compares nothing.
bool mesmosDocumentos()
{
    // Compares the full bytes, so a different element order, number format or namespace
    // declaration is enough to fail.
    if (TEscritorSimpliss::Documento("EnviarLoteRpsEnvio", *dados().envio, dados().ns) != escreverManual(*dados().envio, dados().ns)) {
        std::fprintf(stderr, "a escrita manual difere da tipada\n");
        return false;
    }
    // Both readers walk this one parsed tree, so a difference can come only from the reading and
    // not from the parsing.
    const TNFERespostaXML doc(dados().resposta);
    ConsultarLoteRpsResposta tipada, manual;
    TSimplissXml::Ler(doc.Raiz(), tipada);
    lerManual(doc.Raiz(), manual);
    // The two objects are compared through the typed writer: each is serialized again and the
    // texts must match. A value that this writer leaves out would not be noticed.
    if (TEscritorSimpliss::Documento("ConsultarLoteRpsResult", tipada, dados().ns) !=
        TEscritorSimpliss::Documento("ConsultarLoteRpsResult", manual, dados().ns)) {
        std::fprintf(stderr, "a leitura manual difere da tipada\n");
        return false;
    }
    return true;
}

} // namespace

// Exit code 3 means the two ways disagree, and 1 that the benchmarks did not run properly;
// otherwise the code comes from the two ratio reports.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the benchmarks both to refuse a meaningless ratio and to have the shared data
    // built in advance.
    if (!mesmosDocumentos())
        return 3;
    if (!runBenchmarks(argc, argv))
        return 1;
    // Both reports are made before their results are combined, so a bad result for writing does
    // not hide the one for reading.
    const int escrita = relatarRazao(u"EnviarLoteRpsEnvio de 1.000 RPS escrito"_s, "árvore tipada", g_escritaTipada,
                                     "libxml2 à mão", g_escritaManual, kMaximo, 1);
    const int leitura = relatarRazao(u"ConsultarLoteRpsResposta de 1.000 CompNfse lido"_s, "árvore tipada", g_leituraTipada,
                                     "libxml2 à mão", g_leituraManual, kMaximo, 1);
    // The larger of the two results wins, so a nonzero code from one report is not masked by a
    // zero from the other.
    return std::max(escrita, leitura);
}
