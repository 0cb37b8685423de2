#include "sales/TrechoAereoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "sales/DefinicaoCampo.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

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
    DefinirRotulosCampos(*cds, RotulosTrechoAereo());
    cds->BeforePost = [this](TDataSet&) {
        if (OnValidarAlteracaoTrecho)
            OnValidarAlteracaoTrecho();
    };
    cds->AfterPost = [this](TDataSet&) {
        if (OnTrechoAlterado)
            OnTrechoAlterado();
    };
    cds->BeforeDelete = [this](TDataSet&) {
        if (OnValidarExclusaoTrecho)
            OnValidarExclusaoTrecho();
    };
    cds->AfterDelete = cds->AfterPost;
    SetDataSet(cds);
}

QDateTime TDmTrechoAereoClient::MenorDataSaida() { return TDataSetHelper::Min(*cds, *SAIDA).toDateTime(); }

QDateTime TDmTrechoAereoClient::MaiorDataChegada() { return TDataSetHelper::Max(*cds, *CHEGADA).toDateTime(); }
