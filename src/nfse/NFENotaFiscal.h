#pragma once

#include "nfse/NFEPessoa.h"
#include "platform/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TNFENotaFiscalItem
{
public:
    const QString& Descricao() const { return FDescricao; }
    void setDescricao(const QString& v) { FDescricao = v.trimmed(); }
    Currency Valor, ValorAproxTributos, ValorTotalServico;

private:
    QString FDescricao;
};

// One invoice (RPS) of an operation, copied from the invoice row and written back to it.
class TNFENotaFiscal
{
public:
    QString NFID;
    int NumeroNF = 0;
    QString SerieNF;
    QDateTime DataEmissao;
    QString NaturezaOperacao;
    bool Cancelada = false;
    QString MotivoCancelamento;
    QString Situacao;
    QString NFELote, NFEProtocolo, NFENumero, NFECodigoVerificacao, NFEXML;
    Currency ValorISS, ValorPIS, ValorCOFINS, ValorIR, ValorCSLL;
    Currency ValorTotal, ValorLiquido, ValorTotalServico;
    Currency PercentualAproxTributoMunicipal, ValorAproxTributoMunicipal, PercentualAproxTributoEstadual,
        ValorAproxTributoEstadual, PercentualAproxTributoFederal, ValorAproxTributoFederal;

    TNFETomador& Tomador() { return FTomador; }
    const TNFETomador& Tomador() const { return FTomador; }
    std::vector<std::unique_ptr<TNFENotaFiscalItem>>& Items() { return FItems; }
    const std::vector<std::unique_ptr<TNFENotaFiscalItem>>& Items() const { return FItems; }
    TNFENotaFiscalItem& AdicionarItem();
    const QStringList& Erros() const { return FErros; }

    // A blank text adds nothing.
    void AdicionarErro(const QString& Erro);
    void LimparErros() { FErros.clear(); }
    bool IsValida() const { return FErros.isEmpty(); }

    // The template as stored; read through TextoValorAproxTributos.
    void setTextoValorAproxTributos(const QString& v) { FTextoValorAproxTributos = v; }
    // A template with tags is filled in, or empty when all three percentages are zero; one
    // without tags comes as stored.
    QString TextoValorAproxTributos() const;

private:
    TNFETomador FTomador;
    std::vector<std::unique_ptr<TNFENotaFiscalItem>> FItems;
    QStringList FErros;
    QString FTextoValorAproxTributos;
};

// The notes of an operation (owning), or of one batch (a view over notes owned elsewhere).
class TListaNotasFiscais
{
public:
    explicit TListaNotasFiscais(bool Dono = true) : FDono(Dono) {}
    ~TListaNotasFiscais();
    TListaNotasFiscais(const TListaNotasFiscais&) = delete;
    TListaNotasFiscais& operator=(const TListaNotasFiscais&) = delete;

    TNFENotaFiscal* Add();
    // A note owned elsewhere, for a list that does not own its notes.
    void Adicionar(TNFENotaFiscal* NF);
    int Count() const { return int(FItens.size()); }
    TNFENotaFiscal* Items(int Indice) const { return FItens.at(size_t(Indice)); }
    TNFENotaFiscal* operator[](int Indice) const { return Items(Indice); }
    // Added to every note; a blank text adds nothing.
    void AdicionarErro(const QString& MensagemErro);
    std::vector<TNFENotaFiscal*>::const_iterator begin() const { return FItens.begin(); }
    std::vector<TNFENotaFiscal*>::const_iterator end() const { return FItens.end(); }
    std::vector<TNFENotaFiscal*>& Itens() { return FItens; }

private:
    bool FDono;
    std::vector<TNFENotaFiscal*> FItens;
};

class TNFENotaFiscalUtils
{
public:
    TNFENotaFiscalUtils() = delete;

    // The six tags of the approximate tax burden, in any letter case: percentages as "12,50%",
    // values as "R$ 1.234,56".
    static QString SubstituirTagsTributos(const QString& Texto, Currency PercentualMunicipal, Currency ValorMunicipal,
                                          Currency PercentualEstadual, Currency ValorEstadual, Currency PercentualFederal,
                                          Currency ValorFederal);
    static bool PossuiTagsTributos(const QString& Texto);
};
