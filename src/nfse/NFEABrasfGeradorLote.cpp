/*
 * Writes the batch and cancellation XML for a service provider, element by element, through the
 * writer that XML() returns. GerarInicioLote opens the envelope and leaves it open, GerarRPS adds
 * one complete Rps element per note, and GerarFimLote closes the envelope, so they must run in
 * that order. A cancellation is a document of its own, opened and closed within
 * GerarCancelamentoNF. The two version tests decide which elements appear and where they nest. The
 * amounts build on one another: services less deductions give the base, the base gives the ISS,
 * and both give the net value.
 */
#include "nfse/NFEABrasfGeradorLote.h"

#include "data/StringHelperEx.h"
#include "data/StringUtils.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFSeEnderecos.h"

using namespace Qt::StringLiterals;

TNFEABrasfGeradorLote::TNFEABrasfGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador)
    : TNFEBaseGeradorLote(Parametros, Prestador)
{
    FXML->AdicionarValoresEmBranco = false;
    FXML->RemoverAcentos = true;
    // The percentage becomes a factor once, here: a rate of 5 is kept as 0.05. A later change to
    // the provider's AliquotaISS does not reach FAliquota.
    FAliquota = Prestador.AliquotaISS / 100;
}

QString TNFEABrasfGeradorLote::OptanteSimplesNacional() const
{
    return FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool() ? u"1"_s : u"2"_s;
}

QString TNFEABrasfGeradorLote::RegimeEspecialTributacao() const
{
    return FParametros.GetParametro(u"NFERegime"_s).Valor.toString();
}

bool TNFEABrasfGeradorLote::UtilizarValorTotalServico() const
{
    return FParametros.GetParametro(u"NFEUtilizarValorTotalServico"_s).Valor.toBool();
}

void TNFEABrasfGeradorLote::AbrirTagComNamespace(const QString& Tag, const QString& Namespace)
{
    // The namespace is state of the writer, not an argument of AbrirTag, so it has to be set
    // before the tag is opened and cleared before the next one.
    XML().Namespace = Namespace;
    XML().AbrirTag(Tag);
    XML().Namespace.clear();
}

// --- the batch ---

void TNFEABrasfGeradorLote::GerarDeclaracaoXML() { XML().AbrirTag(u"?xml version=\"1.0\"?"_s); }

void TNFEABrasfGeradorLote::GerarInicioLote()
{
    // The declaration goes through AbrirTag like an element but has no closing counterpart in
    // GerarFimLote.
    GerarDeclaracaoXML();
    AbrirTagComNamespace(TagEnvioLote(), NamespaceLote());
    AbrirLoteRps();
    GerarCabecalhoLote();
}

void TNFEABrasfGeradorLote::AbrirLoteRps()
{
    // The attributes travel inside the tag text, while FecharLoteRps closes by the bare name. An
    // override that renames the element must change both methods.
    QString tag = u"LoteRps"_s + TNFEXml::Atributo(AtributoId(), IdLote());
    // An empty version still selects the 1.00 layout, but the version attribute is then left out.
    if (!VersaoLayout().isEmpty())
        tag += TNFEXml::Atributo(AtributoVersao(), VersaoLayout());
    XML().AbrirTag(tag);
}

void TNFEABrasfGeradorLote::GerarCabecalhoLote()
{
    XML().AbrirFecharTag(u"NumeroLote"_s, FLoteAtual->NumeroLote);
    GerarIdentificacaoPrestador();
    XML().AbrirFecharTag(u"InscricaoMunicipal"_s, FPrestador.InscricaoMunicipal());
    XML().AbrirFecharTag(u"QuantidadeRps"_s, QString::number(FLotes->QuantidadeRPSLoteAtual()));
    // ListaRps stays open on purpose: the notes are written into it, and GerarFimLote closes it.
    XML().AbrirTag(u"ListaRps"_s);
}

void TNFEABrasfGeradorLote::GerarFimLote()
{
    // Closes in the reverse of the opening order: the list, LoteRps, then the root. TagEnvioLote
    // is asked again here, so it must give the same name as it did at the start.
    XML().FecharTag(u"ListaRps"_s);
    FecharLoteRps();
    XML().FecharTag(TagEnvioLote());
}

void TNFEABrasfGeradorLote::FecharLoteRps() { XML().FecharTag(u"LoteRps"_s); }

QString TNFEABrasfGeradorLote::NamespaceLote() const
{
    // All versions from "2.00" up share one entry: "2.01" also looks up Namespace2.02. The result
    // is a whole xmlns attribute, not just the address.
    const QString papel = VersaoAbaixo200() ? u"Namespace1.00"_s : u"Namespace2.02"_s;
    return u"xmlns=\"%1\""_s.arg(NFSeEnderecos::Obter(u"ABRASF"_s, papel));
}

QString TNFEABrasfGeradorLote::NamespaceCancelamento() const { return NamespaceLote(); }

// --- one RPS ---

bool TNFEABrasfGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    // The base step runs before any tag of this note is written. FISSRetidoNaFonte, which
    // IssRetido turns into "1" or "2", is also the return value.
    TNFEBaseGeradorLote::GerarRPS(NF);
    const bool v100 = VersaoAbaixo200();
    const bool v2 = VersaoAcima100();
    AbrirRps(NF);
    AbrirInfRps(NF);
    XML().AbrirTag(u"IdentificacaoRps"_s);
    XML().AbrirFecharTag(u"Numero"_s, QString::number(NF.NumeroNF));
    XML().AbrirFecharTag(u"Serie"_s, NF.SerieNF);
    XML().AbrirFecharTag(u"Tipo"_s, u"1"_s);
    XML().FecharTag(u"IdentificacaoRps"_s);
    XML().AbrirFecharTag(u"DataEmissao"_s, DataEmissaoRps(NF));
    // In the 1.00 layout the tax regime fields sit inside InfRps, ahead of Status. The 2.xx layout
    // writes its own set after the Tomador instead.
    if (v100) {
        XML().AbrirFecharTag(u"NaturezaOperacao"_s, NaturezaOperacao());
        XML().AbrirFecharTag(u"RegimeEspecialTributacao"_s, RegimeEspecialTributacao());
        XML().AbrirFecharTag(u"OptanteSimplesNacional"_s, OptanteSimplesNacional());
        XML().AbrirFecharTag(u"IncentivadorCultural"_s, u"2"_s);
    }
    XML().AbrirFecharTag(u"Status"_s, NF.Cancelada ? u"2"_s : u"1"_s);
    // The inner Rps of the 2.xx layout holds only the identification, date and status. It must
    // close here so that Competencia, Servico and the parties become its siblings inside
    // InfDeclaracaoPrestacaoServico.
    if (v2) {
        XML().FecharTag(TagInfRps());
        GerarCompetencia(NF);
    }
    GerarServico(NF);

    XML().AbrirTag(u"Prestador"_s);
    GerarIdentificacaoPrestador();
    XML().AbrirFecharTag(u"InscricaoMunicipal"_s, FPrestador.InscricaoMunicipal());
    GerarComplementoPrestador();
    XML().FecharTag(u"Prestador"_s);

    const TNFETomador& tomador = NF.Tomador();
    XML().AbrirTag(TagTomador());
    // A customer without a document gets no IdentificacaoTomador at all, rather than an empty one.
    if (PossuiIdentificacaoTomador(tomador)) {
        XML().AbrirTag(u"IdentificacaoTomador"_s);
        GerarCpfCnpj(tomador);
        XML().FecharTag(u"IdentificacaoTomador"_s);
    }
    XML().AbrirFecharTag(u"RazaoSocial"_s, tomador.RazaoSocial());
    XML().AbrirTag(u"Endereco"_s);
    XML().AbrirFecharTag(u"Endereco"_s, tomador.Endereco());
    XML().AbrirFecharTag(u"Numero"_s, tomador.EnderecoNro());
    XML().AbrirFecharTag(u"Complemento"_s, tomador.Complemento());
    XML().AbrirFecharTag(u"Bairro"_s, tomador.Bairro());
    // A foreign customer takes the fixed code from CodigoMunicipioExterior and the state "EX",
    // whatever address data is held for them.
    XML().AbrirFecharTag(TagCodigoMunicipioTomador(), tomador.Estrangeiro ? CodigoMunicipioExterior() : tomador.Codigo_IBGE());
    XML().AbrirFecharTag(TagUF(), tomador.Estrangeiro ? u"EX"_s : tomador.UF);
    GerarCodigoPaisTomador(NF);
    XML().AbrirFecharTag(u"Cep"_s, tomador.CEP());
    XML().FecharTag(u"Endereco"_s);
    GerarContatoTomador(tomador);
    XML().FecharTag(TagTomador());

    // In the 1.00 layout InfRps wraps the provider and the customer too, so it closes only now.
    if (v100)
        XML().FecharTag(TagInfRps());
    if (v2) {
        XML().AbrirFecharTag(u"RegimeEspecialTributacao"_s, RegimeEspecialTributacao());
        XML().AbrirFecharTag(u"OptanteSimplesNacional"_s, OptanteSimplesNacional());
        XML().AbrirFecharTag(u"IncentivoFiscal"_s, u"2"_s);
    }
    // The hook's output lands directly under Rps in the 1.00 layout, but still inside
    // InfDeclaracaoPrestacaoServico in 2.xx.
    GerarComplementoRps(NF);
    FecharRps();
    return FISSRetidoNaFonte;
}

void TNFEABrasfGeradorLote::AbrirRps(TNFENotaFiscal&)
{
    XML().AbrirTag(u"Rps"_s);
    // The 2.xx layout opens two levels here. FecharRps tests the same version and closes them
    // inner first, so the two methods must be changed together.
    if (VersaoAcima100())
        XML().AbrirTag(u"InfDeclaracaoPrestacaoServico"_s);
}

void TNFEABrasfGeradorLote::AbrirInfRps(TNFENotaFiscal& NF)
{
    // With the default format, number 123 and series "A" give "Rps_123A1"; the final 1 belongs to
    // the format. An overriding format must keep the number before the series, as the arguments
    // are passed in that order.
    const QString id = TStringHelperEx::Format(FormatoIdRps(), NF.NumeroNF, NF.SerieNF);
    XML().AbrirTag(TagInfRps() + TNFEXml::Atributo(AtributoId(), id));
}

void TNFEABrasfGeradorLote::FecharInfDeclaracaoPrestacaoServico() { XML().FecharTag(u"InfDeclaracaoPrestacaoServico"_s); }

void TNFEABrasfGeradorLote::FecharRps()
{
    if (VersaoAcima100())
        FecharInfDeclaracaoPrestacaoServico();
    XML().FecharTag(u"Rps"_s);
}

// In the 2.xx layout this gives a second Rps nested in the outer one. GerarRPS closes it by
// calling this method again, so the name must not change during a note.
QString TNFEABrasfGeradorLote::TagInfRps() const { return VersaoAcima100() ? u"Rps"_s : u"InfRps"_s; }

// Uses the same text as DataEmissao, so an override of DataEmissaoRps changes both elements.
void TNFEABrasfGeradorLote::GerarCompetencia(TNFENotaFiscal& NF) { XML().AbrirFecharTag(u"Competencia"_s, DataEmissaoRps(NF)); }

QString TNFEABrasfGeradorLote::DataEmissaoRps(const TNFENotaFiscal& NF) const
{
    return TNFEAbrasfUtils::ObterDataHoraEmissao(NF.DataEmissao);
}

void TNFEABrasfGeradorLote::GerarServico(TNFENotaFiscal& NF)
{
    const bool v100 = VersaoAbaixo200();
    const bool v2 = VersaoAcima100();
    XML().AbrirTag(u"Servico"_s);
    XML().AbrirTag(u"Valores"_s);
    // The amounts are written in the layout's order, not the order of calculation; each method
    // computes its value afresh, so none relies on an earlier one having run.
    GerarValorServicos(NF);
    GerarValorDeducoes(NF);
    GerarValoresAdicionais(NF);
    if (v100)
        XML().AbrirFecharTag(u"IssRetido"_s, IssRetido());
    GerarValorIss(NF);
    GerarBaseCalculo(NF);
    GerarAliquota(NF);
    GerarValorLiquidoNfse(NF);
    GerarComplementoValores();
    XML().FecharTag(u"Valores"_s);
    // IssRetido moves with the layout: inside Valores for 1.00, right after it for 2.xx.
    if (v2)
        XML().AbrirFecharTag(u"IssRetido"_s, IssRetido());
    XML().AbrirFecharTag(u"ItemListaServico"_s, CodigoServico());
    // The CNAE is optional: it is looked up only when the configuration has the parameter, and
    // written only when that parameter is marked as required.
    if (FParametros.Contem(u"NFECodigoCNAE"_s)) {
        const TNFEParametro& cnae = FParametros.GetParametro(u"NFECodigoCNAE"_s);
        if (cnae.Requerido)
            XML().AbrirFecharTag(u"CodigoCnae"_s, cnae.Valor.toString());
    }
    XML().AbrirFecharTag(u"CodigoTributacaoMunicipio"_s, CodigoTributacaoMunicipio());
    XML().AbrirFecharTag(u"Discriminacao"_s, Discriminacao(NF));
    XML().AbrirFecharTag(TagCodigoMunicipioServico(), CodigoMunicipioPrestador());
    if (v2) {
        XML().AbrirFecharTag(u"CodigoPais"_s, u"1058"_s);
        XML().AbrirFecharTag(u"ExigibilidadeISS"_s, u"1"_s);
        XML().AbrirFecharTag(u"MunicipioIncidencia"_s, CodigoMunicipioPrestador());
    }
    XML().FecharTag(u"Servico"_s);
}

void TNFEABrasfGeradorLote::GerarValorServicos(TNFENotaFiscal& NF)
{
    XML().AbrirFecharTag(u"ValorServicos"_s, FormatarValor(ValorServicos(NF)));
}

void TNFEABrasfGeradorLote::GerarValorDeducoes(TNFENotaFiscal& NF)
{
    // Without the total-service setting there is nothing to deduct, and the element is omitted
    // instead of being written as zero.
    if (UtilizarValorTotalServico())
        XML().AbrirFecharTag(u"ValorDeducoes"_s, FormatarValor(ValorDeducoes(NF)));
}

void TNFEABrasfGeradorLote::GerarValorIss(TNFENotaFiscal& NF)
{
    XML().AbrirFecharTag(u"ValorIss"_s, FormatarValor(ValorIss(NF)));
}

void TNFEABrasfGeradorLote::GerarBaseCalculo(TNFENotaFiscal& NF)
{
    if (VersaoAbaixo200())
        XML().AbrirFecharTag(u"BaseCalculo"_s, FormatarValor(BaseCalculo(NF)));
}

void TNFEABrasfGeradorLote::GerarAliquota(TNFENotaFiscal&) { XML().AbrirFecharTag(u"Aliquota"_s, TextoAliquota()); }

void TNFEABrasfGeradorLote::GerarValorLiquidoNfse(TNFENotaFiscal& NF)
{
    if (VersaoAbaixo200())
        XML().AbrirFecharTag(u"ValorLiquidoNfse"_s, FormatarValor(ValorLiquido(NF)));
}

QString TNFEABrasfGeradorLote::TextoAliquota() const
{
    // The 1.00 layout carries the rate as a factor and 2.xx as a percentage: a 5% rate is
    // formatted from 0.05 or from 5.
    return FormatarAliquota(VersaoAbaixo200() ? FAliquota : FPrestador.AliquotaISS);
}

Currency TNFEABrasfGeradorLote::ValorServicos(const TNFENotaFiscal& NF) const
{
    return UtilizarValorTotalServico() ? NF.ValorTotalServico : NF.ValorTotal;
}

Currency TNFEABrasfGeradorLote::ValorTotalServicoNF(const TNFENotaFiscal& NF) const { return NF.ValorTotalServico; }

Currency TNFEABrasfGeradorLote::ValorDeducoes(const TNFENotaFiscal& NF) const
{
    // With a service total of 100 and a note total of 80, services are 100, deductions 20 and the
    // base 80. With the setting off, services are 80, deductions zero and the base again 80.
    // Overriding ValorTotalServicoNF alters the deductions only, since ValorServicos reads the
    // note directly.
    return UtilizarValorTotalServico() ? ValorTotalServicoNF(NF) - NF.ValorTotal : Currency();
}

Currency TNFEABrasfGeradorLote::BaseCalculo(const TNFENotaFiscal& NF) const { return ValorServicos(NF) - ValorDeducoes(NF); }

Currency TNFEABrasfGeradorLote::ValorIss(const TNFENotaFiscal& NF) const
{
    // Kept to four decimals, so cents are not lost before the net value is taken: 33.33 at 5%
    // gives 1.6665. It is zero when DeveCalcularISS says no.
    return DeveCalcularISS() ? (BaseCalculo(NF) * FAliquota).roundTo(4) : Currency();
}

Currency TNFEABrasfGeradorLote::ValorIssRetido(const TNFENotaFiscal& NF) const
{
    // Decided by the customer's own ReterISS flag, not by FISSRetidoNaFonte, which drives the
    // IssRetido element.
    return NF.Tomador().ReterISS ? ValorIss(NF) : Currency();
}

Currency TNFEABrasfGeradorLote::ValorLiquido(const TNFENotaFiscal& NF) const
{
    // Rounded to cents only after the subtraction: 33.33 less a withheld 1.6665 is 31.6635, which
    // becomes 31.66.
    return (BaseCalculo(NF) - ValorIssRetido(NF)).roundToCents();
}

QString TNFEABrasfGeradorLote::CodigoServico() const { return FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString(); }

QString TNFEABrasfGeradorLote::CodigoTributacaoMunicipio() const
{
    return TStringUtils::SomenteNumeros(FParametros.GetParametro(u"NFECodigoAtividade"_s).Valor.toString());
}

QString TNFEABrasfGeradorLote::CodigoMunicipioPrestador() const { return FPrestador.Codigo_IBGE(); }

QString TNFEABrasfGeradorLote::DescricaoItem(const TNFENotaFiscalItem& Item) const
{
    // The trailing blank separates this item from the next; Discriminacao removes the last one.
    return TStringHelperEx::Format(u"%s: %m "_s, TStringUtils::RemoverAcentos(Item.Descricao()), Item.Valor);
}

QString TNFEABrasfGeradorLote::Discriminacao(const TNFENotaFiscal& NF) const
{
    QString texto;
    for (const auto& item : NF.Items())
        texto += DescricaoItem(*item);
    const auto acrescentar = [&texto](const QString& Parte) {
        if (Parte.isEmpty())
            return;
        // Each item ends in a blank, so trailing space is dropped before the single separator goes
        // in: "A: x " plus "B" gives "A: x B". Empty parts have already returned and leave no
        // double blank. When there are no items, the leading blank is removed by the final trim.
        while (!texto.isEmpty() && texto.back().isSpace())
            texto.chop(1);
        texto += u' ' + Parte;
    };
    acrescentar(NF.TextoValorAproxTributos());
    acrescentar(FParametros.GetParametro(u"NFEOutrasInformacoes"_s).Valor.toString());
    return texto.trimmed();
}

// --- parties ---

void TNFEABrasfGeradorLote::GerarCpfCnpj(const TNFEPessoa& Pessoa)
{
    XML().AbrirTag(u"CpfCnpj"_s);
    XML().AbrirFecharTag(Pessoa.IsPessoaFisica() ? u"Cpf"_s : u"Cnpj"_s, DocumentoPessoa(Pessoa));
    XML().FecharTag(u"CpfCnpj"_s);
}

QString TNFEABrasfGeradorLote::DocumentoPessoa(const TNFEPessoa& Pessoa) const { return Pessoa.CPF_CNPJ(); }

void TNFEABrasfGeradorLote::GerarIdentificacaoPrestador()
{
    // The 1.00 layout writes a bare Cnpj element without testing for a natural person, and
    // bypasses DocumentoPessoa. An override of that method therefore affects the provider only in
    // 2.xx.
    if (VersaoAcima100())
        GerarCpfCnpj(FPrestador);
    else
        XML().AbrirFecharTag(u"Cnpj"_s, FPrestador.CPF_CNPJ());
}

void TNFEABrasfGeradorLote::GerarIdentificacaoPrestadorCancelamento() { GerarIdentificacaoPrestador(); }

bool TNFEABrasfGeradorLote::PossuiIdentificacaoTomador(const TNFETomador& Tomador) const
{
    return !Tomador.CPF_CNPJ().isEmpty();
}

void TNFEABrasfGeradorLote::GerarCodigoPaisTomador(TNFENotaFiscal& NF)
{
    if (VersaoAcima100())
        XML().AbrirFecharTag(u"CodigoPais"_s, NF.Tomador().Codigo_SISBACEN);
}

void TNFEABrasfGeradorLote::GerarContatoTomador(const TNFETomador& Tomador)
{
    // The Contato group is skipped only when both phone and e-mail are empty; with one of them
    // present, both elements are handed to the writer.
    if (Tomador.Telefone().isEmpty() && Tomador.Email().isEmpty())
        return;
    XML().AbrirTag(u"Contato"_s);
    XML().AbrirFecharTag(u"Telefone"_s, Tomador.Telefone());
    XML().AbrirFecharTag(u"Email"_s, Tomador.Email());
    XML().FecharTag(u"Contato"_s);
}

// --- the cancellation request ---

void TNFEABrasfGeradorLote::GerarCancelamentoNF(TNFENotaFiscal& NF)
{
    TNFEBaseGeradorLote::GerarCancelamentoNF(NF);
    // Four nested levels are opened and closed in mirror order: the root, Pedido,
    // InfPedidoCancelamento and IdentificacaoNfse.
    AbrirPedidoCancelamento();
    XML().AbrirTag(u"Pedido"_s);
    AbrirInfPedidoCancelamento();
    XML().AbrirTag(u"IdentificacaoNfse"_s);
    // This is the number the city gave the invoice, not the RPS number in NumeroNF, so the note
    // must have been accepted and its reply read beforehand.
    XML().AbrirFecharTag(u"Numero"_s, NF.NFENumero);
    GerarIdentificacaoPrestadorCancelamento();
    XML().AbrirFecharTag(u"InscricaoMunicipal"_s, FPrestador.InscricaoMunicipal());
    XML().AbrirFecharTag(TagCodigoMunicipioCancelamento(), CodigoMunicipioPrestador());
    XML().FecharTag(u"IdentificacaoNfse"_s);
    XML().AbrirFecharTag(u"CodigoCancelamento"_s, u"2"_s);
    FecharInfPedidoCancelamento();
    XML().FecharTag(u"Pedido"_s);
    FecharPedidoCancelamento();
}

void TNFEABrasfGeradorLote::AbrirPedidoCancelamento() { AbrirTagComNamespace(TagCancelamento(), NamespaceCancelamento()); }

void TNFEABrasfGeradorLote::FecharPedidoCancelamento() { XML().FecharTag(TagCancelamento()); }

void TNFEABrasfGeradorLote::AbrirInfPedidoCancelamento()
{
    // The Id is built from the provider's document alone, so requests for different notes of one
    // provider carry the same Id.
    XML().AbrirTag(u"InfPedidoCancelamento"_s + TNFEXml::Atributo(AtributoId(), u"Cancelamento_"_s + FPrestador.CPF_CNPJ()));
}

void TNFEABrasfGeradorLote::FecharInfPedidoCancelamento() { XML().FecharTag(u"InfPedidoCancelamento"_s); }
