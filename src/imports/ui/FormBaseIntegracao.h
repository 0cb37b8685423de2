#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "imports/TelaIntegracaoIntf.h"

#include <QString>

#include <functional>

class QLabel;
class QWidget;
class TDmBaseIntegracao;
class TProdutoVendaHelper;

// Base of every screen of an import: the supplier's notice and texts, the banner of a
// discontinued integration, and the three dialogs the import asks through while it fills the sale
// (payer, passengers, product line), installed in the data module. OK asks before importing a
// booking again.
class TFormBaseIntegracao : public TFormBaseDialog, public ITelaIntegracao
{
    Q_OBJECT

public:
    static inline const QString TextoConferencia = QStringLiteral(
        "É importante que você confira as informações importadas e caso haja alguma inconsistência, entre em "
        "contato com seu fornecedor.");

    explicit TFormBaseIntegracao(QWidget* parent = nullptr);
    ~TFormBaseIntegracao() override;

    void SetDataModule(TDmBaseIntegracao* Value) override;
    void SetLabelDocumento(const QString& Value) override;
    void SetURIIntegracaoAjuda(const QString& Slug) override;
    void setMensagemPersonalizada(const QString& Value) override { FMensagemPersonalizada = Value; }
    // The banner; "%s" in the message becomes the help address of Link when one is given.
    void ExibirTarjaIntegracaoDepreciada(const QString& Mensagem, const QString& Link) override;

    bool SelecionarPagante();
    bool SelecionarPassageiros();

    void ValidarEntradas() override;

    TDmBaseIntegracao* DataModule() const { return FDataModule; }
    const QString& MensagemPersonalizada() const { return FMensagemPersonalizada; }
    const QString& URIIntegracaoAjuda() const { return FURIIntegracaoAjuda; }
    const QString& LabelDocumento() const { return FLabelDocumento; }

    QLabel* LabelConferencia() const { return FLabelConferencia; }
    QLabel* LabelMensagemPersonalizada() const { return FLabelMensagemPersonalizada; }
    QLabel* LabelAjuda() const { return FLabelAjuda; }
    QWidget* LayoutGroupAlerta() const { return FLayoutGroupAlerta; }
    QLabel* IconeAlerta() const { return FIconeAlerta; }
    QLabel* LabelAlertaTitulo() const { return FLabelAlertaTitulo; }
    QLabel* LabelAlertaMensagem() const { return FLabelAlertaMensagem; }

    // The yes/no question of OK; the program's question dialog unless replaced.
    std::function<bool(const QString& Pergunta)> Perguntar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDmBaseIntegracao* FDataModule = nullptr;
    TProdutoVendaHelper* FProdutoHelper = nullptr;
    QString FMensagemPersonalizada, FURIIntegracaoAjuda, FLabelDocumento;
    QLabel *FLabelConferencia = nullptr, *FLabelMensagemPersonalizada = nullptr, *FLabelAjuda = nullptr;
    QWidget* FLayoutGroupAlerta = nullptr;
    QLabel *FIconeAlerta = nullptr, *FLabelAlertaTitulo = nullptr, *FLabelAlertaMensagem = nullptr;
};
