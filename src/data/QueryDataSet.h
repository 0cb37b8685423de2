#pragma once

#include "data/QueryDataSetView.h"
#include "data/WhereDataSet.h"
#include "platform/Exception.h"
#include "platform/Params.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IApplyDataSet;
class IAutorizacao;
class IClientConnection;
class QObject;
class TQueryDataSetApply;
class TQueryDataSetToJsonConverter;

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
ZINVO_DECLARE_EXCEPTION(ERecordNotFoundError, EQueryDataSetError)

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
    void ReOpen();
    bool CanRefresh() const;
    void CloneCursor(TClientDataSet& source, bool reset, bool keepSettings = false) override;

    TField* PKField() const { return FPKField; }
    void setPKField(TField* v);
    TQueryDataSet* Master() const { return FMaster; }
    void setMaster(TQueryDataSet* v) { FMaster = v; }
    bool FilterDetails() const { return FFilterDetails; }
    void setFilterDetails(bool v) { FFilterDetails = v; }
    // Blob values travel in the delta (up to 20 MiB each) when set here or on the master.
    bool LogAtivo() const { return FLogAtivo; }
    void setLogAtivo(bool v) { FLogAtivo = v; }
    TDataSetNotifyEvent OnMasterBeforePost;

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

    TField* FieldToFilter() const { return FFieldToFilter; }
    const QStringList& FilterList() const { return FFilterList; }
    void FilterByList(TField* FieldToFilter, const QStringList& Values);
    void FilterByFieldValues(TField* FieldToFilter, TField* FieldToGetValues);
    void FilterByKeyList(const QStringList& KeyList);
    void setFiltered(bool v) override;

    // Run with a temporary filter; Filter, Filtered and the current record come back afterwards.
    void ForEachComFiltro(const std::function<void()>& Proc, TField* Field, TFilterCondition Condition,
                          const QVariant& Value);
    Currency SumComFiltro(TField* SumField, TField* ConditionField, TFilterCondition Condition, const QVariant& Value);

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

    // --- details and dependencies (the tree a save walks) -------------------------------------
    // Minimal links; the full master/detail support (fetching, filtering, lookups) builds on them.
    int DetailsCount() const { return int(FDetails.size()); }
    TQueryDataSet* GetDetail(int Index) const;
    // Detail joins this dataset as its master, linked by FKField (its foreign key to our PKField).
    void AddDetail(TQueryDataSet* Detail, TField* FKField);
    const QList<TQueryDataSet*>& Dependencies() const { return FDependencies; }
    void AddDependency(TQueryDataSet* DataSet) { Q_ASSERT(DataSet); FDependencies.append(DataSet); }
    TField* ForeignKeyField() const { return FForeignKeyField; }
    void setForeignKeyField(TField* v) { FForeignKeyField = v; }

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

    TField* EmpresaField() const { return FEmpresaField; }
    void setEmpresaField(TField* v) { FEmpresaField = v; }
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

    // Constraint name (any letter case) -> the user's message, and the field it concerns.
    void AddErrorMessage(const QString& Erro, const QString& Mensagem, TField* AField = nullptr);
    QString GetErrorMessage(const QString& Erro) const;
    TField* GetErrorField(const QString& Erro) const;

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
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    void DoOpenCursor() override;
    void InternalOpen() override;
    QByteArray DoGetRecords(int count, int& recsOut) override;
    QByteArray DoRowRequest(const QByteArray& row, int requestType) override;
    void FillOwnerData(QVariant& ownerData) override;
    void DoBeforePost() override;
    void DoBeforeDelete() override;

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
    void logDataSet(const QString& title);
    void appendFilter(const QString& term, TQueryOperator op);
    void withTemporaryFilter(const std::function<void()>& work);

    QPointer<QObject> m_owner;
    TParams m_params;

    std::vector<TField*> FCamposNaoPesquisaveis;
    std::vector<TField*> FCamposInternalCalcPesquisaveis;
    std::vector<TField*> FCamposNaoOrdenaveis;
    TField* FPKField = nullptr;
    TQueryDataSet* FMaster = nullptr;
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
    std::optional<QString> m_whereBeforeOrder;
    std::vector<std::pair<QString, std::unique_ptr<TQueryDataSetView>>> FViewList;
    TQueryDataSetView* FCurrentView = nullptr;
    TField* FFieldToFilter = nullptr;
    QStringList FFilterList; // Where as it was before the open added ORDER BY

    // Tree links.
    QList<TQueryDataSet*> FDetails;
    QList<TQueryDataSet*> FDependencies;
    TField* FForeignKeyField = nullptr;

    // Saving.
    struct TErrorMessage
    {
        QString erro; // lower case
        QString mensagem;
        TField* campo;
    };
    std::vector<TErrorMessage> FErrorMessages;
    std::vector<std::pair<TField*, QString>> FCamposComPermissaoEdicao;
    TField* FEmpresaField = nullptr;
    TField* FExcluidoField = nullptr;
    std::shared_ptr<IAutorizacao> FAutorizacao;
    TQueryDataSetToJsonConverterClass FQueryDataSetToJsonConverterClass;
    std::unique_ptr<TQueryDataSetToJsonConverter> FQueryDataSetToJsonConverter;
    std::unique_ptr<TQueryDataSetApply> m_apply;
};
