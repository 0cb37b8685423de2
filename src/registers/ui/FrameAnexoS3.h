#pragma once

#include "forms/ui/Frame.h"
#include "registers/AnexoInfo.h"
#include "registers/DestinatarioEmail.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QImage;
class QMenu;
class QToolBar;
class QToolButton;
class TAnalytics;
class TAnexoS3Client;
class TDataSource;
class TDmAnexo;
class TEditItemImageComboBox;
class TFileAssociationDetails;
class TFiltroRegistrosGrid;
class TFormProgressoDX;
class TGrid;
class TGridColumn;
class TGridTableView;

// The attachments panel of the editors (persons, sales, tasks, finance entries): the rows of a
// TDmAnexo with their type, attached by button, drop or paste and uploaded at once; opened,
// saved, renamed, deleted (softly, restored, or for good) and e-mailed from here. The rows are
// saved with the owner's record; the frame never deletes anything from the storage.
class TFrameAnexoS3 : public TFrame
{
    Q_OBJECT

public:
    static constexpr int MaximoArquivosPorVez = 10;

    Q_INVOKABLE explicit TFrameAnexoS3(QWidget* parent = nullptr);
    ~TFrameAnexoS3() override;

    TDmAnexo* Anexos() const { return FAnexos; }
    void SetAnexos(TDmAnexo* Value);

    // Permission ids set by the hosting editor; empty: not checked.
    QString PermissaoDeEdicaoID;
    QString PermissaoAdicaoAnexoID;
    QString PermissaoExclusaoAnexoID;
    QString PermissaoRestaurarAnexoID;
    QString PermissaoExclusaoDefinitivaAnexoID;
    // Recipients proposed when attachments are e-mailed.
    std::function<QList<TDestinatarioEmail>()> OnDestinatarioEmail;
    // Where the usage events go; null: the program's tracker.
    TAnalytics* Analytics = nullptr;

    void ConfiguraVisibilidadeBarManager(bool Visivel);

    // --- controls -----------------------------------------------------------------------------
    QToolBar* BarManager = nullptr;
    TGrid* Grid = nullptr;
    TGridTableView* GridView = nullptr;
    TGridColumn* GridViewDESCRICAO = nullptr;
    TGridColumn* GridViewEXTENSAO = nullptr;
    TGridColumn* GridViewEXCLUIDO = nullptr;
    TEditItemImageComboBox* ImageComboTipo = nullptr;
    QCheckBox* CheckMostrarExcluidos = nullptr;
    QMenu* PopupMenu = nullptr;
    // The tool bar's delete button: "Excluir", or "Excluir Definitivamente" on deleted rows.
    QToolButton* ButtonExcluir = nullptr;
    QAction* ActionAnexar = nullptr;
    QAction* ActionColar = nullptr;
    QAction* ActionExcluir = nullptr;
    QAction* ActionRestaurar = nullptr;
    QAction* ActionEnviarEmail = nullptr;
    QAction* ActionAbrir = nullptr;
    QAction* ActionSalvarComo = nullptr;
    QAction* ActionRenomear = nullptr;
    QAction* ActionExcluirDefinitivamente = nullptr;

    TFileAssociationDetails& FileAssociation() const { return *FFileAssociation; }
    // Origin of the attach in progress: "Botão Anexar", "Arrastar e Soltar" or "Copiar e Colar".
    QString Origem() const { return FOrigem; }

    // --- operations (the actions, the form's drop and paste) --------------------------------------
    void Anexar();
    // True when the clipboard held a picture or files (attached); text is left to the control.
    bool Colar();
    void ArquivosSoltos(const QStringList& Arquivos);
    // Folders and files without extension are left out; at most MaximoArquivosPorVez.
    void AnexarArquivos(const QStringList& Caminhos);
    // Nothing for a path that is no file.
    void AnexarArquivo(const TAnexoInfo& Info);
    void Abrir();
    void SalvarComo();
    void Renomear();
    void Excluir();
    void Restaurar();
    void ExcluirDefinitivamente();
    void EnviarPorEmail();
    void AtualizarActions();
    // The type column's items from the rows' extensions.
    void AtualizarTipos();

    static QString OrigemBotao() { return QStringLiteral("Botão Anexar"); }
    static QString OrigemArrastar() { return QStringLiteral("Arrastar e Soltar"); }
    static QString OrigemColar() { return QStringLiteral("Copiar e Colar"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void registrarNoForm();
    void checarPermissao(const QString& PermissaoID);
    void anexarPermitido(const std::function<void()>& Acao);
    void anexarVarios(const QStringList& Arquivos);
    void anexarColagem(const QImage& Imagem);
    void trazerParaFrente();
    void registrarEvento(const QString& Evento, int Quantidade = 1, const QString& Detalhe = QString());
    void marcarSelecionados(bool Excluido, const QString& Evento);
    void aplicarFiltroExcluidos();
    int selecionados() const;
    QString caption() const;
    TAnalytics& analytics() const;

    TDmAnexo* FAnexos = nullptr;
    TDataSource* FDataSource = nullptr;
    QAction* FAcaoBotaoExcluir = nullptr;
    std::unique_ptr<TFileAssociationDetails> FFileAssociation;
    std::unique_ptr<TAnexoS3Client> FAnexoS3Client;
    TFiltroRegistrosGrid* FFiltroExcluidos = nullptr;
    QPointer<QWidget> FFormRegistrado;
    QString FOrigem;
    TFormProgressoDX* FFormProgresso = nullptr;
    bool FCancelado = false;
    int FQuantidadeArquivos = 0;
    int FIndiceArquivoAtual = 0;
    int FEstadoAnterior = -1;
};
