#pragma once

#include "sales/VendaCamposReceitaDesconto.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;

// A check list of the sale value fields over which a commission, a goal or an invoice value is
// computed, read and written as field ids joined by ";". "Receitas" and its parts exclude each
// other: ticking one side disables the other. A field with an explanation shows it as a tip.
class TCamposComissaoFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TCamposComissaoFrame(QWidget* parent = nullptr, int Colunas = 3);

    const QStringList& CamposVisiveis() const { return FCamposVisiveis; }
    // Offers only these ids (in catalogue order), all unticked.
    void SetCamposVisiveis(const QStringList& Value);
    const QStringList& CamposNaoAcessiveis() const { return FCamposNaoAcessiveis; }
    // These ids show disabled and unticked; every other one enabled, keeping its tick.
    void SetCamposNaoAcessiveis(const QStringList& Value);
    // The ticked ids in list order joined by ";"; empty when none.
    QString Selecionados() const;
    QStringList SelecionadosLista() const;
    // Ticks the ids of the text (those offered; unknown ones ignored); ticks already set stay.
    void SetSelecionados(const QString& Value);
    void Clear();

    // Ticks or unticks the field as a click would (disabled fields stay as they are).
    void Marcar(const QString& ID, bool Marcado);
    bool Marcado(const QString& ID) const;
    bool Acessivel(const QString& ID) const;

    QListWidget* ListBox() const { return FListBox; }
    // After every tick or untick by the user or through Marcar.
    std::function<void()> OnChange;

private:
    void preencherLista();
    void atualizarCamposNaoAcessiveis();
    void itemAlterado(QListWidgetItem* Item);
    QListWidgetItem* item(const QString& ID) const;
    void ajustarColunas();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    TListaCampos FCamposReceitaDesconto;
    QStringList FCamposVisiveis;
    QStringList FCamposNaoAcessiveis;
    QListWidget* FListBox = nullptr;
    int FColunas = 3;
    bool FAtualizando = false;
};
