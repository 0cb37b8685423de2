/*
 * Finds the earliest open date with a query and refuses a period that starts after it. The data
 * module refills its parameters in a hook before each opening, so a refresh also picks up a
 * changed setting or company. That nothing is open travels as an invalid QDate, which callers must
 * test before using the date. The validator answers from the last fetched row until Atualizar is
 * called.
 */
#include "imports/CVCFechamentoExtratoValidadorPeriodo.h"

#include "data/ParamManager.h"
#include "data/ParamValue.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "platform/Params.h"

using namespace Qt::StringLiterals;

TDmCVCFechamentoExtratoMenorDataEmAbertoClient::TDmCVCFechamentoExtratoMenorDataEmAbertoClient(QObject* owner,
                                                                                               bool SomenteRepasse)
    : TCustomDM(owner), FSomenteRepasse(SomenteRepasse)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFechamentoExtratoMenorDataEmAberto"_s);
    // The server reads the first of the two equal names.
    cds->Params().CreateParam(TFieldType::ftInteger, u"TIPO_MOVIMENTO"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftInteger, u"TIPO_MOVIMENTO"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftString, u"EMPRESA_ID"_s, TParamType::ptInput);
    // Not among the parameters of CriarParametrosFechamento, so cdsBeforeOpen sets it and not the
    // shared PreencherParametrosFechamento, which would look up a name other data sets lack.
    cds->Params().CreateParam(TFieldType::ftDate, u"INICIO_VALIDACAO_FECHAMENTO"_s, TParamType::ptInput);
    DATA = cds->CreateField(u"DATA"_s, TFieldType::ftDate);
    DATA->setVisible(false);
    cds->BeforeOpen = [this](TDataSet&) { cdsBeforeOpen(); };
    SetDataSet(cds);
}

void TDmCVCFechamentoExtratoMenorDataEmAbertoClient::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    // The constructor has already set the provider, the parameters, the field and the hook, all of
    // which the opening relies on.
    cds->Open();
}

QDate TDmCVCFechamentoExtratoMenorDataEmAbertoClient::InicioValidacaoFechamento()
{
    // Empty is the setting's default: an agency that never saved the page has no lower bound.
    const QVariant valor = GetParamManager().ValorOuPadrao(u"CVC_InicioValidacaoFechamento"_s);
    // Null and blank text both end up empty and mean no lower bound.
    const QString texto = TParamValue::IsNull(valor) ? QString() : TParamValue::ToText(valor).trimmed();
    if (texto.isEmpty())
        return QDate();
    // Only year-month-day text is accepted. Anything else raises the error below, so a mistyped
    // setting is not taken for a missing bound.
    const QDate data = QDate::fromString(texto, u"yyyy-MM-dd"_s);
    if (!data.isValid())
        throw EValidationError(u"'%1' não é uma data válida."_s.arg(texto));
    return data;
}

void TDmCVCFechamentoExtratoMenorDataEmAbertoClient::cdsBeforeOpen()
{
    // Read first, so an invalid setting raises its error before any parameter is touched.
    const QDate inicio = InicioValidacaoFechamento();
    // Has to run before the start date is assigned, because it clears every parameter. Without a
    // lower bound the date stays cleared.
    PreencherParametrosFechamento(cds->Params(), FSomenteRepasse);
    if (inicio.isValid())
        cds->Params().ParamByName(u"INICIO_VALIDACAO_FECHAMENTO"_s).Value = inicio;
}

void TDmCVCFechamentoExtratoMenorDataEmAbertoClient::PreencherParametrosFechamento(TParams& Params, bool SomenteRepasse)
{
    // Removes what an earlier opening left behind; outside the SomenteRepasse mode both
    // TIPO_MOVIMENTO parameters stay cleared.
    for (int i = 0; i < Params.Count(); ++i)
        Params[i].Clear();
    if (SomenteRepasse)
        Params.ParamByName(u"TIPO_MOVIMENTO"_s).Value = 19;
    Params.ParamByName(u"EMPRESA_ID"_s).Value = GetParamManager().CompanyID().toString();
}

// The names must match those PreencherParametrosFechamento looks up later.
void TDmCVCFechamentoExtratoMenorDataEmAbertoClient::CriarParametrosFechamento(TParams& Params)
{
    Params.CreateParam(TFieldType::ftInteger, u"TIPO_MOVIMENTO"_s, TParamType::ptInput);
    Params.CreateParam(TFieldType::ftInteger, u"TIPO_MOVIMENTO"_s, TParamType::ptInput);
    Params.CreateParam(TFieldType::ftFixedChar, u"EMPRESA_ID"_s, TParamType::ptInput);
}

TCVCFechamentoExtratoValidadorPeriodo::TCVCFechamentoExtratoValidadorPeriodo(bool SomenteRepasse)
{
    // No QObject owner is given, so the unique_ptr alone deletes the module.
    FMenorDataEmAberto = std::make_unique<TDmCVCFechamentoExtratoMenorDataEmAbertoClient>(nullptr, SomenteRepasse);
    // Called once the object is complete, when virtual calls reach the overrides of the derived
    // class.
    FMenorDataEmAberto->AfterConstruction();
}

TCVCFechamentoExtratoValidadorPeriodo::~TCVCFechamentoExtratoValidadorPeriodo() = default;

void TCVCFechamentoExtratoValidadorPeriodo::Atualizar()
{
    // The data set has to be closed first, since opening is what runs the query and its parameter
    // hook.
    FMenorDataEmAberto->cds->Close();
    FMenorDataEmAberto->cds->Open();
}

QDate TCVCFechamentoExtratoValidadorPeriodo::MenorDataEmAberto() const
{
    TQueryDataSet* cds = FMenorDataEmAberto->cds;
    // No row and a row with a null date both mean that nothing is open.
    if (cds->IsEmpty() || FMenorDataEmAberto->DATA->IsNull())
        return QDate();
    return FMenorDataEmAberto->DATA->AsDate();
}

QDate TCVCFechamentoExtratoValidadorPeriodo::SegundaDaSemana(const QDate& Data)
{
    // Qt numbers the days from Monday 1 to Sunday 7: a Wednesday moves by 1 - 3 = -2 days, a
    // Sunday by -6, and a Monday stays.
    return Data.addDays(1 - Data.dayOfWeek());
}

QDate TCVCFechamentoExtratoValidadorPeriodo::DataInicioProximoPeriodo() const
{
    const QDate menor = MenorDataEmAberto();
    return SegundaDaSemana(menor.isValid() ? menor : QDate::currentDate());
}

bool TCVCFechamentoExtratoValidadorPeriodo::Valido(const QDate& DataInicioConsulta) const
{
    // Nothing open: nothing earlier can block.
    const QDate menor = MenorDataEmAberto();
    // Compares with the open date itself, not its Monday. If the earliest open line is on a
    // Wednesday, a start on that Wednesday or before passes and one on Thursday fails.
    return !menor.isValid() || DataInicioConsulta <= menor;
}

void TCVCFechamentoExtratoValidadorPeriodo::Validar(const QDate& DataInicioConsulta) const
{
    if (Valido(DataInicioConsulta))
        return;
    // Names the Monday of the earliest open week; a search starting there satisfies Valido, as it
    // is never later than the open date.
    const QString data = DataInicioProximoPeriodo().toString(u"dd/MM/yyyy"_s);
    throw EValidationError(u"Existem períodos anteriores em aberto desde %1."_s.arg(data) + u"\r\n"_s
                           + u"Feche-os antes de continuar."_s);
}
