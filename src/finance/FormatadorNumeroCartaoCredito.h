#pragma once

#include <QString>

#include <memory>

class TField;

// A card number of one brand, kept as its digits only.
class TBaseFormatadorNumeroCartaoCredito
{
public:
    explicit TBaseFormatadorNumeroCartaoCredito(const QString& Numero);
    virtual ~TBaseFormatadorNumeroCartaoCredito() = default;

    // The digits grouped by blanks.
    virtual QString Formatar() const = 0;
    // The first and last digits with the middle hidden ("1234.XXXX.XXXX.5678").
    virtual QString FormatarOcultandoDigitos() const = 0;

protected:
    // Blanks after the listed digit counts, and the first digits + Meio + the last UltimosDigitos.
    QString agrupar(const QList<qsizetype>& Posicoes) const;
    QString ocultar(const QString& Meio, qsizetype UltimosDigitos) const;

    QString FNumero;
};

// 4-4-4-4; the default for every brand but Amex and Diners.
class TFormatadorNumeroCartaoVisa : public TBaseFormatadorNumeroCartaoCredito
{
public:
    using TBaseFormatadorNumeroCartaoCredito::TBaseFormatadorNumeroCartaoCredito;
    QString Formatar() const override;
    QString FormatarOcultandoDigitos() const override;
};

// 4-6-5.
class TFormatadorNumeroCartaoAmex : public TBaseFormatadorNumeroCartaoCredito
{
public:
    using TBaseFormatadorNumeroCartaoCredito::TBaseFormatadorNumeroCartaoCredito;
    QString Formatar() const override;
    QString FormatarOcultandoDigitos() const override;
};

// 4-6-4.
class TFormatadorNumeroCartaoDiners : public TBaseFormatadorNumeroCartaoCredito
{
public:
    using TBaseFormatadorNumeroCartaoCredito::TBaseFormatadorNumeroCartaoCredito;
    QString Formatar() const override;
    QString FormatarOcultandoDigitos() const override;
};

// Credit-card texts by brand ("Amex", "Diners" without regard to case; anything else is Visa).
// Pure functions, safe on any thread.
class TFormatadorNumeroCartaoCredito
{
public:
    static QString Formatar(const QString& Operadora, const QString& Numero);
    static QString FormatarOcultandoDigitos(const QString& Operadora, const QString& Numero);
    // "[code: ]brand - hidden number"; empty when the brand is null.
    static QString FormatarOcultandoDigitosComCartaoPassagem(const TField& OperadoraField,
                                                              const TField& NumeroField,
                                                              const TField& CartaoPassagemField);
    // "[code: ]brand final 1234 em 3 parcelas", each part only when it has something to say.
    static QString FormatarDescricaoCartao(const QString& Operadora, const QString& CartaoFinal,
                                           const QString& CartaoPassagem, int QuantidadeParcela);

private:
    static std::unique_ptr<TBaseFormatadorNumeroCartaoCredito> formatador(const QString& Operadora,
                                                                          const QString& Numero);
};
