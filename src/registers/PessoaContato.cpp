/*
 * Adds a contact row to a person's contact set after checking the set and the ids. The set is
 * opened if needed, both refusals come next, and the contact's record is loaded before Append, so
 * a failure leaves no half-filled row.
 */
#include "registers/PessoaContato.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaLookupDataClient.h"

#include <memory>

using namespace Qt::StringLiterals;

void TPessoaContato::Adicionar(TDmPessoaClient& Pessoa, const QString& ContatoID)
{
    TQueryDataSet& contatos = *Pessoa.cdsContatos;
    if (!contatos.Active()) {
        // A person not yet sent to the server has no stored contacts to fetch.
        if (Pessoa.cdsPessoa->UpdateStatus() == TUpdateStatus::usInserted)
            contatos.OpenEmpty();
        else
            Pessoa.cdsPessoa->FetchDetails({&contatos});
    }
    if (contatos.Locate(u"CONTATO_ID"_s, ContatoID, loCaseInsensitive))
        throw EValidationError(u"Esta pessoa já é um contato."_s);
    if (ContatoID.compare(Pessoa.PESSOA_ID->AsString(), Qt::CaseInsensitive) == 0)
        throw EValidationError(u"Esta pessoa não pode ser incluída como seu próprio contato."_s);

    std::unique_ptr<TDmPessoaLookupClient> lookup(TCustomDM::Criar<TDmPessoaLookupClient>());
    // The contact is read through the same connection as the person.
    lookup->cds->setClientConnection(Pessoa.cdsPessoa->ClientConnection());
    lookup->cds->GetRecordByPK(ContatoID);
    contatos.Append();
    // Only the contact's id and name are set here; the set's OnNewRecord event fills in the
    // owner's id.
    Pessoa.CONTATO_ID->setAsString(lookup->PESSOA_ID->AsString());
    Pessoa.CONTATO_NOME->setAsString(lookup->NOME->AsString());
    contatos.Post();
}
