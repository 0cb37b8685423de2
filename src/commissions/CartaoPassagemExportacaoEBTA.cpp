/*
 * Writes a fixed-width card export whose details come from the split of each sale's values, not
 * straight from the rows. GerarRegistros computes that split, reads the submission number from the
 * settings and then appends header, details and trailer to FArquivo. The number is held in
 * FNumeroSubmissao from generation until AposGravarArquivo stores its successor. The settings have
 * to be registered with Registrar before a file is generated.
 */
#include "commissions/CartaoPassagemExportacaoEBTA.h"

#include "commissions/DmCartaoPassagemEBTA.h"
#include "commissions/RegistroLarguraFixa.h"
#include "commissions/ValoresCartaoPassagem.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;
namespace R = RegistroLarguraFixa;

namespace {

const QString ParamSubmissao = u"EBTASubmissao"_s;
const QString ParamCodigoAgencia = u"EBTACodigoAgencia"_s;
const QString ParamCodigoPosto = u"EBTACodigoPosto"_s;

QString parametroTexto(const QString& Nome)
{
    return GetParamManager().GetParamValue(Nome).toString();
}

} // namespace

TCartaoPassagemExportacaoEBTA::TCartaoPassagemExportacaoEBTA(TDmBaseCartaoPassagem* DataModule)
    : TBaseCartaoPassagemExportacao(DataModule)
{
    Q_ASSERT(qobject_cast<TDmCartaoPassagemEBTA*>(DataModule));
}

TCartaoPassagemExportacaoEBTA::~TCartaoPassagemExportacaoEBTA() = default;

void TCartaoPassagemExportacaoEBTA::Registrar(TParamManager& Params)
{
    // Without remote parameters there is nowhere to keep these settings, so nothing is registered.
    if (!Params.HasRemoteParams())
        return;
    // A setting already present is skipped and keeps its definition. Numbering starts at 1, while
    // the agency and branch codes start empty and have to be filled in by the company.
    for (const QString& nome : {ParamSubmissao, ParamCodigoAgencia, ParamCodigoPosto})
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, nome == ParamSubmissao ? u"1"_s : QString(), TParamSystemScope::ssCompany,
                                 TParamPersistenceScope::psRemote);
}

TDmCartaoPassagemEBTA& TCartaoPassagemExportacaoEBTA::Dados() const
{
    return static_cast<TDmCartaoPassagemEBTA&>(*FDM);
}

bool TCartaoPassagemExportacaoEBTA::CampoObrigatorio(const TField& Campo) const
{
    const TDmCartaoPassagemEBTA& d = Dados();
    for (const TField* f : {d.BILHETE, d.NUMERO_CIA_AEREA, d.PASSAGEIRO, d.TRECHOS, d.DATA_INICIO, d.NUMERO_VENDA,
                            d.CODIGO_CIA_AEREA, d.VALOR_TRANSACAO, d.CLASSE, d.TAXA_EMBARQUE, d.MOEDA_ORIGEM,
                            d.DATA_VENDA, d.TIPO_BILHETE, d.DESTINO, d.TARIFA, d.NUMERO_AUTORIZACAO})
        if (f == &Campo)
            return true;
    return false;
}

void TCartaoPassagemExportacaoEBTA::ObterErrosAdicionais(QString& Texto) const
{
    // The file keeps 24 characters of it: a longer one would reach the card company cut.
    if (Dados().CENTRO_CUSTO->AsString().size() <= TamanhoMaximoCentroCusto)
        return;
    if (!Texto.isEmpty())
        Texto += u"\r\n"_s;
    Texto += u"O Centro de custo não pode ter mais que 24 caracteres."_s;
}

void TCartaoPassagemExportacaoEBTA::GerarRegistros()
{
    // Releases the split however the run ends, so no later run can read the values of old rows.
    const auto liberar = qScopeGuard([this] { FValoresCartaoPassagem.reset(); });
    FValoresCartaoPassagem = std::make_unique<TValoresCartaoPassagemEBTA>(FDM);
    FValoresCartaoPassagem->Executar();
    // Must precede the header, which prints the number.
    LerNumeroSubmissao();
    AdicionarCabecalho();
    AdicionarDetalhes();
    AdicionarRodape();
}

void TCartaoPassagemExportacaoEBTA::AposGravarArquivo()
{
    // Counts on from the number in the generated file, not from the setting's present value: a
    // file with 41 leaves 42, and saving it again leaves 42 too. A file generated but not saved
    // uses up no number.
    GetParamManager().SetParamValue(ParamSubmissao, QString::number(FNumeroSubmissao + 1));
}

void TCartaoPassagemExportacaoEBTA::LerNumeroSubmissao()
{
    // A text that is not a number gives 0, since toInt reports no error here.
    FNumeroSubmissao = parametroTexto(ParamSubmissao).trimmed().toInt();
}

void TCartaoPassagemExportacaoEBTA::AdicionarCabecalho()
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += u"0000"_s;
    R::DataDDMMAA(r, DataAtual());
    R::Texto(r, parametroTexto(ParamCodigoAgencia), 4);
    R::Digitos(r, FNumeroSubmissao, 9);
    R::Brancos(r, 875);
    Q_ASSERT(r.size() == TamanhoRegistro);
    FArquivo << r;
}

void TCartaoPassagemExportacaoEBTA::AdicionarDetalhes()
{
    FArquivo.reserve(FArquivo.size() + FDM->DataSet()->RecordCount() + 1);
    TDataSetHelper::ForEach(*FDM->DataSet(), [this] { AdicionarDetalhe(); });
}

void TCartaoPassagemExportacaoEBTA::AdicionarDetalhe()
{
    const TDmCartaoPassagemEBTA& d = Dados();
    // The row gives only the keys; the columns below come from the ticket found, from the settings
    // or from constants. The widths add up to 898, so a changed field needs the blanks next to it
    // adjusted.
    const TBilhete& b = FValoresCartaoPassagem->ValoresPagamento(d.VENDA_ID->AsString(),
                                                                 d.NUMERO_AUTORIZACAO->AsString(), d.ID->AsString());
    const QString posto = parametroTexto(ParamCodigoPosto);
    QString r;
    r.reserve(TamanhoRegistro);
    r += u"5555"_s;
    R::DataDDMMAA(r, DataAtual());
    R::Brancos(r, 10);
    R::Texto(r, b.NumeroCartao, 15);
    R::Texto(r, b.NumeroCiaAerea, 3);
    R::Texto(r, b.Numero, 10);
    r += u'0';
    R::Brancos(r, 2);
    R::Texto(r, b.PassageiroNome, 20);
    R::Texto(r, b.Trechos, 20);
    R::DataDDMMAA(r, b.DataInicio.date());
    R::Brancos(r, 15);
    r += u'D';
    R::Brancos(r, 6);
    r += u'A';
    R::Digitos(r, b.VendaNumero, 9);
    R::Texto(r, b.CodigoCiaAerea, 2);
    R::Centavos(r, b.ValorTransacao, 14);
    R::Brancos(r, 15);
    // Padded on the left with zeros to nine, so 123456 becomes 000123456; the same number goes out
    // again near the end of the record, unpadded, in 20 characters.
    R::Texto(r, b.AutorizacaoNumero.rightJustified(9, u'0'), 9);
    R::Brancos(r, 31);
    R::Texto(r, b.Requisicao, 15);
    R::Brancos(r, 5);
    R::Texto(r, b.Classe, 5);
    R::Brancos(r, 5);
    R::Centavos(r, b.TaxaEmbarque, 14);
    r += u"YBRL"_s;
    R::Data(r, b.VendaData.date());
    R::Texto(r, b.Tipo, 2);
    R::Texto(r, posto, 9);
    R::Centavos(r, b.TaxaServicoAgencia, 14);
    R::Preencher(r, 22, u'0');
    r += u"307"_s;
    R::Brancos(r, 17);
    R::Texto(r, b.CentroCusto, TamanhoMaximoCentroCusto);
    R::Brancos(r, 24);
    // The boarding fee a second time: the record carries it in two places, and both have to stay
    // equal.
    R::Centavos(r, b.TaxaEmbarque, 14);
    R::Brancos(r, 11);
    R::Texto(r, b.Destino, 1);
    R::Brancos(r, 33);
    r += u"BRL"_s;
    R::Centavos(r, b.Tarifa, 12);
    R::Brancos(r, 373);
    R::Texto(r, b.AutorizacaoNumero, 20);
    R::Brancos(r, 60);
    Q_ASSERT(r.size() == TamanhoRegistro);
    FArquivo << r;
}

void TCartaoPassagemExportacaoEBTA::AdicionarRodape()
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += u"9999"_s;
    R::DataDDMMAA(r, DataAtual());
    // FArquivo holds the header and the details at this point, so one is taken off: three details
    // make four lines and give 000003. It has to be read before the trailer itself is appended.
    R::Digitos(r, FArquivo.size() - 1, 6);
    R::Brancos(r, 882);
    Q_ASSERT(r.size() == TamanhoRegistro);
    FArquivo << r;
}
