/*
 * Validates a grid of invited people, creates their users on the server and mails the invitations.
 * Validar must come before ConvidarPessoas, because it also records in PESSOA_ID which existing
 * person a row should convert. ConvidarPessoas then takes the rows one at a time, marking ERRO on
 * each, and ValidarErros removes those that succeeded. The login and password stored in a row are
 * the mark that its user exists, which lets a repeated run resend the mail without creating the
 * user twice.
 */
#include "shell/ConvidarUsuariosDataClient.h"

#include "data/ClientConnectionIntf.h"
#include "data/Log.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "shell/ConvidarUsuariosEmail.h"
#include "shell/GrupoUsuarioDataClient.h"
#include "shell/PessoaCadastroIntf.h"
#include "shell/PessoaDataHelper.h"
#include "shell/ServicosCadastro.h"
#include "shell/ServicosConvite.h"
#include "shell/UsuarioPorGrupoDataClient.h"

#include <QFileInfo>
#include <QMetaObject>

using namespace Qt::StringLiterals;

TDmConvidarUsuariosClient::TDmConvidarUsuariosClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    NOME = cds->CreateField(u"Nome"_s, TFieldType::ftString, 50);
    EMAIL = cds->CreateField(u"Email"_s, TFieldType::ftString, 200);
    GRUPO_ID = cds->CreateField(u"GrupoID"_s, TFieldType::ftString, 36);
    COMBO_EMPRESA = cds->CreateField(u"ComboEmpresa"_s, TFieldType::ftString, 50);
    EMPRESAS_SELECIONADAS = cds->CreateField(u"EmpresasSelecionadas"_s, TFieldType::ftMemo);
    PESSOA_ID = cds->CreateField(u"PessoaID"_s, TFieldType::ftString, 36);
    USUARIO = cds->CreateField(u"Usuario"_s, TFieldType::ftString, 50);
    SENHA = cds->CreateField(u"Senha"_s, TFieldType::ftString, 72);
    ERRO = cds->CreateField(u"Erro"_s, TFieldType::ftBoolean);
    // The initial password never reaches a log.
    cds->CamposSecretos() << u"Senha"_s;
    // Every new row gets its companies here, including the blank ones made by PrepararClient. That
    // is why linhaEmBranco does not look at the company fields: they would make each row seem
    // filled in.
    cds->OnNewRecord = [this](TDataSet&) {
        EMPRESAS_SELECIONADAS->setAsString(
            TServicosCadastro::EmpresasComPermissao(QString::fromLatin1(PermissaoEmpresas)).join(u';'));
        COMBO_EMPRESA->setAsString(u"1"_s);
        ERRO->setAsBoolean(false);
    };
    SetDataSet(cds);
}

TDmConvidarUsuariosClient::~TDmConvidarUsuariosClient() = default;

void TDmConvidarUsuariosClient::PrepararClient()
{
    // Closing first discards the earlier rows, along with any logins and passwords they held.
    cds->Close();
    cds->OpenEmpty();
    for (int i = 0; i < 11; ++i) {
        cds->Append();
        cds->Post();
    }
    cds->First();
}

bool TDmConvidarUsuariosClient::linhaEmBranco() const
{
    return NOME->AsString().trimmed().isEmpty() && EMAIL->AsString().trimmed().isEmpty() &&
           GRUPO_ID->AsString().isEmpty();
}

bool TDmConvidarUsuariosClient::linhaCriada() const { return !USUARIO->AsString().isEmpty() || !SENHA->AsString().isEmpty(); }

int TDmConvidarUsuariosClient::TotalUsuarios()
{
    int total = 0;
    // Counting moves the cursor, so the current row is remembered and restored afterwards.
    const TBookmark marca = cds->GetBookmark();
    for (cds->First(); !cds->Eof(); cds->Next())
        if (!linhaEmBranco())
            ++total;
    if (cds->BookmarkValid(marca))
        cds->GotoBookmark(marca);
    return total;
}

bool TDmConvidarUsuariosClient::ColunaEmpresaVisivel() const { return TServicosCadastro::TotalEmpresas() > 1; }

// Never returns normally: it always throws, and validarLinha relies on that to stop at the first
// problem.
void TDmConvidarUsuariosClient::falhar(QObject* Janela, TField* Campo, const QString& Mensagem)
{
    // Row and field name are taken now, because the cursor may have moved by the time the queued
    // call runs. RecNo counts from 1 and the grid from 0, so record 3 becomes row 2.
    const int linha = cds->RecNo() - 1;
    const QString campo = Campo->FieldName();
    if (Janela && FOnFocarCelula) {
        // After the message has been shown and the grid has its focus back.
        auto focar = FOnFocarCelula;
        // The lambda holds copies and does not use this object. With Janela as its context, Qt
        // drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(Janela, [focar, linha, campo] { focar(linha, campo); }, Qt::QueuedConnection);
    }
    throw EValidationError(Mensagem);
}

void TDmConvidarUsuariosClient::Validar(QObject* Janela)
{
    const QString modelo = TConvidarUsuariosEmail::CaminhoModelo();
    if (!QFileInfo::exists(modelo))
        throw EValidationError(u"Arquivo %1 não encontrado.\r\nEntre em contato com o suporte."_s.arg(modelo));
    // Settles a pending edit so that the loop checks what the user typed last.
    cds->CheckBrowseMode();
    for (cds->First(); !cds->Eof(); cds->Next())
        if (!linhaEmBranco())
            validarLinha(Janela);
    // Reached only when every row passed; after a failure the cursor stays on the offending row.
    cds->First();
}

void TDmConvidarUsuariosClient::validarLinha(QObject* Janela)
{
    // The checks on the row's own fields come first, so an incomplete row fails before any search
    // for people by e-mail.
    if (NOME->AsString().trimmed().isEmpty())
        falhar(Janela, NOME, u"O nome do seu convidado é obrigatório."_s);
    const QString email = EMAIL->AsString().trimmed();
    if (!TServicosConvite::EmailValido(email))
        falhar(Janela, EMAIL, u"Endereço de e-mail inválido."_s);
    if (GRUPO_ID->AsString().isEmpty())
        falhar(Janela, GRUPO_ID, u"O nível de permissão de acesso é obrigatório."_s);
    if (ColunaEmpresaVisivel() && EMPRESAS_SELECIONADAS->AsString().isEmpty())
        falhar(Janela, COMBO_EMPRESA, u"A empresa da permissão de acesso é obrigatório."_s);
    // A row created in an earlier run is the person found now: it is only mailed again.
    if (linhaCriada())
        return;

    const QList<TPessoaPorEmail> pessoas = TServicosConvite::PessoasPorEmail(email);
    // An address that already belongs to a user is refused before duplicates are considered, so
    // that message wins even when several people share the address.
    for (const TPessoaPorEmail& p : pessoas)
        if (p.Usuario)
            falhar(Janela, EMAIL, u"E-mail %1 já cadastrado para o usuário %2."_s.arg(email, p.Nome));
    if (pessoas.size() > 1)
        falhar(Janela, EMAIL,
               u"Existe mais de uma pessoa com este e-mail já cadastrado no sistema.\r\n\r\n"
               "Informe um endereço de e-mail exclusivo para este usuário ou remova a duplicidade de e-mail no "
               "Cadastro de Pessoas."_s);
    if (pessoas.size() == 1) {
        const TPessoaPorEmail& p = pessoas.first();
        if (p.Juridica)
            falhar(Janela, EMAIL,
                   u"E-mail %1 já esta cadastrado para %2.\r\n\r\nNão é possível liberar o acesso ao sistema para "
                   "um pessoa jurídica."_s.arg(email, p.Nome));
        const QString pergunta =
            u"E-mail %1 já esta cadastrado para %2.\r\n\r\nÉ para esta pessoa que deseja liberar o acesso ao sistema?"_s
                .arg(email, p.Nome);
        // With no question handler set, the answer counts as no.
        if (!FOnPerguntar || !FOnPerguntar(pergunta, u"Liberar acesso"_s)) {
            // Abandoned without a message, the focus on the address.
            if (Janela && FOnFocarCelula) {
                auto focar = FOnFocarCelula;
                const int linha = cds->RecNo() - 1;
                QMetaObject::invokeMethod(Janela, [focar, linha] { focar(linha, u"Email"_s); }, Qt::QueuedConnection);
            }
            throw EAbort(QString());
        }
        cds->Edit();
        // criarUsuario reads this id and converts the existing person instead of registering a new
        // one.
        PESSOA_ID->setAsString(p.PessoaID);
        cds->Post();
    } else if (!PESSOA_ID->AsString().isEmpty()) {
        // The person chosen in an earlier try no longer has this address.
        cds->Edit();
        // Left in place, the old id would make criarUsuario give access to the wrong person.
        PESSOA_ID->Clear();
        cds->Post();
    }
}

// ConvidarPessoas uses the same person and group objects for all rows. Closing their datasets
// after a failure keeps the failed row's unsaved records out of the next row's save.
void TDmConvidarUsuariosClient::fechar(IPessoaCadastro& Pessoa, TDmGrupoUsuario& Grupo)
{
    Pessoa.Pessoa().Close();
    Grupo.cdsGrupoUsuario->Close();
    Grupo.UsuarioGrupo()->cdsUsuarioPorGrupo->Close();
}

int TDmConvidarUsuariosClient::criarUsuario(IPessoaCadastro& Pessoa, TDmGrupoUsuario& Grupo, TPessoaDataHelper& Helper)
{
    const QString senha = TServicosConvite::GerarSenha();
    QString pessoaId = PESSOA_ID->AsString();
    QString login;
    // An empty id registers a new person. Otherwise the person must be loaded first, since the
    // conversion works on the loaded record.
    if (pessoaId.isEmpty()) {
        pessoaId = Helper.CadastrarNovoUsuario(Pessoa, NOME->AsString().trimmed(), senha, EMAIL->AsString().trimmed());
        login = Pessoa.Usuario().FieldByName(u"LOGIN"_s).AsString();
    } else {
        Pessoa.Carregar(pessoaId);
        login = Helper.ConverterPessoaEmUsuario(Pessoa, senha);
    }
    // Case is ignored, so the group id matches whether its hexadecimal letters are stored in upper
    // or lower case.
    const bool vendedor = GRUPO_ID->AsString().compare(QString::fromLatin1(GrupoSemVendedor), Qt::CaseInsensitive) != 0;
    // One membership is added per company; empty parts are skipped, so "A;;B" gives two.
    for (const QString& empresa : EMPRESAS_SELECIONADAS->AsString().split(u';', Qt::SkipEmptyParts))
        TPessoaDataHelper::CadastrarPessoaGrupoUsuario(Grupo, empresa, GRUPO_ID->AsString(), pessoaId);
    if (vendedor)
        TPessoaDataHelper::CadastrarPessoaComoVendedor(Pessoa);

    TQueryDataSet& membros = *Grupo.UsuarioGrupo()->cdsUsuarioPorGrupo;
    // Person and memberships go to the server in one ApplyCDS call. The membership dataset joins
    // only when it is open.
    QList<IApplyDataSet*> gravar{Pessoa.Pessoa().ApplyDataSet()};
    if (membros.Active())
        gravar << membros.ApplyDataSet();
    const int erros = Pessoa.Pessoa().ClientConnection()->ApplyCDS(gravar, 0);
    if (erros != 0) {
        // The save was refused, so the login is released and the row stays without login or
        // password. It therefore still counts as not created, and the next run tries again.
        Helper.Liberar(login);
        return erros;
    }
    // Written only after the save succeeded, because these values make linhaCriada true. If the
    // mail then fails, a retry goes straight to sending.
    cds->Edit();
    USUARIO->setAsString(login);
    SENHA->setAsString(senha);
    PESSOA_ID->setAsString(pessoaId);
    cds->Post();
    return 0;
}

void TDmConvidarUsuariosClient::enviarConvite(const QString& Agencia)
{
    // The message is built here, on the calling thread, since it reads the dataset's fields. The
    // lambda carries a finished copy and can run elsewhere.
    const TDadosEmail email =
        TConvidarUsuariosEmail().Montar(USUARIO->AsString(), Agencia, EMAIL->AsString().trimmed(), NOME->AsString().trimmed());
    const auto enviar = [email] { TConvidarUsuariosEmail::EnviarMontado(email); };
    // FOnEsperar has to return only once the sending is over and let its exceptions through;
    // otherwise ConvidarPessoas would take a failed mail for a sent one.
    if (FOnEsperar)
        FOnEsperar(enviar);
    else
        enviar();
}

void TDmConvidarUsuariosClient::ConvidarPessoas()
{
    cds->CheckBrowseMode();
    // These helpers are created once and serve all rows.
    std::unique_ptr<IPessoaCadastro> pessoa = TServicosConvite::CriarPessoa();
    std::unique_ptr<TDmGrupoUsuario> grupo(TCustomDM::Criar<TDmGrupoUsuario>());
    TPessoaDataHelper helper;
    const QString agencia = TServicosCadastro::NomeEmpresaAtual();
    const int total = cds->RecordCount();
    int numero = 0;
    const auto marcarErro = [this](bool erro) {
        cds->Edit();
        ERRO->setAsBoolean(erro);
        cds->Post();
    };
    for (cds->First(); !cds->Eof(); cds->Next()) {
        ++numero;
        if (linhaEmBranco()) {
            // Clearing the flag lets ValidarErros remove the blank row.
            marcarErro(false);
        } else {
            bool falhou = false;
            if (!linhaCriada()) {
                // Exceptions are caught per row, so one failed invitation is logged and the
                // remaining rows still run.
                try {
                    falhou = criarUsuario(*pessoa, *grupo, helper) != 0;
                    if (falhou)
                        TLog::Warning(u"Convite de %1: o servidor recusou o cadastro."_s.arg(EMAIL->AsString()));
                } catch (const std::exception& e) {
                    TLog::Exception(std::current_exception(), u"Convite de %1 não cadastrado: %2"_s.arg(
                                                                  EMAIL->AsString(), QString::fromUtf8(e.what())));
                    falhou = true;
                }
            }
            // No mail is sent for a user that could not be created.
            if (!falhou) {
                try {
                    enviarConvite(agencia);
                } catch (const std::exception& e) {
                    TLog::Exception(std::current_exception(), u"Convite para %1 não enviado: %2"_s.arg(
                                                                  EMAIL->AsString(), QString::fromUtf8(e.what())));
                    falhou = true;
                }
            }
            if (falhou)
                fechar(*pessoa, *grupo);
            // An exception may have left the row in the middle of an edit. Cancelling drops the
            // half-written values, which marcarErro would otherwise post together with the flag.
            if (cds->State() != TDataSetState::dsBrowse)
                cds->Cancel();
            marcarErro(falhou);
        }
        // Blank rows count as well: with 11 rows, finishing the third reports 300 / 11 = 27
        // percent.
        if (FOnProgress)
            FOnProgress(numero * 100 / qMax(1, total));
    }
    ValidarErros();
}

void TDmConvidarUsuariosClient::ValidarErros()
{
    cds->CheckBrowseMode();
    cds->First();
    while (!cds->Eof()) {
        // Deleting brings the following row under the cursor, so Next is called only for rows that
        // stay. With rows good, failed, good, only the middle one remains and the exception is
        // raised.
        if (!ERRO->AsBoolean())
            cds->Delete();
        else
            cds->Next();
    }
    if (!cds->IsEmpty()) {
        cds->First();
        throw EValidationError(MensagemErros());
    }
    // Nothing failed, so the grid starts again with fresh blank rows.
    PrepararClient();
}
