/*
 * Queries the service for passengers and payers and writes them to the person register. One path
 * fills cdsPessoaVenda with the passengers of a period. The other takes a single id, fetches the
 * person or payer, finds or creates the register entry by CPF, fills only its empty fields and
 * saves it. URL, Usuario and Senha have to be set before any query, and each kind of answer is
 * kept in a member that the next query of that kind replaces.
 */
#include "suppliers/DmFormaIntegracaoPessoa.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/PessoaDataClient.h"
#include "suppliers/FormaPaxServices.h"

using namespace Qt::StringLiterals;
using namespace Forma;

namespace {

// An empty text is returned as it is and never reaches PrimeiraLetraMaiuscula.
QString capitalizar(const QString& s) { return s.isEmpty() ? s : TStringUtils::PrimeiraLetraMaiuscula(s); }

QString nomeCompleto(const TPessoa& p)
{
    return capitalizar(p.Nome) + u' ' + capitalizar(p.SobrenomeCompleto) + u' ' + capitalizar(p.Sobrenome);
}

// What the register already holds wins over the service: a person stored with one e-mail keeps it
// when the answer brings another, and only null fields are filled.
void seVazio(TField* f, const QVariant& v)
{
    if (f->IsNull() && !v.isNull())
        f->setValue(v);
}

// Here an empty text counts as no value, so the field stays null instead of holding an empty
// string.
void seVazio(TField* f, const QString& v)
{
    if (f->IsNull() && !v.isEmpty())
        f->setAsString(v);
}

// Never returns, which lets the callers read the first record right after their check. The single
// arg call replaces both %1 marks with the same word.
[[noreturn]] void semRegistro(const char* Quem)
{
    const QString q = QString::fromLatin1(Quem);
    throw EValidationError(u"A venda que você está tentando importar não possui um %1. Por favor, verifique no sistema da Forma "
                           u"Turismo se há um %1 vinculado para essa venda."_s.arg(q));
}

} // namespace

TDmFormaIntegracaoPessoa::TDmFormaIntegracaoPessoa(QObject* owner) : TCustomDM(owner)
{
    cdsPessoaVenda = AddDataSet(u"cdsPessoaVenda"_s);
    cdsPessoaVendaID = cdsPessoaVenda->CreateField(u"ID"_s, TFieldType::ftString, 20);
    cdsPessoaVendaNome = cdsPessoaVenda->CreateField(u"Nome"_s, TFieldType::ftString, 100);
    cdsPessoaVenda->OpenEmpty();
    FPessoa = new TDmPessoaClient(this);
    // The import mode of the city lookup lasts as long as this object: the destructor makes the
    // matching EndImport call.
    FCidades = GetLookup().Obter<TDmCidadeClient>();
    FCidades->BeginImport();
}

TDmFormaIntegracaoPessoa::~TDmFormaIntegracaoPessoa() { FCidades->EndImport(); }

// The Forma qualifier is needed: without it the name would find this method itself and recurse
// without end.
void TDmFormaIntegracaoPessoa::ProtegerChamadaWS(const std::function<void()>& Proc) { Forma::ProtegerChamadaWS(Proc); }

QString TDmFormaIntegracaoPessoa::ObterJsonPax(const QString& PessoaID)
{
    return GetPaxServicesSoap(false, URL, TWebServiceUtils::ObterHTTPRIO())->GetPaxData(PaxId(PessoaID), Usuario, Senha);
}

QString TDmFormaIntegracaoPessoa::ObterJsonResponsavel(const QString& PessoaID)
{
    return GetPaxServicesSoap(false, URL, TWebServiceUtils::ObterHTTPRIO())->GetPaxResponsibleData(PaxId(PessoaID), Usuario, Senha);
}

QString TDmFormaIntegracaoPessoa::ObterJsonPassageirosAgencia(const QDateTime& Inicio, const QDateTime& Fim)
{
    return GetPaxServicesSoap(false, URL, TWebServiceUtils::ObterHTTPRIO())->GetAgencyPaxData(Usuario, Senha, Inicio, Fim);
}

// --- the period's passengers --------------------------------------------------------------------

void TDmFormaIntegracaoPessoa::ConsultarPessoaVenda(const QDateTime& DataInicio, const QDateTime& DataFim)
{
    FPessoaVenda.reset();
    ProtegerChamadaWS([&] {
        FPessoaVenda = TLeitorForma::LerPessoaVenda(ObterJsonPassageirosAgencia(DataInicio, DataFim));
        // A refused login arrives as text inside an otherwise readable answer, so it is turned
        // into an error here. The answer is dropped first, so it is not kept as a list of
        // passengers.
        if (FPessoaVenda && FPessoaVenda->error.contains(u"Chave ou Token Inválido"_s, Qt::CaseSensitive)) {
            FPessoaVenda.reset();
            throw EValidationError(u"Usuário/senha inválido"_s);
        }
    });
    PreencherPessoasVenda();
}

void TDmFormaIntegracaoPessoa::PreencherPessoasVenda()
{
    // Closing and reopening empties the list, so without an answer it shows nothing rather than
    // the passengers of the previous period.
    cdsPessoaVenda->Close();
    cdsPessoaVenda->OpenEmpty();
    if (!FPessoaVenda)
        return;
    cdsPessoaVenda->DisableControls();
    try {
        for (const TPessoaVenda& p : FPessoaVenda->results) {
            // An entry without an id could not be queried later, and one without a first name is
            // left out as well.
            if (p.IdPassageiro.isEmpty() || p.Nome.isEmpty())
                continue;
            cdsPessoaVenda->Append();
            cdsPessoaVendaID->setAsString(p.IdPassageiro);
            cdsPessoaVendaNome->setAsString(TStringUtils::PrimeiraLetraMaiuscula(p.Nome + u' ' + p.Sobrenome));
            cdsPessoaVenda->Post();
        }
    } catch (...) {
        // The controls are enabled again on the error path too; otherwise the bound views would
        // stay frozen after a failed record.
        cdsPessoaVenda->EnableControls();
        throw;
    }
    cdsPessoaVenda->EnableControls();
}

// --- the passenger and the payer ----------------------------------------------------------------

const TPessoa& TDmFormaIntegracaoPessoa::ExecutarConsultaWSPessoa(const QString& PessoaID)
{
    // The returned reference points into FResultPessoa and dies with the next call of this method,
    // so callers that go on working with the person take a copy.
    FResultPessoa.reset();
    ProtegerChamadaWS([&] { FResultPessoa = TLeitorForma::LerPessoa(ObterJsonPax(PessoaID)); });
    // An answer without records is as good as none: there is no passenger to register.
    if (!FResultPessoa || FResultPessoa->results.isEmpty())
        semRegistro("passageiro");
    return FResultPessoa->results.first();
}

const TPagante& TDmFormaIntegracaoPessoa::ExecutarConsultaWSPagante(const QString& PessoaID)
{
    // Works like the passenger query, with its own stored answer: asking for the passenger
    // afterwards does not disturb the payer.
    FResultPagante.reset();
    ProtegerChamadaWS([&] { FResultPagante = TLeitorForma::LerPagante(ObterJsonResponsavel(PessoaID)); });
    if (!FResultPagante || FResultPagante->results.isEmpty())
        semRegistro("pagante");
    return FResultPagante->results.first();
}

void TDmFormaIntegracaoPessoa::EditarPorCPF(const QString& Cpf)
{
    // The search uses digits only, so "123.456.789-09" is looked up as "12345678909". Either
    // branch leaves a record open for editing: the first match, or a new natural person when there
    // is none. The fills and the Post that follow depend on it.
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    ds.GetRecordsByField(FPessoa->CPF, TStringUtils::SomenteNumeros(Cpf));
    if (!ds.IsEmpty()) {
        ds.First();
        ds.Edit();
    } else {
        FPessoa->Novo(TTipoPessoa::tpFisica);
    }
}

void TDmFormaIntegracaoPessoa::PreencherEndereco(const TPessoa& P)
{
    seVazio(FPessoa->NUMERO, P.Numero);
    seVazio(FPessoa->ENDERECO, capitalizar(P.Logradouro));
    seVazio(FPessoa->COMPLEMENTO, capitalizar(P.Complemento));
    seVazio(FPessoa->BAIRRO, capitalizar(P.Bairro));
    // The city is searched by name and state only when the person has none, which saves the lookup
    // for entries already complete.
    if (FPessoa->CIDADE_ID->IsNull())
        seVazio(FPessoa->CIDADE_ID, FCidades->CidadeIDPorNome(P.Cidade, P.Estado));
    // The postal code is kept as digits: "01310-100" becomes "01310100".
    seVazio(FPessoa->CEP, TStringUtils::SomenteNumeros(P.Cep));
}

// Expects the record EditarPorCPF opened. The person's id is returned only after the server has
// accepted the change, so a caller never receives the id of a refused entry.
QVariant TDmFormaIntegracaoPessoa::GravarPessoaAtual()
{
    FPessoa->cdsPessoa->Post();
    // A person the server refused is no person to point the sale at: the import ends.
    if (FPessoa->cdsPessoa->ApplyUpdates(0) > 0)
        throw Exception(u"O cadastro de \"%1\" não foi gravado."_s.arg(FPessoa->NOME->AsString()));
    return FPessoa->PESSOA_ID->AsString();
}

QVariant TDmFormaIntegracaoPessoa::CadastrarPessoa(const QString& PessoaID)
{
    const TPessoa p = ExecutarConsultaWSPessoa(PessoaID);
    // Without a CPF there is no key to find an existing entry by, so nothing is written and the
    // caller gets a null value.
    if (p.Cpf.isEmpty())
        return {};
    EditarPorCPF(p.Cpf);
    seVazio(FPessoa->NOME, nomeCompleto(p));
    seVazio(FPessoa->RG, p.Rg);
    // This matters for a new entry; one found by its CPF already has the field filled.
    seVazio(FPessoa->CPF, TStringUtils::SomenteNumeros(p.Cpf));
    seVazio(FPessoa->EMAIL, p.Email.toLower());
    seVazio(FPessoa->SEXO, p.Sexo);
    PreencherEndereco(p);
    seVazio(FPessoa->TELEFONE, p.Telefone);
    seVazio(FPessoa->TELEFONE_CELULAR, p.Celular);
    seVazio(FPessoa->TELEFONE_COMERCIAL, p.TelefoneComercial);
    seVazio(FPessoa->NUMERO_PASSAPORTE, p.Passaporte);
    // The date is parsed only when the answer has one and the register does not, so a stored birth
    // date is never replaced.
    if (!p.Nascimento.isEmpty() && FPessoa->DATA_NASCIMENTO->IsNull())
        FPessoa->DATA_NASCIMENTO->setAsDate(TLeitorForma::LerDataHora(p.Nascimento).date());
    return GravarPessoaAtual();
}

QVariant TDmFormaIntegracaoPessoa::CadastrarPagante(const QString& PessoaID)
{
    const TPagante p = ExecutarConsultaWSPagante(PessoaID);
    if (p.Cpf.isEmpty())
        return {};
    // The payer's answer has no address: the passenger's is asked before the payer is edited.
    const TPessoa pax = ExecutarConsultaWSPessoa(PessoaID);
    EditarPorCPF(p.Cpf);
    seVazio(FPessoa->NOME, capitalizar(p.Nome));
    seVazio(FPessoa->RG, p.Rg);
    seVazio(FPessoa->CPF, TStringUtils::SomenteNumeros(p.Cpf));
    seVazio(FPessoa->EMAIL, p.Email.toLower());
    seVazio(FPessoa->TELEFONE, p.Telefone);
    seVazio(FPessoa->TELEFONE_COMERCIAL, p.TelefoneComercial);
    // The extension and the kinship are kept as labelled lines under the note: "VIP", "12" and
    // "Mãe" give "VIP", "Ramal: 12" and "Parentesco: Mãe" on three lines. Existing notes are not
    // extended.
    seVazio(FPessoa->OBSERVACOES, p.Observacao + u"\r\nRamal: "_s + p.Ramal + u"\r\nParentesco: "_s + p.Parentesco);
    PreencherEndereco(pax);
    return GravarPessoaAtual();
}

// Asks the service afresh on each call and throws when there is no such passenger; no CPF is
// needed and nothing is saved.
QString TDmFormaIntegracaoPessoa::ObterNomePax(const QString& PessoaID) { return nomeCompleto(ExecutarConsultaWSPessoa(PessoaID)); }
