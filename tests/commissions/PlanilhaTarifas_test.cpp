// The fare-spreadsheet reader against fixture folders: data/planilha-tarifas/<case>/ holds the
// workbook (input.xls or input.xlsx, written by gerar.py) and expected.json: the states to load,
// the message the read stops with, the progress it reports and the records, each compared on the
// properties it names.
#include "support/PastasTeste.h"
#include "commissions/PriceSurfer.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString pastaPlanilhas() { return PastaDadosTeste() + u"/planilha-tarifas"_s; }

// The suite at the bottom calls this while gtest registers its tests, before any test body runs,
// so a new folder becomes a case without a code change. Sorting by name keeps the order of the
// cases stable, and a folder without subfolders gives an empty list and therefore no cases.
std::vector<std::string> casosPlanilha()
{
    std::vector<std::string> r;
    for (const QString& c : QDir(pastaPlanilhas()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        r.push_back(c.toStdString());
    return r;
}

// An invalid date becomes an empty string, so expected.json states a date that was not read as "".
QString dataIso(const QDateTime& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

// The record's properties by the names expected.json uses.
QJsonObject comoJson(const TRegistroPriceSurfer& r)
{
    // Money goes in as the text of toString, never as a JSON number. A QJsonValue equals another
    // only when the types match too, so expected.json must hold amounts as strings.
    const auto dinheiro = [](Currency c) { return c.toString(); };
    return QJsonObject{{u"Localizador"_s, r.Localizador}, {u"Criacao"_s, dataIso(r.Criacao)},
                       {u"CheckIn"_s, dataIso(r.CheckIn)}, {u"CheckOut"_s, dataIso(r.CheckOut)},
                       {u"Cliente"_s, r.Cliente}, {u"Agencia"_s, r.Agencia}, {u"AgenciaCidade"_s, r.AgenciaCidade},
                       {u"Agente"_s, r.Agente}, {u"LiquidoMoedaOrigem"_s, dinheiro(r.LiquidoMoedaOrigem)},
                       {u"MoedaLiquidoOrigem"_s, r.MoedaLiquidoOrigem}, {u"Liquido"_s, dinheiro(r.Liquido)},
                       {u"MoedaLiquido"_s, r.MoedaLiquido}, {u"LiquidoAgencia"_s, dinheiro(r.LiquidoAgencia)},
                       {u"MoedaAgencia"_s, r.MoedaAgencia}, {u"PVP"_s, dinheiro(r.PVP)}, {u"Fornecedor"_s, r.Fornecedor},
                       {u"FornecedorNumeros"_s, r.FornecedorNumeros}, {u"EstadoReserva"_s, r.EstadoReserva},
                       {u"Comissao"_s, dinheiro(r.Comissao)}, {u"Hotel"_s, r.Hotel}, {u"HotelCidade"_s, r.HotelCidade},
                       {u"HotelPais"_s, r.HotelPais}, {u"Noites"_s, r.Noites}, {u"Quartos"_s, r.Quartos},
                       {u"TiposQuartos"_s, r.TiposQuartos}, {u"Regime"_s, r.Regime},
                       {u"Hospedes"_s, QJsonArray::fromStringList(r.Hospedes)}, {u"DataNascimento"_s, r.DataNascimento},
                       {u"Observacoes"_s, r.Observacoes}, {u"DataVencimento"_s, dataIso(r.DataVencimento)},
                       {u"DataPagamento"_s, r.DataPagamento}};
}

class PlanilhaTarifas : public ::testing::TestWithParam<std::string>
{
};

// A case may succeed or stop with an error, and both go through the same checks. When nothing is
// thrown the message stays empty, which equals what a missing "erro" key reads as.
TEST_P(PlanilhaTarifas, LeOsRegistrosEsperados)
{
    const QDir pasta(pastaPlanilhas() + u'/' + QString::fromStdString(GetParam()));
    QFile f(pasta.filePath(u"expected.json"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject esperado = QJsonDocument::fromJson(f.readAll()).object();
    // Exactly one input file is required, because its extension varies and the test opens the
    // first entry found.
    const QStringList entradas = pasta.entryList({u"input.*"_s}, QDir::Files);
    ASSERT_EQ(entradas.size(), 1);
    QStringList estados;
    for (const QJsonValue& e : esperado.value(u"estados"_s).toArray())
        estados << e.toString();

    TPriceSurfer leitor;
    QString texto;
    // The starting -1 shows whether the callback ran: a missing "maximo" reads as 0, so a reader
    // that never announced its progress cannot match by accident.
    int maximo = -1;
    QList<int> posicoes;
    // The comma operator makes both assignments one statement; the third argument is not checked.
    leitor.OnProgressoConfigurar = [&](const QString& t, int m, int) { texto = t, maximo = m; };
    leitor.OnProgresso = [&](int p) { posicoes << p; };
    QString erro;
    try {
        leitor.CarregarPlanilhaExcel(pasta.filePath(entradas[0]), estados);
    } catch (const Exception& e) {
        erro = e.message();
    }
    EXPECT_EQ(erro.toStdString(), esperado.value(u"erro"_s).toString().toStdString());
    // Progress is compared only in the cases that name it; the others leave it open.
    if (esperado.contains(u"progresso"_s)) {
        const QJsonObject p = esperado.value(u"progresso"_s).toObject();
        EXPECT_EQ(texto, p.value(u"texto"_s).toString());
        EXPECT_EQ(maximo, p.value(u"maximo"_s).toInt());
        QList<int> previstas;
        for (const QJsonValue& v : p.value(u"posicoes"_s).toArray())
            previstas << v.toInt();
        EXPECT_EQ(posicoes, previstas);
    }
    // The count must match before the loop indexes the reader's records. It is checked after an
    // error as well: without a "registros" key, no record may be left in the reader.
    const QJsonArray registros = esperado.value(u"registros"_s).toArray();
    ASSERT_EQ(leitor.Registros().size(), size_t(registros.size()));
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const QJsonObject obtido = comoJson(*leitor.Registros()[size_t(i)]);
        const QJsonObject previsto = registros[i].toObject();
        // Only the keys that expected.json names are compared, so a case can concentrate on a few
        // columns. A key that comoJson does not produce reads as undefined and fails against
        // whatever value was expected.
        for (auto it = previsto.begin(); it != previsto.end(); ++it)
            EXPECT_EQ(obtido.value(it.key()), it.value()) << "registro " << i << ": " << it.key().toStdString() << " = "
                                                          << QJsonDocument(QJsonObject{{it.key(), obtido.value(it.key())}})
                                                                 .toJson(QJsonDocument::Compact)
                                                                 .toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, PlanilhaTarifas, ::testing::ValuesIn(casosPlanilha()),
                         [](const auto& info) {
                             // gtest accepts only ASCII letters, digits and underscores in a
                             // parameter name, so a folder "a-b" runs as "a_b". Two folders that
                             // differ only in that character would get the same name and clash.
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// Both inputs must end in the same message: plain text under an .xls name, and a path with no file
// behind it.
TEST(PlanilhaTarifasArquivo, QueNaoEhPlanilhaNemExiste)
{
    QTemporaryDir pasta;
    const QString texto = pasta.filePath(u"reservas.xls"_s);
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Localizador;Cliente\nPS001;Ana\n");
    // Closing flushes the text to disk before the reader opens the file by its path.
    f.close();
    for (const QString& arquivo : {texto, pasta.filePath(u"nao-existe.xlsx"_s)}) {
        TPriceSurfer leitor;
        try {
            leitor.CarregarPlanilhaExcel(arquivo);
            ADD_FAILURE() << "aceitou " << arquivo.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"Não foi possível carregar a planilha."_s);
        }
    }
}

TEST(PlanilhaTarifasLeituras, ValoresENomes)
{
    // A null second member marks text that must throw. "USD 1.234,56" loses its currency, its dot
    // separates thousands and its comma starts the decimals, giving 1234.56; a lone dash is zero,
    // while a currency in lower case is refused.
    const std::pair<const char16_t*, const char16_t*> valores[] = {
        {u"USD 1.234,56", u"1234.56"}, {u"-", u"0"}, {u"1.300,00", u"1300"}, {u"EUR 0,5", u"0.5"}, {u"usd 10", nullptr}};
    for (const auto& [t, v] : valores) {
        if (!v) {
            EXPECT_THROW(TPriceSurfer::Valor(QString::fromUtf16(t)), EConvertError);
            continue;
        }
        EXPECT_EQ(TPriceSurfer::Valor(QString::fromUtf16(t)).toString(), QString::fromUtf16(v)) << QString::fromUtf16(t).toStdString();
    }
    EXPECT_EQ(TPriceSurfer::TextoNome(u"SILVA, JOSE, FILHO"_s), u"SILVA JOSE FILHO"_s);
    // The input has 52 characters: 49 letters, two spaces and a B. The expected result loses the B
    // and the spaces before it, so a shortened name does not end in a blank.
    EXPECT_EQ(TPriceSurfer::TextoNome(QString(49, u'A') + u"  B"_s), QString(49, u'A'));
}

} // namespace
