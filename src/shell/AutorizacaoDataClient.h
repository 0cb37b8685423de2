#pragma once

#include "data/AutorizacaoIntf.h"
#include "data/CustomDataModule.h"
#include "data/NotificationService.h"
#include "data/RefreshDataModule.h"
#include "shell/PermissoesNaoRequeridasIntf.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class IClientConnection;
class TQueryDataSet;
class TField;
class TRefresher;

// The logged-in user as the server's token tells it.
struct TSessaoAutorizacao
{
    QString UsuarioID;
    bool AcessoTotal = false;
};

// The permissions service: loads every rights row of the schema (provider "dspDireitos": which
// user holds which permission, or full access, in which company; an empty company means every
// company) and answers whether a user may perform an action in a company. The server enforces the
// same rights on its providers; this decides what the screens offer. The rows are read again
// when the user groups are saved here and when the server announces a change of the groups, their
// members or their rights. Main thread only.
class TDmAutorizacao : public TCustomDM, public IAutorizacao, public IPermissoesNaoRequeridas
{
    Q_OBJECT

public:
    // The providers whose changes change the rights: their notices refresh the rows.
    static QStringList ProvidersDosDireitos();

    using TFonteSessao = std::function<TSessaoAutorizacao()>;
    using TFonteEmpresas = std::function<QStringList()>;

    // Loads the rights at once: create it only after login. Without a source, the session is
    // that of the connection in the service registry; without a connection, the rights come
    // through that one too.
    explicit TDmAutorizacao(QObject* AOwner = nullptr, TFonteSessao FonteSessao = {},
                            std::shared_ptr<IClientConnection> Conexao = {},
                            TRefresher* Refresher = nullptr);
    ~TDmAutorizacao() override;

    TQueryDataSet& cdsDireitos() const { return *FCdsDireitos; }

    // Opens the rights and takes the user id and the full-access flag from the session; the user
    // id becomes the parameter manager's current user.
    void CarregarPermissoes();
    // Reads the rights again when the dataset allows it (server notices, saved user groups).
    void Recarregar();

    // --- IAutorizacao: the current user; an empty company is the parameter manager's current one
    bool HasPermission(const QString& PermissionID, const QString& EmpresaID) override;
    // Raises EValidationError with the permission's registered message, or
    // "Você não tem permissão para executar esta tarefa.".
    void CheckPermission(const QString& PermissionID, const QString& EmpresaID) override;

    // Any user; an empty company asks for a right valid in every company.
    bool HasPermission(const QString& PermissionID, const QString& UsuarioID, const QString& EmpresaID);
    bool PermissaoEmQualquerEmpresa(const QString& PermissaoID);
    bool PermissaoEmTodasEmpresas(const QString& PermissaoID);
    // The companies in which the current user holds the permission, each once, in the order of
    // the rows; a row valid in every company brings all companies (FonteEmpresas).
    QStringList EmpresasDisponiveis(const QString& PermissaoID);

    // Runs AMethod with full access; nested calls stay inside the outer scope.
    void ExecuteWithFullAccess(const std::function<void()>& AMethod);
    // Inside a full-access scope, runs Proc with the user's own access; elsewhere just runs it.
    void ExecutarComPermissoesOriginais(const std::function<void()>& Proc);

    // A line "normalised id=message"; the first line of an id is the one shown.
    void AddPermissionMessage(const QString& MessagePair);
    // A module that needs no permission: its id is granted to everyone.
    void AdicionarPermissaoNaoRequerida(const QString& PermissionID) override;

    bool FullAccess() const { return FFullAccess; }
    void SetFullAccess(bool v) { FFullAccess = v; }
    QString UsuarioID() const;

    // Every company of the schema, for rights valid in all of them; installed by the registers
    // module. Unset: the companies named by the rights rows.
    void SetFonteEmpresas(TFonteEmpresas fonte) { FFonteEmpresas = std::move(fonte); }

private:
    struct TLinha
    {
        QString Empresa; // empty: every company
        QString Usuario;
        QString Direito;
        bool AcessoTotal = false;
    };

    static QString chave(const QString& a, const QString& b, const QString& c = QString());
    void indexar();
    bool temDireito(const QString& empresa, const QString& usuario, const QString& direito) const;
    bool temAcessoTotal(const QString& empresa, const QString& usuario) const;
    QStringList todasEmpresas() const;

    // What the refresher sees of this module.
    class TRefreshDireitos : public IRefreshDataModule
    {
    public:
        explicit TRefreshDireitos(TDmAutorizacao& dm) : m_dm(dm) {}
        QString ClassName() const override { return QStringLiteral("TDmAutorizacao"); }
        QList<TQueryDataSet*> DataSets() const override { return m_dm.QueryDataSets(); }

    private:
        TDmAutorizacao& m_dm;
    };

    TQueryDataSet* FCdsDireitos = nullptr;
    TField* FEmpresaID = nullptr;
    TField* FDireitoID = nullptr;
    TField* FUsuarioID = nullptr;
    TField* FAcessoTotal = nullptr;
    TFonteSessao FFonteSessao;
    TFonteEmpresas FFonteEmpresas;
    TNotificationService::TSubscription FGruposAlterados;
    TRefreshDireitos FRefreshDireitos{*this};
    TRefresher* FRefresher = nullptr;

    QStringList FPermissionMessages;
    QStringList FDoNotRequirePermission;
    bool FFullAccess = false;
    bool FOldFullAccess = false;
    bool FExecutandoComAcessoTotal = false;

    // The rows, and look-ups by (company, user, permission) and (company, user) of full access.
    std::vector<TLinha> FLinhas;
    QSet<QString> FDireitos;
    QSet<QString> FAcessosTotais;
    QSet<QString> FUsuarioDireito; // (user, permission) in any company
    QSet<QString> FUsuarioAcessoTotal; // users with full access in some company
};

// The process's permissions service: created on first call (after login: it loads the rights)
// and registered in the service registry as IAutorizacao and IPermissoesNaoRequeridas.
TDmAutorizacao& DmAutorizacao();
// Frees it (and its registration); the next DmAutorizacao() loads again. For shut-down and tests.
void LiberarDmAutorizacao();
