#pragma once

#include "forms/ui/BaseConsultaGrid.h"

#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TDisplayEmptyLookupComboBox;
class TDmLogGlobalClient;
class TDmUsuarioLookupDataClient;
class TModule;
class TPeriodoFrame;
class TQueryDataSet;

// "Consulta Global de Log": the change-log entries of every register that has a module, with
// the record behind an entry opened in its own editor.
class TFormConsultaGlobalLog : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    // The change log of transfers between accounts, which open in their own dialog.
    static constexpr const char* TabelaTransferencia = "CONTA_MOVIMENTO";

    Q_INVOKABLE explicit TFormConsultaGlobalLog(QWidget* parent = nullptr);
    ~TFormConsultaGlobalLog() override;

    TDmLogGlobalClient* Logs() const { return FDm; }
    TComboEmpresaHelper* Empresas() const { return FEmpresas; }

    TPeriodoFrame* Periodo = nullptr;
    QComboBox* ComboAcao = nullptr;
    TDisplayEmptyLookupComboBox* ComboPessoa = nullptr;
    QComboBox* ComboOrigem = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;

    // The sources: the table of each registered entity module, in lower case, and its module.
    const std::vector<std::pair<QString, TModule*>>& TabelasPorModulo() const { return FTabelasPorModulo; }
    TModule* ModuloDaTabela(const QString& Tabela) const;
    // Every source key, joined by ";".
    QString TodasOrigens() const;

    bool PossuiFiltro() override;
    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void LimparFiltros() override;
    void AbrirRegistro(QObject* Sender) override;
    void AplicarVisao(int Indice) override;
    // Opens the entry's record in the editor of its source; a record deleted meanwhile is
    // reported and the list is left as it was.
    void AbrirEntrada(const QString& Origem, const QString& LogID);

protected:
    void DoAfterShow() override;
    // Reads the users the person filter offers.
    virtual void CarregarUsuarios(TQueryDataSet& Usuarios);

private:
    void carregarTabelas();
    void preencherOrigens();
    void configurarPreview();

    TDmLogGlobalClient* FDm = nullptr;
    TDmUsuarioLookupDataClient* FUsuarios = nullptr;
    TComboEmpresaHelper* FEmpresas = nullptr;
    std::vector<std::pair<QString, TModule*>> FTabelasPorModulo;
};
