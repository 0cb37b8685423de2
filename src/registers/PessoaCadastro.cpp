/*
 * Wraps one person data client behind the shell's person interface and installs it, with the
 * checks around it, as the shell's invitation services. An object is first filled by Carregar or
 * NovaPessoaFisica; TornarUsuario and CadastrarComoVendedor then change the user and salesperson
 * rows in memory, and Aplicar sends the changes. PorEmail works on a client of its own, so a
 * search does not disturb a person being edited.
 */
#include "registers/PessoaCadastro.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/CNPJUtils.h"
#include "registers/CPFUtils.h"
#include "registers/ControleUsuarioSenha.h"
#include "registers/DmVendedor.h"
#include "registers/EmailUtils.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "shell/ServicosConvite.h"

using namespace Qt::StringLiterals;

namespace {

// The message of the check's refusal; empty when it passes.
template<class F>
QString pcMensagemDe(F&& Verificar)
{
    try {
        // The validators report by throwing, while the shell expects text, so the exception is
        // turned into its message here. Other exception types pass through.
        Verificar();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

} // namespace

TPessoaCadastro::TPessoaCadastro() : FPessoa(TCustomDM::Criar<TDmPessoaClient>()) {}

// Defined here because the header only declares TDmPessoaClient, and unique_ptr needs the complete
// type to delete it.
TPessoaCadastro::~TPessoaCadastro() = default;

TCustomDM& TPessoaCadastro::DataModule() { return *FPessoa; }
TQueryDataSet& TPessoaCadastro::Pessoa() { return *FPessoa->cdsPessoa; }
TQueryDataSet& TPessoaCadastro::Imagem() { return *FPessoa->cdsImagem; }
TQueryDataSet& TPessoaCadastro::Usuario() { return *FPessoa->FUsuario->cdsUsuario; }

void TPessoaCadastro::Carregar(const QString& PessoaID)
{
    FPessoa->cdsPessoa->GetRecordByPK(PessoaID);
    // These details are fetched at once because later calls read them as they stand: TornarUsuario
    // looks for an existing user row, and CadastrarComoVendedor for an inactive salesperson.
    FPessoa->cdsPessoa->FetchDetails({FPessoa->cdsImagem, FPessoa->FUsuario->cdsUsuario, FPessoa->FVendedor->cds});
}

QString TPessoaCadastro::NovaPessoaFisica(const QString& Nome, const QString& Email)
{
    FPessoa->Novo(tpFisica);
    FPessoa->NOME->setAsString(Nome);
    FPessoa->EMAIL->setAsString(Email);
    FPessoa->cdsPessoa->Post();
    // The id is already known after the local post, before Aplicar has sent anything.
    return FPessoa->PESSOA_ID->AsString();
}

void TPessoaCadastro::TornarUsuario(const QString& Login, const QString& Senha)
{
    TDmPessoaUsuario& usuario = *FPessoa->FUsuario;
    // A set not yet open is taken as having no user, so a stored person has to go through Carregar
    // first for its user row to be edited and not added again.
    if (!usuario.cdsUsuario->Active())
        usuario.cdsUsuario->OpenEmpty();
    if (usuario.cdsUsuario->IsEmpty())
        usuario.cdsUsuario->Append();
    else
        usuario.cdsUsuario->Edit();
    // The user shares the id of its person.
    usuario.USUARIO_ID->setAsString(FPessoa->PESSOA_ID->AsString());
    usuario.LOGIN->setAsString(Login);
    usuario.SENHA->setAsString(Senha);
    usuario.ATIVO->setAsString(u"1"_s);
    usuario.cdsUsuario->Post();
}

void TPessoaCadastro::CadastrarComoVendedor()
{
    // Three cases: no salesperson yet creates one, an inactive one is activated again, and an
    // active one is left alone.
    if (!FPessoa->IsVendedor()) {
        FPessoa->CadastrarComoVendedor();
        return;
    }
    TDmVendedor& vendedor = *FPessoa->FVendedor;
    if (vendedor.cds->Active() && !vendedor.cds->IsEmpty() && !vendedor.ATIVO->AsBoolean())
        vendedor.Ativar();
}

bool TPessoaCadastro::PessoaJuridica() const { return FPessoa->IsPessoaJuridica(); }

int TPessoaCadastro::Aplicar() { return FPessoa->cdsPessoa->ApplyUpdates(0); }

QList<TPessoaPorEmail> TPessoaCadastro::PorEmail(const QString& Email)
{
    QList<TPessoaPorEmail> pessoas;
    const QString endereco = Email.trimmed().toLower();
    // A blank address would match the persons whose e-mail is blank, so it returns no one without
    // a query.
    if (endereco.isEmpty())
        return pessoas;
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    TQueryDataSet& ds = *dm->cdsPessoa;
    // Both values go in by one arg call, which does not search inserted text for markers, so an
    // address containing "%1" stays whole.
    ds.AddCondition(u"lower(btrim(%1)) = %2"_s.arg(ds.FieldReference(*dm->EMAIL), TSQLUtils::FormatarTexto(endereco)));
    ds.Open();
    for (ds.First(); !ds.Eof(); ds.Next())
        pessoas << TPessoaPorEmail{dm->PESSOA_ID->AsString(), dm->NOME->AsString(), dm->IsPessoaJuridica(), dm->IsUsuario()};
    return pessoas;
}

void TPessoaCadastro::Instalar()
{
    TServicosConvite::SetCriarPessoa([] { return std::unique_ptr<IPessoaCadastro>(new TPessoaCadastro); });
    TServicosConvite::SetPessoasPorEmail(&TPessoaCadastro::PorEmail);
    TServicosConvite::SetGerarUsuario(&TControleUsuarioSenha::GerarUsuario);
    TServicosConvite::SetGerarSenha(&TControleUsuarioSenha::GerarSenha);
    TServicosConvite::SetValidarUsuario(&TControleUsuarioSenha::ValidarUsuario);
    // The lookup is obtained inside the lambda, when the shell asks, so installing the services
    // does not touch it.
    TServicosConvite::SetLoginCadastrado(
        [](const QString& Login) { return GetLookup().Obter<TDmUsuarioLookupDataClient>()->LoginCadastrado(Login); });
    TServicosConvite::SetEmailValido(&EmailValido);
    TServicosConvite::SetValidarCPF([](const QString& CPF) { return pcMensagemDe([&] { TCPFUtils::Validar(CPF); }); });
    TServicosConvite::SetValidarCNPJ([](const QString& CNPJ) { return pcMensagemDe([&] { TCNPJUtils::Validar(CNPJ); }); });
    // Reopening makes the shared lookup read its rows again, so that a newly saved user can be
    // found in it.
    TServicosConvite::SetAtualizarUsuarios([] { GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds->ReOpen(); });
    TServicosConvite::SetAtualizarEmpresas([] { GetLookup().Obter<TDmEmpresaLookupClient>()->cds->ReOpen(); });
    // The postal-code lookup is bound once the registers have one.
}
