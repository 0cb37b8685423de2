#pragma once

#include "data/QueryDataSetView.h"
#include "data/WhereDataSet.h"
#include "platform/Exception.h"
#include "platform/Params.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class IApplyDataSet;
class IAutorizacao;
class IClientConnection;
class QObject;
class TQueryDataSetApply;
class TQueryDataSetToJsonConverter;
class TQueryDataSetCustomFields;

enum TQueryCondition {
    qcEqual, qcNotEqual, qcMajor, qcLess, qcMajorOrEqual, qcLessOrEqual, qcBetween, qcContaining,
    qcLike, qcIsNull, qcIsNotNull, qcIn, qcNotIn, qcAuto
};
enum TFilterCondition {
    fcEqual, fcNotEqual, fcMajor, fcLess, fcMajorOrEqual, fcLessOrEqual, fcLike, fcIsNull, fcIsNotNull
};
enum TQueryOperator { qoAND, qoOR };
enum TOrderDirection { odAsc, odDesc };
enum TGroupConditionsModifier { gcmNot, gcmNone };

ZINVO_DECLARE_EXCEPTION(EQueryDataSetError, Exception)
// "Registro não encontrado: <value>".
class ERecordNotFoundError : public EQueryDataSetError
{
public:
    explicit ERecordNotFoundError(const QString& Value);
    [[noreturn]] void raise() const override { throw *this; }
};

class TLookupItem;

// The server-backed client dataset of every data client: bound to a provider of the application
// server, it fetches with its parameters, row limit and WHERE text, and builds that text from
// conditions that never let a value change the statement (every value becomes a TSQLUtils
// literal). Fields are referred to in the text as "#FIELD#", or by their Origin.
class TQueryDataSet : public TWhereDataSet
{
public:
    explicit TQueryDataSet(QObject* owner = nullptr);
    ~TQueryDataSet() override;

    QObject* Owner() const { return m_owner; }
    // "<owner class>.<name>", or the name alone without an owner.
    QString Identificacao() const;

    // --- fetch ----------------------------------------------------------------------------------
    TParams& Params() { return m_params; }
    const TParams& Params() const { return m_params; }
    // Rows of every fetch: -1 all, n at most n.
    int Limit() const { return FLimit; }
    void setLimit(int v) { FLimit = v; }
    // From the service registry on first use, then kept.
    std::shared_ptr<IClientConnection> ClientConnection();
    void setClientConnection(std::shared_ptr<IClientConnection> v) { FClientConnection = std::move(v); }

    // Open with the persistent fields and no rows, without asking the server.
    void OpenEmpty();
    // Opened by OpenEmpty and not fetched since.
    bool OpenedEmpty() const { return FOpenedEmpty; }
    void ReOpen();
    bool CanRefresh() const;
    // Further providers whose change notices concern this dataset (the refresher matches them).
    QStringList& RefreshProviders() { return FRefreshProviders; }
    const QStringList& RefreshProviders() const { return FRefreshProviders; }
    void CloneCursor(TClientDataSet& source, bool reset, bool keepSettings = false) override;

    TField* PKField() const { return FPKField; }
    void setPKField(TField* v);
    // The fields a picker lists for each record; filled by the data clients.
    QList<TField*>& CamposLookup() { return FCamposLookup; }
    const QList<TField*>& CamposLookup() const { return FCamposLookup; }
    TQueryDataSet* Master() const { return FMaster; }
    void setMaster(TQueryDataSet* v) { FMaster = v; }
    // Blob values travel in the delta (up to 20 MiB each) when set here or on the master.
    bool LogAtivo() const { return FLogAtivo; }
    void setLogAtivo(bool v) { FLogAtivo = v; }
    TDataSetNotifyEvent OnMasterBeforePost;

    // --- company of the record and the server's messages -----------------------------------------
    TField* EmpresaField() const { return FEmpresaField; }
    void setEmpresaField(TField* v) { FEmpresaField = v; }
    TField* EmpresaNomeField() const { return FEmpresaNomeField; }
    void setEmpresaNomeField(TField* v) { FEmpresaNomeField = v; }
    // The last apply error the data module saw for this dataset.
    const QString& ReconcileMessage() const { return FReconcileMessage; }
    void setReconcileMessage(const QString& v) { FReconcileMessage = v; }
    // The user's message for a server error (a constraint name, any letter case); the first
    // registration of a name wins. AField, when given, names the field whose value is shown.
    void AddErrorMessage(const QString& Erro, const QString& Mensagem, TField* AField = nullptr);
    QString GetErrorMessage(const QString& Erro) const;
    TField* GetErrorField(const QString& Erro) const;

    // --- conditions -----------------------------------------------------------------------------
    TQueryOperator DefaultOperator = qoAND;
    bool InGroupOperation() const { return FInGroupOperation; }

    void AddCondition(const QString& ACondition);
    void AddCondition(const QString& FieldName, TQueryCondition Condition);
    void AddCondition(const QString& FieldName, TQueryCondition Condition, const QVariant& Value,
                      bool SkipIfEmptyValue = false);
    void AddCondition(TField* Field, TQueryCondition Condition);
    void AddCondition(TField* Field, TQueryCondition Condition, const QVariant& Value, bool SkipIfEmptyValue = false);
    // IN list of the values' literals.
    void AddCondition(TField* Campo, const QStringList& Valores, bool SkipIfEmptyValue = false);
    void AddCondition(TField* Campo, const QList<int>& Valores, bool SkipIfEmptyValue = false);
    // IN / NOT IN list of AField's values over the records of ADataSet.
    void AddCondition(TField* Field, TDataSet* ADataSet, TField* AField, bool SkipIfEmptyValue,
                      TQueryCondition Condition = qcIn);

    void StartGroupConditions(TGroupConditionsModifier Modifier = gcmNone);
    void EndGroupConditions();
    // The conditions Adicionar adds, joined by OR in one group; the group is closed and AND
    // restored even when one of them fails.
    void AddGroupConditionsOR(const std::function<void()>& Adicionar);
    void ClearConditions();

    // One text over every searchable field, joined by OR.
    void AddConditionForAllFields(const QString& Texto);
    void SearchAllFields(const QString& Texto);
    void AddContainingOrder(TField* Field, const QString& Value);

    void AddOrder(const QString& Order);
    void AddOrder(TField* Field, TOrderDirection Direction);
    bool ContainsSorting() const { return !FOrderBy.isEmpty(); }
    const QStringList& OrderBy() const { return FOrderBy; }

    static QString GetSQLOperator(TQueryCondition Condition);

    void DefinirCamposNaoPesquisaveis(const std::vector<TField*>& Campos);
    void DefinirCamposInternalCalcPesquisaveis(const std::vector<TField*>& Campos);
    void DefinirCamposNaoOrdenaveis(const std::vector<TField*>& Campos);
    std::vector<TField*> CamposPesquisaveis() const;

    // How the text names a field: its Origin, the JSON access of a custom field, or "#NAME#".
    QString FieldReference(const TField& field) const;
    // The literal of a typed value text for a field; empty when the text does not read as a
    // value of the field's type. keepNumber keeps a number as typed; filterDates gives dates in
    // the local filter's form.
    static QString ValueLiteral(const TField& field, const QString& text, bool keepNumber = false,
                                bool filterDates = false);
    // The text of a value as typed in the Brazilian settings ("dd/mm/yyyy", "," decimals).
    static QString ValueText(const QVariant& value);

    // Custom fields: the memo field whose JSON holds the value of a field, null for an ordinary
    // field. Set by the custom-field support of the dataset.
    std::function<TField*(const TField&)> CustomFieldMemo;
    // The users' extra fields of this dataset's modules (inert until Configurar).
    TQueryDataSetCustomFields& CamposCustomizaveis() const { return *FCamposCustomizaveis; }

    // --- full-text match ------------------------------------------------------------------------
    void setFTSFieldName(const QString& v) { FFTSFieldName = v; }
    bool SupportsFTS() const { return !FFTSFieldName.isEmpty(); }
    bool UsesFTSRanking = false;
    void AddMatchCondition(const QString& Value);

    // --- client filters (they build Filter; only SetFilter and the list filters switch it on) -----
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, const QVariant& Value,
                             TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, const QString& Value,
                             TQueryOperator FilterOperator = qoAND)
    {
        return AddFilter(Field, Condition, QVariant(Value), FilterOperator);
    }
    // Also keeps a literal 0 from reading as a null field pointer.
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, int Value, TQueryOperator FilterOperator = qoAND)
    {
        return AddFilter(Field, Condition, QVariant(Value), FilterOperator);
    }
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& AddFilter(TField* Field1, TFilterCondition Condition, TField* Field2,
                             TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& AddFilter(TField* Field, TFilterCondition Condition, const QStringList& Values,
                             TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& StartGroupFilter(TQueryOperator FilterOperator = qoAND);
    TQueryDataSet& EndGroupFilter();
    void ClearFilters();
    void SetFilter(TField* Field, TFilterCondition Condition, const QVariant& Value);
    void SetFilter(TField* Field, TFilterCondition Condition);
    static QString GetFilterOperator(TFilterCondition Condition);
    // The term AddFilter adds for a comparison with a value.
    static QString FilterTerm(const TField& Field, TFilterCondition Condition, const QVariant& Value);
    // A filter text and record event switched on at once: the view is built once, however the
    // filter stood before (AddFilter, then Filtered, build it at each step that changes it).
    void ApplyFilter(const QString& Filter, TFilterRecordEvent OnFilter);

    TField* FieldToFilter() const { return FFieldToFilter; }
    const QStringList& FilterList() const { return FFilterList; }
    void FilterByList(TField* FieldToFilter, const QStringList& Values);
    void FilterByFieldValues(TField* FieldToFilter, TField* FieldToGetValues);
    void FilterByKeyList(const QStringList& KeyList);
    void setFiltered(bool v) override;
    // Work with the filter off; the filter comes back as it was, a list filter (by keys, by
    // values) included, which switching Filtered off would drop.
    void ExecutarSemFiltro(const std::function<void()>& Work) { withTemporaryFilter(Work); }

    // Run with a temporary filter; Filter, Filtered and the current record come back afterwards.
    void ForEachComFiltro(const std::function<void()>& Proc, TField* Field, TFilterCondition Condition,
                          const QVariant& Value);
    Currency SumComFiltro(TField* SumField, TField* ConditionField, TFilterCondition Condition, const QVariant& Value);

    // --- details, dependencies and lookups -------------------------------------------------------
    // A detail is linked by a field holding the master's key, or by a parameter of its provider
    // that receives it. The master does not own its details.
    void AddDetail(TQueryDataSet* Detail, const QString& FKParam);
    // Without a field: the detail's field named like this dataset's PKField.
    void AddDetail(TQueryDataSet* Detail, TField* FKField = nullptr);
    void RemoveDetail(TQueryDataSet* ADetail);
    int DetailsCount() const { return int(FDetails.size()); }
    TQueryDataSet* GetDetail(int Index) const;
    bool IsDetalhe() const { return FMaster != nullptr; }
    void ForEachDetails(const std::function<void(TQueryDataSet&)>& Proc);
    void ForEachDependency(const std::function<void(TQueryDataSet&)>& Proc);
    TField* ForeignKeyField() const { return FForeignKeyField; }
    void setForeignKeyField(TField* v) { FForeignKeyField = v; }
    TParam* ForeignKeyParam() const { return FForeignKeyParam; }
    void setForeignKeyParam(TParam* v) { FForeignKeyParam = v; }
    // New records get a new GUID in a 36-character key.
    bool AutoGeneratePKID() const { return FAutoGeneratePKID; }
    void setAutoGeneratePKID(bool v) { FAutoGeneratePKID = v; }

    // Reload details for the current row. Any detail with unsaved changes stops the call with
    // EQueryDataSetError before a detail is touched. While inserting, or without rows, the
    // details open empty.
    void FetchDetail(TQueryDataSet* ADetail);
    void FetchDetails();
    void FetchDetails(const QList<TQueryDataSet*>& ADetails);
    // One fetch per detail for every row of this dataset (the key IN all keys); AFilterDetails
    // then shows each detail only the rows of the current row.
    void FetchAllDetails(bool AFilterDetails);
    void FetchAllDetails(const QList<TQueryDataSet*>& ADetails, bool AFilterDetails,
                         const std::function<void(TQueryDataSet&)>& ProcAditionalConditions = {});
    bool FilterDetails() const { return FFilterDetails; }
    void setFilterDetails(bool v);
    void DoFilterDetail(TQueryDataSet* Detail);
    void DoNotFilterDetail(TQueryDataSet* Detail);
    // The local filter that shows a detail the rows of one master key (what DoFilterDetail sets).
    static QString FiltroChave(const TField& ForeignKey, const QString& Chave);
    // Visits every visible row as TDataSetHelper::ForEach does, for a Proc that only reads this
    // dataset's fields: the details stay filtered for the row the walk starts and ends on
    // instead of following each row (a refilter per row of every detail).
    void ForEachSemFiltrarDetalhes(const std::function<void()>& Proc);
    // Called after scrolling has filtered the details.
    TDataSetNotifyEvent AfterFilterDetails;
    // Closes every detail, and theirs; FilterDetails goes off.
    void CloseDetails();
    const QList<TQueryDataSet*>& Details() const { return FDetails; }

    // Datasets whose changes are saved before this one's.
    const QList<TQueryDataSet*>& Dependencies() const { return FDependencies; }
    void AddDependency(TQueryDataSet* DataSet);
    void RemoveDependency(TQueryDataSet* DataSet);

    // FieldToUpdate follows LookupResultField of the row (of a TQueryDataSet with a PKField) whose
    // key is ForeignKeyField's value, and is cleared when there is none; a key typed on post must
    // exist there ("<label> inválido.").
    void AddLookup(TField* ForeignKeyField, TField* FieldToUpdate, TField* LookupResultField,
                   const std::function<bool()>& Condition = {});
    // The key check of the lookups, run before every post.
    void ValidarLookups();
    // Removes the rows the details inserted for the current row (cancel and delete do it).
    void RemoverDetalhesInseridos();

    // Posts or cancels pending edits of the details (recursively), then of this dataset.
    void CheckBrowseMode() override;
    // While inserting, the details' rows inserted for the new row go with it.
    void Cancel() override;
    // TFieldHelper::Alterado of a field of this dataset.
    bool CampoAlterado(const TField& f);
    // Whether a field the filter takes (called with the field's index) is changed as
    // TFieldHelper::Alterado tells. While editing, the record is compared with the record as
    // fetched once for all fields: a post's rules ask it of every field, some twice.
    template <class Filtro> bool AlgumCampoAlterado(Filtro&& considerar)
    {
        if (!fieldsEditedFromOriginal(FAlterados)) {
            for (int i = 0; i < FieldCount(); ++i)
                if (considerar(i) && CampoAlterado(*Fields(i)))
                    return true;
            return false;
        }
        for (const int i : FAlterados.changed)
            if (considerar(i))
                return true;
        for (const int i : FAlterados.unknown)
            if (considerar(i) && CampoAlterado(*Fields(i)))
                return true;
        return false;
    }

    // --- record access by key -------------------------------------------------------------------
    // Reopen with the one condition Field = Value.
    void GetRecordsByField(TField* Field, const QVariant& Value);
    // True when exactly one row came; more than one is a broken contract.
    bool GetSingleRecordByField(TField* Field, const QVariant& Value);
    bool TryGetRecordByPK(const QVariant& Value);
    // ERecordNotFoundError when the key is not on the server.
    void GetRecordByPK(const QVariant& Value);
    // Among the rows held; a GUID key also takes the braced or upper-case form.
    bool LocateRecordByPk(const QString& ID);
    // A key not held is looked for once more after RecarregarAoNaoEncontrar, when set.
    void FindRecordByPK(const QString& ID);
    // Set on shared lookups, whose rows may predate a record registered elsewhere: reads the
    // rows again, true when it did.
    std::function<bool()> RecarregarAoNaoEncontrar;
    void FindRecordByField(TField* Field, const QVariant& Valor);
    // The key text of every row, in row order; the cursor ends on the last row.
    QStringList Keys();
    void ClearParams() { m_params.ClearValues(); }

    // The records of a dataset as a table on the logger's main channel; the values of secret
    // fields (by name, TLogMask::IsSecretName, or listed) are masked.
    static void LogDataSet(TClientDataSet& dataSet, const QString& title, const QStringList& camposSecretos = {});
    // Fields whose values never reach a log (card numbers, security codes), by name.
    QStringList& CamposSecretos() { return FCamposSecretos; }
    const QStringList& CamposSecretos() const { return FCamposSecretos; }

    // --- views ----------------------------------------------------------------------------------
    // The dataset owns its views; names need not be unique (the first of a name is found).
    TQueryDataSetView* CreateView(const QString& AViewName, bool SetView);
    TQueryDataSetView* CreateView(const QString& AViewName, const std::vector<TField*>& Fields, bool SetView);
    // "Padrão" with every visible field, made current.
    void CriarViewPadrao();
    // Never null: the default view is created when there is none.
    TQueryDataSetView* CurrentView();
    void setCurrentView(TQueryDataSetView* v) { FCurrentView = v; }
    int ViewCount() const { return int(FViewList.size()); }
    QStringList ViewNames() const;
    TQueryDataSetView* GetView(int Index) const;
    TQueryDataSetView* GetViewByName(const QString& AViewName) const;
    void RemoveViewByName(const QString& ViewName);
    void ClearViews();

    // --- saving, permissions, soft delete, constraint messages ---------------------------------
    // Saves this dataset with its dependencies and details in one call through the connection;
    // returns the number of refused rows (0: everything saved and merged).
    int ApplyUpdates(int MaxErrors) override;
    // Post; when it raises, Cancel and re-raise.
    void PostOrCancel();
    // Soft delete / restore of the current record through ExcluidoField.
    void MarcarRegistroComoExcluido();
    void MarcarRegistroComoAtivo();
    bool RegistroExcluido() const;

    TField* ExcluidoField() const { return FExcluidoField; }
    // A Boolean or text field; a Boolean one makes true the deleted value and false the active one.
    void setExcluidoField(TField* v);
    QVariant ValorRegistroExcluido = QStringLiteral("1");
    QVariant ValorRegistroAtivo = QStringLiteral("0");
    bool PermitirAlterarRegistroExcluido = false;
    QString PermissaoEdicaoID, PermissaoExclusaoID, PermissaoRestauracaoID;
    void ConfigurarPermissaoEdicao(TField* Field, const QString& PermissaoID);
    void RemoverPermissoesEdicaoCampos() { FCamposComPermissaoEdicao.clear(); }
    // From the service registry on first use, then kept.
    std::shared_ptr<IAutorizacao> Autorizacao();
    void setAutorizacao(std::shared_ptr<IAutorizacao> v) { FAutorizacao = std::move(v); }

    // Replaces the modified test before post (IsModified starts false).
    std::function<void(TQueryDataSet&, bool& IsModified)> OnCheckModified;
    std::function<void(TField* FieldEmpresa)> OnVerificarPermissaoDeEdicao;
    TDataSetNotifyEvent OnValidarExclusao;
    std::function<void()> OnValidarRestauracao;
    // Names the record in messages.
    std::function<QString()> OnObterIdentificacaoRegistro;
    // Replaces the server apply; returns the error count.
    std::function<int(int MaxErrors)> OnCustomApplyUpdates;
    std::function<void(int Errors)> AfterApplyAllDetails;

    // The web-API mirror of the changes: the converter is made on first read by the factory.
    using TQueryDataSetToJsonConverterClass =
        std::function<std::unique_ptr<TQueryDataSetToJsonConverter>(TQueryDataSet&)>;
    TQueryDataSetToJsonConverter& QueryDataSetToJsonConverter();
    void setQueryDataSetToJsonConverterClass(TQueryDataSetToJsonConverterClass v);
    // true: the mirror runs before the save and a failing request aborts it; false: after a
    // successful save, asynchronously.
    bool AbortApplyUpdatesWhenApiRequestFails = false;

    // Called by the apply-updates client around a save of this dataset.
    void DoBeforeMasterApplyUpdates();
    void DoAfterMasterApplyUpdates();
    // What the apply-updates client reaches this dataset through.
    IApplyDataSet* ApplyDataSet();

protected:
    void DoBeforeOpen() override;
    void DoAfterClose() override;
    void DoAfterScroll() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;
    void DoBeforeDelete() override;
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    void DoOpenCursor() override;
    void InternalOpen() override;
    QByteArray DoGetRecords(int count, int& recsOut) override;
    QByteArray DoRowRequest(const QByteArray& row, int requestType) override;
    void FillOwnerData(QVariant& ownerData) override;
    // OnCalcFields, then the custom fields from their memos.
    void DoOnCalcFields() override;

private:
    friend class TQueryDataSetApply;
    void verificarPermissoesRegistro();
    void verificarRegrasExclusao();
    void verificarPermissoesExclusao();
    void enviarEspelho(bool async);
    QString empresaAtual() const;
    bool flagIgual(const QVariant& value, const QVariant& target) const;

    void coreCondition(TField* Field, TQueryCondition Condition, const QVariant& Value, bool SkipIfEmptyValue);
    void addContaining(TField* Field, const QString& V1);
    void addInList(TField* Field, const QStringList& literals, bool SkipIfEmptyValue, TQueryCondition Condition);
    bool isCustomField(const TField& f) const;
    void applyBlobRule();
    void cutOrderBy();
    void checkOwnField(const TField* f) const;
    void appendFilter(const QString& term, TQueryOperator op);
    void withTemporaryFilter(const std::function<void()>& work);
    // A broken call contract: an assertion in debug builds, EAssertionFailed in release builds.
    static void verificar(bool ok, const char* what, const QString& message = {});
    // FPKField set; the message (naming the dataset) is built only when it is not.
    void verificarPK(const char* what) const;
    void linkDetail(TQueryDataSet* Detail);
    void checkDetailLink() const;
    void checkDetailsUnchanged(const QList<TQueryDataSet*>& details) const;
    void prepareDetail(TQueryDataSet* D);
    void filterAllDetails();
    void lookupChanged(TField& key);
    bool lookupApplies(const TLookupItem& item) const;

    QPointer<QObject> m_owner;
    struct TErrorMessage
    {
        QString erro; // lower case
        QString mensagem;
        TField* field;
    };
    std::vector<TErrorMessage> FErrorMessages;
    const TErrorMessage* findErrorMessage(const QString& Erro) const;
    TField* FEmpresaField = nullptr;
    TField* FEmpresaNomeField = nullptr;
    QString FReconcileMessage;
    std::unique_ptr<TQueryDataSetCustomFields> FCamposCustomizaveis;
    TParams m_params;

    std::vector<TField*> FCamposNaoPesquisaveis;
    std::vector<TField*> FCamposInternalCalcPesquisaveis;
    std::vector<TField*> FCamposNaoOrdenaveis;
    TField* FPKField = nullptr;
    QList<TField*> FCamposLookup;
    TQueryDataSet* FMaster = nullptr;
    QList<TQueryDataSet*> FDetails;
    TField* FForeignKeyField = nullptr;
    // The master's key and the filter built from it for FForeignKeyField, as last set: a master
    // refilters its details after every scroll and post, mostly by the key they already follow.
    QString FChaveMestre, FFiltroMestre;
    const TField* FCampoFiltroMestre = nullptr;
    TParam* FForeignKeyParam = nullptr;
    QList<TQueryDataSet*> FDependencies;
    std::vector<std::unique_ptr<TLookupItem>> FLookupItems;
    std::unique_ptr<std::map<TField*, std::function<void(TField&)>>> FOriginalOnChange;
    bool FAutoGeneratePKID = true;
    bool FFilterDetails = false;
    bool FLogAtivo = false;
    bool FFirstGroupCondition = false;
    bool FInGroupOperation = false;
    std::vector<qsizetype> m_groupStarts; // Where length before each open group's operator
    std::shared_ptr<IClientConnection> FClientConnection;
    bool FOpenedEmpty = false;
    int FLimit = -1;
    QString FFTSFieldName;
    QStringList FOrderBy;
    QStringList FRefreshProviders;
    QStringList FCamposSecretos;
    std::optional<QString> m_whereBeforeOrder;
    std::vector<std::pair<QString, std::unique_ptr<TQueryDataSetView>>> FViewList;
    TQueryDataSetView* FCurrentView = nullptr;
    TField* FFieldToFilter = nullptr;
    QStringList FFilterList; // Where as it was before the open added ORDER BY

    // Saving.
    std::vector<std::pair<TField*, QString>> FCamposComPermissaoEdicao;
    // The fields each post checks by their type, worked out once per field list.
    struct TCamposPost
    {
        int Versao = -1;
        std::vector<TField*> Textos, Datas;
    };
    TCamposPost FCamposPost;
    // The edit's fields changed from the record as fetched (fieldsEditedFromOriginal), by index.
    TEditedFields FAlterados;
    TField* FExcluidoField = nullptr;
    std::shared_ptr<IAutorizacao> FAutorizacao;
    TQueryDataSetToJsonConverterClass FQueryDataSetToJsonConverterClass;
    std::unique_ptr<TQueryDataSetToJsonConverter> FQueryDataSetToJsonConverter;
    std::unique_ptr<TQueryDataSetApply> m_apply;
};
