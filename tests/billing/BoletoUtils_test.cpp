#include "billing/BoletoUtils.h"
#include "data/ValidationError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Bar code and typeable line of slips whose digits were worked out by hand: the general digit,
// the three field digits, the due-date factor on both sides of its 2025 restart.
TEST(BoletoUtils, CodigoBarrasELinhaDigitavel)
{
    struct Caso
    {
        const char* banco;
        QDate vencimento;
        int64_t centavos;
        QString campoLivre;
        const char* codigoBarras;
        const char* linha;
    };
    const std::vector<Caso> casos = {
        {"001", QDate(2027, 1, 7), 150000, u"0000001234567000000009017"_s,
         "00192168400001500000000001234567000000009017", "00190.00009 01234.567004 00000.090175 2 16840000150000"},
        {"001", QDate(2024, 5, 10), 12345, u"1234560001212340009876518"_s,
         "00196971200000123451234560001212340009876518", "00191.23454 60001.212343 00098.765183 6 97120000012345"},
        {"341", QDate(2025, 2, 22), 1, QString(25, u'0'), "34193100000000000010000000000000000000000000",
         "34190.00009 00000.000000 00000.000000 3 10000000000001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigoBarras);
        const QString cb = TBoletoUtils::CodigoBarras(QString::fromLatin1(c.banco), c.vencimento,
                                                      Currency::fromCents(c.centavos), c.campoLivre);
        EXPECT_EQ(cb, QString::fromLatin1(c.codigoBarras));
        EXPECT_EQ(TBoletoUtils::LinhaDigitavel(cb), QString::fromLatin1(c.linha));
        EXPECT_EQ(TBoletoUtils::ExtrairNumeroCodigoBarras(QString::fromLatin1(c.linha)), cb);
    }
}

TEST(BoletoUtils, DigitosVerificadoresEFator)
{
    struct Banco
    {
        const char* codigo;
        const char* impresso;
    };
    // Every bank with a logo, as each prints its code: a remainder of 1 is 0 for some, X for others.
    for (const Banco& b : std::vector<Banco>{
             {"001", "001-9"}, {"004", "004-3"}, {"033", "033-7"}, {"041", "041-8"}, {"070", "070-1"},
             {"085", "085-X"}, {"087", "087-6"}, {"097", "097-3"}, {"104", "104-0"}, {"151", "151-1"},
             {"237", "237-2"}, {"341", "341-7"}, {"353", "353-0"}, {"356", "356-5"}, {"399", "399-9"},
             {"409", "409-0"}, {"745", "745-5"}, {"748", "748-X"}, {"756", "756-0"}, {"099", "099-X"}})
        EXPECT_EQ(TBoletoUtils::BancoComDigito(QString::fromLatin1(b.codigo)), QString::fromLatin1(b.impresso));

    struct Fator
    {
        QDate data;
        int fator;
    };
    for (const Fator& f : std::vector<Fator>{{QDate(1997, 10, 7), 0}, {QDate(2000, 7, 3), 1000},
                                             {QDate(2025, 2, 21), 9999}, {QDate(2025, 2, 22), 1000},
                                             {QDate(2027, 1, 7), 1684}, {QDate(), 0}})
        EXPECT_EQ(TBoletoUtils::FatorVencimento(f.data), f.fator) << f.data.toString(Qt::ISODate).toStdString();

    // Modulo 10 doubles every other digit from the right and folds two-digit products; modulo 11
    // never gives 0 for the bar code.
    EXPECT_EQ(TBoletoUtils::Modulo10(u"001900000"_s), 9);
    EXPECT_EQ(TBoletoUtils::Modulo10(u"0000000000"_s), 0);
    EXPECT_EQ(TBoletoUtils::Modulo10(u"5"_s), 9);
    EXPECT_EQ(TBoletoUtils::Modulo11CodigoBarras(QString(43, u'0')), 1);

    // Blanks and dots of a typed line do not count.
    EXPECT_EQ(TBoletoUtils::ExtrairNumeroCodigoBarras(u"00190000090123456700400000090175216840000150000"_s),
              TBoletoUtils::ExtrairNumeroCodigoBarras(u"00190.00009 01234.567004 00000.090175 2 16840000150000"_s));
    // A line mistyped, cut short or padded never gives a bar code that would pay someone else.
    for (const QString& linha : {u"00190.00009 01234.567004 00000.090175 2 1684000015000"_s,   // a digit short
                                 u"00190.00009 01234.567004 00000.090175 2 168400001500000"_s, // one too many
                                 u"00190.00008 01234.567004 00000.090175 2 16840000150000"_s,  // first field's digit
                                 u"00190.00009 01234.567005 00000.090175 2 16840000150000"_s,  // second field's
                                 u"00190.00009 01234.567004 00000.090176 2 16840000150000"_s,  // third field's
                                 u"00190.00009 01234.567004 00000.090175 3 16840000150000"_s,  // the general digit
                                 u"00190.00009 01234.567004 00000.090175 2 16840000150001"_s,  // the amount
                                 u"00190-00009 01234.567004 00000.090175 2 16840000150000"_s})
        EXPECT_THROW(TBoletoUtils::ExtrairNumeroCodigoBarras(linha), EValidationError) << linha.toStdString();
    EXPECT_EQ(TBoletoUtils::ExtrairNumeroCodigoBarras(u" . "_s), QString());
}

TEST(BoletoUtils, CampoLivreENossoNumeroBancoBrasil)
{
    EXPECT_EQ(TBoletoUtils::NossoNumeroBancoBrasil(u"1234567"_s, 90), u"12345670000000090"_s);
    EXPECT_EQ(TBoletoUtils::NossoNumeroBancoBrasil(u"123456"_s, 12), u"12345600012"_s);
    EXPECT_EQ(TBoletoUtils::CampoLivreBancoBrasil(u"1234567"_s, u"12345670000000090"_s, u"1234"_s, u"98765"_s, u"17"_s),
              u"0000001234567000000009017"_s);
    EXPECT_EQ(TBoletoUtils::CampoLivreBancoBrasil(u"123456"_s, u"12345600012"_s, u"1234"_s, u"98765"_s, u"18"_s),
              u"1234560001212340009876518"_s);

    struct Recusa
    {
        QString convenio;
        int numero;
    };
    for (const Recusa& r : std::vector<Recusa>{{QString(), 1}, {u"12345678"_s, 1}, {u"1234567"_s, 0},
                                               {u"123456"_s, 123456}})
        EXPECT_THROW(TBoletoUtils::NossoNumeroBancoBrasil(r.convenio, r.numero), EValidationError)
            << r.convenio.toStdString() << " " << r.numero;
    EXPECT_THROW(TBoletoUtils::CodigoBarras(u"001"_s, QDate(2027, 1, 7), Currency::fromCents(1), u"123"_s),
                 EValidationError);
    EXPECT_THROW(TBoletoUtils::LinhaDigitavel(u"0019"_s), EValidationError);
}

// Interleaved 2 of 5: narrow start bars, the pair's first digit in the bars and the second in the
// gaps, wide elements two narrow ones wide, then the stop.
TEST(BoletoUtils, BarrasInterleaved2de5)
{
    EXPECT_EQ(TBoletoUtils::BarrasInterleaved2de5(u"12"_s),
              (std::vector<int>{1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 1, 1}));
    const std::vector<int> barras = TBoletoUtils::BarrasInterleaved2de5(u"00192168400001500000000001234567000000009017"_s);
    EXPECT_EQ(barras.size(), size_t(4 + 22 * 10 + 3));
    // Each digit has two wide elements of five.
    int largos = 0;
    for (size_t i = 4; i < barras.size() - 3; ++i)
        largos += barras[i] == 2;
    EXPECT_EQ(largos, 44 * 2);
    EXPECT_THROW(TBoletoUtils::BarrasInterleaved2de5(u"123"_s), EValidationError);
    EXPECT_THROW(TBoletoUtils::BarrasInterleaved2de5(u"12a4"_s), EValidationError);
}
