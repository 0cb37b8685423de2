#pragma once

#include "data/MapeamentoCampo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

class TField;
class TQueryDataSet;

// Builds the web-API mirror of a client dataset's pending changes: a JSON document with the key
// and the changed mapped fields of each changed record (details nested under their converter's
// table name), and the resource paths of records deleted on the client ("<table>/<key>", detail
// paths under "<master table>/<master key>/"). The base class exports nothing until Configurar;
// descendants configure themselves in their constructors.
class TQueryDataSetToJsonConverter
{
public:
    explicit TQueryDataSetToJsonConverter(TQueryDataSet* DataSet);
    virtual ~TQueryDataSetToJsonConverter();
    TQueryDataSetToJsonConverter(const TQueryDataSetToJsonConverter&) = delete;
    TQueryDataSetToJsonConverter& operator=(const TQueryDataSetToJsonConverter&) = delete;

    // The first mapping is usually the primary key to "id". A missing field raises the dataset's
    // error; a field mapped twice raises EQueryDataSetError.
    void Configurar(const QString& Tabela, const std::vector<TMapeamentoCampo>& Campos);
    // The document, generated with the deleted-record paths on the first call after a clear.
    const nlohmann::ordered_json& Execute();
    void LimparInformacoesGeradas();
    void Clear();

    TQueryDataSet& DataSet() const { return *FDataSet; }
    const QString& Tabela() const { return FTabela; }
    const nlohmann::ordered_json& Json() const { return FJson; }
    const QStringList& RecursosRegistrosExcluidos() const { return FRecursosRegistrosExcluidos; }
    // Null, or an empty array or object.
    static bool JsonVazio(const nlohmann::ordered_json& j);

    // Every changed record instead of the current one.
    bool GerarJsonDeTodosRegistros = false;
    // Records of this dataset deleted on the client produce resource paths.
    bool GerarRecursosRegistrosExcluidos = false;

    // The JSON value of a field of the current record.
    static nlohmann::ordered_json ValorJson(const TField& f);

private:
    using TStep = std::function<void(TQueryDataSet& detail)>;

    bool ContemCampo(const TField* f) const;
    QString ObterMapeamento(const TField* f) const;
    nlohmann::ordered_json GerarJsonCampos() const;
    nlohmann::ordered_json GerarJsonRegistro() const;
    nlohmann::ordered_json GerarJsonDetalhes() const;
    nlohmann::ordered_json GerarArrayJsonTodosRegistros() const;
    nlohmann::ordered_json GerarJsonRegistroAtual() const;
    nlohmann::ordered_json GerarJsonTodosRegistros() const;
    void ForEachDetailFiltered(const TStep& step) const;
    static void ParaCadaRegistroExcluido(TQueryDataSet& ds, const std::function<void()>& step);
    static bool PertenceAoMestre(const TQueryDataSet& source, const TQueryDataSet& clone);
    QStringList GerarRecursosRegistro(TQueryDataSet& ds) const;
    QStringList GerarRecursosRegistroAtual() const;
    QStringList GerarRecursosDetalhesExcluidos() const;
    QStringList GerarRecursosTodosRegistrosExcluidos() const;
    QStringList GerarRecursosTodosRegistrosExcluidosDataSetAtual() const;
    QStringList GerarRecursosDepentesExcluidos() const;
    QStringList GerarRecursosDependentesExcluidosDeDetalhes() const;

    TQueryDataSet* FDataSet;
    QString FTabela;
    std::vector<std::pair<QString, QString>> FCampos; // field name -> JSON name
    nlohmann::ordered_json FJson;
    QStringList FRecursosRegistrosExcluidos;
};
