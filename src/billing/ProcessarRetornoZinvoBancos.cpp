/*
 * Turns return files into rows of the run's cdsRetorno. Processar checks the account's layout and
 * the file list, empties the dataset, then passes each file to the REST client, refuses it when a
 * title belongs to another account, and hands the titles to adicionarTitulos, which appends one
 * row per title. The account lookup must already stand on the account being processed, because
 * layout, bank number and account data are read from its current record. The checks made here
 * raise EValidationError, which also stops the remaining files.
 */
#include "billing/ProcessarRetornoZinvoBancos.h"

#include "billing/ProcessarRetornoDataClient.h"
#include "billing/RetornoZinvoBancosVO.h"
#include "billing/ZinvoBancosRESTClient.h"
#include "billing/ZinvoBancosUtils.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The last character is kept, so "000" becomes "0" and only blank text comes back empty, which
// PertenceAConta takes as no number given.
QString semZerosAEsquerda(const QString& Texto)
{
    QString t = Texto.trimmed();
    while (t.size() > 1 && t.startsWith(u'0'))
        t.remove(0, 1);
    return t;
}

} // namespace

TProcessarRetornoZinvoBancos::TProcessarRetornoZinvoBancos(TDmProcessarRetorno& ProcessarRetorno,
                                                           TDmContaCobrancaClient& ContaCobranca)
    : FProcessarRetorno(ProcessarRetorno), FContaCobranca(ContaCobranca),
      FZinvoBancosRESTClient(std::make_unique<TZinvoBancosRESTClient>())
{
    FZinvoBancosRESTClient->SetOnErro(&TZinvoBancosRESTClient::VerificarErros);
}

// Defined here, where TZinvoBancosRESTClient is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TProcessarRetornoZinvoBancos::~TProcessarRetornoZinvoBancos() = default;

// The position in codigos is the code returned, so reordering the list changes the codes. The
// comparison is exact and case-sensitive; adicionarTitulos trims the text before calling.
int TProcessarRetornoZinvoBancos::TipoOcorrencia(const QString& Evento)
{
    static const QString codigos[] = {u"entrada"_s, u"rejeicao"_s, u"liquidacao"_s, u"baixa"_s};
    for (int i = 0; i < 4; ++i)
        if (Evento == codigos[i])
            return i;
    return Evento == u"alteracao"_s ? 5 : 4;
}

bool TProcessarRetornoZinvoBancos::PertenceAConta(const QString& ContaComDv, const QString& ContaNumero,
                                                  const QString& ContaDigito, const QString& Convenio)
{
    // Equality, not "contains": a short account number would match any file.
    const QString titulo = semZerosAEsquerda(QString(ContaComDv).remove(u'-'));
    const QString conta = semZerosAEsquerda(ContaNumero);
    if (titulo.isEmpty())
        return false;
    // With account "0123" and digit "4", a title's "00123-4" is reduced to "1234" and equals
    // number plus digit, while "123" equals the number alone.
    if (!conta.isEmpty() && (titulo == conta || titulo == semZerosAEsquerda(ContaNumero + ContaDigito.trimmed())))
        return true;
    const QString convenio = semZerosAEsquerda(Convenio);
    return !convenio.isEmpty() && titulo == convenio;
}

void TProcessarRetornoZinvoBancos::Processar(const QStringList& Arquivos)
{
    TDmContaCobrancaClient& c = FContaCobranca;
    const QString layout = c.LAYOUT_RETORNO->AsString().trimmed();
    if (layout.isEmpty())
        throw EValidationError(u"Layout de Arquivos retorno não definido para esta conta."_s);
    if (Arquivos.isEmpty())
        throw EValidationError(u"Nenhum arquivo de retorno foi definido."_s);
    TQueryDataSet& cds = *FProcessarRetorno.cdsRetorno;
    // Done once, before the loop: rows of an earlier run go away, and those of several files add
    // up in the order of Arquivos.
    cds.Close();
    cds.CreateDataSet();
    for (const QString& a : Arquivos) {
        if (!QFileInfo::exists(a))
            throw EValidationError(u"O arquivo de retorno informado não foi encontrado."_s);
        const std::optional<TListaRetornosTitulos> titulos = FZinvoBancosRESTClient->ProcessarRetorno(
            layout, c.BANCO_NUMERO->AsString(), a, TZinvoBancosUtils::FormatarConfiguracao(c.OUTRAS_CONFIGURACOES->AsString()));
        if (!titulos || titulos->titulos.isEmpty())
            throw EValidationError(u"Nenhuma ocorrência a ser processada no arquivo."_s);
        // Every title is checked before any row of the file is added.
        for (const TRetornoTituloVO& t : titulos->titulos)
            if (!PertenceAConta(t.conta_com_dv, c.CONTA_NUMERO->AsString(), c.CONTA_DIGITO->AsString(),
                                c.CONVENIO->AsString()))
                throw EValidationError(u"Um ou mais arquivos de retorno selecionados pertencem à outra Conta"_s);
        adicionarTitulos(*titulos);
    }
}

void TProcessarRetornoZinvoBancos::adicionarTitulos(const TListaRetornosTitulos& Titulos)
{
    TDmProcessarRetorno& p = FProcessarRetorno;
    TQueryDataSet& cds = *p.cdsRetorno;
    // Blank text or text not in yyyy-MM-dd form leaves the field unassigned instead of stopping
    // the file.
    const auto data = [](TField* campo, const QString& texto) {
        const QDate d = QDate::fromString(texto.trimmed(), u"yyyy-MM-dd"_s);
        if (d.isValid())
            campo->setAsDate(d);
    };
    // The decimal separator is a point whatever the machine's locale; unreadable text falls back
    // to a default Currency.
    const auto valor = [](const QString& texto) {
        return Currency::parse(texto.trimmed(), u'.').value_or(Currency());
    };
    for (const TRetornoTituloVO& t : Titulos.titulos) {
        cds.Append();
        p.NossoNumero->setAsString(t.nosso_numero.left(30));
        bool ok = false;
        const qint64 numero = t.numero_boleto.trimmed().toLongLong(&ok);
        // A number that does not parse is stored as 0, so the row is still added.
        p.BoletoNumero->setAsLargeInt(ok ? numero : 0);
        const int tipo = TipoOcorrencia(t.tipo_ocorrencia.trimmed());
        p.TipoOcorrencia->setAsInteger(tipo);
        // Only code 2, "liquidacao", marks the row as a payment.
        p.Pagamento->setAsBoolean(tipo == 2);
        data(p.DataOcorrencia, t.data_ocorrencia);
        data(p.DataCredito, t.data_credito);
        data(p.Vencimento, t.vencimento);
        p.ValorCredito->setAsCurrency(valor(t.valor_credito));
        p.Valor->setAsFloat(valor(t.valor).toDouble());
        p.Ocorrencia->setAsString(t.ocorrencia.left(100));
        QStringList motivos;
        for (const TMotivoOcorrencia& m : t.motivo_ocorrencia)
            motivos << u"%1 - %2"_s.arg(m.codigo, m.descricao);
        // One reason per line, the joined text cut to 500 characters.
        p.DescricaoOcorrencia->setAsString(motivos.join(u"\r\n"_s).left(500));
        cds.Post();
    }
}
