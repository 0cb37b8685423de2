#include "registers/PessoaImportacao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaLookupDataClient.h"

#include <QHash>
#include <QSet>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The batch walked with its controls off, back on the first row afterwards, also after an error.
template <class F> void importacaoPercorrer(TQueryDataSet& ds, F&& f)
{
    ds.DisableControls();
    try {
        f();
    } catch (...) {
        ds.First();
        ds.EnableControls();
        throw;
    }
    ds.First();
    ds.EnableControls();
}

int importacaoRemoverRepetidos(TQueryDataSet& ds, TField& campo)
{
    QHash<QString, int> restantes;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (const QString v = campo.AsString(); !v.isEmpty())
            ++restantes[v];
    int removidos = 0;
    ds.First();
    while (!ds.Eof()) {
        const QString v = campo.AsString();
        // A later row holds the value too: this one goes.
        if (!v.isEmpty() && --restantes[v] > 0) {
            ds.Delete();
            ++removidos;
        } else {
            ds.Next();
        }
    }
    return removidos;
}

} // namespace

int TPessoaImportacao::RemoverRegistrosDuplicados(TDmPessoaClient& Pessoa)
{
    TQueryDataSet& ds = *Pessoa.cdsPessoa;
    DBHELPERS_ASSERT(!ds.Filtered(), u"RemoverRegistrosDuplicados: o lote não pode estar filtrado."_s);
    int removidos = 0;
    importacaoPercorrer(ds, [&] {
        removidos += importacaoRemoverRepetidos(ds, *Pessoa.CPF);
        removidos += importacaoRemoverRepetidos(ds, *Pessoa.CNPJ);
    });
    return removidos;
}

int TPessoaImportacao::RemoverPessoasJaCadastradas(TDmPessoaClient& Pessoa)
{
    TQueryDataSet& ds = *Pessoa.cdsPessoa;
    QSet<QString> cpfs, cnpjs;
    importacaoPercorrer(ds, [&] {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (const QString v = Pessoa.CPF->AsString(); !v.isEmpty())
                cpfs.insert(v);
            if (const QString v = Pessoa.CNPJ->AsString(); !v.isEmpty())
                cnpjs.insert(v);
        }
    });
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

    int removidos = 0;
    importacaoPercorrer(ds, [&] {
        ds.First();
        while (!ds.Eof()) {
            // A row already applied is a registered person itself, not a copy of one.
            const bool nova = ds.UpdateStatus() == TUpdateStatus::usInserted;
            const QString cpf = Pessoa.CPF->AsString(), cnpj = Pessoa.CNPJ->AsString();
            if (nova && ((!cpf.isEmpty() && cpfsCadastrados.contains(cpf)) ||
                         (!cnpj.isEmpty() && cnpjsCadastrados.contains(cnpj)))) {
                ds.Delete();
                ++removidos;
            } else {
                ds.Next();
            }
        }
    });
    return removidos;
}

void TPessoaImportacao::RemoverDadosInconsistentes(TDmPessoaClient& Pessoa)
{
    TQueryDataSet& ds = *Pessoa.cdsPessoa;
    importacaoPercorrer(ds, [&] {
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            try {
                Pessoa.LimparCamposNaoUtilizadosPeloTipoDaPessoa();
                ds.Post();
            } catch (...) {
                ds.Cancel();
                throw;
            }
        }
    });
}
