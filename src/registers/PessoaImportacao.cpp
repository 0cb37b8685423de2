#include "registers/PessoaImportacao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaLookupDataClient.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The documents of a batch row, read once.
struct TLinhaImportacao
{
    QString cpf, cnpj;
    bool nova = false;
};

// Every row of the batch, read in place: the cursor does not walk (each step would load the
// record and calculate its fields). Back on the first row, as a walk would leave it.
std::vector<TLinhaImportacao> importacaoLerLinhas(TDmPessoaClient& Pessoa)
{
    TQueryDataSet& ds = *Pessoa.cdsPessoa;
    ds.CheckBrowseMode();
    std::vector<TLinhaImportacao> linhas;
    const int n = ds.RecordCount();
    linhas.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        linhas.push_back({Pessoa.CPF->formatValue(ds.valueAt(i, *Pessoa.CPF)),
                          Pessoa.CNPJ->formatValue(ds.valueAt(i, *Pessoa.CNPJ)),
                          ds.UpdateStatusAt(i) == TUpdateStatus::usInserted});
    ds.First();
    return linhas;
}

// Deletes the rows at those places (marked in excluir), from the last up, so the places before
// stay where they were; back on the first row afterwards, also after an error.
int importacaoExcluir(TQueryDataSet& ds, const std::vector<char>& excluir)
{
    int removidos = 0;
    ds.DisableControls();
    try {
        for (size_t i = excluir.size(); i-- > 0;)
            if (excluir[i]) {
                ds.setRecNo(int(i) + 1);
                ds.Delete();
                ++removidos;
            }
    } catch (...) {
        ds.First();
        ds.EnableControls();
        throw;
    }
    ds.First();
    ds.EnableControls();
    return removidos;
}

// Marks every row but the last one of each repeated value of the field, among the rows not marked yet.
void importacaoMarcarRepetidos(const std::vector<TLinhaImportacao>& linhas, QString TLinhaImportacao::*campo,
                               std::vector<char>& excluir)
{
    QHash<QString, int> restantes;
    for (size_t i = 0; i < linhas.size(); ++i)
        if (!excluir[i] && !(linhas[i].*campo).isEmpty())
            ++restantes[linhas[i].*campo];
    for (size_t i = 0; i < linhas.size(); ++i)
        if (!excluir[i] && !(linhas[i].*campo).isEmpty() && --restantes[linhas[i].*campo] > 0)
            excluir[i] = 1;
}

} // namespace

int TPessoaImportacao::RemoverRegistrosDuplicados(TDmPessoaClient& Pessoa)
{
    TQueryDataSet& ds = *Pessoa.cdsPessoa;
    DBHELPERS_ASSERT(!ds.Filtered(), u"RemoverRegistrosDuplicados: o lote não pode estar filtrado."_s);
    const std::vector<TLinhaImportacao> linhas = importacaoLerLinhas(Pessoa);
    // CPF first, then CNPJ among the rows left, as if the rows went one value at a time.
    std::vector<char> excluir(linhas.size(), 0);
    importacaoMarcarRepetidos(linhas, &TLinhaImportacao::cpf, excluir);
    importacaoMarcarRepetidos(linhas, &TLinhaImportacao::cnpj, excluir);
    return importacaoExcluir(ds, excluir);
}

int TPessoaImportacao::RemoverPessoasJaCadastradas(TDmPessoaClient& Pessoa)
{
    TQueryDataSet& ds = *Pessoa.cdsPessoa;
    const std::vector<TLinhaImportacao> linhas = importacaoLerLinhas(Pessoa);
    QSet<QString> cpfs, cnpjs;
    for (const TLinhaImportacao& l : linhas) {
        if (!l.cpf.isEmpty())
            cpfs.insert(l.cpf);
        if (!l.cnpj.isEmpty())
            cnpjs.insert(l.cnpj);
    }
    if (cpfs.isEmpty() && cnpjs.isEmpty())
        return 0;

    std::unique_ptr<TDmPessoaLookupClient> lookup(TCustomDM::Criar<TDmPessoaLookupClient>());
    lookup->cds->setClientConnection(ds.ClientConnection());
    lookup->AbrirPorCPFCNPJ(QStringList(cpfs.begin(), cpfs.end()), QStringList(cnpjs.begin(), cnpjs.end()));
    QSet<QString> cpfsCadastrados, cnpjsCadastrados;
    for (lookup->cds->First(); !lookup->cds->Eof(); lookup->cds->Next()) {
        if (const QString v = lookup->CPF->AsString(); !v.isEmpty())
            cpfsCadastrados.insert(v);
        if (const QString v = lookup->CNPJ->AsString(); !v.isEmpty())
            cnpjsCadastrados.insert(v);
    }

    // A row already applied is a registered person itself, not a copy of one.
    std::vector<char> excluir(linhas.size(), 0);
    for (size_t i = 0; i < linhas.size(); ++i) {
        const TLinhaImportacao& l = linhas[i];
        excluir[i] = l.nova && ((!l.cpf.isEmpty() && cpfsCadastrados.contains(l.cpf)) ||
                                (!l.cnpj.isEmpty() && cnpjsCadastrados.contains(l.cnpj)));
    }
    return importacaoExcluir(ds, excluir);
}

void TPessoaImportacao::RemoverDadosInconsistentes(TDmPessoaClient& Pessoa)
{
    TQueryDataSet& ds = *Pessoa.cdsPessoa;
    ds.DisableControls();
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            Pessoa.LimparCamposNaoUtilizadosPeloTipoDaPessoa();
            ds.Post();
        }
    } catch (...) {
        if (ds.State() != TDataSetState::dsBrowse)
            ds.Cancel();
        ds.First();
        ds.EnableControls();
        throw;
    }
    ds.First();
    ds.EnableControls();
}
