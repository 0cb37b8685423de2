#pragma once

#include "reports/CustomReportData.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TField;
class TParamManager;

// Mailing labels of every row of a dataset on one of three label sheets: one label a row, its
// text the name, address and number, complement and district, and postal code, city and state,
// empty lines left out.
class TDmEtiquetaReport : public TCustomDmReport
{
    Q_OBJECT

public:
    static inline const QString ParamLayoutEtiqueta = QStringLiteral("LayoutEtiqueta");
    static inline const QString Pimaco6080 = QStringLiteral("Pimaco 6080/6180/6280/62580");
    static inline const QString Pimaco6081 = QStringLiteral("Pimaco 6081/6181/6281/62581");
    static inline const QString Pimaco8936 = QStringLiteral("Pimaco 8936 - 2 por linha");

    TDmEtiquetaReport(QObject* Owner, const QString& NomeImpressao);
    Q_INVOKABLE explicit TDmEtiquetaReport(QObject* Owner = nullptr) : TDmEtiquetaReport(Owner, QString()) {}

    // The setting of the last layout chosen (company, server); once at start-up.
    static void RegistrarParametros(TParamManager& Params);
    // The captions of the layout list, in order.
    static QStringList Layouts();

    using TCustomDM::SetDataSet;
    // Binds the report's dataset and the data module's dataset.
    void SetDataSet(TDataSet* DataSet);
    TField* FCampoNome = nullptr;
    TField* FCampoEndereco = nullptr;
    TField* FCampoNumero = nullptr;
    TField* FCampoComplemento = nullptr;
    TField* FCampoBairro = nullptr;
    TField* FCampoCEP = nullptr;
    TField* FCampoCidade = nullptr;
    TField* FCampoUF = nullptr;
    QString NomeImpressao() const { return FNomeImpressao; }

    // The label of the current row.
    QString TextoEtiqueta() const;
    static QString MontarTexto(const QString& Nome, const QString& Endereco, const QString& Numero,
                               const QString& Complemento, const QString& Bairro, const QString& CEP,
                               const QString& Cidade, const QString& UF);

    // The report becomes the layout of that caption (named "Etiquetas"); false for an unknown one.
    bool MontarLayout(const QString& Caption);
    // Asks for the layout (ObterLayout) and previews the labels; nothing when none is chosen.
    void Imprimir();
    // The layout dialog: the chosen caption, or empty when the user closed it without OK. The
    // screens install it; without it the setting's layout is used.
    static inline std::function<QString(TDmEtiquetaReport& Report)> ObterLayout;

protected:
    void ReportGetValue(const QString& VarName, QVariant& Value) override;
    QString ObterNomeDocumento() override { return QStringLiteral("Etiqueta"); }
    QVariant ObterDetalheDocumento() override { return FNomeImpressao; }

private:
    TRelatorioDataSet* frxEtiqueta = nullptr;
    QString FNomeImpressao;
};

class TDmEtiquetaClienteReport : public TDmEtiquetaReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEtiquetaClienteReport(QObject* Owner = nullptr) : TDmEtiquetaReport(Owner, QStringLiteral("Cliente")) {}
};

class TDmEtiquetaPessoaReport : public TDmEtiquetaReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEtiquetaPessoaReport(QObject* Owner = nullptr) : TDmEtiquetaReport(Owner, QStringLiteral("Pessoa")) {}
};
