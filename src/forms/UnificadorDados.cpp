/*
 * Copies a merge configuration into the request body and writes it as JSON.
 */
#include "forms/UnificadorDados.h"

#include "data/JSONHelpers.h"

#include <nlohmann/json.hpp>

// The configuration's PKFieldName becomes FieldName here; the other members keep their names.
TUnificadorDados::TUnificadorDados(const TConfigUnificacao& Config)
    : Tabela(Config.Tabela), FieldName(Config.PKFieldName), PKValueFrom(Config.PKValueFrom),
      DescricaoFrom(Config.DescricaoFrom), PKValueTo(Config.PKValueTo), DescricaoTo(Config.DescricaoTo),
      Provider(Config.Provider)
{
}

QString TUnificadorDados::ToJson() const
{
    // The ordered type keeps members as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["Tabela"] = ParaStringJSON(Tabela);
    j["FieldName"] = ParaStringJSON(FieldName);
    j["PKValueFrom"] = ParaStringJSON(PKValueFrom);
    j["DescricaoFrom"] = ParaStringJSON(DescricaoFrom);
    j["PKValueTo"] = ParaStringJSON(PKValueTo);
    j["DescricaoTo"] = ParaStringJSON(DescricaoTo);
    j["Provider"] = ParaStringJSON(Provider);
    return TextoJSON(j, true);
}
