/*
 * Copies the current record of a billing account into the boleto engine's account object; the
 * caller must have placed the cursor on the right account, since nothing here moves it.
 */
#include "billing/CobreBemHelpers.h"

#include "billing/cobranca/ContaCorrente.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/PropriedadeValor.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

void ConfigurarContaCobreBem(TDmContaCobrancaClient& ContaCobranca, IContaCorrente& Conta)
{
    TDmContaCobrancaClient& c = ContaCobranca;
    // Who the slips are of: the engine computes from the bank and wallet of the account.
    Conta.setCodigoBanco(c.BANCO_NUMERO->AsString());
    Conta.Carteira = c.CARTEIRA->AsString().trimmed();
    Conta.NomeCedente = c.CONTA_DESCRICAO->AsString();

    // The folder is passed with native separators and one at its end, and needs a running
    // QCoreApplication to be resolved.
    Conta.ConfiguracaoImpressao.DiretorioImagens =
        QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(u"imagens"_s)) + QDir::separator();
    for (int i = 0; i < 5; ++i)
        Conta.Configuracao[i] = c.COBRE_BEM_CONFIG[i]->AsString();
    Conta.LayoutRemessa.Layout = c.COBRE_BEM_LAYOUT_REMESSA->AsString();
    Conta.LayoutRetorno.Layout = c.COBRE_BEM_LAYOUT_RETORNO->AsString();
    Conta.ConfiguracaoImpressao.HtmlRecibo = c.COBRE_BEM_HTML_RECIBO->AsString();
    // Only the exact text "1" turns a detail flag on; an empty or other value leaves it false.
    Conta.LayoutRemessa.NaoGerarDetalhe2 = c.COBRE_BEM_NAO_GERAR_DETALHE2->AsString() == u"1"_s;
    Conta.LayoutRemessa.NaoGerarDetalhe3 = c.COBRE_BEM_NAO_GERAR_DETALHE3->AsString() == u"1"_s;
    Conta.PropriedadesEspeciais = TPropriedadeValor::Propriedades(c.COBRE_BEM_PROP_ESP_CONTA->AsString());
}
