#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "sales/VendaEditorServicosIntf.h"

#include <QMap>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QVBoxLayout;
class TDmBaseVendaClient;

// The documents a sale prints: the sale editor's own list, so that its print actions pass them on.
using TTipoImpressao = TTipoImpressaoVenda;

// One concrete document to print; Index is its place in the print order.
struct TImpressao
{
    TTipoImpressao Tipo = TTipoImpressao::tiTodas;
    QString PagamentoID;
    QString PaganteID;
    int Index = 0;

    static TImpressao Create(TTipoImpressao ATipo, const QString& APagamentoID = QString(),
                             const QString& APaganteID = QString());
    static int OrdemImpressao(TTipoImpressao Tipo);
};

// "Impressão Múltipla": the documents the sale can give for the kind asked, to tick.
class TFormVendaImpresssoMultipla : public TFormBaseDialog
{
    Q_OBJECT

public:
    TFormVendaImpresssoMultipla(TDmBaseVendaClient& Venda, TTipoImpressao TipoImpressao, QWidget* parent = nullptr);
    ~TFormVendaImpresssoMultipla() override;

    // The documents to print, in print order; one candidate prints without asking; Cancel or
    // nothing ticked gives none.
    static std::vector<TImpressao> CarregarImpressoes(TDmBaseVendaClient& Venda, TTipoImpressao TipoImpressao);
    // Tests answer the dialog here instead of the modal loop (the result of exec()).
    static inline std::function<int(TFormVendaImpresssoMultipla&)> OnExecutar;

    // The check boxes, in the order offered.
    QList<QCheckBox*> Itens() const;
    std::vector<TImpressao> Selecionadas() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AdicionarImpressao(TTipoImpressao Tipo, const QString& Texto, const QString& PaganteID = QString(),
                            const QString& PagamentoID = QString());

    TDmBaseVendaClient& FVenda;
    TTipoImpressao FTiposImpressao;
    QMap<QString, TImpressao> FImpressoes;
    QWidget* FDetalhes = nullptr;
    QVBoxLayout* FGrupo = nullptr;
};
