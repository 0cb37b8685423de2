#include "registers/CadastroEmailUsuario.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/EmailUtils.h"
#include "registers/PessoaDataClient.h"
#include "shell/ServicosEmailUsuario.h"

#include <memory>

namespace {

// The user's person row, fetched once; the e-mail is saved on the same data module so a refused
// save can be typed again.
class TPessoaEmailUsuarioCadastro : public IPessoaEmailUsuario
{
public:
    explicit TPessoaEmailUsuarioCadastro(const QString& UsuarioID) : m_dm(TCustomDM::Criar<TDmPessoaClient>())
    {
        m_encontrada = m_dm->cdsPessoa->TryGetRecordByPK(UsuarioID);
    }
    bool Encontrada() const { return m_encontrada; }
    QString Email() const override { return m_dm->EMAIL->AsString(); }
    void GravarEmail(const QString& Email) override
    {
        TQueryDataSet* ds = m_dm->cdsPessoa;
        try {
            ds->Edit();
            m_dm->EMAIL->setAsString(Email);
            ds->Post();
            if (ds->ApplyUpdates(0) > 0)
                throw EValidationError(ds->ReconcileMessage());
        } catch (...) {
            // Nothing saved: the row goes back to what the server holds.
            if (ds->State() != TDataSetState::dsBrowse)
                ds->Cancel();
            ds->CancelUpdates();
            throw;
        }
    }

private:
    std::unique_ptr<TDmPessoaClient> m_dm;
    bool m_encontrada = false;
};

} // namespace

void InstalarCadastroEmailUsuario()
{
    TServicosEmailUsuario::SetEmailsValidos([](const QString& emails) { return EmailsValidos(emails); });
    TServicosEmailUsuario::SetValidarEmails([](const QString& emails) { ValidarEmails(emails); });
    TServicosEmailUsuario::SetCriarPessoaUsuario([](const QString& UsuarioID) -> std::unique_ptr<IPessoaEmailUsuario> {
        auto pessoa = std::make_unique<TPessoaEmailUsuarioCadastro>(UsuarioID);
        if (!pessoa->Encontrada())
            return nullptr;
        return pessoa;
    });
}
