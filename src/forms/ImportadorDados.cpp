/*
 * Runs an import as one guarded sequence: TImportadorEstado switches the connection and data
 * module over, the dataset is emptied and filled by the caller, and the rows are sent in a single
 * apply. The guard's destructor switches both back, also when a callback raises.
 */
#include "forms/ImportadorDados.h"

#include "data/ClientConnectionIntf.h"
#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

namespace {

// Puts RefreshAtivo and the data module's import state back on every way out.
class TImportadorEstado
{
public:
    TImportadorEstado(std::shared_ptr<IClientConnection> conexao, TCustomDM* dm) : m_conexao(std::move(conexao)), m_dm(dm)
    {
        if (m_conexao)
            m_conexao->SetRefreshAtivo(false);
        if (m_dm)
            m_dm->BeginImport();
    }
    ~TImportadorEstado()
    {
        if (m_conexao)
            m_conexao->SetRefreshAtivo(true);
        if (m_dm)
            m_dm->EndImport();
    }
    TImportadorEstado(const TImportadorEstado&) = delete;
    TImportadorEstado& operator=(const TImportadorEstado&) = delete;

private:
    // Shared ownership keeps the connection alive until the destructor has used it.
    std::shared_ptr<IClientConnection> m_conexao;
    TCustomDM* m_dm;
};

} // namespace

bool TImportadorDados::Executar(const std::function<bool(TQueryDataSet&)>& Preencher)
{
    // Checked before the guard and Close, so a refusal leaves the dataset as it was.
    if (m_dataSet.ReadOnly())
        throw EValidationError(u"Este cadastro é somente leitura e não aceita importação de dados."_s);
    const TImportadorEstado estado(m_dataSet.ClientConnection(), m_dataModule);
    m_dataSet.Close();
    // Starts without rows, so the apply sends only what Preencher added.
    m_dataSet.OpenEmpty();
    if (AposPesquisar)
        AposPesquisar();
    if (!Preencher(m_dataSet))
        return false;
    int erros = 0;
    auto gravar = [&] {
        if (AntesDeImportar)
            AntesDeImportar();
        erros = m_dataSet.ApplyUpdates(0);
    };
    // AoGravar must call gravar before it returns: gravar writes to the local erros, which is read
    // right after.
    if (AoGravar)
        AoGravar(gravar);
    else
        gravar();
    if (erros > 0)
        throw EValidationError(u"Os registros importados não foram gravados.|O servidor recusou %1 deles; nenhum foi gravado."_s.arg(erros));
    return true;
}
