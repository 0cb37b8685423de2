#pragma once

#include "imports/ui/FormBaseCVCExtratoCon.h"

#include <functional>
#include <memory>

class QComboBox;
class TCVCExtratoMasterViewModel;
class TDmNotaFiscal;

// "Master - Extrato": the master franchisee's pass-through lines (movement type 19) of the current
// company by movement or boarding date and by whether their service invoice was generated.
// "Gerar Notas Fiscais" checks the values of the last search, then runs the generation over the
// rows the grid shows.
class TFormCVCExtratoMasterCon : public TFormBaseCVCExtratoCon
{
    Q_OBJECT

public:
    enum class TDataPesquisada { dpMovimentacao, dpEmbarque };
    static constexpr int TipoMovimentoMaster = 19;
    static inline const QString MensagemSomenteNaoGerada =
        QStringLiteral("É necessário pesquisar somente recibos com a Nota Fiscal não gerada.");
    static inline const QString MensagemDataPesquisada =
        QStringLiteral("A pesquisa foi feita por data de %1 mas a geração das notas fiscais utilizará a data de %2 "
                       "como data de emissão. Por favor efetue a pesquisa pela data de %3");

    Q_INVOKABLE explicit TFormCVCExtratoMasterCon(QWidget* parent = nullptr);
    ~TFormCVCExtratoMasterCon() override;

    void SetDataSet(TQueryDataSet* Value) override;
    void AdicionarCondicoes() override;
    void ActionListUpdate() override;
    void ActionGerarNFExecute();
    // The refusal for the date of the last search against the invoices' issue-date setting; empty
    // when the two agree.
    static QString ValidarDataPesquisada(TDataPesquisada Pesquisada, bool DataEmbarque);
    // The invoice module's list, filled with the invoices just made.
    void MostrarNFsEmitidas(TDmNotaFiscal& NF);
    TCVCExtratoMasterViewModel* ViewModel() const { return FViewModel.get(); }

    QComboBox* ComboDataDe = nullptr;
    QComboBox* ComboSituacaoNF = nullptr;
    QAction* ActionGerarNF = nullptr;
    // The generation over the statement dataset, filtered to the rows the grid shows: the view
    // model's unless replaced.
    std::function<void(TFormCVCExtratoMasterCon&)> FGerarNFs;

protected:
    TField* CampoData() const override;

private:
    void lerFiltrosNF();

    bool FSomenteNFNaoGerada = false;
    TDataPesquisada FDataPesquisada = TDataPesquisada::dpMovimentacao;
    std::unique_ptr<TCVCExtratoMasterViewModel> FViewModel;
};
