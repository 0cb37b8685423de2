/*
 * Gives data modules their common behaviour by installing handlers on the datasets they own.
 * Datasets are added while the module is constructed; AfterConstruction then wires each one, runs
 * the descendant's creation code and takes the registered permissions. From then on control
 * arrives through dataset events: an edit is checked against the available companies, and post and
 * apply errors are translated into messages and raised as exceptions. Services come from the
 * application registry on first use.
 */
#include "data/CustomDataModule.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/SQLUtils.h"
#include "data/StringUtils.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "platform/SiLogger.h"

using namespace Qt::StringLiterals;

namespace {

const QString CampoCadastradoPor = u"CADASTRADO_POR_NOME"_s;
const QString MarcadorValidacao = u"ValidationError: "_s;

} // namespace

TCustomDM::TCustomDM(QObject* owner) : QObject(owner) {}

TCustomDM::TCustomDM(QObject* owner, const QString& moduleID) : QObject(owner)
{
    SetModuleID(moduleID);
}

TCustomDM::~TCustomDM()
{
    // Details before their masters: the later datasets were built on the earlier ones.
    while (!m_dataSets.empty())
        m_dataSets.pop_back();
}

void TCustomDM::addDataSet(std::unique_ptr<TClientDataSet> dataSet, const QString& name)
{
    // A dataset added after the wiring would get none of the module's handlers, hence the
    // assertion.
    Q_ASSERT_X(!m_construido, "TCustomDM::AddDataSet", "datasets are declared before the module is wired");
    Q_ASSERT_X(!FindDataSet(name), "TCustomDM::AddDataSet", "dataset names are unique in a module");
    dataSet->setName(name);
    m_dataSets.push_back(std::move(dataSet));
}

TClientDataSet* TCustomDM::FindDataSet(const QString& name) const
{
    for (const auto& ds : m_dataSets)
        if (ds->Name().compare(name, Qt::CaseInsensitive) == 0)
            return ds.get();
    return nullptr;
}

QList<TQueryDataSet*> TCustomDM::QueryDataSets() const
{
    QList<TQueryDataSet*> result;
    for (const auto& ds : m_dataSets)
        if (auto* q = dynamic_cast<TQueryDataSet*>(ds.get()))
            result << q;
    return result;
}

// The module keeps a plain pointer here; ownership stays with the dataset list.
void TCustomDM::SetDataSet(TQueryDataSet* ADataSet)
{
    m_dataSet = ADataSet;
}

void TCustomDM::SetModuleID(const QString& v)
{
    m_moduleID = NormalizarGUID(v);
}

void TCustomDM::AfterConstruction()
{
    Q_ASSERT_X(!m_construido, "TCustomDM::AfterConstruction", "a module is wired once");
    if (m_construido)
        return;
    // Set before DoCreate, so that adding a dataset from DataModuleCreate already trips the
    // assertion in addDataSet.
    m_construido = true;
    DoCreate();
    // Asked last, so a registered log permission replaces one set in DataModuleCreate. The lookup
    // uses the module id, which therefore has to be set before this call, as Criar does.
    if (PermissoesRegistradas)
        if (const std::optional<TDmPermissoes> p = PermissoesRegistradas(*metaObject(), m_moduleID))
            AplicarPermissoes(*p);
}

void TCustomDM::AplicarPermissoes(const TDmPermissoes& Permissoes)
{
    m_permissaoVisualizarLogID = Permissoes.PermissaoVisualizarLogID;
}

// DataModuleCreate runs after the wiring: an OnNewRecord or BeforeEdit assigned there replaces the
// module's wrapper instead of being chained by it. Such handlers belong in the descendant's
// constructor.
void TCustomDM::DoCreate()
{
    for (const auto& ds : m_dataSets)
        wire(*ds);
    DataModuleCreate();
}

void TCustomDM::wire(TClientDataSet& ds)
{
    // These two events belong to the module: a dataset's own handler would hide the server's
    // messages from the user.
    Q_ASSERT_X(!ds.OnReconcileError, "TCustomDM", "OnReconcileError is reserved to the data module");
    Q_ASSERT_X(!ds.OnPostError, "TCustomDM", "OnPostError is reserved to the data module");
    // The handlers capture the module itself, which works because it owns the datasets and
    // destroys them in its own destructor.
    ds.OnReconcileError = [this](TClientDataSet& r, EReconcileError& e, TUpdateKind k, TReconcileAction& a) {
        ReconcileError(r, e, k, a);
    };
    ds.OnPostError = [this](TDataSet& d, EDatabaseError& e, TDataAction& a) { DataSetPostError(d, e, a); };

    if (ds.OnNewRecord) {
        // The dataset's own handler is kept by dataset address and called first, so the
        // registering user's name is written last and wins over a value the handler put there.
        m_newRecordEvents[&ds] = ds.OnNewRecord;
        ds.OnNewRecord = [this](TDataSet& d) {
            m_newRecordEvents.at(&d)(d);
            preencherCadastradoPor(d);
        };
    }

    if (auto* q = dynamic_cast<TQueryDataSet*>(&ds)) {
        if (q->BeforeEdit)
            m_beforeEditEvents[q] = q->BeforeEdit;
        // Installed even when the dataset had no handler of its own. The company check comes after
        // that handler, and its exception stops the edit before it begins.
        q->BeforeEdit = [this, q](TDataSet& d) {
            if (auto it = m_beforeEditEvents.find(&d); it != m_beforeEditEvents.end())
                it->second(d);
            verificarEmpresa(*q);
        };
    }

    // Fields that hold a nested dataset have no text worth a grid column, so they start hidden.
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Fields(i)->DataType() == TFieldType::ftDataSet)
            ds.Fields(i)->setVisible(false);

    if (TField* f = ds.FindField(CampoCadastradoPor)) {
        Q_ASSERT_X(!f->OnGetText, "TCustomDM", "the text of CADASTRADO_POR_NOME is the data module's");
        // No name: the system registered the record.
        f->OnGetText = [](TField& field, QString& text, bool) {
            text = field.AsString();
            if (text.isEmpty())
                text = u"Sistema"_s;
        };
    }
}

void TCustomDM::preencherCadastradoPor(TDataSet& ds)
{
    if (TField* f = ds.FindField(CampoCadastradoPor))
        f->setAsString(TAppRegistry::Instance().Get<IUsuarioAtual>()->Dados().Nome);
}

std::shared_ptr<IAutorizacao> TCustomDM::Autorizacao()
{
    if (!m_autorizacao)
        m_autorizacao = TAppRegistry::Instance().Get<IAutorizacao>();
    return m_autorizacao;
}

std::shared_ptr<IEmpresaDisponiveis> TCustomDM::Empresas()
{
    if (!m_empresas)
        m_empresas = TAppRegistry::Instance().Get<IEmpresaDisponiveis>();
    return m_empresas;
}

// A detail is judged by its master's company, one level up. Without a company field, or with a
// null company, the record counts as belonging to no particular company and may be edited.
void TCustomDM::verificarEmpresa(TQueryDataSet& ds)
{
    const TQueryDataSet& fonte = ds.Master() ? *ds.Master() : ds;
    const TField* empresa = fonte.EmpresaField();
    if (!empresa || empresa->IsNull() || Empresas()->Disponivel(empresa->AsString()))
        return;
    // Without a name field the company is named by its id rather than by nothing.
    const TField* nome = fonte.EmpresaNomeField();
    throw EValidationError(u"O lançamento selecionado não pode ser editado, pois pertence a uma empresa desativada (%1)."_s
                               .arg(nome ? nome->AsString() : empresa->AsString()));
}

void TCustomDM::DoEmpresaAlterada()
{
    if (OnEmpresaAlterada)
        OnEmpresaAlterada();
}

// Returning normally leaves the original error and the proposed action as they were; raising
// replaces the error with the registered message.
void TCustomDM::DataSetPostError(TDataSet& DataSet, EDatabaseError& E, TDataAction& Action)
{
    Q_UNUSED(Action);
    if (auto* q = dynamic_cast<TQueryDataSet*>(&DataSet)) {
        const QString mensagem = q->GetErrorMessage(E.message());
        if (!mensagem.isEmpty())
            throw EValidationError(mensagem);
    }
}

void TCustomDM::BeginImport()
{
    DisableControls();
    m_importando = true;
}

void TCustomDM::EndImport()
{
    EnableControls();
    m_importando = false;
}

void TCustomDM::DisableControls()
{
    for (const auto& ds : m_dataSets)
        ds->DisableControls();
}

void TCustomDM::EnableControls()
{
    for (const auto& ds : m_dataSets)
        ds->EnableControls();
}

bool TCustomDM::PossuiPermissaoVisualizarLog()
{
    // Without a registered permission id the answer is no, and the authorization service is not
    // asked.
    if (m_permissaoVisualizarLogID.isEmpty())
        return false;
    return Autorizacao()->HasPermission(m_permissaoVisualizarLogID, GetParamManager().CompanyID().toString());
}

// Merging starts from exactly one selected record. With one, the descendant's ConfigUnificacao
// decides by filling in Tabela; the base leaves it empty, so the answer is no.
bool TCustomDM::PermiteUnificacao()
{
    if (m_registrosSelecionados != 1)
        return false;
    TDadosUnificacao dados;
    ConfigUnificacao(dados);
    return !dados.Tabela.isEmpty();
}

void TCustomDM::ConfigurarCampoAdicional(TField* Campo, const QString& Parametro)
{
    Q_ASSERT(Campo);
    Campo->setDisplayLabel(GetParamManager().GetParamValue(Parametro).toString());
    // DisplayLabel falls back to the field name when empty, so an empty label hides the field.
    Campo->setVisible(Campo->DisplayLabel() != Campo->FieldName());
}

// The checks run from the most specific to the most general, and the first match ends the method.
// A message registered for the constraint therefore wins over the generic duplicate or foreign key
// text.
void TCustomDM::ReconcileError(TClientDataSet& R, EReconcileError& E, TUpdateKind UpdateKind, TReconcileAction& Action)
{
    const QString mensagem = E.message();
    TSiChannel& log = TSiLogger::main();
    log.logWarning(u"TCustomDM.ReconcileError "_s + mensagem);
    // R is matched to the module's own dataset by name, because the registered messages, error
    // fields and secret fields are kept there. It is null when no TQueryDataSet has that name, and
    // the steps that need it are then skipped.
    auto* ds = dynamic_cast<TQueryDataSet*>(FindDataSet(R.Name()));
    TQueryDataSet::LogDataSet(R, u"TCustomDM.ReconcileError"_s, ds ? ds->CamposSecretos() : QStringList());

    if (ds)
        ds->setReconcileMessage(mensagem);

    // The message is already logged and stored in the dataset at this point, so a skipped error
    // can still be looked up afterwards.
    if (Action == TReconcileAction::raSkip)
        return;

    if (ds) {
        const QString constraint = TSQLUtils::NomeConstraint(mensagem);
        const QString registrada = constraint.isEmpty() ? QString() : ds->GetErrorMessage(constraint);
        if (!registrada.isEmpty()) {
            // For a modification the delta holds the original row followed by the changed one.
            // Stepping forward reads the value the user tried to save rather than the old one.
            if (UpdateKind == TUpdateKind::ukModify)
                R.Next();
            QString valor;
            const TField* campo = ds->GetErrorField(constraint);
            if (campo)
                if (const TField* f = R.FindField(campo->FieldName()))
                    valor = f->AsString();
            // With the value "123" the user sees the registered message, a blank line and "123";
            // an empty value leaves the message alone. The field name travels with the exception.
            EValidationError erro(valor.isEmpty() ? registrada : registrada + u"\r\n\r\n"_s + valor);
            if (campo)
                erro.setFieldName(campo->FieldName());
            throw erro;
        }
    }

    if (mensagem.contains(TSQLUtils::UniqueConstraintIdentifier())) {
        Action = TReconcileAction::raCancel;
        throw EValidationError(u"Cadastro duplicado não permitido: "_s + mensagem);
    }
    if (TSQLUtils::ExecutionTimeout(mensagem)) {
        Action = TReconcileAction::raCancel;
        throw EValidationError(u"Desculpe, não foi possível processar sua solicitação.|"
                               "Já estamos verificando o problema, tente novamente em alguns instantes."_s);
    }
    // Text before the marker is the server's own wrapping and is dropped. The marker is 17
    // characters long, so when it is found at position 10 the message starts at 27.
    if (const qsizetype at = mensagem.indexOf(MarcadorValidacao); at >= 0) {
        Action = TReconcileAction::raCancel;
        throw EValidationError(TStringUtils::SubstituirTagsData(mensagem.mid(at + MarcadorValidacao.size())));
    }
    if (UpdateKind == TUpdateKind::ukDelete && TSQLUtils::ForeignKeyViolation(mensagem)) {
        Action = TReconcileAction::raCancel;
        // For the main dataset of a module that can merge, the deletion is cancelled without an
        // exception, leaving the caller free to continue with a merge. A detail dataset still gets
        // the error below.
        if (PermiteUnificacao() && m_dataSet && R.Name().compare(m_dataSet->Name(), Qt::CaseInsensitive) == 0) {
            log.logWarning(u"DM Permite unificação, ignorando erro de FK"_s);
            return;
        }
        throw EValidationError(u"Desculpe, não é possível excluir este item. \r\n"
                               "Existem registros relacionados em outras partes do sistema."_s);
    }
    // The server finds the row by its earlier values, so a row changed or removed in the meantime
    // shows up as not found. Insertions have no earlier row and are left out.
    if ((UpdateKind == TUpdateKind::ukModify || UpdateKind == TUpdateKind::ukDelete)
        && mensagem.contains(u"Record not found or changed by another user"_s)) {
        Action = TReconcileAction::raCancel;
        throw EValidationError(u"Não foi possível gravar suas alterações.\r\n\r\n"
                               "Os dados foram modificados por outro usuário enquanto você estava visualizando."_s);
    }
    // An unrecognised error is raised as a plain Exception, not as a validation message, with the
    // dataset's name in front.
    throw Exception(R.Name() + u": "_s + mensagem);
}
