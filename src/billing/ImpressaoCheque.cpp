/*
 * Prints a cheque in one of two ways, chosen by a setting that is read again at each step.
 * ValidarImpressao checks the printer, ValidarCheque the data, and ImprimirCheque does the
 * printing. Most checks concern the cheque printer alone, as the dot-matrix form goes through a
 * report.
 */
#include "billing/ImpressaoCheque.h"

#include "billing/BematechDP20.h"
#include "billing/ChequeDataClient.h"
#include "billing/ChequeReportData.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TImpressaoCheque::TImpressaoCheque(QObject* owner) : TBaseImpressaoCheque(owner) {}

TImpressaoCheque::~TImpressaoCheque() = default;

QString TImpressaoCheque::padrao()
{
    return GetParamManager().GetParamValue(u"PadraoImpressaoCheque"_s).toString();
}

TBematechDP20& TImpressaoCheque::Bematech()
{
    // Created at first use, so a dot-matrix setup does not create the printer object through this
    // class. The object is then kept and reused.
    if (!FBematech) {
        FBematech = std::make_unique<TBematechDP20>();
        FBematech->OnImpresso = [](const QString& Mensagem) {
            if (OnInformar)
                OnInformar(Mensagem, u"Alerta"_s);
        };
    }
    return *FBematech;
}

void TImpressaoCheque::ValidarImpressao()
{
    const QString p = padrao();
    // The dot-matrix form needs no port, so there is nothing more to check.
    if (p == QLatin1String(PadraoMatricial))
        return;
    if (p != QLatin1String(PadraoBematechDP20))
        throw Exception(u"Padrão de impressão de cheque inválido."_s);
    const QString porta = GetParamManager().GetParamValue(u"PortaImpressoraCheque"_s).toString().trimmed();
    if (porta.isEmpty())
        throw EValidationError(u"Porta da Impressora não configurada."_s);
    TBematechDP20& impressora = Bematech();
    const int aberta = impressora.Bematech_DP_IniciaPorta(porta.toLatin1());
    // The port is opened only as a test and closed before the result is judged, so the error below
    // cannot leave it open. A result of 0 means it did not open.
    impressora.Bematech_DP_FechaPorta();
    if (aberta == 0)
        throw EValidationError(u"Não foi possível inicializar a porta de impressão."_s);
}

void TImpressaoCheque::ValidarCheque()
{
    // These fields are arguments of the cheque printer's call; the other standard is not held to
    // them here.
    if (padrao() != QLatin1String(PadraoBematechDP20))
        return;
    const TDmCheque& c = Cheque();
    if (c.BANCO->AsString().trimmed().isEmpty())
        throw EValidationError(u"Conta bancária não possui banco configurado."_s);
    // Zero is refused as well as negative amounts.
    if (c.VALOR->AsCurrency() <= Currency())
        throw EValidationError(u"Valor Inválido."_s);
    if (c.CIDADE->AsString().trimmed().isEmpty())
        throw EValidationError(u"Cidade não preenchida no cadastro da empresa do sistema"_s);
}

bool TImpressaoCheque::EditarCheque()
{
    // Without a handler there is no way to edit. Throwing keeps this apart from the false a
    // handler may return.
    if (!OnEditarCheque)
        throw EValidationError(u"A emissão de boletos e cheques não está disponível nesta versão."_s);
    return OnEditarCheque(Cheque());
}

void TImpressaoCheque::ImprimirCheque()
{
    const QString p = padrao();
    TDmCheque& c = Cheque();
    if (p == QLatin1String(PadraoMatricial)) {
        // The report module lives only for this one print and is released on each way out,
        // including the exception.
        const std::unique_ptr<TDmChequeReport> relatorio(TCustomDM::Criar<TDmChequeReport>());
        if (!relatorio->ImprimirMatricial(&c))
            throw EImpressaoCancelada(u"Cheque não impresso."_s);
        return;
    }
    if (p == QLatin1String(PadraoBematechDP20)) {
        Bematech().ImprimirChequeBematechDP20(c.BANCO->AsString(), c.FAVORECIDO->AsString(), c.VALOR->AsCurrency(),
                                              c.CIDADE->AsString(), c.DATA->AsDate(), QString());
        return;
    }
    // Reached when the setting names neither standard. Throwing keeps an unprinted cheque from
    // passing as printed.
    throw Exception(u"Padrão de impressão de cheque inválido."_s);
}
