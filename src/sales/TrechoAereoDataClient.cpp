/*
 * Keeps the dataset of flight segments: it fills in airport names as codes are typed, checks a row
 * before it is posted and tells the owner afterwards. Airports come from a shared lookup, reached
 * on first use. A code unknown there is appended when its segment is posted, but only waits among
 * the lookup's pending changes until AplicarAeroportosPendentes sends it, so that call has to come
 * before the segments are saved.
 */
#include "sales/TrechoAereoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/DmAeroporto.h"
#include "sales/LookupRegistrado.h"
#include "sales/DefinicaoCampo.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

// The constructor picks the created fields by position, f[0] to f[12], so a row inserted or moved
// here needs the same change there. TRECHOS comes last and has no member.
const TDefinicaoCampo CamposTrechos[] = {
    {"TRECHO_AEREO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"ORIGEM", TFieldType::ftFixedChar, 3, dcObrigatorio, nullptr, nullptr},
    {"DESTINO", TFieldType::ftFixedChar, 3, dcObrigatorio, nullptr, nullptr},
    {"SAIDA", TFieldType::ftDateTime, 0, dcObrigatorio, nullptr, nullptr},
    {"CHEGADA", TFieldType::ftDateTime, 0, 0, nullptr, nullptr},
    {"CODIGO_CIA_AEREA", TFieldType::ftString, 3, dcObrigatorio, nullptr, nullptr},
    {"VOO_NUMERO", TFieldType::ftInteger, 0, 0, nullptr, nullptr},
    {"CLASSE", TFieldType::ftString, 2, 0, nullptr, nullptr},
    {"AEROPORTO_ORIGEM", TFieldType::ftString, 100, 0, nullptr, nullptr},
    {"LOCAL_ORIGEM", TFieldType::ftString, 100, dcOculto, nullptr, nullptr},
    {"AEROPORTO_DESTINO", TFieldType::ftString, 100, 0, nullptr, nullptr},
    {"LOCAL_DESTINO", TFieldType::ftString, 100, dcOculto, nullptr, nullptr},
    {"TRECHOS", TFieldType::ftFixedChar, 1, dcOculto|dcCliente, nullptr, "Trechos"},
};

} // namespace

TDmTrechoAereoClient::TDmTrechoAereoClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspTrechosAereo"_s);
    const std::vector<TField*> f = TDefinicaoCampo::Criar(*cds, CamposTrechos);
    TRECHO_AEREO_ID = f[0];
    VENDAS_PRODUTOS_ID = f[1];
    ORIGEM = f[2];
    DESTINO = f[3];
    SAIDA = f[4];
    CHEGADA = f[5];
    CODIGO_CIA_AEREA = f[6];
    VOO_NUMERO = f[7];
    CLASSE = f[8];
    AEROPORTO_ORIGEM = f[9];
    LOCAL_ORIGEM = f[10];
    AEROPORTO_DESTINO = f[11];
    LOCAL_DESTINO = f[12];
    DefinirRotulosCampos(*cds, RotulosTrechoAereo());
    // Keeps the segments in order of departure, whatever order they were typed in.
    cds->setIndexFieldNames(u"SAIDA"_s);
    cds->CreateView(u"Padrão"_s, {CODIGO_CIA_AEREA, VOO_NUMERO, ORIGEM, SAIDA, DESTINO, CHEGADA}, true);
    ORIGEM->OnChange = [this](TField&) { aeroportoAlterado(*ORIGEM, *AEROPORTO_ORIGEM, *LOCAL_ORIGEM); };
    DESTINO->OnChange = [this](TField&) { aeroportoAlterado(*DESTINO, *AEROPORTO_DESTINO, *LOCAL_DESTINO); };
    cds->BeforePost = [this](TDataSet& ds) {
        // A post that changed nothing neither asks the owner nor registers airports.
        if (!ds.Modified())
            return;
        if (OnValidarAlteracaoTrecho)
            OnValidarAlteracaoTrecho();
        // The flight number is optional: a null one is read as 0 and passes.
        const int voo = VOO_NUMERO->IsNull() ? 0 : VOO_NUMERO->AsInteger();
        if (voo < 0 || voo > 9999)
            throw EValidationError(u"Número do Voo deve ser maior que 0 e menor que 9999."_s);
        // Comes after the checks that may throw, so a refused segment leaves no new airport
        // behind.
        registrarAeroporto(*ORIGEM);
        registrarAeroporto(*DESTINO);
    };
    cds->AfterPost = [this](TDataSet&) {
        if (OnTrechoAlterado)
            OnTrechoAlterado();
    };
    cds->BeforeDelete = [this](TDataSet&) {
        if (OnValidarExclusaoTrecho)
            OnValidarExclusaoTrecho();
    };
    // Takes the handler as it stands now, so this has to follow the assignment of AfterPost.
    cds->AfterDelete = cds->AfterPost;
    SetDataSet(cds);
}

TDmAeroporto* TDmTrechoAereoClient::AeroportoLookup()
{
    if (!FAeroportoLookup)
        FAeroportoLookup = LookupRegistrado<TDmAeroporto>();
    // The lookup is shared and may have been closed since the last call, so its state is tested
    // each time and not just when it is first reached.
    if (FAeroportoLookup && !FAeroportoLookup->cdsAeroporto->Active())
        FAeroportoLookup->OpenLookups();
    return FAeroportoLookup;
}

void TDmTrechoAereoClient::aeroportoAlterado(TField& Codigo, TField& Nome, TField& Local)
{
    // Both start out null, so an empty code, an unknown one or an absent lookup clears the name
    // and location left by the former code.
    QVariant nome, local;
    if (TDmAeroporto* aeroportos = AeroportoLookup(); aeroportos && !Codigo.AsString().trimmed().isEmpty()) {
        const QVariant v = aeroportos->cdsAeroporto->Lookup(u"CODIGO_IATA"_s, Codigo.AsString().trimmed(),
                                                            u"NOME;LOCALIZACAO"_s);
        // Two result fields make a match come back as a list in the order asked, name then
        // location; without a match there is no list and both stay null.
        if (v.userType() == QMetaType::QVariantList) {
            nome = v.toList().value(0);
            local = v.toList().value(1);
        }
    }
    Nome.setValue(nome);
    Local.setValue(local);
}

// A code the register does not hold yet becomes an airport of that code alone, saved before the
// segments that use it.
void TDmTrechoAereoClient::registrarAeroporto(const TField& Codigo)
{
    const QString codigo = Codigo.AsString().trimmed();
    TDmAeroporto* aeroportos = AeroportoLookup();
    if (codigo.isEmpty() || !aeroportos)
        return;
    TQueryDataSet& a = *aeroportos->cdsAeroporto;
    // Also covers a segment whose origin and destination are the same new code: the first call
    // appends it and the second finds it.
    if (!a.Lookup(u"CODIGO_IATA"_s, codigo, u"CODIGO_IATA"_s).isNull())
        return;
    a.Append();
    aeroportos->CODIGO_IATA->setAsString(codigo);
    a.Post();
}

bool TDmTrechoAereoClient::AplicarAeroportosPendentes()
{
    // Reads the member and not AeroportoLookup(), so that saving a sale that never needed airports
    // does not open the lookup. Having nothing to send counts as success.
    if (!FAeroportoLookup || !FAeroportoLookup->cdsAeroporto->Active() ||
        FAeroportoLookup->cdsAeroporto->ChangeCount() == 0)
        return true;
    return FAeroportoLookup->cdsAeroporto->ApplyUpdates(0) == 0;
}

QDateTime TDmTrechoAereoClient::MenorDataSaida() { return TDataSetHelper::Min(*cds, *SAIDA).toDateTime(); }

QDateTime TDmTrechoAereoClient::MaiorDataChegada() { return TDataSetHelper::Max(*cds, *CHEGADA).toDateTime(); }
