#pragma once

#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>

class TField;

// A field the user may choose to print.
struct TCampoPersonalizado
{
    QString ID;
    // The dataset field it prints; computed items use a name that is no field.
    QString FieldName;
    QString DisplayLabel;
};

// The base of the documents whose printed fields the user chooses: the catalogue, the selected
// ids and a builder laying "label: value" items out on lines of at most FTamanhoMaximoLinha.
class TImpressaoPersonalizada
{
public:
    TImpressaoPersonalizada();
    virtual ~TImpressaoPersonalizada() = default;
    TImpressaoPersonalizada(const TImpressaoPersonalizada&) = delete;
    TImpressaoPersonalizada& operator=(const TImpressaoPersonalizada&) = delete;

    void AdicionarCampo(const QString& ID, const TField& Field);
    void AdicionarCampo(const QString& ID, const QString& FieldName, const QString& DisplayLabel);

    // The list ignores letter case; the fixed ids do not.
    bool Selecionado(const QString& Campo) const;
    bool CampoFixo(const QString& ID) const;
    QString ObterCampoID(const QString& DisplayLabel) const;
    TCampoPersonalizado ObterCampo(const QString& ID) const;
    QString ObterDisplayLabel(const QString& CampoID) const;

    const QList<TCampoPersonalizado>& Campos() const { return FCampos; }
    // The ids separated by ";".
    void DefinirLista(const QString& Texto);
    QStringList Lista() const { return FLista; }
    QString Texto() const { return FTexto; }
    int TamanhoMaximoLinha() const { return FTamanhoMaximoLinha; }

    // Label, ": ", the text and 8 spaces that part it from the next item.
    static QString FormatarCampo(const QString& DisplayLabel, const QString& Texto);
    QString FormatarCampo(const TField& Field) const;
    // The item's trailing spaces do not count.
    bool CabeNaLinha(const QString& Linha, const QString& Texto) const;
    void AdicionarTexto(QString& Linha, const TField& Field);
    // An item already formatted offered to the line: appended when it fits, else the line goes out.
    void AdicionarItem(QString& Linha, const QString& Item);
    void AdicionarLinha(const QString& Linha);
    void LimparTexto() { FTexto.clear(); }

    static QString AlinharDireita(int Largura, const QString& Texto);
    // Two decimals, the currency symbol and the separators of the user's locale.
    static QString FormatarValor(Currency Valor);
    static void AdicionarValorAlinhado(int Largura, QString& Texto, Currency Valor);

protected:
    // Called by the constructor; descendants fill the list in their own constructor or reload it
    // before every use.
    virtual void DefinirCamposSelecionados() {}

    QList<TCampoPersonalizado> FCampos;
    QStringList FCamposFixos;
    QStringList FLista;
    QString FTexto;
    int FTamanhoMaximoLinha = 110;
};
