#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;
class TAtalhoSecretoHelper;
class TFormBaseDialog;

// Base of every settings frame: the editors of one group of settings, read from the settings when
// the host shows the frame (LerParametros), checked (Validar) and written back (GravarParametros)
// when the user confirms. Hosts: the settings dialog and the single-page TFormConfigItem.
class TFrameBaseConfig : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameBaseConfig(QWidget* owner = nullptr);
    ~TFrameBaseConfig() override;

    // Id of the settings page (its permission id), set by hosts that need it.
    QString ID() const { return FID; }
    void SetID(const QString& value) { FID = value; }
    TFormBaseDialog* FormConfiguracao() const { return FFormConfiguracao; }
    void SetFormConfiguracao(TFormBaseDialog* Value) { DoSetFormConfiguracao(Value); }
    // Something was changed that needs the company's data to be loaded again.
    bool DeveRecarregarEmpresa() const { return FDeveRecarregarEmpresa; }

    // The hidden key sequence was typed on the frame.
    virtual void AtalhoSecreto() {}
    // Refuses wrong input by raising (EValidationError naming the editor).
    virtual void Validar() {}
    virtual void GravarParametros() {}
    virtual void LerParametros() {}

    // Where descendants put their editors.
    QVBoxLayout* dxLayoutControlGeral() const { return FLayoutGeral; }
    TAtalhoSecretoHelper* AtalhoSecretoHelper() const { return FAtalhoSecretoHelper; }

protected:
    virtual void DoSetFormConfiguracao(TFormBaseDialog* Value) { FFormConfiguracao = Value; }
    void SetDeveRecarregarEmpresa(bool value) { FDeveRecarregarEmpresa = value; }
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* FLayoutGeral = nullptr;
    TFormBaseDialog* FFormConfiguracao = nullptr;
    TAtalhoSecretoHelper* FAtalhoSecretoHelper = nullptr;
    QString FID;
    bool FDeveRecarregarEmpresa = false;
};
