#include "billing/cobranca/ContaCorrente.h"
#include "billing/cobranca/DigitosBoleto.h"
#include "support/PastasTeste.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QJsonObject lerJson(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The account and its one document of a fixture, computed.
std::unique_ptr<IContaCorrente> calcular(const QJsonObject& Entrada)
{
    auto conta = CoContaCorrente::Create();
    const QJsonObject c = Entrada[u"conta"_s].toObject();
    conta->setCodigoBanco(c[u"banco"_s].toString());
    conta->Carteira = c[u"carteira"_s].toString();
    const QJsonArray cfg = c[u"configuracao"_s].toArray();
    for (int i = 0; i < 5 && i < cfg.size(); ++i)
        conta->Configuracao[i] = cfg[i].toString();
    const QJsonObject d = Entrada[u"documento"_s].toObject();
    TDocumentoCobranca& doc = conta->AdicionarDocumento();
    doc.NumeroBoleto = d[u"numeroBoleto"_s].toString();
    doc.NossoNumero = d[u"nossoNumero"_s].toString();
    doc.DataVencimento = d[u"vencimento"_s].toString();
    doc.DataDocumento = d[u"dataDocumento"_s].toString();
    doc.Valor = Currency::parse(d[u"valor"_s].toString()).value_or(Currency());
    doc.BancoEmiteBoleto = d[u"bancoEmiteBoleto"_s].toBool();
    conta->CalcularDadosBoletos();
    return conta;
}

} // namespace

// Every fixture under data/boleto/<bank>/<case>: the layout's own examples, the due-date factor
// on both sides of its 2025 restart, no due date, general and own check digits from the
// remainders that fold, the largest value and one above it, a bank the engine does not issue for.
TEST(ContaCorrenteCobranca, CasosPorBanco)
{
    int casos = 0;
    QDirIterator it(PastaDadosTeste() + u"/boleto"_s, {u"input.json"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entrada = it.next();
        const QString pasta = QFileInfo(entrada).path();
        SCOPED_TRACE(pasta.toStdString());
        const QJsonObject esperado = lerJson(pasta + u"/expected.json"_s);
        ASSERT_FALSE(esperado.isEmpty());
        const auto conta = calcular(lerJson(entrada));
        ASSERT_EQ(conta->Documentos.size(), size_t(1));
        const TDocumentoCobranca& d = conta->Documentos.front();
        EXPECT_EQ(conta->ErroTexto, esperado[u"erro"_s].toString());
        EXPECT_EQ(conta->CodigoBanco(), esperado[u"bancoComDigito"_s].toString());
        EXPECT_EQ(d.CodigoBarras, esperado[u"codigoBarras"_s].toString());
        EXPECT_EQ(d.LinhaDigitavel, esperado[u"linhaDigitavel"_s].toString());
        if (conta->ErroTexto.isEmpty()) {
            EXPECT_EQ(d.NossoNumero, esperado[u"nossoNumero"_s].toString());
            // The line read back gives the bar code, and the bar code its due date and value.
            EXPECT_EQ(TDigitosBoleto::ExtrairNumeroCodigoBarras(d.LinhaDigitavel), d.CodigoBarras);
            const TCodigoBarrasLido lido = TDigitosBoleto::LerCodigoBarras(d.CodigoBarras);
            EXPECT_EQ(lido.Valor, d.Valor);
            EXPECT_EQ(TDigitosBoleto::DataDoFator(lido.Fator, QDate(2026, 12, 18)),
                      QDate::fromString(d.DataVencimento, u"dd/MM/yyyy"_s));
            EXPECT_EQ(d.Moeda, u"R$"_s);
        }
        ++casos;
    }
    EXPECT_GE(casos, 40);
}

// What a return file's reader derives from the bank's number gives the boleto number back: for
// 001 the agreement (configuration 3) and CEB before the sequence, after the seven-digit
// agreement when the bank does not print; for 104 the two-digit prefix before the sequence.
TEST(ContaCorrenteCobranca, NumeroDoBoletoDeVoltaDoNossoNumero)
{
    struct Caso
    {
        QString banco, config3, config4, nossoDado;
        bool bancoEmite;
        int boleto;
    };
    for (const Caso& c : std::vector<Caso>{{u"001"_s, u"1234567"_s, u"035"_s, u"3456000789"_s, false, 789},
                                           {u"001"_s, u"7654321"_s, u"019"_s, QString(), false, 4321},
                                           {u"104"_s, QString(), QString(), QString(), false, 24123},
                                           {u"104"_s, QString(), QString(), QString(), true, 123}}) {
        SCOPED_TRACE(c.banco.toStdString() + " " + std::to_string(c.boleto));
        auto conta = CoContaCorrente::Create();
        conta->setCodigoBanco(c.banco);
        conta->Carteira = u"17"_s;
        conta->Configuracao[0] = u"1234"_s;
        conta->Configuracao[1] = c.banco == u"104"_s ? u"005507"_s : u"98765"_s;
        conta->Configuracao[2] = c.config3;
        conta->Configuracao[3] = c.config4;
        TDocumentoCobranca& d = conta->AdicionarDocumento();
        d.NumeroBoleto = QString::number(c.boleto);
        d.NossoNumero = c.nossoDado;
        d.DataVencimento = u"07/01/2027"_s;
        d.Valor = Currency::fromCents(10000);
        d.BancoEmiteBoleto = c.bancoEmite;
        ASSERT_TRUE(conta->CalcularDadosBoletos()) << conta->ErroTexto.toStdString();
        QString numero = d.NossoNumero;
        if (c.banco == u"001"_s && c.config4 == u"035"_s)
            numero.remove(c.config3 + u"3456"_s);
        else if (c.banco == u"001"_s)
            numero = numero.mid(7);
        else {
            numero = numero.left(17); // the bank's files carry it without its digit
            ASSERT_TRUE(numero.startsWith(u"21"_s) || numero.startsWith(u"24"_s)) << numero.toStdString();
            numero = numero.mid(2);
        }
        EXPECT_EQ(numero.toInt(), c.boleto);
    }
}

// Of the dates of a factor, the one nearest to the day of reading; 0 has none.
TEST(ContaCorrenteCobranca, DataDoFatorLido)
{
    struct Caso
    {
        int fator;
        QDate referencia, data;
    };
    for (const Caso& c : std::vector<Caso>{{1000, QDate(2000, 7, 1), QDate(2000, 7, 3)},
                                           {1000, QDate(2025, 2, 1), QDate(2025, 2, 22)},
                                           {9999, QDate(2025, 2, 1), QDate(2025, 2, 21)},
                                           {9999, QDate(2049, 1, 1), QDate(2049, 10, 13)},
                                           {1684, QDate(2026, 12, 18), QDate(2027, 1, 7)},
                                           {500, QDate(2026, 1, 1), QDate(1999, 2, 19)},
                                           {0, QDate(2026, 1, 1), QDate()}}) {
        EXPECT_EQ(TDigitosBoleto::DataDoFator(c.fator, c.referencia), c.data) << c.fator;
        if (c.data.isValid()) {
            EXPECT_EQ(TDigitosBoleto::FatorVencimento(c.data), c.fator);
        }
    }
}

// The editor's view of a bank: captions (an empty one hides the input), kinds and layouts; none
// for a bank without issue.
TEST(ContaCorrenteCobranca, LegendasTiposELayoutsPorBanco)
{
    struct Caso
    {
        QString banco;
        QStringList legendas;
        bool layouts;
    };
    for (const Caso& c : std::vector<Caso>{
             {u"001"_s, {u"Agência"_s, u"Conta Corrente"_s, u"Convênio"_s, u"Variação da carteira"_s, QString()}, true},
             {u"104"_s, {u"Agência"_s, u"Código do Beneficiário"_s, QString(), QString(), QString()}, true},
             {u"748"_s, {u"Cooperativa"_s, u"Posto"_s, u"Código do Beneficiário"_s, u"Byte de geração"_s, QString()}, true},
             {u"341"_s, {QString(), QString(), QString(), QString(), QString()}, false}}) {
        SCOPED_TRACE(c.banco.toStdString());
        auto conta = CoContaCorrente::Create();
        conta->setCodigoBanco(c.banco);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(conta->LegendaConfiguracao(i).Legenda, c.legendas[i]) << i;
        EXPECT_EQ(!conta->TiposDocumento().empty(), c.layouts);
        EXPECT_EQ(!conta->LayoutsRemessa().isEmpty(), c.layouts);
        EXPECT_EQ(!conta->LayoutsRetorno().isEmpty(), c.layouts);
        EXPECT_EQ(conta->NomeBanco().isEmpty(), !c.layouts);
    }
}
