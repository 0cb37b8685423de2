#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QCheckBox;
class QLineEdit;
class QToolButton;
class TDmCategoriaFinanceiro;
class TDmGrupoCategoriaFinanceiro;
class TLookupComboBox;

// The finance-category editor: description, "Repasse" and the group, which must be of the
// category's kind ("R" or "D"). A new category takes the kind and, when it exists with the same
// kind, the group it was asked with. Groups of that kind can be added from the editor.
class TFormCategoriaFinanceiroMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    TFormCategoriaFinanceiroMan(QWidget* parent, const QString& GrupoID, const QString& TipoCategoria);
    Q_INVOKABLE explicit TFormCategoriaFinanceiroMan(QWidget* parent = nullptr);

    // The editor on the categories of ADataModule, inserting or editing; true when it ended with
    // OK. The kind is "R" or "D".
    static bool Novo(TCustomDM* ADataModule, const QString& TipoCategoria, const QString& GrupoID);
    static bool Editar(TCustomDM* ADataModule, const QString& TipoCategoria, const QString& GrupoID);

    void SetDataModule(TCustomDM* ADataModule) override;

    QString TipoCategoria() const { return FTipoCategoria; }
    QLineEdit* EditDescricao() const { return FEditDescricao; }
    QCheckBox* CheckRepasse() const { return FCheckRepasse; }
    TLookupComboBox* ComboGrupo() const { return FComboGrupo; }
    QToolButton* ButtonNovoGrupo() const { return FButtonNovoGrupo; }
    TDmGrupoCategoriaFinanceiro* Grupos() const { return FGrupos; }
    // A new group of the category's kind through the groups register; it is then chosen.
    bool NovoGrupo();

private:
    void criarEditores();
    void filtrarGrupos();

    QString FTipoCategoria = QStringLiteral("D");
    QString FGrupoID;
    TDmCategoriaFinanceiro* FCategoria = nullptr;
    TDmGrupoCategoriaFinanceiro* FGrupos = nullptr;
    QLineEdit* FEditDescricao = nullptr;
    QCheckBox* FCheckRepasse = nullptr;
    TLookupComboBox* FComboGrupo = nullptr;
    QToolButton* FButtonNovoGrupo = nullptr;
};
