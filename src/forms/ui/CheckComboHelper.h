#pragma once

#include "forms/OpcoesConfigurador.h"

#include <QObject>
#include <QStringList>

class TCheckComboBox;

// Gives a check combo the "all" item on top and the selection rules: checking the first item
// stands for every code, checking any other unchecks it. Descendants say which codes exist
// and how each is captioned. Create through Criar so that the virtual loading runs.
class TCheckComboHelper : public QObject
{
    Q_OBJECT

public:
    explicit TCheckComboHelper(TCheckComboBox* combo);

    template<class H, class... A>
    static H* Criar(TCheckComboBox* combo, A&&... args)
    {
        auto* helper = new H(combo, std::forward<A>(args)...);
        helper->Inicializar();
        return helper;
    }

    bool TodosSelecionado() const;
    QStringList Selecionadas(TValidarSelecionadas validar = TValidarSelecionadas::vsValidar) const;
    void Selecionar(const QString& id);
    void SelecionarOpcaoTodas();
    virtual void PreencherFiltroPadrao();
    void Limpar();
    void Recarregar();
    void Validar() const;

    TCheckComboBox* Combo() const { return FCombo; }

protected:
    virtual void CarregarDados() {}
    virtual QString TextoItemTodos() const;
    virtual void CarregarCodigos() = 0;
    virtual QString TextoValidacao() const;
    virtual QString DescricaoCodigo(const QString& codigo) const = 0;

    // Hooks the clicks, loads the data and builds the items.
    void Inicializar();

    QStringList FCodigos;
    TCheckComboBox* FCombo;

private:
    void construirItens();
    void itemClicado(int index);

    bool FAtualizando = false;
};
