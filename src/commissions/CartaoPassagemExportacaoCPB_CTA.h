#pragma once

#include "commissions/BaseCartaoPassagemExportacao.h"

#include <memory>

class TDmCartaoPassagemCTA_CPB;
class TValoresCartaoPassagemCTA;

// The frame of the CPB and CTA files: a header, one detail per row with its sequence from 000001
// and a trailer counting the details and itself; every record 1711 characters.
class TBaseCartaoPassagemExportacaoCPB_CTA : public TBaseCartaoPassagemExportacao
{
    Q_OBJECT

public:
    static constexpr int TamanhoRegistro = 1711;

    explicit TBaseCartaoPassagemExportacaoCPB_CTA(TDmBaseCartaoPassagem* DataModule);

protected:
    bool CampoObrigatorio(const TField& Campo) const override;
    void GerarRegistros() override;
    virtual QString ObterSequencialCabecalho() const = 0;
    // Appends the 1500 characters of the format between the common part and the sequence.
    virtual void ObterDetalheLayout(QString& Registro) const = 0;

    TDmCartaoPassagemCTA_CPB& Dados() const;

    int FContadorLinhasRegistro = 0;

private:
    void AdicionarCabecalho();
    void AdicionarDetalhes();
    void AdicionarRodape();
    void ObterDetalheComum(QString& Registro) const;
};

// CPB: the row's own values; details in the rows' order.
class TCartaoPassagemExportacaoCPB : public TBaseCartaoPassagemExportacaoCPB_CTA
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCartaoPassagemExportacaoCPB(TDmBaseCartaoPassagem* DataModule);

protected:
    QString ObterSequencialCabecalho() const override;
    void ObterDetalheLayout(QString& Registro) const override;
};

// CTA: the ticket values after the split between the payments of a sale; details in sale-id
// order.
class TCartaoPassagemExportacaoCTA : public TBaseCartaoPassagemExportacaoCPB_CTA
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCartaoPassagemExportacaoCTA(TDmBaseCartaoPassagem* DataModule);
    ~TCartaoPassagemExportacaoCTA() override;

protected:
    void GerarRegistros() override;
    QString ObterSequencialCabecalho() const override;
    void ObterDetalheLayout(QString& Registro) const override;

private:
    std::unique_ptr<TValoresCartaoPassagemCTA> FValoresCartaoPassagemCTA;
};
