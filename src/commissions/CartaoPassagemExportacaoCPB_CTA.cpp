/*
 * Builds the fixed-width card ticket exports of two formats that share one frame and differ only
 * in the header's sequence and the middle of each detail. GerarRegistros appends header, details
 * and trailer to FArquivo in that order, and FContadorLinhasRegistro runs through the details into
 * the trailer. For each row the frame writes the common part, calls the virtual ObterDetalheLayout
 * and closes with the sequence. One format fills that middle from the row itself; the other looks
 * it up in a split of the sale's values, which has to be computed before the frame runs.
 */
#include "commissions/CartaoPassagemExportacaoCPB_CTA.h"

#include "commissions/DmCartaoPassagemCTA_CPB.h"
#include "commissions/RegistroLarguraFixa.h"
#include "commissions/ValoresCartaoPassagem.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;
namespace R = RegistroLarguraFixa;

namespace {

// The format's part of a detail is laid out in slots of this width. Thirty slots make its 1500
// characters, so a layout with a slot more or less shifts the sequence behind it.
constexpr qsizetype BlocoCPB_CTA = 50;

void textoBloco(QString& Registro, const TField* Campo)
{
    R::Texto(Registro, Campo->AsString(), BlocoCPB_CTA);
}

void valorBloco(QString& Registro, Currency Valor)
{
    R::Valor(Registro, Valor, BlocoCPB_CTA);
}

} // namespace

TBaseCartaoPassagemExportacaoCPB_CTA::TBaseCartaoPassagemExportacaoCPB_CTA(TDmBaseCartaoPassagem* DataModule)
    : TBaseCartaoPassagemExportacao(DataModule)
{
    // Dados() casts FDM without a check of its own, so a module of another class has to be caught
    // here; the assertion works in debug builds only.
    Q_ASSERT(qobject_cast<TDmCartaoPassagemCTA_CPB*>(DataModule));
}

TDmCartaoPassagemCTA_CPB& TBaseCartaoPassagemExportacaoCPB_CTA::Dados() const
{
    return static_cast<TDmCartaoPassagemCTA_CPB&>(*FDM);
}

// Compares field objects, not names, so only the fields of this data module match. DATA_FIM is
// left out of the list: it is null on a one-way ticket.
bool TBaseCartaoPassagemExportacaoCPB_CTA::CampoObrigatorio(const TField& Campo) const
{
    const TDmCartaoPassagemCTA_CPB& d = Dados();
    for (const TField* f : {d.NUMERO_AUTORIZACAO, d.DATA_VENDA, d.VALOR_TRANSACAO, d.PASSAGEIRO, d.CENTRO_CUSTO,
                            d.NUMERO_CARTAO, d.CIA_AEREA, d.ACORDO_EMPRESA, d.DESCONTO_REBATE, d.TARIFA,
                            d.TAXA_EMBARQUE, d.TRECHOS, d.CLASSE, d.DATA_INICIO, d.CODIGO_CIA_AEREA, d.NUMERO_IATA})
        if (f == &Campo)
            return true;
    return false;
}

void TBaseCartaoPassagemExportacaoCPB_CTA::GerarRegistros()
{
    AdicionarCabecalho();
    // Set again on each run, so the first detail gets 000001 whatever count an earlier run left
    // behind.
    FContadorLinhasRegistro = 1;
    AdicionarDetalhes();
    AdicionarRodape();
}

void TBaseCartaoPassagemExportacaoCPB_CTA::AdicionarCabecalho()
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += u'0';
    R::Data(r, DataAtual());
    R::Texto(r, NomeEmpresa(), 30);
    // Pads the header to its length: 1 for the type, 8 for the date, 30 for the name, these 1666
    // and the 6 of the sequence make 1711.
    R::Brancos(r, 1666);
    r += ObterSequencialCabecalho();
    Q_ASSERT(r.size() == TamanhoRegistro);
    FArquivo << r;
}

void TBaseCartaoPassagemExportacaoCPB_CTA::AdicionarDetalhes()
{
    FArquivo.reserve(FArquivo.size() + FDM->DataSet()->RecordCount() + 1);
    TDataSetHelper::ForEach(*FDM->DataSet(), [this] {
        QString r;
        r.reserve(TamanhoRegistro);
        ObterDetalheComum(r);
        ObterDetalheLayout(r);
        R::Digitos(r, FContadorLinhasRegistro, 6);
        Q_ASSERT(r.size() == TamanhoRegistro);
        FArquivo << r;
        ++FContadorLinhasRegistro;
    });
}

void TBaseCartaoPassagemExportacaoCPB_CTA::AdicionarRodape()
{
    QString r;
    r.reserve(TamanhoRegistro);
    r += u'9';
    // The counter already stands one past the last detail: after three details it holds 4, the
    // details plus this trailer, with the header not counted.
    R::Digitos(r, FContadorLinhasRegistro, 7);
    R::Brancos(r, 1697);
    R::Digitos(r, FContadorLinhasRegistro, 6);
    FArquivo << r;
}

// Writes 205 characters: 1 + 21 + 1 + 10 + 8 + 14 + 100 + 50. With the layout's 1500 and the
// sequence's 6 they give 1711, so a width changed here has to be made up elsewhere.
void TBaseCartaoPassagemExportacaoCPB_CTA::ObterDetalheComum(QString& Registro) const
{
    const TDmCartaoPassagemCTA_CPB& d = Dados();
    Registro += u'2';
    R::Texto(Registro, d.NUMERO_AUTORIZACAO->AsString(), 21);
    Registro += u'0';
    R::Texto(Registro, RemoverCodigoCiaAerea(11, d.BILHETE->AsString(), d.NUMERO_IATA->AsString()), 10);
    R::Data(Registro, d.DATA_VENDA->AsDate());
    R::Centavos(Registro, d.VALOR_TRANSACAO->AsCurrency(), 14);
    R::Texto(Registro, d.PASSAGEIRO->AsString(), 100);
    R::Texto(Registro, d.CENTRO_CUSTO->AsString(), 50);
}

TCartaoPassagemExportacaoCPB::TCartaoPassagemExportacaoCPB(TDmBaseCartaoPassagem* DataModule)
    : TBaseCartaoPassagemExportacaoCPB_CTA(DataModule)
{
}

QString TCartaoPassagemExportacaoCPB::ObterSequencialCabecalho() const
{
    return u"000000"_s;
}

void TCartaoPassagemExportacaoCPB::ObterDetalheLayout(QString& Registro) const
{
    const TDmCartaoPassagemCTA_CPB& d = Dados();
    R::Texto(Registro, QString::number(d.NUMERO_VENDA->AsInteger()), BlocoCPB_CTA);
    textoBloco(Registro, d.NUMERO_CARTAO);
    textoBloco(Registro, d.CIA_AEREA);
    valorBloco(Registro, d.ACORDO_EMPRESA->AsCurrency());
    valorBloco(Registro, d.DESCONTO_REBATE->AsCurrency());
    // International and ship both count as abroad.
    R::Texto(Registro, TBaseValoresCartaoPassagem::ConverterDestino(d.DESTINO->AsString()) != 0 ? u"I" : u"N",
             BlocoCPB_CTA);
    valorBloco(Registro, d.TARIFA->AsCurrency());
    // The format has one slot for both amounts, so they are added before formatting; the agency
    // fees further down are joined the same way.
    valorBloco(Registro, d.TAXA_EMBARQUE->AsCurrency() + d.OUTRAS_TAXAS->AsCurrency());
    textoBloco(Registro, d.TRECHOS);
    textoBloco(Registro, d.CLASSE);
    R::Data(Registro, d.DATA_INICIO->AsDate(), BlocoCPB_CTA);
    R::Brancos(Registro, BlocoCPB_CTA);
    // A one-way ticket has no return day: blanks, not a date of day zero.
    R::Data(Registro, d.DATA_FIM->IsNull() ? QDate() : d.DATA_FIM->AsDate(), BlocoCPB_CTA);
    R::Brancos(Registro, 2 * BlocoCPB_CTA);
    textoBloco(Registro, d.NOME_SOLICITANTE);
    textoBloco(Registro, d.NOME_APROVADOR);
    R::Brancos(Registro, BlocoCPB_CTA);
    textoBloco(Registro, d.CODIGO_CIA_AEREA);
    textoBloco(Registro, d.NUMERO_IATA);
    textoBloco(Registro, d.LOCALIZADOR);
    R::Brancos(Registro, BlocoCPB_CTA);
    valorBloco(Registro, d.TAXA_DU->AsCurrency() + d.TAXA_RAV->AsCurrency());
    // Slots 24 to 30, which bring the layout to its 1500 characters.
    R::Brancos(Registro, 7 * BlocoCPB_CTA);
}

TCartaoPassagemExportacaoCTA::TCartaoPassagemExportacaoCTA(TDmBaseCartaoPassagem* DataModule)
    : TBaseCartaoPassagemExportacaoCPB_CTA(DataModule)
{
}

// Defaulted here because the header only forward-declares the class the unique_ptr holds, and
// deleting it needs the full type.
TCartaoPassagemExportacaoCTA::~TCartaoPassagemExportacaoCTA() = default;

void TCartaoPassagemExportacaoCTA::GerarRegistros()
{
    // Drops the split on every way out, an exception included, so the pointer is set only while
    // records are being written.
    const auto liberar = qScopeGuard([this] { FValoresCartaoPassagemCTA.reset(); });
    FValoresCartaoPassagemCTA = std::make_unique<TValoresCartaoPassagemCTA>(FDM);
    // Has to come before the frame runs: ObterDetalheLayout asks the split for the values of each
    // row.
    FValoresCartaoPassagemCTA->Executar();
    TBaseCartaoPassagemExportacaoCPB_CTA::GerarRegistros();
}

QString TCartaoPassagemExportacaoCTA::ObterSequencialCabecalho() const
{
    return u"000001"_s;
}

void TCartaoPassagemExportacaoCTA::ObterDetalheLayout(QString& Registro) const
{
    const TDmCartaoPassagemCTA_CPB& d = Dados();
    // The row supplies only the three keys of the lookup; the amounts and ticket data below come
    // from the split, while the common part before them was read from the row.
    const TBilhete& b = FValoresCartaoPassagemCTA->ValoresPagamento(d.VENDA_ID->AsString(),
                                                                    d.NUMERO_AUTORIZACAO->AsString(), d.ID->AsString());
    R::Brancos(Registro, 2 * BlocoCPB_CTA);
    R::Texto(Registro, b.CodigoCiaAerea, BlocoCPB_CTA);
    R::Brancos(Registro, BlocoCPB_CTA);
    valorBloco(Registro, b.AcordoEmpresa);
    R::Brancos(Registro, BlocoCPB_CTA);
    valorBloco(Registro, b.Tarifa);
    valorBloco(Registro, b.TaxaEmbarque);
    R::Texto(Registro, b.Trechos, BlocoCPB_CTA);
    R::Texto(Registro, b.Classe, BlocoCPB_CTA);
    R::Brancos(Registro, 18 * BlocoCPB_CTA);
    valorBloco(Registro, b.TaxaServicoAgencia);
    R::Brancos(Registro, BlocoCPB_CTA);
}
