// The printed boletos and carnê from the boleto dataset alone: bank logos, the PIX code beside the
// instructions, the bar codes read back by a scanner, and a carnê's slips in due-date order.
#include "CodigosPdf.h"
#include "TextoPdf.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "billing/ImagemBoletoData.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A Banco do Brasil slip of that due date and amount (the bar code computed from them).
void adicionarBoleto(TDmBoleto& Boletos, const QDate& Vencimento, const char* Valor, int Numero, const QString& Pix = {})
{
    TClientDataSet& b = *Boletos.cdsBoletos;
    const Currency valor = *Currency::parse(QString::fromLatin1(Valor));
    const QString nosso = TBoletoUtils::NossoNumeroBancoBrasil(u"1234567"_s, Numero);
    const QString codigo = TBoletoUtils::CodigoBarras(
        u"001"_s, Vencimento, valor,
        TBoletoUtils::CampoLivreBancoBrasil(u"1234567"_s, nosso, u"1234"_s, u"98765"_s, u"17"_s));
    b.Append();
    b.FieldByName(u"BANCO"_s).setAsString(u"Banco do Brasil"_s);
    b.FieldByName(u"CEDENTE"_s).setAsString(u"Agência Central"_s);
    b.FieldByName(u"VENCIMENTO"_s).setAsDate(Vencimento);
    b.FieldByName(u"VALOR"_s).setAsCurrency(valor);
    b.FieldByName(u"EMISSAO"_s).setAsDate(QDate(2026, 12, 18));
    b.FieldByName(u"NOSSO_NUMERO"_s).setAsString(nosso);
    b.FieldByName(u"NOME_SACADO"_s).setAsString(u"Beatriz Lemos Andrade"_s);
    b.FieldByName(u"NUMERO_DOCUMENTO"_s).setAsString(QString::number(Numero));
    b.FieldByName(u"BANCO_COM_DIGITO"_s).setAsString(u"001-9"_s);
    b.FieldByName(u"BANCO_CONTA"_s).setAsString(u"001"_s);
    b.FieldByName(u"LINHA_DIGITAVEL"_s).setAsString(TBoletoUtils::LinhaDigitavel(codigo));
    b.FieldByName(u"CODIGO_BARRAS"_s).setAsString(codigo);
    b.FieldByName(u"INSTRUCAO"_s).setAsString(u"Não receber após 30 dias do vencimento."_s);
    b.FieldByName(u"QRCODE"_s).setAsString(Pix);
    b.Post();
}

} // namespace

// The logo by the account's bank, else by the printed code; a bank without one keeps its name.
TEST(BoletoImpressao, LogoDoBanco)
{
    TDmImagemBoleto logos;
    EXPECT_EQ(TDmImagemBoleto::Codigos().size(), 20);
    for (const QString& codigo : TDmImagemBoleto::Codigos()) {
        const QImage img = QImage::fromData(logos.ObterLogoBanco(codigo));
        EXPECT_FALSE(img.isNull()) << codigo.toStdString();
    }
    EXPECT_TRUE(logos.ObterLogoBanco(u"999"_s).isEmpty());

    TDmBoleto boletos;
    boletos.FImagemBoleto = std::make_shared<TDmImagemBoleto>();
    struct Caso
    {
        QString conta, comDigito;
        bool logo;
    };
    const Caso casos[] = {{QString(), u"341-7"_s, true}, {u"748"_s, u"748-X"_s, true}, {u"999"_s, u"999-1"_s, false}};
    TClientDataSet& b = *boletos.cdsBoletos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comDigito.toStdString());
        b.Append();
        EXPECT_EQ(b.FieldByName(u"LOCAL_PAGAMENTO"_s).AsString(), TDmBoleto::LocalPagamentoPadrao);
        b.FieldByName(u"BANCO"_s).setAsString(u"Banco"_s);
        b.FieldByName(u"BANCO_CONTA"_s).setAsString(c.conta);
        b.FieldByName(u"BANCO_COM_DIGITO"_s).setAsString(c.comDigito);
        b.Post();
        EXPECT_EQ(b.FieldByName(u"BANCO"_s).AsString(), c.logo ? QString() : u"Banco"_s);
        const QByteArray esperado = c.logo ? logos.ObterLogoBanco(c.comDigito.left(3)) : QByteArray();
        EXPECT_EQ(b.FieldByName(u"LOGO"_s).AsBytes(), esperado);
    }
}

// Each slip's bar code reads back as its 44 digits; the PIX code only on the slip that has one,
// with its caption.
TEST(BoletoImpressao, CodigoDeBarrasEQRCodeLidos)
{
    if (!FerramentasLeituraPdf())
        GTEST_SKIP() << "pdftotext, pdftoppm (poppler-utils) or zbarimg (zbar-tools) is not installed";
    const QString pix = u"00020101021226800014br.gov.bcb.pix2558pix.example.com/qr/v2/cobv/9d36b84f-c70b-478f-b95c-12729b90ca25"
                        "5204000053039865802BR5915AGENCIA CENTRAL6009SAO PAULO62070503***63041D3D"_s;
    TDmBoleto boletos;
    boletos.FImagemBoleto = std::make_shared<TDmImagemBoleto>();
    adicionarBoleto(boletos, QDate(2027, 1, 7), "1500", 90, pix);
    adicionarBoleto(boletos, QDate(2027, 2, 7), "200", 91);
    QStringList barras;
    for (boletos.cdsBoletos->First(); !boletos.cdsBoletos->Eof(); boletos.cdsBoletos->Next())
        barras << boletos.cdsBoletos->FieldByName(u"CODIGO_BARRAS"_s).AsString();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u"boletos.pdf"_s);
    TCobrancaImpressao(*boletos.cdsBoletos, TTipoImpressaoCobranca::ticBoleto).ExportarBoleto(pdf);
    // The caption beside the code wraps: its lines read as one.
    const QString texto = pdfParaTexto(pdf).replace(u'\n', u' ');
    EXPECT_EQ(texto.count(u"Pague com o Pix"_s), 1) << texto.toStdString();
    EXPECT_EQ(texto.count(u"Protocolo de Entrega"_s), 2);
    EXPECT_FALSE(texto.contains(u"Banco do Brasil"_s)) << "the logo replaces the name";
    const QList<QStringList> lidos = LerCodigosPdf(pdf, pasta);
    ASSERT_EQ(lidos.size(), 2);
    QStringList primeira{barras[0], pix};
    primeira.sort();
    EXPECT_EQ(lidos[0], primeira);
    EXPECT_EQ(lidos[1], QStringList{barras[1]});

    // The carnê: the same slips, the same rule for the PIX code.
    const QString carne = pasta.filePath(u"carne.pdf"_s);
    TCobrancaImpressao(*boletos.cdsBoletos, TTipoImpressaoCobranca::ticCarne).ExportarBoleto(carne);
    EXPECT_EQ(pdfParaTexto(carne).replace(u'\n', u' ').count(u"Pague com o Pix"_s), 1);
    QTemporaryDir pastaCarne;
    QStringList todos;
    for (const QStringList& pagina : LerCodigosPdf(carne, pastaCarne))
        todos << pagina;
    todos.sort();
    QStringList esperados = barras + QStringList{pix};
    esperados.sort();
    EXPECT_EQ(todos, esperados);
}

// Twelve instalments given in any order print as twelve slips by due date.
TEST(BoletoImpressao, CarneDeDozeParcelasPorVencimento)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TDmBoleto boletos;
    const int ordem[] = {7, 2, 11, 0, 5, 9, 1, 3, 10, 6, 4, 8};
    for (int mes : ordem)
        adicionarBoleto(boletos, QDate(2027, 1, 10).addMonths(mes), "250", 100 + mes);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u"carne.pdf"_s);
    TCobrancaImpressao(*boletos.cdsBoletos, TTipoImpressaoCobranca::ticCarne).ExportarBoleto(pdf);
    const QString texto = pdfParaTexto(pdf);
    // The carnê's narrow slip wraps "Ficha de" and "Compensação" onto two lines.
    EXPECT_EQ(texto.count(u"Compensação"_s), 12) << texto.toStdString();
    QStringList vencimentos;
    for (int mes = 0; mes < 12; ++mes)
        vencimentos << QDate(2027, 1, 10).addMonths(mes).toString(u"dd/MM/yyyy"_s);
    esperarEmOrdem(texto, vencimentos);
}

TEST(BoletoImpressao, TipoDeImpressaoNaoSuportada)
{
    TDmBoleto boletos;
    try {
        TCobrancaImpressao(*boletos.cdsBoletos, TTipoImpressaoCobranca(7));
        ADD_FAILURE() << "printed";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Tipo de impressão não suportada."_s);
    }
}
