#pragma once

#include "platform/Currency.h"
#include "reports/ImpressaoPersonalizada.h"

#include <QString>
#include <QStringList>

class TDataSet;
class TDmBaseVendaClient;
class TParamManager;

// The fixed-width texts of the debit note for the current product line of a sale: the fields the
// user chose (setting "CamposNotaDebitoPersonalizada"), the passenger and segment tables, the
// included services and remarks, and the values with what is not printed folded in.
class TNotaDebitoPersonalizadaData : public TImpressaoPersonalizada
{
public:
    static constexpr const char* ParamCamposNotaDebitoPersonalizada = "CamposNotaDebitoPersonalizada";
    static void RegistrarParametros(TParamManager& Params);
    static QString CamposSelecionados();
    static void GravarCamposSelecionados(const QString& IDs);

    explicit TNotaDebitoPersonalizadaData(TDmBaseVendaClient& Venda);

    QString TextoDetalhesNotaDebido();
    QString TextoLeiKandir();
    QString TextoServicosProdutosRelacionados();

    Currency TotalValorVenda();
    Currency TotalTaxasVenda();
    Currency ValorProduto();
    Currency TaxasProduto();
    Currency TotalRetencoes();
    Currency RetencaoISS();

    bool CampoRodape(const QString& ID) const { return FCamposRodape.contains(ID); }
    bool CampoBloco(const QString& ID) const { return FCamposBloco.contains(ID); }
    int TamanhoCampoCentroCustoPax() const { return FTamanhoCampoCentroCustoPax; }

    // Word wrap at Largura: breaks after spaces, hyphens and tabs; a quoted passage stays whole.
    static QStringList QuebrarTexto(const QString& Texto, int Largura);

protected:
    void DefinirCamposSelecionados() override;

private:
    void registrarCampos();
    void montarLinhaDetalhe();
    void montarPassageiros();
    void montarTrechos();
    void montarBloco(const QString& ID);
    Currency taxas(TDataSet& ds);
    Currency valor(TDataSet& ds);

    TDmBaseVendaClient& FVenda;
    QStringList FCamposRodape;
    QStringList FCamposBloco;
    int FTamanhoCampoCentroCustoPax = 0;
};
