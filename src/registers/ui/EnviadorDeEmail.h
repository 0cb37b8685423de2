#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QTimer;
class QWidget;
class TDataSet;
class TGridTableView;
class TVisualModule;

// Gives a list screen an action that e-mails the rows of its dataset: the compose form opens on
// the rows shown (all of them), with the usage event's description and origin and the module
// whose export permission governs copying the addresses.
class TEnviadorDeEmail : public QObject
{
    Q_OBJECT

public:
    static inline const QString PermissaoEnviarEmail = QStringLiteral("{ED2D6720-CD62-4F2B-BA5E-7F46FE635603}");

    // Origem defaults to the owner's caption when the owner is a window.
    explicit TEnviadorDeEmail(QObject* owner = nullptr);
    ~TEnviadorDeEmail() override;

    TDataSet* DataSet = nullptr;
    QString CampoEmail;
    QString CampoNome;
    QString CampoPessoaID;
    // Optional: the form opens on every row the grid shows.
    TGridTableView* GridView = nullptr;
    QString Descricao = QStringLiteral("Avulso");
    QString Origem;
    TVisualModule* Module = nullptr;

    QAction* Action() const { return FAction; }
    // The action must not be taken by another component; from now on it is enabled only while
    // the dataset is set and not empty, and it runs Enviar.
    void SetAction(QAction* Value);
    void AtualizarAction();

    // Checks the permission "Enviar E-mail" and opens the compose form on the dataset's rows.
    void Enviar();

    // Where the form opens, not modal: the main window's tabs once it has them; by default a
    // window of its own that frees itself when closed.
    using TExibirForm = std::function<void(QWidget* Form)>;
    static void SetExibirForm(TExibirForm Exibir);

private:
    void abrir();

    QPointer<QAction> FAction;
    QTimer* FAtualizar = nullptr;
};
