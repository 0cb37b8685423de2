#pragma once

#include "forms/ui/Frame.h"

#include <memory>

class QAction;
class QLabel;
class TDmConvidarUsuariosClient;
class TDmGrupoUsuario;
class TEditItemCheckComboEmpresa;
class TEditItemLookupComboBox;
class TGrid;
class TGridColumn;
class TGridTableView;

// The grid of the persons to invite: name, e-mail, access level and, with more than one company,
// the companies of that level; a header and a footer text above and below it. Salvar checks the
// rows, asks, creates the users and mails the invitations.
class TFrameConvidarUsuarios : public TFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConvidarUsuarios(QWidget* parent = nullptr);
    ~TFrameConvidarUsuarios() override;

    // False when the user declined or a check failed (raised); true otherwise, also with no row.
    bool Salvar();
    void DefinirCabecalho(const QString& Texto);
    void DefinirRodape(const QString& Texto);

    TDmConvidarUsuariosClient& DataModule() const { return *FDm; }
    // The access levels the grid offers.
    TDmGrupoUsuario& Grupos() const { return *FGrupos; }
    TGrid* Grid() const { return FGrid; }
    TGridTableView* View() const { return FView; }
    TGridColumn* Coluna(const QString& Campo) const;
    QLabel* LabelCabecalho() const { return FLabelCabecalho; }
    QLabel* LabelRodape() const { return FLabelRodape; }
    QAction* ActionAdicionar() const { return FActionAdicionar; }
    QAction* ActionExcluir() const { return FActionExcluir; }

    // The access levels offered, read again.
    void AtualizarGrupos();
    // The grid's focus on a row (0-based) and a field's column.
    void FocarCelula(int Linha, const QString& Campo);

private:
    void convidar();

    std::unique_ptr<TDmConvidarUsuariosClient> FDm;
    std::unique_ptr<TDmGrupoUsuario> FGrupos;
    QLabel* FLabelCabecalho = nullptr;
    QLabel* FLabelRodape = nullptr;
    QAction* FActionAdicionar = nullptr;
    QAction* FActionExcluir = nullptr;
    TGrid* FGrid = nullptr;
    TGridTableView* FView = nullptr;
    TGridColumn *FColunaNome = nullptr, *FColunaEmail = nullptr, *FColunaGrupo = nullptr, *FColunaEmpresas = nullptr;
    TEditItemLookupComboBox* FEditGrupo = nullptr;
    TEditItemCheckComboEmpresa* FEditEmpresas = nullptr;
};
