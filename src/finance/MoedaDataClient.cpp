/*
 * Keeps currencies and their rate history as a master and detail pair, and answers questions about
 * rates, symbols and active codes from the loaded rows. OpenLookups fills the master, and the
 * lookups by code depend on it being open. The single-currency rate query moves the current
 * record, while AtualizarCambio writes to whichever currency is current, so a caller must position
 * the dataset before storing a rate.
 */
#include "finance/MoedaDataClient.h"

#include "data/QueryDataSet.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

TDmMoedaClient::TDmMoedaClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDMoeda))
{
    cdsMoeda = AddDataSet(u"cdsMoeda"_s);
    cdsMoeda->setProviderName(u"dspMoeda"_s);
    CODIGO = cdsMoeda->CreateField(u"CODIGO"_s, TFieldType::ftFixedChar, 3);
    DESCRICAO = cdsMoeda->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
    SIMBOLO = cdsMoeda->CreateField(u"SIMBOLO"_s, TFieldType::ftString, 5);
    ATIVA = cdsMoeda->CreateField(u"ATIVA"_s, TFieldType::ftFixedChar, 1);
    DATA_CAMBIO = cdsMoeda->CreateField(u"DATA_CAMBIO"_s, TFieldType::ftDateTime);
    VALOR_CAMBIO = cdsMoeda->CreateField(u"VALOR_CAMBIO"_s, TFieldType::ftFMTBcd);
    CODIGO->setRequired(true);
    CODIGO->setDisplayLabel(u"Código"_s);
    CODIGO->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    DESCRICAO->setRequired(true);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    SIMBOLO->setDisplayLabel(u"Símbolo"_s);
    ATIVA->setRequired(true);
    ATIVA->setDisplayLabel(u"Ativa"_s);
    ATIVA->setTag(10);
    DATA_CAMBIO->setDisplayLabel(u"Data Último Câmbio"_s);
    DATA_CAMBIO->setProviderFlags(pfInUpdate);
    VALOR_CAMBIO->setDisplayLabel(u"Valor Último Câmbio"_s);
    VALOR_CAMBIO->setProviderFlags(pfInUpdate);
    cdsMoeda->setPKField(CODIGO);
    // The key is the currency's own three-character code, so no id is generated for a new row.
    cdsMoeda->setAutoGeneratePKID(false);
    cdsMoeda->CamposLookup() = {CODIGO, DESCRICAO, SIMBOLO};
    cdsMoeda->OnNewRecord = [this](TDataSet&) { ATIVA->setAsString(u"1"_s); };

    cdsMoedaCambio = AddDataSet(u"cdsMoedaCambio"_s);
    cdsMoedaCambio->setProviderName(u"dspMoedaCambio"_s);
    MOEDA_CAMBIO_ID = cdsMoedaCambio->CreateField(u"MOEDA_CAMBIO_ID"_s, TFieldType::ftString, 36);
    CAMBIO_MOEDA = cdsMoedaCambio->CreateField(u"MOEDA"_s, TFieldType::ftFixedChar, 3);
    CAMBIO_DATA_CAMBIO = cdsMoedaCambio->CreateField(u"DATA_CAMBIO"_s, TFieldType::ftDateTime);
    CAMBIO_VALOR = cdsMoedaCambio->CreateField(u"VALOR"_s, TFieldType::ftFMTBcd);
    MOEDA_CAMBIO_ID->setVisible(false);
    MOEDA_CAMBIO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    CAMBIO_MOEDA->setRequired(true);
    CAMBIO_DATA_CAMBIO->setRequired(true);
    CAMBIO_DATA_CAMBIO->setProviderFlags(pfInUpdate);
    CAMBIO_VALOR->setRequired(true);
    CAMBIO_VALOR->setProviderFlags(pfInUpdate);
    cdsMoedaCambio->setPKField(MOEDA_CAMBIO_ID);
    cdsMoeda->AddDetail(cdsMoedaCambio, CAMBIO_MOEDA);

    UsarIndexAtivasDescricao();
    SetDataSet(cdsMoeda);
}

void TDmMoedaClient::UsarIndexAtivasDescricao()
{
    // Descending on ATIVA alone puts "1" ahead of "0", while the descriptions inside each group
    // still run upwards.
    cdsMoeda->setIndexDescFields(u"ATIVA"_s);
    cdsMoeda->setIndexFieldNames(u"ATIVA;DESCRICAO"_s);
}

void TDmMoedaClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    // Rows already loaded stay, whatever condition they were opened with.
    if (cdsMoeda->Active())
        return;
    cdsMoeda->ClearConditions();
    cdsMoeda->AddCondition(ATIVA, qcEqual, u"1"_s);
    cdsMoeda->Open();
}

std::optional<TDecimalFixo> TDmMoedaClient::ObterUltimoValorCambio(const QString& Moeda)
{
    // This moves the current record, and the rate is then read from it. The overload for two
    // currencies therefore leaves the dataset on MoedaB, or on MoedaA when that one has no usable
    // rate.
    cdsMoeda->FindRecordByPK(Moeda);
    return TDecimalFixo::DeCampo(VALOR_CAMBIO->Value(), CasasCambio);
}

std::optional<TDecimalFixo> TDmMoedaClient::ObterUltimoValorCambio(const QString& MoedaA, const QString& MoedaB)
{
    const std::optional<TDecimalFixo> a = ObterUltimoValorCambio(MoedaA);
    // A's rate is the divisor below, so zero has to be stopped here.
    if (!a || a->isZero())
        return std::nullopt;
    const std::optional<TDecimalFixo> b = ObterUltimoValorCambio(MoedaB);
    if (!b || b->isZero())
        return std::nullopt;
    // Both in the same places: the quotient of the counts, scaled to four places.
    const int64_t pa = a->comCasas(CasasCambio).unidades();
    const int64_t pb = b->comCasas(CasasCambio).unidades();
    constexpr int64_t escala = 10000;
    // With A at 3.000000 and B at 2.000000, 2000000 x 10000 / 3000000 gives 6666.67, rounded to
    // 6667, which is 0.6667 in four places. The product is taken in 128 bits because a large rate
    // times 10000 could overflow 64.
    return TDecimalFixo(divRoundHalfAway(__int128(pb) * escala, pa), CasasFator);
}

bool TDmMoedaClient::IsMoedaAtiva(const QString& Codigo)
{
    // Tests only that the code is among the loaded rows, without reading ATIVA; a closed dataset
    // answers false.
    return !Codigo.trimmed().isEmpty() && cdsMoeda->Active() && !cdsMoeda->Lookup(u"CODIGO"_s, Codigo, u"CODIGO"_s).isNull();
}

QString TDmMoedaClient::ObterSimboloMoeda(const QString& Codigo)
{
    if (Codigo.trimmed().isEmpty() || !cdsMoeda->Active())
        return {};
    // A code that is not found gives a null value, which becomes an empty text.
    return cdsMoeda->Lookup(u"CODIGO"_s, Codigo, u"SIMBOLO"_s).toString();
}

void TDmMoedaClient::AtualizarCambio(Currency Valor)
{
    AtualizarCambio(TDecimalFixo::DeCurrency(Valor, CasasCambio));
}

void TDmMoedaClient::AtualizarCambio(const TDecimalFixo& Valor)
{
    // A currency without a rate has no value here, so its first rate is always recorded. Both
    // sides are compared in six places.
    const std::optional<TDecimalFixo> atual = TDecimalFixo::DeCampo(VALOR_CAMBIO->Value(), CasasCambio);
    const TDecimalFixo novo = Valor.comCasas(CasasCambio);
    if (atual && *atual == novo)
        return;
    if (!cdsMoedaCambio->Active())
        cdsMoedaCambio->OpenEmpty();
    // Read once, so the history row and the currency carry the same instant.
    const QDateTime agora = QDateTime::currentDateTime();
    cdsMoedaCambio->Append();
    CAMBIO_MOEDA->setAsString(CODIGO->AsString());
    CAMBIO_DATA_CAMBIO->setValue(agora);
    CAMBIO_VALOR->setValue(TDecimalFixo::ParaCampo(novo));
    cdsMoedaCambio->Post();
    cdsMoeda->Edit();
    DATA_CAMBIO->setValue(agora);
    VALOR_CAMBIO->setValue(TDecimalFixo::ParaCampo(novo));
    cdsMoeda->Post();
}
