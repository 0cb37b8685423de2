/*
 * Times two pairs of jobs on 50 000 generated titles: the engine reading a CNAB 240 return against
 * lerManual, and the engine writing a remittance against remessaManual. The manual sides handle
 * just the fields they name, at fixed positions, and serve as the yardstick for speed. The return
 * is derived from the engine's own remittance. medirEmPares receives both ways of a pair along
 * with the g_ samples, which main compares after the run with kMaximo as the limit.
 */
#include "BenchRatios.h"
#include "RetornoDeRemessa.h"
#include "billing/cobranca/BancosCobranca.h"
#include "billing/cobranca/Cnab.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

// The CNAB files of 50 000 titles of one account of 001: the engine's CNAB 240 return reader
// against a hand-written loop slicing the same positions, and its remittance writer against a
// hand-written fixed-width writer of the same records.
namespace {

constexpr int kTitulos = 50000;
constexpr double kMaximo = 2.0;
// A fixed moment instead of the clock, so that GerarRemessa gets the same input in every run.
const QDateTime kGeracao(QDate(2026, 3, 2), QTime(9, 30));

// The titles differ only in their numbers and value: title 1 is worth 10.01 and title 50 000 is
// worth 510.00. remessaManual repeats this account's 001, 1234 and 98765 as literals, so a change
// here has to be made there too.
std::unique_ptr<IContaCorrente> contaBench()
{
    auto conta = CoContaCorrente::Create();
    conta->setCodigoBanco(u"001"_s);
    conta->Carteira = u"17"_s;
    conta->NomeCedente = u"Agência Viagens Ltda"_s;
    conta->CpfCnpjCedente = u"12345678000195"_s;
    conta->Configuracao[0] = u"1234-5"_s;
    conta->Configuracao[1] = u"98765-X"_s;
    conta->Configuracao[2] = u"1234567"_s;
    conta->Configuracao[3] = u"019"_s;
    conta->LayoutRemessa.Layout = u"CNAB240"_s;
    conta->LayoutRemessa.NumeroSequencial = 7;
    for (int i = 1; i <= kTitulos; ++i) {
        TDocumentoCobranca& d = conta->AdicionarDocumento();
        d.NumeroBoleto = QString::number(i);
        d.NumeroDocumento = u"FAT-%1"_s.arg(i);
        d.DataVencimento = u"10/04/2026"_s;
        d.DataDocumento = u"02/03/2026"_s;
        d.Valor = Currency::fromCents(1000 + i);
        d.EspecieDocumento = u"DM"_s;
        d.NomeSacado = u"João da Silva Conceição"_s;
        d.CpfCnpjSacado = u"12345678909"_s;
        d.Endereco = u"Rua das Acácias, 120"_s;
        d.Bairro = u"Centro"_s;
        d.Cidade = u"Florianópolis"_s;
        d.Estado = u"SC"_s;
        d.Cep = u"88010000"_s;
        d.PercentualMulta = Currency::fromCents(200);
        d.ValorJurosDia = Currency::fromCents(10);
    }
    return conta;
}

// --- hand-written writer: the same records, fields put in place one by one -------------------

void num(char* l, int pos, int tam, qint64 v)
{
    // Fills the field from its right end, with leading zeros: 1234 in five places becomes 01234.
    // pos counts from 1, v must not be negative, and digits that do not fit are dropped from the
    // left.
    for (char* p = l + pos - 1 + tam; tam-- > 0; v /= 10)
        *--p = char('0' + v % 10);
}
// Text longer than tam bytes is cut; shorter text leaves the rest of the field as it was, which is
// why linha blanks the record first.
void alfa(char* l, int pos, int tam, const QByteArray& t)
{
    std::memcpy(l + pos - 1, t.constData(), size_t(std::min<qsizetype>(tam, t.size())));
}
// Takes eight positions, day first: 10/04/2026 is written as 10042026.
void data(char* l, int pos, const QDate& d)
{
    num(l, pos, 2, d.day());
    num(l, pos + 2, 2, d.month());
    num(l, pos + 4, 4, d.year());
}

QByteArray remessaManual(IContaCorrente& Conta)
{
    const TBancoCobranca* banco = TBancoCobranca::Obter(u"001"_s);
    QByteArray s;
    // Three records of 242 bytes a title, plus room for the four header and trailer records, which
    // take 968 bytes, so that appending does not reallocate.
    s.reserve(qsizetype(Conta.Documentos.size()) * 3 * 242 + 1024);
    char l[242];
    // linha blanks only the first 240 bytes, so the line end set here stays in place for every
    // record.
    l[240] = '\r';
    l[241] = '\n';
    auto linha = [&](char tipo, int seq, char segmento) {
        std::memset(l, ' ', 240);
        std::memcpy(l, "0010001", 7);
        l[7] = tipo;
        num(l, 9, 5, seq);
        l[13] = segmento;
    };
    linha('0', 0, ' ');
    // The file header has 0000 where linha put 0001, so it is overwritten after the common part.
    std::memcpy(l + 3, "0000", 4);
    s.append(l, 242);
    linha('1', 0, ' ');
    s.append(l, 242);
    int seq = 0;
    for (TDocumentoCobranca& d : Conta.Documentos) {
        // The number is stored in the document, so this writer changes the account it is given.
        d.NossoNumero = banco->NossoNumero(Conta, d);
        const QDate venc = QDate::fromString(d.DataVencimento, u"dd/MM/yyyy"_s);
        linha('3', ++seq, 'P');
        alfa(l, 16, 2, "01");
        num(l, 18, 5, 1234);
        num(l, 24, 12, 98765);
        alfa(l, 38, 20, d.NossoNumero.toLatin1());
        alfa(l, 63, 15, d.NumeroBoleto.toLatin1());
        data(l, 78, venc);
        // Amounts go out in cents without a separator: 10.01 fills the 15 positions as
        // 000000000001001.
        num(l, 86, 15, d.Valor.roundToCents().raw() / 100);
        data(l, 110, QDate::fromString(d.DataDocumento, u"dd/MM/yyyy"_s));
        data(l, 119, venc.addDays(1));
        num(l, 127, 15, d.ValorJurosDia.roundToCents().raw() / 100);
        alfa(l, 196, 25, d.NumeroDocumento.toLatin1());
        s.append(l, 242);
        linha('3', ++seq, 'Q');
        num(l, 19, 15, d.CpfCnpjSacado.toLongLong());
        alfa(l, 34, 40, TCnab::TextoCnab(d.NomeSacado));
        alfa(l, 74, 40, TCnab::TextoCnab(d.Endereco));
        alfa(l, 114, 15, TCnab::TextoCnab(d.Bairro));
        alfa(l, 129, 8, d.Cep.toLatin1());
        alfa(l, 137, 15, TCnab::TextoCnab(d.Cidade));
        alfa(l, 152, 2, TCnab::TextoCnab(d.Estado));
        s.append(l, 242);
        linha('3', ++seq, 'R');
        data(l, 67, venc.addDays(1));
        num(l, 75, 15, d.PercentualMulta.roundToCents().raw() / 100);
        s.append(l, 242);
    }
    linha('5', 0, ' ');
    // Counts the detail records plus the '1' and '5' around them: 150 000 details give 150 002.
    // The last record adds '0' and '9' as well, giving 150 004.
    num(l, 18, 6, seq + 2);
    s.append(l, 242);
    linha('9', 0, ' ');
    num(l, 24, 6, seq + 4);
    s.append(l, 242);
    return s;
}

// --- hand-written reader: the same positions of T and U -------------------------------------

struct TItemManual
{
    QString nossoNumero, documento, dataOcorrencia, dataCredito;
    qint64 pago = 0, creditado = 0, valor = 0, tarifa = 0, juros = 0;
    QString codigo;
};

// Reads exactly tam characters, which must all be digits. The 15-digit amounts fit in a qint64.
qint64 numero(const char* p, int tam)
{
    qint64 v = 0;
    while (tam-- > 0)
        v = v * 10 + (*p++ - '0');
    return v;
}

QString dataTexto(const char* p)
{
    const char t[10] = {p[0], p[1], '/', p[2], p[3], '/', p[4], p[5], p[6], p[7]};
    return QString::fromLatin1(t, 10);
}

// Pointers count from 0, so p + 15 is position 16 of the record. A T opens an item and a U
// completes the last one opened; a U before the first T is ignored, and so is a tail shorter than
// 240 bytes.
std::vector<TItemManual> lerManual(const QByteArray& Arquivo)
{
    std::vector<TItemManual> itens;
    const char* p = Arquivo.constData();
    const char* fim = p + Arquivo.size();
    while (p + 240 <= fim) {
        if (p[7] == '3' && p[13] == 'T') {
            TItemManual& i = itens.emplace_back();
            i.codigo = QString::fromLatin1(p + 15, 2);
            i.nossoNumero = QString::fromLatin1(p + 37, 20).trimmed();
            i.documento = QString::fromLatin1(p + 58, 15).trimmed();
            i.valor = numero(p + 81, 15);
            i.tarifa = numero(p + 198, 15);
        } else if (p[7] == '3' && p[13] == 'U' && !itens.empty()) {
            TItemManual& i = itens.back();
            i.juros = numero(p + 17, 15);
            i.pago = numero(p + 77, 15);
            i.creditado = numero(p + 92, 15);
            i.dataOcorrencia = dataTexto(p + 137);
            i.dataCredito = dataTexto(p + 145);
        }
        p += 240;
        // Line ends are skipped as found, so files with CRLF, LF or no separator read alike.
        while (p < fim && (*p == '\r' || *p == '\n'))
            ++p;
    }
    return itens;
}

TAmostras g_leitura, g_leituraManual, g_escrita, g_escritaManual;

void BM_LerRetorno240(benchmark::State& state)
{
    auto conta = contaBench();
    // Made before the two lambdas run, so that neither reader is charged for it.
    const QByteArray retorno = RetornoDeRemessa240(TCnab::GerarRemessa(*conta, kGeracao).Conteudo, "06");
    medirEmPares(
        state, g_leitura, g_leituraManual,
        [&] {
            const TCnab::TRetornoLido lido = TCnab::LerRetorno(*conta, u"CNAB240"_s, retorno, u"bench.ret"_s);
            // Both readers must give one item a title. Each result is also freed inside its own
            // lambda, so that cost falls on both sides.
            if (lido.Itens.size() != size_t(kTitulos))
                state.SkipWithError("itens");
            benchmark::DoNotOptimize(lido.Itens.data());
        },
        [&] {
            const std::vector<TItemManual> itens = lerManual(retorno);
            if (itens.size() != size_t(kTitulos))
                state.SkipWithError("itens manuais");
            benchmark::DoNotOptimize(itens.data());
        });
}
BENCHMARK(BM_LerRetorno240)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_GerarRemessa240(benchmark::State& state)
{
    auto conta = contaBench();
    // A second account, because remessaManual writes NossoNumero into its documents and the engine
    // should not meet those changes.
    auto manual = contaBench();
    medirEmPares(
        state, g_escrita, g_escritaManual,
        [&] {
            const TCnab::TArquivoRemessa arquivo = TCnab::GerarRemessa(*conta, kGeracao);
            benchmark::DoNotOptimize(arquivo.Conteudo.size());
        },
        [&] {
            const QByteArray arquivo = remessaManual(*manual);
            benchmark::DoNotOptimize(arquivo.size());
        });
}
BENCHMARK(BM_GerarRemessa240)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!runBenchmarks(argc, argv))
        return 1;
    const int leitura = relatarRazao(u"Leitura de um retorno CNAB 240 de 50 000 títulos"_s, "motor", g_leitura,
                                     "laço manual", g_leituraManual, kMaximo, 0);
    const int escrita = relatarRazao(u"Remessa CNAB 240 de 50 000 títulos"_s, "motor", g_escrita, "escritor manual",
                                     g_escritaManual, kMaximo, 0);
    // The larger value is returned, so a positive result from either comparison reaches the exit
    // code.
    return std::max(leitura, escrita);
}
