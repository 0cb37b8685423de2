/*
 * Reads bank return files through the billing engine's account object and writes one row per
 * occurrence into the cdsRetorno dataset of the data module. All files are read before the first
 * row is added, so a file that fails leaves the dataset empty. Matching rows to entries and
 * settling them is left to the data module, which relies on the boleto number, the paid flag, the
 * dates and the amount set here.
 */
#include "billing/ProcessarRetornoCobreBem.h"

#include "billing/CobreBemHelpers.h"
#include "billing/ProcessarRetornoDataClient.h"
#include "billing/cobranca/ContaCorrente.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Text that is not a whole number gives 0. The optional flag lets a caller tell that from a
// genuine "0".
qint64 inteiroRetorno(const QString& Texto, bool* ok = nullptr)
{
    bool convertido = false;
    const qint64 n = Texto.trimmed().toLongLong(&convertido);
    if (ok)
        *ok = convertido;
    return convertido ? n : 0;
}

} // namespace

TProcessarRetornoCobreBem::TProcessarRetornoCobreBem(TDmProcessarRetorno& ProcessarRetorno,
                                                     TDmContaCobrancaClient& ContaCobranca)
    : FProcessarRetorno(ProcessarRetorno), FContaCobranca(ContaCobranca)
{
}

qint64 TProcessarRetornoCobreBem::NumeroBoleto(const TOcorrenciaCobranca& Item, TDmContaCobrancaClient& ContaCobranca)
{
    const QString nosso = Item.NossoNumero.trimmed();
    bool ok = false;
    // The document number comes first. Only when it is unreadable is the other number used,
    // without its last character: "000123457" gives 12345. A readable "0" does not trigger this
    // fallback.
    qint64 numero = inteiroRetorno(Item.NumeroDocumento, &ok);
    if (!ok)
        numero = inteiroRetorno(nosso.left(nosso.size() - 1));
    const QString banco = Item.CodigoBanco.left(3);
    // The bank rules below replace the number found so far. They read the account dataset's
    // current record, which must already be the account of the files.
    if (banco == u"001"_s) {
        const QString variacao = ContaCobranca.COBRE_BEM_CONFIG[3]->AsString().trimmed();
        const QString ceb = ContaCobranca.CODIGO_CEB->AsString().trimmed();
        // Removing the two configured parts leaves the boleto number: with "123456" and "7", the
        // text "12345670000000042" becomes 42.
        if (variacao == u"035"_s && !ceb.isEmpty())
            numero = inteiroRetorno(QString(nosso).remove(ContaCobranca.COBRE_BEM_CONFIG[2]->AsString().trimmed() + ceb));
        else if (Item.Marcador == u"1"_s && variacao == u"019"_s && !ContaCobranca.BANCO_EMITE_BOLETO->AsBoolean())
            numero = inteiroRetorno(nosso.mid(7));
    } else if (banco == u"104"_s) {
        // The two-digit prefix is dropped, so "24000000000000042" gives 42.
        if (Item.Marcador == u"1"_s && (nosso.startsWith(u"21"_s) || nosso.startsWith(u"24"_s)))
            numero = inteiroRetorno(nosso.mid(2));
    }
    return numero;
}

void TProcessarRetornoCobreBem::Processar(const QStringList& Arquivos)
{
    std::unique_ptr<IContaCorrente> conta = CoContaCorrente::Create();
    ConfigurarContaCobreBem(FContaCobranca, *conta);
    if (conta->LayoutRetorno.Layout.trimmed().isEmpty())
        throw EValidationError(u"Layout de Arquivos retorno não definido para esta conta."_s);
    TDmProcessarRetorno& p = FProcessarRetorno;
    TQueryDataSet& cds = *p.cdsRetorno;
    // Closing and recreating the dataset drops the rows of an earlier run.
    cds.Close();
    cds.CreateDataSet();
    // The account object reads one file at a time: the items of every file are kept in order.
    std::vector<TOcorrenciaCobranca> itens;
    for (const QString& a : Arquivos) {
        const QFileInfo info(a);
        conta->LayoutRetorno.Diretorio = info.absolutePath();
        conta->LayoutRetorno.NomeArquivo = info.fileName();
        if (!conta->LerRetorno() || !conta->ErroTexto.isEmpty())
            throw EValidationError(conta->ErroTexto.isEmpty() ? u"Falha ao ler o arquivo de retorno."_s : conta->ErroTexto);
        for (TOcorrenciaCobranca& o : conta->Ocorrencias)
            itens.push_back(std::move(o));
    }
    if (itens.empty())
        throw EValidationError(u"Nenhuma ocorrência a ser processada no arquivo."_s);
    // Bank 033 reports the paid amount as what was credited.
    const bool pagoIntegral = conta->CodigoBanco().left(3) == u"033"_s;
    const auto data = [](const QString& t) {
        const QDate d = QDate::fromString(t.trimmed(), u"dd/MM/yyyy"_s);
        return d;
    };
    for (const TOcorrenciaCobranca& o : itens) {
        // A new row starts with TipoOcorrencia 4 and nothing here changes it, so an unpaid row
        // later passes through processarLinha without altering its entry.
        cds.Append();
        p.BoletoNumero->setAsLargeInt(NumeroBoleto(o, FContaCobranca));
        p.NossoNumero->setAsString(o.NossoNumero.left(30));
        p.Pagamento->setAsBoolean(o.Pago);
        // An unreadable date leaves the field null, which the settlement code tests for when it
        // picks a fallback date.
        if (const QDate d = data(o.DataOcorrencia); d.isValid())
            p.DataOcorrencia->setAsDate(d);
        if (const QDate d = data(o.DataCredito); d.isValid())
            p.DataCredito->setAsDate(d);
        // With 100.00 paid and 97.50 credited the row gets 97.50, but 100.00 for bank 033 or when
        // the credited amount is zero.
        p.ValorCredito->setAsCurrency(pagoIntegral || o.ValorCreditado == Currency() ? o.ValorPago : o.ValorCreditado);
        QStringList textos;
        for (const TMotivoOcorrenciaCobranca& m : o.Ocorrencias)
            textos << (m.Codigo + u' ' + m.Texto);
        p.Ocorrencia->setAsString(textos.join(u", "_s).left(100));
        cds.Post();
    }
}
