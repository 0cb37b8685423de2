/*
 * Builds sample slips whose figures agree with one another. For each instalment the due date,
 * amount and title number come first, then the free field and bar code computed from them, and
 * last the typeable line taken from that same bar code, so a slip can be printed and read back.
 */
#pragma once

#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "billing/ImagemBoletoData.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QDate>

// Instalments of the head office's Banco do Brasil wallet (agreement 1234567, wallet 17) to
// Beatriz Lemos Andrade, due a month apart from 07/01/2027, the first of 1 500.00 and the others of
// 750.00, with the bank logos; Pix, when given, is every slip's PIX payload.
inline void PreencherBoletosAmostra(TDmBoleto& Boletos, int Parcelas, const QString& Pix = {})
{
    using namespace Qt::StringLiterals;
    // Set before the first row is appended: with the logos in place, a posted row of a bank that
    // has one gets LOGO filled and BANCO emptied.
    Boletos.FImagemBoleto = std::make_shared<TDmImagemBoleto>();
    TClientDataSet& b = *Boletos.cdsBoletos;
    const auto set = [&b](const char* campo, const QVariant& v) { b.FieldByName(QString::fromLatin1(campo)).setValue(v); };
    // Rows go after those already in the dataset; with Parcelas at 0 none is added.
    for (int i = 0; i < Parcelas; ++i) {
        const QDate vencimento = QDate(2027, 1, 7).addMonths(i);
        const Currency valor = Currency::fromUnits(i == 0 ? 1500 : 750);
        // The agreement followed by the title number padded to ten digits: 90 gives
        // 12345670000000090.
        const QString nosso = TBoletoUtils::NossoNumeroBancoBrasil(u"1234567"_s, 90 + i);
        // With a seven-digit agreement the free field is six zeros, the 17-digit number and the
        // wallet, 0000001234567000000009017 for the first slip; branch and account do not show in
        // it.
        const QString codigo = TBoletoUtils::CodigoBarras(
            u"001"_s, vencimento, valor, TBoletoUtils::CampoLivreBancoBrasil(u"1234567"_s, nosso, u"1234"_s, u"98765"_s, u"17"_s));
        b.Append();
        set("BANCO", u"Banco do Brasil"_s);
        set("CEDENTE", u"Vale Verde Turismo Ltda."_s);
        set("CPF_CNPJ_CEDENTE", u"11.444.777/0001-61"_s);
        set("ENDERECO_COMPLETO_CEDENTE", u"Avenida Brigadeiro Faria Lima, 3900 - Itaim Bibi - São Paulo - SP"_s);
        set("VENCIMENTO", vencimento);
        b.FieldByName(u"VALOR"_s).setAsCurrency(valor);
        set("EMISSAO", QDate(2026, 12, 18));
        set("CODIGO_CEDENTE", u"1234-5 / 98765-0"_s);
        set("NOSSO_NUMERO", nosso);
        set("NOME_SACADO", u"Beatriz Lemos Andrade"_s);
        set("CPF_CNPJ_SACADO", u"111.444.777-35"_s);
        set("ENDERECO_SACADO", u"Rua Harmonia, 88"_s);
        set("BAIRRO_SACADO", u"Vila Madalena"_s);
        set("CIDADE_SACADO", u"São Paulo"_s);
        set("UF_SACADO", u"SP"_s);
        set("CEP_SACADO", u"05435-000"_s);
        set("NUMERO_DOCUMENTO", QString::number(90 + i));
        set("BANCO_COM_DIGITO", u"001-9"_s);
        set("BANCO_CONTA", u"001"_s);
        set("LINHA_DIGITAVEL", TBoletoUtils::LinhaDigitavel(codigo));
        set("CODIGO_BARRAS", codigo);
        set("CARTEIRA", u"17"_s);
        set("ESPECIE_DOC", u"DM"_s);
        set("ESPECIE", u"R$"_s);
        set("ACEITE", u"N"_s);
        set("MENSAGEM", u"Venda Nº: 98001\r\nPacote Orlando - parcela %1 de %2"_s.arg(i + 1).arg(Parcelas));
        set("INSTRUCAO", u"Após vencimento cobrar multa de 2,00%\r\nJuros de 1,00% ao mês"_s);
        set("QRCODE", Pix);
        b.Post();
    }
}
