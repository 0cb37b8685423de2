#pragma once

#include "imports/ui/FormBaseIntegracaoVendaCon.h"

#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

// The bookings of the files the user picks or drops on the screen; with no file, the sales sent
// before. "Vendas anteriores" leads to the older sales and closes the screen with OK.
class TFormBaseIntegracaoArquivoCon : public TFormBaseIntegracaoVendaCon
{
    Q_OBJECT

public:
    static inline const QString MensagemNenhumaVenda = QStringLiteral("Nenhuma venda disponível.");
    static inline const QString FiltroArquivo = QStringLiteral("Arquivo XML (*.xml)");

    Q_INVOKABLE explicit TFormBaseIntegracaoArquivoCon(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoArquivoCon() override;

    void DoAfterShow() override;
    void ValidarEntradas() override;
    // The files of a drop (local files of the URLs), then "Consultar".
    void SoltarArquivos(const QList<QUrl>& Urls);
    void ButtonSelecionarArquivoClick();
    void ActionVendasAnterioresExecute();

    QLabel* LabelArraste() const { return FLabelArraste; }
    QPushButton* ButtonSelecionarArquivo() const { return FButtonSelecionarArquivo; }
    QPushButton* ButtonVendasAnteriores() const { return FButtonVendasAnteriores; }
    const QStringList& Arquivos() const { return FArquivos; }

    std::function<void(const QString& Arquivo)> FOnConsultarVendasPorArquivo;
    std::function<void()> FOnConsultarVendasSemFiltro;
    std::function<bool()> FOnConsultarVendasAnteriores;
    // The file the open dialog gives (empty: none); the program's dialog unless replaced.
    std::function<QString(QWidget* Dono)> EscolherArquivo;

protected:
    void Consultar() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLabel* FLabelArraste = nullptr;
    QPushButton *FButtonSelecionarArquivo = nullptr, *FButtonVendasAnteriores = nullptr;
    QStringList FArquivos;
    bool FValidarEntradas = true;
};
