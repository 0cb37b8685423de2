/*
 * Writes the batch as an XML document for Sete Lagoas and leaves the export to the generic XML
 * file class, so no web service is called here. GerarInicioLote opens the root and reads the
 * service code and description, GerarRPS adds one nota element per note, and GerarFimLote closes
 * the root. They have to run in that order, since they write to the same output and GerarRPS uses
 * the two texts read at the start.
 */
#include "nfse/providers/SeteLagoas.h"

#include "data/StringUtils.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"

using namespace Qt::StringLiterals;

namespace {

// The layout's fixed zero amounts.
const QString zeroSeteLagoas = u"0000000000.00"_s;

} // namespace

void TNFESeteLagoas::CriarParametros(TNFEParametroConfig& Parametros)
{
    TNFEBase::CriarParametros(Parametros);
    Parametros.CriarCodigoServico();
    Parametros.CriarDescricaoServico();
}

// Adds one demand to the base checks: the customer's CPF or CNPJ must be filled in.
void TNFESeteLagoas::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    TNFEBase::ValidarNotaFiscal(NF);
    TNFEValidacaoTomador::Validar(NF, cCPF_CNPJ);
}

TClasseGeradorLote TNFESeteLagoas::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFESeteLagoasGeradorLote>(); }

TClasseExportacao TNFESeteLagoas::ClasseExportacao() const { return TClasseExportacao::De<TNFEExportacaoArquivoXML>(); }

// --- file writer ---

QString TNFESeteLagoasGeradorLote::FormatarValor(Currency Valor) const { return Valor.toString(2).rightJustified(13, u'0'); }

void TNFESeteLagoasGeradorLote::GerarInicioLote()
{
    TNFEBaseGeradorLote::GerarInicioLote();
    FCodigoServico = FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString();
    FDescricaoServico = FParametros.GetParametro(u"NFEDescricaoServico"_s).Valor.toString();
    TNFEXml& x = XML();
    // Set before the first tag so that it holds for the whole batch: a customer without complement
    // or e-mail still gets those elements, only empty.
    x.AdicionarValoresEmBranco = true;
    // Appended before the root is opened, because an XML declaration must be the first thing in
    // the document.
    FLote->append(u"<?xml version=\"1.0\"?>"_s);
    x.AbrirTag(u"importacao"_s);
}

bool TNFESeteLagoasGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    // The batch's ISS total adds what is stored here.
    NF.ValorISS = ISSDaNota(NF.ValorTotal, FPrestador.AliquotaISS);

    const TNFETomador& t = NF.Tomador();
    QString discriminacao;
    // Each description is followed by "; ", the last one too: "Consulta" and "Exame" give
    // "Consulta; Exame; ". A note without items gives an empty text.
    for (const auto& item : NF.Items()) {
        discriminacao += item->Descricao();
        discriminacao += u"; "_s;
    }
    // Formatted once and used for both valortotal and basecalculo. 1234.50 becomes
    // "0000001234.50", thirteen characters, the same width as the fixed zero amounts.
    const QString total = FormatarValor(NF.ValorTotal);
    TNFEXml& x = XML();
    x.AbrirTag(u"nota"_s);
    x.AbrirFecharTag(u"rps_numero"_s, QString::number(NF.NumeroNF));
    x.AbrirFecharTag(u"rps_data"_s, NF.DataEmissao.date().toString(u"yyyy-MM-dd"_s));
    x.AbrirFecharTag(u"tomador_nome"_s, t.RazaoSocial());
    x.AbrirFecharTag(u"tomador_cnpjcpf"_s, TStringUtils::FormatarCPFCNPJ(t.CPF_CNPJ()));
    x.AbrirFecharTag(u"tomador_inscrmunicipal"_s, t.InscricaoMunicipal());
    x.AbrirFecharTag(u"tomador_logradouro"_s, t.Endereco());
    x.AbrirFecharTag(u"tomador_numero"_s, t.EnderecoNro());
    x.AbrirFecharTag(u"tomador_complemento"_s, t.Complemento());
    x.AbrirFecharTag(u"tomador_bairro"_s, t.Bairro());
    x.AbrirFecharTag(u"tomador_cep"_s, t.CEP());
    x.AbrirFecharTag(u"tomador_municipio"_s, t.Cidade());
    x.AbrirFecharTag(u"tomador_uf"_s, t.UF);
    x.AbrirFecharTag(u"tomador_email"_s, t.Email());
    x.AbrirFecharTag(u"discriminacao"_s, discriminacao);
    // A single blank in every note; no data of the note goes here.
    x.AbrirFecharTag(u"observacao"_s, u" "_s);
    // Six elements with the same fixed zero, written in the order of this list. Nothing is taken
    // from the note for them.
    for (const char16_t* retencao : {u"deducaoirrf", u"cofins", u"pispasep", u"contribuicaosocial", u"irrf", u"totalretencoes"})
        x.AbrirFecharTag(QString::fromUtf16(retencao), zeroSeteLagoas);
    x.AbrirFecharTag(u"valortotal"_s, total);
    x.AbrirFecharTag(u"valordeducoes"_s, zeroSeteLagoas);
    x.AbrirFecharTag(u"valoriss"_s, FormatarValor(NF.ValorISS));
    x.AbrirFecharTag(u"issretido"_s, zeroSeteLagoas);
    x.AbrirFecharTag(u"aliqpercentual"_s, zeroSeteLagoas);
    x.AbrirFecharTag(u"estado"_s, u"N"_s);
    // The group and the code inside it have the same element name, so codservico is opened here
    // and the inner one is opened and closed within it. The base equals the note's total because
    // the deductions above are fixed at zero. This discriminacao is the configured service
    // description, whereas the one above comes from the items.
    x.AbrirTag(u"codservico"_s);
    x.AbrirFecharTag(u"codservico"_s, FCodigoServico);
    x.AbrirFecharTag(u"basecalculo"_s, total);
    x.AbrirFecharTag(u"issretido"_s, zeroSeteLagoas);
    x.AbrirFecharTag(u"discriminacao"_s, FDescricaoServico);
    x.FecharTag(u"codservico"_s);
    x.FecharTag(u"nota"_s);
    return retido;
}

void TNFESeteLagoasGeradorLote::GerarFimLote()
{
    // The base finishes first and the root is closed last, so whatever the base might still write
    // stays inside importacao.
    TNFEBaseGeradorLote::GerarFimLote();
    XML().FecharTag(u"importacao"_s);
}

// --- city ---

TNFESeteLagoasFactory::TNFESeteLagoasFactory()
{
    FNFEClass = Classe<TNFESeteLagoas>();
    FFrameConfigClass = u"TFrameNFESeteLagoasConfig"_s;
    FID = u"{C58B3EFA-C6F2-4B73-910D-590C0B5C05EF}"_s;
    FNomeCidade = u"Sete Lagoas, MG"_s;
}
