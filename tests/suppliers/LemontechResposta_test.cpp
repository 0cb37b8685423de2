// The one runner of the self-booking service's search answers: every folder
// data/lemontech/<case>/ holds the answer as it arrives (answer.xml) and what it reads into
// (expected.json: every present element, or {"erro": message} for an answer that is refused).
// ZINVO_GRAVAR_ESPERADOS=1 writes the expected files of a new case, to be checked by eye.
#include "DadosLemontech.h"

#include "platform/Exception.h"
#include "suppliers/LeitorLemontech.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace Lemontech;

namespace {

// LerEnvelope turns the XML into the typed answer and ParaJSON writes that out; an Exception from
// either step becomes the "erro" object, so refused and accepted answers go through the same
// comparison.
json lido(const QByteArray& resposta)
{
    try {
        return TLeitorLemontech::ParaJSON(TLeitorLemontech::LerEnvelope(resposta));
    } catch (const Exception& e) {
        return {{"erro", e.message().toStdString()}};
    }
}

QStringList casos()
{
    return QDir(PastaDadosTeste() + u"/lemontech"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class RespostaLemontech : public testing::TestWithParam<QString>
{
};

TEST_P(RespostaLemontech, LeComoEsperado)
{
    const QString pasta = PastaDadosTeste() + u"/lemontech/"_s + GetParam();
    const json obtido = lido(LerDadoTeste(u"lemontech/"_s + GetParam() + u"/answer.xml"_s));
    // The file is written before it is read back below, so a run with the variable set compares
    // the result with itself. It overwrites the expected file of each case it runs, not just of a
    // new one.
    if (qEnvironmentVariableIntValue("ZINVO_GRAVAR_ESPERADOS") == 1) {
        QFile f(pasta + u"/expected.json"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(obtido.dump(2) + '\n'));
    }
    const QByteArray esperado = LerDadoTeste(u"lemontech/"_s + GetParam() + u"/expected.json"_s);
    ASSERT_FALSE(esperado.isEmpty()) << "sem expected.json";
    // ordered_json keeps members in insertion order and compares them in it, so the same members
    // in another order fail too.
    EXPECT_EQ(obtido, json::parse(esperado.toStdString())) << obtido.dump(2);
}

// Test names take only letters, digits and underscores, so "listas-ausentes" runs as
// listas_ausentes; two folders that differ just in that character would clash.
INSTANTIATE_TEST_SUITE_P(Casos, RespostaLemontech, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<QString>& i) { return QString(i.param).replace(u'-', u'_').toStdString(); });

// The import relies on the order of these three; the others keep theirs too.
TEST(RespostaLemontechEnumeracoes, LidasPeloTextoNaOrdemDeclarada)
{
    const pesquisarSolicitacaoResponse r =
        TLeitorLemontech::LerEnvelope(RespostaLemontechTeste("enumeracoes"));
    ASSERT_EQ(r.solicitacao.size(), 3);
    // The sample holds the values in declared order, so item i must read as number i; a moved
    // enumerator shows up here as a shifted number.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(int(r.solicitacao[i].statusSolicitacao.valor()), i);
    const QList<aereo>& aereos = r.solicitacao[0].aereos->aereo;
    ASSERT_EQ(aereos.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int(aereos[i].aereoTarifa->classe.valor()), i);
    const QList<hotel>& hoteis = r.solicitacao[0].hoteis->hotel;
    ASSERT_EQ(hoteis.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(int(hoteis[i].tipoApartamento.valor()), i);
    EXPECT_EQ(int(r.resultadoAcao.valor()), 2);
    // The same text in two enumerations names two values.
    regime cafe{};
    planoAlimentar plano{};
    // The type of the second argument selects the enumeration and the value is stored through it:
    // one text gives 5 in regime and 3 in planoAlimentar.
    EXPECT_TRUE(EnumDe("JANTAR", cafe) && EnumDe("JANTAR", plano));
    EXPECT_EQ(int(cafe), 5);
    EXPECT_EQ(int(plano), 3);
    EXPECT_FALSE(EnumDe("ECONOMICA ", cafe));
}

TEST(RespostaLemontechPresenca, ElementosAusentesNulosEListasVazias)
{
    const pesquisarSolicitacaoResponse r =
        TLeitorLemontech::LerEnvelope(RespostaLemontechTeste("listas-ausentes"));
    ASSERT_EQ(r.solicitacao.size(), 1);
    const solicitacao& s = r.solicitacao[0];
    EXPECT_FALSE(s.passageiros.Presente);
    // Going through -> on an absent element reaches an empty one instead of failing, so a caller
    // can loop over the list without testing Presente.
    EXPECT_TRUE(s.passageiros->passageiro.isEmpty());
    EXPECT_FALSE(s.carros.Presente);
    EXPECT_TRUE(s.hoteis.Presente && s.hoteis->hotel.isEmpty());
    const aereo& a = s.aereos->aereo.at(0);
    EXPECT_TRUE(a.aereoSeguimento.isEmpty() && a.formaPagamento.isEmpty() && a.aereoBilhete.isEmpty() && a.idPassageiroRef.isEmpty());
    EXPECT_FALSE(a.aereoTarifa.Presente);
    EXPECT_FALSE(s.dataConclusao.Presente);
    EXPECT_FALSE(r.mensagemRetorno.Presente);

    const pesquisarSolicitacaoResponse nula =
        TLeitorLemontech::LerEnvelope(RespostaLemontechTeste("data-aprovacao-nula"));
    const solicitacao& n = nula.solicitacao.at(0);
    // A nil element was sent, so it is Presente, but it holds no value: Nulo is set and its test
    // as a bool is false.
    EXPECT_TRUE(n.dataAprovacao.Presente && n.dataAprovacao.Nulo && !n.dataAprovacao);
    EXPECT_TRUE(n.dataConclusao.Nulo);
    EXPECT_TRUE(n.dataCriacaoSv && !n.dataCriacaoSv.Nulo);
}

// The offset a date-time carries stays with it; the import converts.
TEST(RespostaLemontechDataHora, FormasDoXSDateTime)
{
    struct TCaso
    {
        const char* texto;
        bool ok;
        const char* utc; // the same instant in UTC
    };
    // The -03:00 row adds three hours to give 13:15 and the +05:30 row takes five and a half off
    // to give 04:45. Digits past the milliseconds are cut, not rounded, or 23:59:59.999999 would
    // land on the next day; 24:00:00 is the next midnight. The refused rows hold an impossible
    // day, a space for the T, an offset without colon and a point without digits.
    const TCaso casos[] = {
        {"2026-03-14T10:15:00-03:00", true, "2026-03-14T13:15:00.000Z"},
        {"2026-03-14T10:15:00.5+05:30", true, "2026-03-14T04:45:00.500Z"},
        {"2026-03-14T23:59:59.999999Z", true, "2026-03-14T23:59:59.999Z"},
        {"2026-03-14T24:00:00Z", true, "2026-03-15T00:00:00.000Z"},
        {"2026-02-30T10:00:00Z", false, ""},
        {"2026-03-14 10:15:00", false, ""},
        {"2026-03-14T10:15:00-0300", false, ""},
        {"2026-03-14T10:15:00.Z", false, ""},
    };
    for (const TCaso& c : casos) {
        QDateTime d;
        EXPECT_EQ(TLeitorLemontech::LerDataHora(c.texto, d), c.ok) << c.texto;
        if (c.ok) {
            EXPECT_EQ(d.toUTC().toString(Qt::ISODateWithMs).toStdString(), c.utc) << c.texto;
        }
    }
    QDateTime local;
    ASSERT_TRUE(TLeitorLemontech::LerDataHora("2026-03-14T10:15:00", local));
    // Without an offset the text names no fixed instant: it is read as local time, so its UTC
    // value depends on the machine.
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
}

} // namespace
