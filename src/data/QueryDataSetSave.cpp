// TQueryDataSet: saving, permissions, soft delete and constraint messages, and the tree links
// a save walks.
#include "data/QueryDataSet.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/QueryDataSetApply.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "data/RESTApiVerbsIntf.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "platform/SiLogger.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Only stored text fields qualify: calculated fields and memos are never blanked by DoBeforePost.
bool isBlankableText(const TField& f)
{
    const TFieldType t = f.DataType();
    return f.FieldKind() == TFieldKind::fkData &&
           (t == TFieldType::ftString || t == TFieldType::ftWideString || t == TFieldType::ftFixedChar);
}

// Runs work; when it raises, Cancel first.
template<class F>
void orCancel(TDataSet& ds, F&& work)
{
    try {
        work();
    } catch (...) {
        ds.Cancel();
        throw;
    }
}

// Whether any converter of the tree has a table: otherwise there is nothing to mirror.
bool espelhoConfigurado(TQueryDataSet& ds, QSet<TQueryDataSet*>& vistos)
{
    // Dependencies may lead back to a dataset already visited; without this set the recursion
    // would not end.
    if (vistos.contains(&ds))
        return false;
    vistos.insert(&ds);
    // Asking for the converter creates it on first use, so each dataset visited gets one.
    if (!ds.QueryDataSetToJsonConverter().Tabela().isEmpty())
        return true;
    for (TQueryDataSet* d : ds.Dependencies())
        if (espelhoConfigurado(*d, vistos))
            return true;
    for (int i = 0; i < ds.DetailsCount(); ++i)
        if (espelhoConfigurado(*ds.GetDetail(i), vistos))
            return true;
    return false;
}

} // namespace

// ---- permissions -----------------------------------------------------------------------------

std::shared_ptr<IAutorizacao> TQueryDataSet::Autorizacao()
{
    // Looked up on first need and then kept, so a service registered later does not replace it.
    if (!FAutorizacao)
        FAutorizacao = TAppRegistry::Instance().Get<IAutorizacao>();
    return FAutorizacao;
}

QString TQueryDataSet::empresaAtual() const
{
    return FEmpresaField ? FEmpresaField->AsString() : QString();
}

void TQueryDataSet::ConfigurarPermissaoEdicao(TField* Field, const QString& PermissaoID)
{
    Q_ASSERT_X(Field && Field->DataSet() == this, "TQueryDataSet::ConfigurarPermissaoEdicao", "field of another dataset");
    // A field has one permission: configuring it again replaces the ID instead of adding a second
    // check.
    for (auto& [campo, permissao] : FCamposComPermissaoEdicao)
        if (campo == Field) {
            permissao = PermissaoID;
            return;
        }
    FCamposComPermissaoEdicao.emplace_back(Field, PermissaoID);
}

// Called by DoBeforePost for a modified record. The result of CheckPermission is not read, so a
// refusal has to arrive as an exception, which stops the post.
void TQueryDataSet::verificarPermissoesRegistro()
{
    // Masters check their own current record first.
    if (FMaster && FMaster->Active() && !FMaster->IsEmpty())
        FMaster->verificarPermissoesRegistro();
    if (OnVerificarPermissaoDeEdicao)
        OnVerificarPermissaoDeEdicao(FEmpresaField);
    if (!PermissaoEdicaoID.isEmpty()) {
        if (FEmpresaField) {
            // Moving a record to another company needs the right where it came from as well.
            const bool novo = State() == TDataSetState::dsInsert || UpdateStatus() == TUpdateStatus::usInserted;
            if (!novo && TFieldHelper::Alterado(*FEmpresaField))
                Autorizacao()->CheckPermission(PermissaoEdicaoID, FEmpresaField->OldValue().value.toString());
            Autorizacao()->CheckPermission(PermissaoEdicaoID, empresaAtual());
        } else {
            Autorizacao()->CheckPermission(PermissaoEdicaoID, QString());
        }
    }
    // The rules on deleted records, including the ban on editing them, are applied only when one
    // of these two permissions is configured.
    if (FExcluidoField && (!PermissaoExclusaoID.isEmpty() || !PermissaoRestauracaoID.isEmpty()))
        verificarRegrasExclusao();
}

// Null equals nothing, so a record whose flag was never filled counts as neither deleted nor
// active. Boolean flags compare as bool, others as text: with "S" as the target, only "S" matches.
bool TQueryDataSet::flagIgual(const QVariant& value, const QVariant& target) const
{
    if (isNullValue(value))
        return false;
    if (FExcluidoField && FExcluidoField->DataType() == TFieldType::ftBoolean)
        return value.toBool() == target.toBool();
    return value.toString() == target.toString();
}

// Three cases: a flag set to deleted needs the delete right, one going from deleted to active
// needs the restore right, and an untouched flag that says deleted refuses changes to the record
// unless PermitirAlterarRegistroExcluido is on.
void TQueryDataSet::verificarRegrasExclusao()
{
    TField& f = *FExcluidoField;
    const bool editando = State() == TDataSetState::dsEdit;
    try {
        if (TFieldHelper::AlteradoOuPreenchido(f)) {
            // Applies to inserts too: a record created already marked as deleted needs the delete
            // right.
            if (flagIgual(f.Value(), ValorRegistroExcluido)) {
                if (!PermissaoExclusaoID.isEmpty())
                    Autorizacao()->CheckPermission(PermissaoExclusaoID, empresaAtual());
            } else if (State() != TDataSetState::dsInsert && flagIgual(f.OldValue().value, ValorRegistroExcluido) &&
                       flagIgual(f.Value(), ValorRegistroAtivo) && !PermissaoRestauracaoID.isEmpty()) {
                Autorizacao()->CheckPermission(PermissaoRestauracaoID, QString());
            }
        } else if (!PermitirAlterarRegistroExcluido && flagIgual(f.Value(), ValorRegistroExcluido) &&
                   TDataSetHelper::RegistroAlterado(*this, {&f})) {
            QString mensagem = u"Não é possível editar registros excluidos."_s;
            if (OnObterIdentificacaoRegistro)
                mensagem = u"%1: %2"_s.arg(OnObterIdentificacaoRegistro(), mensagem);
            throw EValidationError(mensagem);
        }
    } catch (const EValidationError&) {
        // The user keeps editing the record as it was. A new record has nothing to go back to,
        // so it stays in insert state as any refused post does.
        if (editando) {
            Cancel();
            Edit();
        }
        throw;
    }
}

// With no delete permission on this dataset, the masters' are not checked either. Otherwise each
// open, non-empty master up the chain is checked before this one.
void TQueryDataSet::verificarPermissoesExclusao()
{
    if (PermissaoExclusaoID.isEmpty())
        return;
    for (TQueryDataSet* m = FMaster; m && m->Active() && !m->IsEmpty(); m = m->FMaster)
        if (!m->PermissaoExclusaoID.isEmpty())
            m->Autorizacao()->CheckPermission(m->PermissaoExclusaoID, m->FEmpresaField
                                                                          ? m->FEmpresaField->OldValue().value.toString()
                                                                          : QString());
    // OldValue gives the company the record was stored with, so an unsaved change of company does
    // not decide who may delete it.
    Autorizacao()->CheckPermission(PermissaoExclusaoID,
                                   FEmpresaField ? FEmpresaField->OldValue().value.toString() : QString());
}

// ---- post and delete -------------------------------------------------------------------------

void TQueryDataSet::DoBeforePost()
{
    bool modificado = false;
    // The handler replaces Modified() altogether. When it leaves the value false, no permission is
    // checked for this post.
    if (OnCheckModified)
        OnCheckModified(*this, modificado);
    else
        modificado = Modified();
    const bool inserindo = State() == TDataSetState::dsInsert;
    if (modificado) {
        verificarPermissoesRegistro();
        // Permissions per field guard changes to existing records; a new record may fill these
        // fields freely.
        for (const auto& [campo, permissao] : FCamposComPermissaoEdicao)
            if (!inserindo && TFieldHelper::AlteradoOuPreenchido(*campo))
                Autorizacao()->CheckPermission(permissao, empresaAtual());
    }
    // The text and date fields are listed once per version of the field set, so posting many
    // records does not go through all fields every time.
    if (FCamposPost.Versao != FieldsVersion()) {
        FCamposPost.Textos.clear();
        FCamposPost.Datas.clear();
        for (int i = 0; i < FieldCount(); ++i) {
            TField* f = Fields(i);
            const TFieldType t = f->DataType();
            if (isBlankableText(*f))
                FCamposPost.Textos.push_back(f);
            else if (t == TFieldType::ftDate || t == TFieldType::ftDateTime || t == TFieldType::ftTimeStamp)
                FCamposPost.Datas.push_back(f);
        }
        FCamposPost.Versao = FieldsVersion();
    }
    // Blank texts typed or changed become Null; a text left as fetched was cleared at the post
    // that stored it. Most texts are Null or not blank: the record tells those at once, and only
    // the few blank ones are compared with the record as fetched.
    std::vector<TField*> brancos;
    blankTexts(FCamposPost.Textos, brancos);
    for (TField* f : brancos) {
        // Asked again: a clear's events may have written it.
        if (f->IsNull())
            continue;
        // An empty optional means the record could not tell, and the text itself is trimmed below.
        // A field known to be no longer blank, or unchanged on an existing record, is left alone.
        const std::optional<bool> branco = fieldTextBlank(*f);
        if ((branco && !*branco) || !(inserindo || TFieldHelper::Alterado(*f)))
            continue;
        if (branco || f->AsString().trimmed().isEmpty())
            f->Clear();
    }
    // Comes after the clearing, so a required text holding only spaces is already Null and is
    // refused.
    if (const TField* f = firstNullRequired(false))
        throw EValidationError(u"\"%1\" é obrigatório."_s.arg(f->DisplayLabel()));
    // Only the calendar date is bounded: a date-time is read without building the local time.
    for (const TField* f : FCamposPost.Datas)
        if (!f->IsNull())
            TSQLUtils::ValidarData(f->AsDate());
    ValidarLookups();
    TWhereDataSet::DoBeforePost();
    for (TQueryDataSet* d : std::as_const(FDetails))
        if (d->OnMasterBeforePost)
            d->OnMasterBeforePost(*this);
}

bool TQueryDataSet::CampoAlterado(const TField& f) { return TFieldHelper::Alterado(f); }

// A record never saved needs no delete right. Its inserted details go last, after the checks and
// handlers that may still refuse by raising.
void TQueryDataSet::DoBeforeDelete()
{
    if (UpdateStatus() != TUpdateStatus::usInserted)
        verificarPermissoesExclusao();
    if (OnValidarExclusao)
        OnValidarExclusao(*this);
    TWhereDataSet::DoBeforeDelete();
    RemoverDetalhesInseridos();
}

// For callers with no user to correct the record: a refused post discards the edit instead of
// leaving it open.
void TQueryDataSet::PostOrCancel()
{
    orCancel(*this, [&] { Post(); });
}

// ---- soft delete -----------------------------------------------------------------------------

void TQueryDataSet::setExcluidoField(TField* v)
{
    Q_ASSERT_X(!v || v->DataType() == TFieldType::ftBoolean || isBlankableText(*v), "TQueryDataSet::setExcluidoField",
               "the flag is a Boolean or a text field");
    FExcluidoField = v;
    // A Boolean flag fixes both values, overwriting what was set before. For a text flag,
    // ValorRegistroExcluido and ValorRegistroAtivo stay as they are.
    if (v && v->DataType() == TFieldType::ftBoolean) {
        ValorRegistroExcluido = true;
        ValorRegistroAtivo = false;
    }
}

bool TQueryDataSet::RegistroExcluido() const
{
    return FExcluidoField && Active() && !IsEmpty() && flagIgual(FExcluidoField->Value(), ValorRegistroExcluido);
}

void TQueryDataSet::MarcarRegistroComoExcluido()
{
    Q_ASSERT_X(FExcluidoField, "TQueryDataSet::MarcarRegistroComoExcluido", "ExcluidoField not set");
    // Asked before Edit, so a refusal leaves the record untouched and not in edit state.
    if (OnValidarExclusao)
        OnValidarExclusao(*this);
    Edit();
    orCancel(*this, [&] { FExcluidoField->setValue(ValorRegistroExcluido); });
    // Deleting needs the delete right, not the edit right.
    const QString edicao = PermissaoEdicaoID;
    // Only this dataset's edit right is set aside: the post still checks the masters', and the
    // delete right through verificarRegrasExclusao. The ID is put back on both ways out.
    PermissaoEdicaoID.clear();
    try {
        PostOrCancel();
    } catch (...) {
        PermissaoEdicaoID = edicao;
        throw;
    }
    PermissaoEdicaoID = edicao;
}

void TQueryDataSet::MarcarRegistroComoAtivo()
{
    Q_ASSERT_X(FExcluidoField, "TQueryDataSet::MarcarRegistroComoAtivo", "ExcluidoField not set");
    Edit();
    // The handler runs with the flag already set to active; if it refuses by raising, the edit is
    // cancelled. Unlike marking as deleted, restoring still requires the edit right.
    orCancel(*this, [&] {
        FExcluidoField->setValue(ValorRegistroAtivo);
        if (OnValidarRestauracao)
            OnValidarRestauracao();
    });
    PostOrCancel();
}

// ---- apply -----------------------------------------------------------------------------------

IApplyDataSet* TQueryDataSet::ApplyDataSet()
{
    if (!m_apply)
        m_apply = std::make_unique<TQueryDataSetApply>(*this);
    return m_apply.get();
}

int TQueryDataSet::ApplyUpdates(int MaxErrors)
{
    QElapsedTimer timer;
    timer.start();
    // A custom handler takes over the whole save, and its return value is used as the error count.
    const int erros = OnCustomApplyUpdates ? OnCustomApplyUpdates(MaxErrors)
                                           : ClientConnection()->ApplyCDS({ApplyDataSet()}, MaxErrors);
    TSiLogger::main().logMessage(u"%dms=ApplyUpdates: %s"_s, {qlonglong(timer.elapsed()), Identificacao()});
    // Called even when erros is not zero, so the handler must look at the count. An exception from
    // the save skips both the log and this event.
    if (AfterApplyAllDetails)
        AfterApplyAllDetails(erros);
    return erros;
}

TQueryDataSetToJsonConverter& TQueryDataSet::QueryDataSetToJsonConverter()
{
    if (!FQueryDataSetToJsonConverter)
        FQueryDataSetToJsonConverter = FQueryDataSetToJsonConverterClass
                                           ? FQueryDataSetToJsonConverterClass(*this)
                                           : std::make_unique<TQueryDataSetToJsonConverter>(this);
    return *FQueryDataSetToJsonConverter;
}

void TQueryDataSet::setQueryDataSetToJsonConverterClass(TQueryDataSetToJsonConverterClass v)
{
    FQueryDataSetToJsonConverterClass = std::move(v);
    // The converter already built is dropped with its documents, and the next access builds one
    // with the new class. References obtained earlier are no longer valid.
    FQueryDataSetToJsonConverter.reset();
}

// The document is generated here in both modes; only the moment of sending differs. With
// AbortApplyUpdatesWhenApiRequestFails it is sent now and waited for, so a request that raises
// interrupts the save; otherwise DoAfterMasterApplyUpdates sends it without waiting.
void TQueryDataSet::DoBeforeMasterApplyUpdates()
{
    QSet<TQueryDataSet*> vistos;
    if (!espelhoConfigurado(*this, vistos))
        return;
    TQueryDataSetToJsonConverter& c = QueryDataSetToJsonConverter();
    // A document left by a save that failed must not stand for the changes made since.
    c.LimparInformacoesGeradas();
    c.Execute();
    if (AbortApplyUpdatesWhenApiRequestFails)
        enviarEspelho(false);
}

void TQueryDataSet::DoAfterMasterApplyUpdates()
{
    if (!AbortApplyUpdatesWhenApiRequestFails)
        enviarEspelho(true);
}

void TQueryDataSet::enviarEspelho(bool async)
{
    // Reads the member instead of the accessor, which would create a converter just to find it
    // empty.
    if (!FQueryDataSetToJsonConverter)
        return;
    TQueryDataSetToJsonConverter& c = *FQueryDataSetToJsonConverter;
    try {
        const bool temDocumento = !c.Tabela().isEmpty() && !TQueryDataSetToJsonConverter::JsonVazio(c.Json());
        // Deleted records are sent even when there is no document to post, as after a save that
        // only deletes.
        if (temDocumento || !c.RecursosRegistrosExcluidos().isEmpty()) {
            const auto verbs = TAppRegistry::Instance().Get<IRESTApiVerbs>();
            if (temDocumento)
                async ? verbs->PostAsync(c.Tabela(), c.Json()) : verbs->Post(c.Tabela(), c.Json());
            for (const QString& recurso : c.RecursosRegistrosExcluidos())
                async ? verbs->DeleteAsync(recurso) : verbs->Delete(recurso);
        }
    } catch (...) {
        // What was generated is discarded on failure as well, so it is not sent again along with a
        // later save.
        c.LimparInformacoesGeradas();
        throw;
    }
    c.LimparInformacoesGeradas();
}
