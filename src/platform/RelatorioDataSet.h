#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

class TDataSet;
class TField;

// A dataset as a report sees it: a name for the layout ("Empresa"), the fields under their
// aliases (fields may be hidden), and the rows a data band prints: all, from the current one, or
// only the current one. A report dataset without a dataset prints no rows.
class TRelatorioDataSet
{
public:
    enum class Inicio { Primeiro, Atual };
    enum class Fim { Ultimo, Atual, Contagem };

    explicit TRelatorioDataSet(const QString& nome = QString()) : m_nome(nome) {}

    const QString& Nome() const { return m_nome; }
    void setNome(const QString& v) { m_nome = v; }
    TDataSet* DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* v) { m_dataSet = v; }

    // "NOME=Nome" style: the field answers to the alias; with an empty alias it is hidden.
    void DefinirAlias(const QString& campo, const QString& alias);
    // A list that replaces an inherited one starts empty.
    void LimparAliases() { m_aliases.clear(); }
    // The dataset field for a name of the layout: the alias first, then the field's own name
    // unless hidden; null when none.
    TField* Campo(const QString& nome) const;
    QStringList NomesCampos() const;

    Inicio RangeInicio = Inicio::Primeiro;
    Fim RangeFim = Fim::Ultimo;
    int RangeContagem = 0;
    bool Habilitado = true;

    // The rows of a data band.
    void Primeiro();
    void Proximo();
    bool Eof() const;
    // Back one row while printing a group's footer, and forward again.
    void Anterior();

    // A field's value for expressions: money and decimals as Currency, integers as qlonglong.
    static QVariant Valor(const TField& campo);

private:
    QString m_nome;
    TDataSet* m_dataSet = nullptr;
    std::vector<std::pair<QString, QString>> m_aliases; // field → alias
    int m_linha = 0;
    bool m_fim = true;
};
