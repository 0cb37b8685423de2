#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QCheckBox;
class QFormLayout;
class QGroupBox;
class TCamposComissaoFrame;
class TCurrencyEdit;
class TImageComboBox;

// "Percentuais de comissão": one rule of a role in a product row of a plan. A percentage over the
// ticked sale value fields or a fixed value per sale line; optionally a second variant for sales
// that have an intermediary. The fields are ticked in the frames and written back on saving.
class TFormPlanoComissaoValoresMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormPlanoComissaoValoresMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;
    void ValidarEntradas() override;

    TImageComboBox* ComboTipo() const { return FComboTipo; }
    TCurrencyEdit* EditPercentual() const { return FEditPercentual; }
    TCurrencyEdit* EditValor() const { return FEditValor; }
    TCamposComissaoFrame* FrameSobre() const { return FFrameSobre; }
    QCheckBox* CheckDiferenciarIntermediario() const { return FCheckDiferenciar; }
    QGroupBox* GrupoIntermediario() const { return FGrupoIntermediario; }
    TImageComboBox* ComboTipoIntermediario() const { return FComboTipoIntermediario; }
    TCurrencyEdit* EditPercentualIntermediario() const { return FEditPercentualIntermediario; }
    TCurrencyEdit* EditValorIntermediario() const { return FEditValorIntermediario; }
    TCamposComissaoFrame* FrameSobreIntermediario() const { return FFrameSobreIntermediario; }
    // The type as the user picks it: the matching edit shows, and "V" unticks the fields.
    void EscolherTipo(const QString& Tipo, bool Intermediario);
    // Whether the rule's own edit of that kind is on screen.
    bool PercentualVisivel(bool Intermediario) const;
    bool ValorVisivel(bool Intermediario) const;

protected:
    void IniciarEdicao() override;
    void IniciarInclusao() override;
    void BeforePost() override;
    // The intermediary's own rules have no variant for sales with an intermediary.
    void OcultarIntermediario();

private:
    struct TVariante
    {
        TImageComboBox* Tipo;
        TCurrencyEdit* Percentual;
        TCurrencyEdit* Valor;
        TCamposComissaoFrame* Sobre;
        QFormLayout* Layout;
        const char* CampoTipo;
        const char* CampoSobre;
    };
    TVariante variante(bool Intermediario) const;
    void mostrarTipo(bool Intermediario);
    void carregarRegistro();

    TImageComboBox* FComboTipo = nullptr;
    TCurrencyEdit* FEditPercentual = nullptr;
    TCurrencyEdit* FEditValor = nullptr;
    TCamposComissaoFrame* FFrameSobre = nullptr;
    QCheckBox* FCheckDiferenciar = nullptr;
    QGroupBox* FGrupoIntermediario = nullptr;
    TImageComboBox* FComboTipoIntermediario = nullptr;
    TCurrencyEdit* FEditPercentualIntermediario = nullptr;
    TCurrencyEdit* FEditValorIntermediario = nullptr;
    TCamposComissaoFrame* FFrameSobreIntermediario = nullptr;
    QFormLayout* FLayoutIntermediario = nullptr;
};

// The same editor for the rules of the intermediary role: no intermediary variant.
class TFormPlanoComissaoValoresIntermediarioMan : public TFormPlanoComissaoValoresMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormPlanoComissaoValoresIntermediarioMan(QWidget* parent = nullptr);
};
