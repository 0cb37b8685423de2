#pragma once

#include "shell/ui/BaseConfigFrame.h"

#include <QString>
#include <vector>

class QFormLayout;
class QGroupBox;
class TFrameCategoriaSelecao;

// The default finance categories of the client receipts ("Recebimento") and of the supplier
// invoices ("Fatura Fornecedor"): one category picker per setting, each required.
class TFrameConfigCategorias : public TFrameBaseConfig
{
    Q_OBJECT

public:
    void LerParametros() override;
    void GravarParametros() override;
    // The first empty picker, in order, raises its message on its edit.
    void Validar() override;

    // The picker of a setting; null when the page has none.
    TFrameCategoriaSelecao* Seletor(const QString& Param) const;

protected:
    TFrameConfigCategorias(const QString& TituloGrupo, QWidget* owner);

    // Adds a picker of income ("R") or expense ("D") categories.
    TFrameCategoriaSelecao* Adicionar(QFormLayout* Layout, const QString& Rotulo, const QString& Param,
                                      const QString& Tipo, const QString& Mensagem);
    QFormLayout* LayoutCategorias() const { return FLayoutCategorias; }
    QFormLayout* LayoutReembolso() const { return FLayoutReembolso; }

private:
    struct TSeletor
    {
        QString Param;
        QString Mensagem;
        TFrameCategoriaSelecao* Frame;
    };
    std::vector<TSeletor> FSeletores;
    QFormLayout* FLayoutCategorias;
    QFormLayout* FLayoutReembolso;
};

// "Recebimento": the client receipts' default categories.
class TFrameConfigRecebimento : public TFrameConfigCategorias
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigRecebimento(QWidget* owner = nullptr);
};

// "Fatura Fornecedor": the supplier invoices' default categories, and the Lei Kandir refund.
class TFrameConfigFechamentoFornecedor : public TFrameConfigCategorias
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigFechamentoFornecedor(QWidget* owner = nullptr);
};
