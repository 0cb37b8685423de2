/*
 * Drives the life of a task on the client: its fields, its change history and attachments, its
 * access rules and the e-mail that tells others about it. Editing first marks the task as seen by
 * its responsible user; posting validates, writes the history, classifies the event and prepares
 * the e-mail. EnviarEmail is a separate later step that uses what the last post prepared. The
 * description of changes builds up in FTextoHistorico across attachment events and the post, and
 * is cleared once the post is done. The module also registers with the refresher, which can reload
 * the list while nothing is pending.
 */
#include "registers/TarefaDataClient.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "registers/DmAnexo.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/FormatadorNumeroTelefone.h"
#include "registers/QueryDatasetCustomFieldsLog.h"
#include "registers/TarefaEnviarEmailIntf.h"
#include "registers/TarefaHistoricoDataClient.h"
#include "registers/TextoHistoricoTarefa.h"
#include "registers/UsuarioLookupDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/NotificacaoDataClient.h"

using namespace Qt::StringLiterals;

// The words agree with "Tarefa" and go into the e-mail subject. The return after the switch covers
// a value outside the enumerators, which yields an empty word like tnNenhuma.
QString PalavraNotificacao(TTipoNotificacao Tipo)
{
    switch (Tipo) {
    case TTipoNotificacao::tnNenhuma: return {};
    case TTipoNotificacao::tnNovaTarefa: return u"Criada"_s;
    case TTipoNotificacao::tnTarefaAtualizada: return u"Atualizada"_s;
    case TTipoNotificacao::tnTarefaConcluida: return u"Concluída"_s;
    case TTipoNotificacao::tnTarefaReativada: return u"Reativada"_s;
    }
    return {};
}

namespace {

// Ids come from fixed-length fields and from parameters, so padding and letter case may differ:
// "AB12 " and "ab12" are the same id. Two empty ids also compare equal.
bool tarefaMesmoID(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

} // namespace

QString TDmTarefaClient::UsuarioAtualID() { return GetParamManager().UserID().toString(); }

// FDadosEmail is created here so that it is never null, even if EnviarEmail is called before the
// first post.
TDmTarefaClient::TDmTarefaClient(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDTarefa)), FDadosEmail(std::make_unique<TDadosTarefaEnviarEmail>())
{
    criarCampos();

    // The history and the attachments follow the task and are saved with it.
    FHistorico = TCustomDM::Criar<TDmTarefaHistoricoDataClient>(this);
    cdsTarefa->AddDetail(FHistorico->cdsTarefaHistorico, FHistorico->TAREFA_ID);
    FAnexos = TCustomDM::Criar<TDmAnexo>(this);
    FAnexos->PermiteAnexarSemEmpresaVinculada = true;
    // An attachment saved or removed adds its description to the task's pending history text. The
    // flag true marks the call as coming from an attachment; antesDeGravar passes false.
    FAnexos->OnBeforePost = [this](TDmAnexo&) {
        FTextoHistorico += TTextoHistoricoTarefa::HistoricoDeAlteracoes(*this, true);
        inserirHistorico();
    };
    FAnexos->OnBeforeDelete = [this](TDmAnexo&) {
        FTextoHistorico += TTextoHistoricoTarefa::HistoricoDeExclusaoDeAnexo(*this);
        inserirHistorico();
    };
    cdsTarefa->AddDetail(FAnexos->cds, FAnexos->TAREFA_ID);

    // Paired with Remover in the destructor; without that the refresher would keep a pointer to a
    // destroyed module.
    TRefresher::Instance().Adicionar(this);
    // The user lookup is optional. When its class is not registered FUsuarioLookup stays unset,
    // usuarioConhecido answers false for everyone, names are left blank and nobody is notified.
    if (GetLookup().ClassesRegistradas().contains(&TDmUsuarioLookupDataClient::staticMetaObject))
        FUsuarioLookup = GetLookup().Obter<TDmUsuarioLookupDataClient>();
    FFormatadorTelefone = new TFormatadorNumeroTelefone(this, {PESSOA_TELEFONE, PESSOA_TELEFONE_CELULAR, PESSOA_TELEFONE_COMERCIAL});

    // A new task belongs to the current user, is due now and starts as not seen. The company is
    // left null when none is selected; such a task skips the company permission check and still
    // appears in AbrirTarefasPorPessoa.
    cdsTarefa->OnNewRecord = [this](TDataSet&) {
        RESPONSAVEL_ID->setAsString(UsuarioAtualID());
        ABERTA->setAsString(u"0"_s);
        VENCIMENTO->setAsDateTime(QDateTime::currentDateTime());
        const QString empresa = GetParamManager().CompanyID().toString();
        if (!empresa.isEmpty())
            EMPRESA_ID->setAsString(empresa);
        EXCLUIDO->setAsBoolean(false);
    };
    // Keeps the displayed name in step with the id, since RESPONSAVEL_NOME is never written to the
    // server. An unknown user clears the name, so the previous person's name does not remain
    // beside the new id.
    RESPONSAVEL_ID->OnChange = [this](TField&) {
        if (RESPONSAVEL_ID->IsNull())
            RESPONSAVEL_NOME->Clear();
        else if (usuarioConhecido(RESPONSAVEL_ID->AsString()))
            RESPONSAVEL_NOME->setAsString(FUsuarioLookup->Nome(RESPONSAVEL_ID->AsString()));
        else
            RESPONSAVEL_NOME->Clear();
    };
    EMPRESA_ID->OnChange = [this](TField&) { DoEmpresaAlterada(); };
    cdsTarefa->AfterOpen = [this](TDataSet& ds) {
        if (OnAfterOpen)
            OnAfterOpen(ds);
    };
    cdsTarefa->AfterEdit = [this](TDataSet&) { aposEditar(); };
    cdsTarefa->BeforePost = [this](TDataSet&) { antesDeGravar(); };
    cdsTarefa->AfterPost = [this](TDataSet&) { aposGravar(); };
    // Discards the e-mail data of an earlier post, so that a deletion is not followed by a message
    // about that older change.
    cdsTarefa->BeforeDelete = [this](TDataSet&) { FDadosEmail = std::make_unique<TDadosTarefaEnviarEmail>(); };
    SetDataSet(cdsTarefa);
}

TDmTarefaClient::~TDmTarefaClient() { TRefresher::Instance().Remover(this); }

// Field pointers are assigned before anything else uses them; the constructor calls this before
// linking details and hooking events.
void TDmTarefaClient::criarCampos()
{
    cdsTarefa = AddDataSet(u"cdsTarefa"_s);
    cdsTarefa->setProviderName(u"dspTarefa"_s);
    auto criar = [this](const char* nome, TFieldType tipo, int tamanho = 0, TFieldKind kind = TFieldKind::fkData) {
        return cdsTarefa->CreateField(QString::fromLatin1(nome), tipo, tamanho, kind);
    };
    TAREFA_ID = criar("TAREFA_ID", TFieldType::ftString, 36);
    NUMERO = criar("NUMERO", TFieldType::ftInteger);
    CATEGORIA = criar("CATEGORIA", TFieldType::ftString, 30);
    TITULO = criar("TITULO", TFieldType::ftString, 100);
    RESPONSAVEL_NOME = criar("RESPONSAVEL_NOME", TFieldType::ftString, 50);
    PESSOA_NOME = criar("PESSOA_NOME", TFieldType::ftString, 50);
    PESSOA_CPF = criar("PESSOA_CPF", TFieldType::ftFixedChar, 11);
    RESPONSAVEL_ID = criar("RESPONSAVEL_ID", TFieldType::ftFixedChar, 36);
    VENCIMENTO = criar("VENCIMENTO", TFieldType::ftDateTime);
    CADASTRADO_POR = criar("CADASTRADO_POR", TFieldType::ftFixedChar, 36);
    CADASTRADO_EM = criar("CADASTRADO_EM", TFieldType::ftDateTime);
    CONCLUIDA_EM = criar("CONCLUIDA_EM", TFieldType::ftDateTime);
    ABERTA = criar("ABERTA", TFieldType::ftFixedChar, 1);
    PESSOA_ID = criar("PESSOA_ID", TFieldType::ftFixedChar, 36);
    ULTIMA_ATUALIZACAO = criar("ULTIMA_ATUALIZACAO", TFieldType::ftDateTime, 0, TFieldKind::fkInternalCalc);
    EMPRESA_ID = criar("EMPRESA_ID", TFieldType::ftString, 36);
    EMPRESA_NOME = criar("EMPRESA_NOME", TFieldType::ftString, 50);
    EXCLUIDO = criar("EXCLUIDO", TFieldType::ftBoolean);
    PESSOA_EMAIL = criar("PESSOA_EMAIL", TFieldType::ftString, 200);
    PESSOA_TELEFONE_CELULAR = criar("PESSOA_TELEFONE_CELULAR", TFieldType::ftString, 20);
    PESSOA_TELEFONE = criar("PESSOA_TELEFONE", TFieldType::ftString, 20);
    PESSOA_TELEFONE_COMERCIAL = criar("PESSOA_TELEFONE_COMERCIAL", TFieldType::ftString, 20);
    CAMPOS_ADICIONAIS = criar("CAMPOS_ADICIONAIS", TFieldType::ftWideMemo);
    // Captions are set by field name. RESPONSAVEL_ID is hidden but required, so it shares the
    // caption of the visible RESPONSAVEL_NOME.
    for (const auto& [nome, rotulo] : std::initializer_list<std::pair<QString, QString>>{{u"NUMERO"_s, u"Número"_s}, {u"CATEGORIA"_s, u"Categoria"_s}, {u"TITULO"_s, u"Título"_s},
         {u"RESPONSAVEL_NOME"_s, u"Responsável"_s}, {u"PESSOA_NOME"_s, u"Pessoa"_s}, {u"PESSOA_CPF"_s, u"CPF"_s},
         {u"RESPONSAVEL_ID"_s, u"Responsável"_s}, {u"VENCIMENTO"_s, u"Vencimento"_s}, {u"CADASTRADO_POR"_s, u"Cadastrada por"_s},
         {u"CADASTRADO_EM"_s, u"Cadastrada em"_s}, {u"CONCLUIDA_EM"_s, u"Concluída em"_s}, {u"ABERTA"_s, u"Aberta"_s},
         {u"EMPRESA_NOME"_s, u"Empresa"_s}, {u"EXCLUIDO"_s, u"Excluído"_s}, {u"PESSOA_EMAIL"_s, u"E-mail"_s},
         {u"PESSOA_TELEFONE_CELULAR"_s, u"Celular"_s}, {u"PESSOA_TELEFONE"_s, u"Telefone"_s},
         {u"PESSOA_TELEFONE_COMERCIAL"_s, u"Telefone Comercial"_s}})
        cdsTarefa->FieldByName(nome).setDisplayLabel(rotulo);
    for (TField* f : {TAREFA_ID, RESPONSAVEL_ID, CADASTRADO_POR, ABERTA, PESSOA_ID, ULTIMA_ATUALIZACAO, EMPRESA_ID, EXCLUIDO,
                      CAMPOS_ADICIONAIS})
        f->setVisible(false);
    // OnNewRecord fills the responsible user, the due date and the flag, which leaves category and
    // title for the user to enter.
    for (TField* f : {CATEGORIA, TITULO, RESPONSAVEL_ID, VENCIMENTO, ABERTA})
        f->setRequired(true);
    NUMERO->setDisplayWidth(16);
    // The 0 in the mask keeps the punctuation out of the value, which is why 11 characters
    // suffice: 12345678901 is shown as 123.456.789-01.
    PESSOA_CPF->setEditMask(u"!999.999.999-99;0;_"_s);
    // Names the joined table's column, because the field's own name is only an alias in the
    // result.
    EMPRESA_NOME->setOrigin(u"E.NOME"_s);
    // The "1"/"0" flag shown as a check box.
    ABERTA->setTag(10);
    TAREFA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Kept by the server, or read from other tables: never written.
    for (TField* f : {NUMERO, RESPONSAVEL_NOME, PESSOA_NOME, PESSOA_CPF, CADASTRADO_POR, CADASTRADO_EM, EMPRESA_NOME,
                      PESSOA_TELEFONE_CELULAR, PESSOA_TELEFONE, PESSOA_TELEFONE_COMERCIAL})
        f->setProviderFlags(0);
    PESSOA_EMAIL->setProviderFlags(pfInWhere);
    // Written but left out of the where clause, so the memo's text is not compared when the row is
    // located for an update.
    CAMPOS_ADICIONAIS->setProviderFlags(pfInUpdate);
    cdsTarefa->setPKField(TAREFA_ID);
    cdsTarefa->CamposLookup() = {NUMERO, TITULO};
    cdsTarefa->setEmpresaField(EMPRESA_ID);
    cdsTarefa->setEmpresaNomeField(EMPRESA_NOME);
    cdsTarefa->setExcluidoField(EXCLUIDO);
    // A concluded task has to be reactivated, which empties CONCLUIDA_EM, before it can be
    // deleted.
    cdsTarefa->OnValidarExclusao = [this](TDataSet&) {
        if (!CONCLUIDA_EM->IsNull())
            throw EValidationError(u"Não é possível excluir tarefas concluídas"_s);
    };
    // Custom fields are set up only if their metadata reader is already registered when the module
    // is created; a later registration does not reach this instance. The custom-field log in
    // antesDeGravar depends on this through Ativo().
    if (TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>(QString::fromLatin1(ICustomFieldsMetadata::IID)))
        cdsTarefa->CamposCustomizaveis().Configurar(CAMPOS_ADICIONAIS, QString::fromLatin1(ModuleIDTarefa));
    cdsTarefa->CreateView(u"Padrão"_s, {NUMERO, CATEGORIA, TITULO, RESPONSAVEL_NOME, PESSOA_NOME, VENCIMENTO}, true);
}

// Opens the user lookup on first need and treats a user without a name as unknown. Callers rely on
// a true result before using FUsuarioLookup, since it implies the pointer is set.
bool TDmTarefaClient::usuarioConhecido(const QString& UsuarioID)
{
    if (!FUsuarioLookup || UsuarioID.trimmed().isEmpty())
        return false;
    if (!FUsuarioLookup->cds->Active())
        FUsuarioLookup->OpenLookups();
    return !FUsuarioLookup->Nome(UsuarioID.trimmed()).isEmpty();
}

// Hands over the whole accumulated text, not just the latest addition, so a post after an
// attachment change passes both descriptions.
void TDmTarefaClient::inserirHistorico()
{
    if (!FTextoHistorico.isEmpty())
        FHistorico->InserirHistoricoAlteracoes(FTextoHistorico);
}

// Builds (company is null OR company in the list) AND not deleted AND person, plus the responsible
// user where permission to see others' tasks is denied. For companies A and B, a task of A or of
// no company is listed and one of C is not.
void TDmTarefaClient::AbrirTarefasPorPessoa(const QString& PessoaID, const QStringList& Empresas)
{
    cdsTarefa->Close();
    cdsTarefa->ClearConditions();
    // With no companies the result must be empty; going on would still list the tasks that have no
    // company.
    if (Empresas.isEmpty()) {
        cdsTarefa->OpenEmpty();
        return;
    }
    cdsTarefa->StartGroupConditions();
    cdsTarefa->DefaultOperator = qoOR;
    cdsTarefa->AddCondition(EMPRESA_ID, qcIsNull);
    cdsTarefa->AddCondition(EMPRESA_ID, Empresas);
    // Back to AND before the group closes, otherwise the conditions that follow would widen the
    // result instead of narrowing it.
    cdsTarefa->DefaultOperator = qoAND;
    cdsTarefa->EndGroupConditions();
    cdsTarefa->AddCondition(EXCLUIDO, qcEqual, false);
    cdsTarefa->AddCondition(PESSOA_ID, qcEqual, PessoaID);
    // The person's tab shows no more than the task list would.
    const auto autorizacao = Autorizacao();
    if (autorizacao && !autorizacao->HasPermission(QString::fromLatin1(PermissaoVerTarefasOutrosUsuarios), QString()))
        cdsTarefa->AddCondition(RESPONSAVEL_ID, qcEqual, UsuarioAtualID());
    cdsTarefa->Open();
}

// Runs after each move into edit. When the current user is the responsible one and the flag is not
// yet "1", it saves the flag at once, apart from the user's own changes, and then puts the record
// back into edit.
void TDmTarefaClient::aposEditar()
{
    // A row the server does not have yet must not go further: the ApplyUpdates below would save a
    // new task before its user asked for it.
    if (cdsTarefa->UpdateStatus() == TUpdateStatus::usInserted)
        return;
    // The history has to be loaded before the record is posted, because antesDeGravar looks at it
    // only while it is active.
    if (!FHistorico->cdsTarefaHistorico->Active())
        cdsTarefa->FetchDetail(FHistorico->cdsTarefaHistorico);
    if (tarefaMesmoID(RESPONSAVEL_ID->AsString(), UsuarioAtualID())) {
        const auto marcarVisualizada = [this] {
            if (ABERTA->AsString() == u"1"_s)
                return;
            // Set before any change by the user, so the Post below carries only this flag. That
            // Post passes through antesDeGravar and aposGravar like any other.
            ABERTA->setAsString(u"1"_s);
            // Lets the seen flag be saved on a deleted task too. The old value is put back on both
            // the normal and the failing path, so the exception does not outlive this one save.
            const bool antes = cdsTarefa->PermitirAlterarRegistroExcluido;
            cdsTarefa->PermitirAlterarRegistroExcluido = true;
            try {
                cdsTarefa->Post();
                cdsTarefa->ApplyUpdates(0);
            } catch (...) {
                cdsTarefa->PermitirAlterarRegistroExcluido = antes;
                throw;
            }
            cdsTarefa->PermitirAlterarRegistroExcluido = antes;
        };
        // Marking as seen is bookkeeping, not an edit by the user, so it runs with full access
        // when the authorization object offers it.
        if (auto* direitos = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
            direitos->ExecuteWithFullAccess(marcarVisualizada);
        else
            marcarVisualizada();
    }
    // Back into edit for the caller, without coming here again.
    if (cdsTarefa->State() == TDataSetState::dsEdit)
        return;
    // Edit would fire AfterEdit and re-enter this method, so the handler is set aside. A
    // moved-from std::function has an unspecified value, hence the explicit nullptr.
    auto handler = std::move(cdsTarefa->AfterEdit);
    cdsTarefa->AfterEdit = nullptr;
    try {
        cdsTarefa->Edit();
    } catch (...) {
        // Without this restore a failed Edit would leave the handler off, and later tasks would no
        // longer be marked as seen.
        cdsTarefa->AfterEdit = std::move(handler);
        throw;
    }
    cdsTarefa->AfterEdit = std::move(handler);
}

// The order matters. Steps 1 to 3 can refuse the post and come before any history is written; 4
// and 5 complete the text; 7 and 8 read the history as it then stands; 10 needs the results of all
// of them. Step 1 checks the rights of the responsible user, not of the person saving.
void TDmTarefaClient::antesDeGravar()
{
    // Read once at the start, as it steers the custom-field log, the kind of notification and the
    // seen flag.
    const bool inserindo = cdsTarefa->State() == TDataSetState::dsInsert;
    TDataSet& historico = *FHistorico->cdsTarefaHistorico;
    // 1
    if (!EMPRESA_ID->IsNull())
        if (auto* direitos = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
            if (!direitos->HasPermission(QString::fromLatin1(ModuleIDTarefa), RESPONSAVEL_ID->AsString(), EMPRESA_ID->AsString()))
                throw EValidationError(
                    u"O responsável por esta tarefa não possui permissão de acesso a tarefas na empresa selecionada."_s);
    // 2
    if (!CATEGORIA->IsNull() && !GetLookup().Obter<TDmCategoriaTarefa>()->Existe(CATEGORIA->AsString())) {
        // The unknown category is removed before the refusal, so the record stays in edit with an
        // empty required field to be chosen again.
        CATEGORIA->Clear();
        throw EValidationError(u"Categoria inválida."_s);
    }
    // 3
    if (EXCLUIDO->AsBoolean() && !TFieldHelper::AlteradoOuPreenchido(*EXCLUIDO) && historico.Active() &&
        (historico.Modified() || FHistorico->cdsTarefaHistorico->ChangeCount() > 0))
        throw EValidationError(u"Não é possível editar registros excluidos."_s);
    // 4
    FTextoHistorico += TTextoHistoricoTarefa::HistoricoDeAlteracoes(*this, false);
    // History is added before step 7, which looks for a pending history row to decide whether the
    // task counts as updated.
    inserirHistorico();
    // 5
    if (!inserindo && cdsTarefa->CamposCustomizaveis().Ativo()) {
        // Custom fields live together in one memo, so their changes are described by a separate
        // log. New tasks are skipped because there is no earlier value to compare with.
        TQueryDatasetCustomFieldsLog log;
        log.Configurar(CAMPOS_ADICIONAIS, QString::fromLatin1(ModuleIDTarefa));
        log.FormatoLogAtualizacao = u" '%1' alterado de '%2' para '%3' "_s;
        FTextoHistorico += log.GerarLog(TUpdateKind::ukModify, *cdsTarefa);
        inserirHistorico();
    }
    // 6
    FEmailEnviado = false;
    // Starts from fresh data, so recipients of the previous post cannot remain. In step 7 a new
    // task wins over a conclusion, and a conclusion over a mere update: filling an empty
    // CONCLUIDA_EM gives tnTarefaConcluida even when history was added too.
    FDadosEmail = std::make_unique<TDadosTarefaEnviarEmail>();
    // 7
    if (inserindo)
        FNotificacao = TTipoNotificacao::tnNovaTarefa;
    else if (TFieldHelper::Alterado(*CONCLUIDA_EM))
        FNotificacao = TFieldHelper::ValorAnteriorVazio(*CONCLUIDA_EM) ? TTipoNotificacao::tnTarefaConcluida
                                                                        : TTipoNotificacao::tnTarefaReativada;
    else if (historico.Active() && !historico.IsEmpty() &&
             (historico.State() == TDataSetState::dsInsert ||
              FHistorico->cdsTarefaHistorico->UpdateStatus() == TUpdateStatus::usInserted))
        FNotificacao = TTipoNotificacao::tnTarefaAtualizada;
    else
        FNotificacao = TTipoNotificacao::tnNenhuma;
    // 8
    FTextoConteudoHistorico = historico.Active() ? FHistorico->TEXTO->AsString() : QString();
    // 9
    if (inserindo && tarefaMesmoID(RESPONSAVEL_ID->AsString(), UsuarioAtualID()))
        ABERTA->setAsString(u"1"_s);
    // 10
    prepararEmail();
}

// Decides who is told and composes the message; nothing is sent here. If Ana creates a task for
// Bruno, Bruno is the recipient. If Bruno later concludes it, he is skipped as the current user
// and Ana, as creator, is told.
void TDmTarefaClient::prepararEmail()
{
    const QString eu = UsuarioAtualID();
    TDadosTarefaEnviarEmail& d = *FDadosEmail;
    d.NotificarResponsavel = !tarefaMesmoID(RESPONSAVEL_ID->AsString(), eu) && usuarioConhecido(RESPONSAVEL_ID->AsString()) &&
                             FNotificacao != TTipoNotificacao::tnNenhuma;
    // The creator hears only of conclusion and reactivation. CADASTRADO_POR is filled by the
    // server, so it can still be null on a task not yet saved.
    d.NotificarCriador = (FNotificacao == TTipoNotificacao::tnTarefaConcluida || FNotificacao == TTipoNotificacao::tnTarefaReativada) &&
                         !CADASTRADO_POR->IsNull() && !tarefaMesmoID(CADASTRADO_POR->AsString(), eu) &&
                         usuarioConhecido(CADASTRADO_POR->AsString());
    if (!d.NotificarResponsavel && !d.NotificarCriador)
        return;
    d.ResponsavelID = RESPONSAVEL_ID->AsString().trimmed();
    d.CriadorID = CADASTRADO_POR->AsString().trimmed();
    const QString palavra = PalavraNotificacao(FNotificacao);
    // A new task may have no number yet. Task 12 "Ligar" gives "Tarefa 12 Concluída: Ligar",
    // without a number "Tarefa Criada: Ligar". Word and title go into one arg call, so a title
    // containing "%1" is not itself substituted.
    d.Assunto = NUMERO->IsNull() ? u"Tarefa %1: %2"_s.arg(palavra, TITULO->AsString())
                                 : u"Tarefa %1 %2: %3"_s.arg(NUMERO->AsInteger()).arg(palavra, TITULO->AsString());
    QStringList linhas;
    if (!FTextoConteudoHistorico.isEmpty())
        linhas << FTextoConteudoHistorico;
    if (!FTextoHistorico.isEmpty())
        linhas << u"Alterações: "_s + FTextoHistorico;
    d.Conteudo = linhas.join(u"\r\n"_s);
}

void TDmTarefaClient::aposGravar()
{
    // The change description goes with the task it describes.
    if (FHistorico->cdsTarefaHistorico->State() == TDataSetState::dsInsert)
        FHistorico->cdsTarefaHistorico->Post();
    // FNotificacao still holds the decision made before this post, so only a change to concluded
    // is counted, not later edits of a concluded task.
    if (FNotificacao == TTipoNotificacao::tnTarefaConcluida)
        GetAnalytics().TrackEvent(u"Tarefa Concluída"_s, QString());
    // The e-mail already has its own copy of the text. Clearing it keeps these changes out of the
    // history of the next post.
    FTextoHistorico.clear();
}

// Sends at most once for each post: antesDeGravar resets the mark, and a repeated call returns at
// once.
void TDmTarefaClient::EnviarEmail()
{
    if (FEmailEnviado)
        return;
    // The destructor sets the mark on every way out, including no recipients, no sender or an
    // exception, so a failed message is not tried again until the next post.
    struct TMarcarEnviado
    {
        bool& enviado;
        ~TMarcarEnviado() { enviado = true; }
    } marcar{FEmailEnviado};
    if (!FDadosEmail->NotificarCriador && !FDadosEmail->NotificarResponsavel)
        return;
    if (!FEmailEnvio)
        return;
    // The task is not undone by a refused message. A validation error becomes a notification to
    // the current user; other exceptions go on to the caller.
    try {
        FEmailEnvio->Enviar(*FDadosEmail);
    } catch (const EValidationError& e) {
        GetLookup().Obter<TDmNotificacao>()->Notificar(UsuarioAtualID(), tnError,
                                                        u"Erro ao enviar e-mail para o responsável da tarefa."_s, e.message());
    }
}

// Reloads only for this dataset's provider and while FFiltroMinhasTarefas is on. It returns true
// on each path, whether or not anything was reloaded.
bool TDmTarefaClient::RefreshPersonalizado(const QString& ProviderName)
{
    if (ProviderName.compare(cdsTarefa->ProviderName(), Qt::CaseInsensitive) != 0 || !FFiltroMinhasTarefas)
        return true;
    // A task being edited or waiting to be saved is never thrown away.
    if (!cdsTarefa->Active() || cdsTarefa->State() != TDataSetState::dsBrowse || cdsTarefa->ChangeCount() > 0)
        return true;
    // The key is remembered because reopening loses the position. If the task is no longer in the
    // result, the search simply does not find it.
    const QString id = cdsTarefa->IsEmpty() ? QString() : TAREFA_ID->AsString();
    cdsTarefa->ReOpen();
    if (!id.isEmpty())
        cdsTarefa->LocateRecordByPk(id);
    return true;
}
