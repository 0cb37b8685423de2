#pragma once

#include "forms/ui/BaseConsultaGrid.h"

#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class TDmProcessarRetorno;
class TLookupComboBox;

// "Processar Retorno": the return files of a billing account read, applied to the receivables
// and shown row by row; rows without an entry, rejections and rows in error stand out.
class TFormProcessarRetorno : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDProcessarRetorno = "{CAB6B563-FFFF-4FBE-9BA0-2CF6C5EF71DC}";

    Q_INVOKABLE explicit TFormProcessarRetorno(QWidget* parent = nullptr);
    ~TFormProcessarRetorno() override;

    TDmProcessarRetorno& Dm() const { return *FDm; }

    TLookupComboBox* ComboConta = nullptr;
    QAction* ActionProcessarArquivo = nullptr;
    QAction* ActionAbrirLancamento = nullptr;

    void ProcessarArquivo();
    void AbrirLancamento();
    // The bank-fee column follows the chosen account.
    void AtualizarColunaTaxaBanco();

    // The files chosen (a file dialog unless set); empty when cancelled.
    static inline std::function<QStringList(QWidget*)> OnEscolherArquivos;

    void ActionListUpdate() override;
    void AbrirConsulta() override {}
    void AbrirRegistro(QObject* Sender) override;

protected:
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    void FormShow() override;

private:
    std::unique_ptr<TDmProcessarRetorno> FDm;
};
