/*
 * Loads a parsed table into a dataset in two passes. The first turns the cells into field values
 * in memory, without touching the dataset; the second appends and posts the finished rows. Both
 * walk the same map, indexed by file column, where a null entry is a column to ignore. One save
 * point, read before the first append, lets a refused record undo the whole load.
 */
#include "forms/CargaImportacao.h"

#include "forms/ConversorValorImportacao.h"
#include "forms/MapeamentoImportacao.h"
#include "platform/ClientDataSet.h"
#include "platform/Exception.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

QString cargaColuna(const TTabelaImportacao& tabela, int coluna)
{
    return u"coluna %1 (\"%2\")"_s.arg(coluna + 1).arg(tabela.Cabecalho.value(coluna));
}

// Re-enables the views however the load ends.
struct TCargaControles
{
    explicit TCargaControles(TDataSet& d) : ds(d) { ds.DisableControls(); }
    ~TCargaControles() { ds.EnableControls(); }
    TDataSet& ds;
};

} // namespace

std::vector<std::vector<QVariant>> TCargaImportacao::Converter(const TTabelaImportacao& tabela,
                                                               const std::vector<TField*>& mapa, int maximoLinhas)
{
    TMapeamentoImportacao::Validar(tabela.Cabecalho, mapa);
    std::vector<std::vector<QVariant>> r;
    // A negative maximoLinhas means all lines; otherwise it is a ceiling, so 5 on a table of 3
    // lines gives 3.
    const size_t total = maximoLinhas < 0 ? tabela.Linhas.size() : std::min(tabela.Linhas.size(), size_t(maximoLinhas));
    r.reserve(total);
    QString motivo;
    for (size_t i = 0; i < total; ++i) {
        const auto& linha = tabela.Linhas[i];
        std::vector<QVariant> valores;
        valores.reserve(mapa.size());
        for (size_t c = 0; c < mapa.size(); ++c) {
            const TField* campo = mapa[c];
            if (!campo)
                continue;
            const TCelulaImportacao& cel = tabela.Celula(linha, int(c));
            QVariant v;
            // The header and the reason go in through one arg call, so a "%1" inside either is not
            // taken for a marker.
            if (!TConversorValorImportacao::Converter(*campo, cel, v, motivo))
                TTabelaImportacao::Recusar(u"Linha %1, %2: %3."_s.arg(linha.Numero).arg(cargaColuna(tabela, int(c)), motivo));
            // An empty cell converts successfully to an invalid QVariant, so the required check
            // has to be made here.
            if (!v.isValid() && campo->Required())
                TTabelaImportacao::Recusar(u"Linha %1, %2: o campo \"%3\" é obrigatório e está vazio."_s
                                               .arg(linha.Numero)
                                               .arg(cargaColuna(tabela, int(c)), campo->DisplayLabel()));
            // Ignored columns add nothing, so a row is indexed by mapped column, matching campos
            // in Carregar.
            valores.push_back(std::move(v));
        }
        r.push_back(std::move(valores));
    }
    return r;
}

int TCargaImportacao::Carregar(TClientDataSet& dataSet, const TTabelaImportacao& tabela, const std::vector<TField*>& mapa)
{
    if (tabela.Linhas.empty())
        TTabelaImportacao::Recusar(u"O arquivo não tem linhas para importar além do cabeçalho."_s);
    const auto valores = Converter(tabela, mapa);
    std::vector<TField*> campos;
    for (TField* f : mapa)
        if (f)
            campos.push_back(f);

    dataSet.checkActive();
    dataSet.CheckBrowseMode();
    const TCargaControles controles(dataSet);
    const int pontoAntes = dataSet.SavePoint();
    // Declared outside the try so that the handler still knows which line failed.
    size_t i = 0;
    try {
        for (; i < valores.size(); ++i) {
            dataSet.Append();
            for (size_t c = 0; c < campos.size(); ++c)
                campos[c]->setValue(valores[i][c]);
            dataSet.Post();
        }
    } catch (const Exception& e) {
        // The half-made record must be dropped before the dataset goes back to its save point.
        if (dataSet.State() == TDataSetState::dsInsert || dataSet.State() == TDataSetState::dsEdit)
            dataSet.Cancel();
        dataSet.setSavePoint(pontoAntes);
        TTabelaImportacao::Recusar(u"Linha %1: %2"_s.arg(tabela.Linhas[i].Numero).arg(e.message()));
    }
    return int(valores.size());
}
