/*
 * Loads one person into a module of its own, checks that it is a natural person and writes its
 * data onto the passenger module's current row. Checking and copying are separate steps, also
 * offered as static methods over TDados, and copying does not check by itself. The salesperson
 * takes another path, into the sale's person dataset, which is reopened with a wider set of
 * persons when the wanted one is not in it.
 */
#include "sales/PessoaPassageiro.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"

#include <QHash>

using namespace Qt::StringLiterals;

TPessoaPassageiro::TPessoaPassageiro(TDmPassageiroVenda& Passageiro, const QString& PessoaID,
                                     TQueryDataSet& PessoasVendedor)
    : FPessoa(TCustomDM::Criar<TDmPessoaClient>()), FPassageiro(Passageiro), FPessoasVendedor(PessoasVendedor),
      FPessoaID(PessoaID)
{
    TQueryDataSet& pessoa = *FPessoa->cdsPessoa;
    // The connection has to be in place before the fetch below, so that the person is read over
    // the same one as the passengers.
    if (auto conexao = Passageiro.cds->ClientConnection())
        pessoa.setClientConnection(conexao);
    pessoa.GetRecordByPK(PessoaID);
}

TPessoaPassageiro::~TPessoaPassageiro() = default;

TPessoaPassageiro::TDados TPessoaPassageiro::Dados() const
{
    const TDmPessoaClient& o = *FPessoa;
    // The values are positional, so their order has to follow the members of TDados. A null birth
    // date travels as an invalid QVariant instead of a converted date.
    return {o.IsPessoaFisica(),
            o.NOME->Value(),
            o.RG->Value(),
            o.DATA_NASCIMENTO->IsNull() ? QVariant() : QVariant(o.DATA_NASCIMENTO->AsDate()),
            o.LOCAL_NASCIMENTO->Value(),
            o.SEXO->Value(),
            o.NUMERO_PASSAPORTE->Value()};
}

void TPessoaPassageiro::Validar(const TDados& Dados)
{
    if (!Dados.Fisica)
        throw EValidationError(u"Não é possível adicionar pessoas jurídicas como passageiro."_s);
}

void TPessoaPassageiro::Copiar(TDmPassageiroVenda& p, const TDados& Dados)
{
    // Neither opens the row for editing nor posts it; both are left to the caller.
    p.PASSAGEIRO_NOME->setValue(Dados.Nome);
    p.RG->setValue(Dados.RG);
    p.DATA_NASCIMENTO->setValue(Dados.DataNascimento);
    p.LOCAL_NASCIMENTO->setValue(Dados.LocalNascimento);
    p.SEXO->setValue(Dados.Sexo);
    p.NUMERO_PASSAPORTE->setValue(Dados.NumeroPassaporte);
}

void TPessoaPassageiro::ValidarPessoaPodeSerPassageiro() { Validar(Dados()); }

void TPessoaPassageiro::CopiarDadosPessoaParaPassageiro() { Copiar(FPassageiro, Dados()); }

void TPessoaPassageiro::AtualizarVendedorPassageiro(const QString& VendedorID)
{
    FVendedorID = VendedorID;
    DefinirVendedor(FPessoasVendedor, FPessoaID, VendedorID);
}

void TPessoaPassageiro::DefinirVendedor(TQueryDataSet& PessoasVendedor, const QString& PessoaID, const QString& VendedorID)
{
    TQueryDataSet& ds = PessoasVendedor;
    TField& pessoa = ds.FieldByName(u"PESSOA_ID"_s);
    TField& vendedor = ds.FieldByName(u"VENDEDOR_ID"_s);
    // Settles an edit still in progress before Locate or the walk below moves off its row.
    if (ds.Active())
        ds.CheckBrowseMode();
    if (!ds.Active() || !ds.Locate(u"PESSOA_ID"_s, PessoaID)) {
        // The rows held, with the salespeople given to them and not yet saved, and the new one.
        QStringList ids;
        QHash<QString, QVariant> pendentes;
        if (ds.Active())
            TDataSetHelper::ForEachSemFiltro(ds, [&] {
                ids << pessoa.AsString();
                // Only modified rows need keeping, since the others come back from the server as
                // they were. With A and B held, B changed to V2 and C wanted, ids becomes A, B, C
                // and pendentes holds B with V2; after the reopening B is edited to V2 again.
                if (ds.UpdateStatus() == TUpdateStatus::usModified)
                    pendentes.insert(pessoa.AsString(), vendedor.Value());
            });
        ids << PessoaID;
        ds.Close();
        ds.ClearConditions();
        ds.AddCondition(&pessoa, ids);
        ds.Open();
        for (auto it = pendentes.cbegin(); it != pendentes.cend(); ++it)
            if (ds.Locate(u"PESSOA_ID"_s, it.key())) {
                ds.Edit();
                vendedor.setValue(it.value());
                ds.Post();
            }
        if (!ds.Locate(u"PESSOA_ID"_s, PessoaID))
            throw ERecordNotFoundError(u"Pessoa não encontrada: %1"_s.arg(PessoaID));
    }
    ds.Edit();
    vendedor.setAsString(VendedorID);
    ds.Post();
}
