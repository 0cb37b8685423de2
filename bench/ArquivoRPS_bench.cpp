/*
 * Generates two municipal text files from one set of invoices, each by the engine's batch
 * generator and by a hand-written function that appends fixed-width fields to a string. The
 * invoices, provider and parameters live in a single object built on first use and read by both
 * sides. Before any timing, the program compares the files byte by byte and stops if they differ.
 * Each benchmark then measures engine and hand-written versions in pairs, and the exit code is the
 * worse of the two reports.
 */
#include "BenchRatios.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/providers/NFESIGISSWeb.h"
#include "nfse/providers/NFETiplan.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

// The RPS files of 1,000 notes as the engine writes them (the writer's batch, then the bytes of
// the text-file sender), against a hand-written std::string writer of the same bytes.
namespace {

constexpr double kMaximo = 2.0;
constexpr int kNotas = 1000;

struct TDados
{
    TNFEPrestador Prestador;
    TListaNotasFiscais Notas;
    TNFEParametroConfig Parametros;

    // The data mixes cases on purpose so that different branches of the writers run. Changing a
    // value here changes both sides alike, since the manual writers read the same object.
    TDados()
    {
        Prestador.setRazaoSocial(u"Agencia Modelo de Viagens Ltda"_s);
        Prestador.setCPF_CNPJ(u"12345678000195"_s);
        Prestador.setInscricaoMunicipal(u"1234567"_s);
        Prestador.setCidade(u"Macae"_s);
        Prestador.UF = u"RJ"_s;
        Prestador.AliquotaISS = *Currency::parse(u"2.5"_s);
        for (int i = 1; i <= kNotas; ++i) {
            TNFENotaFiscal& nf = *Notas.Add();
            nf.NumeroNF = i;
            nf.SerieNF = u"A1"_s;
            // The day stays between 1 and 28. Note 1 falls on 2 May and note 28 on 1 May, so the
            // earliest date is not on the first note and has to be searched for.
            nf.DataEmissao = QDateTime(QDate(2024, 5, 1 + i % 28), QTime(0, 0));
            // Note 1 is worth 1000.37 and note 1000 is worth 1370.00.
            nf.ValorTotal = Currency::fromCents(100000 + i * 37);
            nf.ValorTotalServico = nf.ValorTotal;
            TNFETomador& t = nf.Tomador();
            t.setRazaoSocial(u"Hotel Praia Azul S.A. %1"_s.arg(i));
            // Every third note gets an 11-digit document and the others a 14-digit one, so both
            // lengths pass through the padding code.
            t.setCPF_CNPJ(i % 3 ? u"98765432000110"_s : u"12345678901"_s);
            t.setIE_RG(u"110042490114"_s);
            t.setInscricaoMunicipal(u"5544"_s);
            t.setEndereco(u"Avenida Atlantica"_s);
            t.setEnderecoNro(QString::number(i));
            t.setComplemento(u"Sala 3"_s);
            t.setBairro(u"Copacabana"_s);
            t.setCidade(u"Rio de Janeiro"_s);
            t.UF = u"RJ"_s;
            t.setCEP(u"22010000"_s);
            t.setTelefone(u"2133334444"_s);
            t.setEmail(u"financeiro@praiaazul.example"_s);
            t.setPais(u"Brasil"_s);
            for (const char16_t* d : {u"Pacote Nordeste", u"Traslado"}) {
                TNFENotaFiscalItem& item = nf.AdicionarItem();
                item.setDescricao(QString::fromUtf16(d));
                item.Valor = Currency::fromCents(50000);
            }
        }
        Parametros.CriarNumeroUltimoLote().Valor = 0;
        // The limit equals the number of notes so that they all fit in one batch. The engine side
        // reads only batch 0, and a lower limit would leave notes out of the comparison.
        Parametros.GetParametro(u"NFELimitePorLote"_s).Valor = kNotas;
        Parametros.CriarAmbienteTeste().Valor = false;
        Parametros.CriarCodigoServico().Valor = u"09.02"_s;
        Parametros.CriarRegimeEspecialTributacao().Valor = u"01"_s;
        Parametros.CriarCNPJPrefeitura().Valor = u"46425492000145"_s;
        Parametros.CriarNomePrefeitura().Valor = u"Prefeitura de Santa Barbara d'Oeste"_s;
        Parametros.CriarSimplesNacional().Valor = true;
        Parametros.CriarCodigoServicoFederal().Valor = u"09.02"_s;
        Parametros.CriarIncentivoCultural().Valor = false;
        Parametros.CriarUtilizarValorTotalServico().Valor = false;
    }
};

TDados& dados()
{
    static TDados d;
    return d;
}

// The engine's side: the batch of every note, then the bytes the text-file sender writes.
template <class Gerador>
QByteArray arquivoMotor()
{
    // The generator fills the batch list and the first batch's text is then encoded as US-ASCII,
    // which is the form the manual writers must reproduce.
    TDados& d = dados();
    Gerador g(d.Parametros, d.Prestador);
    TNFELotes lotes(TTipoLote::tlEmissao);
    g.Gerar(d.Notas, lotes);
    return TNFEBaseExportacaoArquivo::Codificar(lotes.ObterLote(0).Lote(), TCodificacaoArquivo::USASCII, false);
}

// --- the hand-written writers ---

void texto(std::string& s, const QString& v, size_t n, bool direita = false, char fill = ' ')
{
    // Writes exactly n bytes: longer text is cut at the end, shorter text is padded.
    // Right-aligned, "A1" in 3 becomes " A1". The size is counted in UTF-8 bytes, which equals the
    // character count for the plain ASCII data used here.
    std::string t = v.toStdString();
    if (t.size() > n)
        t.resize(n);
    if (direita)
        s.append(n - t.size(), fill).append(t);
    else
        s.append(t).append(n - t.size(), fill);
}

// Pads with zeros to at least n digits, so 1000 in 6 gives 001000. A number with more digits is
// written whole and would shift the fields after it.
void numero(std::string& s, long long v, int n)
{
    char b[32];
    std::snprintf(b, sizeof b, "%0*lld", n, v);
    s += b;
}

// 2 May 2024 comes out as 20240502 with the year first and as 02052024 otherwise.
std::string data(const QDate& d, bool anoPrimeiro)
{
    char b[16];
    if (anoPrimeiro)
        std::snprintf(b, sizeof b, "%04d%02d%02d", d.year(), d.month(), d.day());
    else
        std::snprintf(b, sizeof b, "%02d%02d%04d", d.day(), d.month(), d.year());
    return b;
}

std::string virgula(Currency v)
{
    // The raw value carries four decimals. Adding or taking 50 before the division rounds to
    // cents, halves away from zero: 1000.37 is 10003700 raw, becomes 100037 and prints as
    // "1000,37".
    const long long c = (v.raw() + (v.raw() >= 0 ? 50 : -50)) / 100;
    char b[32];
    std::snprintf(b, sizeof b, "%lld,%02lld", c / 100, c % 100);
    std::string r = b;
    // A lone zero before the comma is dropped, so zero is written as ",00".
    return r.rfind("0,", 0) == 0 ? r.substr(1) : r;
}

// Strips punctuation from codes and documents, for example "09.02" becomes "0902".
std::string somenteNumeros(const QString& v)
{
    std::string r;
    for (QChar c : v)
        if (c.isDigit())
            r += char(c.unicode());
    return r;
}

QByteArray sigissManual()
{
    const TDados& d = dados();
    std::string s;
    // A note record takes 2897 bytes, and the headers with the trailer 261, so this reservation
    // holds the whole file without reallocating. Keep it in step if a field width changes.
    s.reserve(size_t(kNotas) * 2900 + 300);
    QDate inicio = d.Notas[0]->DataEmissao.date();
    for (const TNFENotaFiscal* nf : d.Notas)
        inicio = std::min(inicio, nf->DataEmissao.date());
    const auto param = [&d](const char16_t* n) { return d.Parametros.GetParametro(QString::fromUtf16(n)).Valor.toString(); };
    // File and provider headers.
    s += '0';
    s += "SIGISSWEB ";
    texto(s, param(u"NFENomePrefeitura"), 50, true);
    texto(s, param(u"NFECNPJPrefeitura"), 14, true);
    // The header carries the current day, so the file's bytes change from one day to the next.
    s += data(QDate::currentDate(), false);
    // Dropping the first two characters removes the day: 01052024 becomes 052024, the month and
    // year of the earliest note.
    s += data(inicio, false).substr(2);
    texto(s, u"Zinvo"_s, 15);
    s.append(45, ' ');
    s += "0\r\n1";
    texto(s, d.Prestador.CPF_CNPJ(), 14);
    s.append(84, ' ');
    s += "1\r\n";
    // Looked up and formatted once, outside the loop, because they are the same for every note.
    const std::string codigo = param(u"NFECodigoServico").toStdString();
    const std::string regime = param(u"NFERegime").toStdString();
    const std::string zero = virgula(Currency());
    for (const TNFENotaFiscal* nf : d.Notas) {
        const TNFETomador& t = nf->Tomador();
        // The rate is a percentage, and its hundredth cancels against the hundred cents in a unit,
        // so dividing by the scale twice leaves cents. Note 1: 1000.37 at 2.5% is 25.00925,
        // rounded to 2501 cents. The 128-bit product keeps large amounts from overflowing.
        const Currency iss = Currency::fromCents(divRoundHalfAway(__int128(nf->ValorTotal.raw()) * d.Prestador.AliquotaISS.raw(),
                                                                  __int128(Currency::Scale) * Currency::Scale));
        s += '2';
        texto(s, nf->SerieNF, 3, true);
        texto(s, QString::number(nf->NumeroNF), 10);
        texto(s, QString::fromStdString(codigo), 6);
        s += data(nf->DataEmissao.date(), false);
        s += t.Estrangeiro ? 'S' : 'N';
        s += t.IsPessoaFisica() ? "F " : "J ";
        texto(s, QString::fromStdString(somenteNumeros(t.CPF_CNPJ())), 14);
        texto(s, t.RazaoSocial(), 100);
        texto(s, t.InscricaoMunicipal(), 15);
        texto(s, t.IE_RG(), 15);
        texto(s, t.Endereco(), 60);
        texto(s, t.EnderecoNro(), 10);
        texto(s, t.Complemento(), 40);
        texto(s, t.CEP(), 8, true);
        texto(s, t.Bairro(), 100);
        texto(s, t.Cidade(), 100);
        texto(s, t.UF, 2, true);
        texto(s, t.Pais(), 50);
        texto(s, t.Telefone(), 30);
        texto(s, t.Email(), 50);
        // Pads on the left with zeros and keeps at most the first n characters. "1000,37" in 14
        // gives 00000001000,37 and ",00" in 5 gives 00,00. The min is needed because the sizes are
        // unsigned and a longer text would wrap the subtraction.
        const auto valor = [&s](const std::string& v, size_t n) { s.append(n - std::min(n, v.size()), '0').append(v, 0, n); };
        valor(virgula(nf->ValorTotal), 14);
        valor(zero, 14);
        valor(virgula(nf->ValorTotal), 14);
        valor(virgula(d.Prestador.AliquotaISS), 5);
        valor(virgula(iss), 14);
        // Five groups of amount, rate and amount, all zero, take 33 bytes each. They must be
        // written even when unused, as later fields are found by position.
        for (int i = 0; i < 5; ++i) {
            valor(zero, 14);
            valor(zero, 5);
            valor(zero, 14);
        }
        texto(s, QString::fromStdString(regime), 1, true);
        s += "NN";
        s.append(40, ' ');
        s += '2';
        std::string descricao;
        // The bar goes between items only, giving "Pacote Nordeste|Traslado" before the padding to
        // 2000.
        for (size_t i = 0; i < nf->Items().size(); ++i)
            descricao += (i ? "|" : "") + nf->Items()[i]->Descricao().toStdString();
        texto(s, QString::fromStdString(descricao), 2000);
        s += "\r\n";
    }
    // The trailer is the digit 9 and the number of notes in six digits, with no line end after it.
    s += '9';
    numero(s, kNotas, 6);
    return QByteArray::fromStdString(s);
}

QByteArray tiplanManual()
{
    const TDados& d = dados();
    std::string s;
    s.reserve(size_t(kNotas) * 1000 + 200);
    // Both ends of the period go in the header, which is written before the notes, so the dates
    // need a pass of their own.
    QDate inicio = d.Notas[0]->DataEmissao.date(), fim = inicio;
    for (const TNFENotaFiscal* nf : d.Notas) {
        inicio = std::min(inicio, nf->DataEmissao.date());
        fim = std::max(fim, nf->DataEmissao.date());
    }
    // Pads with zeros on the left but, unlike the helper in the other writer, never cuts. An
    // 11-digit document in 14 gains three zeros.
    const auto zeros = [&s](const std::string& v, size_t n) { s.append(n - std::min(n, v.size()), '0').append(v); };
    const auto param = [&d](const char16_t* n) { return d.Parametros.GetParametro(QString::fromUtf16(n)).Valor; };
    s += "10003";
    s += d.Prestador.IsPessoaFisica() ? '1' : '2';
    zeros(d.Prestador.CPF_CNPJ().toStdString(), 14);
    zeros(d.Prestador.InscricaoMunicipal().toStdString(), 15);
    s += data(inicio, true) + data(fim, true) + "\r\n";
    long long total = 0;
    for (const TNFENotaFiscal* nf : d.Notas) {
        const TNFETomador& t = nf->Tomador();
        const std::string emissao = data(nf->DataEmissao.date(), true);
        s += "200";
        texto(s, nf->SerieNF, 5, true);
        numero(s, nf->NumeroNF, 15);
        s += emissao;
        s += '1';
        // The empty document is tested first, so a customer without one gets 3 whatever the person
        // test would say.
        s += t.CPF_CNPJ().isEmpty() ? '3' : t.IsPessoaFisica() ? '1' : '2';
        zeros(t.CPF_CNPJ().toStdString(), 14);
        s.append(15, '0');
        std::string ie;
        ie = somenteNumeros(t.IE_RG());
        // Zeros are added up to 15 digits, so 110042490114 becomes 000110042490114. Longer numbers
        // get none and are cut by texto.
        ie.insert(0, 15 - std::min<size_t>(15, ie.size()), '0');
        texto(s, QString::fromStdString(ie), 15);
        texto(s, t.RazaoSocial(), 115);
        s.append(3, ' ');
        texto(s, t.Endereco(), 125);
        texto(s, t.EnderecoNro(), 10);
        texto(s, t.Complemento(), 60);
        texto(s, t.Bairro(), 72);
        texto(s, t.Cidade(), 50);
        texto(s, t.UF, 2);
        texto(s, t.CEP(), 8);
        s.append(11, ' ');
        texto(s, t.Email(), 80);
        s += "01";
        texto(s, d.Prestador.Cidade(), 50);
        texto(s, d.Prestador.UF, 2);
        texto(s, param(u"NFERegime").toString(), 2);
        s += param(u"NFESimplesNacional").toBool() ? '1' : '0';
        s += param(u"NFEGeralIncentivoCultural").toBool() ? '1' : '0';
        texto(s, QString::fromStdString(somenteNumeros(param(u"NFEGeralCodigoFederal").toString())), 4);
        zeros(somenteNumeros(param(u"NFECodigoServico").toString()), 20);
        // Hundredths of a percent without a comma: 2.5 is 25000 raw and is written as 00250.
        numero(s, d.Prestador.AliquotaISS.raw() / 100, 5);
        // Integer division discards anything below a cent. The same truncated figure is added to
        // the total, so the trailer always agrees with the sum of the lines. Note 1 gives 100037.
        const long long centavos = nf->ValorTotal.raw() / 100;
        total += centavos;
        numero(s, centavos, 15);
        s.append(150, '0');
        s += '0';
        s += emissao;
        s.append(80, ' ');
        // Here every item is followed by a bar, the last one included: "Pacote
        // Nordeste|Traslado|". Nothing pads this field, so the record length varies with the text.
        for (const auto& item : nf->Items())
            s += item->Descricao().toStdString() + '|';
        s += nf->TextoValorAproxTributos().toStdString();
        s += "\r\n";
    }
    s += "90";
    numero(s, kNotas, 8);
    // For the data above the sum is 118518500 cents, written as 000000118518500.
    numero(s, total, 15);
    s.append(45, '0');
    return QByteArray::fromStdString(s);
}

TAmostras g_sigissMotor, g_sigissManual, g_tiplanMotor, g_tiplanManual;

void BM_SIGISSWeb(benchmark::State& state)
{
    // Passing the size to DoNotOptimize gives each result a use, so the compiler cannot discard
    // the work being timed.
    medirEmPares(
        state, g_sigissMotor, g_sigissManual, [] { benchmark::DoNotOptimize(arquivoMotor<TNFESIGISSWebGeradorLote>().size()); },
        [] { benchmark::DoNotOptimize(sigissManual().size()); });
}
BENCHMARK(BM_SIGISSWeb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_Tiplan(benchmark::State& state)
{
    medirEmPares(
        state, g_tiplanMotor, g_tiplanManual, [] { benchmark::DoNotOptimize(arquivoMotor<TNFETiplanGeradorLote>().size()); },
        [] { benchmark::DoNotOptimize(tiplanManual().size()); });
}
BENCHMARK(BM_Tiplan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Both sides must write the same bytes, or the ratio compares nothing.
bool mesmosArquivos()
{
    bool ok = true;
    for (const auto& [nome, motor, manual] : {std::tuple{"SIGISSWeb", arquivoMotor<TNFESIGISSWebGeradorLote>(), sigissManual()},
                                              std::tuple{"Tiplan", arquivoMotor<TNFETiplanGeradorLote>(), tiplanManual()}}) {
        if (motor != manual) {
            // Finds the first differing byte for the message. When one file is a prefix of the
            // other, this is the shorter one's length. The loop goes on after a mismatch, so both
            // formats are reported in one run.
            qsizetype i = 0;
            while (i < motor.size() && i < manual.size() && motor[i] == manual[i])
                ++i;
            std::fprintf(stderr, "%s: o arquivo à mão difere do motor no byte %lld\n", nome, qlonglong(i));
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!mesmosArquivos())
        return 3;
    if (!runBenchmarks(argc, argv))
        return 1;
    // Both reports are produced before the codes are combined, so a failure in the first does not
    // hide the second. Exit code 3 is kept for files that differ and 1 for benchmarks that did not
    // run.
    const int sigiss = relatarRazao(u"Arquivo SIGISSWeb de 1.000 RPS"_s, "motor", g_sigissMotor, "std::string à mão",
                                    g_sigissManual, kMaximo, 1);
    const int tiplan = relatarRazao(u"Arquivo Tiplan de 1.000 RPS"_s, "motor", g_tiplanMotor, "std::string à mão",
                                    g_tiplanManual, kMaximo, 1);
    return std::max(sigiss, tiplan);
}
