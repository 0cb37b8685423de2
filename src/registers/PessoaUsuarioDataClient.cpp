/*
 * Maintains the login row of a person and carries out what a changed login or password entails.
 * The dataset events drive it: posting validates the row and notes what changed, the step before
 * applying ends web sessions, and the step after it logs the running session in again and writes
 * the log. Two flags and a short-lived copy of the password carry that knowledge from the post to
 * the save. SetPessoa must be called before a row is inserted if the person is to be linked to the
 * new user.
 */
#include "registers/PessoaUsuarioDataClient.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/DmLogClient.h"
#include "registers/EmailUtils.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/ZinvoAPISessoesZinvoWeb.h"
#include "shell/BaseClientConnectionData.h"

using namespace Qt::StringLiterals;

namespace {

void relogarConexao(const QString& login, const QString& senha)
{
    // With no registered connection there is no session to renew, and the call does nothing.
    if (const auto conexao = TBaseClientConnection::Registrada())
        conexao->Login(login, senha);
}

} // namespace

TDmPessoaUsuario::TDmPessoaUsuario(QObject* owner) : TCustomDM(owner)
{
    cdsUsuario = AddDataSet(u"cdsUsuario"_s);
    cdsUsuario->setProviderName(u"dspUsuario"_s);
    USUARIO_ID = cdsUsuario->CreateField(u"USUARIO_ID"_s, TFieldType::ftFixedChar, 36);
    LOGIN = cdsUsuario->CreateField(u"LOGIN"_s, TFieldType::ftString, 50);
    SENHA = cdsUsuario->CreateField(u"SENHA"_s, TFieldType::ftString, 72);
    ATIVO = cdsUsuario->CreateField(u"ATIVO"_s, TFieldType::ftFixedChar, 1);
    CADASTRADO_EM = cdsUsuario->CreateField(u"CADASTRADO_EM"_s, TFieldType::ftDateTime);
    TDataSetHelper::DefinirDisplayLabels(*cdsUsuario, {{u"USUARIO_ID"_s, u"USUARIO_ID"_s}, {u"LOGIN"_s, u"Login"_s},
                                                       {u"SENHA"_s, u"Senha"_s}, {u"ATIVO"_s, u"Ativo"_s},
                                                       {u"CADASTRADO_EM"_s, u"Cadastrado em"_s}});
    USUARIO_ID->setRequired(true);
    USUARIO_ID->setVisible(false);
    ATIVO->setRequired(true);
    USUARIO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Compared with what the server keeps (a hash), the empty text read would never match.
    SENHA->setProviderFlags(pfInUpdate);
    CADASTRADO_EM->setProviderFlags(0);
    cdsUsuario->setPKField(USUARIO_ID);
    // The key is not generated because a new user takes over the key of its person, set in
    // OnNewRecord.
    cdsUsuario->setAutoGeneratePKID(false);
    cdsUsuario->CamposSecretos() << u"SENHA"_s;
    cdsUsuario->AddErrorMessage(u"UNQ_USUARIO_LOGIN"_s, u"%1 já cadastrado."_s.arg(u"Login"_s), LOGIN);
    FLog = TCustomDM::Criar<TDmLogClient>(this);
    FUsuarioIntegracao = TCustomDM::Criar<TDmUsuarioIntegracao>(this);
    cdsUsuario->AddDetail(FUsuarioIntegracao->cdsUsuarioIntegracao, FUsuarioIntegracao->USUARIO_ID);

    cdsUsuario->OnNewRecord = [this](TDataSet&) {
        // A new user starts inactive until Ativar is called. Without a bound person the row gets
        // nothing more here.
        ATIVO->setAsString(u"0"_s);
        if (!FPessoa || !FPessoaUsuarioID || !FPessoa->PKField())
            return;
        const QString pessoa = FPessoa->PKField()->AsString();
        if (USUARIO_ID->AsString().isEmpty())
            USUARIO_ID->setAsString(pessoa);
        // A person row already being inserted or edited is used as it stands; only a browsing one
        // has to be put into edit before its field can be written.
        if (FPessoa->State() == TDataSetState::dsBrowse)
            FPessoa->Edit();
        FPessoaUsuarioID->setAsString(USUARIO_ID->AsString());
        FPessoa->Post();
    };
    cdsUsuario->BeforePost = [this](TDataSet& ds) {
        if (LOGIN->AsString().trimmed().isEmpty())
            throw EValidationError(u"Login é obrigatório."_s);
        // The server keeps the hash when no password comes: only a new user must bring one.
        const bool novo = ds.State() == TDataSetState::dsInsert || cdsUsuario->UpdateStatus() == TUpdateStatus::usInserted;
        // An existing user may be posted with a blank password, which means that it is not being
        // changed.
        if (novo && SENHA->AsString().trimmed().isEmpty())
            throw EValidationError(u"Senha é obrigatória."_s);
        // The flag is only raised here and is lowered after the save, so a later post of the same
        // row does not lose an earlier login change.
        if (ds.State() == TDataSetState::dsEdit) {
            const TFieldValue antigo = LOGIN->OldValue();
            if (antigo.assigned && antigo.value.toString() != LOGIN->AsString())
                FTrocouLogin = true;
        }
        // The typed text is kept for the new login in aposGravar. A post with an empty password
        // leaves the copy from an earlier post in place.
        if (!SENHA->AsString().isEmpty())
            FSenhaSemEncriptacao = SENHA->AsString();
    };
    SENHA->OnChange = [this](TField&) {
        // Only a saved user can change a password; the first password of a new one does not count.
        // Emptying the field again takes the change back.
        if (cdsUsuario->State() == TDataSetState::dsEdit && cdsUsuario->UpdateStatus() != TUpdateStatus::usInserted)
            FTrocouSenha = !SENHA->AsString().trimmed().isEmpty();
    };
    cdsUsuario->BeforeApplyUpdates = [this](TClientDataSet&, QVariant&) {
        // A changed login alone leaves the web sessions running; only a new password ends them.
        if (!FTrocouSenha)
            return;
        if (InvalidarSessoes)
            InvalidarSessoes(USUARIO_ID->AsString());
        else
            TZinvoAPISessoesZinvoWeb::InvalidarSessoes(USUARIO_ID->AsString());
    };
    cdsUsuario->AfterApplyUpdates = [this](TClientDataSet&, QVariant&) { aposGravar(); };
    SetDataSet(cdsUsuario);
}

TDmPessoaUsuario::~TDmPessoaUsuario() { esquecerSenha(); }

void TDmPessoaUsuario::SetPessoa(TQueryDataSet* Pessoa, TField* PessoaUsuarioID)
{
    FPessoa = Pessoa;
    FPessoaUsuarioID = PessoaUsuarioID;
}

void TDmPessoaUsuario::esquecerSenha()
{
    // The fill comes first because clear alone would let go of the buffer without overwriting it.
    FSenhaSemEncriptacao.fill(u'\0');
    FSenhaSemEncriptacao.clear();
}

void TDmPessoaUsuario::aposGravar()
{
    const QString usuario = USUARIO_ID->AsString();
    // GUID texts may differ in letter case, hence the comparison without it. An empty id never
    // counts as the user's own.
    const bool proprio = !usuario.isEmpty() && usuario.compare(GetParamManager().UserID().toString(), Qt::CaseInsensitive) == 0;
    // The session logs in again only when what it logs in with changed: with the new password,
    // else with the one it holds (TBaseClientConnection keeps it for its own re-logins).
    if (proprio && (FTrocouSenha || FTrocouLogin)) {
        // If only the login changed, this starts out empty and the connection's current password
        // is used with the new login. If both changed, the password typed in the last post is
        // used.
        QString senha = FTrocouSenha ? FSenhaSemEncriptacao : QString();
        if (senha.isEmpty())
            if (const auto conexao = TBaseClientConnection::Registrada(); conexao && conexao->Password())
                senha = conexao->Password()->Data();
        try {
            if (Relogar)
                Relogar(LOGIN->AsString(), senha);
            else
                relogarConexao(LOGIN->AsString(), senha);
        } catch (...) {
            // The kept password is also dropped when the login fails, before the exception goes on
            // to the caller; nothing after the try block runs then.
            senha.fill(u'\0');
            esquecerSenha();
            throw;
        }
        senha.fill(u'\0');
    }
    esquecerSenha();
    FTrocouLogin = false;
    // This applies to any user whose password changed, not just the logged-in one. The log dataset
    // is saved by its own ApplyUpdates, and the entry names the change without the password.
    if (FTrocouSenha) {
        FLog->InserirLog(usuario, u"PESSOA"_s, u"Edição"_s, u"Senha alterada"_s);
        FLog->cdsLog->ApplyUpdates(0);
        FTrocouSenha = false;
    }
}

void TDmPessoaUsuario::Ativar()
{
    // The row is left in edit state, so the caller has to post and apply it.
    cdsUsuario->Edit();
    ATIVO->setAsString(u"1"_s);
}

void TDmPessoaUsuario::Desativar()
{
    if (cdsUsuario->IsEmpty())
        return;
    if (cdsUsuario->UpdateStatus() == TUpdateStatus::usInserted) {
        cdsUsuario->Delete();
        return;
    }
    cdsUsuario->Edit();
    ATIVO->setAsString(u"0"_s);
}

void TDmPessoaUsuario::ValidarEmail(const QString& Email)
{
    if (Email.trimmed().isEmpty())
        throw EValidationError(u"E-mail obrigatório para usuários do sistema."_s);
    // The whole text is validated before it is split, so the search for duplicates below runs on
    // addresses that passed.
    ValidarEmails(Email);
    for (const QString& e : SepararEmails(Email))
        ValidarEmailUtilizadoPorOutroUsuario(e);
}

void TDmPessoaUsuario::ValidarEmailUtilizadoPorOutroUsuario(const QString& Email)
{
    if (Email.isEmpty())
        return;
    auto* usuarios = GetLookup().Obter<TDmUsuarioLookupDataClient>();
    QString outro;
    // The filter leaves out the user being edited, whose own address would otherwise count as a
    // duplicate. The first other user found is the one named in the message.
    usuarios->cds->ForEachComFiltro(
        [&] {
            if (outro.isEmpty() && usuarios->ContemEmail(Email))
                outro = usuarios->NOME->AsString();
        },
        usuarios->USUARIO_ID, fcNotEqual, USUARIO_ID->AsString());
    if (!outro.isEmpty())
        throw EValidationError(u"E-mail %1 já cadastrado para o usuário %2."_s.arg(Email, outro));
}
