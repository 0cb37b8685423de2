/*
 * Declares a batch generator made of small virtual steps, so that a variant can replace one tag or
 * amount while the sequence stays in the implementation. The four overrides of the base drive the
 * output and call the remaining methods. Steps come in opening and closing pairs that share tag
 * names, so replacing one side usually means replacing the other. Version, rate and withholding
 * are read by many steps, and a change to them shows in several places.
 */
#pragma once

#include "nfse/NFEBaseGeradorLote.h"

class TNFENotaFiscalItem;
class TNFEPessoa;
class TNFETomador;

// The ABRASF batch ("EnviarLoteRpsEnvio") and cancellation request ("CancelarNfseEnvio"), one slot
// per element group, tag, attribute and computed value, so a city overrides only what it does
// differently. VersaoLayout switches between the 1.00 and the 2.xx layouts.
class TNFEABrasfGeradorLote : public TNFEBaseGeradorLote
{
public:
    TNFEABrasfGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador);

    // The layout version compared as text: "1.00" and "" are the 1.00 layout, "2.00" to "2.02" the 2.xx.
    bool VersaoAcima100() const { return VersaoLayout() > QStringLiteral("1.00"); }
    // Text comparison works because the versions have the same width. An override should return a
    // version up to "1.00" or from "2.00" on: a value between them, such as "1.10", would satisfy
    // both tests and mix the layouts.
    bool VersaoAbaixo200() const { return VersaoLayout() < QStringLiteral("2.00"); }

protected:
    // Leaves the root, LoteRps and ListaRps open for the notes that follow.
    void GerarInicioLote() override;
    // Returns whether ISS is withheld at source for the note.
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarCancelamentoNF(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;

    virtual void GerarCodigoPaisTomador(TNFENotaFiscal& NF);
    virtual void GerarValorServicos(TNFENotaFiscal& NF);
    virtual void GerarValorDeducoes(TNFENotaFiscal& NF);
    virtual void GerarValorLiquidoNfse(TNFENotaFiscal& NF);
    virtual void GerarValorIss(TNFENotaFiscal& NF);
    // Empty by default; called after the customer and regime fields, just before the Rps is
    // closed.
    virtual void GerarComplementoRps(TNFENotaFiscal&) {}
    virtual QString TagTomador() const { return QStringLiteral("Tomador"); }
    virtual void GerarAliquota(TNFENotaFiscal& NF);
    virtual void GerarBaseCalculo(TNFENotaFiscal& NF);
    virtual void GerarServico(TNFENotaFiscal& NF);
    // Used only when VersaoLayout is not empty.
    virtual QString AtributoVersao() const { return QStringLiteral("versao"); }
    virtual void AbrirInfRps(TNFENotaFiscal& NF);
    virtual void GerarContatoTomador(const TNFETomador& Tomador);
    virtual void GerarCabecalhoLote();
    virtual void AbrirLoteRps();
    virtual void AbrirInfPedidoCancelamento();
    virtual void FecharInfPedidoCancelamento();
    // Must open exactly what FecharRps closes.
    virtual void AbrirRps(TNFENotaFiscal& NF);
    virtual void GerarCompetencia(TNFENotaFiscal& NF);
    virtual void GerarCpfCnpj(const TNFEPessoa& Pessoa);
    virtual void GerarIdentificacaoPrestador();
    virtual void GerarIdentificacaoPrestadorCancelamento();
    // Runs as the last step inside Prestador, after the municipal registration.
    virtual void GerarComplementoPrestador() {}
    // Runs last inside Valores, after the net value.
    virtual void GerarComplementoValores() {}
    virtual void AbrirPedidoCancelamento();
    virtual void FecharPedidoCancelamento();
    // The xmlns attribute written inside the root's opening tag.
    virtual QString NamespaceLote() const;
    // Follows NamespaceLote unless overridden, so a new batch namespace also applies to
    // cancellations.
    virtual QString NamespaceCancelamento() const;
    // The one switch for the layout: it selects the elements, their nesting, the namespace and the
    // form of the rate. Overriding it alone moves a city to 2.xx.
    virtual QString VersaoLayout() const { return QStringLiteral("1.00"); }
    virtual QString CodigoServico() const;
    // Names the identifying attribute on the batch, the RPS and the cancellation request alike.
    virtual QString AtributoId() const { return QStringLiteral("Id"); }
    virtual void GerarDeclaracaoXML();
    // Runs between the deductions and the ISS fields.
    virtual void GerarValoresAdicionais(TNFENotaFiscal&) {}
    virtual void FecharInfDeclaracaoPrestacaoServico();
    virtual void FecharLoteRps();
    virtual void FecharRps();
    virtual QString TagCodigoMunicipioTomador() const { return QStringLiteral("CodigoMunicipio"); }
    // Follows the customer's tag, so overriding that one renames both; the cancellation tag is
    // independent.
    virtual QString TagCodigoMunicipioServico() const { return TagCodigoMunicipioTomador(); }
    virtual QString TagCodigoMunicipioCancelamento() const { return QStringLiteral("CodigoMunicipio"); }
    virtual QString TagUF() const { return QStringLiteral("Uf"); }
    // A format of the RPS number ("%d") and series ("%s").
    virtual QString FormatoIdRps() const { return QStringLiteral("Rps_%d%s1"); }
    virtual bool PossuiIdentificacaoTomador(const TNFETomador& Tomador) const;
    // A constant, so successive batches carry the same Id unless this is overridden.
    virtual QString IdLote() const { return QStringLiteral("Lote"); }
    virtual QString CodigoMunicipioPrestador() const;
    virtual QString CodigoTributacaoMunicipio() const;
    virtual QString DescricaoItem(const TNFENotaFiscalItem& Item) const;
    virtual QString NaturezaOperacao() const { return QStringLiteral("1"); }
    virtual Currency ValorIss(const TNFENotaFiscal& NF) const;
    virtual Currency ValorIssRetido(const TNFENotaFiscal& NF) const;
    virtual Currency ValorLiquido(const TNFENotaFiscal& NF) const;
    virtual QString CodigoMunicipioExterior() const { return QStringLiteral("9999999"); }
    virtual QString TextoAliquota() const;
    virtual Currency ValorServicos(const TNFENotaFiscal& NF) const;
    virtual Currency ValorTotalServicoNF(const TNFENotaFiscal& NF) const;
    virtual Currency ValorDeducoes(const TNFENotaFiscal& NF) const;
    // Feeds both the ISS and the net value, so an override changes those as well.
    virtual Currency BaseCalculo(const TNFENotaFiscal& NF) const;
    virtual QString DocumentoPessoa(const TNFEPessoa& Pessoa) const;
    virtual QString DataEmissaoRps(const TNFENotaFiscal& NF) const;
    virtual QString TagInfRps() const;
    virtual QString TagEnvioLote() const { return QStringLiteral("EnviarLoteRpsEnvio"); }
    virtual QString TagCancelamento() const { return QStringLiteral("CancelarNfseEnvio"); }

    // The item texts, the approximate taxes and NFEOutrasInformacoes, trimmed.
    QString Discriminacao(const TNFENotaFiscal& NF) const;
    // A tag with its namespace attribute, the writer's namespace cleared again afterwards.
    void AbrirTagComNamespace(const QString& Tag, const QString& Namespace);
    // Reflects FISSRetidoNaFonte as it stands when called, so it is meaningful only while a note
    // is being generated.
    QString IssRetido() const { return FISSRetidoNaFonte ? QStringLiteral("1") : QStringLiteral("2"); }
    QString OptanteSimplesNacional() const;
    QString RegimeEspecialTributacao() const;
    bool UtilizarValorTotalServico() const;

    // The ISS rate as a factor (0.05 for 5%), set in the constructor.
    Currency FAliquota;
};
