/*
 * Prints a cheque on a system print queue or into a PDF file, behind three port-style calls that
 * answer with result codes. ImprimirChequeBematechDP20 is the full path: it checks the data, turns
 * it into Latin-1 texts, opens the port, prints, closes, and translates the code into an exception
 * or the OnImpresso message. Printing needs a port opened before, which is just a remembered queue
 * name. The file queues sit in one table shared by all instances.
 */
#include "billing/BematechDP20.h"

#include "billing/ChequeReportData.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/BancoDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QHash<QString, QString>& filasArquivo()
{
    // Built on first use and handed out by reference, so registering and removing act on the same
    // table that printing reads.
    static QHash<QString, QString> filas;
    return filas;
}

// Compares the numbers as text with outer spaces removed; leading zeros count, so "1" does not
// match "001".
bool bancoCadastrado(const QString& Numero)
{
    const std::unique_ptr<TDmBanco> bancos(TCustomDM::Criar<TDmBanco>());
    bancos->cdsBanco->Open();
    return TDataSetHelper::Existe(*bancos->cdsBanco,
                                  [&] { return bancos->NUMERO->AsString().trimmed() == Numero.trimmed(); });
}

} // namespace

TBematechDP20::TBematechDP20() = default;

TBematechDP20::~TBematechDP20()
{
    // Covers a caller that used the port calls directly and left the port open.
    if (FPortaAberta)
        Bematech_DP_FechaPorta();
}

void TBematechDP20::RegistrarFilaArquivo(const QString& Fila, const QString& Arquivo)
{
    // Registering a queue name again replaces its file.
    filasArquivo().insert(Fila, Arquivo);
}

void TBematechDP20::RemoverFilaArquivo(const QString& Fila) { filasArquivo().remove(Fila); }

int TBematechDP20::Bematech_DP_IniciaPorta(const QByteArray& Porta)
{
    const QString fila = QString::fromLatin1(Porta);
    // A registered file queue needs no printer in the system. An empty or unknown name returns 0
    // and leaves the port state as it was.
    if (fila.isEmpty() || (!filasArquivo().contains(fila) && QPrinterInfo::printerInfo(fila).isNull()))
        return 0;
    FPorta = fila;
    FPortaAberta = true;
    return 1;
}

// Returns 1 even when no port is open, so it may follow a failed opening.
int TBematechDP20::Bematech_DP_FechaPorta()
{
    FPortaAberta = false;
    FPorta.clear();
    return 1;
}

int TBematechDP20::Bematech_DP_ImprimeCheque(const QByteArray& Banco, const QByteArray& Valor,
                                             const QByteArray& Favorecido, const QByteArray& Cidade,
                                             const QByteArray& Data, const QByteArray& Mensagem)
{
    Q_UNUSED(Mensagem)
    if (!FPortaAberta)
        return ErroComunicacao;
    // One to 15 digits, a comma and two digits: "1234,50" passes, "1.234,50" and "-5,00" do not.
    static const QRegularExpression valorValido(u"^\\d{1,15},\\d{2}$"_s);
    const QString valor = QString::fromLatin1(Valor);
    const QDate data = QDate::fromString(QString::fromLatin1(Data), u"ddMMyyyy"_s);
    // The date needs its eight characters and must exist: "31022025" is refused as a parameter
    // error.
    if (!valorValido.match(valor).hasMatch() || Data.size() != 8 || !data.isValid())
        return ParametroInvalido;
    const QString banco = QString::fromLatin1(Banco);
    if (!bancoCadastrado(banco))
        return BancoDesconhecido;

    // A one-row dataset in memory carries the checked texts to the report as typed fields.
    TClientDataSet cheque;
    cheque.CreateField(u"BANCO"_s, TFieldType::ftString, 3);
    cheque.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    cheque.CreateField(u"FAVORECIDO"_s, TFieldType::ftString, 50);
    cheque.CreateField(u"CIDADE"_s, TFieldType::ftString, 50);
    cheque.CreateField(u"DATA"_s, TFieldType::ftDate);
    cheque.CreateDataSet();
    cheque.Append();
    cheque.FieldByName(u"BANCO"_s).setAsString(banco);
    cheque.FieldByName(u"VALOR"_s).setAsCurrency(Currency::parse(valor, u',').value_or(Currency()));
    cheque.FieldByName(u"FAVORECIDO"_s).setAsString(QString::fromLatin1(Favorecido));
    cheque.FieldByName(u"CIDADE"_s).setAsString(QString::fromLatin1(Cidade));
    cheque.FieldByName(u"DATA"_s).setAsDate(data);
    cheque.Post();

    try {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setDocName(u"Cheque"_s);
        // The file table is asked first, so a registered name wins over a system printer of the
        // same name.
        const auto arquivo = filasArquivo().constFind(FPorta);
        if (arquivo != filasArquivo().constEnd()) {
            impressora.setOutputFormat(QPrinter::PdfFormat);
            impressora.setOutputFileName(*arquivo);
        } else {
            impressora.setPrinterName(FPorta);
        }
        if (!impressora.isValid())
            return ErroComunicacao;
        // Puts the origin at the corner of the paper instead of the printable area, so the
        // printer's margins do not shift the layout.
        impressora.setFullPage(true);
        const std::unique_ptr<TDmChequeReport> relatorio(TCustomDM::Criar<TDmChequeReport>());
        relatorio->ImprimirEm(cheque, impressora);
    } catch (const Exception&) {
        // These calls report by code, so a report failure becomes one here; the caller turns it
        // back into a message.
        return ErroComunicacao;
    }
    return Impresso;
}

// 1234.5 becomes "1234,50", the form Bematech_DP_ImprimeCheque accepts. The sign is dropped, which
// changes nothing for the cheque path, where values of zero or less are refused first.
QByteArray TBematechDP20::ValorImpressora(const Currency& Valor)
{
    return Valor.abs().toString(2, u',').toLatin1();
}

void TBematechDP20::ImprimirChequeBematechDP20(const QString& ABanco, const QString& AFavorecido,
                                               const Currency& AValor, const QString& ACidade, const QDate& AData,
                                               const QString& AMensagem)
{
    const QString porta = GetParamManager().GetParamValue(u"PortaImpressoraCheque"_s).toString().trimmed();
    if (porta.isEmpty())
        throw EValidationError(u"Porta da Impressora não configurada."_s);
    if (ABanco.trimmed().isEmpty())
        throw EValidationError(u"Conta bancária não possui banco configurado."_s);
    if (AValor <= Currency())
        throw EValidationError(u"Valor Inválido."_s);
    if (ACidade.trimmed().isEmpty())
        throw EValidationError(u"Cidade não preenchida no cadastro da empresa do sistema"_s);

    const QByteArray valor = ValorImpressora(AValor);
    const QByteArray data = AData.toString(u"ddMMyyyy"_s).toLatin1();
    const int iniciada = Bematech_DP_IniciaPorta(porta.toLatin1());
    // Closes the port on every way out, including the exceptions below. It is declared before the
    // result of the opening is tested, so it also runs after a failed one.
    struct TFecharPorta
    {
        TBematechDP20& Impressora;
        ~TFecharPorta() { Impressora.Bematech_DP_FechaPorta(); }
    } fechar{*this};
    if (iniciada == 0)
        throw EValidationError(u"Não foi possível inicializar a porta de impressão."_s);
    const int resultado = Bematech_DP_ImprimeCheque(ABanco.toLatin1(), valor, AFavorecido.toLatin1(),
                                                    ACidade.toLatin1(), data, AMensagem.toLatin1());
    switch (resultado) {
    case Impresso:
        // The handler is optional; without it a printed cheque ends silently.
        if (OnImpresso)
            OnImpresso(u"Dados enviados para a impressora com sucesso."_s);
        return;
    case ErroComunicacao:
        throw EValidationError(u"Erro de Comunicação com a Impressora. \r\n\r\nverifique se a impressora está ligada, "
                               u"se o cabo está conectado e se a porta configurada está correta."_s);
    case ParametroInvalido:
        // Raised as a plain Exception, unlike the other failures here, which are EValidationError.
        throw Exception(u"Parâmetro Inválido."_s);
    case BancoDesconhecido:
        throw EValidationError(u"Banco %1 não encontrado no arquivo de bancos."_s.arg(ABanco));
    default:
        throw EValidationError(u"Erro desconhecido"_s);
    }
}
