/*
 * Builds the client dataset of withholding rules, one row per payer and product, with a percentage
 * field for each tax, base and scope plus a total for each base and scope. A change in a tax field
 * runs a handler that rewrites the total of its own base and scope, so the totals follow the taxes
 * without a caller asking. The query methods place the shared cursor on the matching rule and read
 * from there, so cds must be open, through OpenLookups or otherwise, before they can find
 * anything.
 */
#include "registers/PessoaProdutoImpostoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorLeiKandirLookupDataClient.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const char* const RotulosTotais[4][2] = {
    {"Percentual Valor Produto Nacional", "Percentual Valor Produto Internacional"},
    {"Percentual Taxa de Serviço Destacada Nacional", "Percentual Taxa de Serviço Destacada Internacional"},
    {"Percentual Taxa DU/RAV Nacional", "Percentual Taxa DU/RAV Internacional"},
    {"Percentual Taxa de Embarque Nacional", "Percentual Taxa de Embarque Internacional"},
};

// Percentages are kept to six decimals: the sum of four of them is the decimal sum, not the sum
// of their binary approximations.
double somaPercentuais(std::initializer_list<double> valores)
{
    // Each value is rounded to whole millionths and added as an integer. For 0.1 and 0.2 that
    // gives 100000 + 200000 = 300000, hence 0.3, where adding the doubles gives
    // 0.30000000000000004.
    qint64 micros = 0;
    for (double v : valores)
        micros += std::llround(v * 1e6);
    return double(micros) / 1e6;
}

} // namespace

TDmPessoaProdutoImpostoClient::TDmPessoaProdutoImpostoClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspPessoaProdutoImposto"_s);
    PESSOA_PRODUTO_IMPOSTO_ID = cds->CreateField(u"PESSOA_PRODUTO_IMPOSTO_ID"_s, TFieldType::ftString, 36);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
    PRODUTO_ID = cds->CreateField(u"PRODUTO_ID"_s, TFieldType::ftString, 36);
    PRODUTO_ID->setDisplayLabel(u"Produto"_s);
    PRODUTO_ID->setRequired(true);
    PRODUTO_NOME = cds->CreateField(u"PRODUTO_NOME"_s, TFieldType::ftString, 50, TFieldKind::fkLookup);
    PRODUTO_NOME->setDisplayLabel(u"Produto"_s);
    PRODUTO_NOME->KeyFields = u"PRODUTO_ID"_s;
    PRODUTO_NOME->LookupKeyFields = u"ID"_s;
    PRODUTO_NOME->LookupResultField = u"NOME"_s;
    // The field names are assembled from the three constant arrays, so their texts and order are
    // part of the contract with the provider. Indexes 0, 2, 1 for tax, base and scope give
    // IR_TX_DURAV_INTER.
    for (int b = 0; b < 4; ++b)
        for (int e = 0; e < 2; ++e) {
            for (int i = 0; i < 4; ++i)
                FImpostos[i][b][e] = cds->CreateField(
                    u"%1_%2_%3"_s.arg(QLatin1String(Impostos[i]), QLatin1String(Bases[b]), QLatin1String(Escopos[e])),
                    TFieldType::ftFloat);
            FTotais[b][e] = cds->CreateField(u"PERCENTUAL_%1_%2"_s.arg(QLatin1String(Bases[b]), QLatin1String(Escopos[e])),
                                             TFieldType::ftFloat);
            FTotais[b][e]->setDisplayLabel(QString::fromUtf8(RotulosTotais[b][e]));
            FTotais[b][e]->setRequired(true);
            // The lambda copies b and e, which keeps each handler tied to its own total after the
            // loops end; references would dangle.
            for (int i = 0; i < 4; ++i)
                FImpostos[i][b][e]->OnChange = [this, b, e](TField&) { atualizarTotal(b, e); };
        }
    RETER_ISS = cds->CreateField(u"RETER_ISS"_s, TFieldType::ftBoolean);
    // A null percentage shows as blank, so it can be told apart from a zero, which shows as 0,00%.
    for (TField* f : CamposPercentuais())
        f->OnGetText = [](TField& campo, QString& texto, bool) {
            texto = campo.IsNull() ? QString() : FormatarPercentual(campo.AsFloat());
        };
    PESSOA_PRODUTO_IMPOSTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    PESSOA_PRODUTO_IMPOSTO_ID->setVisible(false);
    PESSOA_ID->setVisible(false);
    cds->setPKField(PESSOA_PRODUTO_IMPOSTO_ID);
    // A duplicate can be reported under the constraint's name or as a key violation; both texts
    // lead to the same message for the user.
    for (const QString& erro : {u"UNQ_PESSOA_PRODUTO_IMPOSTO"_s, u"Key violation."_s})
        cds->AddErrorMessage(erro, u"Retenção da Lei Kandir adicionada mais de uma vez para o mesmo produto."_s);
    // The list includes the totals, which are required, so a new row has them filled even when no
    // tax is ever typed.
    cds->OnNewRecord = [this](TDataSet&) { TDataSetHelper::DefinirValorSemEventos(CamposPercentuais(), 0.0); };
    SetDataSet(cds);
}

void TDmPessoaProdutoImpostoClient::DataModuleCreate()
{
    // The product names come from the shared product lookup, when the program has one.
    TLookup& lookup = GetLookup();
    if (lookup.ClassesRegistradas().contains(&TDmProduto::staticMetaObject))
        PRODUTO_NOME->LookupDataSet = lookup.Obter<TDmProduto>()->cdsProduto;
}

void TDmPessoaProdutoImpostoClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}

TField* TDmPessoaProdutoImpostoClient::Imposto(int Imposto, int Base, int Escopo) const
{
    return FImpostos[Imposto][Base][Escopo];
}

TField* TDmPessoaProdutoImpostoClient::Total(int Base, int Escopo) const { return FTotais[Base][Escopo]; }

std::vector<TField*> TDmPessoaProdutoImpostoClient::CamposPercentuais() const
{
    // For each base and scope the four taxes come first and their total right after them, in
    // groups of five.
    std::vector<TField*> campos;
    for (int b = 0; b < 4; ++b)
        for (int e = 0; e < 2; ++e) {
            for (int i = 0; i < 4; ++i)
                campos.push_back(FImpostos[i][b][e]);
            campos.push_back(FTotais[b][e]);
        }
    return campos;
}

void TDmPessoaProdutoImpostoClient::atualizarTotal(int Base, int Escopo)
{
    // Writing a total starts no further calculation, because only the tax fields carry this
    // OnChange handler.
    FTotais[Base][Escopo]->setAsFloat(somaPercentuais({FImpostos[0][Base][Escopo]->AsFloat(), FImpostos[1][Base][Escopo]->AsFloat(),
                                                       FImpostos[2][Base][Escopo]->AsFloat(), FImpostos[3][Base][Escopo]->AsFloat()}));
}

QString TDmPessoaProdutoImpostoClient::FormatarPercentual(double Valor)
{
    // Two to four decimals, grouped thousands, a blank or "- " before.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The number is formatted without its sign, which goes in front at the end, separated by a
    // space.
    QString texto = br.toString(std::abs(Valor), 'f', 4);
    const QChar virgula = br.decimalPoint().at(0);
    const qsizetype pos = texto.indexOf(virgula);
    // Stops at two decimals: 6.15 becomes "6,1500" and then "6,15", while 0.5 becomes "0,5000" and
    // then "0,50".
    while (texto.size() > pos + 3 && texto.endsWith(u'0'))
        texto.chop(1);
    return (Valor < 0 ? u"- "_s : u" "_s) + texto + u'%';
}

bool TDmPessoaProdutoImpostoClient::PossuiRetencao(const QString& PessoaID, const QString& ProdutoID,
                                                   const QString& FornecimentoID)
{
    // An empty supply id skips this test, which is how RetemISS asks about the payer and product
    // alone. A supply that is not in the lookup ends the search before the cursor of cds is
    // touched.
    if (!FornecimentoID.isEmpty()) {
        auto* leiKandir = GetLookup().Obter<TDmFornecedorLeiKandirLookupClient>();
        if (!leiKandir->cds->LocateRecordByPk(FornecimentoID))
            return false;
    }
    if (PessoaID.trimmed().isEmpty() || ProdutoID.trimmed().isEmpty())
        return false;
    return cds->Active() && TDataSetHelper::LocalizarPorCampos(*cds, {PESSOA_ID, PRODUTO_ID}, {PessoaID, ProdutoID});
}

bool TDmPessoaProdutoImpostoClient::RetemISS(const QString& PessoaID, const QString& ProdutoID)
{
    // The order matters: RETER_ISS belongs to the current row, which is the right one only after
    // PossuiRetencao has found it.
    return PossuiRetencao(PessoaID, ProdutoID, QString()) && RETER_ISS->AsBoolean();
}
