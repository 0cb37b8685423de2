#pragma once

#include "forms/OpcoesConfigurador.h"
#include "registers/CartaoCreditoConsts.h"
#include "sales/PagamentoReferente.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QSpinBox;
class TDataSource;
class TField;
class TImageComboBox;
class TQueryDataSet;

// A spin box or an image combo over an integer (or coded) field: the field's value is shown and
// every change is written into the field at once. Owned by the editor.
class TVinculoValorCampo : public QObject
{
    Q_OBJECT

public:
    TVinculoValorCampo(QSpinBox* Editor, TDataSource* DataSource, const QString& Campo);
    TVinculoValorCampo(TImageComboBox* Editor, TDataSource* DataSource, const QString& Campo);

    static TVinculoValorCampo* De(const QObject* Editor);
    void Ler();

private:
    TField* campo() const;
    void gravar(const QVariant& Valor);

    QPointer<QWidget> FEditor;
    QPointer<TDataSource> FDataSource;
    QString FCampo;
    bool FLendo = false;
};

// The periodicity of instalments: "Semanal" 0 … "Anual" 6.
class TConfiguradorComboBoxPeriodo
{
public:
    static void Configurar(TImageComboBox* Combo);
};

// "Crédito" 0 and "Débito" 1.
class TConfiguradorImageComboBoxCartaoTipo
{
public:
    static void Configurar(TImageComboBox* Combo);
};

// What a supplier's card pays, over an integer field: "Valor Produto" (0) or "Taxa RAV/DU" (1).
// A stored value other than these shows "Valor Produto" and is kept until the user picks an
// item. Owned by the combo.
class TConfiguradorComboBoxReferente : public QObject
{
    Q_OBJECT

public:
    TConfiguradorComboBoxReferente(QComboBox* Combo, TField* Campo);

private:
    QPointer<QComboBox> FCombo;
    TField* FCampo;
};

enum class TTipoRegistroCobranca { trcExcetoFintechs, trcTodas };

// The billing accounts that issue boletos (the accounts lookup's boleto list), fixed list;
// trcTodas includes the fintech accounts.
class TConfiguradorLookupComboBoxContaCobranca
{
public:
    static TQueryDataSet* Configurar(QObject* Combo, const QString& PermissaoID, TTipoRegistroCobranca Tipo);
    static TQueryDataSet* Configurar(QObject* Combo, const QStringList& Empresas, TTipoRegistroCobranca Tipo);
    static TQueryDataSet* ConfigurarPorEmpresa(QObject* Combo, const QString& EmpresaID, TTipoRegistroCobranca Tipo);
};
