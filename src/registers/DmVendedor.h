#pragma once

#include "data/CustomDataModule.h"

class TField;

enum class TSituacaoVendedor { svInativo, svAtivo };

// The salespeople (provider "dspVendedor"): a role of a person, whose id it shares. The detail
// of the person data client and the shared salespeople lookup of the program; the operations
// that make a deactivated or removed salesperson visible change the lookup in memory only.
class TDmVendedor : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDVendedor = "{F111B295-8CFF-4BB5-9C1D-C098E792F6C6}";

    Q_INVOKABLE explicit TDmVendedor(QObject* owner = nullptr);

    void OpenLookups() override;
    // Client filter ATIVO = (svAtivo), replacing any other.
    void FiltrarSituacao(TSituacaoVendedor Situacao);
    // A new salesperson of that id, posted (the dataset must be open).
    void Novo(const QString& VendedorID);
    // A new salesperson of the master person (the dataset must be its detail); returns its id.
    QString Novo();
    void Ativar();
    // Deletes a row inserted since the last save; otherwise marks it inactive.
    void Desativar();
    // The inactive salesperson becomes visible to the active filter (in memory only).
    void AdicionarVendedorInativo(const QString& VendedorID);
    // A salesperson that no longer exists, added to the lookup (in memory only); false when the
    // lookup has it already.
    bool AdicionarVendedorExcluido(const QString& VendedorID, const QString& Nome);
    // " (inativo)" after the names of inactive salespeople, once.
    void AdicionarDescricaoSituacao();

    static QString SufixoInativo() { return QStringLiteral(" (inativo)"); }

    TQueryDataSet* cds = nullptr;
    TField *VENDEDOR_ID, *NOME, *ATIVO, *CADASTRADO_EM, *CADASTRADO_POR, *CADASTRADO_POR_NOME;

private:
    void comAcessoTotal(const std::function<void()>& proc);
};
